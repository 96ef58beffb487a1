/*
 * Converts between screen pixels, the scene's base plane and latitude/longitude, and keeps a table
 * of user-placed objects. ComputeViewBounds fits a pair of affine transforms from the camera,
 * rotation and scale; the point conversions use that pair, so it must be run again after any of
 * these change. UpdateLegacyView does so itself while it pushes the view back inside the map. The
 * transforms work with y counted upward from the bottom of the view, and the functions that take
 * or return screen points flip y at their boundary. User objects are found by id, and new ones
 * take their ids from a counter in the scene.
 */
#include "scenovar/scene/view_transforms.h"

#include "scenovar/data/coordinates.h"
#include "scenovar/scene/BRV3dCreateScene.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace scenovar {

namespace {

// A UTM base applies only in the legacy 2D mode with a zone set; otherwise points are converted
// through Mercator pixels at kBaseLevel.
bool UsesUtmBase(const BRVScene* s) {
    return s->mode == kModeLegacy2d && s->baseZone > 0;
}

// The camera in base coordinates for the view transforms.
void CameraBase(const BRVScene* s, double* x, double* y) {
    if (s->baseZone > 0)
        UtmFromLatLon(s->cameraLat, s->cameraLon, s->baseZone, s->hemisphere, x, y);
    else
        MercatorLatLonToPixel(kBaseLevel, s->cameraLat, s->cameraLon, x, y);
}

// Expects y already flipped to count upward. Without fitted transforms the coordinates pass
// through unchanged, so the outputs are set in either case.
void ScreenToBaseUp(const BRVScene* s, double x, double yUp, double* bx, double* by) {
    if (s->hasViewTransforms) {
        ApplyTransform(s->screenToBase, x, yUp, bx, by);
    } else {
        *bx = x;
        *by = yUp;
    }
}

} // namespace

// Pairs four screen points around the view centre (right, bottom, left, top) with their base
// positions and fits an affine map each way. With rotation 0, a is 90 degrees, so a0 is 0 and the
// right-hand point is (cx + r, cy), while the bottom one is (cx, cy - r).
void ComputeViewBounds(BRVScene* s) {
    const double a = std::fmod(450.0 + s->rotation, 360.0) * kPi / 180.0;
    // Half the width is used on both axes, so the points lie on a circle and the scale is equal in
    // x and y. The integer division is harmless because r is derived from the same half.
    const int half = s->width / 2;
    const double r = half * s->baseUnitsPerPixel;
    double cx, cy;
    CameraBase(s, &cx, &cy);
    const double w = s->width, h = s->height;
    const double a0 = NormalizeAngle(a - kPi / 2), a1 = NormalizeAngle(a),
                 a2 = NormalizeAngle(a + kPi / 2);
    const double screenX[4] = {w / 2 + half, w / 2, w / 2 - half, w / 2};
    const double screenY[4] = {h / 2, h / 2 - half, h / 2, h / 2 + half};
    const double baseX[4] = {cx + r * std::cos(a0), cx - r * std::cos(a1), cx + r * std::cos(a2),
                             cx + r * std::cos(a1)};
    const double baseY[4] = {cy + r * std::sin(a0), cy - r * std::sin(a1), cy + r * std::sin(a2),
                             cy + r * std::sin(a1)};
    // Cleared first and set only when both fits succeed, so the two transforms always belong to
    // the same view. After a failed fit the conversions pass coordinates through.
    s->hasViewTransforms = false;
    double q1 = 0, q2 = 0;
    AffineTransform toBase, toScreen;
    if (FitAffineTransform(screenX, screenY, baseX, baseY, &toBase, &q1) &&
        FitAffineTransform(baseX, baseY, screenX, screenY, &toScreen, &q2)) {
        s->screenToBase = toBase;
        s->baseToScreen = toScreen;
        s->hasViewTransforms = true;
    }
}

// A negative scale marks a request not yet applied; -2 becomes 2 and the source is selected for
// it. The camera goes in through p as longitude and latitude, and p is read back as the base
// position. The view transforms are not refitted here, so ComputeViewBounds has to follow.
void ApplyPendingScale(BRVScene* s) {
    if (s->scale >= 0.0f) return;
    s->scale = -s->scale;
    double p[2] = {s->cameraLon, s->cameraLat};
    s->baseUnitsPerPixel = SelectSourceForView(s, p, s->scale);
    s->baseX = p[0];
    s->baseY = p[1];
}

// Returns 1 when the view was changed and 0 when it already fitted. The first correction shifts
// the view vertically, and later rounds shrink the scale by a tenth until the corners fit or the
// rounds run out.
int UpdateLegacyView(BRVScene* s) {
    bool changed = false;
    bool shifted = false;
    // A view that cannot fit shrinks its scale; stop well before a scale of zero.
    for (int round = 0; round < 1000; ++round) {
        const double w = s->width, h = s->height;
        const double cornersX[4] = {0, 0, w, w};
        const double cornersY[4] = {0, h, h, 0};
        double d = 0.0;
        for (int i = 0; i < 4; ++i) {
            double bx, by;
            ScreenToBaseUp(s, cornersX[i], cornersY[i], &bx, &by);
            double need = 0.0;
            if (by < 0.0)
                need = -by;
            else if (by > kBaseMapSize)
                need = -(by - kBaseMapSize);
            // Keeps the largest correction of the four corners, since rotation can make any of
            // them the outermost. Corners needing 30 and -50 give d = -50, which moves the view
            // down by 50 units.
            if (std::fabs(need) > std::fabs(d)) d = need;
        }
        // Views with a UTM zone are not held to the Mercator map's edges, and an overshoot of up
        // to one unit is accepted so that rounding does not cause further rounds.
        if (s->baseZone > 0 || std::fabs(d) <= 1.0) break;
        if (shifted) {
            // Still outside right after a shift: the view is taller than the world.
            SetScale(s, std::fabs(s->scale) * 0.9f);
            ApplyPendingScale(s);
            // The overshoot was measured at the old scale, so it is dropped; the next round
            // measures it again.
            d = 0.0;
        }
        s->baseY += d;
        // The camera's latitude and longitude must follow the shifted base position before the
        // refit, because ComputeViewBounds starts from them.
        MercatorBaseToLatLon(s->baseX, s->baseY, &s->cameraLat, &s->cameraLon);
        ComputeViewBounds(s);
        changed = true;
        shifted = true;
    }
    return changed ? 1 : 0;
}

BRVFPoint LatLonToScreen(BRVScene* s, const BRVLLPoint& point) {
    // Holds longitude and latitude on entry and is overwritten with the base x and y by whichever
    // conversion runs.
    double p[2] = {point.longitude, point.latitude};
    if (UsesUtmBase(s))
        LatLonToSceneBase(s->baseZone, s->hemisphere, p);
    else
        MercatorLatLonToPixel(kBaseLevel, point.latitude, point.longitude, &p[0], &p[1]);
    double x = p[0], y = p[1];
    if (s->hasViewTransforms) ApplyTransform(s->baseToScreen, p[0], p[1], &x, &y);
    return BRVFPoint{static_cast<float>(x), static_cast<float>(s->height - y)};
}

BRVLLPoint BaseToLatLon(BRVScene* s, double x, double y) {
    BRVLLPoint out{0, 0};
    if (UsesUtmBase(s)) {
        UtmToLatLon(y, x, s->baseZone, s->hemisphere, &out.latitude, &out.longitude);
        return out;
    }
    // Wraps x around the world: -10 becomes kBaseMapSize - 10, and kBaseMapSize + 5 becomes 5. The
    // addition is needed because fmod keeps the sign of a negative x; it covers one map width
    // below zero. y is not wrapped.
    if (x < 0) x += kBaseMapSize;
    x = std::fmod(x, kBaseMapSize);
    MercatorBaseToLatLon(x, y, &out.latitude, &out.longitude);
    return out;
}

BRVLLPoint ScreenToLatLon(BRVScene* s, int x, int y) {
    const float fx = static_cast<float>(x), fy = static_cast<float>(s->height - y);
    double bx, by;
    ScreenToBaseUp(s, fx, fy, &bx, &by);
    return BaseToLatLon(s, bx, by);
}

BRVIPoint ScreenToBase(BRVScene* s, int x, int y) {
    double bx, by;
    ScreenToBaseUp(s, x, static_cast<double>(s->height) - y, &bx, &by);
    return BRVIPoint{RoundHalfAway(bx), RoundHalfAway(by)};
}

BRVLLEPoint ComputePoint(BRVScene* s, const BRVLLEPoint& from, double bearing, double distance) {
    BRVLLEPoint out = from;
    if (!s) return out;
    const double r = MercatorGroundResolution(kBaseLevel, from.latitude);
    double x, y;
    MercatorLatLonToPixel(kBaseLevel, from.latitude, from.longitude, &x, &y);
    const double angle = NormalizeAngle(HeadingToAzimuth(bearing));
    x += distance / r * std::cos(angle);
    y += distance / r * std::sin(angle);
    MercatorBaseToLatLon(x, y, &out.latitude, &out.longitude);
    return out;
}

// Places a point relative to the edge of the view: factor 1 reaches the edge and 0.5 goes halfway.
// Without a scene, or outside the two 2D modes, the starting point comes back unchanged.
BRVLLEPoint ComputePointFromEdge(BRVScene* s, const BRVLLEPoint& from, double bearing,
                                 double factor) {
    if (!s || (s->mode != kMode2d && s->mode != kModeLegacy2d)) return from;
    // The scale may still be negative while a change is pending, and only its size matters here.
    const double scale = std::fabs(s->scale);
    double distance;
    // In this orientation the reach is half the view height whatever the bearing: scale 2 and
    // height 600 give 600 at factor 1.
    if (s->orientation == 1) {
        distance = scale * 0.5 * s->height * factor;
    } else {
        // Otherwise the edge is the ellipse inscribed in the view, so the reach depends on the
        // bearing. Scale 2 on an 800 x 600 view gives half-axes of 800 and 600.
        const dvec2 e = PointOnEllipse(scale * s->width * 0.5, scale * s->height * 0.5,
                                       HeadingToAzimuth(bearing));
        distance = factor * std::hypot(e.x, e.y);
    }
    return ComputePoint(s, from, bearing, distance);
}

namespace {

UserObject* FindUserObject(BRVScene* s, int id) {
    for (int i = 0; i < s->userObjectCount; ++i)
        if (s->userObjects[i].id == id) return &s->userObjects[i];
    return nullptr;
}

// A fresh record at the end of the array, or null when the 32 records are taken.
UserObject* AppendUserObject(BRVScene* s) {
    // The array is allocated at full capacity on first use and is not resized here, so pointers to
    // its records stay valid as more are added.
    if (!s->userObjects) {
        s->userObjects = static_cast<UserObject*>(std::calloc(kMaxUserObjects, sizeof(UserObject)));
        if (!s->userObjects) return nullptr;
    }
    if (s->userObjectCount >= kMaxUserObjects) return nullptr;
    // The record is not counted yet. The caller raises userObjectCount once it is filled in, so
    // giving up before that leaves the table unchanged.
    UserObject* o = &s->userObjects[s->userObjectCount];
    *o = UserObject{};
    return o;
}

} // namespace

// A known id updates position, heading and size but keeps the record's kind. An unknown id is not
// adopted: with the counter at 4, asking for id 9 creates object 5. Callers must therefore keep
// the returned id; 0 means that no record could be added.
int AddUserObject(BRVScene* s, const BRVLLEPoint& position, float heading, int kind, int id,
                  float size) {
    if (UserObject* o = FindUserObject(s, id)) {
        o->position = position;
        o->heading = heading;
        o->size = size;
        return id;
    }
    UserObject* o = AppendUserObject(s);
    if (!o) return 0;
    o->id = ++s->lastUserObjectId;
    o->kind = kind;
    o->position = position;
    o->heading = heading;
    o->size = size;
    ++s->userObjectCount;
    return o->id;
}

// For a known id only the width and colour change, and the points passed in are ignored. A new
// line without points is still recorded, with a point count of 0.
int AddUserPolyline(BRVScene* s, int count, const BRVLLEPoint* points, int kind, int id,
                    float width, CLR colour) {
    if (UserObject* o = FindUserObject(s, id)) {
        o->size = width;
        o->colour = colour;
        return id;
    }
    UserObject* o = AppendUserObject(s);
    if (!o) return 0;
    BRVLLEPoint* copy = nullptr;
    if (count > 0 && points) {
        // The record holds its own copy, so the caller may discard its array after the call. The
        // copy comes from malloc and must be released with free.
        copy = static_cast<BRVLLEPoint*>(
            std::malloc(sizeof(BRVLLEPoint) * static_cast<size_t>(count)));
        // Returns before the id counter and the object count are raised, so the failed attempt
        // uses up neither an id nor a record.
        if (!copy) return 0;
        std::memcpy(copy, points, sizeof(BRVLLEPoint) * static_cast<size_t>(count));
    }
    o->id = ++s->lastUserObjectId;
    o->kind = kind;
    o->size = width;
    o->colour = colour;
    o->pointCount = copy ? count : 0;
    o->points = copy;
    ++s->userObjectCount;
    return o->id;
}

// Unlike AddUserObject, an unknown id creates nothing and gives 0. Only position and heading
// change, so the stored points of a polyline stay where they are.
int MoveUserObject(BRVScene* s, int id, const BRVLLEPoint& position, float heading) {
    UserObject* o = FindUserObject(s, id);
    if (!o) return 0;
    o->position = position;
    o->heading = -heading;
    return 1;
}

} // namespace scenovar
