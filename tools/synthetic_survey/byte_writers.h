// Byte writers of the recorded formats the importer reads: a sonar recording's 64-byte .DAT
// header, the ping records of its channel files (.SON) with their sample blocks and the
// corrected-depth trailer, and NMEA 0183 sentences. Used by the synthetic survey and by the
// readers' tests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace synthetic {

using Bytes = std::vector<uint8_t>;

inline void PutBE32(Bytes& b, std::size_t offset, uint32_t v) {
    b[offset] = static_cast<uint8_t>(v >> 24);
    b[offset + 1] = static_cast<uint8_t>(v >> 16);
    b[offset + 2] = static_cast<uint8_t>(v >> 8);
    b[offset + 3] = static_cast<uint8_t>(v);
}

//! A little-endian value at `offset`, byte by byte whatever the host.
template <class T>
void PutLE(Bytes& b, std::size_t offset, T v) {
    using Bits = std::conditional_t<
        sizeof(T) == 1, uint8_t,
        std::conditional_t<sizeof(T) == 2, uint16_t,
                           std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;
    static_assert(sizeof(T) == sizeof(Bits));
    Bits bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (std::size_t i = 0; i < sizeof(T); ++i)
        b[offset + i] = static_cast<uint8_t>(static_cast<uint64_t>(bits) >> (8 * i));
}

inline void Append(Bytes& to, const Bytes& more) {
    to.insert(to.end(), more.begin(), more.end());
}

//! One ping record of a sonar channel file.
struct SonPing {
    int32_t timeMs = 0;
    int32_t easting = 1300000;
    int32_t northing = 7800000;
    int32_t depthDm = 50;
    int32_t frequency = 200000;
    std::optional<int32_t> sampleCount; //!< unset: the number of samples given
    Bytes samples = Bytes(100, 0);
};

//! Record-header length and the offsets of its depth, frequency and sample count.
struct SonLayout {
    int length, depth, frequency, count;
};
constexpr SonLayout kSon67{67, 35, 44, 62};
constexpr SonLayout kSon72{72, 40, 49, 67};
constexpr SonLayout kSon152{152, 40, 89, 147};

//! Appends one ping record; the 72- and 152-byte layouts carry their marker bytes (34, 44).
inline void AppendSonPing(Bytes& file, const SonLayout& layout, const SonPing& p) {
    Bytes h(static_cast<std::size_t>(layout.length), 0);
    PutBE32(h, 10, static_cast<uint32_t>(p.timeMs));
    PutBE32(h, 15, static_cast<uint32_t>(p.easting));
    PutBE32(h, 20, static_cast<uint32_t>(p.northing));
    PutBE32(h, static_cast<std::size_t>(layout.depth), static_cast<uint32_t>(p.depthDm));
    PutBE32(h, static_cast<std::size_t>(layout.frequency), static_cast<uint32_t>(p.frequency));
    const int32_t n = p.sampleCount.value_or(static_cast<int32_t>(p.samples.size()));
    PutBE32(h, static_cast<std::size_t>(layout.count), static_cast<uint32_t>(n));
    if (layout.length != 67) {
        h[34] = 0x86;
        if (layout.length == 152) h[44] = 0x88;
    }
    Append(file, h);
    Append(file, p.samples);
}

//! A channel file of the given pings.
inline Bytes SonFile(const SonLayout& layout, const std::vector<SonPing>& pings) {
    Bytes file;
    for (const SonPing& p : pings) AppendSonPing(file, layout, p);
    return file;
}

//! Ends a sample block with the corrected-depth trailer 0x7FFFFF7F, depth, 0x7FFFFF7F.
inline void PutTrailer(Bytes& samples, float depth) {
    const std::size_t n = samples.size();
    PutLE<uint32_t>(samples, n - 12, 0x7FFFFF7F);
    PutLE<float>(samples, n - 8, depth);
    PutLE<uint32_t>(samples, n - 4, 0x7FFFFF7F);
}

//! A 64-byte recording header in the given byte order.
inline Bytes DatHeader(bool littleEndian, uint8_t waterType, uint32_t start, uint32_t lengthMs) {
    Bytes h(64, 0);
    h[0] = littleEndian ? 0xC3 : 0x01;
    h[1] = waterType;
    if (littleEndian) {
        PutLE<uint32_t>(h, 20, start);
        PutLE<uint32_t>(h, 48, lengthMs);
        PutLE<uint16_t>(h, 18, 0x0102);
    } else {
        PutBE32(h, 20, start);
        PutBE32(h, 48, lengthMs);
        h[18] = 0x01;
        h[19] = 0x02;
    }
    return h;
}

//! "$body*hh\r\n" with the sentence's checksum.
inline std::string NmeaSentence(const std::string& body) {
    uint8_t sum = 0;
    for (char c : body) sum ^= static_cast<uint8_t>(c);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return "$" + body + tail;
}

} // namespace synthetic
