// XML documents and the element search over them. The input is parsed as UTF-8 text and, from a
// file, with its encoding detected (byte-order mark or declaration); a text that is not a
// document must fail with XmlParseError and nothing else. On a document, the searches for names
// it holds must give what a plain walk of the tree gives, in the same order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.hpp"
#include "vqmap/platform/io/XmlDocument.hpp"
#include "vqmap/protocols/XmlUtils.hpp"

namespace {

using vqmap::XmlUtils;
using NodeList = XmlUtils::NodeList;

void require(bool condition) {
    if (!condition) std::abort();
}

// The contract of XmlUtils::search written as a walk by sibling and parent links: every element
// below `element` in document order, a match taken whole and not looked inside.
NodeList plainSearch(pugi::xml_node element, std::string_view name) {
    NodeList found;
    pugi::xml_node node = element.first_child();
    while (node) {
        bool descend = false;
        if (node.type() == pugi::node_element) {
            if (name == node.name())
                found.push_back(node);
            else
                descend = static_cast<bool>(node.first_child());
        }
        if (descend) {
            node = node.first_child();
            continue;
        }
        while (node != element && !node.next_sibling()) node = node.parent();
        if (node == element) break;
        node = node.next_sibling();
    }
    return found;
}

// The last element in document order: often the deepest, and a name that may repeat above it.
pugi::xml_node lastElement(pugi::xml_node root) {
    pugi::xml_node last = root;
    for (pugi::xml_node node = root; node;) {
        pugi::xml_node child = node.last_child();
        while (child && child.type() != pugi::node_element) child = child.previous_sibling();
        if (!child) break;
        last = node = child;
    }
    return last;
}

void checkSearches(const vqmap::XmlDocument& document) {
    const pugi::xml_node root = document.root();
    require(root.type() == pugi::node_element);
    const std::string names[] = {root.name(), lastElement(root).name(), root.first_child().name(), "absent:name"};
    for (const std::string& name : names) {
        const NodeList expected = plainSearch(root, name);
        require(XmlUtils::search(root, name) == expected);
        require(XmlUtils::searchNode(root, name) == (expected.empty() ? pugi::xml_node() : expected.front()));

        // The list form tests the given elements themselves; the root then is its only match.
        NodeList fromRoot;
        XmlUtils::searchNodes(fromRoot, name, {root});
        require(name == root.name() ? fromRoot == NodeList{root} : fromRoot == expected);

        NodeList both = expected;
        const NodeList underLast = plainSearch(lastElement(root), name);
        both.insert(both.end(), underLast.begin(), underLast.end());
        require(XmlUtils::searchList({root, lastElement(root)}, name) == both);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = vqmap::fuzz::asText(data, size);
    try {
        checkSearches(vqmap::XmlDocument::parse(text));
    } catch (const vqmap::XmlParseError& error) {
        require(error.getLine() >= 1 && error.getColumn() >= 1 && error.getOffset() >= 0 &&
                static_cast<std::size_t>(error.getOffset()) <= size);
    }
    const auto path = vqmap::fuzz::scratchFolder() / "document.xml";
    vqmap::fuzz::writeFile(path, data, size);
    try {
        checkSearches(vqmap::XmlDocument::load(path));
    } catch (const vqmap::XmlParseError& error) {
        require(error.getLine() >= 1 && error.getColumn() >= 1 && error.getOffset() >= 0 &&
                static_cast<std::size_t>(error.getOffset()) <= size);
    }
    return 0;
}
