// The chart view's colour tables: reading the custom colour files and choosing a table by its
// colour-map index. The tables and files themselves are in color_scale.cpp.
#include "render/color_scale.h"
#include "view/kelvor_view.h"

int CKelvorPCView::ReadDepthColorFile(const QString& fileName) {
    return render::ReadColorFile(m_context.DataFolder(), fileName, &m_depthColors) ? 1 : 0;
}

int CKelvorPCView::ReadBottomColorFile(const QString& fileName) {
    return render::ReadColorFile(m_context.DataFolder(), fileName, &m_bottomType.m_colors) ? 1 : 0;
}

int CKelvorPCView::ReadScanColorFile(const QString& fileName) {
    return render::ReadColorFile(m_context.DataFolder(), fileName, &m_scanColors) ? 1 : 0;
}

int CKelvorPCView::LoadDefaultColorFiles() {
    return render::LoadDefaultColorFiles(m_context.DataFolder(), &m_waterTempColors) ? 1 : 0;
}

void CKelvorPCView::SelectDepthColorScale(int index) {
    render::SelectDepthColorScale(m_context.DataFolder(), index, &m_depthColors);
}

void CKelvorPCView::SelectBottomColorScale(int index) {
    render::SelectBottomColorScale(m_context.DataFolder(), index, &m_bottomType.m_colors,
                                   &m_bottomType.m_hardnessColors);
}

void CKelvorPCView::SelectScanColorScale(int index) {
    render::SelectScanColorScale(m_context.DataFolder(), index, &m_scanColors);
}
