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

//! Latitude, longitude and depth of a plain sounding line with at least two commas.
void PlainFields(std::string_view line, const CArray<int>& commas, double* lat, double* lon,
                 double* depth) {
    *lat = ParseDouble(Field(line, commas, 1));
    *lon = ParseDouble(Field(line, commas, 2));
    // With exactly two commas the depth is the rest of the line, else the third field.
    *depth = commas.GetSize() == 2
                 ? ParseDouble(line.substr(static_cast<std::size_t>(commas[1]) + 1))
                 : ParseDouble(Field(line, commas, 3));
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimmedField(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

//! A decimal number with a decimal point, such as -8.1234 or 58.249, blanks around it allowed:
//! the form of a latitude or longitude in decimal degrees.
bool IsDecimalNumber(std::string_view field) {
    field = TrimmedField(field);
    if (!field.empty() && (field.front() == '-' || field.front() == '+')) field.remove_prefix(1);
    int digits = 0;
    int points = 0;
    for (const char c : field) {
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.')
            ++points;
        else
            return false;
    }
    return digits > 0 && points == 1;
}

//! Whether a line with two commas or more can be the first sounding of a file: its latitude,
//! longitude and depth are set then. Latitude and longitude are decimal numbers of any length;
//! a line whose first comma stands at character 7 to 29 is read by the leading numbers of its
//! fields, as files have always been.
bool IsFirstSounding(std::string_view line, const CArray<int>& commas, double* lat, double* lon,
                     double* depth) {
    const int c0 = commas[0];
    const bool leadingNumbers = c0 >= 7 && c0 < 30 && line.size() < 100;
    if (!leadingNumbers &&
        !(IsDecimalNumber(Field(line, commas, 1)) && IsDecimalNumber(Field(line, commas, 2))))
        return false;
    PlainFields(line, commas, lat, lon, depth);
    const bool lonOk = InOpenRange(*lon, -185.0, -0.00001) || InOpenRange(*lon, 0.00001, 185.0);
    const bool latOk = InOpenRange(*lat, -91.0, -0.00001) || InOpenRange(*lat, 0.00001, 91.0);
    return lonOk && latOk && InOpenRange(*depth, -3000.0, 3000.0);
}

//! A line of column names or a title: no field of it begins with a number.
bool IsLineOfNames(std::string_view line, const CArray<int>& commas) {
    for (int k = 1; k <= commas.GetSize() + 1; ++k) {
        const std::string_view f = TrimmedField(Field(line, commas, k));
        if (f.empty()) continue;
        const char c = f.front();
        if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.') return false;
    }
    return !TrimmedField(line).empty();
}

//! The lines looked at for the first sounding.
constexpr int kFirstLinesLookedAt = 100;

ReadResult ReadPlainSoundings(ImportContext& ctx, std::string line, CArray<int>& commas) {
    // The first sounding: the first line among the first 100 that passes the checks. Lines of
    // column names or titles and blank lines before it are passed over, and so are lines of
    // fewer than two commas and one line of two commas that does not pass; the first line of
    // data that could not be read is the one named when none passes.
    int number = 1;
    int textLine = 0; // the first line with any text
    std::string firstText;
    int failed = 0; // the first line of data that could not be read
    std::string failedText;
    bool passedOne = false; // a line of two commas that does not pass was passed over
    double lat = 0.0, lon = 0.0, depth = 0.0;
    bool found = false;
    for (;;) {
        if (!textLine && !TrimmedField(line).empty()) {
            textLine = number;
            firstText = line;
        }
        if (commas.GetSize() >= 2 && IsFirstSounding(line, commas, &lat, &lon, &depth)) {
            found = true;
            break;
        }
        const bool names = IsLineOfNames(line, commas);
        if (!names && !TrimmedField(line).empty()) {
            if (!failed) {
                failed = number;
                failedText = line;
            }
            if (commas.GetSize() >= 2) {
                if (passedOne) break;
                passedOne = true;
            }
        }
        if (number >= kFirstLinesLookedAt || !ctx.ar.ReadTextLine(&line)) break;
        ++number;
        FindCommas(commas, line);
    }
    if (!found) {
        ctx.unreadLineNumber = failed ? failed : textLine;
        ctx.unreadLine = failed ? std::move(failedText) : std::move(firstText);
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

    while (ctx.ar.ReadTextLine(&line)) {
        if (FindCommas(commas, line) < 2) continue; // no sounding on this line
        PlainFields(line, commas, &lat, &lon, &depth);
        if (lat == 0.0 && lon == 0.0) continue;
        append(lat, lon, depth);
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
    try {
        while (ctx.ar.ReadTextLine(&line)) {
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
            uilang::Text("It holds %1 %2 sentences with a position and %3 %4 sentences "
                         "with a depth; a sounding is a position followed by a depth. "
                         "The sentences read are chosen in Settings > Import Settings.")
                .arg(QString::number(fixes), SentenceType(posId), QString::number(depths),
                     SentenceType(depthId)));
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
                          : uilang::Text("The file ends before the %1 points its header announces.")
                                .arg(count));
    }
    return ReadResult::GoOn;
}

} // namespace import
