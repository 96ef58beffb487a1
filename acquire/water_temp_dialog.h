// The "Water Temp " dialog over a CWaterTemp: the display unit, the two alarms and their limits.
// The unit buttons convert the limit texts; "Test Alarm" sets five beeps and asks the owner to
// start the alarm timer; OK takes the limits back in degrees Celsius. A limit that is no number
// is named in a message: OK and the unit switch then leave everything as it was.
#pragma once

#include <QDialog>
#include <functional>

class CWaterTemp;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace platform {
class Prompts;
}

class CWaterTempDialog : public QDialog {
public:
    //! `testAlarm` starts the view's alarm timer; `temp` must outlive the dialog; a limit's
    //! message goes to `prompts`.
    CWaterTempDialog(CWaterTemp& temp, std::function<void()> testAlarm, platform::Prompts& prompts,
                     QWidget* parent = nullptr);

    //! OK: the dialog stays open, with a message naming the limit, when a limit is no number.
    void accept() override;

    QRadioButton* m_celsius = nullptr;
    QRadioButton* m_fahrenheit = nullptr;
    QCheckBox* m_upperAlarm = nullptr;
    QCheckBox* m_lowerAlarm = nullptr;
    QLineEdit* m_upperText = nullptr;
    QLineEdit* m_lowerText = nullptr;
    QLabel* m_upperUnit = nullptr;
    QLabel* m_lowerUnit = nullptr;

private:
    void SetUnit(int unitF);
    //! True when both limits are numbers; else a message names the first that is not.
    bool LimitsAreNumbers();

    CWaterTemp& m_temp;
    std::function<void()> m_testAlarm;
    platform::Prompts& m_prompts;
    int m_shownUnit = 0;
};
