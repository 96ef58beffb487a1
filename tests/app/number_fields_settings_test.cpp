// The real-number fields of the depth input and the settings dialogs, in English and German: a
// decimal comma or point is read as typed, the value shows with the interface's decimal sign,
// a text that is no number is named in a message with nothing taken, and the profile keeps its
// own numbers.
#include "app/btype.h"
#include "app/btype_dialog.h"
#include "app/edit_depth_data.h"
#include "app/edit_depth_dialog.h"
#include "platform/number_fields.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "support/interface_language.h"
#include "support/temp_dir.h"

#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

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
        // The close box takes the field as OK does, not the last number typed before it.
        depth.setText(QStringLiteral("3"));
        depth.setText(QString::fromLatin1(typed.text));
        dialog.close();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(prompts.Messages().size(), 2u);
        dialog.hide();
    }
}

TEST_P(NumberFieldSettings, ASettingsFieldTakesTheNumberTypedAndTheProfileKeepsItsOwn) {
    for (const TypedReal& typed : kTypedReals) {
        SCOPED_TRACE(std::string("\"") + typed.text + "\"");
        testsupport::TempDir dir;
        platform::Profile profile(dir.file(QStringLiteral("p.ini")));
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
