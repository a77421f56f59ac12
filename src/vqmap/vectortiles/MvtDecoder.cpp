/*
 * Turns the bytes of one tile into layers of features, inflating them first when they are
 * compressed. Control goes down the nesting of the format: tile, layer, feature, then tags and
 * geometry integers. Each layer is read in two passes, because features refer to keys and values
 * by index and those may come later in the bytes. Fatal faults travel up as exceptions to
 * decode(), which turns them into an error text; recoverable ones collect in one MvtWarnings
 * passed down by reference. The where strings grow on the way down, so that each message names its
 * place.
 */
#include "vqmap/vectortiles/MvtDecoder.hpp"

#include <iterator>
#include <protozero/exception.hpp>
#include <protozero/pbf_reader.hpp>
#include <string_view>

#include "vqmap/utils/Text.hpp"
#include "vqmap/vectortiles/Gzip.hpp"
#include "vqmap/vectortiles/MvtFaults.hpp"
#include "vqmap/vectortiles/MvtGeometryReader.hpp"

namespace vqmap {

namespace {

using protozero::pbf_reader;
using protozero::pbf_wire_type;

// Field numbers of the format's schema.
enum TileField : std::uint32_t { kTileLayers = 3 };
enum LayerField : std::uint32_t {
    kLayerName = 1,
    kLayerFeatures = 2,
    kLayerKeys = 3,
    kLayerValues = 4,
    kLayerExtent = 5,
    kLayerVersion = 15
};
enum FeatureField : std::uint32_t { kFeatureId = 1, kFeatureTags = 2, kFeatureType = 3, kFeatureGeometry = 4 };

// Inputs past this size could overflow the layer pools' 32-bit offsets.
constexpr std::size_t kMaxTileBytes = std::size_t{1} << 31;

const char* wireName(pbf_wire_type type) {
    switch (type) {
        case pbf_wire_type::varint:
            return "varint";
        case pbf_wire_type::fixed64:
            return "fixed64";
        case pbf_wire_type::length_delimited:
            return "length-delimited";
        case pbf_wire_type::fixed32:
            return "fixed32";
        default:
            return "unknown";
    }
}

// The field being read must have this wire type; a known field of another type is fatal.
void expectWire(const pbf_reader& field, pbf_wire_type wanted, const std::string& where, const char* name) {
    // Callers switch on the field number alone, which says nothing of the encoding. The protozero
    // getters take the right wire type as a precondition, so this check has to come before the get
    // call.
    if (field.wire_type() != wanted) {
        throw MvtFault(where + ": field " + name + " is " + wireName(field.wire_type()) + ", expected " +
                       wireName(wanted));
    }
}

VectorTileValue readValue(pbf_reader message, const std::string& where) {
    std::optional<VectorTileValue> value;
    while (message.next()) {
        // Checked at the top of the loop, so a second field is refused whatever its type, even if
        // it repeats the first.
        if (value) throw MvtFault(where + ": a value holds more than one field");
        switch (message.tag()) {
            case 1:
                expectWire(message, pbf_wire_type::length_delimited, where, "string_value");
                value = VectorTileValue::ofString(message.get_string());
                break;
            case 2:
                expectWire(message, pbf_wire_type::fixed32, where, "float_value");
                value = VectorTileValue::ofFloat(message.get_float());
                break;
            case 3:
                expectWire(message, pbf_wire_type::fixed64, where, "double_value");
                value = VectorTileValue::ofDouble(message.get_double());
                break;
            case 4:
                expectWire(message, pbf_wire_type::varint, where, "int_value");
                value = VectorTileValue::ofInt(message.get_int64());
                break;
            case 5:
                expectWire(message, pbf_wire_type::varint, where, "uint_value");
                value = VectorTileValue::ofUint(message.get_uint64());
                break;
            case 6:
                expectWire(message, pbf_wire_type::varint, where, "sint_value");
                // The getter undoes the zigzag coding: the varint 3 is -2 here, but 3 as an
                // int_value or uint_value.
                value = VectorTileValue::ofSint(message.get_sint64());
                break;
            case 7:
                expectWire(message, pbf_wire_type::varint, where, "bool_value");
                // Read as a full varint, so every nonzero number counts as true.
                value = VectorTileValue::ofBool(message.get_uint64() != 0);
                break;
            default:
                throw MvtFault(where + ": a value of unknown type (field " + std::to_string(message.tag()) + ")");
        }
    }
    if (!value) throw MvtFault(where + ": a value holds no field");
    return std::move(*value);
}

// The parts of a layer met in its first pass; features are read once keys and values are known.
struct LayerFields {
    std::optional<std::string> name;
    std::uint32_t version = 0;  // 0: absent
    std::uint32_t extent = 4096;
    std::vector<std::string> keys;
    std::vector<VectorTileValue> values;
    std::vector<protozero::data_view> features;
};

// First pass over a layer. It reads the fields in whatever order they come and leaves the
// judgement of name, version and extent to decodeLayer(). A repeated name, version or extent
// replaces the earlier one, while keys, values and features add up in tile order, which is the
// order that tag indices count in.
LayerFields readLayerFields(pbf_reader message, const std::string& where) {
    LayerFields fields;
    while (message.next()) {
        switch (message.tag()) {
            case kLayerName:
                expectWire(message, pbf_wire_type::length_delimited, where, "name");
                fields.name = message.get_string();
                break;
            case kLayerFeatures:
                expectWire(message, pbf_wire_type::length_delimited, where, "features");
                // A view into the tile's bytes, not a copy: those bytes must stay in place until
                // the second pass has read the feature.
                fields.features.push_back(message.get_view());
                break;
            case kLayerKeys:
                expectWire(message, pbf_wire_type::length_delimited, where, "keys");
                fields.keys.push_back(message.get_string());
                break;
            case kLayerValues:
                expectWire(message, pbf_wire_type::length_delimited, where, "values");
                fields.values.push_back(readValue(message.get_message(), where));
                break;
            case kLayerExtent:
                expectWire(message, pbf_wire_type::varint, where, "extent");
                fields.extent = message.get_uint32();
                break;
            case kLayerVersion:
                expectWire(message, pbf_wire_type::varint, where, "version");
                fields.version = message.get_uint32();
                break;
            default:
                message.skip();
        }
    }
    return fields;
}

// Second pass: decodes features into one layer whose keys and values are already complete. It
// holds references to the layer and the warnings, so both must outlive it and the layer must not
// be moved while it is in use.
class LayerDecoder {
public:
    LayerDecoder(VectorTileLayer& layer, MvtWarnings& warnings, std::string where)
        : layer_(layer), warnings_(warnings), where_(std::move(where)) {}

    void feature(pbf_reader message, std::size_t index);

private:
    void tags(protozero::iterator_range<pbf_reader::const_uint32_iterator> range, const std::string& where);

    VectorTileLayer& layer_;
    MvtWarnings& warnings_;
    std::string where_;
};

// Reads the tags as pairs of indices into the layer's keys and values. With 2 keys and 3 values,
// the tags 0 2 1 0 give key 0 value 2 and key 1 value 0; a key index of 2 would refuse the tile.
// An odd last index is dropped before its range is checked.
void LayerDecoder::tags(protozero::iterator_range<pbf_reader::const_uint32_iterator> range, const std::string& where) {
    const std::size_t keys = layer_.keys().size();
    const std::size_t values = layer_.values().size();
    for (auto it = range.begin(); it != range.end();) {
        const std::uint32_t key = *it++;
        if (it == range.end()) {
            warnings_.add(where, "odd number of tags; the last one ignored");
            break;
        }
        const std::uint32_t value = *it++;
        if (key >= keys)
            throw MvtFault(where + ": tag names key " + std::to_string(key) + " of " + std::to_string(keys));
        if (value >= values) {
            throw MvtFault(where + ": tag names value " + std::to_string(value) + " of " + std::to_string(values));
        }
        layer_.addTag(key, value);
    }
}

// Collects the fields first and touches the layer afterwards, since tags and geometry may come in
// either order but must be added between beginFeature() and endFeature(). The index is the
// feature's place in the tile's layer, and it counts skipped features too.
void LayerDecoder::feature(pbf_reader message, std::size_t index) {
    const std::string where = where_ + " feature " + std::to_string(index);
    std::optional<std::uint64_t> id;
    std::optional<std::uint32_t> type;
    std::optional<protozero::iterator_range<pbf_reader::const_uint32_iterator>> tagRange, geometryRange;
    while (message.next()) {
        switch (message.tag()) {
            case kFeatureId:
                expectWire(message, pbf_wire_type::varint, where, "id");
                id = message.get_uint64();
                break;
            case kFeatureTags:
                expectWire(message, pbf_wire_type::length_delimited, where, "tags");
                tagRange = message.get_packed_uint32();
                break;
            case kFeatureType:
                expectWire(message, pbf_wire_type::varint, where, "type");
                type = message.get_uint32();
                break;
            case kFeatureGeometry:
                expectWire(message, pbf_wire_type::length_delimited, where, "geometry");
                if (geometryRange) {
                    warnings_.add(where, "a second geometry field ignored");
                    message.skip();
                } else {
                    geometryRange = message.get_packed_uint32();
                }
                break;
            default:
                message.skip();
        }
    }
    // Both early returns come before beginFeature(), so a skipped feature leaves nothing in the
    // layer. This test also keeps the cast below within 0 to 3.
    if (type && *type > 3) {
        warnings_.add(where, "unknown geometry type " + std::to_string(*type) + "; feature skipped");
        return;
    }
    if (!geometryRange) {
        warnings_.add(where, "no geometry; feature skipped");
        return;
    }
    const auto geometryType = static_cast<VectorTileGeometryType>(type.value_or(0));
    layer_.beginFeature(id, geometryType);
    if (tagRange) tags(*tagRange, where);
    // size() counts the integers present in the packed field, which gives the reader a true bound
    // for the counts that commands claim. The reader keeps a reference to where, which lives until
    // this method returns.
    MvtGeometryReader reader(layer_, geometryType, layer_.version(), geometryRange->size(), warnings_, where);
    for (const std::uint32_t integer : *geometryRange) reader.next(integer);
    reader.finish();
    layer_.endFeature();
    // The reader may have dropped every part as degenerate, for example a line whose points all
    // coincide. That is known only after finish(), so the feature is taken back out here.
    if (layer_.feature(layer_.featureCount() - 1).geometry().empty()) {
        layer_.dropLastFeature();
        warnings_.add(where, "no geometry left; feature skipped");
    }
}

// Checks a layer's header fields and then decodes its features into a local layer. A fault thrown
// on the way discards that layer together with the whole tile.
void decodeLayer(pbf_reader message, std::size_t index, VectorTile& tile, MvtWarnings& warnings) {
    std::string where = "layer " + std::to_string(index);
    LayerFields fields = readLayerFields(message, where);
    if (!fields.name) throw MvtFault(where + ": no name");
    where = "layer " + quoteForMessage(*fields.name);
    if (fields.version == 0) throw MvtFault(where + ": no version");
    if (fields.version > 2) throw MvtFault(where + ": unknown version " + std::to_string(fields.version));
    if (fields.extent == 0) throw MvtFault(where + ": extent 0");
    // This comes after the header checks and before the features are read. A repeated layer with a
    // bad version or value still refuses the tile, but faults inside its features go unnoticed.
    if (tile.layer(*fields.name)) {
        warnings.add(where, "a second layer of this name skipped");
        return;
    }
    VectorTileLayer layer(std::move(*fields.name), fields.version, fields.extent, std::move(fields.keys),
                          std::move(fields.values));
    LayerDecoder decoder(layer, warnings, where);
    for (std::size_t i = 0; i < fields.features.size(); ++i) decoder.feature(pbf_reader(fields.features[i]), i);
    // The layer is moved into the tile only after its last feature, because the decoder refers to
    // the local object until then.
    tile.layers.push_back(std::move(layer));
}

VectorTile decodeTile(std::string_view bytes, MvtWarnings& warnings) {
    VectorTile tile;
    pbf_reader message(bytes.data(), bytes.size());
    std::size_t index = 0;
    while (message.next()) {
        if (message.tag() == kTileLayers) {
            expectWire(message, pbf_wire_type::length_delimited, "tile", "layers");
            // The index goes up for skipped layers too, so a message sent before the name is known
            // gives the layer's place among the tile's layers.
            decodeLayer(message.get_message(), index++, tile, warnings);
        } else {
            message.skip();
        }
    }
    return tile;
}

}  // namespace

MvtDecodeResult MvtDecoder::decode(std::span<const std::uint8_t> bytes) const {
    MvtDecodeResult result;
    // Declared outside the if because bytes is pointed at it below, and the feature views made
    // while decoding refer to it as well.
    std::vector<std::uint8_t> inflated;
    if (Gzip::isCompressed(bytes)) {
        if (!Gzip::inflate(bytes, maxInflated_, inflated, result.error)) return result;
        bytes = inflated;
    }
    // Tested after inflating, so the bound holds for raw and compressed tiles alike.
    if (bytes.size() >= kMaxTileBytes) {
        result.error = "tile of " + std::to_string(bytes.size()) + " bytes is too large";
        return result;
    }
    MvtWarnings warnings;
    try {
        // The tile is assigned only when decodeTile() returns, so after a throw it stays nullopt
        // and ok() is false. Empty input has no fields to read and gives a tile without layers,
        // not an error.
        result.tile = decodeTile({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, warnings);
    } catch (const MvtFault& fault) {
        result.error = fault.what();
    } catch (const protozero::exception& fault) {
        result.error = std::string("not a vector tile: ") + fault.what();
    }
    // Taken on both outcomes, so a refused tile still reports the warnings met before its fatal
    // fault.
    result.warnings = warnings.take();
    return result;
}

}  // namespace vqmap
