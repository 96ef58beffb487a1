#include "platform/unit_symbols.h"

#include "platform/ui_text.h"

#include <QtGlobal>
#include <algorithm>
#include <cstdio>
#include <iterator>

namespace uilang {

namespace {

// By LengthUnit; one meaning of each of these short texts, told apart from any other.
constexpr const char* kSymbols[][2] = {
    QT_TRANSLATE_NOOP3("uilang", "m", "unit of length"),
    QT_TRANSLATE_NOOP3("uilang", "km", "unit of length"),
    QT_TRANSLATE_NOOP3("uilang", "ft", "unit of length"),
    QT_TRANSLATE_NOOP3("uilang", "mi", "unit of length"),
    QT_TRANSLATE_NOOP3("uilang", "nm", "unit of length"),
};

} // namespace

QString UnitSymbol(LengthUnit unit) {
    const auto index = static_cast<std::size_t>(unit);
    if (index >= std::size(kSymbols)) return QString();
    return uilang::Text(kSymbols[index][0], kSymbols[index][1]);
}

namespace {

QString InterfaceNumber(const char* buffer) {
    QString text = QString::fromLatin1(buffer);
    // The whole part's digits: after the sign, up to the decimal point.
    const qsizetype begin = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    qsizetype end = text.indexOf(QLatin1Char('.'));
    if (end < 0) end = text.size();
    // What the language puts between groups of three digits of a whole part of five digits or
    // more, read off its way of writing a number of seven digits (none where it writes them
    // together).
    const QString sample = uilang::Text("1234567", "digit groups");
    const QString groups = sample.mid(1, std::max<qsizetype>(0, sample.size() - 7) / 2);
    const QString separator = uilang::Text(".", "decimal separator");
    if (separator != QLatin1String(".")) text.replace(QLatin1Char('.'), separator);
    if (end - begin >= 5 && !groups.isEmpty())
        for (qsizetype at = end - 3; at > begin; at -= 3) text.insert(at, groups);
    return text;
}

} // namespace

QString DisplayNumber(double value, int decimals) {
    // printf's rounding, as the texts had before ("%.1f" of 42.25 is "42.2").
    char buffer[352];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return InterfaceNumber(buffer);
}

QString DisplayNumber(double value) {
    char buffer[352];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return InterfaceNumber(buffer);
}

QString PaddedNumber(double value, int width, int decimals) {
    char buffer[352];
    std::snprintf(buffer, sizeof buffer, "%0*.*f", width, decimals, value);
    return InterfaceNumber(buffer);
}

QString WithUnit(const QString& number, const QString& unit) {
    return uilang::Text("%1%2", "number and unit").arg(number, unit);
}

QString LengthText(double value, int decimals, LengthUnit unit) {
    return WithUnit(DisplayNumber(value, decimals), UnitSymbol(unit));
}

} // namespace uilang
