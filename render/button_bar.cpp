/*
 * Draws the bottom bar in two steps: the button row first, whose returned x is where the second
 * step starts placing latches, text boxes and job progress. What fits is worked out from widths
 * alone, apart from the drawing, so the layout can be had without a device context. Both drawing
 * steps select the caller's font only for their own texts and put the previous one back, leaving
 * black text on an opaque white background.
 */
#include "render/button_bar.h"

#include "platform/ui_text.h"

#include <algorithm>
#include <cmath>

namespace bar {

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

QImage LoadBitmap(int id) {
    // A resource that cannot be loaded gives a null image, which is passed on as it is; the
    // drawing functions test for it and leave the picture out.
    const QImage image(QStringLiteral(":/bitmaps/%1.png").arg(id));
    if (image.isNull()) return image;
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

//! Copies a cell of `src`, inverted (NOTSRCCOPY) when asked.
void CopyCell(CDC& dc, int x, int y, int w, int h, const QImage& src, int sx, bool inverted) {
    dc.BitBlt(x, y, w, h, src, sx, 0, SRCCOPY);
    // Inverting the destination after a plain copy gives the same pixels as an inverted copy.
    if (inverted) dc.PatBlt(x, y, w, h, DSTINVERT);
}

//! Each channel halved plus 127: the boxes' colour from the panel colour.
COLORREF BoxColour(COLORREF panel) {
    // Halving first keeps each channel within a byte: 0 gives 127, 200 gives 227 and 255 gives
    // 254.
    return RGB(GetRValue(panel) / 2 + 127, GetGValue(panel) / 2 + 127, GetBValue(panel) / 2 + 127);
}

} // namespace

QImage LoadLogo() {
    return LoadBitmap(719);
}

QImage LoadLatchStrip() {
    return LoadBitmap(234);
}

int DrawButtonRow(CDC& dc, int y, int width, int height, const ButtonRowInput& in) {
    // XOR with 0 leaves a colour as it is, XOR with white inverts each channel, so one expression
    // serves both cases.
    const COLORREF flip = in.inverted ? kWhite : 0;
    const int w = in.buttonWidth;
    dc.FillSolidRect(0, y + 1, width, height, in.panelColour ^ flip);
    dc.SetBkColor(kWhite);
    if (in.logo && !in.logo->isNull()) CopyCell(dc, 1, y + 2, 32, 32, *in.logo, 0, in.inverted);

    CFont* previousFont = in.font ? dc.SelectObject(in.font) : nullptr;
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(in.panelTextColour ^ flip);
    static const char* const kLabels[6] = {QT_TRANSLATE_NOOP("uilang", "File"),
                                           QT_TRANSLATE_NOOP("uilang", "Tools"),
                                           QT_TRANSLATE_NOOP("uilang", "Map"),
                                           QT_TRANSLATE_NOOP("uilang", "Btype"),
                                           "FV", // notr
                                           QT_TRANSLATE_NOOP("uilang", "Help")};
    for (int i = 0; i < 6; ++i) {
        // The labels start right of the logo, which covers x 1 to 32. With w = 60 they begin at
        // 34, 94 and so on, and the last ends at 394, the value returned.
        IntRect r{34 + i * w, y + 3, 34 + (i + 1) * w, y + height};
        dc.DrawText(uilang::Text(kLabels[i]), r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    }
    if (in.browseMode) {
        IntRect r{width - w, y + 3, width, y + height};
        dc.DrawText(uilang::Text("Back"), r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    }
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetBkColor(kWhite);
    if (previousFont) dc.SelectObject(previousFont);
    dc.SetBkMode(OPAQUE);
    return 34 + 6 * w;
}

BarLayout LayoutBar(int clientWidth, int x0, bool browseMode, bool gridJob) {
    BarLayout out;
    // `r` is the room still free, and each part placed takes its width from it. In browse mode 100
    // pixels at the right end are kept for the "Back" label.
    int r = clientWidth - x0 - (browseMode ? 100 : 0);
    out.boxX = x0;
    if (r >= 150) {
        out.toggles = true;
        // With r = 180 the latches fit but leave 30, too little for a box; with r = 120 there are
        // no latches, yet the position box fits. From 200 to 204 the remainder turns negative,
        // which simply fails the tests below.
        if (r < 200) {
            r -= 150;
            out.boxX += 150;
        } else {
            out.keyboard = true;
            r -= 205;
            out.boxX += 205;
        }
    }
    // The limits are the right edges of the parts as DrawBarRest places them, plus one: 80, 85 +
    // 80 and 170 + 100. Each further box needs the one before it.
    out.positionBox = r >= 81;
    out.secondBox = out.positionBox && r >= 166;
    out.progress = out.positionBox && r >= 271 && gridJob;
    return out;
}

BarLayout DrawBarRest(CDC& dc, const BarRestInput& in) {
    const BarLayout layout = LayoutBar(in.clientWidth, in.x0, in.browseMode, in.gridJob);
    const int H = in.chartHeight, bh = in.barHeight;
    const bool night = in.nightMode;
    const bool haveStrip = in.latches && !in.latches->isNull();

    if (layout.toggles && haveStrip) {
        for (int i = 0; i < 4; ++i) {
            const bool pressed = (in.toggleBits & (1 << i)) != 0;
            CopyCell(dc, in.x0 + 5 + 35 * i, H + 6, 35, 25, *in.latches, 35 * i, pressed != night);
        }
        if (layout.keyboard) CopyCell(dc, in.x0 + 155, H + 6, 40, 25, *in.latches, 140, night);
    }
    // Leaves before the font and colours are touched, so there is nothing to restore.
    if (!layout.positionBox) return layout;

    const COLORREF flip = night && in.originValid ? kWhite : 0;
    CFont* previousFont = in.font ? dc.SelectObject(in.font) : nullptr;
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(in.panelTextColour ^ flip);
    const COLORREF box = BoxColour(in.panelColour) ^ flip;
    // Half the bar height, rounded up, below H: with H = 700 and bh = 33 this is 717. It divides
    // each box into two text rows.
    const int mid = (2 * H + bh + 1) / 2;
    const int x0 = layout.boxX;
    const unsigned leftMiddle = DT_SINGLELINE | DT_VCENTER | DT_LEFT;

    dc.FillSolidRect(x0, H + 3, 80, bh - 2, box);
    IntRect lat{x0 + 2, H + 3, x0 + 80, mid};
    dc.DrawText(in.latitude, lat, leftMiddle);
    IntRect lon{x0 + 2, mid, x0 + 80, H + bh - 2};
    dc.DrawText(in.longitude, lon, leftMiddle);

    if (layout.secondBox) {
        dc.FillSolidRect(x0 + 85, H + 3, 80, bh - 2, box);
        IntRect grid{x0 + 92, H + 3, x0 + 165, mid};
        dc.DrawText(in.gridText, grid, leftMiddle);
        IntRect tide{x0 + 92, mid, x0 + 165, H + bh - 2};
        dc.DrawText(in.tideText, tide, leftMiddle);
    }
    if (layout.progress) {
        dc.FillSolidRect(x0 + 170, H + 5, 100, 10, RGB(0, 0, 0));
        // The comparison is false for NaN, so that ends as 0 as well. The bar is 100 pixels wide,
        // so 0.456 fills 45 of them.
        const double p = in.progress >= 0.0 ? std::min(in.progress, 1.0) : 0.0; // NaN: 0
        const int filled = static_cast<int>(p * 100.0);
        // Magenta is the inverse of green, so the filled part turns green when the night picture
        // is inverted.
        if (filled > 0)
            dc.FillSolidRect(x0 + 170, H + 5, filled, 10,
                             night ? RGB(255, 0, 255) : RGB(0, 255, 0));
        dc.SetBkColor(kWhite);
        IntRect status{x0 + 170, mid, x0 + 270, H + bh - 2};
        dc.DrawText(in.statusText, status, leftMiddle);
    }
    dc.SetTextColor(RGB(0, 0, 0));
    if (previousFont) dc.SelectObject(previousFont);
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(kWhite);
    return layout;
}

} // namespace bar
