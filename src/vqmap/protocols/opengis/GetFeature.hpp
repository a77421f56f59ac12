#pragma once

#include <string>
#include <string_view>

#include "vqmap/datas/parsers/GmlResult.hpp"
#include "vqmap/protocols/Protocol.hpp"

namespace vqmap {

struct Coord;
struct Extent;

// A WFS 1.0.0 GetFeature request for one feature type of one server. The fixed parameters are
// merged into the address at construction, in this order: SERVICE=WFS, REQUEST=GetFeature,
// VERSION=1.0.0, SRSNAME, TYPENAME, MAXFEATURES=1000 (values percent-encoded, keys as they
// stand); the address then ends in "&". A base address that already holds a query keeps it and
// is continued with "&"; one trailing "/" or "\" is dropped.
//
// Each query queues the request (Protocol::startQuery): without a filter, or with one
// FILTER parameter that belongs to that query alone. The reply is GML; readReply tells a feature
// collection from everything else a server or a proxy may answer.
//
// What servers do with it: MapServer 8 ignores SRSNAME in WFS 1.0.0 and answers in the one
// system it advertises for the service (its first wfs_srs), declared on every geometry
// (srsName); its geometry property is msGeometry but it takes the_geom in a filter; and a
// degenerate box (queryFeatureByCoord) meets nothing there, not even the polygon around the point.
class GetFeature : public Protocol {
public:
    static constexpr const char* VERSION = "1.0.0";
    static constexpr int MAXFEATURES = 1000;

    // srsName: the code the coordinates are asked in (e.g. "EPSG:900913"). Nothing is sent yet.
    GetFeature(const std::string& url, const std::string& typeName, const std::string& srsName);

    // The whole feature type (at most MAXFEATURES features, the server's cap).
    void queryAllFeatures();
    // The features that meet the box, in the request's srsName.
    void queryFeatureByEnvelope(const Extent& extent);
    // The features that meet the degenerate box (x, y, x, y).
    void queryFeatureByCoord(const Coord& coord);

    // The OGC filter of the features whose geometry property "the_geom" meets the box: an
    // Intersects with a GML 2 polygon whose closed ring runs counter-clockwise from the lower-left
    // corner, "x,y" pairs apart by one blank, numbers in their shortest round-trip text. The
    // elements carry no namespace.
    static std::string getEnvelopeFilter(const Extent& extent);

    // A reply read as a feature collection (GmlReader). Anything else is a result whose error
    // says what it was: an empty body, a text that is not XML (an HTML error page, a cut-off
    // body; the start of the body is quoted), a service exception report (its first message), or
    // an XML document whose top element is not a FeatureCollection. Never throws.
    static GmlResult readReply(std::string_view text);
};

}  // namespace vqmap
