// The chart view's start-up continuation: run once, when the first paint prepares the drawing
// surfaces. It loads the settings, sets up the tide correction and the live link, and starts the
// start page's fade-in.
#include "platform/prompts.h"
#include "platform/ui_text.h"
#include "view/kelvor_view.h"

namespace {

constexpr int kTideCorrectionCommand = 583;
constexpr int kTideTimer = 18;
constexpr int kFullScreenTimer = 60;
constexpr int kFadeTimer = 40;

} // namespace

void CKelvorPCView::FinishStartup() {
    ExchangeSettings(true);

    CTideCorr& tide = m_tideCorr;
    if (tide.m_correctionRequest) {
        OnCommand(kTideCorrectionCommand); // the Tide Correction dialog
    } else {
        if (tide.m_mode == 2) {
            if (tide.LoadTableNow() && tide.UpdateLevelNow()) {
                m_services.SetTimer(kTideTimer, 300000);
            } else {
                m_services.GetPrompts().MessageBox(
                    uilang::Text("Tide data error: turning off tide correction!"));
                tide.m_mode = 0;
            }
        }
        tide.m_currentLevel = tide.LevelInForce();
    }

    m_nmeaComSet.m_connected = 0;
    m_nmeaComSet.m_demoRunning = 0;
    m_nmeaComSet.m_showNmea.m_running = 0;
    if (m_nmeaComSet.m_autoConnect) OnConnect();

    if (m_genSet.m_fullScreen) m_services.SetTimer(kFullScreenTimer, 100);
    if (m_context.m_frame) m_context.m_frame->SetLargeToolbarIcons(m_genSet.m_uiLargeIcons != 0);

    m_startupDone = 1;
    m_services.SetTimer(kFadeTimer, 25);
    m_services.Invalidate();
}
