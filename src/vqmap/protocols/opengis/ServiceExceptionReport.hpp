#pragma once

#include <optional>
#include <pugixml.hpp>
#include <string>

namespace vqmap {

// The error document of an OGC service: the ServiceExceptionReport of WMS 1.x and WFS 1.0.0, or
// the ows:ExceptionReport of OWS 1.1 services (WFS 1.1 and 2.0). Servers send it with HTTP 200,
// whatever exception format was asked for, so a caller has to look.
class ServiceExceptionReport {
public:
    ServiceExceptionReport() = delete;

    static constexpr std::size_t MAX_MESSAGE_BYTES = 300;

    // When the element is the top of an exception report, its first exception for people, on one
    // line: "code: text" ("code", or "exceptionCode" of OWS; the text alone without one), runs
    // of white space made one blank, quoted and cut to MAX_MESSAGE_BYTES (quoteForMessage).
    // Names are matched without their prefix. Nothing for any other element.
    static std::optional<std::string> messageOf(pugi::xml_node root);
};

}  // namespace vqmap
