/*
 * Checks how the chart view drives its live link through the shell: saving NMEA settings, running
 * the sentence monitor and accepting registered messages. A fake dialog object is handed to the
 * view's services; the view's commands call back into it, and the tests compare what it recorded
 * with the view and the stored settings afterwards.
 */
#include "acquire/nmea_com_set.h"
#include "app/registered_messages.h"
#include "platform/messages.h"
#include "view/chart_view_fixture.h"
#include "view/view_dialogs.h"

namespace {

//! Plays the user in the live link's dialogs.
class LiveDialogs : public ViewDialogs {
public:
    bool AskDataType(int*, int*) override { return true; }
    bool AskTide(CTideCorr&) override { return true; }
    bool ConfirmStartTime(CAbsTime&) override { return false; }
    import::ShpColumnChooser* ColumnChooser() override { return nullptr;
}

    bool EditLiveSources(CNMEAComSet& set) override {
    ++edits;
    // Changes the set even when the answer will be Cancel, so a view that saved regardless of the
    // result would be caught.
    set.m_comMode = 1;
    set.m_sounderSent = "SDDBT";
    return pressOk;
}
void ShowNmeaMonitor(CShowNMEA& monitor) override {
    monitorRunning = monitor.m_running;
    keptLines = monitor.m_keptLines;
    // Sampled while the dialog is up, since the flag is cleared again by the time the command
    // returns.
    monitorOn = linkMonitorFlag ? linkMonitorFlag->load() : -1;
}

bool pressOk = true;
int edits = 0;
// -1 differs from both 0 and 1, so a monitor never shown cannot pass for a stopped one.
int monitorRunning = -1, keptLines = -1, monitorOn = -1;
std::atomic<int>* linkMonitorFlag = nullptr;
}; // namespace

class ViewLiveLinkTest : public ChartViewTest {};

} // namespace

TEST_F(ViewLiveLinkTest, NmeaSettingsAreSavedOnlyOnOk) {
    auto view = MakeView();
    LiveDialogs dialogs;
    m_services->SetDialogs(&dialogs);
    dialogs.pressOk = false;
    view->OnNmeaComSettings();
    EXPECT_EQ(dialogs.edits, 1);
    EXPECT_EQ(ReadSetting("ComMode"), -12345);

    dialogs.pressOk = true;
    view->OnNmeaComSettings();
    EXPECT_EQ(ReadSetting("ComMode"), 1);
    EXPECT_EQ(Profile().GetProfileString(platform::kProgramSection, "SounderSent", {}), "SDDBT");

    // Without the shell's dialogs the command does nothing.
    m_services->SetDialogs(nullptr);
    view->OnNmeaComSettings();
    // Still 2: the third call never reached the detached fake.
    EXPECT_EQ(dialogs.edits, 2);
}

TEST_F(ViewLiveLinkTest, ShowNmeaRunsTheMonitorWhileItIsShown) {
    auto view = MakeView();
    LiveDialogs dialogs;
    dialogs.linkMonitorFlag = &view->m_nmeaComSet.m_monitorOn;
    m_services->SetDialogs(&dialogs);
    view->m_nmeaComSet.m_showNmea.m_keptLines = 3;
    view->OnShowNmea();
    EXPECT_EQ(dialogs.monitorRunning, 1);
    // The 3 set before the command has become 48 when the dialog opens.
    EXPECT_EQ(dialogs.keptLines, 48);
    EXPECT_EQ(dialogs.monitorOn, 1);
    EXPECT_EQ(view->m_nmeaComSet.m_monitorOn.load(), 0);
}

TEST_F(ViewLiveLinkTest, OnlyTheLinksMessagesAreTaken) {
    auto view = MakeView();
    EXPECT_FALSE(
        view->OnRegisteredMessage(platform::RegisterWindowMessage("UWM_KVR_SLAB_DRAW_SYNC"), 0, 0));
    EXPECT_FALSE(view->OnRegisteredMessage(0, 0, 0));
    // No connection: the handlers find no socket and change nothing.
    EXPECT_TRUE(view->OnRegisteredMessage(UWM_KVR_QVENETSONARUDP2D, -1, 1));
    EXPECT_TRUE(view->OnRegisteredMessage(UWM_KVR_QVENETGPS, -1, 1));
    EXPECT_EQ(view->m_enetLink.m_sonar2D.m_goodFrames, 0);
}
