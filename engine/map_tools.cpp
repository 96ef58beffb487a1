/*
 * Plots soundings, shifts and measures square depth grids, picks positions in a tilted view and
 * thins track logs. A grid's first index grows eastward and its second southward, with the origin
 * at h = (n - 1) / 2; cells are 1 m wide, hold hundredths of a metre and are empty when negative.
 * Plotting passes a record through a box in degrees, then LocalMetres, then a colour class.
 * Nothing is kept between calls: results go into the caller's image, grid, window or track.
 */
#include "engine/map_tools.h"

#include "engine/coordinates.h"
#include "engine/sounding_gathering.h"
#include "platform/unit_symbols.h"
#include "platform/ui_text.h"
#include "render/color_class.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstring>

namespace maptools {

namespace {
constexpr double kRadPerDeg = coords::kPi / 180.0;
} // namespace

// Stores the cosine and sine of lat0, so that a nearby latitude needs only cos(a0 + d) = cos a0
// cos d - sin a0 sin d.
NearCosine::NearCosine(double lat0)
    : m_a0(lat0 * kRadPerDeg), m_c0(std::cos(m_a0)), m_s0(std::sin(m_a0)) {}

double NearCosine::operator()(double lat) const {
    const double a = lat * kRadPerDeg;
    const double d = a - m_a0;
    // Beyond 0.01 rad, about 0.57 degrees, the short series give way to the library cosine. The
    // negated test sends NaN there too.
    if (!(std::fabs(d) < 0.01)) return std::cos(a);
    // Products by constants only: no division on the path.
    const double d2 = d * d;
    // Nested Taylor series, up to d^6 / 720 for the cosine and d^7 / 5040 for the sine. At d =
    // 0.01 the first dropped cosine term is about 2.5e-21, far below double precision.
    const double cd = 1 - d2 * 0.5 * (1 - d2 * (1.0 / 12) * (1 - d2 * (1.0 / 30)));
    const double sd = d * (1 - d2 * (1.0 / 6) * (1 - d2 * (1.0 / 20) * (1 - d2 * (1.0 / 42))));
    return m_c0 * cd - m_s0 * sd;
}

// Longitude is scaled by the cosine of the point's own latitude, and north is negated so that y
// grows southward. Results close to a rounding tie go to LatLonToLocal, since a tiny error in the
// fast cosine could tip them into the next metre.
IntPoint LocalMetres(double lat, double lon, const CKvrData& o, const NearCosine* cosine) {
    constexpr double k = kRadPerDeg * coords::kEarthRadius;
    const double c = cosine ? (*cosine)(lat) : std::cos(lat * kRadPerDeg);
    const double de = c * (lon - o.lon) * k;
    const double dn = (lat - o.lat) * k;
    // Integer casts truncate without a call into the maths library.
    const auto nearHalf = [](double v) {
        const double a = std::fabs(v);
        // NaN and huge values count as ties, which keeps them away from the integer casts, where
        // they would be undefined.
        if (!(a < 1e9)) return true;
        // For example 2.4999999 lies 1e-7 from the tie and takes the slower conversion, while 2.49
        // does not.
        return std::fabs(a - static_cast<double>(static_cast<int64_t>(a)) - 0.5) < 1e-6;
    };
    if (nearHalf(de) || nearHalf(dn)) return coords::LatLonToLocal(lat, lon, o.lat, o.lon, 1);
    const auto round = [](double v) {
        // Rounds halves away from zero: 2.6 becomes 3.1 and is cut to 3, -2.6 becomes -3.1 and is
        // cut to -3.
        return static_cast<int32_t>(v > 0 ? static_cast<int64_t>(v + 0.5)
                                          : static_cast<int64_t>(v - 0.5));
    };
    return {round(de), round(-dn)};
}

namespace {

// The rectangle is half-open and clipped to the square target. If clipping leaves x1 below x0, the
// inner max makes the span empty instead of reversed.
void FillRect(const mapimage::ImageTarget& t, int x0, int y0, int x1, int y1, uint32_t px) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, t.size);
    y1 = std::min(y1, t.size);
    for (int y = y0; y < y1; ++y) std::fill(t.Line(y) + x0, t.Line(y) + std::max(x0, x1), px);
}

template <class Record>
void PlotOne(const mapimage::ImageTarget& t, const PlotInputs& in, const gathering::GatherBox& box,
             const NearCosine* cosine, const Record& r, int h, bool gapsOnly) {
    if (!box.Contains(r.lat, r.lon)) return;
    const IntPoint p = LocalMetres(r.lat, r.lon, in.origin, cosine);
    // The strict bound keeps the 3 x 3 mark whole: with n = 5 and h = 2, cx runs from 1 to 3 and
    // the mark stays within 0..4. Widening to 64 bits first keeps abs from overflowing on the
    // smallest int32.
    if (!(std::abs(int64_t{p.x}) < h && std::abs(int64_t{p.y}) < h)) return;
    const int cx = p.x + h, cy = p.y + h;
    if (gapsOnly && (!in.depthGrid || (*in.depthGrid)[cx][cy] != MAPGRID_EMPTY)) return;
    const double value = r.depth + (in.tideMode >= 1 ? in.tideValue : 0.0);
    const int cls = render::GetColorClass(1, value, in.metricDepth, in.minDepth, in.maxDepth, 0, 0);
    FillRect(t, cx - 1, cy - 1, cx + 2, cy + 2, mapimage::PixelOf(*in.colors, cls));
}

} // namespace

// Later records paint over earlier ones, so `document` ends up above `area`. With `gapsOnly` the
// image's present content stays and only records over empty grid cells are added; the margin is
// whitened in both modes.
void PlotSoundings(const mapimage::ImageTarget& target, const PlotInputs& in,
                   const CBvDataResArray& area, const CBvDataArray* document, bool gapsOnly) {
    const int n = in.gridSize;
    if (!target.bits || target.size != n || n < 3 || !in.colors) return;
    if (gapsOnly && (!in.depthGrid || in.depthGrid->Size() != n)) return;
    const int h = (n - 1) / 2;
    if (!gapsOnly) FillRect(target, 0, 0, n, n, mapimage::kWhite);
    // A square in degrees, one metre wider than the plot, spares the conversion of far records.
    const gathering::GatherBox box = gathering::MakeGatherBox(in.origin, h + 1);
    const NearCosine cosine(in.origin.lat);
    for (const CBvDataRes& r : area) PlotOne(target, in, box, &cosine, r, h, gapsOnly);
    if (document)
        for (const CBvData& r : *document) PlotOne(target, in, box, &cosine, r, h, gapsOnly);
    // The margin comes last because records inside it are plotted as well, and marks beside it
    // reach one pixel in.
    const int m = std::clamp(in.margin, 0, n);
    FillRect(target, 0, 0, m, n, mapimage::kWhite);
    FillRect(target, n - m, 0, n, n, mapimage::kWhite);
    FillRect(target, 0, 0, n, m, mapimage::kWhite);
    FillRect(target, 0, n - m, n, n, mapimage::kWhite);
}

// Afterwards cell [a][b] holds what [a + di][b + dj] held, or is empty when that source lies
// outside the grid.
void ShiftGrid(CMapGrid& grid, int di, int dj) {
    const int n = grid.Size();
    const bool down = di < 0;
    for (int k = 0; k < n; ++k) {
        // Rows are visited so that a source is read before it is overwritten: with di = -1 row 4
        // takes row 3 first, then row 3 takes row 2.
        const int a = down ? n - 1 - k : k;
        int32_t* dst = grid[a];
        const int src = a + di;
        if (src < 0 || src >= n) {
            std::fill(dst, dst + n, MAPGRID_EMPTY);
            continue;
        }
        const int32_t* from = grid[src];
        // Columns b with 0 <= b + dj < n take their source; the rest become empty. A row onto
        // itself (di = 0) overlaps, hence memmove.
        const int b0 = std::max(0, -dj), b1 = std::min(n, n - dj);
        // A shift of n columns or more leaves no source column.
        if (b1 <= b0) {
            std::fill(dst, dst + n, MAPGRID_EMPTY);
            continue;
        }
        // With n = 5 and dj = 2, columns 0..2 take 2..4 and columns 3 and 4 are emptied; with dj =
        // -2, columns 2..4 take 0..2.
        std::memmove(dst + b0, from + b0 + dj, sizeof(int32_t) * static_cast<std::size_t>(b1 - b0));
        std::fill(dst, dst + b0, MAPGRID_EMPTY);
        std::fill(dst + b1, dst + n, MAPGRID_EMPTY);
    }
}

void ClearMargin(CMapGrid& grid, int margin) {
    const int n = grid.Size();
    const int m = std::clamp(margin, 0, n);
    for (int i = 0; i < n; ++i) {
        int32_t* row = grid[i];
        // When 2m >= n this holds for every row, so the branch below has m < n - m and its two
        // fills cannot overlap.
        if (i < m || i >= n - m) {
            std::fill(row, row + n, MAPGRID_EMPTY);
        } else {
            std::fill(row, row + m, MAPGRID_EMPTY);
            std::fill(row + n - m, row + n, MAPGRID_EMPTY);
        }
    }
}

// Moves the mosaic like ShiftGrid and the window with it: dr = 2 turns rows 5..9 into 3..7, and
// row 3 takes old row 5. The window is moved first because the loop copies only inside its new
// position and zeroes the rest.
void ShiftMosaic(std::vector<std::vector<uint8_t>>& rows, int dr, int dc, ActiveWindow& d) {
    const int m = static_cast<int>(rows.size());
    d.firstRow = std::clamp(d.firstRow - dr, 0, m);
    d.rowEnd = std::clamp(d.rowEnd - dr, 0, m);
    d.firstCol = std::clamp(d.firstCol - dc, 0, m);
    d.colEnd = std::clamp(d.colEnd - dc, 0, m);
    if (d.firstRow >= d.rowEnd || d.firstCol >= d.colEnd) d = ActiveWindow{m, 0, m, 0};
    const bool up = dr < 0;
    for (int k = 0; k < m; ++k) {
        const int a = up ? m - 1 - k : k;
        std::vector<uint8_t>& dst = rows[static_cast<std::size_t>(a)];
        const int src = a + dr;
        const bool inside =
            a >= d.firstRow && a < d.rowEnd && d.firstCol < d.colEnd && src >= 0 && src < m;
        if (!inside) {
            std::fill(dst.begin(), dst.end(), uint8_t{0});
            continue;
        }
        const std::vector<uint8_t>& from = rows[static_cast<std::size_t>(src)];
        // Rows may differ in length, so the copy is limited to the shorter of the two.
        const int w = static_cast<int>(std::min(dst.size(), from.size()));
        const int b0 = std::clamp(std::max(d.firstCol, -dc), 0, w);
        const int b1 = std::clamp(std::min(d.colEnd, w - dc), b0, w);
        if (b1 > b0)
            std::memmove(dst.data() + b0, from.data() + b0 + dc, static_cast<std::size_t>(b1 - b0));
        std::fill(dst.begin(), dst.begin() + b0, uint8_t{0});
        std::fill(dst.begin() + b1, dst.end(), uint8_t{0});
    }
}

// Gives the depth range in whole metres. The outputs stay untouched when false is returned.
bool FindLayerRange(const CMapGrid& grid, const ActiveWindow& w, int* rangeMin, int* rangeMax) {
    const int n = grid.Size();
    int32_t hi = 0, lo = 800000000;
    const int r0 = std::max(w.firstRow, 0), r1 = std::min(w.rowEnd, n);
    const int c0 = std::max(w.firstCol, 0), c1 = std::min(w.colEnd, n);
    for (int r = r0; r < r1; ++r) {
        const int32_t* row = grid[r];
        for (int c = c0; c < c1; ++c) {
            const int32_t v = row[c];
            if (v < 0) continue;
            hi = std::max(hi, v);
            lo = std::min(lo, v);
        }
    }
    // Fails without data, where lo keeps its huge start value, and also when all data cells are
    // equal.
    if (!(lo < hi)) return false;
    int mx = static_cast<int>(std::trunc(hi / 100.0 + 0.5));
    const int mn = std::max(0, static_cast<int>(std::trunc(lo / 100.0 + 0.5)));
    // Different depths can round to the same metre: 130 and 140 both give 1, so the range becomes
    // 1..2 and is never zero wide.
    if (mx == mn) mx = mn + 1;
    *rangeMin = mn;
    *rangeMax = mx;
    return true;
}

QString AreaVolumeReport(const CMapGrid& depth, int tilt, int metricDepth, int metricLengths) {
    const int n = depth.Size();
    // A tilt strictly between 2000 and 3000 carries a depth threshold: 2005 means 5, which in
    // metric mode is 500 in cell units. The sums then count only the water below that depth.
    const bool threshold = tilt > 2000 && tilt < 3000;
    const int t = threshold ? tilt - 2000 : 0;
    const int32_t tcm = (metricDepth ? t : static_cast<int>(std::trunc(t * 0.3048))) * 100;
    int64_t area = 0;
    double volume = 0.0;
    int32_t lo = 1000000, hi = -1000000;
    for (int i = 0; i < n; ++i) {
        const int32_t* row = depth[i];
        // Row sums are exact integers; only the row totals are added in floating point.
        int64_t sum = 0;
        int64_t count = 0;
        // Masks instead of branches, so the loops vectorise. A negative cell never raises the
        // largest value above a data cell, and with no data cell the extremes are not shown.
        if (threshold) {
            for (int j = 0; j < n; ++j) {
                const int64_t d = int64_t{row[j]} - tcm;
                // The sign of -d gives the mask: d = 150 yields all ones, while d = 0 yields zero,
                // so a cell exactly at the threshold is left out.
                const int64_t in = -d >> 63; // all ones when the cell is deeper
                count -= in;
                sum += d & in;
            }
        } else {
            int32_t rowCount = 0, rowLo = lo, rowHi = hi;
            for (int j = 0; j < n; ++j) {
                const int32_t v = row[j];
                const int32_t out = v >> 31; // all ones for an empty cell
                rowCount += 1 + out;
                sum += v & ~out;
                // An empty cell contributes INT32_MAX here, so it cannot lower the minimum.
                rowLo = std::min(rowLo, (v & ~out) | (out & INT32_MAX));
                rowHi = std::max(rowHi, v);
            }
            count = rowCount;
            lo = rowLo;
            hi = rowHi;
        }
        area += count;
        volume += static_cast<double>(sum) / 100.0;
    }
    const double a = static_cast<double>(area);
    const QString sq(QChar(0xB2)), cube(QChar(0xB3));
    // Whole square and cubic units: a cell is one square metre, and a lake's figures read best
    // in plain digits.
    const auto number = [](double v, int decimals) { return uilang::DisplayNumber(v, decimals); };
    const auto symbol = [](bool metric) {
        return uilang::UnitSymbol(metric ? uilang::LengthUnit::Metres : uilang::LengthUnit::Feet);
    };
    QString text = uilang::Text("Mapped area:\r\n%1 %2\r\nMapped water volume:\r\n%3 %4")
                       .arg(number(metricLengths ? a : a * 10.76391, 0), symbol(metricLengths) + sq,
                            number(metricDepth ? volume : volume * 35.31467, 0),
                            symbol(metricDepth) + cube);
    // The threshold loop gathers no extremes, so this report ends before the average and the depth
    // limits.
    if (threshold) {
        return (metricDepth ? uilang::Text("Results for depth > %1 m: \r\n\r\n")
                            : uilang::Text("Results for depth > %1 ft: \r\n\r\n"))
                   .arg(t) +
               text;
    }
    // With no data cell there is no average, smallest or largest depth to show.
    if (area == 0) return text;
    // Metres per displayed unit, used as a divisor: a cell of 3048 is 30.48 m and shows as 100 ft.
    const double unit = metricDepth ? 1.0 : 0.3048;
    const QString u = symbol(metricDepth);
    text += uilang::Text("\r\nAverage depth:\r\n%1 %2").arg(number(volume / a / unit, 1), u);
    text += uilang::Text("\r\nMin depth:\r\n%1 %2\r\nMax depth:\r\n%3 %4")
                .arg(number(lo / 100.0 / unit, 1), u, number(hi / 100.0 / unit, 1), u);
    return text;
}

// Turns a click into a ground position, then follows the line of sight through the grid until it
// meets the surface. `camera.depth` serves as the sine of the viewing angle, aux1 and aux2 as the
// cosine and sine of the rotation. `pick` is written only on success.
bool PickTiltedPosition(const CMapGrid& depth, const TiltedView& v, int x, int y, CKvrData* pick) {
    const double T = v.camera.depth;
    if (!(T > 0.2)) return false;
    const double C = v.camera.aux1, S = v.camera.aux2;
    const int n = depth.Size();
    const int h = (n - 1) / 2;
    const auto round = [](double w) { return static_cast<int64_t>(std::trunc(w + 0.5)); };
    const uint32_t tenth = static_cast<uint32_t>((n - 1) / 10);
    if (tenth == 0) return false;
    // With n = 1001, quality 500 and zoom 120, tenth is 100, g is 5 and hf is 1, so one pixel
    // across is one cell.
    const uint32_t g = static_cast<uint32_t>(v.camera.quality) / tenth;
    const double hf = g / 5.0;
    const int dx = x - v.clientWidth / 2, dy = y - v.clientHeight / 2;
    const double X1 = dx * hf * v.zoom / 120.0;
    // Dividing by the sine undoes the foreshortening of the ground along the view.
    const double Y1 = dy * hf * v.zoom / 120.0 / T;
    const double eye = static_cast<double>(static_cast<uint32_t>(v.camera.attr - 1));
    const double D0 = T < 1 ? hf * eye / std::tan(std::asin(T)) : 0.0;
    const double U = X1 * C + Y1 * S;
    const double V = Y1 * C - X1 * S;
    const IntPoint c =
        coords::LatLonToLocal(v.camera.lat, v.camera.lon, v.origin.lat, v.origin.lon, 10);
    const int64_t i0 = round(c.x / 10.0 + U + h), j0 = round(c.y / 10.0 + V + h);
    const double nd = std::trunc(std::fabs(D0));
    // A ray longer than any march over the grid cannot be followed sensibly.
    if (!(nd < 4.0 * n + 16)) return false;
    const int64_t steps = static_cast<int64_t>(nd);
    const auto in = [n](int64_t a) { return a >= 0 && a < n; };
    int64_t ih = 0, jh = 0;
    double value = 0.0;
    if (steps == 0) {
        if (!in(i0) || !in(j0)) return false;
        ih = i0;
        jh = j0;
        const int32_t cell = depth[static_cast<int>(i0)][static_cast<int>(j0)];
        // Straight down onto an empty cell hits nothing.
        if (cell < 0) return false;
        value = cell;
    } else {
        // The line's depth changes by q per step, with midDepth reached at k = 0.
        const int32_t q = static_cast<int32_t>(v.depthSpan / steps);
        int64_t ip = round(i0 + steps * S), jp = round(j0 + steps * C);
        bool hit = false;
        for (int64_t k = 1 - steps; k <= steps; ++k) {
            const int64_t ik = round(i0 - k * S), jk = round(j0 - k * C);
            // Steps that stay in one cell, leave the grid or touch an empty cell are not tested,
            // but ip and jp still advance.
            if ((ik != ip || jk != jp) && in(ik) && in(jk) && in(ip) && in(jp)) {
                const double va = depth[static_cast<int>(ip)][static_cast<int>(jp)];
                const double vb = depth[static_cast<int>(ik)][static_cast<int>(jk)];
                if (va >= 0 && vb >= 0) {
                    const double L1 = v.midDepth + static_cast<double>(k - 1) * q;
                    const double L2 = v.midDepth + static_cast<double>(k) * q;
                    const double den = (va - vb) - (L1 - L2);
                    if (den != 0) {
                        // Solves for where surface and line meet between two steps. With va = 406,
                        // vb = 408, L1 = 400 and L2 = 420, den is 18, f is 0.33 and both depths
                        // are about 406.7.
                        const double f = (va - L1) / den;
                        if (f > -0.51 && f < 0.51) {
                            const double kf = static_cast<double>(k - 1) + f;
                            ih = round(i0 - kf * S);
                            jh = round(j0 - kf * C);
                            value = (1 - f) * va + f * vb;
                            hit = true;
                            break;
                        }
                    }
                }
            }
            ip = ik;
            jp = jk;
        }
        if (!hit) return false;
    }
    const IntPoint m =
        coords::LatLonToLocal(v.camera.lat, v.camera.lon, v.origin.lat, v.origin.lon, 1);
    const int64_t range = static_cast<uint32_t>(v.camera.quality);
    // The hit must lie inside the square reaching `quality` metres from the camera position.
    if (std::max(std::abs(m.x - (ih - h)), std::abs(m.y - (jh - h))) >= range) return false;
    CKvrData p = coords::LocalToLatLon(v.origin, static_cast<double>(ih - h),
                                       static_cast<double>(jh - h), 1);
    p.depth = value / 100.0;
    *pick = p;
    return true;
}

// Appends the soundings to `track` and drops points along nearly straight stretches. Indexing
// starts at 0, so `track` must be empty on entry. Returns the index of the last anchor, or 0 with
// nothing added for fewer than three soundings.
int RebuildTrackLog(const CBvDataArray& soundings, CKvrDataArray& track) {
    const int n = soundings.GetSize();
    if (n < 3) return 0;
    track.Add(soundings[0].ToKvrData());
    track.Add(soundings[1].ToKvrData());
    int a = 0;
    for (int k = 2; k < n; ++k) {
        const int m = track.Add(soundings[static_cast<std::size_t>(k)].ToKvrData());
        const CKvrData& anchor = track[static_cast<std::size_t>(a)];
        const CKvrData& newest = track[static_cast<std::size_t>(m)];
        const IntPoint chord =
            coords::LatLonToLocal(newest.lat, newest.lon, anchor.lat, anchor.lon, 100);
        const double len = std::hypot(static_cast<double>(chord.x), static_cast<double>(chord.y));
        // A newest point on the anchor gives the chord no direction: nothing deviates.
        if (len == 0) continue;
        const double ux = chord.x / len, uy = chord.y / len;
        bool deviates = false;
        for (int p = a + 1; p < m && !deviates; ++p) {
            const CKvrData& pt = track[static_cast<std::size_t>(p)];
            const IntPoint d = coords::LatLonToLocal(pt.lat, pt.lon, anchor.lat, anchor.lon, 100);
            // The cross product with the unit chord is the distance from the chord's line; at
            // scale 100 the limit is one metre.
            deviates = std::fabs(d.y * ux - d.x * uy) > 100.0;
        }
        if (!deviates) continue;
        // Keeps the anchor, the point before the newest and the newest. With a = 0 and m = 5,
        // points 1..3 go, old point 4 becomes index 1 and the new anchor, and the newest moves to
        // index 2.
        track.RemoveAt(a + 1, m - 2 - a);
        a = a + 1;
    }
    return a;
}

} // namespace maptools
