// The store's icon sets: loading, drawing one icon, and the Waypoint Manager's icon palette.
#include "platform/folders.h"
#include "platform/gdi.h"
#include "platform/gdi_objects.h"
#include "platform/ui_text.h"
#include "waypoints/waypoints.h"

namespace {

constexpr char kNoUserIcons[] =
    QT_TRANSLATE_NOOP("uilang", "User icons not available.\r\nSee manual for instructions on\r\n"
                                "how to create your own icons.");

// Set 0 counts as valid here, while DrawIcon draws nothing for it.
bool ValidSet(int set) {
    return set >= 0 && set < wpticons::kSetCount;
}

// The top left pixel gives the transparent colour of the whole image. There must be a first row to
// read, so callers test for a null image first.
COLORREF KeyOf(const QImage& image) {
    return gdi::ColorOf(reinterpret_cast<const uint32_t*>(image.constScanLine(0))[0]);
}

} // namespace

void CWaypoints::LoadIcons(CDC& /*dc*/) {
    // The surfaces are 32-bit images like every CDC's, so the one given adds nothing to match.
    m_iconSets = wpticons::kFixedSets;
    for (int set = 0; set < wpticons::kSetCount; ++set) m_iconDC[set] = wpticons::ShippedSetImage(set);
    wpticons::UserIcons user = wpticons::LoadUserIcons(platform::DataFolder());
    m_iconSets[wpticons::kUserSet] = user.info;
    // Without user icons the slot holds a null image, which DrawIcon and OnPaint test before they
    // blit.
    m_iconDC[wpticons::kUserSet] = user.info.count > 0 ? std::move(user.image) : QImage();
}

// ParseLine puts no bounds on a line's icon number, so a number outside the set is dropped here
// and nothing is drawn.
void CWaypoints::DrawIcon(CDC& dc, IntPoint centre, int iconSet, int iconNumber) const {
    if (iconSet < 1 || iconSet >= wpticons::kSetCount) return;
    const wpticons::IconSetInfo& info = m_iconSets[static_cast<std::size_t>(iconSet)];
    const QImage& image = m_iconDC[static_cast<std::size_t>(iconSet)];
    if (iconNumber < 0 || iconNumber >= info.count || image.isNull() || info.columns <= 0) return;
    const int size = info.size;
    // Icons lie row by row: with 5 columns of 20 pixels, icon 13 is in column 3 of row 2, so its
    // cell starts at 60, 40.
    const int sx = iconNumber % info.columns * size;
    const int sy = iconNumber / info.columns * size;
    // The count may promise more icons than the image holds; a cell that is not wholly inside it
    // is skipped.
    if (sx + size > image.width() || sy + size > image.height()) return;
    dc.TransparentBlt(centre.x - size / 2, centre.y - size / 2, size, size, image, sx, sy, size,
                      size, KeyOf(image));
}

QString CWaypoints::IconDisplayName(int number) {
    return wpticons::IconDisplayName(number);
}

int CWaypoints::IconFromGpxSymbol(const QString& symbol) {
    return wpticons::IconFromGpxSymbol(symbol);
}

// The order matters: background, then the white cell and frame of the selection, then the icons,
// whose key colour lets the white show through.
void CWaypoints::OnPaint(CDC& dc, COLORREF background) const {
    dc.FillSolidRect(0, 0, wpticons::kPaletteWidth, wpticons::kPaletteHeight, background);
    if (!ValidSet(m_iconSet)) return;
    const wpticons::IconSetInfo& info = m_iconSets[static_cast<std::size_t>(m_iconSet)];
    const QImage& image = m_iconDC[static_cast<std::size_t>(m_iconSet)];
    // OnLButtonDown works out the same centring offset; change both together, or clicks pick the
    // wrong icon.
    const int x0 = (wpticons::kPaletteWidth - info.width) / 2;
    const int size = info.size;
    if (m_iconSelection >= 0 && info.columns > 0) {
        const int row = m_iconSelection / info.columns;
        const int column = m_iconSelection - row * info.columns;
        const int left = x0 + size * column, top = size * row;
        dc.FillSolidRect(left, top, size, size, RGB(255, 255, 255));
        // The far edges are at size - 1 to keep the frame inside its cell: a 20 pixel cell at 40
        // is framed from 40 to 59.
        const IntPoint frame[5] = {{left, top},
                                   {left + size - 1, top},
                                   {left + size - 1, top + size - 1},
                                   {left, top + size - 1},
                                   {left, top}};
        CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
        CPen* old = dc.SelectObject(&pen);
        dc.Polyline(frame, 5);
        // The old pen goes back before the local one is destroyed, so the context never keeps a
        // dead pen.
        dc.SelectObject(old);
    }
    if (m_iconSet == wpticons::kUserSet && info.count <= 0) {
        IntRect box{5, 5, 250, 100};
        QString text = uilang::Text(kNoUserIcons);
        text.remove(QLatin1Char('\r')); // the line breaks as the painter knows them
        dc.DrawText(text, box, DT_LEFT);
        return;
    }
    if (!image.isNull())
        dc.TransparentBlt(x0, 0, image.width(), image.height(), image, 0, 0, image.width(),
                          image.height(), KeyOf(image));
}

void CWaypoints::OnLButtonDown(IntPoint point) {
    if (!ValidSet(m_iconSet)) return;
    const wpticons::IconSetInfo& info = m_iconSets[static_cast<std::size_t>(m_iconSet)];
    const int x = point.x - ((wpticons::kPaletteWidth - info.width) / 2 + m_palettePos.x);
    const int y = point.y - m_palettePos.y;
    if (x <= 0 || y <= 0) return;
    const int before = m_iconSelection;
    m_iconSelection = IconAt(x, y);
    // A click that hits no icon returns the old selection and so marks no change. Nor does one
    // made while m_row is -2, as AddWaypoint leaves it.
    if (m_row >= -1 && m_iconSelection != before) m_changed = 1;
}

// The inverse of the cell arithmetic in DrawIcon: with 5 columns of 20 pixels, the point 65, 45
// gives 2 * 5 + 3 = 13.
int CWaypoints::IconAt(int x, int y) const {
    if (!ValidSet(m_iconSet)) return m_iconSelection;
    const wpticons::IconSetInfo& info = m_iconSets[static_cast<std::size_t>(m_iconSet)];
    // The image covers 0 .. width - 1 and 0 .. height - 1: a click on or past its edge is outside.
    if (info.size <= 0 || x < 0 || y < 0 || x >= info.width || y >= info.height)
        return m_iconSelection;
    const int number = (y / info.size) * info.columns + x / info.size;
    // The last row may be part filled; a click on its empty cells keeps the selection.
    return number < info.count ? number : m_iconSelection;
}

void CWaypoints::OnIconSetChosen(int iconSet) {
    m_iconSet = iconSet;
    // An icon number means nothing in another set. With -1 no frame is painted, and AddWaypoint
    // stores icon 0.
    m_iconSelection = -1;
}
