#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vqmap/datas/parsers/BufferMark.hpp"
#include "vqmap/datas/parsers/GeoJsonCoordinates.hpp"
#include "vqmap/datas/parsers/GeoJsonDraft.hpp"
#include "vqmap/datas/parsers/JsonText.hpp"
#include "vqmap/datas/parsers/XmlIssue.hpp"

namespace vqmap {

class JsonSource;
struct GeoJsonResult;

// The events of a streaming JSON parser (nlohmann-json's SAX interface) turned into a
// GeoJsonResult, with no tree of the text: memory grows with the geometries kept, and at most one
// feature's draft, however large the text. The top-level value is a FeatureCollection, a Feature
// or a bare geometry; members may come in any order ("type" last included).
//
// A feature whose geometry is malformed, of an unknown type or not a Feature is skipped whole and
// listed (with the byte offset where the fault was found); a text that is not JSON, nests deeper
// than MAX_NESTING, holds more nodes than a buffer can count, or whose "crs" names a system the
// engine does not know, fails whole (fatal). Each event returns false to stop the parser.
class GeoJsonHandler {
public:
    static constexpr std::size_t MAX_NESTING = 64;
    static constexpr std::size_t MAX_NODES = 0x7FFFFFFF;  // buffers count nodes in 32-bit integers

    GeoJsonHandler(const JsonSource& source, GeoJsonResult& result);
    ~GeoJsonHandler();

    bool null();
    bool boolean(bool value);
    bool number_integer(std::int64_t value);
    bool number_unsigned(std::uint64_t value);
    bool number_float(double value, const std::string& written);
    bool string(std::string& value);
    template <typename Binary>
    bool binary(Binary&) {
        return fatal(0, "not JSON: binary value");
    }
    bool start_object(std::size_t elements);
    bool key(std::string& name);
    bool end_object();
    bool start_array(std::size_t elements);
    bool end_array();
    template <typename Exception>
    bool parse_error(std::size_t position, const std::string&, const Exception& error) {
        return fatal(std::min<std::uint64_t>(position, offset()), parserMessage(error.what()));
    }

    // After the parser returned: the top-level object's meaning, its crs, and the fatal fault if
    // any (the result's buffers are then emptied).
    void finish(bool parsed);

private:
    enum class Frame : std::uint8_t {
        Top,
        Feature,
        Geometry,
        Features,
        Geometries,
        Coordinates,
        Properties,
        Capture,
        Skip,
        Crs,
        CrsProperties,
        Bbox
    };
    struct FrameState {
        Frame kind;
        std::size_t depth = 0;  // Skip, Capture, Coordinates: arrays and objects open inside
        std::string key;        // objects: the member whose value comes next
    };
    struct GeometryState {
        std::string type;
        bool coordinatesGiven = false;
        GeoJsonCoordinates coordinates;
        std::optional<BufferMark> points, lines, faces;  // the draft when the geometry began
    };
    struct Scalar {
        enum Kind { NUL, BOOL, NUMBER, TEXT } kind = NUL;
        bool flag = false;
        double number = 0;
        std::string_view text = {};  // a text, or a number as written
        bool exact = true;           // a number the double holds exactly
    };

    bool scalar(const Scalar& value);
    bool open(bool object);
    bool memberScalar(FrameState& frame, const Scalar& value);
    bool memberOpen(FrameState& frame, bool object);
    bool elementOpen(FrameState& frame, bool object);
    void push(Frame kind) { frames_.push_back(FrameState{kind, 0, {}}); }
    void pushSkip() { frames_.push_back(FrameState{Frame::Skip, 1, {}}); }
    void pushGeometry();
    bool closeObject();
    bool closeArray();
    bool closeNested(FrameState& frame, char bracket);
    bool closeCoordinates(const char* fault, std::size_t opened = 0);

    void endGeometry();
    bool endFeature(const std::string& type, GeoJsonDraft& feature, const std::string& label);
    bool endTop();
    static std::string labelOf(std::size_t index, const GeoJsonDraft& feature);
    void resolveCrs();
    void fail(std::string message);
    bool fatal(std::uint64_t offset, std::string message);
    static std::string parserMessage(std::string_view what);

    // The source's offset (the parser counts the end of the input as a byte).
    std::uint64_t offset() const;
    GeoJsonDraft& draft() { return inFeature_ ? feature_ : top_; }
    GeometryState& geometry() { return *geometries_[geometryDepth_ - 1]; }

    const JsonSource& source_;
    GeoJsonResult& result_;
    std::vector<FrameState> frames_;
    std::vector<std::unique_ptr<GeometryState>> geometries_;
    std::size_t geometryDepth_ = 0;
    std::size_t nesting_ = 0;
    bool started_ = false;
    GeoJsonDraft top_, feature_;
    bool inFeature_ = false;
    std::string topType_, featureType_;
    std::size_t featureIndex_ = 0;
    bool featuresRead_ = false;
    JsonText capture_;
    // The crs member: its type, its name or code, and whether it was given at all.
    bool crsGiven_ = false;
    std::uint64_t crsOffset_ = 0;
    std::string crsType_;
    std::string crsName_;
    std::vector<double> bbox_;
    bool bboxBad_ = false;
    bool bboxGiven_ = false;
    std::optional<XmlIssue> fatal_;
};

}  // namespace vqmap
