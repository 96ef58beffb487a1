// The program's texts in the interface language. Every text a user reads passes through
// `uilang::Text` (always written qualified, so that `tools/update-translations` finds it):
//
//     prompts.MessageBox(uilang::Text("The file could not be read."), ...);
//
// A table of texts marks its entries with QT_TRANSLATE_NOOP("uilang", "...") and translates
// each where it is shown: `uilang::Text(row.label)`. The translations are Qt translation files
// (`resources/translations/Marevo<ABR>_<area>.ts`) compiled into one satellite per language.
// Where one English text has two meanings that read differently in a language (a compass's
// "North" and a button's), a disambiguation tells them apart: `uilang::Text("North", "compass")`,
// in tables QT_TRANSLATE_NOOP3("uilang", "North", "compass"); each meaning is then its own entry
// of the translation files. A language's files hold one translation for each text and
// disambiguation (tools/check-translations).
// A text that puts a count before a noun is given the count, and `%n` in it stands for it:
// `uilang::Text("%n file(s) could not be read.", "", count)`; its entry in the translation files
// has one form for each count the language tells apart (Qt's numerus forms), English too.
// A literal a user sees that must stay as it is (a product, format or file name) carries
// `// notr` on its line.
#pragma once

#include <QString>

namespace uilang {

//! Context of the program's translatable texts in the translation files.
inline constexpr const char* kTextContext = "uilang";

//! A text of the program in the interface language (itself when no translation is loaded).
QString Text(const char* source);
//! The text of `source` in the meaning `disambiguation` (the translation without one where the
//! files give none for it).
QString Text(const char* source, const char* disambiguation);
//! The text of `source` for the count `n`, in the form the language gives that count, with `%n`
//! replaced by it (`disambiguation` may be empty). A table marks such a text with
//! QT_TRANSLATE_N_NOOP("uilang", "...").
QString Text(const char* source, const char* disambiguation, qint64 n);

//! The English text behind `shown`, a text Text gave in the interface language during this run
//! (`shown` itself when no translation gave it). What must stay the same whichever language the
//! interface is in (a file dialog's remembered folder) is keyed by it. Of two English texts that
//! translate alike, the one first in alphabetical order is given.
QString SourceOf(const QString& shown);

} // namespace uilang
