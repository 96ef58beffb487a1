/*
 * Reads a window of levels from a tide table file, interpolates between them and turns the
 * dialog's fields into a correction in metres. Both loaders take the same path: ReadHead finds the
 * first two data lines and the step, StartAt moves on to the interval holding the start time, and
 * NextLevel appends to m_levels. LevelAt then works from m_levels, m_tableStart and m_step alone,
 * so a table must be loaded before a lookup. LoadTableNow keeps m_tableStart in UTC seconds for
 * UpdateLevelNow, whereas LoadTableForLog makes it relative to the log start for GetLevelAt. Both
 * lookups leave their result in m_tableLevel, which LevelInForce reads.
 */
#include "acquire/tide_corr.h"

#include "platform/archive.h"
#include "platform/clock.h"
#include "platform/file_handle.h"
#include "platform/folders.h"
#include "platform/fixed_point.h"
#include "platform/number_fields.h"
#include "platform/numbers.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "platform/ui_text.h"

#include <cmath>
#include <memory>
#include <string_view>

namespace {

constexpr double kFeet = 0.3048;
constexpr int64_t kDaySeconds = 86400;

//! The leading number of a field, as atof reads it: 0 when none starts there.
double LeadingNumber(std::string_view text) {
    double value = 0.0;
    return platform::ParseDoublePrefixC(text, &value) > 0 ? value : 0.0;
}

//! A number of a date or time field, truncated toward zero (saturating).
int WholeField(std::string_view text) {
    const double v = std::trunc(LeadingNumber(text));
    // The negated test also catches NaN, and it keeps the cast below within the range of int. The
    // limit of 2e9 leaves room for the month - 1 in UtcSeconds.
    if (!(v > -2e9 && v < 2e9)) return v > 0 ? 2000000000 : -2000000000;
    return static_cast<int>(v);
}

int CommaCount(const std::string& line) {
    int n = 0;
    for (char c : line) n += c == ',';
    return n;
}

// The exact comma count matters as much as the digit: ParseDataLine relies on five commas being
// there.
bool IsFirstDataLine(const std::string& line) {
    return !line.empty() && line[0] == '2' && CommaCount(line) == 5;
}

//! Time and level of a data line (five commas).
void ParseDataLine(const std::string& line, int64_t* time, int32_t* levelCm) {
    // The line must hold five commas. With fewer, find returns npos and comma + 1 wraps to 0, so
    // parsing would start over at the line's beginning.
    int fields[5] = {};
    std::size_t start = 0;
    for (int f = 0; f < 5; ++f) {
        const std::size_t comma = line.find(',', start);
        fields[f] = WholeField(std::string_view(line).substr(start, comma - start));
        start = comma + 1;
    }
    *time = CTideCorr::UtcSeconds(fields[0], fields[1], fields[2], fields[3], fields[4]);
    *levelCm = platform::ToHundredths(LeadingNumber(std::string_view(line).substr(start)));
}

//! Days from 1970-01-01 to the given proleptic Gregorian date (month 1..12, any day).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    // Years are counted from March, so that a leap day is the last day of its year and the month
    // formula needs no leap case. 1970-01-01 becomes year 1969 with day-of-year 306.
    y -= m <= 2;
    // Rounds down for negative years too, which keeps yoe within 0 to 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 is the number of days in 400 years, and 719468 the days from 0000-03-01 to
    // 1970-01-01. For 1970-01-01: 4 * 146097 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

} // namespace

// One forward pass over the file: ReadHead fills the fields and consumes two data lines, and what
// follows is read line by line without going back.
struct CTideCorr::TableReader {
    // Declared before the archive, which reads through this file's descriptor: members are
    // destroyed in reverse order, so the archive goes first.
    platform::FileHandle file;
    std::unique_ptr<CArchive> archive;
    int64_t t1 = 0;   //!< time of the first data line
    int64_t step = 0; //!< seconds between the first two data lines
    int32_t level1 = 0;
    int32_t level2 = 0;
    std::size_t levelColumn = 0; //!< after the fifth comma of the second data line

    bool NextLine(std::string* line) {
        try {
            return archive->ReadTextLine(line);
        } catch (const CArchiveException&) {
            return false; // an unreadable rest counts as the end of the table
        }
    }
    //! The level of the next line, read from the level column; false at the end of the file.
    bool NextLevel(int32_t* levelCm) {
        std::string line;
        if (!NextLine(&line)) return false;
        // A line that ends before the level column gives an empty text and so level 0. It still
        // takes up one step, which keeps the later levels at their times.
        const std::string_view text = line.size() > levelColumn
                                          ? std::string_view(line).substr(levelColumn)
                                          : std::string_view();
        *levelCm = platform::ToHundredths(LeadingNumber(text));
        return true;
    }
};

int64_t CTideCorr::UtcSeconds(int year, int month, int day, int hour, int minute) {
    // Carry months outside 1..12 into the year; days, hours and minutes simply add up.
    int64_t y = year, m = month - 1;
    // The division is shifted for negative months so that it rounds down. Month 0 gives m = -1 and
    // thus December of the year before; month 14 gives February of the next.
    y += m >= 0 ? m / 12 : (m - 11) / 12;
    m = ((m % 12) + 12) % 12;
    const int64_t days = DaysFromCivil(y, m + 1, 1) + (static_cast<int64_t>(day) - 1);
    return days * kDaySeconds + static_cast<int64_t>(hour) * 3600 +
           static_cast<int64_t>(minute) * 60;
}

QString CTideCorr::ChosenOrDefaultFile(const QString& stored) {
    if (!stored.isEmpty() && stored != QLatin1String("C:\\Program\\Kelvor\\kvrtidedata.txt"))
        return stored;
    return platform::DataFolder() + QStringLiteral("kvrtidedata.txt");
}

// Only the addresses are kept, so the three objects must outlive their use here.
void CTideCorr::Attach(platform::Prompts& prompts, platform::Clock& clock,
                       platform::Profile& profile) {
    m_prompts = &prompts;
    m_clock = &clock;
    m_profile = &profile;
}

platform::Prompts& CTideCorr::Prompts() const {
    return m_prompts ? *m_prompts : platform::Prompts::Default();
}
platform::Clock& CTideCorr::Clock() const {
    return m_clock ? *m_clock : platform::Clock::System();
}
platform::Profile& CTideCorr::Profile() const {
    return m_profile ? *m_profile : platform::Profile::App();
}

int CTideCorr::Message(const QString& text) const {
    return Prompts().MessageBox(text);
}

bool CTideCorr::ReadHead(TableReader& r) const {
    r.file = platform::FileHandle::OpenForReading(m_dataFilePath);
    if (!r.file.IsOpen()) {
        Message(uilang::Text("Error: could not read tide data"));
        return false;
    }
    r.archive = std::make_unique<CArchive>(r.file.Fd(), CArchive::load);
    std::string line;
    bool found = false;
    while (r.NextLine(&line))
        if (IsFirstDataLine(line)) {
            found = true;
            break;
        }
    // A file without any data line is as short as a table can be.
    std::string second;
    // The second data line must follow the first directly. Its five commas are also what ends the
    // column search further down.
    if (!found || !r.NextLine(&second) || CommaCount(second) != 5) {
        Message(uilang::Text("Error: tide table too short"));
        return false;
    }
    int64_t t2 = 0;
    ParseDataLine(line, &r.t1, &r.level1);
    ParseDataLine(second, &t2, &r.level2);
    r.step = t2 - r.t1;
    if (r.step < 1 || r.step > 7199) {
        Message(uilang::Text("Error: time step in tide table incorrect"));
        return false;
    }
    std::size_t column = 0;
    // Stops just past the fifth comma: for "2024,01,01,00,10,1.25" the column is 17. Later lines
    // are cut at this position without counting commas, so their levels must be aligned with it.
    for (int commas = 0; commas < 5; ++column) commas += second[column] == ',';
    r.levelColumn = column;
    return true;
}

// Makes the next value to be stored the one for table position p, given that ReadHead has already
// consumed positions 0 and 1. For p = 5 it skips three lines (positions 2 to 4) and stores
// nothing; for p = 0 or 1 the values must come from the reader's fields.
bool CTideCorr::StartAt(TableReader& r, int64_t p) {
    if (p == 0) {
        m_levels.push_back(r.level1);
        m_levels.push_back(r.level2);
    } else if (p == 1) {
        m_levels.push_back(r.level2);
    } else {
        std::string skipped;
        for (int64_t i = 0; i < p - 2; ++i)
            if (!r.NextLine(&skipped)) return false;
    }
    return true;
}

bool CTideCorr::LoadTableNow() {
    // Cleared first, so that each failure below leaves the correction without a loaded table.
    m_loaded = 0;
    TableReader r;
    if (!ReadHead(r)) return false;
    m_step = static_cast<int32_t>(r.step);
    // The position of the last table value at or before now. With a step of 600 s and now 1500 s
    // after the first line, p is 2 and the table starts at 1200 s.
    const int64_t p = (static_cast<int64_t>(Clock().Now()) - r.t1) / r.step;
    if (p < 0) {
        Message(uilang::Text("Error: The tide table starts at a later time than the "
                             "current.\r\nPlease check the system's clock and time "
                             "zone."));
        return false;
    }
    m_levels.clear();
    m_tableStart = r.t1 + p * r.step;
    if (!StartAt(r, p)) {
        Message(uilang::Text("Error:\r\nThe tide table has expired, please update."));
        return false;
    }
    // One value more than there are steps, as each interval needs both ends: a step of 600 s gives
    // 145 values for 144 intervals.
    const std::size_t wanted = static_cast<std::size_t>(kDaySeconds / r.step + 1);
    int32_t level = 0;
    while (m_levels.size() < wanted) {
        if (!r.NextLevel(&level)) {
            // Nothing at all from now on: the table has expired, whatever the skipping found.
            if (m_levels.empty()) {
                Message(uilang::Text("Error:\r\nThe tide table has expired, please update."));
                return false;
            }
            // Ten values at a 600 s step span 5400 s, reported as 1 hour and 30 minutes. A
            // shortened table still counts as loaded.
            const int64_t span = r.step * (static_cast<int64_t>(m_levels.size()) - 1);
            // "%1 hours and %2 minutes": each count agrees with its own noun.
            Message(uilang::Text("Warning: could only find data for another\r\n%1 and %2 from "
                                 "now.")
                        .arg(uilang::Text("%n hour(s)", "", span / 3600),
                             uilang::Text("%n minute(s)", "", span % 3600 / 60)));
            break;
        }
        m_levels.push_back(level);
    }
    m_loaded = 1;
    return true;
}

bool CTideCorr::LoadTableForLog(int64_t logStart, int hours) {
    m_loaded = 0;
    TableReader r;
    if (!ReadHead(r)) return false;
    m_step = static_cast<int32_t>(r.step);
    const int64_t p = (logStart - r.t1) / r.step;
    if (p < 0) {
        Message(uilang::Text("Error: The tide table starts at a later time than the log start."));
        return false;
    }
    m_levels.clear();
    // Zero or negative when the log starts inside the table: a log starting 1500 s after the first
    // line, at a 600 s step, gives 1200 - 1500 = -300. Time 0 then falls halfway into the first
    // interval.
    m_tableStart = r.t1 + p * r.step - logStart;
    const QString tooShort = uilang::Text(
        "Error:\r\nThe tide table does not include the full log interval, please update.");
    if (!StartAt(r, p)) {
        Message(tooShort);
        return false;
    }
    // These values come on top of those StartAt stored; 3 hours at a 600 s step ask for 19. Unlike
    // LoadTableNow, a file that ends early makes the whole load fail.
    const int64_t further = static_cast<int64_t>(hours) * 3600 / r.step + 1;
    int32_t level = 0;
    for (int64_t i = 0; i < further; ++i) {
        if (!r.NextLevel(&level)) {
            Message(tooShort);
            return false;
        }
        m_levels.push_back(level);
    }
    m_loaded = 1;
    return true;
}

bool CTideCorr::LevelAt(int64_t t, double* level) const {
    // Before the first load the step is 0, and the divisions below would fail.
    if (m_step <= 0) return false;
    const int64_t diff = t - m_tableStart;
    const int64_t i = diff / m_step;
    const int64_t r = diff % m_step; // the sign of the difference
    // The last value has no successor to interpolate towards, so its own time is already outside.
    // The cast to signed comes before the subtraction, so an empty table gives -1 and is refused
    // instead of wrapping around.
    if (i < 0 || i >= static_cast<int64_t>(m_levels.size()) - 1) return false;
    // Values in centimetres: between 120 and 150, 200 s into a 600 s step, the result is 120 + 200
    // * 30 / 600 = 130, returned as 1.30 m.
    const double v0 = m_levels[static_cast<std::size_t>(i)];
    const double v1 = m_levels[static_cast<std::size_t>(i) + 1];
    *level = (v0 + static_cast<double>(r) * (v1 - v0) / m_step) / 100.0;
    return true;
}

double CTideCorr::LevelInForce() const {
    if (m_mode == 1) return m_correction1;
    // Uses the level of the last lookup without checking its age, so callers must refresh it with
    // UpdateLevelNow or GetLevelAt.
    if (m_mode == 2) return m_tableLevel + (m_useTC2Offset ? m_correction2Offset : 0.0);
    return 0.0;
}

bool CTideCorr::UpdateLevelNow() {
    if (LevelAt(Clock().Now(), &m_tableLevel)) return true;
    Message(uilang::Text("Error: you have run out of tide data, please reload/update."));
    m_loaded = 0;
    return false;
}

bool CTideCorr::GetLevelAt(uint32_t ms) {
    // Whole seconds are enough here: 2999 ms looks up second 2. The table must come from
    // LoadTableForLog, whose time scale starts at the log start.
    return LevelAt(static_cast<int64_t>(ms / 1000), &m_tableLevel);
}

QString CTideCorr::FormatValue(double metres, bool metric) {
    double v = metric ? metres : metres / kFeet;
    // Nearly always rounds away from zero, yet leaves whole hundredths alone: 1.231 becomes 1.2359
    // and shows as 1.24, while 1.23 becomes 1.2349 and stays 1.23.
    v += v < 0 ? -0.0049 : 0.0049;
    return uilang::WithDecimalSign(QString::fromStdString(platform::FormatDoubleC(v, 2)))
        .rightJustified(5);
}

void CTideCorr::InitDialogTexts() {
    const bool metric = m_metricDisplay != 0;
    const QString unit = metric ? QStringLiteral("[m]") : QStringLiteral("[ft]");
    m_fixedText = FormatValue(m_correction1, metric);
    m_offsetText = FormatValue(m_correction2Offset, metric);
    // Remembers value and text together, because the text may differ from the value: 1.234 m shows
    // as 1.24, and reading that back on closing would change the correction.
    m_fixedShown = uilang::ShownNumber(m_correction1, m_fixedText);
    m_offsetShown = uilang::ShownNumber(m_correction2Offset, m_offsetText);
    m_fixedUnit = m_offsetUnit = m_levelUnit = unit;
    if (m_showCurrentLevel)
        m_levelText = m_loaded ? FormatValue(m_tableLevel, metric) : uilang::Text("NA");
}

bool CTideCorr::OnLoadData() {
    // The order matters: UpdateLevelNow looks in the table just loaded, and it can still fail when
    // that table holds a single value.
    if (!LoadTableNow() || !UpdateLevelNow()) return false;
    const bool metric = m_metricDisplay != 0;
    const double shown = metric ? m_tableLevel : m_tableLevel / kFeet;
    m_levelText =
        uilang::WithDecimalSign(QString::fromStdString(platform::FormatDoubleC(shown, 1)))
            .rightJustified(4);
    m_levelUnit = metric ? QStringLiteral("[m]") : QStringLiteral("[ft]");
    return true;
}

bool CTideCorr::OnBrowse() {
    QString path = m_dataFilePath;
    if (!Prompts().OpenFile(&path, uilang::Text("Select tide data file"),
                            uilang::Text("Text files (*.txt);;CSV files (*.csv);;All files (*.*)"),
                            m_dataFilePath))
        return false;
    OnTideFileChanged(path);
    return true;
}

// Does not read the file. A table already loaded stays in use until one of the loaders runs again.
void CTideCorr::OnTideFileChanged(const QString& path) {
    m_dataFilePath = path;
    Profile().WriteProfileString(platform::kProgramSection, QStringLiteral("TideDataFilePath"),
                                 path);
}

bool CTideCorr::ReadValue(const QString& text, bool metric, double* metres) {
    double typed = 0.0;
    // Leaves the target untouched on failure, which is how OnClose keeps the old value. Otherwise
    // 3.5 ft becomes 1.0668 m and is stored as 1.07 m.
    if (!uilang::ReadNumberField(text, &typed)) return false;
    *metres = platform::RoundToHundredths(typed * (metric ? 1.0 : kFeet)) / 100.0;
    return true;
}

void CTideCorr::OnClose() {
    // A text that is no number (the dialog refuses to close on one) keeps the value in force.
    const bool metric = m_metricDisplay != 0;
    // A value closed as it was shown stays as it was.
    if (m_mode == 1) {
        if (!m_fixedShown.Untouched(m_fixedText)) ReadValue(m_fixedText, metric, &m_correction1);
    } else if (m_mode == 2) {
        if (!m_offsetShown.Untouched(m_offsetText))
            ReadValue(m_offsetText, metric, &m_correction2Offset);
        if (!m_loaded) LoadTableNow();
        // Tests m_loaded rather than the loader's result, so one check serves a table loaded
        // earlier and one loaded just now. The failing step has already shown its own message;
        // this one adds the consequence.
        if (!m_loaded || !UpdateLevelNow()) {
            Message(uilang::Text("Error: turning off tide correction!"));
            m_mode = 0;
        }
    }
}
