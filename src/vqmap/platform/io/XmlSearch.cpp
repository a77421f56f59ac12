/*
 * Walks a pugixml tree in document order without recursion. The name searches and the text
 * gathering share one step, nextInScope: each starts at the element's first child and passes the
 * element as the scope, which ends the walk inside it. The offset functions lead from a node, or a
 * byte of its text, back to the offset pugixml recorded.
 */
#include "vqmap/platform/io/XmlSearch.hpp"

namespace vqmap {

namespace {

bool isText(pugi::xml_node node) { return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata; }

}  // namespace

// With no child to enter, this climbs until a node has a next sibling. Reaching scope ends the
// walk before its own siblings are looked at.
pugi::xml_node XmlSearch::nextInScope(pugi::xml_node node, pugi::xml_node scope, bool skipChildren) {
    if (!skipChildren && node.first_child()) return node.first_child();
    while (node && node != scope) {
        if (node.next_sibling()) return node.next_sibling();
        node = node.parent();
    }
    return pugi::xml_node();
}

bool XmlSearch::isElement(pugi::xml_node node, std::string_view name) {
    return node.type() == pugi::node_element && name == node.name();
}

void XmlSearch::searchNodes(NodeList& list, pugi::xml_node element, std::string_view name) {
    pugi::xml_node node = element.first_child();
    while (node) {
        const bool match = isElement(node, name);
        if (match) list.push_back(node);
        // A match is stepped over whole, so an element of the same name nested in it is not
        // listed.
        node = nextInScope(node, element, match);
    }
}

XmlSearch::NodeList XmlSearch::search(pugi::xml_node element, std::string_view name) {
    NodeList list;
    searchNodes(list, element, name);
    return list;
}

pugi::xml_node XmlSearch::searchNode(pugi::xml_node element, std::string_view name) {
    for (pugi::xml_node node = element.first_child(); node; node = nextInScope(node, element, false)) {
        if (isElement(node, name)) return node;
    }
    return pugi::xml_node();
}

std::string XmlSearch::textOf(pugi::xml_node element) {
    std::string text;
    for (pugi::xml_node node = element.first_child(); node; node = nextInScope(node, element, false)) {
        if (isText(node)) text += node.value();
    }
    return text;
}

std::string_view XmlSearch::textView(pugi::xml_node element, std::string& storage) {
    const pugi::xml_node first = element.first_child();
    if (!first) return {};
    // This view points into the document and storage stays untouched; the joined text below is
    // valid only while storage is unchanged.
    if (isText(first) && !first.next_sibling()) return first.value();
    storage = textOf(element);
    return storage;
}

std::ptrdiff_t XmlSearch::offsetOf(pugi::xml_node node) {
    const std::ptrdiff_t offset = node.offset_debug();
    // pugixml gives the offset of the name, one past the '<'.
    return offset > 0 && node.type() == pugi::node_element ? offset - 1 : offset;
}

std::ptrdiff_t XmlSearch::offsetInText(pugi::xml_node element, std::string_view text, const char* p) {
    const pugi::xml_node piece = element.first_child();
    // Comparing addresses, not contents, tells a view into the node from text joined in storage,
    // whose positions do not map to one place in the source.
    const bool onePiece = piece && !piece.next_sibling() && piece.value() == text.data();
    const std::ptrdiff_t base = onePiece ? piece.offset_debug() : -1;
    return base < 0 ? offsetOf(element) : base + (p - text.data());
}

}  // namespace vqmap
