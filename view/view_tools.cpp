// The chart view's drawing tools: Clear Area's start, the completion of every tool on the
// right click, and the clearing itself over view/drawing_tools.h.

#include "view/kelvor_view.h"

#include "app/view_document.h"
#include "platform/archive.h"
#include "platform/file_handle.h"
#include "platform/ui_text.h"
#include "view/dialogs_for.h"
#include "view/drawing_tools.h"
#include "view/view_dialogs.h"

#include <mutex>

namespace {

using V = CKelvorPCView;

bool KeyDown(V& v, int key) {
    return (v.Services().GetKeyState(key) & 0x8000) != 0;
}

//! Clear Area with Ctrl: the polygon from a chart data file. Cancel ends the tool; a file that
//! cannot be opened or holds fewer than 3 points leaves it active.
void ReadClearPolygon(V& v) {
    platform::Prompts& prompts = v.Services().GetPrompts();
    QString path;
    if (!prompts.OpenFile(&path, uilang::Text("Select file"),
                          uilang::Text("Marevo Files (*.mvd)"))) {
        v.m_toolMode = 0;
        v.Services().Invalidate();
        return;
    }
    platform::FileHandle file = platform::FileHandle::OpenForReading(path);
    if (!file.IsOpen()) {
        prompts.MessageBox(uilang::Text("Could not open the selected file."));
        return;
    }
    CArchive ar(file.Fd(), CArchive::load);
    for (const CKvrData& p : drawtools::ReadPolygon(ar)) v.m_drawnLine.Add(p);
    if (v.m_drawnLine.GetSize() < 3) {
        prompts.MessageBox(uilang::Text("The file did not contain enough data."));
        return;
    }
    v.CompleteTool();
}

} // namespace

void CKelvorPCView::OnClearArea() {
    if (m_toolMode == 0) {
        const bool outside = KeyDown(*this, VK_SHIFT) || m_genSet.TakeShiftLatch();
        m_clearInside = outside ? 0 : 1;
        m_drawnLine.RemoveAll();
        m_toolMode = 2;
        if (KeyDown(*this, VK_CONTROL) || m_genSet.TakeCtrlLatch()) ReadClearPolygon(*this);
    } else if (m_toolMode == 2) {
        m_toolMode = 0;
        m_services.Invalidate();
    }
}

void CKelvorPCView::CompleteTool() {
    if (m_toolMode == 1) {
        if (m_drawnLine.GetSize() >= 2) {
            int type = 1;
            int style = 0;
            // Cancelled, the tool ends with nothing saved and the drawn line as it was.
            ViewDialogs* dialogs = viewdialogs::DialogsFor(m_services);
            const bool chosen = !dialogs || dialogs->AskDataType(&type, &style);
            if (chosen) {
                m_drawnLine[0].attr = type ? style : 0;
                m_drawnLine[0].quality = type ? 1000 + type : 0;
            }
            if (chosen && SaveLineAsChartFile(m_drawnLine, true, QString())) {
                std::lock_guard lock(m_viewLock);
                JoinLine(m_drawnLine, m_dataRes.Edit(), m_lineRecords, m_lineStarts);
            }
        }
        m_toolMode = 0;
        m_services.Invalidate();
    } else if (m_toolMode == 3 || m_toolMode == 33) {
        if (!m_drawnLine.IsEmpty()) {
            m_drawnLine[0].attr = 0;
            m_drawnLine[0].quality = 0;
            if (SaveLineAsChartFile(m_drawnLine, true, QString())) {
                std::lock_guard lock(m_viewLock);
                JoinLine(m_drawnLine, m_dataRes.Edit(), m_lineRecords, m_lineStarts);
            }
        }
        m_toolMode = 0;
        OnTimer(19);
    } else if (m_toolMode == 2) {
        m_toolMode = 22; // the closed polygon shows while the question is asked
        m_services.UpdateWindow();
        const QString text = m_clearInside
                                 ? uilang::Text("Clear the map within the selected area?")
                                 : uilang::Text("Clear the map outside the selected area?");
        const int answer = m_services.GetPrompts().MessageBox(text, uilang::Text("Clear area?"),
                                                              platform::MB_OKCANCEL |
                                                                  platform::MB_ICONEXCLAMATION |
                                                                  platform::MB_DEFBUTTON2);
        if (answer == platform::IDOK) ClearMapArea(m_clearInside);
        m_toolMode = 0;
        m_services.Invalidate();
    }
}

void CKelvorPCView::ClearMapArea(int inside) {
    // A map made again after the soundings change clears the area again.
    if (m_mapExists)
        m_mapSteps.push_back(MapStep{.filter = false, .polygon = m_drawnLine, .inside = inside});
    {
        std::lock_guard lock(m_viewLock);
        CMapGrid* grids[3] = {m_depthGrid.get(), m_hardnessGrid.get(), m_vegetationGrid.get()};
        drawtools::ClearGridArea(grids, m_drawnLine, m_origin, inside != 0);
        CSideScan& s = m_sideScan;
        std::unique_lock mosaicLock(s.m_mosaicLock);
        if (s.m_mosaicReady)
            drawtools::ClearMosaicArea(m_mosaicRows, s.m_mosaicFactor, s.DrawnWindow(),
                                       m_drawnLine, m_origin, inside != 0);
        mosaicLock.unlock();
        FitActiveWindowToData();
        ClampActiveWindow();
    }
    OnTimer(19);
}

void CKelvorPCView::OnRButtonDown(unsigned /*flags*/, IntPoint point) {
    // A right click on an active tool completes it and shows no menu.
    if (m_originValid && m_toolMode != 0) {
        CompleteTool();
        return;
    }
    ShowContextMenu(point);
}
