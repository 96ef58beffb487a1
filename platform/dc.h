// The drawing layer's device context: drawing calls over a 32-bit QImage, the way the program's
// painting code expects them. The image is Format_ARGB32_Premultiplied (bytes B, G, R, A in
// memory, pixel words 0xAARRGGBB); other 32-bit formats work the same way for opaque pixels.
//
// Rules kept in one place:
// - Colours are COLORREF values (0x00BBGGRR) converted at the call: a colour written is the
//   opaque pixel 0xFFRRGGBB; a pixel read gives its red, green and blue as a COLORREF.
// - Pixels, fills and blits work on scan lines; reads outside the image give CLR_INVALID, writes
//   outside change nothing, and blits clip at both images' edges.
// - Lines of width 1 (solid, PS_DASH 18 on 6 off, PS_DOT 3/3, PS_DASHDOT 9/6/3/6,
//   PS_DASHDOTDOT 9/3/3/3/3/3) are drawn here pixel by pixel; LineTo leaves out its last pixel.
//   Wider pens are solid (any style) and go through QPainter without antialiasing.
// - Rectangle and Ellipse cover left..right-1 and top..bottom-1: the right and bottom edges are
//   outside. Polygons are filled alternately (even-odd).
// - Text goes through QPainter; a font of NONANTIALIASED_QUALITY is drawn without antialiasing.
// - StretchBlt: COLORONCOLOR and HALFTONE take the nearest source pixel (source coordinate
//   s0 + (2 i + 1) sw / (2 dw), integer); BLACKONWHITE ANDs and WHITEONBLACK ORs the source
//   pixels a destination pixel covers when shrinking.
// - AlphaBlend is source-over of premultiplied pixels with a constant alpha; TransparentBlt
//   copies (stretched as StretchBlt's nearest rule) every source pixel whose red, green and blue
//   differ from the key.
#pragma once

#include "platform/gdi.h"
#include "platform/gdi_objects.h"
#include "platform/types.h"

#include <QImage>
#include <QPointF>
#include <QString>

class QPainter;

//! Width and height of a text.
struct IntSize {
    int32_t cx = 0;
    int32_t cy = 0;
    friend bool operator==(const IntSize&, const IntSize&) = default;
};

class CDC {
public:
    //! Draws into `image`, which must outlive the DC.
    explicit CDC(QImage& image);
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    QImage& Image() { return *m_image; }
    const QImage& Image() const { return *m_image; }
    int Width() const { return m_image->width(); }
    int Height() const { return m_image->height(); }

    // Selected objects and settings; each returns the previous one.
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    CPen* GetCurrentPen() const { return m_pen; }
    CBrush* GetCurrentBrush() const { return m_brush; }
    CFont* GetCurrentFont() const { return m_font; }
    //! The DC's stock objects: black pen, white brush, null brush, the default font.
    CPen* StockBlackPen() { return &m_stockPen; }
    CBrush* StockWhiteBrush() { return &m_stockBrush; }
    CBrush* StockNullBrush() { return &m_nullBrush; }
    COLORREF SetTextColor(COLORREF c);
    COLORREF GetTextColor() const { return m_textColour; }
    COLORREF SetBkColor(COLORREF c);
    COLORREF GetBkColor() const { return m_bkColour; }
    int SetBkMode(int mode);
    int GetBkMode() const { return m_bkMode; }
    unsigned SetTextAlign(unsigned align);
    unsigned GetTextAlign() const { return m_textAlign; }
    int SetStretchBltMode(int mode);
    int GetStretchBltMode() const { return m_stretchMode; }

    // Pixels and fills.
    //! Sets the pixel; returns the colour set, or CLR_INVALID outside the image.
    COLORREF SetPixel(int x, int y, COLORREF c);
    COLORREF GetPixel(int x, int y) const;
    //! Fills the rectangle with the colour; the background colour becomes that colour (as the
    //! framework's FillSolidRect leaves it).
    void FillSolidRect(const IntRect& r, COLORREF c);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF c);
    //! PATCOPY fills with the brush colour, PATINVERT XORs it, DSTINVERT inverts, BLACKNESS and
    //! WHITENESS fill black and white. Alpha bytes are kept except by the fills.
    bool PatBlt(int x, int y, int width, int height, uint32_t rop);

    // Lines and shapes with the selected pen and brush.
    IntPoint MoveTo(int x, int y);
    IntPoint GetCurrentPosition() const { return m_pos; }
    bool LineTo(int x, int y);
    bool Rectangle(int left, int top, int right, int bottom);
    bool Rectangle(const IntRect& r) { return Rectangle(r.left, r.top, r.right, r.bottom); }
    bool Ellipse(int left, int top, int right, int bottom);
    //! A rectangle with corners rounded by an ellipse of `ellipseWidth` x `ellipseHeight`.
    bool RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
    bool Polygon(const IntPoint* points, int count);
    bool Polyline(const IntPoint* points, int count);

    // Text with the selected font, text colour, background mode and colour and alignment.
    bool TextOut(int x, int y, const QString& text);
    //! ETO_OPAQUE fills `rect` with the background colour first; ETO_CLIPPED clips to it.
    bool ExtTextOut(int x, int y, unsigned options, const IntRect* rect, const QString& text);
    //! Formats within `rect` (DT_* flags); DT_CALCRECT only measures, setting the rectangle's
    //! right and bottom. Returns the text's height.
    int DrawText(const QString& text, IntRect& rect, unsigned format);
    IntSize GetTextExtent(const QString& text) const;

    // Blits from another surface.
    bool BitBlt(int x, int y, int width, int height, const QImage& src, int sx, int sy,
                uint32_t rop = SRCCOPY);
    bool BitBlt(int x, int y, int width, int height, const CDC& src, int sx, int sy,
                uint32_t rop = SRCCOPY) {
        return BitBlt(x, y, width, height, src.Image(), sx, sy, rop);
    }
    bool StretchBlt(int x, int y, int width, int height, const QImage& src, int sx, int sy, int sw,
                    int sh, uint32_t rop = SRCCOPY);
    bool StretchBlt(int x, int y, int width, int height, const CDC& src, int sx, int sy, int sw,
                    int sh, uint32_t rop = SRCCOPY) {
        return StretchBlt(x, y, width, height, src.Image(), sx, sy, sw, sh, rop);
    }
    //! Copies the source rectangle of `src` into the destination rectangle, interpolating
    //! bilinearly between the four nearest source pixels (pixel centres aligned, edges
    //! clamped); the scaled drawing of a picture.
    bool DrawImageBilinear(const IntRect& dst, const QImage& src, const IntRect& srcRect);
    bool AlphaBlend(int x, int y, int width, int height, const QImage& src, int sx, int sy, int sw,
                    int sh, BLENDFUNCTION blend);
    //! Copies the source rectangle onto the parallelogram whose corners are `points`: the
    //! source's top-left, top-right and bottom-left corners go to points[0], [1] and [2]
    //! (nearest source pixels, no smoothing). False for an empty source or a flat
    //! parallelogram.
    bool PlgBlt(const QPointF points[3], const QImage& src, int sx, int sy, int sw, int sh);
    bool AlphaBlend(int x, int y, int width, int height, const CDC& src, int sx, int sy, int sw,
                    int sh, BLENDFUNCTION blend) {
        return AlphaBlend(x, y, width, height, src.Image(), sx, sy, sw, sh, blend);
    }
    bool TransparentBlt(int x, int y, int width, int height, const QImage& src, int sx, int sy,
                        int sw, int sh, COLORREF key);
    bool TransparentBlt(int x, int y, int width, int height, const CDC& src, int sx, int sy, int sw,
                        int sh, COLORREF key) {
        return TransparentBlt(x, y, width, height, src.Image(), sx, sy, sw, sh, key);
    }

private:
    uint32_t* Row(int y) { return reinterpret_cast<uint32_t*>(m_image->scanLine(y)); }
    const uint32_t* Row(int y) const {
        return reinterpret_cast<const uint32_t*>(m_image->constScanLine(y));
    }
    void ThinLine(int x0, int y0, int x1, int y1);
    void PreparePainter(QPainter& p, bool usePen, bool useBrush) const;
    void DrawTextAt(QPainter& p, int x, int y, const QString& text);

    QImage* m_image;
    CPen m_stockPen;
    CBrush m_stockBrush;
    CBrush m_nullBrush;
    CFont m_stockFont;
    CPen* m_pen;
    CBrush* m_brush;
    CFont* m_font;
    COLORREF m_textColour = RGB(0, 0, 0);
    COLORREF m_bkColour = RGB(255, 255, 255);
    int m_bkMode = OPAQUE;
    unsigned m_textAlign = TA_TOP | TA_LEFT;
    int m_stretchMode = BLACKONWHITE;
    IntPoint m_pos;
    int m_dashPhase = 0; //!< position in the pen's dash pattern along a line run
};
