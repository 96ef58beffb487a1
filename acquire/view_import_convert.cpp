// The chart view's Import/Convert command: the view's settings and services handed to the
// widget-free command.
#include "acquire/import_convert.h"
#include "view/dialogs_for.h"
#include "view/kelvor_view.h"
#include "view/view_dialogs.h"

#include <functional>
#include <utility>

namespace {

using ConvertUi = import::ConvertUi;

// The command's questions go to the dialogs the shell gave the view's services; without them
// each question keeps the values it was given.
class ViewConvertUi : public ConvertUi {
public:
    ViewConvertUi(ViewServices& services, std::function<void()> pump)
        : m_services(services), m_pump(std::move(pump)) {}

    platform::Prompts& Prompts() override { return m_services.GetPrompts(); }
    void Repaint() override { m_services.Invalidate(); }
    void SetStatusText(const QString& text) override { m_services.SetStatusPaneText(4, text); }
    void SetProgress(int percent) override { m_services.SetProgress(percent); }
    bool AskDataType(int* dataType, int* lineStyle) override {
        ViewDialogs* dialogs = viewdialogs::DialogsFor(m_services);
        return !dialogs || dialogs->AskDataType(dataType, lineStyle);
    }
    bool AskTide(CTideCorr& tide) override {
        ViewDialogs* dialogs = viewdialogs::DialogsFor(m_services);
        return !dialogs || dialogs->AskTide(tide);
    }
    bool ConfirmStartTime(CAbsTime& times) override {
        ViewDialogs* dialogs = viewdialogs::DialogsFor(m_services);
        return !dialogs || dialogs->ConfirmStartTime(times);
    }
    import::ShpColumnChooser* ColumnChooser() override {
        ViewDialogs* dialogs = viewdialogs::DialogsFor(m_services);
        return dialogs ? dialogs->ColumnChooser() : nullptr;
    }
    // The status bar's progress and the windows are drawn while a large recording is read;
    // the view's clicks and keys meanwhile are dropped.
    void KeepDrawn() override { m_pump(); }

private:
    ViewServices& m_services;
    std::function<void()> m_pump;
};

} // namespace

void CKelvorPCView::OnImportConvert() {
    ViewServices& services = Services();
    const bool dataTypeMode = services.GetKeyState(VK_CONTROL) < 0;
    ViewConvertUi ui(services, [this] { PumpMessages(); });
    const import::ConvertInputs in{.importSettings = m_importSettings,
                                   .autoSave = m_autoSave,
                                   .genSet = m_genSet,
                                   .bottomType = m_bottomType,
                                   .chartIndex = m_chartIndex,
                                   .profile = services.GetProfile(),
                                   .clock = services.GetClock(),
                                   .busyFlag = m_busyFlag,
                                   .askTide = m_tideCorr.m_correctionImport != 0,
                                   .metric = m_metricDepth != 0,
                                   .haveFix = m_haveFix != 0,
                                   .dataTypeMode = dataTypeMode,
                                   .holder = Context().m_windowHolding};
    import::RunImportConvert(in, ui);
}
