// The raw waterfall: its ring of pings (layout, wrap, odd pings), the positions attached to
// them, the buffer size, its settings and the image it renders.
#include "platform/profile.h"
#include "render/color_scale.h"
#include "sonar/raw_side_scan.h"
#include "sonar/raw_side_scan_ruler.h"
#include "sonar/st_screen_buffer.h"
#include "support/temp_dir.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

// Feeds synthetic pings and fixes into a waterfall and checks the ring's links and bytes, the
// attached positions, the settings, the ruler and the rendered pixels. A fixture replaces the
// free-memory query and the message box before it calls Reset, because Reset allocates the ring
// and nothing is stored until then. Helpers build samples and pings whose bytes tell port from
// starboard and whose times double as indices, so a record read back identifies the ping it came
// from. Two tests at the end of the ring checks feed from a second thread while the first one
// paints.
constexpr uint64_t kPlenty = uint64_t{1} << 40;

// The waterfall keeps the addresses of sensitivity and contrast, and the message callback captures
// this, so a fixture has to stay where it was constructed: a copy would still point into the first
// object. The hooks and the buffer size are set before Reset because Reset reads them to choose
// the capacity.
struct Waterfall {
    CRawSideScan raw;
    int sensitivity = 50, contrast = 50;
    std::vector<QString> messages;
    explicit Waterfall(uint64_t freeMemory = kPlenty, int bufferSize = 0) {
        raw.m_freeMemory = [freeMemory] { return freeMemory; };
        raw.m_showMessage = [this](const QString& m) { messages.push_back(m); };
        raw.m_bufferSize = bufferSize;
        raw.m_sensitivity = &sensitivity;
        raw.m_contrast = &contrast;
        raw.Reset();
    }
};

// The cast wraps at 256, so long ramps repeat: sample 987 of a ramp from 0 holds 987 - 768 = 219.
std::vector<uint8_t> Ramp(int count, int start) {
    std::vector<uint8_t> v(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) v[static_cast<std::size_t>(i)] = static_cast<uint8_t>(start + i);
    return v;
}

// A latitude of 1000 stands for "no position yet", which lets the tests see whether a later fix
// was attached. The range travels in aux2.
CKvrData PingPosition(double range, double depth = 5.0) {
    CKvrData p;
    p.lat = 1000.0;
    p.lon = 0.0;
    p.aux1 = 90.0;
    p.aux2 = range;
    p.depth = depth;
    return p;
}

// Port starts at 0 and starboard at 100, so the first byte of each side tells them apart. The time
// is passed as the index as well.
void AddDual(CRawSideScan& raw, int samples, int time, double range = 50.0) {
    const std::vector<uint8_t> port = Ramp(samples, 0), stbd = Ramp(samples, 100);
    raw.AddPing(2, PingPosition(range), time, time, port.data(), samples, false, stbd.data(),
                samples, false);
}

} // namespace

TEST(RawSideScan, ADualPingLosesTwelveSamplesAndReadsFromPortToStarboard) {
    Waterfall w;
    AddDual(w.raw, 1000, 7, 40.0);
    ASSERT_EQ(w.raw.m_count, 1);
    const CRawSideScan::RecordView r = w.raw.ReadRecord(w.raw.m_newest);
    EXPECT_EQ(r.n, 988);
    // The range shrinks with the samples cut off, 40 * 988 / 1000 = 39.52 m, so the metres per
    // sample stay the same.
    EXPECT_DOUBLE_EQ(r.range, 40.0 * 988 / 1000);
    EXPECT_EQ(r.prev, -1);
    EXPECT_EQ(r.index, 7);
    EXPECT_EQ(r.time, 7);
    const uint8_t* s = w.raw.Samples(w.raw.m_newest);
    // Port, not reversed: its outer end (sample 987) comes first, its first sample at the centre.
    EXPECT_EQ(s[0], static_cast<uint8_t>(987));
    // The port half ends with its innermost sample, next to starboard's first, so the bytes run
    // straight across the picture from left to right.
    EXPECT_EQ(s[987], 0);
    EXPECT_EQ(s[988], 100); // starboard, inner end first
    EXPECT_EQ(s[988 + 987], static_cast<uint8_t>(100 + 987));
    // A record takes 2 * 988 = 1976 sample bytes and 100 more, 2076 in all; the wrap tests count
    // on this size.
    EXPECT_EQ(w.raw.m_writePos, 2076);
}

TEST(RawSideScan, SingleChannelsAreRightAlignedOrReversedAsAsked) {
    struct Case {
        int layout;
        bool reversed;
        std::vector<uint8_t> expected;
    };
    // The same samples go in as both sides, so the layout alone decides which are read: 0 takes
    // port and 1 starboard. Port is stored outer end first, so unreversed input 1, 2, 3 comes out
    // as 3, 2, 1, and the reversed flag swaps the order on either side.
    const std::vector<uint8_t> samples = Ramp(15, 1); // 1..15, three kept
    for (const Case& c : {Case{0, false, {3, 2, 1}}, Case{0, true, {1, 2, 3}},
                          Case{1, false, {1, 2, 3}}, Case{1, true, {3, 2, 1}}}) {
        Waterfall w;
        w.raw.AddPing(c.layout, PingPosition(15.0), 0, 0, samples.data(), 15, c.reversed,
                      samples.data(), 15, c.reversed);
        ASSERT_EQ(w.raw.m_count, 1);
        const uint8_t* s = w.raw.Samples(w.raw.m_newest);
        EXPECT_EQ(std::vector<uint8_t>(s, s + 3), c.expected) << c.layout << c.reversed;
        EXPECT_DOUBLE_EQ(w.raw.ReadRecord(w.raw.m_newest).range, 3.0);
    }
}

TEST(RawSideScan, AFullRingWrapsToTheStartDroppingTheOldestFirst) {
    Waterfall w;
    // 4194304 / 2076 gives 2020 whole records with 784 bytes left over, too few for another one.
    ASSERT_EQ(w.raw.m_capacity, 1 << 22);
    for (int i = 0; i < 2020; ++i) AddDual(w.raw, 1000, i);
    EXPECT_EQ(w.raw.m_count, 2020);
    EXPECT_EQ(w.raw.m_wrapped, 0);
    EXPECT_EQ(w.raw.m_newest, 2019 * 2076);
    // Ping 2020 does not fit in the rest, so it is written at offset 0 over ping 0. One record
    // goes and one comes, which keeps the count at 2020.
    AddDual(w.raw, 1000, 2020);
    EXPECT_EQ(w.raw.m_wrapped, 1);
    EXPECT_EQ(w.raw.m_newest, 0);
    EXPECT_EQ(w.raw.m_oldest, 2076); // ping 0 went
    EXPECT_EQ(w.raw.ReadRecord(w.raw.m_oldest).time, 1);
    EXPECT_EQ(w.raw.m_count, 2020);
    // The links cross the wrap in both directions: the record at offset 0 follows the one at the
    // end of the buffer.
    EXPECT_EQ(w.raw.ReadRecord(0).prev, 2019 * 2076);
    EXPECT_EQ(w.raw.ReadRecord(2019 * 2076).next, 0);
    EXPECT_TRUE(w.raw.RingConsistent());
    // Around the ring several times: always the newest 2020, in order.
    for (int i = 2021; i < 7000; ++i) AddDual(w.raw, 1000, i);
    EXPECT_TRUE(w.raw.RingConsistent());
    EXPECT_EQ(w.raw.m_count, 2020);
    EXPECT_EQ(w.raw.ReadRecord(w.raw.m_newest).time, 6999);
    // With 2020 pings kept and 6999 the newest, the oldest is 4980.
    EXPECT_EQ(w.raw.ReadRecord(w.raw.m_oldest).time, 6999 - 2019);
}

TEST(RawSideScan, TheWaterfallKeepsScrollingAcrossTheWrap) {
    // Pings alternately black-level (0) and full (255): colour classes 0 and 20.
    Waterfall w;
    w.raw.m_colors = &render::ScanTable(0);
    auto add = [&w](int i) {
        const std::vector<uint8_t> side(1000, static_cast<uint8_t>(i % 2 ? 255 : 0));
        w.raw.AddPing(2, PingPosition(40.0), i, i, side.data(), 1000, false, side.data(), 1000,
                      false);
    };
    const CColorScale& colors = render::ScanTable(0);
    // Packs a class colour the way Pixel returns it: red in the high byte, then green, then blue.
    auto classColour = [&colors](int k) {
        return uint32_t{colors.m_red[k]} << 16 | uint32_t{colors.m_green[k]} << 8 |
               colors.m_blue[k];
    };
    // 2019 fills the ring exactly, 2020 is the first ping past the wrap, 2025 lies a few rows
    // further and 4100 comes after a second wrap at 4040.
    for (int newest : {2019, 2020, 2025, 4100}) {
        // The ring is kept between the cases, so each one only adds the pings still missing and
        // continues the numbering from the newest.
        while (w.raw.m_count == 0 || w.raw.ReadRecord(w.raw.m_newest).index < newest)
            add(w.raw.m_count == 0 ? 0 : w.raw.ReadRecord(w.raw.m_newest).index + 1);
        CSTScreenBuffer b;
        // Ten rows more than the ring can hold, so the white area below the oldest ping is checked
        // even when the ring is full.
        ASSERT_TRUE(b.CreateBitmap(8, 2030));
        w.raw.RenderWaterfall(b);
        const int rows = std::min(newest + 1, 2020);
        for (int y = 0; y < 2030; ++y) {
            // Each row shows one ping, newest on top. With 2025 the newest, row 5 is ping 2020 at
            // offset 0 and row 6 is ping 2019 at the end of the buffer, so a broken link would
            // show there.
            const int ping = newest - y;
            const uint32_t expected =
                y < rows ? classColour(ping % 2 ? 20 : 0) : 0xFFFFFFu; // white below the oldest
            ASSERT_EQ(b.Pixel(1, y), expected) << "newest " << newest << " row " << y;
        }
    }
    EXPECT_EQ(w.raw.m_wrapped, 1);
}

TEST(RawSideScan, OddPingsAreDroppedAndLeaveTheRingConsistent) {
    Waterfall w;
    // Longer than any count passed below, so a ping that did get through would still read inside
    // the array.
    const std::vector<uint8_t> big = Ramp(20100, 0);
    struct Case {
        const char* what;
        int layout, portCount, stbdCount;
        bool nullPort;
    };
    // The limit applies to the bytes kept after the cut: two sides of 10020 leave 2 * 10008 =
    // 20016, just over 20000.
    const Case cases[] = {
        {"port of 12 samples", 2, 12, 500, false},
        {"starboard of 5 samples", 1, 500, 5, false},
        {"no samples", 0, 0, 0, false},
        {"negative count", 0, -40, 0, false},
        {"payload over 20000", 2, 10020, 10020, false},
        {"single payload over 20000", 0, 20013, 0, false},
        {"another layout than the first", 0, 500, 500, false},
        {"no port data", 2, 500, 500, true},
        {"unknown layout", 3, 500, 500, false},
    };
    // The first ping decides the layout until the next Reset; it also gives the ring one record
    // whose survival the cases can check.
    AddDual(w.raw, 300, 1); // fixes layout 2
    for (const Case& c : cases) {
        w.raw.AddPing(c.layout, PingPosition(30.0), 0, 2, c.nullPort ? nullptr : big.data(),
                      c.portCount, false, big.data(), c.stbdCount, false);
        EXPECT_EQ(w.raw.m_count, 1) << c.what;
        EXPECT_TRUE(w.raw.RingConsistent()) << c.what;
    }
    // Exactly 20000 bytes are kept; sides of different lengths pad the shorter one.
    w.raw.AddPing(2, PingPosition(30.0), 0, 3, big.data(), 10012, false, big.data(), 10012, false);
    EXPECT_EQ(w.raw.m_count, 2);
    // After the cut the sides have 50 and 8 samples; the record takes the larger number for both,
    // hence n = 50.
    w.raw.AddPing(2, PingPosition(30.0), 0, 4, big.data(), 62, false, big.data(), 20, false);
    EXPECT_EQ(w.raw.m_count, 3);
    EXPECT_EQ(w.raw.ReadRecord(w.raw.m_newest).n, 50);
    EXPECT_TRUE(w.raw.RingConsistent());
    // Pings of many sizes around a small ring stay linked.
    Waterfall small(uint64_t{1} << 21); // too little memory: 2 MB
    // A fixed seed repeats the same sizes from run to run, so a failing ping number can be
    // reproduced.
    std::srand(5);
    for (int i = 0; i < 3000; ++i) {
        // Counts run from 13 to 9012: at least one sample survives the cut, and two sides of 9000
        // stay under the 20000 limit, so each ping is stored and the ring keeps wrapping with
        // records of unequal length.
        const int pc = 13 + std::rand() % 9000, sc = 13 + std::rand() % 9000;
        small.raw.AddPing(2, PingPosition(30.0), i, i, big.data(), pc, false, big.data(), sc,
                          false);
        // Checked after each ping and fatal, so the number printed is that of the first ping that
        // broke the links.
        ASSERT_TRUE(small.raw.RingConsistent()) << i;
    }
}

TEST(RawSideScan, NothingIsStoredBeforeTheFirstReset) {
    // A bare object is used here because the fixture would already have called Reset.
    CRawSideScan raw;
    const std::vector<uint8_t> s = Ramp(100, 0);
    raw.AddPing(2, PingPosition(10), 0, 0, s.data(), 100, false, s.data(), 100, false);
    EXPECT_EQ(raw.m_count, 0);
    EXPECT_EQ(raw.m_bufferAllocated, 0);
}

TEST(RawSideScan, TheBufferSizeFallsBackWhenMemoryIsShort) {
    struct Case {
        int choice;
        uint64_t freeMemory;
        int capacity;
        bool message;
    };
    // Choice 0 wants 4 MB and falls back to 2 MB when one byte is missing; choices 1 and 2 fall
    // back to 4 MB. That fallback holds whatever is free: the last case reports 0 bytes and still
    // expects 4 MB.
    for (const Case& c : {Case{0, kPlenty, 1 << 22, false}, Case{0, (1 << 22) - 1, 1 << 21, true},
                          Case{1, kPlenty, 1 << 24, false}, Case{1, 1 << 23, 1 << 22, true},
                          Case{2, 1 << 25, 1 << 22, true}, Case{2, 0, 1 << 22, true}}) {
        Waterfall w(c.freeMemory, c.choice);
        EXPECT_EQ(w.raw.m_capacity, c.capacity) << c.choice << " " << c.freeMemory;
        // Fatal, so that messages[0] below is not read from an empty list.
        ASSERT_EQ(w.messages.size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(w.messages[0], QStringLiteral("You do not have enough memory for the target "
                                                    "buffer size.\r\nA smaller buffer will be used."));
        }
    }
}

TEST(RawSideScan, PositionsAttachToThePingsOfTheirTime) {
    Waterfall w;
    CKvrData fix;
    fix.lat = 57.5;
    fix.lon = 11.5;
    fix.aux1 = 45.0;
    // A range of 0 leaves the record's range alone, so the ping at 9000 ms still reads 50 * 88 /
    // 100 = 44 m after the fix has reached it.
    fix.aux2 = 0.0; // a fix without a range keeps the pings' own
    fix.depth = 3.0;
    // Pings at 1000, 2000 .. 9000 ms.
    for (int t = 1000; t <= 9000; t += 1000) AddDual(w.raw, 100, t);
    fix.attr = 4000; // the first fix only starts the cursor
    w.raw.AddPosition(fix);
    // Walks the next links from the oldest ping and leaves after the newest has been handled,
    // without relying on what the newest record's next link holds.
    for (int o = w.raw.m_oldest;; o = w.raw.ReadRecord(o).next) {
        EXPECT_DOUBLE_EQ(w.raw.ReadRecord(o).lat, 1000.0);
        if (o == w.raw.m_newest) break;
    }
    // The cursor stands at the newest ping (9000): a fix at 9000 attaches to it.
    fix.attr = 9000;
    w.raw.AddPosition(fix);
    EXPECT_DOUBLE_EQ(w.raw.ReadRecord(w.raw.m_newest).lat, 57.5);
    EXPECT_DOUBLE_EQ(w.raw.ReadRecord(w.raw.m_newest).range, 50.0 * 88 / 100);
    // New pings at 10000..14000; a fix at 13500 reaches those 4000 ms before it.
    for (int t = 10000; t <= 14000; t += 1000) AddDual(w.raw, 100, t);
    fix.attr = 13500;
    fix.lat = 58.0;
    w.raw.AddPosition(fix);
    std::vector<std::pair<int, double>> got;
    for (int o = w.raw.m_oldest;; o = w.raw.ReadRecord(o).next) {
        got.push_back({w.raw.ReadRecord(o).time, w.raw.ReadRecord(o).lat});
        if (o == w.raw.m_newest) break;
    }
    for (const auto& [time, lat] : got) {
        // The fix at 13500 ms reaches back to 9500: pings 10000 to 13000 take 58.0. The ping at
        // 9000 is 4500 ms older and keeps the earlier fix, and the one at 14000 is later than the
        // fix and stays without a position.
        const double expected = time == 9000 ? 57.5 : time >= 9500 && time <= 13500 ? 58.0 : 1000.0;
        EXPECT_DOUBLE_EQ(lat, expected) << time;
    }
    // A fix more than 10 s after the last one restarts the cursor and attaches nothing.
    fix.attr = 30000;
    fix.lat = 59.0;
    // 30000 - 13500 = 16500 ms, beyond the 10 s gap, so this fix acts like a first one.
    w.raw.AddPosition(fix);
    EXPECT_DOUBLE_EQ(w.raw.ReadRecord(w.raw.m_newest).lat, 1000.0);
}

TEST(RawSideScan, TheAttachCursorRestartsWhenTheWrapPassesIt) {
    Waterfall w(uint64_t{1} << 21); // 2 MB
    CKvrData fix;
    fix.attr = 0;
    // The ping has to come before the fix, since a cursor can only be placed on a stored record.
    AddDual(w.raw, 1000, 0);
    w.raw.AddPosition(fix); // cursor at the first ping
    ASSERT_EQ(w.raw.m_attachCursor, 0);
    // 2 MB holds 1010 records of 2076 bytes, so ping 1010 wraps and overwrites ping 0, where the
    // cursor stands.
    for (int i = 1; i < 1200; ++i) AddDual(w.raw, 1000, i);
    EXPECT_TRUE(w.raw.m_wrapped);
    EXPECT_EQ(w.raw.m_attachCursor, -1); // its record went: never followed
    // Only 1199 ms after the last fix, well inside the 10 s gap, so it is the lost cursor and not
    // the time that makes this fix start over at the newest ping.
    fix.attr = 1199;
    w.raw.AddPosition(fix);
    EXPECT_EQ(w.raw.m_attachCursor, w.raw.m_newest);
}

TEST(RawSideScan, SettingsLoadAndSaveWithTheHeightInTenThousandths) {
    testsupport::TempDir dir;
    platform::Profile profile(dir.file(QStringLiteral("p.ini")));
    CRawSideScan raw;
    // True loads and false saves. The profile is still empty, so these are the defaults.
    raw.LoadSaveSettings(profile, true);
    EXPECT_DOUBLE_EQ(raw.m_heightRatio, 0.5);
    EXPECT_EQ(raw.m_forcePause, 1);
    EXPECT_EQ(raw.m_wptSlantCorr, 1);
    EXPECT_EQ(raw.m_bufferSize, 0);
    EXPECT_EQ(raw.m_resample, 1);
    raw.m_heightRatio = 0.123456;
    raw.m_bufferSize = 2;
    raw.LoadSaveSettings(profile, false);
    const QString section = QString::fromLatin1(platform::kProgramSection);
    // 0.123456 * 10000 = 1234.56 is rounded to 1235, which is why 0.1235 is read back below.
    EXPECT_EQ(profile.GetProfileInt(section, QStringLiteral("RawSSHeight"), 0), 1235);
    profile.WriteProfileInt(section, QStringLiteral("RawForcePause"), 2); // only 1 is on
    // A second object, so the values checked can only have come from the profile.
    CRawSideScan again;
    again.LoadSaveSettings(profile, true);
    EXPECT_DOUBLE_EQ(again.m_heightRatio, 0.1235);
    EXPECT_EQ(again.m_forcePause, 0);
    EXPECT_EQ(again.m_bufferSize, 2);
}

namespace {

// A waterfall of 12 dual pings whose samples rise from the centre outwards, each ping a bit
// brighter than the one before.
void FillTestPings(CRawSideScan& raw) {
    for (int p = 0; p < 12; ++p) {
        // Of 112 samples 100 are kept, and the range passed, 22.4 m, shrinks to 20 m: 0.2 m a
        // sample.
        std::vector<uint8_t> port(112), stbd(112);
        for (int i = 0; i < 112; ++i) {
            port[static_cast<std::size_t>(i)] = static_cast<uint8_t>(60 + i + 8 * p);
            // This passes 255 inside the kept samples of the brighter pings and wraps to dark: in
            // ping 11, sample 80 is 40 + 160 + 55 = 255 and sample 81 is 1. The dark letters at
            // the right end of the golden images come from this.
            stbd[static_cast<std::size_t>(i)] = static_cast<uint8_t>(40 + 2 * i + 5 * p);
        }
        raw.AddPing(2, PingPosition(20.0 * 112 / 100), p, p, port.data(), 112, false,
                    stbd.data(), 112, false);
    }
}

// The image as text, one character a pixel: '.' background, '#' black, 'a' + k colour class k.
std::vector<std::string> ToText(const CSTScreenBuffer& b, const CColorScale& colors) {
    std::vector<std::string> rows;
    for (int y = 0; y < b.Height(); ++y) {
        std::string row;
        for (int x = 0; x < b.Width(); ++x) {
            const uint32_t p = b.Pixel(x, y);
            // A pixel that matches neither black, white nor a class colour stays '?', so an
            // unexpected colour shows up in the text comparison.
            char c = '?';
            if (p == 0xFFFFFFu) c = '.';
            else if (p == 0u) c = '#';
            // The search stops at the first match, so classes that share a colour read as the
            // lowest letter.
            for (int k = 0; k < 21 && c == '?'; ++k)
                if (p == (uint32_t{colors.m_red[k]} << 16 | uint32_t{colors.m_green[k]} << 8 |
                          colors.m_blue[k]))
                    c = static_cast<char>('a' + k);
            row += c;
        }
        rows.push_back(row);
    }
    return rows;
}

// Golden images of FillTestPings at 40 x 16 pixels, 1 m a pixel (5 samples a pixel).
const std::vector<std::string> kGoldenAveraged = {
    "uuuuuuuuuttssrrqqppo#klmnopqrstuuuuufbcd",
    "uuuuuuuttssrrqqppoon#klmnopqrstuuuuuoabc",
    "uuuuuuttssrrqqppoonn#jklmnopqrstuuuuufbc",
    "uuuuttssrrqqppoonnmm#jklmnopqrstuuuuuoab",
    "uuttssrrqqpppoonnmml#ijklmnopqrstuuuuufb",
    "uttssrrqqppoonnmmllk#ijklmnopqrstuuuuuoa",
    "tssrrqqppoonnmmllkkk#hijklmnopqrstuuuuuf",
    "ssrrqqppoonnmmllkkjj#hijklmnopqrstuuuuuo",
    "rrqqppoonnmmllkkjjii#ghijklmnopqrstuuuuu",
    "qqpppoonnmmllkkjjiih#ghijklmnopqrstuuuuu",
    "qppoonnmmllkkjjiihhg#fghijklmnopqrstuuuu",
    "poonnmmllkkkjjiihhgg#fghijklmnopqrstuuuu",
    "....................#...................",
    "....................#...................",
    "....................#...................",
    "....................#...................",
};
// Expected when resampling is off. Where ping 11 falls from 255 to 1, column 36 of the top row
// stays 'u' here, while averaging mixes both into an 'f'.
const std::vector<std::string> kGoldenNearest = {
    "uuuuuuuuuttssrrqqppo#klmnopqrstuuuuuuabc",
    "uuuuuuuuttssrrqqppoo#jklmnopqrstuuuuuabc",
    "uuuuuuttssrrqqppoonn#jklmnopqrstuuuuuuab",
    "uuuuttssrrqqpppoonnm#ijklmnopqrstuuuuuab",
    "uuuttssrrqqppoonnmml#ijklmnopqrstuuuuuua",
    "uttssrrqqppoonnmmllk#hijklmnopqrstuuuuua",
    "ttssrrqqppoonnmmllkk#hijklmnopqrstuuuuuu",
    "ssrrqqppoonnmmllkkjj#ghijklmnopqrstuuuuu",
    "rrqqpppoonnmmllkkjji#ghijklmnopqrstuuuuu",
    "rqqppoonnmmllkkjjiih#fghijklmnopqrstuuuu",
    "qppoonnmmllkkkjjiihh#fghijklmnopqrstuuuu",
    "ppoonnmmllkkjjiihhgg#efghijklmnopqrstuuu",
    "....................#...................",
    "....................#...................",
    "....................#...................",
    "....................#...................",
};

} // namespace

TEST(RawSideScan, TheWaterfallMatchesItsGoldenImage) {
    Waterfall w;
    FillTestPings(w.raw);
    w.raw.m_colors = &render::ScanTable(0);
    // Both modes render the same pings, so the images differ by the resampling alone.
    for (int resample : {1, 0}) {
        w.raw.m_resample = resample;
        w.raw.m_rescalePending = 1;
        CSTScreenBuffer b;
        ASSERT_TRUE(b.CreateBitmap(40, 16));
        w.raw.RenderWaterfall(b);
        const std::vector<std::string> got = ToText(b, render::ScanTable(0));
        // With this variable set, the rows are printed as C++ string literals in the form of the
        // tables above, for use after an intended change of the picture. The comparison still
        // runs.
        if (std::getenv("MAREVO_PRINT_GOLDEN"))
            for (const std::string& row : got) std::printf("    \"%s\",\n", row.c_str());
        EXPECT_EQ(got, resample ? kGoldenAveraged : kGoldenNearest) << resample;
        EXPECT_EQ(b.Pixel(20, 0), 0u); // the centre column
        // The 12 pings fill rows 0 to 11, so row 15 is background.
        EXPECT_EQ(b.Pixel(3, 15), 0xFFFFFFu); // below the oldest ping
    }
}

TEST(RawSideScan, StarboardOnlyPutsTheCentreAtTheLeftEdge) {
    Waterfall w;
    const std::vector<uint8_t> s = Ramp(112, 100);
    // The port side may be null with a count of 0 here, as layout 1 does not need it. The range
    // passed is 78.4 m, 70 m after the cut, which over 700 pixels gives 0.1 m a pixel.
    w.raw.AddPing(1, PingPosition(70.0 * 112 / 100), 0, 0, nullptr, 0, false, s.data(), 112,
                  false);
    CSTScreenBuffer b;
    ASSERT_TRUE(b.CreateBitmap(700, 2));
    w.raw.RenderWaterfall(b);
    EXPECT_DOUBLE_EQ(w.raw.m_offset, 0.0);
    EXPECT_DOUBLE_EQ(w.raw.m_scale, 0.1);
    EXPECT_EQ(b.Pixel(0, 0), 0u);
    EXPECT_NE(b.Pixel(1, 0), 0xFFFFFFu); // starboard samples right of it
}

TEST(RawSideScan, PingsArriveOnAnotherThreadWhileThePanePaints) {
    Waterfall w(uint64_t{1} << 21);
    std::atomic<bool> done{false};
    std::thread feeder([&] {
        for (int i = 0; i < 3000; ++i) {
            // Each side has 800 to 1099 samples, so records differ in size and 3000 of them go
            // around the 2 MB ring more than once while it is being painted.
            AddDual(w.raw, 800 + i % 300, i * 100);
            if (i % 5 == 0) {
                CKvrData fix;
                // Fixes come 500 ms apart, under the 10 s gap, so it is not the time that restarts
                // the cursor.
                fix.attr = i * 100;
                fix.lat = 57.0 + i * 1e-5;
                w.raw.AddPosition(fix);
            }
        }
        done = true;
    });
    int paints = 0;
    // The second condition guarantees one paint even when the feeder finishes first.
    while (!done || paints == 0) {
        CSTScreenBuffer b;
        ASSERT_TRUE(b.CreateBitmap(120, 40));
        w.raw.RenderWaterfall(b);
        ++paints;
    }
    feeder.join();
    // RingConsistent leaves the locking to its caller: std::mutex is not recursive, so taking the
    // lock inside it as well would deadlock here.
    std::lock_guard<std::mutex> lock(w.raw.m_ringLock);
    EXPECT_TRUE(w.raw.RingConsistent());
}

TEST(RawSideScan, ThePaneAndThePointerWorkWhilePingsArrive) {
    Waterfall w(uint64_t{1} << 21);
    w.raw.m_shown = 1;
    w.raw.m_paneTop = 0;
    w.raw.m_paneHeight = 120;
    std::atomic<bool> done{false};
    std::thread feeder([&] {
        for (int i = 0; i < 2000; ++i) {
            CKvrData p = PingPosition(30.0);
            // Replaces the "no position" latitude, so these pings arrive with a position of their
            // own.
            p.lat = 57.0;
            const std::vector<uint8_t> side(400 + i % 200, static_cast<uint8_t>(i));
            w.raw.AddPing(2, p, i, i * 100, side.data(), static_cast<int>(side.size()), false,
                          side.data(), static_cast<int>(side.size()), false);
            if (i % 5 == 0) {
                CKvrData fix;
                fix.attr = i * 100;
                fix.lat = 57.0 + i * 1e-5;
                w.raw.AddPosition(fix);
            }
            // Empties the ring halfway through from the feeding thread, possibly in the middle of
            // a paint or a drag.
            if (i == 1000) w.raw.Reset();
        }
        done = true;
    });
    QImage image(160, 120, QImage::Format_ARGB32_Premultiplied);
    int paints = 0;
    // With a reference set and the pointer inside the pane, each Draw also goes through the
    // measuring code.
    w.raw.m_referenceSet = 1;
    while (!done || paints == 0) {
        CDC dc(image);
        w.raw.Draw(dc, IntRect{0, 0, 160, 120}, IntPoint{100, 60});
        if (w.raw.BeginDrag(80, 60)) {
            // The pointer rises 20 to 59 pixels from y 60, past the ten that pause the scrolling,
            // so paused pictures are painted while pings arrive.
            w.raw.DragTo(82, 40 - paints % 40);
            w.raw.EndDrag();
        }
        // Zooming in and out by turns keeps the scale from running away over many paints.
        w.raw.ZoomAt(paints % 2 == 0, 50, 60);
        (void)w.raw.ShownMarks();
        ++paints;
    }
    feeder.join();
    std::lock_guard<std::mutex> lock(w.raw.m_ringLock);
    EXPECT_TRUE(w.raw.RingConsistent());
}

TEST(RawSideScan, RulerTicksAreRoundedFromASeventhOfTheWidth) {
    struct Case {
        double seventh;
        int step;
    };
    // Steps are mostly the leading digit times its power of ten, cut off and not rounded: 57 gives
    // 50 and 345 gives 300. The exceptions are 9, which goes up to 10, 16 to just under 20, which
    // gives 15, and anything below 1, which gives 1.
    for (const Case& c : {Case{0.4, 1}, Case{1.0, 1}, Case{8.7, 8}, Case{9.0, 10}, Case{15.9, 10},
                          Case{16.0, 15}, Case{19.9, 15}, Case{20.0, 20}, Case{57.0, 50},
                          Case{99.9, 90}, Case{100.0, 100}, Case{345.0, 300}})
        EXPECT_EQ(CRawSideScan::RulerStep(c.seventh), c.step) << c.seventh;
    // 700 pixels at 0.1 m a pixel: ticks every 10 m (feet: 70 m is 229.7 ft, a tick every 30).
    EXPECT_EQ(CRawSideScan::RulerStep(700 * 0.1 / 7), 10);
    // 70 m is 229.7 ft, a seventh of that is 32.8, and this is cut to 30.
    EXPECT_EQ(CRawSideScan::RulerStep(700 * 0.1 / 0.3048 / 7), 30);
}

TEST(RawSideScan, SlantCorrectionGivesTheGroundDistance) {
    // The slant range is the hypotenuse over the depth: the root of 400 - 25 is 19.36. The sign of
    // the side is carried over.
    EXPECT_NEAR(CRawSideScan::GroundDistance(20.0, 5.0, true), 19.36, 0.01);
    EXPECT_NEAR(CRawSideScan::GroundDistance(-20.0, 5.0, true), -19.36, 0.01);
    // A slant range shorter than the depth would put 16 - 25 under the root; it counts as straight
    // below, at 0.
    EXPECT_DOUBLE_EQ(CRawSideScan::GroundDistance(4.0, 5.0, true), 0.0);
    EXPECT_DOUBLE_EQ(CRawSideScan::GroundDistance(-20.0, 5.0, false), -20.0);
}

TEST(RawSideScan, TheRulerOfAStarboardOnlyPaneReadsPositiveFromTheLeftEdge) {
    // 700 pixels at 0.1 m a pixel, the centre at the left edge: a tick every 10 m.
    const std::vector<rawsidescan::RulerTick> ticks = rawsidescan::RulerTicks(700, 0.1, 0.0, true);
    ASSERT_EQ(ticks.size(), 6u); // 0 m and 70 m lie within 20 px of the ends
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        EXPECT_EQ(ticks[i].x, 100 * static_cast<int>(i + 1));
        EXPECT_EQ(ticks[i].label, QString::asprintf("%dm", 10 * static_cast<int>(i + 1)));
    }
    // Both sides: port reads negative, the centre in the middle.
    const std::vector<rawsidescan::RulerTick> both = rawsidescan::RulerTicks(700, 0.2, -70.0, true);
    // 140 m across gives a step of 20 m, and the first and last ticks, -60 m and 60 m, lie at x 50
    // and 650, clear of the 20 px margins.
    ASSERT_FALSE(both.empty());
    EXPECT_EQ(both.front().label, QStringLiteral("-60m"));
    EXPECT_EQ(both.back().label, QStringLiteral("60m"));
    const std::vector<rawsidescan::RulerTick> feet = rawsidescan::RulerTicks(700, 0.1, 0.0, false);
    EXPECT_EQ(feet.front().label, QStringLiteral("30ft"));
}
