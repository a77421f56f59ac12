/*
 * Finds elements by name with one shared walk: searchNodes keeps its own stack, while search and
 * searchList start it from the children of their elements, which leaves those elements untested.
 * Matches are appended to the list passed in, so searchList can gather several walks into one
 * result.
 */
#include "vqmap/protocols/XmlUtils.hpp"

#include <algorithm>
#include <cstddef>

namespace vqmap {

void XmlUtils::searchNodes(NodeList& list, std::string_view name, const NodeList& elements) {
    // A stack of pending nodes, pushed in reverse so that pops follow document order.
    NodeList pending(elements.rbegin(), elements.rend());
    while (!pending.empty()) {
        pugi::xml_node node = pending.back();
        pending.pop_back();
        if (node.type() != pugi::node_element) continue;
        if (name == node.name()) {
            list.push_back(node);
            continue;
        }
        // Marks where this node's children begin, so the reversal leaves the nodes waiting below
        // untouched. With z waiting, children a, b, c end up stacked as z, c, b, a and a is popped
        // next; without the reversal c would come first.
        const std::size_t mark = pending.size();
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) pending.push_back(child);
        std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(mark), pending.end());
    }
}

XmlUtils::NodeList XmlUtils::search(pugi::xml_node element, std::string_view name) {
    NodeList list;
    searchNodes(list, name, childElements(element));
    return list;
}

XmlUtils::NodeList XmlUtils::searchList(const NodeList& elements, std::string_view name) {
    NodeList list;
    for (const pugi::xml_node& element : elements) searchNodes(list, name, childElements(element));
    return list;
}

pugi::xml_node XmlUtils::searchNode(pugi::xml_node element, std::string_view name) {
    NodeList list = search(element, name);
    return list.empty() ? pugi::xml_node() : list.front();
}

XmlUtils::NodeList XmlUtils::childElements(pugi::xml_node element) {
    NodeList children;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element) children.push_back(child);
    }
    return children;
}

}  // namespace vqmap
