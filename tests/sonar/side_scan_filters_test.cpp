// The speckle filters over the mosaic's drawn window.
#include "sonar/side_scan.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

//! A 12 x 12 canvas whose cells of `line` run along y in row 5 (alongRows) or along x in
//! column 5, from index 2; the drawn window covers just that line.
struct FilterCanvas {
    CMosaicRows rows = CMosaicRows(12, std::vector<uint8_t>(12, 0));
    bool alongRows;
    uint8_t& At(int i) { return alongRows ? rows[5][2 + i] : rows[2 + i][5]; }
    void Window(CSideScan& s, int length) {
        s.m_drawnMinRow = alongRows ? 5 : 2;
        s.m_drawnMaxRow = alongRows ? 6 : 2 + length;
        s.m_drawnMinCol = alongRows ? 2 : 5;
        s.m_drawnMaxCol = alongRows ? 2 + length : 6;
    }
};

} // namespace

TEST(SideScanFilters, RemoveSpecklesLowersPeaksAndAveragesBesideGaps) {
    struct Case {
        std::vector<int> in, out;
    };
    const Case cases[] = {
        // A peak drops to its brighter neighbour; a dip rises to the smaller one; the ends
        // average with their one neighbour.
        {{40, 50, 200, 60, 70}, {45, 50, 60, 70, 65}},
        // Beside an empty cell: the mean with the other neighbour.
        {{0, 80, 40, 0, 0}, {0, 60, 60, 0, 0}},
        {{0, 0, 90, 0, 0}, {0, 0, 90, 0, 0}},
    };
    for (const Case& c : cases)
        for (bool alongRows : {true, false}) {
            CSideScan s;
            FilterCanvas canvas{.alongRows = alongRows};
            for (std::size_t i = 0; i < c.in.size(); ++i)
                canvas.At(static_cast<int>(i)) = static_cast<uint8_t>(c.in[i]);
            canvas.rows[0][0] = canvas.rows[11][11] = 99; // outside the window
            canvas.Window(s, static_cast<int>(c.in.size()));
            s.RemoveSpeckles(canvas.rows);
            for (std::size_t i = 0; i < c.out.size(); ++i)
                EXPECT_EQ(canvas.At(static_cast<int>(i)), c.out[i])
                    << "cell " << i << (alongRows ? " along a row" : " across rows");
            EXPECT_EQ(canvas.rows[0][0], 99);
            EXPECT_EQ(canvas.rows[11][11], 99);
        }
}

TEST(SideScanFilters, SmoothRowsUsesRowZeroAsScratchAndClearsIt) {
    CSideScan s;
    CMosaicRows rows(4, std::vector<uint8_t>(8, 0));
    std::fill(rows[0].begin(), rows[0].end(), uint8_t{77}); // scratch, whatever it held
    rows[1] = {100, 0, 60, 20, 0, 0, 0, 0};
    rows[2] = {100, 0, 80, 20, 0, 0, 0, 0};
    s.m_drawnMinRow = 0;
    s.m_drawnMaxRow = 3;
    s.m_drawnMinCol = 0;
    s.m_drawnMaxCol = 4;
    s.SmoothRows(rows);
    // Along each row: forwards [100, 0, 60, 40] then backwards [100, 0, 50, 20] (the last cell
    // keeps its value); row 2 likewise becomes [100, 0, 65, 20]. Then across rows 1 and 2: the
    // last row keeps its cells, row 1 at y = 2 takes (50 + (50 + 65) / 2) / 2 = 53.
    const std::vector<uint8_t> row1{100, 0, 53, 20, 0, 0, 0, 0};
    const std::vector<uint8_t> row2{100, 0, 65, 20, 0, 0, 0, 0};
    EXPECT_EQ(rows[1], row1);
    EXPECT_EQ(rows[2], row2);
    // Row 0 was not smoothed as a row of the mosaic: it is cleared over the window.
    for (int y = 0; y < 4; ++y) EXPECT_EQ(rows[0][y], 0) << y;
    EXPECT_EQ(rows[0][5], 77);
}
