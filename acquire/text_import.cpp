#include "acquire/text_import.h"

#include "acquire/nmea_sentences.h"
#include "app/import_settings.h"
#include "engine/tilt_service_codes.h"
#include "export/usr_sphere.h"
#include "platform/archive.h"
#include "platform/clock.h"
#include "platform/ui_text.h"
#include "waypoints/parse_double.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <string>

namespace import {

namespace {

int FindChars(CArray<int>& positions, std::string_view text, char c) {
    positions.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == c) positions.push_back(static_cast<int>(i));
    }
    return positions.GetSize();
}

//! Field k (1-based) of a line whose comma positions are `commas`; empty when missing.
std::string_view Field(std::string_view line, const CArray<int>& commas, int k) {
    const int count = commas.GetSize();
    if (k < 1 || k > count + 1) return {};
    const std::size_t first = k == 1 ? 0 : static_cast<std::size_t>(commas[k - 2]) + 1;
    const std::size_t last = k <= count ? static_cast<std::size_t>(commas[k - 1]) : line.size();
    return line.substr(first, last - first);
}

bool Tagged(std::string_view field) {
    return !field.empty() && field[0] == 'T';
}

//! A time value in milliseconds, truncated toward zero and kept inside int32.
int32_t TruncatedMs(double v) {
    if (!(v > -2147483648.0)) return v != v ? 0 : INT32_MIN;
    if (!(v < 2147483648.0)) return INT32_MAX;
    return static_cast<int32_t>(v);
}

//! Depth (feet), temperature, easting, northing and time of an export line to a point.
bool ExportPoint(double depthFeet, bool tempValid, double temp, double easting, double northing,
                 int32_t time, CBvData& point) {
    const double depth = depthFeet * 0.3048;
    if (!(depth >= -10.0 && depth <= 1000.0)) return false;
    const double lon = usrsphere::Longitude(easting);
    const double lat = usrsphere::Latitude(northing);
    if (!(lon >= -185.0 && lon <= 185.0) || !(lat >= -91.0 && lat <= 91.0)) return false;
    point.lat = lat;
    point.lon = lon;
    point.depth = static_cast<float>(depth);
    point.waterTemp = tempValid ? static_cast<float>(temp) : NO_VALUE;
    point.attr = time;
    return true;
}

bool InOpenRange(double v, double lo, double hi) {
    return v > lo && v < hi;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimmedField(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

//! A field without the blanks around it and without the double quotes some writers put
//! around every field.
std::string_view BareField(std::string_view text) {
    text = TrimmedField(text);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = TrimmedField(text.substr(1, text.size() - 2));
    return text;
}

//! Whether the whole of `field` is a number: a sign, digits with at most one decimal point and
//! an exponent. A latitude or longitude in decimal degrees also has its decimal point, so that
//! a count or a number cut at a decimal comma is not taken for one.
bool IsWholeNumber(std::string_view field, bool decimalPoint) {
    std::size_t i = 0;
    if (i < field.size() && (field[i] == '-' || field[i] == '+')) ++i;
    int digits = 0;
    int points = 0;
    for (; i < field.size(); ++i) {
        const char c = field[i];
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.' && points == 0)
            ++points;
        else
            break;
    }
    if (digits == 0 || (decimalPoint && points == 0)) return false;
    if (i < field.size() && (field[i] == 'e' || field[i] == 'E')) {
        ++i;
        if (i < field.size() && (field[i] == '-' || field[i] == '+')) ++i;
        const std::size_t exponent = i;
        while (i < field.size() && field[i] >= '0' && field[i] <= '9') ++i;
        if (i == exponent) return false;
    }
    return i == field.size();
}

//! The columns of latitude, longitude and depth (1-based fields).
struct Columns {
    int lat = 1;
    int lon = 2;
    int depth = 3;
};

//! Why a line gave no sounding.
enum class Fault { None, Missing, NotANumber, OutOfRange };
enum class Value { Latitude, Longitude, Depth };

struct LineCheck {
    Fault fault = Fault::None;
    Value value = Value::Latitude;
};

//! Checks a sounding line as every line is checked: its latitude, longitude and depth are
//! there, are numbers and lie in their ranges; they are set then. With the layout latitude,
//! longitude, depth and exactly two commas the depth is the rest of the line, as the third
//! field is.
LineCheck CheckSounding(std::string_view line, const CArray<int>& commas, const Columns& columns,
                        double* lat, double* lon, double* depth) {
    const struct {
        Value value;
        int column;
        double* to;
    } wanted[3] = {{Value::Latitude, columns.lat, lat},
                   {Value::Longitude, columns.lon, lon},
                   {Value::Depth, columns.depth, depth}};
    for (const auto& w : wanted) {
        const std::string_view field = BareField(Field(line, commas, w.column));
        if (field.empty()) return {Fault::Missing, w.value};
        if (!IsWholeNumber(field, w.value != Value::Depth)) return {Fault::NotANumber, w.value};
        *w.to = ParseDouble(field);
    }
    if (!(InOpenRange(*lat, -91.0, -0.00001) || InOpenRange(*lat, 0.00001, 91.0)))
        return {Fault::OutOfRange, Value::Latitude};
    if (!(InOpenRange(*lon, -185.0, -0.00001) || InOpenRange(*lon, 0.00001, 185.0)))
        return {Fault::OutOfRange, Value::Longitude};
    if (!InOpenRange(*depth, -3000.0, 3000.0)) return {Fault::OutOfRange, Value::Depth};
    return {};
}

//! Why a line gave no sounding, to go in brackets.
QString FaultText(const LineCheck& check) {
    switch (check.fault) {
    case Fault::Missing:
        return check.value == Value::Latitude    ? uilang::Text("the latitude is missing")
               : check.value == Value::Longitude ? uilang::Text("the longitude is missing")
                                                 : uilang::Text("the depth is missing");
    case Fault::NotANumber:
        return check.value == Value::Latitude
                   ? uilang::Text("the latitude is not a number with a decimal point")
               : check.value == Value::Longitude
                   ? uilang::Text("the longitude is not a number with a decimal point")
                   : uilang::Text("the depth is not a number");
    case Fault::OutOfRange:
        return check.value == Value::Latitude    ? uilang::Text("the latitude is out of range")
               : check.value == Value::Longitude ? uilang::Text("the longitude is out of range")
                                                 : uilang::Text("the depth is out of range");
    case Fault::None:
        break;
    }
    return {};
}

//! A line of column names or a title: no field of it begins with a number.
bool IsLineOfNames(std::string_view line, const CArray<int>& commas) {
    for (int k = 1; k <= commas.GetSize() + 1; ++k) {
        const std::string_view f = BareField(Field(line, commas, k));
        if (f.empty()) continue;
        const char c = f.front();
        if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.') return false;
    }
    return !TrimmedField(line).empty();
}

//! A column's name as compared: its leading letters in lower case ("Depth (m)" is "depth").
std::string NameOf(std::string_view field) {
    std::string name;
    for (const char c : BareField(field)) {
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        name.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return name;
}

//! The columns a line of names names: latitude, lat or y; longitude, lon, long or x; depth or
//! z; in any order, other columns beside them. A column named latitude, longitude or depth is
//! taken before one named y, x or z. False when one of the three is not named.
bool ColumnsNamed(std::string_view line, const CArray<int>& commas, Columns* columns) {
    int found[3][2] = {{0, 0}, {0, 0}, {0, 0}}; // [value][by its name, by its axis]
    const auto take = [](int& slot, int k) {
        if (slot == 0) slot = k;
    };
    for (int k = 1; k <= commas.GetSize() + 1; ++k) {
        const std::string name = NameOf(Field(line, commas, k));
        if (name == "latitude" || name == "lat") take(found[0][0], k);
        if (name == "y") take(found[0][1], k);
        if (name == "longitude" || name == "lon" || name == "long") take(found[1][0], k);
        if (name == "x") take(found[1][1], k);
        if (name == "depth") take(found[2][0], k);
        if (name == "z") take(found[2][1], k);
    }
    int column[3] = {0, 0, 0};
    for (int v = 0; v < 3; ++v) {
        column[v] = found[v][0] != 0 ? found[v][0] : found[v][1];
        if (column[v] == 0) return false;
    }
    *columns = {column[0], column[1], column[2]};
    return true;
}

//! A line's text as a message shows it: at most 80 characters.
QString ShownLine(const std::string& line) {
    constexpr std::size_t kShownLength = 80;
    QString shown = QString::fromUtf8(
        line.data(), static_cast<qsizetype>(std::min<std::size_t>(line.size(), kShownLength)));
    if (line.size() > kShownLength) shown += QStringLiteral("...");
    return shown;
}

//! The lines looked at for the first sounding.
constexpr int kFirstLinesLookedAt = 100;

ReadResult ReadPlainSoundings(ImportContext& ctx, std::string line, CArray<int>& commas) {
    // The first sounding: the first line among the first 100 that passes the checks. Titles and
    // blank lines before it are passed over, and so is one line of data that does not pass; a
    // line of names with two commas or more names the columns. The first line of data that
    // could not be read is the one named when none passes.
    int number = 1;
    int textLine = 0; // the first line with any text
    std::string firstText;
    int failed = 0; // the first line of data that could not be read
    std::string failedText;
    LineCheck failedCheck;
    int unread = 0;         // lines of data that gave no sounding
    bool passedOne = false; // a line of data that does not pass was passed over
    bool named = false;     // a line of names gave the columns
    Columns columns;
    double lat = 0.0, lon = 0.0, depth = 0.0;
    bool found = false;
    const auto unreadLine = [&](const LineCheck& check) {
        ++unread;
        if (failed) return;
        failed = number;
        failedText = line;
        failedCheck = check;
    };
    for (;;) {
        if (!textLine && !TrimmedField(line).empty()) {
            textLine = number;
            firstText = line;
        }
        const bool names = IsLineOfNames(line, commas);
        if (names && commas.GetSize() >= 2 && !named && !failed) {
            if (!ColumnsNamed(line, commas, &columns)) {
                ctx.report = NothingReport(
                    uilang::Text("Its line %1, \"%2\", names its columns, but not the columns "
                                 "read: latitude (latitude, lat or y), longitude (longitude, lon, "
                                 "long or x) and depth (depth or z), in any order and beside "
                                 "others. A file without such a line is read as "
                                 "latitude,longitude,depth.")
                        .arg(number)
                        .arg(ShownLine(line)));
                return ReadResult::GoOn;
            }
            named = true;
        } else if (!names && !TrimmedField(line).empty()) {
            const LineCheck check = CheckSounding(line, commas, columns, &lat, &lon, &depth);
            if (check.fault == Fault::None) {
                found = true;
                break;
            }
            unreadLine(check);
            if (passedOne) break;
            passedOne = true;
        }
        if (number >= kFirstLinesLookedAt || !ctx.ar.ReadTextLine(&line)) break;
        ++number;
        FindCommas(commas, line);
    }
    if (!found) {
        ctx.unreadLineNumber = failed ? failed : textLine;
        ctx.unreadLine = failed ? std::move(failedText) : std::move(firstText);
        if (failed) ctx.unreadWhy = FaultText(failedCheck);
        return ReadResult::GoOn;
    }

    const bool keepNegative = tilt::Is(ctx.tilt, tilt::Service::KeepNegativeDepth);
    CBvData& p = ctx.scratch;
    const auto append = [&](double la, double lo, double d) {
        if (d < 0 && !keepNegative) d = -d;
        p.lat = la;
        p.lon = lo;
        p.depth = static_cast<float>(d);
        p.attr = 0;
        ctx.points.Add(p);
    };

    append(lat, lon, depth);

    // Every further line is checked as the first was; a line that fails gives no sounding and
    // is counted, the first of them named.
    while (ctx.ar.ReadTextLine(&line)) {
        ++number;
        if (TrimmedField(line).empty()) continue;
        FindCommas(commas, line);
        const LineCheck check = CheckSounding(line, commas, columns, &lat, &lon, &depth);
        if (check.fault == Fault::None)
            append(lat, lon, depth);
        else
            unreadLine(check);
    }
    if (unread > 0) {
        QString note = uilang::Text("Line %1 could not be read (%2): \"%3\".")
                           .arg(failed)
                           .arg(FaultText(failedCheck), ShownLine(failedText));
        if (unread > 1)
            note += QStringLiteral(" ") +
                    uilang::Text("In all, %n line(s) gave no sounding.", "", unread);
        AddNote(ctx.report, note);
    }
    return ReadResult::GoOn;
}

} // namespace

int FindCommas(CArray<int>& positions, std::string_view text) {
    return FindChars(positions, text, ',');
}

int FindBlanks(CArray<int>& positions, std::string_view text) {
    return FindChars(positions, text, ' ');
}

bool ParseSonarCsvLine(std::string_view line, CBvData& point) {
    CArray<int> c;
    FindCommas(c, line);
    if (!Tagged(Field(line, c, 3))) return false;
    const double depthFeet = ParseDouble(Field(line, c, 4));
    const bool tempValid = Tagged(Field(line, c, 5));
    const double temp = ParseDouble(Field(line, c, 6));
    if (!Tagged(Field(line, c, 13))) return false;
    const double easting = ParseDouble(Field(line, c, 14));
    const double northing = ParseDouble(Field(line, c, 15));
    const int32_t time =
        Tagged(Field(line, c, 21)) ? TruncatedMs(ParseDouble(Field(line, c, 22))) : 0;
    return ExportPoint(depthFeet, tempValid, temp, easting, northing, time, point);
}

bool ParseChannelCsvLine(std::string_view line, CBvData& point) {
    if (line.substr(0, 7) != "Primary") return false;
    CArray<int> c;
    FindCommas(c, line);
    if (!Tagged(Field(line, c, 5))) return false;
    const double depthFeet = ParseDouble(Field(line, c, 6));
    const bool tempValid = Tagged(Field(line, c, 7));
    const double temp = ParseDouble(Field(line, c, 8));
    if (!Tagged(Field(line, c, 11))) return false;
    const double easting = ParseDouble(Field(line, c, 12));
    const double northing = ParseDouble(Field(line, c, 13));
    const int32_t time = TruncatedMs(ParseDouble(Field(line, c, 14)));
    return ExportPoint(depthFeet, tempValid, temp, easting, northing, time, point);
}

namespace {

ReadResult ReadTextLines(ImportContext& ctx) {
    std::string line;
    if (!ctx.ar.ReadTextLine(&line)) return ReadResult::GoOn;
    DropByteOrderMark(&line);
    CArray<int> commas;
    const int count = FindCommas(commas, line);
    if (count >= 11 && line.size() >= 21) {
        bool (*parse)(std::string_view, CBvData&) = nullptr;
        if (line.compare(0, 10, "UpperLimit") == 0)
            parse = ParseSonarCsvLine;
        else if (line.compare(0, 28, "Channel,Frequency,UpperLimit") == 0)
            parse = ParseChannelCsvLine;
        if (parse) {
            while (ctx.ar.ReadTextLine(&line)) {
                if (parse(line, ctx.scratch)) ctx.points.Add(ctx.scratch);
            }
            if (ctx.points.IsEmpty())
                ctx.report = NothingReport(
                    uilang::Text("It is a sonar log's CSV export, but none of its lines "
                                 "has a depth and a position marked valid (T)."));
            return ReadResult::GoOn;
        }
    }
    return ReadPlainSoundings(ctx, std::move(line), commas);
}

} // namespace

ReadResult ReadTextSoundings(ImportContext& ctx) {
    try {
        return ReadTextLines(ctx);
    } catch (const CArchiveException& e) {
        // The system refused a read: the soundings before it stay.
        ctx.report = FailureReport(e);
    }
    return ReadResult::GoOn;
}

namespace {

//! Local time of a date and time of day, computed once per hour of the log (the offset to UTC
//! changes only on the hour).
class LocalTimeCache {
public:
    int64_t At(int year, int month, int day, int hour, int minute, int second) {
        if (!m_valid || year != m_year || month != m_month || day != m_day || hour != m_hour) {
            std::tm tm{};
            tm.tm_year = year - 1900;
            tm.tm_mon = month - 1;
            tm.tm_mday = day;
            tm.tm_hour = hour;
            tm.tm_isdst = -1;
            m_hourStart = static_cast<int64_t>(std::mktime(&tm));
            m_year = year;
            m_month = month;
            m_day = day;
            m_hour = hour;
            m_valid = true;
        }
        return m_hourStart + minute * 60 + second;
    }

private:
    bool m_valid = false;
    int m_year = 0, m_month = 0, m_day = 0, m_hour = 0;
    int64_t m_hourStart = 0;
};

//! NMEA form (degrees x 100 + minutes, signed) to degrees.
double NmeaToDegrees(double value) {
    const double v = std::fabs(value);
    const double whole = std::trunc(v / 100.0);
    const double deg = whole + (v - 100.0 * whole) / 60.0;
    return value < 0 ? -deg : deg;
}

const char* PositionSentence(int index) {
    return index == 1 ? "GPRMC" : index == 2 ? "GPGLL" : "GPGGA";
}

const char* DepthSentence(int index) {
    return index == 1 ? "SDDPT" : index == 2 ? "GPGGA" : "SDDBT";
}

//! The sentence type that counts, the three letters after the talker ("GGA" of "GPGGA").
QString SentenceType(std::string_view id) {
    const std::string_view type = id.substr(2);
    return QString::fromLatin1(type.data(), static_cast<qsizetype>(type.size()));
}

} // namespace

ReadResult ReadNmeaLog(ImportContext& ctx) {
    const std::string_view posId = PositionSentence(ctx.importSettings.m_nmeaImpPos);
    const std::string_view depthId = DepthSentence(ctx.importSettings.m_nmeaImpSounder);
    const nmea::PositionKind posKind = nmea::PositionKindOf(posId);

    std::tm today{};
    const std::time_t now = static_cast<std::time_t>(platform::Clock::System().Now());
    localtime_r(&now, &today);

    LocalTimeCache localTime;
    bool haveStart = false;
    bool pending = false;
    int fixes = 0;  // position sentences with a fix
    int depths = 0; // depth sentences with a depth
    CBvData& p = ctx.scratch;
    std::string line;
    bool firstLine = true;
    try {
        while (ctx.ar.ReadTextLine(&line)) {
            if (firstLine) DropByteOrderMark(&line);
            firstLine = false;
            if (nmea::HasType(line, posId)) {
                const nmea::Fix fix = nmea::ParsePosition(line, posKind);
                if (fix.lat != 0.0 && fix.lon != 0.0 && std::fabs(fix.lat) < 9100.0 &&
                    std::fabs(fix.lon) < 18100.0) {
                    const bool dated = fix.year >= 0;
                    const int64_t t =
                        dated ? localTime.At(fix.year, fix.month, fix.day, fix.hours, fix.minutes,
                                             fix.seconds)
                              : localTime.At(today.tm_year + 1900, today.tm_mon + 1, today.tm_mday,
                                             fix.hours, fix.minutes, fix.seconds);
                    if (!haveStart) {
                        haveStart = true;
                        ctx.startTime = t;
                        ctx.logHasTimeOfDay = true;
                        ctx.timeFromLog = true;
                        if (dated) ctx.logHasDate = true;
                        p.attr = 0;
                    } else {
                        const int64_t ms = (t - ctx.startTime) * 1000;
                        p.attr =
                            static_cast<int32_t>(std::clamp<int64_t>(ms, INT32_MIN, INT32_MAX));
                    }
                    p.lat = NmeaToDegrees(fix.lat);
                    p.lon = NmeaToDegrees(fix.lon);
                    pending = true;
                    ++fixes;
                }
            }
            if (nmea::HasType(line, depthId)) {
                const double depth = nmea::ParseDepth(line, depthId);
                // The parser's "no depth" (6666) and unknown-kind (0) results are no soundings; the
                // live link drops the same values.
                const bool valid = !(depth == nmea::kNoDepth || depth <= 0.05);
                if (valid) ++depths;
                if (!pending) continue;
                pending = false;
                if (!valid) continue;
                p.depth = static_cast<float>(depth);
                ctx.points.Add(p);
            }
        }
    } catch (const CArchiveException& e) {
        // The system refused a read: the soundings before it stay.
        ctx.report = FailureReport(e);
        return ReadResult::GoOn;
    }
    if (ctx.points.IsEmpty() && ctx.ar.Position() > 0)
        ctx.report = NothingReport(
            uilang::Text("Position sentences (%1) in it: %2; depth sentences (%3): %4. A "
                         "sounding is a position followed by a depth. The sentences read are "
                         "chosen in Settings > Import Settings.")
                .arg(SentenceType(posId), QString::number(fixes), SentenceType(depthId),
                     QString::number(depths)));
    return ReadResult::GoOn;
}

ReadResult ReadDnd(ImportContext& ctx) {
    CArchive& ar = ctx.ar;
    CBvData& p = ctx.scratch;
    int32_t count = -1; // the point count, once the header is read
    try {
        if (const int32_t version = ar.ReadInt32(); version != 1) {
            ctx.report = NothingReport(
                uilang::Text("The file is of version %1; only version 1 is read.").arg(version));
            return ReadResult::GoOn;
        }
        ar.ReadInt32();
        int32_t announced = 0;
        for (int i = 0; i < 12; ++i) announced = ar.ReadInt32();
        count = announced;
        for (int32_t i = 0; i < count; ++i) {
            p.lat = ar.ReadDouble();
            p.lon = ar.ReadDouble();
            p.depth = ar.ReadFloat();
            p.attr = 0;
            ctx.points.Add(p);
        }
    } catch (const CArchiveException& e) {
        // A list shorter than its count ends with the points read so far.
        ctx.report = FailureReport(e);
        if (e.m_cause == CArchiveException::endOfFile)
            ctx.report = CutReport(
                count < 0 ? uilang::Text("The file ends within its header.")
                          : uilang::Text("The file ends before the %n points its header announces.",
                                             "", count));
    }
    return ReadResult::GoOn;
}

} // namespace import
