// Lake lists ("lakelist.txt") as the renderer's lake information reads them through its C
// interface: the same text as a tile folder's list and as a chart store's (whose lines carry two
// more fields), listed with each code filter and sort, each entry with its county's state from
// the built-in county table, and looked up by id in the chart store.
#include "fuzz_files.h"
#include "fuzz_target.h"
#include "platform/archive.h"
#include "scenovar/data/data_sources.h"
#include "scenovar/scene/scenovar.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

std::vector<uint8_t> SetupFile() {
    std::vector<uint8_t> out;
    CArchive ar(out, CArchive::store);
    ar.WriteInt32(33);
    ar.WriteInt32(3);
    ar.Write("mv", 2);
    ar.WriteUInt8('A');
    ar.WriteUInt8(0);
    ar.Write("LAKES     ", 10);
    ar.WriteZeros(2);
    ar.Close();
    return out;
}

std::vector<uint8_t> GridFile() {
    std::vector<uint8_t> out;
    CArchive ar(out, CArchive::store);
    ar.WriteUInt32(1);
    for (int32_t v : {40, 400000, 6000000, 500000, 6100000, 40000, 40000, 3, 3}) ar.WriteInt32(v);
    ar.WriteDouble(10.0);
    ar.Close();
    return out;
}

std::vector<uint8_t> MarkerFile() {
    std::vector<uint8_t> out;
    CArchive ar(out, CArchive::store);
    ar.WriteInt16(scenovar::kChartStoreMarker16);
    ar.WriteInt32(scenovar::kChartStoreMarker32);
    ar.WriteDouble(scenovar::kChartStoreMarkerReal);
    ar.Close();
    return out;
}

// A caller's buffer of exactly the documented size, so that a write past it is caught.
struct Buffer {
    explicit Buffer(size_t n) : bytes(new char[n]), size(n) { std::memset(bytes.get(), 'x', n); }
    void CheckTerminated() const {
        if (!std::memchr(bytes.get(), 0, size)) std::abort();
    }
    std::unique_ptr<char[]> bytes;
    size_t size;
};

struct Entry {
    Buffer id{256}, name{64}, county{36}, state{3}, code{3};
    BRVLLBounds values{};
    BRVLLPoint centre{};
    float real = 0;
    int value5 = 0, value3 = 0, value4 = 0, distance = 0;

    int Get(void* list, int i) {
        return BRV3dlibGetLakeInfo(list, i, id.bytes.get(), name.bytes.get(), county.bytes.get(),
                                   state.bytes.get(), code.bytes.get(), &values, &centre, &real,
                                   &value5, &value3, &value4, &distance);
    }
    void Check() const {
        for (const Buffer* b : {&name, &county, &state, &code}) b->CheckTerminated();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::TempFolder folder;
    static const std::string base = folder.Folder("base/Brevantix");
    static const std::string tiles = folder.Folder("lakes/Brevantix");
    static const std::string store = folder.Folder("store");
    static const bool written = [] {
        for (const std::string& f : {base, tiles}) {
            fuzz::TempFolder::Write(f + "/setup.bin", SetupFile());
            fuzz::TempFolder::Write(f + "/mvgrddef.bin", GridFile());
        }
        fuzz::TempFolder::Write(store + "/bvinit.bin", MarkerFile());
        return true;
    }();
    (void)written;
    const std::span<const uint8_t> text(data, size);
    fuzz::TempFolder::Write(tiles + "/lakelist.txt", text);
    fuzz::TempFolder::Write(store + "/lakelist.txt", text);

    scenovar::Sources() = scenovar::DataSourceTable{};
    std::string basePath = base, tilesPath = tiles, storePath = store;
    if (BRV3dlibAddDataSource(basePath.data(), 1) != 0 ||
        BRV3dlibAddDataSource(tilesPath.data(), 1) != 0 ||
        BRV3dlibAddDataSource(storePath.data(), 0) != 0)
        std::abort();

    // No list holds more lakes than the text has lines.
    const int lines = static_cast<int>(std::count(data, data + size, '\n')) + 1;
    BRVLLPoint position{57.7, 11.9};
    std::vector<std::string> ids;
    // Each code filter once, each with another sort (2: by distance from a position).
    for (int filter = 0; filter < 4; ++filter) {
        const int sort = filter;
        void* list = BRV3dlibInitLakeInfo(filter, sort, sort == 2 ? &position : nullptr,
                                          sort == 2 ? 500000 : 0);
        if (!list) std::abort();
        const int count = BRV3dlibLakeInfoCount(list);
        if (count < 0 || count > 2 * lines) std::abort();
        for (int i = 0; i < count; ++i) {
            Entry e;
            if (e.Get(list, i) != 1) std::abort();
            e.Check();
            e.id.CheckTerminated();
            if (filter == 0 && ids.size() < 4) ids.emplace_back(e.id.bytes.get());
        }
        Entry outside;
        if (outside.Get(list, count) != 0 || outside.Get(list, -1) != 0) std::abort();
        BRV3dlibDeleteLakeInfo(list);
    }
    // By id in the chart store: the id is the caller's text, never written.
    ids.emplace_back("");
    for (std::string& id : ids) {
        Entry e;
        std::memset(e.id.bytes.get(), 0, e.id.size);
        std::memcpy(e.id.bytes.get(), id.data(), std::min(id.size(), e.id.size - 1));
        if (e.Get(nullptr, 0) == 1) e.Check();
        if (std::strncmp(e.id.bytes.get(), id.data(), e.id.size - 1) != 0) std::abort();
    }
    scenovar::Sources() = scenovar::DataSourceTable{};
    return 0;
}
