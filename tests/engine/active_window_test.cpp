/*
 * Checks the functions that narrow an ActiveWindow, a half-open range of rows and columns, in
 * place. Clamp cuts a window back to the grid's margin, and FitToData shrinks it to the box around
 * the cells holding data. Each test walks a table of cases, changes a copy of the input window and
 * compares the result with the wanted one; the stream operator makes failed comparisons readable.
 */
#include "engine/active_window.h"

#include <gtest/gtest.h>

#include <ostream>
#include <utility>
#include <vector>

using activewindow::Clamp;
using activewindow::FitToData;

// Found by argument lookup, so it lives beside ActiveWindow in the global namespace.
static std::ostream& operator<<(std::ostream& os, const ActiveWindow& w) {
    return os << "rows [" << w.firstRow << ", " << w.rowEnd << ") cols [" << w.firstCol << ", "
              << w.colEnd << ")";
}

TEST(ActiveWindow, ClampKeepsOutOfTheMargin) {
    // Starts may only rise to M and ends only fall to N - M = 2031, so {10, 50, 2000, 2061}
    // becomes {30, 50, 2000, 2031}.
    constexpr int N = 2061, M = 30;
    struct Case {
        ActiveWindow in, want;
    };
    const Case cases[] = {
        {{100, 200, 300, 400}, {100, 200, 300, 400}},
        {{M, N - M, M, N - M}, {M, N - M, M, N - M}},
        {{0, N, 0, N}, {M, N - M, M, N - M}},
        {{10, 50, 2000, 2061}, {M, 50, 2000, N - M}},
        // A freshly reset window stays reset.
        {{N, 0, N, 0}, {N, 0, N, 0}},
    };
    for (const auto& c : cases) {
        // Works on a copy, since the failure message still needs the input.
        ActiveWindow w = c.in;
        Clamp(w, M, N);
        EXPECT_EQ(w, c.want) << "from " << c.in;
    }
}

TEST(ActiveWindow, FitShrinksToDataCells) {
    constexpr int N = 40;
    using Cells = std::vector<std::pair<std::pair<int, int>, int32_t>>; // ((row, col), value)
    struct Case {
        const char* name;
        ActiveWindow in;
        Cells cells;
        ActiveWindow want;
    };
    // Negative values are marks, not data, while zero counts. Ends lie one past the last data
    // cell: rows 10 to 22 and columns 8 to 20 give {10, 23, 8, 21}. With nothing found, all four
    // bounds become 0.
    const Case cases[] = {
        {"no data", {5, 30, 5, 30}, {}, {0, 0, 0, 0}},
        {"only marks",
         {5, 30, 5, 30},
         {{{10, 10}, -5}, {{12, 20}, -10000}, {{15, 15}, -2}},
         {0, 0, 0, 0}},
        {"reset window", {N, 0, N, 0}, {{{10, 10}, 100}}, {0, 0, 0, 0}},
        {"single cell", {5, 30, 6, 35}, {{{12, 17}, 250}}, {12, 13, 17, 18}},
        {"zero is data", {5, 30, 5, 30}, {{{7, 29}, 0}}, {7, 8, 29, 30}},
        {"marks beside data",
         {5, 30, 5, 30},
         {{{9, 9}, -5}, {{14, 14}, 300}, {{20, 21}, -10000}},
         {14, 15, 14, 15}},
        {"scattered cells",
         {5, 30, 5, 30},
         {{{10, 20}, 1}, {{15, 8}, 1}, {{22, 14}, 1}},
         {10, 23, 8, 21}},
        // Cells outside the window do not count: fitting never grows it.
        {"data outside",
         {10, 20, 10, 20},
         {{{5, 15}, 1}, {{15, 25}, 1}, {{15, 5}, 1}, {{25, 15}, 1}, {{12, 12}, 1}, {{18, 16}, 1}},
         {12, 19, 12, 17}},
        {"data on every edge",
         {10, 20, 10, 20},
         {{{10, 15}, 1}, {{19, 15}, 1}, {{15, 10}, 1}, {{15, 19}, 1}},
         {10, 20, 10, 20}},
        // A window reaching past the grid reads only the grid.
        {"past the grid", {-5, 100, -5, 100}, {{{0, 39}, 1}, {{39, 0}, 1}}, {0, 40, 0, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMapGrid grid(N);
        // Only the cells the case lists may count as data.
        grid.Fill(MAPGRID_EMPTY);
        for (const auto& [rc, v] : c.cells) grid[rc.first][rc.second] = v;
        ActiveWindow w = c.in;
        FitToData(w, grid);
        EXPECT_EQ(w, c.want) << "got " << w;
    }
}
