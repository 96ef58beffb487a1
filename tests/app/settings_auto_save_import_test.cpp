// Auto-save and import settings: the defaults shown for empty fields, the Browse choosers, and
// both dialogs' exchange, driven headless.
#include "app/auto_save.h"
#include "app/auto_save_dialog.h"
#include "app/import_settings.h"
#include "app/import_settings_dialog.h"
#include "platform/prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

#include "dialog_controls.h"

namespace {

// The trailing slash is needed: the expected defaults are made by plain concatenation, giving
// ".../UserData/MarevoData".
const QString kDataFolder = QStringLiteral("/home/u/.local/share/Marevo/UserData/");

} // namespace

// The file name is filled on its own, but the directory depends on the index file too: it is
// replaced when the index file is empty, even if it was set. In the second case "/charts" is lost
// while "lake" stays.
TEST(CAutoSave, EmptyFieldsGetTheDataFolderDefaults) {
    CAutoSave empty;
    empty.FillEmptyFields(kDataFolder);
    EXPECT_EQ(empty.m_asDirectory, kDataFolder + "MarevoData");
    EXPECT_EQ(empty.m_asFilename, QStringLiteral("mv_data"));
    EXPECT_EQ(empty.m_aAddDBPathFile, kDataFolder + "MarevoData/ChartFileIndex.mvi");

    // An empty index file brings the default directory with it.
    CAutoSave noIndex;
    noIndex.m_asDirectory = QStringLiteral("/charts");
    noIndex.m_asFilename = QStringLiteral("lake");
    noIndex.FillEmptyFields(kDataFolder);
    EXPECT_EQ(noIndex.m_asDirectory, kDataFolder + "MarevoData");
    EXPECT_EQ(noIndex.m_asFilename, QStringLiteral("lake"));

    // With all three fields set there is nothing to fill, so a user's own paths must come through
    // unchanged.
    CAutoSave full;
    full.m_asDirectory = QStringLiteral("/charts");
    full.m_asFilename = QStringLiteral("lake");
    full.m_aAddDBPathFile = QStringLiteral("/charts/index.mvi");
    full.FillEmptyFields(kDataFolder);
    EXPECT_EQ(full.m_asDirectory, QStringLiteral("/charts"));
    EXPECT_EQ(full.m_aAddDBPathFile, QStringLiteral("/charts/index.mvi"));
}

// The dialog shows the defaults in its controls while the settings object stays as it was. Cancel
// must therefore leave the empty fields empty, and OK must store the text that was on show.
TEST(CAutoSave, DialogShowsDefaultsButOnlyOkKeepsThem) {
    platform::ScriptedPrompts prompts;
    CAutoSave settings;
    settings.m_autoAddToDB = 1;
    {
        // The block destroys the cancelled dialog before a second one is built on the same
        // settings, so the second starts from what Cancel left behind.
        AutoSaveDialog dialog(settings, prompts, kDataFolder);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Automatic Save"));
        EXPECT_EQ(Control<QLineEdit>(dialog, "ASFilename").text(), QStringLiteral("mv_data"));
        EXPECT_TRUE(Control<QCheckBox>(dialog, "AutoAddToDB").isChecked());
        dialog.reject();
    }
    EXPECT_TRUE(settings.m_asFilename.isEmpty());
    EXPECT_TRUE(settings.m_aAddDBPathFile.isEmpty());

    AutoSaveDialog dialog(settings, prompts, kDataFolder);
    Control<QCheckBox>(dialog, "AutoSave").setChecked(true);
    Control<QCheckBox>(dialog, "ImportAddToDB").setChecked(true);
    Control<QLineEdit>(dialog, "ASFilename").setText(QStringLiteral("survey"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(settings.m_autoSaveOn, 1);
    // m_autoAddDB is a separate field from m_autoAddToDB, so the 1 set there at the start must not
    // turn up here.
    EXPECT_EQ(settings.m_autoAddDB, 0);
    EXPECT_EQ(settings.m_importAddToDB, 1);
    EXPECT_EQ(settings.m_asFilename, QStringLiteral("survey"));
    // The directory and index fields were not touched in the dialog. OK stores their default text
    // all the same, so from here on the settings hold real paths instead of empty strings.
    EXPECT_EQ(settings.m_asDirectory, kDataFolder + "MarevoData");
    EXPECT_EQ(settings.m_aAddDBPathFile, kDataFolder + "MarevoData/ChartFileIndex.mvi");
}

TEST(CAutoSave, BrowseButtonsReplaceTheFieldsUnlessCancelled) {
    platform::ScriptedPrompts prompts;
    CAutoSave settings;
    settings.m_asDirectory = QStringLiteral("/charts");
    settings.m_aAddDBPathFile = QStringLiteral("/charts/old.mvi");
    AutoSaveDialog dialog(settings, prompts, kDataFolder);
    QLineEdit& directory = Control<QLineEdit>(dialog, "ASDirectory");
    QLineEdit& index = Control<QLineEdit>(dialog, "AAddDBPathFile");

    // The scripted prompts hand out the queued paths in order, one for each click on a Browse
    // button. An empty path plays the part of a cancelled chooser, after which the field must keep
    // the text of the click before.
    prompts.QueuePath(QStringLiteral("/data/lakes"));
    prompts.QueuePath(QString()); // cancelled
    Control<QPushButton>(dialog, "BrowseASDirectory").click();
    EXPECT_EQ(directory.text(), QStringLiteral("/data/lakes"));
    Control<QPushButton>(dialog, "BrowseASDirectory").click();
    EXPECT_EQ(directory.text(), QStringLiteral("/data/lakes"));

    prompts.QueuePath(QStringLiteral("/data/lakes/north")); // typed without extension
    prompts.QueuePath(QStringLiteral("/data/lakes/south.mvi"));
    prompts.QueuePath(QString());
    // The extension is added only where it is lacking: "north" becomes "north.mvi", while
    // "south.mvi" does not become "south.mvi.mvi".
    Control<QPushButton>(dialog, "BrowseAAddDBPathFile").click();
    EXPECT_EQ(index.text(), QStringLiteral("/data/lakes/north.mvi"));
    Control<QPushButton>(dialog, "BrowseAAddDBPathFile").click();
    EXPECT_EQ(index.text(), QStringLiteral("/data/lakes/south.mvi"));
    Control<QPushButton>(dialog, "BrowseAAddDBPathFile").click();
    EXPECT_EQ(index.text(), QStringLiteral("/data/lakes/south.mvi"));
    EXPECT_EQ(prompts.ChooserTitles().last(), QStringLiteral("Select Chart File Index"));

    // The settings change only on OK.
    EXPECT_EQ(settings.m_asDirectory, QStringLiteral("/charts"));
    // Until this call the chosen paths exist only in the line edits. OK copies the text last
    // shown, so the cancelled third choice leaves "south.mvi" as the stored index.
    dialog.accept();
    EXPECT_EQ(settings.m_asDirectory, QStringLiteral("/data/lakes"));
    EXPECT_EQ(settings.m_aAddDBPathFile, QStringLiteral("/data/lakes/south.mvi"));
}

TEST(CImportSettings, DialogShowsTheNoteOnRequestAndTakesTheControlsOnOk) {
    platform::ScriptedPrompts prompts;
    CImportSettings settings;
    {
        ImportSettingsDialog dialog(settings, prompts);
        // The dialog is not shown in this test, so isVisible() would be false for the label in
        // either case. isHidden() tells whether the label itself was hidden, which is what
        // m_showNote decides.
        EXPECT_TRUE(Control<QLabel>(dialog, "Note200kHz").isHidden());
    }
    settings.m_showNote = 1;
    settings.m_nmeaImpSounder = 1;
    settings.m_importAddToDB = 1;
    // A new dialog is built after the settings change, because the first one was filled from the
    // earlier values.
    ImportSettingsDialog dialog(settings, prompts);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Import Settings"));
    EXPECT_FALSE(Control<QLabel>(dialog, "Note200kHz").isHidden());
    // The setting is the index in the combo box: 1 selects the entry "SDDPT", and the same 1 must
    // come back after OK.
    EXPECT_EQ(Control<QComboBox>(dialog, "NMEAImpSounder").currentText(), QStringLiteral("SDDPT"));
    EXPECT_TRUE(Control<QCheckBox>(dialog, "ImportAddToDB").isChecked());

    Control<QComboBox>(dialog, "NMEAImpPos").setCurrentIndex(2);
    Control<QCheckBox>(dialog, "SON83").setChecked(true);
    // This box starts ticked, so the exchange is checked in both directions: 1 has to become 0
    // here, while the boxes ticked around it go from clear to 1.
    Control<QCheckBox>(dialog, "ImportAddToDB").setChecked(false);
    Control<QCheckBox>(dialog, "TideCorrectionImport").setChecked(true);
    Control<QCheckBox>(dialog, "IMPQVST").setChecked(true);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(settings.m_nmeaImpPos, 2);
    EXPECT_EQ(settings.m_nmeaImpSounder, 1);
    EXPECT_EQ(settings.m_son83, 1);
    EXPECT_EQ(settings.m_importAddToDB, 0);
    EXPECT_EQ(settings.m_tideCorrectionImport, 1);
    EXPECT_EQ(settings.m_impQVST, 1);
    // Nothing in the test sets this field, so a 1 here would mean that a neighbouring tick box was
    // stored in the wrong place.
    EXPECT_EQ(settings.m_tmpTracks, 0);
}
