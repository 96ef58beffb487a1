// Dialogs as wide as their titles and within their screen: a window manager cuts a title that
// is wider than its window ("Hintergrundk…e ausrichten"), and a translated title is often much
// longer than the dialog's controls. Once installed, every dialog that is shown (message boxes
// and file dialogs size themselves) is widened to show its whole title beside the title bar's
// icon and buttons, and fitted into its screen: as large as its layout asks where the screen has
// the room (Qt opens a window at most two thirds of the screen), never larger than the screen.
// A dialog whose controls need more room than a small screen has keeps them in a scroll area
// (`settingsdialog::ColumnsBody`), so that its OK and Cancel stay on the screen.
#pragma once

#include <QSize>

class QRect;
class QString;
class QWidget;

namespace platform {

//! The width a window needs for its title `title` in the title bar (the bold application font,
//! and room for the icon and three buttons).
int WindowWidthForTitle(const QString& title);
//! Widens a top-level dialog to WindowWidthForTitle of its title, within its maximum width.
void FitWindowToTitle(QWidget& window);
//! The part of `window`'s screen a window may take, title bar and frame included.
QRect ScreenRoom(const QWidget& window);
//! The size a window's client area may take on its screen: ScreenRoom less the frame.
QSize ClientRoom(const QWidget& window);
//! Sizes a top-level window being shown to its layout's wish (the size its code gave it, if any)
//! within ClientRoom, never below its minimum size, and moves it onto the screen.
void FitWindowToScreen(QWidget& window);
//! Takes a screen of `size` in place of every window's own (tries a screen size in tests); an
//! empty size gives the windows their own screens again.
void SetScreenSizeForTrying(QSize size);
//! Applies FitWindowToTitle and FitWindowToScreen to every dialog shown from now on (once per
//! application).
void InstallWindowTitleFit();

} // namespace platform
