// Number fields of the dialogs. A field that takes a real number accepts a decimal comma or a
// decimal point in either interface language (no grouping: a text with two separators is no
// number; blanks around it are fine), shows its value with the interface's decimal sign
// ("0,5" in German) and reads back exactly what it shows. Files, exports and profile values
// keep the point (platform/numbers.h).
#pragma once

#include <QString>

namespace uilang {

//! The interface language's decimal sign: "." in English, "," in German.
QString DecimalSign();
//! A text of a number written with a point ("%.2f" of the C locale) in the interface's sign.
QString WithDecimalSign(QString text);

//! A real number typed into a field; false (and *value untouched) for anything else.
bool ReadNumberField(const QString& text, double* value);
//! A real number as a field shows it: up to 15 significant digits, the interface's decimal sign.
QString NumberFieldText(double value);

//! The message for a field whose text is no number; `field` names it as its label does.
QString NotANumberMessage(const QString& field);
//! The message for a whole-number field whose text is no whole number.
QString NotAWholeNumberMessage(const QString& field);

} // namespace uilang
