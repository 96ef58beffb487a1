// The chart view's Import/Convert command: the view's settings and services handed to the
// widget-free command.
#include "acquire/abs_time_dialog.h"
#include "acquire/import_convert.h"
#include "acquire/set_data_type_dialog.h"
#include "acquire/shp_db_selector_dialog.h"
#include "acquire/tide_corr_dialog.h"
#include "view/kelvor_view.h"

namespace {

using ConvertUi = import::ConvertUi;

class ViewConvertUi : public ConvertUi {
public:
    explicit ViewConvertUi(ViewServices& services) : m_services(services) {}

    platform::Prompts& Prompts() override { return m_services.GetPrompts(); }
    void Repaint() override { m_services.Invalidate(); }
    void SetStatusText(const QString& text) override { m_services.SetStatusPaneText(4, text); }
    void SetProgress(int percent) override { m_services.SetProgress(percent); }
    void AskDataType(int* dataType, int* lineStyle) override {
        CSetDataTypeDlg dialog;
        dialog.m_dataType = *dataType;
        dialog.m_lineStyle = *lineStyle;
        dialog.DoDataExchange(false);
        m_services.RunDialog(dialog); // closing takes the choice shown, whatever the result
        *dataType = dialog.m_dataType;
        *lineStyle = dialog.m_lineStyle;
    }
    void AskTide(CTideCorr& tide) override {
        TideCorrDialog dialog(tide, m_services.GetPrompts());
        m_services.RunDialog(dialog);
    }
    bool ConfirmStartTime(CAbsTime& times) override {
        CAbsTimeDlg dialog(times);
        return m_services.RunDialog(dialog) == QDialog::Accepted;
    }
    using Chooser = import::ShpColumnChooser;
    Chooser* ColumnChooser() override { return &m_chooser; }

private:
    using SelectorChooser = import::ShpDbSelectorChooser;
    ViewServices& m_services;
    SelectorChooser m_chooser;
};

} // namespace

void CKelvorPCView::OnImportConvert() {
    ViewServices& services = Services();
    const bool dataTypeMode = services.GetKeyState(VK_CONTROL) < 0;
    ViewConvertUi ui(services);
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
                                   .dataTypeMode = dataTypeMode};
    import::RunImportConvert(in, ui);
}
