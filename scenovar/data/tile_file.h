// Chart tile files: tile keys and bounds, the container of keyed records with its index tree,
// the readers that find one record, and the writers that merge a record stream into a file.
//
// A file holds, for every record in key order, a separator pair (0, -1), the key, the length
// and the payload; one more separator; then the index levels, nodes of at most 32 (key,
// offset) pairs each closed by (0, -1), the last level being the root; then a footer: 24 bytes
// for grid tiles (cells across, cells down, fan-out, depth, root offset, record count), 20 for
// contour-text and point files (level id, fan-out, depth, root offset, record count).
#pragma once

#include "platform/random_access_file.h"
#include "scenovar/data/data_sources.h"
#include "scenovar/data/grid_level.h"

#include <cstdint>
#include <string>
#include <vector>

struct BRVScene;

namespace scenovar {

constexpr int64_t kMercatorWorld = int64_t(1) << 28;
constexpr int kIndexFanOut = 32;
constexpr int kMaxIndexDepth = 16;
constexpr int kTileCellsAcross = 256;

enum class TileFooterKind { grid, records };
constexpr int FooterBytes(TileFooterKind kind) {
    return kind == TileFooterKind::grid ? 24 : 20;
}

//! The key of the tile holding (x, y), or -1; `wrap` (may be null) gets the whole worlds taken
//! off x on a Web-Mercator level (positive to the east).
int TileKeyAtPoint(const CurrentGridLevel& level, int64_t x, int64_t y, int* wrap);
//! The tile's box x0, y0, x1, y1; false when the level has no columns or the key is negative.
bool TileBounds(const CurrentGridLevel& level, int key, int wrap, int64_t box[4]);

//! folder + prefix + levelId + letter + ".bin".
std::string TileFileName(const char* folder, const char* prefix, int levelId, char letter);
//! folder + prefix + "ctext" + letter + ".bin".
std::string ContourTextFileName(const char* folder, const char* prefix, char letter);

struct TileFileFooter {
    int32_t cellsAcross = kTileCellsAcross; // grid tiles; 0 reads as 256
    int32_t cellsDown = kTileCellsAcross;
    int32_t levelId = 0; // contour-text and point files
    int32_t fanOut = kIndexFanOut;
    int32_t depth = 0;
    int32_t rootOffset = 0;
    int32_t recordCount = 0;
};

// The file layer every tile file read and write goes through: it counts opens and reads, and a
// test can make writes fail after a number of bytes.
struct TileFileIoStats {
    long opens = 0;
    long reads = 0;
    int64_t bytesWritten = 0;
    int64_t failWritesAfter = -1; // writes fail once this many bytes went out; -1 never
};
TileFileIoStats& TileFileIo();

class TileFileReader {
public:
    //! False when the file cannot be opened; `missing` (may be null) tells a file that is not
    //! there from one that cannot be read.
    bool Open(const std::string& path, bool* missing = nullptr);
    bool IsOpen() const { return m_file.IsOpen(); }
    int64_t Size() const { return m_file.Size(); }
    //! Reads up to n bytes at the offset; the number read (short at the end of the file).
    size_t ReadAt(int64_t offset, void* dst, size_t n);
    //! Reads and checks the footer: fan-out 1..32, depth 1..16, cells 256 (0 reads as 256),
    //! root inside the data before the footer, counts not negative.
    bool ReadFooter(TileFooterKind kind, TileFileFooter* footer);
    //! The depth + 1 read search; on success `payload` holds the record's bytes. A record longer
    //! than `maxLength` or than the file counts as absent.
    bool FindRecord(const TileFileFooter& footer, int32_t key, std::vector<uint8_t>* payload,
                    size_t maxLength);

private:
    // Searches read many small pieces near each other (index nodes, record heads): they are
    // served from a few cached blocks of the file instead of a system call each.
    static constexpr int64_t kBlockBytes = 4096;
    static constexpr size_t kCachedBlocks = 32;
    struct Block {
        int64_t start = -1; //!< file offset of the block, -1 when unused
        size_t length = 0;  //!< bytes held (short at the end of the file)
        std::vector<uint8_t> bytes;
    };
    const Block* CachedBlock(int64_t start);

    platform::RandomAccessFile m_file;
    std::vector<Block> m_blocks;
    size_t m_nextBlock = 0; //!< the block replaced next
};

// Readers over the scene's data source. Status: 0 found or absent, 1 bad payload, 2 the level
// has no tiles.

//! Finds the tile in the level's files "A" to the source's last letter and decodes it: the
//! record (at most cells + 1,082 bytes) into `record`.
bool ReadChartTile(BRVScene* scene, int levelIndex, int key, int* status,
                   std::vector<uint8_t>* record);
//! The same search, returning the compressed payload; its length, 0 when absent.
int ReadChartTileForMerge(BRVScene* scene, int levelIndex, int key, int* status,
                          std::vector<uint8_t>* payload);
//! The raw payload of one record of the contour-text file "A" (20-byte footer); its length.
int ReadContourTextRecord(BRVScene* scene, int levelIndex, int key, std::vector<uint8_t>* payload);

//! The union of the bounds of every tile of a file on the given level: xmin, ymin, xmax, ymax
//! (starting from the largest and smallest 32-bit values). False when the file is unreadable.
bool ComputeTileFileExtent(const CurrentGridLevel& level, const std::string& path,
                           TileFooterKind kind, int32_t box[4]);

//! Reads the tile index file of the scene's current level (or of the contour texts for -2)
//! into `table` unless that level was read last; the number of records.
int LoadLevelTileIndex(BRVScene* scene, int levelIndex, std::vector<int32_t>* table,
                       int* lastLevelRead);

// Writers.

struct TileIndexEntry {
    int32_t key = 0;
    int source = 0;     // which file the record lies in
    int64_t offset = 0; // of its key field there
    int32_t length = 0;
};
//! Enters the entry in key order; a key present already is refused (the first one stays).
bool InsertIndexEntry(std::vector<TileIndexEntry>& table, const TileIndexEntry& entry);

//! Merges the stream's entries of `levelKey` (matched as signed) with the records of the tile
//! file: with `keepExisting` an existing tile wins, without it the new one. The result replaces
//! the file only when complete; a damaged file or stream fails the merge and changes nothing.
//! The stream is removed either way. `newRecords` (the count the caller wrote) only sizes the
//! table.
bool MergeTilesIntoFile(const std::string& tilePath, const std::string& streamPath, int levelKey,
                        int newRecords, bool keepExisting, TileFooterKind kind);
//! Writes the file from the stream alone.
bool MergeGridTilesIntoFile(const std::string& tilePath, const std::string& streamPath,
                            int levelKey, int newRecords);
//! Point and city files: 20-byte footer, new records win.
bool MergeRecordsIntoFile(const std::string& tilePath, const std::string& streamPath, int levelKey,
                          int newRecords);

//! For the level ids from `startId` halving while at least `lowestId`, writes folder + "/" +
//! prefix + id + "X.bin" with the extent of that level's file "A"; with `contourTexts` also
//! "ctextX.bin" with the extent of the contour-text file "A" on level id 40. False when a level
//! id is not among `levels` or a write fails.
bool WriteTileIndexFiles(const char* folder, const char* prefix, const BRVGridDef* levels,
                         int levelCount, int startId, int lowestId, bool contourTexts);
//! The same for the level ids 81,920 halving down to 5.
bool WriteGridTileIndexFiles(const char* folder, const char* prefix, const BRVGridDef* levels,
                             int levelCount);

//! A private folder (mode 0700, under $TMPDIR) for one operation's streams; removed with
//! everything in it when the object ends.
class TileWorkFolder {
public:
    TileWorkFolder() : m_folder("brv") {}
    bool IsValid() const { return m_folder.IsValid(); }
    const std::string& Path() const { return m_folder.Path(); }
    //! A new file name inside the folder.
    std::string NewFile(const char* prefix) {
        return Path() + "/" + prefix + std::to_string(m_counter++);
    }

private:
    platform::PrivateTempFolder m_folder;
    int m_counter = 0;
};

//! The grid level as the writers see it: levelKey is the (positive) id.
CurrentGridLevel LevelFromDef(const BRVGridDef& def);

} // namespace scenovar
