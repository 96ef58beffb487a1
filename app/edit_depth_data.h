// Depth input ("Input depth" dialog) of the sounding editors: the depth typed, the "Apply to
// all" choice and the unit label the caller sets. The dialog's controls are in
// app/edit_depth_dialog.h.
#pragma once

#include <QString>

class QLocale;

class CEditDepthDlg {
public:
    //! Depth 0, "Apply to all" off, no unit label; the decimal-point flag from the interface
    //! language's decimal sign.
    CEditDepthDlg();

    double m_depth =
        0.0; //!< the depth in the display unit; -1 marks a shore-line point the map skips
    //! The text the field shows for m_depth (a depth cut to hundredths), empty for the number
    //! itself. OK with the text untouched gives back m_depth exactly.
    QString m_depthText;
    int m_applyToAll = 0;   //!< "Apply to all"
    QString m_unitLabel;    //!< "[m]" or "[ft]", set by the caller
    int m_decimalPoint = 0; //!< the interface writes a point: a typed ',' shows as '.'

    //! Whether `locale` writes decimals with a point.
    static bool UsesDecimalPoint(const QLocale& locale);
    //! Replaces every ',' by '.'; true when the text changed.
    static bool CommaToPoint(QString* text);
};
