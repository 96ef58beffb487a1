/*
 * Reads the tab-separated lake lists of the data sources in use and hands the lakes out through a
 * small C interface. A search result is one memory block of fixed-size entries followed by the
 * kept text lines, and an entry's fields are parsed from its line each time it is asked for. Lines
 * come in two forms, store and folder, with the same data at different field numbers, so the form
 * travels with each line down to the field readers. Callers build the block first, then ask for
 * its count, then fetch entries by index. Without a block, a single lake is looked up by id in the
 * current chart store's list.
 */
#include "scenovar/data/lake_list.h"

#include "platform/archive.h"
#include "scenovar/data/source_files.h"
#include "platform/numbers.h"
#include "scenovar/data/coordinates.h"
#include "scenovar/data/county_table.h"
#include "scenovar/data/data_sources.h"
#include "scenovar/scene/exports_guard.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace scenovar {

namespace {

// Field numbers of each datum in store and folder lines; -1 where the form lacks it.
struct FieldNumbers {
    int store, folder;
};
constexpr FieldNumbers kIdField{0, -1};
constexpr FieldNumbers kNameField{1, 0};
constexpr FieldNumbers kCountyField{2, 1};
constexpr FieldNumbers kLatitudeField{3, 2};
constexpr FieldNumbers kLongitudeField{4, 3};
constexpr FieldNumbers kInt1Field{5, 4};
constexpr FieldNumbers kInt2Field{6, 5};
constexpr FieldNumbers kInt3Field{7, 6};
constexpr FieldNumbers kInt4Field{8, -1};
constexpr FieldNumbers kCodeField{9, 7};
constexpr FieldNumbers kInt5Field{10, -1};
// A store line's real value is the decimal value of its first field.
constexpr FieldNumbers kRealField{0, 11};

// Field n of a tab-separated line; false when the line has fewer fields.
bool Field(std::string_view line, int n, std::string_view* out) {
    // A field number of -1 marks a datum the form lacks, and it is reported just like a line that
    // is too short.
    if (n < 0) return false;
    size_t start = 0;
    // Skips n tabs. An empty field between two tabs still counts as present: in "a, tab, tab, b"
    // field 1 is found and empty, field 2 is b, and field 3 is missing.
    for (int i = 0; i < n; ++i) {
        const size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) return false;
        start = tab + 1;
    }
    const size_t end = line.find('\t', start);
    *out = line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    return true;
}

bool FieldOf(std::string_view line, int form, FieldNumbers f, std::string_view* out) {
    return Field(line, form == kFolderLine ? f.folder : f.store, out);
}

// A missing field gives an empty string. The callers pass their buffer size less one, so the text
// still fits once CopyOut adds the terminator.
std::string TextField(std::string_view line, int form, FieldNumbers f, size_t maxChars) {
    std::string_view v;
    if (!FieldOf(line, form, f, &v)) return {};
    return std::string(v.substr(0, maxChars));
}

// A missing field reads as 0, so callers cannot tell it from a stored zero.
int IntField(std::string_view line, int form, FieldNumbers f) {
    std::string_view v;
    int32_t value = 0;
    if (FieldOf(line, form, f, &v)) platform::ParseIntPrefixC(v, &value);
    return value;
}

double DoubleField(std::string_view line, int form, FieldNumbers f) {
    std::string_view v;
    double value = 0.0;
    if (FieldOf(line, form, f, &v)) platform::ParseDoublePrefixC(v, &value);
    return value;
}

// Copies at most size - 1 characters and a terminator into a caller's buffer.
void CopyOut(char* dst, size_t size, const std::string& text) {
    // A null buffer means the caller does not want this value.
    if (!dst || size == 0) return;
    const size_t n = std::min(text.size(), size - 1);
    std::memcpy(dst, text.data(), n);
    dst[n] = '\0';
}

// Compares without regard to case and only accepts codes of exactly two characters, so an empty
// code matches nothing.
bool SameCode(std::string_view code, const char* want) {
    return code.size() == 2 &&
           std::tolower(static_cast<unsigned char>(code[0])) ==
               std::tolower(static_cast<unsigned char>(want[0])) &&
           std::tolower(static_cast<unsigned char>(code[1])) ==
               std::tolower(static_cast<unsigned char>(want[1]));
}

// A lake list read line by line: each line cut at its first CR (or NUL) and kept to 255
// characters; the rest of a longer line is dropped, never read as a line of its own.
class LakeListReader {
public:
    // The archive is made only for a file that opened, so a null archive stands for a missing file
    // everywhere in this class.
    explicit LakeListReader(const std::string& path) : m_file(OpenSourceFile(path)) {
        if (m_file.IsOpen()) m_archive = std::make_unique<CArchive>(m_file.Fd(), CArchive::load);
    }
    bool IsOpen() const { return m_archive != nullptr; }
    //! The next line; false at the end (or when the file fails to read on).
    bool Next(std::string* line) {
        if (!m_archive) return false;
        try {
            if (!m_archive->ReadTextLine(line)) return false;
        } catch (const CArchiveException&) {
            // Dropping the archive makes a read error final: later calls return false at once
            // instead of trying again in the middle of a line.
            m_archive.reset();
            return false;
        }
        // The explicit length 2 is needed because the set contains a NUL, which would otherwise
        // end the literal after the CR. Cutting at NUL also lets the line be stored and read back
        // later as a C string without loss.
        const size_t cut = line->find_first_of(std::string_view("\r\0", 2));
        if (cut != std::string::npos) line->resize(cut);
        if (line->size() > static_cast<size_t>(kMaxLakeLine)) line->resize(kMaxLakeLine);
        return true;
    }
    //! Bytes read so far.
    uint64_t Position() const { return m_archive ? m_archive->Position() : 0; }

private:
    // Declared before the archive so that it is destroyed after it; the archive works on this
    // handle's descriptor.
    platform::FileHandle m_file;
    std::unique_ptr<CArchive> m_archive;
};

std::string LakeListPath(const BRVDataSource& s) {
    return std::string(s.folder) + "/" + "lakelist.txt";
}

// Lake lists of the sources 1 to 7 in use, with the lines' form. A removed source keeps its
// folder name but not its path; its lakes are not listed.
struct ListSource {
    int slot;
    int form;
};
// The slots come out in rising order, which is also the order of the lakes in a block that is not
// sorted.
std::vector<ListSource> ListSources() {
    std::vector<ListSource> out;
    const DataSourceTable& table = Sources();
    for (int i = 1; i < kMaxDataSources; ++i) {
        const BRVDataSource& s = table.sources[i];
        if (s.path[0] == '\0' || s.folder[0] == '\0') continue;
        out.push_back({i, s.kind == kSourceChartStore ? kStoreLine : kFolderLine});
    }
    return out;
}

// Header lines before the first lake.
int HeaderLines(int form) {
    return form == kStoreLine ? 2 : 1;
}

// The block handed out: header, entries, then the kept lines' texts.
struct LakeBlockHeader {
    // Fixes where the text area starts, so it must not change once the block is laid out, even if
    // fewer entries are kept.
    int32_t capacity;      // entries there is room for
    int32_t count;         // entries kept
    uint32_t textCapacity; // bytes of the text area
    uint32_t reserved;
};
// Refers to its line by offset rather than by pointer, so sorting can move entries while the texts
// stay where they are.
struct LakeBlockEntry {
    uint32_t offset;  // of the line in the text area
    int32_t distance; // metres
    // Kept per entry because one block can mix lines from chart stores and from folders.
    uint8_t form;
    uint8_t pad[3];
};

const LakeBlockEntry* Entries(const void* list) {
    return reinterpret_cast<const LakeBlockEntry*>(static_cast<const uint8_t*>(list) +
                                                   sizeof(LakeBlockHeader));
}
// The texts follow the full capacity, not the count. With a 16-byte header, 12-byte entries and a
// capacity of 10, they start at byte 136 even if only 3 entries are used.
const char* Texts(const void* list) {
    const auto* h = static_cast<const LakeBlockHeader*>(list);
    return reinterpret_cast<const char*>(Entries(list) + h->capacity);
}

// Orders byte by byte after lowering the case; when one text is the beginning of the other, the
// shorter goes first, so Elk comes before Elk Lake.
int CompareFieldNoCase(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::string_view FieldOrEmpty(std::string_view line, int n) {
    std::string_view v;
    return Field(line, n, &v) ? v : std::string_view();
}

} // namespace

std::string LakeId(std::string_view line, int form) {
    return TextField(line, form, kIdField, kLakeIdBytes - 1);
}
std::string LakeName(std::string_view line, int form) {
    return TextField(line, form, kNameField, kLakeNameBytes - 1);
}
std::string LakeCounty(std::string_view line, int form) {
    return TextField(line, form, kCountyField, kLakeCountyBytes - 1);
}
std::string LakeCode(std::string_view line, int form) {
    return TextField(line, form, kCodeField, kLakeCodeBytes - 1);
}
double LakeLatitude(std::string_view line, int form) {
    return DoubleField(line, form, kLatitudeField);
}
double LakeLongitude(std::string_view line, int form) {
    return DoubleField(line, form, kLongitudeField);
}
int LakeIntField5(std::string_view line, int form) {
    return IntField(line, form, kInt1Field);
}
int LakeIntField6(std::string_view line, int form) {
    return IntField(line, form, kInt2Field);
}
int LakeIntField7(std::string_view line, int form) {
    return IntField(line, form, kInt3Field);
}
int LakeIntField8(std::string_view line, int form) {
    return IntField(line, form, kInt4Field);
}
int LakeIntField10(std::string_view line, int form) {
    return IntField(line, form, kInt5Field);
}
float LakeRealValue(std::string_view line, int form) {
    return static_cast<float>(DoubleField(line, form, kRealField));
}

// Works in pixels of the base level map, so px, py and limit must be in that unit too. The pixel
// distance is written even when the lake is too far away.
bool LakeWithinDistance(std::string_view line, int form, int px, int py, double limit,
                        int* pixels) {
    int x = 0, y = 0;
    MercatorLatLonToPixelInt(kBaseLevel, LakeLatitude(line, form), LakeLongitude(line, form), &x,
                             &y);
    const double dx = double(x) - px, dy = double(y) - py;
    // The fraction is dropped before the comparison: offsets of 5 and 1 give 5.099, cut to 5,
    // which still passes a limit of 5.0.
    const double d = std::trunc(std::sqrt(dx * dx + dy * dy));
    *pixels = static_cast<int>(d); // below 2^29: the map is 2^28 pixels square
    return d <= limit;
}

// Finds the state for a county name that may occur in several states by taking the entry nearest
// to the given point. The result is empty when the name is empty or not found; unlike the id
// search, case matters here.
std::string LookupCounty(const char* county, double latitude, double longitude) {
    if (!county || county[0] == '\0') return {};
    // The bar and the exclamation mark pin both ends of the name, so Lake matches neither Salt
    // Lake nor Lakeview.
    const std::string needle = std::string("|") + county + "!";
    std::string best;
    double bestDistance = 0.0;
    for (const char* block : kCountyBlocks) {
        const std::string_view text(block);
        for (size_t at = text.find(needle); at != std::string_view::npos;
             at = text.find(needle, at + 1)) {
            // An entry reads |county!state|latitude-longitude. The minus sign separates the two
            // numbers and is also the longitude's sign: 47.5-91.25 gives 47.5 and -91.25. The
            // format therefore only holds northern latitudes and western longitudes. An entry cut
            // short is skipped.
            const size_t stateAt = at + needle.size();
            const size_t bar = text.find('|', stateAt);
            if (bar == std::string_view::npos) continue;
            const size_t minus = text.find('-', bar + 1);
            if (minus == std::string_view::npos) continue;
            double lat = 0.0, lon = 0.0;
            platform::ParseDoublePrefixC(text.substr(bar + 1, minus - bar - 1), &lat);
            platform::ParseDoublePrefixC(text.substr(minus), &lon);
            // Squared degrees are enough because the value only ranks the candidates; on a tie the
            // earlier entry stays.
            const double d =
                (lat - latitude) * (lat - latitude) + (lon - longitude) * (lon - longitude);
            if (best.empty() || d < bestDistance) {
                best = std::string(text.substr(stateAt, bar - stateAt));
                bestDistance = d;
            }
        }
    }
    return best;
}

// Scans the file from the top on every call and stops at the first line whose id matches in any
// case. The line is written only on success.
bool FindLakeInStore(const char* lakeId, std::string* line) {
    const DataSourceTable& table = Sources();
    const int store = table.currentChartStore;
    if (!lakeId || store < 0 || store >= kMaxDataSources) return false;
    const BRVDataSource& s = table.sources[store];
    if (s.path[0] == '\0' || s.folder[0] == '\0') return false;
    LakeListReader reader(LakeListPath(s));
    std::string text;
    // The header has to be consumed first, or its first field could be taken for an id.
    for (int i = 0; i < HeaderLines(kStoreLine); ++i)
        if (!reader.Next(&text)) return false;
    const std::string_view want(lakeId);
    while (reader.Next(&text)) {
        if (CompareFieldNoCase(FieldOrEmpty(text, 0), want) == 0) {
            *line = text;
            return true;
        }
    }
    return false;
}

// Reads every list twice, once to size the block and once to fill it. The caller owns the result,
// a single malloc allocation with no pointers inside. When nothing matches, the block is still
// returned with a count of 0; null means that it could not be made.
void* BuildLakeInfoList(int codeFilter, int sortMode, const BRVLLPoint* position, int radius) {
    // Without a position or a positive radius no lake is dropped for its distance, and every entry
    // gets distance 0.
    const bool byDistance = position && radius > 0;
    int px = 0, py = 0;
    double resolution = 0.0, limit = 0.0;
    if (byDistance) {
        MercatorLatLonToPixelInt(kBaseLevel, position->latitude, position->longitude, &px, &py);
        resolution = MercatorGroundResolution(kBaseLevel, position->latitude);
        // Turns the radius from metres into base level pixels at the position's latitude, so each
        // lake needs only a pixel comparison. At 0.5 metres per pixel, a radius of 1000 becomes a
        // limit of 2000 pixels.
        limit = radius / resolution;
    }

    // First pass: room for every lake and its text.
    const std::vector<ListSource> lists = ListSources();
    uint64_t capacity = 0, textBytes = 0;
    const DataSourceTable& table = Sources();
    for (const ListSource& l : lists) {
        LakeListReader reader(LakeListPath(table.sources[l.slot]));
        if (!reader.IsOpen()) continue;
        std::string text;
        // Stays -1 for a folder list, which declares no count; the number of lines found is then
        // used alone.
        int64_t declared = -1;
        uint64_t lines = 0, lakes = 0;
        while (reader.Next(&text)) {
            ++lines;
            if (l.form == kStoreLine && lines == 1) {
                int32_t n = 0;
                platform::ParseIntPrefixC(text, &n);
                // A negative count is raised to 0 so that it cannot be mistaken for the -1 above.
                // A list declaring 120 lakes but holding 100 makes room for 100; one declaring 80
                // makes room for 80.
                declared = std::max<int32_t>(n, 0);
            }
            if (lines > static_cast<uint64_t>(HeaderLines(l.form)) && !text.empty()) ++lakes;
        }
        // A store list names its count; it never makes room beyond the lines it holds.
        capacity += declared >= 0 ? std::min<uint64_t>(uint64_t(declared), lakes) : lakes;
        // The bytes read cover the kept texts, since each line end in the file pays for one
        // terminator. The extra byte is for a last line without a line end.
        textBytes += reader.Position() + 1;
    }
    // Counts are stored as int32_t and text offsets as uint32_t, so larger totals are refused
    // before anything is allocated.
    if (capacity > uint64_t(std::numeric_limits<int32_t>::max() / sizeof(LakeBlockEntry)) ||
        textBytes > std::numeric_limits<uint32_t>::max())
        return nullptr;
    const size_t bytes =
        sizeof(LakeBlockHeader) + size_t(capacity) * sizeof(LakeBlockEntry) + size_t(textBytes);
    void* block = std::malloc(bytes);
    if (!block) return nullptr;
    auto* header = static_cast<LakeBlockHeader*>(block);
    header->capacity = static_cast<int32_t>(capacity);
    header->count = 0;
    header->textCapacity = static_cast<uint32_t>(textBytes);
    header->reserved = 0;
    // Texts() reads the capacity from the header, so the header must be filled in before these
    // pointers are taken.
    auto* entries = const_cast<LakeBlockEntry*>(Entries(block));
    char* texts = const_cast<char*>(Texts(block));
    uint32_t textUsed = 0;

    // Second pass: the kept lines, bounded by the room the first pass made (a list may have
    // grown since).
    for (const ListSource& l : lists) {
        LakeListReader reader(LakeListPath(table.sources[l.slot]));
        std::string text;
        int lineNo = 0;
        while (header->count < header->capacity && reader.Next(&text)) {
            // The line number is raised before the empty test, so an empty header line still
            // counts as a header line, as in the first pass.
            if (++lineNo <= HeaderLines(l.form) || text.empty()) continue;
            // Filter 0 keeps every lake, and any other value drops code NC. Beyond that, 2 keeps
            // all the rest, 3 keeps only SR, and other values keep only PM. A line without a code
            // therefore passes only with 0 or 2.
            if (codeFilter != 0) {
                const std::string code = LakeCode(text, l.form);
                if (SameCode(code, "NC")) continue;
                if (codeFilter == 3 && !SameCode(code, "SR")) continue;
                if (codeFilter != 2 && codeFilter != 3 && !SameCode(code, "PM")) continue;
            }
            int pixels = 0;
            if (byDistance && !LakeWithinDistance(text, l.form, px, py, limit, &pixels)) continue;
            // Ends this list only; the lists after it are still tried with the room that is left.
            if (uint64_t(textUsed) + text.size() + 1 > header->textCapacity) break;
            LakeBlockEntry& e = entries[header->count++];
            e.offset = textUsed;
            e.form = static_cast<uint8_t>(l.form);
            std::memset(e.pad, 0, sizeof e.pad);
            // Converts back to metres with the same resolution that made the limit: 1500 pixels at
            // 0.5 give 750.
            e.distance = byDistance ? static_cast<int32_t>(std::lround(pixels * resolution)) : 0;
            std::memcpy(texts + textUsed, text.c_str(), text.size() + 1);
            textUsed += static_cast<uint32_t>(text.size() + 1);
        }
    }

    // Sorting. Names: a later line goes before an earlier one with the same text; distances:
    // equal ones keep file order.
    const int count = header->count;
    auto fieldOf = [&](const LakeBlockEntry& e, int n) {
        return FieldOrEmpty(std::string_view(texts + e.offset), n);
    };
    // The sort runs on indices into this copy, so entries can be overwritten in the new order
    // without losing one that has not been moved yet.
    std::vector<LakeBlockEntry> order(entries, entries + count);
    std::vector<int> index(count);
    for (int i = 0; i < count; ++i) index[i] = i;
    // Stays empty for other sort modes, which leaves the entries in file order, source by source.
    std::function<bool(int, int)> less;
    if (sortMode == 1 || sortMode == 3) {
        const int field = sortMode == 1 ? 0 : 1;
        less = [&, field](int a, int b) {
            const int c = CompareFieldNoCase(fieldOf(order[a], field), fieldOf(order[b], field));
            // Falling back on the index means no two elements compare equal, so the result is
            // fixed although std::sort is not stable. Of equal texts at 3 and 7, number 7 goes
            // first.
            return c != 0 ? c < 0 : a > b;
        };
    } else if (sortMode == 2) {
        less = [&](int a, int b) {
            return order[a].distance != order[b].distance ? order[a].distance < order[b].distance
                                                          : a < b;
        };
    }
    if (less) {
        std::sort(index.begin(), index.end(), less);
        for (int i = 0; i < count; ++i) entries[i] = order[index[i]];
    }
    return block;
}

int LakeInfoCount(const void* list) {
    return list ? static_cast<const LakeBlockHeader*>(list)->count : 0;
}

// The lake id changes direction with the list: given a list it is a buffer to fill, and without
// one it is the id to search for. Other outputs may be null when not wanted. Returns 0, with
// nothing written, for a bad index or an unknown id.
int GetLakeInfoEntry(const void* list, int index, char* lakeId, char* name, char* county,
                     char* countyState, char* lakeCode, BRVLLBounds* values12, BRVLLPoint* centre,
                     float* realValue, int* value5, int* value3, int* value4, int* distance) {
    std::string line;
    int form = kStoreLine;
    int metres = 0;
    if (list) {
        if (index < 0 || index >= LakeInfoCount(list)) return 0;
        const LakeBlockEntry& e = Entries(list)[index];
        line = Texts(list) + e.offset;
        form = e.form;
        metres = e.distance;
    } else {
        if (!FindLakeInStore(lakeId, &line)) return 0;
    }
    // Folder lines carry no id, so the buffer receives an empty string.
    const std::string id = form == kStoreLine ? LakeId(line, form) : std::string();
    if (list) CopyOut(lakeId, kLakeIdBytes, id);
    if (distance) {
        // Goes from metres to feet to miles and rounds to the nearest whole mile: 804 metres give
        // 0.4996 and so 0, while 805 give 1. A lake found without a list has distance 0.
        const double miles = metres * 3.280833333333333 / 5280.0;
        *distance = static_cast<int>(std::lround(miles));
    }
    const std::string countyName = LakeCounty(line, form);
    CopyOut(name, kLakeNameBytes, LakeName(line, form));
    CopyOut(county, kLakeCountyBytes, countyName);
    CopyOut(lakeCode, kLakeCodeBytes, LakeCode(line, form));
    const double lat = LakeLatitude(line, form), lon = LakeLongitude(line, form);
    if (centre) {
        centre->latitude = lat;
        centre->longitude = lon;
    }
    // The state is not in the line itself; it is derived from the county name and the lake's
    // position.
    CopyOut(countyState, kLakeStateBytes, LookupCounty(countyName.c_str(), lat, lon));
    if (values12) {
        values12->first = LakeIntField5(line, form);
        values12->second = LakeIntField6(line, form);
    }
    if (value3) *value3 = LakeIntField7(line, form);
    if (value4) *value4 = form == kStoreLine ? LakeIntField8(line, form) : 0;
    if (value5) *value5 = form == kStoreLine ? LakeIntField10(line, form) : 0;
    if (realValue) *realValue = LakeRealValue(line, form);
    return 1;
}

} // namespace scenovar

using namespace scenovar;

extern "C" {

SCENOVAR_API void* BRV3dlibInitLakeInfo(int codeFilter, int sortMode, BRVLLPoint* position,
                                        int radius) {
    return Guarded<void*>(
        nullptr, [&] { return BuildLakeInfoList(codeFilter, sortMode, position, radius); });
}
// Needs no guard, since it only tests the pointer and reads one integer; a null list counts as 0.
SCENOVAR_API int BRV3dlibLakeInfoCount(void* list) {
    return LakeInfoCount(list);
}
SCENOVAR_API int BRV3dlibGetLakeInfo(void* list, int i, char* lakeId, char* name, char* county,
                                     char* countyState, char* lakeCode, BRVLLBounds* values,
                                     BRVLLPoint* centre, float* realValue, int* value5, int* value3,
                                     int* value4, int* distance) {
    // The 0 given here equals the result for an entry that was not found, so callers have a single
    // failure value to test.
    return Guarded(0, [&] {
        return GetLakeInfoEntry(list, i, lakeId, name, county, countyState, lakeCode, values,
                                centre, realValue, value5, value3, value4, distance);
    });
}

} // extern "C"
