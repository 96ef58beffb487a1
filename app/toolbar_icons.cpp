#include "app/toolbar_icons.h"

#include "app/frame_layout.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <algorithm>

namespace toolbaricons {

namespace {

// The theme the program's pictures come from (tools/bootstrap installs it), and its form for
// dark panels.
constexpr const char* kProgramTheme = "breeze";
constexpr const char* kProgramDarkTheme = "breeze-dark";

bool g_darkPanels = false;
bool g_programTheme = false; // the program's theme is installed and follows the panels

constexpr Picture kPictures[] = {
    {frame::ID_FILE_NEW, "document-new", "new"},
    {frame::ID_FILE_OPEN, "document-open", "open"},
    {frame::ID_FILE_SAVE, "document-save", "save"},
    {frame::ID_EDIT_UNDO, "edit-undo", "undo"},
    {frame::ID_EDIT_REDO, "edit-redo", "redo"},
    {frame::ID_FILE_PRINT, "document-print", "print"},
    {frame::ID_HTML_PRINT, "document-print", "print"},
    {frame::ID_FILE_PRINT_SETUP, "document-page-setup", "print-setup"},
    {575, "document-import", "import-convert"}, // Import/Convert
    {528, nullptr, "delete-point"},             // Delete current data point
    {559, "configure", "settings"},             // General
    {565, nullptr, "bottom-type"},              // Bottom Type Settings
    {frame::ID_APP_ABOUT, "help-about", "about"},
    {frame::ID_HELP_TOPIC_HELP, "help-contents", "help"},
    {frame::ID_FILE_OPEN_EDIT_ONLY, nullptr, "open-edit-only"},
    {frame::ID_FILE_OPEN_SONAR, nullptr, "open-sonar"},
    {586, nullptr, "edit-data"},      // Edit Data
    {620, nullptr, "recenter"},       // Re-center
    {552, nullptr, "depth-range"},    // Find Depth Range
    {618, nullptr, "background-map"}, // Background Map
    {581, nullptr, "nmea-settings"},  // NMEA/COM/Ethernet
    {593, nullptr, "show-nmea"},      // Show NMEA
    {587, nullptr, "demo"},           // Demo
    {585, nullptr, "stop-log"},       // Stop Log
    {577, nullptr, "auto-save"},      // Auto Save and Default Index
    {frame::ID_LEAVE_FULL_SCREEN, "view-restore", "leave-full-screen"},
    {578, nullptr, "import-settings"}, // Import Settings...
    {frame::ID_WINDOW_TABS, nullptr, "tabs"},
    {frame::ID_WINDOW_MANAGER, "window", "windows"},
    {frame::ID_VIEW_CUSTOMIZE, nullptr, "customize"}, // the theme's is the General gear
    {frame::ID_HELP_OPERATIONS_GUIDE, nullptr, "operations-guide"},
    {frame::ID_NAV_BACK, "go-previous", "back"},
    {frame::ID_NAV_FORWARD, "go-next", "forward"},
    {frame::ID_FIND_LABEL, "edit-find", "find"},
    {frame::ID_FIND_BUTTON, "edit-find", "find"},
    {frame::ID_FIND_NEXT, "go-down-search", "find-next"},
    {frame::ID_MARK_ALL, nullptr, "mark-all"},
    // The sonar lab's buttons.
    {731, "document-save", "save"}, // its Save
    {732, nullptr, "sonar-lab"},    // a lab tool without a command yet
    {733, nullptr, "reduce-sensitivity"},
    {734, nullptr, "increase-sensitivity"},
    {735, nullptr, "reset-levels"},
    {736, nullptr, "reduce-contrast"},
    {737, nullptr, "increase-contrast"},
    {738, nullptr, "original-depth"},
    {739, nullptr, "updated-depth"},
    {740, nullptr, "refine-frame"},
    {741, nullptr, "refine-all"},
};

} // namespace

std::span<const Picture> Pictures() {
    return kPictures;
}

const Picture* Find(int id) {
    for (const Picture& picture : kPictures)
        if (picture.id == id) return &picture;
    return nullptr;
}

QString OwnFile(const char* own, int size, bool dark) {
    return QStringLiteral(":/toolbar/%1%2-%3.png")
        .arg(QLatin1String(own), QLatin1String(dark ? "-dark" : ""))
        .arg(size);
}

QIcon OwnIcon(const char* own) {
    QIcon icon;
    for (int size : {kSmallSize, kLargeSize})
        icon.addFile(OwnFile(own, size, g_darkPanels), QSize(size, size));
    return icon;
}

void UseInstalledIconTheme() {
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString& data :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString icons = QDir(data).filePath(QStringLiteral("icons"));
        if (!paths.contains(icons) && QDir(icons).exists()) paths.append(icons);
    }
    if (paths != QIcon::themeSearchPaths()) QIcon::setThemeSearchPaths(paths);
    // The program paints its own looks over the desktop's, so its pictures come from the theme
    // drawn for those looks when it is installed; else from the desktop's theme, if any.
    const bool installed = std::any_of(paths.begin(), paths.end(), [](const QString& path) {
        return QFileInfo::exists(QDir(path).filePath(
            QStringLiteral("%1/index.theme").arg(QLatin1String(kProgramTheme))));
    });
    if (installed) {
        g_programTheme = true;
        QIcon::setThemeName(QString::fromLatin1(g_darkPanels ? kProgramDarkTheme : kProgramTheme));
    }
}

bool SetDarkPanels(bool dark) {
    if (dark == g_darkPanels) return false;
    g_darkPanels = dark;
    if (g_programTheme)
        QIcon::setThemeName(QString::fromLatin1(dark ? kProgramDarkTheme : kProgramTheme));
    return true;
}

bool DarkPanels() {
    return g_darkPanels;
}

QIcon Icon(int id) {
    const Picture* picture = Find(id);
    if (!picture) return QIcon();
    if (picture->theme && QIcon::hasThemeIcon(QString::fromLatin1(picture->theme)))
        return QIcon::fromTheme(QString::fromLatin1(picture->theme));
    return OwnIcon(picture->own);
}

} // namespace toolbaricons
