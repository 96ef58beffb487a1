// What the chart view's Flankview commands ask of the side-scan engine: the choice of
// recordings or a scan index, the mosaic's clearing and the nearest-ping plane.
#include "sonar/side_scan.h"

#include <algorithm>
#include <new>

bool CSideScan::SelectIndexOrFilesToDraw(CMosaicRows& rows, int n, CKvrData& origin, int flag) {
    return m_selectHook && m_selectHook(rows, n, origin, flag);
}

bool CSideScan::SelectFilesToDraw(CMosaicRows& rows, int n, CKvrData& origin, int flag) {
    return m_selectHook && m_selectHook(rows, n, origin, flag);
}

bool CSideScan::SelectFileToReplay(CMosaicRows& rows, int n, CKvrData& origin, int flag) {
    return m_selectHook && m_selectHook(rows, n, origin, flag);
}

void CSideScan::RedrawFromIndex(CMosaicRows& /*rows*/, int /*n*/, const CKvrData& /*origin*/,
                                int /*flag*/) {
    ++m_redrawRuns;
}

void CSideScan::ClearMosaic(CMosaicRows& rows, int count) {
    const std::size_t end = std::min(rows.size(), static_cast<std::size_t>(std::max(count, 0)));
    for (std::size_t i = 0; i < end; ++i) std::fill(rows[i].begin(), rows[i].end(), uint8_t{0});
}

bool CSideScan::AllocNearestPlane(int rows) {
    if (rows <= 0) return false;
    try {
        const std::size_t length = static_cast<std::size_t>((rows + 3) / 4 * 4);
        CMosaicRows plane(static_cast<std::size_t>(rows), std::vector<uint8_t>(length, 0));
        m_nearestPlane = std::move(plane);
    } catch (const std::bad_alloc&) {
        return false;
    }
    m_secondPlane = 1;
    return true;
}
