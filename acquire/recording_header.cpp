/*
 * Fills m_raw with one recording's header, turns it into native byte order and derives the start
 * time and speed of sound from it. Read() picks the file, loads it, looks at the byte-order
 * marker, swaps where needed and only then reads fields and runs its checks. The flags follow that
 * path: m_read is set once the bytes are in, m_valid and m_ok at the end. A return before that
 * point leaves the flags and values of an earlier read standing, so Reset() belongs before each
 * file.
 */
#include "acquire/recording_header.h"

#include "platform/archive.h"
#include "platform/file_handle.h"
#include "platform/folders.h"

#include <QFileInfo>
#include <cstring>
#include <ctime>

namespace {

// Offsets of the 32-bit and 16-bit fields that change order with the header's byte order.
constexpr int k32BitFields[] = {4, 8, 12, 20, 24, 28, 44, 48, 52, 56, 60};
// The marker at 0 and the water type at 1 are single bytes and in neither list, so both read the
// same before and after a swap.
constexpr int k16BitFields[] = {18};

// Compared with whole minutes: 36,059,999 ms divides down to 600 and passes, 36,060,000 ms gives
// 601 and fails.
constexpr uint32_t kMaxMinutes = 600;

} // namespace

void CRecordingHeader::Reset() {
    m_ok = 0;
    m_valid = 0;
    m_read = 0;
}

void CRecordingHeader::Clear() {
    Reset();
    m_startTime = 0;
}

// memcpy reads the value whatever the alignment of m_raw; the offset may be at most 60.
uint32_t CRecordingHeader::Field32(int offset) const {
    uint32_t v;
    std::memcpy(&v, m_raw + offset, sizeof v);
    return v;
}

uint16_t CRecordingHeader::Field16(int offset) const {
    uint16_t v;
    std::memcpy(&v, m_raw + offset, sizeof v);
    return v;
}

// Swapping twice restores the old order, so it must run once per header loaded.
void CRecordingHeader::SwapBytes() {
    for (int offset : k32BitFields) {
        uint8_t* p = m_raw + offset;
        std::swap(p[0], p[3]);
        std::swap(p[1], p[2]);
    }
    for (int offset : k16BitFields) std::swap(m_raw[offset], m_raw[offset + 1]);
}

QString CRecordingHeader::HeaderFileFor(const QString& path) {
    if (!path.right(3).toLower().endsWith(QStringLiteral("son"))) return path;
    // The channel's folder, then the file named after it with .DAT beside it.
    const QFileInfo channel(path);
    // "/data/R7/B1.son" has the folder "/data/R7", so "R7.DAT" is looked up in "/data".
    const QFileInfo folder(channel.path());
    return platform::FindFileNoCase(folder.path(), folder.fileName() + QStringLiteral(".DAT"));
}

bool CRecordingHeader::Read(QString path) {
    const QString file = HeaderFileFor(path);
    if (file.isEmpty()) return false;
    platform::FileHandle fh = platform::FileHandle::OpenForReading(file);
    if (!fh.IsOpen()) return false;
    // A local buffer keeps m_raw unchanged when the archive throws.
    uint8_t raw[kSize];
    try {
        CArchive ar(fh.Fd(), CArchive::load);
        ar.Read(raw, kSize);
    } catch (const CArchiveException&) {
        return false;
    }
    // The file's own byte image; the fields are turned into native order below, where the
    // byte-order marker says they are not.
    std::memcpy(m_raw, raw, kSize);
    m_read = 1;
    const bool littleEndian = IsLittleEndian();
    if constexpr (std::endian::native == std::endian::little) {
        if (!littleEndian) SwapBytes();
    } else {
        if (littleEndian) SwapBytes();
    }
    m_startTime = static_cast<int64_t>(Field32(20));

    if (!littleEndian) {
        // Only headers without the little-endian marker are tested. A refused one keeps m_read at
        // 1, and m_startTime and m_raw then hold the refused header.
        const std::time_t t = static_cast<std::time_t>(m_startTime);
        std::tm local{};
        const bool yearOk = localtime_r(&t, &local) && local.tm_year + 1900 >= 2000;
        if (!yearOk || LengthMs() / 60000u > kMaxMinutes) {
            m_valid = 0;
            m_ok = 0;
            return false;
        }
    }
    m_valid = 1;
    // The code for fresh water depends on the byte order: 1 means fresh in a little-endian header,
    // 0 in the other kind.
    const bool fresh = (littleEndian && WaterType() == 1) || (!littleEndian && WaterType() == 0);
    m_speedOfSound = fresh ? 1463.0 : 1500.0;
    m_ok = 1;
    return true;
}
