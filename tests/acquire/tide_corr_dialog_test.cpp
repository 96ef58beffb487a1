// The tide dialog, headless: its two forms, and Enter, Escape and the close box all taking the
// fields back and doing the closing work.
#include "acquire/tide_corr.h"
#include "acquire/tide_corr_dialog.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

// Looks a control up by type and object name at any depth below the dialog. findChild returns null
// when nothing matches and the callers use the result directly, so the object names are part of
// what these tests hold fixed.
template <class T>
T* TideCorrDialogFind(QWidget& dialog, const char* name) {
    return dialog.findChild<T*>(QString::fromLatin1(name));
}

// m_tide is declared last and so destroyed first, while the prompts, clock and profile attached to
// it still exist; the directory comes first because the profile's file lies in it.
class TideCorrDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_profile = std::make_unique<platform::Profile>(m_dir.file(QStringLiteral("p.ini")));
        m_tide.Attach(m_prompts, m_clock, *m_profile);
        // No such file is ever written, so no tide table can be loaded and a test that leaves the
        // path alone sees the dialog without a level.
        m_tide.m_dataFilePath = m_dir.file(QStringLiteral("none.txt"));
    }

    testsupport::TempDir m_dir;
    platform::ScriptedPrompts m_prompts;
    platform::ManualClock m_clock;
    std::unique_ptr<platform::Profile> m_profile;
    CTideCorr m_tide;
};

} // namespace

TEST_F(TideCorrDialogTest, TheTwoFormsShowWhatTheyOffer) {
    // 1 selects the form that shows the current level, 0 further down the import form; the dialog
    // is built from these values, so they are set before it.
    m_tide.m_showCurrentLevel = 1;
    m_tide.m_metricDisplay = 1;
    m_tide.m_correction1 = 0.25;
    {
        // The block destroys this dialog before the settings change for the second form.
        TideCorrDialog view(m_tide, m_prompts);
        EXPECT_EQ(view.windowTitle(), QStringLiteral("Tide/water level correction"));
        // The leading blank stands where a minus sign would.
        EXPECT_EQ(TideCorrDialogFind<QLineEdit>(view, "TideCorrection1")->text(),
                  QStringLiteral(" 0.25"));
        EXPECT_EQ(TideCorrDialogFind<QLabel>(view, "FixedUnit")->text(), QStringLiteral("[m]"));
        EXPECT_EQ(TideCorrDialogFind<QLineEdit>(view, "LevelText")->text(), QStringLiteral("NA"));
        // isHidden is asked because the dialog is never shown here: isVisible would be false for
        // all its controls, hidden on purpose or not.
        EXPECT_FALSE(TideCorrDialogFind<QPushButton>(view, "LoadData")->isHidden());
        // Editing the tide file writes the profile at once.
        TideCorrDialogFind<QLineEdit>(view, "TideDataFilePath")
            ->textEdited(QStringLiteral("/t.txt"));
        // The signal was emitted by hand, since setText on a line edit does not emit textEdited.
        // Nothing has been closed yet, so the value can have come only from the edit.
        EXPECT_EQ(m_profile->GetProfileString(platform::kProgramSection, "TideDataFilePath", ""),
                  QStringLiteral("/t.txt"));
    }
    m_tide.m_showCurrentLevel = 0;
    // Option 0 hides the controls for the tide file and its offset, option 1 offers them; the four
    // controls in the first list stay hidden with both.
    for (int fileOption : {0, 1}) {
        m_tide.m_fileOption = fileOption;
        TideCorrDialog import(m_tide, m_prompts);
        EXPECT_EQ(import.windowTitle(), QStringLiteral("Import tide/water level correction"));
        for (const char* name :
             {"LoadData", "LevelText", "TideCorrectionRequest", "TideCorrectionImport"})
            EXPECT_TRUE(TideCorrDialogFind<QWidget>(import, name)->isHidden()) << name;
        for (const char* name : {"TideCorrMode2", "TideDataFilePath", "Browse",
                                 "LoadTideDataOnStart", "UseTC2Offset", "TideCorrection2Offset"})
            EXPECT_EQ(TideCorrDialogFind<QWidget>(import, name)->isHidden(), fileOption == 0)
                << name;
    }
}

TEST_F(TideCorrDialogTest, EnterEscapeAndCloseAllDoTheClosingWork) {
    m_tide.m_showCurrentLevel = 1;
    enum { Enter, Escape, Close };
    for (int how : {Enter, Escape, Close}) {
        SCOPED_TRACE(how);
        // Reset in each round, or the 1 and 1.15 left by the round before would let a way of
        // closing that stores nothing pass.
        m_tide.m_mode = 0;
        m_tide.m_correction1 = 0.0;
        TideCorrDialog dialog(m_tide, m_prompts);
        // The dialog has to be on show for the visibility checks before and after closing to mean
        // anything.
        dialog.show();
        // No buttons: a line below the controls names the keys.
        EXPECT_EQ(TideCorrDialogFind<QLabel>(dialog, "KeyHint")->text(),
                  QStringLiteral("Enter or Esc closes this window and keeps its settings."));
        EXPECT_TRUE(TideCorrDialogFind<QLabel>(dialog, "KeyHint")->isVisible());
        TideCorrDialogFind<QRadioButton>(dialog, "TideCorrMode1")->setChecked(true);
        TideCorrDialogFind<QLineEdit>(dialog, "TideCorrection1")->setText(QStringLiteral("1.15"));
        if (how == Close) {
            dialog.close();
        } else {
            // The key reaches the control that has the focus, here the Browse button, whose
            // own Enter must not open a file chooser.
            QPushButton* browse = TideCorrDialogFind<QPushButton>(dialog, "Browse");
            // A focused push button is the hard case: dialogs commonly treat it as the default
            // button, and Enter would then click it.
            browse->setFocus();
            QKeyEvent press(QEvent::KeyPress, how == Enter ? Qt::Key_Return : Qt::Key_Escape,
                            Qt::NoModifier);
            // Sent straight to the button and handled before the call returns; a key the button
            // ignores travels on to its parent, up to the dialog.
            QApplication::sendEvent(browse, &press);
            EXPECT_TRUE(m_prompts.ChooserTitles().empty());
        }
        EXPECT_FALSE(dialog.isVisible());
        // Escape and the close box report Rejected although the settings are kept, so a caller
        // cannot read the result as \"discard\".
        EXPECT_EQ(dialog.result(), how == Enter ? QDialog::Accepted : QDialog::Rejected);
        // Neither value was written to m_tide by the test after the reset; both must have come
        // back from the controls during closing.
        EXPECT_EQ(m_tide.m_mode, 1);
        EXPECT_DOUBLE_EQ(m_tide.m_correction1, 1.15);
    }
}
