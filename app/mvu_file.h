// The live chart-card file (.mvu): the sounder's own record of its live soundings. A 56-byte
// header, in version 11 an 8-byte extension, then one record per sounding: latitude,
// longitude and depth, and in version 11 the values the field mask names. Little-endian,
// read and written field by field.
#pragma once

#include <cstdint>

class CArchive;

namespace mvu {

inline constexpr int32_t kVersionPlain = 10;    //!< position and depth only
inline constexpr int32_t kVersionExtended = 11; //!< with the extension and the field mask
inline constexpr int kHeaderSize = 56;
inline constexpr int kExtensionSize = 8;
inline constexpr int kPlainRecordSize = 20;

// Field mask bits, in the order their values follow the depth in a record.
inline constexpr uint8_t kAttribute = 0x01;  //!< int32
inline constexpr uint8_t kHardness = 0x02;   //!< float
inline constexpr uint8_t kVegetation = 0x04; //!< float
inline constexpr uint8_t kFurther = 0x08;    //!< float; bits 4..7 one float each as well
//! What this program writes for a source with bottom values.
inline constexpr uint8_t kBottomValues = kAttribute | kHardness | kVegetation;

//! Weights of the four bounds (north, south, east, west) in the check value.
inline constexpr int32_t kCheckWeights[4] = {48271, 16807, 69621, 39373};

struct Header {
    int32_t version = kVersionPlain;
    int32_t createTime = 0; //!< seconds since 1970, low 32 bits
    int32_t sourceCode = 0; //!< import-source code of the chart data file it came from
    int32_t one = 1;
    double north = 0.0;
    double south = 0.0;
    double east = 0.0;
    double west = 0.0;
    int32_t check = 0;
    int32_t count = 0;
};

//! Version 11's extension, bytes 56..63.
struct Extension {
    uint8_t saltWater = 0;
    uint8_t mask = 0;
    float gain = 0.0f;
};

struct Record {
    double lat = 0.0;
    double lon = 0.0;
    float depth = -1.0f; //!< metres; -1 = no depth
    int32_t attr = 0;
    float hardness = 0.0f;
    float vegetation = 0.0f;
    float further = 0.0f; //!< the value of bit 3; bits 4..7 are skipped on reading
};

//! Creation time plus trunc(|bound| x weight) of the four bounds, summed with wrap-around.
int32_t CheckValue(int32_t createTime, double north, double south, double east, double west);
//! Bytes of one record under `mask` (20 without any bit).
int RecordSize(uint8_t mask);

//! The 56 header bytes as they stand.
void WriteHeader(CArchive& ar, const Header& h);
void WriteExtension(CArchive& ar, const Extension& e);
//! Loads the 56 header bytes; raises CArchiveException at the end of the data.
Header ReadHeader(CArchive& ar);
Extension ReadExtension(CArchive& ar);

//! One record: position and depth, then the values of the set mask bits in bit order.
void WriteRecord(CArchive& ar, const Record& r, uint8_t mask);
//! Loads one record; values whose bit is clear keep what `r` held. Bits 4..7 are skipped.
void ReadRecord(CArchive& ar, Record& r, uint8_t mask);

} // namespace mvu
