/*
 * Recognises NMEA sentences by the letters of their header and reads time, position, depth, speed
 * and single numbers from their comma-separated fields. The functions keep no state between calls.
 * Many parsers answer a missing field with 0 or a default, so a caller first tests the bytes or
 * the checksum, then compares FieldCommas with the matching CommasFor function, and parses last.
 * Sentences start with "$" and identifiers do not, so the same letters sit one position earlier in
 * an identifier.
 */
#include "acquire/nmea_sentences.h"

#include "platform/numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace nmea {

namespace {

//! Walks the comma-separated fields of a sentence from the left.
class FieldCursor {
public:
    explicit FieldCursor(std::string_view text) : m_rest(text) {}

    //! Drops the next field and its comma; false when no comma follows it (nothing is dropped).
    bool Drop(int count = 1) {
        // Fields are dropped one at a time: Drop(3) on "a,b" removes "a," before it returns false.
        for (int i = 0; i < count; ++i) {
            const std::size_t comma = m_rest.find(',');
            if (comma == std::string_view::npos) return false;
            m_rest.remove_prefix(comma + 1);
        }
        return true;
    }
    //! The next field (up to the next comma, or the rest of the text), then drops it.
    std::string_view Take() {
        const std::size_t comma = m_rest.find(',');
        // Without a comma the length is npos, which takes the whole rest. Once the text is used
        // up, further calls return empty fields, so ParsePosition can read a short sentence
        // without testing each step.
        const std::string_view field = m_rest.substr(0, comma);
        m_rest = comma == std::string_view::npos ? std::string_view() : m_rest.substr(comma + 1);
        return field;
    }
    std::string_view Rest() const { return m_rest; }

private:
    std::string_view m_rest;
};

//! Letters first..first+count-1 of text; empty when the text is too short.
std::string_view Letters(std::string_view text, std::size_t first, std::size_t count) {
    if (text.size() < first + count) return {};
    return text.substr(first, count);
}

bool SameLetters(std::string_view a, std::size_t aFirst, std::string_view b, std::size_t bFirst,
                 std::size_t count) {
    const std::string_view x = Letters(a, aFirst, count);
    const std::string_view y = Letters(b, bFirst, count);
    // Two texts that are both too short give two empty views, which would compare equal; the test
    // for empty makes that a mismatch.
    return !x.empty() && x == y;
}

//! The value of the leading digits first..first+1 of a field, truncated; 0 when missing.
int TwoDigits(std::string_view field, std::size_t first) {
    if (field.size() <= first) return 0;
    return static_cast<int>(NmeaFieldToDouble(field.substr(first, 2)));
}

//! Latitude or longitude with its hemisphere letter: negated unless the letter is `positive`.
double Signed(std::string_view value, std::string_view letter, char positive) {
    const double v = NmeaFieldToDoubleChecked(value);
    return !letter.empty() && letter[0] == positive ? v : -v;
}

//! 10 x the value, truncated, kept inside the range of int.
int Tenths(double value) {
    const double t = std::trunc(value * 10.0);
    // Written as a negated range so that NaN, which fails both comparisons, also gives 0; casting
    // NaN or an oversized value to int is undefined. An input of 1.26 becomes 12.6 and then 12.
    if (!(t > -2147483648.0 && t < 2147483647.0)) return 0;
    return static_cast<int>(t);
}

bool NmeaIsDigit(char c) {
    return c >= '0' && c <= '9';
}

//! "hhmmss" with any decimal fraction as ms of the day; -1 for anything else.
int NmeaMillisecondsOfDay(std::string_view field) {
    if (field.size() < 6) return -1;
    for (std::size_t i = 0; i < 6; ++i)
        if (!NmeaIsDigit(field[i])) return -1;
    const int h = (field[0] - '0') * 10 + (field[1] - '0');
    const int m = (field[2] - '0') * 10 + (field[3] - '0');
    const int s = (field[4] - '0') * 10 + (field[5] - '0');
    if (h > 23 || m > 59 || s > 60) return -1; // 60: a leap second
    int fraction = 0;
    if (field.size() > 6) {
        if (field[6] != '.') return -1;
        // The scale runs 100, 10, 1 and then 0, so ".1234" adds 123 ms. Later digits add nothing
        // but must still be digits.
        int scale = 100;
        for (std::size_t i = 7; i < field.size(); ++i) {
            if (!NmeaIsDigit(field[i])) return -1;
            fraction += (field[i] - '0') * scale;
            scale /= 10;
        }
    }
    const int ms = ((h * 60 + m) * 60 + s) * 1000 + fraction;
    // Only a leap second at the end of the day reaches the limit: "235960" gives 86400000 and is
    // held at 86399999, so the result stays within one day.
    return ms < 86400000 ? ms : 86399999;
}

//! The digits after the point of a ddmm.mmmm field (0 without a point).
int MinuteDecimals(std::string_view field) {
    const std::size_t point = field.find('.');
    if (point == std::string_view::npos) return 0;
    int digits = 0;
    for (std::size_t i = point + 1; i < field.size() && NmeaIsDigit(field[i]); ++i) ++digits;
    return digits;
}

//! A whole number field, ended by its comma: none where it is empty, no number, or the
//! number does not fill it.
std::optional<double> WholeNumber(std::string_view field, bool endedByComma) {
    // A field without its comma may have been cut off: "12" could be the start of "12.5".
    if (!endedByComma || field.empty()) return std::nullopt;
    double v = 0.0;
    // The parser's return value is compared with the field length, so "5.5x" is refused although
    // it starts with a number.
    if (platform::ParseDoublePrefixC(field, &v) != field.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Reads the same field twice, leniently and strictly. "1234" gives 12 hours, 34 minutes and 0
// seconds, but utcMs is -1 because six digits are required.
void ParseTime(std::string_view field, Fix* fix) {
    fix->hours = TwoDigits(field, 0);
    fix->minutes = TwoDigits(field, 2);
    fix->seconds = TwoDigits(field, 4);
    fix->utcMs = NmeaMillisecondsOfDay(field);
}

} // namespace

// Accepts printable ASCII after the first character, which is not looked at. One line feed and
// then one carriage return are taken off the end first, so a line end elsewhere in the text fails.
// An empty text passes.
bool HasOnlySentenceBytes(std::string_view s) {
    if (!s.empty() && s.back() == '\n') s.remove_suffix(1);
    if (!s.empty() && s.back() == '\r') s.remove_suffix(1);
    for (std::size_t i = 1; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c > 0x7E) return false;
    }
    return true;
}

// Ignoring the checksum waives the sum and the line end, but not the test of the bytes.
bool VerifyChecksum(std::string_view s, bool ignoreChecksum) {
    if (!HasOnlySentenceBytes(s)) return false;
    if (ignoreChecksum) return true;
    const std::size_t L = s.size();
    if (L < 6 || s[L - 2] != '\r' || s[L - 1] != '\n') return false;
    uint8_t sum = 0;
    // The sum is the XOR of the characters between "$" and "*". The tail "*hh" CR LF takes five
    // characters, so the last index included is L - 6.
    for (std::size_t i = 1; i + 6 <= L; ++i) sum ^= static_cast<uint8_t>(s[i]);
    static constexpr char kHex[] = "0123456789ABCDEF";
    // The two digits are compared with upper-case hex, so a sum sent in lower-case letters does
    // not match.
    return s[L - 4] == kHex[sum >> 4] && s[L - 3] == kHex[sum & 0xF];
}

double NmeaFieldToDouble(std::string_view field) {
    // The design's limit for a numeric field: longer texts are cut, never copied past a buffer.
    constexpr std::size_t kMaxChars = 31;
    double v = 0.0;
    if (platform::ParseDoublePrefixC(field.substr(0, kMaxChars), &v) == 0) return 0.0;
    return v;
}

// Meant for coordinates, which are long fields: "4807.038" has 8 characters and is read, while
// "48.1" has 4 and gives 0. The number stays in the sentence's ddmm.mmmm form and is not converted
// to degrees.
double NmeaFieldToDoubleChecked(std::string_view field) {
    if (field.size() < 6 || field.size() > 16) return 0.0;
    double v = 0.0;
    if (platform::ParseDoublePrefixC(field, &v) == 0) return 0.0;
    if (std::fabs(v) < 0.000001) return 0.0;
    return v;
}

// Compares the type without the two talker letters, so "$GNGGA" matches the setting "GPGGA".
bool IsGpsSentence(std::string_view sentence, std::string_view gpsSent) {
    return SameLetters(sentence, 3, gpsSent, 2, 3);
}

// Compares all five letters, so here the talker must match too: "$IIDBT" does not match "SDDBT".
bool IsSounderSentence(std::string_view sentence, std::string_view sounderSent) {
    return SameLetters(sentence, 1, sounderSent, 0, 5);
}

bool IsTemperatureSentence(std::string_view sentence) {
    return Letters(sentence, 3, 3) == "MTW";
}

bool IsTrueHeadingSentence(std::string_view sentence) {
    return Letters(sentence, 3, 3) == "HDT";
}

bool IsHeadingSentence(std::string_view sentence, bool hdtSeen) {
    if (IsTrueHeadingSentence(sentence)) return true;
    // Other headings such as HDG or HDM count only until the caller has seen an HDT; from then on
    // the true heading is the sole source.
    return !hdtSeen && Letters(sentence, 3, 2) == "HD";
}

bool HasType(std::string_view line, std::string_view identifier) {
    return SameLetters(line, 3, identifier, 2, 3);
}

// The identifier passed in decides the layout, not the sentence's own header, and a running demo
// forces the DBT layout. kNoDepth means that the sentence states no depth, while 0.0 also stands
// for a sentence that is cut short.
double ParseDepth(std::string_view sentence, std::string_view identifier, bool demoRunning) {
    const std::string_view kind = Letters(identifier, 2, 3);
    FieldCursor f(sentence);
    if (kind == "DBT" || demoRunning) {
        // Skips the header, the depth in feet and its unit: "$SDDBT,23.0,f,7.0,M" leaves "7.0,M",
        // which gives 7.0 metres.
        if (!f.Drop(3)) return 0.0;
        const std::string_view rest = f.Rest();
        if (!rest.empty() && rest[0] == ',') return kNoDepth;
        const std::size_t comma = rest.find(',');
        if (comma == std::string_view::npos) return 0.0;
        return NmeaFieldToDouble(rest.substr(0, comma));
    }
    if (kind == "DPT") {
        if (!f.Drop()) return 0.0;
        // Only a depth ended by its comma, or by the checksum of a DPT that carries the depth
        // alone, is whole: "$SDDPT,7" may be the start of 700.10.
        const std::string_view rest = f.Rest();
        std::size_t comma = rest.find(',');
        if (comma == std::string_view::npos) comma = rest.find('*');
        if (comma == std::string_view::npos) return 0.0;
        // The depth field is empty, as in "$SDDPT,,0.5" or "$SDDPT,*hh".
        if (comma == 0) return kNoDepth;
        return NmeaFieldToDouble(rest.substr(0, comma));
    }
    if (kind == "GGA") {
        // Skips the header, time, latitude, longitude and both hemisphere letters to reach the fix
        // quality. After the satellite count and HDOP comes the antenna altitude, which is
        // returned as the depth.
        if (!f.Drop(6)) return 0.0;
        const std::string_view quality = f.Take();
        if (!quality.empty() && quality[0] == '0') return kNoDepth;
        if (!f.Drop(2)) return 0.0;
        return NmeaFieldToDouble(f.Take());
    }
    return 0.0;
}

// With the header as field 0, a count of n means that fields 0 to n-1 are ended by a comma. Text
// after "*" is not counted.
int FieldCommas(std::string_view sentence) {
    int commas = 0;
    for (const char c : sentence) {
        if (c == '*') break;
        if (c == ',') ++commas;
    }
    return commas;
}

// Lets a caller accept "$SDDPT,7.1*hh", which has one comma where CommasForDepth asks for two; the
// "*" shows that the number is complete.
bool DepthAloneBeforeChecksum(std::string_view sentence, std::string_view identifier) {
    if (Letters(identifier, 2, 3) != "DPT" || FieldCommas(sentence) != 1) return false;
    const std::size_t star = sentence.find('*');
    return star != std::string_view::npos && sentence.find(',') < star;
}

// Each count is the index of the depth field plus one, so that the comma after the value is
// required: the DBT metres are field 3 and need 4. The cases must follow the same order as in
// ParseDepth. An unknown type gives 0, which demands nothing.
int CommasForDepth(std::string_view identifier, bool demoRunning) {
    const std::string_view kind = Letters(identifier, 2, 3);
    if (kind == "DBT" || demoRunning) return 4;
    if (kind == "DPT") return 2;
    if (kind == "GGA") return 10;
    return 0;
}

int CommasForPosition(PositionKind kind) {
    switch (kind) {
    case PositionKind::Gga:
        // HDOP is field 8, the last one ParsePosition reads from a GGA.
        return 9;
    case PositionKind::Rmc:
        // Reaches past the longitude's letter in field 6; the date in field 9 is not demanded.
        return 7;
    case PositionKind::Gll:
        // Field 6, the status, may be the last one and end at the "*", so its own comma is not
        // required.
        return 6;
    case PositionKind::None:
        break;
    }
    return 0;
}

PositionKind PositionKindOf(std::string_view identifier) {
    const std::string_view kind = Letters(identifier, 2, 3);
    if (kind == "GGA") return PositionKind::Gga;
    if (kind == "RMC") return PositionKind::Rmc;
    if (kind == "GLL") return PositionKind::Gll;
    return PositionKind::None;
}

// Fields are taken strictly in the order of the sentence, so a Take or Drop cannot be left out or
// moved. Time is stored before the validity test: a sentence without a fix still returns its time,
// with the position left at the defaults of Fix.
Fix ParsePosition(std::string_view sentence, PositionKind kind) {
    Fix fix;
    FieldCursor f(sentence);
    switch (kind) {
    case PositionKind::Gga: {
        f.Drop();
        ParseTime(f.Take(), &fix);
        const std::string_view lat = f.Take();
        const std::string_view ns = f.Take();
        const std::string_view lon = f.Take();
        const std::string_view ew = f.Take();
        const std::string_view quality = f.Take();
        if (!quality.empty() && quality[0] == '0') return fix;
        fix.lat = Signed(lat, ns, 'N');
        fix.lon = Signed(lon, ew, 'E');
        // The coordinate with fewer decimals sets the precision of the pair: 3 and 4 decimals give
        // 3.
        fix.minuteDecimals = std::min(MinuteDecimals(lat), MinuteDecimals(lon));
        f.Drop(); // satellite count
        fix.hdop10 = Tenths(NmeaFieldToDouble(f.Take()));
        return fix;
    }
    case PositionKind::Rmc: {
        f.Drop();
        ParseTime(f.Take(), &fix);
        const std::string_view status = f.Take();
        const std::string_view lat = f.Take();
        const std::string_view ns = f.Take();
        const std::string_view lon = f.Take();
        const std::string_view ew = f.Take();
        f.Drop(2); // speed, course
        const std::string_view date = f.Take();
        if (date.size() >= 6) {
            fix.day = TwoDigits(date, 0);
            fix.month = TwoDigits(date, 2);
            const int yy = TwoDigits(date, 4);
            // Two-digit years split at 71: "94" becomes 1994 and "24" becomes 2024.
            fix.year = yy < 71 ? yy + 2000 : yy + 1900;
        }
        // Tested after the date is stored, so an RMC marked as not valid still delivers date and
        // time.
        if (status.empty() || status[0] != 'A') return fix;
        fix.lat = Signed(lat, ns, 'N');
        fix.lon = Signed(lon, ew, 'E');
        fix.minuteDecimals = std::min(MinuteDecimals(lat), MinuteDecimals(lon));
        return fix;
    }
    case PositionKind::Gll: {
        f.Drop();
        const std::string_view lat = f.Take();
        const std::string_view ns = f.Take();
        const std::string_view lon = f.Take();
        const std::string_view ew = f.Take();
        ParseTime(f.Take(), &fix);
        const std::string_view status = f.Take();
        if (status.empty() || status[0] != 'A') return fix;
        fix.lat = Signed(lat, ns, 'N');
        fix.lon = Signed(lon, ew, 'E');
        fix.minuteDecimals = std::min(MinuteDecimals(lat), MinuteDecimals(lon));
        return fix;
    }
    case PositionKind::None:
        break;
    }
    return fix;
}

bool IsGroundSpeedSentence(std::string_view sentence) {
    const std::string_view type = Letters(sentence, 3, 3);
    return type == "RMC" || type == "VTG";
}

namespace {

//! A VTG of the form with unit letters ("...,T,...,M,...,N,...,K"): field 2 is "T".
bool VtgHasUnitLetters(std::string_view sentence) {
    FieldCursor f(sentence);
    f.Drop(2);
    return f.Take() == "T";
}

} // namespace

// Speed in knots is field 7 of an RMC, and field 5 or 3 of a VTG with or without unit letters; the
// count is one more, to include the comma after it.
int CommasForGroundSpeed(std::string_view sentence) {
    const std::string_view type = Letters(sentence, 3, 3);
    if (type == "RMC") return 8;
    if (type == "VTG") return VtgHasUnitLetters(sentence) ? 6 : 4;
    return 0;
}

std::optional<GroundSpeed> ParseGroundSpeed(std::string_view sentence) {
    constexpr double kKnot = 1852.0 / 3600.0; // [m/s]
    constexpr double kKmh = 1000.0 / 3600.0;  // [m/s]
    const std::string_view type = Letters(sentence, 3, 3);
    // The fields before the checksum; each read is whole only where its comma follows it.
    // (or the checksum marker, after the last).
    const std::size_t star = sentence.find('*');
    const std::string_view body = sentence.substr(0, star);
    const int commas = FieldCommas(body);
    std::vector<std::string_view> fields;
    FieldCursor f(body);
    // One more field than there are commas, which keeps the index in the lambda below within the
    // vector.
    for (int i = 0; i <= commas; ++i) fields.push_back(f.Take());
    auto field = [&](int i) {
        return i <= commas ? fields[static_cast<std::size_t>(i)] : std::string_view();
    };
    auto number = [&](int i) {
        // The last field has no comma, so it counts as whole only when a "*" follows it.
        return WholeNumber(field(i), i < commas || (i == commas && star != std::string_view::npos));
    };
    auto course = [&](int i) {
        const std::optional<double> c = number(i);
        // An unusable course becomes -1 and does not reject the speed; 360.0 falls outside the
        // range too.
        return c && *c >= 0.0 && *c < 360.0 ? *c : -1.0;
    };
    GroundSpeed out;
    std::optional<double> mps;
    if (type == "RMC") {
        const std::string_view status = field(2);
        if (status.empty() || status[0] != 'A') return std::nullopt;
        if (const std::optional<double> knots = number(7)) mps = *knots * kKnot;
        out.courseDeg = course(8);
        out.utcMs = NmeaMillisecondsOfDay(field(1));
    } else if (type == "VTG") {
        const bool letters = field(2) == "T";
        const int knotsAt = letters ? 5 : 3, kmhAt = letters ? 7 : 4;
        // Mode "N" in field 9 marks the data as not valid.
        if (letters && !field(9).empty() && field(9)[0] == 'N') return std::nullopt;
        // Km/h is read only where knots are missing or unreadable: 10.2 km/h gives about 2.83 m/s.
        if (const std::optional<double> knots = number(knotsAt))
            mps = *knots * kKnot;
        else if (const std::optional<double> kmh = number(kmhAt))
            mps = *kmh * kKmh;
        out.courseDeg = course(1);
    }
    // No result is kept apart from standing still: a speed of 0 is returned as a valid value.
    if (!mps || *mps < 0.0) return std::nullopt;
    out.mps = *mps;
    return out;
}

// Reads the first field after the header, such as 17.5 from "$IIMTW,17.5,C". A missing field also
// gives 0.0, so the caller checks the commas beforehand.
double ParseField1(std::string_view sentence) {
    FieldCursor f(sentence);
    if (!f.Drop()) return 0.0;
    return NmeaFieldToDouble(f.Take());
}

} // namespace nmea
