#include "vqmap/platform/host/StageWidget.hpp"

#include <QGuiApplication>
#include <QInputDevice>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleHints>
#include <QTouchEvent>
#include <QWheelEvent>
#include <cmath>
#include <optional>

#include "vqmap/platform/display/Rect.hpp"
#include "vqmap/platform/display/Stage.hpp"
#include "vqmap/platform/display/qt/NodePainter.hpp"
#include "vqmap/platform/time/Scheduler.hpp"

namespace vqmap {

namespace {
KeyModifiers modifiersOf(Qt::KeyboardModifiers m) {
    return KeyModifiers{m.testFlag(Qt::ShiftModifier), m.testFlag(Qt::AltModifier), m.testFlag(Qt::ControlModifier)};
}

std::optional<Key> keyOf(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Left:
            return Key::Left;
        case Qt::Key_Right:
            return Key::Right;
        case Qt::Key_Up:
            return Key::Up;
        case Qt::Key_Down:
            return Key::Down;
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            return Key::Plus;  // "+" unshifted on most layouts
        case Qt::Key_Minus:
            return Key::Minus;
        case Qt::Key_Home:
            return Key::Home;
        default:
            return std::nullopt;
    }
}

bool fromTouch(const QMouseEvent* e) { return e->source() != Qt::MouseEventNotSynthesized; }

bool deviceHasTouchScreen() {
    for (const QInputDevice* device : QInputDevice::devices())
        if (device->type() == QInputDevice::DeviceType::TouchScreen) return true;
    return false;
}
}  // namespace

StageWidget::StageWidget(QWidget* parent) : StageWidget(std::make_shared<Stage>(0, 0), parent) {}

StageWidget::StageWidget(std::shared_ptr<Stage> stage, QWidget* parent) : QWidget(parent), stage_(std::move(stage)) {
    setAttribute(Qt::WA_AcceptTouchEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);  // the arrow keys reach the map once it is clicked or tabbed to
    stage_->setSupportsTouchEvents(deviceHasTouchScreen());
    stage_->setDoubleClickInterval(QGuiApplication::styleHints()->mouseDoubleClickInterval() / 1000.0);
    stage_->setSize(width(), height());
    followPixelRatio();
    frameSource_ = &Scheduler::current();
    // Priority 0: after the enter-frame round (priority 100), so the repaint shows its changes.
    frameSource_->onFrame.add(
        ListenerKey(this, 0), [this] { onFrame(); }, 0);
}

StageWidget::~StageWidget() {
    // A scheduler that is no longer current may be gone; only the current one is touched.
    if (&Scheduler::current() == frameSource_) frameSource_->onFrame.remove(ListenerKey(this, 0));
}

void StageWidget::setFixedPixelRatio(double ratio) {
    fixedRatio_ = ratio > 0 ? ratio : 0;
    followPixelRatio();
}

void StageWidget::followPixelRatio() {
    stage_->setDevicePixelRatio(fixedRatio_ > 0 ? fixedRatio_ : devicePixelRatioF());
}

void StageWidget::onFrame() {
    if (!stage_->isDirty() || !isVisible()) return;
    const QRect whole = rect();
    // Pieces that cover most of the view cost about what one repaint of everything does.
    if (stage_->isDirtyEverywhere() ||
        DirtyArea::areaOf(stage_->getDirtyRects()) > 0.85 * whole.width() * whole.height()) {
        update();
    } else {
        for (const Rect& r : stage_->getDirtyRects()) {
            const QRect pixels = (QRectF(r.x, r.y, r.width, r.height) & QRectF(whole)).toAlignedRect();
            if (!pixels.isEmpty()) update(pixels);
        }
    }
    stage_->clearDirty();
}

void StageWidget::paintEvent(QPaintEvent* event) {
    stage_->setSize(width(), height());  // a hidden widget gets its resize event only when shown
    followPixelRatio();
    // Straight into the window's backing store, which keeps the pixels outside the region. The
    // region is painted as a few rectangles, each with a plain rectangular clip.
    paintArea_.clear();
    for (const QRect& r : event->region())
        paintArea_.add(Rect{double(r.x()), double(r.y()), double(r.width()), double(r.height())});
    QPainter painter(this);
    for (const Rect& r : paintArea_.rects()) {
        const QRect pixels = QRectF(r.x, r.y, r.width, r.height).toAlignedRect() & rect();
        NodePainter::renderStage(painter, *stage_, stage_->getColor(), 1, pixels);
    }
    // Everything shown is now the stage as it is.
    if (event->region().boundingRect().contains(rect()) && event->region().rectCount() == 1) stage_->clearDirty();
}

void StageWidget::resizeEvent(QResizeEvent*) {
    stage_->setSize(width(), height());
    followPixelRatio();
    update();
}

void StageWidget::mousePressEvent(QMouseEvent* e) {
    if (fromTouch(e) || e->button() != Qt::LeftButton) return;
    stage_->handleMouseDown(e->position().x(), e->position().y(), modifiersOf(e->modifiers()));
}

void StageWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    // Qt's double-click event stands for the second press; the stage decides what it means.
    mousePressEvent(e);
}

void StageWidget::mouseMoveEvent(QMouseEvent* e) {
    if (fromTouch(e)) return;
    stage_->handleMouseMove(e->position().x(), e->position().y(), modifiersOf(e->modifiers()));
}

void StageWidget::mouseReleaseEvent(QMouseEvent* e) {
    if (fromTouch(e) || e->button() != Qt::LeftButton) return;
    stage_->handleMouseUp(e->position().x(), e->position().y(), modifiersOf(e->modifiers()));
}

void StageWidget::wheelEvent(QWheelEvent* e) {
    wheelRemainder_ += e->angleDelta().y();
    const int notches = wheelRemainder_ / 120;
    if (notches == 0) return;
    wheelRemainder_ -= notches * 120;
    stage_->handleWheel(e->position().x(), e->position().y(), notches, modifiersOf(e->modifiers()));
}

void StageWidget::keyPressEvent(QKeyEvent* e) {
    const std::optional<Key> key = keyOf(e->key());
    if (!key) {
        QWidget::keyPressEvent(e);
        return;
    }
    stage_->handleKeyDown(*key, modifiersOf(e->modifiers()));
}

void StageWidget::leaveEvent(QEvent*) { stage_->handleMouseLeave(); }

bool StageWidget::event(QEvent* e) {
    switch (e->type()) {
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
            forwardTouch(e);
            e->accept();
            return true;
        case QEvent::ScreenChangeInternal:  // the window moved to a screen of another density
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
        case QEvent::DevicePixelRatioChange:  // the screen's own scale changed
#endif
            followPixelRatio();
            return QWidget::event(e);
        default:
            return QWidget::event(e);
    }
}

void StageWidget::forwardTouch(QEvent* e) {
    auto* touch = static_cast<QTouchEvent*>(e);
    const KeyModifiers modifiers = modifiersOf(touch->modifiers());
    stage_->setSupportsTouchEvents(true);
    for (const QEventPoint& point : touch->points()) {
        // From the global position: correct whether or not the sender filled the local one.
        const QPointF p = mapFromGlobal(point.globalPosition());
        const int id = point.id();
        if (e->type() == QEvent::TouchCancel) {
            stage_->handleTouchEnd(id, p.x(), p.y(), modifiers);
            continue;
        }
        switch (point.state()) {
            case QEventPoint::State::Pressed:
                stage_->handleTouchBegin(id, p.x(), p.y(), modifiers);
                break;
            case QEventPoint::State::Updated:
                stage_->handleTouchMove(id, p.x(), p.y(), modifiers);
                break;
            case QEventPoint::State::Released:
                stage_->handleTouchEnd(id, p.x(), p.y(), modifiers);
                break;
            default:
                break;
        }
    }
}

}  // namespace vqmap
