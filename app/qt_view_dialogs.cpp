#include "app/qt_view_dialogs.h"

#include "acquire/tide_corr_dialog.h"
#include "app/auto_save_dialog.h"
#include "app/btype_dialog.h"
#include "app/chart_index_manager_dialog.h"
#include "app/gen_set_dialog.h"
#include "app/import_settings_dialog.h"
#include "app/quick_edit_dialog.h"
#include "app/auto_save.h"
#include "app/btype.h"
#include "app/import_settings.h"
#include "view/view_services.h"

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

bool QtViewDialogs::EditBottomType(CBType& settings) {
    return RunOnCopy<BTypeDialog>(m_viewServices, settings);
}

bool QtViewDialogs::EditTideCorrection(CTideCorr& tide) {
    // The dialog's closing work runs whichever way it closes; its fields are the object's own.
    TideCorrDialog dialog(tide, m_viewServices.GetPrompts());
    return m_viewServices.RunDialog(dialog) == QDialog::Accepted;
}

int QtViewDialogs::AskQuickEdit(const CQuickEdit& question) {
    QuickEditDialog dialog(question);
    return m_viewServices.RunDialog(dialog);
}

void QtViewDialogs::ManageChartIndex(CDataBase& index) {
    ChartIndexManagerDialog dialog(index);
    m_viewServices.RunDialog(dialog);
}
