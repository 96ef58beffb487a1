#include "sonar/sonar_lab.h"

#include "platform/archive.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "platform/random_access_file.h"
#include "platform/safe_file_writer.h"
#include "platform/ui_text.h"
#include "sonar/bottom_detector.h"
#include "sonar/channel_files.h"
#include "sonar/side_scan_math.h"
#include "waypoints/waypoints.h"

#include <QDateTime>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

namespace {

const QString kSection = QStringLiteral("Version 1.0");
constexpr int kHeaderMax = 152;
constexpr uint32_t kSampleMax = son::kImagingMaxSamples;
constexpr uint32_t kTrailerMark = 0x7FFFFF7Fu;
//! The title of the boxes of Create PV from FV: the command's name.
const char* const kPvTitle = QT_TRANSLATE_NOOP("uilang", "Create PV from FV");
//! The pieces the ping table is read in (and the trailers written in): a few reads a gigabyte.
constexpr size_t kTableReadBytes = size_t(4) << 20;

uint32_t BigEndian32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

uint32_t LittleEndian32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void PutLittleEndian32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

//! One record of an FV channel read in turn: its header fields and samples.
struct FvReader {
    const platform::RandomAccessFile& file;
    int headerLength;
    int countOffset;
    int64_t pos = 0;
    uint8_t header[kHeaderMax] = {};
    int32_t time = 0;
    uint32_t count = 0;
    std::vector<uint8_t> samples = std::vector<uint8_t>(kSampleMax);

    bool NextHeader() {
        if (file.ReadAt(pos, header, size_t(headerLength)) != size_t(headerLength)) return false;
        if (son::IsEndOfRecordedData(header, size_t(headerLength))) return false;
        pos += headerLength;
        time = static_cast<int32_t>(BigEndian32(header + 10));
        count = BigEndian32(header + countOffset);
        return true;
    }
    bool SkipSamples() {
        pos += count;
        return pos <= file.Size();
    }
    bool ReadSamples() {
        if (file.ReadAt(pos, samples.data(), count) != count) return false;
        pos += count;
        return true;
    }
};

} // namespace

namespace sonarlab {

PvBuild BuildPvFromFv(const platform::RandomAccessFile& fv2, const platform::RandomAccessFile& fv3,
                      const std::function<bool(const uint8_t*, size_t)>& sink) {
    uint8_t first[son::kLayoutProbeBytes];
    if (fv2.ReadAt(0, first, sizeof first) != sizeof first) return PvBuild::Failed;
    // Both channels of one recording share the layout of FV-2's first record.
    const son::RecordLayout layout = son::ImagingLayout(first);
    FvReader a{fv2, layout.headerLength, layout.sampleCountOffset};
    FvReader b{fv3, layout.headerLength, layout.sampleCountOffset};
    if (!a.NextHeader() || !b.NextHeader()) return PvBuild::Failed;
    if (a.count > kSampleMax || b.count > kSampleMax) return PvBuild::Failed;
    while (a.time > b.time) { // signed: FV-3 pings older than FV-2's first are dropped
        if (!b.SkipSamples() || !b.NextHeader()) return PvBuild::Failed;
        if (b.count > kSampleMax) return PvBuild::Failed;
    }
    if (!a.ReadSamples() || !b.ReadSamples()) return PvBuild::Failed;
    // Saved depths end a ping's samples in either channel (a channel's window saves its own):
    // they are no echo, so they stay out of the average, and the PV ping keeps FV-2's, else
    // FV-3's.
    const auto carriesTrailer = [](const FvReader& r) {
        return r.count >= 12 && LittleEndian32(r.samples.data() + r.count - 12) == kTrailerMark &&
               LittleEndian32(r.samples.data() + r.count - 4) == kTrailerMark;
    };
    const bool trailerInTwo = carriesTrailer(a);
    const bool trailer = trailerInTwo || carriesTrailer(b);
    while (a.count == b.count) {
        if (!sink(a.header, size_t(layout.headerLength))) return PvBuild::WriteFailed;
        const uint32_t kept = trailer ? std::min<uint32_t>(12, a.count) : 0;
        const uint32_t k = a.count - kept;
        for (uint32_t i = 0; i < k; ++i)
            a.samples[i] = static_cast<uint8_t>((unsigned(a.samples[i]) + b.samples[i]) / 2);
        if (!trailerInTwo) std::copy_n(b.samples.data() + k, kept, a.samples.data() + k);
        if (!sink(a.samples.data(), a.count)) return PvBuild::WriteFailed;
        if (!a.NextHeader() || !b.NextHeader()) break;
        if (a.count > kSampleMax || b.count > kSampleMax) break;
        if (!a.ReadSamples() || !b.ReadSamples()) break;
    }
    return PvBuild::Done;
}

QString BackupName(const QString& path, int64_t seconds) {
    const QDateTime t = QDateTime::fromSecsSinceEpoch(seconds);
    const QString stamp = t.toString(QStringLiteral("'_bak'yyyyMMdd'_'HHmmss"));
    const qsizetype cut = std::max<qsizetype>(0, path.size() - 4);
    return path.left(cut) + stamp + path.mid(cut);
}

} // namespace sonarlab

namespace {

} // namespace

CSonarLab::CSonarLab(platform::Profile* profile, platform::Clock* clock)
    : m_profile(profile ? profile : &platform::Profile::App()),
      m_clock(clock ? clock : &platform::Clock::System()) {
    LoadSaveSettings(true);
}

CSonarLab::~CSonarLab() = default;

void CSonarLab::LoadSaveSettings(bool load) {
    if (load) {
        m_sensitivity = m_profile->GetProfileInt(kSection, QStringLiteral("SonarLabSensitivity"), 50);
        m_contrast = m_profile->GetProfileInt(kSection, QStringLiteral("SonarLabContrast"), 50);
        m_miniMapAtOpen =
            m_profile->GetProfileInt(kSection, QStringLiteral("SonarLabShowMiniMap"), 1) == 1;
    } else {
        m_profile->WriteProfileInt(kSection, QStringLiteral("SonarLabSensitivity"), m_sensitivity);
        m_profile->WriteProfileInt(kSection, QStringLiteral("SonarLabContrast"), m_contrast);
        m_profile->WriteProfileInt(kSection, QStringLiteral("SonarLabShowMiniMap"),
                                   m_miniMapAtOpen ? 1 : 0);
    }
}

bool CSonarLab::IsChannel004() const { return m_path.indexOf(QStringLiteral("004."), 1) > 0; }

bool CSonarLab::OpenSonarFile(const QString& path, bool miniMapSwitch, CSonarLab* readBefore) {
    m_miniMapAtOpen = miniMapSwitch ? 1 : 0;
    m_path = path;
    m_noUpdatedDepth = 1;
    m_recordedDataEnds = false;
    m_pings.RemoveAll();
    m_savedDepths.clear();
    m_pingCount = 0;
    m_diskStamp = platform::DiskStamp();
    if (m_file.isOpen()) m_file.close();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly)) return false;
    // The file the pings below are read from, as it is while open.
    m_diskStamp = platform::DiskStamp::OfOpenFile(m_file.handle(), path);

    // The window identity: the folder's bytes (with its slash) and the tick at opening.
    const QByteArray folder = path.left(path.lastIndexOf(QLatin1Char('/')) + 1).toUtf8();
    uint32_t sum = 0;
    for (char c : folder) sum += static_cast<uint8_t>(c);
    m_syncId = (sum << 16) | (m_clock->TickCount() & 0xFFFFu);

    const QString stem = path.left(std::max<qsizetype>(0, path.size() - 5));
    m_hasFvPair = QFileInfo::exists(stem + QStringLiteral("2.SON")) &&
                  QFileInfo::exists(stem + QStringLiteral("3.SON"));

    // The same file as another lab read just before (the document's check at opening), not
    // changed since: its ping table is taken instead of reading the file again.
    if (readBefore && readBefore->m_pingCount > 4 && readBefore->m_diskStamp.Existed() &&
        readBefore->m_diskStamp == m_diskStamp) {
        m_layout = readBefore->m_layout;
        m_headerLength = readBefore->m_headerLength;
        m_frequencyKHz = readBefore->m_frequencyKHz;
        m_noUpdatedDepth = readBefore->m_noUpdatedDepth;
        m_recordedDataEnds = readBefore->m_recordedDataEnds;
        m_pings = std::move(readBefore->m_pings);
        m_savedDepths = std::move(readBefore->m_savedDepths);
        readBefore->m_pings.RemoveAll();
        readBefore->m_savedDepths.clear();
        readBefore->m_pingCount = 0;
        m_pingCount = m_pings.GetSize();
        m_firstPing = 0;
        m_areaWidth = 0;
        m_visibleCount = 0;
        return true;
    }

    uint8_t first[son::kLayoutProbeBytes];
    if (m_file.read(reinterpret_cast<char*>(first), sizeof first) !=
        static_cast<qint64>(sizeof first)) {
        m_file.close();
        return false;
    }
    m_layout = son::ImagingLayout(first);
    m_headerLength = m_layout.headerLength;

    // The pings' headers and trailers, read in large pieces from the start of the file on: a
    // ping whose header or trailer lies beyond the piece read starts the next piece.
    platform::RandomAccessFile table;
    if (!table.OpenDuplicate(m_file.handle())) {
        m_file.close();
        return false;
    }
    std::vector<uint8_t> piece(kTableReadBytes);
    sonarlog::WindowReader reader(table, piece.data(), piece.size());
    int64_t offset = 0;
    // Each ping's position as recorded, converted once the table is read (ConvertPositions).
    std::vector<GridPosition> grid;
    for (;;) {
        const uint8_t* header = reader.At(offset, size_t(m_headerLength));
        if (!header) break;
        if (son::IsEndOfRecordedData(header, size_t(m_headerLength))) {
            m_recordedDataEnds = true;
            break;
        }
        const son::RecordHeader h = son::ParseRecordHeader(header, m_layout);
        CKvrData ping;
        ping.quality = h.timeMs;
        ping.depth = h.depthDm * 0.1;
        if (m_pings.GetSize() == 0) m_frequencyKHz = h.frequency / 1000;
        const uint32_t s = static_cast<uint32_t>(h.sampleCount);
        if (s - 12u > kSampleMax - 12u) break;
        if (m_pings.GetSize() == 0) {
            // As many pings as the file holds of pings as long as the first one, within reason
            // (a file of zeros after a few short pings would ask for far too many).
            constexpr int64_t kLikelyMost = int64_t(1) << 22;
            const size_t likely = size_t(
                std::min(table.Size() / (m_headerLength + int64_t(s)) + 1, kLikelyMost));
            m_pings.reserve(likely);
            m_savedDepths.reserve(likely);
            grid.reserve(likely);
        }
        const int64_t trailerAt = offset + m_headerLength + s - 12;
        const uint8_t* trailer = reader.At(trailerAt, 12);
        if (!trailer) break;
        float updated = 0.0f;
        SavedDepth saved;
        if (son::TrailerDepth(trailer, 12, &updated)) {
            ping.aux1 = updated;
            saved = {true, updated};
            m_noUpdatedDepth = 0;
        } else {
            // A ping recorded without depth keeps none: a 0 m saved for it would be a sounding
            // nobody measured.
            ping.aux1 = ping.depth;
        }
        ping.attr = static_cast<int32_t>(s);
        ping.aux2 = s * kMetresPerSample;
        m_pings.Add(ping);
        m_savedDepths.push_back(saved);
        grid.push_back({h.northing, h.easting});
        offset += m_headerLength + static_cast<int64_t>(s);
    }
    m_file.seek(0);
    m_pingCount = m_pings.GetSize();
    if (m_pingCount > 4) {
        ConvertPositions(grid);
        m_firstPing = 0;
        m_areaWidth = 0;
        m_visibleCount = 0;
        return true;
    }
    m_pings.RemoveAll();
    m_savedDepths.clear();
    m_pingCount = 0;
    m_recordedDataEnds = false;
    m_diskStamp = platform::DiskStamp();
    m_file.close();
    return false;
}

void CSonarLab::ConvertPositions(const std::vector<GridPosition>& grid) {
    const auto convert = [&](int64_t from, int64_t to, int) {
        // The pings between two fixes share their position: it is converted once.
        bool converted = false;
        GridPosition lastGrid;
        CKvrData last;
        for (int64_t i = from; i < to; ++i) {
            const GridPosition g = grid[size_t(i)];
            if (!converted || g.northing != lastGrid.northing || g.easting != lastGrid.easting) {
                // None (both 0), or a northing beyond the projection: no position, not the
                // equator, which would place a waypoint there.
                last = CKvrData();
                last.lon = 0.0;
                sonarlog::SonPosition(g.easting, g.northing, last);
                lastGrid = g;
                converted = true;
            }
            CKvrData& ping = m_pings[int(i)];
            ping.lat = last.lat;
            ping.lon = last.lon;
        }
    };
    // The conversion costs more than reading the header: the pings are shared out over the
    // machine's cores, each ping's position its own whatever the piece it falls in. Pieces of
    // fewer pings (a few milliseconds' work) are not worth a thread.
    constexpr int64_t kPiecePings = 32768;
    const int64_t count = std::min<int64_t>(m_pingCount, int64_t(grid.size()));
    const int threads = sonarlog::ThreadsWanted(m_threads);
    sonarlog::ForEachPiece(count, std::max(kPiecePings, count / (int64_t(threads) * 8)), threads,
                           convert);
}

void CSonarLab::InitAfterOpen(const CColorScale* palette, CWaypoints* store) {
    m_palette = palette;
    m_lowFrequency = m_frequencyKHz <= 250;
    m_waypoints = store;
    m_autoScale = 1;
    m_playing = m_drawing = m_dragging = m_manualDraw = m_edited = m_hasTrack = 0;
    m_showOriginal = m_showUpdated = 1;

    double maxLat = -90.0, minLat = 90.0, maxLon = -180.0, minLon = 180.0;
    int positioned = 0;
    for (const CKvrData& p : m_pings) {
        if (p.lat == kNoPosition) continue;
        ++positioned;
        maxLat = std::max(maxLat, p.lat);
        minLat = std::min(minLat, p.lat);
        maxLon = std::max(maxLon, p.lon);
        minLon = std::min(minLon, p.lon);
    }
    if (positioned < 2) return;
    m_hasTrack = 1;
    m_mapCentre = CKvrData();
    m_mapCentre.lat = maxLat;
    m_mapCentre.lon = minLon;
    CKvrData southEast = m_mapCentre;
    southEast.lat = minLat;
    southEast.lon = maxLon;
    const IntPoint extent = sidescan::LatLonToLocal(southEast, m_mapCentre, 1.0);
    m_mapCentre.attr = std::abs(extent.y);
    m_mapCentre.quality = std::abs(extent.x);
    const int larger = std::max(m_mapCentre.attr, m_mapCentre.quality);
    // A track without extent (all pings at one place) gets one pixel per metre.
    m_miniScale = larger > 0 ? 140.0 / larger : 1.0;
    m_mapCentre.lat = (maxLat + minLat) / 2.0;
    m_mapCentre.lon = (maxLon + minLon) / 2.0;
    CollectTrackWaypoints();
}

void CSonarLab::CollectTrackWaypoints() {
    m_trackWaypoints.RemoveAll();
    m_offTrackCount = 0;
    if (!m_waypoints) return;
    const int range = static_cast<int>(80.0 / m_miniScale);
    if (range <= 0) return;
    m_waypoints->CollectAround(m_mapCentre, range);
    for (int index : m_waypoints->m_visible)
        if (index >= 0 && index < m_waypoints->m_positions.GetSize())
            m_trackWaypoints.Add(m_waypoints->m_positions[index]);

    CKvrDataArray off, on;
    for (CKvrData w : m_trackWaypoints) {
        int64_t best = 20000;
        int bestPing = -1;
        for (int i = 0; i < m_pingCount; ++i) {
            if (m_pings[i].lat == kNoPosition) continue;
            const IntPoint d = sidescan::LatLonToLocal(m_pings[i], w, 10.0);
            if (std::abs(d.x) > 20) continue;
            const int64_t r = int64_t(d.x) * d.x + int64_t(d.y) * d.y;
            if (r < best) {
                best = r;
                bestPing = i;
            }
        }
        if (bestPing >= 0 && best < 626) {
            w.attr = bestPing;
            w.quality = 0;
            on.Add(w);
        } else {
            w.quality = 1;
            off.Add(w);
        }
    }
    m_offTrackCount = off.GetSize();
    m_trackWaypoints = off;
    for (const CKvrData& w : on) m_trackWaypoints.Add(w);
}

int64_t CSonarLab::SampleOffset(int i) const {
    int64_t offset = m_headerLength;
    for (int j = 0; j < i && j < m_pingCount; ++j) offset += m_headerLength + int64_t(m_pings[j].attr);
    return offset;
}

void CSonarLab::FrameRange(bool all, int* begin, int* end) const {
    if (all) {
        *begin = 0;
        *end = m_pingCount;
    } else {
        *begin = std::clamp(m_firstPing, 0, m_pingCount);
        *end = std::min(m_pingCount, *begin + std::max(0, m_visibleCount));
    }
}

namespace {

//! How far a command over a channel is, shown through the lab's progress once it has lasted a
//! second, and taken back (0) when it ends.
class CommandProgress {
public:
    CommandProgress(const std::function<void(int)>& sink, platform::Clock& clock)
        : m_sink(sink), m_clock(clock), m_start(clock.TickCount()) {}
    ~CommandProgress() {
        if (m_shown >= 0) m_sink(0);
    }
    CommandProgress(const CommandProgress&) = delete;
    CommandProgress& operator=(const CommandProgress&) = delete;

    void Show(int64_t done, int64_t total) {
        if (!m_sink || total <= 0 || !platform::TicksPassed(m_start, m_clock.TickCount(), 1000))
            return;
        const int percent = static_cast<int>(std::clamp<int64_t>(done * 100 / total, 0, 100));
        if (percent == m_shown) return;
        m_shown = percent;
        m_sink(percent);
    }

private:
    const std::function<void(int)>& m_sink;
    platform::Clock& m_clock;
    uint32_t m_start;
    int m_shown = -1;
};

//! The pings that one thread works on, a contiguous run of the channel.
struct PingBlock {
    int from = 0, to = 0;
};

} // namespace

template <class Work>
void CSonarLab::ForEachPingBlock(int first, int end, int lookBack, Work work) {
    if (first >= end || !m_file.isOpen()) return;
    platform::RandomAccessFile file;
    if (!file.OpenDuplicate(m_file.handle())) return;
    // Where each ping's samples start, from `first` on.
    std::vector<int64_t> offsets(size_t(end - first));
    int64_t at = SampleOffset(first);
    for (int i = first; i < end; ++i) {
        offsets[size_t(i - first)] = at;
        at += m_headerLength + int64_t(m_pings[i].attr);
    }
    const int pings = end - first;
    // Blocks of fewer pings than this are not worth a thread.
    constexpr int kBlockPings = 2048;
    const int threads =
        std::clamp(std::min(sonarlog::ThreadsWanted(m_threads), pings / kBlockPings), 1, 64);
    // Several blocks a thread, taken in turn as the threads come free: a thread slowed by other
    // programs holds up no other.
    const int blockPings = threads == 1 ? pings : std::max(kBlockPings, pings / (threads * 8));
    std::atomic<int64_t> done{0};
    CommandProgress progress(m_progress, *m_clock);
    const std::thread::id caller = std::this_thread::get_id();
    // A thread reads its blocks' pings (and the `lookBack` before each) in large pieces of its
    // own; a block stops at a ping the file no longer holds.
    std::vector<std::vector<uint8_t>> buffers(static_cast<size_t>(threads));
    sonarlog::ForEachPiece(
        pings, blockPings, threads,
        [&](int64_t blockFrom, int64_t blockTo, int slot) {
            const PingBlock block{first + int(blockFrom), first + int(blockTo)};
            std::vector<uint8_t>& buffer = buffers[size_t(slot)];
            if (buffer.empty()) buffer.resize(kTableReadBytes);
            sonarlog::WindowReader reader(file, buffer.data(), buffer.size());
            const bool onCaller = std::this_thread::get_id() == caller;
            int counted = 0;
            work(block, std::max(first, block.from - lookBack), [&](int i) -> const uint8_t* {
                const uint8_t* s =
                    reader.At(offsets[size_t(i - first)], size_t(uint32_t(m_pings[i].attr)));
                if (i >= block.from && ++counted == 256) {
                    const int64_t sum =
                        done.fetch_add(counted, std::memory_order_relaxed) + counted;
                    counted = 0;
                    if (onCaller) progress.Show(sum, pings);
                }
                return s;
            });
            done.fetch_add(counted, std::memory_order_relaxed);
        },
        [&] { progress.Show(done.load(std::memory_order_relaxed), pings); });
}

void CSonarLab::RefineDepthBySearch(bool all) {
    if (!HasData()) return;
    int begin, end;
    FrameRange(all, &begin, &end);
    // Each ping on its own: its new depth depends on its samples and its depth only.
    ForEachPingBlock(begin, end, 0, [this](PingBlock block, int from, const auto& samples) {
        for (int i = from; i < block.to; ++i) {
            const uint8_t* s = samples(i);
            if (!s) return;
            CKvrData& p = m_pings[i];
            const double found = sidescan::FindBottomEdge(s, p.attr, 0, p.aux1, p.aux2, false);
            // Where the search finds no bottom for a ping without depth, it keeps none (the
            // search would give 0 m).
            if (!(p.aux1 == kNoDepth && found <= 0.0)) p.aux1 = found;
        }
    });
    m_edited = 1;
}

void CSonarLab::RefineDepthByDetector(bool all, bool singlePing) {
    if (!HasData()) return;
    int begin, end;
    FrameRange(all, &begin, &end);
    const size_t n = size_t(std::max(0, end - begin));
    // The results, a ping not read keeping its depth; moved back by the detector's delay.
    std::vector<double> found(n);
    for (int i = begin; i < end; ++i) found[size_t(i - begin)] = m_pings[i].aux1;
    // What the threads detect ping by ping: the coarse depth and, at the tracker's estimate,
    // the refined one; `read` marks the pings read.
    std::vector<double> coarse(n), refined(n);
    std::vector<uint8_t> read(n, 0);
    constexpr int kLookBack = 4; // the tracker's estimate is the median of the last five pings
    ForEachPingBlock(begin, end, singlePing ? 0 : kLookBack,
                     [&](PingBlock block, int from, const auto& samples) {
        CBottomDetector tracker;
        // The ring as the whole run would hold it at `from`: the same slots, full past the
        // first five pings (the pings before `from` are read before they are used).
        tracker.m_ringIndex = (from - begin) % 5;
        tracker.m_ringFull = from - begin >= 5 ? 1 : 0;
        for (int i = from; i < block.to; ++i) {
            const uint8_t* s = samples(i);
            if (!s) return;
            const size_t k = size_t(i - begin);
            const CKvrData& p = m_pings[i];
            if (singlePing) {
                found[k] = DetectBottom(s, p.attr, 0, p.aux2, 0);
                read[k] = 1;
                continue;
            }
            const double c = DetectBottomSmoothed(s, p.attr, p.aux2, 0);
            const double estimate = tracker.AddCoarse(c);
            if (i < block.from) continue;
            coarse[k] = c;
            if (estimate >= 0.1) refined[k] = RefineBottomDepth(s, p.attr, 0, estimate, p.aux2, 0);
            read[k] = 1;
        }
    });
    if (!singlePing) {
        // The tracker over the detected depths in the pings' order, as far as they were read.
        CBottomDetector tracker;
        for (size_t k = 0; k < n && read[k]; ++k) {
            const double estimate = tracker.AddCoarse(coarse[k]);
            found[k] = estimate < 0.1 ? estimate : tracker.AddRefined(refined[k], 1);
        }
    } else {
        // Pings after one not read keep their depths, as when read in turn.
        const size_t unread = size_t(std::find(read.begin(), read.end(), 0) - read.begin());
        for (size_t k = unread; k < n; ++k) found[k] = m_pings[begin + int(k)].aux1;
    }
    const int shift = singlePing ? 2 : 4;
    for (int i = begin; i < end - shift; ++i)
        found[size_t(i - begin)] = found[size_t(i - begin + shift)];
    // 0 m is the detector's "no bottom found": the ping keeps the depth it had (none for a ping
    // without depth), as a 0 m saved for it would be a sounding nobody measured.
    for (int i = begin; i < end; ++i)
        if (found[size_t(i - begin)] > 0.0) m_pings[i].aux1 = found[size_t(i - begin)];
    m_edited = 1;
}

void CSonarLab::SmoothDepth(bool all, bool median) {
    if (!HasData()) return;
    int begin, end;
    FrameRange(all, &begin, &end);
    // A ping without depth stays without one and is left out of its neighbours' filters: its
    // -1000 m is no depth to average.
    const auto none = [this](int i) { return m_pings[i].aux1 == kNoDepth; };
    if (median) {
        std::vector<double> copy(static_cast<size_t>(m_pingCount));
        for (int i = 0; i < m_pingCount; ++i) copy[size_t(i)] = m_pings[i].aux1;
        const int from = all ? 3 : std::max(begin, 3);
        const int to = all ? m_pingCount - 3 : std::min(m_pingCount - 3, end);
        for (int i = from; i < to; ++i) {
            if (none(i)) continue;
            double w[7];
            int k = 0;
            for (int j = i - 3; j <= i + 3; ++j)
                if (copy[size_t(j)] != kNoDepth) w[k++] = copy[size_t(j)];
            std::nth_element(w, w + k / 2, w + k);
            m_pings[i].aux1 = w[k / 2];
        }
    }
    for (int i = begin + 1; i <= end - 1; ++i)
        if (!none(i) && !none(i - 1))
            m_pings[i].aux1 = 0.7 * m_pings[i - 1].aux1 + 0.3 * m_pings[i].aux1;
    for (int i = end - 2; i >= begin; --i)
        if (!none(i) && !none(i + 1))
            m_pings[i].aux1 = 0.7 * m_pings[i + 1].aux1 + 0.3 * m_pings[i].aux1;
    m_edited = 1;
}

void CSonarLab::ClampTop() {
    if (m_topDepth < 0.0) m_topDepth = 0.0;
}

void CSonarLab::ClampFirstPing() {
    m_firstPing = std::min(m_firstPing, m_pingCount - m_areaWidth);
    m_firstPing = std::max(m_firstPing, 0);
}

void CSonarLab::SetAreaWidth(int width) {
    m_areaWidth = std::max(0, width);
    m_allFit = m_pingCount <= m_areaWidth;
    m_visibleCount = std::max(0, std::min(m_areaWidth, m_pingCount - m_firstPing));
}

bool CSonarLab::OnLButtonDown(int x, int y, bool ctrl) {
    if (!HasData()) return false;
    m_pressX = x;
    m_pressY = y;
    const int stripTop = m_imageHeight - m_scrollBarHeight;
    if (!m_allFit && y > stripTop && std::abs(x - m_thumbX) < 10) {
        m_thumbDragging = 1;
    } else if (y < stripTop && x < m_visibleCount) {
        if (m_manualDraw && !ctrl) {
            m_drawing = 1;
            m_lastX = x;
            m_lastY = y;
            return true;
        }
        m_dragging = 1;
    } else {
        return false;
    }
    m_pressFirstPing = m_firstPing;
    m_pressTopDepth = m_topDepth;
    m_pressThumbX = m_thumbX;
    m_playing = 0;
    return true;
}

bool CSonarLab::DrawTo(int x, int y) {
    if (x > m_visibleCount) {
        m_drawing = 0;
        return true;
    }
    int p1 = m_firstPing + m_lastX;
    double d1 = m_topDepth + m_lastY * m_metresPerPixel;
    int p2 = m_firstPing + x;
    double d2 = m_topDepth + y * m_metresPerPixel;
    if (p1 > p2) {
        std::swap(p1, p2);
        std::swap(d1, d2);
    }
    p2 = std::min(p2, m_pingCount - 1);
    if (p1 >= 0 && p1 <= p2) {
        if (p1 == p2) {
            m_pings[p1].aux1 = d1;
        } else {
            for (int k = 0; k <= p2 - p1; ++k)
                m_pings[p1 + k].aux1 = d1 + (d2 - d1) * k / (p2 - p1);
        }
        m_edited = 1;
    }
    m_lastX = x;
    m_lastY = y;
    return false;
}

void CSonarLab::DragTo(int x, int y) {
    if (m_thumbDragging) {
        const int divisor = m_areaWidth - m_scrollBarHeight - 40;
        if (divisor <= 0) return;
        m_firstPing = m_pressFirstPing + static_cast<int>(int64_t(x - m_pressX) *
                                                          (m_pingCount - m_areaWidth) / divisor);
    } else if (m_dragging) {
        m_topDepth = m_pressTopDepth - (y - m_pressY) * m_metresPerPixel;
        ClampTop();
        if (!m_allFit) m_firstPing = m_pressFirstPing + m_pressX - x;
    } else {
        return;
    }
    ClampFirstPing();
}

bool CSonarLab::OnLButtonUp(int x, int y) {
    const bool wasDrag = m_thumbDragging || m_dragging || m_drawing;
    m_thumbDragging = m_dragging = m_drawing = 0;
    if (wasDrag) return false;
    if (std::abs(x - m_pressX) > 10 || std::abs(y - m_pressY) > 10) return false;
    if (y <= m_imageHeight - m_scrollBarHeight) return false;
    const int square = m_areaWidth - m_scrollBarHeight;
    if (x > square && x < m_areaWidth) {
        m_playing = !m_playing;
    } else if (!m_playing) {
        if (x < m_thumbX)
            PageScroll(false);
        else if (x > m_thumbX && x <= square)
            PageScroll(true);
    }
    return false;
}

void CSonarLab::Zoom(bool in) {
    m_metresPerPixel = in ? m_metresPerPixel / 1.25 : m_metresPerPixel * 1.25;
}

void CSonarLab::ZoomAt(bool in, int x, int y) {
    if (x >= m_visibleCount) return;
    const double old = m_metresPerPixel;
    Zoom(in);
    m_topDepth = old * y + m_topDepth - y * m_metresPerPixel;
    ClampTop();
}

void CSonarLab::ZoomToPoint(int x, int y) {
    if (x >= m_visibleCount || y <= 0) return;
    m_metresPerPixel = (y * m_metresPerPixel + m_topDepth) / y;
    m_topDepth = 0.0;
}

void CSonarLab::PageScroll(bool forward) {
    const int step = 4 * m_areaWidth / 5;
    if (forward)
        m_firstPing = std::min(m_firstPing + step, std::max(0, m_pingCount - m_areaWidth));
    else
        m_firstPing = std::max(0, m_firstPing - step);
}

void CSonarLab::OnHeightChanged(int newHeight) {
    if (newHeight == 0) return;
    if (m_imageHeight > 0) m_metresPerPixel *= static_cast<double>(m_imageHeight) / newHeight;
    m_imageHeight = newHeight;
}

bool CSonarLab::AddWaypointAtColumn(CKvrData& out, int x) {
    const int p = m_firstPing + x;
    if (x < 0 || p >= m_pingCount || x >= m_visibleCount) return false;
    int found = -1;
    if (m_pings[p].lat != kNoPosition) found = p;
    for (int d = 1; found < 0 && d <= 14; ++d) {
        if (p - d >= 0 && m_pings[p - d].lat != kNoPosition)
            found = p - d;
        else if (p + d < m_pingCount && m_pings[p + d].lat != kNoPosition)
            found = p + d;
    }
    if (found < 0) return false;
    const CKvrData& ping = m_pings[found];
    out = CKvrData();
    out.lat = ping.lat;
    out.lon = ping.lon;
    out.depth = ping.depth == kNoDepth ? ping.aux1 : ping.depth;
    out.attr = found;
    out.quality = 0;
    m_trackWaypoints.Add(out);
    return true;
}

void CSonarLab::OpenManagerOn(int entry) {
    m_waypoints->m_openOnPicked = 1;
    m_waypoints->m_metricDistance = m_metric;
    m_waypoints->m_gotoRequest = 0;
    if (m_managerHost)
        m_waypoints->RunManager(*m_managerHost);
    else
        m_waypoints->RunManager(m_waypoints->Host());
    if (!m_waypoints->HitTest(m_trackWaypoints[entry], 1)) {
        if (entry < m_offTrackCount) --m_offTrackCount;
        m_trackWaypoints.RemoveAt(entry);
    }
}

int CSonarLab::OnLButtonDblClk(int x, int y, bool alt) {
    if (!HasData()) return 0;
    if (x <= m_visibleCount) {
        if (y < 32 && m_waypoints && m_trackWaypoints.GetSize() > m_offTrackCount) {
            for (int e = m_offTrackCount; e < m_trackWaypoints.GetSize(); ++e) {
                if (std::abs(x - (m_trackWaypoints[e].attr - m_firstPing)) > 15) continue;
                if (m_waypoints->HitTest(m_trackWaypoints[e], 1)) {
                    OpenManagerOn(e);
                    return 1;
                }
                break;
            }
        }
        const double depth = m_topDepth + y * m_metresPerPixel;
        if (m_imageHeight > 0 && depth > 0.0) {
            m_metresPerPixel = depth / m_imageHeight;
            m_topDepth = 0.0;
        }
        return 0;
    }
    if (!m_waypoints || !m_hasTrack || !m_miniMapAtOpen || x <= m_miniCentreX - 70) return 0;
    int best = -1;
    int64_t bestD = 25;
    for (int e = 0; e < m_trackWaypoints.GetSize(); ++e) {
        const IntPoint d = sidescan::LatLonToLocal(m_trackWaypoints[e], m_mapCentre, m_miniScale);
        const int64_t dx = m_miniCentreX + d.x - x, dy = m_miniCentreY + d.y - y;
        if (dx * dx + dy * dy < bestD) {
            bestD = dx * dx + dy * dy;
            best = e;
        }
    }
    if (best < 0 || !m_waypoints->HitTest(m_trackWaypoints[best], 1)) return 0;
    if (alt) {
        if (best >= m_offTrackCount)
            m_firstPing = std::max(0, m_trackWaypoints[best].attr - m_areaWidth / 2);
        return 0;
    }
    OpenManagerOn(best);
    return 1;
}

void CSonarLab::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteValue<int32_t>(m_pings.GetSize());
        for (const CKvrData& p : m_pings) ar.WriteValue<double>(p.aux1);
    } else {
        const int32_t count = ar.ReadInt32();
        const int n = std::min<int>(std::max<int32_t>(count, 0), m_pings.GetSize());
        for (int i = 0; i < n; ++i) m_pings[i].aux1 = ar.ReadValue<double>();
    }
}

uint32_t CSonarLab::SyncPosition() const {
    const float f = m_pingCount > 0
                        ? static_cast<float>(m_firstPing + m_visibleCount) / m_pingCount
                        : 0.0f;
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

bool CSonarLab::OnSyncMessage(uint32_t wParam, uint32_t lParam) {
    if (lParam == m_syncId || (lParam >> 16) != (m_syncId >> 16) || !HasData()) return false;
    float f;
    std::memcpy(&f, &wParam, sizeof f);
    if (!std::isfinite(f)) return false;
    const double scaled = std::trunc(static_cast<double>(m_pingCount) * f);
    const int a = static_cast<int>(std::clamp(scaled, -1e9, 1e9));
    const int oldFirst = m_firstPing, oldMarker = m_syncMarker;
    m_firstPing = std::min(a - m_visibleCount, m_pingCount);
    if (m_firstPing < 0) {
        m_firstPing = 0;
        m_syncMarker = a;
    } else {
        m_syncMarker = -1;
    }
    if (m_firstPing == oldFirst && m_syncMarker == oldMarker) return false;
    m_syncPending = 1;
    return true;
}

// ---- Writing into channel files ----

platform::Prompts& CSonarLab::Prompts() {
    return m_prompts ? *m_prompts : platform::Prompts::Default();
}

namespace {

//! The depth a trailer holds for current depth `metres`: a depth a float cannot carry is none.
float TrailerMetres(double metres) {
    const float f = static_cast<float>(metres);
    return std::isfinite(f) ? f : static_cast<float>(CSonarLab::kNoDepth);
}

} // namespace

bool CSonarLab::DepthUnsaved(int i) const {
    const CKvrData& p = m_pings[i];
    const SavedDepth saved =
        size_t(i) < m_savedDepths.size() ? m_savedDepths[size_t(i)] : SavedDepth{};
    if (saved.present) return TrailerMetres(p.aux1) != saved.metres;
    return !(p.aux1 == p.depth);
}

bool CSonarLab::HasUnsavedDepths() const {
    for (int i = 0; i < m_pingCount; ++i)
        if (DepthUnsaved(i)) return true;
    return false;
}

void CSonarLab::SavedDepthRecord(int i, uint8_t bytes[12]) const {
    const float depth = TrailerMetres(m_pings[i].aux1);
    uint32_t bits;
    std::memcpy(&bits, &depth, sizeof bits);
    PutLittleEndian32(bytes, kTrailerMark);
    PutLittleEndian32(bytes + 4, bits);
    PutLittleEndian32(bytes + 8, kTrailerMark);
}

void CSonarLab::MarkSaved(int i) {
    if (m_savedDepths.size() < size_t(m_pingCount)) m_savedDepths.resize(size_t(m_pingCount));
    m_savedDepths[size_t(i)] = {true, TrailerMetres(m_pings[i].aux1)};
}

bool CSonarLab::CarriesSavedDepths() const {
    return std::any_of(m_savedDepths.begin(), m_savedDepths.end(),
                       [](const SavedDepth& d) { return d.present; });
}

int CSonarLab::LastPingWritten(const std::function<bool(int, uint8_t*)>& trailer) const {
    uint8_t scratch[12];
    int last = -1;
    for (int i = 0; i < m_pingCount; ++i)
        if (trailer(i, scratch)) last = i;
    return last;
}

QString CSonarLab::NotTheRecordingRead(const QFile& file, int last) const {
    if (last < 0) return QString();
    const QString shorter = uilang::Text("The file %1 was changed on disk and is now shorter "
                                         "than when it was read; nothing was written.")
                                .arg(m_path);
    const QString other = uilang::Text("The file %1 was changed on disk and is now another "
                                       "recording (its pings no longer lie where they were "
                                       "read); nothing was written.")
                              .arg(m_path);
    platform::RandomAccessFile in;
    if (!in.OpenDuplicate(file.handle())) return shorter;
    if (in.Size() < SampleOffset(last + 1) - m_headerLength) return shorter;
    uint8_t first[son::kLayoutProbeBytes];
    if (in.ReadAt(0, first, sizeof first) != sizeof first) return shorter;
    if (son::ImagingLayout(first).headerLength != m_headerLength) return other;
    // Every ping up to the last one written: each lies where the one before it ends, so the
    // chain of headers is read whole (in large pieces), each with the sample count read here.
    std::vector<uint8_t> piece(kTableReadBytes);
    sonarlog::WindowReader reader(in, piece.data(), piece.size());
    int64_t offset = 0;
    for (int i = 0; i <= last; ++i) {
        const uint8_t* header = reader.At(offset, size_t(m_headerLength));
        if (!header) return shorter;
        const son::RecordHeader h = son::ParseRecordHeader(header, m_layout);
        if (h.sampleCount != m_pings[i].attr) return other;
        offset += m_headerLength + static_cast<int64_t>(h.sampleCount);
    }
    return QString();
}

QString sonarlab::ChangedChannelQuestion(const QString& path) {
    return platform::ChangedOnDiskNotice(path) + QStringLiteral("\r\n\r\n") +
           uilang::Text("Write the depths of this window into it? Only the depths stored at the "
                        "ends of its pings change; its echoes stay as they are on disk. Choose "
                        "No to keep the file as it is; nothing is written then.");
}

bool CSonarLab::MayWriteInPlace(int last) {
    platform::WriteBackRules rules;
    rules.question = sonarlab::ChangedChannelQuestion(m_path);
    // A file never stamped under this name was not read here: someone else's.
    rules.ownPath = true;
    // Trailers written into a file made anew would be all it holds: a gone file stays gone.
    rules.goneMessage = uilang::Text("The file %1 is no longer there (moved or deleted since it "
                                     "was read here); nothing was written.")
                            .arg(m_path);
    // Size and times do not tell what the trailers rely on: the pings at the offsets read here.
    // Something that is no file (a folder) is left to the read-write open, which refuses it.
    rules.stillThatFile = [this, last](const QString& path, bool) {
        QFile file(path);
        if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return QString();
        return NotTheRecordingRead(file, last);
    };
    return platform::GuardWriteBack(Prompts(), m_diskStamp, m_path, rules);
}

int64_t CSonarLab::PingsEnd() const {
    return SampleOffset(m_pingCount) - m_headerLength;
}

bool CSonarLab::WriteTrailers(const std::function<bool(int, uint8_t*)>& trailer,
                              const std::function<void(int)>& written) {
    m_file.close();
    QFile rw(m_path);
    // Never created here: a file gone meanwhile is not made again with only the trailers.
    bool ok = rw.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered);
    if (!ok) {
        Prompts().MessageBox(uilang::Text("The file %1 could not be opened for writing; "
                                          "nothing was saved.")
                                 .arg(m_path),
                             QStringLiteral("Marevo"), // notr
                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
    } else if (const QString refusal = NotTheRecordingRead(rw, LastPingWritten(trailer));
               !refusal.isEmpty()) {
        // Checked after the questions already; this holds on the very handle that writes.
        ok = false;
        rw.close();
        Prompts().MessageBox(refusal, QStringLiteral("Marevo"), // notr
                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
    } else {
        // The trailers go in by runs of the file (at most kTableReadBytes from a run's first
        // trailer to its last), each run in one call that writes the trailers' bytes and no
        // others: the echoes between them stay as they are on disk, whoever wrote them since.
        std::vector<platform::FilePiece> run;
        std::vector<int> runPings;
        std::vector<std::array<uint8_t, 12>> runBytes;
        const auto flush = [&] {
            if (run.empty() || !ok) return;
            for (size_t k = 0; k < run.size(); ++k) run[k].bytes = runBytes[k].data();
            ok = platform::WritePiecesAt(rw.handle(), run.data(), run.size());
            if (ok)
                for (int i : runPings) written(i);
            run.clear();
            runPings.clear();
            runBytes.clear();
        };
        CommandProgress progress(m_progress, *m_clock);
        const int64_t total = PingsEnd();
        int64_t end = 0;
        for (int i = 0; i < m_pingCount && ok; ++i) {
            end += m_headerLength + int64_t(m_pings[i].attr);
            std::array<uint8_t, 12> bytes;
            if (!trailer(i, bytes.data())) continue;
            if (!run.empty() && end - run.front().offset > int64_t(kTableReadBytes)) {
                flush();
                progress.Show(end, total);
            }
            run.push_back({end - 12, nullptr, 12});
            runPings.push_back(i);
            runBytes.push_back(bytes);
        }
        flush();
        if (ok) ok = rw.flush();
        // What is on disk now is the lab's own writing, whole or in part.
        m_diskStamp = platform::DiskStamp::OfOpenFile(rw.handle(), m_path);
        rw.close();
        if (!ok)
            Prompts().MessageBox(uilang::Text("Writing into the file %1 failed; the depths "
                                              "may be saved only in part.")
                                     .arg(m_path),
                                 QStringLiteral("Marevo"), // notr
                                 platform::MB_OK | platform::MB_ICONEXCLAMATION);
    }
    m_file.setFileName(m_path);
    if (!m_file.open(QIODevice::ReadOnly))
        Prompts().MessageBox(uilang::Text("The file %1 could not be opened again.").arg(m_path),
                             QStringLiteral("Marevo"), // notr
                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
    return ok;
}

bool CSonarLab::Save() {
    if (!HasData()) return false;
    // Only what differs from the file is written; with nothing to write nothing is asked.
    if (!HasUnsavedDepths()) {
        m_edited = 0;
        return true;
    }
    const auto unsaved = [this](int i, uint8_t* bytes) {
        if (!DepthUnsaved(i)) return false;
        SavedDepthRecord(i, bytes);
        return true;
    };
    // The backup question first: the write-back check comes after every question, right
    // before the write, and the backup copy is made only of the file it let through.
    bool backup = false;
    if (m_noUpdatedDepth) {
        const int answer = Prompts().MessageBox(
            uilang::Text("Saving will add data to the original file.\r\nThis change cannot be "
                         "fully undone.\r\nDo you want to create a backup copy?"),
            uilang::Text("Copy File?"), platform::MB_YESNOCANCEL | platform::MB_ICONEXCLAMATION);
        // Cancel, Escape and the close box write nothing; the question comes again.
        if (answer != platform::IDYES && answer != platform::IDNO) return false;
        backup = answer == platform::IDYES;
    }
    if (!MayWriteInPlace(LastPingWritten(unsaved))) return false;
    if (backup) {
        const QString copy = sonarlab::BackupName(m_path, m_clock->Now());
        // QFile::copy never replaces an existing file.
        if (!QFile::copy(m_path, copy)) {
            Prompts().MessageBox(uilang::Text("The backup copy %1 could not be made; the "
                                              "file %2 was not changed.")
                                     .arg(copy, m_path),
                                 QStringLiteral("Marevo"), // notr
                                 platform::MB_OK | platform::MB_ICONEXCLAMATION);
            return false;
        }
    }
    m_noUpdatedDepth = 0;
    const bool ok = WriteTrailers(unsaved, [this](int i) { MarkSaved(i); });
    if (CarriesSavedDepths()) m_noUpdatedDepth = 0;
    if (ok) m_edited = 0;
    return ok;
}

bool CSonarLab::RemoveUpdatedDepth() {
    if (!HasData()) return false;
    // It destroys what a save wrote into the file, which Undo cannot bring back there.
    if (Prompts().MessageBox(
            uilang::Text("Remove the saved depths of every ping from the file %1?\r\nThe "
                         "recorded depths take their place, in this window too. Undo brings "
                         "the depth line back in this window only, not into the file.")
                .arg(m_path),
            uilang::Text("Remove Updated Depth From File"), platform::kReplaceQuestionType) !=
        platform::IDYES)
        return false;
    // Only the pings that carry a saved depth end with one; the others end with their echo.
    const auto zeroed = [this](int i, uint8_t* bytes) {
        if (size_t(i) >= m_savedDepths.size() || !m_savedDepths[size_t(i)].present) return false;
        std::memset(bytes, 0, 12);
        return true;
    };
    if (!MayWriteInPlace(LastPingWritten(zeroed))) return false;
    const bool ok =
        WriteTrailers(zeroed, [this](int i) { m_savedDepths[size_t(i)] = SavedDepth{}; });
    // Once the file holds no saved depths again, the next save offers the backup copy, as for a
    // file that never held any.
    m_noUpdatedDepth = CarriesSavedDepths() ? 0 : 1;
    if (!ok) return false;
    for (CKvrData& p : m_pings) p.aux1 = p.depth;
    m_edited = 0;
    return true;
}

bool CSonarLab::CreatePVFromFV() {
    const QString prefix = m_path.left(std::max<qsizetype>(0, m_path.size() - 5));
    const QString fv2 = prefix + QStringLiteral("2.SON");
    const QString fv3 = prefix + QStringLiteral("3.SON");
    const QString pv = prefix + QStringLiteral("PV.SON");
    const bool havePv = QFileInfo::exists(pv);
    const auto open = [this](const QString& path) {
        if (m_openSonarDocument) m_openSonarDocument(path);
    };
    if (!QFileInfo::exists(fv2) || !QFileInfo::exists(fv3)) {
        if (!havePv) {
            Prompts().MessageBox(
                uilang::Text("The FV channels (2&3) do not exist, cannot generate PV."));
            return false;
        }
        open(pv);
        return false;
    }
    // A window on the PV channel would go on with its old ping table and write its depths at the
    // old file's offsets.
    if (fileholder::Refuse(m_fileHolder, pv, Prompts(), fileholder::RebuildRefusal)) return false;
    if (havePv && Prompts().MessageBox(uilang::Text("The PV channel already exists, recreate it?"),
                                       uilang::Text(kPvTitle), platform::kReplaceQuestionType) !=
                      platform::IDYES) {
        open(pv);
        return true;
    }
    const auto fail = [&](const QString& why) {
        Prompts().MessageBox(uilang::Text("The PV channel %1 could not be made from %2 and "
                                          "%3: %4")
                                 .arg(pv, fv2, fv3, why),
                             uilang::Text(kPvTitle),
                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return false;
    };
    platform::RandomAccessFile a, b;
    if (!a.Open(fv2.toStdString()) || !b.Open(fv3.toStdString()))
        return fail(uilang::Text("an FV channel cannot be opened."));
    platform::SafeFileWriter writer(pv);
    if (!writer.Open()) return fail(writer.ErrorString());
    int pieces = 0; // each PV ping is written as its header, then its samples
    const sonarlab::PvBuild result = sonarlab::BuildPvFromFv(a, b, [&](const uint8_t* data, size_t n) {
        ++pieces;
        return platform::WriteAll(writer.Fd(), data, n);
    });
    if (result == sonarlab::PvBuild::Failed) {
        writer.Discard();
        return fail(uilang::Text("the FV channels are too short or damaged."));
    }
    if (result == sonarlab::PvBuild::WriteFailed) {
        writer.Discard();
        return fail(uilang::Text("the file cannot be written."));
    }
    if (!writer.Commit()) return fail(writer.ErrorString());
    // An FV channel that ends within a ping (an incomplete file) ends the PV channel there, or
    // the channels stop pairing long before their ends: the PV channel is short, and says so.
    const int pvPings = pieces / 2;
    CKvrDataArray track;
    sonarlog::SonTrackOptions options;
    options.readTrailer = false;
    const sonarlog::SonTrackResult two = sonarlog::ReadSonTrack(a, track, options);
    const int pings2 = static_cast<int>(track.size());
    options.layout = &two.layout;
    const sonarlog::SonTrackResult three = sonarlog::ReadSonTrack(b, track, options);
    const int pings3 = static_cast<int>(track.size());
    QStringList why;
    if (two.endsEarly) why << uilang::Text("the channel file %1 ends within a ping").arg(fv2);
    if (three.endsEarly) why << uilang::Text("the channel file %1 ends within a ping").arg(fv3);
    if (why.isEmpty() && pvPings + 8 < std::min(pings2, pings3))
        why << uilang::Text("the pings of the FV channels stop matching");
    if (!why.isEmpty())
        Prompts().MessageBox(uilang::Text("The PV channel %1 holds only %2 of the %3 pings of the "
                                          "FV channels: %4.")
                                 .arg(pv)
                                 .arg(pvPings)
                                 .arg(std::max(pings2, pings3))
                                 .arg(why.join(QStringLiteral("; "))),
                             uilang::Text(kPvTitle),
                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
    open(pv);
    return true;
}
