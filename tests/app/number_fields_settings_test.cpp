// The real-number fields of the depth input and the settings dialogs, in English and German: a
// decimal comma or point is read as typed, the value shows with the interface's decimal sign,
// a text that is no number is named in a message with nothing taken, and the profile keeps its
// own numbers.
#include "app/btype.h"
#include "app/btype_dialog.h"
#include "app/data_exchange.h"
#include "app/edit_depth_data.h"
#include "app/edit_depth_dialog.h"
#include "platform/number_fields.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "support/interface_language.h"
#include "support/temp_dir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "dialog_controls.h"

namespace {

using testsupport::Language;

struct TypedReal {
    const char* text;
    bool accepted; // the accepted ones all mean 1.5
};
constexpr TypedReal kTypedReals[] = {
    {"1,5", true},  {"1.5", true},    {" 1,5 ", true},    {"abc", false},
    {"", false},    {"1,2,5", false}, {"1.000,5", false},
};

class NumberFieldSettings : public ::testing::TestWithParam<Language> {
protected:
    void SetUp() override { ASSERT_TRUE(m_language.Ready()); }
    QString Lang(const char* english, const char* german) const {
        return testsupport::InLanguage(GetParam(), english, german);
    }
    QString NotANumber(const char* english, const char* german) const {
        return Lang(english, german) +
               Lang(": please enter a number, such as 1.5.",
                    ": Bitte geben Sie eine Zahl ein, z.\u00A0B. 1,5.");
    }

    testsupport::InterfaceLanguage m_language{GetParam()};
};

} // namespace

TEST_P(NumberFieldSettings, TheHelperReadsEitherSignAndShowsTheInterfacesOwn) {
    for (const TypedReal& typed : kTypedReals) {
        double value = -7.0;
        EXPECT_EQ(uilang::ReadNumberField(QString::fromLatin1(typed.text), &value), typed.accepted)
            << typed.text;
        EXPECT_DOUBLE_EQ(value, typed.accepted ? 1.5 : -7.0) << typed.text;
    }
    for (double shown : {0.75, -12.125, 10000.0, 0.1, 1e-5}) {
        const QString text = uilang::NumberFieldText(shown);
        if (GetParam() == Language::German) {
            EXPECT_FALSE(text.contains(QLatin1Char('.')));
        }
        double back = 0.0;
        ASSERT_TRUE(uilang::ReadNumberField(text, &back)) << text.toStdString();
        EXPECT_EQ(back, shown) << text.toStdString();
    }
    EXPECT_EQ(uilang::NumberFieldText(0.75), Lang("0.75", "0,75"));
}

TEST_P(NumberFieldSettings, EditDepthTakesTheDepthTypedOrNamesTheField) {
    for (const TypedReal& typed : kTypedReals) {
        SCOPED_TRACE(std::string("\"") + typed.text + "\"");
        platform::ScriptedPrompts prompts;
        CEditDepthDlg values;
        values.m_depth = 4.25;
        EditDepthDialog dialog(values, prompts);
        QLineEdit& depth = Control<QLineEdit>(dialog, "Depth");
        EXPECT_EQ(depth.text(), Lang("4.25", "4,25"));
        depth.setText(QString::fromLatin1(typed.text));
        dialog.show();
        dialog.accept();
        if (typed.accepted) {
            EXPECT_TRUE(prompts.Messages().empty());
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_DOUBLE_EQ(values.m_depth, 1.5);
            // Where the interface writes a point, a typed comma shows as one.
            if (GetParam() == Language::English) {
                EXPECT_FALSE(depth.text().contains(','));
            }
            continue;
        }
        ASSERT_EQ(prompts.Messages().size(), 1u);
        EXPECT_EQ(prompts.Messages()[0].text, NotANumber("Depth", "Tiefe"));
        EXPECT_TRUE(dialog.isVisible());
        // The close box discards the text: no message, the dialog closes without OK.
        dialog.close();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(prompts.Messages().size(), 1u);
        EXPECT_NE(dialog.result(), QDialog::Accepted);
    }
}

TEST_P(NumberFieldSettings, ASettingsFieldTakesTheNumberTypedAndTheProfileKeepsItsOwn) {
    for (const TypedReal& typed : kTypedReals) {
        SCOPED_TRACE(std::string("\"") + typed.text + "\"");
        testsupport::TempDir dir;
        platform::Profile profile(dir.file(QStringLiteral("p.ini")));
        profile.WriteProfileInt(platform::kProgramSection, "BTGlobalGainQV", 1000); // its own
        CBType settings;
        settings.ExchangeProfile(profile, true);
        settings.m_displayLayer = 2;
        platform::ScriptedPrompts prompts;
        BTypeDialog dialog(settings, prompts);
        Control<QComboBox>(dialog, "BTColorMap").setCurrentIndex(4);
        QLineEdit& alpha = Control<QLineEdit>(dialog, "BT2DAlpha");
        EXPECT_EQ(alpha.text(), Lang("0.75", "0,75"));
        Control<QLineEdit>(dialog, "BTGlobalGainQV").setText(QString::fromLatin1(typed.text));
        dialog.accept();
        if (typed.accepted) {
            EXPECT_TRUE(prompts.Messages().empty());
            EXPECT_DOUBLE_EQ(settings.m_btGlobalGain, 1.5);
            EXPECT_EQ(settings.m_btColorMap, 4);
        } else {
            ASSERT_EQ(prompts.Messages().size(), 1u);
            // The field is named as the dialog shows it: its group, then its label.
            EXPECT_EQ(prompts.Messages()[0].text,
                      NotANumber("Selvang .dat/.son analysis > Gain",
                                 "Selvang-.dat/.son-Auswertung > Verstärkung"));
            EXPECT_DOUBLE_EQ(settings.m_btGlobalGain, 1.0);
            EXPECT_EQ(settings.m_btColorMap, 1);
        }
        settings.ExchangeProfile(profile, false);
        EXPECT_EQ(profile.GetProfileInt(platform::kProgramSection, "BTGlobalGainQV", 0),
                  typed.accepted ? 1500 : 1000);
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, NumberFieldSettings,
                         ::testing::Values(Language::English, Language::German),
                         [](const auto& info) { return testsupport::LanguageName(info.param); });

// OK on a field whose text nobody touched keeps the stored value bit for bit, though the text
// shows it rounded: every real-number field the settings exchange and the depth input show.
TEST_P(NumberFieldSettings, AnUntouchedFieldKeepsTheStoredValue) {
    struct Row {
        const char* field;
        std::function<double()> run; //!< opens the dialog, closes it with OK untouched
        double stored;
    };
    const auto btype = [](bool alpha, double stored) {
        testsupport::TempDir dir;
        platform::Profile profile(dir.file(QStringLiteral("p.ini")));
        CBType settings;
        settings.ExchangeProfile(profile, true);
        settings.m_displayLayer = 2;
        (alpha ? settings.m_bt2DAlpha : settings.m_btGlobalGain) = stored;
        platform::ScriptedPrompts prompts;
        BTypeDialog dialog(settings, prompts);
        dialog.accept();
        EXPECT_TRUE(prompts.Messages().empty());
        return alpha ? settings.m_bt2DAlpha : settings.m_btGlobalGain;
    };
    // The caller's text: a depth cut to hundredths ("28.49" for 28.4990 ft).
    const auto depth = [](double stored, const char* shown) {
        CEditDepthDlg values;
        values.m_depth = stored;
        values.m_depthText = uilang::WithDecimalSign(QString::fromLatin1(shown));
        platform::ScriptedPrompts prompts;
        EditDepthDialog dialog(values, prompts);
        EXPECT_EQ(Control<QLineEdit>(dialog, "Depth").text(), values.m_depthText);
        dialog.show();
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        return values.m_depth;
    };
    const Row rows[] = {
        {"BT2DAlpha", [&] { return btype(true, 0.1 + 0.2); }, 0.1 + 0.2},
        {"BTGlobalGainQV", [&] { return btype(false, 1.0 / 3.0); }, 1.0 / 3.0},
        {"Depth, feet", [&] { return depth(28.4990, "28.49"); }, 28.4990},
        {"Depth, metres", [&] { return depth(8.6865, "8.68"); }, 8.6865},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.field);
        EXPECT_EQ(row.run(), row.stored);
    }
    // The helper itself: the value while the text is untouched, the number typed once edited.
    QLineEdit field;
    uilang::ShowNumber(&field, 1.0 / 3.0, uilang::FixedFieldText(1.0 / 3.0, 2));
    EXPECT_EQ(field.text(), Lang("0.33", "0,33"));
    double value = 0.0;
    ASSERT_TRUE(uilang::ReadNumber(&field, &value));
    EXPECT_EQ(value, 1.0 / 3.0);
    field.setText(Lang("0.33", "0,33"));
    ASSERT_TRUE(uilang::ReadNumber(&field, &value));
    EXPECT_EQ(value, 1.0 / 3.0); // the same text again is untouched
    field.setText(QStringLiteral("0,5"));
    ASSERT_TRUE(uilang::ReadNumber(&field, &value));
    EXPECT_EQ(value, 0.5);
    // Never grouped: the text reads back.
    EXPECT_EQ(uilang::FixedFieldText(10170.6, 2), Lang("10170.60", "10170,60"));
}

TEST(FieldLabel, AFieldInARowOfSeveralIsNamedByItsOwnLabel) {
    // "Extras": [x] Shading  Light source: [edit]  [x] Background map — the field is "Light
    // source", not the first text of its row.
    QWidget dialog;
    auto* group = new QGroupBox(QStringLiteral("Extras"), &dialog);
    auto* row = new QHBoxLayout(group);
    row->addWidget(new QCheckBox(QStringLiteral("Shading")));
    row->addWidget(new QLabel(QStringLiteral("Light source:")));
    auto* light = new QLineEdit;
    row->addWidget(light);
    row->addWidget(new QCheckBox(QStringLiteral("Background map")));
    auto* first = new QLineEdit;
    row->insertWidget(1, first); // a field right after the check box that enables it
    EXPECT_EQ(dataexchange::FieldLabel(light), QStringLiteral("Extras > Light source"));
    EXPECT_EQ(dataexchange::FieldLabel(first), QStringLiteral("Extras > Shading"));
}
