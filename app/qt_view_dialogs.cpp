#include "app/qt_view_dialogs.h"
#include "layers/bkg_adjust_dialog.h"
#include "layers/bkg_map_dialog.h"
#include "layers/bv_path_selector_dialog.h"
#include "platform/ui_text.h"

#include "acquire/tide_corr_dialog.h"
#include "app/auto_save_dialog.h"
#include "app/btype_dialog.h"
#include "app/edit_depth_data.h"
#include "app/edit_depth_dialog.h"
#include "app/chart_index.h"
#include "app/chart_index_manager_dialog.h"
#include "app/gen_set_dialog.h"
#include "app/import_settings_dialog.h"
#include "app/quick_edit_dialog.h"
#include "app/wait_dialog.h"
#include "layers/social_login_dialog.h"
#include "app/auto_save.h"
#include "export/format_choice_dialog.h"
#include "export/map_image_options_dialog.h"
#include "app/btype.h"
#include "app/import_settings.h"
#include "sonar/histogram_dialog.h"
#include "sonar/raw_side_scan_dialog.h"
#include "sonar/side_scan.h"
#include "sonar/side_scan_dialog.h"
#include "view/view_services.h"

#include <QEvent>
#include <utility>

namespace {

// Each dialog works on a copy, so that a refused or cancelled dialog leaves the settings as they
// were; the copy is taken over on OK.
template <class Dialog, class Settings, class... Extra>
bool RunOnCopy(ViewServices& services, Settings& settings, Extra&&... extra) {
    Settings copy = settings;
    Dialog dialog(copy, services.GetPrompts(), std::forward<Extra>(extra)...);
    if (services.RunDialog(dialog) != QDialog::Accepted) return false;
    settings = copy;
    return true;
}

} // namespace

bool QtViewDialogs::EditGeneralSettings(CGenSet& settings) {
    return RunOnCopy<GenSetDialog>(m_viewServices, settings);
}

bool QtViewDialogs::EditImportSettings(CImportSettings& settings) {
    return RunOnCopy<ImportSettingsDialog>(m_viewServices, settings);
}

bool QtViewDialogs::EditAutoSave(CAutoSave& settings, const QString& dataFolder) {
    return RunOnCopy<AutoSaveDialog>(m_viewServices, settings, dataFolder);
}

bool QtViewDialogs::EditChartLayerPaths(chartlayer::PathSettings& settings) {
    CBVPathSelector dialog(m_viewServices.GetPrompts());
    dialog.SetValues(settings);
    if (m_viewServices.RunDialog(dialog) != QDialog::Accepted) return false;
    settings = dialog.Values();
    return true;
}

int QtViewDialogs::AskDepthUnit(int unit) {
    CBVDptUnitSelector dialog;
    dialog.m_unit = unit;
    m_viewServices.RunDialog(dialog); // the unit is taken however the dialog closed
    return dialog.m_unit;
}

bool QtViewDialogs::EditBottomType(CBType& settings) {
    return RunOnCopy<BTypeDialog>(m_viewServices, settings);
}

bool QtViewDialogs::EditTideCorrection(CTideCorr& tide) {
    // The dialog's closing work runs whichever way it closes; its fields are the object's own.
    TideCorrDialog dialog(tide, m_viewServices.GetPrompts());
    return m_viewServices.RunDialog(dialog) == QDialog::Accepted;
}

bool QtViewDialogs::EditDepth(CEditDepthDlg& depth) {
    // The dialog reads every change at once, so it works on a copy: only OK takes what it holds;
    // Cancel, Escape and the close box leave the preset.
    return RunOnCopy<EditDepthDialog>(m_viewServices, depth);
}

int QtViewDialogs::AskQuickEdit(const CQuickEdit& question) {
    QuickEditDialog dialog(question);
    return m_viewServices.RunDialog(dialog);
}

void QtViewDialogs::ManageChartIndex(CDataBase& index) {
    ChartIndexManagerDialog dialog(index);
    m_viewServices.RunDialog(dialog);
}

void QtViewDialogs::ManageScanIndex(CSideScan& sideScan, bool extended) {
    // The same manager in its Flankview mode, over the mosaic's own index; in the extended
    // mode it opens on the active scan index.
    CDataBase& index = sideScan.ScanIndex();
    sideScan.m_scanIndexExtended = extended ? 1 : 0;
    index.m_openActive = extended ? 1 : 0;
    ChartIndexManagerDialog dialog(index);
    m_viewServices.RunDialog(dialog);
    index.m_openActive = 0;
}

bool QtViewDialogs::SignInCommunity(CSLogin& login) {
    CSLoginDialog dialog(login, [this](const QString& url) { m_viewServices.ShellOpen(url); });
    return m_viewServices.RunDialog(dialog) == QDialog::Accepted;
}

void QtViewDialogs::ShowCommunityWait(bool show) {
    if (!show) {
        m_communityWait.reset();
        return;
    }
    m_communityWait = std::make_unique<CWaitDlg>();
    m_communityWait->SetText(uilang::Text(CWaitDlg::kDefaultText));
    m_communityWait->Create();
}

bool QtViewDialogs::AskLiveChartFormat(int* format) {
    return CExportFormat::Ask(m_viewServices, format);
}

bool QtViewDialogs::AskTrackFormat(int* format) {
    return CTrackOutFormatQVOnly::Ask(m_viewServices, format);
}

bool QtViewDialogs::EditSideScan(CSideScan& sideScan, QObject* mainWindow) {
    // The engine cannot be copied: the dialog writes its fields back on OK only (all or none);
    // only the live sliders act before, and Cancel puts them back.
    SideScanDialog dialog(sideScan, m_viewServices.GetPrompts(), mainWindow);
    return m_viewServices.RunDialog(dialog) == QDialog::Accepted;
}

void QtViewDialogs::ShowHistogram(CHistogram& histogram) {
    HistogramDialog dialog(histogram);
    m_viewServices.RunDialog(dialog);
}

bool QtViewDialogs::EditRawSideScan(CRawSideScan& raw) {
    RawSideScanDialog dialog(raw);
    return m_viewServices.RunDialog(dialog) == QDialog::Accepted;
}

bool QtViewDialogs::EditMapImageOptions(MapImParas& paras) {
    return CMapImParasDlg::Edit(m_viewServices, paras);
}

bool QtViewDialogs::EditMap3DOptions(Map3DParas& paras) {
    return CMap3DParasDlg::Edit(m_viewServices, paras);
}

QtViewDialogs::~QtViewDialogs() = default;

bool QtViewDialogs::EditBackgroundMap(CBkgMap& map) {
    // The engine cannot be copied: the dialog keeps its own values and hands them over on OK.
    CBkgMapDialog dialog(m_viewServices.GetPrompts(), m_viewServices.GetProfile());
    dialog.SetValues(map);
    if (m_viewServices.RunDialog(dialog) != QDialog::Accepted) return false;
    dialog.TakeValues(map);
    return true;
}

void QtViewDialogs::ShowBackgroundAdjust(CBkgAdjust& adjust) {
    if (!m_bkgAdjust) m_bkgAdjust = std::make_unique<CBkgAdjustDialog>(adjust);
    m_bkgAdjust->show();
    m_bkgAdjust->raise();
    m_bkgAdjust->activateWindow();
}
