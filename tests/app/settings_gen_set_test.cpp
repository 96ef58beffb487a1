// General settings: the depth-unit change, the contour-mode list and the "Settings" dialog's
// exchange and validation, driven headless.
#include "app/gen_set.h"
#include "app/gen_set_dialog.h"
#include "platform/prompts.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

#include "dialog_controls.h"

// Unit 0 is metres and 1 is feet. The expected values are the converted depth plus 0.5, cut toward
// zero: 30 m is 98.43 ft, and 98.93 gives 98; 5 ft is 1.52 m, and 2.02 gives 2. Below zero this is
// not ordinary rounding: -10 ft is -3.048 m and gives -2, not -3.
TEST(CGenSet, DepthRangeConvertsBetweenMetresAndFeet) {
    struct Case {
        int from, to, max, min, expectMax, expectMin;
    };
    const Case cases[] = {
        {0, 1, 30, 3, 98, 10},   // 98.4 and 9.8 round to 98 and 10
        {1, 0, 98, 10, 30, 3},   // and back: 29.9 and 3.0
        {0, 1, 1, 0, 3, 0},      // 3.28 rounds down
        {1, 0, 5, 2, 2, 1},      // 1.52 rounds up, 0.61 up
        {0, 1, 10, -2, 33, 0},   // a negative Min becomes 0
        {1, 0, -10, -10, -2, 0}, // -2.548 truncates toward zero; Max may stay negative
        {0, 0, 30, 3, 30, 3},    // no change of unit
        {1, 1, 30, 3, 30, 3},
        {5, 0, 30, 3, 30, 3},                 // not a unit: nothing to convert from
        {0, 1, INT_MAX, INT_MIN, INT_MAX, 0}, // an absurd range stays within int
    };
    for (const Case& c : cases) {
        CGenSet s;
        s.m_maxDepth = c.max;
        s.m_minDepth = c.min;
        // Only a change between the two known units converts. Equal units, or a starting unit such
        // as 5, leave both numbers as they are. After a conversion Min is held at 0 or above,
        // while Max is only kept within the range of int.
        s.ConvertDepthRange(c.from, c.to);
        EXPECT_EQ(s.m_maxDepth, c.expectMax) << c.from << "->" << c.to << " max " << c.max;
        EXPECT_EQ(s.m_minDepth, c.expectMin) << c.from << "->" << c.to << " min " << c.min;
    }
}

TEST(CGenSet, ContourModeListFollowsTheUnit) {
    // One list serves all the calls, since a refill has to replace the old entries and may depend
    // on the selection left by the call before.
    CGenSet::ComboList list;
    CGenSet::FillContourModeCombo(list, true, 3);
    EXPECT_EQ(list.items,
              (QStringList{"Lock to depth color range", "Fixed spacing: 0.5m", "Fixed spacing: 1m",
                           "Fixed spacing: 2m", "Fixed spacing: 3m", "Fixed spacing: 5m",
                           "Fixed spacing: 10m"}));
    EXPECT_EQ(list.selection, 3);

    // A negative selection keeps the current one across the refill.
    CGenSet::FillContourModeCombo(list, false, -1);
    EXPECT_EQ(list.items,
              (QStringList{"Lock to depth color range", "Fixed spacing: 1ft", "Fixed spacing: 2ft",
                           "Fixed spacing: 3ft", "Fixed spacing: 5ft", "Fixed spacing: 10ft",
                           "Fixed spacing: 30ft"}));
    EXPECT_EQ(list.selection, 3);

    // Seven entries have the indexes 0 to 6, so 7 is one past the end. The result is -1, no
    // selection, rather than the last entry. Passing -1 in has another meaning: keep the current
    // selection.
    CGenSet::FillContourModeCombo(list, false, 7);
    EXPECT_EQ(list.selection, -1);
    CGenSet::FillContourModeCombo(list, true, 0);
    EXPECT_EQ(list.selection, 0);
}

// Gives each test its own settings and prompts, so messages and changes from one test cannot reach
// another.
class GenSetDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A stored profile's values, as the view holds them.
        m_settings.m_latency = 100;
        m_settings.m_coneAngle = 15;
        m_settings.m_maxDepth = 30;
        m_settings.m_minDepth = 3;
        m_settings.m_relPosZ = 40;
        m_settings.m_res3D = 1;
        m_settings.m_mapSizeSetting = 4;
        // Depth in metres is the starting point of the unit tests: 30 and 3 are read as metres and
        // become 98 and 10 in feet.
        m_settings.m_units = 0;
        m_settings.m_unitsDistance = 3;
        m_settings.m_useShoreLine = 1;
        m_settings.m_shorelineSource = 1;
        m_settings.m_contourIntervalSetting = 2;
        m_settings.m_extrapRange = 2;
        m_settings.m_arCtrl = 50;
        m_settings.m_barToggleBits = 4;
    }

    platform::ScriptedPrompts m_prompts;
    CGenSet m_settings;
};

TEST_F(GenSetDialogTest, ShowsTheSettingsAndTakesTheControlsOnOk) {
    GenSetDialog dialog(m_settings, m_prompts);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Settings"));
    // The control names do not always match the fields: LoobW shows m_coneAngle, IntRange sets
    // m_fillLimitSetting and ContourMode sets m_contourIntervalSetting. A renamed control breaks
    // the lookup by name here.
    EXPECT_EQ(Control<QLineEdit>(dialog, "LoobW").text(), QStringLiteral("15"));
    EXPECT_EQ(Control<QComboBox>(dialog, "InternalMapSizeCBox").currentText(),
              QString::fromUtf8("2000 × 2000 m"));
    // The stored value is the position in the list, not a distance: 2 is the third entry, "Fixed
    // spacing: 1m", as 0 is the lock to the color range.
    EXPECT_EQ(Control<QComboBox>(dialog, "ContourMode").currentText(),
              QStringLiteral("Fixed spacing: 1m"));
    EXPECT_EQ(Control<QComboBox>(dialog, "ExtrapRange").currentText(),
              QStringLiteral("25m (82ft)"));
    EXPECT_TRUE(Control<QCheckBox>(dialog, "UseShoreLine").isChecked());
    EXPECT_EQ(Control<QButtonGroup>(dialog, "ShorelineSource").checkedId(), 1);

    // Blanks around a number are ignored, and latency may be negative, so this text is read as
    // -250.
    Control<QLineEdit>(dialog, "Latency").setText(QStringLiteral(" -250 "));
    // 121 is the largest cone angle allowed, as 500 is the largest keel offset in the next line.
    // The refusal test uses 122 and 501, so together they fix both limits as inclusive.
    Control<QLineEdit>(dialog, "LoobW").setText(QStringLiteral("121"));
    Control<QLineEdit>(dialog, "RelPosZ").setText(QStringLiteral("500"));
    Control<QLineEdit>(dialog, "Tilt").setText(QStringLiteral("507"));
    Control<QCheckBox>(dialog, "Halo").setChecked(true);
    Control<QCheckBox>(dialog, "UseShoreLine").setChecked(false);
    Control<QComboBox>(dialog, "IntRange").setCurrentIndex(3);
    Control<QComboBox>(dialog, "ContourMode").setCurrentIndex(6);
    Control<QComboBox>(dialog, "UnitsSpeed").setCurrentIndex(2);
    // The buttons exclude each other, so checking button 0 clears button 1. The id of the checked
    // button is the value stored.
    Control<QButtonGroup>(dialog, "ShorelineSource").button(0)->setChecked(true);
    dialog.accept();

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(m_prompts.Messages().empty());
    EXPECT_EQ(m_settings.m_latency, -250);
    EXPECT_EQ(m_settings.m_coneAngle, 121);
    EXPECT_EQ(m_settings.m_relPosZ, 500);
    EXPECT_EQ(m_settings.m_tilt, 507);
    EXPECT_EQ(m_settings.m_halo, 1);
    EXPECT_EQ(m_settings.m_useShoreLine, 0);
    EXPECT_EQ(m_settings.m_fillLimitSetting, 3);
    EXPECT_EQ(m_settings.m_contourIntervalSetting, 6);
    EXPECT_EQ(m_settings.m_unitsSpeed, 2);
    EXPECT_EQ(m_settings.m_shorelineSource, 0);
    // Untouched fields come back as they were; values without a control are left alone.
    EXPECT_EQ(m_settings.m_maxDepth, 30);
    EXPECT_EQ(m_settings.m_res3D, 1);
    EXPECT_EQ(m_settings.m_unitsDistance, 3);
    EXPECT_EQ(m_settings.m_arCtrl, 50);
    EXPECT_EQ(m_settings.m_barToggleBits, 4);
}

// Text that is not a whole number is reported before any range is considered. That covers "12.5",
// an empty field, which is not taken as 0, and 99999999999, which does not fit an int. Only a
// readable number can get the message with the limits.
TEST_F(GenSetDialogTest, AValueOutOfRangeIsRefusedAndNothingIsTaken) {
    struct Case {
        const char* field;
        const char* text;
        const char* message;
    };
    // Each message names the field it is about first, by the label beside it.
    const Case cases[] = {
        {"LoobW", "122",
         "Transducer > Cone angle [deg]: please enter a whole number between 0 and 121."},
        {"LoobW", "-1",
         "Transducer > Cone angle [deg]: please enter a whole number between 0 and 121."},
        {"RelPosZ", "501",
         "Transducer > Z (Keel offset) [cm]: please enter a whole number between 0 and 500."},
        {"MaxDepth", "12.5", "Depth range > Max: please enter a whole number, such as 2."},
        {"SurveyGridBearing", "",
         "Map > Survey grid inclination (deg): please enter a whole number, such as 2."},
        {"RelPosX", "99999999999", "Transducer > X [cm]: please enter a whole number, such as 2."},
    };
    for (const Case& c : cases) {
        platform::ScriptedPrompts prompts;
        // The copy is taken before the dialog exists, as the dialog is given the settings object
        // itself. All the cases share that object, so a value that slipped through would also
        // spoil the later ones.
        const CGenSet before = m_settings;
        GenSetDialog dialog(m_settings, prompts);
        // A valid change ahead of the refused field must not be taken either.
        Control<QLineEdit>(dialog, "Latency").setText(QStringLiteral("777"));
        Control<QLineEdit>(dialog, c.field).setText(QString::fromLatin1(c.text));
        dialog.accept();

        EXPECT_NE(dialog.result(), QDialog::Accepted) << c.field << " " << c.text;
        ASSERT_EQ(prompts.Messages().size(), 1u) << c.field << " " << c.text;
        EXPECT_EQ(prompts.Messages()[0].text, QString::fromLatin1(c.message));
        EXPECT_EQ(m_settings.m_latency, before.m_latency);
        EXPECT_EQ(m_settings.m_coneAngle, before.m_coneAngle);
        EXPECT_EQ(m_settings.m_relPosZ, before.m_relPosZ);
        EXPECT_EQ(m_settings.m_maxDepth, before.m_maxDepth);
        EXPECT_EQ(m_settings.m_relPosX, before.m_relPosX);
    }
}

// The unit change reads the two depth fields, converts them and writes them back as text, then
// refills the contour list for the new unit. The settings object stays out of this until OK.
TEST_F(GenSetDialogTest, ChangingTheDepthUnitConvertsTheRangeInTheControls) {
    GenSetDialog dialog(m_settings, m_prompts);
    QComboBox& units = Control<QComboBox>(dialog, "Units");
    QComboBox& contour = Control<QComboBox>(dialog, "ContourMode");
    QLineEdit& max = Control<QLineEdit>(dialog, "MaxDepth");
    QLineEdit& min = Control<QLineEdit>(dialog, "MinDepth");

    units.setCurrentIndex(1);
    EXPECT_EQ(max.text(), QStringLiteral("98"));
    EXPECT_EQ(min.text(), QStringLiteral("10"));
    // The position in the list is kept, not the distance, so entry 2 changes from 1m to 2ft.
    EXPECT_EQ(contour.currentIndex(), 2);
    EXPECT_EQ(contour.currentText(), QStringLiteral("Fixed spacing: 2ft"));
    // Only OK changes the settings.
    EXPECT_EQ(m_settings.m_units, 0);
    EXPECT_EQ(m_settings.m_maxDepth, 30);

    // 98 ft is 29.87 m and 10 ft is 3.05 m, so this range returns to 30 and 3. Rounding does not
    // allow that for every number: 2 ft becomes 1 m, which turns back into 3 ft.
    units.setCurrentIndex(0);
    EXPECT_EQ(max.text(), QStringLiteral("30"));
    EXPECT_EQ(min.text(), QStringLiteral("3"));
    EXPECT_EQ(contour.currentText(), QStringLiteral("Fixed spacing: 1m"));

    // An edited range converts as typed.
    min.setText(QStringLiteral("-5"));
    // Min is taken from the field, not from the stored 3: -5 m would be about -16 ft, and a
    // negative Min becomes 0.
    units.setCurrentIndex(1);
    EXPECT_EQ(min.text(), QStringLiteral("0"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(m_settings.m_units, 1);
    // OK stores the number in the field, already in feet. Converting once more on the way out
    // would turn 98 into 322.
    EXPECT_EQ(m_settings.m_maxDepth, 98);
    EXPECT_EQ(m_settings.m_minDepth, 0);
    EXPECT_EQ(m_settings.m_contourIntervalSetting, 2);
}

// By the time of Cancel the fields already show feet. Unit and range must stay together in the
// settings: a stored unit of feet with the old 30 and 3 would mean a different depth range.
TEST_F(GenSetDialogTest, CancelAfterAUnitChangeKeepsTheSettings) {
    const CGenSet before = m_settings;
    GenSetDialog dialog(m_settings, m_prompts);
    Control<QComboBox>(dialog, "Units").setCurrentIndex(1);
    dialog.reject();
    EXPECT_EQ(m_settings.m_units, before.m_units);
    EXPECT_EQ(m_settings.m_maxDepth, before.m_maxDepth);
    EXPECT_EQ(m_settings.m_minDepth, before.m_minDepth);
}

// A refused change must be undone as a whole: the unit goes back to metres and the valid Min stays
// at 3. Otherwise the fields would hold metres under a feet label.
TEST_F(GenSetDialogTest, AUnitChangeOverABadFieldIsRefused) {
    GenSetDialog dialog(m_settings, m_prompts);
    QComboBox& units = Control<QComboBox>(dialog, "Units");
    Control<QLineEdit>(dialog, "MaxDepth").setText(QStringLiteral("deep"));
    units.setCurrentIndex(1);

    // Exactly one message also shows that putting the unit back does not start another conversion,
    // which would run into the same bad field and report it again.
    ASSERT_EQ(m_prompts.Messages().size(), 1u);
    EXPECT_EQ(m_prompts.Messages()[0].text,
              QStringLiteral("Depth range > Max: please enter a whole number, such as 2."));
    EXPECT_EQ(units.currentIndex(), 0);
    EXPECT_EQ(Control<QLineEdit>(dialog, "MinDepth").text(), QStringLiteral("3"));

    // Corrected, the change goes through from metres.
    Control<QLineEdit>(dialog, "MaxDepth").setText(QStringLiteral("30"));
    // The 98 expected here depends on the dialog still regarding metres as the current unit. Had
    // it noted feet during the refused change, the text would stay at 30.
    units.setCurrentIndex(1);
    EXPECT_EQ(Control<QLineEdit>(dialog, "MaxDepth").text(), QStringLiteral("98"));
}

// The list has to fit the stored unit from the moment the dialog is built, without a change of the
// unit box. Index 6 is the last of the seven entries: 30ft here, where metres would show 10m.
TEST_F(GenSetDialogTest, ADepthUnitInFeetShowsTheFeetSpacings) {
    m_settings.m_units = 1;
    m_settings.m_contourIntervalSetting = 6;
    GenSetDialog dialog(m_settings, m_prompts);
    const QComboBox& contour = Control<QComboBox>(dialog, "ContourMode");
    EXPECT_EQ(contour.count(), 7);
    EXPECT_EQ(contour.itemText(1), QStringLiteral("Fixed spacing: 1ft"));
    EXPECT_EQ(contour.currentText(), QStringLiteral("Fixed spacing: 30ft"));
}
