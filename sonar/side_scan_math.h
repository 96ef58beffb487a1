// The side-scan engine's numeric helpers: positions on a local metric plane or in canvas cells,
// the flat-earth distance, the Mercator coordinates of sonar channel files, the geometric gain
// correction of one ping and the bottom-edge search. Pure functions; the engine's members wrap
// them with its settings.
#pragma once

#include "app/records.h"
#include "platform/types.h"

#include <array>
#include <cstdint>

namespace sidescan {

//! The local plane's pi and earth: 6,370,000 m radius, so 20,011,992 m per 180 degrees.
inline constexpr double kPlanePi = 3.1416;
inline constexpr double kEarthRadius = 6370000.0;
inline constexpr double kMetresPerHalfTurn = 20011992.0;

//! The position at (x, y) from `origin`: metres east and north when `scale` is 0, else canvas
//! cells east and south at `scale` cells per metre. Uses the cosine of the origin's latitude.
CKvrData LocalToLatLon(const CKvrData& origin, double x, double y, double scale);
//! `point` relative to `origin`: (east, north) metres when `scale` is 0, else (east, south)
//! cells at `scale` cells per metre; each rounded half away from zero. Uses the cosine of the
//! point's latitude.
IntPoint LatLonToLocal(const CKvrData& point, const CKvrData& origin, double scale);
//! Flat-earth distance in metres.
double Distance(const CKvrData& a, const CKvrData& b);

//! Mercator metres of the sonar channel files (international ellipsoid, latitude scaled).
//! toLatLon: fills the position from (northing, easting); a northing of magnitude 15,433,199 or
//! more gives latitude 0 and false. Otherwise fills northing and easting (truncated); a latitude
//! beyond 80 degrees gives northing 0 and false, a longitude beyond 180 easting 0 and false.
bool ConvertMercator(CKvrData& position, int& northing, int& easting, bool toLatLon);

//! The gain table: per frequency class (455 kHz, 800 kHz) a block of 20 values: four bands of
//! four cubic coefficients, the first three followed by the band's upper bound, then an offset.
extern const std::array<double, 40> kGainTable;
//! Gain block index of a frequency class: 0 for class 1, 20 for class 2, -1 (generic curve).
int GainBlockOf(int frequencyClass);

//! Corrects one channel's samples from `bottomIndex` to count - 1 in place by the cosine of the
//! incidence angle, bottomIndex / i. Sample i is samples[offset + i], or samples[offset - i]
//! when reversed. `block` as GainBlockOf. A negative bottom index is taken as 0, and the sample
//! at the bottom index has cosine 1.
void CorrectGain(uint8_t* samples, int count, int offset, int bottomIndex, bool reversed,
                 int block);

//! Refines a ping's depth by fitting a bottom edge (weak water column, a ramp, strong bottom) to
//! the samples; `range` is the slant range of sample `count` in metres. Every sample read lies
//! in 0..count - 1.
double FindBottomEdge(const uint8_t* samples, int count, int offset, double depth, double range,
                      bool reversed);

} // namespace sidescan
