/*
 * Feeds messages to the frame's relay and checks where they end up. RecordingFrame stands in for
 * the frame: its overrides, except the CreationTick query, append one string to a log, and the
 * tests build the expected strings with Call. Comparing the whole log catches a missing, extra or
 * misordered call. The return value is checked beside it: true when the frame takes the message,
 * even if nothing is passed on, false when the message is not the frame's.
 */
#include "app/message_relay.h"
#include "app/registered_messages.h"
#include "platform/messages.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

// Records what the frame did, as "what(message,w,l)" strings.
class RecordingFrame : public msgs::RelayTarget {
public:
    std::vector<std::string> log;
    // The relay reads this through CreationTick, so a test of the tick window must set it before
    // relaying.
    uint32_t creation = 100000;

    // Arguments left out are logged as 0, so a plain action reads "cardChanged(0,0,0)".
    void Add(const char* what, int m = 0, intptr_t w = 0, intptr_t l = 0) {
        log.push_back(std::string(what) + "(" + std::to_string(m) + "," + std::to_string(w) + "," +
                      std::to_string(l) + ")");
    }
    void PostToChartView(int m, intptr_t w, intptr_t l) override { Add("chart", m, w, l); }
    void PostToActiveView(int m, intptr_t w, intptr_t l) override { Add("active", m, w, l); }
    void SendToDescendants(int m, intptr_t w, intptr_t l) override { Add("send", m, w, l); }
    void InvalidateChartView() override { Add("invalidateChart"); }
    void InvalidateActiveChild() override { Add("invalidateActive"); }
    // The timer id takes the message's place and the interval that of w: timer 4 at 200 ms is
    // logged as "timer(4,200,0)".
    void SetChartViewTimer(int id, unsigned ms) override { Add("timer", id, ms); }
    uint32_t CreationTick() const override { return creation; }
    void OnCardChanged() override { Add("cardChanged"); }
    void RemoveCardSource() override { Add("cardRemoved"); }
    void StartCardWatch() override { Add("cardWatch"); }
    void StopCardWatch() override { Add("cardStop"); }
    void OnCardNotify(intptr_t w, intptr_t l) override { Add("cardNotify", 0, w, l); }
    void RefreshRecordList() override { Add("recRefresh"); }
    void ClearRecordList() override { Add("recClear"); }
    void StartRecordWatch() override { Add("recWatch"); }
    void StopRecordWatch() override { Add("recStop"); }
    void OnRecordNotify(intptr_t w, intptr_t l) override { Add("recNotify", 0, w, l); }
};

// Must build the same text as RecordingFrame::Add, or the comparisons fail whatever the relay
// does.
std::string Call(const char* what, int m, intptr_t w, intptr_t l) {
    return std::string(what) + "(" + std::to_string(m) + "," + std::to_string(w) + "," +
           std::to_string(l) + ")";
}

} // namespace

TEST(RegisteredMessages, EveryNameHasItsOwnNumberSharedWithThePlatformRegistry) {
    std::set<int> numbers;
    for (const char* name : msgs::kNames) {
        const int number = platform::RegisterWindowMessage(name);
        EXPECT_NE(number, 0) << name;
        EXPECT_TRUE(msgs::IsRegistered(number)) << name;
        numbers.insert(number);
    }
    // A set drops duplicates, so equal sizes mean that no two names share a number.
    EXPECT_EQ(numbers.size(), msgs::kNames.size());
    EXPECT_EQ(UWM_KVR_REDRAW, platform::RegisterWindowMessage("UWM_KVR_REDRAW"));
    EXPECT_FALSE(msgs::IsRegistered(0));
    // This name gets a number from the platform too, but IsRegistered accepts only the program's
    // own names.
    EXPECT_FALSE(msgs::IsRegistered(platform::RegisterWindowMessage("SOMETHING_ELSE")));
}

TEST(MessageRelay, RedrawRepaintsByItsLParam) {
    RecordingFrame frame;
    // lParam picks the repaint: 1 posts UWM_KVR_SSREDRAW to the chart view, 11 invalidates the
    // active child and 0 the chart view.
    EXPECT_TRUE(msgs::RelayFrameMessage(frame, UWM_KVR_REDRAW, 0, 1));
    EXPECT_TRUE(msgs::RelayFrameMessage(frame, UWM_KVR_REDRAW, 0, 11));
    EXPECT_TRUE(msgs::RelayFrameMessage(frame, UWM_KVR_REDRAW, 0, 0));
    EXPECT_EQ(frame.log, (std::vector<std::string>{Call("chart", UWM_KVR_SSREDRAW, 0, 0),
                                                   Call("invalidateActive", 0, 0, 0),
                                                   Call("invalidateChart", 0, 0, 0)}));
}

TEST(MessageRelay, LiveDataIsPostedOnToTheChartView) {
    RecordingFrame frame;
    // The 7 and 8 must not get through: these four are posted on with both parameters 0.
    for (int m : {UWM_KVR_GPSDATA, UWM_KVR_VERTDATA, UWM_KVR_TEMPDATA, UWM_KVR_ENET})
        EXPECT_TRUE(msgs::RelayFrameMessage(frame, m, 7, 8));
    // Heading data, unlike the four above, keeps its parameters.
    EXPECT_TRUE(msgs::RelayFrameMessage(frame, UWM_KVR_HEADDATA, 5, 27350));
    EXPECT_EQ(frame.log, (std::vector<std::string>{Call("chart", UWM_KVR_GPSDATA, 0, 0),
                                                   Call("chart", UWM_KVR_VERTDATA, 0, 0),
                                                   Call("chart", UWM_KVR_TEMPDATA, 0, 0),
                                                   Call("chart", UWM_KVR_ENET, 0, 0),
                                                   Call("chart", UWM_KVR_HEADDATA, 5, 27350)}));
}

TEST(MessageRelay, EditPointOnlyWithinItsTickWindowAfterCreation) {
    struct Case {
        uint32_t tick;
        bool passes;
    };
    RecordingFrame frame;
    frame.creation = 0xFFFFF000u; // the window wraps past zero
    // Both ends are excluded: offsets 1 and 4999 pass, 0 and 5000 do not. Zero is reached at
    // offset 4096, so creation + 4999 is tick 903, and only an unsigned difference still gives
    // 4999. One tick before creation gives 0xFFFFFFFF, far outside the window.
    const Case cases[] = {{frame.creation, false},
                          {frame.creation + 1, true},
                          {frame.creation + 4999, true},
                          {frame.creation + 5000, false},
                          {frame.creation - 1, false}};
    for (const Case& c : cases) {
        frame.log.clear();
        // A request outside the window is still taken (true), just not posted.
        EXPECT_TRUE(
            msgs::RelayFrameMessage(frame, UWM_KVR_SETEDITPT, static_cast<intptr_t>(c.tick), 42));
        EXPECT_EQ(frame.log.size(), c.passes ? 1u : 0u) << c.tick - frame.creation;
        if (c.passes) {
            EXPECT_EQ(frame.log[0],
                      Call("active", UWM_KVR_SETEDITPT, static_cast<intptr_t>(c.tick), 42));
        }
    }
}

TEST(MessageRelay, SonarSyncIsSentToDescendantsAsTheViewMessage) {
    RecordingFrame frame;
    // Only the message number changes on the way; 3 and 4 arrive as given.
    EXPECT_TRUE(msgs::RelayFrameMessage(frame, UWM_KVR_SLAB_DRAW_SYNC, 3, 4));
    EXPECT_EQ(frame.log,
              (std::vector<std::string>{Call("send", UWM_KVR_SLAB_DRAW_SYNC_VIEW, 3, 4)}));
}

TEST(MessageRelay, MonitorSwitchesActAndAlwaysSetTheChartTimer) {
    struct Case {
        int message;
        intptr_t code;
        const char* action;
    };
    // Codes 3, 2 and 1 have actions of their own; the 0 and the 7 show that other codes stop the
    // watch.
    const Case cases[] = {
        {UWM_KVR_SDMONITOR_ONOFF, 3, "cardChanged"},
        {UWM_KVR_SDMONITOR_ONOFF, 2, "cardRemoved"},
        {UWM_KVR_SDMONITOR_ONOFF, 1, "cardWatch"},
        {UWM_KVR_SDMONITOR_ONOFF, 0, "cardStop"},
        {UWM_KVR_SDMONITOR_REC_ONOFF, 3, "recRefresh"},
        {UWM_KVR_SDMONITOR_REC_ONOFF, 2, "recClear"},
        {UWM_KVR_SDMONITOR_REC_ONOFF, 1, "recWatch"},
        {UWM_KVR_SDMONITOR_REC_ONOFF, 7, "recStop"},
    };
    for (const Case& c : cases) {
        // A new frame for each case, so that the log holds just this message's two calls: the
        // action first, then the timer.
        RecordingFrame frame;
        EXPECT_TRUE(msgs::RelayFrameMessage(frame, c.message, c.code, 0));
        EXPECT_EQ(frame.log,
                  (std::vector<std::string>{Call(c.action, 0, 0, 0), Call("timer", 4, 200, 0)}))
            << c.action;
    }
}

TEST(MessageRelay, ShellNotificationsGoToTheirMonitorsAndOthersAreNotTheFrames) {
    RecordingFrame frame;
    EXPECT_TRUE(msgs::RelayFrameMessage(frame, UWM_KVR_SDMONITOR, 0x20, 9));
    EXPECT_TRUE(msgs::RelayFrameMessage(frame, UWM_KVR_SDMONITOR_REC, 0x40, 9));
    EXPECT_EQ(frame.log, (std::vector<std::string>{Call("cardNotify", 0, 0x20, 9),
                                                   Call("recNotify", 0, 0x40, 9)}));
    // UWM_KVR_SSREDRAW is what the relay itself posts to the chart view; arriving at the frame it
    // is not taken.
    for (int m : {UWM_KVR_MOVEDATA, UWM_KVR_QVENETGPS, UWM_KVR_SSREDRAW, 0})
        EXPECT_FALSE(msgs::RelayFrameMessage(frame, m, 0, 0));
}
