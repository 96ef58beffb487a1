/*
 * Paints the start page in one of three forms and prepares the sprite sheets for its buttons.
 * DrawPage clears the output, then chooses between the faded picture alone, the waiting page of a
 * live connection, and the full page with map, file boxes, button columns and tooltips. Painting
 * goes from back to front on one CDC, with veils laid before the white text that stands on them.
 * PageOutput hands back the page number, the button positions and the file hit of that paint.
 * Between calls only two constant one-colour images survive, so each paint depends on its inputs.
 */
#include "render/start_page.h"

#include "app/ui_language.h"
#include "layers/bkg_map.h"
#include "layers/social_tiles.h"
#include "platform/ui_text.h"
#include "render/chart_readouts.h"

#include <algorithm>
#include <cstdlib>

namespace startpage {

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kMarkerBlue = RGB(100, 100, 255);

QImage LoadBitmap(int id) {
    const QImage image(QStringLiteral(":/bitmaps/%1.png").arg(id));
    if (image.isNull()) return image;
    // The pixel code here reads whole 32-bit words and alpha blending expects premultiplied
    // colour, so the format is settled on loading.
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

uint32_t* Row(QImage& image, int y) {
    // Valid only for 32-bit formats. Asking for a writable line also detaches an image that shares
    // its pixels, so other copies stay unchanged.
    return reinterpret_cast<uint32_t*>(image.scanLine(y));
}

//! The pixel's colour multiplied by alpha / 255 (integer division), with that alpha.
uint32_t Premultiply(uint32_t pixel, uint32_t alpha) {
    // The pixel's own alpha is ignored, so the input has to be opaque; a second pass over the same
    // pixel would darken it again. Red 200 at alpha 85 becomes 66.
    const uint32_t r = ((pixel >> 16) & 0xFF) * alpha / 255;
    const uint32_t g = ((pixel >> 8) & 0xFF) * alpha / 255;
    const uint32_t b = (pixel & 0xFF) * alpha / 255;
    return (alpha << 24) | (r << 16) | (g << 8) | b;
}

//! The top-left w x h of `source` as an opaque premultiplied image (white where it is smaller).
QImage OpaqueCopy(const QImage& source, int w, int h) {
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    out.fill(0xFFFFFFFFu);
    // A null source stays null here and has height 0, so the loop copies nothing and the result is
    // a plain white image of the requested size.
    const QImage src = source.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < std::min(h, src.height()); ++y) {
        const uint32_t* s = reinterpret_cast<const uint32_t*>(src.constScanLine(y));
        uint32_t* d = Row(out, y);
        for (int x = 0; x < std::min(w, src.width()); ++x) d[x] = s[x] | 0xFF000000u;
    }
    return out;
}

void SoftenGrid(QImage& image, int cellW, int cellH, int columns, int rows, int softCells) {
    // Cells are counted row by row, and those from softCells on keep their hard edges.
    int n = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c, ++n)
            if (n < softCells)
                SoftenCellEdges(image,
                                IntRect{c * cellW, r * cellH, (c + 1) * cellW, (r + 1) * cellH});
}

//! White text centred on a veil box of text width + 10 by 2 ((text height + 6) / 2), its
//! vertical centre at `cy`; the box's horizontal place comes from `left` (its left edge).
void VeiledText(CDC& dc, const QString& text, int left, int cy) {
    const IntSize size = dc.GetTextExtent(text);
    // Halving first keeps the box symmetric about cy: a text height of 15 gives half 10 and a box
    // of 20.
    const int half = (size.cy + 6) / 2;
    const IntRect box{left, cy - half, left + size.cx + 10, cy + half};
    DrawVeil(dc, box);
    IntRect r = box;
    const int mode = dc.SetBkMode(TRANSPARENT);
    const COLORREF colour = dc.SetTextColor(kWhite);
    dc.DrawText(text, r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    dc.SetTextColor(colour);
    dc.SetBkMode(mode);
}

int TextWidth(CDC& dc, const QString& text) {
    // The result depends on the font selected in the CDC, so measure after selecting the font that
    // will draw the text.
    return dc.GetTextExtent(text).cx;
}

void BlendButton(CDC& dc, int x, int y, const QImage* sheet, int column, bool hovered) {
    if (!sheet || sheet->isNull()) return;
    BLENDFUNCTION blend;
    blend.AlphaFormat = AC_SRC_ALPHA;
    // Each column of the sheet is a button; the first row holds the normal look and the second the
    // hovered one.
    dc.AlphaBlend(x, y, kButton, kButton, *sheet, column * kButton, hovered ? kButton : 0, kButton,
                  kButton, blend);
}

QString DataSourceText(const PageInput& in) {
    if (!in.showCommunity) return uilang::Text("My Data");
    if (in.communityState == 1) return uilang::Text("Comvara Data (Online)");
    // State 1 was handled above, so this takes the other non-zero states and leaves 0 for
    // connecting.
    if (in.communityState != 0) return uilang::Text("Comvara Data (Offline)");
    return uilang::Text("Comvara Data (Connecting...)");
}

void ConnectedPage(CDC& dc, int cw, int ch, const PageInput& in, PageOutput& out) {
    if (in.picture) DrawPicture(dc, *in.picture, cw, ch, in.fade);
    // The veil covers the whole client, which keeps the white text readable even over a picture
    // faded almost to white.
    DrawVeil(dc, IntRect{0, 0, cw, ch});
    QString text;
    if (!in.ethernetUp)
        text = uilang::Text("...connected to NMEA, waiting for position data...");
    else if (in.comMode == 2)
        text = uilang::Text("...connected to Ethernet, waiting for position data...");
    else
        text = uilang::Text("...connected to NMEA+Ethernet, waiting for position data...");
    CFont* previous = in.font ? dc.SelectObject(in.font) : nullptr;
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kWhite);
    IntRect all{0, 0, cw, ch};
    dc.DrawText(text, all, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    if (previous) dc.SelectObject(previous);

    out.page = 2;
    out.left = cw - 150;
    // The 140 x 79 button keeps 10 pixels to the right and bottom edges, and moves up by the bar
    // height in full screen. The position is handed back even when there is no image to draw.
    out.top = ch - 89 - (in.fullScreen ? in.barHeight : 0);
    if (in.disconnect && !in.disconnect->isNull()) {
        BLENDFUNCTION blend;
        blend.AlphaFormat = AC_SRC_ALPHA;
        // This sheet has the hovered look in its upper half, the reverse of the order BlendButton
        // uses.
        dc.AlphaBlend(out.left, out.top, 140, 79, *in.disconnect, 0, in.hover == 0 ? 0 : 79, 140,
                      79, blend);
    }
    std::vector<int> icons;
    if (in.comMode != 2) icons.push_back(0); // NMEA
    if (in.ethernetUp) icons.push_back(24);  // Ethernet
    if (in.statusIcons) readout::DrawStatusIcons(dc, *in.statusIcons, cw, icons);
}

//! The label of the file under the pointer, with its box outlined in yellow.
void FileLabel(CDC& dc, const CCFIFileInfo& file, const FilePick& pick) {
    CPen yellow(PS_SOLID, 3, RGB(255, 255, 0));
    CPen* oldPen = dc.SelectObject(&yellow);
    // The null brush leaves the map visible inside the outline.
    CBrush* oldBrush = dc.SelectObject(dc.StockNullBrush());
    dc.Rectangle(pick.a.x, pick.a.y, pick.b.x, pick.b.y);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
    // The thick yellow line runs through the corner marker, so a small blue square is put back on
    // top of it.
    dc.FillSolidRect(pick.b.x - 2, pick.b.y - 2, 4, 4, kMarkerBlue);

    const QString text = (file.m_dataKind == 1   ? uilang::Text("Custom shore line: %1")
                          : file.m_dataKind == 2 ? uilang::Text("Marker line: %1")
                                                 : uilang::Text("Data file: %1"))
                             .arg(file.m_path);
    const IntSize size = dc.GetTextExtent(text);
    // Same height formula as in VeiledText; the two must agree for the label's lower edge to end 3
    // pixels above the file's box.
    const int half = (size.cy + 6) / 2;
    const int cx = (pick.a.x + pick.b.x) / 2;
    const int w = size.cx + 10;
    VeiledText(dc, text, cx - w / 2, pick.a.y - 3 - half);
}

void Tooltip(CDC& dc, int cw, const Columns& c, const PageInput& in, const IntRect& textButton) {
    const int g = c.margin;
    const int x = in.mouse.x;
    QString text;
    int left = 0, cy = 0;
    // Adds the same 10 pixels that VeiledText adds to its box, so that centring and right
    // alignment come out exact.
    auto width = [&](const QString& t) { return TextWidth(dc, t) + 10; };
    if (in.hover == -1) {
        // With no button hovered, the hint appears only while the pointer is strictly between the
        // two columns.
        if (!(2 * g + kButton < x && x < cw - 2 * g - kButton)) return;
        text = uilang::Text("Right click to initialize/view data");
        left = cw / 2 - width(text) / 2;
        cy = 30;
    } else if (in.hover >= 0 && in.hover <= 3) {
        // The literals are only marked for translation here; the lookup happens at run time in
        // uilang::Text, so a language change takes effect.
        static const char* const kLeft[4] = {
            QT_TRANSLATE_NOOP("uilang", "Click to open a data file for viewing"),
            QT_TRANSLATE_NOOP("uilang", "Click to open the waypoint manager"),
            QT_TRANSLATE_NOOP("uilang", "Click to import recorded tracks or sonar logs"),
            QT_TRANSLATE_NOOP("uilang", "Click to draw FV mosaic")};
        const int i = in.hover;
        text = uilang::Text(kLeft[i]);
        left = 2 * g + 112;
        cy = 60 + 54 + kButton * i + g * i;
    } else if (in.hover == 4 || in.hover == 6 || in.hover == 8) {
        if (!c.rightShown) return;
        // Hover codes 4, 6 and 8 stand for the three right-hand buttons and become table indices
        // 0, 1 and 2; the odd codes between them end in the final return without a tooltip.
        const int k = in.hover == 4 ? 0 : in.hover == 6 ? 1 : 2;
        static const char* const kRight[3] = {
            QT_TRANSLATE_NOOP("uilang", "Click to connect to live data sources"),
            QT_TRANSLATE_NOOP("uilang", "Click to open the main help"),
            QT_TRANSLATE_NOOP("uilang", "Click to open the getting started guide")};
        text = uilang::Text(kRight[k]);
        // Subtracting the box width fixes the right edge of the box at cw - 2 g - 112, whatever
        // the length of the text.
        left = cw - 2 * g - 112 - width(text);
        cy = k == 0 ? 114 : k == 1 ? 2 * g + 330 : 3 * g + 438;
    } else if (in.hover == 100) {
        // NormalPage leaves this rectangle empty when the button did not fit, so there is nothing
        // to point at.
        if (textButton.left == 0) return;
        text = uilang::Text("Click to change data source");
        left = cw / 2 - width(text) / 2;
        cy = textButton.top - 32;
    } else {
        return;
    }
    VeiledText(dc, text, left, cy);
}

void NormalPage(CDC& dc, int cw, int ch, const PageInput& in, PageOutput& out) {
    // a. The map of the saved area.
    out.viewArea = CBkgMap::ViewExtent(in.bkgMapArea, cw, ch);
    out.areaSet = true;
    const CKvrData& area = out.viewArea;
    if (in.bkg) {
        in.bkg->DrawChartLayer(dc, cw, ch, area);
        in.bkg->DrawAttribution(dc, cw, 1);
    }

    // b., c., d. Community tile outlines, or the extents of the indexed files.
    FilePick pick;
    if (in.showCommunity) {
        if (in.tiles) {
            // The tiles need the extent of this paint before they draw their outlines.
            in.tiles->SetViewArea(area);
            if (in.bkgMapArea.aux1 < 3000.0) in.tiles->DrawOutlines(dc);
        }
    } else if (in.autoAddDB && in.files && area.lat < 80.0 && area.aux2 > -80.0) {
        pick = DrawFileBoxes(dc, *in.files, area, cw, ch, in.mouse);
        if (pick.index >= 0) {
            const CCFIFileInfo& file = (*in.files)[pick.index];
            out.fileName = file.m_path;
            // The name above is given out for the picked file in any case; a hit needs the pointer
            // within 9 pixels of its marker and hoverShown as well. The hit also suppresses the
            // tooltip further down.
            if (pick.distance < 10 && in.hoverShown) {
                out.fileHit = true;
                // The centre of the file's box: Map Here makes the chart around it.
                out.filePos.lat = (file.m_northWest.lat + file.m_southEast.lat) / 2.0;
                out.filePos.lon = (file.m_northWest.lon + file.m_southEast.lon) / 2.0;
                FileLabel(dc, file, pick);
            }
        }
    }

    // e. The columns and their veils, wide enough for their headings.
    CFont* previous = in.font ? dc.SelectObject(in.font) : nullptr;
    const QString headings[3] = {uilang::Text("Off the water"), uilang::Text("On the water"),
                                 uilang::Text("Help&Info")};
    int headingWidth = 0;
    for (const QString& heading : headings)
        headingWidth = std::max(headingWidth, TextWidth(dc, heading));
    const Columns c = LayoutColumns(cw, in.german, headingWidth);
    const int g = c.margin, P = c.width;
    out.left = g;
    out.top = 60;
    out.rightTop = 60;
    out.rightX = c.rightX;
    // Laid over the map and the file boxes but before the headings and buttons, which would
    // otherwise be darkened too.
    DrawVeil(dc, IntRect{0, 0, P, ch});
    if (c.rightShown) DrawVeil(dc, IntRect{cw - 2 * g - kButton, 0, cw - 2 * g - kButton + P, ch});

    // f. Headings and buttons.
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kWhite);
    const unsigned centred = DT_SINGLELINE | DT_CENTER | DT_VCENTER;
    // Records each heading with its box in the output as it is drawn, so the two cannot differ.
    const auto heading = [&](const QString& text, IntRect box) {
        out.headings.push_back({text, box});
        dc.DrawText(text, box, centred);
    };
    heading(headings[0], IntRect{0, 10, P, 60});
    for (int i = 0; i < 4; ++i) BlendButton(dc, g, 60 + kButton * i, in.buttons, i, in.hover == i);
    if (c.rightShown) {
        heading(headings[1], IntRect{cw - P, 10, cw, 60});
        BlendButton(dc, c.rightX, 60, in.buttons, 4, in.hover == 4);
        heading(headings[2], IntRect{cw - P, 226, cw, 276});
        // Sheet columns run on as 4, 5 and 6 while the hover codes are 4, 6 and 8, so column and
        // code differ from here on.
        BlendButton(dc, c.rightX, 276, in.buttons, 5, in.hover == 6);
        BlendButton(dc, c.rightX, 384, in.buttons, 6, in.hover == 8);
    }

    // g. The data-source button.
    const QString source = DataSourceText(in);
    const int tw = TextWidth(dc, source);
    const int cwt = tw + 32;
    const int a = 4 + (in.fullScreen ? in.barHeight : 0);
    out.textButton = IntRect{};
    // The button appears only when it fits between two full columns. A text of 168 pixels makes it
    // 200 wide; in a client of 1000 the veil runs from 400 to 600.
    if (cwt + 2 * P < cw) {
        DrawVeil(dc, IntRect{(cw - cwt) / 2, ch - a - 32, (cw - cwt) / 2 + cwt, ch - a});
        dc.SetTextColor(in.hover == 100 ? RGB(255, 219, 138) : kWhite);
        IntRect r{0, ch - a - 32, cw, ch - a};
        dc.DrawText(source, r, centred);
        dc.SetTextColor(kWhite);
        const int left = (cw - cwt) / 2 + 1;
        // The reported area lies inside the veil, 1 pixel in at the left and top and 2 at the
        // right and bottom: 401 to 598 in the example above.
        out.textButton = IntRect{left, ch - a - 31, left + tw + 29, ch - a - 2};
    }

    // h. Tooltips while the pointer rests away from the files.
    if (in.hoverShown && !out.fileHit) Tooltip(dc, cw, c, in, out.textButton);

    // The CDC goes back with black text, an opaque background and its former font.
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetBkMode(OPAQUE);
    if (previous) dc.SelectObject(previous);
    out.page = 1;
}

} // namespace

QImage ApplySpriteMasks(const QImage& sheet) {
    QImage out = sheet.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The sheet is three bands of equal height: normal look, hovered look and mask. A sheet 324
    // high has bands of 108.
    const int h = out.height() / 3;
    for (int y = 0; y < h; ++y) {
        uint32_t* top = Row(out, y);
        uint32_t* middle = Row(out, y + h);
        const uint32_t* mask = Row(out, y + 2 * h);
        for (int x = 0; x < out.width(); ++x) {
            // One mask band serves both looks: its red channel is the alpha of the normal band,
            // its green channel that of the hovered band. The mask band itself stays in the result
            // unchanged.
            top[x] = Premultiply(top[x], (mask[x] >> 16) & 0xFF);
            middle[x] = Premultiply(middle[x], (mask[x] >> 8) & 0xFF);
        }
    }
    return out;
}

QImage LoadAlphaSprites(int kind) {
    if (kind != 0 && kind != 1) return QImage();
    const QImage sheet = LoadBitmap(kind == 0 ? 221 : 718);
    if (sheet.isNull()) return sheet;
    return ApplySpriteMasks(sheet);
}

void SoftenCellEdges(QImage& image, const IntRect& cell) {
    const int w = cell.Width(), h = cell.Height();
    if (w <= 0 || h <= 0) return;
    // Starts fully opaque; only the border and the corner pixels get lower values, and whatever
    // stays at 255 is skipped when writing back.
    std::vector<int> alpha(static_cast<size_t>(w) * h, 255);
    auto at = [&](int x, int y) -> int& { return alpha[static_cast<size_t>(y) * w + x]; };
    for (int x = 0; x < w; ++x) {
        const int u = std::min(x, w - 1 - x);
        // Alpha of the top and bottom rows by distance u from the nearer side: 0 for u 0 and 1,
        // then 2, 27, 52 and 77, and 85 from u 6 on.
        const int a = std::clamp(25 * u - 48, 0, 85);
        at(x, 0) = a;
        at(x, h - 1) = a;
    }
    for (int y = 0; y < h; ++y) {
        const int v = std::min(y, h - 1 - y);
        // The side columns rise faster and end higher: 0 for v 0 and 1, then 40 and 153, and 188
        // from v 4 on.
        const int a = std::clamp(113 * v - 186, 0, 188);
        at(0, y) = a;
        at(w - 1, y) = a;
    }
    // The pixels next to each corner round it off.
    struct Corner {
        int dx, dy, a;
    };
    static const Corner kCorner[] = {{1, 1, 34},  {2, 1, 163}, {1, 2, 163},
                                     {3, 1, 221}, {1, 3, 221}, {2, 2, 221}};
    // Offsets reach 3 pixels from each side, so a cell needs at least 7 each way or the mirrored
    // corners would cross.
    if (w > 6 && h > 6)
        for (const Corner& k : kCorner) {
            at(k.dx, k.dy) = k.a;
            at(w - 1 - k.dx, k.dy) = k.a;
            at(k.dx, h - 1 - k.dy) = k.a;
            at(w - 1 - k.dx, h - 1 - k.dy) = k.a;
        }
    for (int y = 0; y < h; ++y) {
        const int iy = cell.top + y;
        if (iy < 0 || iy >= image.height()) continue;
        uint32_t* row = Row(image, iy);
        for (int x = 0; x < w; ++x) {
            const int ix = cell.left + x;
            if (ix < 0 || ix >= image.width() || at(x, y) == 255) continue;
            // The image has to be opaque here and each cell softened just once, because
            // Premultiply scales the colour without regard to an alpha already applied.
            row[ix] = Premultiply(row[ix], static_cast<uint32_t>(at(x, y)));
        }
    }
}

QImage ButtonBitmap(int type) {
    switch (type) {
    case 1: {
        // Same bitmap as LoadAlphaSprites(0), but with the edges softened by formula instead of
        // masked by its third band, which counts here as an ordinary cell.
        QImage out = OpaqueCopy(LoadBitmap(221), 120, 180);
        SoftenGrid(out, 120, 60, 1, 3, 3);
        return out;
    }
    case 2: {
        QImage out = OpaqueCopy(LoadBitmap(239), 240, 256);
        SoftenGrid(out, 80, 64, 3, 4, 12);
        return out;
    }
    case 3: {
        QImage out = OpaqueCopy(LoadBitmap(244), 120, 660);
        // Of the 22 cells the last 4 stay square.
        SoftenGrid(out, 120, 30, 1, 22, 18);
        return out;
    }
    case 6:
        // The size fixes the bands at 108 rows each, which ApplySpriteMasks relies on to find the
        // mask.
        return ApplySpriteMasks(OpaqueCopy(LoadBitmap(718), 756, 324));
    default:
        return QImage();
    }
}

IntRect PictureSource(int pw, int ph, int cw, int ch) {
    if (pw <= 0 || ph <= 0 || cw <= 0 || ch <= 0) return IntRect{};
    // The cross products are taken in 64 bits so that large sizes cannot overflow.
    const int64_t PW = pw, PH = ph, CW = cw, CH = ch;
    // Chooses the largest centred part with the client's proportions, so the picture fills the
    // client undistorted. Here the picture is the wider one and loses its sides: 1600 x 1200 for a
    // client of 600 x 800 keeps 900 columns from 350 on.
    if (PH * CW < PW * CH) {
        const int band = static_cast<int>(PH * CW / CH);
        const int left = (pw - band) / 2;
        return IntRect{left, 0, left + band, ph};
    }
    // Otherwise the top and bottom are cut: 1600 x 1200 for 1920 x 1080 keeps 900 rows from 150
    // on.
    const int band = static_cast<int>(PW * CH / CW);
    const int top = (ph - band) / 2;
    return IntRect{0, top, pw, top + band};
}

void DrawPicture(CDC& dc, const QImage& picture, int cw, int ch, int fade) {
    if (picture.isNull()) return;
    const IntRect source = PictureSource(picture.width(), picture.height(), cw, ch);
    // Extreme proportions can round the band down to nothing.
    if (source.IsEmpty()) return;
    CBkgMap::DrawScaledBitmap(dc, picture, IntRect{0, 0, cw, ch}, source);
    if (fade <= 0) return;
    // White laid over the picture with the fade as constant alpha (the same pixels as fading
    // the picture's part first and stretching it after).
    static const QImage white = [] {
        QImage w(1, 1, QImage::Format_ARGB32_Premultiplied);
        w.fill(0xFFFFFFFFu);
        return w;
    }();
    BLENDFUNCTION blend;
    // A fade of 0 shows the bare picture, 255 and above pure white.
    blend.SourceConstantAlpha = static_cast<uint8_t>(std::min(fade, 255));
    dc.AlphaBlend(0, 0, cw, ch, white, 0, 0, 1, 1, blend);
}

void DrawVeil(CDC& dc, const IntRect& r) {
    if (r.IsEmpty()) return;
    static const QImage black = [] {
        QImage b(10, 10, QImage::Format_ARGB32_Premultiplied);
        b.fill(0xFF000000u);
        return b;
    }();
    BLENDFUNCTION blend;
    // Black at 145 of 255 takes white down to about 110. Overlapping veils add up, so lay each
    // area once.
    blend.SourceConstantAlpha = 145;
    dc.AlphaBlend(r.left, r.top, r.Width(), r.Height(), black, 0, 0, 10, 10, blend);
}

Columns LayoutColumns(int cw, bool german, int headingWidth) {
    Columns c;
    c.margin = german ? 15 : 4;
    // A heading is centred over its column with 2 pixels to spare on each side.
    const int needed = headingWidth + 4;
    // A wide heading widens the margin, not the button. The half is rounded up so that an odd
    // shortfall still fits: 21 pixels more than kButton give a margin of 11 and a width of kButton
    // + 22.
    if (2 * c.margin + kButton < needed) c.margin = (needed - kButton + 1) / 2;
    c.width = 2 * c.margin + kButton;
    c.rightShown = 2 * c.width < cw;
    // When hidden, the right column sits at the client's right edge, where nothing of it can be
    // seen.
    c.rightX = c.rightShown ? cw - c.margin - kButton : cw;
    return c;
}

FilePick DrawFileBoxes(CDC& dc, const CCFIFileInfoArray& files, const CKvrData& extent, int cw,
                       int ch, IntPoint mouse) {
    FilePick best;
    CBrush marker(kMarkerBlue);
    CBrush* oldBrush = dc.SelectObject(&marker);
    CPen* oldPen = dc.GetCurrentPen();
    for (int i = 0; i < files.GetSize(); ++i) {
        const CCFIFileInfo& file = files[i];
        if (file.m_recordCount < 0) continue;
        const IntPoint a = CBkgMap::GeoToPixel(extent, file.m_northWest);
        const IntPoint b = CBkgMap::GeoToPixel(extent, file.m_southEast);
        if (b.x < 0 || a.x > cw || b.y < 0 || a.y > ch) continue; // outside the client
        const COLORREF colour = file.m_dataKind == 1   ? RGB(0, 0, 255)
                                : file.m_dataKind == 2 ? RGB(255, 0, 0)
                                                       : RGB(0, 255, 0);
        // More than 2 pixels in either direction earns an outline and a marker. Smaller files
        // become a 5 x 5 square in their colour and cannot be picked.
        if (b.x - a.x > 2 || b.y - a.y > 2) {
            CPen pen(PS_SOLID, 1, colour);
            dc.SelectObject(&pen);
            CBrush* fill = dc.SelectObject(dc.StockNullBrush());
            dc.Rectangle(a.x, a.y, b.x, b.y);
            dc.SelectObject(fill);
            // The marker is centred on the south-east corner and grows with the box: a height of
            // 20 gives half 5, a height of 4 the minimum 2, and 28 or more the maximum 7.
            const int half = std::clamp((b.y - a.y) / 4, 2, 7);
            dc.Rectangle(b.x - half, b.y - half, b.x + half, b.y + half);
            // The pen is destroyed at the end of this block and must be out of the CDC by then.
            dc.SelectObject(oldPen);
            // The larger of the two axis distances, so the pick area is a square: 3 across and 8
            // down counts as 8. The initial distance in FilePick bounds the search, and on a tie
            // the earlier file stays.
            const int distance = std::max(std::abs(mouse.x - b.x), std::abs(mouse.y - b.y));
            if (distance < best.distance) {
                best.index = i;
                best.distance = distance;
                best.a = a;
                best.b = b;
            }
        } else {
            dc.FillSolidRect(a.x - 2, a.y - 2, 5, 5, colour);
        }
    }
    dc.SelectObject(oldBrush);
    return best;
}

void DrawPage(CDC& dc, int cw, int ch, const PageInput& in, PageOutput& out) {
    // Clears the results of the previous paint first, so that a page which returns early leaves no
    // old button or file hit behind.
    out = PageOutput{};
    if (std::min(cw, ch) <= 32) return;
    const QImage* picture = in.picture;
    auto pictureOnly = [&] {
        if (picture) DrawPicture(dc, *picture, cw, ch, in.fade);
        out.page = -1;
    };
    // The tests run in this order on purpose of precedence: an unfinished start or a fade up to
    // 155 beats a live connection, and a connection beats the size limit. A connected client of
    // 100 pixels therefore still gets its waiting page, while the full page needs 121 both ways.
    if (!in.startupDone || in.fade <= 155) return pictureOnly();
    if (in.connected) return ConnectedPage(dc, cw, ch, in, out);
    if (std::min(cw, ch) < 121) return pictureOnly();
    NormalPage(dc, cw, ch, in, out);
}

} // namespace startpage
