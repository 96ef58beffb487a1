// Import settings ("Import Settings" dialog): the data members the chart view loads and saves.
#pragma once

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
};
