/*
 * Checks how CUILanguage settles on a language and what follows from the choice, against
 * translation files each test writes into its own temporary folder. A test lays out satellites,
 * the profile's LanguageId and a made-up environment, runs SetEnvironment and then ChooseLanguage,
 * and reads back the identifier, the texts or the locale. Objects built with the third argument
 * false keep their language to themselves and are queried directly. The others install it for the
 * program, so uilang::Text and QLocale show the effect until the object is destroyed.
 */
#include "app/ui_language.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "qm_fixture.h"
#include "support/temp_dir.h"

#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>

#include <tuple>

using uilang::LangId;

namespace {

// Serves as lookup key and as expected English result: a satellite without this message gives the
// key back unchanged. The German prompt is found only while this matches the text the language
// code looks up, letter for letter.
constexpr const char* kRestart = "Please restart Marevo to change language";

class UILanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // The slash matters because file names are appended directly, as in m_folder + "Marevo" +
        // "DEU" + ".qm".
        m_folder = m_dir.path() + "/";
    }
    // Writes one satellite that names its language and, only when restart is given, holds that
    // single message. A failed ASSERT_TRUE leaves just this helper, so the calling test runs on
    // without the file.
    void Satellite(const QString& abbreviation, const QString& language,
                   const QString& restart = {}) {
        std::vector<qmfixture::Message> messages;
        if (!restart.isEmpty()) messages.push_back({uilang::kTextContext, kRestart, restart});
        ASSERT_TRUE(
            qmfixture::WriteQm(m_folder + "Marevo" + abbreviation + ".qm", language, messages));
    }
    // Builds an environment that doesn't depend on the machine running the test. The locale file
    // lies in the temporary folder and is absent unless a test writes it, so by default that
    // source yields nothing.
    uilang::LanguageEnvironment Env(const QString& language, const QString& lang = {}) {
        uilang::LanguageEnvironment env;
        env.language = language;
        env.lang = lang;
        env.systemLocaleFile = m_folder + "locale";
        return env;
    }

    // Must stay declared before m_profile, whose initializer asks it for a path; members are
    // initialized in declaration order. m_folder is filled only in SetUp.
    testsupport::TempDir m_dir;
    QString m_folder;
    platform::Profile m_profile{m_dir.file("profile.ini")};
};

} // namespace

// An identifier holds the primary language in its low ten bits and the sublanguage above them:
// 0x407 is primary 0x07 with sublanguage 1, and 0xC07 is the same primary with sublanguage 3.
// Names that stand for no language give 0. An unknown identifier gives an empty abbreviation and
// its decimal value as name, 0x7777 being 30583.
TEST(LanguageTable, IdentifiersLocaleNamesAndAbbreviations) {
    EXPECT_EQ(uilang::LanguageFromLocaleName("de_DE.UTF-8"), 0x407);
    EXPECT_EQ(uilang::LanguageFromLocaleName("de"), 0x407);
    EXPECT_EQ(uilang::LanguageFromLocaleName("de_AT@euro"), 0xC07);
    EXPECT_EQ(uilang::LanguageFromLocaleName("pt_BR"), 0x416);
    EXPECT_EQ(uilang::LanguageFromLocaleName("C.UTF-8"), 0);
    EXPECT_EQ(uilang::LanguageFromLocaleName("POSIX"), 0);
    EXPECT_EQ(uilang::LanguageFromLocaleName(""), 0);
    EXPECT_EQ(uilang::SatelliteAbbreviation(0x407), "DEU");
    EXPECT_EQ(uilang::SatelliteAbbreviation(0x07), "DEU");  // primary only: default sublanguage
    EXPECT_EQ(uilang::SatelliteAbbreviation(0x40A), "ESN"); // ESP is renamed
    EXPECT_EQ(uilang::SatelliteAbbreviation(0x7777), "");
    EXPECT_EQ(uilang::LanguageName(0x407), "Deutsch");
    EXPECT_EQ(uilang::LanguageName(0x409), "American English");
    EXPECT_EQ(uilang::LanguageName(0x7777), "30583 - ???");
}

TEST_F(UILanguageTest, MissingSatelliteOfTheProfileFallsBackToTheUsersLanguage) {
    Satellite("DEU", "de_DE");
    m_profile.WriteProfileInt(platform::kProgramSection, "LanguageId", 0x40C); // no French file
    CUILanguage language(m_folder, "Marevo", false);
    // With only the German file present, neither the stored 0x40C nor fr_FR can be served; de_DE
    // from the language list leads to 0x407.
    language.SetEnvironment(Env("de_DE:en", "fr_FR.UTF-8"));
    language.ChooseLanguage(m_profile);
    EXPECT_EQ(language.GetLanguageId(), 0x407);
}

TEST_F(UILanguageTest, RegionalVariantGetsThePrimaryLanguagesSatellite) {
    Satellite("DEU", "de_DE");
    CUILanguage language(m_folder, "Marevo", false);
    language.SetEnvironment(Env("", "de_CH.UTF-8"));
    language.ChooseLanguage(m_profile);
    // The mask keeps the primary language only, so the check holds for 0x407 as well as for the
    // Swiss 0x807.
    EXPECT_EQ(language.GetLanguageId() & 0x3FF, 0x07);
    EXPECT_EQ(language.Translate(kRestart), kRestart); // the fixture has no messages
}

TEST_F(UILanguageTest, SystemLocaleFileThenTheBuiltInLanguage) {
    Satellite("FRA", "fr_FR");
    QFile file(m_folder + "locale");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("# system\nLANG=\"fr_FR.UTF-8\"\n");
    // Closing flushes the text to disk before ChooseLanguage reads it.
    file.close();
    {
        CUILanguage language(m_folder, "Marevo", false);
        // "C" names no language, so the choice falls through to the LANG line of the file, past
        // its comment line and quotes.
        language.SetEnvironment(Env("", "C"));
        language.ChooseLanguage(m_profile);
        EXPECT_EQ(language.GetLanguageId(), 0x40C);
    }
    QFile::remove(m_folder + "locale");
    CUILanguage language(m_folder, "Marevo", false);
    // Italian has no satellite and the locale file is gone, which leaves the built-in language.
    language.SetEnvironment(Env("", "it_IT"));
    language.ChooseLanguage(m_profile);
    EXPECT_EQ(language.GetLanguageId(), uilang::kBuiltInLanguage);
}

TEST_F(UILanguageTest, ListShowsTheBuiltInLanguageFirstAndSkipsFilesWithoutLanguage) {
    Satellite("SVE", "sv_SE");
    Satellite("DEU", "de_DE");
    Satellite("ENU", "en_US"); // the built-in language's texts with a count: listed once, first
    Satellite("XXX", ""); // no language: not listed
    CUILanguage language(m_folder, "Marevo", false);
    language.SetEnvironment(Env("", "C"));
    language.ChooseLanguage(m_profile);
    language.ListLanguages();
    // SVE was written before DEU but is listed after it, so the order doesn't follow creation.
    // IsCurrent takes an index into this list; 5 lies past its three entries and gives false.
    EXPECT_EQ(language.Languages(), (std::vector<LangId>{0x409, 0x407, 0x41D}));
    EXPECT_TRUE(language.IsCurrent(0));
    EXPECT_FALSE(language.IsCurrent(1));
    EXPECT_FALSE(language.IsCurrent(5));
}

TEST_F(UILanguageTest, MenuChoiceIsStoredAndAnotherLanguageAsksForARestartInIt) {
    Satellite("DEU", "de_DE", "Bitte Marevo neu starten, um die Sprache zu wechseln");
    CUILanguage language(m_folder, "Marevo", false);
    language.SetEnvironment(Env("", "C"));
    language.ChooseLanguage(m_profile);
    language.ListLanguages();
    platform::ScriptedPrompts prompts;

    // A command's offset from kFirstLanguageCommand is the index in the list, here 0x409 at 0 and
    // 0x407 at 1. Choosing the current language is stored too, but raises no prompt.
    language.OnLanguageCommand(uilang::kFirstLanguageCommand, m_profile, prompts); // current one
    EXPECT_TRUE(prompts.Messages().empty());
    EXPECT_EQ(m_profile.GetProfileInt(platform::kProgramSection, "LanguageId", 0), 0x409);

    language.OnLanguageCommand(uilang::kFirstLanguageCommand + 1, m_profile, prompts);
    ASSERT_EQ(prompts.Messages().size(), 1u);
    // The prompt comes from the chosen language's satellite while English remains the current one.
    EXPECT_EQ(prompts.Messages()[0].text, "Bitte Marevo neu starten, um die Sprache zu wechseln");
    EXPECT_EQ(prompts.Messages()[0].type, platform::MB_OK | platform::MB_ICONINFORMATION);
    EXPECT_EQ(m_profile.GetProfileInt(platform::kProgramSection, "LanguageId", 0), 0x407);
    EXPECT_EQ(language.GetLanguageId(), 0x409); // applies at the next start
    EXPECT_EQ(language.Translate(kRestart), kRestart);

    language.OnLanguageCommand(uilang::kFirstLanguageCommand + 9, m_profile, prompts); // outside
    EXPECT_EQ(prompts.Messages().size(), 1u);
}

TEST_F(UILanguageTest, ChangeSinceThePreviousRunIsReportedOnce) {
    Satellite("DEU", "de_DE");
    {
        CUILanguage language(m_folder, "Marevo", false);
        language.SetEnvironment(Env("de"));
        language.ChooseLanguage(m_profile);
        EXPECT_TRUE(language.LanguageChanged()); // first run: previous 0
        // The next object shares only the profile and the folder with this one, so the saved value
        // is what lets it see no change.
        language.SavePrevLanguage(m_profile);
    }
    CUILanguage language(m_folder, "Marevo", false);
    language.SetEnvironment(Env("de"));
    language.ChooseLanguage(m_profile);
    EXPECT_FALSE(language.LanguageChanged());
}

TEST_F(UILanguageTest, OneEnglishTextReadsByItsMeaning) {
    ASSERT_TRUE(qmfixture::WriteQm(m_folder + "MarevoDEU.qm", "de_DE",
                                   {{uilang::kTextContext, "North", "Norden"},
                                    {uilang::kTextContext, "North", "N", "compass"},
                                    {uilang::kTextContext, "North", "Nord", "grid"}}));
    m_profile.WriteProfileInt(platform::kProgramSection, "LanguageId", 0x407);
    // Installed by default, which uilang::Text needs, as it is called without the object.
    CUILanguage language(m_folder);
    language.SetEnvironment(Env("", "C"));
    language.ChooseLanguage(m_profile);
    ASSERT_EQ(language.GetLanguageId(), 0x407);
    EXPECT_EQ(uilang::Text("North"), "Norden");
    EXPECT_EQ(uilang::Text("North", "compass"), "N");
    EXPECT_EQ(uilang::Text("North", "grid"), "Nord");
    // A meaning the files do not tell apart reads as the text without one.
    EXPECT_EQ(uilang::Text("North", "button"), "Norden");
}

TEST_F(UILanguageTest, TheLocaleFollowsTheChosenLanguageAndIsGivenBackAfter) {
    // A default-constructed QLocale copies the program's current default, so this keeps the state
    // to compare with once each language object is gone.
    const QLocale before;
    Satellite("DEU", "de_DE");
    for (const auto& [id, monthName, decimalPoint] :
         {std::tuple{0x407, "März", ","}, std::tuple{0x409, "March", "."}}) {
        SCOPED_TRACE(id);
        m_profile.WriteProfileInt(platform::kProgramSection, "LanguageId", id);
        {
            CUILanguage language(m_folder);
            language.SetEnvironment(Env("", "C"));
            language.ChooseLanguage(m_profile);
            ASSERT_EQ(language.GetLanguageId(), id);
            EXPECT_EQ(QLocale().monthName(3), QString::fromUtf8(monthName));
            EXPECT_EQ(QLocale().decimalPoint(), decimalPoint);
        }
        EXPECT_EQ(QLocale(), before);
    }
    // A language kept to itself (install off) leaves the program's locale alone.
    m_profile.WriteProfileInt(platform::kProgramSection, "LanguageId", 0x407);
    CUILanguage quiet(m_folder, "Marevo", false);
    quiet.SetEnvironment(Env("", "C"));
    quiet.ChooseLanguage(m_profile);
    EXPECT_EQ(QLocale(), before);
}

TEST_F(UILanguageTest, CountsAgreeWithTheirNounsInTheBuiltInLanguageAndInATranslation) {
    // A text of the tests' own, so that no other file of its forms is installed.
    constexpr const char* kPlanted = "%n tile(s) planted";
    // The plain translation stays empty; the last list holds the singular and the plural form.
    ASSERT_TRUE(qmfixture::WriteQm(
        m_folder + "MarevoENU.qm", "en_US",
        {{uilang::kTextContext, kPlanted, {}, "", {"%n tile planted", "%n tiles planted"}}}));
    ASSERT_TRUE(qmfixture::WriteQm(
        m_folder + "MarevoDEU.qm", "de_DE",
        {{uilang::kTextContext, kPlanted, {}, "", {"%n Kachel gesetzt", "%n Kacheln gesetzt"}}}));
    const struct {
        int languageId;
        LangId chosen;
        const char *one, *two, *beyondInt;
    } cases[] = {
        {0x409, 0x409, "1 tile planted", "2 tiles planted", "3000000001 tiles planted"},
        // A variant of the built-in language without a file of its own is the built-in one,
        // whose file is no satellite of another language.
        {0x809, 0x409, "1 tile planted", "2 tiles planted", "3000000001 tiles planted"},
        {0x407, 0x407, "1 Kachel gesetzt", "2 Kacheln gesetzt", "3000000001 Kacheln gesetzt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.languageId);
        m_profile.WriteProfileInt(platform::kProgramSection, "LanguageId", c.languageId);
        CUILanguage language(m_folder);
        language.SetEnvironment(Env("", "C"));
        language.ChooseLanguage(m_profile);
        EXPECT_EQ(language.GetLanguageId(), c.chosen);
        EXPECT_EQ(uilang::Text(kPlanted, "", 1), QString::fromUtf8(c.one));
        EXPECT_EQ(uilang::Text(kPlanted, "", 2), QString::fromUtf8(c.two));
        // 3000000001 exceeds the largest 32-bit int, 2147483647, so a count narrowed on the way
        // would show as a different number.
        EXPECT_EQ(uilang::Text(kPlanted, "", 3000000001LL), QString::fromUtf8(c.beyondInt));
    }
    // Without a file of its forms, the text reads as it is written, the count filled in.
    EXPECT_EQ(uilang::Text(kPlanted, "", 1), "1 tile(s) planted");
}
