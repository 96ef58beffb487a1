// The sonar lab's per-ping tools on several threads: the depths they give, and the bytes Save
// writes after them, are those of one thread, whatever the number of threads and wherever the
// blocks of pings begin.
#include "sonar/sonar_lab.h"

#include "platform/clock.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "sonar/bottom_detector.h"
#include "platform/random_access_file.h"
#include "sonar/channel_files.h"
#include "sonar/sonar_lab_doc.h"

#include "byte_writers.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <thread>

namespace {

//! Enough pings for several blocks of the threads: a bottom that wanders, with noise, a stretch
//! of pings without an echo and pings recorded without depth.
synthetic::Bytes Channel(int pings) {
    std::vector<synthetic::SonPing> v;
    uint32_t noise = 12345;
    for (int i = 0; i < pings; ++i) {
        synthetic::SonPing p;
        p.timeMs = 100 * i;
        p.northing = 7800000 + i;
        p.frequency = 200000;
        p.depthDm = i % 97 == 0 ? -10000 : 20 + (i % 50);
        const int count = 180 + (i % 3) * 20;
        p.samples.resize(size_t(count));
        const int bottom = 60 + (i * 7) % 90;
        const bool silent = i >= 5000 && i < 5040;
        for (int k = 0; k < count; ++k) {
            noise = noise * 1103515245u + 12345u;
            int v = int((noise >> 16) % 40);
            if (!silent && k >= bottom) v += k - bottom < 12 ? 200 : 90;
            p.samples[size_t(k)] = uint8_t(std::min(v, 255));
        }
        v.push_back(std::move(p));
    }
    return synthetic::SonFile(synthetic::kSon67, v);
}

class SonarLabThreads : public ::testing::Test {
protected:
    QTemporaryDir dir;
    platform::Profile profile{dir.filePath(QStringLiteral("p.ini"))};
    platform::ManualClock clock;
    platform::ScriptedPrompts prompts;
    synthetic::Bytes bytes = Channel(9000);

    QString Write(const QString& name) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        return path;
    }
    std::unique_ptr<CSonarLab> Open(const QString& path, int threads) {
        auto lab = std::make_unique<CSonarLab>(&profile, &clock);
        lab->m_prompts = &prompts;
        EXPECT_TRUE(lab->OpenSonarFile(path, false));
        lab->InitAfterOpen(nullptr, nullptr);
        lab->SetAreaWidth(3000);
        lab->m_firstPing = 4321; // the frame tools work on pings 4321 .. 7320
        lab->SetAreaWidth(3000);
        lab->m_threads = threads;
        return lab;
    }
    static std::vector<double> Depths(const CSonarLab& lab) {
        std::vector<double> d;
        for (const CKvrData& p : lab.m_pings) d.push_back(p.aux1);
        return d;
    }
    static QByteArray ReadAll(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(SonarLabThreads, EveryToolGivesTheDepthsAndBytesOfOneThread) {
    const struct {
        const char* tool;
        std::function<void(CSonarLab&)> run;
    } tools[] = {
        {"detector, all", [](CSonarLab& lab) { lab.RefineDepthByDetector(true, false); }},
        {"detector, frame", [](CSonarLab& lab) { lab.RefineDepthByDetector(false, false); }},
        {"detector ping by ping, all", [](CSonarLab& lab) { lab.RefineDepthByDetector(true, true); }},
        {"edge search, all", [](CSonarLab& lab) { lab.RefineDepthBySearch(true); }},
    };
    for (const auto& tool : tools) {
        SCOPED_TRACE(tool.tool);
        std::vector<double> one;
        QByteArray oneBytes;
        for (int threads : {1, 3, 8}) {
            SCOPED_TRACE(threads);
            const QString path = Write(QStringLiteral("B001.SON"));
            auto lab = Open(path, threads);
            tool.run(*lab);
            prompts.QueueAnswer(platform::IDNO); // no backup copy
            ASSERT_TRUE(lab->Save());
            const std::vector<double> depths = Depths(*lab);
            const QByteArray written = ReadAll(path);
            if (threads == 1) {
                one = depths;
                oneBytes = written;
                // The tool changed the line, so the bytes compared hold its depths.
                EXPECT_NE(written, QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                              qsizetype(bytes.size())));
                continue;
            }
            ASSERT_EQ(depths.size(), one.size());
            EXPECT_EQ(std::memcmp(depths.data(), one.data(), depths.size() * sizeof(double)), 0);
            EXPECT_TRUE(written == oneBytes);
        }
    }
}

// The tracker fed its pings' detections from several threads gives the depths it gives when
// each ping is added in turn.
TEST_F(SonarLabThreads, TheTrackerOverManyThreadsFollowsThePingsInTurn) {
    const QString path = Write(QStringLiteral("B001.SON"));
    auto lab = Open(path, 8);
    std::vector<double> want(size_t(lab->m_pingCount));
    {
        CBottomDetector detector;
        int64_t at = 0;
        for (int i = 0; i < lab->m_pingCount; ++i) {
            const CKvrData& p = lab->m_pings[i];
            at += 67;
            want[size_t(i)] = detector.AddPing(bytes.data() + at, p.attr, 0, p.aux2, 0, 1);
            at += p.attr;
        }
    }
    std::vector<double> before = Depths(*lab);
    lab->RefineDepthByDetector(true, false);
    // Moved back by the tracker's delay of four pings; no bottom (0 m) keeps the depth.
    for (int i = 0; i < lab->m_pingCount; ++i) {
        const double found = i + 4 < lab->m_pingCount ? want[size_t(i + 4)] : want[size_t(i)];
        EXPECT_EQ(lab->m_pings[i].aux1, found > 0.0 ? found : before[size_t(i)]) << i;
    }
}

// The lab's opening and the track read convert the pings' positions over the threads once the
// headers are read: each ping gets the position its own record gives, wherever the pieces of the
// threads begin, pings that share a fix included, and a ping without position, or with a
// northing beyond the projection, is marked as one without.
TEST_F(SonarLabThreads, EveryPingGetsItsOwnPositionOnAnyNumberOfThreads) {
    std::vector<synthetic::SonPing> pings(70000);
    for (int i = 0; i < int(pings.size()); ++i) {
        synthetic::SonPing& p = pings[size_t(i)];
        p.timeMs = 100 * i;
        p.frequency = 455000;
        // Runs of seven pings share a fix; between some of them the easting alone changes.
        p.northing = 7800000 + (i / 14) * 3;
        p.easting = 1300000 + (i / 7) * 2;
        if (i % 1000 == 500) p.northing = p.easting = 0; // no position
        if (i % 1000 == 700) p.northing = 16000000;      // beyond the projection
        p.samples.assign(20, uint8_t(i % 200));
    }
    bytes = synthetic::SonFile(synthetic::kSon67, pings);
    const QString path = Write(QStringLiteral("B002.SON"));
    const auto expected = [&](int i) {
        CKvrData want;
        want.lon = 0.0;
        sonarlog::SonPosition(pings[size_t(i)].easting, pings[size_t(i)].northing, want);
        return want;
    };
    for (int threads : {1, 3, 8}) {
        SCOPED_TRACE(threads);
        CSonarLab lab(&profile, &clock);
        lab.m_threads = threads;
        ASSERT_TRUE(lab.OpenSonarFile(path, false));
        ASSERT_EQ(lab.m_pingCount, int(pings.size()));
        for (int i = 0; i < lab.m_pingCount; ++i) {
            const CKvrData want = expected(i);
            ASSERT_EQ(lab.m_pings[i].lat, want.lat) << i;
            ASSERT_EQ(lab.m_pings[i].lon, want.lon) << i;
        }
    }
    platform::RandomAccessFile file;
    ASSERT_TRUE(file.Open(path.toStdString()));
    CKvrDataArray track;
    sonarlog::ReadSonTrack(file, track);
    ASSERT_EQ(track.size(), pings.size());
    for (int i = 0; i < int(track.size()); ++i) {
        const CKvrData want = expected(i);
        ASSERT_EQ(track[size_t(i)].lat, want.lat) << i;
        ASSERT_EQ(track[size_t(i)].lon, want.lon) << i;
    }
}

//! A clock whose every reading is 400 ms after the one before.
class StridingClock : public platform::Clock {
public:
    uint32_t TickCount() const override { return m_tick += 400; }
    int32_t Now() const override { return 0; }

private:
    mutable uint32_t m_tick = 0;
};

// A command over the whole channel that lasts more than a second shows how far it is, rising,
// and takes the bar back to 0 when it ends; one that ends within the second shows nothing.
TEST_F(SonarLabThreads, AWholeChannelCommandOfMoreThanASecondShowsHowFarItIs) {
    const QString path = Write(QStringLiteral("B001.SON"));
    for (bool slow : {false, true}) {
        SCOPED_TRACE(slow);
        StridingClock striding;
        platform::Clock* ticks = slow ? static_cast<platform::Clock*>(&striding) : &clock;
        auto lab = std::make_unique<CSonarLab>(&profile, ticks);
        ASSERT_TRUE(lab->OpenSonarFile(path, false));
        lab->m_threads = 1;
        std::vector<int> shown;
        lab->m_progress = [&](int percent) { shown.push_back(percent); };
        lab->RefineDepthByDetector(true, false);
        if (!slow) {
            EXPECT_TRUE(shown.empty());
            continue;
        }
        ASSERT_GE(shown.size(), 3u);
        EXPECT_EQ(shown.back(), 0);
        for (size_t k = 1; k + 1 < shown.size(); ++k) EXPECT_GT(shown[k], shown[k - 1]);
        EXPECT_LE(shown[shown.size() - 2], 100);
    }
}

// Long work keeps the window drawn: the opening and the depth tools call the lab's m_keepGoing
// as they go, on the calling thread, and where the user stops them (it answers false) they leave
// everything as it was: the opening fails with no pings and says it was stopped, a tool changes no
// depth, on one thread and on several.
TEST_F(SonarLabThreads, LongWorkKeepsTheWindowDrawnAndAStopChangesNothing) {
    const QString path = Write(QStringLiteral("B001.SON"));
    for (const int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        auto lab = Open(path, threads);
        const std::vector<double> before = Depths(*lab);
        int asked = 0;
        const std::thread::id caller = std::this_thread::get_id();
        bool onCaller = true;
        lab->m_keepGoing = [&] {
            ++asked;
            onCaller = onCaller && std::this_thread::get_id() == caller;
            return true;
        };
        lab->RefineDepthByDetector(true, false);
        EXPECT_GT(asked, 0);
        EXPECT_TRUE(onCaller);
        EXPECT_FALSE(lab->m_stopped);
        EXPECT_NE(Depths(*lab), before);

        const std::vector<double> refined = Depths(*lab);
        for (const auto& tool : std::vector<std::function<void()>>{
                 [&] { lab->RefineDepthByDetector(true, false); },
                 [&] { lab->RefineDepthByDetector(true, true); },
                 [&] { lab->RefineDepthBySearch(true); }}) {
            lab->m_keepGoing = [] { return false; };
            lab->m_edited = 0;
            tool();
            EXPECT_TRUE(lab->m_stopped);
            EXPECT_EQ(Depths(*lab), refined);
            EXPECT_EQ(lab->m_edited, 0);
        }
    }
    // The opening: stopped, nothing is open.
    CSonarLab lab(&profile, &clock);
    int asked = 0;
    lab.m_keepGoing = [&] { return ++asked < 1; };
    EXPECT_FALSE(lab.OpenSonarFile(path, false));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(lab.m_stopped);
    EXPECT_FALSE(lab.HasData());
    EXPECT_FALSE(lab.m_file.isOpen());
    lab.m_keepGoing = [] { return true; };
    EXPECT_TRUE(lab.OpenSonarFile(path, false));
    EXPECT_FALSE(lab.m_stopped);
    EXPECT_EQ(lab.m_pingCount, 9000);
}

} // namespace

namespace {

// Save As of a channel larger than a piece of the copy's flush: its commit (the disk's last
// flush, the rename) waits on a thread of its own, and the window is drawn until the copy is in
// place, the last time with the copy there, so no pause at the end is longer than the others.
TEST_F(SonarLabThreads, SaveAsOfALargeChannelKeepsTheWindowDrawnUntilTheCopyIsInPlace) {
    std::vector<synthetic::SonPing> pings(400);
    for (int i = 0; i < 400; ++i) {
        pings[size_t(i)].timeMs = 100 * i;
        pings[size_t(i)].northing = 7800000 + i;
        pings[size_t(i)].samples.assign(90000, uint8_t(i));
    }
    bytes = synthetic::SonFile(synthetic::kSon67, pings);
    ASSERT_GT(bytes.size(), size_t(32) << 20); // more than one piece of the copy's flush
    const QString path = Write(QStringLiteral("B001.SON"));
    const QString copy = dir.filePath(QStringLiteral("copy.SON"));
    CKelvorPCSonarLabDoc doc;
    doc.SetPrompts(&prompts);
    CSonarLab lab(&profile, &clock);
    lab.m_prompts = &prompts;
    ASSERT_TRUE(lab.OpenSonarFile(path, false));
    doc.m_lab = &lab;
    lab.m_pings[3].aux1 += 1.0;
    lab.NoteDepthsChanged();
    std::vector<bool> inPlace;
    lab.m_keepGoing = [&] {
        clock.Advance(50);
        inPlace.push_back(QFileInfo::exists(copy));
        return true;
    };
    ASSERT_TRUE(doc.OnSaveDocument(copy));
    EXPECT_TRUE(prompts.Messages().empty());
    ASSERT_FALSE(inPlace.empty());
    EXPECT_FALSE(inPlace.front());
    EXPECT_TRUE(inPlace.back());
    EXPECT_EQ(lab.m_path, copy);
    EXPECT_FALSE(lab.HasUnsavedDepths());
    EXPECT_EQ(QFileInfo(copy).size(), qint64(bytes.size()));
}

} // namespace
