// The Qt dialogs Import/Convert asks through the chart view: "Set data type", the tide dialog in
// its import form, the start-time check and the shapefile column chooser, each run through the
// view's services.
#pragma once

#include "acquire/shp_db_selector_dialog.h"
#include "view/view_dialogs.h"

class ViewServices;

class QtImportDialogs : public ViewDialogs {
public:
    explicit QtImportDialogs(ViewServices& services) : m_services(services) {}

    bool AskDataType(int* dataType, int* lineStyle) override;
    bool AskTide(CTideCorr& tide) override;
    bool ConfirmStartTime(CAbsTime& times) override;
    // The export commands' option dialogs (export/lowrance_opt_dialog.h, lcm_mp_base_dialog.h).
    bool AskGpxOptions(contourexport::GpxOptions* options) override;
    bool AskMapOptions(basemap::MapOptions* options) override;
    import::ShpColumnChooser* ColumnChooser() override { return &m_chooser;
}
    bool EditLiveSources(CNMEAComSet& set) override;
    void ShowNmeaMonitor(CShowNMEA& monitor) override;
    bool EditWaterTemp(CWaterTemp& temp, std::function<void()> testAlarm) override;
    void ShowShiftData(CShiftData& data, QObject* view) override;

private : ViewServices& m_services;
import::ShpDbSelectorChooser m_chooser;
}
;
