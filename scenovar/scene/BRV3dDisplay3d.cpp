// The 3D chart frame of a chart store.
#include "scenovar/scene/BRV3dDisplay3d.h"

#include "scenovar/data/chart_store.h"
#include "scenovar/data/coordinates.h"
#include "scenovar/scene/BRV3dDisplay2d.h"
#include "scenovar/scene/BRV3dDrawScene.h"
#include "scenovar/scene/SkyBox.h"
#include "scenovar/scene/TopOfWater.h"
#include "scenovar/scene/gl_check.h"
#include "scenovar/scene/view_transforms.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace scenovar {

namespace {

// Draws the 3D view: it works out the camera heading, gathers the store tiles seen along it,
// builds the look-at and perspective matrices, then draws terrain, contours and user objects in
// that order. Results that other passes need are left in the scene: heading, frameTextScale and
// viewProjection, by which the shared matrix helpers multiply. Positions are taken relative to
// firstBaseX and firstBaseY and divided by 1024, with up along negative z.
constexpr double kWorldUnit = 1024.0; // base units a world unit

} // namespace

double CameraHeading(double cx, double cy, double tx, double ty) {
    double a = std::atan2(ty - cy, tx - cx);
    if (a < 0) a += 2 * kPi;
    // Adding 90 makes falling y read as 0: a target that way has an angle of 270, and 270 + 90 =
    // 360 folds to 0 in fmod.
    return std::fmod(a * 180.0 / kPi + 90.0, 360.0);
}

Mat4 Perspective3d(float fieldOfView, int width, int height) {
    Mat4 m{};
    const float f = 1.0f / std::tan(fieldOfView / 2.0f);
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    // The mirrored x also reverses triangle winding on screen, so this sign and the face culling
    // in Draw3D have to change together.
    m.m[0] = f / -aspect;
    m.m[5] = f;
    m.m[10] = -1.0100503f;
    m.m[11] = -1.0f;
    m.m[14] = -0.201005f;
    m.m[15] = 0.0f;
    return m;
}

int Draw3D(BRVScene* s) {
    s->frameTextScale = 1.0;
    ApplyPendingScale(s);
    DrawSkyBox(s);
    double cx = 0, cy = 0;
    MercatorLatLonToPixel(kBaseLevel, s->cameraLat, s->cameraLon, &cx, &cy);
    const double tx = s->lookAtBaseX, ty = s->lookAtBaseY;
    // The look-at point is held in whole base units: the heading compares the camera's too.
    int wholeX = 0, wholeY = 0;
    MercatorLatLonToPixelInt(kBaseLevel, s->cameraLat, s->cameraLon, &wholeX, &wholeY);
    s->heading = static_cast<float>(CameraHeading(wholeX, wholeY, tx, ty));
    std::vector<const StoreTile*> tiles;
    PrepareStore3dFrameTiles(s, s->heading, &tiles);
    if (s->storeCache) s->storeCache->frame = tiles;

    SCENOVAR_GL(glEnable(GL_CULL_FACE));
    SCENOVAR_GL(glCullFace(GL_BACK));
    SCENOVAR_GL(glEnable(GL_DEPTH_TEST));
    SCENOVAR_GL(glDepthFunc(GL_LESS));
    SCENOVAR_GL(glEnable(GL_POLYGON_OFFSET_FILL));
    // Pushes filled triangles back in depth so that lines lying on the terrain pass the GL_LESS
    // test.
    SCENOVAR_GL(glPolygonOffset(12.0f, 1.0f));
    SCENOVAR_GL(glEnable(GL_BLEND));
    SCENOVAR_GL(glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));

    // Subtracted in double before narrowing: level-20 coordinates reach 2^28, while a float holds
    // every whole number only up to 2^24.
    const float eye[3] = {static_cast<float>((cx - s->firstBaseX) / kWorldUnit),
                          static_cast<float>((cy - s->firstBaseY) / kWorldUnit),
                          static_cast<float>(-s->baseHeight / kWorldUnit)};
    const float target[3] = {static_cast<float>((tx - s->firstBaseX) / kWorldUnit),
                             static_cast<float>((ty - s->firstBaseY) / kWorldUnit),
                             static_cast<float>(-s->lookAtBaseHeight / kWorldUnit)};
    float forward[3] = {eye[0] - target[0], eye[1] - target[1], eye[2] - target[2]};
    float up[3] = {0.0f, 0.0f, -1.0f};
    // Looking straight down (or up) leaves the up direction along the view: north is up then.
    if (std::fabs(forward[0]) < 1e-7f && std::fabs(forward[1]) < 1e-7f) {
        up[1] = 1.0f;
        up[2] = 0.0f;
        // Eye and target coincide here, so a direction is supplied in place of a zero-length
        // vector.
        if (forward[2] == 0.0f) forward[2] = -1.0f;
    }
    s->viewMatrix = Mat4LookAt(eye, forward, up);
    s->projection = Perspective3d(s->fieldOfView, s->width, s->height);
    s->viewProjection = Mat4Multiply(s->viewMatrix, s->projection);

    // Tiles the store lacks are listed (the march remembers them) but are no tiles of the frame.
    double finest = FLT_MAX;
    for (const StoreTile* t : tiles)
        if (t->present) finest = std::min(finest, t->resolution);
    // Set before the contours are drawn: label size is multiplied by frameTextScale over the
    // tile's resolution, so the finest tile gets a ratio of 1 and one of twice that resolution
    // value gets 0.5.
    s->frameTextScale = finest;

    SetDepthColourUniforms(s);
    int drawn = 0;
    for (const StoreTile* t : tiles) drawn += DrawStoreTileMesh(s, *t, 2.0f);
    drawn += DrawStoreContours(s, tiles);
    DrawUserObjects(s);
    return drawn;
}

void Draw3DFrame(BRVScene* s) {
    Draw3D(s);
}

void DrawWater(BRVScene* s) {
    DrawWaterSurface(s);
}

} // namespace scenovar
