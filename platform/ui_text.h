// The program's texts in the interface language. Every text a user reads passes through
// `uilang::Text` (always written qualified, so that `tools/update-translations` finds it):
//
//     prompts.MessageBox(uilang::Text("The file could not be read."), ...);
//
// A table of texts marks its entries with QT_TRANSLATE_NOOP("uilang", "...") and translates
// each where it is shown: `uilang::Text(row.label)`. The translations are Qt translation files
// (`resources/translations/Marevo<ABR>_<area>.ts`) compiled into one satellite per language.
// A literal a user sees that must stay as it is (a product, format or file name) carries
// `// notr` on its line.
#pragma once

#include <QString>

namespace uilang {

//! Context of the program's translatable texts in the translation files.
inline constexpr const char* kTextContext = "uilang";

//! A text of the program in the interface language (itself when no translation is loaded).
QString Text(const char* source);

} // namespace uilang
