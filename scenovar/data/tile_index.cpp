/*
 * Loads the rectangles that say which lettered tile file covers which area, and builds the names
 * of the files holding them. A missing, empty or unreadable file all come back as 0 records.
 */
#include "scenovar/data/tile_index.h"

#include "platform/archive.h"
#include "scenovar/data/source_files.h"

#include <algorithm>

namespace scenovar {

int ReadTileIndexRecords(const std::string& path, TileIndexRect out[kMaxTileIndexRecords]) {
    platform::FileHandle file = OpenSourceFile(path);
    if (!file.IsOpen()) return 0;
    try {
        CArchive ar(file.Fd(), CArchive::load);
        // Only whole records count: a file of 40 bytes gives 2 and its last 8 bytes are ignored.
        // Entries of out from the returned count on are left as they were.
        const int count = static_cast<int>(std::min<uint64_t>(ar.BytesLeft(), kTileIndexFileBytes) /
                                           kTileIndexRecordBytes);
        for (int i = 0; i < count; ++i) {
            out[i].xmin = ar.ReadInt32();
            out[i].ymin = ar.ReadInt32();
            out[i].xmax = ar.ReadInt32();
            out[i].ymax = ar.ReadInt32();
        }
        return count;
    } catch (const CArchiveException&) {
        return 0; // not a readable file (a folder, a failing device)
    }
}

std::string TileIndexFileName(const char* folder, const char* prefix, int levelId) {
    return std::string(folder) + prefix + std::to_string(levelId) + "X.bin";
}

std::string ContourTextIndexFileName(const char* folder, const char* prefix) {
    return std::string(folder) + prefix + "ctextX.bin";
}

} // namespace scenovar
