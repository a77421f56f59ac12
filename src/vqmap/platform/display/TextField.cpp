/*
 * Keeps the field's text as one markup string and builds a Qt rich-text document from it on
 * demand. Setters that affect the text or its box go through changed(), which drops the layout;
 * layout() rebuilds the document when a getter or painting next needs it. An auto-sized field
 * rebuilds at once, because its box comes from the result. Background and border setters only ask
 * for a repaint, as the document does not depend on them. The layout and its valid flag are
 * mutable so that const methods can do this late work.
 */
#include "vqmap/platform/display/TextField.hpp"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>
#include <cmath>

#include "vqmap/platform/display/PaintContext.hpp"
#include "vqmap/platform/display/TextMarkup.hpp"
#include "vqmap/platform/display/qt/QtConvert.hpp"

namespace vqmap {

namespace {
constexpr const char* kCjkFallback = "WenQuanYi Micro Hei";

QString hexColour(uint32_t rgb) { return QString::asprintf("#%06x", static_cast<unsigned>(rgb & 0xFFFFFF)); }
}  // namespace

struct TextField::Layout {
    QTextDocument document;
};

// The constructor and destructor stand below Layout because unique_ptr needs the complete type to
// delete it.
TextField::TextField() = default;
TextField::~TextField() = default;

void TextField::setText(const std::string& text) {
    // Escaped first, so markup_ holds markup whichever setter was used and layout() has a single
    // input format.
    markup_ = TextMarkup::escape(text);
    changed();
}

void TextField::setHtmlText(const std::string& markup) {
    markup_ = markup;
    changed();
}

std::string TextField::getText() const {
    // Reading back from the document gives the text with its tags dropped and character references
    // decoded.
    layout();
    // QTextDocument writes paragraph and line breaks as U+2029 / U+2028; plain text uses \n.
    QString text = layout_->document.toPlainText();
    text.replace(QChar(0x2028), QChar('\n'));
    return text.toStdString();
}

void TextField::setDefaultTextFormat(const TextFormat& format) {
    format_ = format;
    changed();
}

void TextField::setAutoSize(TextFieldAutoSize autoSize) {
    autoSize_ = autoSize;
    changed();
}

void TextField::setWordWrap(bool wrap) {
    wordWrap_ = wrap;
    changed();
}

void TextField::setSize(double width, double height) {
    width_ = std::max(width, 0.0);
    height_ = std::max(height, 0.0);
    changed();
}

double TextField::getFieldWidth() const { return width_; }
double TextField::getFieldHeight() const { return height_; }

double TextField::getTextWidth() const {
    layout();
    // The document's margin is kGutter on each side, so its size includes 4 pixels that are not
    // text.
    return std::max(0.0, layout_->document.size().width() - 2 * kGutter);
}

double TextField::getTextHeight() const {
    layout();
    return std::max(0.0, layout_->document.size().height() - 2 * kGutter);
}

void TextField::setBackground(bool on) {
    background_ = on;
    invalidate();
}
void TextField::setBackgroundColor(uint32_t rgb) {
    backgroundColour_ = rgb & 0xFFFFFF;
    invalidate();
}
void TextField::setBorder(bool on) {
    border_ = on;
    invalidate();
}
void TextField::setBorderColor(uint32_t rgb) {
    borderColour_ = rgb & 0xFFFFFF;
    invalidate();
}

// An auto-sized field takes its new size at once, moving x to keep its anchor edge.
void TextField::changed() {
    layoutValid_ = false;
    invalidate();
    if (autoSize_ == TextFieldAutoSize::None) return;
    layout();
    const QSizeF size = layout_->document.size();
    // Rounded up so that the clip in paintContent() does not cut a fraction of a pixel off the
    // text.
    const double width = std::ceil(size.width()), height = std::ceil(size.height());
    // width_ must still be the old width here. If a box of 100 shrinks to 60, grow is -40: Center
    // moves x by +20, Right by +40, and Left leaves it alone.
    const double grow = width - width_;
    if (autoSize_ == TextFieldAutoSize::Center) setX(getX() - grow / 2);
    if (autoSize_ == TextFieldAutoSize::Right) setX(getX() - grow);
    width_ = width;
    height_ = height;
}

void TextField::layout() const {
    if (layoutValid_ && layout_) return;
    if (!layout_) layout_ = std::make_unique<Layout>();
    QTextDocument& doc = layout_->document;
    QFont font;
    font.setFamilies({QString::fromStdString(format_.font), QString::fromLatin1(kCjkFallback)});
    // Qt takes whole pixel sizes above 0, so 12.6 becomes 13 and 0.2 becomes 1.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(format_.size))));
    font.setBold(format_.bold);
    font.setItalic(format_.italic);
    doc.setDefaultFont(font);
    doc.setDocumentMargin(kGutter);
    // Must come before setHtml(), since Qt applies a default style sheet only to HTML set after
    // it. A font tag's own colour still overrides this one.
    doc.setDefaultStyleSheet(QStringLiteral("body { color: %1; }").arg(hexColour(format_.color)));
    doc.setHtml(QString::fromStdString("<body>" + TextMarkup::toQtHtml(markup_, kCjkFallback) + "</body>"));
    // A text width of -1 means no limit, so lines end only at explicit breaks. Word wrap therefore
    // has no effect while the field sizes itself.
    doc.setTextWidth(autoSize_ == TextFieldAutoSize::None && wordWrap_ ? width_ : -1);
    layoutValid_ = true;
}

void TextField::paintContent(PaintContext& context, bool forceSmoothing) const {
    DisplayNode::paintContent(context, forceSmoothing);
    QPainter& painter = context.painter;
    const QRectF box(0, 0, width_, height_);
    if (background_) painter.fillRect(box, qt::colour(backgroundColour_, 1));
    layout();
    painter.save();
    // Intersecting keeps any clip already on the painter; replacing it could let text show outside
    // that clip.
    painter.setClipRect(box, Qt::IntersectClip);
    QAbstractTextDocumentLayout::PaintContext textContext;
    textContext.palette.setColor(QPalette::Text, qt::colour(format_.color, 1));
    layout_->document.documentLayout()->draw(&painter, textContext);
    painter.restore();
    if (border_) {
        // A hairline (one device pixel at any scale) on the box's outermost pixels.
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, false);
        QPen pen(qt::colour(borderColour_, 1));
        pen.setWidth(0);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // One less than the box: at scale 1 a box 100 wide gets its lines on pixels 0 and 99, the
        // same pixels that hitContent() accepts.
        painter.drawRect(QRectF(0, 0, std::max(0.0, width_ - 1), std::max(0.0, height_ - 1)));
        painter.restore();
    }
}

bool TextField::hitContent(double x, double y) const {
    return (x >= 0 && y >= 0 && x < width_ && y < height_) || DisplayNode::hitContent(x, y);
}

Rect TextField::contentBounds() const { return Rect{0, 0, width_, height_}.united(DisplayNode::contentBounds()); }

}  // namespace vqmap
