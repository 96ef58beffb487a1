/*
 * Builds a small sonar recording by simulation. The run is cut into pings at equal time steps,
 * each ping is turned into echo samples by looking up the depth and strength of the bottom around
 * the boat, and the records are joined into channel files. Both beams and the depth in the records
 * ask the same bottom lookup, so an object shows up consistently in all of them. Energy is first
 * summed as doubles per range bin and becomes a byte level only at the end. The lake and the
 * object list are built on first use and then shared by every later call.
 */
#include "sample_recording.h"

#include "engine/coordinates.h"
#include "synthetic_survey.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace synthetic {

namespace {

constexpr double kPi = 3.14159265358979323846;
// With this step 1550 side samples reach 30.2 m and 960 down samples reach 18.7 m; it also sets
// the bin width used by Deposit.
constexpr double kSampleMetres = 0.0195; // slant range of one sample
constexpr uint32_t kStartTime = 1686819600; // 2023-06-15 09:00:00 UTC
constexpr int32_t kDownHz = 200000;
constexpr int32_t kSideHz = 455000;

// The run: one straight line from the basin, across the drop-off, onto the shelf.
constexpr double kStartEast = 20.0, kStartNorth = -45.0;
constexpr double kEndEast = 160.0, kEndNorth = 2.0;
constexpr double kSpeed = 2.0; // m/s

// Side-looking pings: the ground across the track is walked in steps of kGroundStep, on three
// lines a little ahead of and behind the ping (the beam's width along the track).
constexpr double kGroundStep = 0.02;
constexpr double kBeamSlices[] = {-0.15, 0.0, 0.15};
// Down-looking pings: the bottom inside the cone on a square grid of kConeStep.
constexpr double kConeStep = 0.08;
constexpr double kConeBeam = 0.14; // radians: the beam's gain falls to 1/e here
// At this angle, 1.5 times kConeBeam, the gain is down to exp(-2.25), about 0.11, so little is
// lost by ignoring the bottom farther out.
constexpr double kConeLimit = 0.21;

//! A number in [0, 1) from the place of a sample: the same for the same place every time.
double Hash01(uint64_t a, uint64_t b, uint64_t c) {
    // The arithmetic relies on unsigned 64-bit wraparound, which is well defined; with signed
    // types the overflow would not be.
    uint64_t z = a * 0x9E3779B97F4A7C15ull + b * 0xC2B2AE3D27D4EB4Full + c + 0x165667B19E3779F9ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 53 bits fit a double exactly, so the quotient can never round up to 1.
    return static_cast<double>(z >> 11) / static_cast<double>(1ull << 53);
}

//! Patches of brighter and duller bottom, a few metres across: a smooth field in [0, 1].
double Patchiness(double east, double north) {
    constexpr double cell = 3.0;
    // The offset of 1000 cells keeps the cell numbers positive for points down to 3000 m west or
    // south, because corner() converts them to unsigned and a negative double has no defined
    // result there.
    const double x = east / cell + 1000.0, y = north / cell + 1000.0;
    const double fx = std::floor(x), fy = std::floor(y);
    const auto corner = [](double cx, double cy) {
        return Hash01(static_cast<uint64_t>(cx), static_cast<uint64_t>(cy), 77);
    };
    double tx = x - fx, ty = y - fy;
    // Smoothing the weights makes the slope zero at the cell edges, so no creases show between
    // cells. At east 20, x is 1006.667, tx is 0.667 and becomes 0.741.
    tx = tx * tx * (3.0 - 2.0 * tx);
    ty = ty * ty * (3.0 - 2.0 * ty);
    const double top = corner(fx, fy) * (1.0 - tx) + corner(fx + 1.0, fy) * tx;
    const double bottom = corner(fx, fy + 1.0) * (1.0 - tx) + corner(fx + 1.0, fy + 1.0) * tx;
    return top * (1.0 - ty) + bottom * ty;
}

// Every depth lookup comes through here, so the lake is built once and kept rather than made anew
// for each point.
const SyntheticLake& Lake() {
    static const SyntheticLake lake = LakeFor(SampleSurvey());
    return lake;
}

struct Bottom {
    double depth;    //!< the lake's depth less whatever lies there [m]
    double strength; //!< how strongly it sends sound back
};

// The order of the tests matters: land returns first with depth 0, then an object hides the ground
// below it, and only bare ground gets patches, mud and ripples.
Bottom BottomAt(double east, double north) {
    const double lake = Lake().DepthAtLocal(east, north);
    if (lake <= 0.0) return {0.0, 1.0};
    const double object = ObjectHeightAt(east, north);
    // An object taller than the water is held 5 cm under the surface, so its depth stays positive
    // and it isn't taken for land. A 0.7 m rock in 5 m of water gives 4.3 m.
    if (object > 0.0) return {std::max(0.05, lake - object), 2.6}; // wood and stone
    // Patches of firmer and softer ground; soft mud in the deep basin; sand ripples on the
    // shallow shelf, their crests across the slope.
    double strength = 0.6 + 0.8 * Patchiness(east, north);
    // The loss grows from nothing at 5 m to a quarter at 7 m and deeper; at 6 m the factor is
    // 0.875. The gradual change avoids a visible line at the 5 m contour.
    if (lake > 5.0) strength *= 1.0 - 0.25 * std::min(1.0, (lake - 5.0) / 2.0);
    if (lake < 3.0) {
        // The direction (0.8, -0.6) has length 1, so the ripples repeat every 0.9 m. Their
        // strength fades in from 3 m and is full at 2 m; at 2.5 m it is 0.15 either way.
        const double ripple = std::sin(2.0 * kPi * (0.8 * east - 0.6 * north) / 0.9);
        strength *= 1.0 + 0.3 * std::min(1.0, 3.0 - lake) * ripple;
    }
    return {lake, strength};
}

double SeabedDepth(double east, double north) {
    return BottomAt(east, north).depth;
}

//! Spreads `energy` evenly over the slant ranges a to b into the bins of `bins`.
void Deposit(std::vector<double>& bins, double a, double b, double energy) {
    // The two ranges may come in either order, since slant range shrinks along the track when the
    // bottom rises steeply.
    if (a > b) std::swap(a, b);
    const double n = static_cast<double>(bins.size());
    const double first = a / kSampleMetres, last = b / kSampleMetres;
    if (first >= n) return;
    // A span of almost no length would make the division below blow up, so its whole energy goes
    // into the one bin it lies in. The test above has already ensured that this bin exists.
    if (last - first < 1e-9) {
        bins[static_cast<std::size_t>(first)] += energy;
        return;
    }
    const double perBin = energy / (last - first);
    // Each bin gets the share of the span that overlaps it. A span from 2.5 to 4.0 bins with
    // energy 3 has 2 per bin: bin 2 gets 1, bin 3 gets 2, and bin 4 is merely touched and gets
    // nothing. Energy past the last bin is dropped, not piled up in it.
    for (double k = std::floor(first); k <= last && k < n; k += 1.0) {
        const double from = std::max(first, k), to = std::min(last, k + 1.0);
        if (to > from) bins[static_cast<std::size_t>(k)] += perBin * (to - from);
    }
}

//! An echo level from the energy of a sample: `floor` when there is none.
uint8_t Level(double energy, double reference, double atReference, double perE, double floor) {
    // The scale is logarithmic: `atReference` is the level at the energy `reference`, and `perE`
    // is added for each factor e. With 28 per e, doubling the energy adds about 19 levels.
    double level = floor;
    if (energy > 0.0) level = std::max(floor, atReference + perE * std::log(energy / reference));
    // The result stays within 1 to 250, so the conversion to a byte cannot wrap.
    return static_cast<uint8_t>(std::clamp(std::lround(level), 1l, 250l));
}

// Walks outward from under the boat for each beam slice, depositing the lit segments between
// neighbouring points into one shared set of range bins, then averages the slices and turns each
// bin into a level. `side` is 0 for port and 1 for starboard; `index` only seeds the noise.
Bytes SideSamples(const RecordingPing& p, int side, int index) {
    const double h = p.heading * kPi / 180.0;
    const double alongE = std::sin(h), alongN = std::cos(h);
    // Starboard lies to the right of the heading, port to the left.
    const double sign = side == 1 ? 1.0 : -1.0;
    // Heading is clockwise from north, so the right-hand direction is (cos, -sin). Heading east,
    // 90 degrees, starboard comes out as (0, -1), due south.
    const double acrossE = sign * std::cos(h), acrossN = -sign * std::sin(h);
    const double range = kSampleSideSamples * kSampleMetres;
    std::vector<double> energy(kSampleSideSamples, 0.0);
    for (const double slice : kBeamSlices) {
        const double e0 = p.east + slice * alongE, n0 = p.north + slice * alongN;
        double prevD = BottomAt(e0, n0).depth, prevG = 0.0, prevS = prevD;
        double lowestTan = std::numeric_limits<double>::infinity();
        bool prevLit = true;
        for (int j = 1;; ++j) {
            const double g = j * kGroundStep;
            const Bottom bottom = BottomAt(e0 + g * acrossE, n0 + g * acrossN);
            const double d = bottom.depth;
            const double s = std::hypot(g, d);
            // Tests the previous point, so the segment that crosses the maximum range is still
            // counted and Deposit cuts off its excess. Slant range is never less than the ground
            // distance, so the walk must end.
            if (prevS > range) break;
            // Lit when no nearer point stands higher in the transducer's view.
            const double tan = d / g;
            const bool lit = tan <= lowestTan;
            lowestTan = std::min(lowestTan, tan);
            // Both ends must be lit; otherwise the stretch leading out of a shadow would be drawn
            // as if it were fully visible.
            if (lit && prevLit) {
                const double dg = g - prevG, dd = d - prevD;
                const double length = std::hypot(dg, dd);
                const double gm = 0.5 * (g + prevG), dm = 0.5 * (d + prevD);
                // This is the cosine between the segment's normal and the line back to the
                // transducer. For flat bottom 4 m deep at 3 m to the side it is 4/5 = 0.8; it
                // turns negative on slopes that face away.
                const double facing = (dm * dg - gm * dd) / (std::hypot(gm, dm) * length);
                if (facing > 0.0)
                    Deposit(energy, prevS, s, bottom.strength * length * (0.08 + 0.92 * facing));
            }
            // The previous point moves on in shadow too, so the next lit segment is one ground
            // step long and doesn't span the whole shadow.
            prevD = d;
            prevG = g;
            prevS = s;
            prevLit = lit;
        }
    }
    Bytes samples(kSampleSideSamples);
    const double slices = static_cast<double>(std::size(kBeamSlices));
    for (int k = 0; k < kSampleSideSamples; ++k) {
        // Side 0 and 1 here and 3 in DownSamples give each channel its own noise for the same ping
        // index. The last hash argument keeps speckle and floor independent of each other.
        const uint64_t at = static_cast<uint64_t>(index) * 4 + static_cast<uint64_t>(side);
        const double speckle = 0.5 + Hash01(at, static_cast<uint64_t>(k), 1);
        const double floor = 2.0 + 5.0 * Hash01(at, static_cast<uint64_t>(k), 2);
        samples[static_cast<std::size_t>(k)] =
            Level(energy[static_cast<std::size_t>(k)] / slices * speckle, 0.3 * kSampleMetres,
                  100.0, 28.0, floor);
    }
    return samples;
}

// Sums the bottom inside the cone over a square grid centred under the boat, then shapes the
// summed energy in order: pulse length, tail, second echo, and finally noise and levels.
Bytes DownSamples(const RecordingPing& p, int index) {
    const double under = SeabedDepth(p.east, p.north);
    // The cone's radius at this depth, plus 0.3 m for bottom that falls away to the side. At 5 m
    // that is 1.37 m, hence 18 grid steps each way; the angle test below removes what is outside
    // the cone.
    const double reach = under * std::tan(kConeLimit) + 0.3;
    const int steps = static_cast<int>(std::ceil(reach / kConeStep));
    std::vector<double> energy(kSampleDownSamples, 0.0);
    for (int iy = -steps; iy <= steps; ++iy) {
        for (int ix = -steps; ix <= steps; ++ix) {
            const double x = ix * kConeStep, y = iy * kConeStep;
            const double r = std::hypot(x, y);
            if (r > reach) continue;
            const double e = p.east + x, n = p.north + y;
            const Bottom bottom = BottomAt(e, n);
            const double d = bottom.depth;
            // Land has depth 0, which would lead to a division by zero in the slant range at the
            // grid's centre.
            if (d <= 0.05) continue;
            const double angle = std::atan2(r, d);
            if (angle > kConeLimit) continue;
            // The slope is taken over 2 cm from the depth with objects included, so the flanks of
            // a rock turn their echo away as the lake bed does.
            const double gx = (SeabedDepth(e + 0.02, n) - d) / 0.02;
            const double gy = (SeabedDepth(e, n + 0.02) - d) / 0.02;
            const double s = std::hypot(r, d);
            const double facing = (d - x * gx - y * gy) / (s * std::sqrt(1.0 + gx * gx + gy * gy));
            if (facing <= 0.0) continue;
            const double gain = std::exp(-(angle / kConeBeam) * (angle / kConeBeam));
            // The sounder's gain makes up for the spreading of the sound with range.
            Deposit(energy, s, s + 0.3 * kSampleMetres,
                    bottom.strength * gain * facing * kConeStep * kConeStep / s);
        }
    }
    // The pulse is three samples long; the bottom rings on below its surface; the sound that
    // came back up is reflected by the surface and returns from the bottom once more.
    std::vector<double> echo(kSampleDownSamples, 0.0);
    double tail = 0.0;
    for (int k = 0; k < kSampleDownSamples; ++k) {
        double pulse = 0.0;
        // Only this sample and the two before it are summed, so an echo never begins ahead of its
        // true range.
        for (int j = std::max(0, k - 2); j <= k; ++j) pulse += energy[static_cast<std::size_t>(j)];
        pulse /= 3.0;
        // The tail keeps 94% per sample and so halves in about 11 samples, some 0.2 m of range.
        tail = 0.94 * tail + 0.06 * pulse;
        echo[static_cast<std::size_t>(k)] = pulse + tail;
    }
    // Runs upward over the array it is changing. An echo at sample 200 adds 2% of itself to
    // samples 400 and 401, and when k gets to 400 that part is passed on to 800 and 801, much
    // weaker. The loop bound keeps 2k + 1 inside the array.
    for (int k = 0; 2 * k + 1 < kSampleDownSamples; ++k) {
        const double twice = 0.04 * echo[static_cast<std::size_t>(k)];
        echo[static_cast<std::size_t>(2 * k)] += 0.5 * twice;
        echo[static_cast<std::size_t>(2 * k + 1)] += 0.5 * twice;
    }
    Bytes samples(kSampleDownSamples);
    for (int k = 0; k < kSampleDownSamples; ++k) {
        const double s = k * kSampleMetres;
        const uint64_t at = static_cast<uint64_t>(index) * 4 + 3;
        double floor = 4.0 + 16.0 * Hash01(at, static_cast<uint64_t>(k), 1);
        // The ringing starts at 230 at the surface and falls in a straight line to 0 at 0.3 m. It
        // is raised through the floor, so a stronger echo at the same range still shows.
        if (s < 0.3) floor = std::max(floor, 230.0 * (1.0 - s / 0.3)); // the transducer rings
        const double speckle = 0.75 + 0.5 * Hash01(at, static_cast<uint64_t>(k), 2);
        samples[static_cast<std::size_t>(k)] =
            Level(echo[static_cast<std::size_t>(k)] * speckle, 0.12, 195.0, 28.0, floor);
    }
    return samples;
}

// Copies the Mercator metres, not the lake position or the degrees, and rounds depth to whole
// decimetres: 4.27 m becomes 43.
SonPing Record(const RecordingPing& p, int32_t frequency, Bytes samples) {
    SonPing ping;
    ping.timeMs = p.timeMs;
    ping.easting = p.easting;
    ping.northing = p.northing;
    ping.depthDm = static_cast<int32_t>(std::lround(p.depth * 10.0));
    ping.frequency = frequency;
    ping.samples = std::move(samples);
    return ping;
}

// Always returns false, so that a caller can set the text and fail in one statement; a null
// `error` just loses the text.
bool Refuse(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
}

// QSaveFile replaces the target only on commit, so a failed or short write leaves a file that was
// there before untouched.
bool Save(const QString& path, const Bytes& bytes, QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()) ||
        !file.commit())
        return Refuse(error, path + QStringLiteral(": ") + file.errorString());
    return true;
}

double PathLength() {
    return std::hypot(kEndEast - kStartEast, kEndNorth - kStartNorth);
}

//! The point `along` metres down the run and `across` metres to its right (starboard).
void OnTheRun(double along, double across, double* east, double* north) {
    const double length = PathLength();
    // (ue, un) is the unit vector down the run and (un, -ue) its right-hand normal. The boulder,
    // 35 along and 12 across, lands at about east 57.0, north -45.2.
    const double ue = (kEndEast - kStartEast) / length, un = (kEndNorth - kStartNorth) / length;
    *east = kStartEast + along * ue + across * un;
    *north = kStartNorth + along * un - across * ue;
}

// East goes first into atan2 to give degrees clockwise from north instead of counter-clockwise
// from east; this run comes to about 71.4.
double RunHeading() {
    return std::atan2(kEndEast - kStartEast, kEndNorth - kStartNorth) * 180.0 / kPi;
}

// `k` shifts the lobes of the outline, so two domes of equal size don't look alike.
double DomeHeight(const BottomObject& o, double east, double north, int k) {
    const double de = east - o.east, dn = north - o.north;
    const double r = std::hypot(de, dn);
    // The uneven edge reaches at most 1.18 radii, so this cheap test can't cut off part of the
    // dome.
    if (r >= 1.25 * o.radius) return 0.0;
    const double a = std::atan2(dn, de);
    const double edge = o.radius * (1.0 + 0.12 * std::sin(3.0 * a + k) + 0.06 * std::cos(5.0 * a));
    if (r >= edge) return 0.0;
    const double q = r / edge;
    // The exponent gives a broad top with steep sides: halfway to the edge the dome still has 84%
    // of its height.
    return o.height * std::pow(1.0 - q * q, 0.6);
}

double LogHeight(const BottomObject& o, double east, double north) {
    const double ae = o.east2 - o.east, an = o.north2 - o.north;
    const double length2 = ae * ae + an * an;
    // `t` is the nearest place on the axis, 0 at the first end and 1 at the second; clamping it
    // rounds off the ends. The two ends must differ, or the division has a zero divisor.
    const double t = std::clamp(((east - o.east) * ae + (north - o.north) * an) / length2, 0.0, 1.0);
    const double dist = std::hypot(east - (o.east + t * ae), north - (o.north + t * an));
    const double r = o.radius * (1.0 - 0.35 * t); // thinner toward the top
    if (dist >= r) return 0.0;
    // The upper surface of a round trunk resting on the bottom: the axis is r up, so the top is at
    // 2r. The 0.32 m trunk stands 0.64 m high at its thick end and 0.42 m at its thin one.
    return r + std::sqrt(r * r - dist * dist);
}

} // namespace

const std::vector<BottomObject>& SampleObjects() {
    using S = BottomObject::Shape;
    // Placed by their distance down the run and to its right (negative: to port).
    struct Placed {
        const char* name;
        S shape;
        double along, across, along2, across2, radius, height;
    };
    // Order counts: an object's place in this table sets the outline of a dome, so inserting or
    // moving an entry reshapes the domes after it and changes the recording's bytes.
    static const Placed placed[] = {
        {"boulder", S::Dome, 35.0, 12.0, 0.0, 0.0, 1.4, 1.2},
        {"rock under the run", S::Dome, 62.0, 0.0, 0.0, 0.0, 0.9, 0.7},
        {"root ball", S::Dome, 95.5, -13.0, 0.0, 0.0, 1.2, 1.3},
        {"trunk", S::Log, 96.0, -13.6, 106.0, -18.0, 0.32, 0.0},
        {"branch", S::Log, 100.5, -15.6, 102.0, -12.5, 0.12, 0.0},
        {"branch", S::Log, 103.2, -16.8, 103.0, -20.5, 0.10, 0.0},
        {"stone", S::Dome, 124.0, 7.5, 0.0, 0.0, 0.45, 0.40},
        {"stone", S::Dome, 125.6, 8.3, 0.0, 0.0, 0.35, 0.30},
        {"stone", S::Dome, 124.9, 9.6, 0.0, 0.0, 0.50, 0.45},
    };
    static const std::vector<BottomObject> objects = [] {
        std::vector<BottomObject> out;
        for (const Placed& p : placed) {
            BottomObject o{p.name, p.shape, 0.0, 0.0, 0.0, 0.0, p.radius, p.height};
            OnTheRun(p.along, p.across, &o.east, &o.north);
            // For a dome the zeros put this second point at the start of the run; the height
            // functions read it for logs only.
            OnTheRun(p.along2, p.across2, &o.east2, &o.north2);
            out.push_back(o);
        }
        return out;
    }();
    return objects;
}

// Takes the highest object at the point, not the sum, so the trunk and the root ball merge where
// they overlap.
double ObjectHeightAt(double east, double north) {
    double height = 0.0;
    int k = 0;
    for (const BottomObject& o : SampleObjects()) {
        // Counted before anything is skipped, so a dome keeps the same number, and so the same
        // outline, whichever point is asked for.
        ++k;
        if (o.shape == BottomObject::Shape::Dome) {
            // The box is wider than the dome can reach and spares most points the trigonometry;
            // this runs for every step of every ping.
            if (std::fabs(east - o.east) > 1.5 * o.radius ||
                std::fabs(north - o.north) > 1.5 * o.radius)
                continue;
            height = std::max(height, DomeHeight(o, east, north, k));
        } else {
            if (east < std::min(o.east, o.east2) - o.radius ||
                east > std::max(o.east, o.east2) + o.radius ||
                north < std::min(o.north, o.north2) - o.radius ||
                north > std::max(o.north, o.north2) + o.radius)
                continue;
            height = std::max(height, LogHeight(o, east, north));
        }
    }
    return height;
}

// Lists pings until the run's end is passed; the interval must be positive, or the distance would
// never grow. Position depends on time alone, so side ping i and down ping 2i share one place.
std::vector<RecordingPing> SampleRecordingTrack(int intervalMs) {
    std::vector<RecordingPing> pings;
    const double length = PathLength();
    // The speed wanders a little around its mean: the way run after t seconds.
    constexpr double wander = 0.06, period = 23.0;
    const auto run = [](double t) {
        // This is the integral of the speed 2 * (1 + 0.06 * sin(2 pi t / 23)), which stays between
        // 1.88 and 2.12 m/s. The boat therefore never goes backward, and the distance at t = 0 is
        // 0.
        return kSpeed * (t + wander * period / (2.0 * kPi) * (1.0 - std::cos(2.0 * kPi * t / period)));
    };
    for (int i = 0;; ++i) {
        const double s = run(i * intervalMs / 1000.0);
        if (s > length) break;
        RecordingPing p;
        OnTheRun(s, 0.0, &p.east, &p.north);
        p.heading = RunHeading();
        p.timeMs = i * intervalMs;
        double latLon[2] = {0.0, 0.0};
        Lake().FromLocal(p.east, p.north, &latLon[0], &latLon[1]);
        // The position goes to whole Mercator metres and back, so lat and lon are what a reader
        // gets from the records, rounding included, while east and north stay exact for the
        // echoes.
        coords::ConvertMercatorLatLon(latLon, &p.northing, &p.easting, 0);
        double back[2] = {0.0, 0.0};
        coords::ConvertMercatorLatLonTrunc(back, &p.northing, &p.easting, 1);
        p.lat = back[0];
        p.lon = back[1];
        p.depth = SeabedDepth(p.east, p.north);
        pings.push_back(p);
    }
    return pings;
}

// Picks the beam and its ping interval by name, then traces and appends one record per ping in
// time order. The comparison is exact, so "b001.son" yields no bytes.
Bytes SampleRecordingChannel(const char* name) {
    const bool down = std::strcmp(name, "B001.SON") == 0;
    const bool port = std::strcmp(name, "B002.SON") == 0;
    const bool stbd = std::strcmp(name, "B003.SON") == 0;
    Bytes file;
    if (!down && !port && !stbd) return file;
    const std::vector<RecordingPing> track =
        SampleRecordingTrack(down ? kSampleDownIntervalMs : kSampleSideIntervalMs);
    for (std::size_t i = 0; i < track.size(); ++i) {
        const int index = static_cast<int>(i);
        const RecordingPing& p = track[i];
        AppendSonPing(file, kSon67,
                      down ? Record(p, kDownHz, DownSamples(p, index))
                           : Record(p, kSideHz, SideSamples(p, port ? 0 : 1, index)));
    }
    return file;
}

bool WriteSampleRecording(const QString& datPath, QString* error) {
    // The check is case-sensitive and also makes the cut of four characters below valid:
    // "x/R1.DAT" gives the folder "x/R1".
    if (!datPath.endsWith(QLatin1String(".DAT")))
        return Refuse(error, datPath + QStringLiteral(": not a .DAT path"));
    const QString folder = datPath.left(datPath.size() - 4);
    if (!QDir().mkpath(folder)) return Refuse(error, QStringLiteral("cannot create ") + folder);
    // The .DAT is written last, so it isn't created or replaced if a channel fails; channel files
    // saved before the failure stay on disk.
    for (const char* name : {"B001.SON", "B002.SON", "B003.SON"})
        if (!Save(folder + QLatin1Char('/') + QLatin1String(name), SampleRecordingChannel(name),
                  error))
            return false;
    const std::vector<RecordingPing> track = SampleRecordingTrack(kSampleSideIntervalMs);
    // The length is the time of the last side-looking ping in milliseconds, or 0 for an empty run.
    const uint32_t length = track.empty() ? 0u : static_cast<uint32_t>(track.back().timeMs);
    return Save(datPath, DatHeader(false, 0, kStartTime, length), error);
}

} // namespace synthetic
