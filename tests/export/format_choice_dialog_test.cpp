// The conversions' two format questions: their texts, the preset shown, and what the close
// box, Enter and Escape leave in the caller's value.
#include "export/format_choice_dialog.h"

#include "../app/dialog_controls.h"
#include "support/temp_dir.h"
#include "view/view_services.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

void Press(QDialog& dialog, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&dialog, &press);
}

enum class How { CloseBox, Enter, Escape };

//! Runs `ask` over a preset of 0 after the user picked the second button and left by `how`.
template <class Dialog>
int ChooseSecond(How how, const char* first, const char* second, const QString& title,
                 const QString& firstText, const QString& secondText) {
    testsupport::TempDir dir;
    ScriptedViewServices services(dir.file(QStringLiteral("p.ini")));
    services.m_dialogScript = [&](QDialog& dialog) {
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), title);
        auto& a = Control<QRadioButton>(dialog, first);
        auto& b = Control<QRadioButton>(dialog, second);
        EXPECT_EQ(a.text(), firstText);
        EXPECT_EQ(b.text(), secondText);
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
        }
        EXPECT_FALSE(dialog.isVisible());
        return dialog.result();
    };
    int format = 0;
    Dialog::Ask(services, &format);
    EXPECT_EQ(services.m_dialogRuns, 1);
    return format;
}

} // namespace

TEST(FormatChoiceDialog, CloseBoxAndEnterTakeTheChoiceEscapeKeepsThePreset) {
    const struct {
        How how;
        int format;
    } cases[] = {{How::CloseBox, 1}, {How::Enter, 1}, {How::Escape, 0}};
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
