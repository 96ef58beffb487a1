// Big-endian fields on an archive: the sounder maker's formats (tracks, waypoint and sonar files)
// store every multi-byte value with its most significant byte first.
#pragma once

#include "platform/archive.h"

#include <cstdint>

namespace platform {

//! Reads one big-endian value; fewer bytes left raises CArchiveException::endOfFile.
int16_t ReadInt16BE(CArchive& ar);
uint16_t ReadUInt16BE(CArchive& ar);
int32_t ReadInt32BE(CArchive& ar);
uint32_t ReadUInt32BE(CArchive& ar);
float ReadFloatBE(CArchive& ar);
double ReadDoubleBE(CArchive& ar);

//! Writes one value, most significant byte first.
void WriteInt16BE(CArchive& ar, int16_t v);
void WriteUInt16BE(CArchive& ar, uint16_t v);
void WriteInt32BE(CArchive& ar, int32_t v);
void WriteUInt32BE(CArchive& ar, uint32_t v);
void WriteFloatBE(CArchive& ar, float v);
void WriteDoubleBE(CArchive& ar, double v);

} // namespace platform
