// Tide and water-level correction ("Tide/water level correction" dialog), a member of the chart
// view. So far its settings and state; the tide table comes with the corrections.
#pragma once

#include <QString>

class CTideCorr {
public:
    int m_mode = 0;                   //!< TideCorrMode: 0 none, 1 fixed value, 2 tide file
    double m_correction1 = 0.0;       //!< TideCorrection1, fixed correction [m]
    double m_correction2 = 0.0;       //!< TideCorrection2 [m]
    double m_correction2Offset = 0.0; //!< TideCorrection2Offset [m]
    int m_correctionRequest = 0;      //!< TideCorrectionRequest
    int m_loadOnStart = 0;            //!< LoadTideDataOnStart
    int m_useTC2Offset = 0;           //!< UseTC2Offset
    QString m_dataFilePath =
        QStringLiteral("C:\\Program\\Kelvor\\kvrtidedata.txt"); //!< TideDataFilePath
    int m_correctionImport = 0;                                 //!< TideCorrectionImport
    double m_tableLevel = 0.0;                                  //!< level of the tide table [m]
    double m_currentLevel = 0.0; //!< current level [m], kept up to date by the view's timer
    double m_appliedLevel = 0.0; //!< level already applied to the grid
    int m_metricDisplay = 1;
    int m_showCurrentLevel = 0; //!< the dialog shows the current level

    //! Loads 24 h of the tide table from now. There is no tide table reader yet: false.
    bool LoadTableNow() { return false; }
    //! Updates the table level for now; false when the table does not cover it (no table yet).
    bool UpdateLevelNow() { return false; }
};
