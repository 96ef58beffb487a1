// The start page shown while the chart view has no map origin, as pure drawing over a CDC: the
// photograph fading towards white, the connected page, and the normal page with its map, the
// extents of the indexed files, the two button columns, the data-source button and the
// tooltips. It returns the layout the mouse code hit-tests. The button sprite sheets with
// per-pixel alpha are prepared here as well. The chart view's members are
// render/view_start_page.cpp.
#pragma once

#include "app/cfi_file_info.h"
#include "app/records.h"
#include "platform/dc.h"

#include <QImage>
#include <QString>
#include <limits>
#include <vector>

class CBkgMap;
class CSocialTiles;

namespace startpage {

constexpr int kButton = 108; //!< width and height of a start-page button

// --- Sprite sheets ------------------------------------------------------------------------

//! A sheet of three equal bands: the top band takes its alpha from the red channel of the
//! bottom band (the mask) below it, the middle band from the mask's green channel; both are
//! premultiplied (colour x alpha / 255, integer division). The bottom band stays opaque.
//! Returns a 32-bit premultiplied image.
QImage ApplySpriteMasks(const QImage& sheet);
//! The start page's sprite sheets with their alpha: kind 0 the disconnect button (bitmap 221,
//! 140 x 237), kind 1 the buttons (bitmap 718, 756 x 324). Null for another kind.
QImage LoadAlphaSprites(int kind);
//! The sonar lab's button sheets: type 1 (bitmap 221, 120 x 180: a column of three 120 x 60
//! cells), 2 (bitmap 239, 240 x 256: 3 x 4 cells of 80 x 64) and 3 (bitmap 244, 120 x 660: 22
//! cells of 120 x 30, the last four opaque) with soft cell edges; 6 (bitmap 718 with its
//! masks). Null for another type.
QImage ButtonBitmap(int type);
//! Softens the edges of a cell of an opaque premultiplied image: alpha clamp(25u - 48, 0, 85)
//! along the top and bottom rows (u from the nearer end of the row), clamp(113v - 186, 0, 188)
//! along the left and right columns, 34, 163 and 221 on the pixels next to each corner;
//! colours premultiplied.
void SoftenCellEdges(QImage& image, const IntRect& cell);

// --- Pieces of the page -------------------------------------------------------------------

//! The centred part of a pw x ph picture with the client's aspect ratio (integer arithmetic).
IntRect PictureSource(int pw, int ph, int cw, int ch);
//! The picture's middle part stretched over the cw x ch client, faded towards white by
//! `fade` (constant alpha, 0 leaves the picture as it is). A null picture draws nothing.
void DrawPicture(CDC& dc, const QImage& picture, int cw, int ch, int fade);
//! The dark veil under every panel element: black at constant alpha 145.
void DrawVeil(CDC& dc, const IntRect& r);

struct Columns {
    int margin = 4; //!< g: 4, or 15 in a German interface; more where a heading needs it
    int width = 0;  //!< P = 2g + 108, the width of a column with its veil
    int rightX = 0; //!< the right column's buttons, or cw when it does not fit
    bool rightShown = false;
};
//! The columns of a cw wide client whose widest heading is `headingWidth` pixels wide.
Columns LayoutColumns(int cw, bool german, int headingWidth = 0);

//! The indexed file whose box marker lies nearest the pointer.
struct FilePick {
    int index = -1;                                 //!< -1: no outlined box
    int distance = std::numeric_limits<int>::max(); //!< max(|dx|, |dy|) to its marker
    IntPoint a, b; //!< its corners in pixels (north-west, south-east)
};
//! Draws the boxes of the files (display value 0 or more) that meet the client and returns the
//! outlined one nearest `mouse` (the first of equals).
FilePick DrawFileBoxes(CDC& dc, const CCFIFileInfoArray& files, const CKvrData& extent, int cw,
                       int ch, IntPoint mouse);

// --- The whole page -----------------------------------------------------------------------

struct PageInput {
    int fade = 0;
    bool startupDone = false;
    bool connected = false;
    int comMode = 0;
    bool ethernetUp = false;
    bool fullScreen = false;
    int barHeight = 0;
    int hover = -1;          //!< the button under the pointer
    bool hoverShown = false; //!< the pointer rests (tooltips and the file label)
    IntPoint mouse;
    CKvrData bkgMapArea; //!< the map's centre and Mercator metres per pixel (aux1)
    bool showCommunity = false;
    int communityState = 0; //!< the community service: 0 connecting, 1 online, other offline
    bool autoAddDB = false;
    const CCFIFileInfoArray* files = nullptr;
    bool german = false;                 //!< the interface language is German (1031)
    CFont* font = nullptr;               //!< the view's medium font
    const QImage* picture = nullptr;     //!< the decoded photograph (may be null)
    const QImage* statusIcons = nullptr; //!< bitmap 220
    const QImage* buttons = nullptr;     //!< LoadAlphaSprites(1)
    const QImage* disconnect = nullptr;  //!< LoadAlphaSprites(0)
    CBkgMap* bkg = nullptr;
    CSocialTiles* tiles = nullptr;
};

struct PageOutput {
    int page = -1; //!< 1 buttons, 2 connected page, -1 no panel
    int left = -1, top = -1, rightX = -1, rightTop = -1;
    IntRect textButton; //!< the data-source button; left 0 while not shown
    struct Heading {
        QString text;
        IntRect box; //!< the text is centred in it
    };
    std::vector<Heading> headings; //!< the columns' headings as drawn
    bool areaSet = false;
    CKvrData viewArea; //!< the map's extent record when areaSet
    bool fileHit = false;
    QString fileName; //!< the nearest file's path (set whenever a box was outlined)
    CKvrData filePos; //!< the centre of the file under the pointer when fileHit
};

//! Paints the page into `dc` (cw x ch, filled white by the caller); the bar is the caller's.
void DrawPage(CDC& dc, int cw, int ch, const PageInput& in, PageOutput& out);

} // namespace startpage
