// Water-temperature settings and tracked range (the water-temperature dialog), a member of the
// chart view. It holds the 21 legend brushes the view makes from its water-temperature scale,
// the range of temperatures seen (for the 20 colour classes) and the alarms' latches and locks.
#pragma once

#include "app/records.h"

#include "platform/gdi_objects.h"
#include "platform/number_fields.h"

#include <QString>
#include <array>

class CWaterTemp {
public:
    int m_unitF = 0;               //!< WTempUnit: 0 Celsius, 1 Fahrenheit
    double m_alarmLowTemp = 10.0;  //!< WATempLow [degC]
    double m_alarmHighTemp = 20.0; //!< WATempUp [degC]
    int m_alarmLowOn = 0;          //!< WATempAlarmLow
    int m_alarmHighOn = 0;         //!< WATempAlarmUp

    int m_rangeShown = 0; //!< tracked-range flag: set when a temperature widened the range
    int m_rangeHigh = 0;  //!< upper bound of the tracked range, display unit
    int m_rangeLow = 0;   //!< lower bound
    int m_tempValid = 0;  //!< a temperature was received recently
    int m_lowAlarm = 0;   //!< lower alarm raised (latch)
    int m_highAlarm = 0;  //!< upper alarm raised (latch)
    int m_beepCount = 0;  //!< alarm beeps left
    CBrush m_dotBrush;
    std::array<CBrush, 21> m_legendBrushes; //!< made by the chart view from its colour scale

    double m_currentTemp = 0.0; //!< the live temperature [degC]
    double m_minTemp = 0.0;     //!< the tracked range [degC]
    double m_maxTemp = 0.0;
    double m_lastTemp = 0.0; //!< the previous live temperature, for the alarms' crossings
    int m_lowLock = 0;       //!< the lower alarm sounded; released when the reading moves away
    int m_highLock = 0;

    //! Celsius to the display unit.
    double ToDisplay(double celsius) const { return m_unitF ? celsius * 1.8 + 32.0 : celsius; }
    //! Colour class 0 (warm end) to 19 (cold end) of a temperature [degC].
    int GetColorIndex(double celsius) const;
    //! Widens the tracked range with m_currentTemp.
    void TrackRange();
    //! Sets the tracked range from the soundings' temperatures; not valid when none has one.
    void SetRangeFromRecords(const CBvDataArray& records);
    //! The alarms for a new reading `t` [degC] against the previous one (m_lastTemp), which it
    //! then becomes. True when an alarm was raised (5 beeps set; the caller starts the timer).
    bool CheckAlarms(double t);

    // The dialog's rules.
    //! "°C" or "°F".
    static QString UnitText(int unitF);
    //! A limit [degC] in the unit `unitF`, one decimal with the interface's sign.
    static QString LimitText(double celsius, int unitF);
    //! A limit edit's text (a decimal comma or point) when the unit changes from `fromF` to `toF`
    //! (unchanged when equal or not a number).
    static QString ConvertLimitText(const QString& text, int fromF, int toF);
    //! OK: the limits from their texts in the unit m_unitF; false (nothing changed) when a text
    //! is not a number.
    bool ApplyLimitTexts(const QString& low, const QString& high);
    //! A limit [degC] from its field: the value shown (kept in degC) while `text` is the text
    //! shown, so that OK or a unit switch and back keeps the stored limit exactly; else the
    //! number typed in the unit `unitF`. False for a text that is no number.
    static bool ReadLimit(const uilang::ShownNumber& shown, const QString& text, int unitF,
                          double* celsius);

private:
    void KeepRangeOpen();
};
