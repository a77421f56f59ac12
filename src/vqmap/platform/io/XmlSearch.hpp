#pragma once

#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace vqmap {

// Element searches and text reading over a parsed document (XmlDocument), for the file readers
// and the protocols.
// Names are compared exactly as written, prefix included. Every walk is iterative (no recursion),
// so a deeply nested document cannot exhaust the stack.
class XmlSearch {
public:
    using NodeList = std::vector<pugi::xml_node>;

    // Depth first, in document order, over the element's descendants (not the element itself): a
    // match is appended and not searched inside; any other element has its children searched.
    static void searchNodes(NodeList& list, pugi::xml_node element, std::string_view name);
    static NodeList search(pugi::xml_node element, std::string_view name);
    // The first match of search; a null node when there is none.
    static pugi::xml_node searchNode(pugi::xml_node element, std::string_view name);
    // Whether the node is an element of that name.
    static bool isElement(pugi::xml_node node, std::string_view name);

    // The text of the element: every text and CDATA piece inside it, in document order, joined
    // (markup inside is dropped, its text kept). A plain text or one CDATA section comes back
    // unchanged.
    static std::string textOf(pugi::xml_node element);
    // The same without a copy when the element holds one text piece (the usual case); otherwise
    // the joined text is built in storage and viewed there.
    static std::string_view textView(pugi::xml_node element, std::string& storage);

    // The node after `node` in document order within `scope`'s subtree, children first unless
    // skipChildren; null at the end of the subtree.
    static pugi::xml_node nextInScope(pugi::xml_node node, pugi::xml_node scope, bool skipChildren);

    // Bytes from the start of the source to the node's '<' (-1 when unknown).
    static std::ptrdiff_t offsetOf(pugi::xml_node node);
    // Where byte p of the element's text (as textView gave it) lies in the source: exact when the
    // text is one piece of it without entities before p, else the element's own offset.
    static std::ptrdiff_t offsetInText(pugi::xml_node element, std::string_view text, const char* p);
};

}  // namespace vqmap
