#include "export/map_image_shading.h"

#include "engine/coordinates.h"

#include <cmath>
#include <limits>
#include <vector>

namespace mapimageshade {

namespace {

using ld = long double;

constexpr double kElevation = 0.785;

// The position conversions of the local plane, written out so that the parts that depend on the
// row alone or on the column alone are computed once; every expression keeps the operands and
// order of engine/coordinates.cpp, so each pixel gets the values a whole conversion would give.
ld Radians(double deg) {
    return static_cast<ld>(deg) * static_cast<ld>(coords::kPi) / 180.0L;
}

// trunc(v) as int32, saturating: fisttp instead of a library trunc per pixel.
int32_t TruncToInt(ld v) {
    if (!(v < 2147483647.0L))
        return std::isnan(v) ? std::numeric_limits<int32_t>::min()
                             : std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0L) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// floor(v) of a positive v inside the int32 range without switching the x87 rounding mode:
// the double nearest to v truncated, one less when that double rounded v up past a whole number.
int32_t FloorPositive(ld v) {
    int32_t t = static_cast<int32_t>(static_cast<double>(v));
    if (static_cast<ld>(t) > v) --t;
    return t;
}

bool InFastRange(ld v) {
    return v > 0 && v < 2147483647.0L;
}

int32_t RoundHalfAway(ld v) {
    if (v > 0) {
        const ld w = v + 0.5L;
        return InFastRange(w) ? FloorPositive(w) : TruncToInt(w);
    }
    return TruncToInt(v - 0.5L);
}

// Cell on the floor side and the fraction within it (v = 0 belongs to cell -1).
int32_t FloorWithFraction(ld v, double* frac) {
    if (InFastRange(v)) {
        const int32_t t = FloorPositive(v);
        *frac = static_cast<double>(v - static_cast<ld>(t));
        return t;
    }
    const int32_t t = TruncToInt(v);
    const ld k = v > 0 ? static_cast<ld>(t) : static_cast<ld>(t) - 1.0L;
    *frac = static_cast<double>(v - k);
    return v > 0 ? t : t - 1;
}

bool IsWhite(uint32_t pixel) {
    return (pixel & 0x00FFFFFFu) == 0x00FFFFFFu;
}

uint32_t Darken(uint32_t pixel, int f) {
    const uint32_t r = ((pixel >> 16) & 0xFFu) * static_cast<uint32_t>(f) / 255u;
    const uint32_t g = ((pixel >> 8) & 0xFFu) * static_cast<uint32_t>(f) / 255u;
    const uint32_t b = (pixel & 0xFFu) * static_cast<uint32_t>(f) / 255u;
    return (pixel & 0xFF000000u) | (r << 16) | (g << 8) | b;
}

} // namespace

Light LightOf(int azimuthDegrees) {
    const double a = azimuthDegrees * 3.14 / 180.0;
    Light l;
    l.x = std::sin(a) * std::cos(kElevation);
    l.y = std::cos(a) * std::cos(kElevation);
    l.z = std::sin(kElevation);
    return l;
}

int ShadeOf(int gx, int gy, const Light& light) {
    const double dot = 100.0 * gx * light.x - 100.0 * gy * light.y + 1000.0 * light.z;
    // The sum in 64 bits: steep cells (slopes of some 200 m per metre) would overflow 32.
    const int64_t sum = int64_t{10000} * gx * gx + int64_t{10000} * gy * gy + 1000000;
    const double length = std::sqrt(static_cast<double>(sum));
    return static_cast<int>((dot / length + 1) * 255 * 0.5);
}

int SlopeOf(int32_t minus2, int32_t minus1, int32_t t, int32_t plus1, int32_t plus2) {
    if (plus2 >= 0 && minus2 >= 0) return (plus2 - minus2) / 4;
    if (plus1 >= 0 && minus1 >= 0) return (plus1 - minus1) / 2;
    if (plus1 >= 0) return plus1 - t;
    if (minus1 >= 0) return t - minus1;
    return 0;
}

void ComputeShades(const CMapGrid& depth, CMapGrid& shades, int azimuthDegrees) {
    const int n = std::min(depth.Size(), shades.Size());
    const Light light = LightOf(azimuthDegrees);
    for (int i = 0; i < n; ++i) {
        int32_t* s = shades[i];
        if (i < 2 || i >= n - 2) {
            for (int j = 0; j < n; ++j) s[j] = kNoShade;
            continue;
        }
        for (int j = 0; j < std::min(2, n); ++j) s[j] = kNoShade;
        for (int j = std::max(2, n - 2); j < n; ++j) s[j] = kNoShade;
        const int32_t* dm2 = depth[i - 2];
        const int32_t* dm1 = depth[i - 1];
        const int32_t* d = depth[i];
        const int32_t* dp1 = depth[i + 1];
        const int32_t* dp2 = depth[i + 2];
        for (int j = 2; j <= n - 3; ++j) {
            const int32_t t = d[j];
            if (t < 0) {
                s[j] = kNoShade;
                continue;
            }
            const int gx = SlopeOf(dm2[j], dm1[j], t, dp1[j], dp2[j]);
            const int gy = SlopeOf(d[j - 2], d[j - 1], t, d[j + 1], d[j + 2]);
            s[j] = ShadeOf(gx, gy, light);
        }
    }
}

void SmoothShades(CMapGrid& shades) {
    const int n = shades.Size();
    const auto mix = [](int32_t prev, int32_t& cur) {
        if (prev >= 0 && cur >= 0) cur = (7 * prev + 3 * cur) / 10;
    };
    // Along the second index, each row forward then backward.
    for (int i = 1; i <= n - 2; ++i) {
        int32_t* s = shades[i];
        for (int j = 1; j <= n - 2; ++j) mix(s[j - 1], s[j]);
        for (int j = n - 2; j >= 1; --j) mix(s[j + 1], s[j]);
    }
    // Along the first index. Every column's chain is its own, so all columns take a step of
    // the forward sweep together (rows stay contiguous in memory), then of the backward one.
    // The select form lets these loops run several cells at once.
    const auto mixed = [](int32_t prev, int32_t cur) {
        return prev >= 0 && cur >= 0 ? (7 * prev + 3 * cur) / 10 : cur;
    };
    for (int i = 1; i <= n - 2; ++i) {
        const int32_t* prev = shades[i - 1];
        int32_t* s = shades[i];
        for (int j = 1; j <= n - 2; ++j) s[j] = mixed(prev[j], s[j]);
    }
    for (int i = n - 2; i >= 1; --i) {
        const int32_t* next = shades[i + 1];
        int32_t* s = shades[i];
        for (int j = 1; j <= n - 2; ++j) s[j] = mixed(next[j], s[j]);
    }
}

void ShadeRows(uint8_t* rows, std::ptrdiff_t bytesPerLine, int width, int y0, int y1,
               const Geometry& g, const CMapGrid& shades) {
    const int n = std::min(g.n, shades.Size());
    if (width <= 0 || y1 <= y0 || n <= 0) return;
    const ld m = coords::kMetresPer180Deg;
    const double s = g.b;
    const ld pi = static_cast<ld>(coords::kPi);
    const ld radius = static_cast<ld>(coords::kEarthRadius);
    const ld c0 = std::cos(Radians(g.corner.lat));
    const double olat = g.cellOrigin.lat;
    const double olon = g.cellOrigin.lon;

    // Per column: the pixel's longitude, then its offset from the cell origin's.
    std::vector<ld> dlon(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) {
        const double lon = static_cast<double>(
            g.corner.lon + static_cast<ld>(static_cast<double>(x)) * 180.0L / (c0 * s * m));
        dlon[static_cast<std::size_t>(x)] = static_cast<ld>(lon) - olon;
    }
    const bool bilinear = g.b >= 2;

    // The shades of grid columns jf and jf + 1 (second index) for all i, copied out of the grid
    // (whose rows run along the second index) so that the pixels of an image row read them one
    // after another; a column stays for the b rows that lie on it.
    std::vector<int32_t> columns[2];
    int columnOf[2] = {-1, -1};
    const auto column = [&](int slot, int jc) -> const int32_t* {
        std::vector<int32_t>& c = columns[slot];
        if (columnOf[slot] != jc) {
            const int other = 1 - slot;
            if (columnOf[other] == jc) {
                std::swap(columns[slot], columns[other]);
                std::swap(columnOf[slot], columnOf[other]);
            } else {
                c.resize(static_cast<std::size_t>(n));
                for (int i = 0; i < n; ++i) c[static_cast<std::size_t>(i)] = shades[i][jc];
                columnOf[slot] = jc;
            }
        }
        return columns[slot].data();
    };

    for (int y = y0; y < y1; ++y) {
        // Per row: the pixel's latitude, its cosine and its cell row.
        const double lat = static_cast<double>(
            g.corner.lat - static_cast<ld>(static_cast<double>(y)) * 180.0L / (s * m));
        const ld cosLat = std::cos(Radians(lat));
        const ld dn = (static_cast<ld>(lat) - olat) * pi / 180.0L * radius;
        const ld rowY = -dn;
        const int j = RoundHalfAway(rowY);
        if (j < 1 || j >= n) continue;
        double fy = 0;
        const int jf = FloorWithFraction(rowY, &fy);
        // j is jf or jf + 1; both lie within the grid once j does and jf >= 0.
        const bool rowInner = bilinear && j >= 2 && j < n - 1 && jf >= 0 && jf + 1 < n;
        const int32_t* c0 = nullptr;
        const int32_t* c1 = nullptr;
        const int32_t* own = nullptr;
        if (rowInner) {
            c0 = column(0, jf);
            c1 = column(1, jf + 1);
            own = j == jf ? c0 : c1;
        } else {
            own = column(0, j);
        }
        auto* line = reinterpret_cast<uint32_t*>(rows + (y - y0) * bytesPerLine);
        for (int x = 0; x < width; ++x) {
            const uint32_t pixel = line[x];
            if (IsWhite(pixel)) continue;
            const ld colX = cosLat * dlon[static_cast<std::size_t>(x)] * pi / 180.0L * radius;
            const int i = RoundHalfAway(colX);
            if (i < 1 || i >= n) continue;
            int shade = own[i];
            if (shade < 0) continue;
            if (rowInner && i >= 2 && i < n - 1) {
                double fx = 0;
                const int ifl = FloorWithFraction(colX, &fx);
                if (ifl >= 0 && ifl + 1 < n) {
                    const int32_t s00 = c0[ifl];
                    const int32_t s10 = c0[ifl + 1];
                    const int32_t s01 = c1[ifl];
                    const int32_t s11 = c1[ifl + 1];
                    if (s00 >= 0 && s10 >= 0 && s01 >= 0 && s11 >= 0)
                        shade = static_cast<int>((fx * s10 + (1 - fx) * s00) * (1 - fy) +
                                                 fy * (fx * s11 + (1 - fx) * s01) + 0.5);
                }
            }
            line[x] = Darken(pixel, FactorOf(shade));
        }
    }
}

} // namespace mapimageshade
