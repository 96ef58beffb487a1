// The drawing layer's pixel rules: colours, pixels, lines, shapes, fills and blits.
#include "platform/dc.h"

#include <QImage>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Opaque white is the same word with or without premultiplying, and InkInRow takes exactly this
// word as blank.
QImage White(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(0xFFFFFFFFu);
    return image;
}

// Returns the stored word, 0xAARRGGBB with premultiplied colour, without conversion. Coordinates
// are not checked, so callers must keep them inside the image.
uint32_t Px(const QImage& image, int x, int y) {
    return reinterpret_cast<const uint32_t*>(image.constScanLine(y))[x];
}

// The x of every non-white pixel of row y.
std::vector<int> InkInRow(const QImage& image, int y) {
    // Filled in ascending x, so the result compares directly with Range. A pixel whose alpha alone
    // changed counts as ink too.
    std::vector<int> xs;
    for (int x = 0; x < image.width(); ++x)
        if (Px(image, x, y) != 0xFFFFFFFFu) xs.push_back(x);
    return xs;
}

std::vector<int> Range(int from, int to) { // [from, to)
    std::vector<int> v;
    for (int i = from; i < to; ++i) v.push_back(i);
    return v;
}

} // namespace

// A COLORREF holds red in its low byte, a pixel word holds it in bits 16 to 23, so the DC must
// swap red and blue on the way in and out: 0x0000FF is written as 0xFFFF0000 and read back as
// 0x0000FF.
TEST(DcColours, ColorrefAndPixelWordsMeetAtTheCall) {
    EXPECT_EQ(RGB(255, 0, 0), 0x0000FFu);
    // The top byte 0x02 marks a palette-relative colour; the three getters below must not let it
    // leak into a channel.
    EXPECT_EQ(PALETTERGB(1, 2, 3), 0x02030201u);
    EXPECT_EQ(GetRValue(0x02030201u), 1);
    EXPECT_EQ(GetGValue(0x02030201u), 2);
    EXPECT_EQ(GetBValue(0x02030201u), 3);

    QImage image = White(4, 4);
    CDC dc(image);
    EXPECT_EQ(dc.SetPixel(1, 1, RGB(255, 0, 0)), RGB(255, 0, 0));
    EXPECT_EQ(Px(image, 1, 1), 0xFFFF0000u);
    EXPECT_EQ(dc.GetPixel(1, 1), 0x0000FFu);
    // A palette-relative colour is the same colour.
    dc.SetPixel(2, 1, PALETTERGB(10, 20, 30));
    // 10, 20, 30 are 0x0A, 0x14, 0x1E. The marker byte must be replaced by opaque alpha, not
    // stored as alpha 0x02.
    EXPECT_EQ(Px(image, 2, 1), 0xFF0A141Eu);
    EXPECT_EQ(dc.GetPixel(2, 1), RGB(10, 20, 30));
}

TEST(DcPixels, OutsideTheImageReadsInvalidAndWritesNothing) {
    QImage image = White(3, 3);
    // A deep copy, so that it shares no pixels with the image being drawn on.
    const QImage before = image.copy();
    CDC dc(image);
    // One point just past each edge. A row here is 12 bytes, so an unchecked x = 3 in row 0 would
    // hit the first pixel of row 1, which the final comparison would show.
    for (const IntPoint p : {IntPoint{-1, 0}, IntPoint{0, -1}, IntPoint{3, 0}, IntPoint{0, 3}}) {
        EXPECT_EQ(dc.GetPixel(p.x, p.y), CLR_INVALID);
        EXPECT_EQ(dc.SetPixel(p.x, p.y, RGB(0, 0, 0)), CLR_INVALID);
    }
    // Covers columns -5 to -2: the rows cross the image but the columns never reach it, so
    // clipping must leave nothing.
    dc.FillSolidRect(-5, -5, 4, 20, RGB(0, 0, 0));
    EXPECT_EQ(image, before);
}

TEST(DcSelection, SelectAndSetReturnThePreviousValue) {
    QImage image = White(2, 2);
    CDC dc(image);
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    CPen* stock = dc.SelectObject(&red);
    EXPECT_EQ(stock, dc.StockBlackPen());
    // Each call returns the object it displaces, compared by address, which lets a caller put the
    // old one back.
    EXPECT_EQ(dc.SelectObject(stock), &red);
    CBrush brush(RGB(1, 2, 3));
    EXPECT_EQ(dc.SelectObject(&brush), dc.StockWhiteBrush());
    // These setters are called on a fresh DC, so the first value each returns is the default:
    // black text, opaque background, BLACKONWHITE, top left alignment.
    EXPECT_EQ(dc.SetTextColor(RGB(9, 9, 9)), RGB(0, 0, 0));
    EXPECT_EQ(dc.SetTextColor(RGB(0, 0, 0)), RGB(9, 9, 9));
    EXPECT_EQ(dc.SetBkMode(TRANSPARENT), OPAQUE);
    EXPECT_EQ(dc.SetStretchBltMode(COLORONCOLOR), BLACKONWHITE);
    EXPECT_EQ(dc.SetTextAlign(TA_CENTER | TA_BASELINE), TA_TOP | TA_LEFT);
    dc.FillSolidRect(0, 0, 1, 1, RGB(5, 6, 7));
    EXPECT_EQ(dc.GetBkColor(), RGB(5, 6, 7)); // as the framework's fill leaves it
}

// A line inks as many pixels as its longer axis has steps: (0,0) to (10,4) gives 10, and a line to
// its own start gives none. Leaving out the end means joined segments paint their shared point
// once.
TEST(DcLines, LineToLeavesOutItsLastPixel) {
    struct Case {
        IntPoint from, to;
        int inked;
    };
    for (const Case c :
         {Case{{0, 0}, {10, 0}, 10}, Case{{0, 0}, {0, 10}, 10}, Case{{10, 10}, {0, 0}, 10},
          Case{{0, 0}, {10, 4}, 10}, Case{{3, 3}, {3, 3}, 0}}) {
        QImage image = White(16, 16);
        CDC dc(image);
        dc.MoveTo(c.from.x, c.from.y);
        dc.LineTo(c.to.x, c.to.y);
        int count = 0;
        // Counts over the whole image, so a stray pixel off the line fails the case as well.
        for (int y = 0; y < 16; ++y) count += static_cast<int>(InkInRow(image, y).size());
        EXPECT_EQ(count, c.inked) << c.to.x << "," << c.to.y;
        EXPECT_EQ(Px(image, c.to.x, c.to.y), 0xFFFFFFFFu);
        // The zero-length case has no start pixel to look at: its start is also its end, which
        // stays white.
        if (c.inked) {
            EXPECT_EQ(Px(image, c.from.x, c.from.y), 0xFF000000u);
        }
        // The position moves onto the undrawn end pixel, where a following LineTo would begin.
        EXPECT_EQ(dc.GetCurrentPosition(), c.to);
    }
}

// Both ends lie far outside, so the left-out last pixel is not in view and the ten columns are all
// inked. The clipped line must also stay in its own row.
TEST(DcLines, LinesRunningOutOfTheImageAreClipped) {
    QImage image = White(10, 3);
    CDC dc(image);
    dc.MoveTo(-1000000, 1);
    dc.LineTo(1000000, 1);
    EXPECT_EQ(InkInRow(image, 1), Range(0, 10));
    EXPECT_TRUE(InkInRow(image, 0).empty());
}

TEST(DcLines, ThinDashedPensFollowTheirPatternsAndWidePensAreSolid) {
    struct Case {
        int style;
        int width;
        std::vector<int> inked;
    };
    // A dash is 18 pixels on and 6 off, repeating every 24: 0 to 17, 24 to 41, then 48 and 49,
    // where the line ends.
    std::vector<int> dash = Range(0, 18);
    for (int x : Range(24, 42)) dash.push_back(x);
    for (int x : Range(48, 50)) dash.push_back(x);
    // Dash-dot is 9 on, 6 off, 3 on, 6 off, again 24 in all, so the second round starts at 24 and
    // the third is cut after two pixels.
    std::vector<int> dashDot = Range(0, 9);
    for (int x : Range(15, 18)) dashDot.push_back(x);
    for (int x : Range(24, 33)) dashDot.push_back(x);
    for (int x : Range(39, 42)) dashDot.push_back(x);
    for (int x : Range(48, 50)) dashDot.push_back(x);
    for (const Case& c :
         {Case{PS_DASH, 1, dash}, Case{PS_DASHDOT, 1, dashDot}, Case{PS_SOLID, 1, Range(0, 50)}}) {
        QImage image = White(60, 5);
        CDC dc(image);
        CPen pen(c.style, c.width, RGB(0, 0, 0));
        dc.SelectObject(&pen);
        dc.MoveTo(0, 2);
        dc.LineTo(50, 2);
        EXPECT_EQ(InkInRow(image, 2), c.inked) << c.style;
    }
    QImage image = White(60, 9);
    CDC dc(image);
    // At width 3 the dash style is dropped. With the pattern running from x = 5, columns 23 to 28
    // and 47 to 49 would be white.
    CPen wide(PS_DASH, 3, RGB(0, 0, 0));
    dc.SelectObject(&wide);
    dc.MoveTo(5, 4);
    dc.LineTo(50, 4);
    // Starts one column after the line's start and stops before its end, so nothing is demanded of
    // the shape of the wide line's ends.
    for (int x = 6; x < 50; ++x) EXPECT_EQ(Px(image, x, 4), 0xFF000000u) << x;
}

TEST(DcShapes, RectangleLeavesOutTheRightAndBottomEdges) {
    QImage image = White(8, 8);
    CDC dc(image);
    CBrush fill(RGB(0, 255, 0));
    dc.SelectObject(&fill);
    // The box 0 to 5 covers pixels 0 to 4: the default black pen takes rows and columns 0 and 4,
    // the brush the 3 x 3 pixels between.
    dc.Rectangle(0, 0, 5, 5);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool outline = (x <= 4 && y <= 4) && (x == 0 || y == 0 || x == 4 || y == 4);
            const bool inside = x >= 1 && x <= 3 && y >= 1 && y <= 3;
            const uint32_t want = outline ? 0xFF000000u : inside ? 0xFF00FF00u : 0xFFFFFFFFu;
            EXPECT_EQ(Px(image, x, y), want) << x << "," << y;
        }
    // Without a pen the fill alone loses one more column and row.
    QImage bare = White(8, 8);
    CDC dc2(bare);
    CPen none(PS_NULL, 1, 0);
    dc2.SelectObject(&none);
    // Pen and brush are separate selections, so choosing the brush leaves the null pen in place.
    dc2.SelectObject(&fill);
    dc2.Rectangle(0, 0, 5, 5);
    EXPECT_EQ(InkInRow(bare, 0), Range(0, 4));
    EXPECT_TRUE(InkInRow(bare, 4).empty());
}

TEST(DcShapes, EllipseStaysInsideItsBoxAndFillsWithTheBrush) {
    QImage image = White(20, 20);
    CDC dc(image);
    CBrush fill(RGB(0, 0, 255));
    dc.SelectObject(&fill);
    // The box covers 2 to 12 on both axes, which puts the centre at 7. So (2, 7) is the leftmost
    // outline pixel, and columns 1 and 13 and row 13 must stay white along their full length.
    dc.Ellipse(2, 2, 13, 13);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(Px(image, 13, i), 0xFFFFFFFFu);
        EXPECT_EQ(Px(image, i, 13), 0xFFFFFFFFu);
        EXPECT_EQ(Px(image, 1, i), 0xFFFFFFFFu);
    }
    EXPECT_EQ(Px(image, 2, 7), 0xFF000000u);
    EXPECT_EQ(Px(image, 7, 7), 0xFF0000FFu);
}

TEST(DcShapes, PolygonFillsEvenOddAndPolylineLeavesOutTheLastPoint) {
    QImage image = White(20, 20);
    CDC dc(image);
    CBrush fill(RGB(255, 0, 0));
    CPen none(PS_NULL, 1, 0);
    dc.SelectObject(&fill);
    dc.SelectObject(&none);
    const IntPoint square[] = {{2, 2}, {12, 2}, {12, 12}, {2, 12}};
    // The figure is closed without repeating the first point. With the null pen there is no
    // outline, so the red at (7, 7) comes from the fill.
    dc.Polygon(square, 4);
    EXPECT_EQ(Px(image, 7, 7), 0xFFFF0000u);
    EXPECT_EQ(Px(image, 15, 7), 0xFFFFFFFFu);

    QImage line = White(20, 4);
    CDC dc2(line);
    const IntPoint pts[] = {{0, 1}, {5, 1}, {10, 1}};
    // Two segments joined at x = 5: the first leaves that pixel out and the second inks it, so
    // there is no gap, and only the final point at 10 stays white.
    dc2.Polyline(pts, 3);
    EXPECT_EQ(InkInRow(line, 1), Range(0, 10));
}

TEST(DcFills, PatBltInvertsXorsAndFills) {
    QImage image = White(4, 1);
    CDC dc(image);
    // An alpha other than 0xFF shows that the XOR touches colour bits alone: 0x102030 ^ 0xFFFFFF =
    // 0xEFDFCF.
    reinterpret_cast<uint32_t*>(image.scanLine(0))[1] = 0x80102030u;
    dc.PatBlt(0, 0, 2, 1, PATINVERT); // the DC's white brush
    EXPECT_EQ(Px(image, 0, 0), 0xFF000000u);
    EXPECT_EQ(Px(image, 1, 0), 0x80EFDFCFu); // alpha kept
    CBrush red(RGB(255, 0, 0));
    dc.SelectObject(&red);
    dc.PatBlt(2, 0, 1, 1, PATINVERT);
    // White XOR red in pixel order: 0xFFFFFF ^ 0xFF0000 = 0x00FFFF.
    EXPECT_EQ(Px(image, 2, 0), 0xFF00FFFFu);
    // Five pixels wide from x = 3 in an image of four, so the fill must be cut to one pixel.
    dc.PatBlt(3, 0, 5, 1, PATCOPY);
    EXPECT_EQ(Px(image, 3, 0), 0xFFFF0000u);
}

TEST(DcBlits, BitBltClipsAtBothImages) {
    QImage src(4, 4, QImage::Format_ARGB32_Premultiplied);
    // Each pixel's low byte tells where it came from: 0x13 is row 1, column 3.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            reinterpret_cast<uint32_t*>(src.scanLine(y))[x] = 0xFF000000u | (y * 16 + x);
    QImage image = White(4, 4);
    CDC dc(image);
    // Source column 0 falls off the left edge, so (0, 2) gets source column 1 and (2, 3) gets
    // source (3, 1). Clipping must shift the source start along with the target, or the picture
    // would slide.
    dc.BitBlt(-1, 2, 4, 4, src, 0, 0, SRCCOPY);
    EXPECT_EQ(Px(image, 0, 2), 0xFF000001u);
    EXPECT_EQ(Px(image, 2, 3), 0xFF000013u);
    EXPECT_EQ(Px(image, 3, 2), 0xFFFFFFFFu);
    EXPECT_EQ(Px(image, 0, 1), 0xFFFFFFFFu);
    QImage other = White(4, 4);
    CDC dc2(other);
    // Target (0, 1) reads source (2, 0). Targets (2, 1) and (0, 0) would read column 4 and row -1,
    // which do not exist, so they keep their white.
    dc2.BitBlt(0, 0, 4, 4, src, 2, -1, SRCCOPY); // source beyond its edges
    EXPECT_EQ(Px(other, 0, 1), 0xFF000002u);
    EXPECT_EQ(Px(other, 2, 1), 0xFFFFFFFFu);
    EXPECT_EQ(Px(other, 0, 0), 0xFFFFFFFFu);
}

TEST(DcBlits, StretchBltNearestAndTheShrinkModes) {
    QImage src(4, 1, QImage::Format_ARGB32_Premultiplied);
    const uint32_t row[] = {0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000004u};
    std::memcpy(src.scanLine(0), row, sizeof row);
    QImage image = White(8, 1);
    CDC dc(image);
    // This mode drops pixels when shrinking; the default would combine the dropped second pixel
    // into a neighbour.
    dc.SetStretchBltMode(COLORONCOLOR);
    dc.StretchBlt(0, 0, 8, 1, src, 0, 0, 4, 1, SRCCOPY);
    // Sampling at pixel centres, (2x + 1) 4 / 16 equals x / 2 here, so each source pixel appears
    // twice.
    for (int x = 0; x < 8; ++x) EXPECT_EQ(Px(image, x, 0), row[x / 2]) << x;
    dc.StretchBlt(0, 0, 3, 1, src, 0, 0, 4, 1, SRCCOPY); // (2i + 1) 4 / 6 = 0, 2, 3
    EXPECT_EQ(Px(image, 0, 0), row[0]);
    EXPECT_EQ(Px(image, 1, 0), row[2]);
    EXPECT_EQ(Px(image, 2, 0), row[3]);

    // The default mode keeps a black dot when shrinking: it ANDs the pixels it drops.
    QImage plot = White(10, 10);
    reinterpret_cast<uint32_t*>(plot.scanLine(3))[3] = 0xFF000000u;
    QImage small = White(2, 2);
    CDC dc2(small);
    // Each target pixel stands for a 5 x 5 block, and the dot at (3, 3) lies in the first. Nearest
    // sampling would read (2, 2) and lose it. This DC is new, so the mode set on the other one
    // does not apply.
    dc2.StretchBlt(0, 0, 2, 2, plot, 0, 0, 10, 10, SRCCOPY);
    EXPECT_EQ(Px(small, 0, 0), 0xFF000000u);
    EXPECT_EQ(Px(small, 1, 1), 0xFFFFFFFFu);
}

TEST(DcBlits, AlphaBlendIsPremultipliedSourceOver) {
    QImage src(3, 1, QImage::Format_ARGB32_Premultiplied);
    // The colours are already multiplied by alpha, so half red is 0x80 in both channels and the
    // blend adds it without scaling it again.
    const uint32_t px[] = {0x00000000u, 0x80800000u, 0xFF00FF00u}; // clear, half red, green
    std::memcpy(src.scanLine(0), px, sizeof px);
    QImage image = White(3, 1);
    CDC dc(image);
    // A constant alpha of 255 leaves the per-pixel alpha as the sole weight.
    dc.AlphaBlend(0, 0, 3, 1, src, 0, 0, 3, 1, BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
    EXPECT_EQ(Px(image, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(Px(image, 1, 0), 0xFFFF7F7Fu); // 128 + 255 x 127 / 255
    EXPECT_EQ(Px(image, 2, 0), 0xFF00FF00u);
    // A constant alpha without per-pixel alpha: a veil of black at 150 over white.
    QImage black(1, 1, QImage::Format_ARGB32_Premultiplied);
    black.fill(0xFF000000u);
    QImage veil = White(1, 1);
    CDC dc2(veil);
    dc2.AlphaBlend(0, 0, 1, 1, black, 0, 0, 1, 1, BLENDFUNCTION{AC_SRC_OVER, 0, 150, 0});
    EXPECT_EQ(Px(veil, 0, 0), 0xFF696969u); // 255 x 105 / 255
}

TEST(DcBlits, TransparentBltSkipsTheKeyStretchedToo) {
    QImage src(2, 1, QImage::Format_ARGB32_Premultiplied);
    // The second pixel is one step off the key in each channel, so a match with any tolerance
    // would wrongly skip it.
    const uint32_t px[] = {0xFFFFFFFFu, 0xFFFEFEFEu};
    std::memcpy(src.scanLine(0), px, sizeof px);
    QImage image(4, 1, QImage::Format_ARGB32_Premultiplied);
    // A backdrop unlike both source pixels shows which target pixels were left alone.
    image.fill(0xFF123456u);
    CDC dc(image);
    // Doubled in width, the key covers targets 0 and 1. Smoothing would mix the two source colours
    // at the seam and leave a fringe.
    dc.TransparentBlt(0, 0, 4, 1, src, 0, 0, 2, 1, RGB(255, 255, 255));
    EXPECT_EQ(Px(image, 0, 0), 0xFF123456u);
    EXPECT_EQ(Px(image, 1, 0), 0xFF123456u);
    EXPECT_EQ(Px(image, 2, 0), 0xFFFEFEFEu);
    EXPECT_EQ(Px(image, 3, 0), 0xFFFEFEFEu);
}

TEST(DcText, FontsMapFacesAndAPositiveHeightIsTheCell) {
    EXPECT_EQ(CFont::MapFace(QStringLiteral("Arial")), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(CFont::MapFace(QStringLiteral("Helvetica")), QStringLiteral("Liberation Sans"));
    QImage image = White(100, 40);
    CDC dc(image);
    for (int height : {15, 20, 30}) {
        CFont font;
        font.CreateFont(height, 0, 0, FW_BOLD, QStringLiteral("Arial"), NONANTIALIASED_QUALITY);
        dc.SelectObject(&font);
        // A positive height asks for ascent plus descent together, so the text extent must match
        // it, give or take a pixel of rounding.
        EXPECT_NEAR(dc.GetTextExtent(QStringLiteral("Xg")).cy, height, 1) << height;
        EXPECT_TRUE(font.Font().styleStrategy() & QFont::NoAntialias);
        // The cast picks the font overload, as a bare nullptr would fit pen and brush too. The
        // call comes before the font, local to this pass, is destroyed.
        dc.SelectObject(static_cast<CFont*>(nullptr));
    }
}
