// The live part of the side-scan engine: the waterfall's ping ring, the ring of the newest fixes
// and the live step that lays each new side-looking ping across the track into the mosaic.
#include "acquire/enet_sonar_buffer.h"
#include "acquire/live_sonar.h"
#include "sonar/side_scan.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr double kPi = 3.1416;
constexpr double kEarthRadius = 6370000.0;

int32_t Int32At(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 |
                                static_cast<uint32_t>(p[3]) << 24);
}

} // namespace

void CSideScan::AddLivePosition(const CKvrData& fix, double direction, uint32_t directionTick) {
    CKvrData& e = m_liveRing[static_cast<std::size_t>(m_liveRingNext)];
    e = fix;
    e.depth = direction;
    e.quality = static_cast<int32_t>(directionTick);
    if (m_liveRingCount < 4) {
        e.aux1 = fix.lon;
        e.aux2 = fix.lat;
    }
    m_liveRingNext = (m_liveRingNext + 1) % 4;
    m_liveRingCount = std::min(m_liveRingCount + 1, 4);
}

void CSideScan::ResetLiveStep() {
    m_liveState = 0;
    m_liveRingNext = 0;
    m_liveRingCount = 0;
    m_liveFrame = 0;
    m_newData = 0;
}

bool CSideScan::LiveStepReady() const {
    return !m_drawRunning && !m_loaderBusy && m_liveRingCount == 4;
}

bool CSideScan::DrawLiveStep(const CEnetSonarBuffer& fv, CMosaicRows& rows, int n,
                             const CKvrData& corner) {
    const uint8_t* data = fv.Data();
    constexpr int kLimit = CEnetSonarBuffer::kDataSize;
    // A frame is read only when all of it lies inside the buffer.
    auto usable = [&](int mark) {
        if (mark < 25 || mark + 13 > kLimit) return false;
        const int c = livesonar::FrameSamples(data, mark);
        return c > 0 && mark + c + 23 <= kLimit;
    };
    int mark = m_liveFrame ? Int32At(data + m_liveFrame) : fv.m_firstFrame;
    if (m_liveFrame && !usable(m_liveFrame)) mark = 0;
    // The ring from the oldest fix to the newest.
    std::array<const CKvrData*, 4> ring{};
    for (int k = 0; k < 4; ++k)
        ring[static_cast<std::size_t>(k)] =
            &m_liveRing[static_cast<std::size_t>((m_liveRingNext + k) % 4)];
    const int f = std::max(1, m_mosaicFactor);
    const int size = static_cast<int>(rows.size());
    bool drew = false;
    for (int guard = 0; mark && usable(mark) && guard < 100000; ++guard) {
        const int c = livesonar::FrameSamples(data, mark);
        const int type = data[mark + 5];
        if (type == 2 || type == 3) {
            const uint32_t time = static_cast<uint32_t>(Int32At(data + mark + c + 15));
            // The pair of fixes around the ping time: inside the ring, or its last pair.
            std::size_t k = 0;
            while (k < 2 &&
                   static_cast<int32_t>(time - static_cast<uint32_t>(ring[k + 1]->attr)) > 0)
                ++k;
            const CKvrData& older = *ring[k];
            const CKvrData& newer = *ring[k + 1];
            const double span = static_cast<int32_t>(static_cast<uint32_t>(newer.attr) -
                                                     static_cast<uint32_t>(older.attr));
            double t = 1.0;
            if (span > 0.0)
                t = static_cast<int32_t>(time - static_cast<uint32_t>(older.attr)) / span;
            t = std::clamp(t, 0.0, k == 2 ? 2.0 : 1.0);
            const double lat = older.lat + t * (newer.lat - older.lat);
            const double lon = older.lon + t * (newer.lon - older.lon);
            const double heading = newer.depth * kPi / 180.0;
            const double acrossEast = std::cos(heading), acrossNorth = -std::sin(heading);
            const double north = (lat - corner.lat) * kPi / 180.0 * kEarthRadius;
            const double east =
                std::cos(lat * kPi / 180.0) * (lon - corner.lon) * kPi / 180.0 * kEarthRadius;
            const double side = type == 3 ? 1.0 : -1.0;
            const uint8_t* s = livesonar::SamplesAt(data, mark);
            for (int i = 0; i < c; ++i) {
                const double r = side * i * livesonar::kSampleDepth;
                const int x = static_cast<int>(std::lround((east + r * acrossEast) * f));
                const int y = static_cast<int>(std::lround(-(north + r * acrossNorth) * f));
                if (x < 0 || y < 0 || x >= size) continue;
                std::vector<uint8_t>& column = rows[static_cast<std::size_t>(x)];
                if (y >= static_cast<int>(column.size())) continue;
                column[static_cast<std::size_t>(y)] = std::max<uint8_t>(s[i], 1);
                if (!drew && !m_mosaicExists) {
                    m_drawnMinRow = m_drawnMaxRow = x;
                    m_drawnMinCol = m_drawnMaxCol = y;
                }
                m_drawnMinRow = std::min(m_drawnMinRow, x);
                m_drawnMaxRow = std::max(m_drawnMaxRow, x + 1);
                m_drawnMinCol = std::min(m_drawnMinCol, y);
                m_drawnMaxCol = std::max(m_drawnMaxCol, y + 1);
                drew = true;
                m_mosaicExists = 1;
            }
        }
        m_liveFrame = mark;
        mark = Int32At(data + mark);
    }
    (void)n;
    if (drew) {
        m_newData = 1;
        ++m_drawnState[0];
        m_drawnState[1] = m_liveFrame;
    }
    return drew;
}
