/*
 * Decodes the header and the optional depth trailer of a ping from raw bytes. The layout is chosen
 * once from the first record and then passed to ParseRecordHeader for each header. The functions
 * keep no state and check no buffer lengths except the trailer's, so callers must supply enough
 * bytes.
 */
#include "acquire/son_format.h"

#include <cmath>
#include <cstring>

namespace son {

namespace {

int32_t BigEndian32(const uint8_t* p) {
    // Shifting unsigned values avoids signed overflow for a top byte of 0x80 or more; the cast
    // back restores the sign, so FF FF FF FE gives -2.
    return static_cast<int32_t>((static_cast<uint32_t>(p[0]) << 24) |
                                (static_cast<uint32_t>(p[1]) << 16) |
                                (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]));
}

uint32_t LittleEndian32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

constexpr uint32_t kTrailerMark = 0x7FFFFF7F;

} // namespace

LayoutResult LayoutFromFirstRecord(const uint8_t* first, RecordLayout* layout) {
    const uint8_t b34 = first[34];
    const uint8_t b44 = first[44];
    if (b34 == 0x50) return LayoutResult::OldFormat;
    // The pair must be tested before 0x86 alone, or 152-byte headers would be taken as 72-byte
    // ones.
    if (b34 == 0x86 && b44 == 0x88)
        *layout = {152, 40, 89, 147};
    else if (b34 == 0x86)
        *layout = {72, 40, 49, 67};
    else
        *layout = {67, 35, 44, 62};
    return LayoutResult::Ok;
}

RecordLayout ImagingLayout(const uint8_t* first) {
    RecordLayout layout;
    if (LayoutFromFirstRecord(first, &layout) == LayoutResult::OldFormat) layout = RecordLayout{};
    return layout;
}

bool IsEndOfRecordedData(const uint8_t* header, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i)
        if (header[i] != 0) return false;
    return true;
}

RecordHeader ParseRecordHeader(const uint8_t* h, const RecordLayout& layout) {
    RecordHeader r;
    // Time and position lie at the same offsets in each layout; only the later fields move.
    r.timeMs = BigEndian32(h + 10);
    r.easting = BigEndian32(h + 15);
    r.northing = BigEndian32(h + 20);
    r.depthDm = BigEndian32(h + layout.depthOffset);
    r.frequency = BigEndian32(h + layout.frequencyOffset);
    r.sampleCount = BigEndian32(h + layout.sampleCountOffset);
    return r;
}

bool TrailerDepth(const uint8_t* samples, std::size_t count, float* depth) {
    // The size is unsigned, so count - 12 would wrap for a shorter block.
    if (count < 12) return false;
    if (LittleEndian32(samples + count - 12) != kTrailerMark ||
        LittleEndian32(samples + count - 4) != kTrailerMark)
        return false;
    const uint32_t bits = LittleEndian32(samples + count - 8);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) return false;
    *depth = value;
    return true;
}

} // namespace son
