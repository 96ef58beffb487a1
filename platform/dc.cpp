/*
 * Draws in the manner of Win32 GDI straight into a 32-bit QImage that the caller supplies. Pens,
 * brushes and fonts are selected by pointer, and later drawing calls read whatever is selected
 * then. Thin lines, fills and most blits write pixel rows directly after clipping to the image;
 * wide pens, curves, polygons, text and PlgBlt go through a short-lived QPainter. The current
 * position, dash phase, colours and modes carry over from call to call, so the order of calls
 * affects the result.
 */
#include "platform/dc.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Rounded x / 255 for x in 0 .. 255 * 255.
inline uint32_t Div255(uint32_t x) {
    // Rounds to nearest without a division. For x = 65025 (255 * 255), t is 65153 and (65153 +
    // 254) >> 8 gives 255; 127 gives 0 and 128 gives 1.
    const uint32_t t = x + 128;
    return (t + (t >> 8)) >> 8;
}

// Run lengths in pixels. The period is the sum of the runs; count 0 stands for a solid line and
// must be ruled out before taking a position modulo period.
struct DashPattern {
    const int* runs = nullptr; // on, off, on, off ...
    int count = 0;
    int period = 0;
};

// The run tables are static, so the returned pointer stays valid. A changed table needs its count
// and period changed too: 9 + 6 + 3 + 6 makes the 24 of PS_DASHDOT.
DashPattern PatternOf(int style) {
    static constexpr int kDash[] = {18, 6};
    static constexpr int kDot[] = {3, 3};
    static constexpr int kDashDot[] = {9, 6, 3, 6};
    static constexpr int kDashDotDot[] = {9, 3, 3, 3, 3, 3};
    switch (style) {
    case PS_DASH:
        return {kDash, 2, 24};
    case PS_DOT:
        return {kDot, 2, 6};
    case PS_DASHDOT:
        return {kDashDot, 4, 24};
    case PS_DASHDOTDOT:
        return {kDashDotDot, 6, 24};
    default:
        return {};
    }
}

// Subtracts runs until the position falls inside one; even indexes are drawn. In PS_DASH, position
// 20 lies 2 pixels into the gap after the 18 drawn ones, so it is off.
bool PatternOn(const DashPattern& p, int pos) {
    int at = pos % p.period;
    for (int i = 0; i < p.count; ++i) {
        if (at < p.runs[i]) return (i % 2) == 0;
        at -= p.runs[i];
    }
    return false;
}

QColor QtColour(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Nearest source index of destination index i of a stretch of `srcLen` onto `dstLen`.
inline int Nearest(int s0, int i, int srcLen, int dstLen) {
    // Takes the source pixel under the centre of the destination pixel, with everything doubled to
    // stay in integers. Four columns onto 2 pick 1 and 3; two onto 4 pick 0, 0, 1, 1.
    return s0 + static_cast<int>((static_cast<int64_t>(2 * i + 1) * srcLen) / (2 * dstLen));
}

// The logical operations change colour only and keep the destination's alpha byte, so opacity is
// not altered. Any other code acts as a plain copy, alpha included.
uint32_t Combine(uint32_t dst, uint32_t src, uint32_t rop) {
    switch (rop) {
    case SRCAND:
        return (dst & src & 0x00FFFFFFu) | (dst & 0xFF000000u);
    case SRCPAINT:
        return ((dst | src) & 0x00FFFFFFu) | (dst & 0xFF000000u);
    case SRCINVERT:
        return ((dst ^ src) & 0x00FFFFFFu) | (dst & 0xFF000000u);
    default:
        return src;
    }
}

} // namespace

// --- Fonts ---------------------------------------------------------------------------------

bool CFont::CreateFont(int height, int width, int escapement, int weight, const QString& face,
                       int quality) {
    m_height = height;
    m_width = width;
    m_escapement = escapement;
    m_weight = weight;
    m_face = face;
    m_quality = quality;
    // Marks the cached QFont as stale; Font() rebuilds it on its next call. Without this a font
    // created again would keep its old face and size.
    m_made = false;
    return true;
}

// Compares names trimmed and without regard to case. The Liberation families have the same advance
// widths as Arial, Times New Roman and Courier New, so text laid out for those keeps its width. An
// unknown name is returned as given.
QString CFont::MapFace(const QString& face) {
    const QString f = face.trimmed().toLower();
    if (f.isEmpty() || f == QLatin1String("arial") || f == QLatin1String("helvetica") ||
        f == QLatin1String("ms sans serif") || f == QLatin1String("system"))
        return QStringLiteral("Liberation Sans");
    if (f == QLatin1String("times new roman")) return QStringLiteral("Liberation Serif");
    if (f == QLatin1String("courier new")) return QStringLiteral("Liberation Mono");
    return face;
}

// Builds the QFont on first use and returns the cached one until CreateFont is called again. A
// negative height gives the em size in pixels directly; zero counts as a cell of 16.
const QFont& CFont::Font() const {
    if (m_made) return m_font;
    QFont f(MapFace(m_face));
    f.setStyleHint(QFont::SansSerif);
    f.setWeight(static_cast<QFont::Weight>(std::clamp(m_weight > 0 ? m_weight : 400, 1, 1000)));
    if (m_quality == NONANTIALIASED_QUALITY) f.setStyleStrategy(QFont::NoAntialias);
    if (m_height < 0) {
        f.setPixelSize(-m_height);
    } else {
        // A positive height is the whole cell (ascent and descent): scale the em to it.
        const int cellHeight = m_height > 0 ? m_height : 16;
        // Measures at a trial size of 100 pixels and scales from there. If ascent plus descent
        // came to 115, a cell of 16 would give 1600 / 115 = 13.9, so 14 pixels.
        f.setPixelSize(100);
        const QFontMetricsF fm(f);
        const double cell = fm.ascent() + fm.descent();
        f.setPixelSize(std::max(
            1, cell > 0 ? static_cast<int>(std::lround(cellHeight * 100.0 / cell)) : cellHeight));
    }
    // The requested width is an average character width, while Qt takes a percentage: 6 wanted
    // against 8 natural gives 75. The pixel size must be set first, because the natural width
    // depends on it.
    if (m_width > 0) {
        const double average = QFontMetricsF(f).averageCharWidth();
        if (average > 0)
            f.setStretch(
                std::clamp(static_cast<int>(std::lround(100.0 * m_width / average)), 1, 4000));
    }
    m_font = f;
    m_made = true;
    return m_font;
}

// --- Device context ------------------------------------------------------------------------

CDC::CDC(QImage& image)
    : m_image(&image), m_stockPen(PS_SOLID, 1, RGB(0, 0, 0)), m_stockBrush(RGB(255, 255, 255)),
      m_pen(&m_stockPen), m_brush(&m_stockBrush), m_font(&m_stockFont) {
    m_stockFont.CreateFont(16, 0, 0, FW_NORMAL, QStringLiteral("Arial"));
}

// Keeps the pointer, not a copy, so the pen must live as long as it is selected. The caller can
// use the result to put the previous pen back; null selects the stock pen, so drawing code needs
// no null test.
CPen* CDC::SelectObject(CPen* pen) {
    CPen* old = m_pen;
    m_pen = pen ? pen : &m_stockPen;
    return old;
}

CBrush* CDC::SelectObject(CBrush* brush) {
    CBrush* old = m_brush;
    m_brush = brush ? brush : &m_stockBrush;
    return old;
}

CFont* CDC::SelectObject(CFont* font) {
    CFont* old = m_font;
    m_font = font ? font : &m_stockFont;
    return old;
}

COLORREF CDC::SetTextColor(COLORREF c) {
    return std::exchange(m_textColour, c);
}
COLORREF CDC::SetBkColor(COLORREF c) {
    return std::exchange(m_bkColour, c);
}
int CDC::SetBkMode(int mode) {
    return std::exchange(m_bkMode, mode);
}
unsigned CDC::SetTextAlign(unsigned align) {
    return std::exchange(m_textAlign, align);
}
int CDC::SetStretchBltMode(int mode) {
    return std::exchange(m_stretchMode, mode);
}

COLORREF CDC::SetPixel(int x, int y, COLORREF c) {
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return CLR_INVALID;
    Row(y)[x] = gdi::PixelOf(c);
    return c & 0x00FFFFFFu;
}

COLORREF CDC::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return CLR_INVALID;
    return gdi::ColorOf(Row(y)[x]);
}

void CDC::FillSolidRect(const IntRect& r, COLORREF c) {
    // The background colour changes even when the rectangle lies wholly outside the image;
    // Rectangle saves and restores it around its call.
    m_bkColour = c;
    const int x0 = std::max(0, r.left), x1 = std::min(Width(), r.right);
    const int y0 = std::max(0, r.top), y1 = std::min(Height(), r.bottom);
    // std::fill needs an ordered range, so an empty width stops here. An empty height needs no
    // test, as the loop then runs zero times.
    if (x0 >= x1) return;
    const uint32_t px = gdi::PixelOf(c);
    for (int y = y0; y < y1; ++y) std::fill(Row(y) + x0, Row(y) + x1, px);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF c) {
    FillSolidRect(IntRect{x, y, x + cx, y + cy}, c);
}

// Combines the brush or a constant with the clipped rectangle. If nothing is left after clipping
// it returns true without looking at rop; otherwise an unsupported rop returns false at the first
// row, before a pixel is written.
bool CDC::PatBlt(int x, int y, int width, int height, uint32_t rop) {
    const int x0 = std::max(0, x), x1 = std::min(Width(), x + width);
    const int y0 = std::max(0, y), y1 = std::min(Height(), y + height);
    if (x0 >= x1 || y0 >= y1) return true;
    const bool nullBrush = m_brush->IsNull();
    const uint32_t brush = gdi::PixelOf(m_brush->Colour());
    for (int yy = y0; yy < y1; ++yy) {
        uint32_t* row = Row(yy);
        switch (rop) {
        case PATCOPY:
            if (m_brush->IsPattern())
                for (int xx = x0; xx < x1; ++xx) row[xx] = m_brush->PixelAt(xx, yy);
            else if (!nullBrush)
                std::fill(row + x0, row + x1, brush);
            break;
        case PATINVERT:
            if (!nullBrush)
                for (int xx = x0; xx < x1; ++xx) row[xx] ^= brush & 0x00FFFFFFu;
            break;
        case DSTINVERT:
            for (int xx = x0; xx < x1; ++xx) row[xx] ^= 0x00FFFFFFu;
            break;
        case BLACKNESS:
            std::fill(row + x0, row + x1, 0xFF000000u);
            break;
        case WHITENESS:
            std::fill(row + x0, row + x1, 0xFFFFFFFFu);
            break;
        default:
            return false;
        }
    }
    return true;
}

IntPoint CDC::MoveTo(int x, int y) {
    // A new figure starts its dashes afresh. LineTo does not reset the phase, so a chain of
    // segments keeps one running pattern across its corners.
    m_dashPhase = 0;
    return std::exchange(m_pos, IntPoint{x, y});
}

// Steps one pixel at a time along the longer axis and rounds the other coordinate to the nearest
// pixel. The end point is left out, so joined segments do not draw their shared corner twice.
// Callers test for a null pen first.
void CDC::ThinLine(int x0, int y0, int x1, int y1) {
    const int dx = x1 - x0, dy = y1 - y0;
    const int64_t adx = std::llabs(dx), ady = std::llabs(dy);
    const int64_t n = std::max(adx, ady);
    if (n == 0) return;
    const DashPattern pattern = PatternOf(m_pen->Style());
    const uint32_t px = gdi::PixelOf(m_pen->Colour());
    const bool xMajor = adx >= ady;
    // a runs along the longer axis and b along the other, so one loop serves flat and steep lines.
    // The signs sa and sb keep the step arithmetic non-negative.
    const int a0 = xMajor ? x0 : y0, b0 = xMajor ? y0 : x0;
    const int sa = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int sb = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const int64_t dMajor = n, dMinor = xMajor ? ady : adx;
    const int majorLimit = xMajor ? Width() : Height();
    const int minorLimit = xMajor ? Height() : Width();
    // Steps whose major coordinate lies inside the image: i in [iStart, iEnd).
    int64_t iStart = 0, iEnd = n;
    // Clipping by step number leaves the slope unchanged. With a width of 100, a line going right
    // from x = -5 begins at step 5, and one going left from x = 120 begins at step 21, where x is
    // 99.
    if (sa > 0) {
        iStart = std::max<int64_t>(iStart, -static_cast<int64_t>(a0));
        iEnd = std::min<int64_t>(iEnd, static_cast<int64_t>(majorLimit) - a0);
    } else {
        iStart = std::max<int64_t>(iStart, static_cast<int64_t>(a0) - (majorLimit - 1));
        iEnd = std::min<int64_t>(iEnd, static_cast<int64_t>(a0) + 1);
    }
    // Minor step of pixel i: (2 i dMinor + dMajor) / (2 dMajor), kept as a quotient and a
    // remainder that advance by 2 dMinor per pixel (one division for the first pixel only).
    const int64_t den = 2 * dMajor;
    // From (0,0) to (4,2), den is 8, num 4 and stepR 4, so steps 0 to 3 give y = 0, 1, 1, 2. The
    // added dMajor is the half that rounds to nearest.
    int64_t num = 2 * iStart * dMinor + dMajor;
    int64_t q = num / den, r = num % den;
    const int64_t stepQ = (2 * dMinor) / den, stepR = (2 * dMinor) % den;
    // The non-const bits() detaches a shared QImage, so it is called once and the loop finds its
    // rows from this pointer and the stride.
    uchar* bits = m_image->bits();
    const qsizetype stride = m_image->bytesPerLine();
    for (int64_t i = iStart; i < iEnd; ++i) {
        const int64_t b = b0 + sb * q;
        // The advance comes before the tests below because both of them continue; placed after
        // them, a skipped pixel would hold back the slope.
        q += stepQ;
        r += stepR;
        if (r >= den) {
            r -= den;
            ++q;
        }
        if (pattern.count &&
            !PatternOn(pattern, static_cast<int>((m_dashPhase + i) % pattern.period)))
            continue;
        if (b < 0 || b >= minorLimit) continue;
        const int64_t a = a0 + sa * i;
        const int x = static_cast<int>(xMajor ? a : b), y = static_cast<int>(xMajor ? b : a);
        reinterpret_cast<uint32_t*>(bits + y * stride)[x] = px;
    }
    // Counts the whole length, clipped pixels included, so dashes do not shift when part of a line
    // leaves the image. Ten steps of PS_DOT from phase 0 leave 10 % 6 = 4.
    if (pattern.count) m_dashPhase = static_cast<int>((m_dashPhase + n) % pattern.period);
}

// Translates the selected pen and brush for Qt, with antialiasing off so that edges are not mixed
// with the background. Dash styles apply only to pens of width 1 or less; wider ones come out
// solid, with round caps and joins.
void CDC::PreparePainter(QPainter& p, bool usePen, bool useBrush) const {
    p.setRenderHint(QPainter::Antialiasing, false);
    if (usePen && !m_pen->IsNull()) {
        QPen pen(QtColour(m_pen->Colour()));
        if (m_pen->Width() > 1) {
            pen.setWidth(m_pen->Width());
            pen.setCapStyle(Qt::RoundCap);
            pen.setJoinStyle(Qt::RoundJoin);
        } else {
            pen.setWidth(1);
            pen.setCosmetic(true);
            const DashPattern pattern = PatternOf(m_pen->Style());
            if (pattern.count) {
                // Qt measures dashes in pen widths, which equal pixels for this pen of width 1.
                QList<qreal> dashes;
                for (int i = 0; i < pattern.count; ++i) dashes.append(pattern.runs[i]);
                pen.setDashPattern(dashes);
            }
        }
        p.setPen(pen);
    } else {
        p.setPen(Qt::NoPen);
    }
    if (useBrush && m_brush->IsPattern()) {
        p.setBrush(QBrush(m_brush->Pattern()));
        p.setBrushOrigin(0, 0);
    } else if (useBrush && !m_brush->IsNull())
        p.setBrush(QtColour(m_brush->Colour()));
    else
        p.setBrush(Qt::NoBrush);
}

bool CDC::LineTo(int x, int y) {
    const IntPoint from = m_pos;
    // The position moves even when a null pen draws nothing, so the next segment still starts from
    // (x, y).
    m_pos = {x, y};
    if (m_pen->IsNull()) return true;
    if (m_pen->Width() <= 1) {
        ThinLine(from.x, from.y, x, y);
        return true;
    }
    QPainter p(m_image);
    PreparePainter(p, true, false);
    p.drawLine(from.x, from.y, x, y);
    return true;
}

// Right and bottom are exclusive, and reversed edges are swapped. The pen decides the route: a
// null pen leaves only the fill, a wide one goes through Qt, and a thin one gets an interior inset
// by one pixel and then a border drawn by ThinLine.
bool CDC::Rectangle(int left, int top, int right, int bottom) {
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    if (right - left < 1 || bottom - top < 1) return true;
    if (m_pen->IsNull()) {
        // Without a pen the fill loses the right and bottom pixel rows.
        if (!m_brush->IsNull())
            for (int yy = std::max(0, top); yy < std::min(Height(), bottom - 1); ++yy)
                for (int xx = std::max(0, left); xx < std::min(Width(), right - 1); ++xx)
                    Row(yy)[xx] = m_brush->PixelAt(xx, yy);
        return true;
    }
    if (m_pen->Width() > 1) {
        QPainter p(m_image);
        PreparePainter(p, true, true);
        // Qt's outline of a QRect reaches one pixel past its width, so the size is reduced by one:
        // edges 0 and 10 pass width 9, and the outline runs along 0 and 9.
        p.drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
        return true;
    }
    if (m_brush->IsPattern()) {
        for (int yy = std::max(0, top + 1); yy < std::min(Height(), bottom - 1); ++yy)
            for (int xx = std::max(0, left + 1); xx < std::min(Width(), right - 1); ++xx)
                Row(yy)[xx] = m_brush->PixelAt(xx, yy);
    } else if (!m_brush->IsNull()) {
        const COLORREF keep = m_bkColour;
        FillSolidRect(IntRect{left + 1, top + 1, right - 1, bottom - 1}, m_brush->Colour());
        m_bkColour = keep;
    }
    const IntPoint keepPos = m_pos;
    const int keepPhase = m_dashPhase;
    m_dashPhase = 0;
    // Each side omits its end point and the next side starts there, so the corners are not drawn
    // twice and the dashes run on around the border. A 4 by 3 rectangle gives 3 + 2 + 3 + 2 = 10
    // pixels.
    ThinLine(left, top, right - 1, top);
    ThinLine(right - 1, top, right - 1, bottom - 1);
    ThinLine(right - 1, bottom - 1, left, bottom - 1);
    ThinLine(left, bottom - 1, left, top);
    // In a 1 by 1 rectangle all four sides have zero length and draw nothing, so its pixel is set
    // here.
    if (right - left == 1 || bottom - top == 1) SetPixel(right - 1, bottom - 1, m_pen->Colour());
    m_pos = keepPos;
    m_dashPhase = keepPhase;
    return true;
}

bool CDC::Ellipse(int left, int top, int right, int bottom) {
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    if (right - left < 1 || bottom - top < 1) return true;
    QPainter p(m_image);
    PreparePainter(p, true, true);
    p.drawEllipse(QRect(left, top, right - left - 1, bottom - top - 1));
    return true;
}

bool CDC::RoundRect(int left, int top, int right, int bottom, int ellipseWidth,
                    int ellipseHeight) {
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    if (right - left < 1 || bottom - top < 1) return true;
    QPainter p(m_image);
    PreparePainter(p, true, true);
    // The corner arguments are full ellipse axes while Qt expects radii, hence the halving: 10
    // gives 5.0. Negative axes count as 0.
    p.drawRoundedRect(QRect(left, top, right - left - 1, bottom - top - 1),
                      std::max(0, ellipseWidth) / 2.0, std::max(0, ellipseHeight) / 2.0,
                      Qt::AbsoluteSize);
    return true;
}

// Qt closes the figure from the last point to the first. Under the odd-even rule, an area that a
// self-crossing outline encloses twice stays unfilled.
bool CDC::Polygon(const IntPoint* points, int count) {
    if (!points || count < 2) return false;
    QPolygon poly(count);
    for (int i = 0; i < count; ++i) poly.setPoint(i, points[i].x, points[i].y);
    QPainter p(m_image);
    PreparePainter(p, true, true);
    p.drawPolygon(poly, Qt::OddEvenFill);
    return true;
}

bool CDC::Polyline(const IntPoint* points, int count) {
    if (!points || count < 2) return false;
    if (m_pen->IsNull()) return true;
    if (m_pen->Width() <= 1) {
        // The dashes run on from segment to segment, but start at zero and are put back
        // afterwards, so the figure neither inherits nor disturbs the phase of a LineTo chain.
        const int keepPhase = m_dashPhase;
        m_dashPhase = 0;
        for (int i = 1; i < count; ++i)
            ThinLine(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
        m_dashPhase = keepPhase;
        return true;
    }
    QPolygon poly(count);
    for (int i = 0; i < count; ++i) poly.setPoint(i, points[i].x, points[i].y);
    QPainter p(m_image);
    PreparePainter(p, true, false);
    p.drawPolyline(poly);
    return true;
}

// --- Text ----------------------------------------------------------------------------------

void CDC::DrawTextAt(QPainter& p, int x, int y, const QString& text) {
    const QFont& font = m_font->Font();
    p.setFont(font);
    p.setRenderHint(QPainter::TextAntialiasing, m_font->Quality() != NONANTIALIASED_QUALITY);
    const QFontMetrics fm(font);
    const int width = fm.horizontalAdvance(text);
    const int ascent = fm.ascent(), descent = fm.descent();
    const bool updateCp = (m_textAlign & TA_UPDATECP) != 0;
    // With TA_UPDATECP the passed x and y are ignored in favour of the current position. For
    // left-aligned text the position then moves right by the text width, so successive calls
    // append on one line.
    if (updateCp) {
        x = m_pos.x;
        y = m_pos.y;
    }
    int left = 0;
    // TA_CENTER includes the TA_RIGHT bit, so all its bits are compared, and first; a plain bit
    // test would take right-aligned text for centred.
    if ((m_textAlign & TA_CENTER) == TA_CENTER)
        left = -width / 2;
    else if (m_textAlign & TA_RIGHT)
        left = -width;
    int baseline = ascent;
    // TA_BASELINE likewise includes the TA_BOTTOM bit. Without either, y is the top of the cell
    // and the baseline lies ascent below it.
    if ((m_textAlign & TA_BASELINE) == TA_BASELINE)
        baseline = 0;
    else if (m_textAlign & TA_BOTTOM)
        baseline = -descent;
    p.save();
    p.translate(x, y);
    // Escapement is in tenths of a degree counter-clockwise while Qt turns clockwise, so 900
    // becomes -90 and the text runs upwards. The origin was moved to the reference point first, so
    // the text and its background box turn about it.
    if (m_font->Escapement() != 0) p.rotate(-m_font->Escapement() / 10.0);
    if (m_bkMode == OPAQUE)
        p.fillRect(QRect(left, baseline - ascent, width, ascent + descent), QtColour(m_bkColour));
    p.setPen(QtColour(m_textColour));
    p.drawText(left, baseline, text);
    p.restore();
    if (updateCp) m_pos.x += (m_textAlign & TA_RIGHT) ? -width : width;
}

bool CDC::TextOut(int x, int y, const QString& text) {
    QPainter p(m_image);
    DrawTextAt(p, x, y, text);
    return true;
}

// The options count only when rect is given. The fill comes before the clip and does not depend on
// the background mode, and empty text still gets it, so the call can serve as a plain rectangle
// fill.
bool CDC::ExtTextOut(int x, int y, unsigned options, const IntRect* rect, const QString& text) {
    QPainter p(m_image);
    if (rect && (options & ETO_OPAQUE))
        p.fillRect(QRect(rect->left, rect->top, rect->Width(), rect->Height()),
                   QtColour(m_bkColour));
    if (rect && (options & ETO_CLIPPED))
        p.setClipRect(QRect(rect->left, rect->top, rect->Width(), rect->Height()));
    if (!text.isEmpty()) DrawTextAt(p, x, y, text);
    return true;
}

// Lays text out by format alone; the text alignment setting and the font's escapement play no
// part. Returns the text height, and with DT_CALCRECT only measures.
int CDC::DrawText(const QString& text, IntRect& rect, unsigned format) {
    const QFont& font = m_font->Font();
    int flags = 0;
    if (format & DT_CENTER)
        flags |= Qt::AlignHCenter;
    else if (format & DT_RIGHT)
        flags |= Qt::AlignRight;
    else
        flags |= Qt::AlignLeft;
    if ((format & DT_SINGLELINE) && (format & DT_VCENTER))
        flags |= Qt::AlignVCenter;
    else if ((format & DT_SINGLELINE) && (format & DT_BOTTOM))
        flags |= Qt::AlignBottom;
    else
        flags |= Qt::AlignTop;
    if (format & DT_WORDBREAK) flags |= Qt::TextWordWrap;
    if (format & DT_SINGLELINE) flags |= Qt::TextSingleLine;
    const QRect area(rect.left, rect.top, rect.Width(), rect.Height());
    const QFontMetrics fm(font);
    if (format & DT_CALCRECT) {
        // The area of 1 << 20 pixels keeps the height from limiting the result, and the width too
        // unless DT_WORDBREAK is set. Just the size of the bounds is used, so rect keeps its left
        // and top.
        const QRect bounds = fm.boundingRect(
            QRect(rect.left, rect.top, (format & DT_WORDBREAK) ? rect.Width() : 1 << 20, 1 << 20),
            flags, text);
        rect.right = rect.left + bounds.width();
        rect.bottom = rect.top + bounds.height();
        return bounds.height();
    }
    QPainter p(m_image);
    p.setFont(font);
    p.setRenderHint(QPainter::TextAntialiasing, m_font->Quality() != NONANTIALIASED_QUALITY);
    if (!(format & DT_NOCLIP)) p.setClipRect(area);
    // The bounds are needed before drawing, because the opaque background covers the text's box
    // rather than the whole rectangle and has to lie under the glyphs.
    QRect bounds = fm.boundingRect(area, flags, text);
    if (m_bkMode == OPAQUE) p.fillRect(bounds, QtColour(m_bkColour));
    p.setPen(QtColour(m_textColour));
    p.drawText(area, flags, text, &bounds);
    return bounds.height();
}

// Uses the same measures as DrawTextAt, so the size matches the box filled there in opaque mode.
// Escapement is not taken into account.
IntSize CDC::GetTextExtent(const QString& text) const {
    const QFontMetrics fm(m_font->Font());
    return {fm.horizontalAdvance(text), fm.ascent() + fm.descent()};
}

// --- Blits ---------------------------------------------------------------------------------

bool CDC::BitBlt(int x, int y, int width, int height, const QImage& src, int sx, int sy,
                 uint32_t rop) {
    if (width <= 0 || height <= 0) return false;
    if (rop == PATCOPY || rop == PATINVERT || rop == DSTINVERT || rop == BLACKNESS ||
        rop == WHITENESS)
        return PatBlt(x, y, width, height, rop);
    // Clip against the destination and the source at once.
    int dx0 = x, dy0 = y, sx0 = sx, sy0 = sy, w = width, h = height;
    // A cut at the left or top moves both starting points equally, which keeps the pixels paired.
    // x = -3 with width 10 and sx = 0 becomes dx0 = 0, sx0 = 3, w = 7; a negative source start
    // moves the destination in the same way.
    if (dx0 < 0) {
        sx0 -= dx0;
        w += dx0;
        dx0 = 0;
    }
    if (dy0 < 0) {
        sy0 -= dy0;
        h += dy0;
        dy0 = 0;
    }
    if (sx0 < 0) {
        dx0 -= sx0;
        w += sx0;
        sx0 = 0;
    }
    if (sy0 < 0) {
        dy0 -= sy0;
        h += sy0;
        sy0 = 0;
    }
    w = std::min({w, Width() - dx0, src.width() - sx0});
    h = std::min({h, Height() - dy0, src.height() - sy0});
    if (w <= 0 || h <= 0) return true;
    const bool same = &src == m_image;
    for (int j = 0; j < h; ++j) {
        // Rows of the same image overlapping downwards are copied from the bottom up.
        const int jj = (same && sy0 < dy0) ? h - 1 - j : j;
        const uint32_t* s = reinterpret_cast<const uint32_t*>(src.constScanLine(sy0 + jj)) + sx0;
        uint32_t* d = Row(dy0 + jj) + dx0;
        if (rop == SRCCOPY) {
            // memmove rather than memcpy, since source and destination can overlap within a row
            // when an image is shifted sideways onto itself.
            std::memmove(d, s, static_cast<size_t>(w) * 4);
        } else {
            for (int i = 0; i < w; ++i) d[i] = Combine(d[i], s[i], rop);
        }
    }
    return true;
}

// Each destination pixel takes the nearest source pixel. When an axis shrinks under BLACKONWHITE
// or WHITEONBLACK it takes the AND or OR of the source block it covers instead, which keeps thin
// dark or light lines from vanishing.
bool CDC::StretchBlt(int x, int y, int width, int height, const QImage& src, int sx, int sy, int sw,
                     int sh, uint32_t rop) {
    if (width <= 0 || height <= 0 || sw <= 0 || sh <= 0) return false;
    if (width == sw && height == sh) return BitBlt(x, y, width, height, src, sx, sy, rop);
    const int i0 = std::max(0, -x), i1 = std::min(width, Width() - x);
    const int j0 = std::max(0, -y), j1 = std::min(height, Height() - y);
    if (i0 >= i1 || j0 >= j1) return true;
    const int srcW = src.width(), srcH = src.height();
    const bool combineAnd = m_stretchMode == BLACKONWHITE;
    const bool combineOr = m_stretchMode == WHITEONBLACK;
    const bool merge = (combineAnd || combineOr) && (sw > width || sh > height);
    // Source columns of each destination column: nearest, or the span it covers.
    std::vector<int> col0(i1 - i0), col1(i1 - i0);
    for (int i = i0; i < i1; ++i) {
        if (merge) {
            col0[i - i0] = sx + static_cast<int>(static_cast<int64_t>(i) * sw / width);
            // Spans meet without gaps: 5 columns onto 2 give 0 to 2 and 2 to 5, ends excluded. The
            // minimum of one column matters on an axis that is enlarged, where both quotients can
            // be equal.
            col1[i - i0] = std::max(
                col0[i - i0] + 1, sx + static_cast<int>(static_cast<int64_t>(i + 1) * sw / width));
        } else {
            col0[i - i0] = Nearest(sx, i, sw, width);
            col1[i - i0] = col0[i - i0] + 1;
        }
    }
    for (int j = j0; j < j1; ++j) {
        int r0, r1;
        if (merge) {
            r0 = sy + static_cast<int>(static_cast<int64_t>(j) * sh / height);
            r1 = std::max(r0 + 1, sy + static_cast<int>(static_cast<int64_t>(j + 1) * sh / height));
        } else {
            r0 = Nearest(sy, j, sh, height);
            r1 = r0 + 1;
        }
        // Source rows outside the image are dropped, and a destination row left with none keeps
        // its old pixels; columns are treated alike below.
        r0 = std::max(r0, 0);
        r1 = std::min(r1, srcH);
        if (r0 >= r1) continue;
        uint32_t* d = Row(y + j) + x;
        for (int i = i0; i < i1; ++i) {
            const int c0 = std::max(col0[i - i0], 0), c1 = std::min(col1[i - i0], srcW);
            if (c0 >= c1) continue;
            uint32_t v;
            if (!merge) {
                v = reinterpret_cast<const uint32_t*>(src.constScanLine(r0))[c0];
            } else {
                v = combineAnd ? 0xFFFFFFFFu : 0u;
                for (int r = r0; r < r1; ++r) {
                    const uint32_t* s = reinterpret_cast<const uint32_t*>(src.constScanLine(r));
                    for (int c = c0; c < c1; ++c) v = combineAnd ? (v & s[c]) : (v | s[c]);
                }
            }
            d[i] = Combine(d[i], v, rop);
        }
    }
    return true;
}

// Source-over blending with a constant alpha and, under AC_SRC_ALPHA, the source's own
// premultiplied alpha as well. Equal sizes are clipped to the source beforehand, while a stretch
// tests each source row and column as it goes.
bool CDC::AlphaBlend(int x, int y, int width, int height, const QImage& src, int sx, int sy, int sw,
                     int sh, BLENDFUNCTION blend) {
    if (width <= 0 || height <= 0 || sw <= 0 || sh <= 0) return false;
    const uint32_t ca = blend.SourceConstantAlpha;
    const bool perPixel = (blend.AlphaFormat & AC_SRC_ALPHA) != 0;
    const bool direct = width == sw && height == sh;
    const int i0 = std::max({0, -x, direct ? -sx : 0});
    const int i1 = std::min({width, Width() - x, direct ? src.width() - sx : width});
    const int j0 = std::max({0, -y, direct ? -sy : 0});
    const int j1 = std::min({height, Height() - y, direct ? src.height() - sy : height});
    if (i0 >= i1 || j0 >= j1) return true;
    const int srcW = src.width(), srcH = src.height();
    if (direct && perPixel && ca == 255) {
        // The common case (layers and halo): two channels at a time, saturated.
        for (int j = j0; j < j1; ++j) {
            const uint32_t* s = reinterpret_cast<const uint32_t*>(src.constScanLine(sy + j)) + sx;
            uint32_t* d = Row(y + j) + x;
            for (int i = i0; i < i1; ++i) {
                const uint32_t sp = s[i];
                const uint32_t sa = sp >> 24;
                if (sa == 0) continue;
                if (sa == 255) {
                    d[i] = sp;
                    continue;
                }
                d[i] = gdi::OverPremultiplied(sp, d[i]);
            }
        }
        return true;
    }
    std::vector<int> cols;
    if (!direct) {
        cols.resize(static_cast<size_t>(i1 - i0));
        for (int i = i0; i < i1; ++i) cols[static_cast<size_t>(i - i0)] = Nearest(sx, i, sw, width);
    }
    for (int j = j0; j < j1; ++j) {
        const int sr = direct ? sy + j : Nearest(sy, j, sh, height);
        if (sr < 0 || sr >= srcH) continue;
        const uint32_t* s = reinterpret_cast<const uint32_t*>(src.constScanLine(sr));
        uint32_t* d = Row(y + j) + x;
        for (int i = i0; i < i1; ++i) {
            const int sc = direct ? sx + i : cols[static_cast<size_t>(i - i0)];
            if (sc < 0 || sc >= srcW) continue;
            uint32_t sp = s[sc];
            uint32_t sa;
            if (perPixel) {
                sa = sp >> 24;
                if (ca == 255) {
                    if (sa == 0) continue;
                    if (sa == 255) {
                        d[i] = sp;
                        continue;
                    }
                } else {
                    // Scaling alpha along with the colours keeps the pixel premultiplied. An
                    // opaque pixel with ca = 128 gets alpha 128; with ca = 0 it becomes 0 and the
                    // destination stays as it was.
                    sp = (Div255(((sp >> 16) & 0xFF) * ca) << 16) |
                         (Div255(((sp >> 8) & 0xFF) * ca) << 8) | Div255((sp & 0xFF) * ca);
                    sa = Div255(sa * ca);
                    sp |= sa << 24;
                }
            } else {
                // Here the source's alpha byte is ignored and ca takes its place. With ca = 128, a
                // channel of 200 becomes 100; over a destination of 100, which contributes 50, the
                // result is 150.
                sa = ca;
                sp = (Div255(((sp >> 16) & 0xFF) * ca) << 16) |
                     (Div255(((sp >> 8) & 0xFF) * ca) << 8) | Div255((sp & 0xFF) * ca) | (ca << 24);
            }
            const uint32_t keep = 255 - sa;
            const uint32_t dp = d[i];
            const uint32_t a = (sp >> 24) + Div255((dp >> 24) * keep);
            const uint32_t r = ((sp >> 16) & 0xFF) + Div255(((dp >> 16) & 0xFF) * keep);
            const uint32_t g = ((sp >> 8) & 0xFF) + Div255(((dp >> 8) & 0xFF) * keep);
            const uint32_t b = (sp & 0xFF) + Div255((dp & 0xFF) * keep);
            // A premultiplied channel is at most its alpha, so the sums then stay within 255. The
            // limit matters for a source pixel whose colour exceeds its alpha, where the excess
            // would carry into the next channel.
            d[i] = (std::min(a, 255u) << 24) | (std::min(r, 255u) << 16) |
                   (std::min(g, 255u) << 8) | std::min(b, 255u);
        }
    }
    return true;
}

// Scales with bilinear filtering and overwrites the destination; alpha is interpolated like the
// colours, not blended with. A source that is not 32 bits deep is refused, since rows are read as
// 32-bit pixels.
bool CDC::DrawImageBilinear(const IntRect& dst, const QImage& src, const IntRect& srcRect) {
    const int dw = dst.Width(), dh = dst.Height();
    const int sw = srcRect.Width(), sh = srcRect.Height();
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0 || src.depth() != 32) return false;
    const int i0 = std::max(0, -dst.left), i1 = std::min(dw, Width() - dst.left);
    const int j0 = std::max(0, -dst.top), j1 = std::min(dh, Height() - dst.top);
    if (i0 >= i1 || j0 >= j1) return true;
    // The source rectangle clipped to the image; samples are clamped to it.
    const int sx0 = std::max(0, srcRect.left), sx1 = std::min(src.width(), srcRect.right) - 1;
    const int sy0 = std::max(0, srcRect.top), sy1 = std::min(src.height(), srcRect.bottom) - 1;
    if (sx0 > sx1 || sy0 > sy1) return true;
    // Per destination column: left source column and its weight in 1/256.
    std::vector<int> col(i1 - i0), wx(i1 - i0);
    for (int i = i0; i < i1; ++i) {
        // Maps pixel centres to pixel centres. Two columns onto 4 give -0.25 for i = 0, where
        // clamping yields the plain edge colour, and 0.25 for i = 1, which is column 0 with a
        // weight of 64 for column 1.
        const double s = srcRect.left + (i + 0.5) * sw / dw - 0.5;
        const double f = std::floor(s);
        col[i - i0] = static_cast<int>(f);
        wx[i - i0] = static_cast<int>((s - f) * 256.0 + 0.5);
    }
    const auto clampX = [sx0, sx1](int x) { return std::clamp(x, sx0, sx1); };
    const auto clampY = [sy0, sy1](int y) { return std::clamp(y, sy0, sy1); };
    for (int j = j0; j < j1; ++j) {
        const double t = srcRect.top + (j + 0.5) * sh / dh - 0.5;
        const double ft = std::floor(t);
        const int wy = static_cast<int>((t - ft) * 256.0 + 0.5);
        const auto* r0 =
            reinterpret_cast<const uint32_t*>(src.constScanLine(clampY(static_cast<int>(ft))));
        const auto* r1 =
            reinterpret_cast<const uint32_t*>(src.constScanLine(clampY(static_cast<int>(ft) + 1)));
        uint32_t* out = Row(dst.top + j) + dst.left;
        for (int i = i0; i < i1; ++i) {
            const int a = clampX(col[i - i0]), b = clampX(col[i - i0] + 1);
            const int w = wx[i - i0];
            uint32_t pixel = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const auto ch = [shift](uint32_t p) {
                    return static_cast<int>((p >> shift) & 0xFF);
                };
                const int top = ch(r0[a]) * (256 - w) + ch(r0[b]) * w;
                const int bottom = ch(r1[a]) * (256 - w) + ch(r1[b]) * w;
                // Both pairs of weights add up to 256, so the total scale is 65536; adding 32768
                // before the shift rounds to nearest.
                const int v = (top * (256 - wy) + bottom * wy + 32768) >> 16;
                pixel |= static_cast<uint32_t>(v) << shift;
            }
            out[i] = pixel;
        }
    }
    return true;
}

// Copies source pixels, alpha included, except those of the key colour. Stretching picks the
// nearest pixel, so key pixels are not mixed with their neighbours and the exact comparison still
// works.
bool CDC::TransparentBlt(int x, int y, int width, int height, const QImage& src, int sx, int sy,
                         int sw, int sh, COLORREF key) {
    if (width <= 0 || height <= 0 || sw <= 0 || sh <= 0) return false;
    // The key is turned into the pixel layout once and compared without the alpha byte, so a
    // key-coloured pixel is skipped whatever its alpha.
    const uint32_t keyRgb = gdi::PixelOf(key) & 0x00FFFFFFu;
    const bool direct = width == sw && height == sh;
    const int i0 = std::max({0, -x, direct ? -sx : 0});
    const int i1 = std::min({width, Width() - x, direct ? src.width() - sx : width});
    const int j0 = std::max({0, -y, direct ? -sy : 0});
    const int j1 = std::min({height, Height() - y, direct ? src.height() - sy : height});
    if (i0 >= i1 || j0 >= j1) return true;
    const int srcW = src.width(), srcH = src.height();
    if (direct) {
        // The clipping above keeps every source pixel inside the source.
        for (int j = j0; j < j1; ++j) {
            const uint32_t* s = reinterpret_cast<const uint32_t*>(src.constScanLine(sy + j)) + sx;
            uint32_t* d = Row(y + j) + x;
            for (int i = i0; i < i1; ++i) {
                const uint32_t v = s[i];
                if ((v & 0x00FFFFFFu) != keyRgb) d[i] = v;
            }
        }
        return true;
    }
    std::vector<int> cols(static_cast<size_t>(i1 - i0));
    for (int i = i0; i < i1; ++i) cols[static_cast<size_t>(i - i0)] = Nearest(sx, i, sw, width);
    for (int j = j0; j < j1; ++j) {
        const int sr = Nearest(sy, j, sh, height);
        if (sr < 0 || sr >= srcH) continue;
        const uint32_t* s = reinterpret_cast<const uint32_t*>(src.constScanLine(sr));
        uint32_t* d = Row(y + j) + x;
        for (int i = i0; i < i1; ++i) {
            const int sc = cols[static_cast<size_t>(i - i0)];
            if (sc < 0 || sc >= srcW) continue;
            const uint32_t v = s[sc];
            if ((v & 0x00FFFFFFu) != keyRgb) d[i] = v;
        }
    }
    return true;
}

// The points are where the source rectangle's top left, top right and bottom left corners land;
// the fourth corner follows from them. For (10,10), (30,10), (10,50) and a 10 by 20 source, m11
// and m22 are 2, so source offset (5,5) lands on (20,20).
bool CDC::PlgBlt(const QPointF points[3], const QImage& src, int sx, int sy, int sw, int sh) {
    if (sw <= 0 || sh <= 0 || src.isNull()) return false;
    const double m11 = (points[1].x() - points[0].x()) / sw;
    const double m12 = (points[1].y() - points[0].y()) / sw;
    const double m21 = (points[2].x() - points[0].x()) / sh;
    const double m22 = (points[2].y() - points[0].y()) / sh;
    // A zero determinant means the three points lie on one line, so the parallelogram has no area.
    if (m11 * m22 - m12 * m21 == 0.0) return false;
    QPainter painter(m_image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setTransform(QTransform(m11, m12, m21, m22, points[0].x(), points[0].y()));
    painter.drawImage(QRectF(0, 0, sw, sh), src, QRectF(sx, sy, sw, sh));
    return true;
}
