// The settings commands through the view's services with the program's dialogs.
#include "app/qt_view_dialogs.h"
#include "support/byte_helpers.h"
#include "platform/prompts.h"
#include "chart_view_fixture.h"
#include "engine/map_job.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>

namespace {

// Every test here follows one path: put a script in m_services->m_dialogScript, run a command of
// the view, then compare the view's fields, the profile and the recorded jobs. The dialogs are the
// program's own; the script stands in for the user, and its return value is the dialog's result.
class SettingsCommandsTest : public ChartViewTest {
protected:
    void SetUp() override {
        ChartViewTest::SetUp();
        // Stored before the view exists, so that the load below finds index 0 and a later choice
        // of index 3 counts as a change.
        WriteSetting("InternalMapSizeCBox", 0);
        m_view = MakeView();
        // True loads the profile into the view's structs; false would save them.
        m_view->ExchangeSettings(true);
        m_dialogs = std::make_unique<QtViewDialogs>(*m_services);
        // The services get a bare pointer while m_dialogs keeps the ownership, so the dialogs must
        // stay alive for as long as commands are run.
        m_services->SetDialogs(m_dialogs.get());
        // Notes the mode of each requested map job, which lets a test compare both which jobs a
        // dialog led to and their order.
        m_view->m_runMapJobHook = [this](int mode) { m_jobs.push_back(mode); };
    }
    void TearDown() override {
        // The view goes before the base fixture is torn down, because it works on that fixture's
        // services and context.
        m_view.reset();
        ChartViewTest::TearDown();
    }
    //! Sets the named line edits of the dialog and presses OK.
    void ScriptAccept(std::function<void(QDialog&)> edit) {
        // The script is stored and runs later, when a command opens its dialog. That is why edit
        // is captured by value: the parameter is gone by then.
        m_services->m_dialogScript = [edit](QDialog& dialog) {
            dialog.show();
            edit(dialog);
            dialog.accept();
            return dialog.result();
        };
    }
    // A failed ASSERT returns from this helper alone, so after a missing name the script still
    // goes on to accept the dialog, and the test is marked as failed.
    static void SetText(QDialog& d, const char* name, const char* text) {
        auto* edit = d.findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_NE(edit, nullptr) << name;
        edit->setText(QString::fromLatin1(text));
    }

    std::unique_ptr<CKelvorPCView> m_view;
    std::unique_ptr<QtViewDialogs> m_dialogs;
    std::vector<int> m_jobs;
};

} // namespace

TEST_F(SettingsCommandsTest, AMinimumAboveTheMaximumMovesTheMaximum) {
    ScriptAccept([](QDialog& d) {
        SetText(d, "MinDepth", "40");
        SetText(d, "MaxDepth", "30");
    });
    m_view->OnGeneralSettings();
    EXPECT_EQ(m_services->m_dialogRuns, 1);
    // The minimum wins: 40 is kept and the maximum becomes 40 + 1 = 41, although 30 was typed. The
    // profile must hold the corrected pair, not the typed one.
    EXPECT_EQ(m_view->m_genSet.m_maxDepth, 41);
    EXPECT_EQ(m_view->m_genSet.m_minDepth, 40);
    EXPECT_EQ(ReadSetting("MaxDepth"), 41);
    EXPECT_EQ(ReadSetting("MinDepth"), 40);
    // One job for both depths together. m_showMap and m_mapExists are not set here; the next test
    // sets them and gets MAPJOB_REDRAW_PLOT.
    EXPECT_EQ(m_jobs, (std::vector<int>{MAPJOB_PLOT_SOUNDINGS}));
    EXPECT_TRUE(m_services->m_prompts.Messages().empty());
}

TEST_F(SettingsCommandsTest, AfterEffectsOfTheGeneralSettings) {
    // Both flags are needed for the colour map's job to be a redraw of the map.
    m_view->m_showMap = 1;
    m_view->m_mapExists = 1;
    ScriptAccept([](QDialog& d) {
        d.findChild<QComboBox*>(QStringLiteral("InternalMapSizeCBox"))->setCurrentIndex(3);
        d.findChild<QComboBox*>(QStringLiteral("IntRange"))->setCurrentIndex(2);
        d.findChild<QComboBox*>(QStringLiteral("ColorMap"))->setCurrentIndex(4);
        d.findChild<QComboBox*>(QStringLiteral("UnitsDistance"))->setCurrentIndex(2);
    });
    m_view->OnGeneralSettings();
    const auto& messages = m_services->m_prompts.Messages();
    // Two of the four choices below give a message, and the order counts: map size first, then the
    // interpolation limit. An ASSERT, since messages[0] and messages[1] are read next.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].caption, QStringLiteral("Map size changed"));
    EXPECT_EQ(messages[0].text, QStringLiteral("You must restart Marevo\r\nfor a change in map "
                                               "size\r\nto have effect."));
    EXPECT_EQ(messages[1].caption, QStringLiteral("Warning"));
    EXPECT_EQ(messages[1].text, QStringLiteral("Mapping errors may be very large when\r\nusing a "
                                               "large interpolation limit."));
    EXPECT_EQ(ReadSetting("InternalMapSizeCBox"), 3);
    EXPECT_EQ(ReadSetting("ColorMap"), 4);
    // The distance unit reaches the side scan settings too: entry 2 leaves the metric flag at 0.
    EXPECT_EQ(m_view->m_sideScan.m_metricDistance, 0);
    EXPECT_EQ(m_jobs, (std::vector<int>{MAPJOB_REDRAW_PLOT})); // the colour map's display job
    EXPECT_GE(m_services->m_invalidateCount, 1);

    // Cancel: nothing saved, no after-effects.
    m_services->m_dialogScript = [](QDialog& d) {
        d.findChild<QLineEdit*>(QStringLiteral("MaxDepth"))->setText(QStringLiteral("99"));
        d.reject();
        return d.result();
    };
    m_view->OnGeneralSettings();
    // The 99 stayed in the line edit, and the field still has the 30 it was loaded with.
    // ReadSetting answers -12345 for a key that has nothing stored.
    EXPECT_EQ(m_view->m_genSet.m_maxDepth, 30);
    // Neither OK (which left the depth as it was) nor Cancel wrote it.
    EXPECT_EQ(ReadSetting("MaxDepth"), -12345);
    EXPECT_EQ(m_services->m_prompts.Messages().size(), 2u);
}

TEST_F(SettingsCommandsTest, ImportSettingsShowAndTakeBackTheIndexAndTideSwitches) {
    // The two switches live in different structs and start with opposite values, so boxes that
    // were swapped, or not filled in, would be noticed.
    m_view->m_autoSave.m_importAddToDB = 1;
    m_view->m_tideCorr.m_correctionImport = 0;
    bool noteShown = false;
    m_services->m_dialogScript = [&](QDialog& d) {
        // Must come before the note is looked at: isVisible() is false for a child of a dialog not
        // yet shown.
        d.show();
        auto* addToIndex = d.findChild<QCheckBox*>(QStringLiteral("ImportAddToDB"));
        auto* askTide = d.findChild<QCheckBox*>(QStringLiteral("TideCorrectionImport"));
        // The pointer is tested inside the expectation and again before use, so a missing box
        // fails the test without ending the whole run.
        EXPECT_TRUE(addToIndex && addToIndex->isChecked());
        EXPECT_TRUE(askTide && !askTide->isChecked());
        auto* note = d.findChild<QLabel*>(QStringLiteral("Note200kHz"));
        noteShown = note && note->isVisible();
        if (addToIndex) addToIndex->setChecked(false);
        if (askTide) askTide->setChecked(true);
        d.accept();
        return d.result();
    };
    m_view->OnImportSettings();
    EXPECT_TRUE(noteShown);
    EXPECT_EQ(m_view->m_importSettings.m_showNote, 1);
    EXPECT_EQ(m_view->m_autoSave.m_importAddToDB, 0);
    EXPECT_EQ(m_view->m_tideCorr.m_correctionImport, 1);
    EXPECT_EQ(ReadSetting("ImportAddToDB"), 0);
    EXPECT_EQ(ReadSetting("TideCorrectionImport"), 1);
}

TEST_F(SettingsCommandsTest, FlankviewSettingsOpenFromTheirCommandAndOkSavesThem) {
    CSideScan& ss = m_view->m_sideScan;
    // A precondition: the script clears this box, which proves something only if it was set
    // before.
    ASSERT_EQ(ss.m_slantCorr, 1); // loaded with the view
    ScriptAccept([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Flankview Settings"));
        d.findChild<QComboBox*>(QStringLiteral("ScanColorMap"))->setCurrentIndex(6);
        d.findChild<QCheckBox*>(QStringLiteral("SlantCorr"))->setChecked(false);
        SetText(d, "LimitRadiusVal", "150");
    });
    EXPECT_TRUE(m_view->OnCommand(567));
    EXPECT_EQ(m_services->m_dialogRuns, 1);
    EXPECT_EQ(ss.m_scanColorMap, 6);
    // Compares addresses: the side scan must still point at the view's own colour table after the
    // new colour map is taken over.
    EXPECT_EQ(ss.m_colors, &m_view->m_scanColors);
    EXPECT_EQ(ReadSetting("ScanColorMap"), 6);
    EXPECT_EQ(ReadSetting("SlantCorr"), 0);
    EXPECT_EQ(ReadSetting("LimitRadiusVal"), 150);

    // Cancel leaves the settings and the profile as they were.
    m_services->m_dialogScript = [](QDialog& d) {
        d.findChild<QComboBox*>(QStringLiteral("ScanColorMap"))->setCurrentIndex(2);
        d.reject();
        return d.result();
    };
    EXPECT_TRUE(m_view->OnCommand(567));
    // The 2 picked before Cancel is dropped; the 6 from the OK above stays in the field and in the
    // profile.
    EXPECT_EQ(ss.m_scanColorMap, 6);
    EXPECT_EQ(ReadSetting("ScanColorMap"), 6);
}

TEST_F(SettingsCommandsTest, BrevantaRunsTheLayerDialogAndRepaints) {
    CChartLayer& layer = Context().m_chartLayer;
    const int invalidated = m_services->m_invalidateCount;
    const QString before = layer.m_basePath;
    // Filled by the script with what the dialog displayed before the edits, to be compared with
    // the layer's values from before the command.
    chartlayer::PathSettings shown;
    m_services->m_dialogScript = [&shown](QDialog& dialog) {
        dialog.show();
        auto* world = dialog.findChild<QLineEdit*>("2045");
        auto* colours = dialog.findChild<QComboBox*>("2051");
        auto* land = dialog.findChild<QCheckBox*>("2061");
        // 0 is QDialog's rejected result. With a child missing, nothing is taken over and the
        // checks after the command fail.
        if (!world || !colours || !land) return 0;
        shown.worldMapPath = world->text();
        shown.depthColors = colours->currentIndex();
        world->setText("/maps/world");
        colours->setCurrentIndex(6);
        land->setChecked(true);
        dialog.accept();
        return dialog.result();
    };
    ASSERT_TRUE(m_view->OnCommand(32999));
    EXPECT_EQ(m_services->m_dialogRuns, 1);
    EXPECT_EQ(shown.worldMapPath, before);
    EXPECT_EQ(shown.depthColors, 1); // the factor 2 it started with
    EXPECT_EQ(layer.m_basePath, "/maps/world");
    // The list index is the factor less one: factor 2 was shown as index 1, and index 6 is stored
    // as factor 7.
    EXPECT_EQ(layer.m_depthColorFactor, 7);
    EXPECT_EQ(layer.m_baseTileMCMode, 1);
    EXPECT_EQ(ReadSetting("BVDepthColorFactor"), 7);
    EXPECT_EQ(ReadSetting("BVBaseTileMCMode"), 1);
    EXPECT_GT(m_services->m_invalidateCount, invalidated);

    // Cancelled: nothing is taken over, the view is repainted all the same.
    m_services->m_dialogScript = [](QDialog& dialog) {
        dialog.show();
        dialog.reject();
        return dialog.result();
    };
    m_view->OnCommand(32999);
    EXPECT_EQ(layer.m_depthColorFactor, 7);
}

// A settings dialog whose Browse button opened a chooser, then cancelled (Cancel, Escape and the
// close box answer alike), leaves the profile's bytes as they were: neither the folder the
// chooser remembers nor the type it offered is kept. OK keeps them with the settings.
TEST_F(SettingsCommandsTest, ADialogCancelledAfterItsChooserLeavesTheProfileAsItWas) {
    platform::ScriptedPrompts& prompts = m_services->m_prompts;
    // Has the scripted choosers remember their folders in the profile under test; otherwise Cancel
    // would have nothing to undo.
    prompts.RememberFoldersIn(&Profile());
    //! The folders the profile's choosers remember.
    const auto remembered = [this] {
        QSettings ini(Profile().FilePath(), QSettings::IniFormat);
        ini.beginGroup(QLatin1String(platform::kFileDialogSection));
        QStringList folders;
        // Collects the values and ignores the keys, so the test does not depend on how a chooser
        // names its entry.
        for (const QString& key : ini.childKeys()) folders << ini.value(key).toString();
        return folders;
    };
    const struct {
        const char* name;
        int command;
        const char* browse; // the button's object name
        const char* file;   // the file chosen in the row's folder, none: the folder itself
    } rows[] = {
        {"auto save folder", 577, "BrowseASDirectory", ""},
        {"auto save index", 577, "BrowseAAddDBPathFile", "lake.mvi"},
        {"background map calibration", 584, "1214", "map.kml"},
        {"background map chart", 584, "1217", "chart.kap"},
        {"Brevanta world map", 32999, "2047", ""},
        {"Brevanta regional map", 32999, "2048", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row has a folder of its own, so one remembered by an earlier row cannot satisfy the
        // check after OK.
        const QString folder = m_dir.file(QString::fromLatin1(row.name));
        ASSERT_TRUE(QDir().mkpath(folder));
        // Cancel has to run first. After OK the folder is already in the profile, and a Cancel
        // that wrongly wrote it again could leave the same bytes.
        for (const bool ok : {false, true}) {
            SCOPED_TRACE(ok ? "OK" : "Cancel");
            const testsupport::Bytes before = testsupport::FileBytes(Profile().FilePath());
            // An empty file name starts with the terminating zero, so the folder itself is queued;
            // "lake.mvi" gives the folder, a slash and lake.mvi.
            prompts.QueuePath(*row.file ? folder + '/' + row.file : folder);
            bool clicked = false;
            m_services->m_dialogScript = [&row, &clicked, ok](QDialog& dialog) {
                dialog.show();
                const QString name = QString::fromLatin1(row.browse);
                if (auto* browse = dialog.findChild<QPushButton*>(name)) {
                    // click() returns after the button's handler has run, so the chooser has taken
                    // the queued path before the dialog is closed.
                    browse->click();
                    clicked = true;
                }
                if (ok)
                    dialog.accept();
                else
                    dialog.reject();
                return dialog.result();
            };
            m_view->OnCommand(row.command);
            // Without this, a renamed button would let the Cancel case pass with no chooser
            // opened.
            ASSERT_TRUE(clicked);
            if (ok)
                EXPECT_TRUE(remembered().contains(folder)) << remembered().join(' ').toStdString();
            else
                EXPECT_EQ(testsupport::FileBytes(Profile().FilePath()), before);
        }
    }
}
