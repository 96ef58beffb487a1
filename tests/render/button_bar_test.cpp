// The full-screen bar: the button row's result and colours, which parts fit the room left, the
// latches' pressed look in day and night mode, and the job's progress bar.
#include "platform/dc.h"
#include "render/button_bar.h"
#include "render/paint_frame.h"

#include <QImage>
#include <cmath>
#include <gtest/gtest.h>

namespace {

uint32_t Pixel(const QImage& image, int x, int y) {
    return reinterpret_cast<const uint32_t*>(image.constScanLine(y))[x];
}

//! True when the w x h cell at (x, y) of `image` equals the cell at (sx, sy) of `src`, each
//! pixel's colour inverted when `inverted`.
bool CellMatches(const QImage& image, int x, int y, const QImage& src, int sx, int sy, int w, int h,
                 bool inverted) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            uint32_t want = Pixel(src, sx + i, sy + j);
            if (inverted) want ^= 0x00FFFFFFu;
            if ((Pixel(image, x + i, y + j) & 0x00FFFFFFu) != (want & 0x00FFFFFFu)) return false;
        }
    return true;
}

QImage White(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(0xFFFFFFFFu);
    return image;
}

} // namespace

TEST(ButtonBar, RoomDecidesWhatFits) {
    struct Case {
        int clientWidth;
        bool browse;
        bool job;
        bool toggles, keyboard;
        int boxX;
        bool position, second, progress;
    };
    // Button width 60: the labels end at 34 + 360 = 394.
    const Case cases[] = {
        {1024, false, true, true, true, 599, true, true, true},     // r = 630
        {1124, true, true, true, true, 599, true, true, true},      // browse: 100 less
        {1024, false, false, true, true, 599, true, true, false},   // no job, no progress bar
        {474, false, true, false, false, 394, false, false, false}, // r = 80
        {475, false, true, false, false, 394, true, false, false},  // r = 81: position only
        {574, true, false, false, false, 394, false, false, false}, // browse: r = 80
        {574, false, false, true, false, 544, false, false, false}, // r = 180: no keyboard
        {680, false, false, true, true, 599, true, false, false},   // r = 286 - 205 = 81
        {765, false, true, true, true, 599, true, true, false},     // 166 left
        {870, false, true, true, true, 599, true, true, true},      // 271 left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clientWidth);
        const bar::BarLayout l = bar::LayoutBar(c.clientWidth, 394, c.browse, c.job);
        EXPECT_EQ(l.toggles, c.toggles);
        EXPECT_EQ(l.keyboard, c.keyboard);
        EXPECT_EQ(l.boxX, c.boxX);
        EXPECT_EQ(l.positionBox, c.position);
        EXPECT_EQ(l.secondBox, c.second);
        EXPECT_EQ(l.progress, c.progress);
    }
}

TEST(ButtonBar, ButtonRowFillsWithThePanelColourAndEndsAfterSixButtons) {
    const QImage logo = bar::LoadLogo();
    ASSERT_EQ(logo.size(), QSize(32, 32));
    CFont font;
    font.CreateFont(20, 0, 0, FW_BOLD, QStringLiteral("Arial"));
    bar::ButtonRowInput in;
    in.buttonWidth = 60;
    in.panelColour = RGB(10, 20, 30);
    in.panelTextColour = RGB(250, 250, 250);
    in.logo = &logo;
    in.font = &font;

    for (const bool inverted : {false, true}) {
        SCOPED_TRACE(inverted);
        QImage image = White(500, 80);
        CDC dc(image);
        in.inverted = inverted;
        EXPECT_EQ(bar::DrawButtonRow(dc, 40, 500, 36, in), 394);
        const COLORREF panel = inverted ? RGB(245, 235, 225) : RGB(10, 20, 30);
        EXPECT_EQ(dc.GetPixel(0, 41), panel);
        EXPECT_EQ(dc.GetPixel(499, 76), panel);
        EXPECT_EQ(dc.GetPixel(0, 40), RGB(255, 255, 255)); // the row above stays
        EXPECT_TRUE(CellMatches(image, 1, 42, logo, 0, 0, 32, 32, inverted));
        // The DC's settings are back to the defaults.
        EXPECT_EQ(dc.GetTextColor(), RGB(0, 0, 0));
        EXPECT_EQ(dc.GetBkMode(), OPAQUE);
        EXPECT_NE(dc.GetCurrentFont(), &font);
    }
}

TEST(ButtonBar, PressedLatchesLookTheSameAfterTheNightInversion) {
    const QImage latches = bar::LoadLatchStrip();
    ASSERT_EQ(latches.size(), QSize(180, 25));
    bar::BarRestInput in;
    in.chartHeight = 700;
    in.clientWidth = 1024;
    in.barHeight = 36;
    in.x0 = 394;
    in.originValid = true;
    in.toggleBits = 0b0101; // Shift and Alt latched
    in.latches = &latches;
    in.panelColour = RGB(40, 40, 40);

    QImage day = White(1024, 740);
    CDC dayDc(day);
    const bar::BarLayout layout = bar::DrawBarRest(dayDc, in);
    ASSERT_TRUE(layout.toggles && layout.keyboard);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(
            CellMatches(day, 394 + 5 + 35 * i, 706, latches, 35 * i, 0, 35, 25, (i % 2) == 0));
    }
    EXPECT_TRUE(CellMatches(day, 394 + 155, 706, latches, 140, 0, 40, 25, false));

    in.nightMode = true;
    QImage night = White(1024, 740);
    CDC nightDc(night);
    bar::DrawBarRest(nightDc, in);
    render::InvertImage(night);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(
            CellMatches(night, 394 + 5 + 35 * i, 706, day, 394 + 5 + 35 * i, 706, 35, 25, false));
    EXPECT_TRUE(CellMatches(night, 394 + 155, 706, day, 394 + 155, 706, 40, 25, false));
    // The boxes are drawn XOR white and come out in their day colour as well.
    EXPECT_EQ(gdi::ColorOf(Pixel(night, 600, 710)), gdi::ColorOf(Pixel(day, 600, 710)));
    EXPECT_EQ(gdi::ColorOf(Pixel(day, 600, 710)), RGB(147, 147, 147));
}

TEST(ButtonBar, ProgressBarShowsTheJobsShare) {
    bar::BarRestInput in;
    in.chartHeight = 100;
    in.clientWidth = 1024;
    in.barHeight = 36;
    in.x0 = 394;
    in.gridJob = true;
    in.progress = 0.456;
    for (const bool night : {false, true}) {
        SCOPED_TRACE(night);
        in.nightMode = night;
        QImage image = White(1024, 140);
        CDC dc(image);
        ASSERT_TRUE(bar::DrawBarRest(dc, in).progress);
        const int x = 599 + 170;
        const COLORREF done = night ? RGB(255, 0, 255) : RGB(0, 255, 0);
        EXPECT_EQ(dc.GetPixel(x, 105), done);
        EXPECT_EQ(dc.GetPixel(x + 44, 114), done);
        EXPECT_EQ(dc.GetPixel(x + 45, 105), RGB(0, 0, 0));
        EXPECT_EQ(dc.GetPixel(x + 99, 114), RGB(0, 0, 0));
        EXPECT_EQ(dc.GetPixel(x + 100, 105), RGB(255, 255, 255));
    }
    // Out-of-range progress stays inside the bar.
    for (const double p : {-1.0, 7.0, std::nan("")}) {
        in.progress = p;
        QImage image = White(1024, 140);
        CDC dc(image);
        bar::DrawBarRest(dc, in);
        EXPECT_EQ(dc.GetPixel(599 + 270, 105), RGB(255, 255, 255));
    }
}
