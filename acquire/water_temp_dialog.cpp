/*
 * Lets the user edit the temperature unit, the two alarm limits and their switches, working on the
 * controls until OK writes them to the CWaterTemp object. Each limit field carries its exact
 * Celsius value beside the rounded text, and m_shownUnit tells which unit the texts are in.
 * SetUnit and accept both have LimitsAreNumbers check the fields before they read them through
 * ReadLimit. The alarm test is the exception, as it acts on the object at once.
 */
#include "acquire/water_temp_dialog.h"

#include "acquire/water_temp.h"
#include "platform/number_fields.h"
#include "platform/prompts.h"
#include "platform/ui_text.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// The dialog keeps a reference to temp and to prompts, so both must outlive it. Controls are
// filled before the signals are connected.
CWaterTempDialog::CWaterTempDialog(CWaterTemp& temp, std::function<void()> testAlarm,
                                   platform::Prompts& prompts, QWidget* parent)
    : QDialog(parent), m_temp(temp), m_testAlarm(std::move(testAlarm)), m_prompts(prompts) {
    setWindowTitle(uilang::Text("Water Temp "));
    auto* layout = new QVBoxLayout(this);
    auto* units = new QHBoxLayout;
    m_celsius = new QRadioButton(uilang::Text("Celsius"), this);
    // The object names match the setting names noted beside CWaterTemp's fields, such as WATempUp
    // and WATempAlarmLow, except that the unit has one name per button.
    m_celsius->setObjectName(QStringLiteral("WTempUnitC"));
    m_fahrenheit = new QRadioButton(uilang::Text("Fahrenheit"), this);
    m_fahrenheit->setObjectName(QStringLiteral("WTempUnitF"));
    units->addWidget(m_celsius);
    units->addWidget(m_fahrenheit);
    layout->addLayout(units);

    auto* grid = new QGridLayout;
    m_upperAlarm = new QCheckBox(uilang::Text("Upper Alarm"), this);
    m_upperAlarm->setObjectName(QStringLiteral("WATempAlarmUp"));
    m_upperText = new QLineEdit(this);
    m_upperText->setObjectName(QStringLiteral("WATempUp"));
    m_upperUnit = new QLabel(this);
    m_lowerAlarm = new QCheckBox(uilang::Text("Lower Alarm"), this);
    m_lowerAlarm->setObjectName(QStringLiteral("WATempAlarmLow"));
    m_lowerText = new QLineEdit(this);
    m_lowerText->setObjectName(QStringLiteral("WATempLow"));
    m_lowerUnit = new QLabel(this);
    grid->addWidget(m_upperAlarm, 0, 0);
    grid->addWidget(m_upperText, 0, 1);
    grid->addWidget(m_upperUnit, 0, 2);
    grid->addWidget(m_lowerAlarm, 1, 0);
    grid->addWidget(m_lowerText, 1, 1);
    grid->addWidget(m_lowerUnit, 1, 2);
    layout->addLayout(grid);

    auto* test = new QPushButton(uilang::Text("Test Alarm"), this);
    test->setObjectName(QStringLiteral("TestAlarm"));
    layout->addWidget(test);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Qt's own button texts are not translated: the interface language names them.
    buttons->button(QDialogButtonBox::Ok)->setText(uilang::Text("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(uilang::Text("Cancel"));
    layout->addWidget(buttons);

    // The object's values into the controls.
    m_shownUnit = m_temp.m_unitF ? 1 : 0;
    (m_shownUnit ? m_fahrenheit : m_celsius)->setChecked(true);
    m_upperAlarm->setChecked(m_temp.m_alarmHighOn != 0);
    m_lowerAlarm->setChecked(m_temp.m_alarmLowOn != 0);
    // Each limit field remembers the limit it shows, in degrees Celsius.
    uilang::ShowNumber(m_upperText, m_temp.m_alarmHighTemp,
                       CWaterTemp::LimitText(m_temp.m_alarmHighTemp, m_shownUnit));
    uilang::ShowNumber(m_lowerText, m_temp.m_alarmLowTemp,
                       CWaterTemp::LimitText(m_temp.m_alarmLowTemp, m_shownUnit));
    m_upperUnit->setText(CWaterTemp::UnitText(m_shownUnit));
    m_lowerUnit->setText(CWaterTemp::UnitText(m_shownUnit));

    // clicked comes from a user's click and not from setChecked, so SetUnit can put the old button
    // back without calling itself again.
    connect(m_celsius, &QRadioButton::clicked, this, [this] { SetUnit(0); });
    connect(m_fahrenheit, &QRadioButton::clicked, this, [this] { SetUnit(1); });
    connect(test, &QPushButton::clicked, this, [this] {
        // The count is set before the callback runs, so that the callback finds beeps to play.
        // Cancel does not take it back.
        m_temp.m_beepCount = 5;
        if (m_testAlarm) m_testAlarm();
    });
    // accept is virtual, so this connection reaches the override below with its checks, although
    // it names the base class.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Checks the upper field first and stops at the first bad one, so the user gets one message at a
// time. A limit is checked even when its alarm is switched off, because OK stores both limits
// regardless.
bool CWaterTempDialog::LimitsAreNumbers() {
    const struct {
        QLineEdit* field;
        QCheckBox* alarm;
    } limits[] = {{m_upperText, m_upperAlarm}, {m_lowerText, m_lowerAlarm}};
    for (const auto& limit : limits) {
        double value = 0.0;
        if (uilang::ReadNumberField(limit.field->text(), &value)) continue;
        QString name = limit.alarm->text();
        // The check box label doubles as the field's name in the message; its shortcut marker
        // would otherwise show up there as a plain ampersand.
        name.remove(QLatin1Char('&'));
        m_prompts.MessageBox(uilang::NotANumberMessage(name), QStringLiteral("Marevo"), // notr
                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
        // Focus and selection come after the message, so the next keystroke replaces the bad text.
        limit.field->setFocus();
        limit.field->selectAll();
        return false;
    }
    return true;
}

void CWaterTempDialog::SetUnit(int unitF) {
    // Clicking the button already selected also sends clicked; there is nothing to convert then.
    if (unitF == m_shownUnit) return;
    if (!LimitsAreNumbers()) {
        // A limit that is no number cannot be converted: the unit stays with the texts.
        (m_shownUnit ? m_fahrenheit : m_celsius)->setChecked(true);
        return;
    }
    // A limit left as shown converts from the limit it stands for, so that a switch and back
    // shows and keeps the limit as it was; a typed one from its text.
    for (QLineEdit* field : {m_upperText, m_lowerText}) {
        double celsius = 0.0;
        // The result can be ignored because LimitsAreNumbers has just passed both texts. A limit
        // of 10.04 shows as 10.0, turns into 50.1 in Fahrenheit and comes back as exactly 10.04;
        // converting the text 50.1 would have given about 10.06.
        CWaterTemp::ReadLimit(uilang::ShownNumberOf(field), field->text(), m_shownUnit, &celsius);
        uilang::ShowNumber(field, celsius, CWaterTemp::LimitText(celsius, unitF));
    }
    m_upperUnit->setText(CWaterTemp::UnitText(unitF));
    m_lowerUnit->setText(CWaterTemp::UnitText(unitF));
    // Changed last, since ReadLimit above still needs the unit the old texts were typed in.
    m_shownUnit = unitF;
}

void CWaterTempDialog::accept() {
    if (!LimitsAreNumbers()) return;
    const int unitF = m_fahrenheit->isChecked() ? 1 : 0;
    // Both limits are read into locals first, so a failure on the second cannot leave the object
    // with one new limit and one old.
    double low = 0.0, high = 0.0;
    // The texts are in the unit shown (a refused switch leaves the texts in theirs).
    if (!CWaterTemp::ReadLimit(uilang::ShownNumberOf(m_lowerText), m_lowerText->text(),
                               m_shownUnit, &low) ||
        !CWaterTemp::ReadLimit(uilang::ShownNumberOf(m_upperText), m_upperText->text(),
                               m_shownUnit, &high))
        return; // a limit is not a number: nothing is taken
    // The stored limits are in Celsius whatever the unit, so setting m_unitF here does not alter
    // their meaning.
    m_temp.m_unitF = unitF;
    m_temp.m_alarmLowTemp = low;
    m_temp.m_alarmHighTemp = high;
    m_temp.m_alarmHighOn = m_upperAlarm->isChecked() ? 1 : 0;
    m_temp.m_alarmLowOn = m_lowerAlarm->isChecked() ? 1 : 0;
    // The base class must be named, or the call would run this override again. It closes the
    // dialog as accepted, so it comes after the values are stored.
    QDialog::accept();
}
