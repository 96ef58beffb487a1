// The chart view's own dialogs, as the view asks for them: widget-free, so the view layer can
// ask without knowing a widget. The shell supplies the Qt dialogs (app/qt_view_dialogs.h)
// through ViewServices::SetDialogs; without them a question keeps the values it was given.
#pragma once

#include "export/base_map_export.h"
#include "export/contour_export.h"

#include <functional>
#include <optional>

class CAbsTime;
class CAutoSave;
class CDataBase;
struct CQuickEdit;
class CBType;
class CBkgAdjust;
class CBkgMap;
class CHistogram;
class CRawSideScan;
class CSideScan;
class CSLogin;
class CEditDepthDlg;
class CGenSet;
class CImportSettings;
class CNMEAComSet;
class CShowNMEA;
class CTideCorr;
class CWaterTemp;
class CShiftData;
struct MapImParas;
struct Map3DParas;
namespace chartlayer {
struct PathSettings;
}
class QObject;
class QString;

namespace import {
class ShpColumnChooser;
} // namespace import

class ViewDialogs {
public:
    virtual ~ViewDialogs() = default;
    //! "Set data type": true for OK, which takes the choice; Cancel, Escape and the close box
    //! return false with both values as they were.
    virtual bool AskDataType(int* dataType, int* lineStyle) = 0;
    //! The tide dialog in its import form over `tide`: true to go on with the import, false
    //! when Escape or the close box ends it (`tide` as it was).
    virtual bool AskTide(CTideCorr& tide) = 0;
    //! "Please verify start time of log" over prepared `times`; false when cancelled.
    virtual bool ConfirmStartTime(CAbsTime& times) = 0;
    //! Asks for a shapefile's depth column; null: depth 0.
    virtual import::ShpColumnChooser* ColumnChooser() = 0;

    // The settings dialogs of the view's commands, modal: each shows its object and writes the
    // controls back into it on OK only. True on OK; without the dialogs nothing is shown and
    // the answer is Cancel.
    virtual bool EditGeneralSettings(CGenSet& settings) {
        (void)settings;
        return false;
    }
    virtual bool EditImportSettings(CImportSettings& settings) {
        (void)settings;
        return false;
    }
    //! `dataFolder` (ending with a slash) gives the defaults of empty fields.
    virtual bool EditAutoSave(CAutoSave& settings, const QString& dataFolder) {
        (void)settings;
        (void)dataFolder;
        return false;
    }
    virtual bool EditBottomType(CBType& settings) {
        (void)settings;
        return false;
    }
    //! The tide dialog in the chart view's form; what closing it does holds whatever the answer.
    virtual bool EditTideCorrection(CTideCorr& tide) {
        (void)tide;
        return false;
    }

    // The export commands' option dialogs, preset from the profile and, when taken, stored
    // back into it and into `options`; false when cancelled, which ends the command. Without
    // the dialogs: true, the stored values the caller put in `options` holding.
    //! "GPX options" of the contour export.
    virtual bool AskGpxOptions(contourexport::GpxOptions* options) {
        (void)options;
        return true;
    }
    //! ".lcm/.mp Options" of the base-map export.
    virtual bool AskMapOptions(basemap::MapOptions* options) {
        (void)options;
        return true;
    }
    //! "Marevo map generator" and "3D snapshot parameters" of Create Map Image over the
    //! members the command set; true on OK (the members then hold the controls). Without the
    //! dialogs: Cancel.
    virtual bool EditMapImageOptions(MapImParas& paras) {
        (void)paras;
        return false;
    }
    virtual bool EditMap3DOptions(Map3DParas& paras) {
        (void)paras;
        return false;
    }

    // The file conversions' format questions (export/format_choice_dialog.h): taken, the
    // choice is left in `format`; false when cancelled, which ends the command. Without the
    // dialogs: true, `format` as it was.
    //! "Select export file format": 0 version 10, 1 version 11.
    virtual bool AskLiveChartFormat(int* format) {
        (void)format;
        return true;
    }
    //! "Select track file format": 0 ST, 1 SNT.
    virtual bool AskTrackFormat(int* format) {
        (void)format;
        return true;
    }

    // The live link's dialogs (acquire/nmea_com_set_dialog.h, acquire/show_nmea_dialog.h).
    //! "NMEA/Ethernet Settings" over `set`; true when closed with OK (without them: false).
    virtual bool EditLiveSources(CNMEAComSet& set) {
        (void)set;
        return false;
    }
    //! The raw-sentence monitor, shown modally.
    virtual void ShowNmeaMonitor(CShowNMEA& monitor) { (void)monitor; }

    // The chart file index's dialogs (app/quick_edit_dialog.h, app/chart_index_manager_dialog.h).
    //! "Data point tracer" over `question`: CQuickEdit::Result (without the dialogs: Cancel).
    virtual int AskQuickEdit(const CQuickEdit& question) {
        (void)question;
        return 2;
    }
    //! The chart file index manager over `index`, modal.
    virtual void ManageChartIndex(CDataBase& index) { (void)index; }

    // The live data's dialogs (acquire/water_temp_dialog.h, acquire/shift_data_dialog.h).
    //! "Water Temp " over `temp`; "Test Alarm" calls `testAlarm`. True when closed with OK.
    virtual bool EditWaterTemp(CWaterTemp& temp, std::function<void()> testAlarm) {
        (void)temp;
        (void)testAlarm;
        return false;
    }
    //! "Shift data" over `data`; its buttons post the move to `view`.
    virtual void ShowShiftData(CShiftData& data, QObject* view) {
        (void)data;
        (void)view;
    }

    // The drawing tools' depth input (app/edit_depth_dialog.h).
    //! "Input depth" over `depth`, modal: OK and the close box leave what the controls hold in
    //! it, Cancel the values it was given. True only when closed with OK. Without the dialogs
    //! `depth` stays as given and the answer is Cancel.
    virtual bool EditDepth(CEditDepthDlg& depth) {
        (void)depth;
        return false;
    }

    // The background map's and the side-scan engine's dialogs, modal over the engine: each
    // writes its controls back on OK only. True on OK; without the dialogs: Cancel.
    //! "Background Map" settings.
    virtual bool EditBackgroundMap(CBkgMap& map) {
        (void)map;
        return false;
    }
    //! "Adjust Background Map", modeless over the offset: shown (or brought up) and left open.
    virtual void ShowBackgroundAdjust(CBkgAdjust& adjust) { (void)adjust; }
    //! "Brevanta map data", the chart-card layer's folders and display options.
    virtual bool EditChartLayerPaths(chartlayer::PathSettings& settings) {
        (void)settings;
        return false;
    }
    //! The depth unit of a new custom map, preset to `unit` (0 metres, 1 feet); the unit the
    //! dialog showed when it closed. Without the dialogs: the preset.
    virtual int AskDepthUnit(int unit) { return unit; }
    //! "Flankview Settings" over the engine's settings. Its sensitivity and contrast sliders
    //! act while it is open (see CSideScan::TakeSliderLevel) and post the chart's repaint to
    //! `mainWindow` (none when null).
    virtual bool EditSideScan(CSideScan& sideScan, QObject* mainWindow) {
        (void)sideScan;
        (void)mainWindow;
        return false;
    }
    //! The histogram with its two levels; sets its changed flag when a level moved.
    virtual void ShowHistogram(CHistogram& histogram) { (void)histogram; }
    //! "Raw Flankview", the waterfall's settings: written back on OK only.
    virtual bool EditRawSideScan(CRawSideScan& raw) {
        (void)raw;
        return false;
    }
    //! The scan-index manager, in its extended mode when `extended`.
    virtual void ManageScanIndex(CSideScan& sideScan, bool extended) {
        (void)sideScan;
        (void)extended;
    }
    //! "Mapvessa - Login" over the community account's values; true on Sign In. Without the
    //! dialog a sign-in counts as cancelled.
    virtual bool SignInCommunity(CSLogin& login) {
        (void)login;
        return false;
    }
    //! The wait box while community tiles download (true shows it, false removes it).
    virtual void ShowCommunityWait(bool show) { (void)show; }
};
