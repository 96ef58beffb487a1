/*
 * Stores a map window without the empty cells at the ends of its lines. PlanSpans measures those
 * ends both ways and picks a direction, then Write puts out the header, the span table and the
 * cells the spans cover, in that order. Write checks neither extents nor value range, so SpansFit
 * and Divisor have to be consulted before it. The reduction functions stand apart and compute a
 * smaller mosaic cell by cell from a canvas callback.
 */
#include "export/mobile_map.h"

#include <algorithm>

namespace mobilemap {

namespace {

//! Leading and trailing empty counts of one line of n cells; an empty line counts n leading.
struct Ends {
    int leading = 0, trailing = 0;
};
template <class Empty> Ends LineEnds(int n, Empty empty) {
    Ends e;
    while (e.leading < n && empty(e.leading)) ++e.leading;
    // Returning here keeps an empty line from being counted again as trailing.
    if (e.leading == n) return e;
    while (e.trailing < n && empty(n - 1 - e.trailing)) ++e.trailing;
    return e;
}

} // namespace

SpanPlan PlanSpans(int rows, int cols, const std::function<bool(int r, int c)>& empty) {
    // Negative sizes must become 0 before the casts to size_t below, which would turn them into
    // huge vector lengths.
    rows = std::max(rows, 0);
    cols = std::max(cols, 0);
    std::vector<Ends> down(static_cast<std::size_t>(cols)), along(static_cast<std::size_t>(rows));
    long long downTotal = 0, alongTotal = 0;
    for (int c = 0; c < cols; ++c) {
        down[static_cast<std::size_t>(c)] = LineEnds(rows, [&](int r) { return empty(r, c); });
        downTotal += down[static_cast<std::size_t>(c)].leading + down[static_cast<std::size_t>(c)].trailing;
    }
    for (int r = 0; r < rows; ++r) {
        along[static_cast<std::size_t>(r)] = LineEnds(cols, [&](int c) { return empty(r, c); });
        alongTotal += along[static_cast<std::size_t>(r)].leading + along[static_cast<std::size_t>(r)].trailing;
    }
    SpanPlan plan;
    // The direction that skips more cells wins, and a tie goes to columns. With 2 rows by 3
    // columns and only (0, 0) and (0, 2) filled, columns skip 1 + 2 + 1 = 4 and rows 3, so the
    // spans are {0, 1}, {2, 0}, {0, 1}.
    plan.direction = alongTotal > downTotal ? 0 : 1;
    const std::vector<Ends>& lines = plan.direction == 1 ? down : along;
    const int extent = plan.direction == 1 ? rows : cols;
    // Empty lines get a span of length 0 too, because a span's index is its line number in Write.
    for (const Ends& e : lines)
        plan.spans.push_back({e.leading, std::max(0, extent - e.leading - e.trailing)});
    return plan;
}

int Divisor(int32_t largest) { return largest <= 32767 ? 1 : 10; }

bool SpansFit(int rows, int cols) { return rows <= 32767 && cols <= 32767; }

void Write(CArchive& ar, const Header& h, const SpanPlan& plan,
           const std::function<int32_t(int r, int c)>& value) {
    ar.WriteInt32(2);
    ar.WriteInt32(h.kind);
    ar.WriteInt32(h.a);
    ar.WriteInt32(h.b);
    ar.WriteInt32(h.units);
    ar.WriteUInt16(h.cellsPerMetre);
    ar.WriteUInt16(h.bytesPerCell);
    ar.WriteUInt16(h.divisor);
    // Without a colour scale 63 zero bytes are written, so the fields after it keep their offsets.
    for (int i = 0; i < 21; ++i) {
        const auto e = static_cast<std::size_t>(i);
        ar.WriteUInt8(h.colours ? h.colours->m_red[e] : 0);
        ar.WriteUInt8(h.colours ? h.colours->m_green[e] : 0);
        ar.WriteUInt8(h.colours ? h.colours->m_blue[e] : 0);
    }
    ar.WriteDouble(h.centreLat);
    ar.WriteDouble(h.centreLon);
    ar.WriteInt32(h.firstRow);
    ar.WriteInt32(h.firstCol);
    ar.WriteInt32(1);
    ar.WriteInt32(h.rows);
    ar.WriteInt32(h.cols);
    ar.WriteInt16(static_cast<int16_t>(plan.direction));
    ar.WriteInt16(0);
    ar.WriteInt32(static_cast<int32_t>(plan.spans.size()));
    for (const Span& s : plan.spans) {
        // These casts would wrap beyond 32,767, which is why the extents must pass SpansFit first.
        ar.WriteInt16(static_cast<int16_t>(s.start));
        ar.WriteInt16(static_cast<int16_t>(s.length));
    }
    const int divisor = std::max<int>(1, h.divisor);
    for (std::size_t k = 0; k < plan.spans.size(); ++k) {
        const Span& s = plan.spans[k];
        const int line = static_cast<int>(k);
        // Empty cells between filled ones lie inside the span and are written as well.
        for (int i = s.start; i < s.start + s.length; ++i) {
            const int r = plan.direction == 1 ? i : line, c = plan.direction == 1 ? line : i;
            const int32_t v = value(r, c);
            // Negatives are mapped before dividing, since -1 / 10 would give 0 and read as a
            // value. With divisor 10, 45,678 is stored as 4567.
            if (h.bytesPerCell == 1)
                ar.WriteUInt8(static_cast<uint8_t>(v));
            else
                ar.WriteInt16(static_cast<int16_t>(v < 0 ? -1 : v / divisor));
        }
    }
}

Reduced ReducedWindow(int firstRow, int rowEnd, int firstCol, int colEnd, int f) {
    // Dropping the edge blocks keeps every canvas read inside the window. Rows 10 to 50 with f 4
    // give 3 to 11, so the last output row is 10 and the reads span 11 to 42.
    return {firstRow / f + 1, rowEnd / f - 1, firstCol / f + 1, colEnd / f - 1};
}

uint8_t ReducedCell(int r, int c, int f, const std::function<uint8_t(int x, int y)>& canvas) {
    const int lo = f == 4 ? -1 : 0, hi = f == 4 ? 2 : 1;
    int sum = 0, count = 0;
    for (int dx = lo; dx <= hi; ++dx)
        for (int dy = lo; dy <= hi; ++dy) {
            const uint8_t v = canvas(f * r + dx, f * c + dy);
            // Zeros count in neither sum nor count, so 10, 20, 0, 0 gives 15.
            if (v == 0) continue;
            sum += v;
            ++count;
        }
    return static_cast<uint8_t>(count ? sum / count : 0);
}

} // namespace mobilemap
