// The chart view's area data: the soundings and lines of the indexed files around the map
// origin, as the map jobs grid them.
#include "view/kelvor_view.h"

#include <mutex>

void CKelvorPCView::LoadAreaData() {
    // Painting reads the arrays under the view lock; they are refilled in their own storage.
    const std::lock_guard lock(m_viewLock);
    m_chartIndex.LoadDataAround(m_dataRes.Refill(), m_lineRecords, m_lineStarts, m_gridSize, m_origin,
                                m_genSet.m_shorelineSource == 0 ? 1 : 0,
                                m_genSet.m_showCommunity ? 1 : 0);
}
