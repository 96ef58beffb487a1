/*
 * Produces a simple survey from formulas, in two file formats. One level function decides every
 * echo from the options, ping, side and sample, so the channel files and the XTF log agree on what
 * was seen. The channel files store positions as Mercator metres and may carry trailers and early
 * starboard records; the XTF log stores degrees and has neither.
 */
#include "side_scan_survey.h"

#include "app/records.h"
#include "sonar/side_scan_math.h"

#include <QDir>
#include <QFile>
#include <cmath>

namespace synthetic {

namespace {

constexpr double kSampleMetres = 0.0195;

CKvrData PingPosition(const SideScanOptions& o, int i) {
    CKvrData p;
    // Takes 111000 m for one degree of latitude, so 0.5 m per ping is about 0.0000045 degrees.
    // Negative pings lie south of the first one.
    p.lat = o.lat + i * o.metresPerPing / 111000.0;
    p.lon = o.lon;
    return p;
}

// The stretch is half-open: from 10 with a count of 3, pings 10, 11 and 12 lack a position, and a
// count of 0 affects none.
bool Positioned(const SideScanOptions& o, int i) {
    return !(o.unpositionedFrom >= 0 && i >= o.unpositionedFrom &&
             i < o.unpositionedFrom + o.unpositionedCount);
}

bool WriteFile(const QString& path, const Bytes& bytes, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size())) {
        if (error) *error = f.errorString();
        return false;
    }
    return true;
}

} // namespace

uint8_t SideScanLevel(const SideScanOptions& o, int i, int side, int k) {
    const double r = k * kSampleMetres;
    // At the default depth of 4 m samples 0 to 205 are water and sample 206, at 4.02 m, is the
    // first of the bottom. Since this comes first, a target nearer than the depth is not drawn.
    if (r < o.depth) return static_cast<uint8_t>(3 + (k * 7 + i) % 5); // water column
    // The target spans five pings, 18 to 22 by default. At range 6 m it is bright between 5.75 and
    // 6.25 m and dark from there to 7.5 m.
    if (o.targetPing >= 0 && std::abs(i - o.targetPing) <= 2) {
        if (std::fabs(r - o.targetRange) < 0.25) return 250;                 // the target
        if (r > o.targetRange + 0.25 && r < o.targetRange + 1.5) return 1;   // its shadow
    }
    // The bottom: bright at first, fading with range, a little texture.
    const double fade = o.depth / r;
    return static_cast<uint8_t>(40 + 120 * fade + ((k * 13 + i * 5 + side * 3) % 17));
}

SonPing SideScanPing(const SideScanOptions& o, int i, int side) {
    SonPing p;
    // The first second leaves room for early starboard records: at 200 ms, five of them reach back
    // to time 0.
    p.timeMs = 1000 + i * o.intervalMs;
    p.frequency = o.frequency;
    p.depthDm = static_cast<int32_t>(std::lround(o.depth * 10));
    if (Positioned(o, i)) {
        CKvrData where = PingPosition(o, i);
        int northing = 0, easting = 0;
        sidescan::ConvertMercator(where, northing, easting, false);
        p.northing = northing;
        p.easting = easting;
    } else {
        p.northing = p.easting = 0;
    }
    p.samples.resize(static_cast<std::size_t>(o.samples));
    for (int k = 0; k < o.samples; ++k)
        p.samples[static_cast<std::size_t>(k)] = SideScanLevel(o, i, side, k);
    // Ping 0 counts as a multiple and gets a trailer too. Its depth is 0.5 m more than the
    // record's own, so a reader's choice between them can be seen.
    if (o.trailerEvery > 0 && i % o.trailerEvery == 0 && o.samples >= 12)
        PutTrailer(p.samples, static_cast<float>(o.depth + 0.5));
    return p;
}

Bytes SideScanChannel(const SideScanOptions& o, int side) {
    Bytes file;
    // Early records get negative numbers, so a given i is the same moment on both sides. A lead of
    // 3 makes 43 starboard records against 40 for port.
    const int first = side == 1 ? -o.stbdLead : 0;
    for (int i = first; i < o.pings; ++i) AppendSonPing(file, o.layout, SideScanPing(o, i, side));
    return file;
}

bool WriteSideScanRecording(const QString& folder, const QString& name, const SideScanOptions& o,
                            QString* error) {
    QDir dir(folder);
    if (!dir.mkpath(name)) {
        if (error) *error = QStringLiteral("cannot make ") + dir.filePath(name);
        return false;
    }
    if (!WriteFile(dir.filePath(name + QStringLiteral(".DAT")), DatHeader(false, 1, 1686816000, 0),
                   error))
        return false;
    if (!WriteFile(dir.filePath(name + QStringLiteral("/B002.SON")), SideScanChannel(o, 0), error))
        return false;
    // With `writeStbd` off this succeeds without touching a B003.SON already in the folder.
    return !o.writeStbd ||
           WriteFile(dir.filePath(name + QStringLiteral("/B003.SON")), SideScanChannel(o, 1), error);
}

Bytes SideScanXtf(const SideScanOptions& o, int bytesPerSample) {
    Bytes file(1024, 0);
    // Two channel descriptions of 128 bytes each, from offset 256 of the file header: port is type
    // 1 and starboard type 2, both with the sample width.
    for (int k = 0; k < 2; ++k) {
        file[static_cast<std::size_t>(256 + 128 * k)] = static_cast<uint8_t>(k + 1);
        PutLE<uint16_t>(file, static_cast<std::size_t>(262 + 128 * k),
                        static_cast<uint16_t>(bytesPerSample));
    }
    const std::size_t n = static_cast<std::size_t>(o.samples);
    // Must match what is appended below, as readers use the packet length to find the next ping.
    // With 400 one-byte samples it is 2 * 464 = 928, and 1184 with the packet header.
    const std::size_t body = 2 * (64 + n * static_cast<std::size_t>(bytesPerSample));
    for (int i = 0; i < o.pings; ++i) {
        Bytes h(256, 0);
        h[2] = 0;
        PutLE<uint16_t>(h, 4, 2);
        PutLE<uint32_t>(h, 10, static_cast<uint32_t>(256 + body));
        // Hundredths of a second within the minute, wrapping at 60 s: ping 7 at 200 ms gives 140,
        // stored as second 1 and hundredth 40.
        const int t = (i * o.intervalMs / 10) % 6000;
        h[20] = static_cast<uint8_t>(t / 100);
        h[21] = static_cast<uint8_t>(t % 100);
        const CKvrData where = PingPosition(o, i);
        PutLE<double>(h, 128, Positioned(o, i) ? where.lat : 0.0);
        PutLE<double>(h, 136, Positioned(o, i) ? where.lon : 0.0);
        PutLE<float>(h, 196, static_cast<float>(o.depth));
        Append(file, h);
        for (int side = 0; side < 2; ++side) {
            Bytes c(64, 0);
            PutLE<uint16_t>(c, 0, static_cast<uint16_t>(side));
            PutLE<float>(c, 4, static_cast<float>(o.samples * kSampleMetres));
            PutLE<float>(c, 8, static_cast<float>(o.depth));
            PutLE<uint16_t>(c, 26, 455);
            PutLE<uint32_t>(c, 42, static_cast<uint32_t>(o.samples));
            Append(file, c);
            Bytes s(n * static_cast<std::size_t>(bytesPerSample), 0);
            for (std::size_t k = 0; k < n; ++k) {
                // The port channel is stored far end first, as recorders write it.
                const int sample = side == 0 ? static_cast<int>(n - 1 - k) : static_cast<int>(k);
                const uint8_t v = SideScanLevel(o, i, side, sample);
                // Times 32 the highest level, 250, becomes 8000, which fits 16 bits; dividing by
                // 32 restores the one-byte level exactly.
                if (bytesPerSample == 2)
                    PutLE<uint16_t>(s, 2 * k, static_cast<uint16_t>(v * 32));
                else
                    s[k] = v;
            }
            Append(file, s);
        }
    }
    return file;
}

} // namespace synthetic
