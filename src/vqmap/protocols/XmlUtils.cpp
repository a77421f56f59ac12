/*
 * Searches parsed XML by element name, leaving the walk below an element to XmlSearch; the one
 * test made here is on the given elements themselves.
 */
#include "vqmap/protocols/XmlUtils.hpp"

#include "vqmap/platform/io/XmlSearch.hpp"

namespace vqmap {

void XmlUtils::searchNodes(NodeList& list, std::string_view name, const NodeList& elements) {
    for (const pugi::xml_node& element : elements) {
        if (XmlSearch::isElement(element, name)) {
            list.push_back(element);
        } else if (element.type() == pugi::node_element) {
            // This element has already failed the test, so only its descendants remain to be
            // searched.
            XmlSearch::searchNodes(list, element, name);
        }
    }
}

XmlUtils::NodeList XmlUtils::search(pugi::xml_node element, std::string_view name) {
    return XmlSearch::search(element, name);
}

XmlUtils::NodeList XmlUtils::searchList(const NodeList& elements, std::string_view name) {
    NodeList list;
    // Duplicates are not removed: when one listed element lies inside another, a match below the
    // inner one can be appended twice.
    for (const pugi::xml_node& element : elements) XmlSearch::searchNodes(list, element, name);
    return list;
}

pugi::xml_node XmlUtils::searchNode(pugi::xml_node element, std::string_view name) {
    return XmlSearch::searchNode(element, name);
}

}  // namespace vqmap
