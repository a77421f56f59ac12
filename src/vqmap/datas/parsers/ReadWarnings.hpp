#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vqmap {

// What a reader skipped or doubted while reading a file, one line each in the form of
// DataFileError ("<file>: byte <offset>: <reason>"). Only the first KEPT lines are kept, so a
// file with a million bad records costs no more than one with a hundred; all are counted.
class ReadWarnings {
public:
    static constexpr std::size_t KEPT = 100;

    void add(const std::string& file, std::uint64_t offset, const std::string& reason);
    // Lines from another list, in order (counted as they were counted there).
    void append(const ReadWarnings& other);
    void clear();

    const std::vector<std::string>& getLines() const { return lines_; }
    std::size_t getCount() const { return count_; }
    bool empty() const { return count_ == 0; }

private:
    std::vector<std::string> lines_;
    std::size_t count_ = 0;
};

}  // namespace vqmap
