// The library-wide table of the eight data sources (tile folders and chart stores) with their
// grid levels, and the operations on it. Opening and validating sources is filled in with the
// source registration; until then no source is registered and no chart store validates.
#pragma once

#include <atomic>
#include <cstdint>

struct BRVScene;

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

struct BRVDataSource {
    char path[kSourcePathBytes] = {}; // empty: a free entry
    int kind = kSourceFree;
    int sourceCode = 0;
    int zone = 0;       // UTM zone of the base coordinates, 0: Web-Mercator
    int hemisphere = 1; // above 0 northern, otherwise southern
    char name[11] = {};
    float coverage[4] = {};                 // min lat, max lat, min lon, max lon (degrees)
    char folder[kSourcePathBytes + 1] = {}; // the path with a trailing "/"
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

} // namespace scenovar
