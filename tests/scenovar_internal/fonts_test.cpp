// Bitmap font descriptions, measuring and layout, and the vector font's strokes, turns and pen.
#include "text_test_support.h"

#include "scenovar/scene/fonts.h"

#include <cmath>

using namespace text_test;

namespace {

constexpr char kHeader[] = "info face=x\ncommon lineHeight=15\npage id=0\nchars count=3\n";

// A ready font over a description written into dir; page size 128 x 128.
struct TestFont {
    TextTempDir dir;
    Base::COglBRVFont font;
    explicit TestFont(const std::string& glyphLines) : font("", dir.File("f.fnt")) {
        WriteText(dir.File("f.fnt"), kHeader + glyphLines);
        font.m_width = font.m_height = 128;
        EXPECT_TRUE(font.bParseFnt());
        font.m_ready = true;
    }
};

const std::string kGlyphs = "char id=65 x=1 y=2 width=10 height=15 xoffset=0 yoffset=1\n"
                            "char id=66 x=12 y=2 width=12 height=14 xoffset=0 yoffset=0\n"
                            "char id=32 x=30 y=2 width=4 height=15 xoffset=0 yoffset=0\n";

float QuadX0(const std::vector<float>& q, int slot) {
    return q[size_t(slot) * Base::kQuadFloats + 5]; // vertex 1 is (x0, y0)
}
float QuadY0(const std::vector<float>& q, int slot) {
    return q[size_t(slot) * Base::kQuadFloats + 6];
}

} // namespace

TEST(ScenovarFonts, DescriptionValuesAndGlyphRecords) {
    struct Case {
        const char* token;
        int value;
    } cases[] = {{"id=65", 65}, {"x=-3", -3}, {"width=12abc", 12}, {"chnl", 0},
                 {"17", 17},    {"key=", 0},  {"a=b=5", 0},        {"y=  9", 9}};
    for (const Case& c : cases)
        EXPECT_EQ(Base::COglBRVFont::iParseFntValue(c.token), c.value) << c.token;

    TestFont f("char id=65 x=1 y=2 width=10 height=15 xoffset=3 yoffset=1 xadvance=11 page=0\n"
               "\n"
               "char id=65 x=4 y=8 width=10 height=16 xoffset=0 yoffset=2\n");
    ASSERT_EQ(f.font.m_glyphs.size(), 2u); // a line without tokens is glyph 0
    EXPECT_TRUE(f.font.m_glyphs.count(0));
    const Base::FntGlyph& a = f.font.m_glyphs.at(65); // the later line replaced the first
    EXPECT_FLOAT_EQ(a.s0, 4.0f / 128);
    EXPECT_FLOAT_EQ(a.t0Flipped, 1.0f - 8.0f / 128);
    EXPECT_FLOAT_EQ(a.s1, 14.0f / 128);
    EXPECT_FLOAT_EQ(a.t1Flipped, 1.0f - 24.0f / 128);
    EXPECT_EQ(a.yOffset, 2);
    float quad[Base::kQuadFloats];
    Base::COglBRVFont::vBuildGlyphQuad(a, 10, 20, 2.0f, quad);
    // (x1, y0, s1, t0) first, t unflipped back to y / page height.
    EXPECT_FLOAT_EQ(quad[0], 30.0f);
    EXPECT_FLOAT_EQ(quad[1], 24.0f);
    EXPECT_FLOAT_EQ(quad[4], 8.0f / 128);
    EXPECT_FLOAT_EQ(quad[26], 24.0f + 32.0f); // last vertex y1

    Base::COglBRVFont missing("", "/nonexistent/f.fnt");
    EXPECT_FALSE(missing.bParseFnt());
    EXPECT_TRUE(missing.m_glyphs.empty());
}

// A glyph lies on its page: a line whose position, size or offset lies beyond the largest
// texture side is skipped, the others kept, and a text measures to the kept glyphs alone.
TEST(ScenovarFonts, GlyphLinesBeyondTheLargestPageAreSkipped) {
    const std::string limit = std::to_string(Base::MaxTextureSize());
    const std::string beyond = std::to_string(Base::MaxTextureSize() + 1);
    TestFont f("char id=65 x=1 y=2 width=10 height=15 xoffset=0 yoffset=1\n"
               "char id=66 x=0 y=0 width=" + limit + " height=15 xoffset=-" + limit +
               " yoffset=0\n"
               "char id=67 x=0 y=0 width=" + beyond + " height=15 xoffset=0 yoffset=0\n"
               "char id=68 x=0 y=0 width=5 height=5 xoffset=0 yoffset=-888888881\n"
               "char id=69 x=-" + beyond + " y=0 width=5 height=5 xoffset=0 yoffset=0\n");
    EXPECT_EQ(f.font.m_glyphs.size(), 2u);
    EXPECT_TRUE(f.font.m_glyphs.count(65));
    EXPECT_TRUE(f.font.m_glyphs.count(66)); // at the bound
    int width = -1, height = -1;
    const std::string text = std::string(200, 'C') + "ADE";
    EXPECT_TRUE(f.font.bGetTextExtent(text.data(), int(text.size()), 1.5f, &width, &height));
    EXPECT_EQ(width, 15);
    EXPECT_EQ(height, 24);
}

TEST(ScenovarFonts, MeasuringAndLayout) {
    TestFont f(kGlyphs);
    int w = 0, h = 0;
    f.font.bGetTextExtent("AB", 2, 1.5f, &w, &h);
    EXPECT_EQ(w, 33);
    EXPECT_EQ(h, 24); // trunc((1 + 15) * 1.5)
    f.font.bGetTextExtent("A\r\nB", 4, 1.0f, &w, &h);
    EXPECT_EQ(h, 16 + 14); // one break when measured
    EXPECT_EQ(w, 22);      // widths summed over the lines
    const std::string nine = "A\nA\nA\nA\nA\nA\nA\nA\nA";
    f.font.bGetTextExtent(nine.c_str(), int(nine.size()), 1.0f, &w, &h);
    EXPECT_EQ(h, 8 * 16);
    EXPECT_EQ(w, 8 * 10);

    std::vector<float> q(4 * Base::kQuadFloats);
    f.font.vBuildTextQuads(5, 7, "A\r\nB", 4, 1.0f, q.data());
    // CR and LF both break: B starts two lines (1.2 x 15 = 18 each) down at the start x.
    EXPECT_FLOAT_EQ(QuadX0(q, 3), 5.0f);
    EXPECT_FLOAT_EQ(QuadY0(q, 3), 7.0f + 18 + 18);

    TestFont noSpace("char id=65 x=1 y=2 width=10 height=15 xoffset=0 yoffset=0\n"
                     "char id=66 x=12 y=2 width=12 height=14 xoffset=0 yoffset=0\n");
    noSpace.font.vBuildTextQuads(5, 7, "A\nB?", 4, 1.0f, q.data());
    EXPECT_FLOAT_EQ(QuadX0(q, 2), 15.0f); // no break
    EXPECT_FLOAT_EQ(QuadY0(q, 2), 7.0f);
    for (int v = 0; v < 6; ++v) { // the LF and the unknown '?' are empty quads at the pen
        EXPECT_FLOAT_EQ(q[Base::kQuadFloats + v * 5], 15.0f);
        EXPECT_FLOAT_EQ(q[3 * Base::kQuadFloats + v * 5 + 3], 0.0f);
    }
    noSpace.font.m_ready = false;
    noSpace.font.bGetTextExtent("AB", 2, 1.0f, &w, &h);
    EXPECT_EQ(w, 0);
}

TEST(ScenovarFonts, VectorFontTextTurnsAndPen) {
    // "A": 8 points, width 18, as the table has always had it.
    EXPECT_EQ(scenovar::kVectorFont['A' - 32][0], 8);
    EXPECT_EQ(scenovar::kVectorFont['A' - 32][1], 18);
    const int aPoints[16] = {9, 21, 1, 0, -1, -1, 9, 21, 17, 0, -1, -1, 4, 7, 14, 7};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(scenovar::kVectorFont['A' - 32][2 + i], aPoints[i]);

    std::vector<float> v(4 * 55 * 3);
    std::vector<int> strips(4 * 56);
    int count = 0;
    const int n = scenovar::BuildVectorText("10", 100.0f, 50.0f, 0.0f, 0.45f, v.data(),
                                            strips.data(), &count);
    const int* one = scenovar::kVectorFont['1' - 32];
    const int h = std::max(one[1], 16) / 2;
    EXPECT_NEAR(v[0], (one[2] - h) * 0.45f + (100.0f - 5.4f), 1e-4);
    int total = 0;
    for (int i = 0; i < n; ++i) total += strips[i];
    EXPECT_EQ(total, count);

    // One glyph at steps 0, 64 and -64: the turn of its first point and the pen's move.
    auto glyph = [&](int step, float* x, float* y, float* px, float* py) {
        int c = 0;
        *px = *py = 0.0f;
        scenovar::AddVectorGlyph('A', px, py, 0.0f, 0.0f, step, 1, 1.0f, 1.0f, v.data(),
                                 strips.data(), &c);
        *x = v[0];
        *y = v[1];
        return c;
    };
    float x0, y0, px0, py0, x64, y64, px64, py64, xn, yn, pxn, pyn;
    glyph(0, &x0, &y0, &px0, &py0);
    glyph(64, &x64, &y64, &px64, &py64);
    glyph(-64, &xn, &yn, &pxn, &pyn);
    const double turn = (std::atan2(y64, x64) - std::atan2(y0, x0)) * 180.0 / M_PI;
    EXPECT_NEAR(std::fmod(turn + 360.0, 360.0), 90.35, 0.01);
    EXPECT_FLOAT_EQ(px0, 18.0f);
    EXPECT_NEAR(px64, 0.0f, 1e-4);
    EXPECT_NEAR(py64, 12.0f, 1e-4); // 2w/3 at 90 degrees
    EXPECT_FLOAT_EQ(xn, x0);        // a negative step never turns the glyph
    EXPECT_FLOAT_EQ(yn, y0);
    EXPECT_NEAR(pxn, 0.0f, 1e-4);
    EXPECT_NEAR(pyn, -12.0f, 1e-4); // but moves the pen at 270 degrees
    int c = 0;
    float px = 0, py = 0;
    EXPECT_EQ(
        scenovar::AddVectorGlyph(200, &px, &py, 0, 0, 0, 1, 1, 1, v.data(), strips.data(), &c), 0);
    EXPECT_EQ(c, 0);
}
