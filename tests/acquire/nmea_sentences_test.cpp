/*
 * Exercises the path of a sentence from its raw text to a number: checksum and byte checks,
 * recognition by kind, a bounded queue per kind, the stored sentence, and the parsers that read
 * it. The free functions in nmea are tested on plain strings; CNMEAComSet is tested as the shared
 * state between a reader thread that hands sentences over and a handler that takes them. A
 * sentence handed over becomes visible to the Get functions after TakeSentence has moved it to the
 * stored place, while StoreSentence puts it there directly. Sentences that are refused must raise
 * exactly one drop counter.
 */
#include "acquire/nmea_com_set.h"
#include "acquire/nmea_sentences.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

namespace {

//! The sentence "$" + body + "*hh" CR LF with its correct checksum.
std::string Sentence(const std::string& body, bool lowerCase = false) {
    // The checksum is the XOR of the characters between "$" and "*", both left out. The cast keeps
    // bytes from 0x80 up from being sign-extended where char is signed, which would spoil the two
    // hex digits.
    unsigned sum = 0;
    for (char c : body) sum ^= static_cast<unsigned char>(c);
    // Two digits and the terminating zero.
    char hex[3];
    std::snprintf(hex, sizeof hex, lowerCase ? "%02x" : "%02X", sum);
    return "$" + body + "*" + hex + "\r\n";
}

TEST(NmeaChecksum, UpperCaseHexAfterTheStarPassesOtherFormsFail) {
    const std::string good = Sentence("INDPT,3.4,0.0");
    EXPECT_TRUE(nmea::VerifyChecksum(good, false));
    // A checksum whose hex digits are letters, written in lower case.
    std::string body = "GPGGA,1";
    while (Sentence(body) == Sentence(body, true)) body += "1";
    // "GPGGA,1" already sums to 4B, so the two spellings differ at once. The search keeps the test
    // meaningful if the body is changed to one whose sum has digits alone, where both spellings
    // would be equal.
    EXPECT_FALSE(nmea::VerifyChecksum(Sentence(body, true), false));
    EXPECT_TRUE(nmea::VerifyChecksum(Sentence(body, true), true));

    // Changes one character of the body and leaves the old checksum in place.
    std::string wrong = good;
    wrong[1] = 'S';
    EXPECT_FALSE(nmea::VerifyChecksum(wrong, false));
    EXPECT_FALSE(nmea::VerifyChecksum(good.substr(0, good.size() - 2), false)); // no CR LF
    EXPECT_FALSE(nmea::VerifyChecksum("*0\r\n", false));
    EXPECT_FALSE(nmea::VerifyChecksum("", false));
    // An empty body XORs to zero, so 00 is its correct checksum.
    EXPECT_TRUE(nmea::VerifyChecksum("$*00\r\n", false));
}

// Recognise returns a mask with one bit per slot. The order of the calls matters for headings,
// because the set remembers what it has seen.
TEST(NmeaRecognition, SounderIncludesTheTalkerGpsIgnoresItHeadingPrefersHdt) {
    CNMEAComSet set; // GPSSent "INGGA", SounderSent "INDPT"
    const auto has = [&](const std::string& s, CNMEAComSet::Slot slot) {
        return (set.Recognise(s) & (1u << slot)) != 0;
    };
    EXPECT_TRUE(has(Sentence("INDPT,3.4,0.0"), CNMEAComSet::SounderSlot));
    // The sounder is matched on all five characters: SDDPT is not INDPT, though both are DPT
    // sentences. The GPS match below looks at the last three alone, so GPGGA passes for INGGA.
    EXPECT_FALSE(has(Sentence("SDDPT,3.4,0.0"), CNMEAComSet::SounderSlot));
    EXPECT_TRUE(has(Sentence("GPGGA,1"), CNMEAComSet::GpsSlot));
    EXPECT_TRUE(has(Sentence("INGGA,1"), CNMEAComSet::GpsSlot));
    EXPECT_FALSE(has(Sentence("GPRMC,1"), CNMEAComSet::GpsSlot));
    EXPECT_TRUE(has(Sentence("YXMTW,12.5,C"), CNMEAComSet::TemperatureSlot));

    EXPECT_TRUE(has(Sentence("HCHDG,101.0"), CNMEAComSet::HeadingSlot));
    EXPECT_TRUE(has(Sentence("HEHDT,100.0,T"), CNMEAComSet::HeadingSlot));
    // The HDT just recognised shuts out the HDM. After ResetRecognition the same HDM is accepted,
    // so the preference lasts until that call.
    EXPECT_FALSE(has(Sentence("HCHDM,101.0"), CNMEAComSet::HeadingSlot));
    set.ResetRecognition();
    EXPECT_TRUE(has(Sentence("HCHDM,101.0"), CNMEAComSet::HeadingSlot));
    // Too short to hold a talker and a type: it must simply match nothing.
    EXPECT_FALSE(has("$HD", CNMEAComSet::HeadingSlot));
}

// Two results mean no usable depth and must be kept apart: kNoDepth when the sentence itself says
// there is none (an empty field, or a GGA without a fix), and 0.0 when the sentence is of another
// kind or has no complete depth field.
TEST(NmeaDepth, EachKindWithItsNoDepthCases) {
    struct Case {
        const char* body;
        const char* identifier;
        double depth;
    };
    // The identifier selects the kind by its last three letters, so SDDBT is read as INDBT. DBT
    // gives the depth in feet first and in metres in the third field: 3.7 is taken and 12.1 is
    // not. For GGA the value is the altitude, 17.5.
    const Case cases[] = {
        {"INDPT,3.4,0.0", "INDPT", 3.4},
        {"INDPT,,0.0", "INDPT", nmea::kNoDepth},
        {"SDDBT,12.1,f,3.7,M,2.0,F", "INDBT", 3.7},
        {"SDDBT,,f,,M,,F", "INDBT", nmea::kNoDepth},
        {"GPGGA,120000,5710.1,N,01159.2,E,0,05,1.2,17.5,M", "INGGA", nmea::kNoDepth},
        {"GPGGA,120000,5710.1,N,01159.2,E,1,05,1.2,17.5,M", "INGGA", 17.5},
        {"INDPT,3.4,0.0", "INMTW", 0.0},
        {"INDPT", "INDPT", 0.0},
        // The depth alone, ended by the checksum (older sounders): whole.
        {"INDPT,7", "INDPT", 7.0},
        // Cut before the comma that ends the depth: no depth to trust.
        {"SDDBT,12.1,f,3.7", "INDBT", 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(nmea::ParseDepth(Sentence(c.body), c.identifier), c.depth)
            << c.body << " as " << c.identifier;
    }
    // A piece without its checksum cut inside the depth: no depth.
    EXPECT_DOUBLE_EQ(nmea::ParseDepth("$INDPT,7", "INDPT"), 0.0);
    // While the demo replays, every depth sentence is read as DBT.
    EXPECT_DOUBLE_EQ(nmea::ParseDepth(Sentence("SDDBT,12.1,f,3.7,M"), "INDPT", true), 3.7);
}

// Coordinates stay in the form of the sentence, degrees times 100 plus minutes: 4807.038 is 48
// degrees 7.038 minutes. Callers must not treat them as decimal degrees.
TEST(NmeaPosition, GgaRmcGllWithSignsFixRulesHdopAndDates) {
    using nmea::PositionKind;
    nmea::Fix f = nmea::ParsePosition(
        Sentence("GPGGA,123519,4807.038,S,01131.000,W,1,08,1.25,545.4,M"), PositionKind::Gga);
    // South and west are told by the sign alone.
    EXPECT_DOUBLE_EQ(f.lat, -4807.038);
    EXPECT_DOUBLE_EQ(f.lon, -1131.0);
    // Ten times the HDOP as a whole number: 1.25 gives 12.5, which comes out as 12 and not 13.
    EXPECT_EQ(f.hdop10, 12);
    EXPECT_EQ(f.hours, 12);
    EXPECT_EQ(f.minutes, 35);
    EXPECT_EQ(f.seconds, 19);
    // GGA carries a time but no date, so the year stays at -1.
    EXPECT_EQ(f.year, -1);

    f = nmea::ParsePosition(Sentence("GPGGA,123519,4807.038,N,01131.000,E,0,08,1.25,545.4,M"),
                            PositionKind::Gga);
    // Fix quality 0 voids the position although the coordinates are well formed. A result of 0, 0
    // therefore means no position.
    EXPECT_EQ(f.lat, 0.0);
    EXPECT_EQ(f.lon, 0.0);

    f = nmea::ParsePosition(
        Sentence("GPRMC,081836,A,3751.65,S,14507.36,E,000.0,360.0,130970,011.3,E"),
        PositionKind::Rmc);
    EXPECT_DOUBLE_EQ(f.lat, -3751.65);
    EXPECT_DOUBLE_EQ(f.lon, 14507.36);
    EXPECT_EQ(f.day, 13);
    EXPECT_EQ(f.month, 9);
    // The two-digit year turns over between 70 and 71: 70 is read as 2070, and 71 in the next
    // sentence as 1971.
    EXPECT_EQ(f.year, 2070);
    // RMC has no HDOP field, which shows as 0.
    EXPECT_EQ(f.hdop10, 0);
    f = nmea::ParsePosition(Sentence("GPRMC,081836,A,3751.65,N,14507.36,E,0,0,130971,,"),
                            PositionKind::Rmc);
    EXPECT_EQ(f.year, 1971);
    // Same sentence as before but for status V, which voids the position as quality 0 does for
    // GGA.
    f = nmea::ParsePosition(Sentence("GPRMC,081836,V,3751.65,N,14507.36,E,0,0,130971,,"),
                            PositionKind::Rmc);
    EXPECT_EQ(f.lat, 0.0);
    EXPECT_EQ(f.lon, 0.0);

    f = nmea::ParsePosition(Sentence("GPGLL,4916.45,N,12311.12,W,225444,A"), PositionKind::Gll);
    EXPECT_DOUBLE_EQ(f.lat, 4916.45);
    EXPECT_DOUBLE_EQ(f.lon, -12311.12);
    // GLL has its time after the coordinates, not in the first field.
    EXPECT_EQ(f.hours, 22);
    f = nmea::ParsePosition(Sentence("GPGLL,4916.45,N,12311.12,W,225444,V"), PositionKind::Gll);
    EXPECT_EQ(f.lat, 0.0);
    // The kind comes from the caller and is not worked out from the text: with None even a sound
    // GLL gives no position.
    EXPECT_EQ(
        nmea::ParsePosition(Sentence("GPGLL,4916.45,N,12311.12,W,225444,A"), PositionKind::None)
            .lat,
        0.0);
}

// The checked conversion refuses a field by its length and returns 0.0, while the plain one reads
// the number at the start and ignores what follows it.
TEST(NmeaFields, CheckedLengthsAndTheThirtyOneCharacterLimit) {
    EXPECT_EQ(nmea::NmeaFieldToDoubleChecked("4807."), 0.0);              // 5 characters
    EXPECT_EQ(nmea::NmeaFieldToDoubleChecked("4807.0380000000001"), 0.0); // 18 characters
    EXPECT_EQ(nmea::NmeaFieldToDoubleChecked("0000.0000000"), 0.0);
    EXPECT_EQ(nmea::NmeaFieldToDoubleChecked("abcdefgh"), 0.0);
    EXPECT_DOUBLE_EQ(nmea::NmeaFieldToDoubleChecked("4807.038"), 4807.038);

    EXPECT_DOUBLE_EQ(nmea::NmeaFieldToDouble("12.5xyz"), 12.5);
    EXPECT_EQ(nmea::NmeaFieldToDouble(""), 0.0);
    EXPECT_EQ(nmea::NmeaFieldToDouble("M"), 0.0);
    // Only the first 31 characters count: the digits after them are not part of the number.
    const std::string digits31(31, '1');
    // Were all 34 digits read, the result would be about a thousand times larger.
    EXPECT_DOUBLE_EQ(nmea::NmeaFieldToDouble(digits31 + "999"), std::stod(digits31));
    // 100000 digits are far beyond the range of a double, so the expected value is also built from
    // the first 31.
    const std::string huge(100000, '7');
    EXPECT_DOUBLE_EQ(nmea::NmeaFieldToDouble(huge), std::stod(huge.substr(0, 31)));
    // The same limit must hold when the long field is reached through a whole sentence.
    EXPECT_DOUBLE_EQ(nmea::ParseDepth(Sentence("INDPT," + huge + ",0"), "INDPT"),
                     std::stod(huge.substr(0, 31)));
}

// StoreSentence skips the queue, so each Get function can be tried on a known sentence without
// HandOver and TakeSentence.
TEST(NmeaComSet, GetFunctionsParseTheStoredSentences) {
    CNMEAComSet set;
    set.StoreSentence(CNMEAComSet::SounderSlot, Sentence("INDPT,3.4,0.0"), 77);
    set.StoreSentence(CNMEAComSet::GpsSlot,
                      Sentence("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M"));
    set.StoreSentence(CNMEAComSet::TemperatureSlot, Sentence("YXMTW,12.5,C"));
    set.StoreSentence(CNMEAComSet::HeadingSlot, Sentence("HEHDT,271.5,T"));
    uint32_t tick = 0;
    set.StoredSentence(CNMEAComSet::SounderSlot, &tick);
    EXPECT_EQ(tick, 77u);
    EXPECT_DOUBLE_EQ(set.GetDepth(), 3.4);
    EXPECT_DOUBLE_EQ(set.GetDepth(), 3.4); // parsing does not consume the stored sentence
    double lat = 0, lon = 0;
    int hdop = 0;
    set.GetPosition(&lat, &lon, &hdop);
    EXPECT_DOUBLE_EQ(lat, 4807.038);
    EXPECT_DOUBLE_EQ(lon, 1131.0);
    // GetPosition gives the HDOP times ten as well: 0.9 becomes 9.
    EXPECT_EQ(hdop, 9);
    EXPECT_DOUBLE_EQ(set.GetTemperature(), 12.5);
    EXPECT_DOUBLE_EQ(set.GetHeading(), 271.5);

    // RMC configured: the stored GGA is not read as RMC, unless positions come from Ethernet.
    set.m_gpsSent = QStringLiteral("INRMC");
    // The configured kind decides how the stored text is read, and it takes effect at the next
    // call. The GGA is still in the slot; it is refused because it is not an RMC.
    set.GetPosition(&lat, &lon, &hdop);
    EXPECT_EQ(lat, 0.0);
    set.m_enetGpsActive = 1;
    set.GetPosition(&lat, &lon, &hdop);
    EXPECT_DOUBLE_EQ(lat, 4807.038);

    // The member function applies the set's own setting: the same wrong checksum fails here and
    // passes once m_ignoreChecksum is set.
    EXPECT_FALSE(set.VerifyChecksum("$INDPT,3.4,0.0*00\r\n"));
    set.m_ignoreChecksum = 1;
    EXPECT_TRUE(set.VerifyChecksum("$INDPT,3.4,0.0*00\r\n"));
}

// The two sentences differ in length and depth, so text mixed from both, or a string read while it
// is being replaced, would most likely give a third value.
TEST(NmeaComSet, AReaderReplacingTheSentenceNeverTearsWhatIsParsed) {
    CNMEAComSet set;
    const std::string a = Sentence("INDPT,3.4,0.0");
    const std::string b = Sentence("INDPT,123.25,0.0,and,a,longer,tail,to,copy");
    // Stored before the thread starts, so that the first GetDepth already finds a sentence.
    set.StoreSentence(CNMEAComSet::SounderSlot, a);
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        for (int i = 0; !stop; ++i) set.StoreSentence(CNMEAComSet::SounderSlot, i % 2 ? a : b);
    });
    for (int i = 0; i < 20000; ++i) {
        const double d = set.GetDepth();
        ASSERT_TRUE(d == 3.4 || d == 123.25) << d;
    }
    // Must come before the join, since the reader's loop ends on this flag alone.
    stop = true;
    reader.join();
}

// HandOver adds to the queue of one slot and tells whether there was room. TakeSentence moves the
// oldest waiting sentence, with its tick, to the stored place and tells whether one was waiting.
TEST(NmeaComSet, SentencesHandedOverWaitInOrderUntilTakenAndAreBounded) {
    CNMEAComSet set;
    EXPECT_FALSE(set.TakeSentence(CNMEAComSet::SounderSlot)); // none waits
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(set.HandOver(CNMEAComSet::SounderSlot,
                                 Sentence("INDPT," + std::to_string(i) + ",0.0"),
                                 static_cast<uint32_t>(100 + i)));
    // Handed over last but taken last too, after the sounder queue has run empty: the slots do not
    // hold each other up.
    ASSERT_TRUE(set.HandOver(CNMEAComSet::GpsSlot, Sentence("GPGGA,1"), 7));
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(set.TakeSentence(CNMEAComSet::SounderSlot));
        uint32_t tick = 0;
        EXPECT_EQ(set.StoredSentence(CNMEAComSet::SounderSlot, &tick),
                  Sentence("INDPT," + std::to_string(i) + ",0.0"));
        EXPECT_EQ(tick, static_cast<uint32_t>(100 + i));
        EXPECT_DOUBLE_EQ(set.GetDepth(), i);
    }
    // Nothing more waits: the stored sentence stays, and the other kind waits on its own.
    EXPECT_FALSE(set.TakeSentence(CNMEAComSet::SounderSlot));
    // A take that finds nothing leaves the last sentence, number 2, in place, so GetDepth keeps
    // answering.
    EXPECT_EQ(set.StoredSentence(CNMEAComSet::SounderSlot), Sentence("INDPT,2,0.0"));
    EXPECT_TRUE(set.TakeSentence(CNMEAComSet::GpsSlot));

    // A flood that nobody takes stops at the bound, without dropping what already waits.
    size_t accepted = 0;
    // Each HandOver adds 1 when accepted and 0 when refused, so of kMaxWaiting + 50 attempts
    // exactly kMaxWaiting must count.
    for (size_t i = 0; i < CNMEAComSet::kMaxWaiting + 50; ++i)
        accepted += set.HandOver(CNMEAComSet::TemperatureSlot,
                                 Sentence("YXMTW," + std::to_string(i)), 0);
    EXPECT_EQ(accepted, CNMEAComSet::kMaxWaiting);
    ASSERT_TRUE(set.TakeSentence(CNMEAComSet::TemperatureSlot));
    // The first sentence of the flood, "YXMTW,0", is the one taken: a full queue turns away the
    // newest and keeps the oldest.
    EXPECT_DOUBLE_EQ(set.GetTemperature(), 0.0);
    // The single take freed one place, so the queue accepts again.
    EXPECT_TRUE(set.HandOver(CNMEAComSet::TemperatureSlot, Sentence("YXMTW,99"), 0));
}

// Each sentence carries its number twice, as depth and as tick. A lost or reordered sentence shows
// in either, and a sentence paired with another one's tick shows as a mismatch between them.
TEST(NmeaComSet, AReaderHandingOverWhileTheHandlerTakesLosesAndReordersNothing) {
    CNMEAComSet set;
    constexpr int kCount = 20000;
    std::thread reader([&] {
        for (int i = 1; i <= kCount; ++i)
            while (!set.HandOver(CNMEAComSet::SounderSlot,
                                 Sentence("INDPT," + std::to_string(i) + ",0.0"),
                                 static_cast<uint32_t>(i)))
                std::this_thread::yield(); // the handler is behind: the bound holds the reader
    });
    // Every sentence is taken, so the reader always finishes; the first one out of order counts.
    uint32_t firstWrong = 0;
    // Counts sentences taken, not attempts: expected moves on after a successful take and stays
    // put while the queue is empty.
    for (uint32_t expected = 1; expected <= kCount;) {
        if (!set.TakeSentence(CNMEAComSet::SounderSlot)) {
            std::this_thread::yield();
            continue;
        }
        uint32_t tick = 0;
        set.StoredSentence(CNMEAComSet::SounderSlot, &tick);
        if (firstWrong == 0 && (tick != expected || set.GetDepth() != expected))
            firstWrong = expected;
        ++expected;
    }
    reader.join();
    EXPECT_EQ(firstWrong, 0u);
    // An empty queue after exactly kCount takes shows that no sentence was queued twice.
    EXPECT_FALSE(set.TakeSentence(CNMEAComSet::SounderSlot));
}

} // namespace

TEST(NmeaComSet, ASentenceWithAByteOutsidePrintableAsciiIsDroppedWholeAndCounted) {
    // Each sentence is otherwise sound (its checksum covers the odd byte too); the byte sits at
    // every place of the sentence in turn, so inside every field, before and after each comma.
    struct Kind {
        const char* body;
        CNMEAComSet::Slot slot;
    };
    const Kind kinds[] = {
        {"SDDPT,0.55,0.0", CNMEAComSet::SounderSlot},
        {"GPGGA,120000.00,5700.1234,N,01100.5678,E,1,08,0.9,10.0,M,0.0,M,,",
         CNMEAComSet::GpsSlot},
        {"YXMTW,12.5,C", CNMEAComSet::TemperatureSlot},
    };
    // Holds the values next to the printable range, such as 0x7f just above "~", and bytes with
    // the high bit set. The line feed is absent: it ends a line for the framer, and the test of
    // sentences cut short deals with it.
    const char kBad[] = {'\0', '\x01', '\t', '\r', '\x1b', '\x7f', '\x80', '\xa0', '\xe4', '\xff'};
    CNMEAComSet set;
    set.m_gpsSent = QStringLiteral("GPGGA");
    set.m_sounderSent = QStringLiteral("SDDPT");
    // Runs both ways because the byte check must not depend on the checksum setting.
    for (bool ignoreChecksum : {false, true}) {
        set.m_ignoreChecksum = ignoreChecksum ? 1 : 0;
        // HandleSentence is called only after the settings have been written and then refreshed,
        // here and in the other tests that change them.
        set.RefreshReaderConfig();
        int hdtSeen = 0;
        // The set is shared by both rounds and its counter runs on, so the second round starts
        // from the count the first one left.
        uint64_t expectedDropped = set.m_showNmea.Dropped(CShowNMEA::BadBytes);
        for (const Kind& kind : kinds) {
            const std::string body = kind.body;
            // The sound sentence is taken: the table's bytes alone make the difference.
            set.HandleSentence(0, Sentence(body), 1, hdtSeen);
            ASSERT_TRUE(set.TakeSentence(kind.slot)) << body;
            // Up to and including the end, where the byte lands just before the star. The 14
            // characters of the DPT body give 15 places, and with 10 bytes each 150 sentences.
            for (size_t at = 0; at <= body.size(); ++at) {
                for (char bad : kBad) {
                    std::string text = body;
                    // The form with a count and a character also inserts the zero byte, which a C
                    // string would drop.
                    text.insert(at, 1, bad);
                    const std::string sentence = Sentence(text);
                    // Through uint8_t the byte prints as a number from 0 to 255: 0xe4 shows as
                    // 228.
                    SCOPED_TRACE(testing::Message() << body << " byte " << int(uint8_t(bad))
                                                    << " at " << at << " ignore checksum "
                                                    << ignoreChecksum);
                    EXPECT_FALSE(nmea::VerifyChecksum(sentence, ignoreChecksum));
                    set.HandleSentence(0, sentence, 2, hdtSeen);
                    ++expectedDropped;
                    // The queue was emptied by the take above, so anything found here would be the
                    // spoilt sentence.
                    EXPECT_FALSE(set.TakeSentence(kind.slot));
                    EXPECT_EQ(set.m_showNmea.Dropped(CShowNMEA::BadBytes), expectedDropped);
                }
            }
        }
    }
}

// Nothing is taken from the queues in this test, so they fill up and the overflow can be counted
// exactly.
TEST(NmeaComSet, DroppedSentencesAreCountedByWhy) {
    CNMEAComSet set;
    set.m_sounderSent = QStringLiteral("SDDPT");
    set.RefreshReaderConfig();
    int hdtSeen = 0;
    std::string badSum = Sentence("SDDPT,4.2,0.0");
    // Third from the end is the last hex digit, before CR and LF. It becomes 1 if it was 0 and
    // otherwise 0, so the checksum is wrong whatever it was.
    badSum[badSum.size() - 3] = badSum[badSum.size() - 3] == '0' ? '1' : '0';
    set.HandleSentence(0, badSum, 1, hdtSeen);
    // The literal is split because a hex escape takes every hex digit that follows: in one piece,
    // the 2 would become part of the escape.
    set.HandleSentence(0, Sentence("SDDPT,4.\x01" "2,0.0"), 1, hdtSeen);
    for (size_t i = 0; i < CNMEAComSet::kMaxWaiting + 7; ++i)
        set.HandleSentence(0, Sentence("SDDPT,4.2,0.0"), 1, hdtSeen);
    // A reference, so the later checks see the counters as they change.
    const CShowNMEA& counts = set.m_showNmea;
    EXPECT_EQ(counts.Dropped(CShowNMEA::BadChecksum), 1u);
    EXPECT_EQ(counts.Dropped(CShowNMEA::BadBytes), 1u);
    EXPECT_EQ(counts.Dropped(CShowNMEA::QueueFull), 7u);
    // One bad checksum, one bad byte and seven refused by the full queue.
    EXPECT_EQ(counts.DroppedTotal(), 9u);
    // Another kind's queue full counts too, whoever hands over (the demo, the Ethernet GPS).
    for (size_t i = 0; i <= CNMEAComSet::kMaxWaiting; ++i)
        set.HandOver(CNMEAComSet::GpsSlot, Sentence("GPGGA,1"), 0);
    // The loop ran kMaxWaiting + 1 times, so one GPS sentence was refused and joins the seven from
    // the sounder.
    EXPECT_EQ(counts.Dropped(CShowNMEA::QueueFull), 8u);
    set.m_showNmea.ResetDropped();
    EXPECT_EQ(counts.DroppedTotal(), 0u);
}

TEST(NmeaComSet, ASentenceCutShortWithTheChecksumIgnoredIsDroppedAndCounted) {
    // A line feed inside a field ends the line for the framer; with the checksum ignored the
    // piece before it would pass. Each piece is what the framer hands on.
    struct Case {
        const char* whole;
        const char* piece;
        const char* gpsSent;
        CNMEAComSet::Slot slot;
    };
    // The pieces end inside a field, or with the field still empty. "$SDDPT,7" is the dangerous
    // sort: taken as it stands, 700.10 would become a depth of 7. The second GGA is cut in its
    // HDOP, after a complete position, and must be dropped all the same.
    const Case cases[] = {
        {"SDDPT,700.10,0.0", "$SDDPT,7\n", "INGGA", CNMEAComSet::SounderSlot},
        {"SDDPT,701.71,0.0", "$SDDPT,70\n", "INGGA", CNMEAComSet::SounderSlot},
        {"SDDPT,701.71,0.0", "$SDDPT,\n", "INGGA", CNMEAComSet::SounderSlot},
        {"GPGGA,120000.00,5700.1234,N,01100.5678,E,1,08,0.9,10.0,M,0.0,M,,",
         "$GPGGA,120000.00,5700.1234,N,01100.56\n", "INGGA", CNMEAComSet::GpsSlot},
        {"GPGGA,120000.00,5700.1234,N,01100.5678,E,1,08,0.95,10.0,M,0.0,M,,",
         "$GPGGA,120000.00,5700.1234,N,01100.5678,E,1,08,0.9\n", "INGGA",
         CNMEAComSet::GpsSlot},
        {"GPRMC,120000.00,A,5700.1234,N,01100.5678,E,5.8,45.0,151226,,",
         "$GPRMC,120000.00,A,5700.1234,N,01100.56\n", "INRMC", CNMEAComSet::GpsSlot},
        {"GPGLL,5700.1234,N,01100.5678,E,120000.00,A", "$GPGLL,5700.1234,N,01100.56\n",
         "INGLL", CNMEAComSet::GpsSlot},
        {"YXMTW,12.5,C", "$YXMTW,12\n", "INGGA", CNMEAComSet::TemperatureSlot},
    };
    // A fresh set for each case, so that the counts start at zero and no earlier sentence waits.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.piece);
        CNMEAComSet set;
        set.m_gpsSent = QString::fromLatin1(c.gpsSent);
        set.m_sounderSent = QStringLiteral("SDDPT");
        set.m_ignoreChecksum = 1;
        set.RefreshReaderConfig();
        int hdtSeen = 0;
        set.HandleSentence(0, Sentence(c.whole), 1, hdtSeen);
        EXPECT_TRUE(set.TakeSentence(c.slot)); // the whole sentence passes
        set.HandleSentence(0, c.piece, 2, hdtSeen);
        EXPECT_FALSE(set.TakeSentence(c.slot));
        EXPECT_EQ(set.m_showNmea.Dropped(CShowNMEA::CutShort), 1u);
        // The total equals the CutShort count: the whole sentence cost nothing and the piece was
        // counted under one reason only.
        EXPECT_EQ(set.m_showNmea.DroppedTotal(), 1u);
    }
    // A heading cut short stores nothing either.
    CNMEAComSet set;
    set.m_ignoreChecksum = 1;
    set.RefreshReaderConfig();
    int hdtSeen = 0;
    // The piece could be the start of a heading such as 201.5, so 20 must not be stored.
    set.HandleSentence(0, "$HEHDT,20\n", 1, hdtSeen);
    EXPECT_EQ(set.StoredSentence(CNMEAComSet::HeadingSlot), "");
    EXPECT_EQ(set.m_showNmea.Dropped(CShowNMEA::CutShort), 1u);
}

// What tells a whole field from a cut one is its end: a comma or the star of the checksum closes
// it, while a line feed does not.
TEST(NmeaComSet, ADepthSentenceWithOnlyItsDepthIsReadWithNoOffset) {
    // Older sounders send the depth alone: its field ends at the checksum, so it is whole. A
    // piece a line feed cut off carries no checksum marker and stays dropped.
    for (const int ignoreChecksum : {0, 1}) {
        SCOPED_TRACE(ignoreChecksum);
        CNMEAComSet set;
        set.m_sounderSent = QStringLiteral("SDDPT");
        set.m_ignoreChecksum = ignoreChecksum;
        set.RefreshReaderConfig();
        int hdtSeen = 0;
        set.HandleSentence(0, Sentence("SDDPT,7.01"), 1, hdtSeen);
        ASSERT_TRUE(set.TakeSentence(CNMEAComSet::SounderSlot));
        EXPECT_NEAR(set.GetDepth(), 7.01, 1e-9);
        EXPECT_EQ(set.m_showNmea.DroppedTotal(), 0u);
        set.HandleSentence(0, Sentence("SDDPT,"), 2, hdtSeen);
        ASSERT_TRUE(set.TakeSentence(CNMEAComSet::SounderSlot));
        // The field is closed but empty, so the answer is kNoDepth and not the 0.0 of a sentence
        // that cannot be read.
        EXPECT_EQ(set.GetDepth(), nmea::kNoDepth); // an empty depth field: no depth
        // The piece has no checksum, so it can reach the cut-short check only in the round that
        // ignores checksums.
        if (ignoreChecksum) {
            set.HandleSentence(0, "$SDDPT,7\n", 3, hdtSeen);
            EXPECT_FALSE(set.TakeSentence(CNMEAComSet::SounderSlot));
            EXPECT_EQ(set.m_showNmea.Dropped(CShowNMEA::CutShort), 1u);
        }
    }
    // ParseDepth draws the same line on its own, without HandleSentence in front of it.
    EXPECT_NEAR(nmea::ParseDepth(Sentence("SDDPT,7.01"), "SDDPT"), 7.01, 1e-9);
    EXPECT_EQ(nmea::ParseDepth("$SDDPT,7", "SDDPT"), 0.0);
}

TEST(NmeaComSet, WhatCameBeforeTheStreamsFirstSentenceIsNotCountedAsDropped) {
    CNMEAComSet set;
    set.m_sounderSent = QStringLiteral("SDDPT");
    set.RefreshReaderConfig();
    int hdtSeen = 0;
    NmeaFramer framer;
    std::vector<std::string> sentences;
    // The framer glues the noise to its marker and hands both on as the first string. That string
    // holds the byte 0x01 and has no checksum, so it would be counted if it were treated like a
    // sentence.
    framer.Feed("noise\x01 on connect" + Sentence("SDDPT,4.2,0.0") + "\r\n", sentences);
    // The marker with the noise, and the depth sentence; the extra CR LF at the end belongs to
    // neither.
    ASSERT_EQ(sentences.size(), 2u);
    for (const std::string& sentence : sentences) set.HandleSentence(0, sentence, 1, hdtSeen);
    EXPECT_EQ(set.m_showNmea.DroppedTotal(), 0u);
    // The real sentence after it was taken.
    EXPECT_TRUE(set.TakeSentence(CNMEAComSet::SounderSlot));
    EXPECT_NEAR(set.GetDepth(), 4.2, 1e-9);
}

// utcMs counts from midnight, so 0 is a real time, and -1 stands for none.
TEST(NmeaPosition, TheFixCarriesItsUtcTimeOfDayInMilliseconds) {
    using nmea::PositionKind;
    struct Case {
        std::string sentence;
        PositionKind kind;
        int utcMs;
    };
    // 12:35:19.25 is 45319 seconds and 250 ms, so 45319250. The fraction is read as a decimal:
    // ".5" is 500 ms and ".10" is 100 ms. A time is refused as a whole if it has five digits, a
    // letter anywhere, minute 60 or hour 24.
    const Case cases[] = {
        {Sentence("GPGGA,123519.25,4807.038,N,01131.000,E,1,08,1.2,5,M,,,,"), PositionKind::Gga,
         ((12 * 60 + 35) * 60 + 19) * 1000 + 250},
        {Sentence("GPGGA,000000,4807.038,N,01131.000,E,1,08,1.2,5,M,,,,"), PositionKind::Gga, 0},
        {Sentence("GPGGA,235959.999,4807.038,N,01131.000,E,1,08,1.2,5,M,,,,"), PositionKind::Gga,
         86399999},
        {Sentence("GPRMC,081836.5,A,3751.65,S,14507.36,E,0,0,130970,,"), PositionKind::Rmc,
         ((8 * 60 + 18) * 60 + 36) * 1000 + 500},
        {Sentence("GPGLL,4916.45,N,12311.12,W,225444.10,A"), PositionKind::Gll,
         ((22 * 60 + 54) * 60 + 44) * 1000 + 100},
        // No time, or none that is one.
        {Sentence("GPGGA,,4807.038,N,01131.000,E,1,08,1.2,5,M,,,,"), PositionKind::Gga, -1},
        {Sentence("GPGGA,12351,4807.038,N,01131.000,E,1,08,1.2,5,M,,,,"), PositionKind::Gga, -1},
        {Sentence("GPGGA,1235x9,4807.038,N,01131.000,E,1,08,1.2,5,M,,,,"), PositionKind::Gga, -1},
        {Sentence("GPGGA,126019,4807.038,N,01131.000,E,1,08,1.2,5,M,,,,"), PositionKind::Gga, -1},
        {Sentence("GPGGA,243519,4807.038,N,01131.000,E,1,08,1.2,5,M,,,,"), PositionKind::Gga, -1},
        {Sentence("GPGGA,123519.2x,4807.038,N,01131.000,E,1,08,1.2,5,M,,,,"), PositionKind::Gga,
         -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nmea::ParsePosition(c.sentence, c.kind).utcMs, c.utcMs) << c.sentence;
}

// The coarser of the two coordinates counts: four decimals in the latitude and six in the
// longitude give 4.
TEST(NmeaPosition, TheFixTellsTheDecimalsItsMinutesAreRoundedTo) {
    using nmea::PositionKind;
    EXPECT_EQ(nmea::ParsePosition(Sentence("GPGGA,1,5712.3456,N,01158.123456,E,1,08,1.2,5,M,,,,"),
                                  PositionKind::Gga)
                  .minuteDecimals,
              4);
    EXPECT_EQ(nmea::ParsePosition(Sentence("GPRMC,1,A,3751.65,S,14507.361,E,0,0,130970,,"),
                                  PositionKind::Rmc)
                  .minuteDecimals,
              2);
    // The latitude has no decimal point at all, which counts as 0 decimals and is not the same as
    // the -1 of a sentence without a fix.
    EXPECT_EQ(nmea::ParsePosition(Sentence("GPGLL,4916,N,12311.12,W,225444,A"), PositionKind::Gll)
                  .minuteDecimals,
              0);
    // No fix, no rounding.
    EXPECT_EQ(nmea::ParsePosition(Sentence("GPGGA,1,5712.3456,N,01158.1234,E,0,08,1.2,5,M,,,,"),
                                  PositionKind::Gga)
                  .minuteDecimals,
              -1);
}

// The result is in metres a second whatever the sentence uses. A missing speed voids the whole
// result, while a missing course leaves the speed usable with courseDeg at -1.
TEST(NmeaGroundSpeed, RmcAndVtgInKnotsOrKilometresAnHourAndWhatGivesNone) {
    // A knot is 1852 metres an hour.
    constexpr double kKnot = 1852.0 / 3600.0;
    struct Case {
        std::string sentence;
        double mps;       //!< -1: none
        double courseDeg; //!< -1: none
        int utcMs;
    };
    // Knots win when both units are there: 5.5 knots and 10.2 km/h differ by far more than the
    // tolerance of 1e-9, so the row shows which was used. The km/h rows expect 10.8 / 3.6 = 3.0.
    // VTG has no time, hence -1.
    const Case cases[] = {
        {Sentence("GPRMC,123519.5,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W"),
         22.4 * kKnot, 84.4, ((12 * 60 + 35) * 60 + 19) * 1000 + 500},
        {Sentence("GPRMC,123519,A,4807.038,N,01131.000,E,0.1,,230394,,"), 0.1 * kKnot, -1,
         ((12 * 60 + 35) * 60 + 19) * 1000},
        // Status V: no valid solution; an empty speed; a speed that is no number.
        {Sentence("GPRMC,123519,V,4807.038,N,01131.000,E,022.4,084.4,230394,,"), -1, -1, -1},
        {Sentence("GPRMC,123519,A,4807.038,N,01131.000,E,,084.4,230394,,"), -1, -1, -1},
        {Sentence("GPRMC,123519,A,4807.038,N,01131.000,E,2x.4,084.4,230394,,"), -1, -1, -1},
        // Cut short inside the speed (the checksum ignored): "022" may be 022.4.
        {"$GPRMC,123519,A,4807.038,N,01131.000,E,022", -1, -1, -1},
        {Sentence("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K,A"), 5.5 * kKnot, 54.7, -1},
        // Knots missing: the kilometres an hour.
        {Sentence("GPVTG,,T,,M,,N,010.8,K,A"), 3.0, -1, -1},
        {Sentence("GPVTG,054.7,T,034.4,M,,N,,K,A"), -1, -1, -1},
        // Mode N: data not valid.
        {Sentence("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K,N"), -1, -1, -1},
        // The older form without unit letters, its km/h ended by the checksum.
        {Sentence("GPVTG,054.7,034.4,005.5,010.2"), 5.5 * kKnot, 54.7, -1},
        {Sentence("GPVTG,054.7,034.4,,010.8"), 3.0, 54.7, -1},
        {Sentence("GPGGA,123519,4807.038,N,01131.000,E,1,08,1.2,5,M,,,,"), -1, -1, -1},
    };
    for (const Case& c : cases) {
        const std::optional<nmea::GroundSpeed> g = nmea::ParseGroundSpeed(c.sentence);
        // A negative mps in the table means that no result may come back; for those rows the
        // course and time are not compared.
        ASSERT_EQ(g.has_value(), c.mps >= 0) << c.sentence;
        if (!g) continue;
        EXPECT_NEAR(g->mps, c.mps, 1e-9) << c.sentence;
        EXPECT_NEAR(g->courseDeg, c.courseDeg, 1e-9) << c.sentence;
        EXPECT_EQ(g->utcMs, c.utcMs) << c.sentence;
    }
    // The number of commas a sentence needs before its speed is known to be complete. In RMC the
    // speed stands between the seventh and the eighth. In VTG the knots end at the sixth comma, or
    // at the fourth in the older form without unit letters. Other kinds give 0.
    EXPECT_EQ(nmea::CommasForGroundSpeed("$GPRMC,1"), 8);
    EXPECT_EQ(nmea::CommasForGroundSpeed("$GPVTG,054.7,T,034.4,M,005.5,N"), 6);
    EXPECT_EQ(nmea::CommasForGroundSpeed("$GPVTG,054.7,034.4,005.5,010.2"), 4);
    EXPECT_EQ(nmea::CommasForGroundSpeed("$GPGGA,1"), 0);
}

// The two stored sentences carry different speeds, 5.5 knots in the VTG and 5.0 in the RMC, so
// each result tells which slot it was read from.
TEST(NmeaComSet, AnRmcOrVtgBesideTheGpsSentenceIsTheSpeedOverGroundAnRmcGpsSentenceCarriesItsOwn) {
    CNMEAComSet set; // GPSSent "INGGA"
    const std::string rmc = Sentence("GPRMC,123519,A,4807.038,N,01131.000,E,005.0,090.0,230394,,");
    const std::string vtg = Sentence("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K,A");
    // Compared with the whole mask, so no other slot may claim the sentence.
    EXPECT_EQ(set.Recognise(rmc), 1u << CNMEAComSet::SpeedSlot);
    EXPECT_EQ(set.Recognise(vtg), 1u << CNMEAComSet::SpeedSlot);
    set.StoreSentence(CNMEAComSet::SpeedSlot, vtg);
    ASSERT_TRUE(set.GetGroundSpeed().has_value());
    EXPECT_NEAR(set.GetGroundSpeed()->mps, 5.5 * 1852.0 / 3600.0, 1e-9);
    // Put in the GPS slot by force, since Recognise would not send it there while GGA is
    // configured. With true, GetGroundSpeed looks at that slot and goes by the configured kind, so
    // it gives nothing.
    set.StoreSentence(CNMEAComSet::GpsSlot, rmc);
    EXPECT_FALSE(set.GetGroundSpeed(true).has_value()); // the GPS sentence is GGA

    // Nothing is stored again: the RMC already in the GPS slot becomes readable through the
    // setting alone. A new RMC now goes to the GPS slot and no longer to the speed slot, while VTG
    // stays where it was.
    set.m_gpsSent = QStringLiteral("INRMC");
    EXPECT_EQ(set.Recognise(rmc), 1u << CNMEAComSet::GpsSlot);
    EXPECT_EQ(set.Recognise(vtg), 1u << CNMEAComSet::SpeedSlot);
    ASSERT_TRUE(set.GetGroundSpeed(true).has_value());
    EXPECT_NEAR(set.GetGroundSpeed(true)->mps, 5.0 * 1852.0 / 3600.0, 1e-9);
    EXPECT_NEAR(set.GetGroundSpeed(true)->courseDeg, 90.0, 1e-9);
}
