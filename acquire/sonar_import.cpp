/*
 * Reads sonar recordings into track points: channel files of pings through ReadSonarChannel and
 * XTF files through ReadXtf. Both take an open archive from the ImportContext, fill its scratch
 * point and add it to ctx.points once per ping. Archive exceptions end the file but keep the
 * points read so far, and ctx.report tells the reason. For 200 kHz pings the channel reader also
 * gathers two echo energies in arrays parallel to the points, and after the last ping smooths them
 * into hardness and vegetation.
 */
#include "acquire/sonar_import.h"

#include "acquire/recording_header.h"
#include "acquire/son_format.h"
#include "app/btype.h"
#include "app/import_settings.h"
#include "engine/coordinates.h"
#include "platform/archive.h"
#include "platform/file_handle.h"
#include "platform/folders.h"
#include "platform/prompts.h"
#include "platform/ui_text.h"

#include <QString>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace import {

const char* const kWrongBeamMessage = QT_TRANSLATE_NOOP(
    "uilang",
    "Wrong beam!\r\nThis is not the 200kHz beam. Please select B001.SON to get 200kHz data.\r\nIf "
    "you want to import non-200kHz data, you can enable this in Settings/Import Settings.");
const char* const kOldSonarFormatMessage = QT_TRANSLATE_NOOP(
    "uilang", "Your file is in an old Selvang format\r\nthat does not include depth readings.");

namespace {

// Depth covered by one sample, metres.
constexpr double kSampleDepth = 0.0195;

// Energy of a sample value s (eighths of a decibel) without the gain slope: (10^(s/160))^2.
const std::array<double, 256>& SampleEnergyTable() {
    // Built on the first call and shared afterwards. A step of 80 in the sample value is 10 dB, so
    // entry 80 is ten times entry 0.
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t{};
        for (int s = 0; s < 256; ++s)
            t[static_cast<std::size_t>(s)] = std::pow(10.0, 0.125 * s / 10.0);
        return t;
    }();
    return table;
}

//! Sum over i in [first, last) of the sample energies with the gain slope k (dB per index).
double WindowSum(const uint8_t* s, int first, int last, double k) {
    const std::array<double, 256>& table = SampleEnergyTable();
    // (10^((0.125 s + k i) / 20))^2 = table[s] * 10^(k i / 10); the second factor runs along.
    double gain = std::pow(10.0, k * first / 10.0);
    const double step = std::pow(10.0, k / 10.0);
    double sum = 0.0;
    // An empty window, first not below last, gives 0. Multiplying the gain along spares a pow call
    // per sample.
    for (int i = first; i < last; ++i) {
        sum += table[s[i]] * gain;
        gain *= step;
    }
    return sum;
}

//! trunc(x) limited to 0..hi; x is finite.
int ClampedIndex(double x, int hi) {
    // Clamped before the cast, because converting a double outside int's range is undefined. hi
    // must not be negative.
    return static_cast<int>(std::clamp(x, 0.0, static_cast<double>(hi)));
}

} // namespace

PingEnergies ComputePingEnergies(const uint8_t* samples, int count, double d, bool saltWater,
                                 double globalGain) {
    PingEnergies out;
    // The index arithmetic below needs at least one sample and a finite depth; otherwise the
    // energies stay as constructed.
    if (count <= 0 || !std::isfinite(d)) return out;
    const int hi = count - 1;
    // The first window runs from 0.97 to 1.3 times the depth, the second from 0.45 m to 0.15 m
    // above the bottom. At 10 m, in a block long enough, that is samples 497 to 666 and 489 to
    // 505. A shorter block clamps the bounds to its last index.
    const int a = ClampedIndex(0.97 * d / kSampleDepth, hi);
    const int b = ClampedIndex(1.3 * d / kSampleDepth, hi);
    int c = ClampedIndex((d - 0.45) / kSampleDepth, hi);
    const int e = ClampedIndex((d - 0.15) / kSampleDepth, hi);
    // For depths under 1.05 m the second window is made empty, as it would start less than 0.6 m
    // down.
    if (d - 0.45 < 0.6) c = e;
    const double k = kSampleDepth * (saltWater ? 0.08 : 0.04);
    const double gain = globalGain * 0.1;
    // A window counts only when it spans more than 10 samples. At 0.5 m the bounds are 24 and 33,
    // so the first echo is left out.
    if (a < b - 10) out.firstEcho = WindowSum(samples, a, b, k) * kSampleDepth * gain;
    if (c < e - 10) out.secondWindow = WindowSum(samples, c, e, k) * kSampleDepth * gain * 5.0;
    return out;
}

namespace {

//! Mean of the positive values among j-11..j+11 for each j whose own value is positive and
//! that has at least 3 of them; calls set(j, mean).
template <class Set>
void NeighbourMeans(const std::vector<double>& v, std::size_t n, Set set) {
    // Means are taken from v and handed to set, so a smoothed value does not feed the next mean. n
    // must not exceed v.size().
    constexpr std::size_t kReach = 11;
    for (std::size_t j = 0; j < n; ++j) {
        if (!(v[j] > 0.0)) continue;
        // Indexes are unsigned, so j - 11 would wrap near the start; at j = 4 the window begins at
        // 0 and ends at 15 or the last element.
        const std::size_t lo = j >= kReach ? j - kReach : 0;
        const std::size_t hi = std::min(n - 1, j + kReach);
        double sum = 0.0;
        int used = 0;
        for (std::size_t i = lo; i <= hi; ++i) {
            if (v[i] > 0.0) {
                sum += v[i];
                ++used;
            }
        }
        // The ping's own value is one of the three, so it needs two positive neighbours; otherwise
        // its point is not touched.
        if (used >= 3) set(j, sum / used);
    }
}

} // namespace

void ApplyBottomTypeMeans(CBvDataArray& points, const std::vector<double>& firstEcho,
                          const std::vector<double>& secondWindow) {
    // Entry j of each energy list belongs to point j. The shorter length bounds the loop, so
    // neither array is read or written past its end.
    const std::size_t n1 = std::min(points.size(), firstEcho.size());
    NeighbourMeans(firstEcho, n1,
                   [&](std::size_t j, double m) { points[j].hardness = static_cast<float>(m); });
    const std::size_t n2 = std::min(points.size(), secondWindow.size());
    NeighbourMeans(secondWindow, n2,
                   [&](std::size_t j, double m) { points[j].vegetation = static_cast<float>(m); });
}

QString RecordingChannelPath(const QString& datPath, bool allowOtherBeams) {
    // Cuts a four-character extension: a path ending in R00012.DAT gives the folder R00012 beside
    // it.
    const QString folder = datPath.left(datPath.size() - 4);
    const QString beam200 = platform::FindFileNoCase(folder, QStringLiteral("B001.SON"));
    if (!beam200.isEmpty()) return beam200;
    if (allowOtherBeams) {
        const QString beam83 = platform::FindFileNoCase(folder, QStringLiteral("B000.SON"));
        if (!beam83.isEmpty()) return beam83;
    }
    // With no permitted beam found, the expected 200 kHz path is still returned, so the result is
    // not empty and the caller has a name to open.
    return folder + QStringLiteral("/B001.SON");
}

namespace {

//! What a channel's recording lacks when its header file is there but was not read whole; empty
//! when it was read, or when the channel has no header file beside it (a channel file alone).
QString RecordingHeaderNote(const QString& channelPath) {
    const QString headerPath = CRecordingHeader::HeaderFileFor(channelPath);
    if (headerPath.isEmpty()) return {};
    // Opened again only to tell the two causes apart: a header that cannot be opened, and one that
    // opens but could not be read whole.
    const platform::FileHandle file = platform::FileHandle::OpenForReading(headerPath);
    if (!file.IsOpen())
        return uilang::Text("The recording's header %1 could not be opened (%2): the recording's "
                            "start time was not read.")
            .arg(headerPath, file.ErrorString());
    return uilang::Text("The recording's header %1 is cut short: the recording's start time was "
                        "not read.")
        .arg(headerPath);
}

QString ChannelEndsWithinPing() {
    return uilang::Text("The channel ends within a ping.");
}

} // namespace

ReadResult ReadSonarChannel(ImportContext& ctx) {
    ctx.report.pings = true;
    CRecordingHeader recording;
    const QString channelPath = QString::fromStdString(ctx.path);
    if (recording.Read(channelPath)) {
        ctx.startTime = recording.m_startTime;
        ctx.logHasDate = true;
        ctx.logHasTimeOfDay = true;
        ctx.timeFromLog = true;
    } else if (!recording.m_read) {
        // A header that did not pass its checks was read whole: only a header not read is said.
        ctx.report.note = RecordingHeaderNote(channelPath);
    }

    CArchive& ar = ctx.ar;
    // 152 bytes is the longest header among the layouts, so the buffer fits whichever is chosen.
    std::vector<uint8_t> header(152);
    try {
        ar.Read(header.data(), son::kLayoutProbeBytes);
    } catch (const CArchiveException& e) {
        ctx.report = FailureReport(e);
        if (e.m_cause == CArchiveException::endOfFile)
            ctx.report.why = uilang::Text("The channel ends within its first ping's header.");
        ctx.report.pings = true;
        // One channel's failure is its own: the next file follows.
        return ReadResult::GoOn;
    }
    son::RecordLayout layout;
    if (son::LayoutFromFirstRecord(header.data(), &layout) == son::LayoutResult::OldFormat) {
        ctx.prompts.MessageBox(uilang::Text(kOldSonarFormatMessage));
        return ReadResult::EndCommand;
    }

    const bool allowOtherBeams = ctx.importSettings.m_son83 != 0;
    const bool saltWater = ctx.bottomType.m_btSaltWater != 0;
    const double globalGain = ctx.bottomType.m_btGlobalGain;
    std::vector<uint8_t> samples(static_cast<std::size_t>(son::kMaxSamples));
    const auto headerLength = static_cast<std::size_t>(layout.headerLength);
    // Counts header bytes already in the buffer. With 67-byte headers the first pass reads only
    // the 5 bytes after the probe; later passes start from 0 and read all 67.
    std::size_t have = son::kLayoutProbeBytes; // the first record's header is partly read
    bool energyComputed = false;
    CBvData& p = ctx.scratch;
    ReadProgress progress(ctx);

    try {
        for (;;) {
            progress.Tell();
            if (ar.BytesLeft() < headerLength - have) {
                // Running out exactly between two records is the normal end and is not reported;
                // leftover bytes, or a first header begun but not completed, are.
                if (have > 0 || ar.BytesLeft() > 0) ctx.report = CutReport(ChannelEndsWithinPing());
                break;
            }
            ar.Read(header.data() + have, headerLength - have);
            have = 0;
            if (son::IsEndOfRecordedData(header.data(), headerLength)) break;
            const son::RecordHeader r = son::ParseRecordHeader(header.data(), layout);

            p.attr = r.timeMs;
            double latLon[2] = {0.0, 0.0};
            int northing = r.northing;
            int easting = r.easting;
            coords::ConvertMercatorLatLonTrunc(latLon, &northing, &easting, 1);
            p.lat = latLon[0];
            p.lon = latLon[1];
            // Decimetres to metres: 123 becomes 12.3. A valid trailer below replaces this value.
            p.depth = static_cast<float>(r.depthDm) * 0.1f;

            const int32_t n = r.sampleCount;
            // Must precede the conversion to an unsigned size and the read into samples, which
            // holds kMaxSamples bytes. A negative count is refused here too.
            if (n > son::kMaxSamples || n < 0) {
                ctx.report = CutReport(uilang::Text("A ping announces %n sample(s), more than a "
                                                    "ping holds: the channel is damaged there.",
                                                    "", n));
                break;
            }
            // A ping without samples adds neither a point nor energies, and its frequency is not
            // checked.
            if (n == 0) continue;
            if (!allowOtherBeams && r.frequency != son::k200kHz) {
                ctx.prompts.MessageBox(uilang::Text(kWrongBeamMessage));
                return ReadResult::EndCommand;
            }
            const auto count = static_cast<std::size_t>(n);
            if (ctx.points.empty()) {
                // Room at once for as many pings as the file holds of pings as long as the
                // first, within reason: a large channel's lists grow without copies, which
                // would hold the window up for most of a second each.
                constexpr uint64_t kLikelyMost = uint64_t(1) << 22;
                // With 1,000,000 bytes left, a 67-byte header and 1,933 samples, room is made for
                // 501 pings. The cap of 4,194,304 keeps a huge file from reserving without limit.
                const std::size_t likely = static_cast<std::size_t>(
                    std::min(ar.BytesLeft() / (headerLength + count) + 1, kLikelyMost));
                ctx.points.reserve(likely);
                ctx.firstEchoEnergy.reserve(likely);
                ctx.secondWindowEnergy.reserve(likely);
            }
            if (ar.BytesLeft() < count) {
                ctx.report = CutReport(ChannelEndsWithinPing());
                break;
            }
            ar.Read(samples.data(), count);
            float corrected;
            // Done before the point is added and the energies are computed, so both use the
            // corrected depth. On false, p.depth keeps the header's value.
            if (son::TrailerDepth(samples.data(), count, &corrected)) p.depth = corrected;
            ctx.points.Add(p);

            PingEnergies energies;
            if (r.frequency == son::k200kHz) {
                energies = ComputePingEnergies(samples.data(), n, p.depth, saltWater, globalGain);
                energyComputed = true;
            }
            // Pushed for each added point, also for other beams whose energies stay as
            // constructed; skipping one would shift the later energies onto the wrong points.
            ctx.firstEchoEnergy.push_back(energies.firstEcho);
            ctx.secondWindowEnergy.push_back(energies.secondWindow);
        }
    } catch (const CArchiveException& e) {
        // A short or unreadable record ends the file; the points read so far stay, and the
        // report says why.
        ctx.report = FailureReport(e);
    }
    // Set again because a cut or failure replaces the whole report.
    ctx.report.pings = true;

    // Runs after a caught exception as well, so the points kept from a damaged channel get their
    // means. It needs the full lists, since a mean looks 11 pings ahead.
    if (energyComputed)
        ApplyBottomTypeMeans(ctx.points, ctx.firstEchoEnergy, ctx.secondWindowEnergy);
    return ReadResult::GoOn;
}

namespace {

template <class T>
T LittleEndianAt(const uint8_t* bytes, std::size_t offset) {
    T v;
    // Copied bytewise because the offsets need not be aligned: the sample count lies at byte 42,
    // which is no multiple of 4.
    std::memcpy(&v, bytes + offset, sizeof v);
    if constexpr (std::endian::native == std::endian::big) {
        uint8_t b[sizeof(T)];
        std::memcpy(b, &v, sizeof v);
        std::reverse(b, b + sizeof(T));
        std::memcpy(&v, b, sizeof v);
    }
    return v;
}

//! Drops n bytes; false (nothing dropped) when the file holds fewer.
bool SkipBytes(CArchive& ar, uint64_t n) {
    if (n > ar.BytesLeft()) return false;
    ar.Skip(static_cast<std::size_t>(n));
    return true;
}

} // namespace

// Skips the file header, then walks the pings. From each it takes position, depth, time and
// temperature out of the ping header and the sample count out of the first channel header, then
// skips the rest of the record by its stated length.
ReadResult ReadXtf(ImportContext& ctx) {
    constexpr std::size_t kFileHeader = 1024;
    constexpr std::size_t kPingHeader = 256;
    constexpr std::size_t kChannelHeader = 64;
    CArchive& ar = ctx.ar;
    CBvData& p = ctx.scratch;
    uint8_t ping[kPingHeader];
    uint8_t channel[kChannelHeader];
    int32_t pingNumber = 0;
    int64_t t = 0;
    int uPrev = 0;

    ctx.report.pings = true;
    const auto cut = [&ctx] {
        ctx.report = CutReport(uilang::Text("The file ends within a ping."));
        ctx.report.pings = true;
    };
    ReadProgress progress(ctx);
    try {
        if (!SkipBytes(ar, kFileHeader)) {
            if (ar.BytesLeft() > 0) {
                ctx.report = CutReport(uilang::Text("The file ends within its file header."));
                ctx.report.pings = true;
            }
            return ReadResult::GoOn;
        }
        for (;;) {
            progress.Tell();
            if (ar.BytesLeft() < kPingHeader) {
                if (ar.BytesLeft() > 0)
                    cut();
                else if (pingNumber == 0)
                    ctx.report = NothingReport(
                        uilang::Text("The file holds its file header and no pings."));
                break;
            }
            ar.Read(ping, kPingHeader);
            p.lat = LittleEndianAt<double>(ping, 128);
            p.lon = LittleEndianAt<double>(ping, 136);
            p.depth = LittleEndianAt<float>(ping, 196);
            const int u = ping[20] * 100 + ping[21];
            if (pingNumber == 0) {
                t = 0;
            } else {
                // u counts hundredths of a second within the minute, t milliseconds since the
                // first ping. From 5990 to 10 the difference gives -59800, and the added minute
                // makes it 200 ms. This holds for pings less than a minute apart.
                t += static_cast<int64_t>(u - uPrev) * 10;
                if (u < uPrev) t += 60000; // the minute wrapped
            }
            uPrev = u;
            const float temp = LittleEndianAt<float>(ping, 64);
            // Readings of 0.5 or less, and NaN, fail the comparison and are stored as no value.
            p.waterTemp = temp > 0.5f ? temp : NO_VALUE;

            if (ar.BytesLeft() < kChannelHeader) {
                cut();
                break;
            }
            ar.Read(channel, kChannelHeader);
            // Widened to 64 bits so that the sums with it below cannot overflow.
            const uint64_t samples = LittleEndianAt<uint32_t>(channel, 42);
            // The samples are not used; a count beyond the file's end ends the file.
            if (!SkipBytes(ar, samples)) {
                cut();
                break;
            }

            p.attr = static_cast<int32_t>(std::clamp<int64_t>(t, INT32_MIN, INT32_MAX));
            p.quality = pingNumber;
            // Added before the record's remaining length is checked, so a ping whose first channel
            // is whole is kept even if the file breaks off after it.
            ctx.points.Add(p);

            const int64_t recordBytes = LittleEndianAt<uint32_t>(ping, 10);
            // 384 is the ping header plus two channel headers, and both channels are taken to hold
            // the same sample count. For a record of 4,608 bytes with 2,000 samples, rest is 224;
            // the skip then covers the second channel's header and samples and those 224 bytes.
            const int64_t rest = recordBytes - (2 * static_cast<int64_t>(samples) + 384);
            if (rest < 0) {
                ctx.report = CutReport(uilang::Text("A ping is shorter than its samples: the file "
                                                    "is damaged there."));
                ctx.report.pings = true;
                break;
            }
            if (!SkipBytes(ar, static_cast<uint64_t>(rest) + samples + kChannelHeader)) {
                cut();
                break;
            }
            ++pingNumber;
        }
    } catch (const CArchiveException& e) {
        // A short record ends the file; the points read so far stay.
        ctx.report = FailureReport(e);
        ctx.report.pings = true;
    }
    return ReadResult::GoOn;
}

} // namespace import
