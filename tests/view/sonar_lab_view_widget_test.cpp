// The sonar-lab window's widget: the two Shift keys tracked from their native scan codes, keys
// acting on release, the frame's relay, the close question, and the printed page through a
// real printer (a PDF rendered back by pdftoppm when it is installed).
#include "app/qt_chart_print.h"
#include "app/registered_messages.h"
#include "platform/messages.h"
#include "sonar/sonar_lab_view_widget.h"
#include "sonar_lab_view_fixture.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>

namespace {

//! Scripted services that show what the widget tracked of the Shift keys.
class ShiftProbe : public ScriptedViewServices {
public:
    using ScriptedViewServices::ScriptedViewServices;
    bool Left() const { return m_leftShiftDown; }
    bool Right() const { return m_rightShiftDown; }
};

using SonarLabWidgetTest = SonarLabViewTest;

// Delivers the key straight to the widget, so the caller can check the outcome on its next line.
// The scan code travels in the native field of the event; it defaults to 0 for keys where only the
// Qt key and the modifiers matter.
void SendKey(QWidget& widget, QEvent::Type type, int key, Qt::KeyboardModifiers mods,
             quint32 scanCode = 0) {
    QKeyEvent event(type, key, mods, scanCode, 0, 0);
    QCoreApplication::sendEvent(&widget, &event);
}

TEST_F(SonarLabWidgetTest, TheShiftKeysAreToldApartByTheirScanCodes) {
    ShiftProbe services(m_dir.file("profile.ini"));
    CKelvorPCSonarLabDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(WriteChannel("R1/B001.SON", Pings(30))));
    CKelvorPCSonarLabView view(services, Context(), doc);
    SonarLabViewWidget widget(view, services);
    struct Case {
        quint32 scan;
        bool left, right;
    };
    // Every case sends the same Qt::Key_Shift, so the scan code is all that can tell the sides
    // apart. Code 51 matches neither constant and must leave both flags clear.
    for (const Case& c : {Case{SonarLabViewWidget::kLeftShiftScanCode, true, false},
                          Case{SonarLabViewWidget::kRightShiftScanCode, false, true},
                          Case{51, false, false}}) {
        SendKey(widget, QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, c.scan);
        EXPECT_EQ(services.Left(), c.left) << c.scan;
        EXPECT_EQ(services.Right(), c.right) << c.scan;
        // The release must clear the flag its press set, so the next case starts with both keys
        // up.
        SendKey(widget, QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier, c.scan);
        EXPECT_FALSE(services.Left());
        EXPECT_FALSE(services.Right());
    }
}

TEST_F(SonarLabWidgetTest, KeysActOnReleaseAndTheRelayAndCloseReachTheView) {
    Window w = Open(WriteChannel("R1/B001.SON", Pings(30)), 20);
    SonarLabViewWidget widget(*w.view, *w.services);
    widget.resize(300, 200);
    widget.show();
    // Qt holds back the resize event of a hidden widget until it is shown, so the view has its new
    // width only after show().
    EXPECT_EQ(w.view->m_clientWidth, 300);
    w.view->m_lab.m_sensitivity = 50;
    // The held Shift is given twice, in the scripted key state and in the event's modifiers. The
    // press must leave 50 alone and the release must make it 55; a change on both would end at 60.
    w.services->m_keysDown = {VK_SHIFT};
    SendKey(widget, QEvent::KeyPress, Qt::Key_W, Qt::ShiftModifier);
    EXPECT_EQ(w.view->m_lab.m_sensitivity, 50);
    SendKey(widget, QEvent::KeyRelease, Qt::Key_W, Qt::ShiftModifier);
    EXPECT_EQ(w.view->m_lab.m_sensitivity, 55);

    // The relay: (0, 0) repaints a shown window.
    const int paints = w.services->m_invalidateCount;
    // The paint count is taken just before the message, since showing the widget and the keys may
    // already have repainted. The message has to add exactly one.
    platform::SendMessage(&widget, UWM_KVR_SLAB_DRAW_SYNC_VIEW, 0, 0);
    EXPECT_EQ(widget.m_received[UWM_KVR_SLAB_DRAW_SYNC_VIEW], 1);
    EXPECT_EQ(w.services->m_invalidateCount, paints + 1);

    // The frame's commands: the table's, and printing, which the shell leaves to the widget.
    CmdUI ui;
    EXPECT_TRUE(widget.OnUpdateCommand(741, ui));
    EXPECT_TRUE(ui.enabled);
    EXPECT_FALSE(widget.OnUpdateCommand(608, ui)); // a chart command is not the window's
    EXPECT_TRUE(widget.OnCommand(741));
    // The command leaves a second undo state, and this change is what the close question further
    // down is about.
    EXPECT_EQ(w.doc->UndoCount(), 2);
    EXPECT_TRUE(widget.OnCommand(57608));
    ASSERT_EQ(w.services->m_printModes.size(), 1u);
    EXPECT_EQ(w.services->m_printModes[0], ViewServices::PrintMode::Quick);

    // Closing after the refine asks; Cancel keeps the window.
    w.services->m_prompts.QueueAnswer(platform::IDCANCEL);
    // QWidget::close() returns false when the close event is refused. The answer has to be queued
    // before the call, because the question is asked while close() runs.
    EXPECT_FALSE(widget.close());
    EXPECT_TRUE(widget.isVisible());
    w.services->m_prompts.QueueAnswer(platform::IDNO);
    EXPECT_TRUE(widget.close());
}

TEST_F(SonarLabWidgetTest, ThePrintedPdfPageHoldsTheWindowEnlargedAndCentred) {
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty()) GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    Window w = Open(WriteChannel("R1/B001.SON", Pings(30)), 50, 300, 200);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_dir.file("slab.pdf"));
    // The PDF is rendered back at the same 150 dpi, so one printer pixel is one image pixel and
    // the sizes measured below compare directly with the placement factor.
    printer.setResolution(150);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setFullPage(true);
    render::PagePlacement placed;
    // The placement is asked for with the same page size the window was drawn with, so the factor
    // used below belongs to this very page.
    ASSERT_TRUE(chartprint::PaintPage(printer, [&](QPainter& painter, int pw, int ph) {
        painter.fillRect(0, 0, pw, ph, QColor(60, 60, 60)); // the window is white: a dark page
        w.view->OnPrint(painter, pw, ph);
        placed = w.view->PrintPlacement(pw, ph);
    }));
    // A4 at 150 dpi is about 1240 by 1754 pixels, so a 300 by 200 window has room for a factor of
    // 4 (1200 by 800). A factor of 1 would not show any enlarging.
    ASSERT_GE(placed.factor, 2);

    QProcess run;
    run.start(pdftoppm, {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-png"),
                         QStringLiteral("-singlefile"), m_dir.file("slab.pdf"),
                         m_dir.file("page")});
    ASSERT_TRUE(run.waitForFinished(60000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    const QImage page(m_dir.file("page.png"));
    ASSERT_FALSE(page.isNull());
    // The box of a colour class: the dark page painted, then the white window inside it.
    const auto box = [&page](const QRect& within, bool white) {
        // The box starts inside out, so the first matching pixel sets all four sides. If none
        // matches, right stays -1 and the result is a null rectangle.
        int left = within.right() + 1, right = -1, top = within.bottom() + 1, bottom = -1;
        for (int y = within.top(); y <= within.bottom(); ++y)
            for (int x = within.left(); x <= within.right(); ++x) {
                const int red = qRed(page.pixel(x, y));
                // Red alone separates the two classes: the sheet is painted with 60 and passes as
                // dark, white is 255 and passes as white. Blended edge pixels from 101 to 199
                // belong to neither.
                if (white ? red < 200 : red > 100) continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        return right < left ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
    };
    const QRect sheet = box(page.rect(), false);
    ASSERT_FALSE(sheet.isEmpty());
    // White is searched for only inside the dark sheet, so a white rim left around the painted
    // area cannot be taken for the window.
    const QRect window = box(sheet, true);
    ASSERT_FALSE(window.isEmpty());
    EXPECT_NEAR(window.width(), 300 * placed.factor, 2);
    EXPECT_NEAR(window.height(), 200 * placed.factor, 2);
    // Equal margins on opposite sides mean centred. The few pixels of slack allow for rounding in
    // the placement and in the rendering.
    EXPECT_NEAR(window.left() - sheet.left(), sheet.right() - window.right(), 3);
    EXPECT_NEAR(window.top() - sheet.top(), sheet.bottom() - window.bottom(), 3);
}

} // namespace
