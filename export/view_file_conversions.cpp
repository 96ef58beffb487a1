// The chart view's file conversions: chart data files to live chart-card files, and a chart
// data file or the selected contour to a track. Each hands the view's services to its
// widget-free command.
#include "export/live_chart_export.h"
#include "export/track_conversion.h"
#include "view/dialogs_for.h"
#include "view/kelvor_view.h"
#include "view/view_dialogs.h"

#include <mutex>

// Each handler builds a bundle of callbacks over the view's services, runs one command with it and
// returns when the command does. The callbacks hold references to the services, the view or the
// handler's own locals, so a command must not keep them for later use. Both track conversions
// start from ConversionServices, and the contour one adds the saving, the joining and the holder
// that the plain one leaves empty. When no dialogs are available a question counts as accepted,
// with its values left as the command passed them.
void CKelvorPCView::OnExportLiveChart() {
    ViewServices& services = Services();
    bool busy = false;
    livechart::Services command{
        .prompts = services.GetPrompts(),
        .profile = services.GetProfile(),
        .askFormat =
            [&](int* format) {
                ViewDialogs* dialogs = viewdialogs::DialogsFor(services);
                return !dialogs || dialogs->AskLiveChartFormat(format);
            },
        .started =
            [&] {
                services.Invalidate();
                m_busyFlag = 1;
                // Set only once the command reports that work began, so a command that ends
                // earlier leaves m_busyFlag and the display untouched.
                busy = true;
            },
        .status = [&](const QString& text) { services.SetStatusPaneText(4, text); },
        .progress = [&](int percent) { services.SetProgress(percent); }};
    livechart::RunCommand(command);
    if (busy) {
        m_busyFlag = 0;
        services.Invalidate();
    }
}

namespace {

trackconversion::Services ConversionServices(ViewServices& services) {
    return {.prompts = services.GetPrompts(),
            .profile = services.GetProfile(),
            .now = static_cast<uint32_t>(services.GetClock().Now()),
            .askTrackFormat =
                [&services](int* format) {
                    ViewDialogs* dialogs = viewdialogs::DialogsFor(services);
                    return !dialogs || dialogs->AskTrackFormat(format);
                },
            .askDataType =
                [&services](int* dataType, int* lineStyle) {
                    ViewDialogs* dialogs = viewdialogs::DialogsFor(services);
                    return !dialogs || dialogs->AskDataType(dataType, lineStyle);
                },
            .saveChartFile = {},
            .join = {},
            .holder = {}};
}

} // namespace

void CKelvorPCView::OnConvertLineToTrack() {
    trackconversion::Services command = ConversionServices(Services());
    trackconversion::ConvertLineToTrack(command);
}

void CKelvorPCView::OnConvertSelectedContour() {
    trackconversion::Services command = ConversionServices(Services());
    command.saveChartFile = [this](const CKvrDataArray& line, const QString& path) {
        return SaveLineAsChartFile(line, false, path);
    };
    command.holder = Context().m_windowHolding;
    command.join = [this](const CKvrDataArray& line) {
        // The image passes read these same arrays under m_viewLock, so a line is joined whole,
        // between passes.
        const std::lock_guard lock(m_viewLock);
        JoinLine(line, m_dataRes.Edit(), m_lineRecords, m_lineStarts);
    };
    // On false the contour stays selected and nothing is redrawn; only a conversion that went
    // through clears the selection.
    if (!trackconversion::ConvertContour(m_selectedContour, command)) return;
    m_contourSelected = 0;
    Services().Invalidate();
}
