#pragma once

#include <pugixml.hpp>
#include <string_view>
#include <vector>

namespace vqmap {

// Element searches over parsed XML (XmlDocument), the protocols' face of XmlSearch. Names are
// compared exactly as written in the document, namespace prefix included ("gml:featureMember" is
// not "featureMember").
class XmlUtils {
public:
    using NodeList = std::vector<pugi::xml_node>;

    // Depth first, in document order, over the given elements and their descendants: a match is
    // appended and not searched inside; any other element has its children searched. Nodes that
    // are not elements are skipped. Iterative, so a deeply nested reply cannot exhaust the stack.
    static void searchNodes(NodeList& list, std::string_view name, const NodeList& elements);
    // The matches among the element's descendants (the element itself is not tested).
    static NodeList search(pugi::xml_node element, std::string_view name);
    // The matches among the descendants of each element, in list order.
    static NodeList searchList(const NodeList& elements, std::string_view name);
    // The first match of search; a null node (false in a test) when there is none.
    static pugi::xml_node searchNode(pugi::xml_node element, std::string_view name);
};

}  // namespace vqmap
