// The background map's offset: a shift the user sets when the map does not lie on the chart.
#pragma once

#include "platform/prompts.h"

class CBkgAdjust {
public:
    double m_offsetEast = 0.0;  //!< [m]
    double m_offsetNorth = 0.0; //!< [m]

    bool OffsetSet() const { return m_offsetEast != 0.0 || m_offsetNorth != 0.0; }
    //! When an offset is set, asks whether to clear it and clears it on Yes.
    void AskClearOffset(platform::Prompts& prompts) {
        if (!OffsetSet()) return;
        const int answer = prompts.MessageBox(
            QStringLiteral("Warning: an offset has been set for the background map.\r\n"
                           "Clear this offset?"),
            QStringLiteral("Marevo"), platform::MB_YESNO | platform::MB_ICONQUESTION);
        if (answer == platform::IDYES) m_offsetEast = m_offsetNorth = 0.0;
    }
};
