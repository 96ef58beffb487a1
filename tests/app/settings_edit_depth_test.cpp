// Depth input: a comma typed where the user's separator is a point becomes a point, every change
// reaches the values at once, and OK refuses what is no number.
#include "app/edit_depth_dialog.h"
#include "app/edit_depth_data.h"
#include "platform/prompts.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

#include "dialog_controls.h"

// CommaToPoint edits the string in place and returns true only if it replaced something. It does
// not judge the result: "1,2,3" becomes "1.2.3", which is still no number and is left for the
// later check to refuse.
TEST(CEditDepthDlg, CommaToPointAndTheLocaleFlag) {
    const struct {
        const char* text;
        const char* expect;
        bool changed;
    } cases[] = {
        {"2,5", "2.5", true}, {"1,2,3", "1.2.3", true}, {"2.5", "2.5", false}, {"", "", false}};
    for (const auto& c : cases) {
        QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(CEditDepthDlg::CommaToPoint(&text), c.changed) << c.text;
        EXPECT_EQ(text, QString::fromLatin1(c.expect));
    }
    EXPECT_TRUE(CEditDepthDlg::UsesDecimalPoint(QLocale(QLocale::English, QLocale::UnitedStates)));
    EXPECT_FALSE(CEditDepthDlg::UsesDecimalPoint(QLocale(QLocale::German, QLocale::Germany)));
    EXPECT_FALSE(CEditDepthDlg::UsesDecimalPoint(QLocale(QLocale::Swedish, QLocale::Sweden)));

    // A fresh object has an empty unit label; the dialog then shows "[m]" in its place.
    const CEditDepthDlg fresh;
    EXPECT_EQ(fresh.m_depth, 0.0);
    EXPECT_EQ(fresh.m_applyToAll, 0);
    EXPECT_TRUE(fresh.m_unitLabel.isEmpty());
    // The English interface writes a point, whatever the system's locale.
    EXPECT_EQ(fresh.m_decimalPoint, 1);
}

TEST(CEditDepthDlg, TypedCommaBecomesAPointWhereTheSeparatorIsAPoint) {
    platform::ScriptedPrompts prompts;
    CEditDepthDlg values;
    values.m_depth = 4.25;
    values.m_unitLabel = QStringLiteral("[ft]");
    values.m_decimalPoint = 1;
    // The dialog works on the caller's object, so the depth can be read from it after each change
    // of text without an OK.
    EditDepthDialog dialog(values, prompts);
    QLineEdit& depth = Control<QLineEdit>(dialog, "Depth");
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Input depth"));
    EXPECT_EQ(depth.text(), QStringLiteral("4.25"));
    EXPECT_EQ(Control<QLabel>(dialog, "UnitLabel").text(), QStringLiteral("[ft]"));

    depth.setText(QStringLiteral("2,5"));
    EXPECT_EQ(depth.text(), QStringLiteral("2.5"));
    // Replacing the text must leave the cursor behind the last character, at 3 for "2.5". Anywhere
    // else, the next digit typed would land inside the number.
    EXPECT_EQ(depth.cursorPosition(), 3);
    EXPECT_DOUBLE_EQ(values.m_depth, 2.5);

    // A half-typed number leaves the last good value; "-1" marks a skipped shore-line point.
    depth.setText(QStringLiteral("-"));
    EXPECT_DOUBLE_EQ(values.m_depth, 2.5);
    depth.setText(QStringLiteral("-1"));
    // The negative value has to pass without a message, so no lower limit of 0 may be applied to
    // the depth.
    EXPECT_DOUBLE_EQ(values.m_depth, -1.0);
    EXPECT_TRUE(prompts.Messages().empty());
}

TEST(CEditDepthDlg, WithoutTheFlagACommaStaysAndReadsAsTheDecimalSign) {
    platform::ScriptedPrompts prompts;
    CEditDepthDlg values;
    values.m_depth = 4.25;
    values.m_decimalPoint = 0;
    EditDepthDialog dialog(values, prompts);
    QLineEdit& depth = Control<QLineEdit>(dialog, "Depth");
    EXPECT_EQ(Control<QLabel>(dialog, "UnitLabel").text(), QStringLiteral("[m]"));

    depth.setText(QStringLiteral("2,5"));
    EXPECT_EQ(depth.text(), QStringLiteral("2,5"));
    // Only the display differs from the case with the flag: the comma stays in the field, but
    // "2,5" is still read as 2.5 and not as 2 or 25.
    EXPECT_DOUBLE_EQ(values.m_depth, 2.5);

    // With two commas the text is no number in either notation. OK reports it and leaves the
    // dialog usable, so the same dialog accepts the corrected text below.
    depth.setText(QStringLiteral("2,5,0"));
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(prompts.Messages()[0].text,
              QStringLiteral("Depth: please enter a number, such as 1.5."));

    depth.setText(QStringLiteral("2.5"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(values.m_depth, 2.5);
}

TEST(CEditDepthDlg, TheCloseBoxAndCancelCloseWithoutOk) {
    platform::ScriptedPrompts prompts;
    CEditDepthDlg values;
    {
        EditDepthDialog dialog(values, prompts);
        Control<QCheckBox>(dialog, "ApplyToAll").setChecked(true);
        dialog.reject();
    }
    // A tick followed by Cancel must not last, or a depth could later be applied to all points
    // without the user's consent.
    EXPECT_EQ(values.m_applyToAll, 0);

    EditDepthDialog dialog(values, prompts);
    // The dialog has to be on screen first. Qt turns closing into a reject only for a visible
    // dialog, and isVisible() would be false anyway for one that was never shown.
    dialog.show();
    Control<QCheckBox>(dialog, "ApplyToAll").setChecked(true);
    // This text would be refused with a message on OK, so the empty message list below shows that
    // closing skips the check.
    Control<QLineEdit>(dialog, "Depth").setText(QStringLiteral("abc"));
    // The close box discards the text: it closes without a message, not as OK.
    dialog.close();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(prompts.Messages().empty());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}
