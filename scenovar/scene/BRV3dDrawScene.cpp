// Frame drawing, read-back and the passes every mode shares.
#include "scenovar/scene/BRV3dDrawScene.h"

#include "scenovar/data/coordinates.h"
#include "scenovar/data/data_sources.h"
#include "scenovar/data/depth_label_color.h"
#include "scenovar/scene/BRV3dCreateScene.h"
#include "scenovar/scene/BRV3dShaders.h"
#include "scenovar/scene/egl_context.h"
#include "scenovar/scene/exports_guard.h"
#include "scenovar/scene/gl_check.h"
#include "scenovar/scene/view_transforms.h"

#include "platform/numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace scenovar {

// Runs a frame from start to finish and holds the matrix, mesh, label and user object helpers that
// the modes share. RunFrame makes the scene's context current, clears, calls the pass for the mode
// through the hook table, adds overlays, resets GL state, reads pixels back if asked and releases
// the context. The hook table is one object for the whole process, and its entries are tested
// before they are called, so an unset pass is simply left out. The matrix helpers multiply by the
// scene's viewProjection, which a pass must set before it uses them.
FramePassHooks& FrameHooks() {
    static FramePassHooks hooks;
    return hooks;
}

namespace {

constexpr GLbitfield kClearAll = 0x4500; // colour, depth and stencil
constexpr float kSkyScale = 10.0f;
constexpr double kFeetToMetres = 0.3048006;

bool SourcesBeingRemoved() {
    return g_sourcesBeingRemoved.load() != 0;
}

// The base position of a user object: the UTM base of a legacy scene with a zone, else the
// level-20 Web-Mercator pixel.
void ObjectBase(const BRVScene* s, double lat, double lon, double* x, double* y) {
    // Legacy scenes without a zone fall through to Mercator, so objects share the coordinate
    // system of the scene's own base position.
    if (s->mode == kModeLegacy2d && s->baseZone > 0)
        UtmFromLatLon(lat, lon, s->baseZone, s->hemisphere, x, y);
    else
        MercatorLatLonToPixel(kBaseLevel, lat, lon, x, y);
}

// A program without the name (or one that was never built) has no location: GL ignores -1 only
// while some program is current, so the upload is left out.
void UploadMatrix(int location, const Mat4& m) {
    if (location < 0) return;
    SCENOVAR_GL(glUniformMatrix4fv(location, 1, GL_FALSE, m.m));
}

// Steps 1 to 8 and 10 of a frame, and the read-back when a buffer is given. overlays: the
// autopilot overlay and the water surface (not in a read-back).
int RunFrame(BRVScene* s, bool overlays, void* buffer) {
    // Tested before the busy scope, which already needs a scene. While sources are being removed
    // the frame is skipped and 0 returned.
    if (!s || SourcesBeingRemoved()) return 0;
    SceneBusyScope busy(s);
    s->frameWidth = s->width;
    s->frameHeight = s->height;
    s->groundResolution = MercatorGroundResolution(kBaseLevel, s->cameraLat);
    // The make-current is not reported; without a context there is nothing to draw into.
    if (MakeSceneCurrent(s) != kEglSuccess) return 0;
    SCENOVAR_GL(glDisable(GL_BLEND));
    SCENOVAR_GL(glClearColor(s->background.red, s->background.green, s->background.blue, 1.0f));
    SCENOVAR_GL(glClear(kClearAll));
    const FramePassHooks& hooks = FrameHooks();
    int result = 0;
    // Only the legacy pass supplies a result; a 2D or 3D frame returns 0 whether or not anything
    // was drawn.
    switch (s->mode) {
    case kMode2d:
        if (hooks.draw2d) hooks.draw2d(s);
        break;
    case kMode3d:
        if (hooks.draw3d) hooks.draw3d(s);
        break;
    case kModeProfile:
        // The profile ends the frame itself; nothing is read back.
        if (hooks.drawProfile) hooks.drawProfile(s);
        ReleaseSceneCurrent(s);
        return 0;
    case kModeLegacy2d:
        if (hooks.drawLegacy) result = hooks.drawLegacy(s, 1);
        break;
    default:
        break;
    }
    if (overlays) {
        if (hooks.autopilotOverlay) hooks.autopilotOverlay(s);
        if (hooks.waterSurface) hooks.waterSurface(s);
    }
    // Has to come before the context is released, since its GL calls need one that is current.
    LeaveFrameState(s);
    if (buffer && s->width > 0 && s->height > 0) {
        // The caller's buffer must hold width * height * 4 bytes, 1,920,000 for 800 x 600; no size
        // is passed that could be checked. GL delivers the bottom row first.
        SCENOVAR_GL(glPixelStorei(GL_PACK_ALIGNMENT, 1));
        SCENOVAR_GL(glReadPixels(0, 0, s->width, s->height, GL_RGBA, GL_UNSIGNED_BYTE, buffer));
    }
    ReleaseSceneCurrent(s);
    return result;
}

} // namespace

// Returns GL to the state the next pass counts on. Vertex data is given as client pointers, which
// GL would read as buffer offsets if an array buffer stayed bound. Only the position and colour
// arrays are switched off here, so a pass that enables another one must disable it itself.
void LeaveFrameState(BRVScene* s) {
    SCENOVAR_GL(glBindBuffer(GL_ARRAY_BUFFER, 0));
    SCENOVAR_GL(glBindTexture(GL_TEXTURE_2D, 0));
    const ShaderLocations& loc = s->shaders.loc;
    if (loc.position >= 0) SCENOVAR_GL(glDisableVertexAttribArray(loc.position));
    if (loc.vertexColour >= 0) SCENOVAR_GL(glDisableVertexAttribArray(loc.vertexColour));
    SCENOVAR_GL(glUseProgram(s->shaders.current));
}

int DrawFrame(BRVScene* s) {
    return RunFrame(s, true, nullptr);
}

// With a null buffer the frame is still drawn, without overlays, and nothing is read.
int DrawToBuffer(BRVScene* s, void* buffer) {
    return RunFrame(s, false, buffer);
}

int GatherShoreline(BRVScene* s) {
    if (!s || SourcesBeingRemoved()) return 0;
    SceneBusyScope busy(s);
    s->frameWidth = s->width;
    s->frameHeight = s->height;
    s->groundResolution = MercatorGroundResolution(kBaseLevel, s->cameraLat);
    // Frame size and ground resolution have been refreshed by now even when the mode has no
    // shoreline to gather.
    if (s->mode != kModeLegacy2d || !FrameHooks().drawLegacy) return 0;
    if (MakeSceneCurrent(s) != kEglSuccess) return 0;
    const int result = FrameHooks().drawLegacy(s, 0);
    ReleaseSceneCurrent(s);
    return result;
}

Mat4 TileModelMatrix(const BRVScene* s, const MeshTile* tile, int p, float q) {
    const double t = tile ? tile->scaleFactor : 1.0;
    const double x0 = tile ? tile->originX : 0.0, y0 = tile ? tile->originY : 0.0;
    // p is a divisor in the scales below, so 0 counts as 1.
    if (p == 0) p = 1;
    switch (s->mode) {
    case kMode2d: {
        if (!tile)
            return Mat4Translate(static_cast<float>(-s->baseX), static_cast<float>(-s->baseY), 0);
        const Mat4 scale = Mat4Scale(static_cast<float>(t / p), static_cast<float>(t / p), 1.0f);
        const Mat4 move =
            Mat4Translate(static_cast<float>(x0 - s->baseX), static_cast<float>(y0 - s->baseY), 0);
        // The left factor acts first: positions are scaled to base units, then moved by the tile's
        // unscaled offset from the view's base.
        return Mat4Multiply(scale, move);
    }
    case kMode3d: {
        // The offset is multiplied by p / t below because this scale then acts on it too. With t =
        // 4, p = 2 and an offset of 2048, the move is 1024 and the scale 1/512, which gives 2
        // world units, the same as 2048 / 1024.
        const double xy = t / (1024.0 * p);
        const Mat4 scale = Mat4Scale(static_cast<float>(xy), static_cast<float>(xy),
                                     static_cast<float>(-s->depthMultiplier / (1024.0 * q)));
        // The translation is in the scaled space: applied first.
        const Mat4 move = Mat4Translate(static_cast<float>((x0 - s->firstBaseX) * p / t),
                                        static_cast<float>((y0 - s->firstBaseY) * p / t), 0);
        return Mat4Multiply(move, scale);
    }
    case kModeLegacy2d: {
        Mat4 m = Mat4Identity();
        // Guards the two divisions below against a scale that is still 0. Only the offset is
        // divided by it, which turns base units into pixels.
        const double u = s->baseUnitsPerPixel != 0.0 ? s->baseUnitsPerPixel : 1.0;
        m.m[0] = static_cast<float>(t * q / p);
        m.m[5] = static_cast<float>(t / p);
        m.m[12] = static_cast<float>((x0 - s->baseX) / u);
        m.m[13] = static_cast<float>((y0 - s->baseY) / u);
        return m;
    }
    default:
        return Mat4Identity();
    }
}

// Places an object at base position x, y. In 3D, k enlarges x and y but divides z; in the other
// modes it scales all three alike. For a legacy scene, flag 0 converts the offset to pixels and
// applies k to it, while any other flag leaves it in base units as in 2D.
Mat4 ObjectModelMatrix(const BRVScene* s, double x, double y, float k, float angle, int flag) {
    Mat4 scale, move;
    if (s->mode == kMode3d) {
        // Keeps the z scale from dividing by zero when k is 0.
        const float kk = k != 0.0f ? k : 1.0f;
        scale = Mat4Scale(k / 1024.0f, k / 1024.0f, -s->depthMultiplier / (kk * 1024.0f));
        move = Mat4Translate(static_cast<float>((x - s->firstBaseX) / 1024.0),
                             static_cast<float>((y - s->firstBaseY) / 1024.0), 0);
    } else if (s->mode == kModeLegacy2d && flag == 0) {
        const double u = s->baseUnitsPerPixel != 0.0 ? s->baseUnitsPerPixel : 1.0;
        scale = Mat4Scale(k, k, k);
        move = Mat4Translate(static_cast<float>((x - s->baseX) * k / u),
                             static_cast<float>((y - s->baseY) * k / u), 0);
    } else {
        scale = Mat4Scale(k, k, k);
        move = Mat4Translate(static_cast<float>(x - s->baseX), static_cast<float>(y - s->baseY), 0);
    }
    // Scale, then turn, then move: the object rotates about its own origin and not about the
    // view's base.
    return Mat4Multiply(Mat4Multiply(scale, Mat4Rotate(angle)), move);
}

void SetupViewMatrices(BRVScene* s, const MeshTile* tile, int location, int p, float q) {
    UploadMatrix(location, Mat4Multiply(TileModelMatrix(s, tile, p, q), s->viewProjection));
}

void SetObjectMatrix(BRVScene* s, double x, double y, int location, float k, float angle,
                     int flag) {
    UploadMatrix(location,
                 Mat4Multiply(ObjectModelMatrix(s, x, y, k, angle, flag), s->viewProjection));
}

void SetSkyMatrix(BRVScene* s, int location) {
    if (s->mode != kMode3d) return;
    // The scale acts first, so the shift is a full 10 world units towards negative z, which is up
    // in the 3D view.
    const Mat4 model =
        Mat4Multiply(Mat4Scale(kSkyScale, kSkyScale, kSkyScale), Mat4Translate(0, 0, -kSkyScale));
    UploadMatrix(location, Mat4Multiply(model, s->viewProjection));
}

// Turns signed run lengths into draw calls: negative means a strip, positive separate triangles.
// Neighbouring entries of the same sign are added together, so 30000 and 5000 make one run of
// 35000, more than an int16_t can hold; zeros join whatever stands beside them. Runs -4 and 6 over
// 10 vertices give a strip at 0 of 4 and triangles at 4 of 6. The return value is the full length
// of the last run handled, here 6.
int PlanMeshRuns(const int16_t* runs, int runCount, int vertexCount, std::vector<MeshDraw>* out) {
    if (!runs || runCount <= 0) return 0;
    int first = 0;
    int last = 0;
    // Draws the accumulated run; false once the tile's vertices are used up.
    auto flush = [&](int run) {
        // Clamped so that a run never reads past the vertices: with 8 vertices the run of 6
        // starting at 4 draws only 4, though last still becomes 6.
        const int count = std::min(std::abs(run), std::max(vertexCount - first, 0));
        last = std::abs(run);
        if (count > 0) out->push_back(MeshDraw{run < 0, first, count});
        first += std::abs(run);
        return first < vertexCount;
    };
    int run = runs[0];
    for (int i = 1; i < runCount; ++i) {
        const int next = runs[i];
        if ((run < 0 && next <= 0) || (run > 0 && next >= 0) || run == 0) {
            run += next;
        } else {
            if (!flush(run)) return last;
            run = next;
        }
    }
    flush(run);
    return last;
}

int DrawTileMesh(BRVScene* s, const MeshTile& tile) {
    if (!s->meshesShown || tile.runCount <= 0 || !tile.positions) return 0;
    const ShaderLocations& loc = s->shaders.loc;
    if (loc.useStaticColor >= 0) SCENOVAR_GL(glUniform1i(loc.useStaticColor, 0));
    std::vector<MeshDraw> draws;
    const int last = PlanMeshRuns(tile.runs, tile.runCount, tile.vertexCount, &draws);
    if (loc.position < 0) return last;
    // The shorts are not normalised, so the shader receives whole tile units and the model matrix
    // has to scale them. Positions are read from the tile's own memory, which must stay in place
    // until the draws are done.
    SCENOVAR_GL(glVertexAttribPointer(loc.position, 3, GL_SHORT, GL_FALSE, 0, tile.positions));
    SCENOVAR_GL(glEnableVertexAttribArray(loc.position));
    const bool vectors = tile.vectors && loc.vector >= 0;
    if (vectors) {
        SCENOVAR_GL(glVertexAttribPointer(loc.vector, 3, GL_FLOAT, GL_FALSE, 0, tile.vectors));
        SCENOVAR_GL(glEnableVertexAttribArray(loc.vector));
    }
    for (const MeshDraw& d : draws)
        SCENOVAR_GL(glDrawArrays(d.strip ? GL_TRIANGLE_STRIP : GL_TRIANGLES, d.first, d.count));
    // LeaveFrameState does not switch this array off; left enabled, it would keep pointing at this
    // tile's vectors in later draws.
    if (vectors) SCENOVAR_GL(glDisableVertexAttribArray(loc.vector));
    return last;
}

// Decodes a tile's packed label stream and keeps the labels to be shown. A record is a depth of
// one or two bytes followed by five bytes: angle, x, y, inclination and height. A record cut off
// at the end is dropped, and those before it are kept.
std::vector<DepthLabel> CollectDepthLabels(const BRVScene* s, const uint8_t* stream, size_t bytes,
                                           double tileResolution) {
    std::vector<DepthLabel> labels;
    if (!stream) return labels;
    const LibraryGlobals& g = Globals();
    // A stored density below 1 (a density of 0 given to the setter) draws every label.
    const int every = s->contourTextDensity < 1 ? 1 : s->contourTextDensity;
    const int visibility = s->depthContourVisibility;
    double rotation = std::fmod(static_cast<double>(s->rotation), 360.0);
    if (rotation < 0) rotation += 360.0;
    if (s->mode == kMode3d) rotation = std::fmod(rotation + 180.0, 360.0);
    // The view's rotation in the stream's angle unit, 256 to a full turn: 90 degrees become 64.
    const int share = static_cast<int>(rotation * 256.0 / 360.0);
    const bool threeD = s->mode == kMode3d;
    const double resolution = tileResolution > 0 ? tileResolution : 1.0;
    const float size = static_cast<float>(s->contourTextFactor * s->frameTextScale / resolution *
                                          (threeD ? 4.0 : 0.5));
    int counted = 0;
    size_t i = 0;
    while (i < bytes) {
        const int lead = static_cast<int8_t>(stream[i]);
        int value = lead;
        if (lead < 0) {
            if (i + 1 >= bytes) break;
            // A negative lead byte carries the high part in steps of 128: a lead of -2 followed by
            // 44 gives 2 * 128 + 44 = 300. Depths up to 127 fit in one byte.
            value = -lead * 128 + stream[i + 1];
            i += 2;
        } else {
            i += 1;
        }
        if (bytes - i < 5) break; // cut short: the stream ends here
        const uint8_t* rec = stream + i;
        i += 5;
        // Counted over all records before the depth filter, so a density of 3 considers records 0,
        // 3, 6 and so on, and may show fewer than one in three.
        const bool picked = counted % every == 0;
        ++counted;
        const int d = value + g.waterOffset;
        // The test for 0 must precede the modulo, which would otherwise divide by zero. A
        // visibility of 10 keeps depths such as 10, 20 and 30 after the water offset is added.
        if (!picked || d <= 0 || visibility == 0 || d % visibility != 0) continue;
        DepthLabel label{};
        label.depth = d;
        label.text =
            g.depthUnits == 1 ? platform::FormatDoubleC(d * kFeetToMetres, 1) : std::to_string(d);
        label.colour = DepthLabelColor(d, s->depthColorFactor);
        const int a = rec[0];
        // The angle as seen on screen decides whether the text would stand on its head; the stored
        // angle is then turned by half a circle. With a = 10 and share = 64 the sum is 74, so the
        // angle becomes 138.
        const int turned = (a + share) % 256;
        int angle = a;
        if (turned >= 65 && turned <= 127)
            angle = a + 128;
        else if (turned >= 129 && turned <= 191)
            angle = a - 128;
        // Subtracting 128 can go below 0: -118 comes back as 138.
        label.angle = ((angle % 256) + 256) % 256;
        label.x = rec[1];
        label.y = rec[2];
        label.inclination = rec[3] - 128;
        label.heightByte = rec[4];
        label.size = size;
        if (threeD && s->depthMultiplier > 0) {
            // The water offset is taken out again, so it changes the number shown but not the
            // place on the bottom. One depth unit is 8 height units; the height byte adds at most
            // 255 / 32, just under one such step.
            label.z =
                static_cast<float>(-(d - g.waterOffset) * 8.0 * std::max(1.0f, s->depthMultiplier) -
                                   0.2 - rec[4] / 32.0);
        }
        labels.push_back(std::move(label));
    }
    return labels;
}

int DrawDepthLabels(BRVScene* s, const MeshTile& tile) {
    const std::vector<DepthLabel> labels =
        CollectDepthLabels(s, tile.labels, tile.labelBytes, tile.resolution);
    const FramePassHooks& hooks = FrameHooks();
    // Without a stroke function nothing is drawn, so 0 is returned even if labels were found.
    if (labels.empty() || !hooks.strokeDepthLabel) return 0;
    SCENOVAR_GL(glLineWidth(2.0f));
    // The 2D and 3D scenes build no text program: their line program, current with the tile's
    // matrix, strokes the glyphs in one constant colour per label.
    const bool textProgram = s->shaders.programs[kProgramText] != 0;
    // Selected before the colour location is read below, because the location belongs to the
    // program chosen.
    if (textProgram) GetShaderLocations(s, kSelectText);
    const int colour = s->shaders.loc.vertexColour;
    if (!textProgram && colour >= 0) SCENOVAR_GL(glDisableVertexAttribArray(colour));
    for (const DepthLabel& label : labels) {
        if (!textProgram && colour >= 0)
            SCENOVAR_GL(
                glVertexAttrib3f(colour, label.colour.red, label.colour.green, label.colour.blue));
        hooks.strokeDepthLabel(s, tile, label);
    }
    return static_cast<int>(labels.size());
}

void DrawBoxMarker(BRVScene* s, const UserObject& object, float heading, float size) {
    // A unit cube: 12 triangles, 36 corners at +-0.5.
    static const float kCube[36][3] = {
        {-.5f, -.5f, -.5f}, {.5f, -.5f, -.5f}, {.5f, .5f, -.5f},  {-.5f, -.5f, -.5f},
        {.5f, .5f, -.5f},   {-.5f, .5f, -.5f}, {-.5f, -.5f, .5f}, {.5f, -.5f, .5f},
        {.5f, .5f, .5f},    {-.5f, -.5f, .5f}, {.5f, .5f, .5f},   {-.5f, .5f, .5f},
        {-.5f, -.5f, -.5f}, {.5f, -.5f, -.5f}, {.5f, -.5f, .5f},  {-.5f, -.5f, -.5f},
        {.5f, -.5f, .5f},   {-.5f, -.5f, .5f}, {-.5f, .5f, -.5f}, {.5f, .5f, -.5f},
        {.5f, .5f, .5f},    {-.5f, .5f, -.5f}, {.5f, .5f, .5f},   {-.5f, .5f, .5f},
        {-.5f, -.5f, -.5f}, {-.5f, .5f, -.5f}, {-.5f, .5f, .5f},  {-.5f, -.5f, -.5f},
        {-.5f, .5f, .5f},   {-.5f, -.5f, .5f}, {.5f, -.5f, -.5f}, {.5f, .5f, -.5f},
        {.5f, .5f, .5f},    {.5f, -.5f, -.5f}, {.5f, .5f, .5f},   {.5f, -.5f, .5f}};
    const ShaderLocations& loc = s->shaders.loc;
    if (loc.useStaticColor >= 0) SCENOVAR_GL(glUniform1i(loc.useStaticColor, 1));
    double x = 0, y = 0;
    ObjectBase(s, object.position.latitude, object.position.longitude, &x, &y);
    // The size is applied to the vertices and k stays 1, because in 3D a k other than 1 would
    // divide the height by the factor it multiplies the width with.
    SetObjectMatrix(s, x, y, loc.mvp, 1.0f, -heading, 0);
    SCENOVAR_GL(glLineWidth(1.0f));
    if (loc.position < 0) return;
    float vertices[36][3];
    const float z = static_cast<float>(object.position.height * -8.0);
    for (int i = 0; i < 36; ++i) {
        vertices[i][0] = kCube[i][0] * size;
        vertices[i][1] = kCube[i][1] * size;
        // The height is added after scaling, so the marker's size does not change how high it
        // sits.
        vertices[i][2] = kCube[i][2] * size + z;
    }
    if (loc.vertexColour >= 0) {
        SCENOVAR_GL(glDisableVertexAttribArray(loc.vertexColour));
        SCENOVAR_GL(glVertexAttrib3f(loc.vertexColour, object.colour.red, object.colour.green,
                                     object.colour.blue));
    }
    SCENOVAR_GL(glVertexAttribPointer(loc.position, 3, GL_FLOAT, GL_FALSE, 0, vertices));
    SCENOVAR_GL(glEnableVertexAttribArray(loc.position));
    for (int batch = 0; batch < 3; ++batch) SCENOVAR_GL(glDrawArrays(GL_TRIANGLES, batch * 12, 12));
}

void DrawUserObjects(BRVScene* s) {
    if (!s->userObjects || s->userObjectCount <= 0) return;
    GetShaderLocations(s, kSelectColour);
    const ShaderLocations& loc = s->shaders.loc;
    // A count above the limit is cut, and the objects beyond it are not drawn.
    const int count = std::min(s->userObjectCount, kMaxUserObjects);
    for (int i = 0; i < count; ++i) {
        const UserObject& o = s->userObjects[i];
        if (o.kind == 1) {
            DrawBoxMarker(s, o, o.heading, o.size);
        } else if (o.kind == 2) {
            double x = 0, y = 0;
            ObjectBase(s, o.position.latitude, o.position.longitude, &x, &y);
            // The symbol gets its heading relative to the rotated view, whereas the box marker is
            // passed the plain heading.
            if (FrameHooks().vesselSymbol)
                FrameHooks().vesselSymbol(s, x, y, o.heading - s->rotation, o.size);
        } else if (o.kind == 3 && o.points && o.pointCount > 0 && loc.position >= 0) {
            SCENOVAR_GL(glLineWidth(o.size));
            if (loc.vertexColour >= 0) {
                SCENOVAR_GL(glDisableVertexAttribArray(loc.vertexColour));
                SCENOVAR_GL(glVertexAttrib3f(loc.vertexColour, o.colour.red, o.colour.green,
                                             o.colour.blue));
            }
            // Vertices are stored relative to the line's first point, and the matrix set after the
            // loops moves them into place. The differences are small enough for float, which full
            // base coordinates are not.
            std::vector<float> vertices(static_cast<size_t>(o.pointCount) * 3);
            double x0 = 0, y0 = 0;
            ObjectBase(s, o.points[0].latitude, o.points[0].longitude, &x0, &y0);
            // The legacy matrix works in pixels, so the points are converted to screen positions
            // first; the other modes keep base units and the height.
            if (s->mode == kModeLegacy2d) {
                const BRVFPoint origin =
                    LatLonToScreen(s, BRVLLPoint{o.points[0].latitude, o.points[0].longitude});
                for (int k = 0; k < o.pointCount; ++k) {
                    const BRVFPoint p =
                        LatLonToScreen(s, BRVLLPoint{o.points[k].latitude, o.points[k].longitude});
                    vertices[3 * k] = p.x - origin.x;
                    vertices[3 * k + 1] = p.y - origin.y;
                    vertices[3 * k + 2] = 0.0f;
                }
            } else {
                for (int k = 0; k < o.pointCount; ++k) {
                    double x = 0, y = 0;
                    ObjectBase(s, o.points[k].latitude, o.points[k].longitude, &x, &y);
                    vertices[3 * k] = static_cast<float>(x - x0);
                    vertices[3 * k + 1] = static_cast<float>(y - y0);
                    vertices[3 * k + 2] = static_cast<float>(o.points[k].height * 8.0);
                }
            }
            SetObjectMatrix(s, x0, y0, loc.mvp, 1.0f, 0.0f, 0);
            SCENOVAR_GL(
                glVertexAttribPointer(loc.position, 3, GL_FLOAT, GL_FALSE, 0, vertices.data()));
            SCENOVAR_GL(glEnableVertexAttribArray(loc.position));
            SCENOVAR_GL(glDrawArrays(GL_LINE_STRIP, 0, o.pointCount));
        }
    }
}

} // namespace scenovar

using namespace scenovar;

extern "C" {

// The handle is cast as it is, so it must really point to a scene; null is caught in RunFrame and
// gives 0.
SCENOVAR_API int BRV3dlibDrawScene(void* scene) {
    return Guarded(0, [&] { return DrawFrame(static_cast<BRVScene*>(scene)); });
}

SCENOVAR_API int BRV3dlibDrawScene2Buf(void* scene, void* buffer) {
    return Guarded(0, [&] { return DrawToBuffer(static_cast<BRVScene*>(scene), buffer); });
}

// Returns 0 at once for a null scene, and does no tile work in any mode but the legacy one.
SCENOVAR_API int BRV3dlibGetSLFromScene(void* scene) {
    return Guarded(0, [&] { return GatherShoreline(static_cast<BRVScene*>(scene)); });
}

} // extern "C"
