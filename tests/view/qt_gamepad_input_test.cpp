// The gamepad's synthesised pointer input: presses, releases and wheel steps reach the widget
// under the pointer as its usual Qt events.
#include "view/qt_gamepad_input.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Turns each event into a line of text in order of arrival, so a test can compare the whole
// sequence at once.
class RecordingWidget : public QWidget {
public:
    std::vector<std::string> events;

protected:
    void mousePressEvent(QMouseEvent* e) override { Record("press", e); }
    void mouseReleaseEvent(QMouseEvent* e) override { Record("release", e); }
    void wheelEvent(QWheelEvent* e) override {
        events.push_back("wheel " + std::to_string(e->angleDelta().y()));
    }

private:
    void Record(const char* what, QMouseEvent* e) {
        // The position is relative to the widget, not the screen. Any button other than the left
        // is recorded as right.
        events.push_back(std::string(what) + (e->button() == Qt::LeftButton ? " left" : " right") +
                         " at " + std::to_string(e->position().toPoint().x()) + "," +
                         std::to_string(e->position().toPoint().y()));
    }
};

} // namespace

TEST(QtGamepadInputTest, ClicksAndWheelStepsGoToTheWidgetUnderThePointer) {
    RecordingWidget widget;
    widget.setGeometry(100, 100, 300, 200);
    widget.show();
    QCursor::setPos(widget.mapToGlobal(QPoint(40, 30)));
    // Looking up the widget also catches another window lying on top, which would receive the
    // events instead.
    if (QApplication::widgetAt(QCursor::pos()) != &widget)
        GTEST_SKIP() << "this platform cannot place the pointer";

    QtGamepadInput input;
    input.MovePointer(10, -5);
    // The move is relative: 40 + 10 and 30 - 5 give 50,25.
    EXPECT_EQ(widget.mapFromGlobal(QCursor::pos()), QPoint(50, 25));
    // The first argument is true for the left button and false for the right; the second is true
    // for a press and false for a release.
    input.Button(true, true);
    EXPECT_EQ(input.Held(), Qt::LeftButton);
    input.Button(true, false);
    input.Button(false, true);
    input.Button(false, false);
    input.Wheel(-120);
    EXPECT_EQ(input.Held(), Qt::NoButton);
    // Lets events still waiting in the queue arrive before the record is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(widget.events, (std::vector<std::string>{
                                 "press left at 50,25", "release left at 50,25",
                                 "press right at 50,25", "release right at 50,25", "wheel -120"}));
}

TEST(QtGamepadInputTest, NothingOutsideTheProgramsWindows) {
    RecordingWidget widget;
    widget.setGeometry(100, 100, 50, 50);
    widget.show();
    // The widget covers only 50 by 50 pixels from 100,100, so this point is well outside it.
    QCursor::setPos(QPoint(1000, 1000));
    QtGamepadInput input;
    input.Button(true, true); // no widget there: nothing is sent, the button is still held
    input.Wheel(120);
    QCoreApplication::processEvents();
    EXPECT_TRUE(widget.events.empty());
    EXPECT_EQ(input.Held(), Qt::LeftButton);
}
