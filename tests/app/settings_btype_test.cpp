// Bottom-type settings: thousandths that survive a load and save, and the "Bottom type
// settings" dialog's exchange and ranges, driven headless.
#include "app/btype.h"
#include "app/btype_dialog.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "support/temp_dir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

#include "dialog_controls.h"

using platform::kProgramSection;

// Loading divides the stored integer by 1000 and saving goes through ToThousandths, so each number
// has to come back exactly. Otherwise a setting would creep down by a thousandth with every start
// and exit of the program.
TEST(CBType, StoredThousandthsSurviveALoadAndSave) {
    // 1001 / 1000 times 1000 is 1000.999...; plain truncation would store 1000.
    testsupport::TempDir dir;
    platform::Profile profile(dir.file(QStringLiteral("p.ini")));
    for (int stored : {1001, 1003, 290, 100, 749, 10, 9999999, 10000000}) {
        // The same number goes into both keys, although 10000000 means an alpha of 10000, far
        // above the 1 the dialog allows. The profile exchange does not limit values; the range
        // check belongs to the dialog.
        profile.WriteProfileInt(kProgramSection, "BT2DAlpha", stored);
        profile.WriteProfileInt(kProgramSection, "BTGlobalGainQV", stored);
        CBType bt;
        // The flag gives the direction: true loads from the profile, false saves to it. The load
        // must come first, as a save would overwrite the stored number with the fresh object's
        // value.
        bt.ExchangeProfile(profile, true);
        bt.ExchangeProfile(profile, false);
        EXPECT_EQ(profile.GetProfileInt(kProgramSection, "BT2DAlpha", 0), stored);
        EXPECT_EQ(profile.GetProfileInt(kProgramSection, "BTGlobalGainQV", 0), stored);
    }
    // Fractions of a thousandth are still cut off.
    EXPECT_EQ(CBType::ToThousandths(0.7499), 749);
    // The cut goes toward zero on both sides: 10.5 gives 10, and -1.5 gives -1 where rounding down
    // would give -2. Any allowance for 1000.999... has to stay small enough that 749.9 still gives
    // 749.
    EXPECT_EQ(CBType::ToThousandths(0.0105), 10);
    EXPECT_EQ(CBType::ToThousandths(-0.0015), -1);
}

// Starts each test from the settings that a profile without entries yields, so the numbers
// expected below, such as a hardness range of 0 to 100 and a gain of 1, are the program's
// defaults.
class BTypeDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder and the profile live only as long as SetUp. That is enough, since the tests
        // work on the loaded values and do not go back to the file.
        testsupport::TempDir dir;
        platform::Profile profile(dir.file(QStringLiteral("p.ini")));
        m_settings.ExchangeProfile(profile, true); // the defaults
        // Set apart from the defaults so that the exchange test can see that OK leaves the layer
        // choice alone.
        m_settings.m_displayLayer = 2;
    }

    platform::ScriptedPrompts m_prompts;
    CBType m_settings;
};

TEST_F(BTypeDialogTest, ShowsTheSettingsAndTakesTheControlsOnOk) {
    BTypeDialog dialog(m_settings, m_prompts);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Bottom type settings"));
    EXPECT_EQ(Control<QComboBox>(dialog, "BTColorMap").currentText(), QStringLiteral("Palette 1"));
    EXPECT_EQ(Control<QComboBox>(dialog, "BTColorMapW").currentText(),
              QStringLiteral("Vegetation palette 1"));
    EXPECT_EQ(Control<QComboBox>(dialog, "BTColorMapW").itemText(9), QStringLiteral("Custom 3"));
    EXPECT_EQ(Control<QLineEdit>(dialog, "BT2DAlpha").text(), QStringLiteral("0.75"));
    // Alpha is hidden from the user, yet its field is filled and read back like the others. A
    // wrong text in it can therefore still stop OK, as the refusal test shows.
    EXPECT_TRUE(Control<QLineEdit>(dialog, "BT2DAlpha").isHidden());
    EXPECT_EQ(Control<QLineEdit>(dialog, "BTGlobalGainQV").text(), QStringLiteral("1"));
    EXPECT_TRUE(Control<QCheckBox>(dialog, "BTHideBelowMin").isChecked());

    Control<QComboBox>(dialog, "BTColorMap").setCurrentIndex(6);
    // 100000 and -10000 are the two ends of the hardness range, and both must be accepted. The
    // refusal test takes the next numbers outward, 100001 and -10001.
    Control<QLineEdit>(dialog, "BTMaxRangeH").setText(QStringLiteral("100000"));
    Control<QLineEdit>(dialog, "BTMinRangeH").setText(QStringLiteral("-10000"));
    Control<QLineEdit>(dialog, "BTMaxRangeW").setText(QStringLiteral("250000")); // no range
    // Exponent notation counts as a number: 2.5e1 is read as 25, well inside the gain's range of
    // 0.01 to 10000.
    Control<QLineEdit>(dialog, "BTGlobalGainQV").setText(QStringLiteral("2.5e1"));
    Control<QCheckBox>(dialog, "BTSaltWaterQV").setChecked(true);
    Control<QCheckBox>(dialog, "BT2DLayering").setChecked(false);
    dialog.accept();

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(m_prompts.Messages().empty());
    EXPECT_EQ(m_settings.m_btColorMap, 6);
    EXPECT_EQ(m_settings.m_btMaxRangeH, 100000);
    EXPECT_EQ(m_settings.m_btMinRangeH, -10000);
    EXPECT_EQ(m_settings.m_btMaxRangeW, 250000);
    EXPECT_DOUBLE_EQ(m_settings.m_btGlobalGain, 25.0);
    EXPECT_DOUBLE_EQ(m_settings.m_bt2DAlpha, 0.75);
    EXPECT_EQ(m_settings.m_btSaltWater, 1);
    EXPECT_EQ(m_settings.m_bt2DLayering, 0);
    EXPECT_EQ(m_settings.m_displayLayer, 2);
}

// Two kinds of refusal are told apart. A number beyond its limits gets a message with the range,
// while a text that cannot be read as a number, such as "1,2,5", gets one with an example.
TEST_F(BTypeDialogTest, AValueOutOfRangeIsRefusedAndNothingIsTaken) {
    struct Case {
        const char* field;
        const char* text;
        const char* message;
        const char* named; //!< the field as the message names it
    };
    const Case cases[] = {
        // Every message names the field first.
        {"BTMaxRangeH", "100001",
         "Bottom hardness > Max: please enter a whole number between -10000 and 100000.", nullptr},
        {"BTMinRangeH", "-10001",
         "Bottom hardness > Min: please enter a whole number between -10000 and 100000.", nullptr},
        {"BTGlobalGainQV", "0.009",
         "Selvang .dat/.son analysis > Gain: please enter a number between 0.01 and 10000.",
         nullptr},
        {"BTGlobalGainQV", "10000.5",
         "Selvang .dat/.son analysis > Gain: please enter a number between 0.01 and 10000.",
         nullptr},
        // A text that is no number names the field itself, with the decimal sign to use.
        {"BTGlobalGainQV", "1,2,5",
         "Selvang .dat/.son analysis > Gain: please enter a number, such as 1.5.", nullptr},
        {"BT2DAlpha", "1.01",
         "Selvang .dat/.son analysis > Alpha: please enter a number between 0.1 and 1.", nullptr},
    };
    for (const Case& c : cases) {
        // Fresh prompts and a fresh dialog for each case keep the message count at one and stop
        // the bad text of one case from reaching the next.
        platform::ScriptedPrompts prompts;
        BTypeDialog dialog(m_settings, prompts);
        // This change is valid by itself. The colour map must still be 1 after the refusal, which
        // shows that OK takes all the fields or none.
        Control<QComboBox>(dialog, "BTColorMap").setCurrentIndex(4);
        Control<QLineEdit>(dialog, c.field).setText(QString::fromLatin1(c.text));
        dialog.accept();

        EXPECT_NE(dialog.result(), QDialog::Accepted) << c.field << " " << c.text;
        ASSERT_EQ(prompts.Messages().size(), 1u) << c.field << " " << c.text;
        EXPECT_EQ(prompts.Messages()[0].text,
                  c.named ? QString::fromLatin1(c.message) + "\r\nField: " + QString::fromLatin1(c.named)
                          : QString::fromLatin1(c.message));
        EXPECT_EQ(m_settings.m_btColorMap, 1);
        EXPECT_EQ(m_settings.m_btMaxRangeH, 100);
        EXPECT_EQ(m_settings.m_btMinRangeH, 0);
        EXPECT_DOUBLE_EQ(m_settings.m_btGlobalGain, 1.0);
        EXPECT_DOUBLE_EQ(m_settings.m_bt2DAlpha, 0.75);
    }
}

// A stored alpha is treated differently from a typed one: 1.01 put into the field is refused, but
// a stored 0 is raised to 0.1, the lower end of the range, without a message.
TEST_F(BTypeDialogTest, AStoredAlphaOutOfRangeDoesNotBlockOk) {
    // The user cannot see alpha; a profile value of 0 must not refuse every OK.
    m_settings.m_bt2DAlpha = 0.0;
    BTypeDialog dialog(m_settings, m_prompts);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(m_prompts.Messages().empty());
    EXPECT_DOUBLE_EQ(m_settings.m_bt2DAlpha, 0.1);
}
