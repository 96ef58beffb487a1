/*
 * Holds the side-scan engine's settings table, the texts of its choice lists, the live slider
 * levels and the start and stop of its drawing thread, and also the raw waterfall's EditSettings.
 * Starting a run first stops the one before, and the destructor stops the last. The workers are
 * asked to end through atomic flags, which are set before the joins and cleared after them.
 */
#include "sonar/side_scan.h"

#include "platform/profile.h"
#include "platform/ui_text.h"
#include "platform/unit_symbols.h"

#include <algorithm>
#include <cstdlib>

// Destroying a std::thread that is still joinable ends the program, and the worker uses members of
// this object.
CSideScan::~CSideScan() {
    StopDrawingThread();
}

const settings::Table<CSideScan>& CSideScan::SettingsTable() {
    using namespace settings;
    using S = CSideScan;
    // Built once, at the first call. The strings are the keys of the stored profile, so a change
    // of spelling, even of an odd one, would lose users' saved values.
    static const settings::Table<CSideScan> table{
        Integer("ScanSensitivity", &S::m_scanSensitivity, 50, Range{0, 100}),
        Integer("ScanColorMap", &S::m_scanColorMap, 0),
        Integer("ScanImRes", &S::m_resolution, 3),
        Integer("ScanRelPosX", &S::m_scanRelPosX, 0),
        Integer("ScanRelPosY", &S::m_scanRelPosY, 0),
        Flag("ScanUseXYTLa", &S::m_scanUseXY, 0),
        Integer("ScanContrast", &S::m_scanContrast, 50, Range{0, 100}),
        Flag("ScanTrkSmooting", &S::m_scanTrackSmoothing, 0),
        Integer("ScanDrawingMode", &S::m_drawMode, 0),
        Flag("ScanDptSmooting", &S::m_scanDepthSmoothing, 0),
        Integer("ReplaySpeed", &S::m_replaySpeed, 50, Range{0, 100}),
        Flag("HeadingStab", &S::m_headingStab, 1),
        Flag("GeoGainCorr", &S::m_geoGainCorr, 0),
        Flag("RefineDepth", &S::m_refineDepth, 0),
        Flag("IndexFiles", &S::m_indexFiles, 0),
        Flag("3DFill", &S::m_fill3D, 1),
        Flag("SlantCorr", &S::m_slantCorr, 1),
        Flag("DrawPort", &S::m_drawPort, 1),
        Flag("DrawStbd", &S::m_drawStbd, 1),
        Flag("LimitDrawingRange", &S::m_limitDrawingRange, 0),
        Integer("LimitDrawingRangeVal", &S::m_limitDrawingRangeVal, 30, Range{1, 10000}),
        Flag("DirectReplay", &S::m_directReplay, 1),
        Flag("ScreenResample", &S::m_screenResample, 1),
        Flag("EnableRawSidescan", &S::m_enableRawSidescan, 0),
        Flag("Scan2DLayering", &S::m_scan2DLayering, 1),
        Flag("LimitDrawingRadius", &S::m_limitDrawingRadius, 0),
        Integer("LimitRadiusVal", &S::m_limitRadiusVal, 10, Range{1, 200}),
    };
    return table;
}

// The place in the list is the value stored as "ScanColorMap"; reordering the items would change
// what saved settings mean.
QStringList CSideScan::ColorMapItems() {
    return {uilang::Text("Blue"),     uilang::Text("Amber 1"),   uilang::Text("Amber 2"),
            uilang::Text("Brown"),    uilang::Text("Green"),     uilang::Text("Inverse"),
            uilang::Text("Gray"),     uilang::Text("Green/Red"), uilang::Text("Custom 1"),
            uilang::Text("Custom 2"), uilang::Text("Custom 3")};
}

QStringList CSideScan::ResolutionItems() {
    // 1, then each half of the one before with its fraction: "0.125 (1/8)".
    QStringList items{QStringLiteral("1")};
    // Item k stands for "ScanImRes" k. 1/2^k has exactly k decimals (0.03125 for k = 5), hence k
    // as the second argument.
    for (int k = 1; k <= 5; ++k)
        items << QStringLiteral("%1 (1/%2)").arg(uilang::DisplayNumber(1.0 / (1 << k), k)) // notr
                     .arg(1 << k);
    return items;
}

void CSideScan::LoadSaveSettings(platform::Profile& p, bool load) {
    if (load)
        SettingsTable().Load(*this, p);
    else
        SettingsTable().Save(*this, p);
    m_rawSideScan.LoadSaveSettings(p, load);
}

bool CSideScan::TakeSliderLevel(bool contrast, int position) {
    int& level = contrast ? m_scanContrast : m_scanSensitivity;
    // An unchanged position returns false too, which spares the caller a repaint.
    if (!m_mosaicExists || position == level) return false;
    level = position;
    return true;
}

void CSideScan::StartDrawingThread(std::function<void()> body) {
    StopDrawingThread(); // also ends the live worker: both draw through the batch canvas
    m_drawStop = 0;
    // Set before the thread exists; set afterwards, it could overwrite the 0 that a short body has
    // already stored.
    m_drawRunning = 1;
    m_drawThread = std::thread([this, body = std::move(body)] {
        body();
        m_drawRunning = 0;
    });
}

// Must not be called from the drawing thread, which cannot join itself, nor with a lock the
// workers need to finish, as the joins would then wait forever.
void CSideScan::StopDrawingThread() {
    m_drawStop = 1;
    m_liveDrawStop = 1;
    if (m_drawThread.joinable()) m_drawThread.join();
    JoinLiveStep();
    m_drawRunning = 0;
    // Cleared only after both joins: earlier, a worker could miss the request; left set, the next
    // run would be told to stop at once.
    m_drawStop = 0;
    m_liveDrawStop = 0;
}

// Takes no lock itself; the plane is guarded by m_mosaicLock. The rows keep their size.
void CSideScan::ClearNearestPlane() {
    for (std::vector<uint8_t>& row : m_nearestPlane) std::fill(row.begin(), row.end(), uint8_t{0});
}

bool CRawSideScan::EditSettings() {
    const int bufferSize = m_bufferSize;
    if (!m_settingsHook || !m_settingsHook(*this)) return false;
    // The hook writes into the settings directly, hence the comparison with the size saved above.
    // Only the flag changes here; the present ring stays in use until the next Reset.
    if (m_bufferSize != bufferSize) m_bufferAllocated = 0;
    return true;
}
