#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vqmap {

// A problem met while reading an XML source: where it is, in bytes from the start of the source
// (-1 when no position is known), and what it is, in one line for people.
struct XmlIssue {
    std::ptrdiff_t offset = -1;
    std::string message;
};

// The issues of one read. Only the first KEPT are kept, so a source of a million bad elements
// costs a bounded amount of memory; count() still tells how many there were.
class XmlIssueList {
public:
    static constexpr std::size_t KEPT = 100;

    void add(std::ptrdiff_t offset, std::string message);
    const std::vector<XmlIssue>& list() const { return kept_; }
    std::size_t count() const { return count_; }
    bool empty() const { return count_ == 0; }

private:
    std::vector<XmlIssue> kept_;
    std::size_t count_ = 0;
};

}  // namespace vqmap
