// What the chart view's Flankview commands ask of the side-scan engine: the choice of
// recordings or a scan index.
#include "sonar/side_scan.h"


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
