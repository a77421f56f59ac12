/*
 * Shapes strings into positioned glyph runs with Qt's text layout and caches the results by text
 * and look. shape() searches the cache under mutex_, lays out under the text engine's mutex, then
 * takes mutex_ again to store the result; it never holds both locks at once. chooseFont() resolves
 * style font names for layOut() and for familyFor(), so both follow the same rules. Results are
 * shared and const, which lets callers keep them after the cache has let go.
 */
#include "vqmap/platform/display/TextShaper.hpp"

#include <QFont>
#include <QFontDatabase>
#include <QRawFont>
#include <QString>
#include <QTextLayout>
#include <algorithm>
#include <array>
#include <cmath>

#include "vqmap/platform/display/qt/ShapedGlyphs.hpp"

namespace vqmap {

// Static, so it counts the layouts of all shapers together; a cache hit adds nothing.
std::atomic<std::uint64_t> TextShaper::layouts_{0};

namespace {

constexpr const char* kCjkFamily = "WenQuanYi Micro Hei";
constexpr const char* kDefaultFamily = "DejaVu Sans";

// Words are compared with exact case, which is why two spellings of semibold are listed. The
// weight of an italic word is not used.
struct StyleWord {
    std::string_view word;
    QFont::Weight weight;
    bool italic;
};
// Trailing words of a style font name that choose weight or slant rather than the family.
constexpr std::array<StyleWord, 12> kStyleWords{{{"Thin", QFont::Thin, false},
                                                 {"Light", QFont::Light, false},
                                                 {"Regular", QFont::Normal, false},
                                                 {"Book", QFont::Normal, false},
                                                 {"Medium", QFont::Medium, false},
                                                 {"Semibold", QFont::DemiBold, false},
                                                 {"SemiBold", QFont::DemiBold, false},
                                                 {"Bold", QFont::Bold, false},
                                                 {"ExtraBold", QFont::ExtraBold, false},
                                                 {"Black", QFont::Black, false},
                                                 {"Italic", QFont::Normal, true},
                                                 {"Oblique", QFont::Normal, true}}};

struct FontChoice {
    std::string family;
    QFont::Weight weight = QFont::Normal;
    bool italic = false;
};

// Takes style words off the end until another word or a single word remains: "Open Sans Semibold
// Italic" gives the family "Open Sans", weight DemiBold and italic. A name without a space is kept
// whole, even if it is a style word.
FontChoice parseStyleFont(std::string_view name) {
    FontChoice choice;
    bool weightSeen = false;
    for (;;) {
        const std::size_t space = name.rfind(' ');
        if (space == std::string_view::npos) break;
        const std::string_view last = name.substr(space + 1);
        const auto word =
            std::find_if(kStyleWords.begin(), kStyleWords.end(), [&](const StyleWord& w) { return w.word == last; });
        if (word == kStyleWords.end()) break;
        if (word->italic) choice.italic = true;
        // The rightmost weight word decides. "Noto Sans Light Bold" comes out bold, with both
        // words removed from the family.
        if (!word->italic && !weightSeen) {
            choice.weight = word->weight;
            weightSeen = true;
        }
        name = name.substr(0, space);
    }
    choice.family = std::string(name);
    return choice;
}

FontChoice chooseFont(const std::vector<std::string>& fonts) {
    for (const std::string& name : fonts) {
        FontChoice choice = parseStyleFont(name);
        // The list is in order of preference, so the first installed family wins.
        if (QFontDatabase::hasFamily(QString::fromStdString(choice.family))) return choice;
    }
    // With none installed, the first name still supplies weight and slant: a missing "Foo Bold"
    // becomes bold text in the default family.
    FontChoice fallback = fonts.empty() ? FontChoice{} : parseStyleFont(fonts.front());
    fallback.family = kDefaultFamily;
    return fallback;
}

// Must contain everything that layOut() reads from the look. A field left out would let text
// shaped for one look be returned for another.
std::string cacheKey(std::string_view utf8, const TextLook& look) {
    std::string key(utf8);
    // Separators keep the parts apart, so that the end of the text cannot be mistaken for the
    // start of a font name.
    key += '\0';
    for (const std::string& font : look.fonts) (key += font) += '\n';
    key += std::to_string(look.size);
    key += '/';
    key += std::to_string(look.maxWidth);
    return key;
}

// The caller must hold textEngineMutex(). Lines are first stacked from the left edge to find the
// widest, then centred, and only then are the glyphs read.
std::unique_ptr<ShapedText::Glyphs> layOut(std::string_view utf8, const TextLook& look) {
    const FontChoice choice = chooseFont(look.fonts);
    QFont font;
    font.setFamilies({QString::fromStdString(choice.family), QString::fromLatin1(kCjkFamily)});
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(look.size))));
    font.setWeight(choice.weight);
    font.setItalic(choice.italic);
    QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);  // a style's "\n" breaks the line
    QTextLayout layout(text, font);
    QTextOption option;
    // Qt breaks lines by the Unicode rules: at spaces, and between CJK characters.
    option.setWrapMode(look.maxWidth > 0 ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    auto glyphs = std::make_unique<ShapedText::Glyphs>();
    layout.beginLayout();
    double y = 0, widest = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Without a limit the line gets a width so large that it does not matter; measuring uses
        // the natural width instead.
        line.setLineWidth(look.maxWidth > 0 ? look.maxWidth : 1e6);
        line.setPosition(QPointF(0, y));
        y += line.height();
        // The result is as wide as its longest line, not as the limit: text that needs 120 under a
        // maxWidth of 200 gives 120.
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    for (int i = 0; i < layout.lineCount(); ++i) {  // centre every line in the widest
        QTextLine line = layout.lineAt(i);
        // Needs a second pass because the widest line is known only after the last one. With a
        // widest line of 100, a line of 60 starts at x = 20.
        line.setPosition(QPointF((widest - line.naturalTextWidth()) / 2, line.y()));
    }
    // Read after centring, since the runs carry the glyph positions as they are at this moment.
    glyphs->runs = layout.glyphRuns();
    glyphs->width = std::ceil(widest);
    glyphs->height = std::ceil(y);
    glyphs->lines = static_cast<std::size_t>(layout.lineCount());
    for (const QGlyphRun& run : glyphs->runs) {
        const QList<quint32> indexes = run.glyphIndexes();
        // Glyph index 0 is a font's missing-glyph entry, so this counts glyphs that neither the
        // chosen family nor a fallback supplied.
        glyphs->missing += static_cast<std::size_t>(std::count(indexes.begin(), indexes.end(), 0u));
        const std::string family = run.rawFont().familyName().toStdString();
        // Each family is listed once, in order of first use.
        if (std::find(glyphs->families.begin(), glyphs->families.end(), family) == glyphs->families.end()) {
            glyphs->families.push_back(family);
        }
    }
    return glyphs;
}

}  // namespace

// The glyphs must not be null, as their measurements are copied out at once.
ShapedText::ShapedText(std::unique_ptr<Glyphs> glyphs) : glyphs_(std::move(glyphs)) {
    width_ = glyphs_->width;
    height_ = glyphs_->height;
    lines_ = glyphs_->lines;
    missing_ = glyphs_->missing;
    families_ = glyphs_->families;
}

ShapedText::~ShapedText() = default;

TextShaper::TextShaper(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {}

TextShaper& TextShaper::shared() {
    static TextShaper shaper;
    return shaper;
}

std::shared_ptr<const ShapedText> TextShaper::shape(std::string_view utf8, const TextLook& look) {
    std::string key = cacheKey(utf8, look);
    {
        std::lock_guard lock(mutex_);
        const auto it = cache_.find(key);
        // The pointer is copied while the lock is held, so another thread clearing the cache
        // cannot free the text first.
        if (it != cache_.end()) return it->second;
    }
    // Laid out outside the cache's lock: two threads may shape the same text once each; the first
    // kept wins.
    std::unique_ptr<ShapedText::Glyphs> glyphs;
    {
        std::lock_guard engine(textEngineMutex());
        glyphs = layOut(utf8, look);
    }
    auto shaped = std::make_shared<const ShapedText>(std::move(glyphs));
    layouts_.fetch_add(1, std::memory_order_relaxed);
    std::lock_guard lock(mutex_);
    // A full cache is emptied as a whole: with a capacity of 3, the fourth new text removes the
    // other three and is then alone.
    if (cache_.size() >= capacity_) cache_.clear();  // held texts stay alive with their holders
    // If another thread has stored this key meanwhile, emplace() keeps that entry and returns it,
    // so both callers share one object.
    return cache_.emplace(std::move(key), std::move(shaped)).first->second;
}

// Gives the family without its style words, or the default family when it is not installed.
std::string TextShaper::familyFor(std::string_view styleFont) { return chooseFont({std::string(styleFont)}).family; }

}  // namespace vqmap
