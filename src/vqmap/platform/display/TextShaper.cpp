#include "vqmap/platform/display/TextShaper.hpp"

#include <QFont>
#include <QFontDatabase>
#include <QPainter>
#include <QRawFont>
#include <QString>
#include <QTextLayout>
#include <algorithm>
#include <array>
#include <cmath>

#include "vqmap/platform/display/qt/ShapedGlyphs.hpp"

namespace vqmap {

std::atomic<std::uint64_t> TextShaper::layouts_{0};

namespace {

constexpr const char* kCjkFamily = "WenQuanYi Micro Hei";
constexpr const char* kDefaultFamily = "DejaVu Sans";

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

FontChoice parseStyleFont(std::string_view name) {
    FontChoice choice;
    bool weightSeen = false;
    for (;;) {
        const std::size_t space = name.rfind(' ');
        if (space == std::string_view::npos) break;
        const std::string_view last = name.substr(space + 1);
        const auto word = std::find_if(kStyleWords.begin(), kStyleWords.end(),
                                       [&](const StyleWord& w) { return w.word == last; });
        if (word == kStyleWords.end()) break;
        if (word->italic) choice.italic = true;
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
        if (QFontDatabase::hasFamily(QString::fromStdString(choice.family))) return choice;
    }
    FontChoice fallback = fonts.empty() ? FontChoice{} : parseStyleFont(fonts.front());
    fallback.family = kDefaultFamily;
    return fallback;
}

std::string cacheKey(std::string_view utf8, const TextLook& look) {
    std::string key(utf8);
    key += '\0';
    for (const std::string& font : look.fonts) (key += font) += '\n';
    key += std::to_string(look.size);
    key += '/';
    key += std::to_string(look.maxWidth);
    return key;
}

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
        line.setLineWidth(look.maxWidth > 0 ? look.maxWidth : 1e6);
        line.setPosition(QPointF(0, y));
        y += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    for (int i = 0; i < layout.lineCount(); ++i) {  // centre every line in the widest
        QTextLine line = layout.lineAt(i);
        line.setPosition(QPointF((widest - line.naturalTextWidth()) / 2, line.y()));
    }
    glyphs->runs = layout.glyphRuns();
    glyphs->width = std::ceil(widest);
    glyphs->height = std::ceil(y);
    glyphs->lines = static_cast<std::size_t>(layout.lineCount());
    for (const QGlyphRun& run : glyphs->runs) {
        const QList<quint32> indexes = run.glyphIndexes();
        glyphs->missing += static_cast<std::size_t>(std::count(indexes.begin(), indexes.end(), 0u));
        const std::string family = run.rawFont().familyName().toStdString();
        if (std::find(glyphs->families.begin(), glyphs->families.end(), family) == glyphs->families.end()) {
            glyphs->families.push_back(family);
        }
    }
    return glyphs;
}

}  // namespace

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
        if (it != cache_.end()) return it->second;
    }
    // Laid out outside the lock: two threads may shape the same text once each; the first kept wins.
    auto shaped = std::make_shared<const ShapedText>(layOut(utf8, look));
    layouts_.fetch_add(1, std::memory_order_relaxed);
    std::lock_guard lock(mutex_);
    if (cache_.size() >= capacity_) cache_.clear();  // held texts stay alive with their holders
    return cache_.emplace(std::move(key), std::move(shaped)).first->second;
}

std::string TextShaper::familyFor(std::string_view styleFont) {
    return chooseFont({std::string(styleFont)}).family;
}

const QPainterPath& ShapedText::Glyphs::outline() const {
    std::call_once(outlineOnce_, [this] {
        for (const QGlyphRun& run : runs) {
            const QRawFont font = run.rawFont();
            const QList<quint32> indexes = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i) {
                outline_.addPath(font.pathForGlyph(indexes[i]).translated(positions[i]));
            }
        }
    });
    return outline_;
}

namespace {

void paintDirect(QPainter& painter, const ShapedText::Glyphs& glyphs, QPointF topLeft, std::uint32_t argb,
                 std::uint32_t haloArgb, double haloWidth) {
    if (haloWidth > 0 && (haloArgb >> 24) != 0) {
        QPen pen(QColor::fromRgba(haloArgb), 2 * haloWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.strokePath(glyphs.outline().translated(topLeft), pen);
    }
    if ((argb >> 24) == 0) return;
    painter.setPen(QColor::fromRgba(argb));
    for (const QGlyphRun& run : glyphs.runs) painter.drawGlyphRun(topLeft, run);
    painter.setPen(Qt::NoPen);
}

}  // namespace

QImage ShapedText::Glyphs::sprite(std::uint32_t argb, std::uint32_t haloArgb, double haloWidth, double scale,
                                  int margin) const {
    std::lock_guard lock(spritesMutex_);
    for (const Sprite& s : sprites_) {
        if (s.argb == argb && s.haloArgb == haloArgb && s.haloWidth == haloWidth && s.scale == scale) return s.image;
    }
    QImage image(static_cast<int>(std::ceil((width + 2 * margin) * scale)),
                 static_cast<int>(std::ceil((height + 2 * margin) * scale)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.scale(scale, scale);
    paintDirect(painter, *this, QPointF(margin, margin), argb, haloArgb, haloWidth);
    painter.end();
    if (sprites_.size() >= 4) sprites_.erase(sprites_.begin());
    sprites_.push_back({argb, haloArgb, haloWidth, scale, image});
    return image;
}

void paintShapedText(QPainter& painter, const ShapedText& text, QPointF topLeft, std::uint32_t argb,
                     std::uint32_t haloArgb, double haloWidth) {
    const QTransform& t = painter.worldTransform();
    const double scale = std::hypot(t.m11(), t.m12());
    if (!(scale > 0) || std::abs(scale - std::hypot(t.m21(), t.m22())) > 1e-6) {  // skewed or squashed: draw as is
        paintDirect(painter, text.glyphs(), topLeft, argb, haloArgb, haloWidth);
        return;
    }
    const int margin = static_cast<int>(std::ceil(haloWidth)) + 1;
    const QImage sprite = text.glyphs().sprite(argb, haloArgb, haloWidth, scale, margin);
    painter.save();
    painter.translate(topLeft - QPointF(margin, margin));
    painter.scale(1 / scale, 1 / scale);
    if (t.type() <= QTransform::TxScale) {  // upright: onto whole device pixels, so it stays sharp
        const QPointF device = painter.worldTransform().map(QPointF(0, 0));
        painter.setWorldTransform(QTransform::fromTranslate(std::round(device.x()), std::round(device.y())));
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    }
    painter.drawImage(QPointF(0, 0), sprite);
    painter.restore();
}

}  // namespace vqmap
