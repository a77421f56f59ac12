#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vqmap {

// The bytes of a JSON text for a streaming parser, from memory or from a file read in chunks of
// CHUNK bytes (so a file of any size costs one chunk), with the offset of the next byte.
// Open a file with openFile; the file is closed with the source. Reading errors end the input
// and are kept in getError.
class JsonSource {
public:
    static constexpr std::size_t CHUNK = std::size_t{1} << 20;

    explicit JsonSource(std::string_view text);
    ~JsonSource();
    JsonSource(const JsonSource&) = delete;
    JsonSource& operator=(const JsonSource&) = delete;

    // A regular file only (a pipe would block, /dev/zero never end); false with the reason in
    // getError otherwise.
    bool openFile(const std::filesystem::path& path);

    bool atEnd() { return next_ == end_ && !refill(); }
    char peek() const { return *next_; }
    void advance() { ++next_; }
    // Bytes handed out so far (the offset of the next one).
    std::uint64_t offset() const { return base_ + static_cast<std::uint64_t>(next_ - begin_); }
    const std::string& getError() const { return error_; }

    // The input iterator the parser reads through; the default one is the end.
    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = char;
        using difference_type = std::ptrdiff_t;
        using pointer = const char*;
        using reference = char;

        Iterator() = default;
        explicit Iterator(JsonSource* source) : source_(source) {}
        char operator*() const { return source_->peek(); }
        Iterator& operator++() {
            source_->advance();
            return *this;
        }
        // Only comparisons with the end are meaningful.
        bool operator==(const Iterator& other) const { return atEnd() == other.atEnd(); }
        bool operator!=(const Iterator& other) const { return !(*this == other); }

    private:
        bool atEnd() const { return source_ == nullptr || source_->atEnd(); }
        JsonSource* source_ = nullptr;
    };
    Iterator begin() { return Iterator(this); }
    static Iterator end() { return Iterator(); }

private:
    bool refill();

    const char* begin_;
    const char* next_;
    const char* end_;
    std::uint64_t base_ = 0;
    std::FILE* file_ = nullptr;
    std::vector<char> chunk_;
    std::string error_;
};

}  // namespace vqmap
