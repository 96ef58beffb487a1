// Waypoint icon sets: their layouts, the images they are drawn from, the names of the sounder
// set's icons (the symbols of GPX files) and the user's own icon file.
//
//   set  name            size count columns rows width height  image
//     0  Classic           32     3       3    1    96     32  bitmap 224
//     1  Lowrance (HDS)    34    70       8    9   272    306  none
//     2  Lowrance (LCX)    32    63       9    7   288    224  none
//     3  Selvang           32    70       8    9   256    288  bitmap 227
//     4  Garmin            32    62       9    7   288    224  none
//     5  User             from "kvrwpticons16/24/32.bmp" in the data folder
//
// Icon n of a set is the square at column n mod columns, row n div columns of its image; the
// image's top-left pixel is its transparent colour.
#pragma once

#include <QImage>
#include <QString>
#include <array>

namespace wpticons {

struct IconSetInfo {
    int size = 0; //!< icons are square
    int count = 0;
    int columns = 0;
    int rows = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const IconSetInfo&, const IconSetInfo&) = default;
};

constexpr int kSetCount = 6;
constexpr int kUserSet = 5;
//! The sounder brand's set, whose icon names are the GPX symbols.
constexpr int kSounderSet = 3;
constexpr int kSounderIconCount = 70;

//! The palette's area in the Waypoint Manager; user icons are laid out to fit it.
constexpr int kPaletteWidth = 288;
constexpr int kPaletteHeight = 306;

//! The fixed layouts of sets 0 to 4; set 5 is empty until its file is loaded.
constexpr std::array<IconSetInfo, kSetCount> kFixedSets = {{
    {32, 3, 3, 1, 96, 32},
    {34, 70, 8, 9, 272, 306},
    {32, 63, 9, 7, 288, 224},
    {32, 70, 8, 9, 256, 288},
    {32, 62, 9, 7, 288, 224},
    {0, 0, 0, 0, 0, 0},
}};

//! The image of a set shipped with the program (sets 0 and 3), 32-bit premultiplied; a null
//! image for the sets that have none.
QImage ShippedSetImage(int set);

//! Set 5 as loaded from the data folder: its layout (all zero without user icons) and image.
struct UserIcons {
    IconSetInfo info;
    QImage image;
};
//! Loads the first of "kvrwpticons16.bmp", "kvrwpticons24.bmp", "kvrwpticons32.bmp" found in
//! `folder` (letter case ignored). Its icons, row by row as many as fit its width, are copied
//! cell by cell onto a white image that is as wide as the palette allows (288 div size icons)
//! and holds at most (306 div size) rows. A file narrower or lower than one icon gives no user
//! icons; a file the image reader refuses counts as missing, so the next name is looked for.
UserIcons LoadUserIcons(const QString& folder);
//! The same from one file whose icon size is given; `refused` tells whether the image reader
//! refused the file.
UserIcons LoadUserIconFile(const QString& path, int size, bool* refused = nullptr);

//! The display name of icon `number` of the sounder set; "Waypoint" outside 1 to 69.
QString IconDisplayName(int number);
//! The sounder-set icon of a GPX symbol: the first icon whose name, in lower case, begins the
//! lower-cased symbol ("water ski" is tried before "water", "sand bar" before "sand"); 0 when
//! none does.
int IconFromGpxSymbol(const QString& symbol);

} // namespace wpticons
