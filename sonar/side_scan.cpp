#include "sonar/side_scan.h"

#include "platform/profile.h"

#include <algorithm>
#include <cstdlib>

CSideScan::~CSideScan() {
    StopDrawingThread();
}

const settings::Table<CSideScan>& CSideScan::SettingsTable() {
    using namespace settings;
    static const settings::Table<CSideScan> table{
        Integer("ScanSensitivity", &CSideScan::m_scanSensitivity, 50),
        Integer("ScanContrast", &CSideScan::m_scanContrast, 50),
        Integer("ScanColorMap", &CSideScan::m_scanColorMap, 0),
        Flag("ScreenResample", &CSideScan::m_screenResample, 1),
        Flag("Scan2DLayering", &CSideScan::m_scan2DLayering, 1),
        Flag("EnableRawSidescan", &CSideScan::m_enableRawSidescan, 0),
        Flag("3DFill", &CSideScan::m_fill3D, 1),
    };
    return table;
}

void CSideScan::LoadSaveSettings(platform::Profile& p, bool load) {
    if (load)
        SettingsTable().Load(*this, p);
    else
        SettingsTable().Save(*this, p);
}

void CSideScan::StartDrawingThread(std::function<void()> body) {
    StopDrawingThread();
    m_drawStop = 0;
    m_drawRunning = 1;
    m_drawThread = std::thread([this, body = std::move(body)] {
        body();
        m_drawRunning = 0;
    });
}

void CSideScan::StopDrawingThread() {
    m_drawStop = 1;
    if (m_drawThread.joinable()) m_drawThread.join();
    m_drawRunning = 0;
    m_drawStop = 0;
}

void CSideScan::ClearNearestPlane() {
    m_nearestPlane.clear();
    m_nearestPlane.shrink_to_fit();
    m_secondPlane = 0;
}

// --- Pointer work on the raw waterfall pane ---------------------------------------------------

bool CRawSideScan::BeginDrag(int x, int y) {
    if (!m_shown || m_paneHeight <= 0) return false;
    m_lastDrag = {x, y};
    if (std::abs(y - m_paneTop) <= 3) {
        m_resizeDrag = 1;
        return true;
    }
    if (y > m_paneTop + 3 && y < m_paneTop + m_paneHeight) {
        m_panDrag = 1;
        return true;
    }
    return false;
}

bool CRawSideScan::DragTo(int x, int y, bool replayPaused) {
    if (m_resizeDrag) {
        const int bottom = m_paneTop + m_paneHeight; // the pane keeps its bottom edge
        if (bottom > 0) m_heightRatio = std::clamp(double(bottom - y) / bottom, 0.1, 0.9);
        m_lastDrag = {x, y};
        return false;
    }
    if (!m_panDrag) return false;
    m_panX -= x - m_lastDrag.x;
    if (m_panX < 0) m_panX = 0;
    m_lastDrag = {x, y};
    return !replayPaused;
}

void CRawSideScan::ZoomAt(bool zoomIn, int x, int /*y*/) {
    const double factor = zoomIn ? 1.25 : 1 / 1.25;
    const double zoom = std::max(1.0, m_zoom * factor);
    // The picture pixel under x stays under x.
    m_panX = std::max(0.0, (m_panX + x) * zoom / m_zoom - x);
    m_zoom = zoom;
}

void CRawSideScan::ToggleReference(int x, int y) {
    m_referenceShown = !m_referenceShown;
    m_reference = {x, y};
}

void CRawSideScan::EditMarkAt(int x, int y) {
    m_editMarkShown = 1;
    m_editMark = {x, y};
}

void CRawSideScan::MarkWaypointAt(int x, int y) {
    m_waypointMarks.push_back({x, y});
}
