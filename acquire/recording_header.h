// The 64-byte header of a sonar recording's .DAT file: byte order, plausibility, start time and
// the speed of sound of the water type. The importer reads it to learn when a recording started.
#pragma once

#include <QString>
#include <cstdint>

class CRecordingHeader {
public:
    static constexpr int kSize = 64;
    static constexpr uint8_t kLittleEndianMarker = 0xC3;

    //! Clears the ok, valid and read flags; before each imported file.
    void Reset();
    //! Clears the ok flag, the start time and the valid and read flags; when an import starts.
    void Clear();
    //! Reads the header of the recording that `path` belongs to: for a channel file ("*.son" in
    //! any case) the .DAT file beside the channel's folder, found ignoring letter case; else
    //! `path` itself. TRUE when 64 bytes were read and passed the checks; then the start time,
    //! the speed of sound and the three flags are set.
    bool Read(QString path);
    //! Turns the 16- and 32-bit fields, the start time and the length into native order.
    void SwapBytes();

    //! The file whose header Read() takes for `path` (empty when a channel's .DAT is missing).
    static QString HeaderFileFor(const QString& path);

    bool IsLittleEndian() const { return m_raw[0] == kLittleEndianMarker; }
    uint8_t WaterType() const { return m_raw[1]; }
    uint32_t LengthMs() const { return Field32(48); }
    uint32_t Field32(int offset) const;
    uint16_t Field16(int offset) const;

    double m_speedOfSound = 1500.0; //!< m/s
    int m_ok = 0;
    int64_t m_startTime = 0;   //!< seconds since 1970
    int m_valid = 0;           //!< the plausibility checks passed
    int m_read = 0;            //!< 64 bytes were read
    uint8_t m_raw[kSize] = {}; //!< native order after reading
};
