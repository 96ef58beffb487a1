#include "platform/unit_symbols.h"

#include "platform/ui_text.h"

#include <QtGlobal>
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

QString DisplayNumber(double value, int decimals) {
    // printf's rounding, as the texts had before ("%.1f" of 42.25 is "42.2").
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    QString text = QString::fromLatin1(buffer);
    const QString separator = uilang::Text(".", "decimal separator");
    if (separator != QLatin1String(".")) text.replace(QLatin1Char('.'), separator);
    return text;
}

QString WithUnit(const QString& number, const QString& unit) {
    return uilang::Text("%1%2", "number and unit").arg(number, unit);
}

QString LengthText(double value, int decimals, LengthUnit unit) {
    return WithUnit(DisplayNumber(value, decimals), UnitSymbol(unit));
}

} // namespace uilang
