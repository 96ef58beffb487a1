/*
 * Turns a virtual-key code and its modifier bits into a printable label. Letters, digits and F1 to
 * F12 are worked out from the code itself, the remaining named keys come from a table, and the
 * modifier prefixes go on last.
 */
#include "view/key_help.h"

#include "view/view_services.h"

namespace keyhelp {

namespace {

struct KeyNameRow {
    int code;
    const char* name;
};

constexpr KeyNameRow kKeyNames[] = {
    {VK_ESCAPE, "Esc"},       {VK_PRIOR, "Page Up"},         {VK_NEXT, "Page Down"},
    {VK_LEFT, "Left"},        {VK_UP, "Up"},                 {VK_RIGHT, "Right"},
    {VK_DOWN, "Down"},        {VK_DELETE, "Delete"},         {VK_ADD, "+ (keypad)"},
    {VK_SUBTRACT, "- (keypad)"}, {VK_OEM_PLUS, "+"},     {VK_OEM_MINUS, "-"},
    {VK_SPACE, "Space"},      {VK_RETURN, "Enter"},          {VK_HOME, "Home"},
    {VK_END, "End"},          {VK_INSERT, "Insert"},         {VK_TAB, "Tab"},
    {VK_BACK, "Backspace"},
};

} // namespace

QString KeyName(int code, int modifiers) {
    QString name;
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) {
        name = QChar(code);
    } else if (code >= VK_F1 && code <= VK_F12) {
        name = QStringLiteral("F%1").arg(code - VK_F1 + 1);
    } else {
        for (const KeyNameRow& row : kKeyNames)
            if (row.code == code) name = QString::fromLatin1(row.name);
        // A code without a row still gets a label made of its number, so 200 prints as "#200".
        if (name.isEmpty()) name = QStringLiteral("#%1").arg(code);
    }
    // Ctrl is prepended after Shift and so ends up in front: Z with both bits reads
    // "Ctrl+Shift+Z".
    if (modifiers & kShift) name.prepend(QStringLiteral("Shift+"));
    if (modifiers & kCtrl) name.prepend(QStringLiteral("Ctrl+"));
    return name;
}

} // namespace keyhelp
