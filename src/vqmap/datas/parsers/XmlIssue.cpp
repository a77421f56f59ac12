/*
 * Counts every issue added, but stores only the first KEPT of them.
 */
#include "vqmap/datas/parsers/XmlIssue.hpp"

#include <utility>

namespace vqmap {

void XmlIssueList::add(std::ptrdiff_t offset, std::string message) {
    ++count_;
    if (kept_.size() < KEPT) kept_.push_back(XmlIssue{offset, std::move(message)});
}

}  // namespace vqmap
