#include "scenovar/data/data_sources.h"

// The scene comes before the platform headers: Qt's "slots" keyword would clash with its cache.
#include "scenovar/scene/BRV3dCreateScene.h"
#include "scenovar/scene/exports_guard.h"

#include "platform/archive.h"
#include "scenovar/data/chart_texts.h"
#include "scenovar/data/coordinates.h"
#include "scenovar/data/source_coverage.h"
#include "scenovar/data/source_files.h"

#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <strings.h>
#include <thread>

namespace scenovar {

DataSourceTable& Sources() {
    static DataSourceTable table;
    return table;
}

std::atomic<int> g_sourcesBeingRemoved{0};

namespace {

void SleepFor(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::atomic<SleepHook> g_sleepHook{&SleepFor};

bool ValidSource(int source) {
    return source >= 0 && source < kMaxDataSources;
}

// The folder form of a path: with a trailing "/".
std::string FolderOf(const char* path) {
    std::string folder(path);
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

void SetFolder(BRVDataSource& s, const std::string& folder) {
    std::memset(s.folder, 0, sizeof s.folder);
    std::memcpy(s.folder, folder.data(), std::min(folder.size(), sizeof s.folder - 1));
}

void FreeEntry(BRVDataSource& s, int kind) {
    s.path[0] = '\0';
    s.kind = kind;
    s.zone = 0;
}

struct SetupFields {
    int32_t zone = 0;
    int32_t firstDepthLevel = 0;
    char prefix[3] = {};
    char lastLetter = 0;
    char name[11] = {};
    int32_t hemisphere = 1;
    int areaInAcres = 0;
};

// Reads "setup.bin": the 24-byte header, then the optional tail told apart by its length.
bool ReadSetup(const std::string& folder, SetupFields* out) {
    platform::FileHandle file = OpenSourceFile(folder + "setup.bin");
    if (!file.IsOpen()) return false;
    CArchive ar(file.Fd(), CArchive::load);
    SetupFields f;
    f.zone = ar.ReadInt32();
    f.firstDepthLevel = ar.ReadInt32();
    ar.Read(f.prefix, 2);
    f.lastLetter = static_cast<char>(ar.ReadUInt8());
    ar.Skip(1);
    ar.Read(f.name, 10);
    ar.Skip(2);
    const uint64_t tail = ar.BytesLeft();
    int labelByte = -1;
    if (tail == 1) {
        labelByte = ar.ReadUInt8();
    } else if (tail == 4) {
        f.hemisphere = ar.ReadInt32();
    } else if (tail >= 5) {
        labelByte = ar.ReadUInt8();
        f.hemisphere = ar.ReadInt32();
    }
    f.areaInAcres = labelByte > 1 ? 1 : 0;
    *out = f;
    return true;
}

struct GridDefFields {
    int levelCount = 0;
    BRVGridDef levels[kMaxGridLevels];
    int isotraceCapable = 0;
    int metricEncoded = 0;
};

void ApplyMarker(uint32_t marker, GridDefFields* f) {
    if (marker == kMarkerIsotrace) f->isotraceCapable = 1;
    if (marker == kMarkerMetricEncoded) f->metricEncoded = 1;
}

// Reads the grid definition file. A level count the table or the file cannot hold, or a level
// id without a negated one, refuses the file; missing markers set nothing.
bool ReadGridDefinitions(const std::string& path, GridDefFields* out) {
    platform::FileHandle file = OpenSourceFile(path);
    if (!file.IsOpen()) return false;
    CArchive ar(file.Fd(), CArchive::load);
    GridDefFields f;
    const uint32_t count = ar.ReadUInt32();
    if (count > static_cast<uint32_t>(kMaxGridLevels) ||
        ar.BytesLeft() < uint64_t(count) * kGridDefRecordBytes)
        return false;
    f.levelCount = static_cast<int>(count);
    for (int k = 0; k < f.levelCount; ++k)
        if (!ReadGridDefRecord(ar, &f.levels[k])) return false;
    for (int m = 0; m < 2 && ar.BytesLeft() >= 4; ++m) ApplyMarker(ar.ReadUInt32(), &f);
    *out = f;
    return true;
}

bool ReadChartStoreMarkers(const std::string& path) {
    platform::FileHandle file = OpenSourceFile(path);
    if (!file.IsOpen()) return false;
    CArchive ar(file.Fd(), CArchive::load);
    const int16_t m16 = ar.ReadInt16();
    const int32_t m32 = ar.ReadInt32();
    const double real = ar.ReadDouble();
    return m16 == kChartStoreMarker16 && m32 == kChartStoreMarker32 &&
           std::fabs(real - kChartStoreMarkerReal) < kChartStoreMarkerTolerance;
}

// A tile folder re-opened by a removal: counted with fresh coverage, or freed.
void ReopenTileFolder(DataSourceTable& table, int i) {
    BRVDataSource& s = table.sources[i];
    const int zone = OpenChartSource(i, s.path);
    if (zone < 0) {
        FreeEntry(s, kSourceChartStore);
        return;
    }
    s.zone = zone;
    s.kind = kSourceTileFolder;
    ComputeSourceCoverage(i, s.sourceCode);
    ++table.count;
}

// Every scene takes its source again from the table as it now is: an entry number it chose
// before an add or a removal may name another folder now, or none. Chart-view scenes also take
// the camera's base position in the source's coordinates, as a camera placement does.
void ReselectSceneSources() {
    const SceneList& list = Scenes();
    for (int i = 0; i < list.count; ++i) {
        BRVScene* scene = list.scenes[i];
        if (!scene) continue;
        double p[2] = {scene->cameraLon, scene->cameraLat};
        SelectSourceForView(scene, p, std::fabs(scene->scale));
        if (scene->mode == kMode2d || scene->mode == kModeLegacy2d) {
            scene->baseX = p[0];
            scene->baseY = p[1];
        }
    }
}

} // namespace

bool ReadGridDefRecord(CArchive& ar, BRVGridDef* g) {
    g->levelId = ar.ReadInt32();
    g->originX = ar.ReadInt32();
    g->originY = ar.ReadInt32();
    g->maxX = ar.ReadInt32();
    g->maxY = ar.ReadInt32();
    g->tileWidth = ar.ReadInt32();
    g->tileHeight = ar.ReadInt32();
    g->tileColumns = ar.ReadInt32();
    g->tileRows = ar.ReadInt32();
    g->scale = ar.ReadDouble();
    // A Web-Mercator scene keys the level by its negated id, which this one does not have.
    return g->levelId != INT32_MIN;
}

bool IsTileFolderPath(const char* path) {
    const char* slash = std::strrchr(path, '/');
    if (!slash) return false;
    // The slash and the 8 characters after it; a shorter rest never matches.
    return std::strlen(slash) >= 9 && strncasecmp(slash, "/Brevantix", 9) == 0;
}

int IsInSourceBounds(int source, const double point[2]) {
    if (!ValidSource(source)) return 0;
    const BRVDataSource& s = Sources().sources[source];
    if (s.kind != kSourceTileFolder) return 0;
    const double lon = point[0], lat = point[1];
    return lat > s.coverage[0] && lat < s.coverage[1] && lon > s.coverage[2] && lon < s.coverage[3]
               ? 1
               : 0;
}

int OpenChartSource(int source, const char* path) {
    if (!ValidSource(source) || !path) return -1;
    BRVDataSource& s = Sources().sources[source];
    const std::string folder = FolderOf(path);
    SetFolder(s, folder);
    SetupFields setup;
    GridDefFields grid;
    try {
        if (!ReadSetup(folder, &setup)) return -1;
        const std::string gridPath = folder + std::string(setup.prefix) + "grddef.bin";
        if (!ReadGridDefinitions(gridPath, &grid)) return -1;
    } catch (const CArchiveException&) {
        return -1; // cut short or unreadable
    }
    s.firstDepthLevel = setup.firstDepthLevel;
    std::memcpy(s.prefix, setup.prefix, sizeof s.prefix);
    s.lastLetter = setup.lastLetter;
    std::memcpy(s.name, setup.name, sizeof s.name);
    s.hemisphere = setup.hemisphere;
    s.areaInAcres = setup.areaInAcres;
    s.levelCount = grid.levelCount;
    for (int k = 0; k < kMaxGridLevels; ++k) s.levels[k] = grid.levels[k];
    s.isotraceCapable = grid.isotraceCapable;
    s.metricEncoded = grid.metricEncoded;
    ReadSourceTextSettings(source);
    ReadSourceSymbolList(source);
    return setup.zone;
}

int ValidateChartStore(int source) {
    if (!ValidSource(source)) return 0;
    DataSourceTable& table = Sources();
    BRVDataSource& s = table.sources[source];
    if (s.path[0] == '\0') return 0; // a free entry is no chart store
    if (IsTileFolderPath(s.path)) {
        // A failed open keeps the zone: -1 would be taken for a UTM zone.
        if (table.lastChecked != source) {
            const int zone = OpenChartSource(source, s.path);
            if (zone >= 0) s.zone = zone;
        }
        table.lastChecked = source;
        return 1;
    }
    table.currentChartStore = source;
    try {
        return ReadChartStoreMarkers(std::string(s.path) + "/bvinit.bin") ? 1 : 0;
    } catch (const CArchiveException&) {
        return 0;
    }
}

int AddChartSource(const char* path, int sourceCode) {
    InitGlobalDefaults();
    DataSourceTable& table = Sources();
    if (table.count == 0) {
        table.currentChartStore = -1;
        table.lastChecked = -1;
    }
    if (table.count >= kMaxDataSources) return kAddRefused;
    if (!path) return kAddUnusable;
    // A longer path cut to fit would name another folder.
    if (std::strlen(path) > static_cast<size_t>(kMaxSourcePath)) return kAddUnusable;
    int entry = -1;
    for (int i = 0; i < kMaxDataSources; ++i) {
        if (table.sources[i].path[0] == '\0') {
            entry = i;
            break;
        }
    }
    // Uncounted chart stores may fill the table while fewer sources are counted.
    if (entry < 0) return kAddRefused;
    // A folder is registered once, whichever entry holds it.
    for (int i = 0; i < kMaxDataSources; ++i)
        if (std::strcmp(table.sources[i].path, path) == 0) return kAddRefused;

    // A new source starts from a clean entry: nothing of a source removed from it carries over.
    BRVDataSource& s = table.sources[entry];
    s = BRVDataSource{};
    std::strcpy(s.path, path);
    s.sourceCode = sourceCode;
    if (IsTileFolderPath(path)) {
        s.kind = kSourceTileFolder;
        const int zone = OpenChartSource(entry, path);
        if (zone < 0) {
            FreeEntry(s, kSourceFree);
            return kAddUnusable;
        }
        s.zone = zone;
        ComputeSourceCoverage(entry, sourceCode);
    } else {
        s.kind = kSourceChartStore;
        // A chart store lies on the Web-Mercator grid unless its folder names a zone.
        const int zone = OpenChartSource(entry, FolderOf(path).c_str());
        s.zone = zone >= 0 ? zone : 0;
    }
    if (ValidateChartStore(entry) == 0) {
        FreeEntry(s, kSourceFree);
        return kAddUnusable;
    }
    ++table.count;
    ReselectSceneSources();
    return kAddOk;
}

int RemoveChartSource(int request) {
    DataSourceTable& table = Sources();
    if (request <= kRemoveEverySource) {
        for (BRVDataSource& s : table.sources) FreeEntry(s, kSourceFree);
        table.count = 0;
        table.currentChartStore = -1;
        table.lastChecked = -1;
        ReselectSceneSources();
        return 1;
    }
    // Entry 0 stays; the count restarts from it (none when it was never filled).
    const int base = table.sources[0].path[0] != '\0' ? 1 : 0;
    if (request >= kRemoveAllButBase) {
        // Every entry after the base, counted or not: an uncounted chart store or a source added
        // after a gap is dropped as well.
        for (int i = 1; i < kMaxDataSources; ++i) FreeEntry(table.sources[i], kSourceFree);
        table.count = base;
        if (table.currentChartStore > 0) table.currentChartStore = -1;
        if (table.lastChecked > 0) table.lastChecked = -1;
        ReselectSceneSources();
        return 1;
    }
    if (request == 1) {
        g_sourcesBeingRemoved.store(1);
        while (BRV3dlibHaveActiveScene()) g_sleepHook.load()(kRemovalPollMs);
        g_sourcesBeingRemoved.store(0);
    }
    table.count = base;
    for (int i = 1; i < kMaxDataSources; ++i) {
        if (IsTileFolderPath(table.sources[i].path)) ReopenTileFolder(table, i);
        // Chart stores keep their path and kind but are not counted.
    }
    ReselectSceneSources();
    return 1;
}

void SelectGridLevel(BRVScene* scene, int level) {
    if (!scene || !ValidSource(scene->currentSource) || level < 0 || level >= kMaxGridLevels)
        return;
    const BRVGridDef& g = Sources().sources[scene->currentSource].levels[level];
    CurrentGridLevel& c = scene->level;
    c.levelKey = scene->baseZone == 0 ? -g.levelId : g.levelId;
    c.originX = g.originX;
    c.originY = g.originY;
    c.tileWidth = g.tileWidth;
    c.tileHeight = g.tileHeight;
    c.tileColumns = g.tileColumns;
    c.tileRows = g.tileRows;
    c.maxX = g.maxX;
    c.maxY = g.maxY;
    c.scale = g.scale;
}

int SelectGridLevelById(BRVScene* scene, int levelId) {
    if (!scene || !ValidSource(scene->currentSource)) return 0;
    const BRVDataSource& s = Sources().sources[scene->currentSource];
    for (int k = 0; k < kMaxGridLevels; ++k) {
        if (s.levels[k].levelId == levelId) {
            SelectGridLevel(scene, k);
            return 1;
        }
    }
    return 0;
}

int GridLevelForScale(int source, double scale) {
    if (!ValidSource(source)) return 0;
    const BRVDataSource& s = Sources().sources[source];
    for (int k = 0; k < s.levelCount; ++k)
        if (s.levels[k].scale <= scale) return k;
    return s.levelCount > 0 ? s.levelCount - 1 : 0;
}

double NearestGridScale(int source, double scale) {
    if (!ValidSource(source)) return scale;
    const BRVDataSource& s = Sources().sources[source];
    // Without levels there is nothing to snap to.
    if (s.levelCount <= 0) return scale;
    for (int k = 0; k < s.levelCount; ++k) {
        if (s.levels[k].scale <= scale) {
            if (k == 0) return scale;
            const double finer = s.levels[k].scale, coarser = s.levels[k - 1].scale;
            return std::fabs(coarser - scale) < std::fabs(scale - finer) ? coarser : finer;
        }
    }
    return s.levels[s.levelCount - 1].scale;
}

void OpenSceneSource(BRVScene* scene) {
    DataSourceTable& table = Sources();
    if (!scene || table.count <= 0 || !ValidSource(scene->currentSource)) return;
    BRVDataSource& s = table.sources[scene->currentSource];
    if (s.path[0] == '\0') return;
    const int zone = OpenChartSource(scene->currentSource, s.path);
    scene->baseZone = zone >= 0 ? zone : s.zone;
    scene->hemisphere = s.hemisphere;
}

SleepHook SetRemovalSleepHook(SleepHook hook) {
    return g_sleepHook.exchange(hook ? hook : &SleepFor);
}

} // namespace scenovar

using namespace scenovar;

extern "C" {

SCENOVAR_API int BRV3dlibAddDataSource(char* folder, int sourceCode) {
    return Guarded(kAddUnusable, [&] { return AddChartSource(folder, sourceCode); });
}
SCENOVAR_API int BRV3dlibRemoveDataSource(int request) {
    return Guarded(1, [&] { return RemoveChartSource(request); });
}
SCENOVAR_API int BRV3dlibGetMetricEncodedFlag(void* scene) {
    return Guarded(0, [&] {
        auto* s = static_cast<BRVScene*>(scene);
        if (!s || s->currentSource < 0 || s->currentSource >= kMaxDataSources) return 0;
        Sources().workSource = s->currentSource;
        return Sources().sources[s->currentSource].metricEncoded;
    });
}
SCENOVAR_API int BRV3dlibIsISRCompatible(void* scene) {
    return Guarded(0, [&] {
        auto* s = static_cast<BRVScene*>(scene);
        if (!s || s->currentSource < 0 || s->currentSource >= kMaxDataSources) return 0;
        return Sources().sources[s->currentSource].isotraceCapable;
    });
}
SCENOVAR_API int BRV3dlibIsChipISRCompatible(char* card) {
    return Guarded(0, [&] {
        const BRVDataSource& base = Sources().sources[0];
        if (!card || base.kind == kSourceFree || std::strcmp(card, base.folder) != 0) return 0;
        return base.isotraceCapable;
    });
}
SCENOVAR_API double BRV3dlibLegacyGetNearestScale(void* scene, double scale) {
    return Guarded(0.0, [&] {
        auto* s = static_cast<BRVScene*>(scene);
        if (!s) return 0.0;
        if (s->mode != kModeLegacy2d) return scale;
        return NearestGridScale(s->currentSource, scale);
    });
}

} // extern "C"
