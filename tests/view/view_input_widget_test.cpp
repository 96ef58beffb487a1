// The chart window widget's input translation in front of a real view: key repeats, and a drag
// that leaves the window.
#include "app/edit_depth_data.h"
#include "app/qt_view_dialogs.h"
#include "chart_view_fixture.h"
#include "view/chart_view_widget.h"
#include "view/qt_view_services.h"
#include "view/view_dialogs.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QKeyEvent>
#include <QMouseEvent>

// Qt's dispatch of a key press to the shortcuts (exported by QtGui; QtTest's key events use it):
// true when a shortcut took the press, which then never reaches the widget.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k,
                                               Qt::KeyboardModifiers mods, const QString& text,
                                               bool autorep, ushort count);

namespace {

TEST_F(ChartViewTest, WidgetActsOnRealReleasesAndEndsADragThatLeaves) {
    WriteSetting("InternalMapSizeCBox", 0);
    auto view = MakeView();
    CKelvorPCView& v = *view;
    v.m_originValid = 1;
    v.m_drawScale = 2.0;
    v.m_legendY = 550;
    ChartViewWidget widget(v, *m_services);
    v.m_clientWidth = 800;
    v.m_clientHeight = 600;
    widget.resize(800, 600);
    v.m_zoomStep = 60;
    QKeyEvent keyPress(QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &keyPress);
    QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_PageUp, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(&widget, &repeat);
    EXPECT_EQ(v.m_zoomStep, 60); // a held key's repeats do nothing
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_PageUp, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &release);
    EXPECT_LT(v.m_zoomStep, 60);

    const QPointF inside(200, 200), outside(900, 200);
    QMouseEvent press(QEvent::MouseButtonPress, inside, inside, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &press);
    ASSERT_EQ(v.m_dragging, 1);
    QMouseEvent move(QEvent::MouseMove, outside, outside, Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &move);
    EXPECT_EQ(v.m_dragging, 0);
    EXPECT_EQ(v.m_lButtonInView, 0);
}

TEST_F(ChartViewTest, DepthDialogTakesOkOnlyAndCancelOrTheCloseBoxKeepsThePreset) {
    QtViewDialogs dialogs(*m_services);
    enum class Close { Ok, Cancel, CloseBox };
    struct {
        Close how;
        double expected;
    } cases[] = {{Close::Ok, 6.5}, {Close::CloseBox, 3.25}, {Close::Cancel, 3.25}};
    for (const auto& c : cases) {
        m_services->m_dialogScript = [&](QDialog& dialog) {
            auto* depth = dialog.findChild<QLineEdit*>(QStringLiteral("Depth"));
            EXPECT_EQ(depth->text().toDouble(), 3.25); // the preset is shown
            depth->setText(QStringLiteral("6,5"));     // a comma becomes the point
            if (c.how == Close::Ok)
                dialog.accept();
            else if (c.how == Close::Cancel)
                dialog.reject();
            else
                dialog.close();
            return dialog.result();
        };
        CEditDepthDlg depth;
        depth.m_decimalPoint = 1;
        depth.m_depth = 3.25;
        // Only OK takes the depth: Cancel, Escape and the close box discard the text.
        EXPECT_EQ(dialogs.EditDepth(depth), c.how == Close::Ok) << static_cast<int>(c.how);
        EXPECT_EQ(depth.m_depth, c.expected) << static_cast<int>(c.how);
    }
    m_services->m_dialogScript = nullptr;
}

//! Counts the general settings dialog.
class SettingsCount : public ViewDialogs {
public:
    bool AskDataType(int*, int*) override { return true; }
    bool AskTide(CTideCorr&) override { return true; }
    bool ConfirmStartTime(CAbsTime&) override { return false; }
    import::ShpColumnChooser* ColumnChooser() override { return nullptr; }
    bool EditGeneralSettings(CGenSet&) override {
        ++opened;
        return false;
    }
    int opened = 0;
};

TEST_F(ChartViewTest, CtrlSIsNoBareSWhicheverKeyIsLetGoFirst) {
    auto view = MakeView();
    SettingsCount dialogs;
    m_services->SetDialogs(&dialogs);
    // The chart window inside a frame whose Save action has Ctrl+S, as the program's has.
    QWidget frame;
    int saves = 0;
    QAction save(QStringLiteral("Save"), &frame);
    save.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    frame.addAction(&save);
    QObject::connect(&save, &QAction::triggered, [&saves] { ++saves; });
    auto* widget = new ChartViewWidget(*view, *m_services, &frame);
    frame.resize(400, 300);
    frame.show();
    frame.activateWindow();
    QApplication::processEvents();
    widget->setFocus();
    ASSERT_EQ(QApplication::activeWindow(), &frame);

    // Typing as the keyboard does: the key state follows each key, a press goes to the
    // shortcuts first.
    Qt::KeyboardModifiers mods;
    auto type = [&](QEvent::Type type, int key) {
        const bool down = type == QEvent::KeyPress;
        if (key == Qt::Key_Control) {
            if (down)
                m_services->m_keysDown.insert(VK_CONTROL);
            else
                m_services->m_keysDown.erase(VK_CONTROL);
        }
        const QString text = key == Qt::Key_S && !(mods & Qt::ControlModifier) ? "s" : "";
        if (down && qt_sendShortcutOverrideEvent(widget, 0, key, mods, text, false, 1)) return;
        QKeyEvent event(type, key, mods, text);
        QCoreApplication::sendEvent(widget, &event);
        if (key == Qt::Key_Control) mods = down ? Qt::ControlModifier : Qt::NoModifier;
    };
    struct Step {
        QEvent::Type type;
        int key;
    };
    constexpr auto P = QEvent::KeyPress, R = QEvent::KeyRelease;
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int settings;
        int saves;
    } cases[] = {
        {"S", {{P, Qt::Key_S}, {R, Qt::Key_S}}, 1, 0},
        {"Ctrl+S, S let go first",
         {{P, Qt::Key_Control}, {P, Qt::Key_S}, {R, Qt::Key_S}, {R, Qt::Key_Control}}, 0, 1},
        {"Ctrl+S, Ctrl let go first",
         {{P, Qt::Key_Control}, {P, Qt::Key_S}, {R, Qt::Key_Control}, {R, Qt::Key_S}}, 0, 1},
        {"S, then Ctrl held over its release",
         {{P, Qt::Key_S}, {P, Qt::Key_Control}, {R, Qt::Key_S}, {R, Qt::Key_Control}}, 0, 0},
        {"S again", {{P, Qt::Key_S}, {R, Qt::Key_S}}, 1, 0},
    };
    for (const Case& c : cases) {
        dialogs.opened = 0;
        saves = 0;
        for (const Step& step : c.steps) type(step.type, step.key);
        EXPECT_EQ(dialogs.opened, c.settings) << c.name;
        EXPECT_EQ(saves, c.saves) << c.name;
    }
    m_services->SetDialogs(nullptr);
}

TEST_F(ChartViewTest, ProgramServicesOfTheFullScreenBar) {
    QtViewServices services(Profile(), m_services->m_prompts, m_services->m_clock);
    // A program that is not installed is not started, and says so.
    EXPECT_FALSE(services.StartProgram(QStringLiteral("marevo-no-such-program")));
    services.MinimizeMainWindow(); // no main window: nothing happens
    QMainWindow main;
    main.show();
    services.MinimizeMainWindow();
    EXPECT_TRUE(main.windowState() & Qt::WindowMinimized);
    services.TrackMainSubMenu(3, {10, 10}); // the window has no such menu: nothing opens
}

} // namespace
