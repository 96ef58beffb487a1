// A chart tile file and a record stream as the tile writers merge them: the old file's footer and
// records, the stream's entries. A merge that fails leaves the old file as it was; one that
// succeeds writes a file whose every new record reads back.
//
// Parts of the input (fuzz_files.h): the tile file, the stream (without one, three small
// records of the level).
#include "fuzz_files.h"
#include "fuzz_target.h"
#include "platform/archive.h"
#include "scenovar/data/tile_file.h"

#include <cstdlib>

namespace {

constexpr int32_t kLevelKey = 640;

std::vector<uint8_t> DefaultStream() {
    std::vector<uint8_t> out;
    CArchive ar(out, CArchive::store);
    for (int32_t key : {7, 0, 3}) {
        ar.WriteInt32(kLevelKey);
        ar.WriteInt32(key);
        ar.WriteInt32(key + 1);
        for (int i = 0; i <= key; ++i) ar.WriteUInt8(static_cast<uint8_t>(key));
    }
    ar.Close();
    return out;
}

// The entries of the level in the stream, as the writer reads them; nothing when damaged.
std::vector<std::pair<int32_t, std::vector<uint8_t>>> StreamEntries(std::span<const uint8_t> s) {
    std::vector<std::pair<int32_t, std::vector<uint8_t>>> entries;
    try {
        CArchive ar(s.data(), s.size());
        while (ar.BytesLeft() > 0) {
            const int32_t level = ar.ReadInt32(), key = ar.ReadInt32(), length = ar.ReadInt32();
            if (length < 0 || uint64_t(length) > ar.BytesLeft()) return {};
            std::vector<uint8_t> payload(static_cast<size_t>(length));
            ar.Read(payload.data(), payload.size());
            if (level == kLevelKey) entries.emplace_back(key, std::move(payload));
        }
    } catch (const CArchiveException&) {
        return {};
    }
    return entries;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::TempFolder folder;
    static const std::string tilePath = folder.Path("mv640A.bin");
    static const std::string streamPath = folder.Path("stream");
    static const std::vector<uint8_t> defaultStream = DefaultStream();
    const auto parts = fuzz::SplitParts(data, size, 2);
    const std::span<const uint8_t> old = parts[0];
    const std::span<const uint8_t> stream = parts.size() > 1 ? parts[1] : defaultStream;
    const auto entries = StreamEntries(stream);

    for (int mode = 0; mode < 3; ++mode) {
        fuzz::TempFolder::Write(tilePath, old);
        fuzz::TempFolder::Write(streamPath, stream);
        const auto kind =
            mode == 2 ? scenovar::TileFooterKind::records : scenovar::TileFooterKind::grid;
        const bool merged =
            mode == 2
                ? scenovar::MergeRecordsIntoFile(tilePath, streamPath, kLevelKey, 3)
                : scenovar::MergeTilesIntoFile(tilePath, streamPath, kLevelKey, 3, mode == 0, kind);
        const std::vector<uint8_t> now = fuzz::TempFolder::Read(tilePath);
        if (!merged) {
            if (now.size() != old.size() || !std::equal(now.begin(), now.end(), old.begin()))
                std::abort();
            continue;
        }
        scenovar::TileFileReader file;
        scenovar::TileFileFooter footer;
        if (!file.Open(tilePath) || !file.ReadFooter(kind, &footer)) std::abort();
        std::vector<uint8_t> payload;
        for (const auto& [key, bytes] : entries) {
            if (!file.FindRecord(footer, key, &payload, size_t(file.Size()))) std::abort();
            // Without keeping the old ones, the stream's first record of a key wins.
            if (mode != 0) {
                for (const auto& [k, b] : entries) {
                    if (k != key) continue;
                    if (payload != b) std::abort();
                    break;
                }
            }
        }
    }
    return 0;
}
