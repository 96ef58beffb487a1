// The program's text-to-number conversion for settings, colour tables and waypoint files.
#pragma once

#include <QString>
#include <string_view>

//! The number at the start of `text`, read like the C library's atof in the C locale whatever
//! the user's locale: leading blanks skipped, the longest number taken, 0 when there is none.
//! Only the first 99 characters are looked at; the rest is cut off.
double ParseDouble(std::string_view text);
//! As above; characters outside Latin-1 cannot be part of a number and end it.
double ParseDouble(const QString& text);
//! As above, for a C string (null reads as empty).
double ParseDouble(const char* text);
