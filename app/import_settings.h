// Import settings ("Import Settings" dialog): the data members the chart view loads and saves,
// and the dialog's lists. The dialog's controls are in app/import_settings_dialog.h.
#pragma once

#include "platform/settings_table.h"

#include <array>

class CImportSettings {
public:
    int m_son83 = 0;                //!< SON83: allow non-200 kHz channels
    int m_nmeaImpPos = 0;           //!< NMEAImpPos: GPS sentence index of NMEA logs
    int m_nmeaImpSounder = 0;       //!< NMEAImpSounder: sounder sentence index
    int m_importAddToDB = 0;        //!< the dialog's own copy of ImportAddToDB
    int m_tideCorrectionImport = 0; //!< the dialog's own copy of TideCorrectionImport
    int m_tmpTracks = 0;            //!< TMPTRACKS: apply track smoothing
    int m_impXYTL = 0;              //!< IMPXYTL: ask for X/Y/Z/Tilt/Latency correction
    int m_impQVST = 0;              //!< IMPQVST: show track content before proceeding
    int m_showNote = 0;             //!< shows the 200 kHz note

    //! The stored values: keys, defaults and kinds. ImportAddToDB and TideCorrectionImport
    //! belong to the auto-save and tide settings; the dialog only shows copies of them.
    static const settings::Table<CImportSettings>& Table();

    //! The NMEA log sentences to take positions and depths from, by index.
    static constexpr std::array<const char*, 3> kGpsSentenceItems = {"GPGGA", "GPRMC", "GPGLL"};
    static constexpr std::array<const char*, 3> kSounderSentenceItems = {"SDDBT", "SDDPT", "GPGGA"};
};
