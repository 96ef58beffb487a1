// The real-number fields of the tide, shift-data and water-temperature dialogs, in English and
// German: a decimal comma or point is read as typed, the value shows with the interface's
// decimal sign, and a text that is no number is named in a message while the dialog stays open
// with nothing taken and nothing moved.
#include "acquire/import_convert.h"
#include "acquire/shift_data.h"
#include "acquire/shift_data_dialog.h"
#include "acquire/tide_corr.h"
#include "acquire/tide_corr_dialog.h"
#include "acquire/water_temp.h"
#include "acquire/water_temp_dialog.h"
#include "app/data_exchange.h"
#include "app/records.h"
#include "app/registered_messages.h"
#include "platform/clock.h"
#include "platform/number_fields.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "support/interface_language.h"
#include "support/message_recorder.h"
#include "support/temp_dir.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using testsupport::InLanguage;
using testsupport::Language;

// What a user may type into a real-number field; the accepted ones all mean 1.5.
struct TypedNumber {
    const char* text;
    // One table drives the tide, shift-data depth and water-temperature tests, so these dialogs
    // must agree on which texts are numbers.
    bool accepted;
};
// Blanks around the number are dropped. Two separators refuse the whole text, whether alike as in
// "1,2,5" or mixed as in "1.000,5", so a grouping point is not accepted.
constexpr TypedNumber kTypedNumbers[] = {
    {"1,5", true},  {"1.5", true},    {" 1,5 ", true},    {"abc", false},
    {"", false},    {"1,2,5", false}, {"1.000,5", false},
};

// Runs each test once per interface language, the test parameter. Prompts and profile belong to
// the fixture, while the tests make their settings objects and dialogs afresh, so messages add up
// within one test but settings do not carry over from row to row.
class NumberFieldDialogs : public ::testing::TestWithParam<Language> {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_language.Ready());
        ASSERT_TRUE(m_dir.isValid());
        // Made here and not in the member list because the directory has to be checked first; the
        // profile needs a path inside it.
        m_profile = std::make_unique<platform::Profile>(m_dir.file(QStringLiteral("p.ini")));
    }
    // Picks the expected text for the language of this run, so one expectation serves both.
    QString Lang(const char* english, const char* german) const {
        return InLanguage(GetParam(), english, german);
    }
    //! The one message shown since the last call, empty when none or more were shown.
    QString TakeMessage() {
        // The recorder's list only grows here, and m_seen is its length at the last call. With 2
        // seen and 3 held the third text is returned; with 4 held the result is empty, so a
        // comparison with an expected message fails when a refusal is announced twice.
        const auto& shown = m_prompts.Messages();
        QString text = shown.size() == m_seen + 1 ? shown.back().text : QString();
        // Moved on even when the text returned is empty, so that old messages are not counted
        // again by the next call.
        m_seen = shown.size();
        return text;
    }

    // Declared first: the language is set before any other member exists and outlives them all.
    testsupport::InterfaceLanguage m_language{GetParam()};
    testsupport::TempDir m_dir;
    platform::ScriptedPrompts m_prompts;
    platform::ManualClock m_clock;
    std::unique_ptr<platform::Profile> m_profile;
    std::size_t m_seen = 0;
};

} // namespace

TEST_P(NumberFieldDialogs, TideCorrectionTakesTheNumberTypedOrSaysWhichFieldIsWrong) {
    for (const TypedNumber& typed : kTypedNumbers) {
        SCOPED_TRACE(std::string("\"") + typed.text + "\"");
        // A fresh object for every text, so that a 1.5 accepted in one row cannot pass for the
        // result of the next.
        CTideCorr tide;
        tide.Attach(m_prompts, m_clock, *m_profile);
        tide.m_showCurrentLevel = 1;
        // Differs from both 0 and 1.5, which lets the checks below tell a kept value from a
        // cleared or a newly taken one.
        tide.m_correction1 = 0.25;
        TideCorrDialog dialog(tide, m_prompts);
        dialog.show();
        auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("TideCorrection1"));
        // The field shows two decimals behind a leading blank; the accepted texts with blanks
        // around them show that such a text can be read back.
        EXPECT_EQ(field->text(), Lang(" 0.25", " 0,25"));
        // The mode is changed together with the number. A refused number must hold back this
        // choice as well, which the check for mode 0 below proves.
        dialog.findChild<QRadioButton*>(QStringLiteral("TideCorrMode1"))->setChecked(true);
        field->setText(QString::fromLatin1(typed.text));
        dialog.accept();

        // Carries the result on to a sounding: the correction is subtracted, so 10.0 becomes 8.5
        // with the accepted 1.5 and 9.75 with the kept 0.25.
        CBvDataArray soundings(1);
        soundings[0].depth = 10.0f;
        import::ApplyFixedTide(soundings, tide.m_correction1);
        if (typed.accepted) {
            EXPECT_TRUE(TakeMessage().isEmpty());
            EXPECT_FALSE(dialog.isVisible());
            EXPECT_EQ(tide.m_mode, 1);
            EXPECT_DOUBLE_EQ(tide.m_correction1, 1.5);
            EXPECT_FLOAT_EQ(soundings[0].depth, 8.5f);
            // A second dialog on the same object shows what was stored, not what was typed: "1,5"
            // comes back with two decimals and the interface's own sign.
            TideCorrDialog again(tide, m_prompts);
            EXPECT_EQ(again.findChild<QLineEdit*>(QStringLiteral("TideCorrection1"))->text(),
                      Lang(" 1.50", " 1,50"));
            continue;
        }
        EXPECT_EQ(TakeMessage(), Lang("Correction: please enter a number, such as 1.5.",
                                      "Korrektur: Bitte geben Sie eine Zahl ein, z.\u00A0B. 1,5."));
        EXPECT_TRUE(dialog.isVisible());
        // The refused text stays as typed, so the user can correct it instead of starting again.
        EXPECT_EQ(field->text(), QString::fromLatin1(typed.text));
        // Escape and the close box take the fields as Enter does: refused the same way.
        dialog.reject();
        EXPECT_EQ(TakeMessage(), Lang("Correction: please enter a number, such as 1.5.",
                                      "Korrektur: Bitte geben Sie eine Zahl ein, z.\u00A0B. 1,5."));
        dialog.close();
        // The third way out, after accept() and reject(), gives its own message. The wording was
        // compared twice already, so here it is enough that exactly one appeared.
        EXPECT_FALSE(TakeMessage().isEmpty());
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(tide.m_mode, 0);
        EXPECT_DOUBLE_EQ(tide.m_correction1, 0.25);
        EXPECT_FLOAT_EQ(soundings[0].depth, 9.75f);
        // Takes the dialog down without accept(), reject() or close(), each of which would refuse
        // once more and leave a message for the next row to trip over.
        dialog.hide();
    }
}

TEST_P(NumberFieldDialogs, TideCorrectionInFeetAndTheOffsetReadTheComma) {
    CTideCorr tide;
    tide.Attach(m_prompts, m_clock, *m_profile);
    tide.m_showCurrentLevel = 1;
    // Shows and reads the fields in feet, while the stored values stay in metres.
    tide.m_metricDisplay = 0;
    {
        TideCorrDialog dialog(tide, m_prompts);
        dialog.findChild<QRadioButton*>(QStringLiteral("TideCorrMode1"))->setChecked(true);
        dialog.findChild<QLineEdit*>(QStringLiteral("TideCorrection1"))
            ->setText(QStringLiteral("1,5"));
        dialog.accept();
    }
    // 1.5 ft, not 1 ft: 0.4572 m kept to whole centimetres, shown again as what it reads back.
    EXPECT_DOUBLE_EQ(tide.m_correction1, 0.46);
    {
        TideCorrDialog dialog(tide, m_prompts);
        const QString shown =
            dialog.findChild<QLineEdit*>(QStringLiteral("TideCorrection1"))->text();
        // 0.46 m / 0.3048 is 1.509 ft, hence 1.51 and not the 1.50 that was typed.
        EXPECT_EQ(shown, Lang(" 1.51", " 1,51"));
        double metres = 0.0;
        // The false asks for feet: 1.51 x 0.3048 is 0.4602 m, which rounds to the stored 0.46.
        // Showing and reading therefore do not drift apart.
        ASSERT_TRUE(CTideCorr::ReadValue(shown, false, &metres));
        EXPECT_DOUBLE_EQ(metres, 0.46);
    }

    TideCorrDialog dialog(tide, m_prompts);
    dialog.show();
    dialog.findChild<QRadioButton*>(QStringLiteral("TideCorrMode2"))->setChecked(true);
    // Starts like a number but ends in a letter. The whole text has to be refused, not read as 0.5
    // up to the "x".
    dialog.findChild<QLineEdit*>(QStringLiteral("TideCorrection2Offset"))
        ->setText(QStringLiteral("0,5x"));
    dialog.accept();
    EXPECT_EQ(TakeMessage(), Lang("Use offset: please enter a number, such as 1.5.",
                                  "Versatz verwenden: Bitte geben Sie eine Zahl ein, z.\u00A0B. 1,5."));
    EXPECT_TRUE(dialog.isVisible());
    // Mode 1 was stored by the first dialog of this test; the switch to mode 2 is dropped along
    // with the bad offset.
    EXPECT_EQ(tide.m_mode, 1);
    EXPECT_DOUBLE_EQ(tide.m_correction2Offset, 0.0);
    dialog.hide();
}

TEST_P(NumberFieldDialogs, ShiftDataMovesByTheStepTypedOrNotAtAll) {
    for (const TypedNumber& typed : kTypedNumbers) {
        SCOPED_TRACE(std::string("\"") + typed.text + "\"");
        CShiftData data;
        data.m_depthStep = 0.25;
        testsupport::MessageRecorder view;
        CShiftDataDialog dialog(data, &view, m_prompts);
        EXPECT_EQ(dialog.m_depthStep->text(), Lang("0.25", "0,25"));
        // A good step is pressed first in every row. That gives one move and a stored 2, against
        // which a wrongly repeated move or a changed step would show.
        dialog.m_depthStep->setText(QStringLiteral("2"));
        dialog.Button(CShiftDataDialog::Down)->click();
        dialog.m_depthStep->setText(QString::fromLatin1(typed.text));
        dialog.Button(CShiftDataDialog::Down)->click();
        // The messages arrive through the event loop. The result is not checked here, because a
        // refused row never reaches two moves: it uses up the 200 ms, which gives a stray second
        // move time to arrive.
        testsupport::ProcessEventsUntil([&] { return view.Count(UWM_KVR_MOVEDATA) == 2; }, 200);
        if (typed.accepted) {
            EXPECT_TRUE(TakeMessage().isEmpty());
            EXPECT_EQ(view.Count(UWM_KVR_MOVEDATA), 2);
            EXPECT_DOUBLE_EQ(data.m_depthStep, 1.5);
            continue;
        }
        // Not a second move by the step before.
        EXPECT_EQ(TakeMessage(), Lang("Adjust depth: please enter a number, such as 1.5.",
                                      "Tiefe anpassen: Bitte geben Sie eine Zahl ein, z.\u00A0B. 1,5."));
        EXPECT_EQ(view.Count(UWM_KVR_MOVEDATA), 1);
        EXPECT_DOUBLE_EQ(data.m_depthStep, 2.0);
    }
}

TEST_P(NumberFieldDialogs, ShiftDataPositionStepIsAWholeNumber) {
    // Two refusals are told apart: "1,5" is no whole number at all, whereas "-2" and "100001" are
    // whole numbers outside the range. 100000 itself is still accepted.
    const struct {
        const char* text;
        int step; // -1: refused
        bool range; // refused as outside 0 to 100000, not as no whole number
    } cases[] = {{" 3 ", 3, false},    {"1,5", -1, false},   {"1.5", -1, false},
                 {"abc", -1, false},   {"", -1, false},      {"-2", -1, true},
                 {"100000", 100000, false}, {"100001", -1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        CShiftData data;
        // No row of the table types 7, so finding it afterwards means that the step was not
        // touched.
        data.m_positionStep = 7;
        testsupport::MessageRecorder view;
        CShiftDataDialog dialog(data, &view, m_prompts);
        dialog.m_positionStep->setText(QString::fromLatin1(c.text));
        dialog.Button(CShiftDataDialog::North)->click();
        // Waits for the single move; in a refused row the time runs out and the count below must
        // still be 0.
        testsupport::ProcessEventsUntil([&] { return view.Count(UWM_KVR_MOVEDATA) == 1; }, 200);
        if (c.step >= 0) {
            EXPECT_TRUE(TakeMessage().isEmpty());
            EXPECT_EQ(view.Count(UWM_KVR_MOVEDATA), 1);
            EXPECT_EQ(data.m_positionStep, c.step);
            continue;
        }
        EXPECT_EQ(TakeMessage(),
                  c.range ? Lang("Adjust position: please enter a whole number between 0 and "
                                 "100000.",
                                 "Position anpassen: Bitte geben Sie eine ganze Zahl zwischen 0 "
                                 "und 100\u00A0000 ein.")
                          : Lang("Adjust position: please enter a whole number, such as 2.",
                                 "Position anpassen: Bitte geben Sie eine ganze Zahl ein, z.\u00A0B. "
                                 "2."));
        EXPECT_EQ(view.Count(UWM_KVR_MOVEDATA), 0);
        EXPECT_EQ(data.m_positionStep, 7);
        // The direction of the button pressed is not noted either, so a refused press leaves no
        // half of a move behind.
        EXPECT_EQ(data.m_direction, 0);
    }
}

// A bound of five digits or more is grouped as every number of a message is ("100 000" in German).
TEST_P(NumberFieldDialogs, RangeMessagesWriteTheirBoundsAsTheInterfaceWritesNumbers) {
    // Both rules in one message: 0.01 takes the interface's decimal sign, and 10000 is grouped in
    // German with a no-break space but left whole in English.
    EXPECT_EQ(uilang::NumberRangeMessage(QStringLiteral("Gain"), 0.01, 10000),
              Lang("Gain: please enter a number between 0.01 and 10000.",
                   "Gain: Bitte geben Sie eine Zahl zwischen 0,01 und 10\u00A0000 ein."));
    // The minus sign stays in front of the first group, and a negative bound is grouped like a
    // positive one.
    EXPECT_EQ(uilang::WholeNumberRangeMessage(QStringLiteral("Max"), -10000, 100000),
              Lang("Max: please enter a whole number between -10000 and 100000.",
                   "Max: Bitte geben Sie eine ganze Zahl zwischen -10\u00A0000 und 100\u00A0000 "
                   "ein."));
    EXPECT_EQ(dataexchange::IntRangeMessage(0, 65535),
              Lang("Please enter an integer between 0 and 65535.",
                   "Bitte geben Sie eine ganze Zahl zwischen 0 und 65\u00A0535 ein."));
    // 2500 has only four digits and so stays ungrouped in German too.
    EXPECT_EQ(dataexchange::RealRangeMessage(0.5, 2500),
              Lang("Please enter a number between 0.5 and 2500.",
                   "Bitte geben Sie eine Zahl zwischen 0,5 und 2500 ein."));
}

TEST_P(NumberFieldDialogs, WaterTemperatureAlarmIsTheNumberTypedInEitherUnit) {
    for (const TypedNumber& typed : kTypedNumbers) {
        SCOPED_TRACE(std::string("\"") + typed.text + "\"");
        CWaterTemp temp;
        CWaterTempDialog dialog(temp, [] {}, m_prompts);
        dialog.show();
        // The limits are shown with one decimal; 20.0 and 10.0 are those of a new object.
        EXPECT_EQ(dialog.m_upperText->text(), Lang("20.0", "20,0"));
        dialog.m_upperText->setText(QString::fromLatin1(typed.text));
        // The unit switch converts the limits, or refuses while one is no number.
        dialog.m_fahrenheit->click();
        if (typed.accepted) {
            EXPECT_TRUE(TakeMessage().isEmpty());
            // 1.5 x 9 / 5 + 32 = 34.7, and the untouched lower limit goes from 10.0 to 50.0 by the
            // same rule.
            EXPECT_EQ(dialog.m_upperText->text(), Lang("34.7", "34,7"));
            EXPECT_EQ(dialog.m_lowerText->text(), Lang("50.0", "50,0"));
            dialog.accept();
            EXPECT_FALSE(dialog.isVisible());
            // Only the unit flag changes with the display. The limits remain in degrees Celsius,
            // so 34.7 on the screen is stored as about 1.5.
            EXPECT_EQ(temp.m_unitF, 1);
            // The tolerance leaves room for a value taken from the Fahrenheit text: half of its
            // last decimal, 0.05 °F, is 0.028 °C.
            EXPECT_NEAR(temp.m_alarmHighTemp, 1.5, 0.03);
            EXPECT_NEAR(temp.m_alarmLowTemp, 10.0, 1e-9);
            continue;
        }
        const QString message = Lang("Upper Alarm: please enter a number, such as 1.5.",
                                     "Oberer Alarm: Bitte geben Sie eine Zahl ein, z.\u00A0B. 1,5.");
        EXPECT_EQ(TakeMessage(), message);
        // The button was clicked, but the choice goes back to Celsius, so the buttons keep
        // agreeing with the unit of the numbers beside them.
        EXPECT_TRUE(dialog.m_celsius->isChecked());
        EXPECT_EQ(dialog.m_upperUnit->text(), QStringLiteral("\u00B0C"));
        // This limit was a good number, yet it is not converted: either both change unit or
        // neither does.
        EXPECT_EQ(dialog.m_lowerText->text(), Lang("10.0", "10,0"));
        dialog.accept();
        EXPECT_EQ(TakeMessage(), message);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(temp.m_unitF, 0);
        EXPECT_DOUBLE_EQ(temp.m_alarmHighTemp, 20.0);
        dialog.hide();
    }
}

// Also covers the test defined after it, because googletest pairs the tests of a fixture with its
// instantiations when the program starts. The last argument puts the language's name into the test
// name.
INSTANTIATE_TEST_SUITE_P(BothLanguages, NumberFieldDialogs,
                         ::testing::Values(Language::English, Language::German),
                         [](const auto& info) { return testsupport::LanguageName(info.param); });

// OK on a field whose text nobody touched keeps the stored value bit for bit, whatever the text
// shows of it (one decimal, hundredths, another unit): one row per number field of these
// dialogs. Before, each took back the value of its rounded text.
TEST_P(NumberFieldDialogs, AnUntouchedFieldKeepsTheStoredValue) {
    struct Row {
        const char* field;
        std::function<double()> run; //!< opens the dialog, closes it with OK untouched
        // Compared for equality with what run() returns, without a tolerance.
        double stored;
    };
    // Puts the same number into both tide values and returns the one that belongs to the mode, so
    // a single function serves the fixed and the offset rows.
    const auto tide = [&](int mode, bool metric, double stored) {
        CTideCorr t;
        t.Attach(m_prompts, m_clock, *m_profile);
        t.m_metricDisplay = metric ? 1 : 0;
        t.m_mode = mode;
        t.m_correction1 = t.m_correction2Offset = stored;
        t.m_useTC2Offset = 1;
        TideCorrDialog dialog(t, m_prompts);
        dialog.show();
        dialog.accept();
        return mode == 1 ? t.m_correction1 : t.m_correction2Offset;
    };
    // unitSwitch: °C → °F → °C before OK.
    const auto water = [&](bool upper, bool fahrenheit, bool unitSwitch, double stored) {
        CWaterTemp w;
        w.m_unitF = fahrenheit ? 1 : 0;
        (upper ? w.m_alarmHighTemp : w.m_alarmLowTemp) = stored;
        CWaterTempDialog dialog(w, {}, m_prompts);
        dialog.show();
        // Goes to the other unit and back, so both texts are rewritten twice without a keystroke.
        // This must not count as an edit.
        if (unitSwitch) {
            (fahrenheit ? dialog.m_celsius : dialog.m_fahrenheit)->click();
            (fahrenheit ? dialog.m_fahrenheit : dialog.m_celsius)->click();
        }
        dialog.accept();
        return upper ? w.m_alarmHighTemp : w.m_alarmLowTemp;
    };
    const auto shift = [&](double stored) {
        CShiftData data;
        data.m_depthStep = stored;
        QObject view;
        CShiftDataDialog dialog(data, &view, m_prompts);
        // Pressing a move button takes the depth step from its field, so it plays the part OK has
        // in the other two dialogs.
        dialog.Button(CShiftDataDialog::Up)->click();
        return data.m_depthStep;
    };
    // Each number has more digits than its field shows: 0.123 appears as 0.12 and 4.04 as 4.0. A
    // value read back from the text would therefore differ from the stored one.
    const Row rows[] = {
        {"tide fixed, metres", [&] { return tide(1, true, 0.123); }, 0.123},
        {"tide fixed, feet", [&] { return tide(1, false, 0.1234); }, 0.1234},
        {"tide offset, metres", [&] { return tide(2, true, -0.456); }, -0.456},
        {"water upper, C", [&] { return water(true, false, false, 18.55); }, 18.55},
        {"water lower, C", [&] { return water(false, false, false, 4.04); }, 4.04},
        {"water upper, C to F and back", [&] { return water(true, false, true, 18.55); }, 18.55},
        {"water lower, F to C and back", [&] { return water(false, true, true, 4.04); }, 4.04},
        {"water upper, F", [&] { return water(true, true, false, 18.55); }, 18.55},
        {"shift depth step", [&] { return shift(0.123); }, 0.123},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.field);
        EXPECT_EQ(row.run(), row.stored);
        TakeMessage(); // the tide table's offset without a table turns the mode off, saying so
    }
}
