// The pictures of the toolbar buttons. A standard command (new, open, save, print, help, ...)
// shows the icon theme's picture of its freedesktop name, or the program's own when the theme
// has none; the chart's and the sonar lab's own commands show the program's own pictures
// (resources/toolbar/, drawn by tools/make-toolbar-icons at 24 and 36 pixels, the large toolbar
// images being 1.5 times the small ones). Looks with dark panels get the light variants: the
// program's own light pictures and the theme's dark form.
#pragma once

#include <QIcon>
#include <QString>
#include <span>

namespace toolbaricons {

constexpr int kSmallSize = 24;
constexpr int kLargeSize = 36;

struct Picture {
    int id;            //!< command id
    const char* theme; //!< freedesktop icon name, or null: always the program's own picture
    const char* own;   //!< the program's picture, resources/toolbar/<own>-<size>.png
};

//! Every command that can stand on a toolbar, with its picture.
std::span<const Picture> Pictures();
//! The row of `id`, or null.
const Picture* Find(int id);

//! The resource path of the program's picture `own` at `size` pixels, in its variant for dark
//! panels when `dark`.
QString OwnFile(const char* own, int size, bool dark);
//! The program's picture `own` at both sizes, for the current panels.
QIcon OwnIcon(const char* own);

//! Makes the installed icon themes reachable: the data folders' "icons" folders join the theme
//! search path (Qt without a desktop platform searches only its resources), and the program's
//! theme, "breeze" ("breeze-dark" on dark panels), is used when installed, since the program
//! paints its own looks whatever the desktop's; else the desktop's theme, if any, stays. Safe to
//! call more than once.
void UseInstalledIconTheme();

//! Chooses the pictures for dark or light panels. True when that changed the choice (the
//! toolbars' icons must then be taken again).
bool SetDarkPanels(bool dark);
bool DarkPanels();

//! The picture of command `id`: from the theme when the row names a picture the theme has, else
//! the program's own; a null icon for commands without a row.
QIcon Icon(int id);

} // namespace toolbaricons
