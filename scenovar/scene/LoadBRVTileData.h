// The texts and symbols of composed chart tiles: the scene's 25 bitmap fonts, the choice of a
// font size, text measuring, the batch of glyph quads and their halos drawn a few thousand
// glyphs a call, and the bitmap symbols with their texture cache.
#pragma once

#include "scenovar/scene/BRV3dDrawScene.h"
#include "scenovar/scene/fonts.h"

#include <cstdint>
#include <memory>
#include <string>

struct BRVScene;

namespace scenovar {

constexpr int kFontFamilies = 5;
constexpr int kFontSizes = 5;
constexpr int kFontEntries = kFontFamilies * kFontSizes;
constexpr int kBatchGlyphs = 2048;
constexpr int kHaloVertexBytes = 24;
constexpr int kHaloGlyphBytes = 4 * 6 * kHaloVertexBytes; // four shifted copies
constexpr int kSymbolQuadBytes = 80;
constexpr int kSymbolSlots = 128;

//! The scene's fonts, text batch and symbol cache (allocated with the scene's first use).
struct TextResources {
    Base::COglBRVFont* fonts[kFontEntries] = {};
    int fontHeights[kFontEntries] = {};
    bool fontsLoaded = false;         // the set was loaded (some entries may have stayed empty)
    std::unique_ptr<float[]> glyphs;  // kBatchGlyphs quads
    std::unique_ptr<uint8_t[]> halos; // kBatchGlyphs x kHaloGlyphBytes
    int glyphCount = 0;
    int haloCount = 0;
    unsigned batchTexture = 0;
    unsigned batchBuffer = 0;
    int32_t batchColour = 0; // low byte red, then green, then blue
    int symbolIds[kSymbolSlots] = {};
    Base::CBmpBRVTexture* symbolTextures[kSymbolSlots] = {};
    unsigned symbolBuffers[kSymbolSlots] = {};
    //! Draw calls of the batch so far (halo and glyph passes), for tests and benchmarks.
    int drawCalls = 0;
};

//! The scene's text resources, made on first use; null when the allocation fails.
TextResources* SceneText(BRVScene* scene);

//! The data folder of the first data source, with its trailing separator ("" when none).
std::string FirstSourceFolder();
//! The folder and two-character prefix of the source the symbols of the scene come from.
std::string SymbolSourceFolder(const BRVScene* scene);
std::string SymbolSourcePrefix(const BRVScene* scene);

//! The size index 0..4 of a family for a wanted pixel height, and the scale that reaches it.
int SelectFontSize(BRVScene* scene, int family, float wanted, float* scale);
void MeasureText(BRVScene* scene, int family, const char* text, int length, int x, int y,
                 float wanted, int box[4]);
void AddTextToBatch(BRVScene* scene, int family, const char* text, int length, int x, int y,
                    int angle, int kind, float wanted, int32_t haloColour);
void FlushTextBatch(BRVScene* scene, int mode, int32_t colour);
void DrawBitmapSymbol(BRVScene* scene, int id, double x, double y);
//! The file of a symbol id: "<folder><prefix><id>.bmp" below 5000, "<folder>sh<id><a|b>.bmp"
//! from 5000 (b for negative ids); found ignoring letter case.
std::string SymbolFileName(const std::string& folder, const std::string& prefix, int id);
void LoadFonts(BRVScene* scene);
void FreeFonts(BRVScene* scene);
//! Frees fonts, batch and symbols with the scene's context current (GL objects deleted) or
//! without one (GL names forgotten), and the resources themselves.
void ReleaseTextResources(BRVScene* scene, bool glCurrent);

} // namespace scenovar
