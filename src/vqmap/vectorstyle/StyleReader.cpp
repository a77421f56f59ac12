/*
 * Turns the JSON text of a style into a StyleDocument, or a single JSON expression into an
 * Expression. Text goes first through parseJson, which limits nesting before parsing;
 * StyleReader::read then checks the top-level shape, and a new Reader walks sources, layers and
 * properties. Property values and filters become StyleValue trees, with older notations rewritten
 * as expressions, before the compiler sees them. Problems below the top level are gathered as
 * warnings in the Reader and copied into the document at the end, so one Reader serves one read.
 */
#include "vqmap/vectorstyle/StyleReader.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "vqmap/vectorstyle/ExpressionCompiler.hpp"
#include "vqmap/vectorstyle/LegacyFilter.hpp"
#include "vqmap/vectorstyle/StyleWarnings.hpp"

namespace vqmap {

namespace {

using Json = nlohmann::json;
using Items = std::vector<StyleValue>;

// Copies the characters, so the value does not depend on the JSON tree or on a view of a field
// that is about to be replaced.
StyleValue text(std::string_view s) { return StyleValue::ownedString(std::string(s)); }
StyleValue list(Items items) { return StyleValue::ownedArray(std::move(items)); }

// The deepest nesting of arrays and objects in the text, stopping early past limit.
std::size_t nestingDepth(std::string_view text, std::size_t limit, std::size_t& offset) {
    // A scan for brackets, not a JSON check. It runs before parsing because toValue() calls itself
    // once per array level, so the limit also bounds that recursion.
    std::size_t depth = 0;
    std::size_t deepest = 0;
    // Brackets inside strings must not count: "[[[" as a string value adds no depth.
    bool inString = false;
    for (offset = 0; offset < text.size() && deepest <= limit; ++offset) {
        const char c = text[offset];
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string.
            if (c == '\\')
                ++offset;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Passing the limit ends the loop after offset has moved on once more, so the bracket
            // that went too deep is at offset - 1. With a limit of 64 and 65 opening brackets in a
            // row, offset ends at 65 and the bracket is at byte 64.
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            // The depth > 0 test keeps a stray closing bracket from wrapping the unsigned count;
            // such text is left for the parser to reject.
            --depth;
        }
    }
    return deepest;
}

// JSON made into style values; an object (outside what expressions hold) becomes null and is flagged.
StyleValue toValue(const Json& json, bool& hadObject) {
    // hadObject is set but never cleared, so callers start it at false and test it after the whole
    // tree is converted. An object deep inside nested arrays is reported that way too.
    switch (json.type()) {
        case Json::value_t::boolean:
            return StyleValue::boolean(json.get<bool>());
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            // Integers become doubles as well, so whole numbers beyond 2^53 can lose their last
            // digits.
            return StyleValue::number(json.get<double>());
        case Json::value_t::string:
            return text(json.get_ref<const std::string&>());
        case Json::value_t::array: {
            Items items;
            items.reserve(json.size());
            for (const Json& item : json) items.push_back(toValue(item, hadObject));
            return list(std::move(items));
        }
        case Json::value_t::object:
            hadObject = true;
            return {};
        default:
            return {};
    }
}

// A value of another type counts as absent: "minzoom": "5" gives the fallback, without a warning.
double numberOr(const Json& object, const char* key, double fallback) {
    const auto it = object.find(key);
    return it != object.end() && it->is_number() ? it->get<double>() : fallback;
}

// A missing key, a value that is not a string and an empty string all give "", so callers cannot
// tell them apart.
std::string stringOr(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string_view layerTypeName(StyleLayerType type) {
    // Indexed by StyleLayerType, so the names must keep the enum's order.
    static constexpr std::string_view kNames[] = {"background", "fill", "line", "circle", "symbol"};
    return kNames[static_cast<std::size_t>(type)];
}

std::optional<StyleLayerType> layerTypeOf(std::string_view name) {
    // Symbol is taken as the last enumerator; a type added after it would not be found unless this
    // bound changes.
    for (int i = 0; i <= static_cast<int>(StyleLayerType::Symbol); ++i) {
        if (layerTypeName(static_cast<StyleLayerType>(i)) == name) return static_cast<StyleLayerType>(i);
    }
    return std::nullopt;
}

// "{name} ({ref})" as concat and get: the text-field tokens of older styles.
StyleValue tokensToExpression(std::string_view field) {
    // The example above becomes five items: "concat", the lookup of name, " (", the lookup of ref
    // and ")". Each lookup is wrapped in coalesce with "", so a feature without the property
    // contributes empty text instead of null.
    Items parts{text("concat")};
    while (!field.empty()) {
        const std::size_t open = field.find('{');
        // When there is no opening brace, close becomes npos too, so the one test below covers
        // both plain text and a brace that is never closed. In both cases the rest is kept as it
        // stands.
        const std::size_t close = open == std::string_view::npos ? open : field.find('}', open);
        if (close == std::string_view::npos) {
            parts.push_back(text(field));
            break;
        }
        if (open > 0) parts.push_back(text(field.substr(0, open)));
        parts.push_back(
            list({text("coalesce"), list({text("get"), text(field.substr(open + 1, close - open - 1))}), text("")}));
        field.remove_prefix(close + 1);
    }
    // Two items mean "concat" and a single part, which needs no joining: "Main" stays a plain
    // string and can become a constant, and "{name}" is just its lookup.
    return parts.size() == 2 ? parts[1] : list(std::move(parts));
}

// Holds the state of one read. Warnings pile up over its life, and readExpression() takes any
// message as a sign of failure, so an instance must not be used for a second text.
class Reader {
public:
    StyleDocument read(const Json& root);
    Expression readExpression(const Json& json, bool asFilter);
    const std::vector<std::string>& warnings() const { return warnings_.messages(); }

private:
    void readSources(const Json& sources, StyleDocument& document);
    void readLayer(const Json& layer, StyleDocument& document);
    void readProperties(const Json& properties, bool layout, StyleLayer& layer);
    Expression readValue(const StylePropertyInfo& info, const Json& value);
    StyleValue legacyFunction(const StylePropertyInfo& info, const Json& function);
    StyleFilter readFilter(const Json& filter);

    // Must be declared before compiler_, which is constructed from it; members are initialised in
    // order of declaration.
    StyleWarnings warnings_;
    ExpressionCompiler compiler_{warnings_};
};

// Expects a root already checked by StyleReader::read: an object whose sources, if given, are an
// object and whose layers are an array. Layers keep the order of the array.
StyleDocument Reader::read(const Json& root) {
    StyleDocument document;
    document.name = stringOr(root, "name");
    if (const auto it = root.find("sources"); it != root.end()) readSources(*it, document);
    if (const auto it = root.find("layers"); it != root.end()) {
        for (const Json& layer : *it) readLayer(layer, document);
    }
    // Keys that cause no warning, either because they are read elsewhere or because they are
    // passed over on purpose.
    static constexpr std::string_view kIgnored[] = {"version", "name",    "sources", "layers", "metadata", "center",
                                                    "zoom",    "bearing", "pitch",   "sprite", "glyphs"};
    for (const auto& [key, value] : root.items()) {
        if (std::find(std::begin(kIgnored), std::end(kIgnored), key) == std::end(kIgnored)) {
            warnings_.add("unsupported style property '" + key + "'");
        }
    }
    // Copied last, so that warnings from sources, layers and unknown keys are all in it.
    document.warnings = warnings_.messages();
    return document;
}

void Reader::readSources(const Json& sources, StyleDocument& document) {
    // nlohmann::json keeps object members sorted by key, so sources come out in order of name, not
    // in the order of the text.
    for (const auto& [name, source] : sources.items()) {
        if (!source.is_object() || stringOr(source, "type") != "vector") {
            warnings_.add("unsupported source type '" + (source.is_object() ? stringOr(source, "type") : "?") + "'");
            continue;
        }
        StyleSource out;
        out.name = name;
        out.url = stringOr(source, "url");
        out.attribution = stringOr(source, "attribution");
        // The fallback is the member's own initial value, so a missing or non-numeric zoom keeps
        // StyleSource's default.
        out.minzoom = numberOr(source, "minzoom", out.minzoom);
        out.maxzoom = numberOr(source, "maxzoom", out.maxzoom);
        for (const auto& [key, value] : source.items()) {
            if (key == "tiles" && value.is_array()) {
                for (const Json& tile : value) {
                    // Items that are not strings are dropped without a warning; the others keep
                    // their order.
                    if (tile.is_string()) out.tiles.push_back(tile.get<std::string>());
                }
            } else if (key == "bounds" && value.is_array() && value.size() == 4 &&
                       std::all_of(value.begin(), value.end(), [](const Json& v) { return v.is_number(); })) {
                out.bounds = Extent{value[0].get<double>(), value[1].get<double>(), value[2].get<double>(),
                                    value[3].get<double>()};
            } else if (key != "type" && key != "url" && key != "attribution" && key != "minzoom" && key != "maxzoom") {
                // Tiles that are not an array, or bounds that are not four numbers, also arrive
                // here, because the branches above test the shape as well as the key. They are
                // reported and the source is kept without them.
                warnings_.add("unsupported source property '" + key + "'");
            }
        }
        document.sources.push_back(std::move(out));
    }
}

void Reader::readLayer(const Json& layer, StyleDocument& document) {
    if (!layer.is_object() || !layer.contains("id") || !layer["id"].is_string()) {
        warnings_.add("a layer without an id was left out");
        return;
    }
    const std::string typeName = stringOr(layer, "type");
    const auto type = layerTypeOf(typeName);
    if (!type) {
        warnings_.add("unsupported layer type '" + typeName + "'");
        return;
    }
    StyleLayer out;
    out.id = layer["id"].get<std::string>();
    // Set before the members are walked, since readProperties() compares each property with the
    // layer's type.
    out.type = *type;
    out.source = stringOr(layer, "source");
    out.sourceLayer = stringOr(layer, "source-layer");
    out.minzoom = numberOr(layer, "minzoom", out.minzoom);
    out.maxzoom = numberOr(layer, "maxzoom", out.maxzoom);
    for (const auto& [key, value] : layer.items()) {
        if (key == "filter")
            out.filter = readFilter(value);
        else if (key == "paint" && value.is_object())
            readProperties(value, false, out);
        else if (key == "layout" && value.is_object())
            readProperties(value, true, out);
        else if (key != "id" && key != "type" && key != "source" && key != "source-layer" && key != "minzoom" &&
                 key != "maxzoom" && key != "metadata") {
            // A paint or layout that is not an object is reported here too, and the layer is kept
            // with its defaults.
            warnings_.add("unsupported layer property '" + key + "'");
        }
    }
    document.layers.push_back(std::move(out));
}

void Reader::readProperties(const Json& properties, bool layout, StyleLayer& layer) {
    const char* group = layout ? "layout" : "paint";
    for (const auto& [key, value] : properties.items()) {
        const StylePropertyInfo* info = findStyleProperty(key);
        // Three ways to be refused: an unknown name, the wrong group, or another layer type. For
        // example, line-cap under paint fails the second test and circle-radius on a line layer
        // the third. Visibility has no layer type, so it passes on any layer.
        if (!info || info->layout != layout || (info->layer && *info->layer != layer.type)) {
            warnings_.add("unsupported " + std::string(group) + " property '" + key + "' of " +
                          std::string(layerTypeName(layer.type)) + " layers");
            continue;
        }
        Expression expression = readValue(*info, value);
        // An empty expression is not stored, so isSet() stays false and evaluate() gives the
        // default.
        if (!expression.empty()) layer.set(info->id, std::move(expression));
    }
}

// Gives a compiled expression, a checked constant, or an empty Expression when the property is to
// keep its default. Older function objects and text tokens are rewritten first, so that they take
// the same path as ordinary expressions.
Expression Reader::readValue(const StylePropertyInfo& info, const Json& value) {
    bool hadObject = false;
    StyleValue json = value.is_object() ? legacyFunction(info, value) : toValue(value, hadObject);
    if (hadObject) {
        warnings_.add("property '" + std::string(info.name) + "': objects are not supported in expressions");
        return {};
    }
    const bool arrayKind = info.kind == StyleValueKind::NumberArray || info.kind == StyleValueKind::StringArray;
    // Must come before the array test below, because a string with tokens turns into an array to
    // be compiled.
    if (info.kind == StyleValueKind::Text && json.type() == StyleValue::Type::String)
        json = tokensToExpression(json.asString());
    // For array kinds an array may be plain data, such as the dashes [2, 1], so isExpression()
    // decides. For other kinds an array can only be an expression.
    if (json.type() == StyleValue::Type::Array && (!arrayKind || ExpressionCompiler::isExpression(json))) {
        return compiler_.compile(json, info.kind == StyleValueKind::Color);
    }
    // Either JSON null, which counts as not set, or a function that legacyFunction() could not
    // translate.
    if (json.isNull()) return {};
    // Constants are checked once, at reading. A string for line-width fails here with "a string
    // does not fit".
    StyleValue constant = coerceStyleValue(info.kind, json);
    if (constant.isNull()) {
        warnings_.add("property '" + std::string(info.name) + "': a " + std::string(styleTypeName(json.type())) +
                      " does not fit");
        return {};
    }
    return Expression::constant(std::move(constant));
}

// {"stops": [[in, out], ...], "base", "type", "property", "default"} as the equivalent expression.
StyleValue Reader::legacyFunction(const StylePropertyInfo& info, const Json& function) {
    const auto stops = function.find("stops");
    const bool continuous = info.kind == StyleValueKind::Color || info.kind == StyleValueKind::Number ||
                            info.kind == StyleValueKind::NumberArray;
    const std::string type =
        function.contains("type") ? stringOr(function, "type") : (continuous ? "exponential" : "interval");
    const std::string property = stringOr(function, "property");
    // Without a property name the function depends on zoom, otherwise on that property of the
    // feature.
    const StyleValue input = property.empty() ? list({text("zoom")}) : list({text("get"), text(property)});
    // Identity hands the property on unchanged and needs no stops, so it returns before they are
    // checked.
    if (type == "identity" && !property.empty()) return input;
    if (stops == function.end() || !stops->is_array() || stops->empty() ||
        (type != "exponential" && type != "interval" && type != "categorical")) {
        warnings_.add("property '" + std::string(info.name) + "': unsupported function");
        return {};
    }
    bool hadObject = false;
    // Array outputs are wrapped in "literal", so that a dash pattern such as [2, 1] is taken as
    // data and not as an expression.
    const auto output = [&](const Json& v) {
        StyleValue out = toValue(v, hadObject);
        return out.type() == StyleValue::Type::Array ? list({text("literal"), out}) : out;
    };
    Items expression;
    // With the stops [[5, 1], [10, 2]] on zoom, an interval becomes ["step", ["zoom"], 1, 5, 1,
    // 10, 2]: step wants an output for inputs below its first stop, so the first one is given
    // twice. That output is read before the loop has checked the stops, hence the shape test
    // around it. An exponential without a base uses 1, which is linear.
    if (type == "exponential")
        expression = {text("interpolate"),
                      list({text("exponential"), StyleValue::number(numberOr(function, "base", 1))}), input};
    else if (type == "interval")
        expression = {text("step"), input,
                      output((*stops)[0].is_array() && (*stops)[0].size() == 2 ? (*stops)[0][1] : Json())};
    else
        expression = {text("match"), input};
    for (const Json& stop : *stops) {
        if (!stop.is_array() || stop.size() != 2 || stop[0].is_object()) {
            warnings_.add("property '" + std::string(info.name) + "': unsupported function stops");
            return {};
        }
        expression.push_back(toValue(stop[0], hadObject));
        expression.push_back(output(stop[1]));
    }
    // Match ends with a fallback output; without a "default" a null fills that place.
    if (type == "categorical")
        expression.push_back(function.contains("default") ? output(function["default"]) : StyleValue());
    if (hadObject) return {};
    return list(std::move(expression));
}

Expression Reader::readExpression(const Json& json, bool asFilter) {
    if (asFilter) {
        StyleFilter filter = readFilter(json);
        // An unreadable filter comes back from readFilter() as constant false, which looks like a
        // valid expression. The warnings tell the two apart, so any message gives an empty result.
        return warnings_.messages().empty() ? filter.expression() : Expression();
    }
    bool hadObject = false;
    const StyleValue value = toValue(json, hadObject);
    if (hadObject) warnings_.add("objects are not supported in expressions");
    if (hadObject || value.isNull()) return {};
    // No property is known here, so constants are not fitted to a kind and any array is compiled,
    // even one that is plain data.
    return value.type() == StyleValue::Type::Array ? compiler_.compile(value) : Expression::constant(value);
}

StyleFilter Reader::readFilter(const Json& filter) {
    bool hadObject = false;
    const StyleValue json = toValue(filter, hadObject);
    Expression expression;
    if (!hadObject) {
        // Filters in the older notation are rewritten as expressions; a null translation is not
        // compiled and ends as the constant false below.
        const StyleValue translated =
            LegacyFilter::isExpression(json) ? json : LegacyFilter::toExpression(json, warnings_);
        if (!translated.isNull()) expression = compiler_.compile(translated);
    } else {
        warnings_.add("filter: objects are not supported in expressions");
    }
    // A filter that cannot be read keeps nothing: drawing every feature would be a wrong draw.
    return StyleFilter(expression.empty() ? Expression::constant(StyleValue::boolean(false)) : std::move(expression));
}

// The JSON of text, or the reason it is none (the byte offset where reading stopped).
std::optional<Json> parseJson(std::string_view text, std::string& error) {
    std::size_t offset = 0;
    // Checked before parsing, so text that is too deep is refused without building its tree.
    if (nestingDepth(text, StyleReader::kMaxNesting, offset) > StyleReader::kMaxNesting) {
        error = "style JSON is nested deeper than " + std::to_string(StyleReader::kMaxNesting) + " levels at byte " +
                std::to_string(offset - 1);
        return std::nullopt;
    }
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        // The library counts bytes from 1, while the message counts from 0; the test keeps a
        // position of 0 from wrapping.
        const std::size_t at = e.byte > 0 ? e.byte - 1 : 0;
        error = "malformed style JSON at byte " + std::to_string(at) + ": " + e.what();
        return std::nullopt;
    } catch (const Json::exception& e) {
        // A number beyond the double range (1e800) is no parse error to the library, and says no offset.
        error = std::string("style JSON refused: ") + e.what();
        return std::nullopt;
    }
}

}  // namespace

Expression StyleReader::readExpression(std::string_view json, bool asFilter, std::vector<std::string>& warnings) {
    std::string error;
    const std::optional<Json> parsed = parseJson(json, error);
    if (!parsed) {
        warnings.push_back(error);
        return {};
    }
    Reader reader;
    Expression expression = reader.readExpression(*parsed, asFilter);
    // Appended, so messages the caller already had stay in front.
    warnings.insert(warnings.end(), reader.warnings().begin(), reader.warnings().end());
    return expression;
}

StyleReadResult StyleReader::read(std::string_view text) {
    std::string error;
    const std::optional<Json> parsed = parseJson(text, error);
    if (!parsed) return {std::nullopt, error};
    const Json& root = *parsed;
    if (!root.is_object()) return {std::nullopt, "a style is a JSON object"};
    const auto version = root.find("version");
    // The number is compared as a double, so 8 and 8.0 both pass, while the string "8" is refused.
    if (version == root.end() || !version->is_number() || version->get<double>() != 8) {
        return {std::nullopt, "only style version 8 is read"};
    }
    const auto sources = root.find("sources");
    // These shape checks must come before Reader::read(), which walks both members without testing
    // them. Leaving out either one is allowed and gives a document without sources or layers.
    if (sources != root.end() && !sources->is_object()) return {std::nullopt, "'sources' is not an object"};
    const auto layers = root.find("layers");
    if (layers != root.end() && !layers->is_array()) return {std::nullopt, "'layers' is not an array"};
    Reader reader;
    return {reader.read(root), ""};
}

}  // namespace vqmap
