// The mosaic renderer: a file's ping track is prepared, each ping's channels are drawn across
// the track into the batch canvas with slant-range correction, and every 10 pings the batch is
// merged into the mosaic along lines parallel to the travel direction, filling the gaps between
// ping lines. The merge, the clearing and the filters hold m_mosaicLock, once per batch.
#include "sonar/side_scan.h"
#include "sonar/side_scan_math.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// A latitude no real fix can have. Storing it marks a record as having no position while the
// record keeps its place in the track.
constexpr double kSideScanRenderNoPosition = 1000.0;
constexpr double kNoTrackDepth = -1000.0;
constexpr double kFeet = 0.3048;
constexpr double kTurnPi = 3.14; // headings and turns take pi as 3.14

bool HasPosition(const CKvrData& r) {
    return r.lat != kSideScanRenderNoPosition;
}

int SideScanRenderRoundHalfAway(double v) {
    return static_cast<int>(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
}

// Makes a square canvas whose row length is rounded up to a multiple of 4, so size 5 gives rows of
// 8 cells. It is built aside and moved in, so running out of memory leaves the old rows intact.
void AllocRows(CMosaicRows& rows, int size) {
    CMosaicRows made(static_cast<std::size_t>(size),
                     std::vector<uint8_t>(static_cast<std::size_t>((size + 3) / 4 * 4), 0));
    rows = std::move(made);
}

} // namespace

// The plane is built before the lock is taken, so the allocation does not hold up other users of
// the mosaic. On false the previous plane stays.
bool CSideScan::AllocNearestPlane(int n) {
    if (n <= 0) return false;
    try {
        CMosaicRows plane;
        AllocRows(plane, n);
        std::lock_guard lock(m_mosaicLock);
        m_nearestPlane = std::move(plane);
    } catch (const std::bad_alloc&) {
        return false;
    }
    m_secondPlane = 1;
    return true;
}

int CSideScan::ClearMosaic(CMosaicRows& rows, int size) {
    std::lock_guard lock(m_mosaicLock);
    const std::size_t end = std::min(rows.size(), static_cast<std::size_t>(std::max(size, 0)));
    for (std::size_t i = 0; i < end; ++i) std::fill(rows[i].begin(), rows[i].end(), uint8_t{0});
    if (m_drawMode == 3)
        for (auto& row : m_nearestPlane) std::fill(row.begin(), row.end(), uint8_t{0});
    // A minimum at size and a maximum at 0 mean an empty window, which MergeBatch recognises by
    // minimum >= maximum and replaces instead of extending.
    m_drawnMinRow = m_drawnMinCol = size;
    m_drawnMaxRow = m_drawnMaxCol = 0;
    return 0;
}

// --- Geometry and gain, with the engine's settings -----------------------------------------

CKvrData CSideScan::LocalToLatLon(const CKvrData& origin, double x, double y, double scale) {
    return sidescan::LocalToLatLon(origin, x, y, scale);
}

IntPoint CSideScan::LatLonToLocal(const CKvrData& point, const CKvrData& origin, double scale) {
    return sidescan::LatLonToLocal(point, origin, scale);
}

double CSideScan::Distance(const CKvrData& a, const CKvrData& b) {
    return sidescan::Distance(a, b);
}

bool CSideScan::ConvertMercator(CKvrData& position, int& northing, int& easting, bool toLatLon) {
    return sidescan::ConvertMercator(position, northing, easting, toLatLon);
}

void CSideScan::CorrectGain(uint8_t* samples, int count, int offset, int bottomIndex,
                            bool reversed) {
    m_gainBlock = sidescan::GainBlockOf(m_frequencyClass);
    sidescan::CorrectGain(samples, count, offset, bottomIndex, reversed, m_gainBlock);
}

double CSideScan::FindBottomEdge(const uint8_t* samples, int count, int offset, double depth,
                                 double range, bool reversed) {
    return sidescan::FindBottomEdge(samples, count, offset, depth, range, reversed);
}

// --- Track preparation ------------------------------------------------------------------------

bool CSideScan::PrepareTrack(CKvrDataArray& track) {
    // Turns raw records into a drawable track in place. The order matters: positions are first
    // marked, then interpolated, then smoothed, and headings are worked out from the smoothed
    // positions. False means fewer than two usable fixes; the track may already have been changed
    // by then.
    if (track.empty()) return false;
    track.pop_back();
    for (CKvrData& r : track)
        if (r.lat == 0 && r.lon == 0) r.lat = kSideScanRenderNoPosition;

    m_trackLackedDepth = 0;
    if (m_slantCorr) {
        if (m_geoGainCorr)
            for (CKvrData& r : track)
                if (r.depth == 0) {
                    // The position may be filled in again by the interpolation below, but the
                    // depth mark stays. DrawPingLine then skips the ping when its range is shorter
                    // than the mark's magnitude, unless m_refineDepth finds a depth. MergeBatch
                    // reads m_trackLackedDepth to switch on its check for sharp turns.
                    r.lat = kSideScanRenderNoPosition;
                    r.depth = kNoTrackDepth;
                    m_trackLackedDepth = 1;
                }
    } else {
        for (CKvrData& r : track)
            if (r.depth == kNoTrackDepth) r.depth = 0;
    }

    // Repeated fixes.
    const CKvrData* last = nullptr;
    // A repeat of the last kept fix gives up its position and is interpolated between its
    // neighbours. Left in place, two equal fixes would have no direction, and the heading code
    // would give 270 for them.
    for (CKvrData& r : track) {
        if (!HasPosition(r)) continue;
        if (last && r.lat == last->lat && r.lon == last->lon)
            r.lat = kSideScanRenderNoPosition;
        else
            last = &r;
    }

    // Leading records keep their place without a depth; trailing ones go.
    int n = static_cast<int>(track.size());
    while (n > 0 && !HasPosition(track[n - 1])) --n;
    track.resize(static_cast<std::size_t>(n));
    int f = 0;
    while (f < n && !HasPosition(track[f])) track[f++].depth = kNoTrackDepth;
    int positioned = 0;
    for (int i = f; i < n; ++i) positioned += HasPosition(track[i]) ? 1 : 0;
    if (n < 2 || positioned < 2) return false;
    // Fills each gap linearly by record index: with fixes at 2 and 5, records 3 and 4 lie one and
    // two thirds of the way. Since both ends of f..n - 1 are positioned, every record in that
    // range has a position afterwards.
    for (int i = f + 1, prev = f; i < n; ++i) {
        if (!HasPosition(track[i])) continue;
        for (int j = prev + 1; j < i; ++j) {
            const double t = double(j - prev) / (i - prev);
            track[j].lat = track[prev].lat + (track[i].lat - track[prev].lat) * t;
            track[j].lon = track[prev].lon + (track[i].lon - track[prev].lon) * t;
        }
        prev = i;
    }

    // Smoothing forwards and back.
    const double a = m_scanTrackSmoothing ? 0.975 : 0.9;
    // The running average carries over from the forward pass into the backward one, so the lag of
    // the first pass is largely undone by the second. A larger weight a follows new fixes more
    // slowly.
    double sLat = track[f].lat, sLon = track[f].lon;
    auto smooth = [&](CKvrData& r) {
        sLat = sLat * a + r.lat * (1 - a);
        sLon = sLon * a + r.lon * (1 - a);
        r.lat = sLat;
        r.lon = sLon;
    };
    for (int i = f; i < n; ++i) smooth(track[i]);
    for (int i = n - 1; i >= f; --i) smooth(track[i]);
    if (m_scanDepthSmoothing) {
        // A missing depth restarts the average, so the mark never mixes with real depths. With 100
        // before it, a depth of 110 becomes 101.
        auto pass = [&](int from, int to, int step) {
            bool have = false;
            double prev = 0;
            for (int i = from; i != to; i += step) {
                double& d = track[i].depth;
                if (d == kNoTrackDepth) {
                    have = false;
                    continue;
                }
                if (have) d = d * 0.1 + prev * 0.9;
                prev = d;
                have = true;
            }
        };
        pass(f, n, 1);
        pass(n - 1, f - 1, -1);
    }

    // Headings.
    for (int i = f; i + 1 < n; ++i) {
        const double dy = track[i + 1].lat - track[i].lat;
        const double dx = (track[i + 1].lon - track[i].lon) *
                          std::cos(track[i + 1].lat * sidescan::kPlanePi / 180);
        // Compass degrees of the step to the next record, from the quadrant of (dx, dy): equal
        // steps south and east give about 135, north and west about 315. Due north comes out as
        // 360 rather than 0.
        double h;
        if (dy == 0) {
            h = dx > 0 ? 90 : 270;
        } else {
            const double g = std::atan(std::fabs(dx / dy)) * 180 / kTurnPi;
            h = dy > 0 ? (dx > 0 ? g : 360 - g) : (dx > 0 ? 180 - g : 180 + g);
        }
        track[i].aux1 = h;
    }
    // The last record has no successor and takes the heading before it; the leading records
    // without a position take the first one computed.
    track[n - 1].aux1 = track[n - 2].aux1;
    for (int i = 0; i < f; ++i) track[i].aux1 = track[f].aux1;

    if (m_headingStab) {
        // Unwraps the headings before averaging: 359 followed by 1 becomes 359, 361. Averaged as
        // they stand, they would swing through south.
        for (int i = f + 1; i < n; ++i) {
            const double jump = track[i].aux1 - track[i - 1].aux1;
            if (jump > 270)
                track[i].aux1 -= 360;
            else if (jump < -270)
                track[i].aux1 += 360;
        }
        double s = track[f].aux1;
        for (int i = f; i < n; ++i) track[i].aux1 = s = track[i].aux1 * 0.01 + s * 0.99;
        for (int i = n - 1; i >= f; --i) track[i].aux1 = s = track[i].aux1 * 0.01 + s * 0.99;
        // Brings the unwrapped values back into 0..360, so 361 becomes 1.
        for (int i = f; i < n; ++i) {
            double& h = track[i].aux1;
            while (h < 0) h += 360;
            while (h > 360) h -= 360;
        }
    }

    if (m_limitDrawingRadius && m_limitRadiusVal > 0) {
        const double radius = m_metricDistance ? m_limitRadiusVal : m_limitRadiusVal * kFeet;
        // On a circle of this radius the heading turns by 180 / (pi * radius) degrees per metre: a
        // radius of 100 m allows about 0.57. A record that turns faster between its neighbours
        // loses its position.
        const double limit = 180 / (radius * kTurnPi);
        std::vector<char> marked(static_cast<std::size_t>(n), 0);
        for (int i = f; i < n; ++i) {
            if (!HasPosition(track[i])) continue;
            const bool before = i > 0 && HasPosition(track[i - 1]);
            const bool after = i + 1 < n && HasPosition(track[i + 1]);
            int p, q;
            if (before && after) {
                p = i - 1;
                q = i + 1;
            } else if (after) {
                p = i;
                q = i + 1;
            } else if (before) {
                p = i - 1;
                q = i;
            } else {
                marked[i] = 1;
                continue;
            }
            double change = std::fabs(track[q].aux1 - track[p].aux1);
            // Takes the shorter way round: headings 350 and 10 differ by 340, which counts as 20.
            if (change > 180) change = 360 - change;
            const double distance = sidescan::Distance(track[p], track[q]);
            if (distance > 0 && change / distance > limit) marked[i] = 1;
        }
        // The marks are applied only after the loop, because removing a position at once would
        // change the neighbours used for the next record.
        for (int i = 0; i < n; ++i)
            if (marked[i]) track[i].lat = kSideScanRenderNoPosition;
    }

    if (m_scanUseXY) {
        constexpr double K = 11112000.0; // centimetres per degree of latitude
        // One longitude scale, taken at the last record's latitude, serves the whole track.
        const double klon = K * std::cos(track[n - 1].lat * kTurnPi / 180);
        for (int i = f; i < n; ++i) {
            CKvrData& r = track[i];
            if (!HasPosition(r)) continue;
            const double h = r.aux1 * kTurnPi / 180;
            // The offsets are in centimetres, X along the heading and Y to its right, and the
            // record moves against both. Heading north with X = 200, it moves 2 m south.
            r.lat -= (m_scanRelPosX * std::cos(h) - m_scanRelPosY * std::sin(h)) / K;
            r.lon -= (m_scanRelPosX * std::sin(h) + m_scanRelPosY * std::cos(h)) / klon;
        }
    }
    return true;
}

bool CSideScan::CropTrack(CKvrDataArray& track, const CKvrData& centre, int size) {
    double largest = 0;
    for (const CKvrData& r : track) largest = std::max(largest, r.aux2);
    // The margin is the longest ping range plus half the canvas, so a ping outside the canvas
    // whose line could still reach it is kept. With a largest range of 75.5 m and size 1001 it is
    // 75 + 500 = 575 m.
    const double r = std::trunc(largest) + (size - 1) / 2;
    // At scale 1 the second coordinate grows southwards, so (-r, -r) is the north-west corner.
    const CKvrData nw = LocalToLatLon(centre, -r, -r, 1);
    const CKvrData se = LocalToLatLon(centre, r, r, 1);
    bool inside = false;
    for (CKvrData& p : track) {
        if (p.lat > se.lat && p.lat < nw.lat && p.lon > nw.lon && p.lon < se.lon)
            inside = true;
        else
            p.lat = kSideScanRenderNoPosition;
    }
    return inside;
}

// --- Ping lines -------------------------------------------------------------------------------

void CSideScan::DrawPingLine(CMosaicRows& batchRows, int batchSide, uint8_t* samples, int count,
                             int offset, bool reversed, int side, const CKvrData& ping,
                             const CKvrData& batchOrigin) {
    // Draws one channel as a straight line of cells from the ping's position outwards, each cell
    // averaging the samples that fall on its stretch of bottom. Zero or NaN ranges are refused
    // here because they are divided by below.
    if (count <= 0 || !(ping.aux2 > 0)) return;
    const double range = ping.aux2;
    double d = 0;
    if (m_slantCorr)
        d = m_refineDepth ? FindBottomEdge(samples, count, offset, ping.depth, range, reversed)
                          : ping.depth;
    const double m = range / count;
    // The last 12 samples are left out. A depth beyond this slant range has no ground distance,
    // and the root below would be of a negative number.
    const double u = range - 12 * m;
    if (std::fabs(d) > std::fabs(u)) return;
    // Slant range to ground range by Pythagoras: 1000 samples over 50 m give u = 49.4, and at a
    // depth of 10 m the line reaches about 48.4 m. Without slant correction d is 0 and g is u.
    double g = std::sqrt(u * u - d * d);
    if (m_limitDrawingRange) {
        const double limit =
            m_metricDistance ? m_limitDrawingRangeVal : m_limitDrawingRangeVal * kFeet;
        g = std::min(g, limit);
    }

    const int k = std::max(1, m_mosaicFactor);
    const IntPoint start = LatLonToLocal(ping, batchOrigin, k);
    if (std::fabs(ping.aux1) > 361) return;
    // Side 0 looks to the left of the heading, any other side to the right. Canvas y grows
    // southwards, hence the negative cosine in dy.
    const double bearing = (side == 0 ? ping.aux1 - 90 : ping.aux1 + 90) * kTurnPi / 180;
    const int dx = static_cast<int>(std::trunc(k * g * std::sin(bearing)));
    const int dy = static_cast<int>(std::trunc(-k * g * std::cos(bearing)));
    const int x0 = start.x, y0 = start.y, x1 = x0 + dx, y1 = y0 + dy;
    // Both ends are recorded even when the line is then rejected as outside the batch, because
    // MergeBatch pairs the ends of successive pings by their position in this list.
    m_outline.push_back({x0, y0});
    m_outline.push_back({x1, y1});

    const int mx = (batchSide - 1) * k;
    auto in = [mx](int x, int y) { return x >= 0 && x <= mx && y >= 0 && y <= mx; };
    if (!in(x0, y0) && !in(x1, y1)) return;
    if (std::abs(dx) > 2 * mx || std::abs(dy) > 2 * mx) return;
    m_batchMinX = std::min(m_batchMinX, std::clamp(std::min(x0, x1), 0, mx));
    m_batchMaxX = std::max(m_batchMaxX, std::clamp(std::max(x0, x1), 0, mx) + 1);
    m_batchMinY = std::min(m_batchMinY, std::clamp(std::min(y0, y1), 0, mx));
    m_batchMaxY = std::max(m_batchMaxY, std::clamp(std::max(y0, y1), 0, mx) + 1);

    // The correction changes the caller's samples. A ping drawn again as the first of the next
    // batch has already been corrected, so m_redrawingFirst keeps it from happening twice.
    if (m_geoGainCorr && m_slantCorr && !m_redrawingFirst)
        CorrectGain(samples, count, offset, static_cast<int>(std::trunc(d / m)), reversed);

    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const int major = xMajor ? dx : dy;
    const int minor = xMajor ? dy : dx;
    const int steps = std::abs(major) - 1;
    if (steps <= 0) return;
    const int sign = major > 0 ? 1 : -1;
    const double slope = double(minor) / std::abs(major);
    // Ground metres covered by one step along the major axis: a slope of 0.5 at 1 cell per metre
    // gives about 1.118 m.
    const double s = std::sqrt(1 + slope * slope) / k;
    // The first cell starts just before the bottom echo. With d = 10, s = 1 and m = 0.05, a is
    // 198, and the first b below is 201, so samples 198 to 200 are averaged.
    int a = d < s ? 0 : static_cast<int>(std::trunc(std::sqrt(d * d - s * s) / m));
    const int canvas = static_cast<int>(batchRows.size());
    for (int t = 0; t < steps; ++t) {
        const double reach = (t + 0.5) * s;
        int b = static_cast<int>(std::trunc(std::sqrt(reach * reach + d * d) / m)) + 1;
        b = std::min(b, count);
        // When cells are finer than samples, no new sample falls on this cell, so the previous one
        // is used again instead of leaving a hole.
        if (b == a) --a;
        if (a < 0 || a >= b) break; // the samples are used up
        int sum = 0;
        for (int i = a; i < b; ++i) sum += samples[reversed ? offset - i : offset + i];
        // Adding 1 keeps a drawn cell from being 0, which the merge reads as not drawn.
        const int value = std::min(255, sum / (b - a) + 1);
        const int along = t * sign;
        const int across = static_cast<int>(std::trunc(t * slope));
        const int x = xMajor ? x0 + along : x0 + across;
        const int y = xMajor ? y0 + across : y0 + along;
        if (x >= 0 && x < canvas && y >= 0 && y < static_cast<int>(batchRows[x].size()))
            batchRows[x][y] = static_cast<uint8_t>(value);
        a = b;
    }
}

// --- Draw passes ------------------------------------------------------------------------------

namespace {

// One channel of a ping, pointing into the caller's sample buffer, which must stay valid and
// writable during the pass.
struct Channel {
    uint8_t* samples;
    int count, offset;
    bool reversed;
    int side;
};

} // namespace

// Opens a batch at `ping` when none is started, else adds its heading to the direction sums.
static void BeginPing(CSideScan& s, const CKvrData& ping) {
    const int k = std::max(1, s.m_mosaicFactor);
    const int cells = (s.m_batchSide - 1) * k + 1;
    const double h = ping.aux1 * kTurnPi / 180;
    // Headings are summed as canvas vectors (sin, -cos), so their mean is right across north,
    // where averaging the degrees would not be.
    if (s.m_batchStarted) {
        s.m_sumSin += std::sin(h);
        s.m_sumCos -= std::cos(h);
        return;
    }
    // Clears no more than needed: new rows start at zero, a closed batch is wiped whole, and a
    // batch that follows directly on another only has the previous dirty rectangle cleared. That
    // is why the limits are reset only further down.
    if (static_cast<int>(s.m_batchRows.size()) != cells) {
        AllocRows(s.m_batchRows, cells);
    } else if (!s.m_batchOpen) {
        for (auto& row : s.m_batchRows) std::fill(row.begin(), row.end(), uint8_t{0});
    } else {
        const int x1 = std::min(s.m_batchMaxX + 1, cells), y1 = std::min(s.m_batchMaxY + 1, cells);
        for (int x = std::max(0, s.m_batchMinX); x < x1; ++x)
            if (s.m_batchMinY < y1)
                std::fill(s.m_batchRows[x].begin() + std::max(0, s.m_batchMinY),
                          s.m_batchRows[x].begin() + y1, uint8_t{0});
    }
    s.m_batchCentre = ping;
    const double half = (s.m_batchSide - 1) / 2;
    // The batch is centred on its first ping, and its origin is the north-west corner: a side of
    // 201 puts it 100 m north and 100 m west.
    s.m_batchOrigin = CSideScan::LocalToLatLon(ping, -half, -half, 1);
    s.m_batchPings = 0;
    s.m_batchOpen = s.m_batchStarted = 1;
    s.m_batchHeading = ping.aux1;
    s.m_sumSin = std::sin(h);
    s.m_sumCos = -std::cos(h);
    s.m_batchMinX = s.m_batchMinY = cells;
    s.m_batchMaxX = s.m_batchMaxY = 0;
    s.m_outline.clear();
}

namespace {

// Draws the channels of one ping into the current batch and merges the batch when it is full. The
// position test has to come before BeginPing, which would otherwise centre a batch on the mark
// value.
bool RunPass(CSideScan& s, CMosaicRows& rows, int n, const Channel* channels, int channelCount,
             const CKvrData& ping, const CKvrData& origin) {
    // A ping without a position has no place in any batch.
    if (ping.lat == kSideScanRenderNoPosition) return true;
    BeginPing(s, ping);
    for (int c = 0; c < channelCount; ++c)
        s.DrawPingLine(s.m_batchRows, s.m_batchSide, channels[c].samples, channels[c].count,
                       channels[c].offset, channels[c].reversed, channels[c].side, ping,
                       s.m_batchOrigin);
    // The ping that fills a batch is drawn again as the first of the next one, so the strip
    // between the two batches is also filled. The inner call starts a new batch with a count of 1,
    // so it does not recurse further.
    if (++s.m_batchPings == CSideScan::kBatchPings) {
        s.MergeBatch(rows, true, origin, n);
        s.m_batchStarted = 0;
        s.m_redrawingFirst = 1;
        RunPass(s, rows, n, channels, channelCount, ping, origin);
        s.m_redrawingFirst = 0;
    }
    return true;
}

} // namespace

// Draws its channel whatever m_drawPort and m_drawStbd say; the two-channel forms below honour
// them.
bool CSideScan::DrawPing(CMosaicRows& rows, int n, uint8_t* samples, int count, int offset,
                         bool reversed, int side, const CKvrData& ping, const CKvrData& origin) {
    const Channel c{samples, count, offset, reversed, side};
    return RunPass(*this, rows, n, &c, 1, ping, origin);
}

bool CSideScan::DrawPingPair(CMosaicRows& rows, int n, uint8_t* samples, int count1, int offset1,
                             bool reversed1, int side1, int count2, int offset2, bool reversed2,
                             int side2, const CKvrData& ping, const CKvrData& origin) {
    Channel c[2];
    int used = 0;
    if (side1 == 0 ? m_drawPort : m_drawStbd)
        c[used++] = {samples, count1, offset1, reversed1, side1};
    if (side2 == 0 ? m_drawPort : m_drawStbd)
        c[used++] = {samples, count2, offset2, reversed2, side2};
    // With both sides switched off the ping still counts towards the batch, though nothing is
    // drawn.
    return RunPass(*this, rows, n, c, used, ping, origin);
}

bool CSideScan::DrawDualPing(CMosaicRows& rows, int n, uint8_t* samples1, int count1, int offset1,
                             bool reversed1, int side1, uint8_t* samples2, int count2, int offset2,
                             bool reversed2, int side2, const CKvrData& ping,
                             const CKvrData& origin) {
    Channel c[2];
    int used = 0;
    if (side1 == 0 ? m_drawPort : m_drawStbd)
        c[used++] = {samples1, count1, offset1, reversed1, side1};
    if (side2 == 0 ? m_drawPort : m_drawStbd)
        c[used++] = {samples2, count2, offset2, reversed2, side2};
    return RunPass(*this, rows, n, c, used, ping, origin);
}

// --- Batch merge ------------------------------------------------------------------------------

void CSideScan::MergeBatch(CMosaicRows& rows, bool continuing, const CKvrData& origin, int n) {
    // Carries the batch into the mosaic by walking parallel lines along the mean travel direction
    // and interpolating between the ping lines they cross. With continuing false the batch is
    // closed before anything else, so it stays closed even if the merge is dropped below.
    if (!m_batchOpen) return;
    if (!continuing) m_batchOpen = m_batchStarted = 0;
    const int k = std::max(1, m_mosaicFactor);
    const int M = (n - 1) * k + 1;
    const int half = ((m_batchSide - 1) / 2) * k;
    const int mx = (m_batchSide - 1) * k;
    const IntPoint shift = LatLonToLocal(m_batchOrigin, origin, k);

    double S = m_sumSin, C = m_sumCos;
    if (S == 0 && C == 0) { // opposite headings cancel: keep the first one's direction
        const double h = m_batchHeading * kTurnPi / 180;
        S = std::sin(h);
        C = -std::cos(h);
    }
    // A line has no sense of direction, so S is made non-negative; the x-major walk can then
    // always go towards larger x.
    if (S < 0) {
        S = -S;
        C = -C;
    }
    // Includes k, so dividing a product with (S, C) by L turns cells into metres.
    const double L = std::sqrt(S * S + C * C) * k;

    const int points = static_cast<int>(m_outline.size());
    if ((m_limitDrawingRadius || m_trackLackedDepth) && points > 0 && points % kBatchPings == 0) {
        // One channel per ping gives 20 points, so p is 2 and each point is compared with the same
        // end of the next ping, two places on. Two channels give 40 points, p is 4, and only the
        // outer ends are compared, four places on. More than 5 m along the travel direction drops
        // the whole batch.
        const int p = points / kBatchPings;
        const int first = p <= 3 ? 0 : 1, step = p <= 3 ? 1 : 2, ahead = p <= 3 ? 2 : 4;
        for (int i = first; i + ahead < points; i += step) {
            const double ddx = m_outline[i + ahead].x - m_outline[i].x;
            const double ddy = m_outline[i + ahead].y - m_outline[i].y;
            if (std::fabs(ddx * S + ddy * C) / L > 5.0) return; // a turn too sharp: dropped
        }
    }

    std::lock_guard lock(m_mosaicLock);
    const bool nearest = m_drawMode == 3;
    if (nearest && (static_cast<int>(m_nearestPlane.size()) < n ||
                    (n > 0 && static_cast<int>(m_nearestPlane[0].size()) < n))) {
        // Allocated directly because AllocNearestPlane takes m_mosaicLock itself, which is already
        // held here. Without memory the batch is dropped and the mosaic stays as it was.
        try {
            AllocRows(m_nearestPlane, n);
            m_secondPlane = 1;
        } catch (const std::bad_alloc&) {
            return;
        }
    }
    const int rowCount = std::min<int>(M, static_cast<int>(rows.size()));
    int wMinX = M, wMaxX = 0, wMinY = M, wMaxY = 0;
    // The plane has one cell per metre, and the offset rounds towards the nearest one: at k = 4,
    // mosaic cells 3 to 6 share plane cell 1.
    const int planeOffset = std::max(0, k / 2 - 1);
    auto write = [&](int x, int y, int value) {
        const int X = x + shift.x, Y = y + shift.y;
        if (X < 0 || X >= rowCount || Y < 0 || Y >= M || Y >= static_cast<int>(rows[X].size()))
            return;
        uint8_t& cell = rows[X][Y];
        // Mode 1 averages with what is there, 2 keeps the stronger value, 3 prefers the ping
        // passing closest, and other modes overwrite.
        switch (m_drawMode) {
        case 1:
            value = cell ? (value + cell) / 2 : value;
            break;
        case 2:
            value = std::max<int>(value, cell);
            break;
        case 3: {
            uint8_t& plane = m_nearestPlane[std::min((X + planeOffset) / k, n - 1)]
                                           [std::min((Y + planeOffset) / k, n - 1)];
            // Distance in metres from the line through the batch centre along the travel
            // direction. It is stored plus 1, so that 0 can mean no entry: 10 m is stored as 11,
            // and a later value at up to 11 m still replaces it. A farther value only fills an
            // empty cell.
            const int distance =
                std::min(255, static_cast<int>(std::fabs((y - half) * S - (x - half) * C) / L));
            if (plane == 0 || distance <= plane) {
                plane = static_cast<uint8_t>(std::min(255, distance + 1));
            } else if (cell) {
                return;
            }
            break;
        }
        default:
            break;
        }
        cell = static_cast<uint8_t>(value);
        wMinX = std::min(wMinX, X);
        wMaxX = std::max(wMaxX, X + 1);
        wMinY = std::min(wMinY, Y);
        wMaxY = std::max(wMaxY, Y + 1);
    };

    // Lines along the travel direction: the major axis steps one cell, the minor follows the
    // line. Per outline point: intercept across the lines and position along them.
    const bool xMajor = std::fabs(S) > std::fabs(C);
    // The slope relative to the major axis stays within -1..1, so each step moves at most one cell
    // sideways. The divisor is the larger of the two components and cannot be 0, since both being
    // 0 was handled above.
    const double r = xMajor ? C / S : S / C;
    const int dir = xMajor ? 1 : (C >= 0 ? 1 : -1);
    double jMin = 1e300, jMax = -1e300, aMin = 1e300, aMax = -1e300;
    // Finds the range of lines and the stretch along them that cover all ping lines. A line is
    // known by its intercept j, a place on it by pa + r * pb.
    for (const IntPoint& pt : m_outline) {
        const double pa = xMajor ? pt.x : pt.y, pb = xMajor ? pt.y : pt.x;
        jMin = std::min(jMin, pb - r * pa);
        jMax = std::max(jMax, pb - r * pa);
        aMin = std::min(aMin, pa + r * pb);
        aMax = std::max(aMax, pa + r * pb);
    }
    // The outermost cells read as empty, which also lets the walk look one cell ahead or sideways
    // without bounds checks of its own.
    auto read = [&](int a, int b) -> int {
        if (a < 1 || a >= mx || b < 1 || b >= mx) return 0;
        return xMajor ? m_batchRows[a][b] : m_batchRows[b][a];
    };
    auto put = [&](int a, int b, int value) { xMajor ? write(a, b, value) : write(b, a, value); };
    const double norm = 1 + r * r;
    if (!m_outline.empty() && static_cast<int>(m_batchRows.size()) == mx + 1) {
        for (int j = static_cast<int>(std::floor(jMin)); j <= static_cast<int>(std::ceil(jMax));
             ++j) {
            // Solves t + r * (j + r * t) = aMin for t. With r = 0.5, j = 10 and aMin = 30, t is
            // 20; there b is 20, and 20 + 0.5 * 20 is 30 again.
            const double tLow = (aMin - r * j) / norm, tHigh = (aMax - r * j) / norm;
            int from, to; // in walking order
            if (dir > 0) {
                from = std::max(1, static_cast<int>(std::floor(tLow)) - 2);
                to = std::min(mx - 1, static_cast<int>(std::ceil(tHigh)) + 3);
            } else {
                from = std::min(mx - 1, static_cast<int>(std::ceil(tHigh)) + 2);
                to = std::max(1, static_cast<int>(std::floor(tLow)) - 3);
            }
            if ((to - from) * dir < 0) continue;
            const int length = (to - from) * dir + 1;
            int prevIndex = -1, prevValue = 0;
            int t = from;
            int b = SideScanRenderRoundHalfAway(j + r * t);
            for (int i = 0; i < length; ++i, t += dir) {
                const int nextB = SideScanRenderRoundHalfAway(j + r * (t + dir));
                int value = read(t, b);
                // A slanted ping line touches cells only diagonally, so a walk can slip through
                // it. The side cells are tried only when the next cell ahead is empty too;
                // otherwise the next step meets the line anyway.
                if (value == 0 && read(t + dir, nextB) == 0) {
                    value = read(t, b - 1);
                    if (value == 0) value = read(t, b + 1);
                }
                if (value != 0) {
                    // Fills the cells between two hits linearly: 10 at step 4 and 40 at step 7 put
                    // 20 and 30 between them. Nothing is filled before the first hit or after the
                    // last.
                    const int gap = i - prevIndex;
                    if (prevIndex >= 0 && gap > 1)
                        for (int g = 1; g < gap; ++g) {
                            const int tg = t - (gap - g) * dir;
                            put(tg, SideScanRenderRoundHalfAway(j + r * tg),
                                prevValue + (value - prevValue) * g / gap);
                        }
                    put(t, b, value);
                    prevIndex = i;
                    prevValue = value;
                }
                b = nextB;
            }
        }
    }

    // The drawn window grows by the batch's dirty rectangle and every cell written.
    auto grow = [M](int& lo, int& hi, int from, int to) {
        // Clipping to the canvas first keeps a batch that lies partly or wholly outside from
        // stretching the drawn window.
        from = std::clamp(from, 0, M);
        to = std::clamp(to, 0, M);
        if (from >= to) return;
        lo = std::min(lo, from);
        hi = std::max(hi, to);
    };
    grow(wMinX, wMaxX, m_batchMinX + shift.x, m_batchMaxX + shift.x);
    grow(wMinY, wMaxY, m_batchMinY + shift.y, m_batchMaxY + shift.y);
    if (wMinX < wMaxX && wMinY < wMaxY) {
        // An empty window is replaced outright, since its limits are only markers and not real
        // cells.
        if (m_drawnMinRow >= m_drawnMaxRow || m_drawnMinCol >= m_drawnMaxCol) {
            m_drawnMinRow = wMinX;
            m_drawnMaxRow = wMaxX;
            m_drawnMinCol = wMinY;
            m_drawnMaxCol = wMaxY;
        } else {
            m_drawnMinRow = std::min(m_drawnMinRow, wMinX);
            m_drawnMaxRow = std::max(m_drawnMaxRow, wMaxX);
            m_drawnMinCol = std::min(m_drawnMinCol, wMinY);
            m_drawnMaxCol = std::max(m_drawnMaxCol, wMaxY);
        }
    }
    m_mosaicExists = 1;
}
