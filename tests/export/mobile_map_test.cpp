// The mobile map's spans, divisor, reduction and file layout, read back field by field.
#include "export/mobile_map.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace mm = mobilemap;

namespace {

//! Shapes as lines of the first index, '#' a cell, '.' empty.
mm::SpanPlan Plan(const std::vector<std::string>& shape) {
    // The first string sets the column count, so a shape needs at least one line and no line
    // shorter than the first.
    return mm::PlanSpans(static_cast<int>(shape.size()), static_cast<int>(shape[0].size()),
                         [&](int r, int c) {
                             return shape[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] == '.';
                         });
}

} // namespace

TEST(MobileMap, EmptyWindowGivesZeroSpansAtItsExtent) {
    // Every cell is empty, so columns and rows tie at 12 skipped cells and columns win. With no
    // first cell to find, each start lands on the row count, 4.
    const mm::SpanPlan plan = mm::PlanSpans(4, 3, [](int, int) { return true; });
    EXPECT_EQ(plan.direction, 1);
    ASSERT_EQ(plan.spans.size(), 3u);
    for (const mm::Span& s : plan.spans) {
        EXPECT_EQ(s.start, 4);
        EXPECT_EQ(s.length, 0);
    }
}

TEST(MobileMap, DirectionAndSpans) {
    // Columns 0 + 3 + 2 = 5 empty ends, rows 2 + 2 + 2 = 6: along rows.
    mm::SpanPlan plan = Plan({"#..", "..#", "#.."});
    // The direction that skips more empty end cells wins, since those cells stay out of the spans.
    // Direction 0 gives one span per row.
    EXPECT_EQ(plan.direction, 0);
    ASSERT_EQ(plan.spans.size(), 3u);
    EXPECT_EQ(plan.spans[1].start, 2);
    EXPECT_EQ(plan.spans[1].length, 1);
    EXPECT_EQ(plan.spans[0].length, 1);
    // Transposed: down columns.
    plan = Plan({"#.#", "...", ".#."});
    // Here columns skip 2 + 2 + 2 = 6 cells and rows 0 + 3 + 2 = 5.
    EXPECT_EQ(plan.direction, 1);
    ASSERT_EQ(plan.spans.size(), 3u);
    EXPECT_EQ(plan.spans[0].start, 0);
    EXPECT_EQ(plan.spans[0].length, 1);
    EXPECT_EQ(plan.spans[1].start, 2);
    EXPECT_EQ(plan.spans[2].length, 1);
    // A tie (a diagonal: 6 and 6) runs down columns; inner gaps stay in the span.
    plan = Plan({"#..", ".#.", "..#"});
    EXPECT_EQ(plan.direction, 1);
    // Another tie, 3 and 3: only the middle column and the middle row are empty. Column 0 has
    // cells at both ends, so its span covers all three rows.
    plan = Plan({"#.#", "...", "#.#"});
    EXPECT_EQ(plan.direction, 1);
    ASSERT_EQ(plan.spans.size(), 3u);
    EXPECT_EQ(plan.spans[0].start, 0);
    EXPECT_EQ(plan.spans[0].length, 3);
}

TEST(MobileMap, Divisor) {
    EXPECT_EQ(mm::Divisor(32767), 1);
    // 32768 is one past the largest signed 16-bit value; divided by 10 it is stored as 3276.
    EXPECT_EQ(mm::Divisor(32768), 10);
    // Both extents must fit 16 bits, because span starts and lengths are stored as such.
    EXPECT_TRUE(mm::SpansFit(32767, 1));
    EXPECT_FALSE(mm::SpansFit(1, 32768));
}

TEST(MobileMap, ReducedWindowAndBlocks) {
    // Each side moves in by one reduced cell: 100 / 2 + 1 = 51 and 200 / 2 - 1 = 99. The odd 81 is
    // halved to 40 first, giving 39.
    const mm::Reduced w = mm::ReducedWindow(100, 200, 40, 81, 2);
    EXPECT_EQ(w.firstRow, 51);
    EXPECT_EQ(w.rowEnd, 99);
    EXPECT_EQ(w.firstCol, 21);
    EXPECT_EQ(w.colEnd, 39);
    // A canvas whose cell (x, y) is 10 x + y + 1 except the zeros at x = 9.
    const auto canvas = [](int x, int y) -> uint8_t {
        return static_cast<uint8_t>(x == 9 ? 0 : 10 * x + y + 1);
    };
    // f = 2: (2r..2r+1) x (2c..2c+1).
    EXPECT_EQ(mm::ReducedCell(1, 1, 2, canvas), (23 + 24 + 33 + 34) / 4);
    // f = 2 at x = 8, 9: the zeros are left out of the mean.
    EXPECT_EQ(mm::ReducedCell(4, 0, 2, canvas), (81 + 82) / 2);
    // f = 4: offsets -1..2 around (4r, 4c).
    int sum = 0, count = 0;
    // This block stays clear of the zeros at x = 9, so all 16 cells count: 808 / 16 truncates to
    // 50.
    for (int x = 3; x <= 6; ++x)
        for (int y = 3; y <= 6; ++y) {
            sum += 10 * x + y + 1;
            ++count;
        }
    EXPECT_EQ(mm::ReducedCell(1, 1, 4, canvas), sum / count);
    // A block of nothing but zeros leaves no cell to average and must give 0, not a division by
    // zero.
    EXPECT_EQ(mm::ReducedCell(0, 0, 4, [](int, int) -> uint8_t { return 0; }), 0);
}

TEST(MobileMap, ChartFileLayout) {
    CColorScale colours;
    // The three channels use separate ranges, so a swapped channel or shifted index shows up on
    // reading.
    for (int i = 0; i < 21; ++i) {
        colours.m_red[static_cast<std::size_t>(i)] = static_cast<uint8_t>(i);
        colours.m_green[static_cast<std::size_t>(i)] = static_cast<uint8_t>(100 + i);
        colours.m_blue[static_cast<std::size_t>(i)] = static_cast<uint8_t>(200 + i);
    }
    mm::Header h;
    h.kind = 2;
    h.a = 0;
    h.b = 15;
    h.units = 1;
    h.divisor = 10;
    // Only the address is kept, so the scale must outlive the write.
    h.colours = &colours;
    h.centreLat = 57.5;
    h.centreLon = -11.25;
    h.firstRow = -3;
    h.firstCol = 4;
    h.rows = 2;
    h.cols = 2;
    // Negative means empty. 32768 would not fit 16 bits undivided.
    const int32_t cells[2][2] = {{12345, -1}, {32768, 7}};
    const mm::SpanPlan plan =
        mm::PlanSpans(2, 2, [&](int r, int c) { return cells[r][c] < 0; });
    std::vector<uint8_t> bytes;
    {
        CArchive ar(bytes, CArchive::store);
        mm::Write(ar, h, plan, [&](int r, int c) { return cells[r][c]; });
        ar.Flush();
    }
    CArchive in(bytes.data(), bytes.size());
    // Fields carry no tags, so one read of the wrong width would shift all that follow.
    EXPECT_EQ(in.ReadInt32(), 2);
    EXPECT_EQ(in.ReadInt32(), 2);
    EXPECT_EQ(in.ReadInt32(), 0);
    EXPECT_EQ(in.ReadInt32(), 15);
    EXPECT_EQ(in.ReadInt32(), 1);
    EXPECT_EQ(in.ReadUInt16(), 1);
    EXPECT_EQ(in.ReadUInt16(), 2);
    EXPECT_EQ(in.ReadUInt16(), 10);
    for (int i = 0; i < 21; ++i) {
        EXPECT_EQ(in.ReadUInt8(), i);
        EXPECT_EQ(in.ReadUInt8(), 100 + i);
        EXPECT_EQ(in.ReadUInt8(), 200 + i);
    }
    EXPECT_EQ(in.ReadDouble(), 57.5);
    EXPECT_EQ(in.ReadDouble(), -11.25);
    EXPECT_EQ(in.ReadInt32(), -3);
    EXPECT_EQ(in.ReadInt32(), 4);
    EXPECT_EQ(in.ReadInt32(), 1);
    EXPECT_EQ(in.ReadInt32(), 2);
    EXPECT_EQ(in.ReadInt32(), 2);
    // Columns: c0 full (0), c1 1 leading (1); rows: r0 1 trailing, r1 0 -> tie, columns.
    EXPECT_EQ(in.ReadInt16(), 1);
    EXPECT_EQ(in.ReadInt16(), 0);
    EXPECT_EQ(in.ReadInt32(), 2);
    // Start and length pairs for both columns, (0, 2) and (1, 1), come before any cell value.
    EXPECT_EQ(in.ReadInt16(), 0);
    EXPECT_EQ(in.ReadInt16(), 2);
    EXPECT_EQ(in.ReadInt16(), 1);
    EXPECT_EQ(in.ReadInt16(), 1);
    // Values run column by column, divided and truncated: 12345 gives 1234. The empty cell above 7
    // is outside its span and takes no bytes.
    EXPECT_EQ(in.ReadInt16(), 1234);
    EXPECT_EQ(in.ReadInt16(), 3276);
    EXPECT_EQ(in.ReadInt16(), 0); // 7 / 10
    EXPECT_EQ(in.BytesLeft(), 0u);
}
