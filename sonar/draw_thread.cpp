// The side-imaging drawing thread: for each selected log it reads the whole track (or takes it
// from the track cache), prepares it, then reads the pings again by direct seeks and hands them
// to the mosaic renderer. Replays pace the pings, pause and seek under the replay bar, move the
// replay cursor, feed the raw waterfall and keep the sonar-lab windows in step.
//
// Threads: the run works on its own members and the renderer's batch; the mosaic is written by
// MergeBatch under m_mosaicLock, once per batch. Flags shared with the user-interface thread
// are atomics; the replay cursor and its paused copy are written under m_mosaicLock. The run
// never waits for the user-interface thread: the wrong-beam box is posted to it.
#include "app/chart_index.h"
#include "app/command_target.h"
#include "app/registered_messages.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "platform/random_access_file.h"
#include "platform/thread_priority.h"
#include "platform/ui_text.h"
#include "sonar/channel_files.h"
#include "sonar/side_scan.h"

#include <QCoreApplication>
#include <QFile>
#include <QObject>
#include <QThread>
#include <bit>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace {

using namespace sonarlog;

std::string Native(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

bool Drawable(const CKvrData& r) {
    return r.lat != kNoPosition && r.depth != kNoDepth;
}

// What is wrong with a log a run could not draw, or not whole.
const char* const kLogMissing = QT_TRANSLATE_NOOP("uilang", "the file does not exist");
const char* const kLogUnreadable = QT_TRANSLATE_NOOP("uilang", "the file cannot be read");
const char* const kSideMissing =
    QT_TRANSLATE_NOOP("uilang", "the file does not exist; the other side is drawn alone");
const char* const kSideUnreadable =
    QT_TRANSLATE_NOOP("uilang", "the file cannot be read; the other side is drawn alone");
const char* const kLogCut = QT_TRANSLATE_NOOP(
    "uilang", "the file ends within a ping (cut short or damaged); the pings before it are drawn");
const char* const kSideCut = QT_TRANSLATE_NOOP(
    "uilang", "the file ends within a ping (cut short or damaged); the other side is drawn alone");
const char* const kLogNotRead =
    QT_TRANSLATE_NOOP("uilang", "the file holds no sonar log this program reads");
const char* const kLogEmpty = QT_TRANSLATE_NOOP("uilang", "the file is empty");
const char* const kSideEmpty =
    QT_TRANSLATE_NOOP("uilang", "the file is empty; the other side is drawn alone");
// Given this file's count of pings.
const char* const kFirstShort = QT_TRANSLATE_N_NOOP(
    "uilang", "the file holds %n pings and the other side %1 (cut short?); the other side's "
              "pings after the end of this file are not drawn");
const char* const kSecondShort = QT_TRANSLATE_N_NOOP(
    "uilang", "the file holds %n pings and the other side %1 (cut short?); the other side is "
              "drawn alone");
const char* const kNothingDrawn = QT_TRANSLATE_NOOP(
    "uilang", "%1; the other side holds no ping either: nothing of this recording is drawn");
const char* const kEndsBeforeTrack = QT_TRANSLATE_NOOP(
    "uilang", "the file ended while it was drawn (cut short?); the pings before its end are "
              "drawn");

//! Fewer records than the other channel by this many or more: the shorter one is told.
constexpr int64_t kPairingSlack = 8;

//! A cached track fits its channel file when its records end where the file ends; a file cut
//! or replaced since the cache was written is read again.
bool TrackFits(const CKvrDataArray& track, int64_t header, int64_t size) {
    int64_t end = 0;
    for (const CKvrData& r : track) end += header + static_cast<uint32_t>(r.attr);
    return end == size;
}

} // namespace

// --- Services ---------------------------------------------------------------------------------

CDataBase& CSideScan::ScanIndex() {
    if (!m_scanIndex) {
        m_scanIndex = std::make_shared<CDataBase>();
        m_scanIndex->m_isChartIndex = 0;
    }
    return *m_scanIndex;
}

platform::Prompts& CSideScan::Prompts() {
    return m_prompts ? *m_prompts : platform::Prompts::Default();
}

platform::Profile& CSideScan::Profile() {
    return m_profile ? *m_profile : platform::Profile::App();
}

uint32_t CSideScan::Tick() const {
    return (m_clock ? *m_clock : platform::Clock::System()).TickCount();
}

void CSideScan::Sleep(int ms) {
    if (m_sleeper)
        m_sleeper(ms);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void CSideScan::PostToUi(std::function<void()> f) {
    if (m_uiContext && QCoreApplication::instance() &&
        QThread::currentThread() != m_uiContext->thread()) {
        QMetaObject::invokeMethod(m_uiContext.get(), std::move(f), Qt::QueuedConnection);
        return;
    }
    f();
}

// --- Starting a run ---------------------------------------------------------------------------

void CSideScan::StartRun(CMosaicRows& rows, int n, CKvrData* centre, int centreGiven,
                         RunPriority priority) {
    if (!m_uiContext) m_uiContext = std::make_shared<QObject>();
    m_runRows = &rows;
    m_runN = n;
    m_runCentre = centre;
    m_runCentreGiven = centreGiven;
    StartDrawingThread([this, priority] {
        if (priority == RunPriority::Lowest) platform::LowerCurrentThreadPriority();
        // Nothing a file holds ends the program: what escapes the run (a reader's exception,
        // memory running out) ends the run only, told like what it could not draw.
        QString failure;
        try {
            DrawSelectedFiles();
            return;
        } catch (const std::exception& e) {
            failure = CommandFailureReason(e);
        }
        m_sonDrawing = 0;
        m_fvReplayRunning = 0;
        m_fvReplayPaused = 0;
        m_fvReplayLoading = 0;
        m_waterfallFeed = 0;
        m_drawActive = 0;
        if (m_runBusy) *m_runBusy = 0;
        const QString heading = uilang::Text("Not everything could be drawn:");
        const QString line = uilang::Text("The drawing stopped: %1").arg(failure);
        PostToUi([this, heading, line] { TellProblems(heading, {line}); });
    });
}

// --- The run ----------------------------------------------------------------------------------

namespace {

//! What a run keeps from file to file.
struct Run {
    CSideScan& s;
    CMosaicRows& rows;
    int n;
    CKvrData origin;
    bool replay = false;
    bool feed = false; //!< the raw waterfall is fed
    uint8_t* buf1 = nullptr;
    uint8_t* buf2 = nullptr;
    QStringList problems{}; //!< "file: what is wrong with it", told when the run ends

    void Problem(const QString& path, const char* reason) {
        Problem(path, uilang::Text(reason));
    }
    void Problem(const QString& path, const QString& reason) {
        problems << QStringLiteral("%1: %2").arg(path, reason); // notr
    }

    bool Going() const { return s.m_drawActive.load() && !s.m_drawStop.load(); }
    bool Stopped() const { return s.m_drawStop.load() != 0; }

    void OriginFrom(const CKvrData& centre) {
        const int h = (n - 1) / 2;
        origin = CSideScan::LocalToLatLon(centre, -h, -h, 1.0);
    }

    //! Prepares and crops the track; false when nothing is to be drawn.
    bool Prepare(CKvrDataArray& track) {
        s.m_perFile = 0;
        if (!s.PrepareTrack(track) || Stopped()) return false;
        std::lock_guard lock(s.m_mosaicLock);
        s.m_mosaicExists = 1;
        if (!s.m_runCentreGiven && s.m_runCentre && !track.empty()) {
            const CKvrData& last = track.back();
            s.m_runCentre->lat = last.lat;
            s.m_runCentre->lon = last.lon;
            s.m_runCentre->depth = last.depth;
            OriginFrom(*s.m_runCentre);
            s.m_runCentreGiven = 1;
        }
        if (s.m_runCentre) s.CropTrack(track, *s.m_runCentre, n);
        // The replay's records are in hand: the chart view repaints the replay from here on
        // (it holds its repaints while loading), and with them the fed waterfall pane.
        s.m_fvReplayLoading = 0;
        return true;
    }

    //! The replay cursor at record i of `track`.
    void MoveCursor(const CKvrDataArray& track, int i, const CKvrData& where) {
        std::lock_guard lock(s.m_mosaicLock);
        s.m_fvReplayPos.lat = where.lat;
        s.m_fvReplayPos.lon = where.lon;
        s.m_fvReplayPos.aux1 = where.aux1;
        s.m_fvReplayPos.attr = i;
        s.m_fvReplayPos.quality = static_cast<int32_t>(track.size());
        s.m_fvReplayIndex = static_cast<unsigned>(i);
        s.m_fvReplayCount = static_cast<int>(track.size());
    }

    void PauseHere(int i) {
        s.m_fvReplayPaused = 1;
        s.m_fvPausedIndex = static_cast<double>(i);
        std::lock_guard lock(s.m_mosaicLock);
        s.m_fvPausedPos = s.m_fvReplayPos;
    }

    void ShowAt(const CKvrData& where) {
        std::lock_guard lock(s.m_mosaicLock);
        s.m_fvReplayPos.lat = where.lat;
        s.m_fvReplayPos.lon = where.lon;
        s.m_fvReplayPos.aux1 = where.aux1;
    }

    //! The slider as a record index, or -1 when it holds none.
    int SliderIndex(int count) const {
        const double v = s.m_fvPausedIndex.load();
        if (!(v >= 0) || v >= count) return -1;
        return static_cast<int>(v);
    }

    void Sync(int i, int count) {
        if (!s.m_syncRequest.exchange(0)) return;
        const float where = count > 0 ? static_cast<float>(i) / static_cast<float>(count) : 0.0f;
        platform::PostMessage(s.m_mainFrame, UWM_KVR_SLAB_DRAW_SYNC,
                              static_cast<intptr_t>(std::bit_cast<uint32_t>(where)),
                              static_cast<intptr_t>(s.m_replayId.load()));
    }

    void SonFile(const QString& selected, const QString& firstPath, bool recording,
                 platform::RandomAccessFile& f1);
    void XtfFile(const QString& path, platform::RandomAccessFile& f);
};

void Run::SonFile(const QString& selected, const QString& firstPath, bool recording,
                  platform::RandomAccessFile& f1) {
    uint8_t probe[son::kLayoutProbeBytes];
    if (f1.ReadAt(0, probe, sizeof probe) != sizeof probe) {
        Problem(firstPath, f1.Size() > 0 ? kLogCut : kLogNotRead);
        return;
    }
    const son::RecordLayout layout = son::ImagingLayout(probe);
    const int64_t header = layout.headerLength;
    const bool useCache = s.m_indexFiles == 1;

    // The track of the first channel, from the cache or the file.
    CKvrDataArray track;
    int kind = 0, frequencyClass = 0;
    bool firstCut = false;
    if (!(useCache && s.LoadSaveTrackCache(true, firstPath, track, kind, frequencyClass, 2) &&
          TrackFits(track, header, f1.Size()))) {
        SonTrackOptions options;
        options.stop = &s.m_drawStop;
        options.window = buf1; // free until the drawing pass
        options.windowBytes = kBufferBytes;
        const SonTrackResult r = ReadSonTrack(f1, track, options);
        if (r.wrongBeam) {
            s.PostToUi([&s = s] { s.Prompts().MessageBox(uilang::Text(s.kWrongBeamText)); });
            return;
        }
        kind = r.sonarKind;
        frequencyClass = r.frequencyClass;
        // A file cut short is told at every draw: its track is not kept in the cache.
        firstCut = r.endsEarly;
        if (r.endsEarly) Problem(firstPath, kLogCut);
        if (useCache && !r.stopped && !r.endsEarly)
            s.LoadSaveTrackCache(false, firstPath, track, kind, frequencyClass, 2);
    }
    s.m_sonarKind = kind;
    s.m_frequencyClass = frequencyClass;

    // The second channel of a recording, paired with the first by time stamp.
    platform::RandomAccessFile f2;
    bool paired = false;
    int64_t offset2 = 0;
    const QString secondPath = recording ? ChannelPath(selected, QStringLiteral("B003.SON")) : QString();
    if (recording && !Stopped()) {
        bool missing = false, secondCut = false;
        if (!f2.Open(Native(secondPath), &missing)) {
            Problem(secondPath, missing ? kSideMissing : kSideUnreadable);
        } else {
            CKvrDataArray track2;
            int kind2 = 0, class2 = 0;
            bool have = useCache &&
                        s.LoadSaveTrackCache(true, secondPath, track2, kind2, class2, 2) &&
                        TrackFits(track2, header, f2.Size());
            if (!have) {
                SonTrackOptions options;
                options.readTrailer = false;
                options.layout = &layout;
                options.stop = &s.m_drawStop;
                options.window = buf2;
                options.windowBytes = kBufferBytes;
                const SonTrackResult r = ReadSonTrack(f2, track2, options);
                have = !r.wrongBeam;
                kind2 = r.sonarKind;
                class2 = r.frequencyClass;
                secondCut = r.endsEarly;
                if (have && useCache && !r.stopped && !r.endsEarly)
                    s.LoadSaveTrackCache(false, secondPath, track2, kind2, class2, 2);
            }
            // Pairing: skip the second channel's leading records that are older than the first
            // channel's first, then shorten the first track to what the second can match. An
            // empty or short track draws the first channel alone.
            const std::size_t n1 = track.size(), n2 = track2.size();
            std::size_t k2 = 0; // the second channel's records skipped as older
            if (have && n1 > 0 && n2 > 0) {
                std::size_t k = 0;
                const uint32_t t0 = static_cast<uint32_t>(track[0].quality);
                while (k < 10 && k < n2 && t0 > static_cast<uint32_t>(track2[k].quality)) {
                    offset2 += static_cast<uint32_t>(track2[k].attr) + header;
                    ++k;
                }
                k2 = k;
                if (k < 8) {
                    const int64_t excess = static_cast<int64_t>(k + n1) - static_cast<int64_t>(n2);
                    if (excess < 8 && static_cast<int64_t>(n1) > std::max<int64_t>(excess, 0)) {
                        if (excess > 0) track.resize(n1 - static_cast<std::size_t>(excess));
                        paired = true;
                    }
                }
            }
            if (!paired) offset2 = 0;
            // Cut short, it is drawn with the other side as far as the two pair, else not.
            if (secondCut) Problem(secondPath, paired ? kLogCut : kSideCut);
            // Empty, or whole but far shorter than the other side (cut at a ping's end): the
            // shorter side is told with what is drawn of the other.
            const int64_t left2 = static_cast<int64_t>(n2 - k2);
            if (have && !secondCut && n2 == 0 && f2.Size() == 0 && n1 > 0) {
                Problem(secondPath, kSideEmpty);
            } else if (have && !secondCut && !firstCut && n1 > 0 && n2 > 0 && k2 < 8) {
                if (paired && left2 - static_cast<int64_t>(n1) >= kPairingSlack)
                    Problem(firstPath, uilang::Text(kFirstShort, "", static_cast<int64_t>(n1))
                                           .arg(left2));
                else if (!paired && static_cast<int64_t>(n1) - left2 >= kPairingSlack)
                    Problem(secondPath, uilang::Text(kSecondShort, "", left2).arg(n1));
            }
        }
    }

    if (!Prepare(track)) return;

    // The drawing pass.
    s.m_sonDrawing = 1;
    bool timed = replay && s.m_directReplay != 1;
    const int side = SideOfChannelPath(firstPath);
    const int count = static_cast<int>(track.size());
    int64_t offset = header;
    int drawn = 0;
    // Each channel's pings are read through its buffer: one read per buffer's worth of pings.
    WindowReader pings1(f1, buf1, kBufferBytes), pings2(f2, buf2, kBufferBytes);
    for (int i = 0; i < count && Going();) {
        const CKvrData& rec = track[static_cast<std::size_t>(i)];
        const uint32_t samples = static_cast<uint32_t>(rec.attr);
        if (samples > son::kImagingMaxSamples) break; // a damaged cache
        const int S = static_cast<int>(samples);
        if (Drawable(rec)) {
            uint8_t* a = pings1.At(offset, samples);
            if (!a) {
                Problem(firstPath, kEndsBeforeTrack);
                break;
            }
            ++drawn;
            const bool timedFirst = timed;
            if (paired) {
                uint8_t* b = pings2.At(offset2 + offset, samples);
                if (!b) {
                    Problem(secondPath, kEndsBeforeTrack);
                    break;
                }
                if (!timedFirst) {
                    if (feed)
                        s.m_rawSideScan.AddPing(2, rec, i, static_cast<int>(s.Tick()), a, S,
                                                false, b, S, false);
                    s.DrawDualPing(rows, n, a, S, 0, false, 0, b, S, 0, false, 1, rec, origin);
                }
            } else if (!timedFirst && side >= 0) {
                if (feed)
                    s.m_rawSideScan.AddPing(side, rec, i, static_cast<int>(s.Tick()), a, S,
                                            false, a, S, false);
                s.DrawPing(rows, n, a, S, 0, false, side, rec, origin);
            }
            if (s.m_fvReplayRunning.load()) {
                MoveCursor(track, i, rec);
                if (timedFirst) {
                    timed = false;
                    PauseHere(i);
                }
                if (s.m_replaySpeed < 100 && i % 10 == 0) s.Sleep((100 - s.m_replaySpeed) * 2);
                Sync(i, count);
            }
        }
        offset += samples + header;
        int next = i + 1;
        // Paused: the slider shows the nearest positioned ping; on resuming there, seek.
        bool wasPaused = false;
        while (s.m_fvReplayPaused.load() && !Stopped()) {
            wasPaused = true;
            const int k = SliderIndex(count);
            if (k >= 0 && k != i) {
                const int j = sonarlog::NearestPositioned(track, k);
                if (j >= 0) ShowAt(track[static_cast<std::size_t>(j)]);
            }
            s.Sleep(64);
        }
        if (wasPaused && !Stopped()) {
            const int k = SliderIndex(count);
            const int j = k >= 0 && k != i ? sonarlog::NearestPositioned(track, k) : -1;
            if (j >= 0) {
                // Back to the start of record i, then over the records between.
                offset -= samples + header;
                if (j > i)
                    for (int r = i; r < j; ++r)
                        offset += static_cast<uint32_t>(track[static_cast<std::size_t>(r)].attr) + header;
                else
                    for (int r = j; r < i; ++r)
                        offset -= static_cast<uint32_t>(track[static_cast<std::size_t>(r)].attr) + header;
                // The pings drawn so far are merged; the next one opens a new batch. The
                // buffers hold samples the renderer changed: read them again.
                pings1.Forget();
                pings2.Forget();
                s.MergeBatch(rows, false, origin, n);
                s.m_batchStarted = 0;
                next = j;
            }
        }
        i = next;
    }
    s.m_runPings += drawn;
    s.m_sonDrawing = 0;
    s.MergeBatch(rows, false, origin, n);
}

void Run::XtfFile(const QString& path, platform::RandomAccessFile& f) {
    CKvrDataArray track;
    const XtfTrackResult r = ReadXtfTrack(f, track, buf1, &s.m_drawStop);
    if (!r.readable) {
        if (!Stopped()) Problem(path, kLogNotRead);
        return;
    }
    s.m_sonarKind = r.info.sonarKind;
    s.m_frequencyClass = r.frequencyClass;
    if (!Prepare(track)) return;
    s.m_sonDrawing = 0;
    bool timed = replay && s.m_directReplay != 1;
    const int bps = r.info.bytesPerSample;
    const int count = static_cast<int>(track.size());
    int64_t offset = kXtfFileHeader;
    int measured = 0; // positioned packets measured for the 2-byte divisor
    int divisor = 8;
    int drawn = 0;
    for (int i = 0; i < count && Going();) {
        XtfPacketHeader p;
        std::size_t body = 0;
        if (!NextXtfSonarPacket(f, &offset, buf1, &p, &body)) break;
        XtfChannel ch[2];
        int used = 0;
        if (!XtfChannels(p, buf1, body, bps, ch, &used)) break;
        const CKvrData& rec = track[static_cast<std::size_t>(i)];
        if (rec.lat != kNoPosition) {
            const int N = static_cast<int>(ch[0].samples);
            const int W = N * bps;
            bool draw = true;
            if (bps == 2) {
                if (measured < 4) {
                    // The first four positioned packets only measure the samples' scale.
                    int largest = 0;
                    for (int k = 10; k < N; ++k) {
                        const int v = buf1[64 + 2 * k] | (buf1[64 + 2 * k + 1] << 8);
                        if (v >= 4090 && v <= 4098) continue;
                        largest = std::max(largest, v);
                    }
                    if (largest > 5000) divisor = 256;
                    ++measured;
                    draw = false;
                } else {
                    for (int c = 0; c < used; ++c) {
                        uint8_t* at = buf1 + ch[c].offset + kXtfChannelHeader;
                        for (uint32_t k = 0; k < ch[c].samples; ++k) {
                            const int q = (at[2 * k] | (at[2 * k + 1] << 8)) / divisor;
                            at[k] = static_cast<uint8_t>(q >= 255 ? 254 : q);
                        }
                    }
                }
            }
            const bool timedFirst = timed;
            if (draw) {
                ++drawn;
                if (!timedFirst) {
                    const int c0 = ch[0].number;
                    if (used == 1) {
                        if (c0 == 0)
                            s.DrawPing(rows, n, buf1, N, 63 + N, true, 0, rec, origin);
                        else if (c0 == 1)
                            s.DrawPing(rows, n, buf1, N, 64, false, 1, rec, origin);
                    } else {
                        const int c1 = ch[1].number;
                        const int N2 = static_cast<int>(ch[1].samples);
                        if ((c0 == 0 || c0 == 2) && (c1 == 1 || c1 == 3))
                            s.DrawPingPair(rows, n, buf1, N, 63 + N, true, 0, N2, 128 + W, false,
                                           1, rec, origin);
                        else
                            s.DrawPingPair(rows, n, buf1, N, 64, false, 1, N2, 127 + W + N2, true,
                                           0, rec, origin);
                    }
                }
                if (s.m_fvReplayRunning.load()) {
                    MoveCursor(track, i, rec);
                    if (timedFirst) {
                        timed = false;
                        PauseHere(i);
                    }
                    if (s.m_replaySpeed < 100 && i % 10 == 0) s.Sleep(100 - s.m_replaySpeed);
                }
            }
        }
        // Logs of this kind cannot be sought: the slider stays at the current ping.
        while (s.m_fvReplayPaused.load() && !Stopped()) {
            s.m_fvPausedIndex = static_cast<double>(i);
            s.Sleep(64);
        }
        ++i;
    }
    s.m_runPings += drawn;
    s.MergeBatch(rows, false, origin, n);
}

} // namespace

void CSideScan::DrawSelectedFiles() {
    if (m_runBusy) *m_runBusy = 1;
    Run run{*this, *m_runRows, m_runN, CKvrData{}};
    if (m_runCentreGiven && m_runCentre) run.OriginFrom(*m_runCentre);
    m_drawActive = 1;
    m_runPings = 0;
    run.replay = m_fvReplayRunning.load() != 0;
    run.feed = run.replay && m_enableRawSidescan == 1;
    m_replayShown = run.replay ? 1 : 0;
    if (run.feed) m_rawSideScan.Reset();
    m_waterfallFeed = run.feed ? 1 : 0;
    if (m_afterRunStart) m_afterRunStart();

    // Memory running out here ends the run through StartRun's handler, which tells it.
    std::vector<uint8_t> first(kBufferBytes), second(kBufferBytes);
    {
        run.buf1 = first.data();
        run.buf2 = second.data();
        const QStringList paths = m_files;
        for (int p = 0; p < paths.size() && !m_drawStop.load(); ++p) {
            const QString& path = paths[p];
            const bool recording = IsRecordingPath(path);
            const QString firstPath =
                recording ? ChannelPath(path, QStringLiteral("B002.SON")) : path;
            const LogType type = recording ? LogType::Son : TypeOfPath(path);
            m_syncRequest = 0;
            if (run.replay && p == 0) MakeReplayId(firstPath);
            platform::RandomAccessFile file;
            bool missing = false;
            QString drawn = firstPath;
            bool paired = recording;
            // A recording whose port channel is missing, unreadable, empty or too short to hold
            // a ping draws its starboard one alone, and says so only where that one holds a
            // ping: else nothing of the recording is drawn, and both channels are named.
            const auto starboardAlone = [&](const char* plain, const char* alone) {
                const QString second = ChannelPath(path, QStringLiteral("B003.SON"));
                if (!file.Open(Native(second))) {
                    run.Problem(firstPath, plain);
                    return false;
                }
                const int64_t size = file.Size();
                if (size < static_cast<int64_t>(son::kLayoutProbeBytes)) {
                    run.Problem(firstPath, uilang::Text(kNothingDrawn).arg(uilang::Text(plain)));
                    run.Problem(second, size == 0 ? kLogEmpty : kLogCut);
                    return false;
                }
                run.Problem(firstPath, alone);
                drawn = second;
                paired = false;
                return true;
            };
            if (!file.Open(Native(firstPath), &missing)) {
                if (!recording) {
                    run.Problem(firstPath, missing ? kLogMissing : kLogUnreadable);
                    continue;
                }
                if (!starboardAlone(missing ? kLogMissing : kLogUnreadable,
                                    missing ? kSideMissing : kSideUnreadable))
                    continue;
            } else if (paired && file.Size() < static_cast<int64_t>(son::kLayoutProbeBytes)) {
                const bool empty = file.Size() == 0;
                if (!starboardAlone(empty ? kLogEmpty : kLogCut, empty ? kSideEmpty : kSideCut))
                    continue;
            }
            m_sonarKind = 0;
            m_frequencyClass = 0;
            if (type == LogType::Son)
                run.SonFile(path, drawn, paired, file);
            else if (type == LogType::Xtf)
                run.XtfFile(path, file);
        }
    }
    // What could not be drawn, or not whole, is told once the run is over, without waiting.
    // A re-centre's run tells only what was not told since the last load or Redraw.
    if (!run.problems.isEmpty() && !m_drawStop.load()) {
        const QString heading = uilang::Text("Not everything could be drawn:");
        PostToUi([this, heading, problems = run.problems] { TellProblems(heading, problems); });
    }
    m_fvReplayRunning = 0;
    m_fvReplayPaused = 0;
    m_fvReplayLoading = 0;
    m_waterfallFeed = 0;
    m_drawActive = 0;
    if (!m_drawStop.load() && m_runPings > 0) {
        std::lock_guard lock(m_mosaicLock);
        m_mosaicExists = 1;
    }
    if (m_runBusy) *m_runBusy = 0;
}
