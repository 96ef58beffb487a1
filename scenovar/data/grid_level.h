// The grid level a scene works on: a copy of one level of its source, taken before any tile
// operation.
#pragma once

#include <cstdint>

namespace scenovar {

struct CurrentGridLevel {
    int32_t levelKey = 0; // the level id, negated for a Web-Mercator source (zone 0)
    int32_t originX = 0;
    int32_t originY = 0;
    int32_t tileWidth = 0;
    int32_t tileHeight = 0;
    int32_t tileColumns = 0;
    int32_t tileRows = 0;
    int32_t maxX = 0;
    int32_t maxY = 0;
    double scale = 0.0;
};

} // namespace scenovar
