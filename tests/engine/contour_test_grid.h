// Helpers of the contour tests: grids written as text tables, and the cells that traced points fall
// into.
#pragma once

#include "engine/contour_line_set.h"
#include "engine/contour_tracing.h"
#include "engine/coordinates.h"
#include "engine/map_grid.h"

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace contourtest {

//! A square grid from a text table: one text line per second index j (north at the top), one token
//! per first index i (west at the left); "." is `blank`, any other token a number.
inline std::unique_ptr<CMapGrid> GridFromTable(const std::string& table,
                                               int32_t blank = MAPGRID_EMPTY) {
    std::vector<std::vector<int32_t>> rows;
    std::istringstream lines(table);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream tokens(line);
        std::vector<int32_t> row;
        std::string t;
        while (tokens >> t) row.push_back(t == "." ? blank : std::stoi(t));
        if (!row.empty()) rows.push_back(row);
    }
    const int n = static_cast<int>(rows.size());
    auto g = std::make_unique<CMapGrid>(n);
    for (int j = 0; j < n; ++j) {
        if (static_cast<int>(rows[static_cast<std::size_t>(j)].size()) != n)
            throw std::invalid_argument("grid table is not square");
        for (int i = 0; i < n; ++i)
            (*g)[i][j] = rows[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)];
    }
    return g;
}

//! A grid of n x n cells all holding `value`.
inline std::unique_ptr<CMapGrid> FilledGrid(int n, int32_t value) {
    auto g = std::make_unique<CMapGrid>(n);
    g->Fill(value);
    return g;
}

//! The map origin the tests place their grids at.
inline CKvrData TestOrigin() {
    CKvrData o;
    o.lat = 57.3;
    o.lon = 11.9;
    return o;
}

//! The cell a position falls into (rounded to the nearest whole metre).
inline IntPoint CellOf(const CKvrData& p, const CKvrData& origin, int n) {
    const IntPoint o = coords::LatLonToLocal(p.lat, p.lon, origin.lat, origin.lon, 1.0);
    const int h = (n - 1) / 2;
    return {o.x + h, o.y + h};
}

//! Position of the centre of cell (i, j).
inline CKvrData PointOfCell(double i, double j, const CKvrData& origin, int n) {
    const int h = (n - 1) / 2;
    CKvrData p;
    coords::LocalToLatLon(origin.lat, origin.lon, i - h, j - h, 1.0, &p.lat, &p.lon);
    return p;
}

//! The points of line k of a set.
inline std::vector<CKvrData> LineOf(const CContourLineSet& set, int k) {
    std::size_t start = 0;
    for (int i = 0; i < k; ++i)
        start += static_cast<std::size_t>(set.pointCounts[static_cast<std::size_t>(i)]);
    const auto begin = set.points.begin() + static_cast<std::ptrdiff_t>(start);
    return {begin, begin + set.pointCounts[static_cast<std::size_t>(k)]};
}

//! The cells of the points of line k.
inline std::vector<IntPoint> CellsOfLine(const CContourLineSet& set, int k, const CKvrData& origin,
                                         int n) {
    std::vector<IntPoint> cells;
    for (const CKvrData& p : LineOf(set, k)) cells.push_back(CellOf(p, origin, n));
    return cells;
}

//! True when the first and last points of the line are exactly equal.
inline bool IsClosedLine(const std::vector<CKvrData>& line) {
    return !line.empty() && line.front().lat == line.back().lat &&
           line.front().lon == line.back().lon;
}

//! The whole grid as the window.
inline ActiveWindow WholeGrid(int n) {
    return {0, n, 0, n};
}

} // namespace contourtest
