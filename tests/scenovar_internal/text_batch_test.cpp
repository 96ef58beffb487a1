// The scene's fonts, text batch and bitmap symbols: loading and sharing the 25 fonts, the size
// choice, placement and turning of texts, halos, batch limits, symbol slots and file names,
// text read back from a frame, and the depth-label strokes.
#include "text_test_support.h"

#include "scenovar/data/data_sources.h"
#include "scenovar/scene/BRV3dCreateScene.h"
#include "scenovar/scene/BRV3dDrawScene.h"
#include "scenovar/scene/BRV3dShaders.h"
#include "scenovar/scene/LoadBRVTileData.h"

#include <GLES2/gl2.h>

#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

using namespace scenovar;
using namespace text_test;

namespace {

// A card folder as the first data source, with the test fonts when asked.
struct CardFolder {
    // The destructor body runs before this member is destroyed, so the data source entry is
    // emptied first and the folder removed after.
    TextTempDir dir;
    explicit CardFolder(bool fonts) {
        if (fonts) {
            std::filesystem::create_directories(dir.path / "fonts");
            for (const char* name : {"font1_1.fnt", "font1_1_0.tga"})
                std::filesystem::copy_file(std::string(SCENOVAR_TEST_FONTS) + "/" + name,
                                           dir.path / "fonts" / name);
        }
        BRVDataSource& source = Sources().sources[0];
        // The slash has to be there: SymbolFileName puts folder and file name together as they
        // are, "/nowhere/" and "AB7.bmp" giving "/nowhere/AB7.bmp".
        const std::string folder = dir.path.string() + "/";
        std::snprintf(source.folder, sizeof source.folder, "%s", folder.c_str());
        std::snprintf(source.prefix, sizeof source.prefix, "AB");
    }
    // The source table outlives the test, so entry 0 goes back to its default and the next test
    // does not look into a deleted folder.
    ~CardFolder() { Sources().sources[0] = BRVDataSource{}; }
};

// Members are initialised in the order declared: the target must exist before its address goes to
// CreateEglContext. Tests declare their CardFolder before this struct, since InitScene loads the
// fonts from it.
struct LegacyScene {
    BRVTarget target{64, 64};
    void* egl;
    BRVScene* s;
    int init;
    LegacyScene() : egl(CreateEglContext(&target)), s(CreateScene(kModeLegacy2d)) {
        // GoogleTest allows one stdout capture at a time, so a test must not hold its own while it
        // builds a LegacyScene.
        testing::internal::CaptureStdout(); // the page reader's line
        init = InitScene(s, egl);
        testing::internal::GetCapturedStdout();
        s->width = s->height = 64;
    }
    // Reverse of the construction: the scene goes while its EGL context still exists.
    ~LegacyScene() {
        DestroyScene(s);
        ReleaseEglContext(egl);
    }
};

// Runs the body with the scene's context current. An ASSERT failing inside the body returns from
// the lambda alone, so the release below still happens; if the context cannot be made current, the
// body is skipped and the test goes on after the call.
template <class F>
void Current(BRVScene* s, F&& body) {
    ASSERT_EQ(MakeSceneCurrent(s), kEglSuccess);
    body();
    ReleaseSceneCurrent(s);
}

} // namespace

TEST(ScenovarTextBatch, FontsLoadOnceAndFillTheTable) {
    ASSERT_TRUE(scenovar_test::kSoftwareGlPrepared);
    CardFolder card(true);
    LegacyScene scene;
    ASSERT_EQ(scene.init, 0);
    TextResources* t = scene.s->text;
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->fonts[0]);
    EXPECT_TRUE(t->fonts[0]->m_ready);
    EXPECT_EQ(t->fontHeights[0], 15 - 1); // sample text's layout height less one
    // The folder holds font1_1 alone, so all 25 entries share one object. Whoever frees the table
    // has to free that pointer once, not per entry.
    for (int i = 1; i < kFontEntries; ++i) {
        EXPECT_EQ(t->fonts[i], t->fonts[0]) << i; // every gap takes family 1, size 1
        EXPECT_EQ(t->fontHeights[i], t->fontHeights[0]);
    }
    Base::COglBRVFont* first = t->fonts[0];
    LoadFonts(scene.s); // once only
    EXPECT_EQ(t->fonts[0], first);
}

// Entry 0 stays null although fonts were loaded, so a null first entry must not be taken as the
// sign that loading is still to be done.
TEST(ScenovarTextBatch, ASetWithoutTheFirstFontIsLoadedOnceForEveryInit) {
    ASSERT_TRUE(scenovar_test::kSoftwareGlPrepared);
    CardFolder card(false);
    // Family 1 has size 2 only: entry 0 stays empty.
    std::filesystem::create_directories(card.dir.path / "fonts");
    for (const auto& [from, to] :
         {std::pair{"font1_1.fnt", "font1_2.fnt"}, std::pair{"font1_1_0.tga", "font1_2_0.tga"}})
        std::filesystem::copy_file(std::string(SCENOVAR_TEST_FONTS) + "/" + from,
                                   card.dir.path / "fonts" / to);
    LegacyScene scene;
    ASSERT_EQ(scene.init, 0);
    TextResources* t = scene.s->text;
    ASSERT_TRUE(t);
    EXPECT_EQ(t->fonts[0], nullptr);
    ASSERT_NE(t->fonts[1], nullptr);
    EXPECT_TRUE(t->fonts[1]->m_ready);
    // A copy of the pointers, shared ones included, so that the second InitScene can be compared
    // entry by entry.
    std::vector<Base::COglBRVFont*> loaded(std::begin(t->fonts), std::end(t->fonts));

    // Initialising the scene again keeps the set it has: nothing loaded twice, nothing lost
    // (the leak check of the sanitised run sees any font dropped here).
    testing::internal::CaptureStdout();
    EXPECT_EQ(InitScene(scene.s, scene.egl), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::vector<Base::COglBRVFont*>(std::begin(t->fonts), std::end(t->fonts)), loaded);
}

TEST(ScenovarTextBatch, WithoutFontsTextsAreNotDrawn) {
    CardFolder card(false);
    LegacyScene scene;
    // Missing fonts are no error for InitScene: it still gives 0 and the text resources exist with
    // null entries.
    EXPECT_EQ(scene.init, 0);
    ASSERT_TRUE(scene.s->text);
    for (Base::COglBRVFont* font : scene.s->text->fonts) EXPECT_EQ(font, nullptr);
    Current(scene.s, [&] { AddTextToBatch(scene.s, 0, "AB", 2, 10, 10, 0, 0, 14.0f, 0); });
    EXPECT_EQ(scene.s->text->glyphCount, 0);
}

TEST(ScenovarTextBatch, SizeChoiceAndMeasuredBox) {
    CardFolder card(true);
    LegacyScene scene;
    TextResources* t = scene.s->text;
    ASSERT_TRUE(t);
    const int heights[5] = {10, 12, 15, 19, 24};
    // Family argument 1 reads entries 5 to 9, so it counts from 0 with five sizes each. Just the
    // heights are replaced; the font pointers stay as loaded.
    std::copy(heights, heights + 5, t->fontHeights + 5); // family 2
    struct Case {
        float wanted;
        int index;
        float scale;
    } cases[] = {{15, 2, 1.0f}, {11, 0, 1.1f}, {5, 0, 0.5f}, {30, 4, 1.25f}, {18, 3, 18 / 19.0f}};
    // The scale is wanted size over chosen height. 11 lies midway between 10 and 12 and takes the
    // lower, 11 / 10 = 1.1; 18 is nearer to 19 than to 15, giving 18 / 19; 5 and 30 lie outside
    // the range and take the end entries, 5 / 10 = 0.5 and 30 / 24 = 1.25.
    for (const Case& c : cases) {
        float scale = 0;
        EXPECT_EQ(SelectFontSize(scene.s, 1, c.wanted, &scale), c.index) << c.wanted;
        EXPECT_FLOAT_EQ(scale, c.scale) << c.wanted;
    }
    float scale = 0;
    EXPECT_EQ(SelectFontSize(scene.s, 9, 13.0f, &scale), 0); // family 9 is family 5 (all 14)
    // With five equal heights of 14, a size below them takes the first entry and a size above them
    // the last.
    EXPECT_EQ(SelectFontSize(scene.s, 9, 15.0f, &scale), 4);
    int box[4];
    MeasureText(scene.s, 0, "AB", 2, 100, 50, 14.0f, box);
    int w = 0, h = 0;
    // Scale 1 fits here because the wanted 14 equals the height of entry 0.
    t->fonts[0]->bGetTextExtent("AB", 2, 1.0f, &w, &h);
    // Half the width plus one pixel on each side, but the full height above and below the anchor.
    // The halving is in integers: a width of 21 gives 10, so the box runs from 89 to 111.
    EXPECT_EQ(box[0], 100 - w / 2 - 1);
    EXPECT_EQ(box[2], 100 + w / 2 + 1);
    EXPECT_EQ(box[1], 50 - h);
    EXPECT_EQ(box[3], 50 + h);
}

TEST(ScenovarTextBatch, PlacementTurnsHalosAndLimits) {
    CardFolder card(true);
    LegacyScene scene;
    BRVScene* s = scene.s;
    TextResources* t = s->text;
    ASSERT_TRUE(t && t->fonts[0]);
    Current(s, [&] {
        // 180 degrees with kind 1 is turned upright; with kind -1 it stays upside down.
        AddTextToBatch(s, 0, "AB", 2, 32, 32, 1800, 1, 14.0f, 0);
        EXPECT_LT(t->glyphs[5], 32.0f); // first glyph's left edge, left of the anchor
        // Empties the batch so that the next text starts at quad 0 again; otherwise glyphs[5]
        // would still belong to the text before. Angles are in tenths of a degree, 1800 being half
        // a turn.
        FlushTextBatch(s, 3, 0);
        AddTextToBatch(s, 0, "AB", 2, 32, 32, 1800, -1, 14.0f, 0);
        EXPECT_GT(t->glyphs[5], 32.0f);
        FlushTextBatch(s, 3, 0);
        AddTextToBatch(s, 0, "", 0, 32, 32, 0, 0, 14.0f, 0x00FF00);
        EXPECT_EQ(t->glyphCount, 0);

        // Halo: four copies shifted by one pixel, carrying the colour; none for colour 0.
        AddTextToBatch(s, 0, "A", 1, 32, 32, 0, -1, 14.0f, 0);
        EXPECT_EQ(t->haloCount, 0);
        AddTextToBatch(s, 0, "A", 1, 32, 32, 0, -1, 14.0f, 0x00FF0080);
        // The count is of glyphs with a halo, not of the four copies made for each.
        EXPECT_EQ(t->haloCount, 1);
        float first[2], glyph[2];
        std::memcpy(first, t->halos.get(), 8);
        // The "A" without halo took quad 0, so the glyph belonging to the first halo is quad 1,
        // one kQuadFloats further on.
        std::memcpy(glyph, t->glyphs.get() + Base::kQuadFloats, 8);
        EXPECT_FLOAT_EQ(first[0], glyph[0] + 1);
        EXPECT_FLOAT_EQ(first[1], glyph[1] + 1);
        // The colour sits in bytes 20 to 23, low byte first: 0x00FF0080 becomes 80, 00, FF, 00.
        EXPECT_EQ(t->halos[20], 0x80);
        EXPECT_EQ(t->halos[21], 0x00);
        EXPECT_EQ(t->halos[22], 0xFF);
        EXPECT_EQ(t->halos[23], 0x00);
        FlushTextBatch(s, 3, 0);
        EXPECT_EQ(t->haloCount, 0);

        // 2,045 glyphs waiting and a text of 10: the 2,045 are drawn first, the 10 wait.
        const std::string many(2045, 'A'), ten(10, 'B');
        AddTextToBatch(s, 0, many.c_str(), 2045, 32, 32, 0, -1, 14.0f, 0);
        // 2,045 + 10 = 2,055 glyphs do not fit one batch, so the second text has to cause exactly
        // one draw before it is stored.
        const int calls = t->drawCalls;
        AddTextToBatch(s, 0, ten.c_str(), 10, 32, 32, 0, -1, 14.0f, 0);
        EXPECT_EQ(t->drawCalls, calls + 1);
        EXPECT_EQ(t->glyphCount, 10);
        // A text longer than a batch is cut to one batch.
        const std::string huge(5000, 'A');
        AddTextToBatch(s, 0, huge.c_str(), 5000, 32, 32, 0, -1, 14.0f, 0x10);
        EXPECT_EQ(t->glyphCount, kBatchGlyphs);
        EXPECT_EQ(t->haloCount, 0); // its halos went out with the flush of the ten
        FlushTextBatch(s, 1, 0x0000FF);
        EXPECT_EQ(t->glyphCount, 0);
        EXPECT_EQ(t->batchColour, 0x0000FF);
        // Without the text program nothing is drawn, yet full batches still empty.
        const unsigned program = s->shaders.programs[kProgramText];
        // The program number is kept in a local and put back below, so the scene gets its own
        // program again before the last flush and its destruction.
        s->shaders.programs[kProgramText] = 0;
        for (int i = 0; i < 3; ++i)
            AddTextToBatch(s, 0, huge.c_str(), 5000, 32, 32, 0, -1, 14.0f, 0x10);
        // Each of the three texts fills a batch, so the count stays at one batch only if the
        // waiting glyphs are dropped even when they cannot be drawn.
        EXPECT_EQ(t->glyphCount, kBatchGlyphs);
        s->shaders.programs[kProgramText] = program;
        // Called with 4, the flush also gives up the glyph array and the GL buffer. That needs the
        // context, so it stands inside the body and after the last text.
        FlushTextBatch(s, 4, 0);
        EXPECT_FALSE(t->glyphs);
        EXPECT_EQ(t->batchBuffer, 0u);
        // GL keeps an error until it is asked for, so this one check covers the whole body.
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    });
}

TEST(ScenovarTextBatch, TextReadBackLightsPixelsAroundItsAnchor) {
    CardFolder card(true);
    LegacyScene scene;
    ASSERT_TRUE(scene.s->text && scene.s->text->fonts[0]);
    FrameHooks().drawLegacy = [](BRVScene* s, int) {
        AddTextToBatch(s, 0, "HI", 2, 20, 40, 0, -1, 14.0f, 0);
        FlushTextBatch(s, 3, 0);
        return 0;
    };
    std::vector<uint8_t> buffer(64 * 64 * 4, 0);
    testing::internal::CaptureStderr();
    DrawToBuffer(scene.s, buffer.data());
    const std::string err = testing::internal::GetCapturedStderr();
    // The hooks are shared by all scenes, so the lambda is taken out again before another test
    // draws a frame.
    FrameHooks() = FramePassHooks{};
    EXPECT_EQ(err.find("glGetError"), std::string::npos) << err;
    int near = 0, far = 0;
    for (int row = 0; row < 64; ++row) {
        // The anchor at y 40 is therefore found in buffer row 23.
        const int y = 63 - row; // read-back rows are bottom first
        for (int x = 0; x < 64; ++x) {
            // Looks at the red byte alone; 128 leaves out dim edge pixels and the background.
            if (buffer[4 * (row * 64 + x)] < 128) continue;
            if (std::abs(x - 20) <= 12 && std::abs(y - 40) <= 14)
                ++near;
            else
                ++far;
        }
    }
    EXPECT_GT(near, 10);
    EXPECT_EQ(far, 0);
}

TEST(ScenovarTextBatch, SymbolSlotsAndFileNames) {
    // Below 5000 the sign makes no difference here, while for 5003 it picks the letter a or b. The
    // folder does not exist, so no file on disk can alter the spelling.
    EXPECT_EQ(SymbolFileName("/nowhere/", "AB", 7), "/nowhere/AB7.bmp");
    EXPECT_EQ(SymbolFileName("/nowhere/", "AB", -7), "/nowhere/AB7.bmp");
    EXPECT_EQ(SymbolFileName("/nowhere/", "AB", 5003), "/nowhere/sh5003a.bmp");
    EXPECT_EQ(SymbolFileName("/nowhere/", "AB", -5003), "/nowhere/sh5003b.bmp");

    CardFolder card(true);
    // A 2 x 2 symbol whose prefix is in other letters than the card's setup says.
    std::vector<uint8_t> rows = {1, 1, 0, 0, 1, 1, 0, 0};
    WriteFile(card.dir.File("ab7.bmp"), Bmp(2, 2, 8, rows, {0xFFFFFF, 0x00FF00}));
    EXPECT_EQ(SymbolFileName(card.dir.path.string() + "/", "AB", 7), card.dir.File("ab7.bmp"));
    LegacyScene scene;
    BRVScene* s = scene.s;
    TextResources* t = s->text;
    ASSERT_TRUE(t);
    Current(s, [&] {
        testing::internal::CaptureStdout();
        DrawBitmapSymbol(s, 7, 0, 0);
        DrawBitmapSymbol(s, -7, 0, 0);
        DrawBitmapSymbol(s, 12, 0, 0); // missing file: slot taken, no texture
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(t->symbolIds[0], 7);
        EXPECT_EQ(t->symbolIds[1], -7); // same file, own entry
        ASSERT_TRUE(t->symbolTextures[0]);
        ASSERT_TRUE(t->symbolTextures[1]);
        EXPECT_NE(t->symbolBuffers[0], 0u);
        EXPECT_EQ(t->symbolTextures[2], nullptr);
        // Takes the remaining slots with made-up ids from 1003 up, none of them 9999, so the table
        // is full.
        for (int i = 3; i < kSymbolSlots; ++i) t->symbolIds[i] = 1000 + i;
        DrawBitmapSymbol(s, 9999, 0, 0); // the 129th id finds no entry
        for (int i = 0; i < kSymbolSlots; ++i) EXPECT_NE(t->symbolIds[i], 9999);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    });
}

TEST(ScenovarTextBatch, DepthLabelsStrokeWithTheVectorFont) {
    CardFolder card(false);
    LegacyScene scene;
    BRVScene* s = scene.s;
    std::vector<uint8_t> buffer(64 * 64 * 4, 0);
    Current(s, [&] {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // Must come before the matrix is set: glUniformMatrix4fv acts on the program in use, and
        // loc.mvp has to be its location.
        GetShaderLocations(s, kSelectText);
        // One unit is one pixel with y upwards, so the label at 32, 32 lies in the middle of the
        // target.
        const Mat4 ortho = Mat4Ortho(0, 64, 0, 64, -10, 10);
        glUniformMatrix4fv(s->shaders.loc.mvp, 1, GL_FALSE, ortho.m);
        DepthLabel label{};
        label.text = "12";
        label.x = 32;
        label.y = 32;
        label.size = 0.8f;
        label.colour = CLR{1.0f, 1.0f, 1.0f};
        MeshTile tile;
        ASSERT_EQ(FrameHooks().strokeDepthLabel, &StrokeDepthLabel);
        FrameHooks().strokeDepthLabel(s, tile, label);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, buffer.data());
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    });
    int near = 0, far = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // No row is flipped here: the projection and glReadPixels both count from the bottom.
            if (buffer[4 * (y * 64 + x)] < 128) continue;
            (std::abs(x - 32) <= 16 && std::abs(y - 32) <= 14 ? near : far)++;
        }
    EXPECT_GT(near, 10);
    EXPECT_EQ(far, 0);
}

TEST(ScenovarTextBatch, InitAndDeleteThroughTheHeaderFreeEachFontOnce) {
    for (bool fonts : {true, false}) {
        CardFolder card(fonts);
        BRVTarget target{32, 32};
        void* egl = BRV3dlibinitializeEGL(&target);
        ASSERT_NE(egl, nullptr);
        void* scene = BRV3dlibCreateScene(kModeLegacy2d);
        ASSERT_NE(scene, nullptr);
        testing::internal::CaptureStdout();
        EXPECT_EQ(BRV3dlibInitScene(scene, egl), 0) << fonts;
        testing::internal::GetCapturedStdout();
        // Entry 24 is the last of the table, filled by sharing when the first font exists.
        EXPECT_EQ(static_cast<BRVScene*>(scene)->text->fonts[24] != nullptr, fonts);
        // With fonts, 25 entries hold the same pointer; without, all are null. Deleting must cope
        // with both, and it comes before the EGL handle is ended.
        EXPECT_EQ(BRV3dlibDeleteScene(scene), 0);
        BRV3dlibterminateEGL(egl);
    }
}
