// Text in the renderer: bitmap fonts (a ".fnt" glyph description over one page texture) laid
// out into textured quads, and the built-in stroked vector font of depth labels and axes.
#pragma once

#include "scenovar/scene/textures.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace Base {

//! One glyph of a bitmap font; the top and bottom t coordinates are stored flipped.
struct FntGlyph {
    float unused0 = 0.0f, unused1 = 0.0f;
    float s0 = 0.0f, t0Flipped = 0.0f, s1 = 0.0f, t1Flipped = 0.0f;
    float width = 0.0f, height = 0.0f;
    int32_t xOffset = 0, yOffset = 0;
    float unused2 = 1.0f;
};

constexpr int kQuadFloats = 30; // 6 vertices of x, y, z, s, t
constexpr int kQuadBytes = kQuadFloats * 4;

class COglBRVFont : public CBmpBRVTexture {
public:
    COglBRVFont(const std::string& pageFile, const std::string& descriptionFile);
    ~COglBRVFont() override;

    //! Reads the description into the glyph map; the page texture must exist (its size is the
    //! divisor of the texture coordinates). A glyph line with a value beyond the largest
    //! texture side is skipped. False when the file cannot be read.
    bool bParseFnt();
    static int iParseFntValue(std::string_view token);
    bool bGetTextExtent(const char* text, int length, float scale, int* width, int* height) const;
    //! One quad (kQuadFloats floats) per character of the text into out.
    void vBuildTextQuads(float startX, float startY, const char* text, int length, float scale,
                         float* out) const;
    static void vBuildGlyphQuad(const FntGlyph& glyph, float penX, float penY, float scale,
                                float* out);

    std::map<int32_t, FntGlyph> m_glyphs;
    bool m_ready = false;
    std::string m_descriptionFile;
    std::string m_pageFile;
};

} // namespace Base

namespace scenovar {

constexpr int kVectorGlyphInts = 112;
constexpr int kVectorGlyphPairs = 55;
//! The stroked glyphs of characters 32 to 126.
extern const int kVectorFont[95][kVectorGlyphInts];
//! cos and sin of i x 360 / 255 degrees, i = 0..255.
struct RotationTable {
    float cos[256];
    float sin[256];
};
const RotationTable& Rotations();

//! Appends one character's strokes (x, y, z floats) at vertices[*vertexCount] and one vertex
//! count per strip at strips[0..]; the number of strips. Characters outside 32..126 add nothing.
int AddVectorGlyph(int character, float* penX, float* penY, float z, float tilt, int step,
                   int ySign, float scale, float tiltFactor, float* vertices, int* strips,
                   int* vertexCount);
//! A whole text centred on x as if each character were 12 units wide; the number of strips.
int BuildVectorText(const char* text, float x, float y, float z, float scale, float* vertices,
                    int* strips, int* vertexCount);

} // namespace scenovar
