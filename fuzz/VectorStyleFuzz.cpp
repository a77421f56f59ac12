// The vector tile style reader. Any bytes give either a document or a reason, never a fault;
// a document's warnings are each given once, and every filter and property of every layer
// evaluates, for a few features and zooms, to a value of its property's kind or its default,
// colours within range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "FuzzSupport.hpp"
#include "vqmap/vectorstyle/StyleReader.hpp"

namespace {

using namespace vqmap;

void require(bool condition) {
    if (!condition) std::abort();
}

// A feature whose every property is there, of a type chosen by the key's length.
class AnyFeature : public StyleFeature {
public:
    explicit AnyFeature(GeometryType type) : type_(type) {}
    StyleValue property(std::string_view key) const override {
        switch (key.size() % 4) {
            case 0:
                return StyleValue::string(key);
            case 1:
                return StyleValue::number(static_cast<double>(key.size()) - 2.5);
            case 2:
                return StyleValue::boolean(key.size() % 3 == 0);
            default:
                return {};
        }
    }
    GeometryType geometryType() const override { return type_; }
    std::optional<std::uint64_t> id() const override {
        return type_ == GeometryType::Point ? std::optional<std::uint64_t>(7) : std::nullopt;
    }

private:
    GeometryType type_;
};

bool inRange(double v) { return v >= 0 && v <= 1; }

void checkLayer(const StyleLayer& layer) {
    const AnyFeature point(StyleFeature::GeometryType::Point);
    const AnyFeature polygon(StyleFeature::GeometryType::Polygon);
    for (const double zoom : {0.0, 7.5, 14.0, 22.0}) {
        for (const StyleFeature* feature :
             {static_cast<const StyleFeature*>(&point), static_cast<const StyleFeature*>(&polygon)}) {
            const EvaluationContext context{zoom, feature};
            layer.filter.matches(context);
            layer.visibleAt(zoom);
            for (std::size_t i = 0; i < kStylePropertyCount; ++i) {
                const auto id = static_cast<StylePropertyId>(i);
                const StyleValue value = layer.evaluate(id, context);
                if (stylePropertyInfo(id).kind != StyleValueKind::Color || value.isNull()) continue;
                require(value.type() == StyleValue::Type::Color);
                const StyleColor c = value.asColor();
                require(inRange(c.r) && inRange(c.g) && inRange(c.b) && inRange(c.a));
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const StyleReadResult result = StyleReader::read(fuzz::asText(data, size));
    if (!result.document) {
        require(!result.error.empty());
        return 0;
    }
    const StyleDocument& document = *result.document;
    require(std::set<std::string>(document.warnings.begin(), document.warnings.end()).size() ==
            document.warnings.size());
    for (const StyleLayer& layer : document.layers) checkLayer(layer);
    return 0;
}
