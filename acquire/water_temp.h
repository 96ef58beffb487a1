// Water-temperature settings and tracked range (the water-temperature dialog), a member of the
// chart view. It holds the 21 legend brushes the view makes from its water-temperature scale.
#pragma once

#include "app/records.h"

#include "platform/gdi_objects.h"

#include <array>

class CWaterTemp {
public:
    int m_unitF = 0;               //!< WTempUnit: 0 Celsius, 1 Fahrenheit
    double m_alarmLowTemp = 10.0;  //!< WATempLow
    double m_alarmHighTemp = 20.0; //!< WATempUp
    int m_alarmLowOn = 0;          //!< WATempAlarmLow
    int m_alarmHighOn = 0;         //!< WATempAlarmUp

    int m_rangeShown = 0; //!< tracked-range flag: set when a temperature widened the range
    int m_rangeHigh = 0;  //!< upper bound of the tracked range, display unit
    int m_rangeLow = 0;   //!< lower bound
    int m_tempValid = 0;  //!< a temperature was received recently
    int m_lowAlarm = 0;   //!< lower alarm raised
    int m_highAlarm = 0;  //!< upper alarm raised
    int m_beepCount = 0;  //!< alarm beeps left
    CBrush m_dotBrush;
    std::array<CBrush, 21> m_legendBrushes; //!< made by the chart view from its colour scale

    //! Sets the tracked range from the soundings' temperatures. The range rules come with the
    //! water-temperature settings; until then the range is left as it is.
    void SetRangeFromRecords(const CBvDataArray& /*records*/) {}
};
