// Windows-1252, the code page of every string stored in the program's files.
// Qt 6 has no codec for it, so this small table-driven one stands in.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>

namespace platform {

//! Encodes text as Windows-1252; a character the code page cannot hold becomes '?'.
//! The five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) round-trip
//! through the control characters U+0081 etc.
QByteArray ToCp1252(QStringView text);

//! Whether every character of text has a Windows-1252 byte.
bool FitsCp1252(QStringView text);

//! Decodes Windows-1252 bytes; every byte maps to exactly one character.
QString FromCp1252(const char* data, std::size_t size);
inline QString FromCp1252(const QByteArray& bytes) {
    return FromCp1252(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

//! The character of one byte.
char16_t Cp1252ToUnicode(unsigned char byte);

} // namespace platform
