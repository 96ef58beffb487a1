/*
 * Checks that a cell written as g[3][1] reads back through Rows, is not transposed, and survives
 * CopyFrom.
 */
#include "engine/map_grid.h"

#include <gtest/gtest.h>

TEST(CMapGrid, RowsAddressCellsByEastThenSouthIndex) {
    CMapGrid g(5);
    g.Fill(MAPGRID_EMPTY);
    g[3][1] = 250;
    EXPECT_EQ(g.Size(), 5);
    EXPECT_EQ(g.Rows()[3][1], 250);
    EXPECT_EQ(g[1][3], MAPGRID_EMPTY);

    CMapGrid copy(5);
    copy.CopyFrom(g);
    EXPECT_EQ(copy[3][1], 250);
    EXPECT_EQ(copy[4][4], MAPGRID_EMPTY);
}
