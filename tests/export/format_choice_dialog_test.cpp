// The conversions' two format questions: their texts, the preset shown, and what OK, Enter,
// Cancel, Escape and the close box leave in the caller's value.
#include "export/format_choice_dialog.h"

#include "../app/dialog_controls.h"
#include "support/temp_dir.h"
#include "view/view_services.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QKeyEvent>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

// The event goes straight to the dialog rather than to a focused button, so QDialog's own key
// handling decides: Return clicks the default button and Escape rejects. sendEvent delivers at
// once and takes no ownership, so the event can live on the stack and its effect can be checked
// right after the call.
void Press(QDialog& dialog, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&dialog, &press);
}

enum class How { CloseBox, Enter, Escape, Ok, Cancel };

//! Runs `ask` over a preset of 0 after the user picked the second button and left by `how`;
//! the format then, or -1 when the question was cancelled.
template <class Dialog>
int ChooseSecond(How how, const char* first, const char* second, const QString& title,
                 const QString& firstText, const QString& secondText) {
    testsupport::TempDir dir;
    ScriptedViewServices services(dir.file(QStringLiteral("p.ini")));
    // Ask below leads to this script, which plays the user; its captures by reference hold because
    // that call happens while the parameters are still in scope.
    services.m_dialogScript = [&](QDialog& dialog) {
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), title);
        auto& a = Control<QRadioButton>(dialog, first);
        auto& b = Control<QRadioButton>(dialog, second);
        EXPECT_EQ(a.text(), firstText);
        EXPECT_EQ(b.text(), secondText);
        // The preset has to be checked before the next line moves the choice to the second button.
        EXPECT_TRUE(a.isChecked());
        b.setChecked(true);
        switch (how) {
        case How::CloseBox:
            dialog.close();
            break;
        case How::Enter:
            Press(dialog, Qt::Key_Return);
            break;
        case How::Escape:
            Press(dialog, Qt::Key_Escape);
            break;
        case How::Ok:
            Control<QDialogButtonBox>(dialog, "buttons").button(QDialogButtonBox::Ok)->click();
            break;
        case How::Cancel:
            Control<QDialogButtonBox>(dialog, "buttons")
                .button(QDialogButtonBox::Cancel)
                ->click();
            break;
        }
        // Each way out must have closed the dialog by itself; the script hands back the result
        // that this closing left.
        EXPECT_FALSE(dialog.isVisible());
        return dialog.result();
    };
    // Serves as preset and as witness: a cancel that still copied the picked button would leave 1
    // here.
    int format = 0;
    const bool taken = Dialog::Ask(services, &format);
    EXPECT_EQ(services.m_dialogRuns, 1);
    if (!taken) {
        EXPECT_EQ(format, 0); // the preset
        return -1;
    }
    return format;
}

} // namespace

TEST(FormatChoiceDialog, OkAndEnterTakeTheChoiceCancelEscapeAndTheCloseBoxCancel) {
    // The picked button is the second, so a taken choice gives 1; -1 can't be mistaken for format
    // 0 or 1.
    const struct {
        How how;
        int format;
    } cases[] = {{How::Ok, 1}, {How::Enter, 1}, {How::Cancel, -1}, {How::Escape, -1},
                 {How::CloseBox, -1}};
    // Both questions go through all five ways out, each call with a temporary folder and profile
    // of its own.
    for (const auto& c : cases) {
        EXPECT_EQ(ChooseSecond<CExportFormat>(
                      c.how, "radio2002", "radio2008", "Select export file format",
                      "MV Live version 10: Tarnis/Kelb 2.700, Sorvane 1.210/7.810 and prior",
                      "MV Live version 11: Tarnis/Kelb 3.000, Sorvane 1.330 and later"),
                  c.format);
        EXPECT_EQ(ChooseSecond<CTrackOutFormatQVOnly>(c.how, "radio2042", "radio2043",
                                                      "Select track file format", "Selvang (.st)",
                                                      "Navorin Link (.snt)"),
                  c.format);
    }
}
