// The main frame's rules that need no window: the buttons of the Standard toolbar in each
// toolbar mode, the MDI tab mode a request leads to, and the table of application looks.
#pragma once

#include <cstdint>
#include <vector>

namespace frame {

// Toolbar modes: the kind of child window that is active.
enum ToolbarMode : int {
    kToolbarNone = 0,
    kToolbarChart = 1,
    kToolbarEdit = 2,
    kToolbarHelp = 3,
    kToolbarSonarLab = 4
};

// Tab modes.
enum TabMode : int { kTabsOff = 0, kTabsChart = 1, kTabsOther = 2, kTabsBeforeSecond = 10 };

//! Command ids of the frame and the help view that the toolbars and menus use.
enum Command : int {
    ID_SEPARATOR = 0,
    ID_WINDOW_MANAGER = 105,
    ID_VIEW_CUSTOMIZE = 126,
    ID_VIEW_APPLOOK_FIRST = 205,
    ID_VIEW_APPLOOK_LAST = 219,
    ID_HELP_TOPIC_HELP = 514,
    ID_HELP_QUILLOX = 517,
    ID_HELP_GETTING_STARTED = 518,
    ID_HELP_SHORTCUTS = 520,
    ID_NAV_FORWARD = 521,
    ID_NAV_BACK = 522,
    ID_NAV_SEARCH = 523,
    ID_HTML_PRINT = 524,
    ID_HTML_PREVIEW = 525,
    ID_FILE_OPEN_EDIT_ONLY = 572,
    ID_LEAVE_FULL_SCREEN = 647,
    ID_FIND_LABEL = 652,
    ID_FIND_BUTTON = 653,
    ID_FIND_BOX = 654,
    ID_FIND_NEXT = 655,
    ID_MARK_ALL = 656,
    ID_FILE_OPEN_SONAR = 730,
    ID_TAB_NEW_HORIZONTAL = 1445,
    ID_TAB_NEW_VERTICAL = 1446,
    ID_TAB_MOVE_PREVIOUS = 1447,
    ID_TAB_MOVE_NEXT = 1448,
    ID_HELP_OPERATIONS_GUIDE = 1450,
    ID_EDIT_UNDO = 32984,
    ID_EDIT_REDO = 32985,
    ID_LANGUAGE = 33001,
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_PRINT_SETUP = 57606,
    ID_FILE_PRINT = 57607,
    ID_FILE_MRU_FIRST = 57616,
    ID_FILE_MRU_LAST = 57623,
    ID_WINDOW_TABS = 57649,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
};

//! Width of the find box in the help arrangement, in pixels.
inline constexpr int kFindBoxWidth = 128;

//! The Standard toolbar's full button list (0 is a separator): the chart buttons first, then
//! the 7 of the help pages, then the 22 of the sonar lab. Each mode removes buttons from it by
//! position.
const std::vector<int>& StandardToolbarButtons();
//! Number of sonar-lab buttons at the end of the list and of help buttons before them.
inline constexpr int kSonarLabButtons = 22;
inline constexpr int kHelpButtons = 7;

//! The buttons that remain of `buttons` in toolbar mode `mode` (1 to 4); mode 0 keeps all.
std::vector<int> ToolbarButtonsForMode(int mode, std::vector<int> buttons);

//! What the frame does for a tab-mode request.
struct TabModeChange {
    bool changed = false; //!< false: the request was the current mode, nothing happens
    int mode = kTabsOff;  //!< the new current mode
    bool tabbed = false;  //!< tabbed groups on
    bool activeCloseButton = false;
    bool maximizeActive = false; //!< tabs off with at most one secondary window
};
//! Tabbed groups whenever tabs are enabled and a secondary window stands beside the chart's
//! (mode 1 with the chart active, else 2), or for mode 10 before the first one opens.
TabModeChange DecideTabMode(int currentMode, int requested, bool tabsEnabled, int secondaryWindows);

//! A child activation's tab request: the chart (kind 1) asks mode 1 only while a secondary
//! window is open, other kinds ask 2; a request equal to the wanted mode is not made.
//! Returns the mode to request, or -1 for none; `wanted` takes the request.
int ActivationTabRequest(int childKind, bool tabsEnabled, int secondaryWindows, int* wanted);

//! An application look: the colours the chart and edit views use for their own panels, as
//! 0xBBGGRR, and their two image-set indexes.
struct Look {
    int command;
    const char* menuText; //!< null for the looks without a menu item
    bool changesColours;  //!< false: the colours stay as they were
    uint32_t panel;
    uint32_t text;
    int image1;
    int image2;
};
inline constexpr int kDefaultLook = 216;
//! The look of command 205 to 219; null for other commands.
const Look* FindLook(int command);
//! The looks that have a menu item, in menu order.
std::vector<const Look*> MenuLooks();

//! 0xBBGGRR to 0xRRGGBB.
inline constexpr uint32_t BgrToRgb(uint32_t bgr) {
    return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

} // namespace frame
