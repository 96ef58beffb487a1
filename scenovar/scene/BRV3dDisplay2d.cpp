// The 2D chart frame of a chart store and the vessel symbol.
#include "scenovar/scene/BRV3dDisplay2d.h"

#include "scenovar/data/chart_store.h"
#include "scenovar/data/coordinates.h"
#include "scenovar/scene/BRV3dCreateScene.h"
#include "scenovar/scene/BRV3dDrawScene.h"
#include "scenovar/scene/BRV3dShaders.h"
#include "scenovar/scene/Isotrace.h"
#include "scenovar/scene/gl_check.h"
#include "scenovar/scene/view_transforms.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace scenovar {

namespace {

// Draws the flat chart of store tiles as seen from straight above, and the vessel symbol. Draw2D
// first fixes the scale, projection and view bounds, then fetches the frame's tiles, and only then
// draws the meshes, the contours with their labels and the user objects, each over the one before
// because depth testing is off. Every step reads and updates the scene: shader locations, base
// units per pixel and palette depth set early are used by later steps. Vertices and indices go to
// GL straight from client memory, so the arrays must stay alive until the draw call that reads
// them returns.
constexpr int kMeshUnitsPerCell = 16;
constexpr float kNearFar = 10000.0f;

// The tile as the shared matrix helpers place it: origin in base units, one cell of the tile's
// level as scale factor.
MeshTile PlacedTile(const StoreTile& t) {
    // A tile at level 17 has cells of 8 base units, so column 3 gives originX = 3 * 256 * 8 =
    // 6144. The same cell size serves as scale factor and resolution.
    MeshTile m;
    const double cell = StoreTileCellSize(t);
    m.scaleFactor = cell;
    m.originX = static_cast<int32_t>(std::llround(t.column * 256.0 * cell));
    m.originY = static_cast<int32_t>(std::llround(t.row * 256.0 * cell));
    m.resolution = cell;
    return m;
}

// Vertex positions of the tile's depth grid: x, y in sixteenths of a cell, z = -grid value
// (sixteen times the depth).
void GridPositions(const StoreTile& t, std::vector<int16_t>* out) {
    // One x, y, z triple per grid point, row by row, so that a mesh index of row * kStoreGridSide
    // + column finds its own vertex. The largest coordinate, 256 * 16 = 4096, fits an int16_t.
    out->resize(static_cast<size_t>(kStoreGridCells) * 3);
    int16_t* p = out->data();
    for (int j = 0; j < kStoreGridSide; ++j)
        for (int i = 0; i < kStoreGridSide; ++i) {
            // The smallest int16_t has no positive counterpart in 16 bits, so it is mapped to
            // 32767 instead of being negated. A depth of 10 is stored as 160 and becomes z = -160.
            const int16_t v = t.data.grid[static_cast<size_t>(j) * kStoreGridSide + i];
            *p++ = static_cast<int16_t>(i * kMeshUnitsPerCell);
            *p++ = static_cast<int16_t>(j * kMeshUnitsPerCell);
            *p++ = static_cast<int16_t>(v == std::numeric_limits<int16_t>::min() ? 32767 : -v);
        }
}

// The cell rows of a tile that a 2D frame's view reaches (its corners' base rows, a row of
// margin each side), clamped to the tile's 256 rows; false when the view misses the tile's rows.
bool StoreTileRowsInView(const BRVScene* s, const StoreTile& t, int* firstRow, int* lastRow) {
    // Outside the 2D mode, or before the view transforms exist, the screen corners say nothing
    // usable about rows, so the whole tile counts as in view.
    if (s->mode != kMode2d || !s->hasViewTransforms) {
        *firstRow = 0;
        *lastRow = kStoreGridSide - 2;
        return true;
    }
    const double w = s->width, h = s->height;
    const double screen[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    double minY = HUGE_VAL, maxY = -HUGE_VAL;
    // All four corners are needed because a rotated view can have its lowest and highest base y at
    // any of them.
    for (const auto& corner : screen) {
        double x = 0, y = 0;
        ApplyTransform(s->screenToBase, corner[0], corner[1], &x, &y);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    const double cell = StoreTileCellSize(t);
    const double originY = t.row * 256.0 * cell;
    // With cells of 8 units and originY 6144, a view from y 6200 to 6300 gives floor(7) - 1 = 6
    // and floor(19.5) + 1 = 20, so rows 6 to 20.
    const double from = std::floor((minY - originY) / cell) - 1;
    const double to = std::floor((maxY - originY) / cell) + 1;
    // Written as a negated condition so that a NaN from the transform also counts as a miss and
    // never reaches the integer casts.
    if (!(from <= kStoreGridSide - 2 && to >= 0)) return false;
    *firstRow = static_cast<int>(std::max(from, 0.0));
    *lastRow = static_cast<int>(std::min(to, kStoreGridSide - 2.0));
    return true;
}

// Draws one piece of the symbol in a single colour. The points lie in a unit square whose centre
// (0.5, 0.5) becomes the origin, so the symbol turns about its middle; the bow tip (0.5, 1.0) at
// size 160 lands at (0, 80).
void VesselPart(int location, GLenum primitive, const float (*points)[2], int count, float size,
                CLR colour, int colourLocation) {
    // Room for eight points, the most a part may have; a longer part needs a larger array. GL
    // reads it during glDrawArrays, before it goes out of scope.
    float xy[16];
    for (int i = 0; i < count; ++i) {
        xy[2 * i] = (points[i][0] - 0.5f) * size;
        xy[2 * i + 1] = (points[i][1] - 0.5f) * size;
    }
    if (colourLocation >= 0)
        SCENOVAR_GL(glVertexAttrib3f(colourLocation, colour.red, colour.green, colour.blue));
    SCENOVAR_GL(glVertexAttribPointer(location, 2, GL_FLOAT, GL_FALSE, 0, xy));
    SCENOVAR_GL(glDrawArrays(primitive, 0, count));
}

} // namespace

// Each level down from the base level doubles the cell: 1 unit at the base level, 8 units three
// levels below.
double StoreTileCellSize(const StoreTile& t) {
    return std::ldexp(1.0, kBaseLevel - t.level);
}

// Shows every n-th depth after shifting by the water offset. A value of 80 is depth 10: n = 5
// shows it with o = 0, but o = 2 makes it 12 and hides it. A depth that the offset takes below
// zero is hidden, and n = 0 hides all depths from zero up.
bool ContourLineVisible(int depthValue, int n, int o) {
    if (n == 1 && o == 0) return true;
    // Values from -7 to -1 also become 0 here and follow the rule for depth 0; only -8 and below
    // take the next return.
    const int d = depthValue / 8; // toward zero
    if (d < 0) return true;
    const int e = d + o;
    // The test for n != 0 must come before the remainder, which would otherwise divide by zero.
    return e >= 0 && n != 0 && e % n == 0;
}

// Must run before DrawStoreTileMesh, which uses the program and locations selected here. Uniforms
// whose location is negative are skipped.
void SetDepthColourUniforms(BRVScene* s) {
    GetShaderLocations(s, kSelectDepth);
    const ShaderLocations& loc = s->shaders.loc;
    const LibraryGlobals& g = Globals();
    if (loc.position >= 0) SCENOVAR_GL(glEnableVertexAttribArray(loc.position));
    // The upload reads 3 * count consecutive floats starting at the first red, so the count may
    // not exceed the palette and CLR must stay three packed floats.
    const int count = std::clamp(s->paletteCount, 0, kPaletteSize);
    if (loc.depthColors >= 0 && count > 0)
        SCENOVAR_GL(glUniform3fv(loc.depthColors, count, &s->palette[0].red));
    auto set1 = [](int location, float value) {
        if (location >= 0) SCENOVAR_GL(glUniform1f(location, value));
    };
    auto set3 = [](int location, CLR c) {
        if (location >= 0) SCENOVAR_GL(glUniform3f(location, c.red, c.green, c.blue));
    };
    // The shader receives the index of the last colour, not the number of colours: 16 colours give
    // 15, and an empty palette gives 0.
    set1(loc.numDepthColors, static_cast<float>(std::max(count - 1, 0)));
    set1(loc.maxLakeDepth, std::max(s->paletteDepth - 1.0f, 0.0f));
    set3(loc.highlightColor, g.highlightColour);
    set1(loc.highlightMin, static_cast<float>(g.highlightFrom));
    set1(loc.highlightMax, static_cast<float>(g.highlightTo));
    set3(loc.shoreColor, g.waterOffsetColour);
    set3(loc.hazardColor, g.hazardColour);
    set1(loc.hazardDepth, static_cast<float>(g.hazardDepth));
    set1(loc.depthOffset, static_cast<float>(g.waterOffset));
    set1(loc.depthFactor, s->depthColorFactor);
    set1(loc.triangleDepthFactor, s->meshDepthScale);
}

// Returns the number of indices drawn, three per triangle. The matrix is set even when the tile
// turns out to have nothing to draw.
int DrawStoreTileMesh(BRVScene* s, const StoreTile& t, float verticalDivisor) {
    const ShaderLocations& loc = s->shaders.loc;
    MeshTile placed = PlacedTile(t);
    SetupViewMatrices(s, &placed, loc.mvp, kMeshUnitsPerCell, verticalDivisor);
    if (!s->meshesShown || !t.present || t.data.mesh.empty() || t.data.grid.empty() ||
        loc.position < 0)
        return 0;
    // Seen from straight above, only the triangles of the rows in view are handed to GL: the
    // others would cost their vertices and set-up to be clipped away.
    int firstRow = 0, lastRow = 0;
    if (!StoreTileRowsInView(s, t, &firstRow, &lastRow)) return 0;
    size_t first = 0, count = 0;
    StoreMeshRowSpan(t.data.mesh, firstRow, lastRow, &first, &count);
    if (count == 0) return 0;
    // The grid's points are the mesh's vertices; its triangles index them.
    thread_local std::vector<int16_t> positions;
    // The buffer is reused by the thread's next tile, which is fine because glDrawElements has
    // consumed it by then.
    GridPositions(t, &positions);
    SCENOVAR_GL(glVertexAttribPointer(loc.position, 3, GL_SHORT, GL_FALSE, 0, positions.data()));
    SCENOVAR_GL(glEnableVertexAttribArray(loc.position));
    SCENOVAR_GL(glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                               t.data.mesh.data() + first));
    return static_cast<int>(count);
}

// Finds the span with two binary searches, which relies on the triangles being sorted by row. For
// triangles in rows 0, 0, 1, 1, 1, 3 and a request for rows 1 to 2, begin is 2 and end is 5, so
// first = 6 and count = 9.
void StoreMeshRowSpan(const std::vector<uint32_t>& mesh, int firstRow, int lastRow,
                      size_t* first, size_t* count) {
    // The triangles come in rows, each row's after the rows above it, and a triangle's first
    // corner lies in its cell's upper row.
    const size_t triangles = mesh.size() / 3;
    auto rowOf = [&](size_t triangle) {
        return static_cast<int>(mesh[3 * triangle] / kStoreGridSide);
    };
    auto searchFrom = [&](int row) {
        size_t lo = 0, hi = triangles;
        while (lo < hi) {
            const size_t mid = lo + (hi - lo) / 2;
            if (rowOf(mid) < row)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    };
    const size_t begin = searchFrom(firstRow);
    // An inverted row range yields an empty span rather than a negative count that would wrap
    // around in size_t.
    const size_t end = lastRow < firstRow ? begin : std::max(begin, searchFrom(lastRow + 1));
    *first = 3 * begin;
    *count = 3 * (end - begin);
}

int DrawStoreContours(BRVScene* s, const std::vector<const StoreTile*>& tiles) {
    // With a buffer bound, GL would take the vertex pointers below as offsets into it instead of
    // client addresses.
    SCENOVAR_GL(glBindBuffer(GL_ARRAY_BUFFER, 0));
    GetShaderLocations(s, kSelectLine);
    if (!s->contoursShown) return 0;
    const ShaderLocations& loc = s->shaders.loc;
    const LibraryGlobals& g = Globals();
    SCENOVAR_GL(glDepthFunc(GL_LEQUAL));
    if (loc.vertexColour >= 0) {
        // The constant black only takes effect while the attribute's array is disabled.
        SCENOVAR_GL(glDisableVertexAttribArray(loc.vertexColour));
        SCENOVAR_GL(glVertexAttrib3f(loc.vertexColour, 0.0f, 0.0f, 0.0f));
    }
    int drawn = 0;
    for (const StoreTile* t : tiles) {
        if (!t->present) continue;
        SCENOVAR_GL(glLineWidth(1.0f));
        MeshTile placed = PlacedTile(*t);
        const std::vector<StoreVertex>& vertices = t->data.vertices;
        if (loc.position >= 0 && !vertices.empty()) {
            SCENOVAR_GL(glVertexAttribPointer(loc.position, 3, GL_SHORT, GL_FALSE,
                                              sizeof(StoreVertex), &vertices[0].x));
            SCENOVAR_GL(glEnableVertexAttribArray(loc.position));
        }
        SetupViewMatrices(s, &placed, loc.mvp, kMeshUnitsPerCell, 1.0f);
        const int total = static_cast<int>(vertices.size());
        int first = 0;
        for (const StorePolygon& p : t->data.polygons) {
            const int f = first;
            // Polygons share one vertex array and store only their counts, so the start must
            // advance before any continue. With counts 5, 3 and 4 the third line starts at 8 even
            // if the second is hidden.
            first += p.count;
            SetIsotraceLineStyle(s, p.group, placed.resolution);
            if (!ContourLineVisible(p.value, s->depthContourVisibility, g.waterOffset)) continue;
            // A count that runs past the vertex array is skipped, since GL would read beyond the
            // client memory.
            if (f < 0 || p.count <= 0 || f + p.count > total || loc.position < 0) continue;
            SCENOVAR_GL(glDrawArrays(GL_LINE_STRIP, f, p.count));
            drawn += p.count;
        }
        if (s->contourTextDensity != 0 && !t->data.extra.empty()) {
            // A store tile's depth labels are the bytes between its areas and its chains, in
            // the label stream form of the chart tiles, positioned in cells.
            placed.labels = t->data.extra.data();
            placed.labelBytes = t->data.extra.size();
            SetupViewMatrices(s, &placed, loc.mvp, 1, std::max(s->depthMultiplier, 1.0f));
            drawn += DrawDepthLabels(s, placed);
            // The next tile sets its pointers and matrix through loc, so the line program and its
            // locations must be selected again after the labels.
            GetShaderLocations(s, kSelectLine);
        }
    }
    return drawn;
}

int Draw2D(BRVScene* s) {
    SCENOVAR_GL(glDisable(GL_CULL_FACE));
    SCENOVAR_GL(glDisable(GL_DEPTH_TEST));
    SCENOVAR_GL(glDisable(GL_BLEND));
    SCENOVAR_GL(glDisable(GL_POLYGON_OFFSET_FILL));
    // Comes first because the scale read below must already include any pending change.
    ApplyPendingScale(s);
    // The camera in level-20 pixels and the frame's scale value in those pixels per screen
    // pixel, which the view bounds and the tile choice read as the base units per pixel.
    MercatorLatLonToPixel(kBaseLevel, s->cameraLat, s->cameraLon, &s->baseX, &s->baseY);
    const double ground = s->groundResolution > 0.0 ? s->groundResolution : 1.0;
    // A scale of 20 at a ground resolution of 5 gives 4 base units per pixel; a surface 800 pixels
    // wide then spans 1600 units either side of the camera.
    const double value = std::fabs(s->scale) / ground;
    s->frameTextScale = value;
    s->baseUnitsPerPixel = value;
    const float w = static_cast<float>(s->width), h = static_cast<float>(s->height);
    const float hw = static_cast<float>(w * value / 2), hh = static_cast<float>(h * value / 2);
    s->projection = Mat4Ortho(-hw, hw, -hh, hh, -kNearFar, kNearFar);
    const Mat4 rotation = Mat4Rotate(static_cast<float>(std::fmod(-s->rotation, 360.0)));
    s->viewProjection = Mat4Multiply(rotation, s->projection);
    ComputeViewBounds(s);
    std::vector<const StoreTile*> tiles;
    PrepareStoreFrameTiles(s, &tiles);
    // Needs the tiles of this frame and must precede SetDepthColourUniforms, which sends
    // paletteDepth on. A deepest value of 42 reaches the shader as 41; with no tile present it is
    // 0.
    if (s->automaticDepth) {
        int deepest = 0;
        for (const StoreTile* t : tiles)
            if (t->present) deepest = std::max(deepest, t->data.maxDepth);
        s->paletteDepth = static_cast<float>(deepest);
    }
    SetDepthColourUniforms(s);
    int drawn = 0;
    for (const StoreTile* t : tiles) drawn += DrawStoreTileMesh(s, *t, 1.0f);
    drawn += DrawStoreContours(s, tiles);
    DrawUserObjects(s);
    return drawn;
}

void DrawVesselSymbol(BRVScene* s, double baseX, double baseY, float angle, float size) {
    static const float kBody[4][2] = {{0.3f, 0.7f}, {0.3f, 0.0f}, {0.7f, 0.7f}, {0.7f, 0.0f}};
    static const float kBow[3][2] = {{0.3f, 0.7f}, {0.5f, 1.0f}, {0.7f, 0.7f}};
    static const float kDeck[4][2] = {{0.3f, 0.65f}, {0.4f, 0.7f}, {0.6f, 0.7f}, {0.7f, 0.65f}};
    static const float kBar[2][2] = {{0.35f, 0.6f}, {0.5f, 0.6f}};
    static const float kOutline[6][2] = {{0.3f, 0.0f}, {0.3f, 0.7f}, {0.5f, 1.0f},
                                         {0.7f, 0.7f}, {0.7f, 0.0f}, {0.3f, 0.0f}};
    static const float kStern[8][2] = {{0.45f, -0.06f}, {0.4f, -0.03f}, {0.4f, 0.0f},
                                       {0.45f, 0.03f},  {0.55f, 0.03f}, {0.6f, 0.0f},
                                       {0.6f, -0.03f},  {0.55f, -0.06f}};
    GetShaderLocations(s, kSelectColour);
    const ShaderLocations& loc = s->shaders.loc;
    // Each part sets its colour as a constant attribute, which GL ignores while the array is
    // enabled.
    if (loc.vertexColour >= 0) SCENOVAR_GL(glDisableVertexAttribArray(loc.vertexColour));
    if (loc.position < 0) return;
    SCENOVAR_GL(glEnableVertexAttribArray(loc.position));
    SCENOVAR_GL(glEnable(GL_BLEND));
    double px = baseX, py = baseY;
    if (s->hasViewTransforms) ApplyTransform(s->baseToScreen, baseX, baseY, &px, &py);
    const double u = s->baseUnitsPerPixel;
    // Turns the screen position back into base units around the camera, without the view's
    // rotation. At 800 pixels wide and 4 units per pixel, px = 500 lies 100 pixels right of
    // centre, so x = baseX + 400.
    const double x = s->baseX - (s->width / 2.0 - px) * u;
    const double y = s->baseY - (s->height / 2.0 - py) * u;
    SetObjectMatrix(s, x, y, loc.mvp, 1.0f, angle, 1);
    SCENOVAR_GL(glLineWidth(1.0f));
    // In the 2D frame frameTextScale is base units per pixel, so the symbol keeps 40 * size pixels
    // at every zoom: at 4 units per pixel and size 1, k is 160 units.
    const float k = static_cast<float>(size * s->frameTextScale * 40.0);
    const CLR red{0.9f, 0.0f, 0.1f}, blue{0.0f, 0.0f, 1.0f}, yellow{1.0f, 1.0f, 0.0f};
    const int c = loc.vertexColour, p = loc.position;
    VesselPart(p, GL_TRIANGLE_STRIP, kBody, 4, k, red, c);
    VesselPart(p, GL_TRIANGLES, kBow, 3, k, blue, c);
    VesselPart(p, GL_LINE_STRIP, kDeck, 4, k, yellow, c);
    VesselPart(p, GL_LINES, kBar, 2, k, yellow, c);
    VesselPart(p, GL_LINE_STRIP, kOutline, 6, k, yellow, c);
    VesselPart(p, GL_LINE_LOOP, kStern, 8, k, yellow, c);
    VesselPart(p, GL_TRIANGLE_STRIP, kStern, 8, k, yellow, c);
}

void Draw2DFrame(BRVScene* s) {
    Draw2D(s);
}

void DrawVessel(BRVScene* s, double baseX, double baseY, float angle, float size) {
    DrawVesselSymbol(s, baseX, baseY, angle, size);
}

} // namespace scenovar
