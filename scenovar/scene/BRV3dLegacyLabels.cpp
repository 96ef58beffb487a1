// The label overlay of a legacy 2D frame.
#include "scenovar/scene/BRV3dLegacyLabels.h"

#include "scenovar/data/chart_points.h"
#include "scenovar/data/chart_texts.h"
#include "scenovar/data/data_sources.h"
#include "scenovar/data/frame_tiles.h"
#include "scenovar/data/label_settings.h"
#include "scenovar/data/tile_file.h"
#include "scenovar/scene/BRV3dCreateScene.h"
#include "scenovar/scene/LoadBRVTileData.h"
#include "scenovar/scene/geometry.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace scenovar {

namespace {

// Capacity of one cache slot, allocated whole on the slot's first append; kCacheAppend returns 0
// once a slot holds this many.
constexpr int kCachedLabelsPerSlot = 256;
// Bounds the list of held-back labels within one frame; a label held back after the list is full
// is dropped for that frame.
constexpr size_t kMaxDeferredLabels = 65536;
// Longest item text in bytes; ItemText cuts whatever goes beyond it.
constexpr int kItemTextRoom = 1023;
// The shield symbol that ignores kShieldScaleLimit. It is also the kind that the table loop draws
// in white and three sizes larger.
constexpr int kShieldAnyScale = 5001;
constexpr double kShieldScaleLimit = 500.0;
constexpr int32_t kWhite = 0xFFFFFF;

// The colour the text batch was last switched to (0xRRGGBB), shared by every scene.
int32_t g_batchColour = -1;
// Atomic because the hook can be exchanged while a frame is being composed; the composer loads it
// anew for each record.
std::atomic<LabelRecordHook> g_recordHook{nullptr};

// Polled after each record or item, so that composing ends soon after a removal begins.
// ComposeLegacyLabels then clears the tile cache and returns 0.
bool Removing() {
    return g_sourcesBeingRemoved.load() != 0;
}

// Halves go away from zero on both sides: 2.5 gives 3 and -2.5 gives -3, so offsets left and right
// of an anchor round symmetrically.
int64_t RoundHalfAwayL(double v) {
    return static_cast<int64_t>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5));
}

// 0xRRGGBB to the batch's order (red in the low byte).
int32_t BatchOrder(int32_t rgb) {
    // Swaps the outer bytes and keeps green: 0x112233 becomes 0x332211. Applying it twice gives
    // the input back.
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

// The flush happens only on a change of colour, so consecutive labels of one colour stay in the
// same batch. The new colour is noted after the flush has been given it.
void SwitchBatchColour(BRVScene* s, int32_t colour) {
    if (colour == g_batchColour) return;
    FlushTextBatch(s, 1, BatchOrder(colour));
    g_batchColour = colour;
}

// Base coordinates to the text batch's pixels (y down from the top).
void BaseToPixel(const BRVScene* s, double x, double y, double* px, double* py) {
    // Without view transforms the base coordinates count as pixels already and only y is flipped:
    // y 10 in a frame 600 high becomes 590.
    double sx = x, sy = y;
    if (s->hasViewTransforms) ApplyTransform(s->baseToScreen, x, y, &sx, &sy);
    *px = sx;
    *py = s->height - sy;
}

// Null for an index out of range or a free entry; the composer then skips each group of labels
// that needs a source.
const BRVDataSource* LabelSource(const BRVScene* s) {
    if (s->currentSource < 0 || s->currentSource >= kMaxDataSources) return nullptr;
    const BRVDataSource& src = Sources().sources[s->currentSource];
    return src.kind == kSourceFree ? nullptr : &src;
}

// Fills w as least x, least y, greatest x, greatest y, the order PlaceContourLabel tests. The
// rotation is set before the window is taken, and a unit size that is not positive counts as 1.
void ViewWindow(const BRVScene* s, int width, int height, double cx, double cy, int64_t w[4]) {
    ViewFrame v;
    v.centreX = cx;
    v.centreY = cy;
    v.unitsPerPixel = s->baseUnitsPerPixel > 0.0 ? s->baseUnitsPerPixel : 1.0;
    v.width = width;
    v.height = height;
    v.SetRotation(s->rotation);
    v.Window(w, 0);
}

// A label's box in base coordinates around (x, y), measured at its size and widened by 2.
void LabelBox(BRVScene* s, int font, const std::string& text, int size, int64_t x, int64_t y,
              int64_t box[4]) {
    // Pixel y runs down and base y runs up, so the lower pixel edge px[3] gives the lower base
    // edge box[1]. With 2 units a pixel and px {-10, -4, 10, 4}, a label at (100, 50) gets the box
    // 78, 40, 122, 60.
    int px[4] = {};
    MeasureText(s, font, text.data(), static_cast<int>(text.size()), 0, 0, float(size), px);
    const double unit = s->baseUnitsPerPixel > 0.0 ? s->baseUnitsPerPixel : 1.0;
    box[0] = x + RoundHalfAwayL(px[0] * unit) - 2;
    box[1] = y - RoundHalfAwayL(px[3] * unit) - 2;
    box[2] = x + RoundHalfAwayL(px[2] * unit) + 2;
    box[3] = y - RoundHalfAwayL(px[1] * unit) + 2;
}

// Tries three places in turn: the text in the item, the text its textId refers to, and the object
// text under the symbol number without its sign. The result can still be empty, and the callers
// skip such items.
std::string ItemText(BRVScene* s, const TextItem& item) {
    std::string text = item.text;
    if (text.empty() && item.textId >= 0) {
        if (auto t = GetItemText(s, &item)) text = *t;
    }
    if (text.empty()) ReadObjectText(s->currentSource, std::abs(item.symbol), &text);
    if (text.size() > size_t(kItemTextRoom)) text.resize(kItemTextRoom);
    return text;
}

// A label held back in the first placing, copied because the gathered list and the record buffer
// are gone when it is drawn. Slot and record are kept together so that kCacheAppend can tell
// whether the slot still belongs to the record; slot -1 means none was free.
struct DeferredContourLabel {
    int slot = -1;
    int record = -1;
    int64_t x = 0, y = 0;
    int16_t angle = 0;
    int16_t characters = 0;
    char text[8] = {};
};

// The count is held to 7 so that the closing zero still fits behind the characters.
CachedContourLabel ToCached(const char* text, int count, int64_t x, int64_t y, int angle) {
    CachedContourLabel l{};
    l.x = static_cast<int32_t>(x);
    l.y = static_cast<int32_t>(y);
    l.angle = static_cast<int16_t>(angle);
    l.characters = static_cast<int16_t>(std::clamp(count, 0, 7));
    std::memcpy(l.text, text, size_t(l.characters));
    l.text[l.characters] = 0;
    return l;
}

// Puts a cached record's labels through PlaceContourLabel again instead of copying them to the
// screen, since window, water offset and contour step may have changed since they were stored.
// Marking the slot as used keeps it from being freed at the end of the frame, even if none of its
// labels is shown.
void ReplaceCachedLabels(LabelComposition& c, int slot, int size, int style) {
    ContourLabelSlot& s = c.scene->labelCache[slot];
    s.usedThisFrame = 1;
    for (int i = 0; i < s.count && s.labels; ++i) {
        const CachedContourLabel& l = s.labels[i];
        PlaceContourLabel(c, l.text, l.characters, l.x, l.y, l.angle, size, style, false, 3);
    }
}

} // namespace

// Returns the hook that was set before, so a caller can put it back; null turns the calls off.
LabelRecordHook SetLabelRecordHook(LabelRecordHook hook) {
    return g_recordHook.exchange(hook);
}

// A slot is occupied exactly when its labels pointer is set, and the cache owns that array. The
// find operations return a slot or -1, append returns 1 if the label was stored and 0 if not, the
// others return 0. A null scene or an unknown operation gives -1.
int ContourLabelCacheOp(BRVScene* s, int op, int record, int slot, const CachedContourLabel* label,
                        int* firstFree) {
    if (!s) return -1;
    switch (op) {
    case kCacheClearUsed:
        for (ContourLabelSlot& e : s->labelCache) e.usedThisFrame = 0;
        return 0;
    case kCacheFind:
    case kCacheLookUp: {
        if (firstFree) *firstFree = -1;
        int found = -1;
        // Goes on after a match, so firstFree is the lowest empty slot whichever comes first, or
        // -1 if the cache is full.
        for (int i = 0; i < kLabelCacheSlots; ++i) {
            const ContourLabelSlot& e = s->labelCache[i];
            if (!e.labels) {
                if (firstFree && *firstFree < 0) *firstFree = i;
                continue;
            }
            if (found < 0 && e.record == record) found = i;
        }
        return found;
    }
    case kCacheAppend: {
        if (slot < 0 || slot >= kLabelCacheSlots || !label) return 0;
        ContourLabelSlot& e = s->labelCache[slot];
        // The slot a record noted may have gone to another record meanwhile.
        if (e.labels && e.record != record) return 0;
        // The array is made only when a record has a label to store. If the allocation fails the
        // slot stays empty and can be offered again.
        if (!e.labels) {
            e.labels = static_cast<CachedContourLabel*>(
                std::calloc(kCachedLabelsPerSlot, sizeof(CachedContourLabel)));
            if (!e.labels) return 0;
            e.count = 0;
        }
        e.record = record;
        // Without this mark a slot filled in this frame would be freed by kCacheFreeUnused at the
        // end of the same frame.
        e.usedThisFrame = 1;
        if (e.count >= kCachedLabelsPerSlot) return 0;
        e.labels[e.count++] = *label;
        return 1;
    }
    case kCacheFreeUnused:
    case kCacheFreeAll:
        for (ContourLabelSlot& e : s->labelCache) {
            // Freeing the unused drops the records this frame neither replayed nor filled, which
            // makes room for new ones; kCacheFreeAll ignores the mark.
            if (op == kCacheFreeUnused && e.usedThisFrame) continue;
            std::free(e.labels);
            e.labels = nullptr;
            e.count = 0;
            e.record = -1;
        }
        return 0;
    default:
        return -1;
    }
}

void DrawLegacyLabelText(LabelComposition& c, const char* text, int length, int64_t x, int64_t y,
                         int angle, int size, int32_t colour, int style) {
    BRVScene* s = c.scene;
    // Noted before the test for a text batch, so the composition lists the label even when the
    // scene cannot draw text.
    c.drawn.push_back({std::string(text, size_t(length)), x, y, colour});
    if (!s->text) return;
    SwitchBatchColour(s, colour);
    double px = 0, py = 0;
    BaseToPixel(s, double(x), double(y), &px, &py);
    // A frame text scale of zero or less counts as 1; size 12 at scale 1.5 asks for 18.
    const float wanted = static_cast<float>(size * (s->frameTextScale > 0 ? s->frameTextScale : 1));
    AddTextToBatch(s, style, text, length, RoundHalfAway(px), RoundHalfAway(py), angle * 10, 1,
                   wanted, 0);
}

// Returns 0 for a label not shown, 1 for one drawn and 2 for one held back, which only pass 1 can
// give. The caller decides whether a held-back label is tried again.
int PlaceContourLabel(LabelComposition& c, const char* text, int count, int64_t x, int64_t y,
                      int angle, int size, int style, bool forced, int pass) {
    BRVScene* s = c.scene;
    if (!s || !text) return 0;
    // Labels exactly on the window's edge still count as inside.
    if (x < c.window[0] || x > c.window[2] || y < c.window[1] || y > c.window[3]) return 0;
    if (count < 1 || count > 7) return 0;
    const std::string t(text, size_t(count));
    // Compared as text before the water offset is added, so an offset cannot turn the zero contour
    // into a label.
    if (t == "0") return 0;
    const int number = std::atoi(t.c_str());
    const int step = s->depthContourVisibility;
    int value = number + Globals().waterOffset;
    // With offset 2 and step 5 the text "18" becomes 20 and is shown, while "17" becomes 19 and is
    // dropped. The test for step 0 must stay before the remainder, which would otherwise divide by
    // zero.
    if (value < 1 || step == 0 || value % step != 0) return 0;
    // Stands before the grid test, so a held-back label has not yet been checked for collisions;
    // that happens when it is placed again.
    if (pass == 1 && HoldsBackContourLabel(value, number, c.quarterUnits)) return 2;
    value = std::max(value, 0);
    // Forced labels skip the collision grid altogether.
    if (!forced && IsLabelCellBlocked(c.grid, c.window, value, x, y, pass)) return 0;
    const std::string shown = FormatContourValue(value, c.quarterUnits);
    const int labelColourDepth = Globals().hazardDepth;
    // With a hazard depth of 10, a value of 11 takes its depth colour and 10 the fixed label
    // colour. A hazard depth of zero or less gives every label the fixed colour.
    const int32_t colour = labelColourDepth > 0 && value > labelColourDepth
                               ? DepthColour(s, value)
                               : Globals().packedColours[kColourDepthLabels];
    DrawLegacyLabelText(c, shown.c_str(), static_cast<int>(shown.size()), x, y, angle, size, colour,
                        style);
    return 1;
}

// Depth labels and bitmap symbols are drawn as they are read, whereas texts, names and shields are
// first collected in one table and drawn at the end. Returns 1 when finished, also for a null
// scene, and 0 when a source removal cut the work short. Without an out argument the composition
// is kept locally and thrown away.
int ComposeLegacyLabels(BRVScene* s, int width, int height, double centreX, double centreY,
                        int resolutionIndex, int density, double scale, LabelComposition* out) {
    LabelComposition local;
    LabelComposition& c = out ? *out : local;
    c.scene = s;
    c.drawn.clear();
    if (!s) return 1;
    const BRVDataSource* src = LabelSource(s);
    // Clamped because the settings are indexed with it before src is tested.
    const int si = std::clamp(s->currentSource, 0, kMaxDataSources - 1);
    const SourceLabelSettings& set = LabelSettings();
    // Put back after each group of files, because later groups take their tile sizes from
    // s->level.
    const CurrentGridLevel savedLevel = s->level;
    TileStores* st = Stores(s);
    c.quarterUnits = src && src->metricEncoded;

    int64_t view[4];
    ViewWindow(s, width, height, centreX, centreY, view);
    std::copy(view, view + 4, c.window);
    // 100/256 of a tile's width, the fraction cut off: a tile 2560 wide gives 1000.
    const int64_t tolerance = static_cast<int64_t>(100.0 * s->level.tileWidth / 256.0);
    bool stopped = false;

    // Depth labels.
    const int limit = set.contourLabelScaleLimit[si];
    if (src && s->depthContourVisibility != 0 && density != 0 && st && st->contourLabels &&
        scale < limit) {
        // The margin is the tile width noted by the record loop below, so here it still comes from
        // earlier reading. A margin of 1000 widens the window by 1500 on each side.
        const int64_t widen = RoundHalfAwayL(1.5 * s->labelMargin);
        const int64_t wide[4] = {view[0] - widen, view[1] - widen, view[2] + widen,
                                 view[3] + widen};
        // The loop below runs twice either way; 3 only means that held-back labels get a further
        // try afterwards. With a limit of 100 that needs the first resolution and a scale below
        // 50.
        const int passes = resolutionIndex == 0 && scale < limit / 2.0 ? 3 : 2;
        std::vector<DeferredContourLabel> deferred;
        c.grid = MakeCollisionGrid(wide, density);
        ContourLabelCacheOp(s, kCacheClearUsed);
        const int size = set.contourLabelSize[si], style = set.contourLabelStyle[si];
        // A last letter outside A to Z leaves just file A to be tried.
        const char last = src->lastLetter >= 'A' && src->lastLetter <= 'Z' ? src->lastLetter : 'A';
        // Pass 0 only replays cached records, so their labels come before newly gathered ones.
        // Pass 1 reads the files again and gathers the records that are not cached.
        for (int pass = 0; pass < 2 && !stopped; ++pass) {
            for (char letter = 'A'; letter <= last && !stopped; ++letter) {
                std::copy(wide, wide + 4, c.window);
                if (!OpenContourTextFile(s, letter, wide)) continue;
                int key = 0;
                std::vector<uint8_t> record;
                while (!stopped && NextContourTextRecord(s, &key, &record)) {
                    int64_t box[4];
                    if (TileBounds(s->level, key, 0, box)) {
                        s->labelMargin = static_cast<int>(box[2] - box[0]);
                        // A record whose tile reaches over the widened window is neither replayed
                        // nor gathered here, though the hook and the removal check below still see
                        // it.
                        const bool inside = box[0] >= wide[0] && box[1] >= wide[1] &&
                                            box[2] <= wide[2] && box[3] <= wide[3];
                        int firstFree = -1;
                        const int slot = inside ? ContourLabelCacheOp(s, kCacheFind, key, -1,
                                                                      nullptr, &firstFree)
                                                : -1;
                        if (inside && slot >= 0) {
                            // In pass 0 cached labels must lie in the view itself; pass 1 replays
                            // them over the widened window. The wide window is put back afterwards
                            // for the records that follow.
                            if (pass == 0) std::copy(view, view + 4, c.window);
                            ReplaceCachedLabels(c, slot, size, style);
                            std::copy(wide, wide + 4, c.window);
                        } else if (inside && pass == 1) {
                            for (const GatheredContourLabel& l :
                                 GatherContourLabels(record.data(), record.size(), box)) {
                                const int r = PlaceContourLabel(c, l.text, l.count, l.x, l.y,
                                                                l.angle, size, style, l.forced, 1);
                                if (r == 2 && passes == 3 && deferred.size() < kMaxDeferredLabels) {
                                    DeferredContourLabel d;
                                    // The slot is only noted, not reserved. If all labels of
                                    // record 7 are held back, slot 3 stays empty and record 9 may
                                    // fill it; the labels of record 7 are then still drawn later,
                                    // but the append refuses them.
                                    d.slot = firstFree;
                                    d.record = key;
                                    d.x = l.x;
                                    d.y = l.y;
                                    d.angle = static_cast<int16_t>(l.angle);
                                    d.characters = static_cast<int16_t>(l.count);
                                    std::memcpy(d.text, l.text, sizeof d.text);
                                    deferred.push_back(d);
                                } else if (r == 1 && firstFree >= 0) {
                                    // Stores the text as gathered, without the water offset, so
                                    // that a replay applies the offset in force by then.
                                    const CachedContourLabel cached =
                                        ToCached(l.text, l.count, l.x, l.y, l.angle);
                                    ContourLabelCacheOp(s, kCacheAppend, key, firstFree, &cached);
                                }
                            }
                        }
                    }
                    // Called for every record read, in both passes, whether or not it gave a
                    // label.
                    if (LabelRecordHook hook = g_recordHook.load()) hook(key);
                    if (Removing()) stopped = true;
                }
                CloseContourTextFile(s);
            }
        }
        // Placed last and as pass 0, so they are not held back again but yield to the labels
        // already in the grid.
        for (const DeferredContourLabel& d : deferred) {
            if (stopped) break;
            if (PlaceContourLabel(c, d.text, d.characters, d.x, d.y, d.angle, size, style, false,
                                  0) == 1 &&
                d.slot >= 0) {
                const CachedContourLabel cached = ToCached(d.text, d.characters, d.x, d.y, d.angle);
                ContourLabelCacheOp(s, kCacheAppend, d.record, d.slot, &cached);
            }
        }
        c.grid = LabelCollisionGrid{};
        // Must follow the deferred labels, whose appends may be the only thing that marks a slot
        // as used.
        ContourLabelCacheOp(s, kCacheFreeUnused);
        std::copy(view, view + 4, c.window);
        s->level = savedLevel;
    }

    const double windowScale = scale > 0.0 ? scale : 1.0;
    // Half the longer side of the view, divided by the scale: a view of 8000 by 6000 at scale 2
    // gives 2000.
    const double half = std::max(view[2] - view[0], view[3] - view[1]) / 2.0 / windowScale;

    // Bitmap symbols.
    if (src && resolutionIndex == 0 && !stopped && scale < set.symbolScaleLimit[si]) {
        if (auto w = OpenPointFiles(s, centreX, centreY, -kKindPoint, windowScale, half)) {
            TextItem item;
            while (!stopped && NextPointItem(*w, &item)) {
                // Without a display the items are still read but nothing is drawn.
                if (item.kind == kKindPoint && s->eglDisplay)
                    DrawBitmapSymbol(s, item.symbol, double(item.x), double(item.y));
                stopped = Removing();
            }
        }
        s->level = savedLevel;
    }

    FrameLabelTable table = MakeFrameLabelTable(width, height, tolerance);
    const bool utm = src && src->zone > 0;
    // Adds the names of one kind to the table. The caller sets nameRankStep and minNameValue in
    // the stores before each call.
    auto addNames = [&](int kind, const TextStyle& style, bool ascii) {
        if (auto w = OpenPointFiles(s, centreX, centreY, kind, windowScale, half)) {
            TextItem item;
            while (!stopped && NextCityOrLakeItem(*w, &item)) {
                stopped = Removing();
                if (item.kind != kind) continue;
                std::string text = ItemText(s, item);
                if (ascii) text = ToUsAscii(text);
                if (text.empty()) continue;
                // Sources with a zone above 0 use the configured text size; for the others the
                // item's value is the size.
                const int size = utm ? style.size[si] : item.value;
                int64_t box[4];
                LabelBox(s, style.font[si], text, size, item.x, item.y, box);
                AddFrameLabel(table, box, text.c_str(), int(text.size()), 0, item.value, size,
                              style.colour[si], style.shadowColour[si], style.font[si]);
            }
        }
        s->level = savedLevel;
    };

    if (src && !stopped) {
        // Chart texts.
        if (resolutionIndex == 0 && scale < set.chartTextScaleLimit[si]) {
            if (auto w = OpenPointFiles(s, centreX, centreY, kKindPointText, windowScale, half)) {
                TextItem item;
                while (!stopped && NextPointItem(*w, &item)) {
                    stopped = Removing();
                    if (item.kind != kKindPointText) continue;
                    const std::string text = ItemText(s, item);
                    if (text.empty()) continue;
                    const TextStyle& ts = set.chartText;
                    int64_t box[4];
                    LabelBox(s, ts.font[si], text, ts.size[si], item.x, item.y, box);
                    AddFrameLabel(table, box, text.c_str(), int(text.size()), 0, 0, ts.size[si],
                                  ts.colour[si], ts.shadowColour[si], ts.font[si]);
                }
            }
            s->level = savedLevel;
        }
        // Lake and city names through the name filter.
        const double tileW = s->level.tileWidth, tileH = s->level.tileHeight;
        // Names appear above a least scale, the opposite of chart texts and depth labels, which
        // appear below a limit.
        if (st && !stopped && scale > set.lakeNameMinScale[si]) {
            st->nameRankStep = NameRankStep(tileW, tileH, width, height, scale);
            const double area = utm ? LakeMinimumArea(scale, src->areaInAcres != 0) : 0.0;
            // Limited before the cast, because converting a double beyond the int range is
            // undefined.
            st->minNameValue = static_cast<int>(std::min(area, 2147483647.0));
            addNames(kKindLake, set.lakeText, true);
        }
        if (st && !stopped && scale > set.cityNameMinScale[si]) {
            st->nameRankStep = utm ? NameRankStep(tileW, tileH, width, height, scale) : 2;
            st->minNameValue = utm ? static_cast<int>(CityMinimumSize(scale)) : 0;
            addNames(kKindCity, set.cityText, false);
        }
        // Puts the name limits back to their extremes, also after a stop, so they do not carry
        // over into later reading from the same stores.
        if (st) {
            st->nameRankStep = 0x7FFFFFFF;
            st->minNameValue = INT32_MIN;
        }
        // Road shields.
        if (!stopped) {
            if (auto w = OpenPointFiles(s, centreX, centreY, kKindShield, windowScale, half)) {
                TextItem item;
                while (!stopped && NextPointItem(*w, &item)) {
                    stopped = Removing();
                    if (item.kind != kKindShield) continue;
                    const int symbol = std::abs(item.symbol);
                    // At scale 800 a shield with symbol 5001 is kept and one with 5002 is skipped.
                    if (!(scale < kShieldScaleLimit || symbol == kShieldAnyScale)) continue;
                    const std::string text = ItemText(s, item);
                    if (text.empty()) continue;
                    const TextStyle& ts = set.shieldText;
                    int64_t box[4];
                    LabelBox(s, ts.font[si], text, ts.size[si], item.x, item.y, box);
                    // The symbol is handed over as the label's kind, which makes the table loop
                    // draw a shield under the text; names and chart texts pass 0 there.
                    AddFrameLabel(table, box, text.c_str(), int(text.size()), symbol, 0,
                                  ts.size[si], ts.colour[si], ts.shadowColour[si], ts.font[si]);
                }
            }
            s->level = savedLevel;
        }
    }

    // The label table.
    c.table.clear();
    for (const LabelRecord& r : table.records) {
        if (stopped) break;
        if (r.text.empty()) continue;
        // The anchor is the middle of the box, so a box from 78 to 122 puts the label at 100.
        const double ax = (r.box[0] + r.box[2]) / 2.0, ay = (r.box[1] + r.box[3]) / 2.0;
        LabelComposition::TableLabel shown;
        shown.text = r.text;
        shown.colour = r.colour;
        shown.shadowColour = r.shadowColour;
        shown.size = r.size;
        shown.alignment = -1;
        shown.x = ax;
        shown.y = ay;
        if (r.kind != 0) {
            // Texts of more than two characters take the negated symbol number: kind 5100 with
            // "95" draws 5100, with "101" it draws -5100.
            shown.symbol = r.text.size() > 2 ? -r.kind : r.kind;
            if (s->eglDisplay) DrawBitmapSymbol(s, shown.symbol, std::trunc(ax), std::trunc(ay));
        }
        // The white text and the added size apply only at drawing; the box was measured with the
        // configured size.
        if (r.kind == kShieldAnyScale) {
            shown.colour = kWhite;
            shown.shadowColour = 0;
            shown.size += 3;
            shown.alignment = -4;
        } else if (r.kind == 5002 || r.kind == 5100 || r.kind == 5200) {
            shown.shadowColour = 0;
            shown.alignment = -2;
        }
        // Stored even if the scene has no text batch, so the composition holds the whole table.
        c.table.push_back(shown);
        if (!s->text) continue;
        SwitchBatchColour(s, shown.colour);
        double px = 0, py = 0;
        BaseToPixel(s, ax, ay, &px, &py);
        AddTextToBatch(s, r.font, r.text.c_str(), static_cast<int>(r.text.size()),
                       RoundHalfAway(px), RoundHalfAway(py), 0, shown.alignment, float(shown.size),
                       BatchOrder(shown.shadowColour));
    }
    // Sends out the labels still waiting since the last change of colour.
    if (s->text) FlushTextBatch(s, 1, -1);
    s->level = savedLevel;
    std::copy(view, view + 4, c.window);
    // After a stop the cached tiles may belong to the source being removed, so they are dropped,
    // and 0 tells the caller that the overlay is incomplete.
    if (stopped) {
        ClearChartTileCache(s);
        return 0;
    }
    return 1;
}

// The scene counts resolutions from 1, so resolution 1 becomes index 0, where symbols and chart
// texts can appear. The scale loses its sign because the limits compare its size alone.
int ComposeFrameLabels(BRVScene* s) {
    return ComposeLegacyLabels(s, s->width, s->height, s->baseX, s->baseY, s->resolution - 1,
                               s->contourTextDensity, std::fabs(s->scale));
}

} // namespace scenovar
