// Dialogs as wide as their titles: a window manager cuts a title that is wider than its window
// ("Hintergrundk…e ausrichten"), and a translated title is often much longer than the dialog's
// controls. Once installed, every dialog that is shown (message boxes and file dialogs size
// themselves) is widened to show its whole title beside the title bar's icon and buttons.
#pragma once

class QString;
class QWidget;

namespace platform {

//! The width a window needs for its title `title` in the title bar (the bold application font,
//! and room for the icon and three buttons).
int WindowWidthForTitle(const QString& title);
//! Widens a top-level dialog to WindowWidthForTitle of its title, within its maximum width.
void FitWindowToTitle(QWidget& window);
//! Applies FitWindowToTitle to every dialog shown from now on (once per application).
void InstallWindowTitleFit();

} // namespace platform
