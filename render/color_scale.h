// Colour tables of 21 entries: entries 0 to 19 colour the 20 colour classes, entry 20 is one extra
// colour. The built-in tables, the colour-table text file and the choice of a table by the
// colour-map index of a settings list.
//
// A colour-table file is a title line and then 21 lines "red,green,blue". Custom tables live in
// the data folder as "mvcolors1.txt".."mvcolors3.txt" (depth), "mvcolors1_bt.txt".. (hardness and
// vegetation share them), "mvcolors1_scan.txt".. (side scan); "mvcolorswt.txt" holds the
// water-temperature colours.
//
// Everything here is a plain function over explicit inputs so that the chart view's members
// (ReadDepthColorFile, SelectDepthColorScale, ...) are one-line calls passing the view's data
// folder and scales in. The scales are written on the user-interface thread only.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <string_view>

//! A colour table: three planes of 21 bytes, red, green and blue, one after the other.
struct CColorScale {
    static constexpr int kEntries = 21;

    std::array<uint8_t, kEntries> m_red{};
    std::array<uint8_t, kEntries> m_green{};
    std::array<uint8_t, kEntries> m_blue{};

    friend bool operator==(const CColorScale&, const CColorScale&) = default;
};
static_assert(sizeof(CColorScale) == 63, "three planes of 21 bytes with nothing between them");

namespace render {

//! Colour-map index of the first vegetation table in `SelectBottomColorScale`.
constexpr int kVegetationIndexBase = 100;

//! Built-in table of each list; an index outside the list gives table 0 of that list.
const CColorScale& DepthTable(int index);    //!< 0 "Standard" .. 5 "Grayscale reversed"
const CColorScale& HardnessTable(int index); //!< 0 "Original" .. 6 "Gray reversed"
const CColorScale&
VegetationTable(int index);              //!< 0 "Vegetation palette 1" .. 6 (index without the 100)
const CColorScale& ScanTable(int index); //!< 0 "Blue" .. 7 "Green/Red"
//! Water-temperature colours when "mvcolorswt.txt" cannot be used: the depth table "Hot".
const CColorScale& WaterTempFallbackTable();

//! Texts of the settings dialogs' colour-map lists, in colour-map index order (the vegetation
//! list without the 100); the three custom files come last.
extern const std::array<const char*, 9> kDepthColorMapNames;
extern const std::array<const char*, 10> kHardnessColorMapNames;
extern const std::array<const char*, 10> kVegetationColorMapNames;
extern const std::array<const char*, 11> kScanColorMapNames;

//! Custom table files "Custom 1" to "Custom 3" of each kind, and the water-temperature file.
extern const std::array<const char*, 3> kDepthColorFiles;
extern const std::array<const char*, 3> kBottomColorFiles;
extern const std::array<const char*, 3> kScanColorFiles;
extern const char* const kWaterTempColorFile;

//! Parses the text of a colour-table file. Lines end at a line feed; a carriage return before it
//! is dropped. Line 1 is a title and is ignored; lines 2 to 22 are entries 0 to 20: red before
//! the first comma, green up to the second, blue up to a third comma or the line end. A field
//! reads as ParseDouble does, truncated toward zero, keeping its low 8 bits (300 -> 44, -1 -> 255).
//! Fails when the title or an entry line is missing or an entry line lacks its two commas;
//! `out` is written only when all 21 entries were read.
bool ParseColorScaleText(std::string_view text, CColorScale* out);
//! Reads a colour-table file as ParseColorScaleText; fails also when it cannot be opened.
//! `out` is left unchanged on failure.
bool ReadColorScaleFile(const QString& path, CColorScale* out);
//! The path of `fileName` in `dataFolder` (a trailing slash is optional).
QString ColorFilePath(const QString& dataFolder, const QString& fileName);

//! Body of `CKelvorPCView::ReadDepthColorFile`, `ReadBottomColorFile` and `ReadScanColorFile`
//! (file name without folder): reads the data folder's file into `target` (the depth, bottom
//! in-use or side-scan scale). True when all 21 entries were read; else `target` is unchanged.
bool ReadColorFile(const QString& dataFolder, const QString& fileName, CColorScale* target);

//! Body of `CKelvorPCView::LoadDefaultColorFiles`: reads "mvcolorswt.txt" into `waterTemp`.
//! False (and `waterTemp` unchanged) when the file cannot be used; the caller then fills it
//! with WaterTempFallbackTable().
bool LoadDefaultColorFiles(const QString& dataFolder, CColorScale* waterTemp);

//! Body of `CKelvorPCView::SelectDepthColorScale`: 0 to 5 built-in tables, 6 to 8 the custom
//! files (table 0 when a file fails), anything else table 0. Files are read at every call.
void SelectDepthColorScale(const QString& dataFolder, int index, CColorScale* depthColors);

//! Body of `CKelvorPCView::SelectBottomColorScale`: 0 to 6 hardness tables, 7 to 9 the custom
//! files (hardness table 0 when a file fails), and after either `hardnessCopy` := `inUse`;
//! 100 to 106 vegetation tables, 107 to 109 the same custom files (vegetation table 0 when a
//! file fails), leaving `hardnessCopy` alone; any other index acts as 0.
void SelectBottomColorScale(const QString& dataFolder, int index, CColorScale* inUse,
                            CColorScale* hardnessCopy);

//! Body of `CKelvorPCView::SelectScanColorScale`: 0 to 7 built-in tables, 8 to 10 the custom
//! files (table 0 when a file fails), anything else table 0.
void SelectScanColorScale(const QString& dataFolder, int index, CColorScale* scanColors);

} // namespace render
