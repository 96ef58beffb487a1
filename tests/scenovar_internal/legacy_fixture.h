// The legacy chart fixture: the small UTM ".../Brevantix" tile folder of the tile folder builder
// with everything a legacy label overlay reads beside its tiles, all written through the
// library's own writers: "QVParm.txt", contour texts, points with chart texts and road shields,
// cities, lake names and the test font.
#pragma once

#include "support/byte_helpers.h"
#include "support/chart_text_fixtures.h"
#include "support/tile_folder_builder.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

//! Level 9 of the builder: id 320, tiles of 3,200 m, 32 to a row.
constexpr int32_t kLegacyTextLevelId = 320;
constexpr int32_t kLegacyTileMetres = 3200;

//! One character item of a contour-text record as the contour-text writer stores it.
struct ContourChar {
    int16_t position; // 0 begins a label
    char ch;
    int16_t x, y; // ten-thousandths of the tile, y from its north edge
    int16_t angle = 0;
};

inline Bytes ContourTextRecord(const std::vector<ContourChar>& items) {
    return Stored([&](CArchive& ar) {
        for (const ContourChar& c : items) {
            ar.WriteUInt32(uint32_t(uint8_t(c.ch)) << 16 | uint16_t(c.position));
            ar.WriteUInt32(uint32_t(uint16_t(c.x)) | uint32_t(uint16_t(c.y)) << 16);
            ar.WriteUInt32(uint32_t(uint16_t(c.angle)) << 16 | 18u);
        }
    });
}

//! The characters of one label at one position.
inline std::vector<ContourChar> ContourLabel(const std::string& text, int16_t x, int16_t y) {
    std::vector<ContourChar> out;
    for (size_t i = 0; i < text.size(); ++i)
        out.push_back({int16_t(i), text[i], int16_t(x + 100 * int(i)), y, 0});
    return out;
}

inline std::vector<ContourChar> Join(std::initializer_list<std::vector<ContourChar>> parts) {
    std::vector<ContourChar> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

struct LegacyFixture {
    std::string path;   // ".../Brevantix"
    std::string folder; // with its trailing "/"
    std::string contourTexts, points, cities, lakes, shields;
};

//! The contour labels of the fixture: tile 0 holds "12" in its middle (base 401,600 /
//! 6,001,600); tile 1 holds "25", "30" and "13". "12" and "13" are no multiples of 5 and wait
//! for a third pass.
inline std::map<int32_t, Bytes> LegacyContourRecords() {
    return {
        {0, ContourTextRecord(ContourLabel("12", 4950, 5000))},
        {1, ContourTextRecord(Join({ContourLabel("25", 2000, 5000), ContourLabel("30", 6000, 2000),
                                    ContourLabel("13", 6000, 8000)}))}};
}

//! Copies the test font set into the folder's "fonts" folder.
inline void CopyTestFonts(const QString& folder, const QString& fonts) {
    QDir().mkpath(folder + "/fonts");
    for (const QString& name : QDir(fonts).entryList(QDir::Files))
        QFile::copy(fonts + "/" + name, folder + "/fonts/" + name);
}

//! Writes the whole fixture under `parent` ("<parent>/Brevantix"). `shieldLevelIds` name the
//! shield files to write (one per scale band the tests view).
inline LegacyFixture BuildLegacyFixture(const QString& parent, const QString& fonts,
                                        const std::vector<int> shieldLevelIds = {5, 81920}) {
    LegacyFixture f;
    f.path = BuildTileFolder(parent).path;
    f.folder = f.path + "/";
    const QString dir = QString::fromStdString(f.path);
    WriteBytes(dir + "/QVParm.txt",
               TextBytes("HDC=255 0 0\r\nCHARTTC=0 0 0\r\nCITYTC=0 0 200\r\n"));
    f.contourTexts = f.folder + "mvctextA.bin";
    EXPECT_TRUE(WriteRecordFile(f.contourTexts, kLegacyTextLevelId, LegacyContourRecords()));
    f.points = f.folder + "mvpnts.bin";
    EXPECT_TRUE(WriteRecordFile(f.points, kLegacyTextLevelId,
                                {{0, PointRecord(0, {Point(-1, 1, 1, 2000, 8000, "Old mill"),
                                                     Point(-1, 17, 0, 8000, 8000)})},
                                 {1, PointRecord(1, {Point(-1, 1, 1, 5000, 5000, "Boat ramp")})}}));
    f.cities = f.folder + "mvcities.bin";
    EXPECT_TRUE(WriteRecordFile(
        f.cities, kLegacyTextLevelId,
        {{0, NameRecord(0, {Name(900, 1, "Ely"), Name(800, 1, "Ely", "07", 5200, 5000),
                            Name(700, 1, "Tower", "07", 1000, 9000)})}}));
    f.lakes = f.folder + "mvlnames.bin";
    EXPECT_TRUE(WriteRecordFile(
        f.lakes, kLegacyTextLevelId,
        {{0, NameRecord(0, {Name(2000000000, 2, "Lac L\xC3\xA9man", "01", 9000, 9000)})},
         {1, NameRecord(1, {Name(2000000000, 2, "Long Lake", "02", 5000, 5000)})}}));
    for (int id : shieldLevelIds) {
        const std::string name = f.folder + "mv" + std::to_string(id) + "S.bin";
        EXPECT_TRUE(WriteRecordFile(name, kLegacyTextLevelId,
                                    {{0, PointRecord(0, {Point(-1, -5001, 0, 5000, 2000, "35"),
                                                         Point(-1, -40, 0, 2000, 2000, "61")})}}));
        if (f.shields.empty()) f.shields = name;
    }
    CopyTestFonts(dir, fonts);
    return f;
}

} // namespace testsupport
