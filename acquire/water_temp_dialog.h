// The "Water Temp " dialog over a CWaterTemp: the display unit, the two alarms and their limits.
// The unit buttons convert the limit texts; "Test Alarm" sets five beeps and asks the owner to
// start the alarm timer; OK takes the limits back in degrees Celsius.
#pragma once

#include <QDialog>
#include <functional>

class CWaterTemp;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class CWaterTempDialog : public QDialog {
public:
    //! `testAlarm` starts the view's alarm timer; `temp` must outlive the dialog.
    CWaterTempDialog(CWaterTemp& temp, std::function<void()> testAlarm, QWidget* parent = nullptr);

    //! OK: false (the dialog stays open) when a limit is not a number.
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

    CWaterTemp& m_temp;
    std::function<void()> m_testAlarm;
    int m_shownUnit = 0;
};
