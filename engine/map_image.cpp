/*
 * Paints the depth grid or a bottom-type layer into a 32-bit bitmap, either as filled colour
 * classes or as coloured contour lines on white. For lines, cell values become band numbers in the
 * work grid, and a cell is drawn where a direct neighbour has a higher number. The work grid is
 * therefore scratch here, and whatever it held is lost. A full paint starts from a white image,
 * while a local paint changes a window in place and takes the lock row by row while colouring.
 * Black depth lines go on last, over filled colours.
 */
#include "engine/map_image.h"

#include "engine/contour_tracing.h"
#include "engine/coordinates.h"
#include "platform/huge_pages.h"
#include "render/color_class.h"

#include <algorithm>
#include <mutex>

namespace mapimage {

namespace {

// Stands for no data and is meant to sort below real marks. Such a cell would count as lying below
// a neighbour with data, so the painting loops need their own test for it.
constexpr int32_t kNoMark = -10000;
constexpr double kFeet = 3.28084;

// A missing layer grid falls back to depth, so DisplayedGrid does not dereference a null pointer.
bool IsDepthDisplay(const PaintInputs& in) {
    return in.displayLayer < 1 || in.bottomDepthColours != 0 || in.activeGrid == nullptr;
}

const CMapGrid& DisplayedGrid(const PaintInputs& in) {
    return IsDepthDisplay(in) ? *in.depthGrid : *in.activeGrid;
}

const CColorScale& DisplayedTable(const PaintInputs& in) {
    return IsDepthDisplay(in) ? *in.depthColors : *in.bottomColors;
}

// Q and F of a scale: the marks count bands from below the base so that they stay positive.
struct Offsets {
    int q;
    int f;
};

// Divides by the interval, so callers must have returned on an interval of 0. Base 1000 and
// interval 100 give q = 11 and f = -100.
Offsets OffsetsOf(const MarkScale& s) {
    const int q = s.base / s.interval + 1;
    return {q, s.base - s.interval * q};
}

// Colour class of cell value v (centimetres, or the layer's hundredths) in the colour-class style.
int ClassOfCell(const PaintInputs& in, bool depthDisplay, int32_t v) {
    if (depthDisplay)
        return render::GetColorClassInRange(1, v / 100.0, in.minDepth, in.maxDepth, in.metricDepth);
    return render::GetColorClass(0, v / 100.0, in.metricDepth, in.minDepth, in.maxDepth,
                                 in.layerRangeMin, in.layerRangeMax);
}

// Reads four neighbours without bounds checks, so r and c must stay one cell inside the grid.
// Because the test is one-sided, a contour is one cell thick: between marks 4 and 6 the cell with
// 4 is drawn.
bool BelowANeighbour(const CMapGrid& marks, int r, int c) {
    const int32_t m = marks[r][c];
    return m < marks[r - 1][c] || m < marks[r + 1][c] || m < marks[r][c - 1] || m < marks[r][c + 1];
}

// Writes the contour-line style's marks of `grid` over rows [r0, r1) and columns [c0, c1).
void MarkContourClasses(const CMapGrid& grid, CMapGrid& work, const MarkScale& s, int r0, int r1,
                        int c0, int c1) {
    const Offsets o = OffsetsOf(s);
    for (int r = r0; r < r1; ++r) {
        const int32_t* g = grid[r];
        int32_t* w = work[r];
        for (int c = c0; c < c1; ++c) {
            const int32_t v = g[c];
            // With base 1000 and interval 100, a value of 1250 gives 1350 / 100 = 13 and the mark
            // 26 - 22 = 4. The offset keeps the quotient from going negative for a base of 0 or
            // more, where truncation would merge the bands on both sides of zero. Marks advance by
            // 2 because ten bands are spread over about twenty colour classes.
            w[c] = v >= 0 ? 2 * static_cast<int32_t>((s.scale * v - o.f) / s.interval) - 2 * o.q
                          : kNoMark;
        }
    }
}

// The black lines' marks of the depth grid.
void MarkBlackBands(const CMapGrid& depth, CMapGrid& work, const MarkScale& s, int r0, int r1,
                    int c0, int c1) {
    const Offsets o = OffsetsOf(s);
    for (int r = r0; r < r1; ++r) {
        const int32_t* g = depth[r];
        int32_t* w = work[r];
        for (int c = c0; c < c1; ++c) {
            const int32_t v = g[c];
            // Marks advance by 1 here: base 1000 and interval 50 put the value 1250 at 1300 / 50 -
            // 21 = 5.
            w[c] = v >= 0 ? static_cast<int32_t>((s.scale * v - o.f) / s.interval) - o.q : kNoMark;
        }
    }
}

// Colour of a painted cell on the shallow side of a contour.
uint32_t ContourPixel(const PaintInputs& in, const MarkScale& s, const CColorScale& table,
                      int32_t mark, int32_t depthValue) {
    int cls;
    if (s.intervalMode) {
        // A cell beside a contour takes the colour of the contour's own depth. At interval 100 and
        // scale 1, 1290 rounds to 1300, and the added centimetre makes it 13.01 m, just past the
        // class boundary.
        const double rounded =
            static_cast<double>(static_cast<int64_t>(depthValue * s.scale / s.interval + 0.5)) *
            s.interval;
        cls = render::GetColorClassInRange(1, (rounded / s.scale + 1) / 100, in.minDepth,
                                           in.maxDepth, in.metricDepth);
    } else {
        // Mark 4 becomes class 6; marks outside the range are caught by the clamp below.
        cls = mark + 2;
    }
    return PixelOf(table, std::clamp(cls, 0, 20));
}

// Maps the rows onto the span from p to 1: starting at 0.95, the middle row reports 0.975. The
// value 1 itself is not reached, and an empty row range stores nothing.
void MapImageSetProgress(std::atomic<double>* progress, double p, int row, int r0, int r1) {
    if (progress && r1 > r0) progress->store(p + (row - r0) * (1.0 - p) / (r1 - r0));
}

// Blanks the black lines' marks around each depth label.
void BlankLabels(const PaintInputs& in, CMapGrid& work) {
    if (!in.showDepthLabels || !in.depthLabels) return;
    const int n = work.Size();
    const int h = (n - 1) / 2;
    for (const CKvrData& label : *in.depthLabels) {
        const IntPoint p =
            coords::LatLonToLocal(label.lat, label.lon, in.origin.lat, in.origin.lon, 1.0);
        // The scale of 1.0 gives whole cells. The blank covers 8 x 8 cells, from 4 before the
        // label to 3 after it, and the clamps leave nothing to blank for a label well outside the
        // grid.
        const int64_t x = int64_t{p.x} + h, y = int64_t{p.y} + h;
        const int64_t ra = std::clamp<int64_t>(x - 4, 0, n), rb = std::clamp<int64_t>(x + 4, 0, n);
        const int64_t ca = std::clamp<int64_t>(y - 4, 0, n), cb = std::clamp<int64_t>(y + 4, 0, n);
        for (int64_t r = ra; r < rb; ++r)
            for (int64_t c = ca; c < cb; ++c) work[static_cast<int>(r)][c] = kNoMark;
    }
}

void PaintBlackLinesFull(const ImageTarget& t, const PaintInputs& in) {
    const MarkScale s = BlackLineScale(in);
    if (s.interval == 0) return; // an empty range has no bands
    const int n = t.size;
    CMapGrid& work = *in.workGrid;
    // The whole grid is marked, not just the window, so neighbours beyond the window edge hold
    // current marks.
    MarkBlackBands(*in.depthGrid, work, s, 0, n, 0, n);
    // Has to come between marking and drawing. A blanked cell draws nothing, and its neighbours
    // are not below it, so no outline appears around the label.
    BlankLabels(in, work);
    const ActiveWindow& w = in.window;
    const int r0 = std::max(1, w.firstRow), r1 = std::min(n - 1, w.rowEnd);
    const int c0 = std::max(1, w.firstCol), c1 = std::min(n - 1, w.colEnd);
    for (int r = r0; r < r1; ++r)
        for (int c = c0; c < c1; ++c)
            if (work[r][c] > kNoMark && BelowANeighbour(work, r, c)) t.Set(r, c, kBlack);
}

} // namespace

// Keeps a bitmap that already fits, pixels included; otherwise replaces it with a white one.
// Pointers taken from the old image are then no longer valid.
void EnsureMapBitmap(QImage& image, int n) {
    const QImage::Format f = image.format();
    const bool pixels32 = f == QImage::Format_ARGB32_Premultiplied || f == QImage::Format_RGB32 ||
                          f == QImage::Format_ARGB32;
    if (!image.isNull() && image.width() == n && image.height() == n && pixels32) return;
    image = QImage(n, n, QImage::Format_ARGB32_Premultiplied);
    // The advice must precede the fill, which is the first write to the new pixels.
    if (!image.isNull()) platform::AdviseHugePages(image.bits(), image.sizeInBytes());
    image.fill(kWhite);
}

// The target borrows the pixels, so the image must stay alive and must not be replaced while
// painting. A null image gives size 0.
ImageTarget TargetOf(QImage& image) {
    ImageTarget t;
    t.bits = image.bits();
    t.stride = image.bytesPerLine();
    t.size = std::min(image.width(), image.height());
    return t;
}

// Picks the band width and base in hundredths of the displayed unit. A range of 10 to 20 gives an
// interval of 100 from base 1000; a very narrow range can truncate to 0, which callers must treat
// as nothing to draw.
MarkScale ContourLineScale(const PaintInputs& in) {
    MarkScale s;
    const bool depth = IsDepthDisplay(in);
    if (in.contourMode != 0 && depth) {
        s.interval = contours::ContourIntervalFromTable(in.contourMode, in.metricDepth != 0);
        s.base = 0;
        s.intervalMode = true;
    } else if (!depth && in.displayLayer == 1) {
        s.interval = (in.layerRangeMax * 100 - in.layerRangeMin * 100) / 10;
        s.base = in.layerRangeMin * 100;
    } else {
        s.interval = (in.maxDepth * 100 - in.minDepth * 100) / 10;
        s.base = in.minDepth * 100;
    }
    // Depth cells are in centimetres, so the factor turns them into hundredths of a foot; layer
    // values have no such unit and stay unscaled.
    s.scale = (!in.metricDepth && depth) ? kFeet : 1.0;
    if (s.interval < 0) s.interval = 0; // an inverted range draws no lines either
    return s;
}

MarkScale BlackLineScale(const PaintInputs& in) {
    MarkScale s;
    if (in.contourMode != 0) {
        s.interval = contours::ContourIntervalFromTable(in.contourMode, in.metricDepth != 0);
        s.base = 0;
    } else {
        // Twenty bands, twice as many as the coloured contours: a range of 10 to 20 gives an
        // interval of 50.
        s.interval = (in.maxDepth * 100 - in.minDepth * 100) / 20;
        s.base = in.minDepth * 100;
    }
    // The black lines follow the depth grid even when a layer is shown, so the feet factor does
    // not depend on the display.
    s.scale = !in.metricDepth ? kFeet : 1.0;
    if (s.interval < 0) s.interval = 0;
    return s;
}

// The grids must be at least as large as the image and the window must lie inside it, since the
// filled style indexes both without clipping.
void PaintFull(const ImageTarget& t, const PaintInputs& in, double p,
               std::atomic<double>* progress) {
    const int n = t.size;
    for (int y = 0; y < n; ++y) std::fill_n(t.Line(y), n, kWhite);

    const ActiveWindow& w = in.window;
    const bool depthDisplay = IsDepthDisplay(in);
    const CMapGrid& grid = DisplayedGrid(in);
    const CColorScale& table = DisplayedTable(in);

    if (in.isoLines2D) {
        const MarkScale s = ContourLineScale(in);
        if (s.interval == 0) return; // no bands: the map stays white
        MarkContourClasses(grid, *in.workGrid, s, 0, n, 0, n);
        const CMapGrid& work = *in.workGrid;
        const int r0 = std::max(1, w.firstRow), r1 = std::min(n - 1, w.rowEnd);
        const int c0 = std::max(1, w.firstCol), c1 = std::min(n - 1, w.colEnd);
        for (int r = r0; r < r1; ++r) {
            MapImageSetProgress(progress, p, r, r0, r1);
            for (int c = c0; c < c1; ++c) {
                // Without the first test, empty cells bordering data would be drawn as contours,
                // since their mark is the lowest.
                if (grid[r][c] < 0 || !BelowANeighbour(work, r, c)) continue;
                t.Set(r, c, ContourPixel(in, s, table, work[r][c], (*in.depthGrid)[r][c]));
            }
        }
        // Leaving here means that the black lines are not added to the contour style.
        return;
    }

    for (int r = w.firstRow; r < w.rowEnd; ++r) {
        MapImageSetProgress(progress, p, r, w.firstRow, w.rowEnd);
        const int32_t* g = grid[r];
        for (int c = w.firstCol; c < w.colEnd; ++c) {
            const int32_t v = g[c];
            if (v >= 0) t.Set(r, c, PixelOf(table, ClassOfCell(in, depthDisplay, v)));
        }
    }
    if (in.blackIsoLines) PaintBlackLinesFull(t, in);
}

void PaintLocal(const ImageTarget& t, const PaintInputs& in, const ActiveWindow& local,
                platform::RecursiveLock* lock) {
    const int n = t.size;
    // Clipped to the image first, so a window partly or wholly outside paints what remains,
    // possibly nothing.
    const ActiveWindow lw{std::clamp(local.firstRow, 0, n), std::clamp(local.rowEnd, 0, n),
                          std::clamp(local.firstCol, 0, n), std::clamp(local.colEnd, 0, n)};
    const bool depthDisplay = IsDepthDisplay(in);
    const CMapGrid& grid = DisplayedGrid(in);
    const CMapGrid& depth = *in.depthGrid;
    const CColorScale& table = DisplayedTable(in);
    auto lockRow = [lock] {
        return lock ? std::unique_lock<platform::RecursiveLock>(*lock)
                    : std::unique_lock<platform::RecursiveLock>();
    };

    if (in.isoLines2D) {
        const MarkScale s = ContourLineScale(in);
        if (s.interval == 0) return;
        MarkContourClasses(grid, *in.workGrid, s, lw.firstRow, lw.rowEnd, lw.firstCol, lw.colEnd);
        const CMapGrid& work = *in.workGrid;
        // Marks were refreshed just inside the window, so the outermost ring is left out: its
        // cells would be compared with stale marks from earlier use of the work grid.
        for (int r = lw.firstRow + 1; r < lw.rowEnd - 1; ++r) {
            const auto held = lockRow();
            for (int c = lw.firstCol + 1; c < lw.colEnd - 1; ++c) {
                if (depth[r][c] < 0) continue;
                // The image is not whitened beforehand, so cells with data that are off a contour
                // are set to white to erase old lines.
                t.Set(r, c,
                      BelowANeighbour(work, r, c)
                          ? ContourPixel(in, s, table, work[r][c], depth[r][c])
                          : kWhite);
            }
        }
        return;
    }

    for (int r = lw.firstRow; r < lw.rowEnd; ++r) {
        const auto held = lockRow();
        for (int c = lw.firstCol; c < lw.colEnd; ++c) {
            const int32_t v = grid[r][c];
            // Recolouring a cell also wipes a black line drawn there earlier; a cell without data
            // keeps its old pixel.
            if (v >= 0) t.Set(r, c, PixelOf(table, ClassOfCell(in, depthDisplay, v)));
        }
    }
    if (!in.blackIsoLines) return;
    const MarkScale s = BlackLineScale(in);
    if (s.interval == 0) return;
    CMapGrid& work = *in.workGrid;
    // Marked one cell beyond the window on each side, so that cells on its edge are compared with
    // fresh marks and lines join up with the surrounding image.
    MarkBlackBands(depth, work, s, std::max(0, lw.firstRow - 1), std::min(n, lw.rowEnd + 1),
                   std::max(0, lw.firstCol - 1), std::min(n, lw.colEnd + 1));
    const int r0 = std::max(1, lw.firstRow), r1 = std::min(n - 1, lw.rowEnd);
    const int c0 = std::max(1, lw.firstCol), c1 = std::min(n - 1, lw.colEnd);
    for (int r = r0; r < r1; ++r)
        for (int c = c0; c < c1; ++c)
            if (depth[r][c] >= 0 && BelowANeighbour(work, r, c)) t.Set(r, c, kBlack);
}

} // namespace mapimage
