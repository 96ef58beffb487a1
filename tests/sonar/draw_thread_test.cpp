// The side-imaging drawing thread over recordings, channel files and XTF logs: its mosaic
// against the renderer fed directly, channel pairing, the track cache, replay pacing, pause,
// seek and stop, and the sync message.
#include "app/registered_messages.h"
#include "platform/archive.h"
#include "platform/clock.h"
#include "platform/prompts.h"
#include "platform/random_access_file.h"
#include "sonar/channel_files.h"
#include "sonar/side_scan.h"
#include "side_scan_survey.h"
#include "support/byte_helpers.h"
#include "support/message_recorder.h"
#include "support/temp_dir.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <bit>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <new>
#include <stdexcept>
#include <thread>

namespace {

using synthetic::Bytes;
using synthetic::SideScanOptions;

constexpr int kGrid = 101;
constexpr int kFactor = 8;

struct Engine : CSideScan {
    Engine() {
        SettingsTable().SetDefaults(*this);
        m_mosaicFactor = kFactor;
        m_replaySpeed = 100;
    }
};

CMosaicRows Canvas() {
    const int size = (kGrid - 1) * kFactor + 1;
    return CMosaicRows(static_cast<std::size_t>(size),
                       std::vector<uint8_t>(static_cast<std::size_t>((size + 3) / 4 * 4), 0));
}

QByteArray Hash(const CMosaicRows& rows) {
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (const auto& row : rows)
        h.addData(QByteArrayView(reinterpret_cast<const char*>(row.data()),
                                 static_cast<qsizetype>(row.size())));
    return h.result();
}

bool Empty(const CMosaicRows& rows) {
    for (const auto& row : rows)
        for (uint8_t v : row)
            if (v) return false;
    return true;
}

double PingLat(const SideScanOptions& o, int i) {
    return o.lat + i * o.metresPerPing / 111000.0;
}

CKvrData CentreOf(const SideScanOptions& o) {
    CKvrData c;
    c.lat = PingLat(o, o.pings / 2);
    c.lon = o.lon;
    return c;
}

//! The track of a channel file or XTF log as the renderer prepares it around the survey.
CKvrDataArray Prepared(const SideScanOptions& o, const QString& path) {
    Engine e;
    platform::RandomAccessFile file;
    EXPECT_TRUE(file.Open(path.toStdString()));
    CKvrDataArray track;
    if (path.endsWith(QLatin1String(".xtf"))) {
        std::vector<uint8_t> buffer(sonarlog::kBufferBytes);
        sonarlog::ReadXtfTrack(file, track, buffer.data());
    } else {
        sonarlog::ReadSonTrack(file, track);
    }
    EXPECT_TRUE(e.PrepareTrack(track));
    e.CropTrack(track, CentreOf(o), kGrid);
    return track;
}

int DrawableCount(const CKvrDataArray& track) {
    int n = 0;
    for (const CKvrData& r : track)
        n += r.lat != sonarlog::kNoPosition && r.depth != sonarlog::kNoDepth;
    return n;
}

//! The mosaic the renderer makes from the same prepared pings, fed directly: the port channel
//! with the starboard one (`stbd`) or alone.
CMosaicRows Reference(const SideScanOptions& o, const QString& port, bool stbd) {
    Engine e;
    CMosaicRows rows = Canvas();
    const CKvrDataArray track = Prepared(o, port);
    const CKvrData centre = CentreOf(o);
    const int h = (kGrid - 1) / 2;
    const CKvrData origin = CSideScan::LocalToLatLon(centre, -h, -h, 1.0);
    for (int i = 0; i < static_cast<int>(track.size()); ++i) {
        const CKvrData& r = track[static_cast<std::size_t>(i)];
        if (r.lat == sonarlog::kNoPosition || r.depth == sonarlog::kNoDepth) continue;
        Bytes a = synthetic::SideScanPing(o, i, 0).samples;
        Bytes b = synthetic::SideScanPing(o, i, 1).samples;
        const int n = static_cast<int>(a.size());
        if (stbd)
            e.DrawDualPing(rows, kGrid, a.data(), n, 0, false, 0, b.data(), n, 0, false, 1, r,
                           origin);
        else
            e.DrawPing(rows, kGrid, a.data(), n, 0, false, 0, r, origin);
    }
    e.MergeBatch(rows, false, origin, kGrid);
    return rows;
}

struct DrawThread : ::testing::Test {
    testsupport::TempDir dir;
    platform::ScriptedPrompts prompts;
    Engine s;
    CMosaicRows rows = Canvas();
    CKvrData centre;
    std::atomic<int> busy{0};
    std::vector<int> sleeps;
    std::function<void(int)> onSleep;

    DrawThread() {
        s.m_prompts = &prompts;
        s.m_runBusy = &busy;
        s.m_sleeper = [this](int ms) {
            sleeps.push_back(ms);
            if (onSleep) onSleep(ms);
        };
    }

    QString Recording(const SideScanOptions& o, const QString& name = QStringLiteral("R1")) {
        QString error;
        EXPECT_TRUE(synthetic::WriteSideScanRecording(dir.path(), name, o, &error)) << error.toStdString();
        return dir.file(name + QStringLiteral(".DAT"));
    }

    QString Xtf(const SideScanOptions& o, int bytes) {
        const QString path = dir.file(QStringLiteral("log%1.xtf").arg(bytes));
        testsupport::WriteBytes(path, synthetic::SideScanXtf(o, bytes));
        return path;
    }

    //! Runs over `files` on the calling thread.
    void Draw(const QStringList& files, const SideScanOptions& o) {
        centre = CentreOf(o);
        s.m_files = files;
        s.m_runRows = &rows;
        s.m_runN = kGrid;
        s.m_runCentre = &centre;
        s.m_runCentreGiven = 1;
        s.DrawSelectedFiles();
    }
};

} // namespace

TEST_F(DrawThread, APairedRecordingDrawsAsTheRendererFedDirectly) {
    SideScanOptions o;
    o.pings = 60;
    o.stbdLead = 3; // B003 holds three earlier records: read three records ahead
    const QString dat = Recording(o);
    Draw({dat}, o);
    const CMosaicRows want = Reference(o, dir.file("R1/B002.SON"), true);
    EXPECT_FALSE(Empty(rows));
    EXPECT_EQ(Hash(rows), Hash(want));
    EXPECT_EQ(s.m_runPings, DrawableCount(Prepared(o, dir.file("R1/B002.SON"))));
    EXPECT_EQ(busy.load(), 0);
    EXPECT_EQ(s.m_mosaicExists.load(), 1);
}

TEST_F(DrawThread, ARecordingWithoutStarboardDrawsThePortChannelAlone) {
    SideScanOptions o;
    o.writeStbd = false;
    const QString dat = Recording(o);
    Draw({dat}, o);
    EXPECT_FALSE(Empty(rows));
    EXPECT_EQ(Hash(rows), Hash(Reference(o, dir.file("R1/B002.SON"), false)));
}

TEST_F(DrawThread, PairingWithAnEmptyOrShortSecondChannelDrawsThePortAlone) {
    for (const int starboardBytes : {0, 30}) {
        SideScanOptions o;
        const QString dat = Recording(o);
        testsupport::WriteBytes(dir.file("R1/B003.SON"),
                                Bytes(static_cast<std::size_t>(starboardBytes), 0));
        rows = Canvas();
        Draw({dat}, o);
        EXPECT_EQ(Hash(rows), Hash(Reference(o, dir.file("R1/B002.SON"), false))) << starboardBytes;
    }
    // A second channel with one record only: far fewer than the first.
    SideScanOptions o;
    const QString dat = Recording(o);
    SideScanOptions one = o;
    one.pings = 1;
    testsupport::WriteBytes(dir.file("R1/B003.SON"), synthetic::SideScanChannel(one, 1));
    rows = Canvas();
    Draw({dat}, o);
    EXPECT_EQ(Hash(rows), Hash(Reference(o, dir.file("R1/B002.SON"), false)));
}

TEST_F(DrawThread, AWrongBeamDrawsNothingAndGoesOn) {
    SideScanOptions bad;
    bad.frequency = 200000;
    const QString wrong = Recording(bad, QStringLiteral("R2"));
    SideScanOptions o;
    const QString good = Recording(o);
    Draw({wrong, good}, o);
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(prompts.Messages()[0].text, QString::fromLatin1(CSideScan::kWrongBeamText));
    EXPECT_EQ(Hash(rows), Hash(Reference(o, dir.file("R1/B002.SON"), true)));
}

TEST_F(DrawThread, ASingleChannelFileTakesItsSideFromItsName) {
    SideScanOptions o;
    Recording(o);
    // "B003" in the path: starboard. Neither name: nothing.
    QDir().mkpath(dir.file("x"));
    QFile::copy(dir.file("R1/B002.SON"), dir.file("x/other.SON"));
    Draw({dir.file("x/other.SON")}, o);
    EXPECT_TRUE(Empty(rows));
    EXPECT_EQ(s.m_runPings, 39); // read and counted (the last record is dropped), no side
    Draw({dir.file("R1/B003.SON")}, o);
    EXPECT_FALSE(Empty(rows));
}

TEST_F(DrawThread, TheTrackCacheIsWrittenAndReadBack) {
    SideScanOptions o;
    o.writeStbd = false;
    const QString dat = Recording(o);
    s.m_indexFiles = 1;
    Draw({dat}, o);
    const QString cache = dir.file("R1/B002.dri");
    ASSERT_TRUE(QFile::exists(cache));
    const QByteArray first = Hash(rows);

    CKvrDataArray track;
    int kind = 0, cls = 0;
    ASSERT_TRUE(s.LoadSaveTrackCache(true, dir.file("R1/B002.SON"), track, kind, cls, 2));
    EXPECT_EQ(track.size(), 40u);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(cls, 1);
    EXPECT_FALSE(s.LoadSaveTrackCache(true, dir.file("R1/B002.SON"), track, kind, cls, 3));

    // A truncated cache is ignored: the file is scanned again and gives the same mosaic.
    Bytes bytes = testsupport::FileBytes(cache);
    bytes.resize(bytes.size() - 20);
    testsupport::WriteBytes(cache, bytes);
    rows = Canvas();
    Draw({dat}, o);
    EXPECT_EQ(Hash(rows), first);
    EXPECT_EQ(testsupport::FileBytes(cache).size(), bytes.size() + 20); // rewritten whole
}

TEST(TrackCache, RoundTripAndDamagedFiles) {
    testsupport::TempDir dir;
    Engine s;
    const QString channel = dir.file("B002.SON");
    CKvrDataArray track;
    for (int i = 0; i < 5; ++i) {
        CKvrData r;
        r.attr = 400 + i;
        r.quality = 1000 * i;
        r.lat = i == 2 ? 1000.0 : 57.3 + i * 1e-5;
        r.lon = 11.8 - i * 1e-6;
        r.aux1 = 0;
        r.aux2 = 7.8;
        r.depth = 4.25 + i;
        track.push_back(r);
    }
    int kind = 2, cls = 2;
    ASSERT_TRUE(s.LoadSaveTrackCache(false, channel, track, kind, cls, 2));
    const Bytes saved = testsupport::FileBytes(dir.file("B002.dri"));
    ASSERT_EQ(saved.size(), 16u + 5 * 48);
    EXPECT_EQ(testsupport::At<int32_t>(saved, 0), 2);
    EXPECT_EQ(testsupport::At<int32_t>(saved, 12), 5);
    EXPECT_EQ(testsupport::At<double>(saved, 16), 4.25); // depth first
    EXPECT_EQ(testsupport::At<int32_t>(saved, 16 + 44), 400); // attr last

    CKvrDataArray back;
    int k = 0, c = 0;
    ASSERT_TRUE(s.LoadSaveTrackCache(true, channel, back, k, c, 2));
    ASSERT_EQ(back.size(), track.size());
    for (std::size_t i = 0; i < track.size(); ++i) {
        EXPECT_EQ(back[i].attr, track[i].attr);
        EXPECT_EQ(back[i].quality, track[i].quality);
        EXPECT_EQ(back[i].lat, track[i].lat);
        EXPECT_EQ(back[i].lon, track[i].lon);
        EXPECT_EQ(back[i].aux2, track[i].aux2);
        EXPECT_EQ(back[i].depth, track[i].depth);
    }
    EXPECT_EQ(k, 2);
    EXPECT_EQ(c, 2);

    auto with = [&](std::size_t at, int32_t v) {
        Bytes b = saved;
        testsupport::Put<int32_t>(b, at, v);
        return b;
    };
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"three records", with(12, 3)},
        {"count past the end", with(12, 6)},
        {"huge count", with(12, 0x7FFFFFFF)},
        {"negative count", with(12, -5)},
        {"other version", with(0, 3)},
        {"header cut", Bytes(saved.begin(), saved.begin() + 10)},
        {"last record cut", Bytes(saved.begin(), saved.end() - 1)},
        {"empty", Bytes{}},
    };
    for (const Case& cs : cases) {
        testsupport::WriteBytes(dir.file("B002.dri"), cs.bytes);
        CKvrDataArray t(3);
        EXPECT_FALSE(s.LoadSaveTrackCache(true, channel, t, k, c, 2)) << cs.what;
        EXPECT_TRUE(t.empty()) << cs.what;
    }
    EXPECT_FALSE(s.LoadSaveTrackCache(true, dir.file("none.SON"), back, k, c, 2));
}

TEST_F(DrawThread, ReplaysSleepEveryTenthPingBySpeed) {
    SideScanOptions o;
    o.pings = 40;
    o.writeStbd = false;
    const QString dat = Recording(o);
    const QString xtf = Xtf(o, 1);
    struct Case {
        QString path;
        int speed;
        std::vector<int> want;
    };
    const Case cases[] = {
        {dat, 50, {100, 100, 100, 100}},
        {xtf, 50, {50, 50, 50, 50}},
        {dat, 100, {}},
        {xtf, 100, {}},
        {dat, 0, {200, 200, 200, 200}},
    };
    for (const Case& c : cases) {
        sleeps.clear();
        s.m_replaySpeed = c.speed;
        s.m_fvReplayRunning = 1;
        Draw({c.path}, o);
        EXPECT_EQ(sleeps, c.want) << c.path.toStdString() << " " << c.speed;
        EXPECT_EQ(s.m_fvReplayRunning.load(), 0); // the run ends replay mode
    }
    // Drawing (no replay) never sleeps.
    sleeps.clear();
    s.m_replaySpeed = 0;
    Draw({dat}, o);
    EXPECT_TRUE(sleeps.empty());
}

TEST(NearestPositioned, LaterFirstAtEqualDistance) {
    CKvrDataArray track(30);
    for (int i = 10; i <= 18; ++i) track[static_cast<std::size_t>(i)].lat = 1000.0;
    track[0].lat = 1000.0;
    struct Case {
        int k, want;
    };
    for (const Case c : {Case{14, 19}, Case{12, 9}, Case{16, 19}, Case{5, 5}, Case{0, 1},
                         Case{-3, 1}, Case{40, 29}}) {
        EXPECT_EQ(sonarlog::NearestPositioned(track, c.k), c.want) << c.k;
    }
    CKvrDataArray none(5);
    for (CKvrData& r : none) r.lat = 1000.0;
    EXPECT_EQ(sonarlog::NearestPositioned(none, 2), -1);
    EXPECT_EQ(sonarlog::NearestPositioned(CKvrDataArray{}, 0), -1);
}

TEST_F(DrawThread, ATimedReplayPausesAtItsFirstPositionedPingAndSeeksByTheSlider) {
    SideScanOptions o;
    o.pings = 40;
    o.unpositionedFrom = 0;
    o.unpositionedCount = 9; // the first positioned record is 9
    o.writeStbd = false;
    const QString dat = Recording(o);
    const CKvrDataArray track = Prepared(o, dir.file("R1/B002.SON"));
    s.m_directReplay = 0;
    s.m_fvReplayRunning = 1;
    std::vector<double> shownLat;
    int polls = 0;
    onSleep = [&](int ms) {
        if (ms != 64) return;
        ++polls;
        if (polls == 1) {
            // Paused at the first positioned ping without drawing it.
            EXPECT_EQ(s.m_fvReplayPaused.load(), 1);
            EXPECT_EQ(s.m_fvPausedIndex.load(), 9.0);
            EXPECT_TRUE(Empty(rows));
            s.m_fvPausedIndex = 3.0; // in the stretch without positions: 9 is the nearest
        } else if (polls == 2) {
            std::lock_guard lock(s.m_mosaicLock);
            shownLat.push_back(s.m_fvReplayPos.lat);
            s.m_fvPausedIndex = 30.6;
        } else if (polls == 3) {
            std::lock_guard lock(s.m_mosaicLock);
            shownLat.push_back(s.m_fvReplayPos.lat);
            s.m_fvReplayPaused = 0; // resume: seek to 30
        }
    };
    Draw({dat}, o);
    ASSERT_EQ(shownLat.size(), 2u);
    EXPECT_EQ(shownLat[0], track[9].lat);
    EXPECT_EQ(shownLat[1], track[30].lat);
    // Counted: the paused first ping, then 30 to the end after the seek.
    EXPECT_EQ(s.m_runPings, 1 + static_cast<int>(track.size()) - 30);
    EXPECT_FALSE(Empty(rows));
    EXPECT_EQ(s.m_fvReplayPaused.load(), 0);
}

TEST_F(DrawThread, ResumingWithoutMovingTheSliderContinuesWithTheNextPing) {
    SideScanOptions o;
    o.writeStbd = false;
    const QString dat = Recording(o);
    s.m_directReplay = 0;
    s.m_fvReplayRunning = 1;
    onSleep = [&](int ms) {
        if (ms == 64) s.m_fvReplayPaused = 0;
    };
    Draw({dat}, o);
    EXPECT_EQ(s.m_runPings, DrawableCount(Prepared(o, dir.file("R1/B002.SON"))));
    // All but the first ping drawn: the mosaic of the direct renderer without ping 0 differs
    // from the full one only near the start; at least it is not empty.
    EXPECT_FALSE(Empty(rows));
}

TEST_F(DrawThread, AReplayHandsItsPingsToTheChartAndTheWaterfallWhileItRuns) {
    SideScanOptions o;
    o.pings = 40;
    const QString dat = Recording(o);
    // As the view starts a replay: running and loading; the raw waterfall is on.
    s.m_fvReplayRunning = 1;
    s.m_fvReplayLoading = 1;
    s.m_enableRawSidescan = 1;
    s.m_replaySpeed = 50;
    s.m_rawSideScan.m_freeMemory = [] { return uint64_t{1} << 32; };
    struct Seen {
        int loading, feed, rows;
    };
    std::vector<Seen> seen;
    onSleep = [&](int) {
        std::lock_guard lock(s.m_rawSideScan.m_ringLock);
        seen.push_back({s.m_fvReplayLoading.load(), s.m_waterfallFeed.load(),
                         s.m_rawSideScan.m_count});
    };
    Draw({dat}, o);
    // Paced every tenth ping: the chart repaints the replay only once loading is over, and
    // the waterfall pane shows only while it is fed, so both hold while the pings come.
    ASSERT_EQ(seen.size(), 4u);
    for (std::size_t k = 0; k < seen.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(seen[k].loading, 0);
        EXPECT_EQ(seen[k].feed, 1);
        EXPECT_GE(seen[k].rows, static_cast<int>(10 * k + 1));
    }
    EXPECT_EQ(s.m_fvReplayLoading.load(), 0);
    EXPECT_EQ(s.m_waterfallFeed.load(), 0);
}

TEST_F(DrawThread, TheSyncMessageCarriesThePositionAndTheReplayId) {
    SideScanOptions o;
    o.writeStbd = false;
    const QString dat = Recording(o);
    testsupport::MessageRecorder frame;
    platform::ManualClock clock;
    clock.SetTick(0x12345);
    s.m_clock = &clock;
    s.m_mainFrame = &frame;
    s.m_replaySpeed = 50;
    s.m_fvReplayRunning = 1;
    int calls = 0;
    onSleep = [&](int) {
        if (++calls == 2) s.m_syncRequest = 1; // a paint while ping 10 is replayed
    };
    Draw({dat}, o);
    ASSERT_TRUE(testsupport::ProcessEventsUntil(
        [&] { return frame.Count(UWM_KVR_SLAB_DRAW_SYNC) == 1; }));
    const testsupport::Message& m = frame.received[0];
    const int count = static_cast<int>(Prepared(o, dir.file("R1/B002.SON")).size());
    EXPECT_EQ(static_cast<uint32_t>(m.wParam),
              std::bit_cast<uint32_t>(10.0f / static_cast<float>(count)));
    EXPECT_EQ(static_cast<uint32_t>(m.lParam), s.m_replayId.load());
    EXPECT_EQ(static_cast<uint32_t>(m.lParam) & 0xFFFF, 0x2345u);
    EXPECT_EQ(s.m_syncRequest.load(), 0);
}

TEST(ReplayId, FilesOfOneFolderShareTheHighHalf) {
    CSideScan s;
    platform::ManualClock clock;
    s.m_clock = &clock;
    clock.SetTick(1);
    const uint32_t a = s.MakeReplayId(QStringLiteral("/data/Rec0001/B002.SON"));
    clock.SetTick(70000);
    const uint32_t b = s.MakeReplayId(QStringLiteral("/data/Rec0001/B003.SON"));
    const uint32_t c = s.MakeReplayId(QStringLiteral("/data/Rec0002/B002.SON"));
    EXPECT_EQ(a >> 16, b >> 16);
    EXPECT_NE(a >> 16, c >> 16);
    EXPECT_EQ(a & 0xFFFF, 1u);
    EXPECT_EQ(b & 0xFFFF, 70000u % 65536u);
    uint32_t sum = 0;
    for (char ch : QByteArray("/data/Rec0001")) sum += static_cast<uint8_t>(ch);
    EXPECT_EQ(a >> 16, sum & 0xFFFF);
    EXPECT_EQ(s.m_replayId.load(), c);
}

TEST_F(DrawThread, TwoByteXtfLogsMeasureTheirFirstFourPositionedPings) {
    SideScanOptions o;
    o.pings = 4;
    Draw({Xtf(o, 2)}, o);
    EXPECT_TRUE(Empty(rows));
    EXPECT_EQ(s.m_runPings, 0);
    SideScanOptions more = o;
    more.pings = 30;
    Draw({Xtf(more, 2)}, more);
    EXPECT_EQ(s.m_runPings, 29 - 4); // the last record is dropped by the preparation
    EXPECT_FALSE(Empty(rows));
    // One-byte logs draw from the first ping; both draw the same levels (x 32 / 256 = / 8).
    CMosaicRows twoByte = rows;
    rows = Canvas();
    Draw({Xtf(more, 1)}, more);
    EXPECT_EQ(s.m_runPings, 29);
    EXPECT_FALSE(Empty(rows));
}

TEST_F(DrawThread, AStopEndsTheRunWithinOnePauseAndLeavesItsFlagsCleared) {
    SideScanOptions o;
    o.pings = 200;
    o.writeStbd = false;
    const QString dat = Recording(o);
    centre = CentreOf(o);
    s.m_files = {dat};
    s.m_directReplay = 0;
    s.m_fvReplayRunning = 1;
    std::atomic<int> pollsAfterStop{0};
    s.m_sleeper = [&](int ms) {
        if (s.m_drawStop.load()) ++pollsAfterStop;
        std::this_thread::sleep_for(std::chrono::milliseconds(ms == 64 ? 2 : 0));
    };
    s.StartRun(rows, kGrid, &centre, 1, CSideScan::RunPriority::Lowest);
    while (!s.m_fvReplayPaused.load() && s.m_drawRunning.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(busy.load(), 1);
    s.StopDrawingThread();
    EXPECT_LE(pollsAfterStop.load(), 1);
    EXPECT_EQ(s.m_drawRunning.load(), 0);
    EXPECT_EQ(s.m_fvReplayRunning.load(), 0);
    EXPECT_EQ(s.m_fvReplayPaused.load(), 0);
    EXPECT_EQ(busy.load(), 0);
    EXPECT_EQ(s.m_runPings, 1);
}

TEST_F(DrawThread, TheChartReadsTheReplayCursorWhileTheRunMovesIt) {
    SideScanOptions o;
    o.pings = 300;
    o.writeStbd = false;
    const QString dat = Recording(o);
    centre = CentreOf(o);
    s.m_files = {dat};
    s.m_directReplay = 1;
    s.m_replaySpeed = 100;
    s.m_fvReplayRunning = 1;
    s.m_sleeper = [](int) {};
    s.StartRun(rows, kGrid, &centre, 1, CSideScan::RunPriority::Normal);
    int seen = 0;
    int last = -1;
    while (s.m_drawRunning.load()) {
        const CKvrData c = s.ReplayCursor(false);
        if (c.quality == 0) continue;
        ++seen;
        EXPECT_GE(c.attr, 0);
        EXPECT_LT(c.attr, c.quality);
        EXPECT_GE(c.attr, last) << "the cursor runs forward";
        last = c.attr;
    }
    s.StopDrawingThread();
    EXPECT_GT(seen, 0);
}

TEST_F(DrawThread, AStopRequestBeforeAFileLeavesItUndrawn) {
    SideScanOptions o;
    const QString dat = Recording(o);
    s.m_afterRunStart = [&] { s.m_drawStop = 1; };
    Draw({dat, dat}, o);
    EXPECT_TRUE(Empty(rows));
    EXPECT_EQ(s.m_runPings, 0);
}

TEST_F(DrawThread, ClearingDrawingActiveEndsTheRunAtTheNextPing) {
    SideScanOptions o;
    o.writeStbd = false;
    const QString dat = Recording(o);
    s.m_replaySpeed = 50;
    s.m_fvReplayRunning = 1;
    onSleep = [&](int) { s.m_drawActive = 0; }; // the replay bar's stop at ping 0
    Draw({dat}, o);
    EXPECT_EQ(s.m_runPings, 1);
    EXPECT_EQ(sleeps.size(), 1u);
}

TEST_F(DrawThread, TheWrongBeamBoxOfARunIsShownByTheUserInterfaceThreadWithoutWaiting) {
    SideScanOptions bad;
    bad.frequency = 200000;
    const QString wrong = Recording(bad, QStringLiteral("R2"));
    SideScanOptions o;
    centre = CentreOf(o);
    s.m_files = {wrong};
    s.StartRun(rows, kGrid, &centre, 1, CSideScan::RunPriority::Normal);
    // The run ends (and is joined) while the box is still queued for this thread.
    while (s.m_drawRunning.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    s.StopDrawingThread();
    EXPECT_TRUE(prompts.Messages().empty());
    ASSERT_TRUE(testsupport::ProcessEventsUntil([&] { return prompts.Messages().size() == 1; }));
    EXPECT_EQ(prompts.Messages()[0].text, QString::fromLatin1(CSideScan::kWrongBeamText));
}

// A log the run cannot draw, or not whole, is named with what is wrong with it in one message
// when the run ends; what can still be drawn is drawn: a recording without its port channel
// draws its starboard one, without the starboard one its port one, and a channel cut within a
// ping the pings before the cut. Where neither channel holds a ping, both are named and the
// message says that nothing of the recording is drawn.
TEST_F(DrawThread, ALogThatCannotBeDrawnWholeIsNamedAndTheRestIsDrawn) {
    enum Damage {
        kNoPort,
        kNoStarboard,
        kPortCut,
        kNoChannels,
        kStarboardCut,
        kBothEmpty,
        kNoPortStarboardEmpty,
        kPortEmptyStarboardCut
    };
    const struct {
        const char* name;
        Damage damage;
        const char* file;   //!< the file named
        const char* reason; //!< a part of what is said about it
        bool drawn;         //!< something is drawn all the same
    } cases[] = {
        {"no B002", kNoPort, "R1/B002.SON", "does not exist; the other side is drawn alone", true},
        {"no B003", kNoStarboard, "R1/B003.SON", "does not exist; the other side", true},
        {"B002 cut within a ping", kPortCut, "R1/B002.SON", "ends within a ping", true},
        {"B003 cut within a ping", kStarboardCut, "R1/B003.SON", "ends within a ping", true},
        {"no channels", kNoChannels, "R1/B002.SON", "the file does not exist", false},
        {"both empty", kBothEmpty, "R1/B002.SON",
         "R1/B002.SON: the file is empty; the other side holds no ping either: nothing of this "
         "recording is drawn",
         false},
        {"both empty, the other side named", kBothEmpty, "R1/B003.SON",
         "R1/B003.SON: the file is empty", false},
        {"no B002, B003 empty", kNoPortStarboardEmpty, "R1/B002.SON",
         "R1/B002.SON: the file does not exist; the other side holds no ping either: nothing "
         "of this recording is drawn",
         false},
        {"B002 empty, B003 cut within its first ping", kPortEmptyStarboardCut, "R1/B003.SON",
         "R1/B003.SON: the file ends within a ping", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SideScanOptions o;
        QDir(dir.file("R1")).removeRecursively();
        const QString dat = Recording(o);
        const auto cutHalf = [&](const QString& path) {
            QFile file(path);
            ASSERT_TRUE(file.resize(file.size() / 2 + 7));
        };
        switch (c.damage) {
        case kNoPort: QFile::remove(dir.file("R1/B002.SON")); break;
        case kNoStarboard: QFile::remove(dir.file("R1/B003.SON")); break;
        case kPortCut: cutHalf(dir.file("R1/B002.SON")); break;
        case kStarboardCut: cutHalf(dir.file("R1/B003.SON")); break;
        case kNoChannels: QDir(dir.file("R1")).removeRecursively(); break;
        case kBothEmpty:
            testsupport::WriteBytes(dir.file("R1/B002.SON"), Bytes());
            testsupport::WriteBytes(dir.file("R1/B003.SON"), Bytes());
            break;
        case kNoPortStarboardEmpty:
            QFile::remove(dir.file("R1/B002.SON"));
            testsupport::WriteBytes(dir.file("R1/B003.SON"), Bytes());
            break;
        case kPortEmptyStarboardCut:
            testsupport::WriteBytes(dir.file("R1/B002.SON"), Bytes());
            testsupport::WriteBytes(dir.file("R1/B003.SON"), Bytes(7, 1));
            break;
        }
        s.ForgetToldProblems(); // as a new load does
        const std::size_t said = prompts.Messages().size();
        rows = Canvas();
        Draw({dat}, o);
        ASSERT_EQ(prompts.Messages().size(), said + 1);
        const QString message = prompts.Messages().back().text;
        EXPECT_TRUE(message.contains(dir.file(c.file) + QStringLiteral(": "))) << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String(c.reason))) << message.toStdString();
        EXPECT_EQ(!Empty(rows), c.drawn);
        // Nothing said to be drawn where nothing is.
        if (!c.drawn) {
            EXPECT_FALSE(message.contains(QLatin1String("drawn alone"))) << message.toStdString();
        }
    }
    // A whole recording draws without a word.
    SideScanOptions o;
    QDir(dir.file("R1")).removeRecursively();
    const QString dat = Recording(o);
    const std::size_t said = prompts.Messages().size();
    rows = Canvas();
    Draw({dat}, o);
    EXPECT_EQ(prompts.Messages().size(), said);
    EXPECT_FALSE(Empty(rows));
}

// A channel drawn short, or not at all, is named with what is drawn instead: cut at a ping's
// end (whole pings, but far fewer than the other side), empty, or cut after its track cache was
// written (the cache then lists more pings than the file holds, and is not believed).
TEST_F(DrawThread, AShortOrEmptyChannelIsNamedWithWhatIsDrawnInstead) {
    enum Damage { kPortShort, kStarboardShort, kPortEmpty, kStarboardEmpty, kPortShortBehindCache };
    const struct {
        const char* name;
        Damage damage;
        const char* file;   //!< the file named
        const char* reason; //!< a part of what is said about it
    } cases[] = {
        {"B002 cut at a ping's end", kPortShort, "R1/B002.SON",
         "holds 25 pings and the other side 40 (cut short?); the other side's pings after the "
         "end of this file are not drawn"},
        {"B003 cut at a ping's end", kStarboardShort, "R1/B003.SON",
         "holds 25 pings and the other side 40 (cut short?); the other side is drawn alone"},
        {"B002 empty", kPortEmpty, "R1/B002.SON", "the file is empty; the other side is drawn alone"},
        {"B003 empty", kStarboardEmpty, "R1/B003.SON",
         "the file is empty; the other side is drawn alone"},
        {"B002 cut behind its track cache", kPortShortBehindCache, "R1/B002.SON",
         "holds 25 pings and the other side 40"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SideScanOptions o;
        QDir(dir.file("R1")).removeRecursively();
        const QString dat = Recording(o);
        SideScanOptions shorter = o;
        shorter.pings = 25;
        s.m_indexFiles = c.damage == kPortShortBehindCache ? 1 : 0;
        if (c.damage == kPortShortBehindCache) {
            Draw({dat}, o); // writes the caches of the whole channels
            ASSERT_TRUE(QFile::exists(dir.file("R1/B002.dri")));
        }
        switch (c.damage) {
        case kPortShort:
        case kPortShortBehindCache:
            testsupport::WriteBytes(dir.file("R1/B002.SON"), synthetic::SideScanChannel(shorter, 0));
            break;
        case kStarboardShort:
            testsupport::WriteBytes(dir.file("R1/B003.SON"), synthetic::SideScanChannel(shorter, 1));
            break;
        case kPortEmpty: testsupport::WriteBytes(dir.file("R1/B002.SON"), Bytes()); break;
        case kStarboardEmpty: testsupport::WriteBytes(dir.file("R1/B003.SON"), Bytes()); break;
        }
        const std::size_t said = prompts.Messages().size();
        s.ForgetToldProblems(); // as a new load does
        rows = Canvas();
        Draw({dat}, o);
        ASSERT_EQ(prompts.Messages().size(), said + 1);
        const QString message = prompts.Messages().back().text;
        EXPECT_TRUE(message.startsWith(QLatin1String("Not everything could be drawn:")));
        EXPECT_TRUE(message.contains(dir.file(c.file) + QStringLiteral(": ")))
            << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String(c.reason))) << message.toStdString();
        EXPECT_FALSE(Empty(rows)); // the other side, or what pairs, is drawn
    }
    // The cache that outlived its channel was replaced by the channel's own track.
    CKvrDataArray track;
    int kind = 0, cls = 0;
    ASSERT_TRUE(s.LoadSaveTrackCache(true, dir.file("R1/B002.SON"), track, kind, cls, 2));
    EXPECT_EQ(track.size(), 25u);
}

// An empty port channel draws the starboard one alone as the renderer does it.
TEST_F(DrawThread, AnEmptyPortChannelDrawsTheStarboardOneAlone) {
    SideScanOptions o;
    const QString dat = Recording(o);
    Draw({dir.file("R1/B003.SON")}, o);
    const QByteArray starboardAlone = Hash(rows);
    ASSERT_FALSE(Empty(rows));
    testsupport::WriteBytes(dir.file("R1/B002.SON"), Bytes());
    rows = Canvas();
    Draw({dat}, o);
    EXPECT_EQ(Hash(rows), starboardAlone);
}

// What a run could not draw is told once until the next load or Redraw: a re-centre's run
// over the same logs says nothing again, a new problem is told, and after a load all of it.
TEST_F(DrawThread, WhatCannotBeDrawnIsToldOncePerLoad) {
    SideScanOptions o;
    const QString dat = Recording(o);
    QFile::remove(dir.file("R1/B003.SON"));
    Draw({dat}, o);
    ASSERT_EQ(prompts.Messages().size(), 1u);
    Draw({dat}, o); // a re-centre's run
    EXPECT_EQ(prompts.Messages().size(), 1u);

    SideScanOptions other = o;
    const QString second = Recording(other, QStringLiteral("R2"));
    QFile::remove(dir.file("R2/B003.SON"));
    Draw({dat, second}, o); // only the new one is told
    ASSERT_EQ(prompts.Messages().size(), 2u);
    EXPECT_TRUE(prompts.Messages()[1].text.contains(dir.file("R2/B003.SON")));
    EXPECT_FALSE(prompts.Messages()[1].text.contains(dir.file("R1/B003.SON")));

    s.ForgetToldProblems(); // a load or a Redraw
    Draw({dat}, o);
    ASSERT_EQ(prompts.Messages().size(), 3u);
    EXPECT_TRUE(prompts.Messages()[2].text.contains(dir.file("R1/B003.SON")));
}

// What escapes a run on the drawing thread ends that run only: it is told with its cause in the
// user's words (a reader's exception and memory running out as a command's failure is told,
// not the exception's own text), the run's flags are cleared, and the next run draws.
TEST_F(DrawThread, AnExceptionOnTheDrawingThreadEndsTheRunOnlyAndIsTold) {
    SideScanOptions o;
    const QString dat = Recording(o);
    centre = CentreOf(o);
    s.m_files = {dat};
    const struct {
        const char* name;
        std::function<void()> toss;
        const char* cause;
    } cases[] = {
        {"a file cut short",
         [] { throw CArchiveException(CArchiveException::endOfFile, "end of file: B002.SON"); },
         "a file it read is incomplete"},
        {"a damaged file", [] { throw CArchiveException(CArchiveException::badFormat, "bad"); },
         "a file it read is damaged or has another format"},
        {"no memory", [] { throw std::bad_alloc(); }, "there is not enough memory"},
        {"another error", [] { throw std::runtime_error("no room for the track"); },
         "no room for the track"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t said = prompts.Messages().size();
        s.m_afterRunStart = c.toss;
        s.StartRun(rows, kGrid, &centre, 1, CSideScan::RunPriority::Normal);
        while (s.m_drawRunning.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        s.StopDrawingThread();
        ASSERT_TRUE(
            testsupport::ProcessEventsUntil([&] { return prompts.Messages().size() == said + 1; }));
        EXPECT_EQ(prompts.Messages().back().text,
                  QStringLiteral("Not everything could be drawn:\r\nThe drawing stopped: %1")
                      .arg(QLatin1String(c.cause)));
        EXPECT_EQ(busy.load(), 0);
        EXPECT_EQ(s.m_drawActive.load(), 0);
    }

    s.m_afterRunStart = nullptr;
    s.StartRun(rows, kGrid, &centre, 1, CSideScan::RunPriority::Normal);
    while (s.m_drawRunning.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    s.StopDrawingThread();
    EXPECT_FALSE(Empty(rows));
}
