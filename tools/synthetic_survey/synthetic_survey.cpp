/*
 * Turns the boat path from SurveyPath into sonar recordings and NMEA text with a known truth.
 * Positions are first put into their written form, whole Mercator metres or degree-minute text,
 * and read back; only then is the lake asked for a depth, so file and truth agree.
 * RecordingSoundings makes the list that MakeSonPing turns into pings and WriteRecording stores
 * per channel, while NmeaLog and DemoLog build whole strings for their Write functions. No state
 * survives a call: lake, path and noise are rebuilt from SurveyOptions, so steps that belong
 * together need the same options.
 */
#include "synthetic_survey.h"

#include "engine/coordinates.h"
#include "survey_path.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cmath>

namespace synthetic {

namespace {

constexpr double kSampleDepth = 0.0195; // metres per sample
constexpr int32_t k200kHz = 200000;
constexpr int32_t k83kHz = 83000;

int SampleCount(const SyntheticLake& lake, const SurveyOptions& o) {
    if (o.samples > 0) return o.samples;
    return static_cast<int>(std::ceil(1.35 * lake.MaxDepth() / kSampleDepth)) + 24;
}

// A short write counts as a failure, as does the -1 that QFile returns on an error.
bool WriteAll(QFile& file, const Bytes& bytes) {
    return file.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}

//! The noise of sounding `index`: the same for the same survey every time.
double DepthNoise(const SurveyOptions& o, std::size_t index) {
    if (o.depthNoise <= 0.0) return 0.0;
    // Seed and index fill one 64-bit state that is then scrambled as in SplitMix64. Since no
    // generator is advanced, the noise of a sounding doesn't depend on which others were computed
    // before it.
    uint64_t z = (static_cast<uint64_t>(o.seed) << 32) + index + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 53 bits fit a double exactly and give a share from 0 up to but not including 1,
    // which the next line stretches to -depthNoise up to +depthNoise.
    const double unit = static_cast<double>(z >> 11) / static_cast<double>(1ull << 53);
    return o.depthNoise * (2.0 * unit - 1.0);
}

//! A depth of the lake with the noise, never above the surface.
double Noisy(double depth, const SurveyOptions& o, std::size_t index) {
    // Land stays at exactly 0: noise is added to real water only, and the clamp keeps very shallow
    // water from going negative.
    return depth > 0.0 ? std::max(0.0, depth + DepthNoise(o, index)) : depth;
}

// Returns false every time, so a caller can set the message and leave in one statement; a null
// `error` just drops the text.
bool Fail(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
}

} // namespace

SurveyOptions SampleSurvey() {
    SurveyOptions o;
    o.depthNoise = 0.06;
    return o;
}

// Only the size is passed on, so the lake keeps its default centre at 58.25, 11.95. The logs rely
// on this: they write a fixed N and E, and DegreesMinutes needs positive angles.
SyntheticLake LakeFor(const SurveyOptions& o) {
    return SyntheticLake(o.size);
}

std::vector<Sounding> RecordingSoundings(const SurveyOptions& o) {
    const SyntheticLake lake = LakeFor(o);
    PathOptions path;
    path.seed = o.seed;
    path.intervalMs = o.intervalMs;
    path.maxCount = o.count;
    std::vector<Sounding> out;
    std::size_t index = 0;
    for (const PathSample& p : SurveyPath(lake, path)) {
        // The sounder stores whole Mercator metres; the reader turns them back by truncation.
        double latLon[2] = {p.lat, p.lon};
        int northing = 0, easting = 0;
        coords::ConvertMercatorLatLon(latLon, &northing, &easting, 0);
        double back[2] = {0.0, 0.0};
        coords::ConvertMercatorLatLonTrunc(back, &northing, &easting, 1);
        Sounding s;
        s.lat = back[0];
        s.lon = back[1];
        // Taken at the read-back position, not at p: the rounding moves the point, and on the
        // drop-off even a small shift changes the depth.
        s.depth = Noisy(lake.DepthAt(s.lat, s.lon), o, index);
        s.timeMs = p.timeMs;
        s.hard = lake.IsHard(s.lat, s.lon);
        // Marks the last ping of each group: with 7, the indices 6, 13, 20 and so on. Zero or less
        // turns trailers off.
        s.trailer = o.trailerEvery > 0 && index % static_cast<std::size_t>(o.trailerEvery) ==
                                              static_cast<std::size_t>(o.trailerEvery) - 1;
        out.push_back(s);
        ++index;
    }
    return out;
}

SonPing MakeSonPing(const Sounding& s, int32_t frequency, const SurveyOptions& o) {
    const SyntheticLake lake = LakeFor(o);
    double latLon[2] = {s.lat, s.lon};
    SonPing ping;
    // These integers have to match the ones RecordingSoundings read the position back from, or the
    // depth belongs to another point.
    coords::ConvertMercatorLatLon(latLon, &ping.northing, &ping.easting, 0);
    ping.timeMs = static_cast<int32_t>(s.timeMs);
    ping.frequency = frequency;
    // Tenths of a metre, rounded: 4.26 m gives 43, and a ping with a trailer then claims 80.
    ping.depthDm = static_cast<int32_t>(std::lround(s.depth * 10.0));
    if (s.trailer) ping.depthDm += 37; // a wrong reading that the trailer corrects
    const int n = SampleCount(lake, o);
    ping.samples.assign(static_cast<std::size_t>(n), 12);
    // The bottom echo: from the bottom down a fifth of the depth, stronger on hard ground.
    const int first = static_cast<int>(s.depth / kSampleDepth);
    // At 4.0 m the echo fills samples 205 to 247. The cap keeps the last 12 samples at the
    // background level whatever the depth, and a very small sample count leaves the loop below
    // with nothing to do.
    const int last = std::min(n - 13, static_cast<int>(1.2 * s.depth / kSampleDepth) + 1);
    const uint8_t echo = s.hard ? 200 : 130;
    for (int i = std::max(0, first); i <= last; ++i)
        ping.samples[static_cast<std::size_t>(i)] = echo;
    if (s.trailer) PutTrailer(ping.samples, static_cast<float>(s.depth));
    return ping;
}

bool WriteRecording(const QString& folder, const QString& name, const SurveyOptions& o,
                    QString* error) {
    const std::vector<Sounding> soundings = RecordingSoundings(o);
    const QDir dir(folder);
    // Creates the missing parents too, so `folder` exists before the .DAT file is opened in it.
    if (!dir.mkpath(name)) return Fail(error, QStringLiteral("cannot create ") + name);
    const uint32_t length = soundings.empty() ? 0u : static_cast<uint32_t>(soundings.back().timeMs);
    QFile dat(dir.filePath(name + QStringLiteral(".DAT")));
    if (!dat.open(QIODevice::WriteOnly) ||
        !WriteAll(dat, DatHeader(o.littleEndianHeader, 0, o.startTime, length)))
        return Fail(error, dat.fileName() + QStringLiteral(": ") + dat.errorString());
    const struct {
        const char* file;
        int32_t frequency;
    } channels[] = {{"B001.SON", k200kHz}, {"B000.SON", k83kHz}};
    for (const auto& channel : channels) {
        if (channel.frequency != k200kHz && !o.lowBeam) continue;
        QFile son(dir.filePath(name + QLatin1Char('/') + QLatin1String(channel.file)));
        if (!son.open(QIODevice::WriteOnly))
            return Fail(error, son.fileName() + QStringLiteral(": ") + son.errorString());
        Bytes chunk;
        for (const Sounding& s : soundings) {
            AppendSonPing(chunk, o.layout, MakeSonPing(s, channel.frequency, o));
            // Flushes at 4 MiB to bound the memory for long surveys. The test follows the append,
            // so a ping is never split between chunks; the write after the loop stores the
            // remainder.
            if (chunk.size() >= (1u << 22)) {
                if (!WriteAll(son, chunk)) return Fail(error, son.fileName());
                chunk.clear();
            }
        }
        if (!WriteAll(son, chunk)) return Fail(error, son.fileName());
    }
    return true;
}

namespace {

//! ddmm.mmmm (or dddmm.mmmm) text of a positive angle and the angle it stands for.
std::string DegreesMinutes(double degrees, int degreeDigits, double* standsFor) {
    int whole = static_cast<int>(degrees);
    double minutes = std::round((degrees - whole) * 60.0 * 10000.0) / 10000.0;
    // Rounding can lift 59.99996 to 60.0000, which is no valid minute value, so it carries into
    // the degrees.
    if (minutes >= 60.0) {
        ++whole;
        minutes -= 60.0;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%0*d%07.4f", degreeDigits, whole, minutes);
    *standsFor = whole + std::stod(text + degreeDigits) / 60.0;
    return text;
}

} // namespace

std::string NmeaLog(const SurveyOptions& o, std::vector<Sounding>* truth) {
    const SyntheticLake lake = LakeFor(o);
    PathOptions path;
    path.seed = o.seed;
    path.intervalMs = 1000;
    path.maxCount = o.count;
    std::string log;
    std::size_t index = 0;
    for (const PathSample& p : SurveyPath(lake, path)) {
        Sounding s;
        const std::string lat = DegreesMinutes(p.lat, 2, &s.lat);
        const std::string lon = DegreesMinutes(p.lon, 3, &s.lon);
        // The truth keeps this unrounded depth, while the sentence below prints it to one decimal.
        s.depth = Noisy(lake.DepthAt(s.lat, s.lon), o, index++);
        s.timeMs = p.timeMs;
        s.hard = lake.IsHard(s.lat, s.lon);
        const int64_t t = o.startTime + p.timeMs / 1000;
        // Seconds since midnight UTC: the default start gives 28800, so a fix 61 s later reads
        // 080101.
        const int secondOfDay = static_cast<int>(t % 86400);
        char body[160];
        std::snprintf(body, sizeof body, "GPGGA,%02d%02d%02d.00,%s,N,%s,E,1,08,0.9,10.0,M,35.0,M,,",
                      secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60, lat.c_str(),
                      lon.c_str());
        log += NmeaSentence(body);
        std::snprintf(body, sizeof body, "SDDBT,%.1f,f,%.1f,M,%.1f,F", s.depth / 0.3048, s.depth,
                      s.depth / 1.8288);
        log += NmeaSentence(body);
        if (truth) truth->push_back(s);
    }
    return log;
}

std::string DemoLog(const SurveyOptions& o, std::vector<Sounding>* truth) {
    const SyntheticLake lake = LakeFor(o);
    PathOptions path;
    path.seed = o.seed;
    path.intervalMs = 250;
    path.maxCount = o.count;
    const std::vector<PathSample> samples = SurveyPath(lake, path);
    constexpr int64_t kStartMs = 1000; // the first time line: the replay waits this long first

    // The fixes: the samples on whole seconds, at the positions their text stands for.
    struct Fix {
        std::size_t index;
        double lat, lon;
        std::string latText, lonText;
    };
    std::vector<Fix> fixes;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // With samples 250 ms apart every fourth time qualifies. Where shallow samples were left
        // out a fix may be missing, so neighbouring fixes can lie more than a second apart.
        if (samples[i].timeMs % 1000 != 0) continue;
        Fix f{i, 0.0, 0.0, {}, {}};
        f.latText = DegreesMinutes(samples[i].lat, 2, &f.lat);
        f.lonText = DegreesMinutes(samples[i].lon, 3, &f.lon);
        fixes.push_back(std::move(f));
    }
    std::string log;
    const int64_t first = fixes.empty() ? 0 : samples[fixes.front().index].timeMs;
    auto timeLine = [&](int64_t ms) {
        // Shifts the times so that the first fix lands on 1000, even if the path's first samples
        // came before it.
        log += "$TIME" + std::to_string(kStartMs + ms - first) + ",\r\n";
    };
    char body[160];
    for (std::size_t k = 0; k < fixes.size(); ++k) {
        const Fix& a = fixes[k];
        const PathSample& p = samples[a.index];
        const int64_t t = o.startTime + p.timeMs / 1000;
        const int secondOfDay = static_cast<int>(t % 86400);
        std::snprintf(body, sizeof body, "GPGGA,%02d%02d%02d.00,%s,N,%s,E,1,08,0.9,10.0,M,35.0,M,,",
                      secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60,
                      a.latText.c_str(), a.lonText.c_str());
        log += NmeaSentence(body);
        timeLine(p.timeMs);
        if (k % 10 == 0) {
            std::snprintf(body, sizeof body, "YXMTW,%.1f,C",
                          14.0 + 0.5 * static_cast<double>(k % 7));
            log += NmeaSentence(body);
            timeLine(p.timeMs);
        }
        // Depths need a fix on both sides, so samples after the last fix are dropped.
        if (k + 1 == fixes.size()) break;
        const Fix& b = fixes[k + 1];
        const int64_t ta = p.timeMs, tb = samples[b.index].timeMs;
        for (std::size_t i = a.index + 1; i < b.index; ++i) {
            Sounding s;
            s.timeMs = samples[i].timeMs;
            // Interpolates by time, not by sample count, so gaps don't distort it: 4250 between
            // fixes at 4000 and 5000 gives 0.25.
            const double f = static_cast<double>(s.timeMs - ta) / static_cast<double>(tb - ta);
            s.lat = a.lat + f * (b.lat - a.lat);
            s.lon = a.lon + f * (b.lon - a.lon);
            // Rounded to the centimetre before use, so the truth equals the metres printed in the
            // sentence.
            s.depth = std::round(Noisy(lake.DepthAt(s.lat, s.lon), o, i) * 100.0) / 100.0;
            s.hard = lake.IsHard(s.lat, s.lon);
            // Exact comparison works because both latitudes were parsed from text: equal text
            // gives equal values. An index step of 4 means no sample between the fixes was left
            // out.
            s.straight = tb - ta == 1000 && a.lat == b.lat && b.index - a.index == 4;
            // The straight way between fixes can cut across shallower water than the boat's own
            // track, even land; such a depth gets neither sentence nor time line.
            if (!(s.depth > 0.05)) continue;
            std::snprintf(body, sizeof body, "SDDBT,%.2f,f,%.2f,M,%.2f,F", s.depth / 0.3048,
                          s.depth, s.depth / 1.8288);
            log += NmeaSentence(body);
            timeLine(s.timeMs);
            // Must follow timeLine, which applies the same shift itself; earlier, the shift would
            // count twice.
            s.timeMs = kStartMs + s.timeMs - first; // the time the replay gives it
            if (truth) truth->push_back(s);
        }
    }
    return log;
}

bool WriteDemoLog(const QString& path, const SurveyOptions& o, QString* error) {
    QFile file(path);
    const std::string log = DemoLog(o);
    // Opened without the Text flag, so the CR LF line ends reach the file unchanged on every
    // platform.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(log.data(), static_cast<qint64>(log.size())) != static_cast<qint64>(log.size()))
        return Fail(error, path + QStringLiteral(": ") + file.errorString());
    return true;
}

bool WriteNmeaLog(const QString& path, const SurveyOptions& o, QString* error) {
    QFile file(path);
    const std::string log = NmeaLog(o);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(log.data(), static_cast<qint64>(log.size())) != static_cast<qint64>(log.size()))
        return Fail(error, path + QStringLiteral(": ") + file.errorString());
    return true;
}

} // namespace synthetic
