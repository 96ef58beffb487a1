// TEMPORARY: stands in for render/color_scale.h until the colour-scale branch is merged; delete
// this file then and include render/color_scale.h where this is included.
#pragma once

#include <cstdint>

//! A colour table of 21 entries: 20 colour classes and one extra colour.
struct CColorScale {
    uint8_t red[21] = {};
    uint8_t green[21] = {};
    uint8_t blue[21] = {};
};
