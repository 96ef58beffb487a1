// The frame's internals: EGL creation failures, shader programs and their lookups, the depth
// colouring on read-back pixels, merged mesh runs, depth labels, user objects, the GL error
// line and the removal flag.
#include "scenovar/gl_test_env.h"

#include "scenovar/data/coordinates.h"
#include "scenovar/data/data_sources.h"
#include "scenovar/data/depth_label_color.h"
#include "scenovar/scene/BRV3dCreateScene.h"
#include "scenovar/scene/BRV3dDrawScene.h"
#include "scenovar/scene/BRV3dShaders.h"
#include "scenovar/scene/egl_context.h"
#include "scenovar/scene/view_transforms.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace scenovar;

namespace {

// The target is declared before the handle because members are initialised in declaration order
// and CreateEglContext reads &target. Tests declare an Egl before any Scene that uses it, so
// destruction in reverse order tears the scene down while its context still exists.
struct Egl {
    BRVTarget target;
    void* handle;
    Egl(int w, int h) : target{w, h}, handle(CreateEglContext(&target)) {}
    ~Egl() { ReleaseEglContext(handle); }
};

// InitScene needs the scene that CreateScene returned, so s has to stay declared ahead of init.
// The result is kept, not asserted, because a constructor cannot return a verdict and one test
// expects initialisation to fail; 0 means success.
struct Scene {
    BRVScene* s;
    int init;
    Scene(int mode, void* egl) : s(CreateScene(mode)), init(InitScene(s, egl)) {}
    ~Scene() { DestroyScene(s); }
};

// Runs body with the scene's context current and its framebuffer bound.
template <class F>
void WithContext(BRVScene* s, F&& body) {
    // A failed ASSERT returns from this helper alone: body is skipped and the calling test carries
    // on. An ASSERT that fails inside body likewise leaves just the lambda, so the context is
    // still released afterwards.
    ASSERT_EQ(MakeSceneCurrent(s), kEglSuccess);
    body();
    ReleaseSceneCurrent(s);
}

// Needs a current context, so it is called from inside WithContext. OpenGL counts y from the
// bottom row, so (2, 2) lies near the lower left corner.
std::vector<uint8_t> ReadPixel(int x, int y) {
    std::vector<uint8_t> p(4, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    return p;
}

// One step of slack per channel absorbs the rounding from float colours to 8 bits. Alpha is not
// compared.
bool Near(const std::vector<uint8_t>& p, int r, int g, int b) {
    return std::abs(p[0] - r) <= 1 && std::abs(p[1] - g) <= 1 && std::abs(p[2] - b) <= 1;
}

} // namespace

TEST(ScenovarEgl, EveryFailedStepGivesNoHandle) {
    ASSERT_TRUE(scenovar_test::kSoftwareGlPrepared);
    const BRVTarget target{100, 50};
    for (EglStep step : {kEglStepDisplay, kEglStepInitialize, kEglStepConfig, kEglStepContext,
                         kEglStepMakeCurrent, kEglStepFramebuffer}) {
        // Makes creation fail at the chosen step. Whatever was set up before that step has to be
        // undone, which shows here as a null handle and no context left current.
        SetEglFailureStep(step);
        EXPECT_EQ(CreateEglContext(&target), nullptr) << "step " << step;
        EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT) << "step " << step;
    }
    // The failure step is a setting outside the handle and stays in force, so it must be cleared
    // before a creation that is meant to succeed.
    SetEglFailureStep(kEglStepNone);
    void* handle = CreateEglContext(&target);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(FindEglHandle(handle)->width, 100);
    EXPECT_EQ(FindEglHandle(handle)->height, 50);
    ReleaseEglContext(handle);
    // The released pointer serves purely as a lookup key here; the lookup has to report that it is
    // no longer registered.
    EXPECT_EQ(FindEglHandle(handle), nullptr);
    // The default target.
    handle = CreateEglContext(nullptr);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(FindEglHandle(handle)->width, 1920);
    EXPECT_EQ(FindEglHandle(handle)->height, 1080);
    ReleaseEglContext(handle);
}

TEST(ScenovarShaders, SourcesUseCrLfLines) {
    for (int pair = 0; pair <= 9; ++pair) {
        for (bool vertex : {true, false}) {
            const char* text = ShaderSource(pair, vertex);
            // Pairs 2 and 4 to 8 have both a vertex and a fragment text; 0, 1, 3 and 9 must give
            // null for both.
            const bool built = pair == 2 || (pair >= 4 && pair <= 8);
            ASSERT_EQ(text != nullptr, built) << pair;
            if (!text) continue;
            const std::string s(text);
            EXPECT_EQ(s.substr(s.size() - 2), "\r\n") << pair;
            for (size_t i = 0; i < s.size(); ++i) {
                if (s[i] == '\n') {
                    ASSERT_EQ(s[i - 1], '\r') << pair << " at " << i;
                }
            }
        }
    }
    // The array size is part of the contract with callers: the drawing tests below upload 64
    // palette entries in one glUniform3fv call.
    EXPECT_NE(std::string(ShaderSource(7, true)).find("uniform vec3 aDepthColors[64];\r\n"),
              std::string::npos);
}

TEST(ScenovarShaders, ProgramsAndSelectorsByMode) {
    Egl egl(32, 32);
    ASSERT_NE(egl.handle, nullptr);
    // Selector results 1..6 (texture, text, colour, transparent, depth, line) by mode.
    struct Case {
        int mode;
        int want[6];
    };
    const Case cases[] = {{0, {1, 0, 1, 1, 1, 1}},
                          {1, {1, 0, 1, 1, 1, 1}},
                          {2, {0, 0, 0, 0, 0, 0}},
                          {3, {1, 1, 1, 0, 0, 0}},
                          {4, {1, 1, 1, 0, 0, 0}}};
    for (const Case& c : cases) {
        // One EGL handle serves all five modes in turn. The scene is destroyed at the end of each
        // round, before the next one is initialised on the same handle.
        Scene scene(c.mode, egl.handle);
        ASSERT_EQ(scene.init, 0) << c.mode;
        WithContext(scene.s, [&] {
            for (int selector = 1; selector <= 6; ++selector) {
                EXPECT_EQ(GetShaderLocations(scene.s, selector), c.want[selector - 1])
                    << "mode " << c.mode << " selector " << selector;
                if (c.want[selector - 1] == 1) {
                    // A successful selector must also make its program current in GL, and the
                    // scene's own record of the current program has to agree with what the driver
                    // reports.
                    GLint used = 0;
                    glGetIntegerv(GL_CURRENT_PROGRAM, &used);
                    EXPECT_EQ(static_cast<unsigned>(used), scene.s->shaders.current);
                    EXPECT_GE(scene.s->shaders.loc.mvp, 0);
                    EXPECT_GE(scene.s->shaders.loc.position, 0);
                }
            }
            EXPECT_EQ(GetShaderLocations(scene.s, 7), 1); // the current program again
            unsigned v = 0;
            EXPECT_EQ(CompileShader(GL_VERTEX_SHADER, 3, &v), 0); // no text for pair 3
            // The id is checked separately from the result, since a failed compile may still have
            // handed out a shader object that needs deleting.
            if (v) glDeleteShader(v);
            // Destruction's release deletes every program and shader.
            const ShaderSet built = scene.s->shaders;
            // The ids were copied beforehand, so they can still be queried whatever this call does
            // to the scene's own set.
            DeleteShaderPrograms(scene.s);
            for (int p = 0; p < kProgramCount; ++p) {
                if (built.programs[p]) {
                    // GL only marks a program for deletion while it is current, and a shader while
                    // it is attached, and such names still count as existing. These checks
                    // therefore also demand that the programs are out of use and the shaders let
                    // go.
                    EXPECT_FALSE(glIsProgram(built.programs[p]));
                }
                if (built.vertexShaders[p]) {
                    EXPECT_FALSE(glIsShader(built.vertexShaders[p]));
                }
            }
            int builtCount = 0;
            for (unsigned program : built.programs) builtCount += program != 0;
            // The counts match the selectors that answered 1: five in modes 0 and 1, three in
            // modes 3 and 4, none in mode 2. Adding a program to a mode means changing both this
            // line and the table.
            EXPECT_EQ(builtCount, c.mode == 2 ? 0 : c.mode >= 3 ? 3 : 5) << c.mode;
        });
    }
}

TEST(ScenovarShaders, DepthColouringOnReadBackPixels) {
    Egl egl(16, 16);
    Scene scene(kMode2d, egl.handle);
    ASSERT_EQ(scene.init, 0);
    BRVScene* s = scene.s;
    s->width = s->height = 16;
    WithContext(s, [&] {
        ASSERT_EQ(GetShaderLocations(s, kSelectDepth), 1);
        const ShaderLocations& l = s->shaders.loc;
        // Palette entry i has red 4 i: the pixel's red tells the index.
        std::vector<float> palette(64 * 3, 0.0f);
        // With this scale the last entry, 63, has red 252, so every index fits in 8 bits and
        // neighbours lie 4 apart, well outside the tolerance of Near.
        for (int i = 0; i < 64; ++i) palette[3 * i] = 4.0f * i / 255.0f;
        glUniform3fv(l.depthColors, 64, palette.data());
        glUniform1f(l.numDepthColors, 64.0f);
        glUniform1f(l.maxLakeDepth, 64.0f);
        glUniform1f(l.triangleDepthFactor, 1.0f);
        glUniform1f(l.depthOffset, 2.0f);
        glUniform3f(l.shoreColor, 0.0f, 1.0f, 0.0f);
        glUniform3f(l.hazardColor, 0.0f, 0.0f, 1.0f);
        glUniform3f(l.highlightColor, 1.0f, 1.0f, 1.0f);
        // Hazard and highlight depths of -100 lie far from every depth drawn below, which keeps
        // both colours out of play until they are set to real values.
        glUniform1f(l.hazardDepth, -100.0f);
        glUniform1f(l.highlightMin, -100.0f);
        glUniform1f(l.highlightMax, -100.0f);
        // The depth rides in z; the matrix flattens it so the triangle stays on screen.
        Mat4 flat = Mat4Identity();
        // Element 10 scales z in the column-major matrix. At 0 the clip-space z is 0 for any
        // depth; otherwise a vertex at z = -202, for depth 200, would be clipped away.
        flat.m[10] = 0.0f;
        glUniformMatrix4fv(l.mvp, 1, GL_FALSE, flat.m);
        // depth d (offset 2 included) -> z = -(d + 2)
        auto draw = [&](float factor, float depth) {
            glUniform1f(l.depthFactor, factor);
            const float z = -(depth + 2.0f);
            // The corners (-1, -1), (3, -1) and (-1, 3) make one triangle that covers the whole
            // viewport, so the pixel read at (8, 8) is inside it. The array is client memory,
            // valid because the draw call happens before the lambda returns.
            const float v[] = {-1, -1, z, 3, -1, z, -1, 3, z};
            glVertexAttribPointer(l.position, 3, GL_FLOAT, GL_FALSE, 0, v);
            glEnableVertexAttribArray(l.position);
            glClear(GL_COLOR_BUFFER_BIT);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            return ReadPixel(8, 8);
        };
        // The depth factor scales the palette index: factor 4 leaves depth 10 at entry 10 (red
        // 40), factor 3 turns it into entry 20 (red 80), and factor 6 turns depth 30 into entry 10
        // again. Depth 200 is held at entry 63, red 252.
        EXPECT_TRUE(Near(draw(4.0f, 10.0f), 40, 0, 0));   // unchanged
        EXPECT_TRUE(Near(draw(3.0f, 10.0f), 80, 0, 0));   // doubled
        EXPECT_TRUE(Near(draw(6.0f, 30.0f), 40, 0, 0));   // a third
        EXPECT_TRUE(Near(draw(4.0f, 0.0f), 0, 0, 0));     // at the water offset: palette
        EXPECT_TRUE(Near(draw(4.0f, -0.01f), 0, 255, 0)); // just above it: land
        EXPECT_TRUE(Near(draw(4.0f, 200.0f), 252, 0, 0)); // beyond the deepest: last colour
        // Hazard before highlight.
        glUniform1f(l.hazardDepth, 5.0f);
        glUniform1f(l.highlightMin, 3.0f);
        glUniform1f(l.highlightMax, 8.0f);
        // Depth 5 meets the hazard limit and also lies in the highlight range 3 to 8, so blue
        // shows which test wins. Depth 7 is in the highlight range alone, and depth 9 is past both
        // and returns to entry 9, red 36.
        EXPECT_TRUE(Near(draw(4.0f, 5.0f), 0, 0, 255));
        EXPECT_TRUE(Near(draw(4.0f, 7.0f), 255, 255, 255));
        EXPECT_TRUE(Near(draw(4.0f, 9.0f), 36, 0, 0));
        glDisableVertexAttribArray(l.position);
    });
}

TEST(ScenovarFrameInternals, MeshRunsMergeByKindAndStayInTheTile) {
    struct Case {
        std::vector<int16_t> runs;
        int vertices;
        std::vector<MeshDraw> want;
    };
    // A positive run is a triangle list, a negative one a strip of that many vertices. Neighbours
    // of one kind join: 4 + 6 give a list of 10, then 5 + 3 a strip of 8 starting at 10, then a
    // list of 3 at 18. With 12 vertices the strip is cut to 2 and the last run vanishes. Zero runs
    // are passed over without splitting a group, and -32768 needs a type wider than int16_t to be
    // negated.
    const Case cases[] = {
        {{4, 6, -5, -3, 3}, 21, {{false, 0, 10}, {true, 10, 8}, {false, 18, 3}}},
        {{4, 6, -5, -3, 3}, 12, {{false, 0, 10}, {true, 10, 2}}}, // runs past the vertices
        {{0, -4, -2}, 6, {{true, 0, 6}}},
        {{3, 0, 3, -3}, 9, {{false, 0, 6}, {true, 6, 3}}},
        {{-32768, 3}, 10, {{true, 0, 10}}},
        {{5}, 0, {}},
    };
    for (const Case& c : cases) {
        std::vector<MeshDraw> got;
        PlanMeshRuns(c.runs.data(), static_cast<int>(c.runs.size()), c.vertices, &got);
        // The loop below indexes want by the size of got, so a difference in size has to stop the
        // test here.
        ASSERT_EQ(got.size(), c.want.size()) << c.runs.size() << " runs";
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].strip, c.want[i].strip);
            EXPECT_EQ(got[i].first, c.want[i].first);
            EXPECT_EQ(got[i].count, c.want[i].count);
        }
    }
}

TEST(ScenovarFrameInternals, DepthLabelTextsAnglesAndChoice) {
    BRVScene* s = CreateScene(kMode2d);
    ASSERT_NE(s, nullptr);
    LibraryGlobals& g = Globals();
    // The units and the water offset changed below belong to the whole library, so a copy is kept
    // and written back at the end for the tests that follow.
    const LibraryGlobals saved = g;
    // Depth 33 with angle 70 (flipped), 130 (flipped back) and 10.
    const uint8_t stream[] = {33, 70, 1, 2, 128, 0, 33, 130, 3, 4, 130, 64, 33, 10, 5, 6, 128, 0};
    g.depthUnits = 1;
    // These records take six bytes each, beginning with depth, angle, x and y. Angles count 256
    // steps to a full turn, and a flip adds 128: 70 becomes 198, and 130 becomes 258, which wraps
    // to 2. Angle 10 already reads upright and is kept.
    auto labels = CollectDepthLabels(s, stream, sizeof stream, 1.0);
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0].text, "10.1");
    EXPECT_EQ(labels[0].angle, 198);
    EXPECT_EQ(labels[1].angle, 2);
    EXPECT_EQ(labels[1].inclination, 2);
    EXPECT_EQ(labels[2].angle, 10);
    EXPECT_EQ(labels[0].x, 1);
    EXPECT_EQ(labels[0].y, 2);
    // These locales write a decimal comma, while the label must keep its point. setlocale returns
    // null if a locale is not installed, and the check is then skipped. The locale is
    // process-wide, so it is set back to "C".
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "fr_FR.UTF-8")) {
        EXPECT_EQ(CollectDepthLabels(s, stream, 6, 1.0)[0].text, "10.1");
        std::setlocale(LC_ALL, "C");
    }
    g.depthUnits = 0;
    EXPECT_EQ(CollectDepthLabels(s, stream, 6, 1.0)[0].text, "33");
    // The view's share of the angle: rotation 90 is 64 steps, so 10 lies at 74 and turns.
    s->rotation = 90.0f;
    // Offset 12 picks the third record. Its view angle of 74 decides the flip, but the stored
    // result is the label's own angle plus 128, so 10 becomes 138. A rotation of -270 is the same
    // turn and must give the same answer.
    EXPECT_EQ(CollectDepthLabels(s, stream + 12, 6, 1.0)[0].angle, 138);
    s->rotation = -270.0f;
    EXPECT_EQ(CollectDepthLabels(s, stream + 12, 6, 1.0)[0].angle, 138);
    s->rotation = 0.0f;
    // Two-byte depth plus the water offset; colour is the depth-label grey.
    g.waterOffset = 3;
    // A first byte with its high bit set announces a two-byte depth and makes the record seven
    // bytes long. Read as a signed byte 0x81 is -127, so the depth is 127 * 128 + 5 = 16261, and
    // the water offset of 3 makes it 16264.
    const uint8_t deep[] = {0x81, 5, 0, 0, 0, 128, 0};
    labels = CollectDepthLabels(s, deep, sizeof deep, 1.0);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].depth, 127 * 128 + 5 + 3);
    EXPECT_EQ(labels[0].colour.red, DepthLabelColor(16264, s->depthColorFactor).red);
    // The offset is part of a label's depth, so it must go back to 0 here: 33 is divisible by 11,
    // but 33 + 3 would not be, and the visibility check below would fail.
    g.waterOffset = 0;
    // Visibility: only depths it divides; 0 shows none. Density: every n-th label.
    s->depthContourVisibility = 11;
    EXPECT_EQ(CollectDepthLabels(s, stream, sizeof stream, 1.0).size(), 3u);
    s->depthContourVisibility = 5;
    EXPECT_EQ(CollectDepthLabels(s, stream, sizeof stream, 1.0).size(), 0u);
    // Zero must be handled before the divisibility test, because a remainder by zero is undefined.
    s->depthContourVisibility = 0;
    EXPECT_EQ(CollectDepthLabels(s, stream, sizeof stream, 1.0).size(), 0u);
    s->depthContourVisibility = 1;
    SetContourTextDensity(s, 1); // stored as 2: the first and third
    labels = CollectDepthLabels(s, stream, sizeof stream, 1.0);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[1].angle, 10);
    SetContourTextDensity(s, 0); // stored 0 draws every label instead of dividing by zero
    EXPECT_EQ(CollectDepthLabels(s, stream, sizeof stream, 1.0).size(), 3u);
    // Depths of 0 and below are not labelled.
    const uint8_t zero[] = {0, 10, 0, 0, 128, 0};
    EXPECT_TRUE(CollectDepthLabels(s, zero, sizeof zero, 1.0).empty());
    g = saved;
    DestroyScene(s);
}

TEST(ScenovarFrameInternals, DepthLabelGrey) {
    struct Case {
        int index;
        float factor;
        float grey;
    };
    const Case cases[] = {{400, 4.0f, 155 / 255.0f},
                          {400, 3.0f, 55 / 255.0f},
                          {400, 6.0f, (255 - 100 / 3.0f) / 255.0f},
                          {4000, 4.0f, 0.0f},
                          {3, 4.0f, 1.0f}};
    // A quarter of the index, as a whole number, is scaled by the factor and taken from 255. Index
    // 400 gives 100, so factor 4 leaves 155, factor 3 takes off 200 and leaves 55, and factor 6
    // takes off a third of 100. Index 4000 would go negative and stops at 0, while index 3 has a
    // quarter of 0 and stays at 1.0.
    for (const Case& c : cases) {
        const CLR colour = DepthLabelColor(c.index, c.factor);
        EXPECT_NEAR(colour.red, c.grey, 1e-6) << c.index << " " << c.factor;
        EXPECT_EQ(colour.green, colour.red);
        // Blue stays at 1.0 even where red and green fall to 0.
        EXPECT_EQ(colour.blue, 1.0f);
    }
}

TEST(ScenovarFrameInternals, BadLabelStreamsAndRunListsStayInBounds) {
    BRVScene* s = CreateScene(kMode3d);
    ASSERT_NE(s, nullptr);
    std::vector<uint8_t> stream;
    // Alternates six-byte records with seven-byte ones, whose first byte 0x82 has the high bit
    // set. That makes 130 bytes, so the truncations below cut through both forms at every
    // position.
    for (int i = 0; i < 20; ++i) {
        const uint8_t label[] = {static_cast<uint8_t>(i % 2 ? 0x82 : 40), 7, 1, 2, 3, 4, 5};
        stream.insert(stream.end(), label, label + (i % 2 ? 7 : 6));
    }
    // Every truncation, each copied into a block of exactly its size.
    for (size_t n = 0; n <= stream.size(); ++n) {
        // A heap block of exactly n bytes lets a memory checker catch a read even one byte past
        // the end, which spare room in a vector could hide. For n = 0 a single byte is allocated,
        // but the length passed is still 0.
        std::unique_ptr<uint8_t[]> block(new uint8_t[n ? n : 1]);
        std::memcpy(block.get(), stream.data(), n);
        const auto labels = CollectDepthLabels(s, block.get(), n, 2.0);
        EXPECT_LE(labels.size(), 20u);
    }
    // The fixed seed repeats the same sequence in every run, so a failure can be reproduced.
    std::mt19937 random(4242);
    for (int round = 0; round < 500; ++round) {
        const size_t n = random() % 64;
        std::unique_ptr<uint8_t[]> block(new uint8_t[n ? n : 1]);
        for (size_t i = 0; i < n; ++i) block[i] = static_cast<uint8_t>(random());
        CollectDepthLabels(s, block.get(), n, 1.0);
        // Runs of any sign and size against a small tile.
        const int runCount = static_cast<int>(random() % 12);
        std::unique_ptr<int16_t[]> runs(new int16_t[runCount ? runCount : 1]);
        for (int i = 0; i < runCount; ++i) runs[i] = static_cast<int16_t>(random());
        const int vertices = static_cast<int>(random() % 100);
        std::vector<MeshDraw> draws;
        PlanMeshRuns(runs.get(), runCount, vertices, &draws);
        for (const MeshDraw& d : draws) {
            // Whatever the runs contain, a planned draw is never empty and stays within the tile's
            // vertices, because its range goes to GL as it stands.
            ASSERT_GT(d.count, 0);
            ASSERT_GE(d.first, 0);
            ASSERT_LE(d.first + d.count, vertices);
        }
    }
    DestroyScene(s);
}

TEST(ScenovarFrameInternals, UserObjectsDrawnThroughTheFrame) {
    Egl egl(100, 50);
    Scene scene(kMode2d, egl.handle);
    ASSERT_EQ(scene.init, 0);
    BRVScene* s = scene.s;
    s->width = 100;
    s->height = 50;
    s->background = CLR{1.0f, 1.0f, 1.0f};
    const double lat = 57.7, lon = 11.9;
    MercatorLatLonToPixel(kBaseLevel, lat, lon, &s->baseX, &s->baseY);
    // A horizontal line 22 base units from the camera, 40 either side.
    double lineLat = 0, lineLon = 0, x0Lat = 0, x0Lon = 0;
    MercatorBaseToLatLon(s->baseX - 40, s->baseY - 22, &x0Lat, &x0Lon);
    MercatorBaseToLatLon(s->baseX + 40, s->baseY - 22, &lineLat, &lineLon);
    double ly = 0, lx = 0;
    // The end point is converted back from latitude and longitude, as the object's own points have
    // to be, so the view is placed by the position after rounding and not by the intended offset
    // of -22.
    MercatorLatLonToPixel(kBaseLevel, lineLat, lineLon, &lx, &ly);
    const float dy = static_cast<float>(ly - s->baseY);
    // The view: 100 x 50 base units with the line 3 units above the bottom edge.
    s->viewProjection = Mat4Ortho(-50, 50, dy - 3, dy + 47, -1000, 1000);
    const BRVLLEPoint points[2] = {{x0Lat, x0Lon, 0, 0}, {lineLat, lineLon, 0, 0}};
    ASSERT_GT(AddUserPolyline(s, 2, points, 3, 0, 3.0f, CLR{1.0f, 1.0f, 0.0f}), 0);
    // A box marker of size 10 at the view's centre (black: objects of kind 1 take no colour).
    double cLat = 0, cLon = 0;
    MercatorBaseToLatLon(s->baseX, s->baseY + dy + 22, &cLat, &cLon);
    ASSERT_GT(AddUserObject(s, BRVLLEPoint{cLat, cLon, 0, 0}, 0.0f, 1, 0, 10.0f), 0);

    // The hooks are shared by all scenes. Here the 2D pass is replaced by user objects alone, so
    // nothing else colours the pixels, and the defaults return straight after the draw, before any
    // check.
    FrameHooks().draw2d = [](BRVScene* scene) { DrawUserObjects(scene); };
    std::vector<uint8_t> buffer(100 * 50 * 4, 0);
    const int result = DrawToBuffer(s, buffer.data());
    FrameHooks() = FramePassHooks{};
    EXPECT_EQ(result, 0);
    // Row 0 of the buffer is the bottom of the picture, which is why the line near the lower edge
    // is expected in rows below 6.
    auto pixel = [&](int x, int y) { return &buffer[4 * (y * 100 + x)]; };
    int yellowRows = 0;
    for (int y = 0; y < 50; ++y) {
        const uint8_t* p = pixel(50, y);
        if (p[0] > 250 && p[1] > 250 && p[2] < 5) {
            ++yellowRows;
            EXPECT_LT(y, 6) << "line at row " << y;
        }
    }
    EXPECT_GE(yellowRows, 1);
    // Row 45 lies above both the line and the marker, so it must show the white background.
    const uint8_t* top = pixel(50, 45);
    EXPECT_TRUE(top[0] > 250 && top[1] > 250 && top[2] > 250);
    const uint8_t* centre = pixel(50, 25);
    EXPECT_TRUE(centre[0] < 5 && centre[1] < 5 && centre[2] < 5);
    // The state every frame leaves.
    WithContext(s, [&] {
        // A frame has to end with no array buffer bound, the colour program current and the
        // position attribute disabled. A buffer left bound would turn a later client-memory vertex
        // pointer into an offset into that buffer.
        GLint value = -1;
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &value);
        EXPECT_EQ(value, 0);
        glGetIntegerv(GL_CURRENT_PROGRAM, &value);
        EXPECT_EQ(static_cast<unsigned>(value), s->shaders.programs[kProgramColour]);
        glGetVertexAttribiv(s->shaders.loc.position, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &value);
        EXPECT_EQ(value, 0);
    });
}

TEST(ScenovarFrameInternals, GlErrorLineNamesTheUnit) {
    Egl egl(8, 8);
    Scene scene(kMode2d, egl.handle);
    ASSERT_EQ(scene.init, 0);
    WithContext(scene.s, [&] {
        ASSERT_EQ(GetShaderLocations(scene.s, kSelectColour), 1);
        testing::internal::CaptureStderr();
        // Setting a uniform at a location the current program does not have raises
        // GL_INVALID_OPERATION, which is 0x0502 or 1282. Capture starts just before this call so
        // that the message is the first text in it.
        SetObjectMatrix(scene.s, 0, 0, 4321, 1.0f, 0.0f, 0); // no such uniform
        const std::string err = testing::internal::GetCapturedStderr();
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The source line number after the colon is left open.
        EXPECT_EQ(err.rfind("glGetError() = 1282 (0x00000502) at BRV3dDrawScene.cpp:", 0), 0u)
            << err;
        EXPECT_EQ(err.back(), '\n');
    });
}

TEST(ScenovarFrameInternals, RemovalFlagStopsEveryDraw) {
    Egl egl(8, 8);
    Scene scene(kModeNone, egl.handle);
    ASSERT_EQ(scene.init, 0);
    scene.s->width = scene.s->height = 8;
    // The fill value makes any write visible: while the flag is set, the buffer must come back
    // untouched even though the call returns 0.
    std::vector<uint8_t> buffer(8 * 8 * 4, 0xA5);
    g_sourcesBeingRemoved.store(1);
    EXPECT_EQ(DrawToBuffer(scene.s, buffer.data()), 0);
    EXPECT_EQ(DrawFrame(scene.s), 0);
    EXPECT_EQ(GatherShoreline(scene.s), 0);
    g_sourcesBeingRemoved.store(0);
    for (uint8_t b : buffer) ASSERT_EQ(b, 0xA5);
    // A draw that is turned away must still leave the scene marked as not busy. The flag is down
    // again, so the next call really draws, and the first pixel's alpha becomes 255.
    EXPECT_EQ(scene.s->busy.load(), 0);
    EXPECT_EQ(DrawToBuffer(scene.s, buffer.data()), 0);
    EXPECT_EQ(buffer[3], 255);
}

TEST(ScenovarFrameInternals, MatricesPlaceTilesAndObjects) {
    BRVScene* s = CreateScene(kMode2d);
    s->baseX = 1000;
    s->baseY = 2000;
    MeshTile tile;
    tile.scaleFactor = 32;
    tile.originX = 1100;
    tile.originY = 1900;
    // A vertex at (x, y) lands at origin + (x, y) t / p, relative to the camera.
    Mat4 m = TileModelMatrix(s, &tile, 16, 1.0f);
    // The scale is 32 / 16 = 2, so a vertex coordinate of 5 moves 10 units. The tile's origin lies
    // at 1100 - 1000 = 100 from the camera in x and 1900 - 2000 = -100 in y.
    EXPECT_FLOAT_EQ(m.m[0] * 5 + m.m[12], 100 + 10);
    EXPECT_FLOAT_EQ(m.m[5] * 5 + m.m[13], -100 + 10);
    // Without a tile the origin counts as 0, leaving just the camera's offset of -1000.
    m = TileModelMatrix(s, nullptr, 16, 1.0f);
    EXPECT_FLOAT_EQ(m.m[12], -1000);
    // An object turned by 90 degrees: its x axis points up.
    m = ObjectModelMatrix(s, 1010, 2020, 2.0f, 90.0f, 0);
    EXPECT_NEAR(m.m[1], 2.0f, 1e-3);
    EXPECT_NEAR(m.m[12], 10.0f, 1e-4);
    EXPECT_NEAR(m.m[13], 20.0f, 1e-4);
    // In 3D, objects are placed from the scene's first base point, not the camera, in units of
    // 1024: (1924 - 900) / 1024 = 1, and the same for y.
    s->mode = kMode3d;
    s->firstBaseX = 900;
    s->firstBaseY = 1900;
    m = ObjectModelMatrix(s, 1924, 2924, 1.0f, 0.0f, 0);
    EXPECT_NEAR(m.m[12], 1.0f, 1e-6);
    EXPECT_NEAR(m.m[13], 1.0f, 1e-6);
    DestroyScene(s);
}

TEST(ScenovarFrameInternals, TileMeshDrawsMergedRunsFromShortPositions) {
    Egl egl(16, 16);
    Scene scene(kMode2d, egl.handle);
    ASSERT_EQ(scene.init, 0);
    BRVScene* s = scene.s;
    s->width = s->height = 16;
    s->viewProjection = Mat4Ortho(-8, 8, -8, 8, -1000, 1000);
    // A 16 x 16 square at depth 10, scaled 1:1 into the view.
    const int16_t positions[] = {0, 0, -10, 16, 0, -10, 0, 16, -10, 16, 16, -10};
    MeshTile tile;
    tile.scaleFactor = 16;
    tile.originX = -8;
    tile.originY = -8;
    tile.positions = positions;
    struct Case {
        std::vector<int16_t> runs;
        int vertices;
        bool topRightDrawn;
    };
    // Two strips of 2 draw nothing alone: merged they are the square.
    const Case cases[] = {{{-4}, 4, true}, {{-2, -2}, 4, true}, {{-4}, 3, false}};
    WithContext(s, [&] {
        ASSERT_EQ(GetShaderLocations(s, kSelectDepth), 1);
        const ShaderLocations& l = s->shaders.loc;
        std::vector<float> palette(64 * 3, 0.0f);
        for (int i = 0; i < 64; ++i) palette[3 * i] = 4.0f * i / 255.0f;
        glUniform3fv(l.depthColors, 64, palette.data());
        glUniform1f(l.numDepthColors, 64.0f);
        glUniform1f(l.maxLakeDepth, 64.0f);
        glUniform1f(l.triangleDepthFactor, 1.0f);
        // Factor 4 leaves the index unscaled, so depth 10 reads as entry 10 with red 40.
        glUniform1f(l.depthFactor, 4.0f);
        glUniform1f(l.hazardDepth, -100.0f);
        glUniform1f(l.highlightMin, -100.0f);
        glUniform1f(l.highlightMax, -100.0f);
        SetupViewMatrices(s, &tile, l.mvp, 16, 1.0f);
        for (const Case& c : cases) {
            // The tile borrows the run list and does not own it; the pointer is good for this
            // round because cases outlives the draw.
            tile.runs = c.runs.data();
            tile.runCount = static_cast<int>(c.runs.size());
            tile.vertexCount = c.vertices;
            // Clearing to blue keeps an undrawn pixel distinct from the expected red, and wipes
            // the previous case's square.
            glClearColor(0, 0, 1, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            DrawTileMesh(s, tile);
            EXPECT_TRUE(Near(ReadPixel(2, 2), 40, 0, 0)) << c.runs.size() << " " << c.vertices;
            EXPECT_EQ(Near(ReadPixel(13, 13), 40, 0, 0), c.topRightDrawn)
                << c.runs.size() << " " << c.vertices;
        }
        LeaveFrameState(s);
    });
}

TEST(ScenovarShaders, FailedCompileStopsTheBuildAndFailsALegacyInit) {
    Egl egl(8, 8);
    // The replacement text applies to every scene initialised from now on, so both scenes below
    // meet the broken fragment shader, and it has to be withdrawn before the compile at the end of
    // the test.
    OverrideShaderSource(4, false, "precision mediump float;\r\nvoid main() { broken }\r\n");
    testing::internal::CaptureStderr();
    int legacyInit = -1;
    {
        // The inner block destroys the legacy scene before the 2D scene is set up on the same
        // handle; only its result is carried out.
        Scene legacy(kModeLegacy2d, egl.handle);
        legacyInit = legacy.init;
    }
    Scene twoD(kMode2d, egl.handle);
    const std::string err = testing::internal::GetCapturedStderr();
    OverrideShaderSource(4, false, nullptr);
    EXPECT_EQ(legacyInit, kInitFailed);
    EXPECT_NE(err.find("shader pair 4 (fragment) did not compile: "), std::string::npos) << err;
    // A 2D scene goes on: the colour program before the broken texture program is built, the
    // programs after it are not.
    EXPECT_EQ(twoD.init, 0);
    WithContext(twoD.s, [&] {
        EXPECT_EQ(GetShaderLocations(twoD.s, kSelectColour), 1);
        EXPECT_EQ(GetShaderLocations(twoD.s, kSelectTexture), 0);
        EXPECT_EQ(GetShaderLocations(twoD.s, kSelectLine), 0);
        EXPECT_EQ(GetShaderLocations(twoD.s, kSelectDepth), 0);
        unsigned shader = 0;
        EXPECT_EQ(CompileShader(GL_FRAGMENT_SHADER, 4, &shader), 1); // the text is back
        glDeleteShader(shader);
    });
}
