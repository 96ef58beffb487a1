// "Shift data" dialog, one per chart view: steps and switches of the data shift, and the unit
// labels the view sets.
#pragma once

#include <QString>

class CShiftData {
public:
    int m_positionStep = 0; //!< whole metres or feet
    double m_depthStep = 0.0;
    int m_direction = 0; //!< last button: 11 N, 12 E, 13 S, 14 W, 15 up, 16 down
    int m_movePositions = 0;      //!< "'Open' data" of "Adjust position": the open document
    int m_moveAddedPositions = 0; //!< "'Add' data" of "Adjust position": data added from files
    int m_moveDepths = 0;         //!< "'Open' data" of "Adjust depth"
    int m_moveAddedDepths = 0;    //!< "'Add' data" of "Adjust depth"
    QString m_positionUnitLabel = QStringLiteral("[m]");
    QString m_depthUnitLabel = QStringLiteral("[m]");
    int m_hideDataChoice = 0; //!< hides the Open/Add choices when opened from the chart view

    //! Labels both steps with the unit its move takes them in: "[m]" or "[ft]".
    void SetStepUnits(bool positionInMetres, bool depthInMetres) {
        m_positionUnitLabel = positionInMetres ? QStringLiteral("[m]") : QStringLiteral("[ft]");
        m_depthUnitLabel = depthInMetres ? QStringLiteral("[m]") : QStringLiteral("[ft]");
    }
};
