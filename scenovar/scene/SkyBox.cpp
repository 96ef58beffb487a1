// The sky box of the 3D view.
#include "scenovar/scene/SkyBox.h"

#include "scenovar/data/data_sources.h"
#include "scenovar/scene/BRV3dDrawScene.h"
#include "scenovar/scene/BRV3dShaders.h"
#include "scenovar/scene/gl_check.h"
#include "scenovar/scene/textures.h"

#include <cstdio>

namespace scenovar {

namespace {

constexpr int kFaces = 5;
// The image of each face, in loading order.
constexpr int kFaceImage[kFaces] = {0, 2, 3, 1, 4};
// Each face takes five rows and the fifth repeats the first, so two three-vertex draws starting at
// rows 5k and 5k + 2 cover the square: face 1 uses rows 5, 6, 7, then 7, 8, 9. No face lies at z =
// +1.
constexpr float kPositions[kFaces * 5][3] = {
    {-1, -1, -1}, {1, -1, -1}, {1, -1, 1},  {-1, -1, 1},  {-1, -1, -1}, // y = -1
    {-1, 1, -1},  {1, 1, -1},  {1, 1, 1},   {-1, 1, 1},   {-1, 1, -1},  // y = +1
    {1, -1, -1},  {1, 1, -1},  {1, 1, 1},   {1, -1, 1},   {1, -1, -1},  // x = +1
    {-1, -1, -1}, {-1, 1, -1}, {-1, 1, 1},  {-1, -1, 1},  {-1, -1, -1}, // x = -1
    {-1, 1, -1},  {1, 1, -1},  {1, -1, -1}, {-1, -1, -1}, {-1, 1, -1},  // top
};
// Row for row parallel to kPositions; a change to the vertex order there has to be made here too.
constexpr float kTexCoords[kFaces * 5][2] = {
    {1, 1}, {0, 1}, {0, 0}, {1, 0}, {1, 1}, {1, 0}, {0, 0}, {0, 1}, {1, 1},
    {1, 0}, {1, 1}, {0, 1}, {0, 0}, {1, 0}, {1, 1}, {1, 0}, {0, 0}, {0, 1},
    {1, 1}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {1, 0}, {1, 1},
};

} // namespace

std::string SceneTextureFolder(const BRVScene* s) {
    const DataSourceTable& table = Sources();
    int source = s->currentSource;
    // An index out of range or a source with an empty path falls back to the current chart store;
    // if that index is out of range as well, the folder is relative.
    if (source < 0 || source >= kMaxDataSources || table.sources[source].path[0] == '\0')
        source = table.currentChartStore;
    if (source < 0 || source >= kMaxDataSources) return "Textures/";
    return std::string(table.sources[source].path) + "/Textures/";
}

void DrawSkyBox(BRVScene* s) {
    GetShaderLocations(s, kSelectTexture);
    if (!s->skyTexturesTried) {
        // Set before loading, so a missing image is not looked for again on each frame;
        // ReleaseSkyAndWater clears it.
        s->skyTexturesTried = true;
        const std::string folder = SceneTextureFolder(s);
        for (int k = 0; k < kFaces; ++k)
            Base::LoadPKMTexture(&s->skyTextures[k],
                                 folder + "SkyBox" + std::to_string(kFaceImage[k]) + "_mip_");
    }
    // With the depth test off the cube neither hides nor is hidden by its distance and writes no
    // depth, so whatever is drawn later covers it. Culling is off because opposite faces list
    // their corners in the same order and so wind differently seen from inside. Both stay off on
    // return.
    SCENOVAR_GL(glDisable(GL_DEPTH_TEST));
    SCENOVAR_GL(glDisable(GL_CULL_FACE));
    const ShaderLocations& loc = s->shaders.loc;
    if (loc.texture < 0) {
        std::fprintf(stderr, "Error: Uniform not found at line %i\n", 126);
        return;
    }
    if (loc.texCoord < 0) {
        std::fprintf(stderr, "Error: Attribute not found at line %i\n", 143);
        return;
    }
    if (loc.position < 0) return;
    SCENOVAR_GL(glEnableVertexAttribArray(loc.position));
    SCENOVAR_GL(glEnableVertexAttribArray(loc.texCoord));
    SCENOVAR_GL(glUniform1i(loc.texture, 0));
    SetSkyMatrix(s, loc.mvp);
    // Both pointers are client memory, which GL reads as such only while no buffer is bound to
    // GL_ARRAY_BUFFER.
    SCENOVAR_GL(glVertexAttribPointer(loc.position, 3, GL_FLOAT, GL_FALSE, 0, kPositions));
    SCENOVAR_GL(glVertexAttribPointer(loc.texCoord, 2, GL_FLOAT, GL_FALSE, 0, kTexCoords));
    SCENOVAR_GL(glActiveTexture(GL_TEXTURE0));
    for (int k = 0; k < kFaces; ++k) {
        if (!s->skyTextures[k]) continue; // its image is missing
        SCENOVAR_GL(glBindTexture(GL_TEXTURE_2D, s->skyTextures[k]));
        SCENOVAR_GL(glDrawArrays(GL_TRIANGLES, 5 * k, 3));
        SCENOVAR_GL(glDrawArrays(GL_TRIANGLES, 5 * k + 2, 3));
        SCENOVAR_GL(glUniform1i(loc.texture, 0));
    }
    SCENOVAR_GL(glDisableVertexAttribArray(loc.position));
    SCENOVAR_GL(glDisableVertexAttribArray(loc.texCoord));
}

void ReleaseSkyAndWater(BRVScene* s) {
    // Taken by reference so that zeroing the name clears the scene's own entry.
    for (unsigned& name : s->skyTextures)
        if (name) {
            SCENOVAR_GL(glDeleteTextures(1, &name));
            name = 0;
        }
    if (s->waterTexture) SCENOVAR_GL(glDeleteTextures(1, &s->waterTexture));
    s->waterTexture = 0;
    // Clearing the flags lets the next draw load the images again.
    s->skyTexturesTried = s->waterTextureTried = false;
}

} // namespace scenovar
