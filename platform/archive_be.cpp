/*
 * Converts integers and floating-point values to and from bytes, most significant byte first. Two
 * templates do the work on unsigned types; the public functions around them cast signed values and
 * pass floats and doubles as bit patterns.
 */
#include "platform/archive_be.h"

#include <bit>

namespace platform {

namespace {

// Assembled from bytes, so the host's own byte order does not matter.
template <class U>
U ReadBigEndian(CArchive& ar) {
    uint8_t b[sizeof(U)];
    ar.Read(b, sizeof b);
    U v = 0;
    // Bytes 0x12, 0x34 give 0x12, then 0x1234; the cast narrows the promoted int again.
    for (uint8_t byte : b) v = static_cast<U>((v << 8) | byte);
    return v;
}

template <class U>
void WriteBigEndian(CArchive& ar, U v) {
    uint8_t b[sizeof(U)];
    // Fills from the last byte back, because v gives up its low byte first: 0x1234 stores 0x34,
    // then 0x12 before it.
    for (std::size_t i = sizeof(U); i-- > 0;) {
        b[i] = static_cast<uint8_t>(v & 0xFF);
        v = static_cast<U>(v >> 8);
    }
    ar.Write(b, sizeof b);
}

} // namespace

int16_t ReadInt16BE(CArchive& ar) {
    return static_cast<int16_t>(ReadBigEndian<uint16_t>(ar));
}
uint16_t ReadUInt16BE(CArchive& ar) {
    return ReadBigEndian<uint16_t>(ar);
}
int32_t ReadInt32BE(CArchive& ar) {
    return static_cast<int32_t>(ReadBigEndian<uint32_t>(ar));
}
uint32_t ReadUInt32BE(CArchive& ar) {
    return ReadBigEndian<uint32_t>(ar);
}
float ReadFloatBE(CArchive& ar) {
    return std::bit_cast<float>(ReadBigEndian<uint32_t>(ar));
}
double ReadDoubleBE(CArchive& ar) {
    return std::bit_cast<double>(ReadBigEndian<uint64_t>(ar));
}

void WriteInt16BE(CArchive& ar, int16_t v) {
    WriteBigEndian(ar, static_cast<uint16_t>(v));
}
void WriteUInt16BE(CArchive& ar, uint16_t v) {
    WriteBigEndian(ar, v);
}
void WriteInt32BE(CArchive& ar, int32_t v) {
    WriteBigEndian(ar, static_cast<uint32_t>(v));
}
void WriteUInt32BE(CArchive& ar, uint32_t v) {
    WriteBigEndian(ar, v);
}
void WriteFloatBE(CArchive& ar, float v) {
    WriteBigEndian(ar, std::bit_cast<uint32_t>(v));
}
void WriteDoubleBE(CArchive& ar, double v) {
    WriteBigEndian(ar, std::bit_cast<uint64_t>(v));
}

} // namespace platform
