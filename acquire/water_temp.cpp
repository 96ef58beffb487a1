/*
 * Tracks the span of water temperatures, sorts a temperature into a colour class within it and
 * raises an alarm when a reading crosses a limit. Temperatures and limits are kept in Celsius, but
 * the range bounds are whole numbers in the display unit, so they must be worked out again after
 * m_unitF changes. GetColorIndex needs bounds set beforehand by TrackRange or SetRangeFromRecords.
 * The text functions convert limits between fields and Celsius.
 */
#include "acquire/water_temp.h"

#include "platform/number_fields.h"
#include "platform/unit_symbols.h"

#include <cmath>

int CWaterTemp::GetColorIndex(double celsius) const {
    const double v = ToDisplay(celsius);
    const int span = m_rangeHigh - m_rangeLow;
    if (span <= 0) return 19;
    // With a range of 10 to 20, a reading of 14.3 gives 20 - trunc(8.6) = 12, and 20 gives 0.
    const double index = 20.0 - std::trunc(20.0 * (v - m_rangeLow) / span);
    // Written as a negation so that NaN also ends in class 19, along with readings at or below the
    // lower bound.
    if (!(index < 20.0)) return 19;
    if (index < 0.0) return 0;
    return static_cast<int>(index);
}

// Readings that truncate to one whole number (only within (-1, 1) can top and bottom meet) still
// leave a range of one unit, so the class never divides by zero.
void CWaterTemp::KeepRangeOpen() {
    if (m_rangeHigh < m_rangeLow + 1) m_rangeHigh = m_rangeLow + 1;
}

void CWaterTemp::TrackRange() {
    const double t = m_currentTemp;
    const double d = ToDisplay(t);
    if (!m_rangeShown) {
        m_minTemp = m_maxTemp = t;
        m_rangeLow = static_cast<int>(std::trunc(d));
        // The added 1 keeps a positive reading below the upper bound: 14.3 gives 14 to 15, and
        // 17.0 gives 17 to 18.
        m_rangeHigh = static_cast<int>(std::trunc(d + 1.0));
        m_rangeShown = 1;
    } else {
        if (t < m_minTemp) {
            m_minTemp = t;
            m_rangeLow = static_cast<int>(std::trunc(d));
        }
        if (t > m_maxTemp) {
            m_maxTemp = t;
            m_rangeHigh = static_cast<int>(std::trunc(d + 1.0));
        }
    }
    KeepRangeOpen();
}

void CWaterTemp::SetRangeFromRecords(const CBvDataArray& records) {
    double lo = 1000.0, hi = 0.0;
    bool any = false;
    for (const CBvData& r : records) {
        // A value of -1000 or less marks a record without a temperature; NaN fails the test too.
        if (!(r.waterTemp > -1000.0f)) continue;
        any = true;
        lo = std::min(lo, static_cast<double>(r.waterTemp));
        hi = std::max(hi, static_cast<double>(r.waterTemp));
    }
    if (!any) {
        // Clearing the flag is enough, since the next TrackRange then starts a new range from its
        // reading.
        m_rangeShown = 0;
        return;
    }
    m_minTemp = lo;
    m_maxTemp = hi;
    m_rangeHigh = static_cast<int>(std::trunc(ToDisplay(hi) + 1.0));
    m_rangeLow = static_cast<int>(std::trunc(ToDisplay(lo)));
    m_rangeShown = 1;
    KeepRangeOpen();
}

bool CWaterTemp::CheckAlarms(double t) {
    const double last = m_lastTemp;
    bool raised = false;
    // Only a crossing counts: with a limit of 10, 10.2 followed by 9.9 raises the alarm, but a
    // further 9.8 does not. Raising one alarm releases the other's latch and lock.
    if (m_alarmLowOn && m_alarmLowTemp < last && t <= m_alarmLowTemp && !m_lowAlarm && !m_lowLock) {
        m_lowAlarm = m_lowLock = 1;
        m_beepCount = 5;
        m_highAlarm = m_highLock = 0;
        // m_lastTemp starts at 0, so last > 0 keeps the very first reading from passing as a rise
        // through the upper limit.
        raised = true;
    } else if (m_alarmHighOn && last > 0 && last < m_alarmHighTemp && t >= m_alarmHighTemp &&
               !m_highAlarm && !m_highLock) {
        m_highAlarm = m_highLock = 1;
        m_beepCount = 5;
        m_lowAlarm = m_lowLock = 0;
        raised = true;
    }
    // A lock opens only after its latch has been cleared and the reading is over 0.1 degrees from
    // the limit, so jitter around the limit cannot sound the alarm repeatedly.
    if (m_lowLock && !m_lowAlarm && std::fabs(t - m_alarmLowTemp) > 0.1) m_lowLock = 0;
    if (m_highLock && !m_highAlarm && std::fabs(t - m_alarmHighTemp) > 0.1) m_highLock = 0;
    m_lastTemp = t;
    return raised;
}

QString CWaterTemp::UnitText(int unitF) {
    return QString(QChar(0x00B0)) + (unitF ? QLatin1Char('F') : QLatin1Char('C'));
}

QString CWaterTemp::LimitText(double celsius, int unitF) {
    const double v = unitF ? celsius * 1.8 + 32.0 : celsius;
    return uilang::FixedFieldText(v, 1);
}

QString CWaterTemp::ConvertLimitText(const QString& text, int fromF, int toF) {
    if (fromF == toF) return text;
    double x = 0.0;
    if (!uilang::ReadNumberField(text, &x)) return text;
    return uilang::FixedFieldText(toF ? x * 1.8 + 32.0 : (x - 32.0) / 1.8, 1);
}

bool CWaterTemp::ApplyLimitTexts(const QString& low, const QString& high) {
    double lo = 0.0, hi = 0.0;
    if (!uilang::ReadNumberField(low, &lo) || !uilang::ReadNumberField(high, &hi)) return false;
    if (m_unitF) {
        lo = (lo - 32.0) / 1.8;
        hi = (hi - 32.0) / 1.8;
    }
    m_alarmLowTemp = lo;
    m_alarmHighTemp = hi;
    return true;
}

bool CWaterTemp::ReadLimit(const uilang::ShownNumber& shown, const QString& text, int unitF,
                           double* celsius) {
    if (shown.Untouched(text)) {
        *celsius = shown.value;
        return true;
    }
    double typed = 0.0;
    // On failure *celsius is left unwritten.
    if (!uilang::ReadNumberField(text, &typed)) return false;
    *celsius = unitF ? (typed - 32.0) / 1.8 : typed;
    return true;
}
