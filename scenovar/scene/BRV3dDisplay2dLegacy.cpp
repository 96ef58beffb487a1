// The legacy 2D frame (mode 4) and the frame tile set's textures.
#include "scenovar/scene/BRV3dDisplay2dLegacy.h"

#include "scenovar/data/chart_store.h"
#include "scenovar/data/frame_tiles.h"
#include "scenovar/scene/BRV3dDrawScene.h"
#include "scenovar/scene/BRV3dLegacyLabels.h"
#include "scenovar/scene/BRV3dShaders.h"
#include "scenovar/scene/gl_check.h"
#include "scenovar/scene/view_transforms.h"

#include <cmath>
#include <vector>

namespace scenovar {

namespace {

// Draws the legacy chart frame as one textured square per frame tile, and manages the textures and
// the vertex buffer this needs. Both entry paths first settle the scale and view bounds and then
// have the tiles prepared; the drawing path goes on to place the shared quad once per tile and
// finishes with the labels. The projection is in screen pixels, so each tile's own scale factor
// carries the zoom. The GL names live in the scene and its tiles, and zero means that none has
// been created.
constexpr int kTileTexels = 256;
constexpr int kQuadMatrixDivisor = 16; // the 4096-unit quad to 256 cells
// Four vertices of (x, y, z, u, v): a square of 4096 units below and right of its origin.
constexpr float kUnitQuad[20] = {4096, 0, 0, 1, 1, 4096, -4096, 0, 1, 0,
                                 0,    0, 0, 0, 1, 0,    -4096, 0, 0, 0};
constexpr int kSettleRounds = 100;

// Creates the buffer on first use only. It is left bound just in that case, so users bind it
// themselves.
void EnsureQuad(BRVScene* s) {
    if (s->legacyQuad) return;
    GLuint name = 0;
    SCENOVAR_GL(glGenBuffers(1, &name));
    SCENOVAR_GL(glBindBuffer(GL_ARRAY_BUFFER, name));
    SCENOVAR_GL(glBufferData(GL_ARRAY_BUFFER, sizeof(kUnitQuad), kUnitQuad, GL_DYNAMIC_DRAW));
    s->legacyQuad = name;
}

} // namespace

// Needs the scene's context current. When it returns early the tile's texture name stays
// untouched, and DrawLegacy2D passes over entries whose name is zero.
void CreateTileTexture(BRVScene* s, FrameTile& e, const uint16_t* texels) {
    if (!s || !s->eglDisplay || !texels) return;
    GLuint name = 0;
    SCENOVAR_GL(glGenTextures(1, &name));
    SCENOVAR_GL(glBindTexture(GL_TEXTURE_2D, name));
    // There is only one image level, and GL's default minifying filter expects mipmaps; without
    // this line the texture would be incomplete.
    SCENOVAR_GL(glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR));
    SCENOVAR_GL(glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR));
    // Rows of 512 bytes: any unpack alignment fits.
    SCENOVAR_GL(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, kTileTexels, kTileTexels, 0, GL_RGB,
                             GL_UNSIGNED_SHORT_5_6_5, texels));
    e.texture = name;
}

// The tile keeps the old name afterwards, so the caller must discard or overwrite it before the
// tile is used again.
void DeleteTileTexture(BRVScene* s, FrameTile& e) {
    if (!s || !s->eglDisplay || !e.texture) return;
    const GLuint name = e.texture;
    SCENOVAR_GL(glDeleteTextures(1, &name));
}

void ReleaseLegacyQuad(BRVScene* s) {
    if (!s->legacyQuad) return;
    const GLuint name = s->legacyQuad;
    SCENOVAR_GL(glDeleteBuffers(1, &name));
    // Zero lets EnsureQuad build a new buffer if the scene draws again.
    s->legacyQuad = 0;
}

// Repeats scale, bounds and update in this order until the update reports no change, because each
// change makes the bounds just computed out of date.
void SettleLegacyView(BRVScene* s) {
    s->frameTextScale = 1.0;
    // UpdateLegacyView settles the view itself; the bound only guards against a view that
    // keeps reporting a change.
    for (int round = 0; round < kSettleRounds; ++round) {
        ApplyPendingScale(s);
        ComputeViewBounds(s);
        if (!UpdateLegacyView(s)) break;
    }
}

int DrawLegacy2D(BRVScene* s) {
    SettleLegacyView(s);
    std::vector<LegacyDrawEntry> list;
    // A negative result ends the frame before any GL state is changed.
    if (PrepareFrameTiles(s, &list) < 0) return 0;
    SCENOVAR_GL(glDisable(GL_CULL_FACE));
    SCENOVAR_GL(glDisable(GL_DEPTH_TEST));
    SCENOVAR_GL(glDisable(GL_BLEND));
    SCENOVAR_GL(glDisable(GL_POLYGON_OFFSET_FILL));
    const float w = static_cast<float>(s->width), h = static_cast<float>(s->height);
    const Mat4 rotation = Mat4Rotate(static_cast<float>(std::fmod(-s->rotation, 360.0)));
    // Units here are pixels: a width of 800 gives -400 to 400, unlike Draw2D, whose projection
    // spans base units.
    s->projection = Mat4Ortho(-w / 2, w / 2, -h / 2, h / 2, -10000.0f, 10000.0f);
    s->viewProjection = Mat4Multiply(rotation, s->projection);
    EnsureQuad(s);
    if (GetShaderLocations(s, kSelectTexture) != 1) return 0;
    const ShaderLocations& loc = s->shaders.loc;
    SCENOVAR_GL(glBindBuffer(GL_ARRAY_BUFFER, s->legacyQuad));
    if (loc.position >= 0) {
        SCENOVAR_GL(glEnableVertexAttribArray(loc.position));
        // A vertex is five floats, hence the stride of 20 bytes; the texture coordinates follow
        // the three position floats at byte 12.
        SCENOVAR_GL(glVertexAttribPointer(loc.position, 3, GL_FLOAT, GL_FALSE, 20, nullptr));
    }
    if (loc.texCoord >= 0) {
        SCENOVAR_GL(glEnableVertexAttribArray(loc.texCoord));
        SCENOVAR_GL(glVertexAttribPointer(loc.texCoord, 2, GL_FLOAT, GL_FALSE, 20,
                                          reinterpret_cast<const void*>(12)));
    }
    if (loc.texture >= 0) SCENOVAR_GL(glUniform1i(loc.texture, 0));
    SCENOVAR_GL(glActiveTexture(GL_TEXTURE0));
    const double unitsPerPixel = s->baseUnitsPerPixel > 0.0 ? s->baseUnitsPerPixel : 1.0;
    int drawn = 0;
    for (LegacyDrawEntry& e : list) {
        // Pixels per cell: cells of 8 units at 4 units per pixel give 2, so a tile of 256 cells
        // covers 512 pixels.
        e.scaleFactor = e.cellSize / unitsPerPixel;
        // The quad hangs below its origin: it is placed at the tile's north-west corner, and its
        // bottom edge shows the tile's first (southern) row of cells.
        MeshTile placed;
        placed.scaleFactor = e.scaleFactor;
        placed.originX = static_cast<int32_t>(e.x0);
        placed.originY = static_cast<int32_t>(e.y1);
        SetupViewMatrices(s, &placed, loc.mvp, kQuadMatrixDivisor, 1.0f);
        if (!e.texture) continue;
        SCENOVAR_GL(glBindBuffer(GL_ARRAY_BUFFER, s->legacyQuad));
        SCENOVAR_GL(glBindTexture(GL_TEXTURE_2D, e.texture));
        // With linear filtering, a repeating texture would blend in texels from the opposite edge
        // and show seams between tiles.
        SCENOVAR_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
        SCENOVAR_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));
        SCENOVAR_GL(glDrawArrays(GL_TRIANGLE_STRIP, 0, 4));
        ++drawn;
    }
    // A later program that does not set this array must not find it still enabled.
    if (loc.texCoord >= 0) SCENOVAR_GL(glDisableVertexAttribArray(loc.texCoord));
    ComposeFrameLabels(s);
    return drawn;
}

// Prepares the tiles for the current view without drawing; the list is thrown away and the result
// is 0 whatever the preparation returned.
int RunLegacyTilePass(BRVScene* s) {
    SettleLegacyView(s);
    std::vector<LegacyDrawEntry> list;
    PrepareFrameTiles(s, &list, false);
    return 0;
}

int DrawLegacyFrame(BRVScene* s, int draw) {
    return draw ? DrawLegacy2D(s) : RunLegacyTilePass(s);
}

} // namespace scenovar
