// The library-wide table of the eight data sources (tile folders and chart stores) with their
// grid levels, and the operations on it: registering and removing sources, opening a tile
// folder's setup and grid definition files, checking a chart store's marker file, and picking a
// grid level for a scale.
#pragma once

#include <atomic>
#include <cstdint>

struct BRVScene;

class CArchive;

namespace scenovar {

//! One grid level of a source (44 bytes in the grid definition file).
struct BRVGridDef {
    int32_t levelId = 0; // the number in the level's file names
    int32_t originX = 0; // base coordinates of the level's first tile corner
    int32_t originY = 0;
    int32_t maxX = 0; // far corner of the level's extent
    int32_t maxY = 0;
    int32_t tileWidth = 0; // extent of one tile in base units
    int32_t tileHeight = 0;
    int32_t tileColumns = 0;
    int32_t tileRows = 0;
    double scale = 0.0; // view scale from which this level serves
};

enum SourceKind { kSourceFree = 0, kSourceTileFolder = 1, kSourceChartStore = 2 };

constexpr int kMaxDataSources = 8;
constexpr int kMaxGridLevels = 20;
constexpr int kSourcePathBytes = 260;
//! Longest path a source keeps; a longer one is refused.
constexpr int kMaxSourcePath = 256;

// Results of AddChartSource.
constexpr int kAddOk = 0;
constexpr int kAddRefused = 1;  // table full, or the path is registered already
constexpr int kAddUnusable = 2; // the folder cannot be used

// Grid definition markers: each of the two trailing values may name one capability.
constexpr uint32_t kMarkerIsotrace = 9182012u;         // 0x008C1B3C: contour following
constexpr uint32_t kMarkerMetricEncoded = 2138301635u; // 0x7F73E4C3: depths in metric quarters

// The marker file "bvinit.bin" of a chart store folder: these three values from offset 0,
// 16-bit, 32-bit and 64-bit floating point; the last one matches within the tolerance.
constexpr int16_t kChartStoreMarker16 = 0x5642;     // "BV"
constexpr int32_t kChartStoreMarker32 = 0x54524843; // "CHRT"
constexpr double kChartStoreMarkerReal = 2.25;
constexpr double kChartStoreMarkerTolerance = 0.2;

// Setup file layout.
constexpr int kSetupHeaderBytes = 24;
// Grid definition file layout.
constexpr int kGridDefRecordBytes = 44;

//! Reads one grid definition record field by field. False for a level id without a negated key
//! (INT32_MIN), which a Web-Mercator scene could not key: the file is then unusable.
bool ReadGridDefRecord(CArchive& ar, BRVGridDef* g);

//! Requests of RemoveChartSource from this value on drop every source but source 0.
constexpr int kRemoveAllButBase = 11;
//! Requests of RemoveChartSource up to this value drop every source, source 0 included: the
//! table is empty afterwards, as at start.
constexpr int kRemoveEverySource = -1;
//! Pause between two looks at the scenes' busy flags while a removal waits.
constexpr int kRemovalPollMs = 1000;

struct BRVDataSource {
    char path[kSourcePathBytes] = {}; // empty: a free entry
    int kind = kSourceFree;
    int sourceCode = 0;
    int zone = 0;       // UTM zone of the base coordinates, 0: Web-Mercator
    int hemisphere = 1; // above 0 northern, otherwise southern
    char name[11] = {};
    float coverage[4] = {};                 // min lat, max lat, min lon, max lon (degrees)
    char folder[kSourcePathBytes + 1] = {}; // the path with a trailing "/" (up to 257 bytes)
    char prefix[3] = {};
    char lastLetter = 0;
    int firstDepthLevel = 0;
    int areaInAcres = 0;
    int levelCount = 0;
    BRVGridDef levels[kMaxGridLevels];
    int isotraceCapable = 0;
    int metricEncoded = 0;
};

struct DataSourceTable {
    BRVDataSource sources[kMaxDataSources];
    int count = 0;
    int currentChartStore = -1; // the chart store validated last
    int lastChecked = -1;       // the source whose marker check ran last
    int workSource = 0;         // the source of the shoreline and store functions
};

DataSourceTable& Sources();

//! Set while a removal waits for drawing to end; draws return at once meanwhile.
extern std::atomic<int> g_sourcesBeingRemoved;

//! 1 when the source is a tile folder and the point (longitude, latitude) lies strictly inside
//! its coverage box.
int IsInSourceBounds(int source, const double point[2]);

//! 1 when the source is usable (a tile folder, or a chart store with its marker file); it also
//! makes a valid chart store the current one.
int ValidateChartStore(int source);

//! 1 when the path's last "/" and the 8 characters after it read "/Brevantix" in any case.
bool IsTileFolderPath(const char* path);

//! Registers a source: 0 added, 1 table full or path registered, 2 unusable (nothing kept).
int AddChartSource(const char* path, int sourceCode);
//! A request of 11 or more drops every source but 0; -1 or less drops every source; one in
//! between re-opens the tile folders among 1 to 7, request 1 first waiting until no scene draws.
//! Afterwards (as after every add) each scene selects its source again from the table, so no
//! scene keeps the number of an entry that was freed or now holds another folder. Returns 1.
int RemoveChartSource(int request);
//! Reads the setup and grid definition files of the folder at `path` into the entry: the zone
//! (0 or more), or -1 when either file is missing or damaged (the entry's levels, flags and
//! names are then left as they were; only its folder is set).
int OpenChartSource(int source, const char* path);

//! Copies level k of the scene's source into the scene's current level.
void SelectGridLevel(BRVScene* scene, int level);
//! Finds the level id among the source's 20 entries and selects it: 1, or 0 when absent.
int SelectGridLevelById(BRVScene* scene, int levelId);
//! The first level whose scale is at most `scale`, else the last; never below 0.
int GridLevelForScale(int source, double scale);
//! The level scale that best fits `scale`; the scale itself above the coarsest level.
double NearestGridScale(int source, double scale);

//! Opens the scene's current source, as a legacy 2D scene does at initialisation: the scene
//! takes the open result as its base zone and the source's hemisphere. Nothing without sources.
void OpenSceneSource(BRVScene* scene);

//! How a waiting removal pauses; tests replace it. Returns the previous hook.
using SleepHook = void (*)(int milliseconds);
SleepHook SetRemovalSleepHook(SleepHook hook);

} // namespace scenovar
