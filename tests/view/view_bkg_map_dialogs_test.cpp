// The background map's two dialogs as the chart view's commands open them with the program's
// dialogs: "Background Map" (584) over the engine's settings, and "Adjust Background Map…"
// over the offset.
#include "app/qt_view_dialogs.h"
#include "app/registered_messages.h"
#include "chart_view_fixture.h"
#include "layers/bkg_adjust_dialog.h"
#include "support/message_recorder.h"
#include "view/view_commands.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Joins a chart view to the program's own dialogs, with a message recorder in the place of the
// main window. A command goes from the view through the scripted services to the real dialog, and
// the results are read from the shared background map, the saved settings and the recorded
// messages.
class BkgDialogsTest : public ChartViewTest {
protected:
    void SetUp() override {
        ChartViewTest::SetUp();
        m_view = MakeView();
        m_view->ExchangeSettings(true);
        // The real dialogs sit on top of the scripted services, so file choosers and modal dialogs
        // still get their answers from the test and nothing waits for a user.
        m_dialogs = std::make_unique<QtViewDialogs>(*m_services);
        m_services->SetDialogs(m_dialogs.get());
        m_view->AttachLiveLink(&m_frameWindow, nullptr);
    }
    void TearDown() override {
        // The dialogs were built on the fixture's services, so they and the view have to go before
        // the base class tears down.
        m_dialogs.reset();
        m_view.reset();
        ChartViewTest::TearDown();
    }
    template <class W>
    static W* Child(QWidget& w, const char* name) {
        // Controls are looked up by object name, which is the control's number, with a suffix for
        // a radio button within its group. A wrong name is reported here, but the null is still
        // returned and the callers use it unchecked, so a crash after this message points to the
        // name.
        W* child = w.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    // The adjust dialog is modeless and the command does not return it, so it is searched for
    // among the top-level windows. Only a visible one counts, as a closed dialog may still exist.
    CBkgAdjustDialog* OpenAdjustDialog() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = dynamic_cast<CBkgAdjustDialog*>(w); d && d->isVisible()) return d;
        return nullptr;
    }

    std::unique_ptr<CKelvorPCView> m_view;
    std::unique_ptr<QtViewDialogs> m_dialogs;
    testsupport::MessageRecorder m_frameWindow;
};

TEST_F(BkgDialogsTest, TheSettingsDialogShowsAndTakesTheEngineValues) {
    CBkgMap& bkg = Context().m_bkgMap;
    bkg.m_source = 1;
    bkg.m_enMapTypeV2 = 4;
    bkg.m_bsbLoadAll = 1;
    bkg.m_enMaxZoom = 2;
    bkg.m_custMapPathFile = QStringLiteral("/maps/old.kml");
    // The choosers take the queued paths in order: the first click below gets lake.map with filter
    // 3, the second gets bay.kap. Swapping the clicks would swap the files.
    m_services->m_prompts.QueuePath(QStringLiteral("/maps/lake.map"));
    m_services->m_prompts.QueueFilterIndex(3);
    m_services->m_prompts.QueuePath(QStringLiteral("/charts/bay.kap"));
    // The script runs while the command is being handled, so it must be set first; once OnCommand
    // returns the dialog is finished. Its checks on opening cover the values set above, before any
    // control is touched.
    m_services->m_dialogScript = [](QDialog& d) {
        d.show();
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Background Map"));
        EXPECT_TRUE(Child<QRadioButton>(d, "1365_1")->isChecked());
        EXPECT_EQ(Child<QComboBox>(d, "1156")->currentText(), QStringLiteral("USGS Imagery Topo"));
        EXPECT_TRUE(Child<QCheckBox>(d, "1364")->isChecked());
        // The stored zoom is a choice and not the level itself: 2 shows as 16, just as map type 4
        // shows as a name.
        EXPECT_EQ(Child<QComboBox>(d, "1136")->currentText(), QStringLiteral("16"));
        EXPECT_EQ(Child<QComboBox>(d, "2057")->currentText(), QStringLiteral("Default"));
        Child<QPushButton>(d, "1214")->click();
        Child<QPushButton>(d, "1217")->click();
        Child<QRadioButton>(d, "1365_2")->setChecked(true);
        Child<QRadioButton>(d, "1361")->setChecked(true);
        Child<QCheckBox>(d, "2016")->setChecked(false);
        d.accept();
        return d.result();
    };
    m_view->OnCommand(584);
    EXPECT_EQ(bkg.m_source, 2);
    EXPECT_EQ(bkg.m_custMapPathFile, QStringLiteral("/maps/lake.map"));
    EXPECT_EQ(bkg.m_bsbPathFile, QStringLiteral("/charts/bay.kap"));
    EXPECT_EQ(bkg.m_custMapDef, 1);
    EXPECT_EQ(bkg.m_antiAlias, 0);
    // The map type was not touched in the dialog, so OK must write back the same 4.
    EXPECT_EQ(bkg.m_enMapTypeV2, 4);
    EXPECT_EQ(ReadSetting("BkgSourceMV"), 2); // saved after OK
    EXPECT_EQ(ReadSetting("BkgCalibFType"), 3);
    // The titles in this order show that each button opened its own chooser.
    EXPECT_EQ(m_services->m_prompts.ChooserTitles(),
              (QStringList{QStringLiteral("Select map calibration file"),
                           QStringLiteral("Select BSB Chart")}));

    // Cancel keeps the engine's values.
    m_services->m_dialogScript = [](QDialog& d) {
        // Source 3 is picked and then dropped, so the 2 accepted by the first round has to remain.
        Child<QRadioButton>(d, "1365_3")->setChecked(true);
        d.reject();
        return d.result();
    };
    m_view->OnCommand(584);
    EXPECT_EQ(bkg.m_source, 2);
}

TEST_F(BkgDialogsTest, TheAdjustCommandOpensTheOffsetDialog) {
    CBkgMap& bkg = Context().m_bkgMap;
    const viewcmd::Command* command = viewcmd::Find(viewcmd::kAdjustBackgroundMap);
    ASSERT_NE(command, nullptr);
    EXPECT_STREQ(command->label, "Adjust Background Map\u2026");
    CmdUI ui;
    bkg.m_layerOn = 0;
    // The view knows the command whether or not the layer is on, so the call returns true both
    // times and only the enabled flag follows the layer.
    ASSERT_TRUE(m_view->OnUpdateCommand(viewcmd::kAdjustBackgroundMap, ui));
    EXPECT_FALSE(ui.enabled);
    bkg.m_layerOn = 1;
    m_view->OnUpdateCommand(viewcmd::kAdjustBackgroundMap, ui);
    EXPECT_TRUE(ui.enabled);

    m_view->m_metricLengths = 0;
    ASSERT_TRUE(m_view->OnCommand(viewcmd::kAdjustBackgroundMap));
    CBkgAdjustDialog* dialog = OpenAdjustDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Adjust Background Map"));
    QLabel* text = Child<QLabel>(*dialog, "1033");
    EXPECT_EQ(text->text(), QStringLiteral("No offset."));

    // One press moves the map by a metre, shown as 3.3 ft while lengths are not metric.
    Child<QPushButton>(*dialog, "1022")->click(); // North
    EXPECT_EQ(text->text(), QStringLiteral("X: 0.0ft, Y: 3.3ft"));
    Child<QPushButton>(*dialog, "1028")->click(); // East
    Child<QPushButton>(*dialog, "1024")->click(); // West
    // East and West cancel out, so X is back at 0.0 and the North press is still there.
    EXPECT_EQ(text->text(), QStringLiteral("X: 0.0ft, Y: 3.3ft"));
    Child<QPushButton>(*dialog, "1031")->click(); // Reset
    EXPECT_EQ(text->text(), QStringLiteral("No offset."));
    Child<QPushButton>(*dialog, "1028")->click();
    Child<QPushButton>(*dialog, "1024")->click();
    // The text depends on the offset and not on the Reset button: two opposite presses give it as
    // well.
    EXPECT_EQ(text->text(), QStringLiteral("No offset."));
    Child<QPushButton>(*dialog, "1026")->click(); // South
    EXPECT_EQ(bkg.m_adjust.m_offsetNorth, -1.0);

    // Every press posted the redraw to the main window.
    ASSERT_TRUE(testsupport::ProcessEventsUntil(
        [this] { return m_frameWindow.Count(UWM_KVR_REDRAW) == 7; }));
    for (const testsupport::Message& m : m_frameWindow.received)
        if (m.message == UWM_KVR_REDRAW) {
            EXPECT_EQ(m.wParam, 0);
            EXPECT_EQ(m.lParam, 0);
        }

    // Opening it again brings up the same dialog, now in metres.
    m_view->m_metricLengths = 1;
    m_view->OnCommand(viewcmd::kAdjustBackgroundMap);
    // The same pointer proves that no second dialog was made, and it keeps the label found earlier
    // valid.
    EXPECT_EQ(OpenAdjustDialog(), dialog);
    // The offset is held in metres, so the South press reads as -1.0 without conversion. Reopening
    // refreshed the unit and kept the offset.
    EXPECT_EQ(text->text(), QStringLiteral("X: 0.0m, Y: -1.0m"));
    dialog->close();
}

} // namespace
