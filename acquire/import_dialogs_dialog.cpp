/*
 * Puts each question to the user in a dialog built on the stack for one call and run through the
 * view's services. Only QDialog::Accepted counts as a yes; closing a dialog any other way gives
 * false. Plain values and options are written back through the caller's pointers after acceptance,
 * while the other dialogs work over the object the caller passes in.
 */
#include "acquire/import_dialogs_dialog.h"
#include "acquire/shift_data_dialog.h"
#include "acquire/water_temp_dialog.h"

#include "acquire/abs_time_dialog.h"
#include "acquire/nmea_com_set_dialog.h"
#include "acquire/show_nmea_dialog.h"
#include "acquire/set_data_type_dialog.h"
#include "acquire/tide_corr_dialog.h"
#include "export/lcm_mp_base_dialog.h"
#include "export/lowrance_opt_dialog.h"
#include "view/view_services.h"

bool QtImportDialogs::AskDataType(int* dataType, int* lineStyle) {
    CSetDataTypeDlg dialog;
    dialog.m_dataType = *dataType;
    dialog.m_lineStyle = *lineStyle;
    dialog.DoDataExchange(false);
    // Returning before the two writes keeps the caller's values as they were on a cancel, as
    // ConvertUi promises.
    if (m_services.RunDialog(dialog) != QDialog::Accepted) return false;
    *dataType = dialog.m_dataType;
    *lineStyle = dialog.m_lineStyle;
    return true;
}

bool QtImportDialogs::AskTide(CTideCorr& tide) {
    // No copy of `tide` is kept here, so leaving it unchanged on a cancel rests with the dialog.
    TideCorrDialog dialog(tide, m_services.GetPrompts());
    return m_services.RunDialog(dialog) == QDialog::Accepted;
}

bool QtImportDialogs::ConfirmStartTime(CAbsTime& times) {
    CAbsTimeDlg dialog(times);
    return m_services.RunDialog(dialog) == QDialog::Accepted;
}

bool QtImportDialogs::AskGpxOptions(contourexport::GpxOptions* options) {
    const std::optional<contourexport::GpxOptions> taken = CLowranceOpt::AskGpxOptions(m_services);
    // An empty optional leaves `options` untouched and makes the result false.
    if (taken) *options = *taken;
    return taken.has_value();
}

bool QtImportDialogs::AskMapOptions(basemap::MapOptions* options) {
    const std::optional<basemap::MapOptions> taken = CLcmMpBase::AskMapOptions(m_services);
    if (taken) *options = *taken;
    return taken.has_value();
}

bool QtImportDialogs::EditLiveSources(CNMEAComSet& set) {
    CNmeaComSetDialog dialog(set, m_services);
    return m_services.RunDialog(dialog) == QDialog::Accepted;
}

void QtImportDialogs::ShowNmeaMonitor(CShowNMEA& monitor) {
    CShowNmeaDialog dialog(monitor);
    m_services.RunDialog(dialog);
}

bool QtImportDialogs::EditWaterTemp(CWaterTemp& temp, std::function<void()> testAlarm) {
    // `testAlarm` is moved from here, so don't call it after this line.
    CWaterTempDialog dialog(temp, std::move(testAlarm), m_services.GetPrompts());
    return m_services.RunDialog(dialog) == QDialog::Accepted;
}

void QtImportDialogs::ShowShiftData(CShiftData& data, QObject* view) {
    CShiftDataDialog dialog(data, view, m_services.GetPrompts());
    m_services.RunDialog(dialog);
}
