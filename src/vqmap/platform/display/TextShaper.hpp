#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vqmap {

// How a label's text is laid out: style font names ("Noto Sans Bold": family, then weight and
// slant words), size in pixels, and the width lines wrap at in pixels (0: one line).
struct TextLook {
    std::vector<std::string> fonts;
    double size = 16;
    double maxWidth = 0;
    friend bool operator==(const TextLook&, const TextLook&) = default;
};

// A text laid out once into glyph runs, then drawn any number of times from any thread (it is
// immutable; the halo outline is built on first use under a once-flag). Lines are centred on each
// other inside a box of width() x height() pixels whose top-left is the origin.
class ShapedText {
public:
    struct Glyphs;  // the toolkit's glyph runs, platform-internal

    explicit ShapedText(std::unique_ptr<Glyphs> glyphs);
    ~ShapedText();
    ShapedText(const ShapedText&) = delete;
    ShapedText& operator=(const ShapedText&) = delete;

    double width() const { return width_; }
    double height() const { return height_; }
    std::size_t lineCount() const { return lines_; }
    // Glyphs no font had (drawn as the font's empty box); 0 when every character found a font.
    std::size_t missingGlyphs() const { return missing_; }
    // The families the glyph runs were taken from, in order of first use.
    const std::vector<std::string>& families() const { return families_; }
    const Glyphs& glyphs() const { return *glyphs_; }

private:
    std::unique_ptr<Glyphs> glyphs_;
    double width_ = 0;
    double height_ = 0;
    std::size_t lines_ = 0;
    std::size_t missing_ = 0;
    std::vector<std::string> families_;
};

// Lays out label text through the toolkit's text engine and keeps what it made: asking again for
// the same text and look gives the same ShapedText without laying out anything. Safe from any
// thread. Style fonts map to installed families (an unknown family becomes the default sans
// serif); characters the family lacks, CJK above all, come from the installed CJK font.
class TextShaper {
public:
    static constexpr std::size_t kDefaultCapacity = 8192;  // texts kept before the cache restarts

    explicit TextShaper(std::size_t capacity = kDefaultCapacity);
    // The one shaper labels use.
    static TextShaper& shared();

    std::shared_ptr<const ShapedText> shape(std::string_view utf8, const TextLook& look);
    // Texts laid out by every shaper since start, all threads (a cache hit counts nothing).
    static std::uint64_t layoutCount() { return layouts_.load(std::memory_order_relaxed); }
    // The installed family a style font name maps to ("Noto Sans Bold" -> "DejaVu Sans").
    static std::string familyFor(std::string_view styleFont);

private:
    static std::atomic<std::uint64_t> layouts_;
    std::size_t capacity_;
    std::mutex mutex_;
    std::unordered_map<std::string, std::shared_ptr<const ShapedText>> cache_;
};

}  // namespace vqmap
