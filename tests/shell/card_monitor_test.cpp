/*
 * Checks how card monitors turn drive changes into window messages, with folders in a temporary
 * mount root standing in for cards. A change first posts a raw notification to the watching
 * object; the test then plays the frame's part and hands its code to OnShellNotify, which posts
 * the on/off message, 3 for added and 2 for removed.
 */
#include "app/registered_messages.h"
#include "layers/card_monitor.h"
#include "platform/messages.h"
#include "support/temp_dir.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Stands in for the frame window, keeping posted messages in order of arrival.
class Catcher : public QObject {
public:
    struct Got {
        int message;
        intptr_t w;
    };
    std::vector<Got> got;
    bool event(QEvent* e) override {
        if (auto* m = dynamic_cast<platform::MessageEvent*>(e)) {
            got.push_back({m->Message(), m->WParam()});
            return true;
        }
        return QObject::event(e);
    }
};

// Gives up after three seconds without reporting it, so callers assert the condition again
// afterwards.
void PumpUntil(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

TEST(CardMonitor, MountAndUnmountReachTheFrameAsOnOffCodes) {
    testsupport::TempDir mounts;
    Catcher frame;
    CCardMonitor monitor;
    monitor.m_mountRoots = {mounts.path()};
    // A missing target is refused with 1; success is 0.
    EXPECT_EQ(monitor.StartWatch(nullptr, UWM_KVR_SDMONITOR), 1);
    ASSERT_EQ(monitor.StartWatch(&frame, UWM_KVR_SDMONITOR), 0);

    ASSERT_TRUE(QDir(mounts.path()).mkdir("CARD"));
    PumpUntil([&] { return !frame.got.empty(); });
    ASSERT_EQ(frame.got.size(), 1u);
    EXPECT_EQ(frame.got[0].message, UWM_KVR_SDMONITOR);
    monitor.OnShellNotify(frame.got[0].w, 0);
    PumpUntil([&] { return frame.got.size() == 2; });
    ASSERT_EQ(frame.got.size(), 2u);
    EXPECT_EQ(frame.got[1].message, UWM_KVR_SDMONITOR_ONOFF);
    EXPECT_EQ(frame.got[1].w, 3);

    ASSERT_TRUE(QDir(mounts.path()).rmdir("CARD"));
    PumpUntil([&] { return frame.got.size() == 3; });
    ASSERT_EQ(frame.got.size(), 3u);
    monitor.OnShellNotify(frame.got[2].w, 0);
    PumpUntil([&] { return frame.got.size() == 4; });
    ASSERT_EQ(frame.got.size(), 4u);
    EXPECT_EQ(frame.got[3].w, 2);

    monitor.StopWatch();
    EXPECT_FALSE(monitor.IsWatching());
}

TEST(CardMonitor, RecordMonitorPostsItsOwnSwitch) {
    Catcher frame;
    CRecordMonitor monitor;
    // With no roots to watch, the only notifications are those the test passes in.
    monitor.m_mountRoots = {};
    ASSERT_EQ(monitor.StartWatch(&frame, UWM_KVR_SDMONITOR_REC), 0);
    monitor.OnShellNotify(SHCNE_DRIVEADD, 0);
    monitor.OnShellNotify(0x1234, 0); // not a media event
    PumpUntil([&] { return !frame.got.empty(); });
    // One more round lets a wrongly posted second message arrive before the count is checked.
    QCoreApplication::processEvents();
    ASSERT_EQ(frame.got.size(), 1u);
    EXPECT_EQ(frame.got[0].message, UWM_KVR_SDMONITOR_REC_ONOFF);
    EXPECT_EQ(frame.got[0].w, 3);
}
