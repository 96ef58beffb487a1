// Colours and constants of the drawing layer (platform/dc.h): colour values as the drawing calls
// take them, raster operations, pen styles, text alignment and formatting flags, blending.
//
// A COLORREF is 0x00BBGGRR: red in the lowest byte. A palette-relative colour (0x02BBGGRR) is the
// same colour; the top byte is ignored. Pixels of a 32-bit surface are 0xAARRGGBB words (blue in
// the lowest byte, bytes B, G, R, A in memory): the two orders meet only in PixelOf and ColorOf.
#pragma once

#include <cstdint>

using COLORREF = uint32_t;

constexpr COLORREF RGB(int r, int g, int b) {
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
//! Palette-relative colour: the same colour with 2 in the top byte.
constexpr COLORREF PALETTERGB(int r, int g, int b) {
    return 0x02000000u | RGB(r, g, b);
}
constexpr int GetRValue(COLORREF c) {
    return static_cast<int>(c & 0xFF);
}
constexpr int GetGValue(COLORREF c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int GetBValue(COLORREF c) {
    return static_cast<int>((c >> 16) & 0xFF);
}

//! What GetPixel returns outside the surface; SetPixel's result when nothing was set.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;

namespace gdi {

//! The opaque 0xAARRGGBB pixel of a colour (the top byte of the COLORREF is ignored).
constexpr uint32_t PixelOf(COLORREF c) {
    return 0xFF000000u | (static_cast<uint32_t>(GetRValue(c)) << 16) |
           (static_cast<uint32_t>(GetGValue(c)) << 8) | static_cast<uint32_t>(GetBValue(c));
}
//! The colour of a pixel's blue, green and red bytes; alpha is not part of it.
constexpr COLORREF ColorOf(uint32_t pixel) {
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}
//! Whether a pixel's red, green and blue equal the colour's (alpha ignored).
constexpr bool SameColour(uint32_t pixel, COLORREF c) {
    return (pixel & 0x00FFFFFFu) == (PixelOf(c) & 0x00FFFFFFu);
}

//! Two 8-bit channels in the 16-bit lanes of `lanes` (0x00XX00YY), each times `a` / 255,
//! rounded to the nearest.
constexpr uint32_t LanesTimes(uint32_t lanes, uint32_t a) {
    const uint32_t t = lanes * a + 0x00800080u;
    return ((t + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}
//! Lanes of at most 0x01FE with every lane saturated at 0xFF.
constexpr uint32_t SaturateLanes(uint32_t sum) {
    const uint32_t over = (sum >> 8) & 0x00010001u;
    return (sum | (over * 0xFFu)) & 0x00FF00FFu;
}
//! A premultiplied 0xAARRGGBB pixel over another: s + d (255 - alpha of s) / 255 per byte,
//! saturated.
constexpr uint32_t OverPremultiplied(uint32_t s, uint32_t d) {
    const uint32_t keep = 255 - (s >> 24);
    const uint32_t rb = SaturateLanes((s & 0x00FF00FFu) + LanesTimes(d & 0x00FF00FFu, keep));
    const uint32_t ag =
        SaturateLanes(((s >> 8) & 0x00FF00FFu) + LanesTimes((d >> 8) & 0x00FF00FFu, keep));
    return rb | (ag << 8);
}

} // namespace gdi

// Raster operations.
constexpr uint32_t SRCCOPY = 0x00CC0020;
constexpr uint32_t SRCPAINT = 0x00EE0086;
constexpr uint32_t SRCAND = 0x008800C6;
constexpr uint32_t SRCINVERT = 0x00660046;
constexpr uint32_t PATCOPY = 0x00F00021;
constexpr uint32_t PATINVERT = 0x005A0049;
constexpr uint32_t DSTINVERT = 0x00550009;
constexpr uint32_t BLACKNESS = 0x00000042;
constexpr uint32_t WHITENESS = 0x00FF0062;

// Pen styles.
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_DASHDOT = 3;
constexpr int PS_DASHDOTDOT = 4;
constexpr int PS_NULL = 5;

// Font weights and qualities.
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;
constexpr int DEFAULT_QUALITY = 0;
constexpr int NONANTIALIASED_QUALITY = 3;
constexpr int ANTIALIASED_QUALITY = 4;
constexpr int CLEARTYPE_QUALITY = 5;

// Text alignment (SetTextAlign).
constexpr unsigned TA_NOUPDATECP = 0;
constexpr unsigned TA_UPDATECP = 1;
constexpr unsigned TA_LEFT = 0;
constexpr unsigned TA_RIGHT = 2;
constexpr unsigned TA_CENTER = 6;
constexpr unsigned TA_TOP = 0;
constexpr unsigned TA_BOTTOM = 8;
constexpr unsigned TA_BASELINE = 24;

// DrawText formats.
constexpr unsigned DT_TOP = 0x0000;
constexpr unsigned DT_LEFT = 0x0000;
constexpr unsigned DT_CENTER = 0x0001;
constexpr unsigned DT_RIGHT = 0x0002;
constexpr unsigned DT_VCENTER = 0x0004;
constexpr unsigned DT_BOTTOM = 0x0008;
constexpr unsigned DT_WORDBREAK = 0x0010;
constexpr unsigned DT_SINGLELINE = 0x0020;
constexpr unsigned DT_NOCLIP = 0x0100;
constexpr unsigned DT_CALCRECT = 0x0400;

// ExtTextOut options.
constexpr unsigned ETO_OPAQUE = 0x0002;
constexpr unsigned ETO_CLIPPED = 0x0004;

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Stretching modes.
constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;

// Blending.
constexpr uint8_t AC_SRC_OVER = 0x00;
constexpr uint8_t AC_SRC_ALPHA = 0x01;

struct BLENDFUNCTION {
    uint8_t BlendOp = AC_SRC_OVER;
    uint8_t BlendFlags = 0;
    uint8_t SourceConstantAlpha = 255;
    uint8_t AlphaFormat = 0; //!< AC_SRC_ALPHA: the source has premultiplied per-pixel alpha
};
