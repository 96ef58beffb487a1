/*
 * Checks how a colour scale of 21 RGB entries is parsed from text, read from a file and chosen by
 * index from built-in tables or custom files in a folder. The helpers produce a text, the scale it
 * should give, and a sentinel that targets are preset with, so a value left alone can be told from
 * one written. Folder tests write their files into a temporary directory before calling the
 * loader. A failed read leaves its target as it was, whereas the depth, bottom and scan selectors
 * then fill in built-in table 0.
 */
#include "render/color_scale.h"

#include "support/temp_dir.h"

#include <QFile>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

using namespace render;

namespace {

// A title line and 21 entry lines; entry i is (i, 2i, 3i) unless `entry5` replaces line of entry 5.
std::string ColorText(const std::string& entry5 = {}, const char* eol = "\n") {
    // The line ending follows the title and every entry, the last included, so the result always
    // ends with one. The tests that cut text off the end rely on this.
    std::string text = std::string("My colours") + eol;
    for (int i = 0; i < CColorScale::kEntries; ++i) {
        // An empty entry5 means "use the normal entry", so a blank line has to be requested with a
        // space.
        if (i == 5 && !entry5.empty())
            text += entry5;
        else
            text += std::to_string(i) + "," + std::to_string(2 * i) + "," + std::to_string(3 * i);
        text += eol;
    }
    return text;
}

CColorScale Expected() {
    CColorScale s;
    for (int i = 0; i < CColorScale::kEntries; ++i) {
        // The largest value is 3 * 20 = 60, so these casts lose nothing.
        s.m_red[i] = static_cast<uint8_t>(i);
        s.m_green[i] = static_cast<uint8_t>(2 * i);
        s.m_blue[i] = static_cast<uint8_t>(3 * i);
    }
    return s;
}

// A scale that no table or test file produces, to see that a failed read leaves it alone.
CColorScale Sentinel() {
    CColorScale s;
    s.m_red.fill(7);
    s.m_green.fill(77);
    s.m_blue.fill(177);
    return s;
}

// ASSERT returns only from this helper: a failed write marks the test as failed, but the calling
// test carries on.
void WriteFile(const QString& path, const std::string& text) {
    QFile f(path);
    // Opened without the Text flag, so no newline translation takes place and the LF and CRLF
    // cases reach the disk byte for byte.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(text.data(), static_cast<qint64>(text.size())),
              static_cast<qint64>(text.size()));
}

} // namespace

// Each number is truncated towards zero and then reduced to its low eight bits: 300 = 256 + 44
// gives 44, -1 gives 255, 1e3 = 3 * 256 + 232 gives 232, and -256.7 becomes -256 and gives 0.
// Empty or non-numeric fields, nan and the huge values in the last row give 0, and anything after
// the third field is ignored.
TEST(ColorScaleFile, FieldsKeepTheLowEightBitsOfTheTruncatedNumber) {
    const struct {
        const char* line;
        int red, green, blue;
    } cases[] = {
        {"300,-1, 12.9", 44, 255, 12},   {" 12.9 ,12.9\t, -0.5", 12, 12, 0},
        {"1e3,-256.7,511", 232, 0, 255}, {"abc,,x", 0, 0, 0},
        {"1,2,3,99,junk", 1, 2, 3},      {"1e400,nan,-1e20", 0, 0, 0},
    };
    for (const auto& c : cases) {
        CColorScale s = Sentinel();
        ASSERT_TRUE(ParseColorScaleText(ColorText(c.line), &s)) << c.line;
        EXPECT_EQ(s.m_red[5], c.red) << c.line;
        EXPECT_EQ(s.m_green[5], c.green) << c.line;
        EXPECT_EQ(s.m_blue[5], c.blue) << c.line;
        // The odd line must not disturb its neighbours: entry 4 still has blue 3 * 4 = 12 and the
        // last entry red 20.
        EXPECT_EQ(s.m_red[20], 20);
        EXPECT_EQ(s.m_blue[4], 12);
    }
}

TEST(ColorScaleFile, ReadsLfAndCrLfFilesAndStopsAfterEntry20) {
    testsupport::TempDir dir;
    const struct {
        const char* name;
        std::string text;
    } files[] = {
        {"lf.txt", ColorText()},
        {"crlf.txt", ColorText({}, "\r\n")},
        {"no_final_newline.txt", ColorText().substr(0, ColorText().size() - 1)},
        {"trailing_lines.txt", ColorText() + "garbage without commas\n\n1;2;3\n"},
    };
    for (const auto& f : files) {
        WriteFile(dir.file(f.name), f.text);
        // Starting from the sentinel means equality below proves that all 21 entries were written.
        CColorScale s = Sentinel();
        EXPECT_TRUE(ReadColorScaleFile(dir.file(f.name), &s)) << f.name;
        EXPECT_EQ(s, Expected()) << f.name;
    }
}

// A line needs two commas to count as an entry, even though the fields between them may be empty.
// A file with fewer than 21 entry lines after the title fails as a whole.
TEST(ColorScaleFile, BadFilesFailAndLeaveTheTargetUnchanged) {
    const std::string good = ColorText();
    // Drops everything up to and including the first newline, leaving 21 lines where 22 are
    // needed.
    const std::string withoutTitle = good.substr(good.find('\n') + 1);
    const struct {
        const char* name;
        std::string text;
    } files[] = {
        {"semicolons.txt", ColorText("5;10;15")},
        {"one_comma.txt", ColorText("5,10")},
        {"blank_entry.txt", ColorText(" ")},
        {"no_title.txt", withoutTitle}, // 21 lines: the first entry is taken as the title
        {"short.txt", good.substr(0, good.rfind("20,40,60"))}, // title and 20 entries
        {"title_only.txt", "My colours\n"},
        {"empty.txt", ""},
    };
    testsupport::TempDir dir;
    for (const auto& f : files) {
        WriteFile(dir.file(f.name), f.text);
        CColorScale s = Sentinel();
        EXPECT_FALSE(ReadColorScaleFile(dir.file(f.name), &s)) << f.name;
        // In the files with a bad entry 5, entries 0 to 4 are valid, so this fails if the parser
        // stores entries in the target before the whole text is accepted.
        EXPECT_EQ(s, Sentinel()) << f.name;
    }
    CColorScale s = Sentinel();
    EXPECT_FALSE(ReadColorScaleFile(dir.file("missing.txt"), &s));
    EXPECT_FALSE(ReadColorScaleFile(dir.path(), &s)); // a folder
    EXPECT_EQ(s, Sentinel());
}

// Index 7 reads mvcolors2.txt and index 8 mvcolors3.txt, while the lower indices tested, 0, 3 and
// 5, are built-in tables. A missing file, a malformed file and an index out of range all end in
// table 0.
TEST(ColorScaleSelect, DepthScale) {
    testsupport::TempDir dir;
    WriteFile(dir.file("mvcolors2.txt"), ColorText());
    WriteFile(dir.file("mvcolors3.txt"), ColorText("1;2;3"));
    const struct {
        int index;
        CColorScale expected;
    } cases[] = {
        {0, DepthTable(0)}, {3, DepthTable(3)},
        {5, DepthTable(5)}, {6, DepthTable(0)}, // missing file
        {7, Expected()},                        // "Custom 2"
        {8, DepthTable(0)},                     // bad file
        {9, DepthTable(0)}, {-1, DepthTable(0)},
    };
    for (const auto& c : cases) {
        CColorScale s = Sentinel();
        SelectDepthColorScale(dir.path(), c.index, &s);
        EXPECT_EQ(s, c.expected) << c.index;
    }
    // Without this difference, the case for index 3 could not tell the right table from the
    // fallback.
    EXPECT_NE(DepthTable(3), DepthTable(0));
    // The folder may end with a slash, as the program's data folder does.
    CColorScale s;
    SelectDepthColorScale(dir.path() + "/", 7, &s);
    EXPECT_EQ(s, Expected());
}

// Vegetation scales are numbered from 100, so 106 is vegetation table 6 and 108 its second custom
// file. Values outside both groups, such as 50, 110, 200 and -3, end in hardness table 0.
TEST(ColorScaleSelect, BottomScaleAndTheHardnessCopy) {
    testsupport::TempDir dir;
    WriteFile(dir.file("mvcolors2_bt.txt"), ColorText());
    const struct {
        int index;
        CColorScale inUse;
        bool copied;
    } cases[] = {
        {1, HardnessTable(1), true},
        {6, HardnessTable(6), true},
        {7, HardnessTable(0), true}, // missing file
        {8, Expected(), true},       // hardness "Custom 2"
        {50, HardnessTable(0), true},
        {200, HardnessTable(0), true},
        {-3, HardnessTable(0), true},
        {100, VegetationTable(0), false},
        {106, VegetationTable(6), false},
        {107, VegetationTable(0), false}, // missing file
        {108, Expected(), false},         // vegetation "Custom 2": the same file as hardness
        {110, HardnessTable(0), true},
    };
    for (const auto& c : cases) {
        CColorScale inUse = Sentinel();
        CColorScale copy = Sentinel();
        SelectBottomColorScale(dir.path(), c.index, &inUse, &copy);
        EXPECT_EQ(inUse, c.inUse) << c.index;
        // The copy receives only hardness scales, the hardness fallback included. After a
        // vegetation choice it must still hold what it had before, here the sentinel.
        EXPECT_EQ(copy, c.copied ? c.inUse : Sentinel()) << c.index;
    }
}

// Built-in scan tables run to at least index 7, and index 10 reads mvcolors3_scan.txt. With only
// that file present, 8 gives table 0, as does 11.
TEST(ColorScaleSelect, ScanScale) {
    testsupport::TempDir dir;
    WriteFile(dir.file("mvcolors3_scan.txt"), ColorText());
    const struct {
        int index;
        CColorScale expected;
    } cases[] = {
        {0, ScanTable(0)}, {7, ScanTable(7)},  {8, ScanTable(0)},
        {10, Expected()},  {11, ScanTable(0)},
    };
    for (const auto& c : cases) {
        CColorScale s = Sentinel();
        SelectScanColorScale(dir.path(), c.index, &s);
        EXPECT_EQ(s, c.expected) << c.index;
    }
}

TEST(ColorScaleSelect, WaterTemperatureFileOrTheHotRamp) {
    testsupport::TempDir dir;
    CColorScale s = Sentinel();
    // With no file this loader returns false and does not apply the fallback itself; the ramp has
    // to be fetched separately through WaterTempFallbackTable.
    EXPECT_FALSE(LoadDefaultColorFiles(dir.path(), &s));
    EXPECT_EQ(s, Sentinel());
    WriteFile(dir.file("mvcolorswt.txt"), ColorText());
    EXPECT_TRUE(LoadDefaultColorFiles(dir.path(), &s));
    EXPECT_EQ(s, Expected());

    // The fallback rises red, then green, then blue along 255 * j / 7 rounded, j = 1..7.
    const CColorScale& hot = WaterTempFallbackTable();
    for (int i = 0; i < CColorScale::kEntries; ++i) {
        // The ramp restarts every seven entries, going from round(255 / 7) = 36 up to 255. Entry 0
        // is (36, 0, 0), entry 7 (255, 36, 0), entry 14 (255, 255, 36) and entry 20 pure white.
        const int ramp = static_cast<int>(std::lround(255.0 * (i % 7 + 1) / 7));
        EXPECT_EQ(hot.m_red[i], i < 7 ? ramp : 255) << i;
        EXPECT_EQ(hot.m_green[i], i < 7 ? 0 : i < 14 ? ramp : 255) << i;
        EXPECT_EQ(hot.m_blue[i], i < 14 ? 0 : ramp) << i;
    }
}
