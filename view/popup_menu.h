// A context menu as plain data: the view builds one from its static tables, removes and marks
// items by its rules, and hands it to ViewServices::TrackPopupMenu, which shows it and returns
// the chosen command id (0 for none).
#pragma once

#include <QString>
#include <vector>

struct PopupMenuItem {
    enum Kind { kCommand, kSeparator, kSubMenu };
    int id = 0;            //!< command id; 0 for a separator or a sub-menu
    QString label;
    Kind kind = kCommand;
    bool checked = false;  //!< a check mark, or the radio mark when `radio` is set
    bool radio = false;    //!< one of a group of which at most one is marked
    bool enabled = true;
    std::vector<PopupMenuItem> items; //!< the sub-menu's items
};

using PopupMenu = std::vector<PopupMenuItem>;

//! The item with `id`, searched through the sub-menus too; null when the menu has none.
inline PopupMenuItem* FindPopupItem(PopupMenu& menu, int id) {
    for (PopupMenuItem& item : menu) {
        if (item.kind == PopupMenuItem::kCommand && item.id == id) return &item;
        if (item.kind == PopupMenuItem::kSubMenu)
            if (PopupMenuItem* found = FindPopupItem(item.items, id)) return found;
    }
    return nullptr;
}
