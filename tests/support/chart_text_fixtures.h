// Chart texts beside the tiles of a tile folder, written through the library's own merging
// writers: point, city and lake-name records, contour-text records, the text file, symbol lists,
// "QVParm.txt" and "objlst.txt". Also the reader runs that the damaged-input tests and the fuzz
// targets share: each hands one file to the reader the way the library reads it.
#pragma once

#include "scenovar/data/chart_points.h"
#include "scenovar/data/chart_texts.h"
#include "scenovar/data/data_sources.h"
#include "scenovar/data/frame_tiles.h"
#include "scenovar/data/tile_file.h"
#include "scenovar/scene/BRVScene.h"

#include "support/byte_helpers.h"
#include "support/chart_folder_writer.h"

#include <QDir>
#include <QString>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

struct PointSpec {
    int32_t textId = -1;
    int16_t symbol = 1;
    int16_t flag = 0;
    int16_t x = 5000, y = 5000; // ten-thousandths of the tile
    std::string text;           // inline, at most 64 bytes
};

inline PointSpec Point(int32_t textId, int16_t symbol = 1, int16_t flag = 0, int16_t x = 5000,
                       int16_t y = 5000, const std::string& text = {}) {
    PointSpec p;
    p.textId = textId, p.symbol = symbol, p.flag = flag, p.x = x, p.y = y, p.text = text;
    return p;
}

//! One point record: 32-byte header (key, wrap, count, zeros), 76-byte items.
inline Bytes PointRecord(int32_t key, const std::vector<PointSpec>& items) {
    return Stored([&](CArchive& ar) {
        ar.WriteInt32(key);
        ar.WriteInt32(0);
        ar.WriteInt32(static_cast<int32_t>(items.size()));
        ar.WriteZeros(20);
        for (const PointSpec& p : items) {
            ar.WriteInt32(p.textId);
            ar.WriteInt16(p.symbol);
            ar.WriteInt16(p.flag);
            ar.WriteInt16(p.x);
            ar.WriteInt16(p.y);
            char text[64] = {};
            std::memcpy(text, p.text.data(), std::min<size_t>(p.text.size(), sizeof text));
            ar.Write(text, sizeof text);
        }
    });
}

struct NameSpec {
    int32_t value = 100;
    int16_t type = 2; // 1 city, 2 lake
    int16_t x = 5000, y = 5000;
    std::string number = "07";
    std::string text;
};

inline NameSpec Name(int32_t value, int16_t type, const std::string& text,
                     const std::string& number = "07", int16_t x = 5000, int16_t y = 5000) {
    NameSpec n;
    n.value = value, n.type = type, n.text = text, n.number = number, n.x = x, n.y = y;
    return n;
}

//! One city or lake-name record: 36-byte header (key, wrap, count, two counters), 84-byte items.
inline Bytes NameRecord(int32_t key, const std::vector<NameSpec>& items) {
    return Stored([&](CArchive& ar) {
        ar.WriteInt32(key);
        ar.WriteInt32(0);
        ar.WriteInt32(static_cast<int32_t>(items.size()));
        ar.WriteZeros(24);
        for (const NameSpec& n : items) {
            ar.WriteInt32(n.value);
            ar.WriteInt16(n.type);
            ar.WriteInt16(static_cast<int16_t>(n.text.size()));
            ar.WriteInt16(n.x);
            ar.WriteInt16(n.y);
            char number[2] = {n.number.size() > 0 ? n.number[0] : ' ',
                              n.number.size() > 1 ? n.number[1] : ' '};
            ar.Write(number, 2);
            ar.WriteZeros(2);
            char text[68] = {};
            std::memcpy(text, n.text.data(), std::min<size_t>(n.text.size(), sizeof text));
            ar.Write(text, sizeof text);
        }
    });
}

//! Writes a file of keyed records with the 20-byte footer through the merging writer.
inline bool WriteRecordFile(const std::string& path, int32_t levelId,
                            const std::map<int32_t, Bytes>& records) {
    const Bytes stream = Stored([&](CArchive& ar) {
        for (const auto& [key, payload] : records) {
            ar.WriteInt32(levelId);
            ar.WriteInt32(key);
            ar.WriteInt32(static_cast<int32_t>(payload.size()));
            ar.Write(payload.data(), payload.size());
        }
    });
    const std::string streamPath = path + ".stream";
    WriteBytes(QString::fromStdString(streamPath), stream);
    return scenovar::MergeRecordsIntoFile(path, streamPath, levelId,
                                          static_cast<int>(records.size()));
}

//! A text file: records keyed by text id holding the text's bytes.
inline bool WriteTextFile(const std::string& path, const std::map<int32_t, std::string>& texts) {
    std::map<int32_t, Bytes> records;
    for (const auto& [id, text] : texts) records[id] = Bytes(text.begin(), text.end());
    return WriteRecordFile(path, 1, records);
}

//! A symbol list of 2-byte (8-bit from, to) or 4-byte (int16 from, to) entries.
inline Bytes SymbolFileBytes(int16_t minCode, const std::vector<std::pair<int, int>>& entries,
                             int entryBytes, int countOverride = -1) {
    return Stored([&](CArchive& ar) {
        ar.WriteInt16(minCode);
        const int count = countOverride >= 0 ? countOverride : static_cast<int>(entries.size());
        ar.WriteInt16(static_cast<int16_t>(minCode + count - 1));
        for (const auto& [from, to] : entries) {
            if (entryBytes == 4) {
                ar.WriteInt16(static_cast<int16_t>(from));
                ar.WriteInt16(static_cast<int16_t>(to));
            } else {
                ar.WriteUInt8(static_cast<uint8_t>(from));
                ar.WriteUInt8(static_cast<uint8_t>(to));
            }
        }
    });
}

//! A sample "QVParm.txt".
inline std::string SampleTextSettings() {
    return "DBUG=1\r\nCHARTTS=15\r\nCHARTTC=255 0 0\r\nCHARTTSC=1 2 3\r\nCHARTTF=2\r\n"
           "CITYTS=17\r\nCITYTC=0 255 0\r\nLAKETS=13\r\nLAKETC=0 0 255\r\nHDC=255 0 0\r\n"
           "DOC=10 20 30\r\nSRC=40 50 60\r\nPMC=70 80 90\r\n";
}

//! A sample "objlst.txt".
inline std::string SampleObjectList() {
    return "|1,Boat ramp\r|2,Marina\r|17,Fishing pier\r";
}

// Reader runs over one file of a source, as the library reads it. The source must be a tile
// folder registered as source 0 of the table and `scene` a scene on it.

enum class ChartTextFile {
    symbols2,
    symbols1,
    symbols4,
    settings,
    objects,
    text,
    points,
    names,
    contourText
};

//! The file's path in the folder (with its trailing "/") and prefix "mv".
inline std::string ChartTextPath(const std::string& folder, ChartTextFile kind) {
    switch (kind) {
    case ChartTextFile::symbols2:
        return folder + "mvsymls2.bin";
    case ChartTextFile::symbols1:
        return folder + "mvsymlst.bin";
    case ChartTextFile::symbols4:
        return folder + "mvsymlist.bin";
    case ChartTextFile::settings:
        return folder + "QVParm.txt";
    case ChartTextFile::objects:
        return folder + "mvobjlst.txt";
    case ChartTextFile::text:
        return folder + "mvtext.bin";
    case ChartTextFile::points:
        return folder + "mvpnts.bin";
    case ChartTextFile::names:
        return folder + "mvlnames.bin";
    case ChartTextFile::contourText:
        return folder + "mvctextA.bin";
    }
    return folder;
}

//! Runs the readers of the kind over the source's files; returns how many items or records came
//! out (0 for the settings readers).
inline int RunChartTextReaders(BRVScene* scene, ChartTextFile kind, double x, double y) {
    const scenovar::BRVDataSource& s = scenovar::Sources().sources[scene->currentSource];
    int out = 0;
    switch (kind) {
    case ChartTextFile::symbols2:
    case ChartTextFile::symbols1:
    case ChartTextFile::symbols4: {
        scenovar::ReadSymbolList(scene->currentSource, s.folder, s.prefix);
        const scenovar::SymbolList& list = scenovar::SourceSymbols(scene->currentSource);
        for (int code = list.minCode; code <= list.maxCode && code < list.minCode + 5000; ++code) {
            int from = 0, to = 0;
            if (scenovar::LookupSymbol(scene->currentSource, code, &from, &to)) ++out;
        }
        break;
    }
    case ChartTextFile::settings:
        scenovar::ReadTextSettings(scene->currentSource, s.folder);
        break;
    case ChartTextFile::objects:
        for (int id : {0, 1, 2, 17, 99}) {
            std::string text;
            if (scenovar::ReadObjectText(scene->currentSource, id, &text)) ++out;
        }
        break;
    case ChartTextFile::text:
        for (int id : {0, 1, 2, 3, 0x7FFFFFFF}) {
            scenovar::TextItem item;
            item.textId = id;
            if (scenovar::GetItemText(scene, &item)) ++out;
        }
        scenovar::GetItemText(scene, nullptr);
        break;
    case ChartTextFile::points:
    case ChartTextFile::names: {
        const int kinds = kind == ChartTextFile::points ? 3 : 12;
        auto w = scenovar::OpenPointFiles(scene, x, y, kinds, 10.0, 1000.0);
        if (!w) break;
        scenovar::TextItem item;
        while (out < 100000 && (kinds == 12 ? scenovar::NextCityOrLakeItem(*w, &item)
                                            : scenovar::NextPointItem(*w, &item)))
            ++out;
        break;
    }
    case ChartTextFile::contourText: {
        const int64_t window[4] = {int64_t(x) - 50000, int64_t(y) - 50000, int64_t(x) + 50000,
                                   int64_t(y) + 50000};
        if (!scenovar::OpenContourTextFile(scene, 'A', window)) break;
        int key = 0;
        std::vector<uint8_t> record;
        while (out < 100000 && scenovar::NextContourTextRecord(scene, &key, &record)) ++out;
        scenovar::CloseContourTextFile(scene);
        break;
    }
    }
    return out;
}

} // namespace testsupport
