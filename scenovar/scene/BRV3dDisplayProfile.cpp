// The depth profile ahead of the boat: its layout and its drawing.
#include "scenovar/scene/BRV3dDisplayProfile.h"

#include "scenovar/data/coordinates.h"
#include "scenovar/scene/BRV3dCreateScene.h"
#include "scenovar/scene/BRV3dDrawScene.h"
#include "scenovar/scene/BRV3dShaders.h"
#include "scenovar/scene/BRVScene.h"
#include "scenovar/scene/fonts.h"
#include "scenovar/scene/gl_check.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace scenovar {

namespace {

// Lays out and draws the depth profile as a flat picture in pixels. The layout functions turn a
// length and a depth into a plot rectangle, axis rows, ticks, sample classes and screen points
// without touching GL. DrawProfile then paints back to front with depth testing off: filled boat,
// water, coloured bottom, bottom line, boat outline, frame and axes, so the order of its calls
// decides what covers what. The helpers rely on the program, matrix and disabled colour array that
// DrawProfile sets up first.
constexpr ProfileAxisRow kDistanceRows[] = {{50, 6}, {100, 11}, {200, 11}, {500, 6}, {1000, 11}};
// Rows must ascend by maximum, because the first one that fits is taken. Each maximum divides
// evenly by ticks - 1, since the label step is an integer division: 25 with 6 ticks gives steps of
// 5.
constexpr ProfileAxisRow kDepthRows[] = {{20, 5},   {25, 6},   {40, 5},  {50, 6},
                                         {100, 11}, {200, 11}, {500, 6}, {1000, 11}};

// A distance of 120 passes over 50 and 100 and gets the 200 row; 1500 fits none and gets the 1000
// row, so values can exceed the axis they are drawn on.
template <size_t N>
ProfileAxisRow RowFor(const ProfileAxisRow (&rows)[N], double value) {
    for (const ProfileAxisRow& r : rows)
        if (r.maximum >= value) return r;
    return rows[N - 1];
}

} // namespace

// An odd size is rounded down to even, as in DrawProfile's projection, so both use the same pixel
// grid: a width of 801 counts as 800 and gives left 32 and right 768.
ProfilePlot ProfilePlotRect(int width, int height) {
    const double w = 2.0 * (width / 2), h = 2.0 * (height / 2);
    return {0.04 * w, 0.96 * w, 0.15 * h, 0.92 * h};
}

ProfileAxisRow ProfileDistanceRow(double length) {
    return RowFor(kDistanceRows, length);
}

ProfileAxisRow ProfileDepthRow(double depth) {
    return RowFor(kDepthRows, depth);
}

std::vector<ProfileTick> ProfileDistanceTicks(const ProfilePlot& p, double length) {
    const ProfileAxisRow row = ProfileDistanceRow(length);
    const int step = row.maximum / (row.ticks - 1);
    std::vector<ProfileTick> ticks;
    for (int j = 0; j < row.ticks; ++j)
        ticks.push_back(
            {static_cast<int>(std::trunc(p.left + j * (p.right - p.left) / (row.ticks - 1))),
             j * step});
    return ticks;
}

// Positions run down from the water line while labels rise. A depth of 30 selects the 40 row with
// 5 ticks, so the labels are 0, 10, 20, 30 and 40.
std::vector<ProfileTick> ProfileDepthTicks(const ProfilePlot& p, double depth) {
    const ProfileAxisRow row = ProfileDepthRow(depth);
    const int step = row.maximum / (row.ticks - 1);
    std::vector<ProfileTick> ticks;
    for (int j = 0; j < row.ticks; ++j)
        ticks.push_back(
            {static_cast<int>(std::trunc(p.top - j * (p.top - p.bottom) / (row.ticks - 1))),
             j * step});
    return ticks;
}

// The order of the tests decides overlaps: hazard wins over highlight. With a hazard depth of 6
// and a highlight from 5 to 10, a depth of 5 gives 0, 8 gives 1 and 12 gives 2.
int ProfileSampleClass(double z, double hazardDepth, double highlightFrom, double highlightTo) {
    if (z < 0) return 2;
    if (z <= hazardDepth) return 0;
    if (highlightFrom <= z && z <= highlightTo) return 1;
    return 2;
}

void ProfileSamplePoint(const ProfilePlot& p, double length, double depth, double d, double z,
                        double* x, double* y) {
    // The scale follows the chosen axis row, not the depth itself, so samples line up with the
    // depth ticks. For a depth of 30 the axis ends at 40: a sample at 20 lands halfway down and
    // one at 60 is held at the bottom edge. Negative depths come out above the water line. The
    // length must not be 0.
    const double k = (p.top - p.bottom) / ProfileDepthRow(depth).maximum;
    *x = p.left + d * (p.right - p.left) / length;
    *y = std::max(p.bottom, p.top - z * k);
}

// -- the drawing ----------------------------------------------------------------------------------

std::atomic<uint32_t> g_profileFrames{0};

namespace {

constexpr int kPointBufferPoints = 4096;
constexpr float kFontScale = 0.45f;
constexpr CLR kProfileLine{0.0f, 0.0f, 0.0f};
constexpr CLR kEarth{171.0f / 255.0f, 152.0f / 255.0f, 124.0f / 255.0f};

// Sets a constant attribute value, which GL uses only while the colour array is disabled.
void SetColour(const BRVScene* s, CLR c) {
    const int location = s->shaders.loc.vertexColour;
    if (location >= 0) SCENOVAR_GL(glVertexAttrib3f(location, c.red, c.green, c.blue));
}

// Draws x, y pairs.
void DrawPoints(const BRVScene* s, GLenum primitive, const float* xy, int count) {
    const int position = s->shaders.loc.position;
    if (position < 0 || count <= 0) return;
    // The pointer is to client memory, so no GL_ARRAY_BUFFER may be bound, and xy has to stay
    // alive until the draw call below returns.
    SCENOVAR_GL(glVertexAttribPointer(position, 2, GL_FLOAT, GL_FALSE, 0, xy));
    SCENOVAR_GL(glDrawArrays(primitive, 0, count));
}

// A text of the vector font with its first glyph's centre at (x, y).
void DrawText(const BRVScene* s, const char* text, float x, float y) {
    const int position = s->shaders.loc.position;
    const int length = static_cast<int>(std::strlen(text));
    if (position < 0 || length == 0) return;
    std::vector<float> vertices(static_cast<size_t>(length) * kVectorGlyphPairs * 3);
    std::vector<int> strips(static_cast<size_t>(length) * (kVectorGlyphPairs + 1));
    float penX = x, penY = y;
    int vertexCount = 0, stripCount = 0;
    for (int i = 0; i < length; ++i)
        stripCount += AddVectorGlyph(static_cast<unsigned char>(text[i]), &penX, &penY, 0.0f, 0.0f,
                                     0, 1, kFontScale, 1.0f, vertices.data(),
                                     strips.data() + stripCount, &vertexCount);
    SCENOVAR_GL(glVertexAttribPointer(position, 3, GL_FLOAT, GL_FALSE, 0, vertices.data()));
    int first = 0;
    for (int i = 0; i < stripCount; ++i) {
        // Strips of fewer than two points draw no line, but their vertices still have to be
        // counted in first or the later strips would start at the wrong place.
        if (strips[i] >= 2) SCENOVAR_GL(glDrawArrays(GL_LINE_STRIP, first, strips[i]));
        first += strips[i];
    }
}

} // namespace

// Groups neighbouring samples of equal class. Each run after the first also takes in the sample
// before it, so that the filled strips meet without a gap. Classes 0 0 1 1 2 give (first 0, count
// 2), (1, 3) and (3, 2). No samples give no runs.
std::vector<ProfileRun> ProfileRuns(const std::vector<int>& classes) {
    std::vector<ProfileRun> runs;
    int runClass = 0, start = 0, length = 0;
    auto close = [&] {
        const bool widened = start > 0;
        runs.push_back({widened ? start - 1 : start, length + (widened ? 1 : 0), runClass});
    };
    for (int i = 0; i < static_cast<int>(classes.size()); ++i) {
        if (classes[i] != runClass) {
            // The length is still 0 when the very first sample differs from the initial class 0,
            // and no empty run may be recorded then.
            if (length > 0) close();
            start = i;
            length = 0;
            runClass = classes[i];
        }
        ++length;
    }
    if (length > 0) close();
    return runs;
}

void DrawProfileRun(BRVScene* s, const float* points, int first, int count, int sampleClass,
                    double bottom) {
    if (count <= 0) return;
    const LibraryGlobals& g = Globals();
    SetColour(s, sampleClass == 0 ? g.hazardColour : sampleClass == 1 ? g.highlightColour : kEarth);
    std::vector<float> strip(static_cast<size_t>(count) * 4);
    // Each sample becomes a pair of vertices, one on the bottom line and one on the plot's lower
    // edge, so a run of one sample has no area and shows nothing.
    for (int i = 0; i < count; ++i) {
        const float x = points[2 * (first + i)], y = points[2 * (first + i) + 1];
        strip[4 * i] = x;
        strip[4 * i + 1] = y;
        strip[4 * i + 2] = x;
        strip[4 * i + 3] = static_cast<float>(bottom);
    }
    DrawPoints(s, GL_TRIANGLE_STRIP, strip.data(), 2 * count);
}

// Sizes the boat from the axes, so it shrinks as length or depth grows: a plot 736 wide at length
// 200 gives w = 73.6. The shapes are in unit coordinates, and 0.5, 0.5 falls one w right of the
// plot's left edge on the water line. Both profileView values are divisors and must not be 0.
void DrawProfileBoat(BRVScene* s, bool filled, const ProfilePlot& p) {
    const double a = s->profileView[0], b = s->profileView[1];
    const double w = (p.right - p.left) * 20.0 / b;
    const double t = (p.top - p.bottom) * 20.0 / a + w;
    auto put = [&](const float(*uv)[2], int n, float* out) {
        for (int i = 0; i < n; ++i) {
            out[2 * i] = static_cast<float>(p.left + w + (uv[i][0] - 0.5) * w);
            out[2 * i + 1] = static_cast<float>(p.top + (uv[i][1] - 0.5) * t / 2);
        }
    };
    static const float kHull[4][2] = {{0.1f, 0.45f}, {0.1f, 0.6f}, {0.7f, 0.45f}, {0.9f, 0.6f}};
    // The same corners as the hull, but in order around the edge for a line loop; the hull's order
    // zigzags for a triangle strip.
    static const float kOutline[4][2] = {{0.1f, 0.45f}, {0.1f, 0.6f}, {0.9f, 0.6f}, {0.7f, 0.45f}};
    static const float kMast[3][2] = {{0.65f, 0.6f}, {0.65f, 0.65f}, {0.78f, 0.6f}};
    float xy[8];
    if (filled) {
        SetColour(s, CLR{0.9f, 0.0f, 0.1f});
        put(kHull, 4, xy);
        DrawPoints(s, GL_TRIANGLE_STRIP, xy, 4);
    }
    SCENOVAR_GL(glLineWidth(1.0f));
    SetColour(s, kProfileLine);
    put(kOutline, 4, xy);
    DrawPoints(s, GL_LINE_LOOP, xy, 4);
    put(kMast, 3, xy);
    DrawPoints(s, GL_LINE_STRIP, xy, 3);
}

void DrawProfileDistanceAxis(BRVScene* s, const ProfilePlot& p) {
    const std::vector<ProfileTick> ticks = ProfileDistanceTicks(p, s->profileView[1]);
    SCENOVAR_GL(glLineWidth(1.5f));
    // Negative, because bottom lies below top, so tick marks and labels hang under the plot.
    const double g = (p.bottom - p.top) / 30.0;
    std::vector<float> lines;
    for (const ProfileTick& tick : ticks) {
        const float x = static_cast<float>(tick.position);
        lines.insert(lines.end(),
                     {x, static_cast<float>(p.bottom), x, static_cast<float>(p.bottom + g)});
        char text[16];
        std::snprintf(text, sizeof text, "%d", tick.label);
        const double chars = static_cast<double>(std::strlen(text));
        // Centres the label with 9 pixels a character, given that DrawText places the centre of
        // the first glyph: a label of 3 characters starts 9 pixels left of the tick, which puts
        // its middle one on it.
        DrawText(s, text, static_cast<float>(x - (chars / 2 - 0.5) * 9),
                 static_cast<float>(p.bottom + 2 * g));
    }
    DrawPoints(s, GL_LINES, lines.data(), static_cast<int>(lines.size() / 2));
}

int DrawProfileDepthAxis(BRVScene* s, const ProfilePlot* p) {
    if (!p) return ProfileDepthRow(s->profileView[0]).maximum;
    const std::vector<ProfileTick> ticks = ProfileDepthTicks(*p, s->profileView[0]);
    SetColour(s, kProfileLine);
    SCENOVAR_GL(glLineWidth(1.5f));
    const double g = (p->top - p->bottom) / 30.0;
    for (int side = 0; side < 2; ++side) {
        const bool right = side == 0;
        std::vector<float> lines;
        for (const ProfileTick& tick : ticks) {
            const float y = static_cast<float>(tick.position);
            const double edge = right ? p->right : p->left;
            lines.insert(lines.end(), {static_cast<float>(edge), y,
                                       static_cast<float>(right ? edge + g : edge - g), y});
            char text[16];
            std::snprintf(text, sizeof text, "%d", tick.label);
            const double chars = static_cast<double>(std::strlen(text));
            const double x = right ? p->right + g + 7.875 : p->left - g - (chars + 1) * 4.5;
            DrawText(s, text, static_cast<float>(x), static_cast<float>(y - 8.1 + 1.5 * g));
        }
        DrawPoints(s, GL_LINES, lines.data(), static_cast<int>(lines.size() / 2));
    }
    return 0;
}

void DrawProfile(BRVScene* s) {
    s->frameTextScale = 1.0;
    const double a = s->profileView[0], b = s->profileView[1];
    // Written as a negation so that NaN is refused too. Both values are divided by further down.
    if (!(a > 0.0) || b == 0.0) return;
    GetShaderLocations(s, kSelectColour);
    const ShaderLocations& loc = s->shaders.loc;
    if (loc.position >= 0) SCENOVAR_GL(glEnableVertexAttribArray(loc.position));
    if (loc.vertexColour >= 0) SCENOVAR_GL(glDisableVertexAttribArray(loc.vertexColour));
    SCENOVAR_GL(glDisable(GL_CULL_FACE));
    SCENOVAR_GL(glDisable(GL_DEPTH_TEST));
    SCENOVAR_GL(glDisable(GL_BLEND));
    SCENOVAR_GL(glDisable(GL_POLYGON_OFFSET_FILL));
    const float W = static_cast<float>(2 * (s->width / 2)),
                H = static_cast<float>(2 * (s->height / 2));
    // One unit is one pixel with y upward. In profile mode the model matrix is the identity, so
    // this projection alone places the points.
    s->projection = Mat4Ortho(0.0f, W, 0.0f, H, -1000.0f, 1000.0f);
    s->viewProjection = s->projection;
    SetupViewMatrices(s, nullptr, loc.mvp, 1, 1.0f);
    const ProfilePlot p = ProfilePlotRect(s->width, s->height);
    DrawProfileBoat(s, true, p);

    // The water line and the water body under it.
    const int level = std::max(s->resolution, 1);
    // The scene's resolution is the spacing of the points in pixels: a plot 736 wide at 4 gives
    // 184 steps and 185 points. At least one step is kept because the next line divides by n.
    const int n = std::max(static_cast<int>(std::lround(p.right - p.left)) / level, 1);
    const double step = (p.right - p.left) / n;
    // Room for the water line or its strip, whichever is longer.
    std::vector<float> buffer(static_cast<size_t>(std::max(kPointBufferPoints, 2 * (n + 1))) * 2);
    // Each frame takes the next number, which shifts the one-pixel wave by a third of a radian.
    const uint32_t counter = g_profileFrames.fetch_add(1);
    for (int i = 0; i <= n; ++i) {
        const double x = p.left + i * step;
        buffer[2 * i] = static_cast<float>(x);
        buffer[2 * i + 1] = static_cast<float>(p.top + std::sin((x + counter) / 3.0));
    }
    SCENOVAR_GL(glLineWidth(1.0f));
    SetColour(s, CLR{0.0f, 0.0f, 1.0f});
    DrawPoints(s, GL_LINE_STRIP, buffer.data(), n + 1);
    // Widens each point to a top and bottom pair within the same buffer. It has to run from the
    // end: pair i is written at 4i, at or beyond the point it came from at 2i, while a forward
    // loop would overwrite point 1 when writing pair 0.
    for (int i = n; i >= 0; --i) {
        const float x = buffer[2 * i], y = buffer[2 * i + 1];
        buffer[4 * i] = x;
        buffer[4 * i + 1] = y;
        buffer[4 * i + 2] = x;
        buffer[4 * i + 3] = static_cast<float>(p.bottom);
    }
    DrawPoints(s, GL_TRIANGLE_STRIP, buffer.data(), 2 * (n + 1));

    // The bottom along the line.
    const LibraryGlobals& g = Globals();
    float* samples = nullptr;
    // Asks for as many samples as the water line has points. They arrive as distance and depth
    // pairs in a block that is released here with std::free.
    const int count = SampleProfileDepths(s, s->heading, b, g.waterOffset, s->cameraLat,
                                          s->cameraLon, n + 1, &samples);
    std::vector<float> points(static_cast<size_t>(count) * 2);
    std::vector<int> classes(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double d = samples[2 * i], z = samples[2 * i + 1];
        classes[i] = ProfileSampleClass(z, g.hazardDepth, g.highlightFrom, g.highlightTo);
        double x = 0, y = 0;
        ProfileSamplePoint(p, b, a, d, z, &x, &y);
        points[2 * i] = static_cast<float>(x);
        points[2 * i + 1] = static_cast<float>(y);
    }
    std::free(samples);
    for (const ProfileRun& run : ProfileRuns(classes))
        DrawProfileRun(s, points.data(), run.first, run.count, run.sampleClass, p.bottom);
    SetColour(s, kProfileLine);
    DrawPoints(s, GL_LINE_STRIP, points.data(), count);

    // The outline comes a second time because water and bottom have been painted over the first.
    DrawProfileBoat(s, false, p);
    const float frame[8] = {static_cast<float>(p.left),  static_cast<float>(p.top),
                            static_cast<float>(p.left),  static_cast<float>(p.bottom),
                            static_cast<float>(p.right), static_cast<float>(p.bottom),
                            static_cast<float>(p.right), static_cast<float>(p.top)};
    DrawPoints(s, GL_LINE_STRIP, frame, 4);
    DrawProfileDistanceAxis(s, p);
    DrawProfileDepthAxis(s, &p);
    // There is no window surface to present: the frame is finished in the framebuffer.
    SCENOVAR_GL(glFinish());
}

} // namespace scenovar
