/*
 * Turns numbers into the text of input fields and typed text back into numbers, using the decimal
 * sign of the interface translation. ShowNumber leaves the value and its shown text on the field
 * as properties, and ReadNumber picks them up through ShownNumberOf to choose between the stored
 * value and a parse of the current text. Parsing goes through the C-locale reader, so a comma
 * becomes a point before it.
 */
#include "platform/number_fields.h"

#include "platform/numbers.h"
#include "platform/ui_text.h"
#include "platform/unit_symbols.h"

#include <QObject>
#include <QVariant>

namespace uilang {

QString DecimalSign() {
    // The same text of the translation as the numbers the interface shows elsewhere.
    return uilang::Text(".", "decimal separator");
}

QString WithDecimalSign(QString text) {
    const QString sign = DecimalSign();
    if (sign != QLatin1String(".")) text.replace(QLatin1Char('.'), sign);
    return text;
}

bool ReadNumberField(const QString& text, double* value) {
    QByteArray bytes = text.trimmed().toUtf8();
    // One separator at most, either sign: "1.000,5" and "1,2,5" are no numbers.
    if (bytes.count(',') + bytes.count('.') > 1) return false;
    // With one separator at most, this can only touch the decimal sign: " 0,5 " is read as "0.5".
    // A lone "," becomes ".", which the parser rejects.
    bytes.replace(',', '.');
    return platform::ParseDoubleC(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), value);
}

QString NumberFieldText(double value) {
    // QString::number writes a point whatever the locale; the field shows the interface's sign.
    return WithDecimalSign(QString::number(value, 'g', 15));
}

QString FixedFieldText(double value, int decimals) {
    return WithDecimalSign(QString::fromStdString(platform::FormatDoubleC(value, decimals)));
}

bool ShownNumber::Read(const QString& typed, double* out) const {
    // The comparison is by exact text: 0.126 shown as "0.13" gives back 0.126, while "0.130" typed
    // over it gives 0.13.
    if (Untouched(typed)) {
        *out = value;
        return true;
    }
    return ReadNumberField(typed, out);
}

namespace {
// The properties a field keeps what it was shown in.
constexpr char kShownValue[] = "marevoShownValue";
constexpr char kShownText[] = "marevoShownText";
} // namespace

void ShowNumber(QObject* field, double value, const QString& text) {
    const QString shown = text.isEmpty() ? NumberFieldText(value) : text;
    field->setProperty("text", shown);
    field->setProperty(kShownValue, value);
    field->setProperty(kShownText, shown);
}

ShownNumber ShownNumberOf(const QObject* field) {
    const QVariant value = field->property(kShownValue);
    // A field ShowNumber never filled has no such property; the default result counts as not
    // shown, so its text is parsed, even when empty.
    if (!value.isValid()) return {};
    return ShownNumber(value.toDouble(), field->property(kShownText).toString());
}

bool ReadNumber(const QObject* field, double* value) {
    return ShownNumberOf(field).Read(field->property("text").toString(), value);
}

QString NotANumberMessage(const QString& field) {
    return uilang::Text("%1: please enter a number, such as %2.")
        .arg(field, DisplayNumber(1.5, 1));
}

QString NotAWholeNumberMessage(const QString& field) {
    return uilang::Text("%1: please enter a whole number, such as 2.").arg(field);
}

QString NumberRangeMessage(const QString& field, double minValue, double maxValue) {
    // One arg call fills all three places, so a "%2" inside the field's label stays as it is.
    return uilang::Text("%1: please enter a number between %2 and %3.")
        .arg(field, DisplayNumber(minValue), DisplayNumber(maxValue));
}

QString WholeNumberRangeMessage(const QString& field, int minValue, int maxValue) {
    return uilang::Text("%1: please enter a whole number between %2 and %3.")
        .arg(field, DisplayNumber(minValue), DisplayNumber(maxValue));
}

} // namespace uilang
