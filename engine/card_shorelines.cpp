/*
 * Turns the card's many short shoreline pieces into finished shore lines in an area's line arrays.
 * LoadCardShorelines gathers the pieces tile by tile, JoinPieces hands them to a greedy joiner,
 * and each joined line then goes through AppendFinishedLine, which decides whether it is closed,
 * smooths it, cleans it and thins it. The steps work in place on one shared point array, so a line
 * may shrink inside its own slots but must not move its neighbours. The field velEast serves as a
 * scratch mark between thinning and output, so marking has to come after the last step that moves
 * or removes points.
 */
#include "engine/card_shorelines.h"

#include "layers/area_sources.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace cardshore {

namespace {

constexpr double kNoDistance = 10000.0;                    // above every distance that can win
// Lies above the thresholds that JoinThreshold gives for card scales, so a short piece is not
// closed off by its own gap, yet any join below such a threshold still beats it.
constexpr double kShortPieceGap = 1000.0;                  // own gap of a piece too short to close
constexpr double kCrossingSlack = 0.000000900900900900901; // about 0.1 m in degrees
// Slightly below half of pi, so an exact right angle (1.5708) already passes the "greater than"
// test in FoldZigzag.
constexpr double kRightAngle = 1.57;
constexpr int kZigzagStep = 249;   // cm
constexpr double kKeepOffset = 30; // cm
constexpr float kKept = 1.0f;

bool SamePosition(const CBvDataLev1& a, const CBvDataLev1& b) {
    return a.lat == b.lat && a.lon == b.lon;
}

// Changes the position alone; depth, quality and the other fields of target stay. Target may be
// one of the two inputs, as it is in SmoothLine.
void MeanInto(CBvDataLev1& target, const CBvDataLev1& a, const CBvDataLev1& b) {
    const double lat = (a.lat + b.lat) / 2.0;
    const double lon = (a.lon + b.lon) / 2.0;
    target.lat = lat;
    target.lon = lon;
}

// Angle between two vectors in radians; 0 when one of them is zero.
double Angle(IntPoint u, IntPoint v) {
    const double lu = std::hypot(static_cast<double>(u.x), static_cast<double>(u.y));
    const double lv = std::hypot(static_cast<double>(v.x), static_cast<double>(v.y));
    if (lu == 0.0 || lv == 0.0) return 0.0;
    const double dot =
        (static_cast<double>(u.x) * v.x + static_cast<double>(u.y) * v.y) / (lu * lv);
    // Rounding can push the quotient just past 1 for parallel vectors, and acos would then return
    // NaN; the clamp prevents that.
    return std::acos(std::clamp(dot, -1.0, 1.0));
}

bool Within(double v, double a, double b) {
    return v >= std::min(a, b) - kCrossingSlack && v <= std::max(a, b) + kCrossingSlack;
}

// Replaces a small crossing of segments p..p+1 and p+2..p+3 by its intersection.
bool CutCrossing(std::vector<CBvDataLev1>& c, std::size_t p) {
    const CBvDataLev1& a = c[p];
    const CBvDataLev1& b = c[p + 1];
    const CBvDataLev1& s = c[p + 2];
    const CBvDataLev1& d = c[p + 3];
    const double rx = b.lon - a.lon, ry = b.lat - a.lat;
    const double qx = d.lon - s.lon, qy = d.lat - s.lat;
    const double denom = rx * qy - ry * qx;
    if (denom == 0.0) return false; // parallel
    const double t = ((s.lon - a.lon) * qy - (s.lat - a.lat) * qx) / denom;
    const double lon = a.lon + t * rx;
    const double lat = a.lat + t * ry;
    if (!Within(lat, a.lat, b.lat) || !Within(lat, s.lat, d.lat) || !Within(lon, a.lon, b.lon) ||
        !Within(lon, s.lon, d.lon))
        return false;
    c[p + 1].lat = lat;
    c[p + 1].lon = lon;
    c.erase(c.begin() + static_cast<std::ptrdiff_t>(p) + 2);
    return true;
}

// Folds a short zigzag k+1, k+2 into the mean of the two points.
bool FoldZigzag(std::vector<CBvDataLev1>& c, std::size_t k) {
    // u, v and w are the three successive steps along the line in centimetres. The middle one must
    // be at most 249 cm on each axis, and the line must turn back sharply both before and after
    // it. A step of zero length gives angle 0 and so prevents folding.
    const IntPoint u = LocalOffset(c[k + 1], c[k], 100.0);
    const IntPoint v = LocalOffset(c[k + 2], c[k + 1], 100.0);
    const IntPoint w = LocalOffset(c[k + 3], c[k + 2], 100.0);
    if (std::abs(static_cast<int64_t>(v.x)) > kZigzagStep ||
        std::abs(static_cast<int64_t>(v.y)) > kZigzagStep)
        return false;
    if (!(Angle(u, v) > kRightAngle && Angle(v, w) > kRightAngle)) return false;
    MeanInto(c[k + 1], c[k + 1], c[k + 2]);
    c.erase(c.begin() + static_cast<std::ptrdiff_t>(k) + 2);
    return true;
}

// Uses velEast as the "kept" mark that AppendFinishedLine reads when it copies points out; depth
// becomes 0 because these are shore points.
void Keep(CBvDataLev1& p) {
    p.depth = 0.0f;
    p.velEast = kKept;
}

// ---- Joining ----

struct Piece {
    std::vector<CBvDataLev1> points;
    double gap = kShortPieceGap; // own closing gap
    bool alive = true;
};

// Distance from the first point of `from` to the last point of `to`, kept only while it is
// below the joining threshold: no other distance can decide a step.
struct Edge {
    int from;
    int to;
    double v;
};

double OwnGap(const Piece& p) {
    if (p.points.size() < 5) return kShortPieceGap;
    return PointDistance(p.points.back(), p.points.front());
}

// Metres of latitude difference alone, as PointDistance computes them.
double NorthMetres(const CBvDataLev1& p, const CBvDataLev1& q) {
    return (p.lat - q.lat) * coords::kPi / 180.0 * coords::kEarthRadius;
}

// Greedy joining over a list of candidate edges. Between steps, m_edges holds exactly the edges
// among living pieces that are below the threshold, and m_alive equals the number of pieces
// flagged alive; Join and Run restore both after every change.
class Joiner {
public:
    Joiner(const CBvDataLev1Array& points, const CArray<int>& counts, double threshold)
        : m_threshold(threshold), m_limit(threshold * (1.0 + 1e-9) + 1e-9) {
        std::size_t at = 0;
        for (int n : counts) {
            // Stops at the first count that is below 1 or runs past the points; the pieces read so
            // far are still used.
            if (n < 1 || at + static_cast<std::size_t>(n) > points.size()) break;
            Piece p;
            p.points.assign(points.begin() + static_cast<std::ptrdiff_t>(at),
                            points.begin() + static_cast<std::ptrdiff_t>(at + n));
            p.gap = OwnGap(p);
            m_pieces.push_back(std::move(p));
            at += static_cast<std::size_t>(n);
        }
        m_alive = static_cast<int>(m_pieces.size());
        if (m_alive >= 2) InitialEdges();
    }

    void Run(CBvDataLev1Array& lines, CArray<int>& counts) {
        // Each turn either emits a piece or merges two, so m_alive falls by one and the loop ends.
        // When the smallest own gap and the best join are equal, the join wins.
        while (m_alive >= 2) {
            // Smallest own gap; from the last piece down, so ties go to the later piece.
            double m = kNoDistance;
            int jm = -1;
            for (int j = static_cast<int>(m_pieces.size()) - 1; j >= 0; --j) {
                if (m_pieces[j].alive && m_pieces[j].gap < m) {
                    m = m_pieces[j].gap;
                    jm = j;
                }
            }
            const Edge* best = BestJoin();
            const double bestV = best ? best->v : kNoDistance;
            // A piece whose own ends are closer than any allowed join is finished as it stands. If
            // no living piece has a gap below kNoDistance, jm stays -1, but m is then kNoDistance,
            // which bestV cannot exceed, so Emit is not called with -1.
            if (bestV > m && m < m_threshold) {
                Emit(jm, lines, counts);
                DropEdgesOf(jm, false, false);
            } else if (bestV < m_threshold) {
                Join(*best);
            } else {
                break;
            }
        }
        // What is left has neither a gap nor a join below the threshold, or is the last single
        // piece; it goes out unjoined in index order.
        for (std::size_t j = 0; j < m_pieces.size(); ++j) {
            if (m_pieces[j].alive) Emit(static_cast<int>(j), lines, counts);
        }
    }

private:
    // Pairs whose first and last points lie within the threshold, found along a latitude
    // order of the last points.
    void InitialEdges() {
        std::vector<std::pair<double, int>> lasts;
        lasts.reserve(m_pieces.size());
        for (std::size_t j = 0; j < m_pieces.size(); ++j)
            lasts.emplace_back(m_pieces[j].points.back().lat, static_cast<int>(j));
        std::sort(lasts.begin(), lasts.end());
        const double latSpan = m_limit / (coords::kPi / 180.0 * coords::kEarthRadius) * 1.001;
        for (std::size_t x = 0; x < m_pieces.size(); ++x) {
            const CBvDataLev1& first = m_pieces[x].points.front();
            // The index -1 sorts before every real piece, so the search also lands ahead of
            // entries whose latitude equals the lower bound exactly.
            auto it = std::lower_bound(lasts.begin(), lasts.end(),
                                       std::make_pair(first.lat - latSpan, -1));
            for (; it != lasts.end() && it->first <= first.lat + latSpan; ++it) {
                if (it->second != static_cast<int>(x)) AddEdge(static_cast<int>(x), it->second);
            }
        }
    }

    void AddEdge(int from, int to) {
        const CBvDataLev1& f = m_pieces[from].points.front();
        const CBvDataLev1& l = m_pieces[to].points.back();
        // The latitude difference alone cannot exceed the full distance, so far pairs are rejected
        // without computing a cosine. m_limit is a little wider than the threshold, so rounding
        // cannot drop a pair that the exact test below would take.
        if (std::fabs(NorthMetres(f, l)) > m_limit) return;
        const double v = PointDistance(f, l);
        if (v < m_threshold) m_edges.push_back({from, to, v});
    }

    // The join the pairwise scan would pick: pairs (d, e) with d from the last piece down and e
    // below it, for each first e-then-d (first of d to last of e) and then d-then-e; a join
    // wins only when strictly shorter than the best so far.
    const Edge* BestJoin() const {
        const Edge* best = nullptr;
        int bd = 0, be = 0, bType = 0;
        for (const Edge& edge : m_edges) {
            // An edge that fails here stays in the list: a later join can change a piece's own gap
            // and make the edge eligible.
            if (!(edge.v < m_pieces[edge.from].gap && edge.v < m_pieces[edge.to].gap)) continue;
            const int d = std::max(edge.from, edge.to);
            const int e = std::min(edge.from, edge.to);
            const int type = edge.from > edge.to ? 0 : 1; // e-then-d is tested first
            bool better = !best || edge.v < best->v;
            // Breaks ties by piece index and type, so the result does not depend on the order of
            // m_edges, which changes as edges are erased and appended. With equal lengths, edges 3
            // to 1 and 1 to 3 both have d = 3 and e = 1, and the first wins as type 0.
            if (best && edge.v == best->v)
                better = d > bd || (d == bd && (e > be || (e == be && type < bType)));
            if (better) {
                best = &edge;
                bd = d;
                be = e;
                bType = type;
            }
        }
        return best;
    }

    // Removes the edges of a piece that left, and those whose end moved.
    void DropEdgesOf(int gone, bool dropTo, bool dropFrom, int changed = -1) {
        std::erase_if(m_edges, [&](const Edge& e) {
            if (e.from == gone || e.to == gone) return true;
            if (dropTo && e.to == changed) return true;
            if (dropFrom && e.from == changed) return true;
            return false;
        });
    }

    // Merges into the lower index e and retires d. The edge is taken by value because the caller's
    // element lives in m_edges, which is erased from and extended here. Neither piece is reversed:
    // one is put whole before or after the other.
    void Join(Edge edge) {
        const int d = std::max(edge.from, edge.to);
        const int e = std::min(edge.from, edge.to);
        Piece& pd = m_pieces[d];
        Piece& pe = m_pieces[e];
        const bool eThenD = edge.from > edge.to;
        if (eThenD)
            pe.points.insert(pe.points.end(), pd.points.begin(), pd.points.end());
        else
            pe.points.insert(pe.points.begin(), pd.points.begin(), pd.points.end());
        pd.points.clear();
        pd.points.shrink_to_fit();
        pd.alive = false;
        --m_alive;
        pe.gap = OwnGap(pe);
        // e-then-d moved e's last point, d-then-e its first.
        DropEdgesOf(d, eThenD, !eThenD, e);
        // Only the end of e that moved needs new edges. After e-then-d that is its last point, so
        // other pieces' first points are tested against it; after d-then-e it is its first point,
        // tested against the others' last points.
        for (std::size_t x = 0; x < m_pieces.size(); ++x) {
            const int o = static_cast<int>(x);
            if (o == e || !m_pieces[x].alive) continue;
            if (eThenD)
                AddEdge(o, e);
            else
                AddEdge(e, o);
        }
    }

    // Leaves the edges of piece j in place, so Run drops them while joining goes on; in its
    // closing sweep they no longer matter.
    void Emit(int j, CBvDataLev1Array& lines, CArray<int>& counts) {
        Piece& p = m_pieces[j];
        lines.insert(lines.end(), p.points.begin(), p.points.end());
        counts.Add(static_cast<int>(p.points.size()));
        p.points.clear();
        p.alive = false;
        --m_alive;
    }

    double m_threshold;
    double m_limit; // the threshold with room for rounding, for the latitude pre-test
    std::vector<Piece> m_pieces;
    std::vector<Edge> m_edges;
    int m_alive = 0;
};

} // namespace

CKvrData OffsetPosition(const CKvrData& base, int east, int south) {
    CKvrData p;
    // South is positive and lowers the latitude. A metre east takes more degrees of longitude as
    // the cosine shrinks: at latitude 60, where it is 0.5, twice as many as at the equator.
    p.lat = base.lat - south * 180.0 / coords::kMetresPer180Deg;
    p.lon = base.lon +
            east * 180.0 / (std::cos(base.lat * coords::kPi / 180.0) * coords::kMetresPer180Deg);
    return p;
}

// Each mean uses the neighbour already smoothed in the same pass, so a point's influence runs
// along the line. Open latitudes 0, 4, 8 become 0, 2, 5 going forward and 1.75, 3.5, 5 going back;
// the ends move too. An invalid range leaves the points unchanged.
void SmoothLine(CBvDataLev1Array& points, int first, int end, bool closed) {
    if (first < 0 || end > points.GetSize() || end - first < 1) return;
    CBvDataLev1* p = points.GetData();
    if (closed) MeanInto(p[first], p[first], p[end - 1]);
    for (int i = first + 1; i < end; ++i) MeanInto(p[i], p[i], p[i - 1]);
    if (closed) MeanInto(p[end - 1], p[first], p[end - 1]);
    for (int i = end - 2; i >= first; --i) MeanInto(p[i], p[i], p[i + 1]);
}

int CleanLine(CBvDataLev1Array& points, int first, int end) {
    if (first < 0 || end > points.GetSize() || end <= first) return 0;
    std::vector<CBvDataLev1> c;
    c.reserve(static_cast<std::size_t>(end - first));
    for (int i = first; i < end; ++i) {
        if (c.empty() || !SamePosition(points[i], c.back())) c.push_back(points[i]);
    }
    if (c.size() >= 2 && SamePosition(c.back(), c.front())) c.pop_back();
    if (c.size() > 4) {
        for (std::size_t p = 0; p + 3 < c.size();) {
            // After a cut the index stays, because the shortened line puts a new segment at p + 2
            // that may cross as well. The zigzag loop below works the same way.
            if (!CutCrossing(c, p)) ++p;
        }
    }
    if (c.size() > 4) {
        for (std::size_t k = 0; k + 3 < c.size();) {
            if (!FoldZigzag(c, k)) ++k;
        }
    }
    const int n = static_cast<int>(c.size());
    // Every change made above also removes a point, so an equal count means the range is already
    // correct and needs no copy.
    if (n != end - first) std::copy(c.begin(), c.end(), points.begin() + first);
    return n;
}

int MarkKeptPoints(CBvDataLev1Array& points, int first, int end) {
    if (first < 0 || end > points.GetSize() || end <= first) return 0;
    CBvDataLev1* p = points.GetData();
    for (int i = first; i < end; ++i) p[i].velEast = 0.0f;
    Keep(p[first]);
    int kept = 1;
    int anchor = first;
    // Stretches a chord from the last kept point to p[i]. As soon as a point between them lies
    // more than 30 cm from that chord, the point before p[i] is kept and becomes the new anchor.
    for (int i = first + 2; i < end; ++i) {
        if (anchor != i - 1) {
            const IntPoint dir = LocalOffset(p[i], p[anchor], 100.0);
            const double len = std::hypot(static_cast<double>(dir.x), static_cast<double>(dir.y));
            // Coinciding ends give no direction to measure from.
            if (len > 0.0) {
                const double ux = dir.x / len, uy = dir.y / len;
                for (int j = anchor + 1; j < i; ++j) {
                    const IntPoint o = LocalOffset(p[j], p[anchor], 100.0);
                    // The cross product with the unit direction is the distance from the chord's
                    // line in centimetres. With the anchor at (0,0), p[i] at (200,0) and p[j] at
                    // (100,40) it is 40, so p[i - 1] is kept; at (100,20) it would be 20 and the
                    // chord could grow.
                    if (std::fabs(o.x * uy - o.y * ux) > kKeepOffset) {
                        Keep(p[i - 1]);
                        ++kept;
                        anchor = i - 1;
                        break;
                    }
                }
            }
        }
        if (i == end - 1) {
            Keep(p[i]);
            ++kept;
        }
    }
    return kept;
}

double JoinThreshold(int scaleCode) {
    // Scale code 40 gives s = 1.5625 and a threshold of 9.375 m; code 80 gives 3.125 and 18.75 m.
    const double s = scaleCode * 10 / 256.0;
    return s * 1.5 * 4;
}

int CloseFactor(int scaleCode) {
    const double s = scaleCode * 10 / 256.0;
    // Rounds to the nearest whole number: codes 20, 40 and 80 give 1, 2 and 3.
    return static_cast<int>(s + 0.5);
}

void JoinPieces(const CBvDataLev1Array& pieces, const CArray<int>& pieceCounts, double threshold,
                CBvDataLev1Array& lines, CArray<int>& lineCounts) {
    Joiner joiner(pieces, pieceCounts, threshold);
    joiner.Run(lines, lineCounts);
}

void AppendFinishedLine(CBvDataLev1Array& lines, int first, int count, int gridSize,
                        const CKvrData& centre, int closeFactor, CBvDataLev1Array& outPoints,
                        CArray<int>& outStarts) {
    if (count < 4 || first < 0 || first + count > lines.GetSize()) return;
    const int end = first + count;
    // Only the east and south sides are tested: ends far to the west or north count as inside.
    const IntPoint a = LocalOffset(lines[first], centre, 1.0);
    const IntPoint b = LocalOffset(lines[end - 1], centre, 1.0);
    const int half = gridSize / 2;
    const bool inside = a.x < half && a.y < half && b.x < half && b.y < half;
    const double gap = PointDistance(lines[first], lines[end - 1]);
    // Decided before smoothing, which moves the ends. With factor 2 the ends must be less than 20
    // m apart inside the grid and less than 6 m apart otherwise.
    const bool closed = inside ? gap < closeFactor * 10 : gap < closeFactor * 3;

    SmoothLine(lines, first, end, closed);
    SmoothLine(lines, first, end, closed);
    int n = CleanLine(lines, first, end);
    if (closed) {
        // CleanLine does not look across the line's ends. Rotating a closed line by half its
        // length brings the seam to the middle, so the second cleaning can treat crossings and
        // zigzags there. With n = 10, old points 9 and 0 land at positions 4 and 5, and the line
        // now starts at old point 5.
        std::rotate(lines.begin() + first, lines.begin() + first + n / 2,
                    lines.begin() + first + n);
        n = CleanLine(lines, first, first + n);
    }
    MarkKeptPoints(lines, first, first + n);

    // Keeps the boundary list one entry longer than the number of lines: lines of 5 and 3 points
    // give 0, 5, 8.
    if (outStarts.IsEmpty()) outStarts.Add(0);
    CBvDataLev1 head = lines[first];
    head.quality = closed ? 1003 : 1001;
    head.attr = 0;
    outPoints.Add(head);
    for (int i = first + 1; i < first + n; ++i) {
        if (lines[i].velEast == kKept) outPoints.Add(lines[i]);
    }
    outStarts.Add(outPoints.GetSize());
}

bool LoadCardShorelines(CardShorelineSource* layer, CBvDataLev1Array& points, CArray<int>& starts,
                        int gridSize, const CKvrData& centre) {
    if (!layer) return false;
    // Held until return, since the selected source and the shore tiling are state of the layer
    // that the following calls share.
    const auto lock = layer->Lock();
    if (!layer->EnsureScene(centre) || !layer->HasRegionalData()) return false;
    const int scaleCode = layer->GetCardResolution();
    if (scaleCode < 0) return false;
    // Shorelines always come from source 0; the selected source is restored at the end.
    const int selected = layer->SelectedSource();
    if (selected < 0) return false;
    if (selected > 0 && !layer->SelectSource(0)) return false;

    // Reaches 100 m past the grid on each side: a grid of 1000 gives h = 600.
    const int h = (gridSize + 200) / 2;
    const CKvrData northWest = OffsetPosition(centre, -h, -h);
    const CKvrData southEast = OffsetPosition(centre, h, h);
    const int tiles = layer->PrepareShoreTiling(scaleCode, southEast.lat, northWest.lat,
                                                northWest.lon, southEast.lon);
    if (tiles < 1) {
        if (selected != 0) layer->SelectSource(selected);
        return false;
    }
    CBvDataLev1Array pieces;
    CArray<int> pieceCounts;
    // Each extraction call takes no tile number, so the loop makes one call for each tile that
    // PrepareShoreTiling reported.
    for (int t = 0; t < tiles; ++t) {
        const int k = layer->ExtractShoreFromTile();
        if (k >= 1) layer->CollectShoreSegments(k, 1, pieces, pieceCounts);
    }

    CBvDataLev1Array lines;
    CArray<int> lineCounts;
    JoinPieces(pieces, pieceCounts, JoinThreshold(scaleCode), lines, lineCounts);
    pieces.RemoveAll();
    const int r = CloseFactor(scaleCode);
    int at = 0;
    for (int count : lineCounts) {
        AppendFinishedLine(lines, at, count, gridSize, centre, r, points, starts);
        // Advances by the original count, not the cleaned one: AppendFinishedLine shortens a line
        // within its slots, and the next line still starts where JoinPieces put it.
        at += count;
    }

    if (selected != 0) layer->SelectSource(selected);
    return true;
}

} // namespace cardshore
