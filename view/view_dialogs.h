// The chart view's own dialogs, as the view asks for them: widget-free, so the view layer can
// ask without knowing a widget. The shell supplies the Qt dialogs (acquire/import_dialogs_dialog.h)
// through ViewServices::SetDialogs; without them a question keeps the values it was given.
#pragma once

class CAbsTime;
class CNMEAComSet;
class CShowNMEA;
class CTideCorr;

namespace import {
class ShpColumnChooser;
} // namespace import

class ViewDialogs {
public:
    virtual ~ViewDialogs() = default;
    //! "Set data type"; whatever the window shows when it closes is taken.
    virtual void AskDataType(int* dataType, int* lineStyle) = 0;
    //! The tide dialog in its import form over `tide`.
    virtual void AskTide(CTideCorr& tide) = 0;
    //! "Please verify start time of log" over prepared `times`; false when cancelled.
    virtual bool ConfirmStartTime(CAbsTime& times) = 0;
    //! Asks for a shapefile's depth column; null: depth 0.
    virtual import::ShpColumnChooser* ColumnChooser() = 0;

    // The live link's dialogs (acquire/nmea_com_set_dialog.h, acquire/show_nmea_dialog.h).
    //! "NMEA/Ethernet Settings" over `set`; true when closed with OK (without them: false).
    virtual bool EditLiveSources(CNMEAComSet& set) {
        (void)set;
        return false;
    }
    //! The raw-sentence monitor, shown modally.
    virtual void ShowNmeaMonitor(CShowNMEA& monitor) { (void)monitor; }
};
