// Chart vocabulary: symbol lists, text settings, depth labels and colours, minimum scale.
#include "scenovar/data/chart_texts.h"

// Before any Qt header: the scene has a member named like a Qt keyword.
#include "scenovar/scene/BRVScene.h"

#include "platform/archive.h"
#include "platform/numbers.h"
#include "scenovar/data/chart_folder.h"
#include "scenovar/data/coordinates.h"
#include "scenovar/data/data_sources.h"
#include "scenovar/data/frame_tiles.h"
#include "scenovar/data/label_settings.h"
#include "scenovar/data/source_files.h"
#include "scenovar/data/tile_index.h"
#include "scenovar/scene/BRV3dCreateScene.h"
#include "scenovar/scene/exports_guard.h"
#include "scenovar/scene/scenovar.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace scenovar {

namespace {

// One list per data source, indexed like the source table. ReadSymbolList replaces an entry and
// LookupSymbol reads it through SourceSymbols.
SymbolList g_symbols[kMaxDataSources];

bool ValidSourceIndex(int source) {
    return source >= 0 && source < kMaxDataSources;
}

// A settings file is small text; more than this is not read.
constexpr uint64_t kMaxSettingsBytes = 1 << 20;

// A file longer than the limit is cut there and still counts as read. On false, `out` may already
// have been resized or partly filled, so callers must ignore it.
bool ChartTextsReadWholeFile(const std::string& path, uint64_t limit, std::string* out) {
    platform::FileHandle file = OpenSourceFile(path);
    if (!file.IsOpen()) return false;
    try {
        CArchive ar(file.Fd(), CArchive::load);
        const uint64_t n = std::min<uint64_t>(ar.BytesLeft(), limit);
        out->resize(static_cast<size_t>(n));
        ar.Read(out->data(), out->size());
        return true;
    } catch (const CArchiveException&) {
        return false;
    }
}

} // namespace

// A bad index gives a shared empty list, so callers need no check of their own. The reference
// points into the table, and a later ReadSymbolList for that source changes what it shows.
const SymbolList& SourceSymbols(int source) {
    static const SymbolList none;
    return ValidSourceIndex(source) ? g_symbols[source] : none;
}

// ---------------------------------------------------------------------------------------------
// Symbol list

void ReadSymbolList(int source, const char* folder, const char* prefix) {
    if (!ValidSourceIndex(source)) return;
    SymbolList& list = g_symbols[source];
    // The old list goes first, so a missing or damaged file leaves the source without symbols
    // instead of with those of an earlier folder.
    list = SymbolList{};
    // Tried in this order. Four-byte entries hold two 16-bit values, two-byte entries two unsigned
    // bytes, so the file name decides how the entries are read.
    static const struct {
        const char* name;
        int entryBytes;
    } kFiles[] = {{"symls2.bin", 4}, {"symlst.bin", 2}, {"symlist.bin", 4}};
    for (const auto& f : kFiles) {
        // The parts are joined as they stand, so the folder must end with its own separator.
        platform::FileHandle file = OpenSourceFile(std::string(folder) + prefix + f.name);
        if (!file.IsOpen()) continue;
        // The first list that opens is the source's, whole or not at all.
        try {
            CArchive ar(file.Fd(), CArchive::load);
            const int minCode = ar.ReadInt16();
            const int maxCode = ar.ReadInt16();
            // Both bounds are included: codes 10 to 14 make 5 entries, which need 20 bytes in the
            // four-byte form.
            const int count = maxCode - minCode + 1;
            // Reversed bounds give a count below 1. The upper limit must hold before the loop uses
            // the count to index the arrays.
            if (count < 1 || count > kMaxSymbolEntries) return;
            if (ar.BytesLeft() < static_cast<uint64_t>(count) * f.entryBytes) return;
            // Filled apart from the table, so an archive error halfway through leaves the source's
            // list empty, not half read.
            SymbolList read;
            for (int i = 0; i < count; ++i) {
                if (f.entryBytes == 4) {
                    read.from[i] = ar.ReadInt16();
                    read.to[i] = ar.ReadInt16();
                } else {
                    read.from[i] = ar.ReadUInt8();
                    read.to[i] = ar.ReadUInt8();
                }
            }
            read.minCode = minCode;
            read.maxCode = maxCode;
            read.count = count;
            read.entryBytes = f.entryBytes;
            list = read;
        } catch (const CArchiveException&) {}
        // Reached after success and after an archive error alike: once a file has opened, the
        // later names are not tried.
        return;
    }
}

// Writes the four-byte form that ReadSymbolList reads back: first code, last code, then the pairs.
// The casts to 16 bits check nothing; WriteSymbolList tests the range before calling.
std::vector<uint8_t> SymbolListBytes(int minCode, const std::vector<SymbolPair>& entries) {
    std::vector<uint8_t> bytes;
    CArchive ar(bytes, CArchive::store);
    ar.WriteInt16(static_cast<int16_t>(minCode));
    ar.WriteInt16(static_cast<int16_t>(minCode + static_cast<int>(entries.size()) - 1));
    for (const auto& [from, to] : entries) {
        ar.WriteInt16(from);
        ar.WriteInt16(to);
    }
    // Flushed before the return, so that no bytes stay behind in the archive's buffer.
    ar.Flush();
    return bytes;
}

bool WriteSymbolList(const std::string& path, int minCode, const std::vector<SymbolPair>& entries) {
    // Counted in 64 bits so that the sum with minCode cannot overflow. From code 32760, 8 entries
    // end at 32767 and are accepted, while 10 would end at 32769 and are refused.
    const int64_t count = static_cast<int64_t>(entries.size());
    if (count < 1 || count > kMaxSymbolEntries || minCode < INT16_MIN ||
        minCode + count - 1 > INT16_MAX)
        return false;
    return WriteFileSafely(path, SymbolListBytes(minCode, entries));
}

// The second and third bytes hold the code, high byte first, with 32768 added: 0x80 0x05 gives 5.
// Callers treat any negative result as no code, so stored values below 0x8000 are never looked up.
int PaletteEntryCode(const uint8_t e[4]) {
    if (e[0] != 0xFE && e[0] != 0xFF) return -1;
    if (e[1] == 0xFF && e[2] == 0xFF) return -1;
    return (e[1] * 256 + e[2]) - 32768;
}

bool LookupSymbol(int source, int code, int* from, int* to) {
    const SymbolList& list = SourceSymbols(source);
    // Both bounds are included, and the test keeps the index below inside the list. When it fails,
    // `from` and `to` are left unwritten.
    if (list.count <= 0 || code < list.minCode || code > list.maxCode) return false;
    const int i = code - list.minCode;
    *from = list.from[i];
    *to = list.to[i];
    return true;
}

// ---------------------------------------------------------------------------------------------
// Text settings

namespace {

// The number right after the first occurrence of the key.
bool FindNumber(std::string_view text, std::string_view key, int32_t* out) {
    // Only the first occurrence counts; if no number follows it, later ones are not tried. The
    // equals sign within the key keeps CHARTTS= from matching CHARTTSC=.
    const size_t at = text.find(key);
    if (at == std::string_view::npos) return false;
    std::string_view rest = text.substr(at + key.size());
    // A leading blank is no part of the form; the number follows the key directly.
    if (!rest.empty() && (rest[0] == ' ' || rest[0] == '\t' || rest[0] == '\r' || rest[0] == '\n'))
        return false;
    return platform::ParseIntPrefixC(rest, out) > 0;
}

// Three numbers (red, green, blue) separated by blanks after the key.
bool FindColour(std::string_view text, std::string_view key, int32_t rgb[3]) {
    const size_t at = text.find(key);
    if (at == std::string_view::npos) return false;
    std::string_view rest = text.substr(at + key.size());
    // Parsed into a local array first, so the caller's colour stays untouched unless all three
    // numbers are there.
    int32_t v[3];
    for (int i = 0; i < 3; ++i) {
        const size_t used = platform::ParseIntPrefixC(rest, &v[i]);
        if (used == 0) return false;
        // Each number is parsed from where the last one ended.
        rest = rest.substr(used);
    }
    for (int i = 0; i < 3; ++i) rgb[i] = v[i];
    return true;
}

// For 255 128 0 this gives 0x0080FF. Each part keeps its low 8 bits only, so 300 becomes 44.
int32_t RedLow(const int32_t rgb[3]) {
    return (rgb[0] & 0xFF) | (rgb[1] & 0xFF) << 8 | (rgb[2] & 0xFF) << 16;
}

// For 255 128 0 this gives 0xFF8000, the byte order that PutPacked and SameRgb expect.
int32_t BlueLow(const int32_t rgb[3]) {
    return (rgb[2] & 0xFF) | (rgb[1] & 0xFF) << 8 | (rgb[0] & 0xFF) << 16;
}

} // namespace

// A setting is stored only when its key parses, so an absent key, or an absent file, leaves the
// earlier value in force.
void ReadTextSettings(int source, const char* folder) {
    if (!ValidSourceIndex(source)) return;
    std::string content;
    if (!ChartTextsReadWholeFile(std::string(folder) + "QVParm.txt", kMaxSettingsBytes, &content))
        return;
    const std::string_view text(content);
    SourceLabelSettings& s = LabelSettings();
    const int i = source;
    int32_t n = 0;
    int32_t rgb[3];
    FindNumber(text, "DBUG=", &n); // read, no effect
    if (FindNumber(text, "CHARTTS=", &n)) s.chartText.size[i] = n;
    if (FindNumber(text, "CITYTS=", &n)) s.cityText.size[i] = n;
    if (FindNumber(text, "LAKETS=", &n)) s.lakeText.size[i] = n;
    if (FindColour(text, "CHARTTC=", rgb)) s.chartText.colour[i] = RedLow(rgb);
    if (FindColour(text, "CHARTTSC=", rgb)) s.chartText.shadowColour[i] = RedLow(rgb);
    if (FindNumber(text, "CHARTTF=", &n)) s.chartText.font[i] = n;
    if (FindColour(text, "CITYTC=", rgb)) s.cityText.colour[i] = RedLow(rgb);
    if (FindColour(text, "CITYTSC=", rgb)) s.cityText.shadowColour[i] = RedLow(rgb);
    if (FindNumber(text, "CITYTF=", &n)) s.cityText.font[i] = n;
    if (FindColour(text, "LAKETC=", rgb)) s.lakeText.colour[i] = RedLow(rgb);
    if (FindColour(text, "LAKETSC=", rgb)) s.lakeText.shadowColour[i] = RedLow(rgb);
    if (FindNumber(text, "LAKETF=", &n)) s.lakeText.font[i] = n;
    if (FindNumber(text, "LAKETS=", &n)) s.lakeText.size[i] = n;
    LibraryGlobals& g = Globals();
    // Unlike the label settings above, these colours are not kept per source: they are shared
    // globals, so the last file read that names them wins.
    if (FindColour(text, "HDC=", rgb)) g.packedColours[kColourDepthLabels] = BlueLow(rgb);
    if (FindColour(text, "DOC=", rgb)) g.packedColours[kColourAboveWater] = BlueLow(rgb);
    if (FindColour(text, "SRC=", rgb)) g.packedColours[kColourReplacement1] = BlueLow(rgb);
    if (FindColour(text, "PMC=", rgb)) g.packedColours[kColourReplacement2] = BlueLow(rgb);
}

// Takes the folder from the source table, which must be filled for this source beforehand.
void ReadSourceTextSettings(int source) {
    if (!ValidSourceIndex(source)) return;
    ReadTextSettings(source, Sources().sources[source].folder);
}

void ReadSourceSymbolList(int source) {
    if (!ValidSourceIndex(source)) return;
    const BRVDataSource& s = Sources().sources[source];
    ReadSymbolList(source, s.folder, s.prefix);
}

// ---------------------------------------------------------------------------------------------
// Depth labels and colours

namespace {

// Negative depths show as 0. The empty last argument leaves a blank at the end, so 12 gives "12
// feet " with that blank.
std::string FeetLabel(int d) {
    return platform::FormatC("%i feet %s", std::max(d, 0), "");
}

// The fourth byte is left as it was.
void PutPacked(uint8_t e[4], int32_t packed) {
    e[0] = static_cast<uint8_t>(packed);       // blue
    e[1] = static_cast<uint8_t>(packed >> 8);  // green
    e[2] = static_cast<uint8_t>(packed >> 16); // red
}

bool SameRgb(const uint8_t e[4], int32_t packed) {
    return e[0] == static_cast<uint8_t>(packed) && e[1] == static_cast<uint8_t>(packed >> 8) &&
           e[2] == static_cast<uint8_t>(packed >> 16);
}

} // namespace

// Goes from the cell to its palette entry, from there to a code, and through the source's symbol
// list to depths. Returns 2 for a single depth, 1 for a range and 0 with empty text when the cell
// has no depth.
int FormatDepthRangeLabel(BRVScene* scene, const uint8_t* tile, int cellX, int cellY,
                          uint32_t* value, std::string* text) {
    text->clear();
    if (!scene || !tile) return 0;
    const DecodedTileHeader* h = TileHeader(tile);
    if (cellX < 0 || cellY < 0 || cellX >= h->width || cellY >= h->height || !h->cells) return 0;
    // Cells are stored row by row and hold palette indexes, not depths.
    const uint8_t* e = h->palette[h->cells[cellY * h->width + cellX]];
    // Written before the code is looked up, so the caller gets the entry's bytes even when the
    // result is 0.
    if (value) *value = uint32_t(e[0]) << 16 | uint32_t(e[1]) << 8 | e[2] | uint32_t(e[3]) << 24;
    // Must be tested apart, because an entry starting with 0xFB carries no code and would
    // otherwise end without a label.
    if (e[0] == 0xFB && e[1] == 0x80 && e[2] == 0x00) {
        *text = "1 feet";
        return 2;
    }
    const int code = PaletteEntryCode(e);
    int from = 0, to = 0;
    if (code < 0 || !LookupSymbol(scene->currentSource, code, &from, &to)) return 0;
    const int offset = Globals().waterOffset;
    // A `to` of 0 marks a single depth held in `from`, not a range down to zero.
    if (to == 0) {
        *text = FeetLabel(from + offset);
        return 2;
    }
    // The water offset is applied before the clamp. A range of 3 to 6 with offset -4 reads "0 to 2
    // feet"; with offset -6 both ends become 0 and a single figure is shown, though the result is
    // still 1.
    const int a = std::max(from + offset, 0), b = std::max(to + offset, 0);
    *text = a == b ? FeetLabel(a) : platform::FormatC("%i to %i feet %s", a, b, "");
    return 1;
}

// Uses the scene's palette when its count is usable and otherwise computes a shade of blue. The
// scene must not be null, since it is read at once.
int32_t DepthColour(BRVScene* scene, double v) {
    const int n = scene->paletteCount;
    if (n > 0 && n <= kPaletteSize) {
        const double lo = scene->minLakeDepth, hi = scene->maxLakeDepth;
        int index = 0;
        // The two end tests also cover equal limits, so the division below never meets hi - lo =
        // 0. With 10 colours over 0 to 50, a depth of 12 gives 2.4 and so index 2.
        if (v <= lo)
            index = 0;
        else if (v >= hi)
            index = n - 1;
        else
            index = std::clamp(static_cast<int>((v - lo) * n / (hi - lo)), 0, n - 1);
        const CLR& c = scene->palette[index];
        return PackRgbFloat(c.red, c.green, c.blue);
    }
    // A factor of 4 leaves the depth as it is. Factor 2 multiplies it by 3 and factor 6 divides it
    // by 3, so a lower factor reaches the dark end at shallower depths.
    const double f = scene->depthColorFactor;
    double g = v;
    if (f < 4.0)
        g = v * (5.0 - f);
    else if (f > 4.0)
        g = v / (f - 3.0);
    g = std::min(g, 127.0);
    // Red and green fall together while blue stays full: depth 0 gives white, and depth 10 at
    // factor 4 gives 235, or 0xEBEBFF. The cap of 127 above keeps the value at 1 or more.
    const int rg = std::clamp(static_cast<int>(255.0 - 2.0 * g), 0, 255);
    return rg << 16 | rg << 8 | 0xFF;
}

int32_t DepthBandColour(BRVScene* scene, int from, int to) {
    const LibraryGlobals& g = Globals();
    const int lo = g.highlightFrom, hi = g.highlightTo;
    // An upper limit of 0 means that no highlight range is set.
    if (hi == 0) {
        if (scene->paletteCount <= 0) return g.packedColours[kColourExtra];
        return DepthColour(scene, (from + to) / 2.0);
    }
    // The overlap test is strict: with a highlight of 10 to 20, a band of 8 to 12 is highlighted
    // and one of 5 to 10 is not. A single depth equal to a zero-width highlight can never pass it,
    // hence the first test.
    if ((from == to && to == lo && lo == hi) || (from < hi && to > lo))
        return g.packedColours[kColourHighlight];
    return DepthColour(scene, (from + to) / 2.0);
}

// Rewrites the entries in place. The colour overwrites the bytes that held the depth code, so a
// palette must be coloured once from its original entries; keep a copy if the codes are needed
// again, as FormatDepthRangeLabel needs them.
void ColourTilePalette(BRVScene* scene, uint8_t (*palette)[4], int count) {
    if (!scene || !palette) return;
    const LibraryGlobals& g = Globals();
    const TileStores* st = scene->tileCache.stores;
    const int interval = st ? st->contourInterval : 0;
    const int offset = g.waterOffset, hazard = g.hazardDepth;
    // Keeps the loop within a tile palette; a negative count colours nothing.
    count = std::clamp(count, 0, kTilePaletteEntries);
    for (int i = 0; i < count; ++i) {
        uint8_t* e = palette[i];
        // The two fixed colours are matched before any code is decoded. This one also needs a
        // fourth byte of 0, the next one ignores that byte.
        if (e[3] == 0 && SameRgb(e, g.packedColours[kColourReplace1])) {
            PutPacked(e, g.packedColours[kColourReplacement1]);
            continue;
        }
        if (SameRgb(e, g.packedColours[kColourReplace2])) {
            PutPacked(e, g.packedColours[kColourReplacement2]);
            continue;
        }
        const int code = PaletteEntryCode(e);
        int from = 0, to = 0;
        // Entries without a code, or whose code the source does not list, keep their colour.
        if (code < 0 || !LookupSymbol(scene->currentSource, code, &from, &to)) continue;
        int32_t colour;
        if (to == 0) {
            const int d = from + offset;
            if (interval == 0) {
                if (d < 0)
                    colour = g.packedColours[kColourAboveWater];
                else if (d < hazard)
                    colour = g.packedColours[kColourDepthLabels];
                else
                    colour = DepthBandColour(scene, d, d);
            } else if (d == g.highlightFrom && d == g.highlightTo) {
                // An exact highlight of one depth wins over the tests below, even where that depth
                // is above water or on a contour.
                colour = g.packedColours[kColourHighlight];
            } else if (d < 0) {
                colour = g.packedColours[kColourAboveWater];
            } else if (d % interval == 0) {
                // Depths on a multiple of the interval turn black: with an interval of 5, 10 is
                // black and 12 is not. This comes before the hazard test, so contours show in
                // shallow water too.
                colour = 0;
            } else if (d >= hazard) {
                colour = DepthBandColour(scene, d, d);
            } else {
                colour = g.packedColours[kColourDepthLabels];
            }
        } else {
            // One end is enough to decide: any end below 0 makes the band above water, and any end
            // short of the hazard depth makes it shallow. With a hazard depth of 6, a band of 4 to
            // 8 counts as shallow.
            const int a = from + offset, b = to + offset;
            if (a < 0 || b < 0)
                colour = g.packedColours[kColourAboveWater];
            else if (a >= hazard && b >= hazard)
                colour = DepthBandColour(scene, a, b);
            else
                colour = g.packedColours[kColourDepthLabels];
        }
        PutPacked(e, colour);
    }
}

// `a` and `b` are ten-thousandths of the box, and `b` runs from y1 back towards y0. In a box from
// (0,0) to (200,100), a = 2500 and b = 10000 give (50, 0).
void PositionInBox(double x0, double y0, double x1, double y1, int a, int b, int64_t* x,
                   int64_t* y) {
    *x = std::llround(x0 + (x1 - x0) * a / 10000.0);
    *y = std::llround(y0 + (y1 - y0) * (10000 - b) / 10000.0);
}

// ---------------------------------------------------------------------------------------------
// Minimum scale

float ComputeMinScale(BRVScene* scene, double latitude, double longitude) {
    if (!scene || !ValidSourceIndex(scene->currentSource)) return 0.0f;
    const BRVDataSource& s = Sources().sources[scene->currentSource];
    if (s.kind != kSourceTileFolder) return 0.0f;
    // Longitude comes first, and the conversion replaces the pair in place with base coordinates.
    double p[2] = {longitude, latitude};
    LatLonToSceneBase(s.zone, s.hemisphere, p);
    const double side = std::max(scene->width, scene->height);
    // Walks from the last level down and returns the scale of the first one with a chart near the
    // point. Level 0 is never tried. The start is capped so that the index stays within the level
    // table.
    for (int k = std::min(s.levelCount, kMaxGridLevels) - 1; k >= 1; --k) {
        const BRVGridDef& level = s.levels[k];
        // Half the longer viewport side in base units: 800 pixels at scale 4 reach 1600 units each
        // way. Using the longer side for both axes makes the searched area a square.
        const double half = side * level.scale / 2.0;
        TileIndexRect rects[kMaxTileIndexRecords];
        const int count =
            ReadTileIndexRecords(TileIndexFileName(s.folder, s.prefix, level.levelId), rects);
        // A level without index records is accepted as it stands for a source of zone 0; for other
        // zones it is passed over.
        if (count == 0) {
            if (s.zone == 0) return static_cast<float>(level.scale);
            continue;
        }
        for (int i = 0; i < count; ++i) {
            // Plain rectangle overlap, where touching edges count as a hit.
            const TileIndexRect& r = rects[i];
            if (r.xmin <= p[0] + half && r.xmax >= p[0] - half && r.ymin <= p[1] + half &&
                r.ymax >= p[1] - half)
                return static_cast<float>(level.scale);
        }
    }
    // No level had a chart within reach; the earlier refusals give the same 0.
    return 0.0f;
}

} // namespace scenovar

extern "C" {

SCENOVAR_API float BRV3dlibGetMinScale(void* scene, double lat, double lon) {
    // The cast checks nothing, so the handle must be null or point to a BRVScene. The 0.0f given
    // to the guard equals ComputeMinScale's own answer when no scale is found.
    return scenovar::Guarded(
        0.0f, [&] { return scenovar::ComputeMinScale(static_cast<BRVScene*>(scene), lat, lon); });
}

} // extern "C"
