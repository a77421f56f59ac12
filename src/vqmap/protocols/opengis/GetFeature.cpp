/*
 * Builds WFS feature requests and sorts their replies. The constructor fixes the shared parameters
 * in the address; a query then adds at most a filter and starts the load, the point query going
 * through the box query. Reading a reply is a separate static step without state, which rules out
 * empty text, broken XML, exception reports and other documents in turn before the GML reader is
 * called.
 */
#include "vqmap/protocols/opengis/GetFeature.hpp"

#include <optional>
#include <string>
#include <string_view>

#include "vqmap/core/Coord.hpp"
#include "vqmap/core/Extent.hpp"
#include "vqmap/datas/parsers/GmlReader.hpp"
#include "vqmap/platform/io/XmlDocument.hpp"
#include "vqmap/protocols/opengis/ServiceExceptionReport.hpp"
#include "vqmap/utils/NumberText.hpp"
#include "vqmap/utils/Text.hpp"

namespace vqmap {

namespace {

std::string corner(double x, double y) { return formatNumber(x) + "," + formatNumber(y); }

GmlResult failure(std::ptrdiff_t offset, std::string message) {
    GmlResult result;
    result.error = XmlIssue{offset, std::move(message)};
    return result;
}

}  // namespace

GetFeature::GetFeature(const std::string& url, const std::string& typeName, const std::string& srsName)
    : Protocol(url) {
    query.setParameter("SERVICE", "WFS");
    query.setParameter("REQUEST", "GetFeature");
    query.setParameter("VERSION", VERSION);
    query.setParameter("SRSNAME", srsName);
    query.setParameter("TYPENAME", typeName);
    query.setParameter("MAXFEATURES", MAXFEATURES);
    // Reading the address empties the pending list, so without this merge the fixed parameters
    // would be gone after the first query.
    query.mergeParameters();
}

void GetFeature::queryAllFeatures() { startQuery(); }

void GetFeature::queryFeatureByEnvelope(const Extent& extent) {
    query.setParameter("FILTER", getEnvelopeFilter(extent));
    startQuery();
}

void GetFeature::queryFeatureByCoord(const Coord& coord) {
    queryFeatureByEnvelope(Extent{coord.x, coord.y, coord.x, coord.y});
}

std::string GetFeature::getEnvelopeFilter(const Extent& extent) {
    const std::string c1 = corner(extent.minX, extent.minY);
    const std::string c2 = corner(extent.maxX, extent.minY);
    const std::string c3 = corner(extent.maxX, extent.maxY);
    const std::string c4 = corner(extent.minX, extent.maxY);
    // The first corner is repeated to close the ring: a box from (0, 0) to (2, 1) gives "0,0 2,0
    // 2,1 0,1 0,0".
    return "<Filter><Intersects><PropertyName>the_geom</PropertyName><Polygon><outerBoundaryIs><LinearRing>"
           "<coordinates>" +
           c1 + " " + c2 + " " + c3 + " " + c4 + " " + c1 +
           "</coordinates></LinearRing></outerBoundaryIs></Polygon></Intersects></Filter>";
}

GmlResult GetFeature::readReply(std::string_view text) {
    if (trimBlanks(text).empty()) return failure(0, "the reply is empty");
    // Declared outside the try block because the nodes used below are handles into this document,
    // valid only while it lives.
    std::optional<XmlDocument> document;
    try {
        document.emplace(XmlDocument::parse(text));
    } catch (const XmlParseError& error) {
        return failure(error.getOffset(), std::string("the reply is not XML (") + error.what() + "); it begins " +
                                              quoteForMessage(trimBlanks(text), 60));
    }
    const pugi::xml_node root = document->root();
    // Tested before the top element's name, so that the server's own message is reported and not
    // merely an unexpected element.
    if (const std::optional<std::string> report = ServiceExceptionReport::messageOf(root)) {
        return failure(0, "the server answered with an exception report: " + *report);
    }
    const std::string_view top = root.name();
    // The colon belongs to the suffix: "wfs:FeatureCollection" passes, "MyFeatureCollection" does
    // not.
    if (top != "FeatureCollection" && !top.ends_with(":FeatureCollection")) {
        return failure(
            0, "the reply is not a WFS feature collection: its top element is " + quoteForMessage(root.name(), 60));
    }
    return GmlReader::readDocument(*document);
}

}  // namespace vqmap
