/*
 * Decides toolbar contents, tab mode and available looks as plain data, without touching a window.
 * ToolbarButtonsForMode cuts one full button list down by position, so the order of that list and
 * the cuts must change together. The tab functions keep no state of their own: the caller passes
 * in the current mode and the last request.
 */
#include "app/frame_layout.h"

#include <algorithm>
#include <QtGlobal>

namespace frame {

const std::vector<int>& StandardToolbarButtons() {
    // Chart arrangement: positions 0 to 39 (position 31, the full-screen button, belongs to the
    // full-screen toolbar only). The edit-only arrangement keeps positions 2 to 15 but 8.
    static const std::vector<int> buttons = {
        // 0 .. 15: shared with the edit-only window
        ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_SEPARATOR, ID_EDIT_UNDO, ID_EDIT_REDO,
        ID_SEPARATOR, ID_FILE_PRINT, 575 /* Import/Convert */, ID_SEPARATOR,
        528 /* Delete current data point */, 559 /* General */, 565 /* Bottom type */, ID_SEPARATOR,
        ID_APP_ABOUT, ID_HELP_TOPIC_HELP,
        // 16 .. 39: chart window only
        ID_SEPARATOR, ID_FILE_OPEN_EDIT_ONLY, ID_FILE_OPEN_SONAR, ID_SEPARATOR, 586 /* Edit Data */,
        620 /* Re-center */, 552 /* Find Depth Range */, 618 /* Background Map */, ID_SEPARATOR,
        581 /* NMEA/COM/Ethernet */, 593 /* Show NMEA */, 587 /* Demo */, 585 /* Stop Log */,
        ID_SEPARATOR, 577 /* Auto Save */, ID_LEAVE_FULL_SCREEN, 578 /* Import Settings */,
        ID_SEPARATOR, ID_FILE_PRINT_SETUP, ID_WINDOW_TABS, ID_WINDOW_MANAGER, ID_VIEW_CUSTOMIZE,
        ID_SEPARATOR, ID_HELP_OPERATIONS_GUIDE,
        // 40 .. 46: help pages
        ID_NAV_BACK, ID_NAV_FORWARD, ID_HTML_PRINT, ID_FIND_LABEL, ID_FIND_BUTTON, ID_FIND_NEXT,
        ID_MARK_ALL,
        // 47 .. 68: sonar lab
        ID_FILE_OPEN_SONAR, ID_FILE_SAVE, ID_SEPARATOR, ID_EDIT_UNDO, ID_EDIT_REDO, ID_SEPARATOR,
        731, 732, 733, 734, ID_SEPARATOR, 735, 736, 737, 738, ID_SEPARATOR, 739, 740, 741,
        ID_SEPARATOR, ID_FILE_PRINT, ID_HELP_TOPIC_HELP};
    return buttons;
}

namespace {

// Capped at the list's size, since the unsigned subtraction would otherwise wrap round to a huge
// size.
void RemoveLast(std::vector<int>& buttons, int count) {
    buttons.resize(buttons.size() - std::min<std::size_t>(buttons.size(), count));
}

void RemoveAt(std::vector<int>& buttons, int position) {
    if (position >= 0 && position < static_cast<int>(buttons.size()))
        buttons.erase(buttons.begin() + position);
}

} // namespace

// Works on its own copy, so the shared standard list stays whole. The sonar lab block is cut
// before the help block, which is the tail only after that.
std::vector<int> ToolbarButtonsForMode(int mode, std::vector<int> buttons) {
    switch (mode) {
    case kToolbarChart:
        RemoveLast(buttons, kSonarLabButtons);
        RemoveLast(buttons, kHelpButtons);
        RemoveAt(buttons, 31);
        break;
    case kToolbarEdit:
        RemoveLast(buttons, kSonarLabButtons);
        // Each erase moves the rest down, so 31 removals at 16 take the old positions 16 to 46.
        // The next three go from the highest position down, because removing 0 first would shift 1
        // and 8.
        for (int i = 0; i < 31; ++i) RemoveAt(buttons, 16);
        RemoveAt(buttons, 8);
        RemoveAt(buttons, 1);
        RemoveAt(buttons, 0);
        break;
    case kToolbarHelp:
        RemoveLast(buttons, kSonarLabButtons);
        while (buttons.size() > static_cast<std::size_t>(kHelpButtons))
            buttons.erase(buttons.begin());
        break;
    case kToolbarSonarLab:
        // For a list shorter than kSonarLabButtons, end() minus that count would lie before
        // begin().
        if (buttons.size() >= static_cast<std::size_t>(kSonarLabButtons + 1))
            buttons.erase(buttons.begin(), buttons.end() - kSonarLabButtons);
        break;
    default:
        break;
    }
    return buttons;
}

// A request equal to the current mode changes nothing, even if tabsEnabled or the window count
// differs by now. Otherwise the mode reached may not be the one requested: with tabs enabled and
// one secondary window, kTabsBeforeSecond ends as kTabsOther with a close button; with none,
// kTabsChart ends as kTabsOff with the active window maximized.
TabModeChange DecideTabMode(int currentMode, int requested, bool tabsEnabled,
                            int secondaryWindows) {
    TabModeChange change;
    change.mode = currentMode;
    if (requested == currentMode) return change;
    change.changed = true;
    // Tabs as soon as a window stands beside the chart's: two windows are two tabs.
    if (tabsEnabled && secondaryWindows >= 1) {
        change.tabbed = true;
        change.activeCloseButton = requested != kTabsChart;
        change.mode = requested == kTabsChart ? kTabsChart : kTabsOther;
    } else if (tabsEnabled && requested == kTabsBeforeSecond) {
        change.tabbed = true;
        change.mode = kTabsBeforeSecond;
    } else {
        change.mode = kTabsOff;
        change.maximizeActive = secondaryWindows <= 1;
    }
    return change;
}

// *wanted keeps the last request returned, so activating the same kind of window again gives -1
// instead of a repeated request. It is left as it was whenever -1 is returned.
int ActivationTabRequest(int childKind, bool tabsEnabled, int secondaryWindows, int* wanted) {
    if (!tabsEnabled) return -1;
    int request = -1;
    if (childKind == kToolbarChart) {
        if (secondaryWindows >= 1) request = kTabsChart;
    } else {
        request = kTabsOther;
    }
    if (request < 0 || request == *wanted) return -1;
    *wanted = request;
    return request;
}

namespace {

// Commands 211 to 214 have no menu text: FindLook still finds them, but MenuLooks leaves them out.
constexpr Look kLooks[] = {
    {205, "Windows &2000", true, 0xF0F0F0, 0, 0, 1}, // notr
    {206, "Office &XP", true, 0xF0F0F0, 0, 0, 1},    // notr
    {207, QT_TRANSLATE_NOOP("uilang", "&Windows XP"), true, 0xEDDAD3, 0, 0, 1},
    {208, "Office 200&3", true, 0xE4BB92, 0, 1, 2},        // notr
    {209, "Visual Studio 200&5", true, 0xDADADA, 0, 0, 1}, // notr
    {210, "Visual Studio 200&8", true, 0xFCEDEB, 0, 0, 1}, // notr
    {211, nullptr, false, 0, 0, 0, 0},
    {212, nullptr, false, 0, 0, 0, 0},
    {213, nullptr, false, 0, 0, 0, 0},
    {214, nullptr, false, 0, 0, 0, 0},
    {215, QT_TRANSLATE_NOOP("uilang", "&Blue Style"), true, 0xEBDBBF, 0x8B4215, 1, 2},
    {216, QT_TRANSLATE_NOOP("uilang", "B&lack Style"), true, 0x535353, 0xFEFEFE, 0, 2},
    {217, QT_TRANSLATE_NOOP("uilang", "&Silver Style"), true, 0xDDD4D0, 0x5C534C, 0, 2},
    {218, QT_TRANSLATE_NOOP("uilang", "&Aqua Style"), true, 0xD6D6D6, 0x6E1500, 0, 1},
    {219, "Windows 7", true, 0xEDDAD3, 0, 0, 1}, // notr
};

} // namespace

// Points into the static table, so the result stays valid; null for a command outside 205 to 219.
const Look* FindLook(int command) {
    for (const Look& look : kLooks)
        if (look.command == command) return &look;
    return nullptr;
}

// Gives 11 of the 15 entries, in table order. QT_TRANSLATE_NOOP only marks a text, so translating
// it is left to the caller.
std::vector<const Look*> MenuLooks() {
    std::vector<const Look*> looks;
    for (const Look& look : kLooks)
        if (look.menuText) looks.push_back(&look);
    return looks;
}

} // namespace frame
