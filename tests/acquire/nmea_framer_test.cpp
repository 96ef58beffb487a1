/*
 * Pins down how NmeaFramer cuts a stream of reads into sentences. Each table case runs through a
 * fresh framer and compares both the sentences handed on and the bytes still pending, so a byte
 * that is lost or kept too long shows up. The split into reads matters as much as the bytes: an
 * empty read stands for a pause, and before any sentence it alone brings out the marker.
 */
#include "acquire/nmea_framer.h"

#include <gtest/gtest.h>

namespace {

//! Feeds the reads in order ("" is an empty read) and gives what came out, one string per
//! sentence.
std::vector<std::string> Frame(const std::vector<std::string>& reads, NmeaFramer& framer) {
    std::vector<std::string> out;
    for (const std::string& r : reads) framer.Feed(r, out);
    return out;
}

} // namespace

TEST(NmeaFramer, EndsASentenceAtItsLineEndOrAtTheNextDollar) {
    // Handed on once per framer, glued to whatever preceded the first dollar: "x\r\ny$GPGGA..."
    // gives marker + "x\r\ny" as its first string.
    const std::string marker = "$NMEAlog\r\n";
    const struct {
        const char* what;
        std::vector<std::string> reads;
        std::vector<std::string> sentences;
        std::string pending;
    } cases[] = {
        {"the first sentence hands on the marker and what preceded it, line ends and all",
         {"x\r\ny$GPGGA,1*00\r\n"},
         {marker + "x\r\ny", "$GPGGA,1*00\r\n"},
         ""},
        {"bytes after a line end belong to no sentence",
         {"$A*00\r\nnoise\r", "\n~", "", "#$B*00\r", "\nmore"},
         {marker, "$A*00\r\n", "$B*00\r\n"},
         ""},
        {"a sentence cut short by the next one is handed on as it is",
         {"$A*0$B*00\r\n"},
         {marker, "$A*0", "$B*00\r\n"},
         ""},
        {"a sentence split after four characters is joined",
         {"$GPG", "GA,1*00\r\n", ""},
         {marker, "$GPGGA,1*00\r\n"},
         ""},
        {"two sentences in one read come out in order",
         {"$A*00\r\n$B*00\r\n$C"},
         {marker, "$A*00\r\n", "$B*00\r\n"},
         "$C"},
        {"a pause ends a sentence that ends with CR LF",
         {"$A*00\r\n", ""},
         {marker, "$A*00\r\n"},
         ""},
        {"a pause does not end a sentence without CR LF",
         {"$A*0", "", "0\r\n", ""},
         {marker, "$A*00\r\n"},
         ""},
        {"a pause before any sentence hands on the bare marker", {""}, {marker}, ""},
        {"an empty read with nothing pending gives nothing",
         {"$A*00\r\n", "", "", "tail"},
         {marker, "$A*00\r\n"},
         ""},
    };
    for (const auto& c : cases) {
        NmeaFramer framer;
        EXPECT_EQ(Frame(c.reads, framer), c.sentences) << c.what;
        EXPECT_EQ(framer.Pending(), c.pending) << c.what;
    }
}

// The lone dollar opens a sentence that 100 reads of 100 bytes never end, so 10000 bytes must not
// pile up in the framer.
TEST(NmeaFramer, AStreamWithoutDollarIsNotHoarded) {
    NmeaFramer framer;
    std::vector<std::string> out;
    framer.Feed("$", out);
    const std::string noise(100, 'x');
    for (int i = 0; i < 100; ++i) framer.Feed(noise, out);
    EXPECT_LE(framer.Pending().size(), NmeaFramer::kMaxPending);
    framer.Feed("$A*00\r\n", out);
    framer.Feed("", out);
    // Just the last string is compared, which leaves open how the noise itself is handed on.
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), "$A*00\r\n");
}
