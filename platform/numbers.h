// Numbers in the C locale whatever the user's locale: files, profile values and dialogs read and
// write "1.5", never "1,5". Parsing and printing here do not depend on LC_NUMERIC at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

//! Puts LC_NUMERIC back to "C"; call after the application object is made, since Qt adopts the
//! user's locale when it starts. Returns false when the C library refused.
bool RestoreCNumericLocale();

//! Parses a whole decimal number ("12", "-0.5", "1e3", ".5"); leading and trailing white space
//! and one leading '+' are allowed. False (and *out untouched) for anything else, including an
//! empty text, trailing characters, hexadecimal, "nan", "inf" and values outside the double
//! range.
bool ParseDoubleC(std::string_view text, double* out);

//! Parses a decimal number at the start of `text` (after white space and an optional '+') and
//! returns the number of characters used, 0 when no number starts there (*out then untouched).
//! The base for readers that, like atof, take the leading number of a field.
std::size_t ParseDoublePrefixC(std::string_view text, double* out);

//! Whole-text integer parsing with the rules of ParseDoubleC; false also on overflow.
bool ParseIntC(std::string_view text, int32_t* out);
bool ParseInt64C(std::string_view text, int64_t* out);

//! The leading integer of `text`, as ParseDoublePrefixC; 0 characters on overflow.
std::size_t ParseIntPrefixC(std::string_view text, int32_t* out);

//! The value with `precision` digits after the point, as printf's "%.*f" in the C locale
//! ("-0.50", "nan", "inf"). A negative precision gives the shortest text that reads back exactly.
std::string FormatDoubleC(double value, int precision);

//! printf-style formatting in the C locale, for the lines of text files ("%11.8f" keeps its
//! leading blanks, "%8x" of -1 gives "ffffffff"). Strings go in as C strings.
std::string FormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace platform
