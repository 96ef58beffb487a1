// The autopilot on a chart store: the nearest vector contour to a position, traced both ways
// through the pieces that carry it on, across tile edges.
#include "scenovar/scene/Isotrace.h"

// Before any Qt header: the scene has a member named like a Qt keyword.
#include "scenovar/scene/BRVScene.h"

#include "scenovar/data/chart_store.h"
#include "scenovar/data/coordinates.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace scenovar {

namespace {

constexpr int kFinestStoreLevel = 18;
constexpr int kCoarsestStoreLevel = 13;

// A position on a store contour: its tile, piece and point.
struct StoreCursor {
    const StoreTile* tile = nullptr;
    int piece = -1;
    int point = 0;
};

const StorePolygon& Piece(const StoreCursor& c) {
    return c.tile->data.polygons[size_t(c.piece)];
}

bool PieceValid(const StoreTile* t, int piece) {
    if (!t || piece < 0 || size_t(piece) >= t->data.polygons.size()) return false;
    const StorePolygon& p = t->data.polygons[size_t(piece)];
    return p.first >= 0 && p.count > 0 &&
           size_t(p.first) + size_t(p.count) <= t->data.vertices.size();
}

// A vertex in pixels of the tile's level inside the tile (the inverse of the packing
// 16 (u - 0.5 + u / 256)).
void VertexPixel(const StoreTile* t, int piece, int point, double* u, double* v) {
    const StorePolygon& p = t->data.polygons[size_t(piece)];
    const StoreVertex& vx = t->data.vertices[size_t(p.first + point)];
    *u = (vx.x / 16.0 + 0.5) * 256.0 / 257.0;
    *v = (vx.y / 16.0 + 0.5) * 256.0 / 257.0;
}

bool SameDepth(const StorePolygon& a, const StorePolygon& b) {
    return a.value == b.value && a.group == b.group;
}

} // namespace

//! At a piece's end (tile pixels u, v): the piece that carries the contour on, in the
//! neighbouring tile at the mirrored edge when the end lies on the tile's edge, else in the same
//! tile. The cursor moves to that piece's matching end and `step` to its walking direction.
bool ContinueStoreContour(BRVScene* scene, StoreCursor* c, int* step) {
    double u = 0.0, v = 0.0;
    VertexPixel(c->tile, c->piece, c->point, &u, &v);
    const StorePolygon current = Piece(*c);
    const StoreTile* tile = c->tile;
    bool sameTile = true;
    int64_t column = tile->column, row = tile->row;
    if (u < 1.0) {
        --column;
        u = 255.0;
    } else if (u >= 255.0) {
        ++column;
        u = 0.0;
    } else if (v < 1.0) {
        --row;
        v = 255.0;
    } else if (v >= 255.0) {
        ++row;
        v = 0.0;
    }
    if (column != tile->column || row != tile->row) {
        sameTile = false;
        const int64_t side = int64_t(1) << std::min(tile->level, 30);
        if (column < 0 || row < 0 || column >= side || row >= side) return false;
        tile = PrepareStoreTile(scene, tile->level, uint32_t(column), uint32_t(row));
        if (!tile || !tile->present) return false;
    }
    const int pieces = static_cast<int>(tile->data.polygons.size());
    for (int i = 0; i < pieces; ++i) {
        if (sameTile && i == c->piece) continue;
        if (!PieceValid(tile, i) || !SameDepth(tile->data.polygons[size_t(i)], current)) continue;
        const int last = tile->data.polygons[size_t(i)].count - 1;
        for (int end : {0, last}) {
            double eu = 0.0, ev = 0.0;
            VertexPixel(tile, i, end, &eu, &ev);
            if (std::fabs(eu - u) < 2.0 && std::fabs(ev - v) < 2.0) {
                c->tile = tile;
                c->piece = i;
                c->point = end;
                *step = end == 0 ? 1 : -1;
                return true;
            }
        }
    }
    return false;
}

bool FindNearestStoreContour(BRVScene* scene, NAVORINSTRUCT* nav, double px, double py) {
    if (!scene || !nav) return false;
    for (int level = kFinestStoreLevel; level >= kCoarsestStoreLevel; --level) {
        const double f = std::ldexp(1.0, kBaseLevel - level);
        const double x = px / f, y = py / f;
        if (x < 0.0 || y < 0.0) continue;
        const auto column = static_cast<uint32_t>(std::trunc(x / 256.0));
        const auto row = static_cast<uint32_t>(std::trunc(y / 256.0));
        const StoreTile* t = PrepareStoreTile(scene, level, column, row);
        if (!t || !t->present) continue;
        const double ox = x - column * 256.0, oy = y - row * 256.0;
        const double tx = 16.0 * (ox + ox / 256.0 - 0.5);
        const double ty = 16.0 * (oy + oy / 256.0 - 0.5);
        double best = -1.0;
        int bestPiece = -1, bestPoint = 0;
        for (int i = 0; i < static_cast<int>(t->data.polygons.size()); ++i) {
            if (!PieceValid(t, i)) continue;
            const StorePolygon& p = t->data.polygons[size_t(i)];
            for (int k = 0; k < p.count; ++k) {
                const StoreVertex& v = t->data.vertices[size_t(p.first + k)];
                const double d = (v.x - tx) * (v.x - tx) + (v.y - ty) * (v.y - ty);
                if (best < 0.0 || d < best) {
                    best = d;
                    bestPiece = i;
                    bestPoint = k;
                }
            }
        }
        if (bestPiece < 0) continue;
        nav->storeLevel = level;
        nav->storeTile[0] = static_cast<int32_t>(column);
        nav->storeTile[1] = static_cast<int32_t>(row);
        nav->followedContourValue = t->data.polygons[size_t(bestPiece)].group;
        nav->storeContour = bestPiece;
        nav->storePoint = bestPoint;
        double u = 0.0, v = 0.0;
        VertexPixel(t, bestPiece, bestPoint, &u, &v);
        nav->storePixel[0] = static_cast<int32_t>(std::lround(column * 256.0 + u));
        nav->storePixel[1] = static_cast<int32_t>(std::lround(row * 256.0 + v));
        return true;
    }
    return false;
}

int TraceStoreContour(BRVScene* scene, NAVORINSTRUCT* nav, int which) {
    if (!scene || !nav || which < 0 || which > 1) return 0;
    std::free(nav->storeTrace[which]);
    nav->storeTrace[which] = static_cast<int16_t*>(std::calloc(2 * kStoreTraceCapacity, 2));
    nav->storeTraceCount[which] = 0;
    int16_t* trace = nav->storeTrace[which];
    if (!trace) return 0;
    StoreCursor c;
    c.tile = PrepareStoreTile(scene, nav->storeLevel, uint32_t(nav->storeTile[0]),
                              uint32_t(nav->storeTile[1]));
    c.piece = nav->storeContour;
    c.point = nav->storePoint;
    if (!c.tile || !PieceValid(c.tile, c.piece)) return 0;
    const StoreTile* foundTile = c.tile;
    const double f = std::ldexp(1.0, kBaseLevel - nav->storeLevel);
    const double sx = nav->startPixel[0] / f, sy = nav->startPixel[1] / f;
    int count = 0;
    auto add = [&] {
        double u = 0.0, v = 0.0;
        VertexPixel(c.tile, c.piece, c.point, &u, &v);
        const double x = c.tile->column * 256.0 + u - sx, y = c.tile->row * 256.0 + v - sy;
        trace[2 * count] = static_cast<int16_t>(std::clamp(std::lround(x), -32768L, 32767L));
        trace[2 * count + 1] = static_cast<int16_t>(std::clamp(std::lround(y), -32768L, 32767L));
        ++count;
    };
    add();
    int step = which == 0 ? -1 : 1;
    bool closed = false;
    while (count < kStoreTraceCapacity) {
        const int next = c.point + step;
        if (next >= 0 && next < Piece(c).count) {
            c.point = next;
        } else if (!ContinueStoreContour(scene, &c, &step)) {
            break;
        }
        // Back at the found point: a closed contour (either way round).
        if (c.tile == foundTile && c.piece == nav->storeContour && c.point == nav->storePoint) {
            closed = true;
            break;
        }
        add();
    }
    // A closed contour: each of the two traces shows half of it.
    if (closed) count /= 2;
    nav->storeTraceCount[which] = count;
    return count;
}

} // namespace scenovar
