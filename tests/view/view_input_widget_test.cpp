// The chart window widget's input translation in front of a real view: key repeats, and a drag
// that leaves the window.
#include "app/edit_depth_data.h"
#include "app/qt_view_dialogs.h"
#include "chart_view_fixture.h"
#include "view/chart_view_widget.h"
#include "view/qt_view_services.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QKeyEvent>
#include <QMouseEvent>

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

TEST_F(ChartViewTest, DepthDialogTakesOkAndTheCloseBoxButCancelKeepsThePreset) {
    QtViewDialogs dialogs(*m_services);
    enum class Close { Ok, Cancel, CloseBox };
    struct {
        Close how;
        double expected;
    } cases[] = {{Close::Ok, 6.5}, {Close::CloseBox, 6.5}, {Close::Cancel, 3.25}};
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
        // Only OK answers that the depth is to be taken: the close box leaves the typed value
        // for the drawing tool, which takes it however the dialog closes.
        EXPECT_EQ(dialogs.EditDepth(depth), c.how == Close::Ok) << static_cast<int>(c.how);
        EXPECT_EQ(depth.m_depth, c.expected) << static_cast<int>(c.how);
    }
    m_services->m_dialogScript = nullptr;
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
