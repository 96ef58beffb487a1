/*
 * Joins sonar datagrams into ping frames and finds frames again in the byte stream that holds
 * them. AddDatagram builds a frame at m_fill in m_data without moving m_fill; FeedBytes then
 * counts the bytes lying there and looks for the sync pattern that WriteRecordMarker writes. The
 * two sides must therefore agree on every offset in the frame. Reset sets the kind of source and
 * clears the state of both.
 */
#include "acquire/enet_sonar_buffer.h"

#include <cstring>

namespace {

// Assembles the little-endian value in an unsigned variable, so p needs no alignment and no shift
// touches a sign bit.
int32_t ReadInt32(const uint8_t* p) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
    return static_cast<int32_t>(v);
}

float ReadFloat(const uint8_t* p) {
    const uint32_t bits = static_cast<uint32_t>(ReadInt32(p));
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

void WriteInt32(uint8_t* p, int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void WriteFloat(uint8_t* p, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    WriteInt32(p, static_cast<int32_t>(bits));
}

} // namespace

CEnetSonarBuffer::CEnetSonarBuffer()
    : m_data(new uint8_t[kDataSize]()), m_datagram(new uint8_t[kDatagramArea]()) {}

// Clears counters and state but not the bytes in m_data, which lie beyond the fill and are
// overwritten later.
void CEnetSonarBuffer::Reset(int kind, int is360) {
    m_kind = kind;
    m_is360 = is360;
    m_bottomDetector.Reset();
    m_fill = m_firstFrame = m_searchState = m_syncCount = m_position = 0;
    m_frameType = m_frameLength = m_mark = m_prevMark = 0;
    m_publishedMark = 0;
    m_frameDepth = m_currentDepth = 0.0f;
    m_soundingInterval = 900;
    m_lastSoundingTick = 0;
    m_frameTimeStamp = m_pingTime = 0;
    m_timeOffset = 0;
    m_expectedPart = m_lastPart = 0;
    m_trailerTime = m_trailerValue = 0;
    m_trailerDepth = 0.0f;
    m_pingLength = m_lastPartLength = 0;
    m_raw360Angle = 0;
    m_angle360 = 0.0f;
    m_goodFrames = m_badFrames = m_totalBytes = m_syncs = 0;
    m_pingType = 0;
    m_droppedPings = 0;
    m_noDepthCount = 0;
    m_hardness = {};
    m_vegetation = {};
}

// Starts again at the front when the room is too small. The search state goes too, since its
// position would point into bytes about to be overwritten.
void CEnetSonarBuffer::WrapIfFull(int needed) {
    if (kDataSize - m_fill < needed) m_fill = m_searchState = m_position = m_syncCount = 0;
}

// The two 1 bytes set the sync count in FeedBytes to 0. Eight 0xFF then give 24, eight 0x00 give
// 32 and seven 0xFF give 53; the eighth 0xFF, at offset 25, completes the sync.
void CEnetSonarBuffer::WriteRecordMarker() {
    uint8_t* f = m_data.get() + m_fill;
    f[0] = f[1] = 1;
    std::memset(f + 2, 0xFF, 8);
    std::memset(f + 10, 0x00, 8);
    std::memset(f + 18, 0xFF, 8);
}

// Part 0 has the longer header, so its samples start at byte 288 of the datagram and those of
// later parts at byte 16.
void CEnetSonarBuffer::CopyPacketRows(int part, bool isLast) {
    uint8_t* frame = m_data.get() + m_fill;
    if (part == 0) {
        const int n = isLast ? m_lastPartLength : kFirstPartSamples;
        std::memcpy(frame + 38, m_datagram.get() + 288, static_cast<size_t>(n));
    } else {
        const int n = isLast ? m_lastPartLength : kPartSamples;
        std::memcpy(frame + part * kPartSamples - 234, m_datagram.get() + 16,
                    static_cast<size_t>(n));
    }
}

// The offsets match what FeedBytes reads from the sync position at 25: 25 + 35 is 60 for the depth
// and 25 + 50 is 75 for the time.
void CEnetSonarBuffer::StoreHeaderFields() {
    uint8_t* frame = m_data.get() + m_fill;
    WriteFloat(frame + m_pingLength + 60, m_trailerDepth);
    WriteInt32(frame + m_pingLength + 71, m_trailerValue);
    WriteInt32(frame + m_pingLength + 75, m_trailerTime);
}

// Rounds up: a single sample more than the first part holds already needs a second part.
int CEnetSonarBuffer::PartsFor(int c) {
    if (c <= kFirstPartSamples) return 1;
    return 1 + (c - kFirstPartSamples + kPartSamples - 1) / kPartSamples;
}

// Takes the parts of a ping strictly in order and returns true once the last one is stored. m_fill
// must not move between the parts, because each is placed relative to it.
bool CEnetSonarBuffer::AddDatagram(int size, float depthSubstitute) {
    if (size != kDatagramSize) return false;
    const uint8_t* d = m_datagram.get();
    const int part = d[4];
    if (part != m_expectedPart) {
        // Counted only when a ping was under way; a stray later part between pings is just
        // ignored.
        if (m_expectedPart != 0) ++m_droppedPings;
        m_expectedPart = 0;
        return false;
    }
    if (part == 0) {
        const int parts = d[8];
        const int c = d[20] | (d[21] << 8);
        // Only a ping whose part count fits its length is taken: each part then writes inside
        // the c sample bytes of its frame.
        if (parts != PartsFor(c)) {
            ++m_droppedPings;
            return false;
        }
        m_pingLength = c;
        m_lastPartLength = parts == 1 ? c : c - parts * kPartSamples + 1296;
        m_pingType = d[16];
        m_trailerDepth = ReadFloat(d + 252);
        m_trailerValue = ReadInt32(d + 264);
        m_trailerTime = ReadInt32(d + 268);
        if (m_kind == 1) {
            // Written as a negation so that a depth that is not a number is replaced too.
            if (!(m_trailerDepth >= 0.1f)) m_trailerDepth = depthSubstitute;
            if (m_is360) {
                m_raw360Angle = d[286] | (d[287] << 8);
                // 400 steps give 90 + 90 = 180 degrees. The result is not folded back, so 1600
                // steps give 450.
                m_angle360 = static_cast<float>(m_raw360Angle / 1600.0 * 360.0 + 90.0);
            } else {
                m_angle360 = 0.0f;
            }
        }
        // The last byte written to the frame is at c + 78, so this room is enough. It must come
        // before the marker, as it may move m_fill.
        WrapIfFull(c + 200);
        WriteRecordMarker();
        uint8_t* frame = m_data.get() + m_fill;
        frame[30] = static_cast<uint8_t>(m_pingType);
        WriteInt32(frame + 34, c);
        CopyPacketRows(0, parts == 1);
        if (parts > 1) {
            m_expectedPart = 1;
            m_lastPart = parts - 1;
            return false;
        }
    } else {
        CopyPacketRows(part, part == m_lastPart);
        ++m_expectedPart;
        if (part != m_lastPart) return false;
    }
    StoreHeaderFields();
    m_expectedPart = 0;
    return true;
}

// Returns the type, 0 to 3, of a completed frame, or -1. The three steps run once per call, so a
// call reports one frame at most and later ones wait for the next call.
int CEnetSonarBuffer::FeedBytes(int n) {
    // A counter over a long run: it wraps instead of overflowing.
    m_totalBytes = static_cast<int>(static_cast<uint32_t>(m_totalBytes) + static_cast<uint32_t>(n));
    if (n > kMaxFeed || n < 0 || m_fill + n > kDataSize) {
        m_fill = m_searchState = m_position = m_syncCount = 0;
        return -1;
    }
    m_fill += n;
    const uint8_t* data = m_data.get();
    int result = -1;
    if (m_searchState == 0) {
        bool found = false;
        int c = m_syncCount;
        for (int i = m_position + 1; i < m_fill; ++i) {
            const uint8_t b = data[i];
            if (b == 0xFF) {
                if (c == 53) {
                    ++m_syncs;
                    m_position = i;
                    m_searchState = 1;
                    c = 0;
                    found = true;
                    break;
                }
                c += 3;
            } else if (b == 0x00 && c >= 24) {
                // Zeros count only after at least eight 0xFF bytes in a row, that is from a count
                // of 24.
                c += 1;
            } else {
                c = 0;
            }
            if (c > 53) c = 0;
        }
        m_syncCount = c;
        // The search resumes behind the last byte seen, with the count kept for a marker split
        // between two calls.
        if (!found) m_position = m_fill > 0 ? m_fill - 1 : 0;
    }
    if (m_searchState == 1 && m_position + 13 < m_fill) {
        m_frameLength = ReadInt32(data + m_position + 9);
        m_frameType = data[m_position + 5];
        m_mark = m_position;
        // A type or length out of range means a false sync, so the search goes on a few bytes
        // further along.
        if (m_frameType > 3 || m_frameLength < 101 || m_frameLength > 39999) {
            ++m_badFrames;
            m_searchState = 0;
            m_position += 5;
            m_syncCount = 0;
        } else {
            ++m_goodFrames;
            m_searchState = 2;
        }
    }
    // A frame is complete when its c + 79 bytes are in; until then the state stays 2 and later
    // calls test again.
    if (m_searchState == 2 && m_position + m_frameLength + 53 < m_fill) {
        m_frameDepth = ReadFloat(data + m_position + m_frameLength + 35);
        m_frameTimeStamp = ReadInt32(data + m_position + m_frameLength + 50);
        result = m_frameType;
        m_searchState = 0;
        m_position += 5;
        m_syncCount = 0;
    }
    // Only the counters are cleared, so a frame just reported can still be read at m_mark until
    // new bytes overwrite it.
    if (m_fill > kFillLimit) m_fill = m_searchState = m_position = m_syncCount = 0;
    return result;
}
