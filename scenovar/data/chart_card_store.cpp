// Chart-card store operations: the user's grids, labels, images and points written into a chart
// folder in the tile format.
#include "scenovar/data/chart_card_store.h"
// Before any Qt header: the scene has a member named like a Qt keyword.
#include "scenovar/scene/BRVScene.h"

#include "platform/archive.h"
#include "scenovar/data/chart_folder.h"
#include "scenovar/data/chart_points.h"
#include "scenovar/data/chart_texts.h"
#include "scenovar/data/coordinates.h"
#include "scenovar/data/data_sources.h"
#include "scenovar/data/tile_encoders.h"
#include "scenovar/data/tile_file.h"
#include "scenovar/scene/exports_guard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sys/stat.h>

namespace scenovar {

namespace {

// The pointer goes into the Sources() table, not to a copy. A null scene, an index out of range or
// a source of another kind gives null, which each writer below turns into kStoreFailed before it
// touches the folder.
const BRVDataSource* SceneSource(BRVScene* scene) {
    if (!scene || scene->currentSource < 0 || scene->currentSource >= kMaxDataSources)
        return nullptr;
    const BRVDataSource& s = Sources().sources[scene->currentSource];
    return s.kind == kSourceTileFolder ? &s : nullptr;
}

bool FileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// A record stream of one level: entries level key, tile key, length, payload. Any failed
// write is remembered and fails Close().
class RecordStream {
public:
    // A file that cannot be opened is not reported here: m_ok stays false, Write() then does
    // nothing, and Close() returns false.
    explicit RecordStream(std::string path) : m_path(std::move(path)) {
        m_file = std::fopen(m_path.c_str(), "wb");
        m_ok = m_file != nullptr;
    }
    // A copy would close the same handle twice and remove the file under the other object.
    RecordStream(const RecordStream&) = delete;
    RecordStream& operator=(const RecordStream&) = delete;
    // Returning early from a writer, as on a cancel, closes and deletes the unfinished stream; a
    // successful Close() sets m_kept and leaves the file for the merge.
    ~RecordStream() {
        if (m_file) std::fclose(m_file);
        if (!m_kept) std::remove(m_path.c_str());
    }
    // The entry head is three 32-bit values, 12 bytes, so a 500-byte payload adds 512 bytes to the
    // stream. The record count rises even when a write fails, so it can be relied on only once
    // Close() has returned true.
    void Append(int32_t levelKey, int32_t key, const uint8_t* data, size_t n) {
        std::vector<uint8_t> head;
        {
            CArchive ar(head, CArchive::store);
            ar.WriteInt32(levelKey);
            ar.WriteInt32(key);
            ar.WriteInt32(static_cast<int32_t>(n));
            ar.Close();
        }
        Write(head.data(), head.size());
        Write(data, n);
        ++m_records;
    }
    int Records() const { return m_records; }
    //! Closes the file and keeps it for the merge (which removes it); false on any failure.
    bool Close() {
        // Buffered bytes may reach the disk only now, so a full disk can show up as a failing
        // fclose and has to count as a write failure.
        if (m_file && std::fclose(m_file) != 0) m_ok = false;
        m_file = nullptr;
        m_kept = m_ok;
        return m_ok;
    }
    const std::string& Path() const { return m_path; }

private:
    void Write(const void* data, size_t n) {
        // m_ok is checked first because m_file is null when the file could not be opened.
        if (m_ok && n && std::fwrite(data, 1, n, m_file) != n) m_ok = false;
    }
    std::string m_path;
    std::FILE* m_file = nullptr;
    bool m_ok = false;
    bool m_kept = false;
    int m_records = 0;
};

// The tile index files of the level ids from `startId` halving while at least `lowestId`; an
// id the folder has no level for is passed over. False when a file cannot be written.
bool WriteIndexFiles(const char* folder, const char* prefix, const BRVGridDef* levels, int count,
                     int startId, int lowestId) {
    // Integer halving takes 320 with a lowest id of 5 through 320, 160, 80, 40, 20, 10 and 5. The
    // test id > 0 ends the loop for a lowest id of 0 or less, since 0 / 2 stays 0.
    bool ok = true;
    for (int id = startId; id >= lowestId && id > 0; id /= 2) {
        bool present = false;
        for (int k = 0; k < count; ++k) present = present || levels[k].levelId == id;
        // The call stands before && ok, so one failed level does not keep the remaining index
        // files from being written.
        if (present) ok = WriteTileIndexFiles(folder, prefix, levels, count, id, id, false) && ok;
    }
    return ok;
}

void CloseSourceTexts(BRVScene* scene) {
    GetItemText(scene, nullptr);
}

// The context is shared and keeps its contents between operations, so the old symbol ranges are
// cleared before those of this source go in. SetSymbolLayout comes last, when both the ranges and
// the first index are in place.
void FillSymbolLayout(GridWriteContext& ctx, int source) {
    ReadSourceSymbolList(source);
    const SymbolList& list = SourceSymbols(source);
    ctx.symbols.clear();
    for (int i = 0; i < list.count; ++i) ctx.symbols.push_back({list.from[i], list.to[i]});
    ctx.symbolFirstIndex = list.minCode;
    SetSymbolLayout(ctx);
}

void SetTransform(GridWriteContext& ctx, const AffineTransform& t) {
    ctx.hasTransform = true;
    ctx.transform[0] = t.tx;
    ctx.transform[1] = t.ty;
    ctx.transform[2] = t.a;
    ctx.transform[3] = t.d;
    ctx.transform[4] = t.b;
    ctx.transform[5] = t.c;
    ctx.transform[6] = t.ox;
    ctx.transform[7] = t.oy;
}

// One level of a grid write: its index and its margin step (-1: no margin).
struct LevelStep {
    int levelIndex;
    // Each step doubles the margin, as WidenBox shifts by it; any negative value, not just -1,
    // leaves the box unwidened.
    int marginStep;
};

using TileEncoder = std::function<int(BRVScene*, int levelIndex, int key, const int64_t box[4],
                                      std::vector<uint8_t>* payload)>;

// What differs between the grid writers, handed to RunGridJob. The defaults are those of the depth
// write, which sets only levels and encode; the other writers override what they need.
struct GridJob {
    std::vector<LevelStep> levels;
    int marginBase = 25;
    int progressBase = 20, progressSpan = 70;
    int indexStartId = 320, indexLowestId = 5;
    // The colour writer: no counting pass, progress after every tile as (700, 100 x level
    // number + 100 x written / tiles of the level).
    bool perLevelProgress = false;
    // Fills payload and returns its length; a result of 0 or less means the tile gets no record.
    TileEncoder encode;
};

// The grid tile writer shared by the grid operations: levels in the job's order, one stream
// per level merged into folder + "/" + prefix + id + "A.bin" (new tiles win).
int RunGridJob(BRVScene* scene, const BRVDataSource& src, const char* folder, const double box[4],
               int margin, BRVProgressCallback progress, const GridJob& job) {
    TileWorkFolder work;
    if (!work.IsValid()) return kStoreFailed;
    auto levelBox = [&](const LevelStep& step, double out[4]) {
        if (step.marginStep >= 0)
            WidenBox(box, job.marginBase, step.marginStep, margin, out);
        else
            std::copy(box, box + 4, out);
    };
    int64_t total = 0;
    // Counting pass: the tile total of all levels is needed before the first percentage can be
    // given. SelectGridLevel has to come before ListBoxTiles, which lists for whatever level the
    // scene has selected.
    for (const LevelStep& step : job.levels) {
        if (job.perLevelProgress) break;
        double b[4];
        levelBox(step, b);
        SelectGridLevel(scene, step.levelIndex);
        total += static_cast<int64_t>(ListBoxTiles(scene, b).size());
    }
    const std::string dir = std::string(folder) + "/";
    int64_t done = 0;
    int levelNumber = 0;
    bool anyWritten = false;
    std::vector<uint8_t> payload;
    for (const LevelStep& step : job.levels) {
        double b[4];
        levelBox(step, b);
        SelectGridLevel(scene, step.levelIndex);
        // A copy, so the level key and the tile bounds stay those of this level whatever the
        // encoder does to scene->level.
        const CurrentGridLevel level = scene->level;
        const auto tiles = ListBoxTiles(scene, b);
        RecordStream stream(work.NewFile("BRV"));
        for (const auto& [key, wrap] : tiles) {
            int64_t bounds[4];
            if (TileBounds(level, key, wrap, bounds)) {
                const int n = job.encode(scene, step.levelIndex, key, bounds, &payload);
                if (n > 0) stream.Append(level.levelKey, key, payload.data(), size_t(n));
            }
            ++done;
            bool go = true;
            // Two scales. Per level, the third level (levelNumber 2) with 30 records from 120
            // tiles reports 200 + 25 = 225, and the call comes after each tile. Otherwise tile 350
            // of 1000 reports 20 + 70 x 350 / 1000 = 44, fractions dropped, and just every tenth
            // tile calls back, so a cancel is noticed only then.
            if (progress && job.perLevelProgress)
                go = progress(700,
                              100 * levelNumber +
                                  static_cast<int>(100 * int64_t(stream.Records()) /
                                                   std::max<int64_t>(int64_t(tiles.size()), 1)));
            else if (progress && done % 10 == 0)
                go =
                    progress(100, job.progressBase + static_cast<int>(job.progressSpan * done /
                                                                      std::max<int64_t>(total, 1)));
            // On a cancel the stream of this level is dropped, while levels merged earlier stay in
            // the folder.
            if (!go) {
                CloseSourceTexts(scene);
                return kStoreCancelled;
            }
        }
        ++levelNumber;
        const int records = stream.Records();
        if (!stream.Close()) return kStoreFailed;
        // A level that gave no records leaves its tile file in the folder alone.
        if (records > 0) {
            // Web-Mercator levels keep their negated key in the stream; the file is named by
            // the id and ends in the grid footer like every tile file.
            const std::string file =
                TileFileName(dir.c_str(), src.prefix, std::abs(level.levelKey), 'A');
            if (!MergeTilesIntoFile(file, stream.Path(), level.levelKey, records, false,
                                    TileFooterKind::grid))
                return kStoreFailed;
            anyWritten = true;
        }
    }
    CloseSourceTexts(scene);
    if (anyWritten && !WriteIndexFiles(folder, src.prefix, src.levels, src.levelCount,
                                       job.indexStartId, job.indexLowestId))
        return kStoreFailed;
    return kStoreDone;
}

// Fills the grid write context for an int grid and places it; false when it cannot be placed.
bool PrepareIntGrid(BRVScene* scene, int n, int** grid, double k, double latC, double lonC,
                    int colStart, int colEnd, int rowStart, int rowEnd, int noData,
                    GridPlacement* placement) {
    if (!grid || n <= 0) return false;
    // The window is cut to the grid, with exclusive ends: for n = 100, columns -5 to 120 become 0
    // to 100, a width of 100. A window that is empty after the cut is refused.
    colEnd = std::min(colEnd, n), rowEnd = std::min(rowEnd, n);
    colStart = std::max(colStart, 0), rowStart = std::max(rowStart, 0);
    if (colEnd <= colStart || rowEnd <= rowStart) return false;
    GridWriteContext& ctx = GridWrite();
    // The encoders reach the grid through this shared context. One of rows and byteRows is null:
    // int grids use rows, the byte grid of WriteFVGridTiles uses byteRows. Just the pointer is
    // kept, so the caller's rows must stay alive until the job is done.
    ctx.rows = grid;
    ctx.byteRows = nullptr;
    ctx.colStart = colStart, ctx.rowStart = rowStart;
    ctx.width = colEnd - colStart, ctx.height = rowEnd - rowStart;
    ctx.noData = noData;
    // Reset for each new grid, so that an index cached for the previous one is not taken for this
    // one.
    ctx.cachedIndex = -1;
    if (!PlaceGrid(scene->baseZone, scene->hemisphere, n, k, latC, lonC, colStart, colEnd, rowStart,
                   rowEnd, placement))
        return false;
    SetTransform(ctx, placement->baseToGrid);
    return true;
}

} // namespace

// A flat approximation about the centre: rows count southward and columns eastward, k cells make
// one unit of distance, and kPlacementHalfMeridian units are 180 degrees of latitude. The
// longitude step is stretched by the cosine of latC alone, so one factor serves the whole grid,
// and latC must stay away from the poles, where the cosine goes to 0.
void GridPointToGeo(int n, double k, double latC, double lonC, double i, double j, double* latitude,
                    double* longitude) {
    // Integer division: the centre cell is 50 for n = 101 and 49 for n = 100. For n = 101 and k =
    // 2, row 60 then lies 5 units south of latC.
    const double c = (n - 1) / 2;
    *latitude = latC - ((j - c) / k) * 180.0 / kPlacementHalfMeridian;
    *longitude = lonC + ((i - c) / k) * 180.0 /
                            (kPlacementHalfMeridian * std::cos(latC * kPlacementPi / 180.0));
}

// Projects the four corners of the cell window and fits the grid-to-base and base-to-grid
// transforms to them, each from the same corner pairs rather than one by inverting the other. box
// is the upright rectangle around the corners, so for a grid that lies turned in the base plane it
// also covers ground outside the grid.
bool PlaceGrid(int zone, int hemisphere, int n, double k, double latC, double lonC, int colStart,
               int colEnd, int rowStart, int rowEnd, GridPlacement* out) {
    if (k <= 0) return false;
    const double gi[4] = {double(colStart), double(colEnd), double(colEnd), double(colStart)};
    const double gj[4] = {double(rowStart), double(rowStart), double(rowEnd), double(rowEnd)};
    double bx[4], by[4];
    for (int c = 0; c < 4; ++c) {
        double lat, lon;
        GridPointToGeo(n, k, latC, lonC, gi[c], gj[c], &lat, &lon);
        // Longitude first: LatLonToSceneBase works in place and leaves x in p[0] and y in p[1].
        double p[2] = {lon, lat};
        LatLonToSceneBase(zone, hemisphere, p);
        bx[c] = p[0], by[c] = p[1];
    }
    out->box[0] = *std::min_element(bx, bx + 4);
    out->box[1] = *std::min_element(by, by + 4);
    out->box[2] = *std::max_element(bx, bx + 4);
    out->box[3] = *std::max_element(by, by + 4);
    double q1 = 0, q2 = 0;
    return FitAffineTransform(gi, gj, bx, by, &out->gridToBase, &q1) &&
           FitAffineTransform(bx, by, gi, gj, &out->baseToGrid, &q2);
}

// The growth is base x 2^s x margin on each side: base 25, s 4 and margin 2 give 400 x 2 = 800
// units. A margin below 1 returns the box unchanged. The cast to int64_t comes before the shift,
// so a large s does not overflow an int.
void WidenBox(const double box[4], int base, int s, int margin, double out[4]) {
    const double grow = margin >= 1 ? double(int64_t(base) << s) * margin : 0.0;
    out[0] = box[0] - grow, out[1] = box[1] - grow;
    out[2] = box[2] + grow, out[3] = box[3] + grow;
}

// Lists key and wrap of the tiles under the box for the level in scene->level. The casts cut
// toward zero, which could move an edge inward; the extra unit prevents that: 10.7 becomes 9 as a
// low edge and 11 as a high edge, and -10.2 becomes -11 as a low edge.
std::vector<std::pair<int, int>> ListBoxTiles(BRVScene* scene, const double box[4]) {
    BRVTextWindow w;
    w.scene = scene;
    w.box[0] = static_cast<int64_t>(box[0] - 1);
    w.box[1] = static_cast<int64_t>(box[1] - 1);
    w.box[2] = static_cast<int64_t>(box[2] + 1);
    w.box[3] = static_cast<int64_t>(box[3] + 1);
    ListWindowTileKeys(scene->level, w);
    return w.keys;
}

// Places the int grid, completes the shared context and lets RunGridJob write levels 14 to 8.
// Levels 14, 13, 12 and 11 get margin steps 1, 2, 3 and 4, that is 50, 100, 200 and 400 units per
// margin; levels 10 to 8 use the bare box.
int WriteDepthGridTiles(BRVScene* scene, int n, int** grid, double latC, double lonC, int colStart,
                        int colEnd, int rowStart, int rowEnd, int noData, float depthScale,
                        const char* folder, BRVProgressCallback progress, int margin,
                        int contourSpacingMode) {
    const BRVDataSource* src = SceneSource(scene);
    if (!src || !folder) return kStoreFailed;
    GridPlacement placement;
    if (!PrepareIntGrid(scene, n, grid, 1.0, latC, lonC, colStart, colEnd, rowStart, rowEnd, noData,
                        &placement))
        return kStoreFailed;
    GridWriteContext& ctx = GridWrite();
    // PrepareIntGrid leaves these fields alone, so they are set here before the first tile is
    // encoded; otherwise values from an earlier operation would still hold.
    ctx.depthScale = depthScale;
    ctx.metricEncoded = src->metricEncoded;
    ctx.contourSpacingMode = contourSpacingMode;
    FillSymbolLayout(ctx, scene->currentSource);
    GridJob job;
    for (int level = 14; level >= 8; --level)
        job.levels.push_back({level, level >= 11 ? 15 - level : -1});
    job.encode = [](BRVScene* s, int level, int key, const int64_t box[4],
                    std::vector<uint8_t>* payload) {
        return EncodeDepthTile(s, level, key, box, payload);
    };
    return RunGridJob(scene, *src, folder, placement.box, margin, progress, job);
}

// Like the depth write, but from level 13 down and with index files for ids 320 to 10. lowest,
// highest and colorScale do not go through the shared context: the encoder lambda carries them.
int WriteBTGridTiles(BRVScene* scene, int n, int** grid, double latC, double lonC, int colStart,
                     int colEnd, int rowStart, int rowEnd, int noData, const char* folder,
                     BRVProgressCallback progress, int lowest, int highest,
                     const uint8_t* colorScale, int margin) {
    const BRVDataSource* src = SceneSource(scene);
    if (!src || !folder || !colorScale) return kStoreFailed;
    GridPlacement placement;
    if (!PrepareIntGrid(scene, n, grid, 1.0, latC, lonC, colStart, colEnd, rowStart, rowEnd, noData,
                        &placement))
        return kStoreFailed;
    GridWrite().metricEncoded = src->metricEncoded;
    GridJob job;
    for (int level = 13; level >= 8; --level)
        job.levels.push_back({level, level >= 11 ? 15 - level : -1});
    job.indexLowestId = 10;
    job.encode = [=](BRVScene* s, int level, int key, const int64_t box[4],
                     std::vector<uint8_t>* payload) {
        return EncodeBTTile(s, level, key, box, payload, lowest, highest, colorScale);
    };
    return RunGridJob(scene, *src, folder, placement.box, margin, progress, job);
}

// Takes a grid of bytes, so it fills the context itself instead of through PrepareIntGrid, with
// the same cut of the window and the same reset of cachedIndex. Levels run from 15, whose step 0
// gives 25 units per margin, down to 8.
int WriteFVGridTiles(BRVScene* scene, int n, int k, uint8_t** grid, double latC, double lonC,
                     int colStart, int colEnd, int rowStart, int rowEnd, int noData,
                     const char* folder, BRVProgressCallback progress, int lowestByte,
                     double offset, double factor, const uint8_t* colorScale, int margin) {
    const BRVDataSource* src = SceneSource(scene);
    if (!src || !folder || !colorScale || !grid || n <= 0 || k <= 0) return kStoreFailed;
    colEnd = std::min(colEnd, n), rowEnd = std::min(rowEnd, n);
    colStart = std::max(colStart, 0), rowStart = std::max(rowStart, 0);
    if (colEnd <= colStart || rowEnd <= rowStart) return kStoreFailed;
    GridPlacement placement;
    if (!PlaceGrid(scene->baseZone, scene->hemisphere, n, k, latC, lonC, colStart, colEnd, rowStart,
                   rowEnd, &placement))
        return kStoreFailed;
    GridWriteContext& ctx = GridWrite();
    ctx.rows = nullptr;
    ctx.byteRows = grid;
    ctx.colStart = colStart, ctx.rowStart = rowStart;
    ctx.width = colEnd - colStart, ctx.height = rowEnd - rowStart;
    ctx.noData = noData;
    ctx.cachedIndex = -1;
    SetTransform(ctx, placement.baseToGrid);
    // Grid cells per base unit along x.
    const double perUnit = std::hypot(placement.baseToGrid.a, placement.baseToGrid.c);
    GridJob job;
    for (int level = 15; level >= 8; --level)
        job.levels.push_back({level, level >= 11 ? 15 - level : -1});
    job.progressSpan = 80;
    job.indexLowestId = 2;
    job.encode = [=](BRVScene* s, int level, int key, const int64_t box[4],
                     std::vector<uint8_t>* payload) {
        return EncodeFVTile(s, level, key, box, payload, perUnit, lowestByte, offset, factor,
                            colorScale);
    };
    return RunGridJob(scene, *src, folder, placement.box, margin, progress, job);
}

int WriteColorRGBTiles(BRVScene* scene, int n, float k, int** grid, double latC, double lonC,
                       int colStart, int colEnd, int rowStart, int rowEnd, const char* folder,
                       BRVProgressCallback progress, int margin) {
    const BRVDataSource* src = SceneSource(scene);
    // Written as !(k > 0) so that a NaN is refused along with zero and negative values.
    if (!src || !folder || !(k > 0)) return kStoreFailed;
    GridPlacement placement;
    if (!PrepareIntGrid(scene, n, grid, k, latC, lonC, colStart, colEnd, rowStart, rowEnd, 0,
                        &placement))
        return kStoreFailed;
    GridJob job;
    // Step 14 - level with a base of 50 gives the same distances as step 15 - level with 25 in the
    // depth write: level 11 gets 50 x 8 = 400 units per margin either way.
    for (int level = 14; level >= 8; --level)
        job.levels.push_back({level, level >= 11 ? 14 - level : -1});
    job.marginBase = 50;
    job.perLevelProgress = true;
    job.encode = [](BRVScene* s, int level, int key, const int64_t box[4],
                    std::vector<uint8_t>* payload) {
        return EncodeColorTile(s, level, key, box, payload);
    };
    return RunGridJob(scene, *src, folder, placement.box, margin, progress, job);
}

// Treats the image as a 256 x 256 square fitted to the projected corners of the area, and hands
// the image callback on to the encoder. Levels run from highest down to lowest + 1: lowest itself
// is not written.
int WriteImageTiles(BRVScene* scene, double north, double west, double south, double east,
                    int lowest, int highest, const char* folder, BRVProgressCallback progress,
                    BRVImageTileCallback image, int margin) {
    const BRVDataSource* src = SceneSource(scene);
    if (!src || !folder) return kStoreFailed;
    // Cut to the source's last level before the comparison, so a request wholly above its levels,
    // such as 20 to 22 with 16 levels, is refused.
    highest = std::min(highest, src->levelCount - 1);
    if (highest <= lowest || highest < 0) return kStoreFailed;
    // The corners north-west, north-east, south-east, south-west against the image's square.
    double corners[4][2] = {{west, north}, {east, north}, {east, south}, {west, south}};
    const double ix[4] = {0, 256, 256, 0}, iy[4] = {0, 0, 256, 256};
    double bx[4], by[4];
    for (int c = 0; c < 4; ++c) {
        LatLonToSceneBase(scene->baseZone, scene->hemisphere, corners[c]);
        bx[c] = corners[c][0], by[c] = corners[c][1];
    }
    GridPlacement placement;
    placement.box[0] = *std::min_element(bx, bx + 4);
    placement.box[1] = *std::min_element(by, by + 4);
    placement.box[2] = *std::max_element(bx, bx + 4);
    placement.box[3] = *std::max_element(by, by + 4);
    double q = 0;
    if (!FitAffineTransform(ix, iy, bx, by, &placement.gridToBase, &q) ||
        !FitAffineTransform(bx, by, ix, iy, &placement.baseToGrid, &q))
        return kStoreFailed;
    SetTransform(GridWrite(), placement.baseToGrid);
    GridJob job;
    // Above level 15 the step 15 - level is negative, so those levels get no margin either.
    for (int level = highest; level > lowest && level >= 0; --level)
        job.levels.push_back({level, level >= 11 ? 15 - level : -1});
    // Index files from 5 x 2^(13 - lowest) halving while at least 5 x 2^(14 - highest).
    auto fiveTimes = [](int e) { return e < 0 ? 0 : e > 20 ? 5 << 20 : 5 << e; };
    // With lowest 8 and highest 14 the start is 5 x 2^5 = 160 and the end 5. For lowest above 13
    // fiveTimes gives 0 and the index loop does not run; for highest above 14 the end is raised
    // from 0 to 1.
    job.indexStartId = fiveTimes(13 - lowest);
    job.indexLowestId = std::max(fiveTimes(14 - highest), 1);
    job.encode = [image](BRVScene* s, int level, int key, const int64_t box[4],
                         std::vector<uint8_t>* payload) {
        return EncodeImageTile(s, level, key, box, payload, image);
    };
    return RunGridJob(scene, *src, folder, placement.box, margin, progress, job);
}

// Writes the levels from levelCount - 3 down to 7 with no margin, for a colour or a depth grid.
// Unlike in RunGridJob, a refusing progress callback only stops the encoding: what was gathered so
// far is still merged, the index files are written and the result is kStoreDone.
int WriteWholeGridTiles(BRVScene* scene, bool colour, int n, int** grid, double latC, double lonC,
                        int colStart, int colEnd, int rowStart, int rowEnd, int noData,
                        float depthScale, double k, const char* folder,
                        BRVProgressCallback progress) {
    const BRVDataSource* src = SceneSource(scene);
    if (!src || !folder) return kStoreFailed;
    GridPlacement placement;
    if (!PrepareIntGrid(scene, n, grid, k, latC, lonC, colStart, colEnd, rowStart, rowEnd,
                        colour ? 0 : noData, &placement))
        return kStoreFailed;
    GridWriteContext& ctx = GridWrite();
    ctx.depthScale = depthScale;
    ctx.metricEncoded = src->metricEncoded;
    ctx.contourSpacingMode = 0;
    if (!colour) FillSymbolLayout(ctx, scene->currentSource);
    CopyChartSupportFiles(scene, folder);
    const double* box = placement.box;
    struct Level {
        int index;
        CurrentGridLevel level;
        std::vector<std::pair<int, int>> tiles;
    };
    std::vector<Level> levels;
    int64_t total = 0;
    for (int index = src->levelCount - 3; index >= 7; --index) {
        SelectGridLevel(scene, index);
        levels.push_back({index, scene->level, ListBoxTiles(scene, box)});
        total += static_cast<int64_t>(levels.back().tiles.size());
    }
    TileWorkFolder work;
    if (!work.IsValid()) return kStoreFailed;
    int64_t done = 0;
    bool stopped = false;
    std::vector<uint8_t> payload;
    const std::string dir = std::string(folder) + "/";
    for (const Level& l : levels) {
        RecordStream stream(work.NewFile("BRV"));
        // The counting pass left the scene on level 7, so the level has to be chosen again before
        // its tiles are encoded.
        SelectGridLevel(scene, l.index);
        for (const auto& [key, wrap] : l.tiles) {
            if (stopped) break;
            int64_t b[4];
            if (TileBounds(l.level, key, wrap, b)) {
                int len = 0;
                if (b[0] < box[2] && b[2] > box[0] && b[1] < box[3] && b[3] > box[1]) {
                    len = colour ? EncodeColorTile(scene, l.index, key, b, &payload)
                                 : EncodeDepthTile(scene, l.index, key, b, &payload);
                } else {
                    // Only touching the one-unit widening: the source's tile as it is.
                    int status = 0;
                    len = ReadChartTileForMerge(scene, l.index, key, &status, &payload);
                }
                if (len > 0) stream.Append(l.level.levelKey, key, payload.data(), size_t(len));
            }
            ++done;
            // Gets the tile total and the tiles done, not a percentage, after each tile.
            if (progress && !progress(static_cast<int>(total), static_cast<int>(done)))
                stopped = true;
        }
        const int records = stream.Records();
        if (!stream.Close()) return kStoreFailed;
        const int id = std::abs(l.level.levelKey);
        bool merged = false;
        // Merged ids are 640, 320, 160, 80, 40, 20, 10 and 5; the records of a level with another
        // id, such as 1280, are left out of the folder.
        for (int m = 640; m >= 5; m /= 2) merged = merged || m == id;
        if (records > 0 && merged &&
            !MergeGridTilesIntoFile(TileFileName(dir.c_str(), src->prefix, id, 'A'), stream.Path(),
                                    l.level.levelKey, records))
            return kStoreFailed;
    }
    CloseSourceTexts(scene);
    if (!WriteGridTileIndexFiles(folder, src->prefix, src->levels, src->levelCount))
        return kStoreFailed;
    return kStoreDone;
}

// Writes the source's coverage tiles for a rectangle into the chart folder, on the folder's own
// grid, and records the rectangle in the coverage file. Mode 0 only asks whether that is possible
// and writes nothing, mode 2 sets a flag when a new folder is made, and mode 10 works without the
// coverage file.
int AddCustomCoverage(BRVScene* scene, double north, double west, double south, double east,
                      int mode, const char* folder, BRVProgressCallback progress, int margin,
                      bool blank) {
    const BRVDataSource* src = SceneSource(scene);
    if (!src || !folder) return kStoreFailed;
    const std::string dir = folder;
    // Without setup.bin there is no chart in the folder yet: mode 0 answers kStoreDone, and the
    // other modes create the files around the middle of the rectangle.
    if (!FileExists(dir + "/setup.bin")) {
        if (mode == 0) return kStoreDone;
        if (!WriteChartFolderFiles(scene, mode == 2, (north + south) / 2, (west + east) / 2, folder,
                                   src->prefix))
            return kStoreFailed;
    }
    const std::string coveragePath = dir + "/" + kCoverageFileName;
    CoverageFile coverage;
    if (mode != 10) {
        // A coverage file that cannot be read (or whose count does not fit it) would fail the
        // append at the end: refuse before any tile is written.
        if (!ReadCoverageFile(coveragePath, &coverage)) return kStoreFailed;
        const CoverageBox& c = coverage.chart;
        if (!(west > c.west && south > c.south && east < c.east && north < c.north))
            return kCoverageOutside;
        // One area has to hold the whole rectangle; two that cover it only together do not count.
        for (const CoverageBox& a : coverage.areas)
            if (west > a.west && south > a.south && east < a.east && north < a.north)
                return kCoverageCovered;
        if (mode == 0) return kCoverageCanAdd;
    }

    CoverageBox area;
    // A tenth of a minute, 0.1 / 60 = 0.00167 degrees, is added on each side, and this widened
    // area is what is recorded. Outside mode 10, asking for the same rectangle again therefore
    // finds it strictly inside and gives kCoverageCovered.
    area.north = north + 0.1 / 60;
    area.south = south - 0.1 / 60;
    // Longitude degrees shrink with latitude, so the same ground distance takes more of them: at
    // 60 degrees north the cosine is 0.5 and the widening doubles to 0.0033 degrees.
    const double widen = 0.1 / (60 * std::cos(area.north * kPlacementPi / 180));
    area.west = west - widen;
    area.east = east + widen;
    double corners[4][2] = {{area.west, area.north},
                            {area.east, area.north},
                            {area.east, area.south},
                            {area.west, area.south}};
    double box[4] = {INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (auto& p : corners) {
        LatLonToSceneBase(scene->baseZone, scene->hemisphere, p);
        box[0] = std::min(box[0], p[0]), box[1] = std::min(box[1], p[1]);
        box[2] = std::max(box[2], p[0]), box[3] = std::max(box[3], p[1]);
    }

    BRVGridDef target[kMaxGridLevels];
    int targetCount = 0;
    if (!ReadGridDefinitionFile(dir + "/" + src->prefix + "grddef.bin", target, &targetCount))
        return kStoreNoGridDefs;

    TileWorkFolder work;
    if (!work.IsValid()) return kStoreFailed;
    constexpr int kFirst = 13, kLast = 1;
    // The step applies to all levels here: level 13 gets 25 x 4 = 100 units per margin, level 1
    // gets 25 x 2^14 = 409600.
    auto levelBox = [&](int level, double out[4]) { WidenBox(box, 25, 15 - level, margin, out); };
    int64_t total = 0;
    for (int level = kFirst; level >= kLast; --level) {
        double b[4];
        levelBox(level, b);
        SelectGridLevel(scene, level);
        total += static_cast<int64_t>(ListBoxTiles(scene, b).size());
    }
    int64_t done = 0;
    bool anyWritten = false;
    std::vector<uint8_t> payload;
    for (int level = kFirst; level >= kLast; --level) {
        double b[4];
        levelBox(level, b);
        SelectGridLevel(scene, level);
        const CurrentGridLevel from = scene->level;
        const auto tiles = ListBoxTiles(scene, b);
        // A level the folder does not define is still counted for progress but gives no records.
        const bool haveTarget = level < targetCount;
        const BRVGridDef to = haveTarget ? target[level] : BRVGridDef{};
        // Keeps the sign of the source's key, which marks Web-Mercator levels, while the id comes
        // from the folder.
        const int32_t levelKey = from.levelKey < 0 ? -to.levelId : to.levelId;
        RecordStream stream(work.NewFile("BRV"));
        for (const auto& tile : tiles) {
            const int key = tile.first;
            const int n =
                haveTarget && from.tileColumns > 0 && from.tileWidth > 0 && from.tileHeight > 0
                    ? EncodeCoverageTile(scene, level, key, &payload, blank)
                    : 0;
            // With 100 source columns, key 1234 is row 12, column 34. If the folder's origin lies
            // 2 tile heights and 3 tile widths further on, that becomes row 10, column 31, and
            // with 40 folder columns the key is 10 x 40 + 31 = 431. The origins are taken to be
            // whole tiles apart, as the division drops a remainder.
            if (n > 0) {
                // Re-keyed from the source's grid into the folder's grid of the same level.
                const int64_t row =
                    key / from.tileColumns - (int64_t(to.originY) - from.originY) / from.tileHeight;
                const int64_t col =
                    key % from.tileColumns - (int64_t(to.originX) - from.originX) / from.tileWidth;
                // Source tiles beyond the folder's grid are dropped; without this test a column
                // past the end would give the key of a tile in the next row.
                if (row >= 0 && row < to.tileRows && col >= 0 && col < to.tileColumns)
                    stream.Append(levelKey, static_cast<int32_t>(row * to.tileColumns + col),
                                  payload.data(), size_t(n));
            }
            ++done;
            // The scale ends at 20, where the grid writers' default progressBase begins.
            if (progress && done % 10 == 0 &&
                !progress(100, static_cast<int>(20 * done / std::max<int64_t>(total, 1)))) {
                CloseSourceTexts(scene);
                return kStoreCancelled;
            }
        }
        const int records = stream.Records();
        if (!stream.Close()) return kStoreFailed;
        if (records > 0) {
            // Tiles already in the folder win, except in mode 10 at levels 8 and above, where the
            // new ones replace them.
            const bool newWins = mode == 10 && level >= 8;
            const std::string file =
                TileFileName((dir + "/").c_str(), src->prefix, to.levelId, 'A');
            if (!MergeTilesIntoFile(file, stream.Path(), levelKey, records, !newWins,
                                    TileFooterKind::grid))
                return kStoreFailed;
            anyWritten = true;
        }
    }
    CloseSourceTexts(scene);
    if (anyWritten && !WriteIndexFiles(folder, src->prefix, target, targetCount, 5120, 10))
        return kStoreFailed;
    // The area is recorded last, so a run that fails or is cancelled is not taken for covered when
    // it is asked for again.
    if (mode != 10) {
        coverage.areas.push_back(area);
        if (!WriteCoverageFile(coveragePath, coverage)) return kStoreFailed;
    }
    return kCoverageAdded;
}

namespace {

// Position of a base point in its tile as one word: x ten-thousandths (rounded down) in the low
// half, y (rounded up) in the high half, both from the tile's corner (x0, y0).
uint32_t PositionWord(const int64_t box[4], double x, double y) {
    // The point must lie in the tile, as the caller makes sure, so both parts are from 0 to 10000
    // and fit 16 bits. In a tile 20000 units wide and high, an offset of 5001 is 2500.5
    // ten-thousandths: 2500 as x and 2501 as y.
    const double w = double(box[2] - box[0]), h = double(box[3] - box[1]);
    const auto px = static_cast<uint32_t>(std::floor((x - box[0]) * 10000.0 / w));
    const auto py = static_cast<uint32_t>(std::ceil((y - box[1]) * 10000.0 / h));
    return (px & 0xFFFF) | (py & 0xFFFF) << 16;
}

// Writes points of interest or cities as one record per tile on a single level. Each tile collects
// the items strictly inside it; a tile without any gets no record.
int WritePointItems(BRVScene* scene, bool cities, double lat0, double lat1, double lon0,
                    double lon1, const char* folder, BRVProgressCallback progress, int count,
                    double* lats, double* lons, const int* types, const char* names) {
    const BRVDataSource* src = SceneSource(scene);
    if (!src || !folder) return kStoreFailed;
    if (count < 0 || (count > 0 && (!lats || !lons || !names || (!cities && !types))))
        return kStoreFailed;
    double corners[4][2] = {{lon0, lat0}, {lon1, lat0}, {lon1, lat1}, {lon0, lat1}};
    double box[4] = {INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (auto& p : corners) {
        LatLonToSceneBase(scene->baseZone, scene->hemisphere, p);
        box[0] = std::min(box[0], p[0]), box[1] = std::min(box[1], p[1]);
        box[2] = std::max(box[2], p[0]), box[3] = std::max(box[3], p[1]);
    }
    // The caller gets its points back in base coordinates: x in the latitude array.
    for (int i = 0; i < count; ++i) {
        // From here on lats holds x and lons holds y, as the tile test below expects. The change
        // is not undone on failure or cancel, so the same arrays should not be passed in a second
        // time.
        double p[2] = {lons[i], lats[i]};
        LatLonToSceneBase(scene->baseZone, scene->hemisphere, p);
        lats[i] = p[0];
        lons[i] = p[1];
    }
    SelectGridLevel(scene, cities ? 3 : 8);
    const CurrentGridLevel level = scene->level;
    const auto tiles = ListBoxTiles(scene, box);
    TileWorkFolder work;
    if (!work.IsValid()) return kStoreFailed;
    RecordStream stream(work.NewFile("BRV"));
    const int headerBytes = cities ? kNameHeaderBytes : kPointHeaderBytes;
    int done = 0;
    std::vector<uint8_t> record;
    for (const auto& [key, wrap] : tiles) {
        int64_t b[4];
        if (TileBounds(level, key, wrap, b)) {
            std::vector<int> inside;
            for (int i = 0; i < count; ++i)
                if (lats[i] > b[0] && lats[i] < b[2] && lons[i] > b[1] && lons[i] < b[3])
                    inside.push_back(i);
            if (!inside.empty()) {
                record.clear();
                CArchive ar(record, CArchive::store);
                // The record's header as the point readers take it: key, wrap, item count.
                ar.WriteInt32(key);
                ar.WriteInt32(wrap);
                ar.WriteInt32(static_cast<int32_t>(inside.size()));
                // Fills up the header after the three 32-bit values, 12 bytes, so headerBytes must
                // be at least 12.
                ar.WriteZeros(size_t(headerBytes) - 12);
                for (int i : inside) {
                    // names is one block of slots of kPointTextBytes each. A name that fills its
                    // slot has no terminating zero, so strnlen stops at the slot's end.
                    const char* name = names + size_t(i) * kPointTextBytes;
                    const size_t length = strnlen(name, kPointTextBytes);
                    if (cities) {
                        ar.WriteInt32(1000001);
                        // The length sits in the high half and 1 in the low: a name of 6 bytes
                        // gives 6 x 65536 + 1 = 393217.
                        ar.WriteUInt32(1u | uint32_t(length) << 16);
                        ar.WriteUInt32(PositionWord(b, lats[i], lons[i]));
                        ar.WriteZeros(4);
                        ar.Write(name, length);
                        // Pads the name to a fixed width. length can reach kPointTextBytes, so
                        // kNameTextBytes must not be smaller, or the unsigned difference would
                        // wrap.
                        ar.WriteZeros(kNameTextBytes - length);
                    } else {
                        // Number of the item in the caller's arrays, counted from 1, not its place
                        // in this tile.
                        ar.WriteInt32(i + 1);
                        ar.WriteUInt32(static_cast<uint32_t>(types[i]));
                        ar.WriteUInt32(PositionWord(b, lats[i], lons[i]));
                        ar.Write(name, length);
                        ar.WriteZeros(kPointTextBytes - length);
                    }
                }
                ar.Close();
                stream.Append(level.levelKey, key, record.data(), record.size());
            }
        }
        ++done;
        // The callback gets the tile count and the tiles done, not a percentage, at each tenth
        // tile; with fewer than ten tiles it is not called.
        if (progress && done % 10 == 0 && !progress(static_cast<int>(tiles.size()), done)) {
            CloseSourceTexts(scene);
            return kStoreCancelled;
        }
    }
    CloseSourceTexts(scene);
    const int records = stream.Records();
    if (!stream.Close()) return kStoreFailed;
    if (records > 0) {
        const std::string file =
            std::string(folder) + "/" + src->prefix + (cities ? "cities.bin" : "pnts.bin");
        if (!MergeRecordsIntoFile(file, stream.Path(), level.levelKey, records))
            return kStoreFailed;
    }
    return kStoreDone;
}

} // namespace

int WritePOIRecords(BRVScene* scene, double lat0, double lat1, double lon0, double lon1,
                    const char* folder, BRVProgressCallback progress, int count, double* lats,
                    double* lons, const int* types, const char* names) {
    return WritePointItems(scene, false, lat0, lat1, lon0, lon1, folder, progress, count, lats,
                           lons, types, names);
}

// Cities carry no type, so null goes in for types, which WritePointItems accepts for cities alone.
int WriteCityRecords(BRVScene* scene, double lat0, double lat1, double lon0, double lon1,
                     const char* folder, BRVProgressCallback progress, int count, double* lats,
                     double* lons, const char* names) {
    return WritePointItems(scene, true, lat0, lat1, lon0, lon1, folder, progress, count, lats, lons,
                           nullptr, names);
}

namespace {

constexpr int kContourTextLevel = 11;
constexpr int kContourEntryBytes = 12;
// Added to the angle word, whose low 16 bits are free because the angle is shifted up by 16.
constexpr uint32_t kContourEntryTail = 18;

// One character of a label. text has the character in its high half and its place in the label in
// the low half; position has ten-thousandths of the tile, x low and the distance from the b[3]
// edge high.
struct ContourEntry {
    uint32_t text, position, angle;
};

bool StrictlyInside(const int64_t b[4], double x, double y) {
    return x > b[0] && x < b[2] && y > b[1] && y < b[3];
}

} // namespace

// Replaces the contour labels of one level under the grid's area. The grid serves for its
// placement; its cells are not read here. In each tile the new labels are joined with those old
// ones that lie outside the cleared area, and the joined record goes to the contour text file.
int WriteCTextTiles(BRVScene* scene, int n, int** grid, double latC, double lonC, int colStart,
                    int colEnd, int rowStart, int rowEnd, float depthScale, const char* folder,
                    BRVProgressCallback progress, int labelCount, double* labels) {
    const BRVDataSource* src = SceneSource(scene);
    if (!src || !folder || labelCount < 0 || (labelCount > 0 && !labels)) return kStoreFailed;
    GridPlacement placement;
    if (!PrepareIntGrid(scene, n, grid, 1.0, latC, lonC, colStart, colEnd, rowStart, rowEnd, 0,
                        &placement))
        return kStoreFailed;
    GridWrite().depthScale = depthScale; // kept for the next encoder; labels do not use it
    struct Label {
        double x, y;
        std::string text;
        uint32_t angle;
    };
    std::vector<Label> list;
    for (int i = 0; i < labelCount; ++i) {
        // Four doubles per label: latitude, longitude, value and angle. The first two are
        // overwritten with y and x, in that order, so the array should not be passed in again.
        double* l = labels + 4 * size_t(i);
        double p[2] = {l[1], l[0]};
        LatLonToSceneBase(scene->baseZone, scene->hemisphere, p);
        l[0] = p[1];
        l[1] = p[0];
        char text[16];
        // The fraction is dropped, so 12.9 is written as 12; 16 characters hold any 32-bit int.
        std::snprintf(text, sizeof text, "%d", static_cast<int>(l[2]));
        list.push_back({p[0], p[1], text, static_cast<uint32_t>(static_cast<int>(l[3])) << 16});
    }
    const double* box = placement.box;
    double cleared[4];
    WidenBox(box, 10, 0, 1, cleared);

    SelectGridLevel(scene, kContourTextLevel);
    const CurrentGridLevel level = scene->level;
    const auto tiles = ListBoxTiles(scene, box);
    TileWorkFolder work;
    if (!work.IsValid()) return kStoreFailed;
    RecordStream stream(work.NewFile("BRV"));
    int64_t done = 0;
    std::vector<uint8_t> old, record;
    for (const auto& [key, wrap] : tiles) {
        int64_t b[4];
        if (TileBounds(level, key, wrap, b)) {
            const double w = double(b[2] - b[0]), h = double(b[3] - b[1]);
            std::vector<ContourEntry> fresh, kept;
            for (const Label& l : list) {
                if (!StrictlyInside(b, l.x, l.y)) continue;
                const uint32_t a = static_cast<uint32_t>((l.x - b[0]) * 10000.0 / w);
                // Counted from b[3] downward, unlike in PositionWord: in a tile 20000 units high,
                // a label 5000 above b[1] gets 10000 - 2500 = 7500.
                const uint32_t far = static_cast<uint32_t>(10000.0 - (l.y - b[1]) * 10000.0 / h);
                // Each character gets its own entry with the position and angle of the whole
                // label: 25 gives '2' with place 0 and '5' with place 1.
                for (size_t c = 0; c < l.text.size(); ++c)
                    fresh.push_back({static_cast<uint32_t>(static_cast<int8_t>(l.text[c])) << 16 |
                                         static_cast<uint32_t>(c),
                                     (a & 0xFFFF) | (far & 0xFFFF) << 16,
                                     l.angle + kContourEntryTail});
            }
            const int oldLength = ReadContourTextRecord(scene, kContourTextLevel, key, &old);
            const bool hadRecord = oldLength > 0;
            for (int e = 0; e + kContourEntryBytes <= oldLength; e += kContourEntryBytes) {
                CArchive ar(old.data() + e, kContourEntryBytes);
                // Braces make the three reads run left to right; as arguments of a function call
                // their order would be open.
                ContourEntry entry{ar.ReadUInt32(), ar.ReadUInt32(), ar.ReadUInt32()};
                const double ea = entry.position & 0xFFFF, eb = entry.position >> 16;
                const double x = std::round(b[0] + w * ea / 10000.0);
                // The inverse of the position made above: 7500 in a tile 20000 high gives 20000 x
                // 2500 / 10000, again 5000 above b[1].
                const double y = std::round(b[1] + h * (10000.0 - eb) / 10000.0);
                const bool inCleared =
                    x >= cleared[0] && x <= cleared[2] && y >= cleared[1] && y <= cleared[3];
                // Characters written here share their label's position, so such a label is kept or
                // dropped as a whole.
                if (StrictlyInside(b, x, y) && !inCleared) kept.push_back(entry);
            }
            // With labels given, a tile that receives none is not rewritten. With none given, the
            // call clears: each tile that had a record is written again without the labels in the
            // cleared area.
            const bool write = !fresh.empty() || (list.empty() && hadRecord);
            if (write) {
                // An emptied tile gets a single '0' at position 0 instead of a record of length
                // zero.
                if (fresh.empty() && kept.empty())
                    kept.push_back({uint32_t('0') << 16, 0, kContourEntryTail});
                record.clear();
                CArchive ar(record, CArchive::store);
                for (const auto* part : {&fresh, &kept})
                    for (const ContourEntry& e : *part) {
                        ar.WriteUInt32(e.text);
                        ar.WriteUInt32(e.position);
                        ar.WriteUInt32(e.angle);
                    }
                ar.Close();
                stream.Append(level.levelKey, key, record.data(), record.size());
            }
        }
        ++done;
        // Runs from 90 to 100, taking up where the default range of the grid writers ends.
        if (progress && done % 10 == 0 &&
            !progress(100, 90 + static_cast<int>(10 * done /
                                                 std::max<int64_t>(int64_t(tiles.size()), 1)))) {
            CloseSourceTexts(scene);
            return kStoreCancelled;
        }
    }
    CloseSourceTexts(scene);
    const int records = stream.Records();
    if (!stream.Close()) return kStoreFailed;
    if (records > 0) {
        const std::string dir = std::string(folder) + "/";
        if (!MergeTilesIntoFile(ContourTextFileName(dir.c_str(), src->prefix, 'A'), stream.Path(),
                                level.levelKey, records, false, TileFooterKind::records))
            return kStoreFailed;
        if (!WriteTileIndexFiles(folder, src->prefix, src->levels, src->levelCount, 0, 1, true))
            return kStoreFailed;
    }
    return kStoreDone;
}

} // namespace scenovar

using namespace scenovar;

namespace {
// A null handle stays null and is refused by SceneSource.
BRVScene* AsScene(void* handle) {
    return static_cast<BRVScene*>(handle);
}
} // namespace

extern "C" {

// The unnamed unsigned char* is ignored here, as in the other exports that have one.
SCENOVAR_API int BRV3dlibCheckAddCustomCoverage(void* scene, double north, double west,
                                                double south, double east, int mode, char* folder,
                                                BRVProgressCallback progress, unsigned char*,
                                                int margin, bool blank) {
    return Guarded(kStoreFailed, [&] {
        return AddCustomCoverage(AsScene(scene), north, west, south, east, mode, folder, progress,
                                 margin, blank);
    });
}
SCENOVAR_API int BRV3dlibStoreNewGridData(void* scene, int n, int** grid, double latC, double lonC,
                                          int colStart, int colEnd, int rowStart, int rowEnd,
                                          int noData, float depthScale, char* folder,
                                          BRVProgressCallback progress, unsigned char*, int margin,
                                          int contourSpacingMode) {
    return Guarded(kStoreFailed, [&] {
        return WriteDepthGridTiles(AsScene(scene), n, grid, latC, lonC, colStart, colEnd, rowStart,
                                   rowEnd, noData, depthScale, folder, progress, margin,
                                   contourSpacingMode);
    });
}

SCENOVAR_API int BRV3dlibStoreGrid(void* scene, int n, int** grid, double latC, double lonC,
                                   int colStart, int colEnd, int rowStart, int rowEnd, int noData,
                                   float depthScale, char* folder, BRVProgressCallback progress) {
    return Guarded(kStoreFailed, [&] {
        return WriteWholeGridTiles(AsScene(scene), false, n, grid, latC, lonC, colStart, colEnd,
                                   rowStart, rowEnd, noData, depthScale, 1.0, folder, progress);
    });
}
// noData has no effect: WriteWholeGridTiles uses 0 for colour grids.
SCENOVAR_API int BRV3dlibStoreRGBGrid(void* scene, int n, int** grid, double latC, double lonC,
                                      int colStart, int colEnd, int rowStart, int rowEnd,
                                      int noData, char* folder, BRVProgressCallback progress,
                                      int k) {
    return Guarded(kStoreFailed, [&] {
        return WriteWholeGridTiles(AsScene(scene), true, n, grid, latC, lonC, colStart, colEnd,
                                   rowStart, rowEnd, noData, 0.0f, k, folder, progress);
    });
}
SCENOVAR_API int BRV3dlibStoreNewBTGridData(void* scene, int n, int** grid, double latC,
                                            double lonC, int colStart, int colEnd, int rowStart,
                                            int rowEnd, int noData, char* folder,
                                            BRVProgressCallback progress, int lowest, int highest,
                                            unsigned char* colorScale, unsigned char*, int margin) {
    return Guarded(kStoreFailed, [&] {
        return WriteBTGridTiles(AsScene(scene), n, grid, latC, lonC, colStart, colEnd, rowStart,
                                rowEnd, noData, folder, progress, lowest, highest, colorScale,
                                margin);
    });
}
SCENOVAR_API int BRV3dlibStoreNewFVGridData(void* scene, int n, int k, unsigned char** grid,
                                            double latC, double lonC, int colStart, int colEnd,
                                            int rowStart, int rowEnd, int noData, char* folder,
                                            BRVProgressCallback progress, int lowestByte,
                                            double offset, double factor, unsigned char* colorScale,
                                            unsigned char*, int margin) {
    return Guarded(kStoreFailed, [&] {
        return WriteFVGridTiles(AsScene(scene), n, k, grid, latC, lonC, colStart, colEnd, rowStart,
                                rowEnd, noData, folder, progress, lowestByte, offset, factor,
                                colorScale, margin);
    });
}
SCENOVAR_API int BRV3dlibStoreNewCTextData(void* scene, int n, int** grid, double latC, double lonC,
                                           int colStart, int colEnd, int rowStart, int rowEnd,
                                           float depthScale, char* folder,
                                           BRVProgressCallback progress, unsigned char*,
                                           int labelCount, double* labels) {
    return Guarded(kStoreFailed, [&] {
        return WriteCTextTiles(AsScene(scene), n, grid, latC, lonC, colStart, colEnd, rowStart,
                               rowEnd, depthScale, folder, progress, labelCount, labels);
    });
}
SCENOVAR_API int BRV3dlibStorePOIData(void* scene, double lat0, double lat1, double lon0,
                                      double lon1, char* folder, BRVProgressCallback progress,
                                      unsigned char*, int count, double* lats, double* lons,
                                      int* types, char* names) {
    return Guarded(kStoreFailed, [&] {
        return WritePOIRecords(AsScene(scene), lat0, lat1, lon0, lon1, folder, progress, count,
                               lats, lons, types, names);
    });
}
// Takes the same arguments as BRV3dlibStorePOIData, but the types are ignored.
SCENOVAR_API int BRV3dlibStoreCityData(void* scene, double lat0, double lat1, double lon0,
                                       double lon1, char* folder, BRVProgressCallback progress,
                                       unsigned char*, int count, double* lats, double* lons, int*,
                                       char* names) {
    return Guarded(kStoreFailed, [&] {
        return WriteCityRecords(AsScene(scene), lat0, lat1, lon0, lon1, folder, progress, count,
                                lats, lons, names);
    });
}
SCENOVAR_API int BRV3dlibStoreNewColorRGBData(void* scene, int n, float k, int** grid, double latC,
                                              double lonC, int colStart, int colEnd, int rowStart,
                                              int rowEnd, char* folder,
                                              BRVProgressCallback progress, unsigned char*,
                                              int margin) {
    return Guarded(kStoreFailed, [&] {
        return WriteColorRGBTiles(AsScene(scene), n, k, grid, latC, lonC, colStart, colEnd,
                                  rowStart, rowEnd, folder, progress, margin);
    });
}
// The unnamed int before lowest is ignored.
SCENOVAR_API int BRV3dlibStoreNewImgData(void* scene, double north, double west, double south,
                                         double east, int, int lowest, int highest, char* folder,
                                         BRVProgressCallback progress, BRVImageTileCallback image,
                                         unsigned char*, int margin) {
    return Guarded(kStoreFailed, [&] {
        return WriteImageTiles(AsScene(scene), north, west, south, east, lowest, highest, folder,
                               progress, image, margin);
    });
}

} // extern "C"
