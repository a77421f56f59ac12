/*
 * Drives a StageWidget with hand-built Qt events and checks what its Stage hears, then compares
 * rendered pictures and the window's pixels with what the stage should show. Input tests register
 * listeners that append short strings to a log, so one vector comparison covers order, coordinates
 * and events that must not appear. Picture tests save PNG files into a temporary directory and
 * read them back. The repaint test steps virtual time frame by frame and looks at the regions
 * asked for. The fixture's scheduler has to be current while a widget lives.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPixmap>
#include <QPointingDevice>
#include <QRegion>
#include <QScreen>
#include <QTemporaryDir>
#include <QTouchEvent>
#include <QWheelEvent>
#include <vector>

#include "support/DisplayTestSupport.hpp"
#include "vqmap/platform/display/KeyboardEvent.hpp"
#include "vqmap/platform/display/MouseEvent.hpp"
#include "vqmap/platform/display/Stage.hpp"
#include "vqmap/platform/display/TouchEvent.hpp"
#include "vqmap/platform/display/qt/BitmapImage.hpp"
#include "vqmap/platform/host/HeadlessRenderer.hpp"
#include "vqmap/platform/host/StageWidget.hpp"
#include "vqmap/platform/time/VirtualScheduler.hpp"

namespace vqmap {
namespace {

// Makes a virtual scheduler the current one for the length of a test, so its time moves only when
// a test advances it. Widgets are locals of the test bodies and so are destroyed before TearDown
// resets the pointer, which in turn happens before scheduler_ itself goes.
class StageWidgetTest : public ::testing::Test {
protected:
    void SetUp() override { Scheduler::setCurrent(&scheduler_); }
    void TearDown() override { Scheduler::setCurrent(nullptr); }
    VirtualScheduler scheduler_;
};

// `buttons` is the state after the event: the left button for a press, none for its release. A
// move names no button as its cause, as Qt expects. sendEvent delivers before it returns, so the
// event can live on the stack and the log can be checked at once.
void sendMouse(QWidget& w, QEvent::Type type, QPointF p, Qt::MouseButtons buttons, Qt::KeyboardModifiers m = {}) {
    QMouseEvent event(type, p, w.mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, m);
    QCoreApplication::sendEvent(&w, &event);
}

// `angle` is in Qt's eighths of a degree, where 120 makes one usual wheel notch. The pixel delta
// stays null, so only the angle can carry the scroll.
void sendWheel(QWidget& w, QPointF p, int angle) {
    QWheelEvent event(p, w.mapToGlobal(p), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QCoreApplication::sendEvent(&w, &event);
}

TEST_F(StageWidgetTest, ForwardsMouseAndWholeWheelNotchesInStageCoordinates) {
    StageWidget widget;
    widget.resize(120, 80);
    widget.show();
    EXPECT_EQ(widget.stage().getStageWidth(), 120);
    EXPECT_EQ(widget.stage().getStageHeight(), 80);
    std::vector<std::string> log;
    // Builds a listener that logs its label, the whole-number stage position, and shift or a wheel
    // delta only where present. The cast to MouseEvent holds because the listeners are registered
    // for mouse types alone.
    auto record = [&log](const char* what) {
        return [&log, what](Event& e) {
            auto& m = static_cast<MouseEvent&>(e);
            log.push_back(std::string(what) + " " + std::to_string(static_cast<int>(m.stageX)) + "," +
                          std::to_string(static_cast<int>(m.stageY)) + (m.shiftKey() ? " shift" : "") +
                          (m.delta ? " d" + std::to_string(m.delta) : ""));
        };
    };
    Stage& stage = widget.stage();
    stage.addEventListener(EventType::MouseDown, record("down"));
    stage.addEventListener(EventType::MouseUp, record("up"));
    stage.addEventListener(EventType::Click, record("click"));
    stage.addEventListener(EventType::MouseWheel, record("wheel"));
    sendMouse(widget, QEvent::MouseButtonPress, {10, 20}, Qt::LeftButton, Qt::ShiftModifier);
    sendMouse(widget, QEvent::MouseButtonRelease, {10, 20}, Qt::NoButton);
    sendWheel(widget, {5, 6}, 60);  // half a notch: nothing yet
    sendWheel(widget, {5, 6}, 60);  // completes one notch
    // Two notches back in one event arrive as a single wheel event with delta -2, not as two of
    // -1. The halves before it added up to exactly 120, so no remainder shifts this result.
    sendWheel(widget, {5, 6}, -240);
    EXPECT_EQ(log, (std::vector<std::string>{"down 10,20 shift", "up 10,20", "click 10,20", "wheel 5,6 d1",
                                             "wheel 5,6 d-2"}));
}

TEST_F(StageWidgetTest, ForwardsTheMapsKeysToTheStageAndLeavesOthersToItsParent) {
    StageWidget widget;
    widget.resize(50, 50);
    EXPECT_EQ(widget.focusPolicy(), Qt::StrongFocus) << "a click or Tab gives the map the keys";
    std::vector<std::string> log;
    widget.stage().addEventListener(EventType::KeyDown, [&log](Event& e) {
        // The ctrl suffix shows that modifiers travel with the key; of the keys sent, only Minus
        // carries one.
        const auto& k = static_cast<KeyboardEvent&>(e);
        log.push_back(std::to_string(static_cast<int>(k.key)) + (k.modifiers.ctrl ? " ctrl" : ""));
    });
    // Every key but the last two (which the map leaves to the window) reaches the stage.
    const struct {
        int qtKey;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{Qt::Key_Left, {}},
                {Qt::Key_Right, {}},
                {Qt::Key_Up, {}},
                {Qt::Key_Down, {}},
                {Qt::Key_Plus, {}},
                {Qt::Key_Equal, {}},
                {Qt::Key_Minus, Qt::ControlModifier},
                {Qt::Key_Home, {}},
                {Qt::Key_A, {}},
                {Qt::Key_Return, {}}};
    // The events go straight to the widget, so it needs neither focus nor to be shown.
    for (const auto& k : keys) {
        QKeyEvent event(QEvent::KeyPress, k.qtKey, k.modifiers);
        QCoreApplication::sendEvent(&widget, &event);
    }
    using K = Key;
    const auto name = [](K key) { return std::to_string(static_cast<int>(key)); };
    // Plus is expected twice because Key_Equal maps to it as well. Eight entries for ten presses:
    // Key_A and Key_Return leave no trace.
    EXPECT_EQ(log, (std::vector<std::string>{name(K::Left), name(K::Right), name(K::Up), name(K::Down), name(K::Plus),
                                             name(K::Plus), name(K::Minus) + " ctrl", name(K::Home)}));
}

TEST_F(StageWidgetTest, ForwardsTouchPointsWithTheirQtIds) {
    StageWidget widget;
    widget.resize(100, 100);
    widget.show();
    std::vector<std::string> log;
    for (EventType type : {EventType::TouchBegin, EventType::TouchMove, EventType::TouchEnd}) {
        widget.stage().addEventListener(type, [&log](Event& e) {
            auto& t = static_cast<TouchEvent&>(e);
            log.push_back(std::to_string(t.touchPointID) + "@" + std::to_string(static_cast<int>(t.stageX)) + "," +
                          std::to_string(static_cast<int>(t.stageY)));
        });
    }
    // Static, so the device outlives the events that point to it. The last two arguments allow ten
    // touch points and no buttons.
    static QPointingDevice screen("test touch screen", 4711, QInputDevice::DeviceType::TouchScreen,
                                  QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 10, 0);
    auto send = [&](QEvent::Type type, QList<QEventPoint> points) {
        QTouchEvent event(type, &screen, Qt::NoModifier, points);
        QCoreApplication::sendEvent(&widget, &event);
    };
    // Global positions are built from this origin, so that each point's local and global
    // coordinates agree wherever the window was placed.
    const QPointF origin = widget.mapToGlobal(QPointF(0, 0));
    auto at = [&](int id, QEventPoint::State state, double x, double y) {
        return QEventPoint(id, state, QPointF(x, y), origin + QPointF(x, y));
    };
    send(QEvent::TouchBegin, {at(3, QEventPoint::State::Pressed, 10, 20)});
    // Point 3 rests while point 8 lands: only the new point may be logged, as a begin.
    send(QEvent::TouchUpdate,
         {at(3, QEventPoint::State::Stationary, 10, 20), at(8, QEventPoint::State::Pressed, 50, 60)});
    // One Qt event with mixed states splits by point: a move for 3 and an end for 8, although the
    // event's own type is an update.
    send(QEvent::TouchUpdate,
         {at(3, QEventPoint::State::Updated, 12, 22), at(8, QEventPoint::State::Released, 50, 60)});
    send(QEvent::TouchEnd, {at(3, QEventPoint::State::Released, 12, 22)});
    // Six points were sent and five are logged; the stationary one is missing.
    EXPECT_EQ(log, (std::vector<std::string>{"3@10,20", "8@50,60", "3@12,22", "8@50,60", "3@12,22"}));
    EXPECT_TRUE(widget.stage().getSupportsTouchEvents());
    EXPECT_EQ(widget.stage().getTouchCount(), 0u);
}

TEST_F(StageWidgetTest, RendersTheStageHeadlessIntoAPngAndRepaintsOnlyAfterChanges) {
    StageWidget widget;
    widget.resize(64, 32);
    widget.show();
    // A blue square over the left half of a 64 by 32 stage: x = 5 falls inside it, x = 50 on the
    // white background.
    widget.stage().addChild(test::rectNode("r", 0, 0, 32, 32, 0x0000FF));
    QTemporaryDir dir;
    const std::string stagePath = dir.filePath("stage.png").toStdString();
    ASSERT_TRUE(HeadlessRenderer::saveStagePng(widget.stage(), stagePath));
    const QImage stageImage(QString::fromStdString(stagePath));
    ASSERT_EQ(stageImage.size(), QSize(64, 32));
    EXPECT_EQ(stageImage.pixel(5, 5), qRgb(0, 0, 255));
    EXPECT_EQ(stageImage.pixel(50, 5), qRgb(255, 255, 255));

    const std::string widgetPath = dir.filePath("widget.png").toStdString();
    ASSERT_TRUE(HeadlessRenderer::saveWidgetPng(widget, widgetPath));
    EXPECT_EQ(QImage(QString::fromStdString(widgetPath)).pixel(5, 5), qRgb(0, 0, 255));
    EXPECT_FALSE(widget.stage().isDirty()) << "painting cleared the change flag";
    widget.stage().getChildAt(0)->setX(1);
    EXPECT_TRUE(widget.stage().isDirty());
    // A stage without area gives no picture, and the failure is reported by the return value.
    EXPECT_FALSE(HeadlessRenderer::saveStagePng(Stage(0, 0), dir.filePath("empty.png").toStdString()));
}

TEST_F(StageWidgetTest, GivesTheStageItsScreensRatioUnlessFixedAndPicturesComeAtTheStagesRatio) {
    StageWidget widget;
    widget.resize(64, 32);
    widget.show();
    Stage& stage = widget.stage();
    EXPECT_EQ(stage.getDevicePixelRatio(), widget.devicePixelRatioF());
    int changes = 0;
    // Registered after the widget has taken its screen's ratio, so that first assignment is not
    // counted.
    stage.addEventListener(EventType::PixelRatioChange, [&changes](Event&) { ++changes; });
    stage.addChild(test::rectNode("r", 0, 0, 32, 32, 0x0000FF));
    widget.setFixedPixelRatio(2);
    widget.resize(65, 32);  // a resize or a paint does not give it the screen's back
    EXPECT_EQ(stage.getDevicePixelRatio(), 2);
    EXPECT_EQ(changes, 1);

    QTemporaryDir dir;
    const std::string path = dir.filePath("dense.png").toStdString();
    ASSERT_TRUE(HeadlessRenderer::saveStagePng(stage, path));
    const QImage image(QString::fromStdString(path));
    ASSERT_EQ(image.size(), QSize(130, 64));
    // At ratio 2 the 32-unit square covers device pixels 0 to 63, which makes 63 the last blue one
    // and 64 the first white one.
    EXPECT_EQ(image.pixel(63, 63), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(64, 0), qRgb(255, 255, 255)) << "the square's edge on a whole device pixel";
    // 192 dots per inch are about 7559.06 per metre; the image stores a whole number, hence the
    // tolerance of 1.
    EXPECT_NEAR(image.dotsPerMeterX(), 2 * 96 / 0.0254, 1) << "twice as dense as a 96 dpi screen";
    // An explicit ratio wins over the stage's own 2, so the 65 by 32 stage is saved at that very
    // size. A negative one is refused.
    ASSERT_TRUE(HeadlessRenderer::saveStagePng(stage, path, 1));
    EXPECT_EQ(QImage(QString::fromStdString(path)).size(), QSize(65, 32));
    EXPECT_FALSE(HeadlessRenderer::saveStagePng(stage, path, -1));

    // Zero lifts the fixed ratio and the screen's returns. On a screen whose ratio is 2 nothing
    // changes then, so the count stays at 1; on others it reaches 2.
    widget.setFixedPixelRatio(0);
    EXPECT_EQ(stage.getDevicePixelRatio(), widget.devicePixelRatioF());
    EXPECT_EQ(changes, widget.devicePixelRatioF() == 2 ? 1 : 2);
}

// A StageWidget that keeps the regions it was asked to paint.
class RecordingStageWidget : public StageWidget {
public:
    using StageWidget::StageWidget;
    std::vector<QRegion> painted;

protected:
    // Notes the region before the base class paints, one entry per paint event, so the vector's
    // size counts the paints.
    void paintEvent(QPaintEvent* event) override {
        painted.push_back(event->region());
        StageWidget::paintEvent(event);
    }
};

TEST_F(StageWidgetTest, RepaintsOnlyWhatFadedAndTheWindowShowsTheStageAfterwards) {
    RecordingStageWidget widget;
    widget.resize(120, 80);
    widget.show();
    Stage& stage = widget.stage();
    stage.addChild(test::rectNode("field", 0, 0, 120, 80, 0x336699));
    auto spot = stage.addChild(test::rectNode("spot", 0, 0, 10, 10, 0xFFCC00));
    // The half pixel is deliberate input: the spot spans 90.5 to 100.5, and the fade check below
    // expects it drawn from 91.
    spot->setPosition(90.5, 50);
    // The window's first exposure and paint, then frames that paint what they were asked to.
    QCoreApplication::processEvents();
    // One frame at 60 Hz: advancing virtual time runs what is due, then the posted update requests
    // are delivered at once, without handling other kinds of posted events.
    const auto frame = [&] {
        scheduler_.advance(1000.0 / 60);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    };
    const auto windowPixels = [&] {
        return widget.screen()->grabWindow(widget.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    // Compares the whole window with a fresh full rendering, so a stale pixel outside the
    // repainted region would show up too.
    const auto showsStage = [&] {
        const bool same = windowPixels() == BitmapImage::of(*stage.renderToBitmap());
        stage.clearDirty();  // rendering into a bitmap is itself a change to a bitmap
        return same;
    };
    frame();
    ASSERT_FALSE(widget.painted.empty());
    EXPECT_EQ(widget.painted.back().boundingRect(), widget.rect());

    // Emptied before each change, so that the size checks count only the paints of the next frame.
    widget.painted.clear();
    spot->setAlpha(0.5);
    frame();
    ASSERT_EQ(widget.painted.size(), 1u);
    const QRect fade = widget.painted.back().boundingRect();
    EXPECT_TRUE(fade.contains(QRect(91, 50, 10, 10))) << "around the spot, drawn on whole pixels";
    // Leaves at most a margin of about two pixels on each side of the 10 by 10 spot, far below the
    // full 120 by 80.
    EXPECT_LE(fade.width() * fade.height(), 14 * 14);
    EXPECT_TRUE(showsStage()) << "the rest of the window kept what it showed";

    widget.painted.clear();
    spot->setX(20);
    frame();
    ASSERT_EQ(widget.painted.size(), 1u);
    EXPECT_EQ(widget.painted.back().boundingRect(), widget.rect()) << "a move repaints everything";
    EXPECT_TRUE(showsStage());

    widget.painted.clear();
    frame();
    EXPECT_TRUE(widget.painted.empty()) << "nothing changed, nothing painted";
}

}  // namespace
}  // namespace vqmap
