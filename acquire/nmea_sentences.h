// NMEA 0183 sentences: the checksum test, recognising a sentence by the configured identifiers,
// and the field parsers of positions, depths, temperatures and headings. Pure functions over the
// sentence text ("$GPGGA,...*hh" CR LF); the serial link object and the log importer call them.
#pragma once

#include <optional>
#include <string_view>

namespace nmea {

enum class PositionKind { None, Gga, Rmc, Gll };

//! Depth result when the sentence carries no valid depth.
constexpr double kNoDepth = 6666.0;

//! True when every byte after the "$" up to the line end (CR LF, or a lone LF or CR at the end)
//! is printable ASCII (0x20..0x7E), as a sentence must be: a NUL (a line BREAK reads as one),
//! another control byte or a byte above 0x7E spoils the sentence whatever its checksum says.
bool HasOnlySentenceBytes(std::string_view sentence);
//! True when the sentence holds only the bytes a sentence may hold (HasOnlySentenceBytes) and
//! the two upper-case hex digits before CR LF equal the XOR of the bytes between "$" and "*";
//! with `ignoreChecksum` set, the bytes alone decide.
bool VerifyChecksum(std::string_view sentence, bool ignoreChecksum);

//! The leading decimal number of the field (at most its first 31 characters are looked at),
//! 0 when there is none.
double NmeaFieldToDouble(std::string_view field);
//! For latitude and longitude fields: 0 when the field is shorter than 6 or longer than 16
//! characters, or when its value is not a number or smaller than 0.000001 in magnitude.
double NmeaFieldToDoubleChecked(std::string_view field);

// Recognition by the configured identifiers ("INGGA", "INDPT", ...).
//! GPS: the type letters (3..5) equal letters 2..4 of `gpsSent`; the talker is ignored.
bool IsGpsSentence(std::string_view sentence, std::string_view gpsSent);
//! Sounder: the address letters (1..5) equal letters 0..4 of `sounderSent`, talker included.
bool IsSounderSentence(std::string_view sentence, std::string_view sounderSent);
//! Water temperature: type letters "MTW".
bool IsTemperatureSentence(std::string_view sentence);
//! Heading: "HDT"; or "HD?" (HDG, HDM) as long as no HDT has been seen (`hdtSeen`).
bool IsHeadingSentence(std::string_view sentence, bool hdtSeen);
//! True when the sentence's type letters are "HDT".
bool IsTrueHeadingSentence(std::string_view sentence);
//! True when the type letters (3..5) of the line equal letters 2..4 of `identifier`.
bool HasType(std::string_view line, std::string_view identifier);

//! The commas a sentence holds before its checksum ("*"), or before its end without one.
int FieldCommas(std::string_view sentence);
//! The commas a sentence must hold for the fields a reader takes from it to be whole, each
//! ended by its comma: a line end inside a field ends the sentence for the framer, and with
//! the checksum ignored the piece would pass ("$SDDPT,7" of 700.10). Depth sentences by the
//! kind of `identifier` (DBT, or any while `demoRunning`: the comma after the metres; DPT: after
//! the depth; GGA: after the altitude), positions by their kind (GGA: after the HDOP; RMC: after
//! the east/west letter; GLL: after the time), and field 1 (temperature, heading).
int CommasForDepth(std::string_view identifier, bool demoRunning = false);
int CommasForPosition(PositionKind kind);
//! True for a DPT sentence that carries its depth alone, ended by the checksum marker
//! ("$SDDPT,7.01*hh", as older sounders send it; the offset is 0): its one field is whole.
bool DepthAloneBeforeChecksum(std::string_view sentence, std::string_view identifier);
constexpr int kCommasForField1 = 2;

//! The depth in metres of a depth sentence whose kind comes from letters 2..4 of `identifier`
//! (DBT, DPT or GGA; every sentence counts as DBT while `demoRunning`). kNoDepth when the
//! sentence carries no valid depth, 0 for an identifier of another kind and for a DBT or DPT
//! sentence that ends before the comma after its depth.
double ParseDepth(std::string_view sentence, std::string_view identifier, bool demoRunning = false);

//! A position as the sentence gives it: ddmm.mmmm and dddmm.mmmm, south and west negative;
//! both 0 when there is no fix. HDOP x 10, truncated; 0 when the sentence has none.
struct Fix {
    double lat = 0.0;
    double lon = 0.0;
    int hdop10 = 0;
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int day = 0;
    int month = 0;
    int year = -1; //!< only RMC carries a date; -1 otherwise
    //! The fix's UTC time of day in ms ("hhmmss" with any fraction of a second); -1 when the
    //! sentence has no time or none that is one.
    int utcMs = -1;
    //! The decimals of the minutes the fewer of latitude and longitude carry (4 in "5712.3456"):
    //! the positions are rounded to that last digit. -1 without a fix.
    int minuteDecimals = -1;
};

//! The kind named by letters 2..4 of an identifier ("INGGA" -> Gga); None for any other.
PositionKind PositionKindOf(std::string_view identifier);

//! Parses a position sentence of the given kind; a kind of None leaves everything at 0.
Fix ParsePosition(std::string_view sentence, PositionKind kind);

//! The receiver's own speed over ground, as an RMC or a VTG sentence sends it.
struct GroundSpeed {
    double mps = 0.0;        //!< [m/s]
    double courseDeg = -1.0; //!< true course over ground [0, 360); -1 where none is given
    int utcMs = -1;          //!< RMC's UTC time of day [ms]; -1 for VTG, which has none
};
//! True for the type letters "RMC" and "VTG", the sentences that carry the speed over ground.
bool IsGroundSpeedSentence(std::string_view sentence);
//! The commas a speed sentence must hold for its speed field to be whole, ended by its comma:
//! RMC after field 7; VTG after the knots (field 5, or field 3 of the older form without unit
//! letters, "$GPVTG,054.7,034.4,005.5,010.2"); 0 for another sentence.
int CommasForGroundSpeed(std::string_view sentence);
//! The speed over ground of an RMC sentence (field 7 in knots, status "A" only) or a VTG
//! sentence (knots, or km/h where the knots field is empty; not with the mode "N", data not
//! valid); the course from RMC field 8 or VTG field 1 (true). None where the sentence gives no
//! whole, valid speed (an empty field, a field that is no number, one cut short).
std::optional<GroundSpeed> ParseGroundSpeed(std::string_view sentence);

//! The value of field 1 (water temperature or heading); 0 when the sentence has no comma.
double ParseField1(std::string_view sentence);

} // namespace nmea
