// The live part of the side-scan engine: the ring of the newest fixes (the live step itself is in
// sonar/live_step.cpp).
#include "sonar/side_scan.h"

#include <algorithm>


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
    JoinLiveStep();
    m_liveState = 0;
    m_liveRingNext = 0;
    m_liveRingCount = 0;
    m_liveFrame = 0;
    m_newData = 0;
}

bool CSideScan::LiveStepReady() const {
    return !m_drawRunning && !m_loaderBusy && !m_liveRun && m_liveRingCount == 4;
}
