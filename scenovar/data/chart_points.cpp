/*
 * Finds the texts drawn around a point or under a view window, reading tile-keyed records of the
 * scene's current source. The first NextTextItem call on a window looks for a depth in the grid
 * tiles, then swaps in the window built by OpenPointFiles; later calls decode its records key by
 * key, and GetItemText and ReadObjectText fill in missing texts. Contour texts are a separate walk
 * with its state in the scene's TileStores: OpenContourTextFile first, then NextContourTextRecord
 * until it returns false. Both routes change the scene's selected grid level, and one open text
 * file is shared by the whole process.
 */
#include "scenovar/data/chart_points.h"

// Before any Qt header: the scene has a member named like a Qt keyword.
#include "scenovar/scene/BRVScene.h"

#include "platform/archive.h"
#include "scenovar/data/chart_texts.h"
#include "scenovar/data/data_sources.h"
#include "scenovar/data/frame_tiles.h"
#include "scenovar/data/source_files.h"
#include "scenovar/data/tile_codec.h"
#include "scenovar/data/tile_index.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>

namespace scenovar {

namespace {

// The current source when its index is in range and it is a tile folder, else null. The index is
// tested before it is used on the source table, and callers take null as having no texts.
const BRVDataSource* TextSource(BRVScene* scene) {
    if (!scene || scene->currentSource < 0 || scene->currentSource >= kMaxDataSources)
        return nullptr;
    const BRVDataSource& s = Sources().sources[scene->currentSource];
    return s.kind == kSourceTileFolder ? &s : nullptr;
}

// The source's last letter held between 'A' and the last letter the tile index has room for, so a
// loop from 'A' runs at least once and stays bounded.
char LastTextLetter(const BRVDataSource& s) {
    if (s.lastLetter < 'A') return 'A';
    return std::min<char>(s.lastLetter, 'A' + kMaxTileIndexRecords - 1);
}

// The open text file, kept between items.
struct TextFileState {
    std::string path;
    std::unique_ptr<TileFileReader> file;
    TileFileFooter footer;
};
// One state serves every scene; its path tells GetItemText whether the open file is still the
// wanted one.
TextFileState& TextFile() {
    static TextFileState state;
    return state;
}

// Ends at the first zero byte, or at `room` when there is none: a text that fills its field has no
// terminator, so it cannot be read as a C string.
std::string Bounded(const uint8_t* bytes, size_t room) {
    const void* end = std::memchr(bytes, 0, room);
    return std::string(reinterpret_cast<const char*>(bytes),
                       end ? static_cast<const uint8_t*>(end) - bytes : room);
}

// A position inside a tile from ten-thousandths of its width and height.
void PlaceInTile(const int64_t box[4], int a, int b, int64_t* x, int64_t* y) {
    *x = std::llround(box[0] + a / 10000.0 * (box[2] - box[0]));
    *y = std::llround(box[1] + b / 10000.0 * (box[3] - box[1]));
}

// Both ends count as inside, so an item lying exactly on the window's edge is kept.
bool InBox(const int64_t box[4], int64_t x, int64_t y) {
    return x >= box[0] && x <= box[2] && y >= box[1] && y <= box[3];
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Text file and object list

std::unique_ptr<std::string> GetItemText(BRVScene* scene, const TextItem* item) {
    TextFileState& tf = TextFile();
    // A null item is the request to close. The path is cleared with the file so that the next
    // lookup opens it again.
    if (!item) {
        tf.file.reset();
        tf.path.clear();
        return nullptr;
    }
    // Inline text needs neither source nor file, so it is answered before either is looked at.
    if (!item->text.empty())
        return std::make_unique<std::string>(item->text.substr(0, kPointTextBytes));
    const BRVDataSource* s = TextSource(scene);
    if (!s || item->textId < 0) return nullptr;
    const std::string path = std::string(s->folder) + s->prefix + "text.bin";
    // The file is reopened only when the path differs, that is, after a change to a source with
    // another folder or prefix.
    if (!tf.file || tf.path != path) {
        tf.file = std::make_unique<TileFileReader>();
        tf.path = path;
        // A file without a readable footer is dropped together with its path; keeping either would
        // make the next call take it for a usable open file.
        if (!tf.file->Open(path) || !tf.file->ReadFooter(TileFooterKind::records, &tf.footer)) {
            tf.file.reset();
            tf.path.clear();
            return nullptr;
        }
    }
    std::vector<uint8_t> bytes;
    // A record is bounded by its own length, which the reader checks against the file.
    if (!tf.file->FindRecord(tf.footer, item->textId, &bytes, static_cast<size_t>(tf.file->Size())))
        return nullptr;
    return std::make_unique<std::string>(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

bool ReadObjectText(int source, int id, std::string* text) {
    text->clear();
    if (source < 0 || source >= kMaxDataSources) return false;
    const BRVDataSource& s = Sources().sources[source];
    platform::FileHandle file = OpenSourceFile(std::string(s.folder) + s.prefix + "objlst.txt");
    if (!file.IsOpen()) return false;
    std::string content;
    try {
        CArchive ar(file.Fd(), CArchive::load);
        // Only the first kObjectListBytes bytes are loaded and searched, or fewer when the file is
        // shorter.
        content.resize(static_cast<size_t>(std::min<uint64_t>(ar.BytesLeft(), kObjectListBytes)));
        ar.Read(content.data(), content.size());
    } catch (const CArchiveException&) {
        return false;
    }
    // Built piece by piece: GCC 12 misreads the inlined "|" + string as an overlapping copy.
    std::string wanted(1, '|');
    // The separators on both sides make the match exact: "|12," is found neither in "|112," nor in
    // "|120,".
    wanted.append(std::to_string(id)).push_back(',');
    const size_t at = content.find(wanted);
    if (at == std::string::npos) return false;
    const size_t start = at + wanted.size();
    // An entry with no carriage return after it runs to the end of what was loaded.
    const size_t end = content.find('\r', start);
    *text = content.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Point files

std::string PointFileName(BRVScene* scene, int kind, double scale, int n) {
    const BRVDataSource* s = TextSource(scene);
    if (!s) return {};
    const std::string folder = s->folder, prefix = s->prefix;
    // The sign of the kind plays no part in the choice of file.
    kind = std::abs(kind);
    // A source with a zone has one file per kind, so `n` is ignored here; without a zone `n`
    // becomes part of the name.
    if (s->zone > 0) {
        switch (kind) {
        case kKindCity:
            return folder + prefix + "cities.bin";
        case kKindLake:
            return folder + prefix + "lnames.bin";
        case kKindShield: {
            // Shield files go by grid level. The scale is capped at 800, so a scale of 2000 takes
            // the same file as 800.
            const int level = GridLevelForScale(scene->currentSource, std::min(scale, 800.0));
            return folder + prefix + std::to_string(s->levels[level].levelId) + "S.bin";
        }
        default:
            return folder + prefix + "pnts.bin";
        }
    }
    const std::string number = std::to_string(n);
    switch (kind) {
    case kKindCity:
        return folder + "cities/" + prefix + "cities" + number + ".bin";
    case kKindLake:
        return folder + "lakename/" + prefix + "lakes" + number + ".bin";
    case kKindShield:
        return folder + "shields/" + prefix + "shields" + number + ".bin";
    default:
        return folder + "points/" + prefix + "points" + number + ".bin";
    }
}

void ListWindowTileKeys(const CurrentGridLevel& level, BRVTextWindow& w) {
    w.keys.clear();
    w.keyPos = 0;
    const int64_t tw = level.tileWidth, th = level.tileHeight;
    // Zero tile sizes would divide by zero below and keep the probe loops from advancing; the key
    // list is then left empty.
    if (tw <= 0 || th <= 0 || level.tileColumns <= 0) return;
    const int64_t x0 = w.box[0], y0 = w.box[1], x1 = w.box[2], y1 = w.box[3];
    // With tiles 100 wide and a window from 250 to 450, a row has room for 200 / 100 + 2 = 4 keys.
    // The product of both directions is capped at 65536 so that a huge window cannot grow the list
    // without end.
    const int64_t room =
        std::min<int64_t>(((x1 - x0) / tw + 2) * ((y1 - y0) / th + 2), int64_t(1) << 16);
    // Probes outside the level add nothing; their number is bounded as well.
    int64_t probes = 0;
    std::set<std::pair<int, int>> listed; // the keys so far, for the once-only test
    // Going on to one tile past the far edge catches the last tile. With tiles 100 wide from 0 and
    // a window from 290 to 310, probes fall at 289 and 389 and find both tiles; stopping at 310
    // would miss the second.
    for (int64_t y = y0 - 1; y < y1 + th; y += th) {
        for (int64_t x = x0 - 1; x < x1 + tw; x += tw) {
            if (static_cast<int64_t>(w.keys.size()) >= room || ++probes > (int64_t(1) << 18))
                return;
            int wrap = 0;
            const int key = TileKeyAtPoint(level, x, y, &wrap);
            int64_t b[4];
            if (key < 0 || !TileBounds(level, key, wrap, b)) continue;
            // The overshooting probes can hit tiles beyond the window, which are dropped here. A
            // tile that merely touches the window's edge stays.
            if (b[0] > x1 || b[2] < x0 || b[1] > y1 || b[3] < y0) continue;
            // A probe just below or west of a UTM level's origin keys into its first row or
            // column as well: a tile is listed once.
            if (listed.insert({key, wrap}).second) w.keys.push_back({key, wrap});
        }
    }
}

std::unique_ptr<BRVTextWindow> OpenPointFiles(BRVScene* scene, double x, double y, int kind,
                                              double scale, double size) {
    const BRVDataSource* s = TextSource(scene);
    // Null here, or at any later step, gives the caller no window, but a failure after the level
    // selection does not undo that selection.
    if (!s) return nullptr;
    auto w = std::make_unique<BRVTextWindow>();
    w->scene = scene;
    w->source = scene->currentSource;
    w->kind = std::abs(kind);
    w->x = x, w->y = y, w->scale = scale, w->size = size;
    w->file = std::make_unique<TileFileReader>();
    bool opened = false;
    if (s->zone > 0) {
        opened = w->file->Open(PointFileName(scene, kind, scale, 0));
    } else {
        // Numbered files are tried from the scene's current level key downwards, at most 64 names,
        // and the first that opens is taken. The result therefore depends on the level selected
        // before the call.
        for (int n = std::min(std::abs(scene->level.levelKey), 64); n >= 1 && !opened; --n)
            opened = w->file->Open(PointFileName(scene, kind, scale, n));
    }
    if (!opened || !w->file->ReadFooter(TileFooterKind::records, &w->footer)) return nullptr;
    // The keys in the file belong to the level named in its footer, so that level must be selected
    // before tiles are listed.
    if (!SelectGridLevelById(scene, w->footer.levelId)) return nullptr;
    // The window keeps its own copy, so its tile bounds stay right when the scene moves to another
    // level between items.
    w->level = scene->level;
    // `size` times `scale` is half the side of the box: size 10 at scale 50 reaches 500 base units
    // each way.
    const double half = size * scale;
    w->box[0] = std::llround(x - half);
    w->box[1] = std::llround(y - half);
    w->box[2] = std::llround(x + half);
    w->box[3] = std::llround(y + half);
    ListWindowTileKeys(w->level, *w);
    return w;
}

namespace {

// Loads the next record of the window's keys that fits its own counts; false at the end.
bool LoadNextRecord(BRVTextWindow& w, bool names) {
    const int headerBytes = names ? kNameHeaderBytes : kPointHeaderBytes;
    const int itemBytes = names ? kNameItemBytes : kPointItemBytes;
    // The key position moves on before the record is examined, so a missing or unfit record is
    // passed over once and never tried again.
    while (w.keyPos < w.keys.size()) {
        const auto [key, wrap] = w.keys[w.keyPos++];
        std::vector<uint8_t> record;
        if (!w.file->FindRecord(w.footer, key, &record, static_cast<size_t>(w.file->Size())))
            continue;
        if (record.size() < static_cast<size_t>(headerBytes)) continue;
        CArchive ar(record.data(), record.size());
        // The item count is the third 32-bit value of both record kinds, after 8 bytes.
        ar.Skip(8);
        // Three point items need 3 x 76 + 32 = 260 bytes. The size is worked out in 64 bits, since
        // a large count would overflow an int and pass the test.
        const int32_t count = ar.ReadInt32();
        // The record's own count must fit in its length; a record that does not is skipped.
        if (count < 0 ||
            int64_t(count) * itemBytes + headerBytes > static_cast<int64_t>(record.size()))
            continue;
        w.record = std::move(record);
        w.itemCount = count;
        w.itemPos = 0;
        w.handedFromRecord = 0;
        w.recordWrap = wrap;
        w.haveRecord = true;
        return true;
    }
    // With the flag down and the keys used up, further calls come back here and return false
    // again.
    w.haveRecord = false;
    return false;
}

// The key position already points past the loaded record, hence the minus one. Valid only after
// LoadNextRecord has returned true.
int64_t CurrentKeyBox(BRVTextWindow& w, int64_t box[4]) {
    const int key = w.keys[w.keyPos - 1].first;
    TileBounds(w.level, key, w.recordWrap, box);
    return key;
}

} // namespace

// The position is kept in the window, so each call goes on after the item handed out last and
// moves to the next record when one is used up.
bool NextPointItem(BRVTextWindow& w, TextItem* item) {
    if (!w.file) return false;
    for (;;) {
        if (!w.haveRecord || w.itemPos >= w.itemCount) {
            if (!LoadNextRecord(w, false)) return false;
        }
        int64_t box[4];
        CurrentKeyBox(w, box);
        while (w.itemPos < w.itemCount) {
            CArchive ar(w.record.data() + kPointHeaderBytes +
                            static_cast<size_t>(w.itemPos) * kPointItemBytes,
                        kPointItemBytes);
            // Advanced before the item is judged, so an item outside the box is not met again.
            ++w.itemPos;
            TextItem it;
            it.textId = ar.ReadInt32();
            it.symbol = ar.ReadInt16();
            const int flag = ar.ReadInt16();
            const int a = ar.ReadInt16(), b = ar.ReadInt16();
            uint8_t inlineText[kPointTextBytes];
            ar.Read(inlineText, sizeof inlineText);
            it.text = Bounded(inlineText, kPointTextBytes);
            // A negative symbol makes a shield whatever the text or flag. A flag of 1 marks a text
            // point even with no inline text, whose text is then looked up by id or symbol.
            it.kind = it.symbol < 0                     ? kKindShield
                      : (!it.text.empty() || flag == 1) ? kKindPointText
                                                        : kKindPoint;
            // Offsets are ten-thousandths of the tile: 2500 in a tile from 1000 to 5000 gives 1000
            // + 0.25 x 4000 = 2000.
            PlaceInTile(box, a, b, &it.x, &it.y);
            if (!InBox(w.box, it.x, it.y)) continue;
            *item = std::move(it);
            return true;
        }
    }
}

bool NextCityOrLakeItem(BRVTextWindow& w, TextItem* item) {
    if (!w.file) return false;
    TileStores* st = w.scene ? Stores(w.scene) : nullptr;
    // Without stores the two limits are set so wide that they filter nothing.
    const int rankStep = st ? st->nameRankStep : INT_MAX;
    const int minValue = st ? st->minNameValue : INT_MIN;
    for (;;) {
        // A record is also left once it has handed out `rankStep` names, which keeps one crowded
        // tile from supplying them all. A step of zero or less yields no names.
        if (!w.haveRecord || w.itemPos >= w.itemCount || w.handedFromRecord >= rankStep) {
            if (!LoadNextRecord(w, true)) return false;
        }
        int64_t box[4];
        CurrentKeyBox(w, box);
        while (w.itemPos < w.itemCount && w.handedFromRecord < rankStep) {
            CArchive ar(w.record.data() + kNameHeaderBytes +
                            static_cast<size_t>(w.itemPos) * kNameItemBytes,
                        kNameItemBytes);
            ++w.itemPos;
            TextItem it;
            it.value = ar.ReadInt32();
            const int type = ar.ReadInt16();
            const int length = ar.ReadInt16();
            const int a = ar.ReadInt16(), b = ar.ReadInt16();
            char number[2];
            ar.Read(number, 2);
            ar.Skip(2);
            uint8_t text[kNameTextBytes];
            ar.Read(text, sizeof text);
            // The text is not terminated in the file: its length is bounded by its field.
            it.text.assign(reinterpret_cast<const char*>(text),
                           static_cast<size_t>(std::clamp(length, 0, kNameTextBytes)));
            // The length is first clamped to the field, so 100 becomes 68 and -1 becomes 0; the
            // text is then cut at a zero byte if one comes earlier.
            it.text = Bounded(reinterpret_cast<const uint8_t*>(it.text.data()), it.text.size());
            // The two characters have no terminator, so they are copied into a string before atoi
            // reads them.
            it.number = std::atoi(std::string(number, 2).c_str());
            // Type 1 becomes 11, a city, and type 2 becomes 12, a lake.
            it.kind = type + 10;
            PlaceInTile(box, a, b, &it.x, &it.y);
            // Ending the record here relies on its items being sorted by falling value. Negative
            // values are exempt from the threshold and do not end the record.
            if (it.value >= 0 && it.value < minValue) {
                w.itemPos = w.itemCount; // the rest is smaller still
                break;
            }
            if (it.kind != w.kind || !InBox(w.box, it.x, it.y)) continue;
            // Counted only after the kind and box tests, so rejected names do not use up the
            // record's share.
            ++w.handedFromRecord;
            *item = std::move(it);
            return true;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Text window

std::unique_ptr<BRVTextWindow> OpenTextWindow(BRVScene* scene, double x, double y, int kind,
                                              double scale, double size) {
    // No file is opened yet; the first NextTextItem call does that.
    if (!TextSource(scene)) return nullptr;
    auto w = std::make_unique<BRVTextWindow>();
    w->scene = scene;
    w->source = scene->currentSource;
    w->kind = std::abs(kind);
    w->x = x, w->y = y, w->scale = scale, w->size = size;
    return w;
}

namespace {

// The depth near the point on the level for the window's scale: kind 1 for a single depth
// (nearest ring first), else kind 2 for a band under the point.
bool FindDepthNearPoint(BRVTextWindow& w, TextItem* out) {
    BRVScene* scene = w.scene;
    const BRVDataSource* s = TextSource(scene);
    if (!s) return false;
    const int level = GridLevelForScale(w.source, w.scale);
    // Levels below the source's first depth level are not searched, and the scene's level is then
    // left as it was.
    if (level < s->firstDepthLevel) return false;
    SelectGridLevel(scene, level);
    const CurrentGridLevel L = scene->level;
    int wrap = 0;
    const int key = TileKeyAtPoint(L, std::llround(w.x), std::llround(w.y), &wrap);
    int64_t box[4];
    if (key < 0 || !TileBounds(L, key, wrap, box)) return false;
    const double cellW = double(box[2] - box[0]) / kTileCellsAcross;
    const double cellH = double(box[3] - box[1]) / kTileCellsAcross;
    if (cellW <= 0 || cellH <= 0) return false;
    // Cell under the point: with the tile's west edge at 1000 and cells 10 wide, x = 1057 falls in
    // column 5.
    const int col = static_cast<int>((w.x - box[0]) / cellW);
    const int row = static_cast<int>((w.y - box[1]) / cellH);
    // The search reaches half as far as the point box: size 10 at scale 50 with cells 100 wide
    // gives 500 / 100 / 2 = 2.5, cut to 2 rings.
    const int rings =
        std::clamp(static_cast<int>(w.size * w.scale / cellW / 2.0), 0, kTileCellsAcross);
    TextItem band;
    bool haveBand = false;
    // Shared by all letters: a later file replaces the depth only with one on a strictly nearer
    // ring, so on a tie the earlier letter stays.
    int bestRing = INT_MAX;
    TextItem best;
    // One buffer is reused for every letter and released on each way out.
    std::unique_ptr<uint8_t, void (*)(uint8_t*)> tile(NewDecodedTile(), FreeDecodedTile);
    if (!tile) return false;
    for (char letter = 'A'; letter <= LastTextLetter(*s) && bestRing > 0; ++letter) {
        TileFileReader file;
        TileFileFooter footer;
        if (!file.Open(TileFileName(s->folder, s->prefix, s->levels[level].levelId, letter)) ||
            !file.ReadFooter(TileFooterKind::grid, &footer))
            continue;
        std::vector<uint8_t> payload;
        const size_t cap = kDecodedRecordCapacity;
        // Packed data that does not compress can be longer than its plain form, so the limit lies
        // somewhat above the decoded capacity.
        if (!file.FindRecord(footer, key, &payload, cap + cap / 16 + 67)) continue;
        const size_t n =
            DecompressTile(payload.data(), payload.size(), TileRecord(tile.get()), cap);
        if (n == 0) continue;
        // The buffer may still hold the previous letter's tile; clearing the rest keeps its cells
        // from showing through a shorter record.
        std::memset(TileRecord(tile.get()) + n, 0, cap - n);
        // The label formatter is given the whole decoded tile, so its header is filled in here,
        // with the cell pointer leading into the same buffer.
        DecodedTileHeader* h = TileHeader(tile.get());
        h->width = h->height = kTileCellsAcross;
        h->key = key;
        std::memcpy(h->palette, TileRecord(tile.get()) + kTileRecordPaletteOffset,
                    sizeof h->palette);
        h->cells = TileRecord(tile.get()) + kTileRecordCellsOffset;
        // Returns true only when it has stored a nearer single depth. The formatter's results run
        // opposite to the item kinds: its 2 becomes kKindDepth, which is 1, and its 1 becomes
        // kKindBand, which is 2.
        auto probe = [&](int c, int r, int ring) {
            std::string text;
            const int kind = FormatDepthRangeLabel(scene, tile.get(), c, r, nullptr, &text);
            if (kind == 2 && ring < bestRing) {
                bestRing = ring;
                best = TextItem{};
                best.kind = kKindDepth;
                best.key = key;
                // A depth is placed at its cell's centre: column 5 of 10-wide cells from 1000
                // gives 1055.
                best.x = std::llround(box[0] + (c + 0.5) * cellW);
                best.y = std::llround(box[1] + (r + 0.5) * cellH);
                best.text = text;
                return true;
            }
            // A band counts only for the cell under the point, and the first letter that has one
            // keeps it. It is placed at the point itself.
            if (kind == 1 && ring == 0 && !haveBand) {
                haveBand = true;
                band = TextItem{};
                band.kind = kKindBand;
                band.key = key;
                band.x = std::llround(w.x);
                band.y = std::llround(w.y);
                band.text = text;
            }
            return false;
        };
        // No ring is nearer than 0, so this ends the search over the letters too.
        if (probe(col, row, 0)) break;
        // Only rings nearer than the best so far are worth probing.
        for (int d = 1; d <= rings && d < bestRing; ++d) {
            bool found = false;
            for (int dy = -d; dy <= d && !found; ++dy)
                for (int dx = -d; dx <= d && !found; ++dx)
                    if (std::max(std::abs(dx), std::abs(dy)) == d)
                        found = probe(col + dx, row + dy, d);
            // Leaves the rings of this letter only; the next letters may still hold a nearer
            // depth.
            if (found) break;
        }
    }
    // A single depth on any ring wins over a band right under the point.
    if (bestRing != INT_MAX) {
        *out = best;
        return true;
    }
    if (haveBand) {
        *out = band;
        return true;
    }
    return false;
}

} // namespace

bool NextTextItem(BRVTextWindow& w, TextItem* item, size_t room) {
    if (w.first) {
        w.first = false;
        TextItem depth;
        // Must come before the point files: it can select the level for the window's scale, and
        // OpenPointFiles starts its numbered names from the scene's level key.
        const bool found = FindDepthNearPoint(w, &depth);
        if (auto points = OpenPointFiles(w.scene, w.x, w.y, w.kind, w.scale, w.size)) {
            // The new window replaces this one whole, and its flag starts out true; left so, the
            // next call would search for the depth again.
            points->first = false;
            const int kind = w.kind;
            w = std::move(*points);
            w.kind = kind;
        }
        // Set after the move, which would overwrite it.
        w.pointsOpened = true;
        if (found) {
            if (depth.text.size() > room) depth.text.resize(room);
            *item = std::move(depth);
            return true;
        }
    }
    // Without a point file the depth, if any, was the only item.
    if (!w.file) return false;
    TextItem it;
    const bool got = w.kind == kKindLake || w.kind == kKindCity ? NextCityOrLakeItem(w, &it)
                                                                : NextPointItem(w, &it);
    if (!got) return false;
    // Sources are tried in order: inline text, the text file by id, then the object list by
    // symbol. If none has a text, the item is still handed out with an empty one.
    if (it.text.empty() && it.textId >= 0) {
        if (auto text = GetItemText(w.scene, &it)) it.text = *text;
    }
    // Shields carry negative symbols, so the list is searched by magnitude.
    if (it.text.empty()) ReadObjectText(w.source, std::abs(it.symbol), &it.text);
    if (it.text.size() > room) it.text.resize(room);
    *item = std::move(it);
    return true;
}

void CloseTextWindow(std::unique_ptr<BRVTextWindow>& window) {
    // The null item closes the shared text file, also for other windows, which reopen it at their
    // next lookup. With a null window the file is left as it is.
    if (window) GetItemText(window->scene, nullptr);
    window.reset();
}

// ---------------------------------------------------------------------------------------------
// Contour texts

bool OpenContourTextFile(BRVScene* scene, char letter, const int64_t window[4]) {
    TileStores* st = Stores(scene);
    const BRVDataSource* s = TextSource(scene);
    if (!st || !s) return false;
    // Dropped before anything can fail, so after a failed open NextContourTextRecord returns false
    // and does not go on with the old file.
    st->textFile.reset();
    auto file = std::make_unique<TileFileReader>();
    TileFileFooter footer;
    if (!file->Open(ContourTextFileName(s->folder, s->prefix, letter)) ||
        !file->ReadFooter(TileFooterKind::records, &footer))
        return false;
    if (!SelectGridLevelById(scene, footer.levelId)) return false;
    st->textFile = std::move(file);
    st->textFooter = footer;
    st->textLetter = letter;
    std::copy(window, window + 4, st->textWindow);
    // The walk starts one tile before the window's lower corner. The tile size is that of the
    // level selected above, so this cannot move ahead of the selection.
    st->textX = window[0] - scene->level.tileWidth;
    st->textY = window[1] - scene->level.tileHeight;
    st->textSteps = 0;
    return true;
}

void CloseContourTextFile(BRVScene* scene) {
    if (TileStores* st = scene->tileCache.stores) st->textFile.reset();
}

bool NextContourTextRecord(BRVScene* scene, int* key, std::vector<uint8_t>* record) {
    TileStores* st = scene->tileCache.stores;
    if (!st || !st->textFile) return false;
    // The walk reads the scene's current level on each call, so the level selected at opening has
    // to stay selected until the walk is over.
    const CurrentGridLevel& L = scene->level;
    if (L.tileWidth <= 0 || L.tileHeight <= 0) return false;
    const int64_t* window = st->textWindow;
    // Bounds the steps of the whole walk, not of one call. A window 10 tiles by 5 allows 4 x 13 x
    // 8 + 64 = 480, after which the walk ends even if jumps bring it no further.
    const int64_t maxSteps = 4 * ((window[2] - window[0]) / L.tileWidth + 3) *
                                 ((window[3] - window[1]) / L.tileHeight + 3) +
                             64;
    while (++st->textSteps <= maxSteps) {
        int k = -1, wrap = 0;
        int64_t box[4];
        if (!StepWalk(L, window, &st->textX, &st->textY, &k, &wrap, box)) return false;
        std::vector<uint8_t> stored;
        // An arena entry has a 12-byte head with the record's length at byte 8; a shorter entry is
        // ignored and the file is read.
        if (FindArenaRecord(scene, k, st->textLetter, &stored) && stored.size() >= 12) {
            CArchive ar(stored.data() + 8, 4);
            // The stored length is held to the bytes really present, so the copy cannot run past
            // the entry.
            const size_t n = std::min<size_t>(ar.ReadUInt32(), stored.size() - 12);
            record->assign(stored.begin() + 12, stored.begin() + 12 + static_cast<ptrdiff_t>(n));
            *key = k;
            return true;
        }
        std::vector<uint8_t> payload;
        int32_t next = -1;
        if (FindRecordOrNext(*st->textFile, st->textFooter, k, &payload,
                             static_cast<size_t>(st->textFile->Size()), &next) != 1) {
            // When the tile has no record, the walk jumps to the next key the file does have; a
            // negative one means there is none left.
            if (next < 0) return false;
            JumpToKey(L, window, next, wrap, &st->textX, &st->textY);
            continue;
        }
        // Kept as key, letter, three zero bytes, the record's length, then the record.
        std::vector<uint8_t> entry(12 + payload.size(), 0);
        const uint32_t n = static_cast<uint32_t>(payload.size());
        // Lowest byte first: key 258 is stored as 2, 1, 0, 0.
        for (int i = 0; i < 4; ++i) {
            entry[i] = static_cast<uint8_t>(uint32_t(k) >> (8 * i));
            entry[8 + i] = static_cast<uint8_t>(n >> (8 * i));
        }
        entry[4] = static_cast<uint8_t>(st->textLetter);
        std::copy(payload.begin(), payload.end(), entry.begin() + 12);
        // The entry holds its own copy of the record, so the payload can be moved to the caller
        // afterwards.
        StoreArenaRecord(scene, entry.data(), static_cast<int>(entry.size()));
        *record = std::move(payload);
        *key = k;
        return true;
    }
    return false;
}

} // namespace scenovar
