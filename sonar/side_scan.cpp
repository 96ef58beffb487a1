#include "sonar/side_scan.h"

#include "platform/profile.h"

namespace {

using platform::kProgramSection;

int LoadFlag(const platform::Profile& p, const char* key, int def) {
    return p.GetProfileInt(kProgramSection, key, def) == 1 ? 1 : 0;
}

} // namespace

CSideScan::~CSideScan() {
    StopDrawingThread();
}

void CSideScan::LoadSaveSettings(platform::Profile& p, bool load) {
    if (load) {
        m_scanSensitivity = p.GetProfileInt(kProgramSection, "ScanSensitivity", 50);
        m_scanContrast = p.GetProfileInt(kProgramSection, "ScanContrast", 50);
        m_scanColorMap = p.GetProfileInt(kProgramSection, "ScanColorMap", 0);
        m_screenResample = LoadFlag(p, "ScreenResample", 1);
        m_scan2DLayering = LoadFlag(p, "Scan2DLayering", 1);
        m_enableRawSidescan = LoadFlag(p, "EnableRawSidescan", 0);
        m_fill3D = LoadFlag(p, "3DFill", 1);
        return;
    }
    p.WriteProfileInt(kProgramSection, "ScanSensitivity", m_scanSensitivity);
    p.WriteProfileInt(kProgramSection, "ScanContrast", m_scanContrast);
    p.WriteProfileInt(kProgramSection, "ScanColorMap", m_scanColorMap);
    p.WriteProfileInt(kProgramSection, "ScreenResample", m_screenResample ? 1 : 0);
    p.WriteProfileInt(kProgramSection, "Scan2DLayering", m_scan2DLayering ? 1 : 0);
    p.WriteProfileInt(kProgramSection, "EnableRawSidescan", m_enableRawSidescan ? 1 : 0);
    p.WriteProfileInt(kProgramSection, "3DFill", m_fill3D ? 1 : 0);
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
