/*
 * Turns the parser's events into result entries with a stack of frames, where the innermost
 * frame's kind decides what a value or bracket means. Geometries and properties gather in a draft
 * (top_ or feature_), and endFeature commits, lists or counts it once its object closes and its
 * type is known. Faults have two levels: fail marks the current draft and reading goes on, while
 * fatal returns false and stops the parser. finish has to follow the parser's return, since it
 * resolves the crs and empties the result after a fatal fault.
 */
#include "vqmap/datas/parsers/GeoJsonHandler.hpp"

#include <charconv>
#include <utility>

#include "vqmap/datas/Attributes.hpp"
#include "vqmap/datas/parsers/GeoJsonResult.hpp"
#include "vqmap/datas/parsers/GmlReader.hpp"
#include "vqmap/datas/parsers/JsonSource.hpp"
#include "vqmap/referencing/SpatialReference.hpp"
#include "vqmap/utils/Text.hpp"

namespace vqmap {

namespace {

// Integers beyond 2^53 are kept as their digits: a double would round them.
constexpr double EXACT_LIMIT = 9007199254740992.0;

bool isGeometryType(const std::string& type) {
    for (const char* known :
         {"Point", "MultiPoint", "LineString", "MultiLineString", "Polygon", "MultiPolygon", "GeometryCollection"}) {
        if (type == known) return true;
    }
    return false;
}

}  // namespace

GeoJsonHandler::GeoJsonHandler(const JsonSource& source, GeoJsonResult& result) : source_(source), result_(result) {
    // clear gives each draft its Attributes object; a default-built draft holds a null pointer,
    // and properties are written through it.
    top_.clear();
    feature_.clear();
}

GeoJsonHandler::~GeoJsonHandler() = default;

bool GeoJsonHandler::null() { return scalar(Scalar{}); }

bool GeoJsonHandler::boolean(bool value) {
    Scalar s;
    s.kind = Scalar::BOOL;
    s.flag = value;
    return scalar(s);
}

bool GeoJsonHandler::number_integer(std::int64_t value) {
    char digits[24];
    Scalar s;
    s.kind = Scalar::NUMBER;
    s.number = static_cast<double>(value);
    // The longest value, -9223372036854775808, takes 20 characters, so 24 are enough. The view
    // points into this local array, so whatever scalar keeps of it has to be copied before this
    // method returns.
    s.text = std::string_view(digits, static_cast<std::size_t>(std::to_chars(digits, digits + 24, value).ptr - digits));
    s.exact = s.number <= EXACT_LIMIT && s.number >= -EXACT_LIMIT;
    return scalar(s);
}

bool GeoJsonHandler::number_unsigned(std::uint64_t value) {
    char digits[24];
    Scalar s;
    s.kind = Scalar::NUMBER;
    s.number = static_cast<double>(value);
    s.text = std::string_view(digits, static_cast<std::size_t>(std::to_chars(digits, digits + 24, value).ptr - digits));
    s.exact = s.number <= EXACT_LIMIT;
    return scalar(s);
}

bool GeoJsonHandler::number_float(double value, const std::string& written) {
    Scalar s;
    s.kind = Scalar::NUMBER;
    s.number = value;
    // The text as written serves ids and captured JSON, so an id of 1.50 is not reformatted;
    // coordinates and bbox take the double.
    s.text = written;
    return scalar(s);
}

bool GeoJsonHandler::string(std::string& value) {
    Scalar s;
    s.kind = Scalar::TEXT;
    s.text = value;
    return scalar(s);
}

bool GeoJsonHandler::start_object(std::size_t) { return open(true); }

bool GeoJsonHandler::start_array(std::size_t) { return open(false); }

bool GeoJsonHandler::end_object() {
    // Undoes the count made in open for every bracket, skipped ones included, so nesting_ stays
    // the true depth of the text.
    --nesting_;
    return closeObject();
}

bool GeoJsonHandler::end_array() {
    --nesting_;
    return closeArray();
}

bool GeoJsonHandler::key(std::string& name) {
    FrameState& frame = frames_.back();
    if (frame.kind == Frame::Capture) {
        capture_.key(name);
    } else if (frame.kind != Frame::Skip) {
        // The name waits in the frame until its value arrives, as a scalar (memberScalar) or a
        // bracket (memberOpen). Names inside a skipped value are dropped.
        frame.key.assign(name);
    }
    return true;
}

bool GeoJsonHandler::scalar(const Scalar& value) {
    if (frames_.empty()) return fatal(source_.offset(), "not GeoJSON: the text is not an object");
    FrameState& frame = frames_.back();
    switch (frame.kind) {
        case Frame::Skip:
            return true;
        case Frame::Features:
            // The index moves on for elements that are no features too, so labels give the
            // zero-based place in the array: in [5, {...}] the object is Feature 1.
            result_.skipped.add(static_cast<std::ptrdiff_t>(source_.offset()),
                                "Feature " + std::to_string(featureIndex_++) + " skipped: not an object");
            return true;
        case Frame::Capture:
            if (value.kind == Scalar::NUL) capture_.null();
            if (value.kind == Scalar::BOOL) capture_.boolean(value.flag);
            if (value.kind == Scalar::NUMBER) capture_.number(value.text);
            if (value.kind == Scalar::TEXT) capture_.string(value.text);
            return true;
        case Frame::Coordinates:
            // The fault does not stop the parser: closeCoordinates turns this frame into a skipped
            // one, and the rest of the array passes unread.
            if (value.kind != Scalar::NUMBER) return closeCoordinates("coordinates: a value that is not a number");
            if (const char* why = geometry().coordinates.number(value.number)) return closeCoordinates(why);
            return true;
        case Frame::Geometries:
            fail("geometries: an element that is not an object");
            return true;
        case Frame::Bbox:
            // A seventh value or a value that is not a number spoils the whole box. The flag stays
            // set until another "bbox" array opens, and finish then ignores the box.
            if (value.kind != Scalar::NUMBER || bbox_.size() == 6) bboxBad_ = true;
            if (!bboxBad_) bbox_.push_back(value.number);
            return true;
        default:
            return memberScalar(frame, value);
    }
}

bool GeoJsonHandler::memberScalar(FrameState& frame, const Scalar& value) {
    const std::string& key = frame.key;
    const bool text = value.kind == Scalar::TEXT;
    switch (frame.kind) {
        case Frame::Properties: {
            // A null property is still stored, with a default OptionValue, so its key is not lost.
            OptionValue attribute;
            if (value.kind == Scalar::BOOL) attribute = value.flag;
            if (value.kind == Scalar::NUMBER)
                attribute = value.exact ? OptionValue(value.number) : std::string(value.text);
            if (text) attribute = std::string(value.text);
            draft().attributes->setValue(key, std::move(attribute));
            return true;
        }
        case Frame::Crs:
            if (key == "type" && text) crsType_ = value.text;
            return true;
        case Frame::CrsProperties:
            if (key == "name" && text) crsName_ = value.text;
            // A code is turned into the form of a name, 4326 into "EPSG:4326", so resolveCrs has
            // one string to look up. If both members are given, the later one wins.
            if (key == "code" && value.kind == Scalar::NUMBER) crsName_ = "EPSG:" + std::string(value.text);
            return true;
        default:
            break;
    }
    const bool top = frame.kind == Frame::Top, feature = top || frame.kind == Frame::Feature;
    const bool geometryRole = top || frame.kind == Frame::Geometry;
    if (key == "type") {
        // The top-level type goes to topType_ even for a bare geometry; endTop copies it to the
        // geometry state. A type that is not a text becomes empty and is later treated as missing.
        std::string& type = top ? topType_ : feature ? featureType_ : geometry().type;
        type = text ? std::string(value.text) : std::string();
    } else if (feature && key == "id" && (text || value.kind == Scalar::NUMBER)) {
        draft().id = value.text;
    } else if (feature && key == "geometry" && value.kind != Scalar::NUL) {
        fail("geometry: not an object");
    } else if (geometryRole && key == "coordinates" && value.kind != Scalar::NUL) {
        fail("coordinates: not an array");
    }
    return true;
}

bool GeoJsonHandler::open(bool object) {
    // Checked before any frame is touched, and skipped or captured values count too: the 64th open
    // bracket is accepted, the 65th is fatal.
    if (++nesting_ > MAX_NESTING) {
        return fatal(source_.offset(), "nested deeper than " + std::to_string(MAX_NESTING) + " levels");
    }
    if (frames_.empty()) {
        if (started_ || !object) return fatal(source_.offset(), "not GeoJSON: the text is not an object");
        started_ = true;
        push(Frame::Top);
        // The top-level object may prove to be a bare geometry, so it gets the first geometry
        // state at once, before its type is known. Geometries inside it use the states after that
        // one.
        pushGeometry();
        return true;
    }
    FrameState& frame = frames_.back();
    switch (frame.kind) {
        case Frame::Skip:
            ++frame.depth;
            return true;
        case Frame::Capture:
            capture_.open(object ? '{' : '[');
            ++frame.depth;
            return true;
        case Frame::Coordinates:
            // This bracket is open in the text but not yet counted in frame.depth, hence the 1.
            // Without it the skipping would end one bracket early and the frames would no longer
            // match the text.
            if (object) return closeCoordinates("coordinates: an object among the positions", 1);
            if (const char* why = geometry().coordinates.openArray()) return closeCoordinates(why, 1);
            ++frame.depth;
            return true;
        case Frame::Features:
        case Frame::Geometries:
            return elementOpen(frame, object);
        case Frame::Bbox:
            bboxBad_ = true;
            pushSkip();
            return true;
        default:
            return memberOpen(frame, object);
    }
}

bool GeoJsonHandler::memberOpen(FrameState& frame, bool object) {
    const Frame kind = frame.kind;
    const std::string& key = frame.key;
    if (kind == Frame::Properties) {
        capture_.clear();
        capture_.open(object ? '{' : '[');
        // The property's key travels with the Capture frame, because closeNested stores the text
        // under it. Depth 1 stands for the bracket just opened.
        frames_.push_back(FrameState{Frame::Capture, 1, key});
        return true;
    }
    const bool top = kind == Frame::Top, feature = top || kind == Frame::Feature;
    const bool geometryRole = top || kind == Frame::Geometry;
    if (kind == Frame::Crs && object && key == "properties") {
        push(Frame::CrsProperties);
    } else if (kind == Frame::Crs || kind == Frame::CrsProperties) {
        pushSkip();
    } else if (feature && key == "geometry" && object) {
        draft().geometryGiven = true;
        push(Frame::Geometry);
        pushGeometry();
    } else if (feature && key == "properties" && object) {
        push(Frame::Properties);
    } else if (geometryRole && key == "coordinates" && !object) {
        GeometryState& state = geometry();
        state.coordinatesGiven = true;
        // If "coordinates" is given twice, the second array replaces the first. The outer bracket
        // is reported here, since open reports just the ones inside it.
        state.coordinates.clear();
        state.coordinates.openArray();
        frames_.push_back(FrameState{Frame::Coordinates, 1, {}});
    } else if (geometryRole && key == "geometries" && !object) {
        push(Frame::Geometries);
    } else if (top && key == "features" && !object && (topType_.empty() || topType_ == "FeatureCollection")) {
        featuresRead_ = true;
        push(Frame::Features);
    } else if (top && key == "crs" && object) {
        crsGiven_ = true;
        crsOffset_ = source_.offset() - 1;  // at its "{"
        push(Frame::Crs);
    } else if (top && key == "bbox" && !object) {
        bbox_.clear();
        bboxBad_ = false;
        bboxGiven_ = true;
        push(Frame::Bbox);
    } else {
        // A value of the right shape was taken above, so the message names the other shape: an
        // object under "coordinates" gives "not an array". fail has to run before pushSkip,
        // because a push can move the frames and leave key dangling.
        if ((feature && key == "geometry") || (geometryRole && (key == "coordinates" || key == "geometries"))) {
            fail(key + ": not " + (object ? "an array" : "an object"));
        }
        pushSkip();
    }
    return true;
}

bool GeoJsonHandler::elementOpen(FrameState& frame, bool object) {
    if (frame.kind == Frame::Geometries) {
        if (!object) {
            fail("geometries: an element that is not an object");
            pushSkip();
            return true;
        }
        // The child writes to the same draft as its siblings, so a collection ends as at most one
        // geometry of each kind.
        push(Frame::Geometry);
        pushGeometry();
        return true;
    }
    if (!object) {
        result_.skipped.add(static_cast<std::ptrdiff_t>(source_.offset()),
                            "Feature " + std::to_string(featureIndex_++) + " skipped: not an object");
        pushSkip();
        return true;
    }
    feature_.clear();
    featureType_.clear();
    // From here draft() is feature_, so this must be set before a member of the feature is read.
    inFeature_ = true;
    push(Frame::Feature);
    return true;
}

void GeoJsonHandler::pushGeometry() {
    // States are reused by depth: a new one is made when the text nests geometries deeper than
    // before. The marks taken below record how full the draft is now, so endGeometry can go back
    // to this point.
    if (geometryDepth_ == geometries_.size()) geometries_.push_back(std::make_unique<GeometryState>());
    GeometryState& state = *geometries_[geometryDepth_++];
    state.type.clear();
    state.coordinatesGiven = false;
    state.coordinates.clear();
    GeoJsonDraft& target = draft();
    state.points.emplace(target.points);
    state.lines.emplace(target.lines);
    state.faces.emplace(target.faces);
}

bool GeoJsonHandler::closeCoordinates(const char* fault, std::size_t opened) {
    fail(fault);
    FrameState& frame = frames_.back();
    // The frame keeps its depth and skips on to its own closing bracket. A text at depth 2, as in
    // [[1, "a"], [3, 4]], leaves a skipped frame of depth 2, which ends at the outer "]".
    frame.kind = Frame::Skip;
    frame.depth += opened;
    // Depth 0 means the fault was found as the outer array closed, so no bracket is left to end
    // the skipping.
    if (frame.depth == 0) frames_.pop_back();
    return true;
}

bool GeoJsonHandler::closeObject() {
    FrameState& frame = frames_.back();
    switch (frame.kind) {
        case Frame::Skip:
        case Frame::Capture:
            return closeNested(frame, '}');
        case Frame::Geometry:
            frames_.pop_back();
            // geometryDepth_ goes down after endGeometry, which finds its state through
            // geometry(); the other order would give it the parent's.
            endGeometry();
            --geometryDepth_;
            return true;
        case Frame::Feature: {
            frames_.pop_back();
            // Cleared before endFeature, which gets its draft as an argument, so later members of
            // the top-level object go to top_ again.
            inFeature_ = false;
            return endFeature(featureType_, feature_, labelOf(featureIndex_++, feature_));
        }
        case Frame::Top:
            frames_.pop_back();
            return endTop();
        default:
            frames_.pop_back();
            return true;
    }
}

// A skipped value, or a property kept as JSON text (stored when its outer bracket closes).
bool GeoJsonHandler::closeNested(FrameState& frame, char bracket) {
    // The bracket is written before the depth is tested, so the outermost one is part of the
    // stored text. The value is stored before the pop, which destroys frame.key.
    if (frame.kind == Frame::Capture) capture_.close(bracket);
    if (--frame.depth > 0) return true;
    if (frame.kind == Frame::Capture) draft().attributes->setValue(frame.key, capture_.text());
    frames_.pop_back();
    return true;
}

bool GeoJsonHandler::closeArray() {
    FrameState& frame = frames_.back();
    switch (frame.kind) {
        case Frame::Skip:
        case Frame::Capture:
            return closeNested(frame, ']');
        case Frame::Coordinates:
            if (const char* why = geometry().coordinates.closeArray()) {
                // The parser has already closed this bracket, so it is taken off before the frame
                // turns into a skipped one.
                --frame.depth;
                return closeCoordinates(why, 0);
            }
            if (--frame.depth == 0) frames_.pop_back();
            return true;
        default:
            frames_.pop_back();
            return true;
    }
}

void GeoJsonHandler::endGeometry() {
    GeometryState& state = geometry();
    GeoJsonDraft& target = draft();
    // With a fault the whole feature is dropped anyway. The children of a collection are already
    // in the draft, and restoring the marks would remove them.
    if (target.fault || state.type == "GeometryCollection") return;
    // Takes out whatever objects nested in this geometry added, such as a "geometries" member of a
    // Point. It has to happen before appendTo adds the geometry's own nodes.
    state.points->restore(target.points);
    state.lines->restore(target.lines);
    state.faces->restore(target.faces);
    if (state.type.empty()) {
        fail("a geometry without \"type\"");
    } else {
        bool leftOut = false;
        if (const char* why =
                state.coordinates.appendTo(state.type, target.points, target.lines, target.faces, leftOut)) {
            fail(quoteForMessage(state.type) + ": " + why);
        } else if (leftOut && !target.emptied) {
            target.emptied =
                XmlIssue{static_cast<std::ptrdiff_t>(source_.offset()),
                         "an empty " + state.type + " (or a part or ring of it without positions), left out"};
        }
    }
}

bool GeoJsonHandler::endFeature(const std::string& type, GeoJsonDraft& feature, const std::string& label) {
    if (type != "Feature") {
        // failAt keeps the first fault, so one found earlier in the feature is reported rather
        // than its type.
        feature.failAt(source_.offset(), type.empty() ? "an object without \"type\""
                                                      : "of type " + quoteForMessage(type) + ", not a Feature");
    }
    if (feature.fault) {
        result_.skipped.add(feature.fault->offset, label + " skipped: " + feature.fault->message);
        return true;
    }
    // Reported before the test for nodes, so a feature whose geometries were all empty is listed
    // here and also counted in withoutGeometry.
    if (feature.emptied) result_.emptied.add(feature.emptied->offset, label + ": " + feature.emptied->message);
    if (!feature.hasNodes()) {
        ++result_.withoutGeometry;
        return true;
    }
    if (!feature.commitTo(result_, MAX_NODES)) return fatal(source_.offset(), "more nodes than a buffer holds");
    return true;
}

// "Feature 3", with its "name" property and its id when it has them.
std::string GeoJsonHandler::labelOf(std::size_t index, const GeoJsonDraft& feature) {
    std::string label = "Feature " + std::to_string(index);
    const auto name = feature.attributes->hash.find("name");
    if (name != feature.attributes->hash.end() && name->second.asText())
        label += " " + quoteForMessage(*name->second.asText());
    if (!feature.id.empty()) label += " (id " + quoteForMessage(feature.id) + ")";
    return label;
}

bool GeoJsonHandler::endTop() {
    // The draft top_ is dropped here, with any fault that foreign members such as "geometry" left
    // in it.
    if (topType_ == "FeatureCollection") return true;
    if (topType_.empty()) return fatal(source_.offset(), "not GeoJSON: the top-level object has no \"type\"");
    if (topType_ != "Feature" && !isGeometryType(topType_)) {
        return fatal(source_.offset(), "not GeoJSON: the top-level type is " + quoteForMessage(topType_));
    }
    // The reset also drops skipped and emptied entries from those features. It has to come before
    // endFeature, which adds the real one.
    if (featuresRead_) result_ = GeoJsonResult{};  // "features" of a single Feature is a foreign member
    if (topType_ == "Feature") return endFeature(topType_, top_, "the Feature");
    // All nested geometries have closed by now, so the first state is also the one that
    // endGeometry works on. The bare geometry then passes as a "Feature" with its own type in the
    // label.
    geometries_.front()->type = topType_;
    endGeometry();
    return endFeature("Feature", top_, "the " + topType_);
}

void GeoJsonHandler::resolveCrs() {
    // Without a crs object (a null counts as none) srsCode keeps the result's default.
    if (!crsGiven_) return;
    result_.crsName = crsName_;
    if (crsType_ != "name" && crsType_ != "EPSG") {
        fatal(crsOffset_, "crs of type " + quoteForMessage(crsType_) + " not read (only named systems)");
        return;
    }
    std::string code = GmlReader::srsCodeOf(crsName_);
    if (code == "EPSG:3857") code = "EPSG:900913";  // the same spherical Web Mercator
    if (code.empty() || !SpatialReference::get(code)) {
        fatal(crsOffset_, "crs " + quoteForMessage(crsName_) + " is not a reference system of the engine");
        return;
    }
    result_.srsCode = code;
}

void GeoJsonHandler::finish(bool parsed) {
    if (!fatal_ && !source_.getError().empty()) fatal(source_.offset(), source_.getError());
    // The parser stopped without a recorded reason; the result must still not pass for a good one.
    if (!fatal_ && !parsed) fatal(source_.offset(), "not read");
    // Runs before the box is stored and before the last test of fatal_, since an unknown system is
    // itself fatal.
    if (!fatal_) resolveCrs();
    result_.type = topType_;
    if (!fatal_ && bboxGiven_) {
        // The second corner starts at half. With 4 values the corners are 0, 1 and 2, 3; with 6
        // they are 0, 1 and 3, 4, and the heights at 2 and 5 are passed over. Just the y values
        // are compared, because a box across the antimeridian has its west above its east.
        const std::size_t half = bbox_.size() / 2;
        if (!bboxBad_ && (bbox_.size() == 4 || bbox_.size() == 6) && bbox_[1] <= bbox_[half + 1]) {
            result_.bbox = Extent{bbox_[0], bbox_[1], bbox_[half], bbox_[half + 1]};
        } else {
            result_.skipped.add(-1, "bbox ignored: not [west, south, east, north] (nor with heights)");
        }
    }
    if (fatal_) {
        // Everything read so far goes, type and crsName included; the error is set afterwards so
        // that it survives the reset.
        result_ = GeoJsonResult{};
        result_.error = XmlIssue{fatal_->offset, "byte " + std::to_string(fatal_->offset) + ": " + fatal_->message};
    }
}

// Defined here because the header only declares JsonSource, while its parse_error template needs
// this number.
std::uint64_t GeoJsonHandler::offset() const { return source_.offset(); }

void GeoJsonHandler::fail(std::string message) { draft().failAt(source_.offset(), std::move(message)); }

bool GeoJsonHandler::fatal(std::uint64_t offset, std::string message) {
    // The first fault is kept, so a later one cannot hide the cause. Event handlers return the
    // false to stop the parser.
    if (!fatal_) fatal_ = XmlIssue{static_cast<std::ptrdiff_t>(offset), std::move(message)};
    return false;
}

// "[json.exception.parse_error.101] parse error at line 1, column 3: syntax error ..." without
// the exception's name and the line and column (the byte offset says where).
std::string GeoJsonHandler::parserMessage(std::string_view what) {
    if (const std::size_t name = what.find("] "); name != std::string_view::npos) what.remove_prefix(name + 2);
    if (what.starts_with("parse error")) {
        // The example above becomes "not JSON: syntax error ...". A message that does not start
        // with "parse error" loses just its bracketed name.
        if (const std::size_t colon = what.find(": "); colon != std::string_view::npos) what.remove_prefix(colon + 2);
    }
    return "not JSON: " + std::string(what);
}

}  // namespace vqmap
