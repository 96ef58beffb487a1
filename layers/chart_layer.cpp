#include "layers/chart_layer.h"

#include <QFileInfo>

namespace {
using Guard = std::lock_guard<std::recursive_mutex>;
constexpr int kMaxSceneAttempts = 9;
} // namespace

bool CChartLayer::EnsureScene(const CKvrData& position) {
    (void)position;
    const Guard lock(m_mutex);
    if (m_hasScene) return true;
    if (m_failedSceneAttempts > kMaxSceneAttempts) return false;
    ++m_failedSceneAttempts; // no renderer bridge to create the scene with
    return false;
}

bool CChartLayer::HasRegionalData() {
    const Guard lock(m_mutex);
    return false; // no regional source can be loaded without a scene
}

int CChartLayer::GetCardResolution() {
    const Guard lock(m_mutex);
    if (m_cardPath.isEmpty()) return -1;
    static const struct {
        const char* name;
        int code;
    } kCards[] = {{"/mv20A.bin", 20}, {"/mv40A.bin", 40}, {"/mv80A.bin", 80}};
    for (const auto& card : kCards) {
        if (QFileInfo::exists(m_cardPath + QLatin1String(card.name))) return card.code;
    }
    return -1;
}

int CChartLayer::SelectedSource() {
    const Guard lock(m_mutex);
    return m_selectedSource;
}

bool CChartLayer::SelectSource(int source) {
    const Guard lock(m_mutex);
    if (source == m_selectedSource) return true;
    if (!m_selectSourceHook || !m_selectSourceHook(source)) return false;
    m_selectedSource = source;
    return true;
}

bool CChartLayer::IsCardReadOnly() const {
    if (m_cardReadOnly) return true;
    return !m_cardPath.isEmpty() && QFileInfo::exists(m_cardPath) &&
           !QFileInfo(m_cardPath).isWritable();
}

QString CChartLayer::ResultText(int code) {
    return QStringLiteral("The chart card could not be updated (error %1).").arg(code);
}

int CChartLayer::PrepareShoreTiling(int, double, double, double, double) {
    const Guard lock(m_mutex);
    return 0;
}

int CChartLayer::ExtractShoreFromTile() {
    const Guard lock(m_mutex);
    return 0;
}

int CChartLayer::CollectShoreSegments(int, int, CBvDataLev1Array&, CArray<int>&) {
    const Guard lock(m_mutex);
    return 0;
}
