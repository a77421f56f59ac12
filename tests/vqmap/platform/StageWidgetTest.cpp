/*
 * Sends Qt events to a StageWidget and checks what reaches the stage inside it, then saves the
 * stage and the widget as PNG files and reads pixels back. The helpers build the Qt events and
 * deliver them directly, so no event loop has to run.
 */
#include "vqmap/platform/StageWidget.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWheelEvent>

#include "DisplayTestSupport.hpp"
#include "vqmap/platform/HeadlessRenderer.hpp"
#include "vqmap/platform/MouseEvent.hpp"
#include "vqmap/platform/Stage.hpp"
#include "vqmap/platform/VirtualScheduler.hpp"

namespace vqmap {
namespace {

class StageWidgetTest : public ::testing::Test {
protected:
    // Set before a test creates its widget. The widgets are local to the test bodies, so they are
    // gone before TearDown clears the scheduler.
    void SetUp() override { Scheduler::setCurrent(&scheduler); }
    void TearDown() override { Scheduler::setCurrent(nullptr); }
    VirtualScheduler scheduler;
};

void sendMouse(QWidget& w, QEvent::Type type, QPointF p, Qt::MouseButtons buttons, Qt::KeyboardModifiers m = {}) {
    // A move names no causing button, as Qt expects, while a press or release names the left one.
    // The buttons argument is the state after the event, hence none on release.
    QMouseEvent event(type, p, w.mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, m);
    QCoreApplication::sendEvent(&w, &event);
}

// The angle is in Qt's unit of an eighth of a degree, in which a usual wheel notch is 120.
void sendWheel(QWidget& w, QPointF p, int angle) {
    QWheelEvent event(p, w.mapToGlobal(p), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QCoreApplication::sendEvent(&w, &event);
}

TEST_F(StageWidgetTest, ForwardsMouseAndWholeWheelNotchesInStageCoordinates) {
    StageWidget widget;
    widget.resize(120, 80);
    // Qt holds back the resize event of a hidden widget until it is shown, so the stage size can
    // be checked only after this call.
    widget.show();
    EXPECT_EQ(widget.stage().getStageWidth(), 120);
    EXPECT_EQ(widget.stage().getStageHeight(), 80);
    std::vector<std::string> log;
    auto record = [&log](const char* what) {
        // The text pointer is copied, because the outer lambda's parameter is gone once it
        // returns; the log outlives the listeners' use of it.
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
    sendWheel(widget, {5, 6}, 60);   // half a notch: nothing yet
    sendWheel(widget, {5, 6}, 60);   // completes one notch
    // Two whole notches at once arrive as a single event with delta -2, not as two events.
    sendWheel(widget, {5, 6}, -240);
    EXPECT_EQ(log, (std::vector<std::string>{"down 10,20 shift", "up 10,20", "click 10,20", "wheel 5,6 d1",
                                             "wheel 5,6 d-2"}));
}

TEST_F(StageWidgetTest, RendersTheStageHeadlessIntoAPngAndRepaintsOnlyAfterChanges) {
    StageWidget widget;
    widget.resize(64, 32);
    widget.show();
    // Fills the left half of the 64 pixel wide stage, so x 5 is blue and x 50 shows the white
    // stage.
    widget.stage().addChild(test::rectNode("r", 0, 0, 32, 32, 0x0000FF));
    QTemporaryDir dir;
    const std::string stagePath = dir.filePath("stage.png").toStdString();
    ASSERT_TRUE(HeadlessRenderer::saveStagePng(widget.stage(), stagePath));
    const QImage stageImage(QString::fromStdString(stagePath));
    ASSERT_EQ(stageImage.size(), QSize(64, 32));
    EXPECT_EQ(stageImage.pixel(5, 5), qRgb(0, 0, 255));
    EXPECT_EQ(stageImage.pixel(50, 5), qRgb(255, 255, 255));

    const std::string widgetPath = dir.filePath("widget.png").toStdString();
    // Saving the widget goes through its painting, which is what clears the change flag checked
    // below.
    ASSERT_TRUE(HeadlessRenderer::saveWidgetPng(widget, widgetPath));
    EXPECT_EQ(QImage(QString::fromStdString(widgetPath)).pixel(5, 5), qRgb(0, 0, 255));
    EXPECT_FALSE(widget.stage().isDirty()) << "painting cleared the change flag";
    // Moving a child is enough to mark the whole stage as changed again.
    widget.stage().getChildAt(0)->setX(1);
    EXPECT_TRUE(widget.stage().isDirty());
    // A stage without area gives no image to write, and this is reported as false.
    EXPECT_FALSE(HeadlessRenderer::saveStagePng(Stage(0, 0), dir.filePath("empty.png").toStdString()));
}

}  // namespace
}  // namespace vqmap
