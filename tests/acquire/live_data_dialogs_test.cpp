// The water-temperature and shift-data dialogs, headless.
#include "acquire/shift_data.h"
#include "acquire/shift_data_dialog.h"
#include "acquire/water_temp.h"
#include "acquire/water_temp_dialog.h"
#include "app/registered_messages.h"
#include "platform/prompts.h"
#include "support/message_recorder.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <string>

// Follows one dialog through a unit switch, a test alarm, a refused OK and an accepted one. The
// steps build on each other: the Fahrenheit texts left by the switch are what the last accept
// converts back.
TEST(WaterTempDialog, UnitSwitchConvertsTheLimitsAndOkStoresCelsius) {
    CWaterTemp temp;
    int alarmsStarted = 0;
    platform::ScriptedPrompts prompts;
    CWaterTempDialog dialog(temp, [&] { ++alarmsStarted; }, prompts);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Water Temp "));
    EXPECT_EQ(dialog.m_celsius->text(), QStringLiteral("Celsius"));
    EXPECT_EQ(dialog.m_upperText->text(), QStringLiteral("20.0"));
    // Selecting the unit rewrites the limits already in the edits: 20.0 * 9 / 5 + 32 gives 68.0,
    // and a lower limit of 10 gives 50.0.
    dialog.m_fahrenheit->click();
    EXPECT_EQ(dialog.m_upperText->text(), QStringLiteral("68.0"));
    EXPECT_EQ(dialog.m_lowerText->text(), QStringLiteral("50.0"));
    EXPECT_EQ(dialog.m_upperUnit->text(), QStringLiteral("\u00B0F"));
    // Converting a second time would turn 68.0 into 154.4, so a click on the selected unit must
    // leave the texts alone.
    dialog.m_fahrenheit->click(); // already selected: nothing changes
    EXPECT_EQ(dialog.m_upperText->text(), QStringLiteral("68.0"));

    dialog.findChild<QPushButton*>(QStringLiteral("TestAlarm"))->click();
    EXPECT_EQ(temp.m_beepCount, 5);
    EXPECT_EQ(alarmsStarted, 1);

    // Text that is no number makes accept give one message and return without closing. The unit is
    // still 0 afterwards, so the refused OK has not stored the Fahrenheit choice either.
    dialog.m_lowerText->setText(QStringLiteral("cold"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Rejected); // stays open
    EXPECT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(temp.m_unitF, 0);

    // The limits are stored in Celsius whatever unit is shown: (41 - 32) * 5 / 9 = 5 and (68 - 32)
    // * 5 / 9 = 20. The comparison allows for rounding in the conversion.
    dialog.m_lowerText->setText(QStringLiteral("41.0"));
    dialog.m_upperAlarm->setChecked(true);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(temp.m_unitF, 1);
    EXPECT_NEAR(temp.m_alarmHighTemp, 20.0, 1e-9);
    EXPECT_NEAR(temp.m_alarmLowTemp, 5.0, 1e-9);
    EXPECT_EQ(temp.m_alarmHighOn, 1);
}

TEST(ShiftDataDialog, EachPressStoresItsCodeAndPostsTheMove) {
    CShiftData data;
    // Hides the four data choice boxes while the step edits stay visible.
    data.m_hideDataChoice = 1;
    testsupport::MessageRecorder view;
    std::vector<int> codes;
    // Reads the direction when the message arrives, not when the button is pressed. Three presses
    // of the same button give 12 three times even if the messages come after the last click.
    view.onMessage = [&](const testsupport::Message&) { codes.push_back(data.m_direction); };
    platform::ScriptedPrompts prompts;
    CShiftDataDialog dialog(data, &view, prompts);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Shift data"));
    // Qt reports children of an unshown dialog as not visible, so without this the hidden checks
    // would pass for the wrong reason.
    dialog.show();
    EXPECT_FALSE(dialog.m_movePositions->isVisible());
    EXPECT_FALSE(dialog.m_moveAddedPositions->isVisible());
    EXPECT_FALSE(dialog.m_moveDepths->isVisible());
    EXPECT_FALSE(dialog.m_moveAddedDepths->isVisible());
    EXPECT_TRUE(dialog.m_positionStep->isVisible());
    dialog.m_positionStep->setText(QStringLiteral("5"));
    dialog.m_depthStep->setText(QStringLiteral("0.25"));
    for (int i = 0; i < 3; ++i) dialog.Button(CShiftDataDialog::East)->click();
    testsupport::ProcessEventsUntil([&] { return codes.size() == 3; });
    EXPECT_EQ(view.Count(UWM_KVR_MOVEDATA), 3);
    EXPECT_EQ(codes, (std::vector<int>{12, 12, 12}));
    EXPECT_EQ(data.m_positionStep, 5);
    EXPECT_DOUBLE_EQ(data.m_depthStep, 0.25);
    // The code is read straight after the click, with no events processed between, so the press
    // itself must store it.
    dialog.Button(CShiftDataDialog::Down)->click();
    EXPECT_EQ(data.m_direction, 16);
    dialog.hide();
}

TEST(ShiftDataDialog, TheFourDataChoicesShowTheirValuesAndAPressTakesThem) {
    CShiftData data;
    data.m_movePositions = 1;
    data.m_moveAddedDepths = 1;
    testsupport::MessageRecorder view;
    platform::ScriptedPrompts prompts;
    CShiftDataDialog dialog(data, &view, prompts);
    dialog.show();
    // Ties a check box to the field behind it, the group and text it must show, and its state at
    // the start. The field is a pointer so that the last loop reads the value stored by the press,
    // not the one at construction.
    struct Choice {
        QCheckBox* box;
        const int* field;
        const char* group;
        const char* text;
        bool checked;
    };
    const Choice choices[] = {
        {dialog.m_movePositions, &data.m_movePositions, "Adjust position", "'Open' data", true},
        {dialog.m_moveAddedPositions, &data.m_moveAddedPositions, "Adjust position", "'Add' data",
         false},
        {dialog.m_moveDepths, &data.m_moveDepths, "Adjust depth", "'Open' data", false},
        {dialog.m_moveAddedDepths, &data.m_moveAddedDepths, "Adjust depth", "'Add' data", true},
    };
    for (const Choice& c : choices) {
        SCOPED_TRACE(std::string(c.group) + " " + c.text);
        ASSERT_NE(c.box, nullptr);
        EXPECT_TRUE(c.box->isVisible());
        EXPECT_EQ(c.box->text(), QString::fromLatin1(c.text));
        auto* group = qobject_cast<QGroupBox*>(c.box->parentWidget());
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->title(), QString::fromLatin1(c.group));
        EXPECT_EQ(c.box->isChecked(), c.checked);
        // Flips each box without pressing anything, so one later press has to carry over all four
        // changes.
        c.box->setChecked(!c.checked);
    }
    // A box that started checked must now give 0 and one that started clear must give 1:
    // m_movePositions goes from 1 to 0, m_moveDepths from 0 to 1.
    dialog.Button(CShiftDataDialog::Up)->click();
    for (const Choice& c : choices) EXPECT_EQ(*c.field, c.checked ? 0 : 1) << c.group << c.text;
    dialog.hide();
}
