// The chart view's export commands: contour lines, the shoreline base map and the merge of MP
// files. Each hands the view's settings and services to its widget-free command.
#include "export/base_map_export.h"
#include "export/contour_export.h"
#include "export/polish_mp.h"
#include "view/dialogs_for.h"
#include "view/kelvor_view.h"
#include "view/view_dialogs.h"

namespace {

//! The view's busy state around a command: set when its work starts, cleared (with a redraw)
//! when the command ends, however it ends. A command that started and did not write its file
//! takes its status text and progress back (`Failed`): its message said what happened, and
//! the status bar must not go on saying that the file is being made.
class BusyScope {
public:
    BusyScope(std::atomic<int>& flag, ViewServices& services)
        : m_flag(flag), m_services(services) {}
    ~BusyScope() {
        if (!m_started) return;
        m_flag = 0;
        m_services.Invalidate();
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

    void Start() {
        m_services.Invalidate();
        m_flag = 1;
        m_started = true;
    }
    //! The command ended without writing its file; nothing to take back where it never started.
    void Failed() {
        if (!m_started) return;
        m_services.SetStatusPaneText(4, QString());
        m_services.SetProgress(0);
    }

private:
    std::atomic<int>& m_flag;
    ViewServices& m_services;
    bool m_started = false;
};

} // namespace

void CKelvorPCView::OnCreateContourLines() {
    ViewServices& services = Services();
    m_logging = 0; // recording stops, also when the dialog is cancelled
    BusyScope busy(m_busyFlag, services);
    contourexport::CommandServices command{
        .prompts = services.GetPrompts(),
        .profile = services.GetProfile(),
        .now = services.GetClock().Now(),
        .labelIcon = Context().m_waypoints.GetLabelCode(),
        .displayLayer = m_bottomType.m_displayLayer,
        .metricDepth = m_metricDepth != 0,
        .bottomRangeMin = m_bottomType.m_colorRangeMin,
        .bottomRangeMax = m_bottomType.m_colorRangeMax,
        .started = [&] { busy.Start(); },
        .status = [&](const QString& text) { services.SetStatusPaneText(4, text); },
        .progress = [&](int percent) { services.SetProgress(percent); },
        .trace =
            [&](CContourLineSet& set, CKvrDataArray& labels) {
                WaitForMapJob(); // the tracer works in m_workGrid
                TraceContoursInPasses(&set.points, &set.pointCounts, &set.levelCodes, 1, 0);
                MakeContourLabelPoints(&labels, set.points, set.pointCounts, set.levelCodes);
            },
        .askGpxOptions =
            [&]() -> std::optional<contourexport::GpxOptions> {
                contourexport::GpxOptions options =
                    contourexport::StoredGpxOptions(services.GetProfile());
                ViewDialogs* dialogs = viewdialogs::DialogsFor(services);
                if (dialogs && !dialogs->AskGpxOptions(&options)) return std::nullopt;
                return options;
            },
    };
    if (!contourexport::CreateContourLines(command)) busy.Failed();
}

void CKelvorPCView::OnCreateBaseMap() {
    ViewServices& services = Services();
    const std::optional<QString> index = basemap::AskIndexPath(services.GetPrompts());
    if (!index) return;
    BusyScope busy(m_busyFlag, services);
    basemap::Services command{
        .prompts = services.GetPrompts(),
        .now = services.GetClock().Now(),
        .metricDepth = m_metricDepth != 0,
        .askOutputPath =
            [&] { return basemap::AskOutputPath(services.GetPrompts(), services.GetProfile()); },
        .askMapOptions =
            [&]() -> std::optional<basemap::MapOptions> {
                basemap::MapOptions options = basemap::StoredMapOptions(services.GetProfile());
                ViewDialogs* dialogs = viewdialogs::DialogsFor(services);
                if (dialogs && !dialogs->AskMapOptions(&options)) return std::nullopt;
                return options;
            },
        .shorelinesLoaded = [&] { m_logging = 0; },
        .started = [&] { busy.Start(); },
        .status = [&](const QString& text) { services.SetStatusPaneText(4, text); },
        .progress = [&](int percent) { services.SetProgress(percent); },
    };
    if (!basemap::CreateBaseMap(*index, command)) busy.Failed();
}

void CKelvorPCView::OnCreateLcmMap() {
    ViewServices& services = Services();
    BusyScope busy(m_busyFlag, services);
    polishmp::MergeServices merge{
        .prompts = services.GetPrompts(),
        .metricDepth = m_metricDepth != 0,
        .progress = [&](int percent) { services.SetProgress(percent); },
    };
    const polishmp::MergeDialogs dialogs{
        .askInputs = [&] { return polishmp::AskMpFiles(services.GetPrompts()); },
        .askOutput = [&] { return polishmp::AskOutputMap(services.GetPrompts()); },
        .status = [&](const QString& text) { services.SetStatusPaneText(4, text); },
        .started = [&] { busy.Start(); },
    };
    polishmp::CreateLcmMap(dialogs, merge);
}
