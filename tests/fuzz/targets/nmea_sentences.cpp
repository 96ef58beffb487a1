// NMEA 0183 sentences, one per line, through the checksum test, the recognition of the live
// link's object and every field parser.
#include "acquire/nmea_com_set.h"
#include "acquire/nmea_sentences.h"
#include "fuzz_target.h"

#include <cmath>
#include <string_view>

namespace {

// Puts one line through every parser, whatever its kind; most results are dropped, and only a NaN
// depth or a bad ground speed aborts.
void Sentence(CNMEAComSet& link, std::string_view line) {
    nmea::VerifyChecksum(line, false);
    link.VerifyChecksum(line);
    // The result is a bit set with bit n for slot n, so a value of 5 stores the line in slots 0
    // and 2.
    const unsigned kinds = link.Recognise(line);
    for (int slot = 0; slot < CNMEAComSet::SlotCount; ++slot)
        if (kinds & (1u << slot)) link.StoreSentence(static_cast<CNMEAComSet::Slot>(slot), line);
    for (const char* id : {"INDBT", "SDDPT", "GPGGA", "XXXXX", "", "IN"}) {
        const double depth = nmea::ParseDepth(line, id);
        if (std::isnan(depth)) std::abort();
        nmea::ParseDepth(line, id, true);
    }
    for (const auto kind : {nmea::PositionKind::Gga, nmea::PositionKind::Rmc,
                            nmea::PositionKind::Gll, nmea::PositionKind::None})
        nmea::ParsePosition(line, kind);
    nmea::ParseField1(line);
    nmea::CommasForGroundSpeed(line);
    // The negated test also catches NaN, which a plain "less than zero" would let through because
    // comparisons with NaN are false.
    if (const auto speed = nmea::ParseGroundSpeed(line); speed && !(speed->mps >= 0.0)) std::abort();
    nmea::NmeaFieldToDoubleChecked(line);
    nmea::IsHeadingSentence(line, false);
    nmea::IsTemperatureSentence(line);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietPrompts quiet;
    CNMEAComSet link;
    link.m_gpsSent = QStringLiteral("GPRMC");
    link.m_sounderSent = QStringLiteral("SDDBT");
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    // With "<=" an empty input still gives one pass, with an empty sentence.
    while (start <= all.size()) {
        std::size_t end = all.find('\n', start);
        if (end == std::string_view::npos)
            end = all.size();
        else
            ++end; // the sentence keeps its CR LF
        Sentence(link, all.substr(start, end - start));
        // Stops here so that a final line feed adds no empty sentence: "A\n" ends at 2, its size,
        // after one pass.
        if (end >= all.size()) break;
        start = end;
    }
    // The getters run once, after the last line, on whatever the loop stored, possibly nothing.
    double lat = 0, lon = 0;
    int hdop = 0;
    link.GetPosition(&lat, &lon, &hdop);
    link.GetDepth();
    link.GetTemperature();
    link.GetHeading();
    link.GetGroundSpeed();
    link.GetGroundSpeed(true);
    return 0;
}
