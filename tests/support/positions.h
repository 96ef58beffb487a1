// Positions for tests: a record at a latitude and longitude with every other field zero.
#pragma once

#include "app/records.h"

namespace testsupport {

inline CKvrData At(double lat, double lon) {
    CKvrData p;
    p.lat = lat;
    p.lon = lon;
    return p;
}

} // namespace testsupport
