// The texts drawn over a chart: the text file, the object list, the contour-text files, the
// point files (points, cities, lake names, road shields) and the text window that searches them
// around a point, handing out a depth near the point first.
//
// Point and contour-text files are tile-file containers with the 20-byte footer. A point record
// is a 32-byte header (third value: the item count) and items of 76 bytes: text id (int32),
// symbol (int16), flag (int16), x and y in ten-thousandths of the tile (int16 each), an inline
// text of 64 bytes. A city or lake-name record is a 36-byte header (key, wrap, item count, two
// counters) and items of 84 bytes: value (int32), type (int16), text length (int16), x, y
// (int16), a two-character number, 2 reserved bytes, the text (68 bytes).
#pragma once

#include "scenovar/data/grid_level.h"
#include "scenovar/data/tile_file.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct BRVScene;

namespace scenovar {

constexpr int kPointHeaderBytes = 32;
constexpr int kPointItemBytes = 76;
constexpr int kPointTextBytes = 64;
constexpr int kNameHeaderBytes = 36;
constexpr int kNameItemBytes = 84;
constexpr int kNameTextBytes = 68;
constexpr int kObjectListBytes = 1024;

constexpr int kKindDepth = 1, kKindBand = 2, kKindPoint = 3, kKindPointText = 4;
constexpr int kKindCity = 11, kKindLake = 12, kKindShield = 13;

//! An item handed out by a text window.
struct TextItem {
    int kind = 0;
    int symbol = 0;
    int fixedSize = 16, fixedStyle = 1;
    int64_t x = 0, y = 0; // base coordinates
    int textId = -1;      // the text file's record when `text` is empty
    int value = 0;        // a name's rank value
    int number = 0;       // a lake's number
    int key = -1;         // the tile key of a depth item
    std::string text;
};

//! The search state of one window.
struct BRVTextWindow {
    BRVScene* scene = nullptr;
    int source = 0;
    int kind = 0;
    double x = 0.0, y = 0.0; // the point, base coordinates
    double scale = 0.0, size = 0.0;
    std::unique_ptr<TileFileReader> file;
    TileFileFooter footer;
    CurrentGridLevel level;
    int64_t box[4] = {};
    std::vector<std::pair<int, int>> keys; // (key, wrap)
    size_t keyPos = 0;
    std::vector<uint8_t> record; // the current tile's items
    int itemCount = 0;
    int itemPos = 0;
    int handedFromRecord = 0;
    int recordWrap = 0;
    bool haveRecord = false;
    bool first = true;
    bool pointsOpened = false;
};

//! The text: the inline text when there is one, else the text file's record of the text id
//! (the text file stays open between calls). With no item the text file is closed.
std::unique_ptr<std::string> GetItemText(BRVScene* scene, const TextItem* item);

//! The text of an object id in the source's object list ("|" id "," text CR), false if absent.
bool ReadObjectText(int source, int id, std::string* text);

//! The point file of a kind: folder + prefix + "cities.bin" and so on for a UTM source; for a
//! Web-Mercator source the per-level folder file, tried from |level key| down to 1.
std::string PointFileName(BRVScene* scene, int kind, double scale, int levelNumber);
//! Opens the point file of the kind around (x, y), selects its level and lists its tile keys
//! under the window; null when there is no file or its level is not one of the source's.
std::unique_ptr<BRVTextWindow> OpenPointFiles(BRVScene* scene, double x, double y, int kind,
                                              double scale, double size);
//! The keys of the tiles under the window (probe points from one base unit before its lower
//! corner in tile steps), at most ((x1 - x0) / tw + 2) x ((y1 - y0) / th + 2).
void ListWindowTileKeys(const CurrentGridLevel& level, BRVTextWindow& window);
//! The next point item inside the window box; false when there are no more.
bool NextPointItem(BRVTextWindow& window, TextItem* item);
//! The next city or lake name through the name filter; false when there are no more.
bool NextCityOrLakeItem(BRVTextWindow& window, TextItem* item);

//! A text window around the point (base coordinates) for the kind.
std::unique_ptr<BRVTextWindow> OpenTextWindow(BRVScene* scene, double x, double y, int kind,
                                              double scale, double size);
//! The next item: a depth near the point first (kind 1, or the band's text as kind 2), then
//! the point items. `room` bounds the text copied.
bool NextTextItem(BRVTextWindow& window, TextItem* item, size_t room);
void CloseTextWindow(std::unique_ptr<BRVTextWindow>& window);

// Contour texts.
//! Opens the letter's contour-text file, selects its level and starts the walk over the view
//! window (x0, y0, x1, y1 in base coordinates). False when the file or its level is missing.
bool OpenContourTextFile(BRVScene* scene, char letter, const int64_t window[4]);
//! The next contour-text record under the window (kept in the record arena under its key and
//! letter, and taken from there when present); false when the walk is over.
bool NextContourTextRecord(BRVScene* scene, int* key, std::vector<uint8_t>* record);
void CloseContourTextFile(BRVScene* scene);

} // namespace scenovar
