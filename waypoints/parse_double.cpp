#include "waypoints/parse_double.h"

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace {

// Longest text looked at; the conversion works on a terminated copy of this many characters.
constexpr std::size_t kMaxChars = 99;

// A locale object for "C", made once: the user's LC_NUMERIC may use a decimal comma.
locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return c;
}

} // namespace

double ParseDouble(std::string_view text) {
    char buffer[kMaxChars + 1];
    const std::size_t n = std::min(text.size(), kMaxChars);
    if (n > 0) std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    if (const locale_t c = CLocale()) return strtod_l(buffer, nullptr, c);
    return std::strtod(buffer, nullptr);
}

double ParseDouble(const QString& text) {
    const QByteArray bytes = text.left(static_cast<qsizetype>(kMaxChars)).toLatin1();
    return ParseDouble(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

double ParseDouble(const char* text) {
    return ParseDouble(text ? std::string_view(text) : std::string_view());
}
