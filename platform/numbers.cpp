#include "platform/numbers.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <locale.h>
#include <system_error>
#include <type_traits>

namespace platform {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

//! Skips white space and one '+' that is followed by the number itself (not by another sign).
std::size_t NumberStart(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    if (i + 1 < text.size() && text[i] == '+' && text[i + 1] != '-' && text[i + 1] != '+') ++i;
    return i;
}

bool OnlySpaceFrom(std::string_view text, std::size_t i) {
    for (; i < text.size(); ++i) {
        if (!IsSpace(text[i])) return false;
    }
    return true;
}

//! Parses the leading number; returns the characters used (0 on failure), *out set on success.
template <class T>
std::size_t ParsePrefix(std::string_view text, T* out) {
    const std::size_t start = NumberStart(text);
    const char* first = text.data() + start;
    const char* last = text.data() + text.size();
    T value{};
    std::from_chars_result result;
    if constexpr (std::is_floating_point_v<T>)
        result = std::from_chars(first, last, value, std::chars_format::general);
    else
        result = std::from_chars(first, last, value, 10);
    if (result.ec != std::errc() || result.ptr == first) return 0;
    if constexpr (std::is_floating_point_v<T>) {
        // "nan" and "inf" are no numbers a file or a user means; they would poison every sum.
        if (!std::isfinite(value)) return 0;
    }
    *out = value;
    return static_cast<std::size_t>(result.ptr - text.data());
}

template <class T>
bool ParseWhole(std::string_view text, T* out) {
    T value{};
    const std::size_t used = ParsePrefix(text, &value);
    if (used == 0 || !OnlySpaceFrom(text, used)) return false;
    *out = value;
    return true;
}

} // namespace

bool RestoreCNumericLocale() {
    return std::setlocale(LC_NUMERIC, "C") != nullptr;
}

bool ParseDoubleC(std::string_view text, double* out) {
    return ParseWhole(text, out);
}

std::size_t ParseDoublePrefixC(std::string_view text, double* out) {
    return ParsePrefix(text, out);
}

bool ParseIntC(std::string_view text, int32_t* out) {
    return ParseWhole(text, out);
}

bool ParseInt64C(std::string_view text, int64_t* out) {
    return ParseWhole(text, out);
}

std::size_t ParseIntPrefixC(std::string_view text, int32_t* out) {
    return ParsePrefix(text, out);
}

std::string FormatDoubleC(double value, int precision) {
    // The largest double written in full has 309 digits before the point; past 1074 digits
    // after it there are only zeros, so a larger precision is not needed to be exact.
    precision = std::min(precision, 1074);
    std::string text(precision < 0 ? 32 : 320 + static_cast<std::size_t>(precision), '\0');
    char* first = text.data();
    char* last = text.data() + text.size();
    const std::to_chars_result result =
        precision < 0 ? std::to_chars(first, last, value)
                      : std::to_chars(first, last, value, std::chars_format::fixed, precision);
    text.resize(result.ec == std::errc() ? static_cast<std::size_t>(result.ptr - first) : 0);
    return text;
}

std::string FormatC(const char* format, ...) {
    // A C locale object made once; selected for this thread only while printing, so other
    // threads and the user's LC_NUMERIC are left alone.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    const locale_t previous = cLocale ? uselocale(cLocale) : static_cast<locale_t>(0);
    std::string text;
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int size = std::vsnprintf(nullptr, 0, format, args);
    if (size > 0) {
        text.resize(static_cast<std::size_t>(size) + 1);
        std::vsnprintf(text.data(), text.size(), format, again);
        text.resize(static_cast<std::size_t>(size));
    }
    va_end(again);
    va_end(args);
    if (cLocale) uselocale(previous);
    return text;
}

} // namespace platform
