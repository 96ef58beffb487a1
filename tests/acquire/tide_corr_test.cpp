// The tide table readers, the level lookup and the dialog's closing rules, against tables
// written by the tests and a clock the tests set.
#include "acquire/tide_corr.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "support/temp_dir.h"

#include <QFile>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

const int64_t kT1 = CTideCorr::UtcSeconds(2023, 6, 1, 12, 0);

//! A data line of the table: date and time of `t` (UTC) and the level text.
std::string DataLine(int64_t t, const std::string& level) {
    const int64_t days = t / 86400, rest = t % 86400;
    // Walk from 1970 to find the date; tests stay within a few years of 2023.
    int year = 1970, month = 1;
    int64_t d = days;
    auto monthDays = [](int y, int m) {
        static const int len[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
        return len[m - 1] + (m == 2 && leap ? 1 : 0);
    };
    while (d >= monthDays(year, month)) {
        d -= monthDays(year, month);
        if (++month > 12) month = 1, ++year;
    }
    return std::to_string(year) + "," + std::to_string(month) + "," + std::to_string(d + 1) + "," +
           std::to_string(rest / 3600) + "," + std::to_string(rest % 3600 / 60) + "," + level;
}

//! Level text of line k: k centimetres above one metre ("1.00", "1.01", ...).
std::string LevelText(int k) {
    char text[16];
    std::snprintf(text, sizeof text, "%d.%02d", 1 + k / 100, k % 100);
    return text;
}

class TideCorrTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_profile = std::make_unique<platform::Profile>(m_dir.file(QStringLiteral("p.ini")));
        m_tide.Attach(m_prompts, m_clock, *m_profile);
        m_tide.m_dataFilePath = m_dir.file(QStringLiteral("tide.txt"));
    }

    void WriteTable(const std::vector<std::string>& lines) {
        QFile f(m_tide.m_dataFilePath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (const std::string& l : lines) f.write((l + "\r\n").c_str());
    }
    //! A header line, then `count` data lines from kT1 at `step` seconds, levels LevelText(k).
    void WriteSteps(int count, int64_t step) {
        std::vector<std::string> lines = {"Year,Month,Day,Hour,Minute,Level"};
        for (int k = 0; k < count; ++k) lines.push_back(DataLine(kT1 + k * step, LevelText(k)));
        WriteTable(lines);
    }
    QStringList Texts() const {
        QStringList texts;
        for (const auto& m : m_prompts.Messages()) texts << m.text;
        return texts;
    }

    testsupport::TempDir m_dir;
    platform::ScriptedPrompts m_prompts;
    platform::ManualClock m_clock;
    std::unique_ptr<platform::Profile> m_profile;
    CTideCorr m_tide;
};

} // namespace

TEST(TideCorrTime, DataLineTimesAreUtc) {
    EXPECT_EQ(CTideCorr::UtcSeconds(2023, 6, 1, 12, 0), 1685620800);
    EXPECT_EQ(CTideCorr::UtcSeconds(1970, 1, 1, 0, 0), 0);
    EXPECT_EQ(CTideCorr::UtcSeconds(2024, 2, 29, 23, 59), 1709251140);
    EXPECT_EQ(CTideCorr::UtcSeconds(2023, 13, 1, 0, 0), 1704067200); // carries into 2024
}

TEST_F(TideCorrTest, LoadsADayFromTheStepThatHoldsNow) {
    WriteSteps(200, 600);
    m_clock.SetNow(static_cast<int32_t>(kT1 + 1800)); // P = 3
    ASSERT_TRUE(m_tide.LoadTableNow());
    EXPECT_TRUE(Texts().isEmpty());
    EXPECT_EQ(m_tide.m_loaded, 1);
    EXPECT_EQ(m_tide.m_step, 600);
    EXPECT_EQ(m_tide.m_tableStart, kT1 + 1800);
    ASSERT_EQ(m_tide.m_levels.size(), 145u);
    EXPECT_EQ(m_tide.m_levels.front(), 103); // the fourth data line
    EXPECT_EQ(m_tide.m_levels.back(), 247);

    // The level now is that line's; 5 minutes on, halfway to the next.
    ASSERT_TRUE(m_tide.UpdateLevelNow());
    EXPECT_DOUBLE_EQ(m_tide.m_tableLevel, 1.03);
    m_clock.SetNow(static_cast<int32_t>(kT1 + 2100));
    ASSERT_TRUE(m_tide.UpdateLevelNow());
    EXPECT_DOUBLE_EQ(m_tide.m_tableLevel, 1.035);
}

TEST_F(TideCorrTest, AShortTableWarnsHowFarItReaches) {
    // Each count agrees with its own noun.
    const struct {
        int lines;
        int64_t step;
        const char* reach;
    } cases[] = {{12, 3600, "11 hours and 0 minutes"}, {2, 3660, "1 hour and 1 minute"},
                 {3, 3720, "2 hours and 4 minutes"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reach);
        const qsizetype said = Texts().size();
        WriteSteps(c.lines, c.step);
        m_clock.SetNow(static_cast<int32_t>(kT1 + 1200));
        ASSERT_TRUE(m_tide.LoadTableNow());
        EXPECT_EQ(m_tide.m_loaded, 1);
        EXPECT_EQ(m_tide.m_levels.size(), static_cast<std::size_t>(c.lines));
        EXPECT_EQ(Texts().mid(said), QStringList{QStringLiteral("Warning: could only find data "
                                                                "for another\r\n%1 from now.")
                                                     .arg(QLatin1String(c.reach))});
    }
}

TEST_F(TideCorrTest, TheStepMustBeBelowTwoHours) {
    for (int64_t step : {7200, 7199, 0}) {
        SCOPED_TRACE(step);
        const qsizetype said = Texts().size();
        WriteSteps(20, step);
        m_clock.SetNow(static_cast<int32_t>(kT1 + 10));
        const bool ok = m_tide.LoadTableNow();
        EXPECT_EQ(ok, step == 7199);
        EXPECT_EQ(Texts().mid(said).contains(
                      QStringLiteral("Error: time step in tide table incorrect")),
                  step != 7199);
    }
}

TEST_F(TideCorrTest, LoadFailuresSayWhyAndLeaveTheCorrectionOff) {
    const std::string a = DataLine(kT1, "1.5"), b = DataLine(kT1 + 600, "1.6");
    struct Case {
        const char* name;
        std::vector<std::string> lines; // empty: no file at all
        int64_t now;
        const char* message;
    } cases[] = {
        {"no file", {}, kT1, "Error: could not read tide data"},
        {"no data line", {"header", "1,2,3,4,5,6", "x"}, kT1, "Error: tide table too short"},
        {"four commas next", {a, "2023,6,1,12,10"}, kT1, "Error: tide table too short"},
        {"one data line", {a}, kT1, "Error: tide table too short"},
        {"starts later",
         {a, b},
         kT1 - 600,
         "Error: The tide table starts at a later time than the current.\r\nPlease check the "
         "system's clock and time zone."},
        {"expired",
         {a, b, "x,x,x,x,x,1.7"},
         kT1 + 6000,
         "Error:\r\nThe tide table has expired, please update."},
        // The skip reaches exactly the last line: no value is left, which is no table either.
        {"nothing after the skip",
         {a, b, "x,x,x,x,x,1.7"},
         kT1 + 1800,
         "Error:\r\nThe tide table has expired, please update."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_prompts = platform::ScriptedPrompts();
        QFile::remove(m_tide.m_dataFilePath);
        if (!c.lines.empty()) WriteTable(c.lines);
        m_tide.m_loaded = 1;
        m_clock.SetNow(static_cast<int32_t>(c.now));
        EXPECT_FALSE(m_tide.LoadTableNow());
        EXPECT_EQ(m_tide.m_loaded, 0);
        EXPECT_EQ(Texts(), QStringList{QString::fromLatin1(c.message)});
    }
}

TEST_F(TideCorrTest, LevelsAreWholeCentimetresReadFromTheLevelColumn) {
    // 1.15 is 1.1499... as a double: it still stores 115. 1.159 truncates to 115. Later lines
    // are read from after the second line's fifth comma, whatever their own layout ("13,0,1.2"
    // has one character less before it: ".2"); a shorter line reads as level 0.
    WriteTable({DataLine(kT1, "1.15"), DataLine(kT1 + 600, "1.159"), "2023,6,1,12,20,-0.015",
                "9999,9,9,9,9,  2.30", "short", "", "2023,6,1,13,0,1.2"});
    m_clock.SetNow(static_cast<int32_t>(kT1));
    ASSERT_TRUE(m_tide.LoadTableNow());
    EXPECT_EQ(m_tide.m_levels, (std::vector<int32_t>{115, 115, -1, 230, 0, 0, 20}));
}

TEST_F(TideCorrTest, LookupInterpolatesInsideTheTableOnly) {
    m_tide.m_levels = {120, 140};
    m_tide.m_step = 600;
    m_tide.m_tableStart = 0;
    m_tide.m_loaded = 1;
    ASSERT_TRUE(m_tide.GetLevelAt(300000)); // halfway, in milliseconds from the log start
    EXPECT_DOUBLE_EQ(m_tide.m_tableLevel, 1.30);
    // At or past the last value the time is outside: silent, the level kept.
    EXPECT_FALSE(m_tide.GetLevelAt(600000));
    EXPECT_DOUBLE_EQ(m_tide.m_tableLevel, 1.30);
    EXPECT_TRUE(Texts().isEmpty());

    m_clock.SetNow(700);
    EXPECT_FALSE(m_tide.UpdateLevelNow());
    EXPECT_EQ(m_tide.m_loaded, 0);
    EXPECT_EQ(Texts(), QStringList{QStringLiteral(
                           "Error: you have run out of tide data, please reload/update.")});
}

TEST_F(TideCorrTest, ALogTableCoversTheLogOrFails) {
    WriteSteps(20, 600);
    const int64_t logStart = kT1 + 1300; // P = 2: nothing stored before the third line
    ASSERT_TRUE(m_tide.LoadTableForLog(logStart, 1));
    EXPECT_EQ(m_tide.m_tableStart, 1200 - 1300);
    ASSERT_EQ(m_tide.m_levels.size(), 7u); // 3600 / 600 + 1
    EXPECT_EQ(m_tide.m_levels.front(), 102);
    ASSERT_TRUE(m_tide.GetLevelAt(200 * 1000)); // 300 s into the table
    EXPECT_DOUBLE_EQ(m_tide.m_tableLevel, 1.025);

    for (const auto& [start, message] :
         {std::pair<int64_t, const char*>{kT1 - 601, "Error: The tide table starts at a later "
                                                     "time than the log start."},
          {kT1 + 600 * 15, "Error:\r\nThe tide table does not include the full log interval, "
                           "please update."}}) {
        m_prompts = platform::ScriptedPrompts();
        EXPECT_FALSE(m_tide.LoadTableForLog(start, 1));
        EXPECT_EQ(m_tide.m_loaded, 0);
        EXPECT_EQ(Texts(), QStringList{QString::fromLatin1(message)});
    }
}

TEST_F(TideCorrTest, ShownValuesAndTheClosingRules) {
    EXPECT_EQ(CTideCorr::FormatValue(0.125, true), QStringLiteral(" 0.13"));
    EXPECT_EQ(CTideCorr::FormatValue(-0.5, true), QStringLiteral("-0.50"));
    EXPECT_EQ(CTideCorr::FormatValue(0.3048, false), QStringLiteral(" 1.00"));

    m_tide.m_showCurrentLevel = 1;
    m_tide.m_metricDisplay = 0;
    m_tide.InitDialogTexts();
    EXPECT_EQ(m_tide.m_levelText, QStringLiteral("NA"));
    EXPECT_EQ(m_tide.m_fixedUnit, QStringLiteral("[ft]"));

    // Feet: 1.0 ft is 0.3048 m, kept as 0.30 m.
    m_tide.m_mode = 1;
    m_tide.m_fixedText = QStringLiteral("1.0");
    m_tide.OnClose();
    EXPECT_DOUBLE_EQ(m_tide.m_correction1, 0.30);
    // Metres, half a centimetre rounds away from zero though the double lies just below it.
    m_tide.m_metricDisplay = 1;
    m_tide.m_fixedText = QStringLiteral("-1.005");
    m_tide.OnClose();
    EXPECT_DOUBLE_EQ(m_tide.m_correction1, -1.01);

    // Mode 2 without a table that covers now: the correction goes off.
    m_tide.m_mode = 2;
    m_tide.m_offsetText = QStringLiteral("0.25");
    m_tide.OnClose();
    EXPECT_DOUBLE_EQ(m_tide.m_correction2Offset, 0.25);
    EXPECT_EQ(m_tide.m_mode, 0);
    EXPECT_EQ(Texts(), (QStringList{QStringLiteral("Error: could not read tide data"),
                                    QStringLiteral("Error: turning off tide correction!")}));

    // With a table the mode stays and the level is looked up.
    WriteSteps(200, 600);
    m_clock.SetNow(static_cast<int32_t>(kT1 + 600));
    m_tide.m_mode = 2;
    m_tide.OnClose();
    EXPECT_EQ(m_tide.m_mode, 2);
    EXPECT_DOUBLE_EQ(m_tide.m_tableLevel, 1.01);
    ASSERT_TRUE(m_tide.OnLoadData());
    EXPECT_EQ(m_tide.m_levelText, QStringLiteral(" 1.0"));
}

TEST_F(TideCorrTest, TheTideFileGoesToTheProfileAtOnce) {
    m_prompts.QueuePath(QStringLiteral("/data/tides.csv"));
    ASSERT_TRUE(m_tide.OnBrowse());
    EXPECT_EQ(m_prompts.ChooserTitles(), QStringList{QStringLiteral("Select tide data file")});
    EXPECT_EQ(m_profile->GetProfileString(platform::kProgramSection, "TideDataFilePath", ""),
              QStringLiteral("/data/tides.csv"));
    EXPECT_FALSE(m_tide.OnBrowse()); // cancelled: nothing changes
    EXPECT_EQ(m_tide.m_dataFilePath, QStringLiteral("/data/tides.csv"));
    m_tide.OnTideFileChanged(QStringLiteral("/x"));
    EXPECT_EQ(m_profile->GetProfileString(platform::kProgramSection, "TideDataFilePath", ""),
              QStringLiteral("/x"));
}
