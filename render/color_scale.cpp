/*
 * Supplies the 21-entry colour scales for depth, bottom, scan and water temperature, from built-in
 * tables or from text files in a data folder. The Select functions turn a settings-list index into
 * a scale: built-in positions are copied from a table, the three after them are read from a file,
 * and a failed read gives the first table of that list. File text passes from ReadColorFile
 * through ReadColorScaleFile to ParseColorScaleText, which writes its target only on success.
 * Tables, names and custom positions are tied by index alone, so they must change together.
 */
#include "render/color_scale.h"

#include "waypoints/parse_double.h"

#include <QFile>
#include <cmath>
#include <string>

namespace render {

namespace {

// One table row. The 8-bit members make the compiler reject a constant outside 0..255 in the
// braces below, since that would be a narrowing conversion.
struct Rgb {
    uint8_t r, g, b;
};

// Turns rows of colours into the separate red, green and blue arrays of CColorScale at compile
// time. The array bound rejects a table with more than kEntries rows, but one with fewer still
// compiles and its missing rows at the end become black, so count the rows after an edit.
constexpr CColorScale MakeScale(const Rgb (&entries)[CColorScale::kEntries]) {
    CColorScale s;
    for (int i = 0; i < CColorScale::kEntries; ++i) {
        s.m_red[i] = entries[i].r;
        s.m_green[i] = entries[i].g;
        s.m_blue[i] = entries[i].b;
    }
    return s;
}

// Entries 0 to 20 of each built-in table, in the order of the settings lists.
// The grey ramps appear in both the depth and the hardness lists.
constexpr CColorScale kGrayRamp =
    MakeScale({{20, 20, 20},    {31, 31, 31},    {41, 41, 41},    {52, 52, 52},    {62, 62, 62},
               {73, 73, 73},    {83, 83, 83},    {94, 94, 94},    {104, 104, 104}, {115, 115, 115},
               {125, 125, 125}, {136, 136, 136}, {146, 146, 146}, {157, 157, 157}, {167, 167, 167},
               {178, 178, 178}, {188, 188, 188}, {199, 199, 199}, {209, 209, 209}, {220, 220, 220},
               {230, 230, 230}});
// The same greys with entry i equal to entry 20 - i of kGrayRamp. The values are written out, not
// computed, so a change to one ramp has to be repeated in the other.
constexpr CColorScale kGrayRampReversed =
    MakeScale({{230, 230, 230}, {220, 220, 220}, {209, 209, 209}, {199, 199, 199}, {188, 188, 188},
               {178, 178, 178}, {167, 167, 167}, {157, 157, 157}, {146, 146, 146}, {136, 136, 136},
               {125, 125, 125}, {115, 115, 115}, {104, 104, 104}, {94, 94, 94},    {83, 83, 83},
               {73, 73, 73},    {62, 62, 62},    {52, 52, 52},    {41, 41, 41},    {31, 31, 31},
               {20, 20, 20}});

// The position here is the index DepthTable takes and must match kDepthColorMapNames. With six
// tables the custom positions start at 6, the number SelectDepthColorScale passes to CustomFile.
// Inserting a table shifts that start and may shift kHotTable too.
constexpr std::array<CColorScale, 6> kDepthTables = {
    // "Standard"
    MakeScale({{153, 0, 0},     {204, 0, 0},    {255, 0, 0},   {255, 51, 0},   {255, 102, 0},
               {255, 153, 0},   {255, 204, 0},  {255, 255, 0}, {204, 255, 51}, {153, 255, 102},
               {102, 255, 153}, {51, 255, 204}, {0, 255, 255}, {0, 204, 255},  {0, 153, 255},
               {0, 102, 255},   {0, 51, 255},   {0, 0, 255},   {0, 0, 204},    {0, 0, 153},
               {0, 0, 102}}),
    // "Bright"
    MakeScale({{204, 127, 127}, {229, 127, 127}, {255, 127, 127}, {255, 153, 127}, {255, 178, 127},
               {255, 204, 127}, {255, 229, 127}, {255, 255, 127}, {229, 255, 153}, {204, 255, 178},
               {178, 255, 204}, {153, 255, 229}, {127, 255, 255}, {127, 229, 255}, {127, 204, 255},
               {127, 178, 255}, {127, 153, 255}, {127, 127, 255}, {127, 127, 229}, {127, 127, 204},
               {127, 127, 178}}),
    // "Brevanta"
    MakeScale({{254, 254, 255}, {242, 242, 255}, {230, 230, 255}, {217, 217, 255}, {204, 204, 255},
               {191, 191, 255}, {179, 179, 255}, {166, 166, 255}, {153, 153, 255}, {140, 140, 255},
               {128, 128, 255}, {115, 115, 255}, {102, 102, 255}, {89, 89, 255},   {77, 77, 255},
               {64, 64, 255},   {51, 51, 255},   {38, 38, 255},   {26, 26, 255},   {13, 13, 255},
               {0, 0, 255}}),
    // "Hot"
    MakeScale({{36, 0, 0},     {73, 0, 0},      {109, 0, 0},     {146, 0, 0},     {182, 0, 0},
               {219, 0, 0},    {255, 0, 0},     {255, 36, 0},    {255, 73, 0},    {255, 109, 0},
               {255, 146, 0},  {255, 182, 0},   {255, 219, 0},   {255, 255, 0},   {255, 255, 36},
               {255, 255, 73}, {255, 255, 109}, {255, 255, 146}, {255, 255, 182}, {255, 255, 219},
               {255, 255, 255}}),
    // "Grayscale"
    kGrayRamp,
    // "Grayscale reversed"
    kGrayRampReversed,
};

// Seven tables, so custom hardness maps start at 7 in SelectBottomColorScale. Table 0 doubles as
// the replacement for an unreadable custom file and for an index outside the list, so reordering
// changes that result as well.
constexpr std::array<CColorScale, 7> kHardnessTables = {
    // "Original"
    MakeScale({{0, 255, 255}, {0, 223, 255}, {0, 201, 255}, {0, 181, 209}, {0, 158, 147},
               {0, 175, 123}, {0, 190, 100}, {0, 202, 73},  {0, 212, 50},  {92, 221, 16},
               {145, 233, 0}, {194, 245, 0}, {241, 255, 0}, {255, 249, 0}, {255, 225, 0},
               {255, 196, 0}, {255, 163, 0}, {255, 129, 0}, {240, 87, 0},  {208, 27, 0},
               {168, 0, 0}}),
    // "Palette 1"
    MakeScale({{0, 0, 0},     {0, 0, 66},    {0, 0, 100},   {30, 0, 138},  {60, 0, 150},
               {90, 0, 150},  {120, 0, 120}, {150, 0, 75},  {180, 0, 30},  {210, 0, 0},
               {240, 0, 0},   {255, 24, 0},  {255, 47, 0},  {255, 71, 0},  {255, 111, 0},
               {255, 135, 0}, {255, 159, 0}, {255, 183, 0}, {255, 207, 0}, {255, 231, 0},
               {255, 255, 0}}),
    // "Palette 2"
    MakeScale({{20, 0, 25},   {26, 0, 49},   {30, 0, 70},   {35, 0, 93},   {40, 0, 115},
               {46, 1, 136},  {50, 20, 120}, {45, 65, 90},  {30, 101, 61}, {16, 125, 30},
               {0, 160, 0},   {30, 176, 1},  {61, 190, 1},  {90, 210, 0},  {121, 240, 0},
               {150, 255, 1}, {180, 255, 0}, {205, 255, 1}, {220, 255, 0}, {235, 255, 1},
               {255, 255, 1}}),
    // "Palette 3"
    MakeScale({{1, 0, 76},     {0, 0, 113},   {0, 25, 125},   {1, 60, 126},  {0, 100, 124},
               {13, 125, 112}, {36, 150, 99}, {50, 188, 101}, {65, 225, 75}, {88, 255, 37},
               {125, 255, 0},  {163, 255, 0}, {200, 255, 1},  {240, 255, 1}, {242, 225, 0},
               {255, 188, 1},  {255, 150, 0}, {255, 113, 1},  {255, 75, 0},  {213, 63, 0},
               {150, 0, 1}}),
    // "Green"
    MakeScale({{0, 7, 0},   {0, 20, 0},  {0, 31, 0},  {0, 44, 0},  {0, 56, 0},  {0, 68, 0},
               {0, 80, 0},  {0, 91, 0},  {0, 104, 0}, {0, 116, 0}, {0, 128, 0}, {0, 140, 0},
               {0, 151, 0}, {0, 164, 0}, {0, 175, 0}, {0, 188, 0}, {0, 199, 0}, {0, 212, 0},
               {0, 223, 0}, {0, 236, 0}, {0, 248, 0}}),
    // "Gray"
    kGrayRamp,
    // "Gray reversed"
    kGrayRampReversed,
};

// Indexed from 0 here, while the settings index of a vegetation map has kVegetationIndexBase
// added; SelectBottomColorScale subtracts it before the lookup. Seven tables again put the custom
// positions at 7 to 9.
constexpr std::array<CColorScale, 7> kVegetationTables = {
    // "Vegetation palette 1"
    MakeScale({{0, 94, 0},  {0, 97, 0},  {0, 101, 0}, {0, 105, 0}, {0, 114, 0}, {0, 123, 0},
               {0, 132, 0}, {0, 141, 0}, {0, 149, 0}, {0, 158, 0}, {0, 167, 0}, {0, 176, 0},
               {0, 185, 0}, {0, 193, 0}, {0, 202, 0}, {0, 211, 0}, {0, 220, 0}, {0, 229, 0},
               {0, 237, 0}, {0, 246, 0}, {0, 255, 0}}),
    // "Vegetation palette 2"
    MakeScale({{79, 94, 0},   {88, 97, 0},   {97, 101, 0},  {105, 105, 0}, {114, 114, 0},
               {123, 123, 0}, {132, 132, 0}, {141, 141, 0}, {149, 149, 0}, {158, 158, 0},
               {167, 167, 0}, {176, 176, 0}, {185, 185, 0}, {193, 193, 0}, {202, 202, 0},
               {211, 211, 0}, {220, 220, 0}, {229, 229, 0}, {237, 237, 0}, {246, 246, 0},
               {255, 255, 0}}),
    // "Vegetation palette 3"
    MakeScale({{0, 79, 79},   {0, 88, 88},   {0, 97, 97},   {0, 105, 105}, {0, 114, 114},
               {0, 123, 123}, {0, 132, 132}, {0, 141, 141}, {0, 149, 149}, {0, 158, 158},
               {0, 167, 167}, {0, 176, 176}, {0, 185, 185}, {0, 193, 193}, {0, 202, 202},
               {0, 211, 211}, {0, 220, 220}, {0, 229, 229}, {0, 237, 237}, {0, 246, 246},
               {0, 255, 255}}),
    // "Vegetation palette 4"
    MakeScale({{133, 75, 0},   {131, 86, 0},   {129, 99, 0},   {126, 118, 0},  {124, 129, 0},
               {122, 140, 0},  {120, 151, 0},  {118, 162, 0},  {115, 173, 0},  {113, 184, 0},
               {111, 195, 0},  {109, 206, 7},  {107, 211, 74}, {104, 217, 92}, {102, 222, 97},
               {88, 228, 103}, {60, 233, 108}, {32, 239, 117}, {5, 244, 128},  {0, 250, 139},
               {0, 254, 150}}),
    // "Vegetation palette 5"
    MakeScale({{183, 130, 0}, {174, 136, 0}, {165, 141, 0}, {157, 147, 0}, {148, 152, 0},
               {139, 158, 0}, {130, 163, 0}, {121, 169, 0}, {113, 174, 0}, {104, 180, 0},
               {95, 185, 0},  {86, 191, 0},  {77, 196, 0},  {69, 202, 0},  {62, 207, 0},
               {59, 213, 0},  {55, 218, 0},  {52, 224, 0},  {49, 229, 0},  {45, 235, 0},
               {0, 240, 0}}),
    // "Vegetation palette 6"
    MakeScale({{0, 170, 210},  {6, 159, 199},  {12, 148, 188}, {23, 137, 177}, {34, 126, 166},
               {45, 115, 155}, {56, 104, 144}, {67, 100, 133}, {67, 100, 82},  {65, 109, 7},
               {64, 120, 10},  {61, 131, 21},  {48, 142, 32},  {34, 153, 43},  {12, 164, 54},
               {0, 175, 65},   {0, 186, 76},   {0, 197, 87},   {0, 208, 98},   {0, 219, 109},
               {0, 240, 120}}),
    // "Vegetation palette 7"
    MakeScale({{120, 124, 75}, {109, 126, 70}, {98, 128, 64}, {87, 131, 59}, {76, 133, 53},
               {65, 135, 48},  {54, 137, 42},  {43, 139, 37}, {32, 142, 31}, {21, 144, 25},
               {10, 146, 20},  {1, 150, 15},   {12, 155, 9},  {23, 159, 3},  {34, 164, 0},
               {45, 172, 0},   {56, 181, 0},   {67, 196, 0},  {78, 212, 0},  {89, 228, 0},
               {100, 245, 0}}),
};

// Eight tables, so custom scan maps start at 8. The two grey tables have values of their own and
// do not share kGrayRamp: "Inverse" runs from dark to light and "Gray" from light to dark.
// "Green/Red" is a two-step scale: entry 0 is black, 1 to 10 are green and 11 to 20 are red.
constexpr std::array<CColorScale, 8> kScanTables = {
    // "Blue"
    MakeScale({{0, 0, 66},      {13, 13, 75},    {26, 25, 84},    {38, 38, 99},    {51, 50, 115},
               {64, 63, 128},   {77, 75, 137},   {89, 88, 148},   {102, 100, 165}, {115, 113, 180},
               {128, 125, 189}, {140, 138, 198}, {153, 151, 214}, {166, 163, 230}, {179, 176, 230},
               {191, 188, 239}, {204, 201, 239}, {217, 213, 247}, {230, 226, 247}, {242, 238, 255},
               {255, 247, 255}}),
    // "Amber 1"
    MakeScale({{16, 4, 0},     {41, 14, 0},   {66, 24, 0},    {90, 40, 0},    {115, 57, 0},
               {140, 75, 0},   {165, 93, 0},  {189, 117, 0},  {214, 142, 0},  {222, 150, 0},
               {222, 158, 0},  {226, 168, 0}, {230, 178, 0},  {230, 186, 0},  {239, 194, 0},
               {239, 204, 0},  {239, 215, 0}, {251, 239, 37}, {255, 255, 82}, {255, 255, 123},
               {255, 255, 173}}),
    // "Amber 2"
    MakeScale({{0, 0, 0},      {74, 14, 0},   {123, 16, 0},   {148, 40, 0},   {173, 57, 0},
               {206, 75, 0},   {230, 93, 0},  {255, 117, 0},  {255, 138, 0},  {255, 150, 0},
               {255, 158, 0},  {255, 168, 0}, {255, 178, 0},  {255, 186, 0},  {255, 202, 0},
               {239, 204, 0},  {239, 215, 0}, {251, 239, 37}, {255, 255, 82}, {255, 255, 123},
               {255, 255, 173}}),
    // "Brown"
    MakeScale({{0, 0, 0},      {16, 14, 0},    {33, 24, 0},    {41, 32, 0},     {49, 45, 0},
               {66, 53, 0},    {82, 65, 0},    {90, 73, 0},    {99, 81, 0},     {115, 91, 0},
               {132, 101, 0},  {140, 111, 0},  {148, 121, 0},  {165, 132, 0},   {181, 142, 0},
               {189, 150, 0},  {197, 158, 16}, {214, 172, 66}, {230, 194, 115}, {239, 219, 165},
               {247, 243, 214}}),
    // "Green"
    MakeScale({{0, 0, 0},      {0, 38, 0},    {0, 61, 0},     {0, 75, 0},      {0, 101, 0},
               {0, 132, 0},    {0, 162, 0},   {0, 192, 0},    {0, 210, 0},     {0, 227, 0},
               {0, 243, 0},    {16, 255, 0},  {66, 255, 0},   {115, 255, 0},   {173, 255, 0},
               {210, 255, 0},  {255, 255, 0}, {255, 255, 66}, {255, 255, 132}, {255, 255, 197},
               {255, 255, 230}}),
    // "Inverse"
    MakeScale({{0, 0, 0},       {12, 12, 12},    {25, 24, 25},    {37, 36, 37},    {49, 49, 49},
               {62, 61, 62},    {74, 73, 74},    {86, 85, 86},    {99, 97, 99},    {111, 109, 111},
               {123, 121, 123}, {136, 134, 136}, {148, 146, 148}, {160, 158, 160}, {173, 170, 181},
               {185, 182, 185}, {197, 194, 197}, {210, 206, 210}, {222, 219, 222}, {234, 231, 234},
               {247, 243, 247}}),
    // "Gray"
    MakeScale({{255, 251, 255}, {243, 239, 243}, {230, 227, 230}, {218, 215, 218}, {206, 202, 206},
               {193, 190, 193}, {181, 178, 181}, {169, 166, 173}, {156, 154, 156}, {144, 142, 144},
               {132, 130, 132}, {119, 117, 119}, {107, 105, 107}, {95, 93, 95},    {82, 81, 82},
               {70, 69, 70},    {58, 57, 58},    {45, 45, 45},    {33, 32, 33},    {21, 20, 21},
               {8, 8, 8}}),
    // "Green/Red"
    MakeScale({{0, 0, 0},   {0, 255, 0}, {0, 255, 0}, {0, 255, 0}, {0, 255, 0}, {0, 255, 0},
               {0, 255, 0}, {0, 255, 0}, {0, 255, 0}, {0, 255, 0}, {0, 255, 0}, {255, 0, 0},
               {255, 0, 0}, {255, 0, 0}, {255, 0, 0}, {255, 0, 0}, {255, 0, 0}, {255, 0, 0},
               {255, 0, 0}, {255, 0, 0}, {255, 0, 0}}),
};
// Position of "Hot" in kDepthTables, counted from 0. It must follow that table if the list is
// reordered, or WaterTempFallbackTable returns another scale.
constexpr int kHotTable = 3;

// Bounds-checked lookup shared by the four table functions. It returns a reference to a table that
// lives as long as the program, so callers may keep it without copying.
template <std::size_t N>
const CColorScale& Pick(const std::array<CColorScale, N>& tables, int index) {
    // The sign is tested before the cast to size_t, which would turn a negative index into a huge
    // one. For example, index 6 with the six depth tables gives table 0.
    return index >= 0 && index < static_cast<int>(N) ? tables[static_cast<std::size_t>(index)]
                                                     : tables[0];
}

// A field's number truncated toward zero, kept modulo 256 (its low 8 bits); not a number gives 0.
uint8_t FieldByte(std::string_view field) {
    // Truncating before the modulo drops the fraction toward zero on both sides: 12.9 becomes 12
    // and -0.5 becomes 0, not 255.
    const double t = std::trunc(ParseDouble(field));
    // Infinity is caught here too; fmod of an infinite value would give not-a-number, and
    // converting that to an integer is undefined.
    if (!std::isfinite(t)) return 0;
    double m = std::fmod(t, 256.0); // exact, also beyond the range of int
    // fmod keeps the sign of its first argument, so a negative remainder is moved up into 1..255:
    // -1 gives 255 and -300 gives -44, then 212. A positive 300 gives 44. The cast below therefore
    // gets a whole number within 0..255.
    if (m < 0) m += 256.0;
    return static_cast<uint8_t>(m);
}

// Takes the next line off `text`: up to a line feed, without it and without a carriage return
// before it. False when nothing is left.
bool NextLine(std::string_view& text, std::string_view& line) {
    // An empty line inside the text still counts as a line and returns true. Only exhausted text
    // ends the sequence, so "a\n" yields "a" and then false, with no extra empty line.
    if (text.empty()) return false;
    const std::size_t lf = text.find('\n');
    // `line` is a view into the caller's buffer, not a copy, so the buffer must outlive it.
    // Without a line feed, lf is npos and the whole remainder becomes the last line. This has to
    // come before `text` is advanced, as the positions refer to the old view.
    line = text.substr(0, lf);
    text = lf == std::string_view::npos ? std::string_view() : text.substr(lf + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return true;
}

// Index of a custom file of a list, or -1 when `index` is not one of the three custom positions.
int CustomFile(int index, int first) {
    // `first` is the number of built-in tables in the list, because the custom entries follow them
    // directly. With first 7, index 8 gives 1, the second file, while 6 and 10 both give -1.
    return index >= first && index < first + 3 ? index - first : -1;
}

} // namespace

// Knows only built-in maps: a custom position such as 6 yields "Standard" here, without any file
// being read. SelectDepthColorScale handles those positions before calling this.
const CColorScale& DepthTable(int index) {
    return Pick(kDepthTables, index);
}
const CColorScale& HardnessTable(int index) {
    return Pick(kHardnessTables, index);
}
// Expects the index with kVegetationIndexBase already subtracted; a raw settings index past the
// table count would give the first palette.
const CColorScale& VegetationTable(int index) {
    return Pick(kVegetationTables, index);
}
const CColorScale& ScanTable(int index) {
    return Pick(kScanTables, index);
}
// The water-temperature scale to use without a file. LoadDefaultColorFiles does not apply it on
// failure, it only returns false, so the choice is left to the caller.
const CColorScale& WaterTempFallbackTable() {
    return kDepthTables[kHotTable];
}

// Six built-in names in the order of kDepthTables, then the three custom ones, so an array
// position is also the index SelectDepthColorScale takes.
const std::array<const char*, 9> kDepthColorMapNames = {
    "Standard",           "Bright",   "Brevanta", "Hot",     "Grayscale",
    "Grayscale reversed", "Custom 1", "Custom 2", "Custom 3"};
const std::array<const char*, 10> kHardnessColorMapNames = {
    "Original", "Palette 1",     "Palette 2", "Palette 3", "Green",
    "Gray",     "Gray reversed", "Custom 1",  "Custom 2",  "Custom 3"};
// Seven built-in names and three custom ones. These ten positions are the width of the vegetation
// range tested in SelectBottomColorScale.
const std::array<const char*, 10> kVegetationColorMapNames = {"Vegetation palette 1",
                                                              "Vegetation palette 2",
                                                              "Vegetation palette 3",
                                                              "Vegetation palette 4",
                                                              "Vegetation palette 5",
                                                              "Vegetation palette 6",
                                                              "Vegetation palette 7",
                                                              "Custom 1",
                                                              "Custom 2",
                                                              "Custom 3"};
const std::array<const char*, 11> kScanColorMapNames = {
    "Blue", "Amber 1",   "Amber 2",  "Brown",    "Green",   "Inverse",
    "Gray", "Green/Red", "Custom 1", "Custom 2", "Custom 3"};

// Indexed by the result of CustomFile, so position 0 belongs to "Custom 1".
const std::array<const char*, 3> kDepthColorFiles = {"mvcolors1.txt", "mvcolors2.txt",
                                                     "mvcolors3.txt"};
// Shared by the hardness and vegetation lists: "Custom 1" reads the same file in both, and only
// the replacement table for a failed read differs.
const std::array<const char*, 3> kBottomColorFiles = {"mvcolors1_bt.txt", "mvcolors2_bt.txt",
                                                      "mvcolors3_bt.txt"};
const std::array<const char*, 3> kScanColorFiles = {"mvcolors1_scan.txt", "mvcolors2_scan.txt",
                                                    "mvcolors3_scan.txt"};
const char* const kWaterTempColorFile = "mvcolorswt.txt";

// Expects a title line and then one "red,green,blue" line per entry. The title's content is not
// checked and it may be blank, but a blank line among the entries fails for want of commas. Text
// after the last entry is ignored.
bool ParseColorScaleText(std::string_view text, CColorScale* out) {
    std::string_view line;
    if (!NextLine(text, line)) // the title line must exist
        return false;
    // Filled locally and copied to `out` only once every entry has parsed, so a failure halfway
    // leaves the caller's scale as it was.
    CColorScale scale;
    for (int i = 0; i < CColorScale::kEntries; ++i) {
        if (!NextLine(text, line)) return false;
        const std::size_t c1 = line.find(',');
        if (c1 == std::string_view::npos) return false;
        const std::size_t c2 = line.find(',', c1 + 1);
        if (c2 == std::string_view::npos) return false;
        // For "10,20,30,x" the commas are at 2, 5 and 8, which gives three fields of two
        // characters each. Without a third comma c3 is npos, and passing it on as the length takes
        // the rest of the line.
        const std::size_t c3 = line.find(',', c2 + 1); // anything after a third comma is ignored
        scale.m_red[i] = FieldByte(line.substr(0, c1));
        scale.m_green[i] = FieldByte(line.substr(c1 + 1, c2 - c1 - 1));
        scale.m_blue[i] =
            FieldByte(line.substr(c2 + 1, c3 == std::string_view::npos ? c3 : c3 - c2 - 1));
    }
    *out = scale;
    return true;
}

// Returns false when the file cannot be opened, read or parsed, with `out` unchanged in each case.
// The file is opened without text translation, so carriage returns stay in the data until NextLine
// removes them.
bool ReadColorScaleFile(const QString& path, CColorScale* out) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    // Only the title and the 21 entry lines are read; the rest of the file is never looked at.
    std::string text;
    for (int n = 0; n < 1 + CColorScale::kEntries && !file.atEnd(); ++n) {
        const QByteArray line = file.readLine();
        // An empty result alone does not tell an error from the end of the file, so the error
        // state is checked as well. A file that is merely too short is left for the parser to
        // reject.
        if (line.isEmpty() && file.error() != QFileDevice::NoError) return false;
        text.append(line.constData(), static_cast<std::size_t>(line.size()));
        // A line without a line feed is the last one in the file, so there is nothing more to
        // read.
        if (!line.endsWith('\n')) break;
    }
    return ParseColorScaleText(text, out);
}

// Adds a separator only where one is needed: "data" and "data/" give the same path. An empty
// folder gives the bare file name, which Qt resolves against the current directory. Only a forward
// slash counts as an existing separator.
QString ColorFilePath(const QString& dataFolder, const QString& fileName) {
    if (dataFolder.isEmpty() || dataFolder.endsWith(QLatin1Char('/'))) return dataFolder + fileName;
    return dataFolder + QLatin1Char('/') + fileName;
}

bool ReadColorFile(const QString& dataFolder, const QString& fileName, CColorScale* target) {
    return ReadColorScaleFile(ColorFilePath(dataFolder, fileName), target);
}

// On false `waterTemp` keeps its earlier content, so the caller must have filled it beforehand or
// must fill it afterwards.
bool LoadDefaultColorFiles(const QString& dataFolder, CColorScale* waterTemp) {
    return ReadColorFile(dataFolder, QString::fromLatin1(kWaterTempColorFile), waterTemp);
}

// Leaves a complete scale in `depthColors` whatever the index: 0 to 5 copy a built-in table, 6 to
// 8 read a file, and other values get "Standard" through DepthTable. A failed read also stores
// "Standard", so the colours of the previous selection do not linger.
void SelectDepthColorScale(const QString& dataFolder, int index, CColorScale* depthColors) {
    if (const int f = CustomFile(index, 6); f >= 0) {
        if (!ReadColorFile(dataFolder, QString::fromLatin1(kDepthColorFiles[f]), depthColors))
            *depthColors = DepthTable(0);
        return;
    }
    *depthColors = DepthTable(index);
}

// Serves two lists through one index: vegetation maps occupy ten positions from
// kVegetationIndexBase, and every other value is treated as a hardness map. `inUse` is set on each
// path, `hardnessCopy` only for a hardness map, so it still holds the last hardness colours while
// vegetation is shown.
void SelectBottomColorScale(const QString& dataFolder, int index, CColorScale* inUse,
                            CColorScale* hardnessCopy) {
    // This range is tested first, so the base has to lie beyond the last hardness position, 9, or
    // some hardness maps would be taken for vegetation. The 10 is seven built-in palettes plus
    // three files and must grow with the list. For example, base + 8 gives v = 8 and f = 1, the
    // second bottom file.
    if (index >= kVegetationIndexBase && index < kVegetationIndexBase + 10) {
        const int v = index - kVegetationIndexBase;
        if (const int f = CustomFile(v, 7); f >= 0) {
            if (!ReadColorFile(dataFolder, QString::fromLatin1(kBottomColorFiles[f]), inUse))
                *inUse = VegetationTable(0);
        } else {
            *inUse = VegetationTable(v);
        }
        return; // a vegetation map leaves the hardness copy alone
    }
    // An index outside both lists ends up here as well; CustomFile gives -1 for it and
    // HardnessTable then returns "Original".
    if (const int f = CustomFile(index, 7); f >= 0) {
        if (!ReadColorFile(dataFolder, QString::fromLatin1(kBottomColorFiles[f]), inUse))
            *inUse = HardnessTable(0);
    } else {
        *inUse = HardnessTable(index);
    }
    *hardnessCopy = *inUse;
}

// Works like SelectDepthColorScale with eight built-in tables, so 8 to 10 are the files. A failed
// read or an index outside 0..10 gives "Blue".
void SelectScanColorScale(const QString& dataFolder, int index, CColorScale* scanColors) {
    if (const int f = CustomFile(index, 8); f >= 0) {
        if (!ReadColorFile(dataFolder, QString::fromLatin1(kScanColorFiles[f]), scanColors))
            *scanColors = ScanTable(0);
        return;
    }
    *scanColors = ScanTable(index);
}

} // namespace render
