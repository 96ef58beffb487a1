// The ping records of a sonar channel file (.SON): the record-header layout, chosen by two
// marker bytes of the file's first record, the header fields, and the corrected-depth trailer
// that may end a ping's sample block. Shared by the importer and the sonar imagery.
#pragma once

#include <cstddef>
#include <cstdint>

namespace son {

//! Bytes at the start of a channel file that decide its layout (and the smallest header).
constexpr std::size_t kLayoutProbeBytes = 62;
//! Largest sample block of a ping; a record claiming more ends the file.
constexpr int32_t kMaxSamples = 40000;
//! Frequency of the 200 kHz down-looking beam.
constexpr int32_t k200kHz = 200000;

//! Where the fields of a record header lie.
struct RecordLayout {
    int headerLength = 67;
    int depthOffset = 35;
    int frequencyOffset = 44;
    int sampleCountOffset = 62;
};

enum class LayoutResult {
    Ok,
    OldFormat, //!< byte 34 is 0x50: the old format without depths
};

//! Chooses the layout from the first kLayoutProbeBytes bytes of the file.
LayoutResult LayoutFromFirstRecord(const uint8_t* first, RecordLayout* layout);
//! The layout as the side-imaging readers take it: the same choice, without the old-format
//! refusal (such a file is read with 67-byte headers).
RecordLayout ImagingLayout(const uint8_t* first);

//! Largest sample block the side-imaging readers accept (their record buffer); a record
//! claiming more (as an unsigned number) ends the file.
constexpr uint32_t kImagingMaxSamples = 100000;

//! The fields of one record header.
struct RecordHeader {
    int32_t timeMs = 0;   //!< since the start of the recording
    int32_t easting = 0;  //!< the sounder's Mercator metres
    int32_t northing = 0; //!< the sounder's Mercator metres
    int32_t depthDm = 0;  //!< decimetres
    int32_t frequency = 0;
    int32_t sampleCount = 0;
};

//! Whether a record header of `length` bytes holds only zeros: the end of the recorded data (a
//! sounder lays its channel files out ahead with zeros). Every reader of channel files ends the
//! channel there, whatever follows; the file is not cut short or damaged.
bool IsEndOfRecordedData(const uint8_t* header, std::size_t length);

//! Decodes a record header of `layout.headerLength` bytes (big-endian fields).
RecordHeader ParseRecordHeader(const uint8_t* header, const RecordLayout& layout);

//! The corrected depth in metres carried by the end of a sample block: the little-endian words
//! 0x7FFFFF7F at count-12 and count-4 around a little-endian float. False when the block has no
//! such trailer (or is shorter than 12 bytes), or when the float is not finite.
bool TrailerDepth(const uint8_t* samples, std::size_t count, float* depth);

} // namespace son
