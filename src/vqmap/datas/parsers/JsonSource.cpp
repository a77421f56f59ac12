/*
 * Hands a parser its input from a window of bytes, which is either the caller's text or the
 * current chunk of a file. The window is refilled only from atEnd, so atEnd must have returned
 * false before peek or advance. Text given to the constructor is not copied and must outlive the
 * source.
 */
#include "vqmap/datas/parsers/JsonSource.hpp"

#include <cerrno>
#include <cstring>
#include <system_error>

namespace vqmap {

JsonSource::JsonSource(std::string_view text)
    : begin_(text.data()), next_(text.data()), end_(text.data() + text.size()) {}

JsonSource::~JsonSource() {
    if (file_) std::fclose(file_);
}

bool JsonSource::openFile(const std::filesystem::path& path) {
    std::error_code code;
    const std::filesystem::file_status status = std::filesystem::status(path, code);
    if (code || !std::filesystem::exists(status)) {
        error_ = "no such file";
        return false;
    }
    if (!std::filesystem::is_regular_file(status)) {
        error_ = "not a regular file";
        return false;
    }
    file_ = std::fopen(path.c_str(), "rb");
    if (!file_) {
        error_ = std::string("cannot open: ") + std::strerror(errno);
        return false;
    }
    chunk_.resize(CHUNK);
    // An empty window makes the first atEnd read the first chunk.
    begin_ = next_ = end_ = chunk_.data();
    return true;
}

bool JsonSource::refill() {
    if (!file_) return false;
    // Counts the old window before it is replaced: after a full first chunk, base_ is 1048576. At
    // the end the window is empty, so further calls add nothing.
    base_ += static_cast<std::uint64_t>(end_ - begin_);
    const std::size_t got = std::fread(chunk_.data(), 1, chunk_.size(), file_);
    if (got < chunk_.size() && std::ferror(file_)) error_ = std::string("cannot read: ") + std::strerror(errno);
    begin_ = next_ = chunk_.data();
    end_ = begin_ + got;
    return got > 0;
}

}  // namespace vqmap
