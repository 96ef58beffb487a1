/*
 * Plays short sentence files through the demo replay of CNMEAComSet and checks what is posted,
 * counted and stored, and how long the replay waits. A $TIME line gives the time of the sentence
 * before it, and the step from one time to the next, divided by m_replaySpeedDivisor, is slept.
 * The fixture's sleeper only adds up the milliseconds, so the sum shows the pacing without real
 * waiting. Play waits for m_demoRunning to fall to 0 before the tests count.
 */
#include "acquire/nmea_com_set.h"

#include "app/registered_messages.h"
#include "platform/clock.h"
#include "platform/prompts.h"
#include "support/message_recorder.h"
#include "support/temp_dir.h"

#include <QFile>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

using testsupport::MessageRecorder;
using testsupport::ProcessEventsUntil;

namespace {

//! A sleeper that takes no time and records the replay's virtual clock.
struct VirtualSleeper {
    std::mutex lock;
    long long now = 0;
    void Sleep(int ms) {
        std::lock_guard g(lock);
        now += ms;
    }
};

class DemoReplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_link.Attach(&m_frame, &m_prompts, &m_clock);
        m_link.m_replaySpeedDivisor = 6;
        m_link.m_demoSleep = [this](int ms) { m_sleeper.Sleep(ms); };
    }
    void TearDown() override { m_link.StopDemo(); }

    // The file is written out and closed when f goes out of scope, before the link gets the path;
    // a second call replaces the text.
    QString Write(const QByteArray& text) {
        const QString path = m_dir.file(QStringLiteral("demo.add"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    }
    //! Plays `text` to its end.
    void Play(const QByteArray& text) {
        m_link.m_demoFile = Write(text);
        ASSERT_EQ(m_link.StartDemo(), 1);
        ASSERT_TRUE(ProcessEventsUntil([this] { return m_link.m_demoRunning == 0; }));
        m_link.StopDemo();
        // Messages are posted, so the last ones may still be queued when the replay ends; this
        // lets them reach m_frame before a test counts them.
        testsupport::ProcessEventsFor(20);
    }

    testsupport::TempDir m_dir;
    MessageRecorder m_frame;
    platform::ScriptedPrompts m_prompts;
    platform::ManualClock m_clock;
    VirtualSleeper m_sleeper;
    // Declared last and so destroyed first, while the frame, prompts, clock and sleeper it uses
    // still exist.
    CNMEAComSet m_link;
};

} // namespace

TEST_F(DemoReplayTest, ASentenceWithAByteNotAllowedOrCutShortIsDroppedAndCountedFromTheStart) {
    m_link.m_showNmea.CountDropped(CShowNMEA::QueueFull); // from an earlier link
    // The literal is split after \x01 because a hex escape takes in the hex digits that follow,
    // here the 0 of 3.0. The three sentences without a star and two digits at their end are the
    // ones cut short.
    Play("$SDDBT,9.8,f,3.0,M,1.6,F*00\r\n$TIME100,\n"
         "$SDDBT,9.8,f,3.\x01"
         "0,M,1.6,F*00\r\n$TIME200,\n"
         "$SDDBT,22.9,f,7\r\n$TIME300,\n"
         "$GPGGA,1,5700.0,N,011\r\n$TIME400,\n"
         "$YXMTW,1\r\n$TIME500,\n");
    EXPECT_EQ(m_frame.Count(UWM_KVR_VERTDATA), 1);
    EXPECT_EQ(m_frame.Count(UWM_KVR_GPSDATA), 0);
    EXPECT_EQ(m_frame.Count(UWM_KVR_TEMPDATA), 0);
    const CShowNMEA& counts = m_link.m_showNmea;
    EXPECT_EQ(counts.Dropped(CShowNMEA::BadBytes), 1u);
    EXPECT_EQ(counts.Dropped(CShowNMEA::CutShort), 3u);
    // 1 + 3 = 4: the QueueFull drop counted before the start is gone, otherwise this would be 5.
    EXPECT_EQ(counts.DroppedTotal(), 4u);
}

TEST_F(DemoReplayTest, TheMonitorListsTheReplayedSentencesAndKeepsTheCountsUntilTheNextStart) {
    m_link.m_showNmea.m_running = 1;
    m_link.m_monitorOn = 1;
    Play("$SDDBT,9.8,f,3.0,M,1.6,F*00\r\n$TIME100,\n"
         "$SDDBT,22.9,f,7\r\n$TIME300,\n");
    ASSERT_TRUE(m_link.m_showNmea.Drain());
    const std::deque<QString>& lines = m_link.m_showNmea.Lines(0);
    ASSERT_EQ(lines.size(), 2u);
    // The newest line comes first, so the sentence replayed first is at index 1. The cut one is
    // listed although it counts as dropped.
    EXPECT_EQ(lines[1], QStringLiteral("$SDDBT,9.8,f,3.0,M,1.6,F*00"));
    EXPECT_EQ(lines[0], QStringLiteral("$SDDBT,22.9,f,7"));
    // The replay has ended: its count stays for the monitor until a link or replay starts.
    EXPECT_EQ(m_link.m_showNmea.Dropped(CShowNMEA::CutShort), 1u);
}

TEST_F(DemoReplayTest, SentencesArePostedAtTheirTimesOverTheDivisor) {
    Play("$GPGGA,1,5700.0,N,01100.0,E,1,08,1.0,0,M,,,,*00\r\n$TIME6000,\n"
         "$SDDBT,9.8,f,3.0,M,1.6,F*00\r\n$TIME12000,\n"
         "$GPGLL,5700.0,N,01100.0,E*00\r\n$TIME13000,\n"
         "$GPRMC,1,A,5700.0,N,01100.0,E*00\r\n$TIME14000,\n"
         "$YXMTW,12.5,C*00\r\n$TIME3000,\n");
    EXPECT_EQ(m_frame.Count(UWM_KVR_GPSDATA), 1);
    EXPECT_EQ(m_frame.Count(UWM_KVR_VERTDATA), 1);
    EXPECT_EQ(m_frame.Count(UWM_KVR_TEMPDATA), 1);
    ASSERT_EQ(m_frame.received.size(), 3u); // GLL and RMC are not passed on
    // 6000/6 before the first, 1000 more before the second, 2000/6 for the skipped two; the
    // smaller time last posts at once.
    EXPECT_EQ(m_sleeper.now, 1000 + 1000 + 166 + 166);
    uint32_t tick = 0;
    ASSERT_TRUE(m_link.TakeSentence(CNMEAComSet::SounderSlot));
    ASSERT_TRUE(m_link.TakeSentence(CNMEAComSet::TemperatureSlot));
    EXPECT_EQ(m_link.StoredSentence(CNMEAComSet::SounderSlot, &tick).substr(0, 6), "$SDDBT");
    EXPECT_EQ(tick, 12000u);
    EXPECT_EQ(m_link.StoredSentence(CNMEAComSet::TemperatureSlot, &tick).substr(0, 6), "$YXMTW");
    EXPECT_EQ(tick, 3000u);
}

TEST_F(DemoReplayTest, TimeLinesWithoutATimeAreSkipped) {
    Play("$SDDBT,1,f,2.0,M*00\r\n$TIMEx,\n$TIME,\n$TIME600,\n");
    EXPECT_EQ(m_frame.Count(UWM_KVR_VERTDATA), 1);
    // Only the last line holds a number, so the whole wait is 600 / 6 = 100 ms.
    EXPECT_EQ(m_sleeper.now, 100);
}

TEST_F(DemoReplayTest, AMissingFileIsRetriedUntilStopped) {
    std::atomic<int> sleeps{0};
    // This sleeper really waits, so the number of calls shows the pace of the retries. It refers
    // to a local counter, so the replay must be stopped before the test returns.
    m_link.m_demoSleep = [&](int ms) {
        ++sleeps;
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    };
    m_link.m_demoFile = m_dir.file(QStringLiteral("missing.add"));
    ASSERT_EQ(m_link.StartDemo(), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_EQ(m_link.m_demoRunning.load(), 1);
    m_link.StopDemo();
    // About twice a second, in slices: 1 s is near 20 slices of 50 ms, never a busy loop.
    EXPECT_GE(sleeps.load(), 10);
    EXPECT_LE(sleeps.load(), 30);
    EXPECT_TRUE(m_frame.received.empty());
}

TEST_F(DemoReplayTest, SelectDemoFileStoresTheChoice) {
    m_prompts.QueuePath(QString());
    EXPECT_EQ(m_link.SelectDemoFile(), 0);
    m_prompts.QueuePath(QStringLiteral("/tmp/lake.add"));
    EXPECT_EQ(m_link.SelectDemoFile(), 1);
    EXPECT_EQ(m_link.m_demoFile, QStringLiteral("/tmp/lake.add"));
    ASSERT_FALSE(m_prompts.ChooserTitles().isEmpty());
    EXPECT_EQ(m_prompts.ChooserTitles().back(), QStringLiteral("Select demo file"));
}
