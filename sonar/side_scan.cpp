#include "sonar/side_scan.h"

#include "platform/profile.h"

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
