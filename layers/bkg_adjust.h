// The background map's offset: a shift the user nudges when the map does not lie on the chart,
// kept in metres (X east, Y north) and in degrees for the drawing. Widget-free; its modeless
// dialog ("Adjust Background Map") is layers/bkg_adjust_dialog.h.
#pragma once

#include "platform/prompts.h"
#include "platform/ui_text.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class CBkgAdjust {
public:
    double m_offsetEast = 0.0;  //!< X [m]
    double m_offsetNorth = 0.0; //!< Y [m]
    double m_step = 1.0;        //!< one press [m]
    double m_lonOffset = 0.0;   //!< X in degrees of longitude at m_refLatitude
    double m_latOffset = 0.0;   //!< Y in degrees of latitude
    double m_refLatitude = 0.0; //!< [degrees], set by the owner
    int m_metric = 1;           //!< 1 shows metres, 0 feet
    QString m_offsetText = uilang::Text("No offset.");

    //! Where each nudge posts the redraw message (the main window); none while null.
    QPointer<QObject> m_mainWindow;
    //! Called after the text changed by a nudge, so that a shown dialog takes it.
    std::function<void()> m_textChanged;

    bool OffsetSet() const { return m_offsetEast != 0.0 || m_offsetNorth != 0.0; }

    //! "No offset." with no offset; else "X: %.1fm, Y: %.1fm", or in feet "X: %.1fft, Y: %.1fft".
    void UpdateOffsetText();
    //! The degree offsets from X and Y, and the text.
    void ApplyOffset();

    // The dialog's buttons: each moves the offset, applies it and posts UWM_KVR_REDRAW (0, 0).
    void North();
    void South();
    void East();
    void West();
    void Reset();

    //! When an offset is set, asks whether to clear it and clears it on Yes.
    void AskClearOffset(platform::Prompts& prompts);

private:
    void Nudged();
};
