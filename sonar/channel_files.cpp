/*
 * Reads side-scan logs, either SON channel files or XTF files, into arrays of track records, and
 * searches the chosen logs for their first position. Both formats are walked header by header,
 * each header giving the distance to the next, so a count or size that does not fit ends the walk
 * and what was read so far stays. SON positions are gathered first and converted afterwards
 * through ForEachPiece, on several threads when there are enough, whereas XTF positions are copied
 * directly. FindFirstFix uses the same parsers but stops at the first fix, and notes the sonar
 * kind and a wrong beam in the CSideScan object.
 */
#include "sonar/channel_files.h"

#include "platform/folders.h"
#include "platform/prompts.h"
#include "platform/random_access_file.h"
#include "platform/ui_text.h"
#include "sonar/side_scan.h"
#include "sonar/side_scan_math.h"

#include <QFile>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace sonarlog {

namespace {

uint16_t Le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Assembles the value from its bytes, so neither the alignment of p nor the machine's byte order
// matters; memcpy then carries the bits into a float or double without breaking the aliasing
// rules.
template <class T>
T LeValue(const uint8_t* p) {
    static_assert(sizeof(T) == 4 || sizeof(T) == 8);
    uint64_t bits = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) bits |= static_cast<uint64_t>(p[i]) << (8 * i);
    T v;
    if constexpr (sizeof(T) == 4) {
        const uint32_t b32 = static_cast<uint32_t>(bits);
        std::memcpy(&v, &b32, 4);
    } else {
        std::memcpy(&v, &bits, 8);
    }
    return v;
}

} // namespace

LogType TypeOfPath(const QString& path) {
    const QString ext = path.right(3);
    if (ext == QLatin1String("son") || ext == QLatin1String("SON")) return LogType::Son;
    if (ext == QLatin1String("xtf") || ext == QLatin1String("XTF")) return LogType::Xtf;
    if (ext == QLatin1String("sl2") || ext == QLatin1String("SL2")) return LogType::Sl2;
    return LogType::Other;
}

bool IsRecordingPath(const QString& path) {
    const QString ext = path.right(3);
    return ext == QLatin1String("dat") || ext == QLatin1String("DAT");
}

QString ChannelPath(const QString& recordingPath, const QString& name) {
    const QString folder = recordingPath.left(std::max<qsizetype>(0, recordingPath.size() - 4));
    const QString found = platform::FindFileNoCase(folder, name);
    return found.isEmpty() ? folder + QLatin1Char('/') + name : found;
}

int SideOfChannelPath(const QString& path) {
    // indexOf gives the first hit only, and at least six characters must stand before it:
    // R00012/B002.SON has it at 7 and is side 0, while a bare B002.SON gives -1.
    if (path.indexOf(QLatin1String("B002")) >= 6) return 0;
    if (path.indexOf(QLatin1String("B003")) >= 6) return 1;
    return -1;
}

int FrequencyClass(int32_t hz) {
    if (hz > 450000 && hz < 470000) return 1;
    if (hz == 800000) return 2;
    return 0;
}

int XtfFrequencyClass(int code) {
    if (code == 455 || code == 61) return 1;
    if (code == 800 || code == 13) return 2;
    return 0;
}

// Fills lat and lon from the grid position, or marks the record with kNoPosition in lat, the value
// NearestPositioned passes over. Both coordinates at 0 count as no position.
bool SonPosition(int32_t easting, int32_t northing, CKvrData& record) {
    if (easting == 0 && northing == 0) {
        record.lat = kNoPosition;
        return false;
    }
    int n = northing, e = easting;
    // A northing outside the projection is no position at all (not the equator).
    if (!sidescan::ConvertMercator(record, n, e, true)) {
        record.lat = kNoPosition;
        return false;
    }
    return true;
}

int ThreadsWanted(int wanted) {
    return wanted > 0 ? wanted : std::max(1, int(std::thread::hardware_concurrency()));
}

// Splits 0..count into pieces and hands each to work once as a half-open range, in no fixed order;
// for count 100 and piece 30 there are four, the last being 90..100. Threads running at the same
// time have different slot numbers, so work can keep a scratch area per slot. An exception must
// not leave work, since in a worker thread it ends the program.
void ForEachPiece(int64_t count, int64_t piece, int threads,
                  const std::function<void(int64_t, int64_t, int)>& work,
                  const std::function<void()>& wait) {
    if (count <= 0) return;
    piece = std::max<int64_t>(1, piece);
    const int64_t pieces = (count + piece - 1) / piece;
    std::atomic<int64_t> next{0};
    const auto take = [&](int slot) {
        for (int64_t k; (k = next.fetch_add(1, std::memory_order_relaxed)) < pieces;)
            work(k * piece, std::min(count, (k + 1) * piece), slot);
    };
    const int wanted = int(std::clamp<int64_t>(std::min<int64_t>(threads, pieces), 1, 64));
    if (wanted == 1) return take(0);
    std::mutex lock;
    std::condition_variable finished;
    int running = 0;
    std::vector<std::thread> workers;
    for (int t = 0; t < wanted; ++t) {
        try {
            {
                std::lock_guard guard(lock);
                // Counted before the thread starts, so running cannot reach 0 while a new worker
                // is still to be counted.
                ++running;
            }
            workers.emplace_back([&, t] {
                take(t);
                std::lock_guard guard(lock);
                --running;
                finished.notify_one();
            });
        } catch (const std::system_error&) {
            std::lock_guard guard(lock);
            --running; // no thread to be had: the others take its pieces
        }
    }
    if (workers.empty()) take(0);
    {
        std::unique_lock guard(lock);
        // Wakes every 20 ms to call wait on the caller's thread. The lock is released meanwhile,
        // or the workers could not report that they are done.
        while (!finished.wait_for(guard, std::chrono::milliseconds(20),
                                  [&] { return running == 0; })) {
            guard.unlock();
            if (wait) wait();
            guard.lock();
        }
    }
    // running reaches 0 a little before the threads end; they still use the locals here, and
    // destroying an unjoined std::thread would end the program.
    for (std::thread& t : workers) t.join();
}

namespace {

//! The track record of a record header but for its position (lat and lon 0).
CKvrData TrackRecordBeforePosition(const son::RecordHeader& h) {
    // The time goes into quality and the sample count into attr. A depth of 123 decimetres becomes
    // 12.3 m, and the range follows from the sample count alone.
    CKvrData r;
    r.attr = h.sampleCount;
    r.quality = h.timeMs;
    r.lat = 0;
    r.lon = 0;
    r.aux1 = 0;
    r.aux2 = h.sampleCount * kSampleMetres;
    r.depth = h.depthDm * 0.1;
    return r;
}

} // namespace

CKvrData SonTrackRecord(const son::RecordHeader& h) {
    CKvrData r = TrackRecordBeforePosition(h);
    SonPosition(h.easting, h.northing, r);
    return r;
}

// Serves the bytes from the window when it covers them all, and otherwise refills it from offset
// on. The pointer holds only until a later call refills the window. A negative offset, a request
// larger than the window or too few bytes left in the file give null.
uint8_t* WindowReader::At(int64_t offset, std::size_t n) {
    if (offset < 0 || n > m_capacity) return nullptr;
    if (offset < m_start || offset + static_cast<int64_t>(n) > m_start + static_cast<int64_t>(m_length)) {
        m_start = offset;
        m_length = m_file.ReadAt(offset, m_buffer, m_capacity);
        if (n > m_length) return nullptr;
    }
    return m_buffer + (offset - m_start);
}

SonTrackResult ReadSonTrack(const platform::RandomAccessFile& file, CKvrDataArray& track,
                            const SonTrackOptions& options) {
    SonTrackResult result;
    track.clear();
    uint8_t probe[son::kLayoutProbeBytes];
    if (file.ReadAt(0, probe, sizeof probe) != sizeof probe) {
        // Shorter than the bytes that tell the layout: cut short, unless empty.
        result.endsEarly = file.Size() > 0;
        return result;
    }
    result.readable = true;
    result.layout = options.layout ? *options.layout : son::ImagingLayout(probe);
    const std::size_t headerBytes = static_cast<std::size_t>(result.layout.headerLength);
    uint8_t own[256];
    const bool windowed = options.window && options.windowBytes >= sizeof own;
    WindowReader reader(file, windowed ? options.window : own,
                        windowed ? options.windowBytes : sizeof own);
    // Without a window of its own the reader holds one header or one trailer at a time.
    auto read = [&](int64_t at, std::size_t n) {
        if (!windowed) reader.Forget();
        return reader.At(at, n);
    };
    int64_t offset = 0;
    // The records' positions as recorded, converted once the headers are read: the conversion
    // costs more than the reading, and is shared out over the machine's cores.
    struct Grid {
        int32_t easting, northing;
    };
    std::vector<Grid> grid;
    for (bool first = true;; first = false) {
        // Asked once per record. After a stop the records read so far still get their positions
        // below.
        if (options.stop && options.stop->load()) {
            result.stopped = true;
            break;
        }
        const uint8_t* header = read(offset, headerBytes);
        if (!header) break;
        if (son::IsEndOfRecordedData(header, headerBytes)) {
            result.dataEnds = true;
            break;
        }
        const son::RecordHeader h = son::ParseRecordHeader(header, result.layout);
        if (first) {
            // Judged by the first record alone; a frequency that is too low leaves the track
            // empty.
            if (h.frequency < kLowestFvHz) {
                result.wrongBeam = true;
                break;
            }
            result.sonarKind = 2;
            result.frequencyClass = FrequencyClass(h.frequency);
        }
        // As an unsigned number a negative count becomes huge, so the one comparison rejects it as
        // well.
        const uint32_t count = static_cast<uint32_t>(h.sampleCount);
        if (count > son::kImagingMaxSamples) break;
        CKvrData r = TrackRecordBeforePosition(h);
        if (options.readTrailer && count >= 12) {
            // The last 12 bytes of the samples may hold a depth that replaces the header's. This
            // read may overwrite the bytes header points to, so h has to be parsed beforehand.
            const uint8_t* tail = read(offset + static_cast<int64_t>(headerBytes) + count - 12, 12);
            if (!tail) break;
            float depth = 0;
            if (son::TrailerDepth(tail, 12, &depth)) r.depth = depth;
        }
        track.push_back(r);
        grid.push_back({h.easting, h.northing});
        // Moves on only once the record is kept, so after a break offset is still the start of the
        // record that failed, and comparing it with the file size tells a file that was cut short.
        offset += static_cast<int64_t>(headerBytes) + count;
    }
    // Pieces of fewer records (a few milliseconds' work) are not worth a thread.
    constexpr int64_t kPieceRecords = 32768;
    const int64_t count = int64_t(grid.size());
    const int threads = ThreadsWanted(0);
    // Aims at eight pieces per thread but at least 32768 records in each: a million records on 8
    // threads would give 15625, so 32768 is used and 31 pieces result. Each piece writes only its
    // own track records, so no lock is needed.
    ForEachPiece(count, std::max(kPieceRecords, count / (int64_t(threads) * 8)), threads,
                 [&](int64_t from, int64_t to, int) {
                     for (int64_t i = from; i < to; ++i)
                         SonPosition(grid[size_t(i)].easting, grid[size_t(i)].northing,
                                     track[size_t(i)]);
                 });
    // A whole file ends where a record's header would start.
    result.endsEarly =
        !result.stopped && !result.wrongBeam && !result.dataEnds && offset != file.Size();
    return result;
}

// h must hold at least 520 bytes. The sample size is looked at only when no known name matched;
// one channel block of type 1 or 2 that gives 2 bytes is enough, wherever it stands among the
// three.
XtfFileInfo ParseXtfFileHeader(const uint8_t* h) {
    XtfFileInfo info;
    if (std::memcmp(h + 2, "SEL", 3) == 0) info.sonarKind = 2;
    if (std::memcmp(h + 18, "HDS", 3) == 0 || std::memcmp(h + 18, "NSE", 3) == 0 ||
        std::memcmp(h + 18, "NSS", 3) == 0)
        info.sonarKind = 1;
    if (info.sonarKind == 0)
        for (int k = 0; k < 3; ++k) {
            const int type = h[256 + 128 * k];
            if (Le16(h + 262 + 128 * k) == 2 && (type == 1 || type == 2)) info.bytesPerSample = 2;
        }
    return info;
}

XtfPacketHeader ParseXtfPacketHeader(const uint8_t* h) {
    XtfPacketHeader p;
    p.headerType = h[2];
    p.channels = Le16(h + 4);
    p.byteCount = Le32(h + 10);
    p.second = h[20];
    p.hundredths = h[21];
    p.lat = LeValue<double>(h + 128);
    p.lon = LeValue<double>(h + 136);
    p.altitude = LeValue<float>(h + 196);
    return p;
}

bool XtfChannels(const XtfPacketHeader& packet, const uint8_t* body, std::size_t bodyBytes,
                 int bytesPerSample, XtfChannel channels[2], int* used) {
    *used = 0;
    if (packet.channels < 1 || bodyBytes < kXtfChannelHeader) return false;
    auto channelAt = [&](std::size_t offset, XtfChannel& c) {
        if (offset + kXtfChannelHeader > bodyBytes) return false;
        const uint8_t* h = body + offset;
        c.number = Le16(h);
        c.slantRange = LeValue<float>(h + 4);
        c.groundRange = LeValue<float>(h + 8);
        c.frequency = Le16(h + 26);
        c.samples = Le32(h + 42);
        c.offset = offset;
        // Summed in 64 bits, since a large 32-bit sample count times the sample size could wrap a
        // 32-bit sum and seem to fit.
        const uint64_t end = offset + kXtfChannelHeader +
                             static_cast<uint64_t>(c.samples) * static_cast<uint64_t>(bytesPerSample);
        return end <= bodyBytes;
    };
    if (!channelAt(0, channels[0])) return false;
    // The format's own test: all channels at one byte per sample, N of the first.
    const int64_t room = static_cast<int64_t>(packet.byteCount) - kXtfPacketHeader -
                         static_cast<int64_t>(packet.channels) *
                             (static_cast<int64_t>(channels[0].samples) + kXtfChannelHeader);
    if (room < 0) return false;
    *used = 1;
    if (packet.channels >= 2) {
        const std::size_t second =
            kXtfChannelHeader + static_cast<std::size_t>(channels[0].samples) *
                                    static_cast<std::size_t>(bytesPerSample);
        if (!channelAt(second, channels[1])) {
            *used = 0;
            return false;
        }
        *used = 2;
    }
    return true;
}

// Milliseconds since the first call, built from the seconds within a minute. A smaller value than
// before means a new minute: 59.90 s to 0.10 s is 10 * (10 - 5990) + 60000 = 200 ms. Successive
// packets must therefore lie less than a minute apart.
int32_t XtfClock::Next(int second, int hundredths) {
    const int t = second * 100 + hundredths;
    if (first) {
        first = false;
        ms = 0;
    } else {
        ms += 10 * (t - previous) + (t < previous ? 60000 : 0);
    }
    previous = t;
    return ms;
}

// Searches outward from k, up to 999 records each way, and prefers the later record at equal
// distance: for k = 10 with positions at 8 and 12 it returns 12. k may lie outside the track; -1
// means nothing was found.
int NearestPositioned(const CKvrDataArray& track, int k) {
    const int count = static_cast<int>(track.size());
    for (int d = 0; d < 1000; ++d)
        for (int j : {k + d, k - d}) {
            if (j >= 0 && j < count && track[static_cast<std::size_t>(j)].lat != kNoPosition)
                return j;
            if (d == 0) break;
        }
    return -1;
}

// A coordinate of exactly 0 counts as no fix. NaN is rejected too, as it fails the range
// comparisons.
bool XtfIsFix(double lat, double lon) {
    return lat != kNoPosition && lat != 0 && lon != 0 && lat > -91 && lat < 91 && lon > -181 &&
           lon < 181;
}

// Skips packets of other types and loads the body of the next one with type 0 into buffer, which
// must hold kBufferBytes. On success offset is the start of the following packet; after a failure
// it may already have moved past a header.
bool NextXtfSonarPacket(const platform::RandomAccessFile& file, int64_t* offset, uint8_t* buffer,
                        XtfPacketHeader* packet, std::size_t* bodyBytes) {
    uint8_t header[kXtfPacketHeader];
    for (;;) {
        if (file.ReadAt(*offset, header, sizeof header) != sizeof header) return false;
        *packet = ParseXtfPacketHeader(header);
        // Without this the subtraction below would wrap to a huge body size. It also makes every
        // round move offset by at least one header, so the loop comes to an end.
        if (packet->byteCount < kXtfPacketHeader) return false;
        const std::size_t body = packet->byteCount - kXtfPacketHeader;
        *offset += kXtfPacketHeader;
        if (packet->headerType != 0) {
            *offset += static_cast<int64_t>(body);
            continue;
        }
        if (body > static_cast<std::size_t>(kBufferBytes)) return false;
        if (file.ReadAt(*offset, buffer, body) != body) return false;
        *offset += static_cast<int64_t>(body);
        *bodyBytes = body;
        return true;
    }
}

XtfTrackResult ReadXtfTrack(const platform::RandomAccessFile& file, CKvrDataArray& track,
                            uint8_t* buffer, const std::atomic<int>* stop) {
    XtfTrackResult result;
    track.clear();
    uint8_t fileHeader[kXtfFileHeader];
    if (file.ReadAt(0, fileHeader, sizeof fileHeader) != sizeof fileHeader) return result;
    result.readable = true;
    result.info = ParseXtfFileHeader(fileHeader);
    int64_t offset = kXtfFileHeader;
    bool firstSonar = true;
    XtfClock clock;
    for (;;) {
        if (stop && stop->load()) {
            result.stopped = true;
            break;
        }
        XtfPacketHeader p;
        std::size_t body = 0;
        if (!NextXtfSonarPacket(file, &offset, buffer, &p, &body)) break;
        XtfChannel ch[2];
        int used = 0;
        if (!XtfChannels(p, buffer, body, result.info.bytesPerSample, ch, &used)) break;
        if (firstSonar) {
            result.frequencyClass = XtfFrequencyClass(ch[0].frequency);
            firstSonar = false;
        }
        CKvrData r;
        // Here attr holds the time, which SON records keep in quality; the clock starts at 0 with
        // the first sonar packet.
        r.attr = clock.Next(p.second, p.hundredths);
        r.quality = 10;
        r.lat = p.lat;
        r.lon = p.lon;
        r.aux1 = 0;
        r.aux2 = ch[0].slantRange;
        r.depth = result.info.sonarKind == 1 ? ch[0].groundRange : p.altitude;
        track.push_back(r);
    }
    return result;
}

} // namespace sonarlog

// --- The first fix of the chosen logs ---------------------------------------------------------

namespace {

std::string NativePath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace

// Goes through the logs in the order of m_files and writes only lat and lon of fix, and these only
// when it returns true. For a recording it tries channel B002 before B003.
bool CSideScan::FindFirstFix(CKvrData& fix) {
    using namespace sonarlog;
    m_wrongBeam = 0;
    std::vector<uint8_t> buffer;
    try {
        buffer.resize(kBufferBytes);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (const QString& selected : m_files) {
        QStringList files;
        LogType type = TypeOfPath(selected);
        if (IsRecordingPath(selected)) {
            files << ChannelPath(selected, QStringLiteral("B002.SON"))
                  << ChannelPath(selected, QStringLiteral("B003.SON"));
            type = LogType::Son;
        } else {
            files << selected;
        }
        for (const QString& path : files) {
            platform::RandomAccessFile file;
            if (!file.Open(NativePath(path))) continue;
            m_sonarKind = 0;
            m_frequencyClass = 0;
            if (type == LogType::Son) {
                uint8_t probe[son::kLayoutProbeBytes];
                if (file.ReadAt(0, probe, sizeof probe) != sizeof probe) continue;
                const son::RecordLayout layout = son::ImagingLayout(probe);
                const std::size_t headerBytes = static_cast<std::size_t>(layout.headerLength);
                int64_t offset = 0;
                for (bool first = true;; first = false) {
                    if (file.ReadAt(offset, buffer.data(), headerBytes) != headerBytes) break;
                    if (son::IsEndOfRecordedData(buffer.data(), headerBytes)) break;
                    const son::RecordHeader h = son::ParseRecordHeader(buffer.data(), layout);
                    if (first) {
                        // A wrong beam ends the whole search, not just this file, after telling
                        // the user.
                        if (h.frequency < kLowestFvHz) {
                            m_wrongBeam = 1;
                            Prompts().MessageBox(path + QStringLiteral("\r\n") +
                                                 uilang::Text(kWrongBeamText));
                            return false;
                        }
                        m_sonarKind = 2;
                        m_frequencyClass = FrequencyClass(h.frequency);
                    }
                    CKvrData where;
                    if (SonPosition(h.easting, h.northing, where)) {
                        fix.lat = where.lat;
                        fix.lon = where.lon;
                        return true;
                    }
                    const uint32_t count = static_cast<uint32_t>(h.sampleCount);
                    if (count > son::kImagingMaxSamples) break;
                    offset += static_cast<int64_t>(headerBytes) + count;
                }
            } else if (type == LogType::Xtf) {
                if (file.ReadAt(0, buffer.data(), kXtfFileHeader) != kXtfFileHeader) continue;
                const XtfFileInfo info = ParseXtfFileHeader(buffer.data());
                m_sonarKind = info.sonarKind;
                int64_t offset = kXtfFileHeader;
                bool firstSonar = true;
                uint8_t header[kXtfPacketHeader];
                for (;;) {
                    if (file.ReadAt(offset, header, sizeof header) != sizeof header) break;
                    const XtfPacketHeader p = ParseXtfPacketHeader(header);
                    if (p.byteCount < kXtfPacketHeader) break;
                    const std::size_t body = p.byteCount - kXtfPacketHeader;
                    offset += kXtfPacketHeader;
                    if (p.headerType == 0) {
                        if (XtfIsFix(p.lat, p.lon)) {
                            fix.lat = p.lat;
                            fix.lon = p.lon;
                            return true;
                        }
                        // Without a fix the body goes through the same checks as in ReadXtfTrack,
                        // so a packet that would end the track there ends the walk here too.
                        if (body > static_cast<std::size_t>(kBufferBytes)) break;
                        if (file.ReadAt(offset, buffer.data(), body) != body) break;
                        XtfChannel ch[2];
                        int used = 0;
                        if (!XtfChannels(p, buffer.data(), body, info.bytesPerSample, ch, &used))
                            break;
                        if (firstSonar) m_frequencyClass = XtfFrequencyClass(ch[0].frequency);
                        firstSonar = false;
                    }
                    offset += static_cast<int64_t>(body);
                }
            }
            // "sl2" logs and other types: opened and closed, nothing read.
        }
    }
    return false;
}
