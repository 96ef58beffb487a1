// The water surface of the 3D view.
#include "scenovar/scene/TopOfWater.h"

#include "scenovar/data/chart_store.h"
#include "scenovar/scene/BRV3dDisplay2d.h"
#include "scenovar/scene/BRV3dDrawScene.h"
#include "scenovar/scene/BRV3dShaders.h"
#include "scenovar/scene/SkyBox.h"
#include "scenovar/scene/gl_check.h"
#include "scenovar/scene/textures.h"

#include <cmath>
#include <cstdio>
#include <memory>

namespace scenovar {

void DrawWaterSurface(BRVScene* s) {
    // Written as a negated comparison so that a NaN opacity also draws nothing.
    if (s->mode != kMode3d || !(s->waterOpacity < 1.0f)) return;
    GetShaderLocations(s, kSelectTransparent);
    if (!s->waterTextureTried) {
        s->waterTextureTried = true;
        Base::LoadPKMTexture(&s->waterTexture, SceneTextureFolder(s) + "SkyBox5_mip_");
    }
    const ShaderLocations& loc = s->shaders.loc;
    if (loc.texture < 0) {
        std::fprintf(stderr, "Error: Uniform not found at line %i\n", 126);
        return;
    }
    if (loc.texCoord < 0) {
        std::fprintf(stderr, "Error: Attribute not found at line %i\n", 143);
        return;
    }
    // These cases leave the water out silently, before any GL state is changed.
    if (!s->waterTexture || loc.position < 0 || !s->storeCache) return;
    SCENOVAR_GL(glActiveTexture(GL_TEXTURE0));
    SCENOVAR_GL(glBindTexture(GL_TEXTURE_2D, s->waterTexture));
    SCENOVAR_GL(glEnableVertexAttribArray(loc.position));
    SCENOVAR_GL(glEnableVertexAttribArray(loc.texCoord));
    SCENOVAR_GL(glDisable(GL_CULL_FACE));
    // DrawSkyBox leaves the depth test off, so it is turned on here to let nearer geometry already
    // in the depth buffer hide the water.
    SCENOVAR_GL(glEnable(GL_DEPTH_TEST));
    SCENOVAR_GL(glDisable(GL_POLYGON_OFFSET_FILL));
    SCENOVAR_GL(glUniform1i(loc.texture, 0));
    if (loc.transparency >= 0) SCENOVAR_GL(glUniform1f(loc.transparency, s->waterOpacity));
    for (const StoreTile* t : s->storeCache->frame) {
        if (!t->present || t->data.water.empty()) continue;
        MeshTile placed;
        const double cell = StoreTileCellSize(*t);
        placed.scaleFactor = cell;
        // A tile spans 256 cells, so its origin is its index times 256 cell sizes, rounded to a
        // whole unit: column 3 with a cell size of 2 starts at 1536. The matrix is set per tile
        // because the quads hold tile-local coordinates.
        placed.originX = static_cast<int32_t>(std::llround(t->column * 256.0 * cell));
        placed.originY = static_cast<int32_t>(std::llround(t->row * 256.0 * cell));
        SetupViewMatrices(s, &placed, loc.mvp, 16, 2.0f);
        for (const StoreQuad& q : t->data.water) {
            // Positions at the zero-depth level; the texture repeats every 256 cells.
            const int16_t xy[8] = {q.x0, q.y0, q.x1, q.y0, q.x0, q.y1, q.x1, q.y1};
            const std::unique_ptr<float[]> st(new float[8]);
            // One repeat of the texture is 4096 position units, so a coordinate of 2048 gives 0.5.
            for (int i = 0; i < 8; ++i) st[i] = xy[i] / 4096.0f;
            // Only x and y are supplied, and GL fills in z as 0. Both arrays are client memory
            // read during glDrawArrays, so they must live until that call returns.
            SCENOVAR_GL(glVertexAttribPointer(loc.position, 2, GL_SHORT, GL_FALSE, 0, xy));
            SCENOVAR_GL(glVertexAttribPointer(loc.texCoord, 2, GL_FLOAT, GL_FALSE, 0, st.get()));
            SCENOVAR_GL(glDrawArrays(GL_TRIANGLE_STRIP, 0, 4));
        }
    }
    SCENOVAR_GL(glDisableVertexAttribArray(loc.position));
    SCENOVAR_GL(glDisableVertexAttribArray(loc.texCoord));
}

} // namespace scenovar
