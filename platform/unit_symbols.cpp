#include "platform/unit_symbols.h"

#include "platform/ui_text.h"

#include <QtGlobal>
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

} // namespace uilang
