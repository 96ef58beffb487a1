// Chart folder preparation: window choice, grid definitions, coverage file and support copies.
#include "scenovar/data/chart_folder.h"
// Before any Qt header: the scene has a member named like a Qt keyword.
#include "scenovar/scene/BRVScene.h"

#include "platform/archive.h"
#include "platform/random_access_file.h"
#include "platform/safe_file_writer.h"
#include "scenovar/data/coordinates.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <functional>
#include <system_error>

namespace scenovar {

namespace fs = std::filesystem;

namespace {

// A file's whole content; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* out, int64_t limit) {
    // The size is compared with the limit before the buffer is resized, so an oversized file is
    // refused without allocating for it. When the read falls short the result is false, but the
    // output vector has already been resized and must not be used.
    platform::RandomAccessFile file;
    if (!file.Open(path) || file.Size() > limit) return false;
    out->resize(static_cast<size_t>(file.Size()));
    return file.ReadAt(0, out->data(), out->size()) == out->size();
}

// Runs the callback against an archive that stores into a local vector, so a whole file is built
// in memory before anything touches the disk. The archive is closed before the vector is returned,
// so that nothing it may still hold is left out.
std::vector<uint8_t> Stored(const std::function<void(CArchive&)>& write) {
    std::vector<uint8_t> bytes;
    CArchive ar(bytes, CArchive::store);
    write(ar);
    ar.Close();
    return bytes;
}

// The order west, south, east, north is the layout on disk; ReadBox must take the four doubles in
// the same order.
void WriteBox(CArchive& ar, const CoverageBox& b) {
    ar.WriteDouble(b.west);
    ar.WriteDouble(b.south);
    ar.WriteDouble(b.east);
    ar.WriteDouble(b.north);
}

CoverageBox ReadBox(CArchive& ar) {
    CoverageBox b;
    b.west = ar.ReadDouble();
    b.south = ar.ReadDouble();
    b.east = ar.ReadDouble();
    b.north = ar.ReadDouble();
    return b;
}

// Gives null for a missing scene, a source index outside the table or a slot with an empty path,
// so callers need only one test before using the source.
const BRVDataSource* ChartFolderSceneSource(BRVScene* scene) {
    if (!scene || scene->currentSource < 0 || scene->currentSource >= kMaxDataSources)
        return nullptr;
    const BRVDataSource& s = Sources().sources[scene->currentSource];
    return s.path[0] ? &s : nullptr;
}

// The source folder without its trailing "/".
std::string SourceDir(const BRVDataSource& s) {
    // The size test keeps a lone "/" intact: "/card//" becomes "/card", while "/" stays as it is.
    std::string dir = s.folder;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

// An existing path must be a folder; a missing one is created (one level).
bool EnsureFolder(const char* folder) {
    if (!folder) return false;
    if (!*folder) return true;
    std::error_code ec;
    const fs::file_status st = fs::status(folder, ec);
    if (fs::exists(st)) return fs::is_directory(st);
    // Only the last path component is created, so the parent must already exist.
    return fs::create_directory(folder, ec) && !ec;
}

// The error code is taken and dropped, so a missing source neither throws nor stops the caller.
void CopyIgnoringFailure(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
}

// Every "*.bmp" of the source folder, the extension in any case (cards are FAT).
void CopyBitmaps(const std::string& from, const std::string& to) {
    std::error_code ec;
    // With the error-code overloads, a folder that cannot be opened yields no entries and a failed
    // step ends the loop, instead of throwing.
    for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
        // A separate error code keeps one unreadable entry from ending the whole walk, since the
        // loop condition tests the other one.
        std::error_code typeEc;
        if (!it->is_regular_file(typeEc)) continue;
        std::string ext = it->path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (ext != ".bmp") continue;
        CopyIgnoringFailure(it->path().string(), to + "/" + it->path().filename().string());
    }
}

// The field order is the record layout: nine 32-bit integers, then the scale as a double.
// Reordering the lines changes the file format.
void WriteLevel(CArchive& ar, const BRVGridDef& g) {
    ar.WriteInt32(g.levelId);
    ar.WriteInt32(g.originX);
    ar.WriteInt32(g.originY);
    ar.WriteInt32(g.maxX);
    ar.WriteInt32(g.maxY);
    ar.WriteInt32(g.tileWidth);
    ar.WriteInt32(g.tileHeight);
    ar.WriteInt32(g.tileColumns);
    ar.WriteInt32(g.tileRows);
    ar.WriteDouble(g.scale);
}

// Rows (or columns) around the centre when the other axis is kept whole: n of them.
void AroundCentre(int centre, int total, int n, int* first, int* end) {
    // The result is a half-open range, shifted inward near either end so it keeps its length. With
    // total 100 and n 13, centre 50 gives 44 to 57, centre 2 gives 0 to 13 and centre 98 gives 87
    // to 100. The n % 2 term adds the row that halving an odd n drops.
    const int h = n / 2;
    if (centre < h) {
        *first = 0;
        *end = std::min(n, total);
    } else if (centre > total - h - 1) {
        *first = std::max(total - n, 0);
        *end = total;
    } else {
        *first = std::max(centre - h, 0);
        *end = std::min(centre + h + (n % 2), total);
    }
}

} // namespace

bool WriteFileSafely(const std::string& path, const std::vector<uint8_t>& bytes) {
    platform::SafeFileWriter writer(QString::fromStdString(path));
    if (!writer.Open()) return false;
    if (!platform::WriteAll(writer.Fd(), bytes.data(), bytes.size())) return false;
    // Commit comes last, and a failed open or write returns before it, so only completely written
    // content is ever committed.
    return writer.Commit();
}

bool ReadCoverageFile(const std::string& path, CoverageFile* out) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, &bytes, int64_t(1) << 30)) return false;
    const int64_t fixed = kCoverageHeaderBytes + kCoverageBoxBytes;
    if (static_cast<int64_t>(bytes.size()) < fixed) return false;
    CArchive ar(bytes.data(), bytes.size());
    ar.ReadUInt32(); // version
    const uint32_t count = ar.ReadUInt32();
    // The size must match the count exactly, with no trailing bytes. Testing this before the
    // reserve below keeps a damaged count from asking for a huge allocation, and the 64-bit
    // product cannot overflow.
    if (static_cast<int64_t>(bytes.size()) != fixed + int64_t(count) * kCoverageBoxBytes)
        return false;
    // Passes over the two zero words that WriteCoverageFile puts after the count.
    ar.Skip(8);
    CoverageFile f;
    f.chart = ReadBox(ar);
    f.areas.reserve(count);
    for (uint32_t i = 0; i < count; ++i) f.areas.push_back(ReadBox(ar));
    *out = std::move(f);
    return true;
}

bool WriteCoverageFile(const std::string& path, const CoverageFile& file) {
    return WriteFileSafely(path, Stored([&](CArchive& ar) {
                               ar.WriteUInt32(kCoverageVersion);
                               ar.WriteUInt32(static_cast<uint32_t>(file.areas.size()));
                               ar.WriteUInt32(0);
                               ar.WriteUInt32(0);
                               WriteBox(ar, file.chart);
                               for (const CoverageBox& b : file.areas) WriteBox(ar, b);
                           }));
}

bool ReadGridDefinitionFile(const std::string& path, BRVGridDef levels[kMaxGridLevels],
                            int* count) {
    std::vector<uint8_t> bytes;
    // Only the head of the file is read: the count, the largest possible set of records and a
    // little more. Longer files are accepted, and whatever follows the records is ignored.
    const int64_t most = 4 + int64_t(kMaxGridLevels) * kGridDefRecordBytes + 64;
    platform::RandomAccessFile file;
    if (!file.Open(path)) return false;
    bytes.resize(static_cast<size_t>(std::min<int64_t>(file.Size(), most)));
    if (file.ReadAt(0, bytes.data(), bytes.size()) != bytes.size() || bytes.size() < 4)
        return false;
    CArchive ar(bytes.data(), bytes.size());
    const uint32_t n = ar.ReadUInt32();
    // The first test protects the caller's fixed array, the second makes sure that all the
    // announced records are really present.
    if (n > static_cast<uint32_t>(kMaxGridLevels) ||
        ar.BytesLeft() < uint64_t(n) * kGridDefRecordBytes)
        return false;
    // Records go straight into the caller's array, so a failure midway can leave some levels
    // overwritten while the count stays unchanged.
    for (uint32_t k = 0; k < n; ++k)
        if (!ReadGridDefRecord(ar, &levels[k])) return false;
    *count = static_cast<int>(n);
    return true;
}

// Picks the tile range to keep as half-open column and row ranges. Small charts are kept whole; a
// chart narrow in one direction keeps that direction whole and spends the remaining tile budget
// along the other.
FolderWindow ChooseFolderWindow(int columns, int rows, int cx, int cy) {
    FolderWindow w;
    if (int64_t(columns) * rows <= kWholeChartTiles) {
        w.wholeChart = true;
        w.c1 = columns;
        w.r1 = rows;
        return w;
    }
    if (columns <= 11) {
        w.c0 = 0, w.c1 = columns;
        AroundCentre(cy, rows, kWholeChartTiles / columns, &w.r0, &w.r1);
    } else if (rows <= 11) {
        w.r0 = 0, w.r1 = rows;
        AroundCentre(cx, columns, kWholeChartTiles / rows, &w.c0, &w.c1);
    } else {
        // Eleven rows are kept, moved inward at the edges. With 40 rows, cy 20 gives 15 to 26, cy
        // 2 gives 0 to 11 and cy 38 gives 29 to 40.
        if (cy < 5)
            w.r0 = 0, w.r1 = 11;
        else if (cy > rows - 6)
            w.r0 = std::max(rows - 11, 0), w.r1 = rows;
        else
            w.r0 = std::max(cy - 5, 0), w.r1 = std::min(cy + 6, rows);
        if (cx < 5)
            w.c0 = 0, w.c1 = 11;
        else if (cx > columns - 6)
            w.c0 = std::max(columns - 11, 0), w.c1 = columns;
        else
            w.c0 = std::max(cx - 5, 0), w.c1 = std::min(cx + 5, columns);
    }
    return w;
}

bool WriteChartFolderFiles(BRVScene* scene, bool metric, double latitude, double longitude,
                           const char* folder, const char* prefix) {
    const BRVDataSource* src = ChartFolderSceneSource(scene);
    // Levels 3 and 7 are indexed below, so the source needs at least eight levels.
    if (!src || !prefix || src->levelCount <= 7) return false;
    if (!EnsureFolder(folder)) return false;
    const std::string dir = folder;

    double centre[2] = {longitude, latitude};
    // Converts in place: the pair goes in as longitude, latitude and is used from here on as base
    // x, y.
    LatLonToSceneBase(scene->baseZone, scene->hemisphere, centre);
    const BRVGridDef& l7 = src->levels[7];
    if (!(centre[0] >= l7.originX && centre[0] <= l7.maxX && centre[1] >= l7.originY &&
          centre[1] <= l7.maxY))
        return false;

    const BRVGridDef& l3 = src->levels[3];
    if (l3.tileWidth <= 0 || l3.tileHeight <= 0) return false;
    const int cx = static_cast<int>((centre[0] - l3.originX) / l3.tileWidth);
    const int cy = static_cast<int>((centre[1] - l3.originY) / l3.tileHeight);
    const FolderWindow win = ChooseFolderWindow(l3.tileColumns, l3.tileRows, cx, cy);

    double x0, y0, x1, y1;
    // Works on a copy, because the cut below rewrites the levels and the source table is shared.
    std::vector<BRVGridDef> levels(src->levels, src->levels + src->levelCount);
    if (win.wholeChart) {
        x0 = l7.originX, y0 = l7.originY, x1 = l7.maxX, y1 = l7.maxY;
    } else {
        // The window's far edge is inclusive, hence the - 1, and is held to the chart's own edge.
        // With origin 1000, tile width 500 and columns 2 to 4, x runs from 2000 to 2999.
        const int64_t wx0 = int64_t(l3.originX) + int64_t(win.c0) * l3.tileWidth;
        const int64_t wx1 =
            std::min<int64_t>(int64_t(l3.originX) + int64_t(win.c1) * l3.tileWidth - 1, l3.maxX);
        const int64_t wy0 = int64_t(l3.originY) + int64_t(win.r0) * l3.tileHeight;
        const int64_t wy1 =
            std::min<int64_t>(int64_t(l3.originY) + int64_t(win.r1) * l3.tileHeight - 1, l3.maxY);
        for (BRVGridDef& g : levels) {
            g.originX = static_cast<int32_t>(wx0);
            g.originY = static_cast<int32_t>(wy0);
            g.maxX = static_cast<int32_t>(wx1);
            g.maxY = static_cast<int32_t>(wy1);
            // Every level gets the same box but keeps its tile size, so its tile counts are worked
            // out anew. A span of 2000 to 2999 with width 250 gives 999 / 250 + 1 = 4 columns.
            g.tileColumns =
                g.tileWidth > 0 ? static_cast<int32_t>((wx1 - wx0) / g.tileWidth + 1) : 0;
            g.tileRows =
                g.tileHeight > 0 ? static_cast<int32_t>((wy1 - wy0) / g.tileHeight + 1) : 0;
        }
        x0 = double(wx0), y0 = double(wy0), x1 = double(wx1), y1 = double(wy1);
    }

    const std::vector<uint8_t> gridDefs = Stored([&](CArchive& ar) {
        ar.WriteUInt32(static_cast<uint32_t>(levels.size()));
        for (const BRVGridDef& g : levels) WriteLevel(ar, g);
        // The markers follow the records, where ReadGridDefinitionFile does not look; the metric
        // one is written only when asked for.
        ar.WriteUInt32(kMarkerIsotrace);
        if (metric) ar.WriteUInt32(kMarkerMetricEncoded);
    });
    if (!WriteFileSafely(dir + "/" + prefix + "grddef.bin", gridDefs)) return false;

    // Chart box: the inner edges of the four corners, widened to the central half of their
    // range.
    double corners[4][2] = {{x0, y1}, {x1, y1}, {x0, y0}, {x1, y0}};
    // Each corner turns from base x, y into longitude, latitude in place, in the order top left,
    // top right, bottom left, bottom right. The index pairs below depend on that order.
    for (auto& c : corners) BaseToGeoInPlace(scene->baseZone, scene->hemisphere, c);
    CoverageFile cov;
    cov.chart.west = std::max(corners[0][0], corners[2][0]);
    cov.chart.east = std::min(corners[1][0], corners[3][0]);
    cov.chart.south = std::max(corners[2][1], corners[3][1]);
    cov.chart.north = std::min(corners[0][1], corners[1][1]);
    double lonMin = corners[0][0], lonMax = lonMin, latMin = corners[0][1], latMax = latMin;
    for (const auto& c : corners) {
        lonMin = std::min(lonMin, c[0]), lonMax = std::max(lonMax, c[0]);
        latMin = std::min(latMin, c[1]), latMax = std::max(latMax, c[1]);
    }
    // With corner longitudes spanning 10 to 14, west ends up no greater than 11 and east no less
    // than 13, however far the inner edges were pulled in by slanted sides.
    cov.chart.west = std::min(cov.chart.west, lonMin + 0.25 * (lonMax - lonMin));
    cov.chart.east = std::max(cov.chart.east, lonMin + 0.75 * (lonMax - lonMin));
    cov.chart.south = std::min(cov.chart.south, latMin + 0.25 * (latMax - latMin));
    cov.chart.north = std::max(cov.chart.north, latMin + 0.75 * (latMax - latMin));
    // No areas have been added, so the file holds a zero count and the chart box alone.
    if (!WriteCoverageFile(dir + "/" + kCoverageFileName, cov)) return false;

    // The setup copy: tile files of this folder carry the letter 'A' only.
    const std::string srcDir = SourceDir(*src);
    // Only the header is taken from the source's setup file. Unlike the fonts and bitmaps below,
    // it is required: a missing or short file fails the call, leaving the files written so far in
    // place.
    std::vector<uint8_t> setup(kSetupHeaderBytes);
    {
        platform::RandomAccessFile file;
        if (!file.Open(srcDir + "/setup.bin") ||
            file.ReadAt(0, setup.data(), setup.size()) != setup.size())
            return false;
    }
    setup[10] = 'A';
    // For hemisphere 0 four zero bytes follow the header; otherwise the file ends with it.
    if (scene->hemisphere == 0) setup.insert(setup.end(), 4, 0);
    if (!WriteFileSafely(dir + "/setup.bin", setup)) return false;

    for (const char* name : {"fonts.txt", "11pt.fnt", "9_75pt.fnt", "9pt.fnt"})
        CopyIgnoringFailure(srcDir + "/" + name, dir + "/" + name);
    CopyBitmaps(srcDir, dir);
    return true;
}

// A best-effort copy that reports nothing. Here the setup file and the grid definitions are taken
// over unchanged, whereas WriteChartFolderFiles writes its own altered versions.
void CopyChartSupportFiles(BRVScene* scene, const char* folder) {
    const BRVDataSource* src = ChartFolderSceneSource(scene);
    if (!src || !EnsureFolder(folder)) return;
    const std::string srcDir = SourceDir(*src), dir = folder;
    const std::string prefix = src->prefix;
    for (const std::string& name :
         {std::string("setup.bin"), std::string("fonts.txt"), std::string("11pt.fnt"),
          std::string("9_75pt.fnt"), prefix + "symls2.bin", prefix + "grddef.bin"})
        CopyIgnoringFailure(srcDir + "/" + name, dir + "/" + name);
    CopyBitmaps(srcDir, dir);
}

} // namespace scenovar
