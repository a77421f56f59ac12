/*
 * Keeps the first KEPT lines but counts every warning; append adds the other list's full count, so
 * warnings whose lines were dropped there still count here.
 */
#include "vqmap/datas/parsers/ReadWarnings.hpp"

#include "vqmap/datas/parsers/DataFileError.hpp"

namespace vqmap {

void ReadWarnings::add(const std::string& file, std::uint64_t offset, const std::string& reason) {
    if (lines_.size() < KEPT) lines_.push_back(DataFileError::format(file, offset, reason));
    ++count_;
}

void ReadWarnings::append(const ReadWarnings& other) {
    for (const std::string& line : other.lines_) {
        if (lines_.size() < KEPT) lines_.push_back(line);
    }
    count_ += other.count_;
}

void ReadWarnings::clear() {
    lines_.clear();
    count_ = 0;
}

}  // namespace vqmap
