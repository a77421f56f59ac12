/*
 * Recognises a service exception report by its top element and condenses its first exception into
 * one line of text. Names are compared without their namespace prefix, so one path serves the WMS,
 * WFS and OWS forms. An empty optional means only that the document is no report; a report without
 * an exception still gives a message.
 */
#include "vqmap/protocols/opengis/ServiceExceptionReport.hpp"

#include <string_view>

#include "vqmap/platform/io/XmlSearch.hpp"
#include "vqmap/utils/Text.hpp"

namespace vqmap {

namespace {

// "ogc:ServiceException" gives "ServiceException"; a name without a colon is returned whole. The
// view points into the given name and owns nothing.
std::string_view localName(const char* name) {
    const std::string_view full(name);
    const std::size_t colon = full.find(':');
    return colon == std::string_view::npos ? full : full.substr(colon + 1);
}

// The first element under root (depth first) with one of the two local names.
pugi::xml_node firstNamed(pugi::xml_node root, std::string_view a, std::string_view b) {
    for (pugi::xml_node node = root.first_child(); node; node = XmlSearch::nextInScope(node, root, false)) {
        if (node.type() != pugi::node_element) continue;
        const std::string_view name = localName(node.name());
        if (name == a || name == b) return node;
    }
    return {};
}

// The first blank of a run becomes one space and the rest are skipped, so "a \n b" gives "a b".
std::string collapseBlanks(std::string_view text) {
    std::string out;
    bool blank = false;
    for (const char c : trimBlanks(text)) {
        const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
        if (space && blank) continue;
        out += space ? ' ' : c;
        blank = space;
    }
    return out;
}

}  // namespace

std::optional<std::string> ServiceExceptionReport::messageOf(pugi::xml_node root) {
    const std::string_view name = localName(root.name());
    // A null node has an empty name and is not an element, so it ends here too.
    if (root.type() != pugi::node_element || (name != "ServiceExceptionReport" && name != "ExceptionReport")) {
        return std::nullopt;
    }
    // WMS and WFS 1.0.0: <ServiceException code="...">text; OWS: <Exception exceptionCode="..."><ExceptionText>.
    const pugi::xml_node exception = firstNamed(root, "ServiceException", "Exception");
    if (!exception) return std::string("no exception given");
    // A missing attribute reads as empty text, which leads on to the OWS attribute name.
    std::string code = exception.attribute("code").value();
    if (code.empty()) code = exception.attribute("exceptionCode").value();
    const pugi::xml_node textNode = localName(exception.name()) == "Exception"
                                        ? firstNamed(exception, "ExceptionText", "ExceptionText")
                                        : exception;
    const std::string text = collapseBlanks(XmlSearch::textOf(textNode));
    // Code "InvalidFormat" with text "Bad\n format" is quoted as "InvalidFormat: Bad format";
    // without a code the text stands alone, with no colon.
    return quoteForMessage(code.empty() ? text : collapseBlanks(code) + ": " + text, MAX_MESSAGE_BYTES);
}

}  // namespace vqmap
