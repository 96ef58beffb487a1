// Number fields of the dialogs. A field that takes a real number accepts a decimal comma or a
// decimal point in either interface language (no grouping: a text with two separators is no
// number; blanks around it are fine), shows its value with the interface's decimal sign
// ("0,5" in German) and reads back exactly what it shows. Files, exports and profile values
// keep the point (platform/numbers.h).
#pragma once

#include <QString>
#include <utility>

class QObject;

namespace uilang {

//! The interface language's decimal sign: "." in English, "," in German.
QString DecimalSign();
//! A text of a number written with a point ("%.2f" of the C locale) in the interface's sign.
QString WithDecimalSign(QString text);

//! A real number typed into a field; false (and *value untouched) for anything else.
bool ReadNumberField(const QString& text, double* value);
//! A real number as a field shows it: up to 15 significant digits, the interface's decimal sign.
QString NumberFieldText(double value);

//! A number as a field shows it with `decimals` fixed decimals: the interface's decimal sign and
//! never grouped, so that the field reads its own text ("10170,60", not "10 170,60").
QString FixedFieldText(double value, int decimals);

//! What a field was given: the value and the text shown for it. A field whose text is still the
//! text shown gives back the value itself, not the number its (rounded) text reads as, so OK on
//! an untouched field keeps the stored value exactly.
struct ShownNumber {
    double value = 0.0;
    QString text;
    bool shown = false;

    ShownNumber() = default;
    ShownNumber(double v, QString t) : value(v), text(std::move(t)), shown(true) {}
    //! Whether `typed` is the text shown.
    bool Untouched(const QString& typed) const { return shown && typed == text; }
    //! The value when `typed` is untouched, else the number typed (ReadNumberField); false (and
    //! *out untouched) when it is no number.
    bool Read(const QString& typed, double* out) const;
};

//! Shows `value` in `field` (a widget with a "text" property: a line edit) as `text`, or as
//! NumberFieldText(value) when `text` is empty, and remembers both on the field.
void ShowNumber(QObject* field, double value, const QString& text = QString());
//! What ShowNumber remembered on `field` (not shown when nothing was).
ShownNumber ShownNumberOf(const QObject* field);
//! The field's number: the value shown while its text is untouched, else the number typed.
bool ReadNumber(const QObject* field, double* value);

//! The message for a field whose text is no number; `field` names it as its label does.
QString NotANumberMessage(const QString& field);
//! The message for a whole-number field whose text is no whole number.
QString NotAWholeNumberMessage(const QString& field);
//! The messages for a number outside its range, the field first.
QString NumberRangeMessage(const QString& field, double minValue, double maxValue);
QString WholeNumberRangeMessage(const QString& field, int minValue, int maxValue);

} // namespace uilang
