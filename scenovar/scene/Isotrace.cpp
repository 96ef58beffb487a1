/*
 * Follows a depth contour from a start position and turns it into a track that callers can read
 * and the scene can draw. An init call finds the contour and puts a state into the scene; a later
 * request traces it, offsets it, resamples it and converts it to geographic points. Sources with a
 * zone above 0 run the extraction inside a tile load, which reaches the waiting state through a
 * static target and a hook, while other sources trace stored contours at init. The state owns its
 * arrays, so pointers from the getters last until the matching array is released.
 */
#include "scenovar/scene/Isotrace.h"

// Before any Qt header: the scene has a member named like a Qt keyword.
#include "scenovar/scene/BRVScene.h"

#include "scenovar/data/coordinates.h"
#include "scenovar/data/data_sources.h"
#include "scenovar/data/frame_tiles.h"
#include "scenovar/data/legacy_labels.h"
#include "scenovar/scene/BRV3dCreateScene.h"
#include "scenovar/scene/BRV3dDrawScene.h"
#include "scenovar/scene/BRV3dShaders.h"
#include "scenovar/scene/exports_guard.h"
#include "scenovar/scene/geometry.h"
#include "scenovar/scene/gl_check.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace scenovar {

// The red line ignores contourWidth: at a view scale of 2 it is 20 / 2 = 10 wide, while an
// ordinary contour with contourWidth 1 gets 1 * 4 / 2 = 2. A negative depth value is never red,
// even if it equals the followed one.
float IsotraceLineWidth(const BRVScene* s, int depthValue, double viewScale, bool* red) {
    // A scale of 0 or below would divide by zero or give a negative width, so 1 takes its place.
    const double scale = viewScale > 0.0 ? viewScale : 1.0;
    *red = s->selectedContourHighlight && s->navorin &&
           s->navorin->followedContourValue == depthValue && depthValue >= 0;
    return static_cast<float>(*red ? 20.0 / scale : s->contourWidth * 4.0 / scale);
}

// Sets the width and a constant colour for the contour about to be drawn. GL uses the constant
// while the attribute's array is disabled, and that is left to the caller.
void SetIsotraceLineStyle(BRVScene* s, int depthValue, double viewScale) {
    bool red = false;
    const float width = IsotraceLineWidth(s, depthValue, viewScale, &red);
    // GL refuses widths of 0 or less.
    if (width > 0.0f) SCENOVAR_GL(glLineWidth(width));
    const int colour = s->shaders.loc.vertexColour;
    // A negative location means the current program has no such attribute, so there is nothing to
    // set.
    if (colour >= 0) SCENOVAR_GL(glVertexAttrib3f(colour, red ? 1.0f : 0.0f, 0.0f, 0.0f));
}

namespace {

// The memory is zeroed. A count of 0 still gets one element, because calloc may return null for an
// empty block and callers read null as a failure.
template <class T>
T* Allocate(size_t count) {
    return static_cast<T*>(std::calloc(count > 0 ? count : 1, sizeof(T)));
}

// Takes the pointer by reference and nulls it, so releasing the same member twice does no harm.
template <class T>
void Release(T*& p) {
    std::free(p);
    p = nullptr;
}

// Both sizes count elements of T, not points, so callers double them for x, y pairs. Whatever lies
// beyond the copied part stays zero.
template <class T>
T* CopyOf(const T* from, size_t count, size_t room) {
    T* to = Allocate<T>(std::max(count, room));
    if (to && from && count > 0) std::memcpy(to, from, count * sizeof(T));
    return to;
}

// Reads x, y pairs; a null array or a count of 0 gives an empty list.
std::vector<dvec2> AsPoints(const double* xy, int count) {
    std::vector<dvec2> out;
    for (int i = 0; xy && i < count; ++i) out.push_back(dvec2{xy[2 * i], xy[2 * i + 1]});
    return out;
}

// Returns null when the scene's source index lies outside the table, so callers must test the
// result before using it.
const BRVDataSource* IsotraceSceneSource(const BRVScene* s) {
    if (s->currentSource < 0 || s->currentSource >= kMaxDataSources) return nullptr;
    return &Sources().sources[s->currentSource];
}

// When this holds, IsotraceSceneSource is not null for the scene, and RequestIsotrack relies on
// that.
bool TileFolderScene(const BRVScene* s) {
    const BRVDataSource* src = IsotraceSceneSource(s);
    return src && src->kind == kSourceTileFolder && src->zone > 0;
}

// The geographic copies go together with the points they were made from. GetSelectionTrack builds
// a copy only when there is none, so one left behind would be returned for the wrong line.
void ReleaseSelection(NAVORINSTRUCT* nav) {
    for (int i = 0; i < 2; ++i) {
        Release(nav->selection[i]);
        Release(nav->selectionGeo[i]);
        nav->selectionCount[i] = 0;
        nav->selectionCapacity[i] = 0;
    }
}

// Ends the life of the arrays that BRV3dlibGetISRTrack and GetIsotrackDepths hand out.
void ReleaseTrack(NAVORINSTRUCT* nav) {
    Release(nav->track);
    Release(nav->trackDepths);
    Release(nav->depthsOut);
    nav->trackCount = 0;
}

// Starts the followed line anew, with one point if first is given. That point must not lie in the
// old highlight array, which is freed before it is read.
void RestartHighlight(NAVORINSTRUCT* nav, const double* first) {
    Release(nav->highlight);
    Release(nav->highlightGeo);
    nav->highlightCount = 0;
    // The limit is read at each restart, so a changed setting takes effect with the next request
    // that traces. At 0 or below no highlight is kept.
    nav->highlightCapacity = std::max(Globals().isrMaxSelectedContour, 0);
    if (nav->highlightCapacity <= 0) return;
    nav->highlight = Allocate<double>(2 * size_t(nav->highlightCapacity));
    if (!nav->highlight) {
        nav->highlightCapacity = 0;
        return;
    }
    if (first) {
        nav->highlight[0] = first[0];
        nav->highlight[1] = first[1];
        nav->highlightCount = 1;
    }
}

// Empties the contour before a new trace. Capacities count points: a limit of 500 gives room for
// 501 points, or 1002 doubles. The raw buffer is allocated only if it is gone, as it is after
// NavorinInit and after each finished request.
bool PrepareContour(NAVORINSTRUCT* nav) {
    Release(nav->contour);
    Release(nav->offsetPath);
    nav->contourCount = nav->offsetCount = 0;
    nav->contourCapacity = std::max(nav->maxContourPoints, 0) + 1;
    nav->contour = Allocate<double>(2 * size_t(nav->contourCapacity));
    if (!nav->contour) nav->contourCapacity = 0;
    if (!nav->raw) {
        nav->raw = Allocate<int32_t>(2 * size_t(kRawTraceCapacity));
        nav->rawCapacity = nav->raw ? kRawTraceCapacity : 0;
    }
    nav->rawCount = 0;
    return nav->contour != nullptr;
}

// The extraction target of the tile load under way.
struct PendingExtraction {
    // Null means that no extraction is waiting, and ExtractHook then declines.
    NAVORINSTRUCT* state = nullptr;
    double resolution = 0.0;
    // Tells a load that never reached the hook from one whose extraction failed; only the first
    // case calls for the direct extraction in LoadTilesAround.
    bool ran = false;
    bool ok = false;
};
// There is one target for the whole process, so two threads must not load tiles for contours at
// the same time.
PendingExtraction& Pending() {
    static PendingExtraction pending;
    return pending;
}

// Called by the tile loader with the window it has loaded. In a load that LoadTilesAround did not
// start there is no target, and the hook returns false without touching anything. If it runs more
// than once in a load, the last result counts.
bool ExtractHook(BRVScene* scene, const int64_t window[4]) {
    PendingExtraction& p = Pending();
    if (!p.state) return false;
    p.ran = true;
    p.ok = ExtractContoursFromTiles(scene, p.state, p.resolution, window) == 1;
    return p.ok;
}

// Stores the same pointers each time, so repeated calls change nothing.
void InstallHooks() {
    TileHooks().extractContours = &ExtractHook;
    TileHooks().paintIsotraceMarks = &PaintIsotraceMarks;
    FrameHooks().autopilotOverlay = &DrawIsotraceOverlay;
}

// Lets the tile loader load the tiles around (x, y) for the state, with the water offset at 0;
// the loader runs the extraction. True when the extraction step succeeded.
bool LoadTilesAround(BRVScene* scene, NAVORINSTRUCT* nav, double x, double y, double resolution) {
    // NavorinInitLegacy can be reached without NavorinInit, so the hooks are also installed here,
    // before the loader needs them.
    InstallHooks();
    const int source = scene->currentSource;
    const double r = NearestGridScale(source, resolution);
    ViewFrame view;
    view.centreX = RoundHalfAway(x);
    view.centreY = RoundHalfAway(y);
    view.unitsPerPixel = r > 0.0 ? r : 1.0;
    // A scene without a size yet gets a 256 by 256 view, so the window is not empty.
    view.width = scene->width > 0 ? scene->width : 256;
    view.height = scene->height > 0 ? scene->height : 256;
    PendingExtraction& p = Pending();
    // The former target is kept and put back at the end, so a load nested in another one does not
    // lose the outer target.
    const PendingExtraction saved = p;
    p = PendingExtraction{nav, r, false, false};
    LibraryGlobals& g = Globals();
    const int water = g.waterOffset;
    g.waterOffset = 0;
    long covered = 0;
    bool error = false;
    // The load is a side trip: the scene's grid level is restored below, whatever the loader made
    // of it.
    const CurrentGridLevel level = scene->level;
    LoadViewTiles(scene, view, GridLevelForScale(source, r), false, 1, &covered, &error);
    if (!p.ran) {
        // The loader could not start (no tile folder): extract over the view window directly.
        int64_t window[4];
        view.Window(window, 1);
        p.ok = ExtractContoursFromTiles(scene, nav, r, window) == 1;
    }
    scene->level = level;
    g.waterOffset = water;
    const bool ok = p.ok;
    p = saved;
    return ok;
}

// Each non-null output must have room for two values, one for each direction along the contour.
void CopyOutputs(const NAVORINSTRUCT* nav, int* bearings, int* deeperSide, int* turnSigns) {
    for (int i = 0; i < 2; ++i) {
        if (bearings) bearings[i] = nav->bearings[i];
        if (deeperSide) deeperSide[i] = nav->deeperSide[i];
        if (turnSigns) turnSigns[i] = nav->turnSigns[i];
    }
}

// The scene owns its state, so the old one is freed before the pointer is overwritten.
void ReplaceSceneState(BRVScene* scene, NAVORINSTRUCT* nav) {
    FreeNavorin(scene->navorin);
    scene->navorin = nav;
}

// Works in whole pixels at kBaseLevel. The contour must be found first; it is then traced twice,
// once for each direction. The caller owns the result, which is null if no contour was found.
NAVORINSTRUCT* NavorinInitStore(BRVScene* scene, double latitude, double longitude,
                                int maxContourPoints, double spacing, int* bearings,
                                int* deeperSide, int* turnSigns) {
    auto* nav = new (std::nothrow) NAVORINSTRUCT();
    if (!nav) return nullptr;
    nav->startLatitude = latitude;
    nav->startLongitude = longitude;
    nav->state = 1;
    double px = 0.0, py = 0.0;
    MercatorLatLonToPixel(kBaseLevel, latitude, longitude, &px, &py);
    // Rounds to the nearest pixel, with halves away from zero, so 10.5 becomes 11.
    nav->startPixel[0] = static_cast<int32_t>(std::lround(px));
    nav->startPixel[1] = static_cast<int32_t>(std::lround(py));
    nav->spacing = spacing;
    nav->maxContourPoints = maxContourPoints;
    if (!FindNearestStoreContour(scene, nav, nav->startPixel[0], nav->startPixel[1])) {
        FreeNavorin(nav);
        return nullptr;
    }
    TraceStoreContour(scene, nav, 0);
    TraceStoreContour(scene, nav, 1);
    CopyOutputs(nav, bearings, deeperSide, turnSigns);
    return nav;
}

// Makes a new array that the caller must store or free; count is in points, and points holds twice
// as many doubles.
ISR_POINT* GeoCopy(const BRVScene* scene, const double* points, int count) {
    auto* out = Allocate<ISR_POINT>(size_t(count));
    if (!out) return nullptr;
    for (int i = 0; i < count; ++i)
        out[i] = BaseToIsrPoint(scene, points[2 * i], points[2 * i + 1]);
    return out;
}

} // namespace

// The arrays come from calloc and are freed by Release, while the struct comes from new and needs
// delete. A scene that still points to the state is not told, so its pointer must be cleared by
// the caller.
void FreeNavorin(NAVORINSTRUCT* nav) {
    if (!nav) return;
    Release(nav->raw);
    Release(nav->contour);
    Release(nav->offsetPath);
    ReleaseTrack(nav);
    ReleaseSelection(nav);
    Release(nav->highlight);
    Release(nav->highlightGeo);
    for (int16_t*& t : nav->storeTrace) Release(t);
    delete nav;
}

// Copies the plain fields in one go, then gives the clone arrays of its own. The track, its depths
// and the geographic copies are not carried over; the getters rebuild the latter, but a track
// needs a new request.
NAVORINSTRUCT* CloneNavorin(const NAVORINSTRUCT* from) {
    if (!from) return nullptr;
    auto* to = new (std::nothrow) NAVORINSTRUCT(*from);
    if (!to) return nullptr;
    // The copy owns its arrays: nothing is shared with the original.
    to->raw = nullptr;
    // The borrowed pointers are cleared before the first allocation. If one fails, FreeNavorin(to)
    // then frees just the clone's own arrays and not those of the original.
    to->contour = to->offsetPath = to->highlight = nullptr;
    to->track = nullptr;
    to->trackDepths = to->depthsOut = nullptr;
    to->highlightGeo = nullptr;
    for (int i = 0; i < 2; ++i) {
        to->selection[i] = nullptr;
        to->selectionGeo[i] = nullptr;
        to->storeTrace[i] = nullptr;
    }
    // The track array was dropped, so its count must go too. The offset path is copied below, and
    // the overlay can still draw from it.
    to->trackCount = 0;
    bool ok = true;
    const int selectionRoom = std::max(Globals().isrMaxSelectionTrack, 0);
    for (int i = 0; i < 2; ++i) {
        if (from->selection[i]) {
            const int room = std::max(from->selectionCapacity[i], from->selectionCount[i]);
            // A line that has points keeps its room, while an empty one grows to the present
            // setting. With room for 100 and a setting of 300, a line of 40 points keeps 100 and
            // an empty one gets 300.
            const int want = from->selectionCount[i] > 0 ? room : std::max(room, selectionRoom);
            to->selection[i] =
                CopyOf(from->selection[i], 2 * size_t(from->selectionCount[i]), 2 * size_t(want));
            to->selectionCapacity[i] = want;
            ok = ok && to->selection[i];
        }
        if (from->storeTrace[i]) {
            // The buffer gets the full trace capacity however few points are copied, so its size
            // does not depend on the count.
            to->storeTrace[i] = CopyOf(from->storeTrace[i], 2 * size_t(from->storeTraceCount[i]),
                                       2 * size_t(kStoreTraceCapacity));
            ok = ok && to->storeTrace[i];
        }
    }
    if (from->highlight) {
        const int room = std::max(from->highlightCapacity, from->highlightCount);
        // Same rule as for the selection lines: only an empty highlight grows to the present
        // setting.
        const int want = from->highlightCount > 0
                             ? room
                             : std::max(room, std::max(Globals().isrMaxSelectedContour, 0));
        to->highlight = CopyOf(from->highlight, 2 * size_t(from->highlightCount), 2 * size_t(want));
        to->highlightCapacity = want;
        ok = ok && to->highlight;
    }
    if (from->contour) {
        to->contour = CopyOf(from->contour, 2 * size_t(from->contourCount),
                             2 * size_t(std::max(from->contourCapacity, from->contourCount)));
        ok = ok && to->contour;
    }
    if (from->offsetPath) {
        to->offsetPath =
            CopyOf(from->offsetPath, 2 * size_t(from->offsetCount), 2 * size_t(from->offsetCount));
        ok = ok && to->offsetPath;
    }
    // Raw points are working data of a trace, so the clone gets an empty buffer of the same
    // capacity.
    to->rawCount = 0;
    if (from->rawCapacity > 0) {
        to->raw = Allocate<int32_t>(2 * size_t(from->rawCapacity));
        ok = ok && to->raw;
    }
    if (!ok) {
        FreeNavorin(to);
        return nullptr;
    }
    return to;
}

// Gives millionths, cut towards zero: 12.3456789 becomes 12345678. Without a valid source the
// conversion runs with zone 0 and hemisphere 1.
ISR_POINT BaseToIsrPoint(const BRVScene* scene, double x, double y) {
    const BRVDataSource* src = IsotraceSceneSource(scene);
    double p[2] = {x, y};
    BaseToGeoInPlace(src ? src->zone : 0, src ? src->hemisphere : 1, p);
    return ISR_POINT{static_cast<int32_t>(std::trunc(p[0] * 1000000.0)),
                     static_cast<int32_t>(std::trunc(p[1] * 1000000.0))};
}

// Finds the contour by loading the tiles around (x, y) and extracting from them. The state is
// returned to the caller and not put into the scene; null means that no usable contour was found.
NAVORINSTRUCT* NavorinInitLegacy(BRVScene* scene, double x, double y, double targetDepth,
                                 int maxContourPoints, double spacing, char* label, int* depth,
                                 int* bearings, int* deeperSide, int* turnSigns) {
    if (!scene) return nullptr;
    const double resolution = NearestGridScale(scene->currentSource, 0.5);
    auto* nav = new (std::nothrow) NAVORINSTRUCT();
    if (!nav) return nullptr;
    nav->state = 1;
    nav->start[0] = x;
    nav->start[1] = y;
    // Kept as a whole number of half units: 7.5 becomes 15, and 7.3 becomes 14 because the
    // fraction of 14.6 is cut off.
    nav->targetDepth2 = static_cast<int32_t>(std::trunc(targetDepth * 2.0));
    nav->raw = Allocate<int32_t>(2 * size_t(kRawTraceCapacity));
    nav->rawCapacity = nav->raw ? kRawTraceCapacity : 0;
    nav->spacing = spacing;
    nav->maxContourPoints = maxContourPoints;
    // The selection buffers must exist before the load, since the extraction runs inside it. A
    // setting of 0 or below leaves the state without them.
    const int selectionPoints = Globals().isrMaxSelectionTrack;
    if (selectionPoints > 0) {
        for (int i = 0; i < 2; ++i) {
            nav->selection[i] = Allocate<double>(2 * size_t(selectionPoints));
            nav->selectionCapacity[i] = nav->selection[i] ? selectionPoints : 0;
        }
    }
    // Starts as not found, so the test below passes only if the extraction clears the flag.
    nav->notFound = 1;
    const bool ok = LoadTilesAround(scene, nav, RoundHalfAway(x), RoundHalfAway(y), resolution);
    if (!ok || nav->notFound) {
        FreeNavorin(nav);
        return nullptr;
    }
    // A label that does not start with a number counts as 0.
    const int found = std::atoi(nav->label);
    const int water = Globals().waterOffset;
    // A contour that the water offset lifts above the surface is refused: 5 with an offset of -8
    // gives -3. A result of exactly 0 is still accepted.
    if (found + water < 0) {
        FreeNavorin(nav);
        return nullptr;
    }
    // The two outputs differ by the water offset: with a found value of 12 and an offset of 3,
    // depth is 12 and the label reads "15 feet". The label buffer must hold 32 bytes.
    if (depth) *depth = found;
    if (label) std::snprintf(label, 32, "%d feet", found + water);
    CopyOutputs(nav, bearings, deeperSide, turnSigns);
    return nav;
}

// The former state is freed before the search, so after a failure the scene has none. The target
// depth, label and depth are used only for sources with a zone above 0; for others the two outputs
// stay as the caller left them.
int NavorinInit(BRVScene* scene, double latitude, double longitude, double targetDepth,
                int maxContourPoints, double spacing, char* label, int* depth, int* bearings,
                int* deeperSide, int* turnSigns) {
    if (!scene) return 0;
    InstallHooks();
    ReplaceSceneState(scene, nullptr);
    const BRVDataSource* src = IsotraceSceneSource(scene);
    if (!src) return 0;
    NAVORINSTRUCT* nav = nullptr;
    if (src->zone > 0) {
        double x = 0.0, y = 0.0;
        UtmFromLatLon(latitude, longitude, src->zone, src->hemisphere, &x, &y);
        nav = NavorinInitLegacy(scene, x, y, targetDepth, maxContourPoints, spacing, label, depth,
                                bearings, deeperSide, turnSigns);
    } else {
        nav = NavorinInitStore(scene, latitude, longitude, maxContourPoints, spacing, bearings,
                               deeperSide, turnSigns);
    }
    if (!nav) {
        if (scene->mode == kModeLegacy2d) MarkStale(scene);
        return 0;
    }
    // The raw trace has served its purpose once the contour is found; PrepareContour allocates it
    // again when a request needs it.
    Release(nav->raw);
    nav->rawCapacity = 0;
    nav->rawCount = 0;
    scene->navorin = nav;
    return 1;
}

// Types 1 and 2 trace from the start point, 3 and 4 go on from the last track point, 5 reuses the
// contour at hand, and 6 and 7 start again at the contour point nearest to the given position. A
// return of 1 means the request ran through, not that the track has points.
int RequestIsotrack(BRVScene* scene, int type, int loopWindow, int smoothing, int depthsWanted,
                    double latitude, double longitude, double offset, int waterOffset) {
    if (!scene || !scene->navorin) return 0;
    NAVORINSTRUCT* nav = scene->navorin;
    // This comes before the type is checked, so a refused request also loses its selection lines.
    ReleaseSelection(nav);
    const bool tiles = TileFolderScene(scene);
    const double resolution = NearestGridScale(scene->currentSource, 0.5);
    auto trace = [&](double x, double y) {
        LoadTilesAround(scene, nav, RoundHalfAway(x), RoundHalfAway(y), resolution);
        // The caller's water offset becomes the global one after a trace and stays so. Type 5 does
        // not trace and leaves the global value alone.
        Globals().waterOffset = waterOffset;
    };
    switch (type) {
    case 1:
    case 2:
        if (!tiles) return 0;
        nav->sense = type;
        nav->state = 3;
        SelectGridLevel(scene, nav->level);
        ReleaseTrack(nav);
        PrepareContour(nav);
        RestartHighlight(nav, nullptr);
        trace(nav->start[0], nav->start[1]);
        break;
    case 3:
    case 4:
        if (!tiles) return 0;
        // The sense chosen by an earlier type 1 or 2 is left as it is.
        nav->state = type == 3 ? 5 : 6;
        ReleaseTrack(nav);
        PrepareContour(nav);
        // The highlight starts with the very point from which the trace goes on.
        RestartHighlight(nav, nav->lastTrackPoint);
        trace(nav->lastTrackPoint[0], nav->lastTrackPoint[1]);
        break;
    // Nothing is traced: the existing contour gets a new offset, loop window and smoothing below.
    case 5:
        break;
    case 6:
    case 7: {
        // These types look for their start on the present contour, so an earlier request must have
        // left one.
        if (!tiles || nav->contourCount <= 0 || !nav->contour) return 0;
        const BRVDataSource* src = IsotraceSceneSource(scene);
        double boat[2] = {0.0, 0.0};
        UtmFromLatLon(latitude, longitude, src->zone, src->hemisphere, &boat[0], &boat[1]);
        int nearest = 0;
        double best = 1e300;
        // The comparison is strict, so of several points at the same distance the first one wins.
        for (int i = 0; i < nav->contourCount; ++i) {
            const double d =
                std::hypot(nav->contour[2 * i] - boat[0], nav->contour[2 * i + 1] - boat[1]);
            if (d < best) {
                best = d;
                nearest = i;
            }
        }
        // The point must be copied out here, because PrepareContour frees the contour array before
        // the point is used.
        const double p[2] = {nav->contour[2 * nearest], nav->contour[2 * nearest + 1]};
        double b = 0.0;
        // The direction runs to the next point or, at the end of the contour, from the previous
        // one. A contour of a single point keeps direction 0.
        if (nearest + 1 < nav->contourCount)
            b = BearingRadians(p[0], p[1], nav->contour[2 * nearest + 2],
                               nav->contour[2 * nearest + 3]);
        else if (nearest > 0)
            b = BearingRadians(nav->contour[2 * nearest - 2], nav->contour[2 * nearest - 1], p[0],
                               p[1]);
        // Types 6 and 7 differ in this state value alone: they give 7 and 8.
        nav->state = type + 1;
        ReleaseTrack(nav);
        PrepareContour(nav);
        RestartHighlight(nav, p);
        nav->start[0] = p[0];
        nav->start[1] = p[1];
        // Lies four times the position's distance ahead along the contour. With best at 25 and b
        // at 0 it is 100 units further in x.
        nav->comparePoint[0] = p[0] + 4.0 * best * std::cos(b);
        nav->comparePoint[1] = p[1] + 4.0 * best * std::sin(b);
        trace(p[0], p[1]);
        break;
    }
    default:
        return 0;
    }
    // Types 3 and 4 continue an earlier track, so they keep its offset, loop window and smoothing
    // and ignore the arguments.
    if (type != 3 && type != 4) {
        nav->offset = offset;
        nav->loopWindow = loopWindow;
        nav->smoothing = smoothing;
    }
    // The output: offset path, track, depths and positions.
    const std::vector<dvec2> path = OffsetPath(AsPoints(nav->contour, nav->contourCount),
                                               nav->offset, nav->loopWindow, nav->smoothing);
    Release(nav->offsetPath);
    nav->offsetCount = 0;
    nav->offsetPath = Allocate<double>(2 * path.size());
    if (nav->offsetPath) {
        for (size_t i = 0; i < path.size(); ++i) {
            nav->offsetPath[2 * i] = path[i].x;
            nav->offsetPath[2 * i + 1] = path[i].y;
        }
        nav->offsetCount = static_cast<int32_t>(path.size());
    }
    const std::vector<dvec2> track =
        ResamplePolyline(path, static_cast<int>(path.size()), nav->spacing);
    // Needed for type 5, which has not dropped the old track yet; for the other types it is
    // already gone.
    ReleaseTrack(nav);
    const size_t n = track.size();
    nav->track = Allocate<ISR_POINT>(n);
    if (nav->track) {
        if (depthsWanted) {
            nav->trackDepths = Allocate<int32_t>(n);
            nav->depthsOut = Allocate<int32_t>(n);
            LibraryGlobals& g = Globals();
            const int water = g.waterOffset;
            // Depths are kept without the water offset, which GetIsotrackDepths adds on reading. A
            // changed offset therefore needs no new request.
            g.waterOffset = 0;
            for (size_t i = 0; nav->trackDepths && i < n; ++i) {
                const double at[2] = {track[i].x, track[i].y};
                // Stored in tenths with the rest cut off: 12.37 becomes 123.
                nav->trackDepths[i] =
                    static_cast<int32_t>(std::trunc(FindDepthTextAt(scene, at) * 10.0));
            }
            g.waterOffset = water;
        }
        for (size_t i = 0; i < n; ++i)
            nav->track[i] = BaseToIsrPoint(scene, track[i].x, track[i].y);
        nav->trackCount = static_cast<int32_t>(n);
    }
    Release(nav->raw);
    nav->rawCapacity = 0;
    nav->rawCount = 0;
    // The next frame composes its tiles again.
    if (TileStores* st = Stores(scene)) st->forceReload = true;
    return 1;
}

// Adds the present water offset, in tenths, at each call: a stored 123 with an offset of -2 gives
// 103, and with -20 it gives 0, as depths do not go below zero. The result is written into one
// buffer owned by the state, so a later call overwrites what an earlier one returned.
int* GetIsotrackDepths(BRVScene* scene, int* count) {
    if (count) *count = 0;
    if (!scene || !scene->navorin) return nullptr;
    NAVORINSTRUCT* nav = scene->navorin;
    if (!nav->trackDepths || nav->trackCount <= 0) return nullptr;
    // Covers a request in which this second array could not be allocated.
    if (!nav->depthsOut) nav->depthsOut = Allocate<int32_t>(size_t(nav->trackCount));
    if (!nav->depthsOut) return nullptr;
    const int water = Globals().waterOffset;
    for (int i = 0; i < nav->trackCount; ++i)
        nav->depthsOut[i] = std::max(0, nav->trackDepths[i] + water * 10);
    if (count) *count = nav->trackCount;
    return nav->depthsOut;
}

// The geographic line is made on first use and kept until ReleaseSelection drops it. The state
// owns the array, and count stays 0 whenever null is returned.
ISR_POINT* GetSelectionTrack(BRVScene* scene, int line, int* count) {
    if (count) *count = 0;
    if (!scene || !scene->navorin || line < 0 || line > 1) return nullptr;
    NAVORINSTRUCT* nav = scene->navorin;
    if (!nav->selection[line] || nav->selectionCount[line] <= 0) return nullptr;
    if (!nav->selectionGeo[line])
        nav->selectionGeo[line] = GeoCopy(scene, nav->selection[line], nav->selectionCount[line]);
    if (nav->selectionGeo[line] && count) *count = nav->selectionCount[line];
    return nav->selectionGeo[line];
}

// Works like GetSelectionTrack, but here the copy lasts until RestartHighlight drops it.
ISR_POINT* GetSelectedContourTrack(BRVScene* scene, int* count) {
    if (count) *count = 0;
    if (!scene || !scene->navorin) return nullptr;
    NAVORINSTRUCT* nav = scene->navorin;
    if (!nav->highlight || nav->highlightCount <= 0) return nullptr;
    if (!nav->highlightGeo) nav->highlightGeo = GeoCopy(scene, nav->highlight, nav->highlightCount);
    if (nav->highlightGeo && count) *count = nav->highlightCount;
    return nav->highlightGeo;
}

// Pointers got from GetSelectionTrack are invalid after this.
void ClearSelectionContours(BRVScene* scene) {
    if (scene && scene->navorin) ReleaseSelection(scene->navorin);
}

// ---------------------------------------------------------------------------------------------
// Overlay

namespace {

// The array has to be disabled first: while it is enabled, GL takes colours from it and ignores
// the constant.
void SetLineColour(BRVScene* s, const float rgb[3]) {
    const int colour = s->shaders.loc.vertexColour;
    if (colour < 0) return;
    SCENOVAR_GL(glDisableVertexAttribArray(colour));
    SCENOVAR_GL(glVertexAttrib3f(colour, rgb[0], rgb[1], rgb[2]));
}

// Maps 0 to 255 onto 0 to 1, so 51 becomes 0.2.
void QuadColour(const ISR_RGBQUAD& q, float rgb[3]) {
    rgb[0] = q.red / 255.0f;
    rgb[1] = q.green / 255.0f;
    rgb[2] = q.blue / 255.0f;
}

// One line strip of base points, relative to its first point, through the scene's tile
// transform when it has one.
void DrawLegacyStrip(BRVScene* s, const double* points, int first, int count, float width,
                     const float rgb[3]) {
    const ShaderLocations& loc = s->shaders.loc;
    // The caller must make sure that first + count stays within the array, as its length is not
    // known here.
    if (!points || count < 1 || loc.position < 0) return;
    if (width > 0.0f) SCENOVAR_GL(glLineWidth(width));
    SetLineColour(s, rgb);
    const double u = s->baseUnitsPerPixel != 0.0 ? s->baseUnitsPerPixel : 1.0;
    // With a transform, y is turned over against the scene height: at a height of 600, 100 becomes
    // 500. Without one, base units are just scaled to pixels.
    auto screen = [&](double x, double y, double* sx, double* sy) {
        if (s->hasViewTransforms) {
            ApplyTransform(s->baseToScreen, x, y, sx, sy);
            *sy = s->height - *sy;
        } else {
            *sx = x / u;
            *sy = y / u;
        }
    };
    // The origin is subtracted in double before the cast to float. A float near 5,000,000 moves in
    // steps of 0.5, which would make the line jagged.
    double ox = 0.0, oy = 0.0;
    screen(points[2 * first], points[2 * first + 1], &ox, &oy);
    std::vector<float> vertices(size_t(count) * 3);
    for (int k = 0; k < count; ++k) {
        double x = 0.0, y = 0.0;
        screen(points[2 * (first + k)], points[2 * (first + k) + 1], &x, &y);
        vertices[3 * k] = static_cast<float>(x - ox);
        vertices[3 * k + 1] = static_cast<float>(y - oy);
        vertices[3 * k + 2] = 0.0f;
    }
    // Brings back the position taken out of the vertices, by placing the strip at its first point.
    SetObjectMatrix(s, points[2 * first], points[2 * first + 1], loc.mvp, 1.0f, 0.0f, 0);
    // GL reads this memory during glDrawArrays, so the vector must live until then and no array
    // buffer may be bound.
    SCENOVAR_GL(glVertexAttribPointer(loc.position, 3, GL_FLOAT, GL_FALSE, 0, vertices.data()));
    SCENOVAR_GL(glEnableVertexAttribArray(loc.position));
    SCENOVAR_GL(glDrawArrays(GL_LINE_STRIP, 0, count));
}

// A dash has 8 points out of each 12. A line of 20 points gives dashes over points 0 to 7 and 12
// to 19, with a gap between.
constexpr int kDashPoints = 8;
constexpr int kDashEvery = 12;

// Highlight and track are drawn twice, first in white at double width and then in colour. With a
// width of 4, the white line of 8 leaves a rim of 2 on each side.
void DrawLegacyOverlay(BRVScene* s, NAVORINSTRUCT* nav) {
    GetShaderLocations(s, kSelectColour);
    const float white[3] = {1.0f, 1.0f, 1.0f};
    if (nav->selection[0] && nav->selectionCount[0] > 0) {
        const float width = static_cast<float>(nav->selectionWidth);
        DrawLegacyStrip(s, nav->selection[0], 0, nav->selectionCount[0], width, nav->selectionRgb1);
        const int n = nav->selectionCount[1];
        if (nav->selection[1] && n > 0) {
            if (nav->dashed) {
                // The last dash may be shorter: with 30 points it starts at 24 and has 6.
                for (int first = 0; first < n; first += kDashEvery)
                    DrawLegacyStrip(s, nav->selection[1], first, std::min(kDashPoints, n - first),
                                    width, nav->selectionRgb2);
            } else {
                DrawLegacyStrip(s, nav->selection[1], 0, n, width, nav->selectionRgb2);
            }
        }
    }
    if (nav->highlightOn && nav->highlight && nav->highlightCount > 0) {
        float rgb[3];
        QuadColour(nav->highlightColour, rgb);
        // The highlight has no width of its own and shares that of the selection lines.
        const float width = static_cast<float>(nav->selectionWidth);
        DrawLegacyStrip(s, nav->highlight, 0, nav->highlightCount, 2.0f * width, white);
        DrawLegacyStrip(s, nav->highlight, 0, nav->highlightCount, width, rgb);
    }
    if (nav->trackOn && nav->offsetPath && nav->offsetCount > 0) {
        GetShaderLocations(s, kSelectColour);
        float rgb[3];
        QuadColour(nav->trackColour, rgb);
        const float width = static_cast<float>(nav->trackWidth);
        DrawLegacyStrip(s, nav->offsetPath, 0, nav->offsetCount, 2.0f * width, white);
        DrawLegacyStrip(s, nav->offsetPath, 0, nav->offsetCount, width, rgb);
    }
}

// Draws both stored traces from the start pixel. The scale is a power of two: a contour three
// levels below kBaseLevel is enlarged by 2^3 = 8.
void DrawStoreTraces(BRVScene* s, NAVORINSTRUCT* nav) {
    // From here on IsotraceLineWidth gives no red line, until the flag is set again.
    s->selectedContourHighlight = 0;
    GetShaderLocations(s, kSelectColour);
    const ShaderLocations& loc = s->shaders.loc;
    if (loc.position < 0) return;
    const float width = static_cast<float>(nav->selectionWidth);
    if (width > 0.0f) SCENOVAR_GL(glLineWidth(width));
    // Trace points are pixels of the contour's level relative to the start.
    const float k = static_cast<float>(std::ldexp(1.0, kBaseLevel - nav->storeLevel));
    const float* colours[2] = {nav->selectionRgb1, nav->selectionRgb2};
    for (int i = 0; i < 2; ++i) {
        // The count is in points, each a pair of 16-bit values, which matches the size 2 and
        // GL_SHORT below.
        if (!nav->storeTrace[i] || nav->storeTraceCount[i] < 1) continue;
        SetLineColour(s, colours[i]);
        SetObjectMatrix(s, nav->startPixel[0], nav->startPixel[1], loc.mvp, k, 0.0f, 1);
        SCENOVAR_GL(
            glVertexAttribPointer(loc.position, 2, GL_SHORT, GL_FALSE, 0, nav->storeTrace[i]));
        SCENOVAR_GL(glEnableVertexAttribArray(loc.position));
        SCENOVAR_GL(glDrawArrays(GL_LINE_STRIP, 0, nav->storeTraceCount[i]));
    }
}

} // namespace

// Legacy 2D scenes draw the lines held as base points, and 2D scenes draw the stored traces if
// there are any. In other modes nothing is drawn. InstallHooks makes this the frame's overlay.
void DrawIsotraceOverlay(BRVScene* s) {
    if (!s || !s->navorin) return;
    // The lines come from client memory: no array buffer may stay bound.
    SCENOVAR_GL(glBindBuffer(GL_ARRAY_BUFFER, 0));
    if (s->mode == kModeLegacy2d)
        DrawLegacyOverlay(s, s->navorin);
    else if (s->mode == kMode2d &&
             (s->navorin->storeTraceCount[0] > 0 || s->navorin->storeTraceCount[1] > 0))
        DrawStoreTraces(s, s->navorin);
}

} // namespace scenovar

using namespace scenovar;

namespace {

// The cast is not checked, so the handle must really be a scene.
BRVScene* AsScene(void* handle) {
    return static_cast<BRVScene*>(handle);
}

// Gives null both for a null handle and for a scene without a state, so callers need a single
// test.
NAVORINSTRUCT* SceneState(void* handle) {
    BRVScene* s = AsScene(handle);
    return s ? s->navorin : nullptr;
}

} // namespace

extern "C" {

SCENOVAR_API void BRV3dlibSetISRSelectSpacing(double spacing) {
    Globals().isrSelectSpacing = spacing;
}
// Read when NavorinInitLegacy allocates the selection lines, so it has to be set before the init
// call. CloneNavorin uses it as well, for empty lines.
SCENOVAR_API void BRV3dlibSetISRMaxSelectionTrack(int points) {
    Globals().isrMaxSelectionTrack = points;
}
// Applies from the next traced request, when the highlight is allocated again.
SCENOVAR_API void BRV3dlibSetISRMaxSelectedContour(int points) {
    Globals().isrMaxSelectedContour = points;
}

SCENOVAR_API int BRV3dlibNavorinInit(void* scene, double lat, double lon, double targetDepth,
                                     int maxContourPoints, double spacing, char* label, int* depth,
                                     int* const bearings, int* const deeperSide,
                                     int* const turnSigns) {
    if (!scene) return 0;
    return Guarded(0, [&] {
        return NavorinInit(AsScene(scene), lat, lon, targetDepth, maxContourPoints, spacing, label,
                           depth, bearings, deeperSide, turnSigns);
    });
}
// The caller owns the returned state and frees it with BRV3dlibNavorinClear; the scene does not
// refer to it.
SCENOVAR_API void* BRV3dlibNavorinInit_legacy(void* scene, double baseX, double baseY,
                                              double targetDepth, int maxContourPoints,
                                              double spacing, char* label, int* depth,
                                              int* const bearings, int* const deeperSide,
                                              int* const turnSigns) {
    if (!scene) return nullptr;
    return Guarded<void*>(nullptr, [&]() -> void* {
        return NavorinInitLegacy(AsScene(scene), baseX, baseY, targetDepth, maxContourPoints,
                                 spacing, label, depth, bearings, deeperSide, turnSigns);
    });
}
// A non-null colours must point to two entries, one for each line. With null, the earlier colours
// stay.
SCENOVAR_API int BRV3dlibNavorinEnableSelectionImage(void* scene, ISR_RGBQUAD* const colours,
                                                     int width, int dashed) {
    NAVORINSTRUCT* nav = SceneState(scene);
    if (!nav) return 0;
    nav->state = 2;
    if (colours) {
        nav->selectionColour1 = colours[0];
        nav->selectionColour2 = colours[1];
        QuadColour(colours[0], nav->selectionRgb1);
        QuadColour(colours[1], nav->selectionRgb2);
    }
    nav->selectionWidth = width;
    nav->dashed = dashed;
    if (TileStores* st = Stores(AsScene(scene))) st->forceReload = true;
    return 1;
}
// A width of 0 switches the highlight off and keeps the colour and width. Any other width is
// shared with the selection lines and changes them too.
SCENOVAR_API int BRV3dlibNavorinEnableSelectedContourHighlight(void* scene, ISR_RGBQUAD colour,
                                                               int width) {
    NAVORINSTRUCT* nav = SceneState(scene);
    if (!nav) return 0;
    nav->highlightOn = width != 0 ? 1 : 0;
    if (width != 0) {
        nav->highlightColour = colour;
        nav->selectionWidth = width;
    }
    return 1;
}
// Widths below 1 switch the track off and leave its colour and width as they were.
SCENOVAR_API int BRV3dlibNavorinEnableTrackDisplay(void* scene, ISR_RGBQUAD colour, int width) {
    NAVORINSTRUCT* nav = SceneState(scene);
    if (!nav) return 0;
    nav->trackOn = width >= 1 ? 1 : 0;
    if (width >= 1) {
        nav->trackColour = colour;
        nav->trackWidth = width;
    }
    return 1;
}
// The two unnamed doubles are ignored. Passing the present water offset means that the request
// leaves the global value unchanged.
SCENOVAR_API int BRV3dlibNavorinRequestTrack(void* scene, int type, double lat, double lon, double,
                                             double, double offset, int loopWindow, int smoothing,
                                             int depthsWanted) {
    if (!scene) return 0;
    return Guarded(0, [&] {
        return RequestIsotrack(AsScene(scene), type, loopWindow, smoothing, depthsWanted, lat, lon,
                               offset, Globals().waterOffset);
    });
}
// Meant for states the caller owns, such as clones or one taken out of a scene. A state still held
// by a scene goes through BRV3dlibClearSceneNavorin, which also clears the scene's pointer.
SCENOVAR_API void BRV3dlibNavorinClear(void* state) {
    FreeNavorin(static_cast<NAVORINSTRUCT*>(state));
}
// Returns the state's own array, not a copy. The next request or clearing the state makes it
// invalid, and the caller must not free it.
SCENOVAR_API ISR_POINT* BRV3dlibGetISRTrack(void* scene, int* count) {
    if (count) *count = 0;
    NAVORINSTRUCT* nav = SceneState(scene);
    if (!nav || !nav->track || nav->trackCount <= 0) return nullptr;
    if (count) *count = nav->trackCount;
    return nav->track;
}
SCENOVAR_API int* BRV3dlibGetISRTrackDepths(void* scene, int* count) {
    return Guarded<int*>(nullptr, [&] { return GetIsotrackDepths(AsScene(scene), count); });
}
SCENOVAR_API int BRV3dlibIsISRTrackContinuous(void* scene) {
    NAVORINSTRUCT* nav = SceneState(scene);
    return nav ? nav->continuous : 0;
}
// The index is 0 or 1; any other gives null and a count of 0.
SCENOVAR_API ISR_POINT* BRV3dlibGetISRSelectionTrack(void* scene, int i, int* count) {
    return Guarded<ISR_POINT*>(nullptr,
                               [&] { return GetSelectionTrack(AsScene(scene), i, count); });
}
SCENOVAR_API ISR_POINT* BRV3dlibGetISRSelectedContourTrack(void* scene, int* count) {
    return Guarded<ISR_POINT*>(nullptr,
                               [&] { return GetSelectedContourTrack(AsScene(scene), count); });
}
SCENOVAR_API void BRV3dlibClearISRSelectionContours(void* scene) {
    ClearSelectionContours(AsScene(scene));
}
// Hands the state over: the scene forgets it, and the caller must free it with
// BRV3dlibNavorinClear. Getters on the scene then return nothing until the next init.
SCENOVAR_API NAVORINSTRUCT* BRV3dlibBRVGetSceneNavorin(void* scene) {
    BRVScene* s = AsScene(scene);
    if (!s) return nullptr;
    NAVORINSTRUCT* nav = s->navorin;
    s->navorin = nullptr;
    return nav;
}
// Unlike BRV3dlibBRVGetSceneNavorin, the scene keeps its state. The caller owns the clone, which
// has no track.
SCENOVAR_API NAVORINSTRUCT* BRV3dlibBRVCloneSceneNavorin(void* scene) {
    return Guarded<NAVORINSTRUCT*>(nullptr, [&] { return CloneNavorin(SceneState(scene)); });
}
// The pointer is cleared after the free, so the drawing code and the getters see a scene without a
// state.
SCENOVAR_API void BRV3dlibClearSceneNavorin(void* scene) {
    BRVScene* s = AsScene(scene);
    if (!s) return;
    FreeNavorin(s->navorin);
    s->navorin = nullptr;
}
SCENOVAR_API NAVORINSTRUCT* BRV3dlibCloneNavorin(NAVORINSTRUCT* state) {
    if (!state) return nullptr;
    return Guarded<NAVORINSTRUCT*>(nullptr, [&] { return CloneNavorin(state); });
}

} // extern "C"
