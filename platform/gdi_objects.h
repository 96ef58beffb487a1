// Drawing objects of the drawing layer: pens, brushes and fonts. They are plain values; a CDC
// keeps a pointer to the one selected, so an object must outlive its selection.
#pragma once

#include "platform/gdi.h"

#include <QFont>
#include <QImage>
#include <QString>

class CPen {
public:
    CPen() = default;
    CPen(int style, int width, COLORREF colour) { CreatePen(style, width, colour); }
    bool CreatePen(int style, int width, COLORREF colour) {
        m_style = style;
        m_width = width < 1 ? 1 : width;
        m_colour = colour;
        return true;
    }
    int Style() const { return m_style; }
    int Width() const { return m_width; }
    COLORREF Colour() const { return m_colour; }
    bool IsNull() const { return m_style == PS_NULL; }

private:
    int m_style = PS_SOLID;
    int m_width = 1;
    COLORREF m_colour = RGB(0, 0, 0);
};

class CBrush {
public:
    //! A null (hollow) brush: shapes are not filled.
    CBrush() = default;
    explicit CBrush(COLORREF colour) { CreateSolidBrush(colour); }
    bool CreateSolidBrush(COLORREF colour) {
        m_colour = colour;
        m_null = false;
        return true;
    }
    bool IsNull() const { return m_null; }
    COLORREF Colour() const { return m_colour; }

    // Pattern brushes: fills repeat the bitmap from the surface's origin (0, 0), opaque.
    //! A brush of `bitmap` (not null); the brush keeps its own copy.
    bool CreatePatternBrush(const QImage& bitmap) {
        if (bitmap.isNull()) return false;
        m_pattern = bitmap.convertToFormat(QImage::Format_RGB32);
        m_null = false;
        return true;
    }
    bool IsPattern() const { return !m_pattern.isNull(); }
    const QImage& Pattern() const { return m_pattern; }
    //! The opaque 0xAARRGGBB pixel the brush fills surface pixel (x, y) with.
    uint32_t PixelAt(int x, int y) const {
        if (m_pattern.isNull()) return gdi::PixelOf(m_colour);
        const int w = m_pattern.width(), h = m_pattern.height();
        const int px = ((x % w) + w) % w, py = ((y % h) + h) % h;
        return 0xFF000000u | reinterpret_cast<const uint32_t*>(m_pattern.constScanLine(py))[px];
    }

private:
    COLORREF m_colour = RGB(255, 255, 255);
    bool m_null = true;
    QImage m_pattern;
};

class CFont {
public:
    CFont() = default;
    //! height > 0: the character cell's height in pixels; < 0: the character height (em);
    //! 0: a default size. width 0: the face's own proportions, else the average character
    //! width. Escapement in tenths of a degree, counter-clockwise. "Arial" and "Helvetica" are
    //! drawn with Liberation Sans (the same metrics).
    bool CreateFont(int height, int width, int escapement, int weight, const QString& face,
                    int quality = DEFAULT_QUALITY);
    int Height() const { return m_height; }
    int Width() const { return m_width; }
    int Escapement() const { return m_escapement; }
    int Weight() const { return m_weight; }
    int Quality() const { return m_quality; }
    const QString& Face() const { return m_face; }
    //! The Qt font of this font's size and look (made at the first use: it needs the fonts of a
    //! running application).
    const QFont& Font() const;

    //! The face the layer draws a requested face with.
    static QString MapFace(const QString& face);

private:
    int m_height = 16;
    int m_width = 0;
    int m_escapement = 0;
    int m_weight = FW_NORMAL;
    int m_quality = DEFAULT_QUALITY;
    QString m_face = QStringLiteral("Arial");
    mutable QFont m_font;
    mutable bool m_made = false;
};
