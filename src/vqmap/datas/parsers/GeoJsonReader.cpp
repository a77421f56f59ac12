/*
 * Runs nlohmann's SAX parser over a JsonSource, opened on memory or on a file, while a
 * GeoJsonHandler fills the result, and turns an exception on the way into a result that holds just
 * an error.
 */
#include "vqmap/datas/parsers/GeoJsonReader.hpp"

#include <exception>
#include <nlohmann/json.hpp>
#include <string>

#include "vqmap/datas/parsers/GeoJsonHandler.hpp"
#include "vqmap/datas/parsers/JsonSource.hpp"

namespace vqmap {

GeoJsonResult GeoJsonReader::read(std::string_view text) {
    JsonSource source(text);
    return readSource(source);
}

GeoJsonResult GeoJsonReader::readFile(const std::filesystem::path& path) {
    JsonSource source(std::string_view{});
    if (!source.openFile(path)) {
        GeoJsonResult failed;
        failed.error = XmlIssue{0, "byte 0: " + source.getError()};
        return failed;
    }
    return readSource(source);
}

GeoJsonResult GeoJsonReader::readSource(JsonSource& source) {
    GeoJsonResult result;
    try {
        GeoJsonHandler handler(source, result);
        // The last two flags make anything but white space after the top-level value an error, and
        // leave comments refused.
        const bool parsed = nlohmann::json::sax_parse(source.begin(), JsonSource::end(), &handler,
                                                      nlohmann::json::input_format_t::json, true, false);
        handler.finish(parsed);
    } catch (const std::exception& error) {  // out of memory, above all
        // Geometries gathered before the throw are dropped, so no half-filled buffers go out
        // beside the error.
        result = GeoJsonResult{};
        result.error = XmlIssue{static_cast<std::ptrdiff_t>(source.offset()),
                                "byte " + std::to_string(source.offset()) + ": not read: " + error.what()};
    }
    return result;
}

}  // namespace vqmap
