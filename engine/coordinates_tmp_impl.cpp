// Temporary stand-in for the conversions the contour tracer calls, until the full conversion
// module lands; it is dropped then.
#include "engine/coordinates.h"

#include <cmath>
#include <stdexcept>

namespace coords {

int32_t RoundHalfAway(double v)
{
    // The half is added away from zero before truncating: 2.5 gives trunc(3.0) = 3, -2.5 gives
    // trunc(-3.0) = -3.
    return static_cast<int32_t>(v > 0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5));
}

IntPoint LatLonToLocal(double lat, double lon, double olat, double olon, double s, bool rotate, double c,
                       double sn)
{
    const long double pi = 3.1416L;
    const long double dn = (static_cast<long double>(lat) - olat) * pi / 180 * kEarthRadius;
    // The cosine is taken at the point's own latitude, while LocalToLatLon uses the origin's, so a
    // round trip shifts the longitude slightly off the origin's parallel.
    const long double de =
        std::cos(static_cast<long double>(lat) * pi / 180) * (static_cast<long double>(lon) - olon) * pi / 180
        * kEarthRadius;
    long double x = de;
    long double y = dn;
    if (s != 0) {
        x = de * s;
        // A point 0.001 degrees north is 111.18 m away: y is 111 at s = 0 but -111 at s = 1.
        y = -(dn * s);
    }
    if (rotate) {
        const long double rx = x * c + y * sn;
        // Needs the unrotated x, so x and y are overwritten only after both results exist.
        const long double ry = y * c - x * sn;
        x = rx;
        y = ry;
    }
    return {RoundHalfAway(static_cast<double>(x)), RoundHalfAway(static_cast<double>(y))};
}

void LocalToLatLon(double olat, double olon, double x, double y, double s, double* lat, double* lon)
{
    const double c0 = std::cos(olat * kPi / 180);
    if (s == 0) {
        *lat = olat + y * 180 / kMetresPer180Deg;
        *lon = olon + x * 180 / (c0 * kMetresPer180Deg);
    } else {
        *lat = olat - y * 180 / (s * kMetresPer180Deg);
        *lon = olon + x * 180 / (c0 * s * kMetresPer180Deg);
    }
}

// Shoelace sum with latitude as the first axis. The corners (0,0), (1,0), (1,1), (0,1), running
// north and then east, sum to 2, hence clockwise; a zero sum gives false.
bool IsLineClockwise(const CKvrDataArray& line, int start, int end)
{
    if (start < 0 || end - 2 < 0 || end - 2 >= line.GetSize())
        throw std::out_of_range("IsLineClockwise: line outside the array");
    long double sum = 0;
    for (int k = start; k <= end - 3; ++k) {
        const CKvrData& a = line.GetAt(k);
        const CKvrData& b = line.GetAt(k + 1);
        sum += static_cast<long double>(a.lat) * b.lon - static_cast<long double>(b.lat) * a.lon;
    }
    // Closes the ring from the last distinct point to the start, as element end - 1 only repeats
    // the start.
    const CKvrData& a = line.GetAt(end - 2);
    const CKvrData& b = line.GetAt(start);
    sum += static_cast<long double>(a.lat) * b.lon - static_cast<long double>(b.lat) * a.lon;
    return sum > 0;
}

} // namespace coords
