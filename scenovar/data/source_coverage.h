// The coverage box of a data source in latitude and longitude, taken from the tile rectangles of
// one of its tile index files.
#pragma once

namespace scenovar {

//! The add flag that picks the finer index level for the coverage.
constexpr int kCoverageFineFlag = -99;

//! Writes the source's coverage (south, north, west, east). addFlag is the source code given when
//! the source was added.
void ComputeSourceCoverage(int source, int addFlag);

} // namespace scenovar
