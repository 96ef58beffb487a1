// The keys of the windows as their key tables hold them, for the printed Shortcuts guide (and
// its test): every key and key combination a window acts on, with the command it runs. A key
// that runs no command of a table carries none here; the guide's source describes it.
#pragma once

#include <QString>

#include <vector>

namespace keyhelp {

//! Modifier bits of a key combination.
enum Modifier : int {
    kPlain = 0,
    kShift = 1,
    kCtrl = 2,
};

struct Key {
    int code;      //!< virtual-key code, as the views' OnKeyUp take them
    int modifiers; //!< Modifier bits
    int command;   //!< command it runs (its menu text says what it does); 0: none
};

//! The key's name as a keyboard shows it, with its modifiers: "Ctrl+Z", "Page Up", "+ (keypad)".
QString KeyName(int code, int modifiers);

// Each window's keys, in the order of its key table, a key's combinations after it.
std::vector<Key> ChartWindowKeys(); //!< view/view_keys.cpp, the 2D chart
std::vector<Key> View3DKeys();      //!< view/view_keys.cpp, the keys that act in the 3D view
std::vector<Key> EditorKeys();      //!< view/edit_view_input.cpp
std::vector<Key> SonarLabKeys();    //!< view/sonar_lab_view_input.cpp

} // namespace keyhelp
