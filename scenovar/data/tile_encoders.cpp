/*
 * Encodes chart tiles from a source grid, an image callback or the tile already stored. The grid
 * encoders map 258 x 258 sample points through BaseToGrid and turn them into 256 x 256 cell
 * values. Cells without data mostly fall back to the existing tile through Kept, and Finish then
 * builds the palette record and compresses it. The grid, its transform, the symbols and the
 * palette cache live in the one context of GridWrite. SetSymbolLayout must run after the symbols
 * change and before depth tiles are encoded, because the symbol searches depend on its tables.
 */
#include "scenovar/data/tile_encoders.h"

// Before any Qt header: the scene has a member named like a Qt keyword.
#include "scenovar/scene/BRVScene.h"

#include "scenovar/data/coordinates.h"
#include "scenovar/data/tile_codec.h"
#include "scenovar/data/tile_file.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

namespace scenovar {

namespace {

constexpr int kCells = 256;
constexpr float kLandDepth = -50.0f;
// Grid coordinates beyond this are outside every window (and safe to truncate to int).
constexpr double kFarGrid = 1e9;

// The negated test also rejects NaN, which fails both comparisons. The cast truncates, so callers
// that want the nearest index add 0.5 first: 3.6 becomes 4.1 and then 4.
bool ToGridIndex(double v, int* out) {
    if (!(v > -kFarGrid && v < kFarGrid)) return false;
    *out = static_cast<int>(v);
    return true;
}

// `a` is tested against the column window and `b` against the row window, in the same order as
// rows[a][b]. The upper ends are exclusive.
bool InWindow(const GridWriteContext& ctx, int a, int b) {
    return a >= ctx.colStart && a < ctx.colStart + ctx.width && b >= ctx.rowStart &&
           b < ctx.rowStart + ctx.height;
}

// The interpolating plane through the nearest corner (g0) and the two beside it; noData when
// either of those is noData.
template <class G>
float Triangle(double a, double b, float g0, float noData, G&& g) {
    int j = 0, i = 0;
    if (!ToGridIndex(a, &j) || !ToGridIndex(b, &i)) return noData;
    // The fractions choose which of the four corners is nearest, and the corner opposite to it is
    // never read. At a = 2.25, b = 5.25 with g0 = 10, p = 14 and q = 12 the result is 10 + 4 *
    // 0.25 + 2 * 0.25 = 11.5.
    const double fx = a - j, fy = b - i;
    float p, q;
    double r;
    if (fx < 0.5 && fy < 0.5) {
        p = g(j + 1, i), q = g(j, i + 1);
        r = g0 + (p - g0) * fx + (q - g0) * fy;
    } else if (fx < 0.5) {
        p = g(j + 1, i + 1), q = g(j, i);
        r = g0 + (p - g0) * fx + (q - g0) * (1 - fy);
    } else if (fy > 0.5) {
        p = g(j, i + 1), q = g(j + 1, i);
        // With the nearest corner on the right, p + (g0 - p) * fx is the same plane seen from the
        // left: it reaches g0 at fx = 1.
        r = p + (g0 - p) * fx + (q - g0) * (1 - fy);
    } else {
        p = g(j, i), q = g(j + 1, i + 1);
        r = p + (g0 - p) * fx + (q - g0) * fy;
    }
    // Exact comparison works because the callers' lookups return this same float for a missing
    // value.
    if (p == noData || q == noData) return noData;
    return static_cast<float>(r);
}

// The encoders' working arrays: the 258 x 258 samples and the cells.
struct TileWork {
    std::vector<float> samples = std::vector<float>(kSampleSide * kSampleSide);
    std::vector<uint32_t> cells = std::vector<uint32_t>(kCells * kCells);
    std::vector<uint8_t> existing; // decoded record of the tile already there, or empty
    // Cell (r, c) has its sample at S(r + 1, c + 1). The extra row and column on each side give
    // cells on the tile's edge four neighbours too.
    float& S(int row, int col) { return samples[row * kSampleSide + col]; }
    // The existing tile's value, or land.
    uint32_t Kept(int col, int row) const {
        return existing.empty() ? kLandValue : RecordCellValue(existing.data(), col, row);
    }
};

// A missing tile, a failed read and a short record all end as an empty `existing`. Kept relies on
// this: it indexes the record without checking its length.
void ReadExisting(BRVScene* scene, int levelIndex, int key, TileWork& w) {
    int status = 0;
    if (!ReadChartTile(scene, levelIndex, key, &status, &w.existing) ||
        w.existing.size() < kTileRecordBytes)
        w.existing.clear();
}

// The step comes from the box's width but serves both axes, so the box has to be square.
double Step(const int64_t box[4]) {
    return static_cast<double>(box[2] - box[0]) / kCells;
}

template <class Sampler>
void SamplePoints(TileWork& w, const int64_t box[4], Sampler&& sample) {
    // Sample 0 lies one step outside the box. For a box from 0 to 512 the step is 2, and samples
    // 0, 1 and 257 fall at -2, 0 and 512.
    const double step = Step(box);
    for (int r = 0; r < kSampleSide; ++r)
        for (int c = 0; c < kSampleSide; ++c)
            w.S(r, c) = sample(box[0] + (c - 1) * step, box[1] + (r - 1) * step);
}

// The return value is the payload's length, with 0 and an empty payload on failure. The work
// buffer is larger than a record; only the first kTileRecordBytes are encoded.
int Finish(GridWriteContext& ctx, const TileWork& w, std::vector<uint8_t>* payload) {
    std::vector<uint8_t> record(kTileWorkBytes, 0);
    BuildTileRecord(ctx, w.cells.data(), record.data());
    if (!EncodeTilePayload(record.data(), kTileRecordBytes, payload)) {
        payload->clear();
        return 0;
    }
    return static_cast<int>(payload->size());
}

// The scale is three runs of 21 bytes, one per colour channel: class 5 reads bytes 5, 26 and 47.
// Blue stops at 253 because it becomes the first byte of a palette entry, where EncodeCoverageTile
// replaces 254 and above with kEmptyMark.
uint32_t ScaleColor(const uint8_t scale[63], int cls) {
    cls = std::clamp(cls, 0, 20);
    uint32_t blue = scale[42 + cls];
    return std::min<uint32_t>(blue, 253) << 16 | uint32_t(scale[21 + cls]) << 8 | scale[cls];
}

// Huge values are sorted out before the cast, which would be undefined for them. They go to the
// class at their end, and NaN goes to 0.
int ClassOf(double v) {
    if (!(v > -1e9 && v < 1e9)) return v > 0 ? 20 : 0;
    return std::clamp(static_cast<int>(v), 0, 20);
}

} // namespace

// One context serves the whole process. The encoders write its palette cache while they work, so
// two of them must not run at the same time.
GridWriteContext& GridWrite() {
    static GridWriteContext ctx;
    return ctx;
}

// The last symbol is not a band but carries two positions, F and S, that describe the list. When
// they are plausible, widthTable records the first position of each band width from 1 to 40, so
// that FindBandSymbol can skip ahead. The last entry stays out of the tables, as its width S - F
// is negative.
void SetSymbolLayout(GridWriteContext& ctx) {
    SymbolLayout& l = ctx.layout;
    l = SymbolLayout{};
    const int count = static_cast<int>(ctx.symbols.size());
    if (count == 0) return;
    const int F = ctx.symbols.back().first, S = ctx.symbols.back().second;
    l.lastFirst = F;
    l.lastSecond = S;
    if (!(S > 1000 && S < F)) return;
    // Mode 2 means that more than ten entries follow position F; these get a table of their own.
    l.mode = F + 10 < count ? 2 : 1;
    auto fill = [&](int table, int from, int to) {
        for (int p = std::max(from, 0); p < std::min(to, count); ++p) {
            const int64_t w = int64_t(ctx.symbols[p].second) - ctx.symbols[p].first;
            // A first position of 0 reads as unset, so the next entry of its width replaces it.
            if (w >= 1 && w <= 40 && l.widthTable[table][w] == 0) l.widthTable[table][w] = p;
        }
    };
    fill(0, 0, F);
    if (l.mode == 2) fill(1, F, count);
}

// An affine map around the origin t[6], t[7]. With offsets 10 and 20, scales of 0.5, no cross
// terms and the origin at (1000, 2000), the point (1004, 2008) maps to a = 12, b = 24.
void BaseToGrid(const GridWriteContext& ctx, double x, double y, double* a, double* b) {
    if (!ctx.hasTransform) {
        *a = x;
        *b = y;
        return;
    }
    const double* t = ctx.transform;
    const double xp = x - t[6], yp = y - t[7];
    *a = t[0] + t[2] * xp + t[4] * yp;
    *b = t[1] + t[5] * xp + t[3] * yp;
}

float GridDepthAt(const GridWriteContext& ctx, int a, int b) {
    const float noData = static_cast<float>(ctx.noData);
    if (!ctx.rows || !InWindow(ctx, a, b)) return noData;
    const int32_t v = ctx.rows[a][b];
    // Land has to be tested before the other negative values, which all become noData.
    if (v == -50) return kLandDepth;
    if (v < 0) return noData;
    if (v == 0) return 0.01f;
    // A metric value of 250 stands for a depth of 10.
    return ctx.metricEncoded ? v * 0.04f : v * ctx.depthScale;
}

// Unlike GridDepthAt this has no land case, so -50 is noData here like any other negative value.
int GridValueAt(const GridWriteContext& ctx, int a, int b) {
    if (!ctx.rows || !InWindow(ctx, a, b)) return ctx.noData;
    const int32_t v = ctx.rows[a][b];
    return v < 0 ? ctx.noData : v;
}

float SampleDepth(const GridWriteContext& ctx, double x, double y) {
    const float noData = static_cast<float>(ctx.noData);
    double a, b;
    BaseToGrid(ctx, x, y, &a, &b);
    int na = 0, nb = 0;
    if (!ToGridIndex(a + 0.5, &na) || !ToGridIndex(b + 0.5, &nb)) return noData;
    const float g0 = GridDepthAt(ctx, na, nb);
    // The nearest grid cell alone decides about noData and land. Land is returned unblended
    // because EncodeDepthTile recognises it by exact comparison.
    if (g0 == noData || g0 == kLandDepth) return g0;
    return Triangle(a, b, g0, noData, [&](int p, int q) { return GridDepthAt(ctx, p, q); });
}

// Without a layout the list is searched for the pair (d, 0). With one the position is computed:
// for S = 1201 and F = 3000 a depth of 700 gives 700, and in mode 2 a depth of 1300 gives 3000 -
// 1201 + 1300 = 3099.
int FindContourSymbol(const GridWriteContext& ctx, int d) {
    const SymbolLayout& l = ctx.layout;
    if (l.mode == 0) {
        for (size_t p = 0; p < ctx.symbols.size(); ++p)
            if (ctx.symbols[p].first == d && ctx.symbols[p].second == 0)
                return ctx.symbolFirstIndex + static_cast<int>(p);
        return kNoContourSymbol;
    }
    if (d < 0) return kNoContourSymbol;
    if (d < l.lastSecond) return d;
    if (l.mode == 2 && d < 2001) return l.lastFirst - l.lastSecond + d;
    return kNoContourSymbol;
}

// The order of the two depths does not matter. For 10 and 15 the first pass looks for the pair
// (10, 15) and the second for the single middle depth (12, 12).
int FindBandSymbol(const GridWriteContext& ctx, int a, int b) {
    if (a == kNoBandSymbol || b == kNoBandSymbol) return kNoBandSymbol;
    const int lo = std::min(a, b), hi = std::max(a, b);
    const int m = lo + (hi - lo) / 2;
    const SymbolLayout& l = ctx.layout;
    const int count = static_cast<int>(ctx.symbols.size());
    size_t start = 0;
    // A width that the tables do not list reads as 0, which just starts the search at the
    // beginning of the list.
    if (l.mode != 0) {
        const int64_t w = int64_t(hi) - lo;
        if (w >= kWidthTableSize)
            start = 0;
        else if (l.mode == 2 && hi >= l.lastSecond)
            start = static_cast<size_t>(l.widthTable[1][w]);
        else
            start = static_cast<size_t>(l.widthTable[0][w]);
    }
    for (int pass = 0; pass < 2; ++pass) {
        const int want1 = pass == 0 ? lo : m, want2 = pass == 0 ? hi : m;
        for (size_t p = start; p < static_cast<size_t>(count); ++p)
            if (ctx.symbols[p].first == want1 && ctx.symbols[p].second == want2)
                return ctx.symbolFirstIndex + static_cast<int>(p);
    }
    return kNoBandSymbol;
}

// The result is at least 1, which EncodeDepthTile needs because it takes a remainder by it. The
// first threshold that fits wins: a non-metric depth of 160 in mode 1 gives 12 from level 12 on
// and 20 below it.
int BandWidth(float s, int level, int mode, bool metric) {
    if (mode < 0 || mode > 3) mode = 0;
    if (!metric) {
        if (mode == 0) return s > 199 ? 20 : s > 149 ? 10 : s > 49.9f ? 5 : 1;
        if (level >= 12) {
            if (s > 149) return mode == 1 ? 12 : 10;
            if (s > 49.9f) return mode == 1 ? 3 : 5;
            return 1;
        }
        return s > 49.9f ? 20 : mode == 1 ? 3 : 5;
    }
    if (mode == 0) return s > 199 ? 20 : s > 159 ? 10 : s > 59.9f ? 4 : 1;
    if (level >= 12) {
        if (s > 159) return mode == 3 ? 12 : 8;
        return s > 59.9f ? 4 : 1;
    }
    return s > 59.9f ? 20 : 8;
}

// In mode 0 the band width is a lower limit, so contours never lie closer than the bands. A metric
// depth of 170 at level 11 has bands of 10, and max(2, 10) gives an interval of 10. No branch
// returns 0, as the caller divides by the result.
int ContourInterval(float s, int level, int mode, bool metric, int band) {
    if (mode < 0 || mode > 3) mode = 0;
    const int group = level == 9 || level == 10 ? 0 : level == 11 || level == 12 ? 1 : 2;
    if (!metric) {
        switch (mode) {
        case 0:
            return std::max(group == 0 ? 5 : 1, band);
        case 1:
            return group == 0 ? 5 : group == 1 ? (s > 150 ? 6 : 3) : 3;
        case 2:
            return 5;
        default:
            return 10;
        }
    }
    switch (mode) {
    case 0:
        return std::max(group == 0 ? 20 : 2, band);
    case 1:
        return group == 0 ? 20 : group == 1 ? (s > 200 ? 8 : 4) : 4;
    case 2:
        return group == 0 ? 20 : 8;
    default:
        return group == 0 ? 20 : 12;
    }
}

// The cached index is valid only for the palette it was found in, so the cache must be reset
// before another palette is used.
int PaletteIndexOf(GridWriteContext& ctx, std::vector<uint32_t>& palette, uint32_t value) {
    if (!palette.empty() && ctx.cachedIndex >= 0 && ctx.cachedValue == value)
        return ctx.cachedIndex;
    int index = -1;
    for (size_t i = 0; i < palette.size(); ++i)
        if (palette[i] == value) {
            index = static_cast<int>(i);
            break;
        }
    if (index < 0 && palette.size() < 256) {
        palette.push_back(value);
        index = static_cast<int>(palette.size()) - 1;
    }
    if (index < 0) {
        // No room: the nearest colour among the entries.
        int64_t best = INT64_MAX;
        // The distance is the sum of squared differences of the three low bytes: differences of 2,
        // 0 and 3 give 13. The top byte is ignored, and on a tie the earlier entry stays.
        for (size_t i = 0; i < palette.size(); ++i) {
            int64_t d = 0;
            for (int shift : {0, 8, 16}) {
                const int64_t c = int64_t((palette[i] >> shift) & 255) - ((value >> shift) & 255);
                d += c * c;
            }
            if (d < best) best = d, index = static_cast<int>(i);
        }
    }
    ctx.cachedValue = value;
    ctx.cachedIndex = index;
    return index;
}

// Indexes are handed out in the order in which values first appear, so the first cell has index 0.
// Palette entries that are not used stay zero from the initial clear.
void BuildTileRecord(GridWriteContext& ctx, const uint32_t* cells, uint8_t* record) {
    std::memset(record, 0, kTileRecordBytes);
    std::vector<uint32_t> palette;
    palette.reserve(256);
    ctx.cachedIndex = -1;
    uint8_t* out = record + kTileRecordCellsOffset;
    for (int i = 0; i < kCells * kCells; ++i)
        out[i] = static_cast<uint8_t>(PaletteIndexOf(ctx, palette, cells[i]));
    ctx.cachedIndex = -1;
    // The value 0x01AABBCC is stored as AA BB CC 01. RecordCellValue reads the bytes back in this
    // order, so the two must change together.
    uint8_t* entry = record + kTileRecordPaletteOffset;
    for (uint32_t v : palette) {
        *entry++ = static_cast<uint8_t>(v >> 16);
        *entry++ = static_cast<uint8_t>(v >> 8);
        *entry++ = static_cast<uint8_t>(v);
        *entry++ = static_cast<uint8_t>(v >> 24);
    }
}

// Column 3 of row 2 lies at 1078 + 2 * 256 + 3 = 1593. The record must hold at least
// kTileRecordBytes.
uint32_t RecordCellValue(const uint8_t* record, int column, int row) {
    const uint8_t index = record[kTileRecordCellsOffset + kCells * row + column];
    const uint8_t* e = record + kTileRecordPaletteOffset + 4 * index;
    return uint32_t(e[0]) << 16 | uint32_t(e[1]) << 8 | e[2] | uint32_t(e[3]) << 24;
}

int EncodeDepthTile(BRVScene* scene, int levelIndex, int key, const int64_t box[4],
                    std::vector<uint8_t>* payload) {
    GridWriteContext& ctx = GridWrite();
    auto w = std::make_unique<TileWork>();
    SamplePoints(*w, box, [&](double x, double y) { return SampleDepth(ctx, x, y); });
    ReadExisting(scene, levelIndex, key, *w);
    const float noData = static_cast<float>(ctx.noData);
    const bool metric = ctx.metricEncoded != 0;
    const int mode = ctx.contourSpacingMode;
    // Neighbouring cells mostly share a band or a contour: one-entry caches spare the searches.
    int bandLo = INT32_MIN, bandHi = 0, bandCode = 0, contourDepth = INT32_MIN, contourCode = 0;
    auto band = [&](int lo, int hi) {
        if (lo != bandLo || hi != bandHi)
            bandLo = lo, bandHi = hi, bandCode = FindBandSymbol(ctx, lo, hi);
        return SymbolCode(bandCode);
    };
    auto contourAt = [&](int d) {
        if (d != contourDepth) contourDepth = d, contourCode = FindContourSymbol(ctx, d);
        return SymbolCode(contourCode);
    };
    for (int r = 0; r < kCells; ++r) {
        for (int c = 0; c < kCells; ++c) {
            const float s = w->S(r + 1, c + 1);
            // Neighbours in the order up (previous row), down, left, right.
            const float n[4] = {w->S(r, c + 1), w->S(r + 2, c + 1), w->S(r + 1, c),
                                w->S(r + 1, c + 2)};
            uint32_t& cell = w->cells[r * kCells + c];
            if (s == noData) {
                // A cell without data beside a depth below 0.9 is drawn as contour 0. Elsewhere
                // the existing tile shows through.
                float shallowest = 100;
                bool any = false;
                for (float v : n)
                    if (v > noData && v <= shallowest) shallowest = v, any = true;
                cell = any && shallowest < 0.9f ? contourAt(0) : w->Kept(c, r);
                continue;
            }
            if (s == kLandDepth) {
                cell = kLandValue;
                continue;
            }
            const int width = BandWidth(s, levelIndex, mode, metric);
            bool contour = false;
            double crossed = 0;
            // Below level 9 no contours are drawn, only bands.
            if (levelIndex >= 9) {
                const int interval = ContourInterval(s, levelIndex, mode, metric, width);
                // Depths are measured in intervals, with c1 and c2 the contours around the sample.
                // For s = 12 and an interval of 5, sp is 2.4 between 2 and 3. A neighbour at 9
                // (1.8) crosses contour 2 at t = 0.4 / 0.6 = 0.67 of the way.
                const double sp = static_cast<double>(s) / interval;
                const double c1 = std::floor(sp);
                // On an exact multiple ceil would return c1 again, and a deeper neighbour would
                // then always count as a crossing at distance 0.
                const double c2 = sp == c1 ? c1 + 1 : std::ceil(sp);
                double t[4], line[4];
                for (int k = 0; k < 4; ++k) {
                    // Real crossings have t below 1, so 2 means none and fails both tests below.
                    t[k] = 2;
                    line[k] = 0;
                    if (n[k] == noData) continue;
                    const double np = static_cast<double>(n[k]) / interval;
                    if (np < c1)
                        t[k] = (sp - c1) / (sp - np), line[k] = c1;
                    else if (np > c2)
                        t[k] = (c2 - sp) / (np - sp), line[k] = c2;
                }
                int best = 0;
                for (int k = 1; k < 4; ++k)
                    if (t[k] < t[best]) best = k;
                // A crossing in the nearer half belongs to this cell; one further away is left to
                // the neighbour. With s = 12 and a neighbour at 7, t is 0.4 and the cell becomes
                // the contour for depth 10.
                if (t[best] <= 0.5) {
                    contour = true;
                    crossed = line[best];
                } else {
                    // A cell with crossings on two opposite sides is marked too, even when both
                    // lie beyond the half. It takes the nearer line, and the vertical pair
                    // overrides the horizontal one.
                    if (t[2] < 1 && t[3] < 1) {
                        contour = true;
                        crossed = t[2] < t[3] ? line[2] : line[3];
                    }
                    if (t[0] < 1 && t[1] < 1) {
                        contour = true;
                        crossed = t[0] < t[1] ? line[0] : line[1];
                    }
                }
                if (contour) {
                    cell = contourAt(static_cast<int>(crossed * interval));
                    continue;
                }
            }
            // Bands start at multiples of their width: 37.2 with a width of 5 falls in 35 to 40.
            int lo = static_cast<int>(std::floor(s));
            lo -= lo % width;
            cell = band(lo, lo + width);
        }
    }
    return Finish(ctx, *w, payload);
}

int EncodeBTTile(BRVScene* scene, int levelIndex, int key, const int64_t box[4],
                 std::vector<uint8_t>* payload, double lowest, double highest,
                 const uint8_t colorScale[63]) {
    GridWriteContext& ctx = GridWrite();
    auto w = std::make_unique<TileWork>();
    const float noData = static_cast<float>(ctx.noData);
    SamplePoints(*w, box, [&](double x, double y) -> float {
        double a, b;
        BaseToGrid(ctx, x, y, &a, &b);
        int na = 0, nb = 0;
        if (!ToGridIndex(a + 0.5, &na) || !ToGridIndex(b + 0.5, &nb)) return noData;
        const float g0 = static_cast<float>(GridValueAt(ctx, na, nb));
        if (g0 == noData) return noData;
        const float v = Triangle(a, b, g0, noData, [&](int p, int q) {
            return static_cast<float>(GridValueAt(ctx, p, q));
        });
        if (v == noData) return noData;
        const double range = highest - lowest;
        // Hundredths are scaled to whole units and spread over 20 steps. A value of 1000 between 0
        // and 40 is in class 5. An empty range uses class 0 instead of dividing by zero.
        const int cls = range == 0 ? 0 : ClassOf((v / 100.0 - lowest) * 20 / range);
        uint32_t color = ScaleColor(colorScale, cls);
        // With ScaleColor's upper limit this keeps the blue byte between 1 and 253.
        if ((color >> 16) == 0) color |= 1u << 16;
        // Kept in a float: colours use 24 bits, which a float holds exactly.
        return static_cast<float>(color);
    });
    ReadExisting(scene, levelIndex, key, *w);
    for (int r = 0; r < kCells; ++r)
        for (int c = 0; c < kCells; ++c) {
            const float s = w->S(r + 1, c + 1);
            w->cells[r * kCells + c] = s == noData ? w->Kept(c, r) : static_cast<uint32_t>(s);
        }
    return Finish(ctx, *w, payload);
}

int EncodeFVTile(BRVScene* scene, int levelIndex, int key, const int64_t box[4],
                 std::vector<uint8_t>* payload, double cellsPerUnit, int lowestByte, double offset,
                 double factor, const uint8_t colorScale[63]) {
    GridWriteContext& ctx = GridWrite();
    auto w = std::make_unique<TileWork>();
    const double ratio = Step(box) * cellsPerUnit;
    int winOffset = 0, winSize = 0;
    // When a tile cell spans more than two grid cells, a square of n x n of them is averaged, with
    // n at most 8. A ratio of 5.3 gives n = 5, offset 2 and size 3, so indexes ia - 2 to ia + 2.
    const bool window = ratio > 2;
    if (window) {
        const int n = static_cast<int>(std::min(ratio, 8.0));
        winOffset = n % 2 == 0 ? n / 2 - 1 : n / 2;
        winSize = n / 2 + 1;
    }
    auto byteAt = [&](int a, int b) -> int {
        return ctx.byteRows && InWindow(ctx, a, b) ? ctx.byteRows[a][b] : 0;
    };
    SamplePoints(*w, box, [&](double x, double y) -> float {
        double a, b;
        BaseToGrid(ctx, x, y, &a, &b);
        int ia = 0, ib = 0;
        if (!ToGridIndex(a + 0.5, &ia) || !ToGridIndex(b + 0.5, &ib)) return 0;
        int value = byteAt(ia, ib);
        // Zero means no data. An empty centre stays empty even when cells around it have values,
        // so averaging does not widen the covered area.
        if (value == 0) return 0;
        if (window) {
            int sum = 0, count = 0;
            const int aEnd = std::min(ia + winSize - 1, ctx.colStart + ctx.width - 1);
            const int bEnd = std::min(ib + winSize - 1, ctx.rowStart + ctx.height - 1);
            for (int p = std::max(ia - winOffset, 0); p <= aEnd; ++p)
                for (int q = std::max(ib - winOffset, 0); q <= bEnd; ++q) {
                    const int v = byteAt(p, q);
                    // Empty cells are left out of both sum and count, or they would pull the
                    // average down at the edges of the data.
                    if (v != 0) sum += v, ++count;
                }
            if (count > 0) value = sum / count;
        }
        const int cls = ClassOf((value - lowestByte) * factor + offset);
        return static_cast<float>(ScaleColor(colorScale, cls));
    });
    ReadExisting(scene, levelIndex, key, *w);
    for (int r = 0; r < kCells; ++r)
        for (int c = 0; c < kCells; ++c) {
            const float s = w->S(r + 1, c + 1);
            w->cells[r * kCells + c] = s == 0 ? w->Kept(c, r) : static_cast<uint32_t>(s);
        }
    return Finish(ctx, *w, payload);
}

int EncodeImageTile(BRVScene* scene, int levelIndex, int key, const int64_t box[4],
                    std::vector<uint8_t>* payload, BRVImageTileCallback callback) {
    GridWriteContext& ctx = GridWrite();
    auto w = std::make_unique<TileWork>();
    if (callback) {
        const double x0 = double(box[0]), y0 = double(box[1]), x1 = double(box[2]),
                     y1 = double(box[3]);
        // The corners run from (x0, y1) by way of (x1, y1) and (x1, y0) to (x0, y0), and each pair
        // is converted in place. The callback depends on this order.
        double corners[4][2] = {{x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}};
        const int zone = scene ? scene->baseZone : 0, hemisphere = scene ? scene->hemisphere : 1;
        for (auto& p : corners) BaseToGeoInPlace(zone, hemisphere, p);
        // The conversion gives longitude, latitude; the callback takes latitude first.
        callback(32, w->cells.data(), corners[0][1], corners[0][0], corners[1][1], corners[1][0],
                 corners[2][1], corners[2][0], corners[3][1], corners[3][0], levelIndex);
    }
    ReadExisting(scene, levelIndex, key, *w);
    for (int r = 0; r < kCells; ++r)
        for (int c = 0; c < kCells; ++c) {
            uint32_t& cell = w->cells[r * kCells + c];
            // Only cells set to kEmptyMark take the existing tile's value. Cells that the callback
            // leaves alone keep their initial 0.
            if (cell == kEmptyMark) cell = w->Kept(c, r);
        }
    return Finish(ctx, *w, payload);
}

int EncodeColorTile(BRVScene* scene, int levelIndex, int key, const int64_t box[4],
                    std::vector<uint8_t>* payload) {
    GridWriteContext& ctx = GridWrite();
    auto w = std::make_unique<TileWork>();
    // Whole 32-bit values are kept here, since the float samples of TileWork hold only 24 bits
    // exactly.
    std::vector<uint32_t> samples(kSampleSide * kSampleSide);
    const double step = Step(box);
    for (int r = 0; r < kSampleSide; ++r)
        for (int c = 0; c < kSampleSide; ++c) {
            double a, b;
            BaseToGrid(ctx, box[0] + (c - 1) * step, box[1] + (r - 1) * step, &a, &b);
            int ia = 0, ib = 0;
            uint32_t v = 0;
            // The nearest grid value is taken as it is; blending would produce colours that are
            // not in the grid.
            if (ToGridIndex(std::round(a), &ia) && ToGridIndex(std::round(b), &ib) && ctx.rows &&
                InWindow(ctx, ia, ib)) {
                v = static_cast<uint32_t>(ctx.rows[ia][ib]);
                if (((v >> 16) & 255) > 253) v = (v & 0xFF00FFFFu) | (253u << 16);
                // A sample of 0 marks a point without data, so a stored 0 inside the window
                // becomes 1.
                if (v == 0) v = 1;
            }
            samples[r * kSampleSide + c] = v;
        }
    ReadExisting(scene, levelIndex, key, *w);
    auto S = [&](int r, int c) { return samples[r * kSampleSide + c]; };
    for (int r = 0; r < kCells; ++r)
        for (int c = 0; c < kCells; ++c) {
            const uint32_t s = S(r + 1, c + 1);
            // `quiet` is true when none of the four neighbours has data. An empty cell that
            // touches data gets a fixed outline colour, while a quiet one shows the existing tile
            // or, without one, a fill colour.
            const bool quiet = S(r, c + 1) == 0 && S(r + 2, c + 1) == 0 && S(r + 1, c) == 0 &&
                               S(r + 1, c + 2) == 0;
            uint32_t& cell = w->cells[r * kCells + c];
            if (s != 0)
                cell = s == kSymbolCodeBase - kNoBandSymbol ? 0 : s;
            else if (w->existing.empty())
                cell = quiet ? 0x63A5B2 : 0x00FF00;
            else
                cell = quiet ? w->Kept(c, r) & 0x00FFFFFFu : 0x0FC8FF;
        }
    return Finish(ctx, *w, payload);
}

// Works on the stored tile alone and samples no grid. Without an existing tile the payload is
// cleared and the result is 0.
int EncodeCoverageTile(BRVScene* scene, int levelIndex, int key, std::vector<uint8_t>* payload,
                       bool blank) {
    TileWork w;
    ReadExisting(scene, levelIndex, key, w);
    if (w.existing.empty()) {
        payload->clear();
        return 0;
    }
    std::vector<uint8_t> record(w.existing.begin(), w.existing.begin() + kTileRecordBytes);
    uint8_t* cells = record.data() + kTileRecordCellsOffset;
    // Cells hold palette indexes, so the highest one tells how many entries need changing.
    const int inUse = 1 + *std::max_element(cells, cells + kCells * kCells);
    uint8_t* palette = record.data() + kTileRecordPaletteOffset;
    auto setEntry = [&](int i, uint32_t v) {
        uint8_t* e = palette + 4 * i;
        e[0] = static_cast<uint8_t>(v >> 16);
        e[1] = static_cast<uint8_t>(v >> 8);
        e[2] = static_cast<uint8_t>(v);
        e[3] = static_cast<uint8_t>(v >> 24);
    };
    // Blanking points every cell at entry 0, which becomes land, and sets the other entries that
    // were in use to kEmptyMark.
    if (blank && levelIndex >= 8) {
        setEntry(0, kLandValue);
        for (int i = 1; i < inUse; ++i) setEntry(i, kEmptyMark);
        std::memset(cells, 0, kCells * kCells);
    } else {
        for (int i = 0; i < inUse; ++i) {
            uint8_t* e = palette + 4 * i;
            // The flag byte is set first because setEntry rewrites all four bytes: an entry turned
            // into kEmptyMark must keep that mark's own top byte.
            e[3] = 1;
            if (e[0] >= 254) setEntry(i, kEmptyMark);
        }
    }
    if (!EncodeTilePayload(record.data(), kTileRecordBytes, payload)) {
        payload->clear();
        return 0;
    }
    return static_cast<int>(payload->size());
}

} // namespace scenovar
