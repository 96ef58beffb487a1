/*
 * Loads the shorelines behind a chart index and writes them in the file format that the chosen
 * extension names. CreateBaseMap loads them into one flat point array with line boundaries, asks
 * for a path and hands both to WriteBaseMap, which asks the remaining questions before one writer
 * runs. The track formats walk the lines directly, while the map formats first turn them into
 * objects, where islands can be cut into the lakes around them so that one outline describes both.
 * The writers return a Result, and WriteBaseMap alone turns a failed one into a message.
 */
#include "export/base_map_export.h"

#include "app/chart_index.h"
#include "engine/coordinates.h"
#include "export/dxf_writer.h"
#include "export/export_choosers.h"
#include "export/export_file.h"
#include "export/export_text.h"
#include "export/plt_layout.h"
#include "export/polish_mp.h"
#include "export/st_track_layout.h"
#include "export/st_track_writer.h"
#include "export/usr_sphere.h"
#include "platform/file_handle.h"
#include "platform/numbers.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "platform/safe_file_writer.h"
#include "platform/ui_text.h"
#include "platform/unit_symbols.h"
#include "waypoints/waypoints.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <shapefil.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>

namespace basemap {

namespace {

QString Line(const char* format, auto... args) {
    return QString::fromLatin1(platform::FormatC(format, args...));
}

Result Finish(ExportFile& file) {
    // The writers that use ExportFile swallow CArchiveException and end here, so Commit's answer
    // decides between success and the error text.
    if (file.Commit()) return {};
    return {false, file.ErrorText()};
}

//! The points written for line k: its records and, for a loop, its first point once more.
int WrittenCount(const ShoreLines& lines, int k) {
    // A loop of 5 records is written as 6 points, an open line of 5 as 5.
    return lines.Count(k) + (lines.IsLoop(k) ? 1 : 0);
}

const CKvrData& WrittenPoint(const ShoreLines& lines, int k, int j) {
    // j runs from 0 to WrittenCount - 1. The one index past the records, which a loop allows,
    // leads back to record 0: in a loop of 5 records j = 5 gives the first point again.
    const int i = j < lines.Count(k) ? j : 0;
    return lines.points[static_cast<std::size_t>(lines.Start(k) + i)];
}

int TotalWritten(const ShoreLines& lines) {
    // The PLT and USR writers store this total ahead of the points, so it must come from the same
    // WrittenCount that drives their loops, or the count and the points disagree.
    int total = 0;
    for (int k = 0; k < lines.LineCount(); ++k) total += WrittenCount(lines, k);
    return total;
}

bool IsClockwise(const CKvrDataArray& points, int start, int count) {
    // Fewer than two points have no direction and count as not clockwise. Callers that then
    // reverse such a run change nothing, since it holds one point at most.
    return count >= 2 && coords::IsLineClockwise(points, start, start + count);
}

bool Within(const CKvrData& a, const CKvrData& b, double radius) {
    return coords::IsWithinDistance(a.lat, a.lon, b.lat, b.lon, radius);
}

// Two ends this close count as one point, which is how a closing repeat of the first point is
// recognised before an outline is cut or written.
constexpr double kSamePoint = 0.5; // metres

} // namespace

std::optional<Format> FormatOfPath(const QString& path) {
    // Lower-casing first makes "Lake.SHP" and "Lake.shp" the same format. An extension outside the
    // table gives nullopt, which WriteBaseMap reports as not supported.
    const QString ext = exporting::FileExtension(path).toLower();
    static const std::pair<const char*, Format> kTable[] = {
        {"mp", Format::Mp},   {"lcm", Format::Lcm}, {"shp", Format::Shp},
        {"plt", Format::Plt}, {"usr", Format::Usr}, {"st", Format::St},
        {"gpx", Format::Gpx}, {"dxf", Format::Dxf}, {"kml", Format::Kml}};
    for (const auto& [name, format] : kTable)
        if (ext == QLatin1String(name)) return format;
    return std::nullopt;
}

int InitialFilterIndex(int storedFileType) {
    // Filter positions count from 1. With 9 entries a stored 9 is kept, while 0, -1 or 10 falls
    // back to 1, so a stale profile value cannot select a filter that is not there.
    const auto filters = exporting::FilterEntries(uilang::Text(kSaveFilter)).size();
    return storedFileType >= 1 && storedFileType <= filters ? storedFileType : 1; // 0: ST
}

void ShoreLines::Add(const CKvrDataArray& line) {
    for (const CKvrData& p : line) points.Add(p);
    // The end of this line is also the start of the next: adding lines of 5 and then 3 points to
    // an empty set appends 5 and 8. The points must go in first for the boundary to be right.
    starts.push_back(points.GetSize());
}

LoadResult LoadShoreLines(const QString& indexPath, platform::Prompts& prompts, ShoreLines& out) {
    CDataBase index;
    index.SetPrompts(&prompts);
    index.m_activePath = indexPath;
    try {
        // An index that fails to read and one that throws while being read give the same answer,
        // and in both cases `out` is still as the caller passed it.
        if (!index.ReadIndexFile()) return LoadResult::Unreadable;
    } catch (const CArchiveException&) {
        return LoadResult::Unreadable;
    }
    CArray<int> starts;
    out = ShoreLines{};
    // Boundaries outnumber lines by one, so fewer than two of them describe no line, even when
    // points were loaded.
    if (!index.LoadAllTracks(out.points, starts) || starts.GetSize() < 2)
        return LoadResult::NoShorelines;
    out.starts.assign(starts.begin(), starts.end());
    return LoadResult::Loaded;
}

// ---- The merged polygon table ----

int PolygonTable::Start(int i) const {
    // Adds up the counts before i, so Start(3) with counts 5, 8, 4 is 17. The cost grows with i; a
    // walk over the whole table is better off keeping a running start, as BuildMapObjects does.
    int start = 0;
    for (int j = 0; j < i; ++j) start += counts[static_cast<std::size_t>(j)];
    return start;
}

// Adds the signed angles under which p sees the sides. Round a point inside they make a full turn,
// about 6.28 in size, and outside they cancel to about 0; the limit of 3.14 lies between. The sign
// depends on the polygon's direction, so the size alone is compared. The last point is left out,
// as fits a ring that ends by repeating its first.
bool IsInside(const CKvrData& p, const CKvrDataArray& points, int start, int count) {
    if (count < 2) return false;
    const auto vec = [&](int i) {
        const CKvrData& b = points[static_cast<std::size_t>(start + i)];
        return std::pair<double, double>(b.lat - p.lat, b.lon - p.lon);
    };
    // Starts from the last point looked at, so that the first turn of the loop covers the closing
    // side: with 5 records this is point 3, and the sides are 3-0, 0-1, 1-2 and 2-3.
    auto u = vec(count - 2);
    double sum = 0.0;
    for (int i = 0; i <= count - 2; ++i) {
        const auto v = vec(i);
        const double lu = std::hypot(u.first, u.second);
        const double lv = std::hypot(v.first, v.second);
        // A point on one of the polygon's corners has no angle there: it is not inside.
        if (lu == 0.0 || lv == 0.0) return false;
        const double q = (u.first * v.first + u.second * v.second) / (lu * lv);
        // Rounding can push the cosine just past 1 or -1, where std::acos gives NaN. A NaN from a
        // bad coordinate passes both tests, spoils the sum and makes the comparison at the end
        // false, so the answer is "not inside".
        const double angle = q > 1.0 ? 0.0 : q < -1.0 ? M_PI : std::acos(q);
        if (u.second * v.first - u.first * v.second > 0.0)
            sum += angle;
        else
            sum -= angle;
        u = v;
    }
    return std::fabs(sum) > 3.14;
}

namespace {

// These marks share Polygon::parent with table indexes, which start at 0. They must stay negative,
// since the code tells a hole from the rest by parent >= 0.
constexpr int kNoParent = -1;
constexpr int kHasHoles = -2;
constexpr int kMerged = -3;

struct Polygon {
    CKvrDataArray points;
    // Index of the polygon this one is a hole of, or one of the negative marks above.
    int parent = kNoParent;
    // How many polygons hold this one: 0 for a lake, 1 for its island, 2 for a lake on that
    // island. Regrouping in BuildMergedPolygons resets it to 1 for islands given a new parent.
    int depth = 0;
};

//! The extent of the points IsInside looks at (all but the last). A position strictly outside
//! it sees every point on one side of a line through it: its angle sum stays near zero, so it
//! is never inside. An extent with a non-finite coordinate rejects nothing.
struct LoopExtent {
    double south = 0.0, north = 0.0, west = 0.0, east = 0.0;
    bool bounded = false;

    bool Excludes(const CKvrData& p) const {
        // The comparisons are strict, so a position exactly on the border of the extent is still
        // put to IsInside.
        return bounded && (p.lat < south || p.lat > north || p.lon < west || p.lon > east);
    }
};

LoopExtent LoopExtentOf(const CKvrDataArray& points) {
    LoopExtent x;
    // Leaves out the last point, as IsInside does; the two must look at the same points for a
    // rejection here to agree with its answer.
    const int count = points.GetSize() - 1;
    if (count < 1) {
        // IsInside finds nothing inside fewer than two points.
        x.bounded = true;
        // The range is reversed on purpose: any finite latitude is below 1 or above -1, so
        // Excludes turns the position away, and LoopExtentGrid knows such an extent by south >
        // north.
        x.south = x.west = 1.0;
        x.north = x.east = -1.0;
        return x;
    }
    x.south = x.north = points[0].lat;
    x.west = x.east = points[0].lon;
    bool finite = true;
    for (int i = 0; i < count; ++i) {
        const CKvrData& p = points[static_cast<std::size_t>(i)];
        // std::min and std::max give results that depend on the order once a NaN is involved, so
        // one non-finite coordinate makes the whole extent unbounded rather than wrong.
        finite = finite && std::isfinite(p.lat) && std::isfinite(p.lon);
        x.south = std::min(x.south, p.lat);
        x.north = std::max(x.north, p.lat);
        x.west = std::min(x.west, p.lon);
        x.east = std::max(x.east, p.lon);
    }
    x.bounded = finite;
    return x;
}

//! The cell of v among `cells` equal steps from lo to hi (finite, lo <= hi), clamped to the
//! ends. Never decreases as v grows, so a value within a range lands within the cells of the
//! range's ends. Halved values keep the arithmetic finite for any finite ends.
int GridCellOf(double v, double lo, double hi, int cells) {
    // Written as a negated comparison so that a NaN lands in cell 0 and does not reach the integer
    // conversion below.
    if (!(v > lo)) return 0;
    if (!(v < hi)) return cells - 1;
    const double span = hi * 0.5 - lo * 0.5;
    if (!(span > 0.0)) return 0;
    // With lo = 60, hi = 64 and 4 cells, 62.5 gives (31.25 - 30) / 2 * 4 = 2.5 and so cell 2.
    // Rounding near hi could yield 4, which the std::min brings back to 3.
    const double f = (v * 0.5 - lo * 0.5) / span * cells;
    return std::min(cells - 1, static_cast<int>(f));
}

//! The polygons whose extent may hold a position: a grid over the finite extents, each
//! polygon listed (in table order) in every cell its extent touches.
class LoopExtentGrid {
public:
    explicit LoopExtentGrid(const std::vector<LoopExtent>& extents)
        : m_count(static_cast<int>(extents.size())) {
        bool any = false;
        for (const LoopExtent& x : extents) {
            // Unbounded extents have no usable limits and empty ones are reversed, so neither may
            // stretch the grid's outer borders.
            if (!x.bounded || x.south > x.north) continue;
            if (!any) {
                m_south = x.south;
                m_north = x.north;
                m_west = x.west;
                m_east = x.east;
                any = true;
            }
            m_south = std::min(m_south, x.south);
            m_north = std::max(m_north, x.north);
            m_west = std::min(m_west, x.west);
            m_east = std::max(m_east, x.east);
        }
        // About as many cells as polygons: 100 polygons give 10 by 10. The lower limit keeps one
        // cell for an empty table, the upper one bounds the memory at 1024 by 1024.
        m_side = std::clamp(static_cast<int>(std::sqrt(static_cast<double>(m_count))), 1, 1024);
        m_cells.resize(static_cast<std::size_t>(m_side) * m_side);
        for (int k = 0; k < m_count; ++k) {
            const LoopExtent& x = extents[static_cast<std::size_t>(k)];
            if (x.bounded && x.south > x.north) continue; // holds nothing
            // Such a polygon is listed twice over: in every cell for positions on the grid, and
            // here for positions off it, where no cell is looked at.
            if (!x.bounded) m_unbounded.push_back(k);
            const int r0 = x.bounded ? Row(x.south) : 0;
            const int r1 = x.bounded ? Row(x.north) : m_side - 1;
            const int c0 = x.bounded ? Column(x.west) : 0;
            const int c1 = x.bounded ? Column(x.east) : m_side - 1;
            // k rises in the outer loop, so each cell's list comes out in table order.
            // BuildMergedPolygons depends on that, since the last holder it meets becomes the
            // parent.
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c)
                    m_cells[static_cast<std::size_t>(r) * m_side + c].push_back(k);
        }
    }

    //! Calls f(k) in table order for every polygon k that might hold p.
    template <class F>
    void ForCandidates(const CKvrData& p, F&& f) const {
        // A non-finite position cannot be placed in a cell or compared with the borders, so the
        // whole table is offered and the caller's own tests decide.
        if (!std::isfinite(p.lat) || !std::isfinite(p.lon)) {
            for (int k = 0; k < m_count; ++k) f(k);
            return;
        }
        if (p.lat < m_south || p.lat > m_north || p.lon < m_west || p.lon > m_east) {
            for (const int k : m_unbounded) f(k);
            return;
        }
        // A cell lists polygons that touch it, not just those that reach p, so callers still have
        // to test the extent and the polygon itself.
        for (const int k : m_cells[static_cast<std::size_t>(Row(p.lat)) * m_side + Column(p.lon)])
            f(k);
    }

private:
    // The same mapping serves filling and lookup. Because it does not decrease, a latitude between
    // south and north falls in a row between theirs, so no holder is missed.
    int Row(double lat) const { return GridCellOf(lat, m_south, m_north, m_side); }
    int Column(double lon) const { return GridCellOf(lon, m_west, m_east, m_side); }

    int m_count;
    int m_side = 1;
    double m_south = 0.0, m_north = 0.0, m_west = 0.0, m_east = 0.0;
    std::vector<std::vector<int>> m_cells;
    std::vector<int> m_unbounded;
};

//! The hole's top: the first point of greatest latitude.
int TopIndex(const CKvrDataArray& hole) {
    // The strict comparison below keeps the first of equal tops. An empty hole would also yield 0,
    // so callers make sure there is a point before they use the index.
    int top = 0;
    for (int i = 1; i < hole.GetSize(); ++i)
        if (hole[static_cast<std::size_t>(i)].lat > hole[static_cast<std::size_t>(top)].lat)
            top = i;
    return top;
}

//! A merged outline while its holes are cut in. The points form a ring of links; edge v is the
//! one running into point v. West-to-east edges (the only ones a cut can start from) are listed
//! by longitude column, so finding the edge north of a hole's top looks at one column instead
//! of the whole outline. Edges spanning many columns wait in a list of their own until cuts
//! have shortened them.
class MergedOutline {
public:
    //! `lonFrom`..`lonTo` sizes the columns; points outside it still work.
    MergedOutline(const CKvrDataArray& points, double lonFrom, double lonTo, int expectedPoints)
        : m_west(lonFrom), m_east(lonTo) {
        // One column per two expected points, at least 1 and at most 1048576: an outline expected
        // to reach 5000 points gets 2500 columns.
        m_columns = std::clamp(expectedPoints / 2, 1, 1 << 20);
        m_byColumn.resize(static_cast<std::size_t>(m_columns));
        const int m = points.GetSize();
        m_points.reserve(static_cast<std::size_t>(expectedPoints));
        for (int i = 0; i < m; ++i) {
            m_points.push_back(points[static_cast<std::size_t>(i)]);
            // The last point links back to the first, so the closing side is an ordinary edge, the
            // one running into point 0.
            m_next.push_back(i + 1 < m ? i + 1 : 0);
            m_prev.push_back(i > 0 ? i - 1 : m - 1);
            m_order.push_back(NewOrder(-1, i));
        }
        m_head = m > 0 ? 0 : -1;
        // A pass of its own, because edge 0 starts at the last point, which must already be stored
        // when List reads it.
        for (int i = 0; i < m; ++i) List(i);
    }

    //! Cuts the hole into the outline through its top and the nearest outline edge north of it.
    void CutIn(const CKvrDataArray& hole) {
        if (hole.GetSize() == 0 || m_head < 0) return;
        const int t = TopIndex(hole);
        const CKvrData& top = hole[static_cast<std::size_t>(t)];
        double bestLat = 0.0;
        const int b = EdgeNorthOf(top, &bestLat);
        // Without an edge north of the top there is nothing to join the hole to, and the outline
        // stays as it is.
        if (b < 0) return;
        const int n = hole.GetSize();
        // Is 1 when the hole ends by repeating its first point, so that the repeat is not copied
        // into the middle of the run. If the top is that very last point it has to stay.
        const int e =
            Within(hole[static_cast<std::size_t>(n - 1)], hole[0], kSamePoint) && t != n - 1;
        CKvrData c = top;
        // c is the point on the outline edge straight north of the top: same longitude, latitude
        // of the crossing.
        c.lat = bestLat;
        std::vector<CKvrData> cut;
        cut.push_back(c);
        // The path goes from c down to the top, once round the hole, back to the top and up to c,
        // so the two trips along the cut enclose no area. A closed hole of 5 records with its top
        // at 2 gives c, 2, 3, 0, 1, 2, c. Without a repeat it is the hole's size plus 3.
        for (int i = t; i <= n - 1 - e; ++i) cut.push_back(hole[static_cast<std::size_t>(i)]);
        for (int i = 0; i <= t; ++i) cut.push_back(hole[static_cast<std::size_t>(i)]);
        cut.push_back(c);
        InsertBefore(b, cut);
    }

    //! The points in order from the first.
    CKvrDataArray Points() const {
        CKvrDataArray out;
        if (m_head < 0) return out;
        out.reserve(m_points.size());
        int v = m_head;
        // Follows the links, not the storage order: points added by cuts sit at the end of
        // m_points whatever their place in the ring.
        do {
            out.Add(m_points[static_cast<std::size_t>(v)]);
            v = m_next[static_cast<std::size_t>(v)];
        } while (v != m_head);
        return out;
    }

private:
    static constexpr int kLongEdge = 16; //!< columns beyond which an edge waits in m_long

    // The place of an edge in the outline's order: original edges by their index, the edges
    // a cut puts in place of edge v below v's place, in their order.
    struct Order {
        int parent;
        int index;
        int depth;
    };

    int NewOrder(int parent, int index) {
        // Originals have depth 0, and each cut puts its edges one deeper than the edge it
        // replaces. Entries are not removed, since the place of an edge that was cut lives on as
        // the parent of its successors.
        const int depth = parent < 0 ? 0 : m_orders[static_cast<std::size_t>(parent)].depth + 1;
        m_orders.push_back({parent, index, depth});
        return static_cast<int>(m_orders.size()) - 1;
    }

    //! Whether the edge in place `a` comes before the one in place `b`: places of live edges
    //! never lie below one another, so they differ below their common ancestor.
    bool Before(int a, int b) const {
        // Raises the deeper place until both are level, then raises both until they share a
        // parent, and compares the indexes there. After a cut into edge 4, one of its new edges
        // against edge 5 is raised to place 4, and 4 < 5 puts it first.
        const auto at = [this](int o) -> const Order& {
            return m_orders[static_cast<std::size_t>(o)];
        };
        while (at(a).depth > at(b).depth) a = at(a).parent;
        while (at(b).depth > at(a).depth) b = at(b).parent;
        if (a == b) return false;
        while (at(a).parent != at(b).parent) {
            a = at(a).parent;
            b = at(b).parent;
        }
        return at(a).index < at(b).index;
    }

    int Column(double lon) const { return GridCellOf(lon, m_west, m_east, m_columns); }

    //! Lists edge v by the columns it spans when it runs west to east.
    void List(int v) {
        // Edge v runs from the point before v to v, so m_prev must be right before this is called.
        const CKvrData& a = m_points[static_cast<std::size_t>(m_prev[static_cast<std::size_t>(v)])];
        const CKvrData& b = m_points[static_cast<std::size_t>(v)];
        // Negated so that an edge with a NaN longitude is left out along with those running west
        // or due north and south.
        if (!(a.lon < b.lon)) return;
        const int c0 = Column(a.lon), c1 = Column(b.lon);
        // An edge over columns 3 to 18 is entered in those 16 columns; one over 3 to 19 goes to
        // m_long instead, which saves a long edge from being entered in thousands of lists.
        if (c1 - c0 >= kLongEdge) {
            m_long.push_back(v);
            return;
        }
        for (int c = c0; c <= c1; ++c) m_byColumn[static_cast<std::size_t>(c)].push_back(v);
    }

    //! The edge crossing the top's meridian from west to east nearest north of it (the first in
    //! order on equal crossings), or -1; its crossing latitude in *lat.
    int EdgeNorthOf(const CKvrData& top, double* lat) {
        if (std::isnan(top.lon)) return -1;
        int bestEnd = -1;
        double bestLat = 0.0;
        const auto consider = [&](int v) {
            const CKvrData& a =
                m_points[static_cast<std::size_t>(m_prev[static_cast<std::size_t>(v)])];
            const CKvrData& b = m_points[static_cast<std::size_t>(v)];
            // Open at the west end, closed at the east: when two eastward edges meet exactly on
            // the meridian, the first takes the crossing and the second does not. Column lists can
            // be out of date after cuts, so the present ends are tested here and not taken for
            // granted.
            if (!(a.lon < top.lon && b.lon >= top.lon)) return;
            // Linear between the ends: an edge from 60.0, 24.0 to 60.2, 24.4 crosses longitude
            // 24.1 at 60.0 + 0.2 * 0.1 / 0.4 = 60.05. The test above makes b.lon greater than
            // a.lon, so the divisor is not zero.
            const double cross = a.lat + (b.lat - a.lat) * (top.lon - a.lon) / (b.lon - a.lon);
            // The crossing must lie strictly north of the top. 200 is beyond any real latitude,
            // and a NaN crossing fails the test too.
            if (!(cross > top.lat && cross < 200.0)) return;
            if (bestEnd < 0 || cross < bestLat ||
                (cross == bestLat && Before(m_order[static_cast<std::size_t>(v)],
                                            m_order[static_cast<std::size_t>(bestEnd)]))) {
                bestEnd = v;
                bestLat = cross;
            }
        };
        for (const int v : m_byColumn[static_cast<std::size_t>(Column(top.lon))]) consider(v);
        // Long edges that cuts have shortened move into their columns.
        for (std::size_t i = 0; i < m_long.size();) {
            const int v = m_long[i];
            // Considered before it is moved: the search through the column lists is already over,
            // so an edge that goes to its column now would otherwise be missed for this hole.
            consider(v);
            const CKvrData& a =
                m_points[static_cast<std::size_t>(m_prev[static_cast<std::size_t>(v)])];
            const CKvrData& b = m_points[static_cast<std::size_t>(v)];
            if (!(a.lon < b.lon) || Column(b.lon) - Column(a.lon) < kLongEdge) {
                // The last entry takes the freed slot, so i stays where it is to look at that one
                // next. List uses the same limit and therefore does not put v back into m_long.
                m_long[i] = m_long.back();
                m_long.pop_back();
                List(v);
            } else {
                ++i;
            }
        }
        *lat = bestLat;
        return bestEnd;
    }

    //! Puts the points in before point b. Edge b keeps its listing: its new start lies on the
    //! old edge, so it spans no column it did not span before.
    void InsertBefore(int b, const std::vector<CKvrData>& cut) {
        const int a = m_prev[static_cast<std::size_t>(b)];
        // Read before edge b gets a new place below; the cut's edges and the rest of edge b all
        // become children of this old place.
        const int place = m_order[static_cast<std::size_t>(b)];
        int prev = a;
        const int first = static_cast<int>(m_points.size());
        for (std::size_t j = 0; j < cut.size(); ++j) {
            const int v = static_cast<int>(m_points.size());
            m_points.push_back(cut[j]);
            m_prev.push_back(prev);
            // A placeholder, filled in by the next turn or, for the last new point, by the link to
            // b after the loop.
            m_next.push_back(-1);
            m_order.push_back(NewOrder(place, static_cast<int>(j)));
            m_next[static_cast<std::size_t>(prev)] = v;
            prev = v;
        }
        m_next[static_cast<std::size_t>(prev)] = b;
        m_prev[static_cast<std::size_t>(b)] = prev;
        // b keeps its number but now ends the shortened last piece, so its place comes after the
        // new edges: a cut of 7 points takes indexes 0 to 6 and b takes 7.
        m_order[static_cast<std::size_t>(b)] = NewOrder(place, static_cast<int>(cut.size()));
        // Edge b comes first in the order when b is the head, so the new points must come first in
        // the walk as well; otherwise Points and Before would disagree.
        if (m_head == b) m_head = first;
        // Listing waits until the links are complete, and after the loop prev is the number of the
        // last point added.
        for (int v = first; v <= prev; ++v) List(v);
    }

    double m_west, m_east;
    int m_columns = 1;
    int m_head = -1;
    std::vector<CKvrData> m_points;
    std::vector<int> m_next, m_prev;
    std::vector<int> m_order; //!< place of the edge into each point
    std::vector<Order> m_orders;
    std::vector<std::vector<int>> m_byColumn;
    std::vector<int> m_long;
};

} // namespace

PolygonTable BuildMergedPolygons(const ShoreLines& lines) {
    // Open lines are left out, so from here on an index means a place in q, not a line number in
    // `lines`.
    std::vector<Polygon> q;
    for (int k = 0; k < lines.LineCount(); ++k) {
        if (!lines.IsLoop(k)) continue;
        Polygon p;
        p.points.assign(lines.points.begin() + lines.Start(k),
                        lines.points.begin() + lines.Start(k) + lines.Count(k));
        q.push_back(std::move(p));
    }
    const auto n = static_cast<int>(q.size());

    // Containment: the last polygon in table order that holds A becomes its parent. Only the
    // polygons whose extent holds A's first point are asked; `inside[b]` keeps the polygons b
    // holds, in table order.
    std::vector<LoopExtent> extents;
    extents.reserve(q.size());
    for (const Polygon& p : q) extents.push_back(LoopExtentOf(p.points));
    const LoopExtentGrid grid(extents);
    std::vector<std::vector<int>> inside(q.size());
    for (int a = 0; a < n; ++a) {
        if (q[a].points.GetSize() == 0) continue;
        // The first point stands for the whole polygon, which is enough as long as shorelines do
        // not cross one another.
        const CKvrData& first = q[a].points[0];
        grid.ForCandidates(first, [&](int b) {
            if (b == a || extents[static_cast<std::size_t>(b)].Excludes(first)) return;
            if (!IsInside(first, q[b].points, 0, q[b].points.GetSize())) return;
            // Overwritten by each further holder, so the last in table order stays, while depth
            // counts them all.
            q[a].parent = b;
            ++q[a].depth;
            inside[static_cast<std::size_t>(b)].push_back(a);
        });
    }

    // Lakes on islands in lakes get outlines of their own, with their islands as holes.
    int deepest = 0;
    for (const Polygon& p : q) deepest = std::max(deepest, p.depth);
    if (deepest >= 2) {
        // Even depths are lakes. The division rounds down to an even number, so a deepest level of
        // 3 starts at 3 / 2 * 2 = 2: the lakes at depth 2 lose their parent, and the islands at
        // depth 3 inside them become their holes.
        for (int j = deepest / 2 * 2; j >= 2; j -= 2) {
            for (int k = 0; k < n; ++k) {
                if (q[k].depth != j) continue;
                q[k].parent = kNoParent;
                for (const int m : inside[static_cast<std::size_t>(k)]) {
                    if (q[m].depth <= j) continue;
                    q[m].parent = k;
                    q[m].depth = 1;
                }
            }
        }
    }

    bool marked = false;
    for (int i = 0; i < n; ++i) {
        const int h = q[i].parent;
        if (h >= 0) {
            // The mark takes the place of the parent index, so an outline that owns holes is not
            // itself taken for a hole in the steps below.
            q[h].parent = kHasHoles;
            marked = true;
        }
    }

    std::vector<Polygon> result;
    if (!marked) {
        // Nothing is nested, so the loops pass through with their own direction and closing point;
        // BuildMapObjects sees to both.
        result = std::move(q);
    } else {
        for (Polygon& p : q) {
            const bool cw = IsClockwise(p.points, 0, p.points.GetSize());
            // Outlines must run clockwise and holes the other way. The water of a clockwise lake
            // lies south of its west-to-east edges, the kind MergedOutline searches. On a hole
            // turned the other way such edges are the southern shore, so a lower island can be
            // joined to one already cut in.
            if ((p.parent < 0 && !cw) || (p.parent >= 0 && cw))
                std::reverse(p.points.begin(), p.points.end());
        }
        std::vector<std::vector<int>> holesOf(q.size());
        for (int h = 0; h < n; ++h)
            if (q[h].parent >= 0 && q[h].points.GetSize() > 0)
                holesOf[static_cast<std::size_t>(q[h].parent)].push_back(h);
        for (int i = 0; i < n; ++i) {
            if (q[i].parent == kNoParent) {
                result.push_back(q[i]);
                continue;
            }
            // Holes are passed over here, because they reach the result as part of the outline
            // that owns them.
            if (q[i].parent != kHasHoles) continue;
            CKvrDataArray outer = q[i].points;
            const int size = outer.GetSize();
            // The ring of links already joins the last point to the first, so a repeated point
            // would add a side of next to no length.
            if (size > 0 && Within(outer[static_cast<std::size_t>(size - 1)], outer[0], kSamePoint))
                outer.RemoveAt(size - 1);
            // Holes go in from the highest top down; equal tops keep their table order.
            std::vector<std::pair<double, int>> holes; // top latitude, polygon
            int total = outer.GetSize();
            double west = 0.0, east = 0.0;
            bool any = false;
            const auto widen = [&](const CKvrDataArray& points) {
                for (const CKvrData& p : points) {
                    // One infinite or NaN longitude would spoil the column widths for the whole
                    // outline, so the range is taken from finite values.
                    if (!std::isfinite(p.lon)) continue;
                    west = any ? std::min(west, p.lon) : p.lon;
                    east = any ? std::max(east, p.lon) : p.lon;
                    any = true;
                }
            };
            widen(outer);
            for (const int h : holesOf[static_cast<std::size_t>(i)]) {
                const CKvrDataArray& hole = q[h].points;
                holes.emplace_back(hole[static_cast<std::size_t>(TopIndex(hole))].lat, h);
                // A cut adds at most the hole's points plus 3: the top a second time and the
                // crossing twice.
                total += hole.GetSize() + 3;
                widen(hole);
            }
            std::stable_sort(holes.begin(), holes.end(),
                             [](const auto& a, const auto& b) { return a.first > b.first; });
            MergedOutline g(outer, west, east, total);
            for (const auto& [top, h] : holes) {
                g.CutIn(q[h].points);
                q[h].parent = kMerged;
            }
            Polygon merged;
            merged.points = g.Points();
            result.push_back(std::move(merged));
        }
    }

    PolygonTable table;
    for (const Polygon& p : result) {
        for (const CKvrData& v : p.points) table.points.Add(v);
        table.counts.push_back(p.points.GetSize());
    }
    return table;
}

double Perimeter(const CKvrDataArray& points, int start, int count) {
    double sum = 0.0;
    for (int i = 0; i < count; ++i) {
        const CKvrData& from = points[static_cast<std::size_t>(start + i)];
        const CKvrData& to = points[static_cast<std::size_t>(start + (i + 1) % count)];
        // The step comes back as whole numbers, so each side is rounded before it is summed. The
        // remainder in the index above wraps the last point to the first, so four corners of a 10
        // by 10 square give 40. If the first point is repeated at the end, that last step adds 0.
        const IntPoint d = coords::LatLonToLocal(to.lat, to.lon, from.lat, from.lon, 1.0);
        // Widened to double before multiplying, since the square of a long step would overflow an
        // int.
        sum += std::sqrt(static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y);
    }
    return sum;
}

namespace {

void AddObject(CKvrDataArray& out, int kind, int selector, auto&& points) {
    bool first = true;
    for (const CKvrData& p : points) {
        CKvrData r;
        r.attr = kind;
        r.quality = selector;
        r.lat = p.lat;
        r.lon = p.lon;
        // Objects lie one after another in a single array, and the 1 here marks where each begins.
        // An empty run adds nothing, not even a mark.
        r.aux1 = first ? 1.0 : 0.0;
        r.aux2 = 0.0;
        r.depth = 0.0;
        out.Add(r);
        first = false;
    }
}

//! Points start .. start + count - 1 in order, or reversed when `reverse`.
std::vector<CKvrData> Run(const CKvrDataArray& points, int start, int count, bool reverse) {
    std::vector<CKvrData> run(points.begin() + start, points.begin() + start + count);
    if (reverse) std::reverse(run.begin(), run.end());
    return run;
}

// An outline with fewer points than this is kept if its perimeter exceeds the next limit: a pond
// with four sides of 10 is dropped at 40, one with sides of 15 is kept at 60.
constexpr int kMinAreaPoints = 9;
constexpr double kMinAreaPerimeter = 50.0;

} // namespace

CKvrDataArray BuildMapObjects(const ShoreLines& lines, const MapOptions& options) {
    // Style 1 draws lakes as areas; any other value draws loops as closed lines, and then the
    // merge option has no effect.
    const bool style1 = options.style == 1;
    const bool merge = options.merge != 0;
    CKvrDataArray out;
    for (int k = 0; k < lines.LineCount(); ++k) {
        const int kind = lines.Kind(k);
        const int start = lines.Start(k);
        const int count = lines.Count(k);
        // Lines of these two kinds stay lines in either style, which is why they are tested before
        // the loop cases. An open line of another kind matches no branch and is left out.
        if (kind == 1001 || kind == 1002) {
            AddObject(out, polishmp::kLine, polishmp::kShoreLineSelector,
                      Run(lines.points, start, count, false));
        } else if (lines.IsLoop(k) && !style1) {
            std::vector<CKvrData> run = Run(lines.points, start, count, false);
            // A line object is not closed by itself, so the first point goes in again at the end.
            run.push_back(run.front());
            AddObject(out, polishmp::kLine, polishmp::kShoreLineSelector, run);
        } else if (lines.IsLoop(k) && !merge) {
            const bool cw = IsClockwise(lines.points, start, count);
            // The last record is left out of the area, and std::max keeps an empty loop from
            // asking for -1 points. Reversing when not clockwise makes the areas run clockwise.
            AddObject(out, polishmp::kArea, polishmp::kLakeSelector,
                      Run(lines.points, start, std::max(count - 1, 0), !cw));
        }
    }
    if (style1 && merge) {
        const PolygonTable table = BuildMergedPolygons(lines);
        int start = 0;
        for (const int n : table.counts) {
            if (n > 0 &&
                (n >= kMinAreaPoints || Perimeter(table.points, start, n) > kMinAreaPerimeter)) {
                // Is 1 when the outline ends on its first point, and then the repeat is taken off
                // the run below. Merged outlines usually give 0 and keep all n points.
                const int d = Within(table.points[static_cast<std::size_t>(start + n - 1)],
                                     table.points[static_cast<std::size_t>(start)], kSamePoint);
                // A merged outline no longer repeats its first point: its orientation is taken
                // round the closed ring, the step back to the first point included.
                bool cw = IsClockwise(table.points, start, n);
                if (d == 0) {
                    std::vector<CKvrData> ring = Run(table.points, start, n, false);
                    ring.push_back(ring.front());
                    CKvrDataArray closed;
                    closed.assign(ring.begin(), ring.end());
                    cw = IsClockwise(closed, 0, closed.GetSize());
                }
                AddObject(out, polishmp::kArea, polishmp::kLakeSelector,
                          Run(table.points, start, n - d, !cw));
            }
            // Has to happen for the dropped outlines too, or the next one would be read from the
            // wrong place.
            start += n;
        }
    }
    return out;
}

// ---- Writers ----

Result WriteStFile(const ShoreLines& lines, const QString& path, uint32_t time) {
    std::vector<std::vector<CKvrData>> runs;
    for (int k = 0; k < lines.LineCount(); ++k) {
        std::vector<CKvrData> run;
        for (int j = 0; j < WrittenCount(lines, k); ++j) run.push_back(WrittenPoint(lines, k, j));
        runs.push_back(std::move(run));
    }
    std::vector<StSegment> segments;
    for (const auto& run : runs) {
        StSegment s;
        s.points = run;
        s.depth = 0;
        segments.push_back(s);
    }
    // The limit, the empty case and the step length are checked before the file is opened, so a
    // refusal leaves the chosen path alone.
    const int total = CStTrackWriter::PointCount(segments);
    if (total > sttrack::kMaxPointCount)
        return {false,
                uilang::Text("There are too many data points (%1) for an .st file.")
                    .arg(uilang::DisplayNumber(total, 0))};
    if (total == 0) return {false, uilang::Text("There are no shoreline points to write.")};
    if (CStTrackWriter::FindUnstorableStep(segments))
        return {false, uilang::Text("The shorelines have neighbouring points more than 32767 m "
                                    "apart, which an .st file cannot hold.")};
    ExportFile file(path);
    if (!file.Open()) return {false, file.ErrorText()};
    try {
        CStTrackWriter::Write(file.Archive(), segments, exporting::FileTitleCapitalised(path),
                              time);
    } catch (const CArchiveException&) {
        // Commit reports the failed write and drops the file.
    }
    return Finish(file);
}

Result WriteGpxFile(const ShoreLines& lines, const QString& path, int32_t now) {
    ExportFile file(path);
    if (!file.Open()) return {false, file.ErrorText()};
    CArchive& ar = file.Archive();
    const auto put = [&ar](const QString& text) { CWaypoints::ArchiveLineUtf8(text, ar); };
    try {
        put(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
        put(exporting::GpxOpenTag(QStringLiteral("Kelvor - ") +
                                  QString::fromLatin1(kProjectAddress)));
        put(QStringLiteral("<metadata>"));
        put(exporting::GpxTimeElement(now));
        // The limits start at the opposite ends of their ranges, so the first point replaces all
        // four. They need a pass of their own because the bounds are written ahead of the track
        // points.
        double minLat = 90.0, minLon = 180.0, maxLat = -90.0, maxLon = -180.0;
        for (const CKvrData& p : lines.points) {
            minLat = std::min(minLat, p.lat);
            minLon = std::min(minLon, p.lon);
            maxLat = std::max(maxLat, p.lat);
            maxLon = std::max(maxLon, p.lon);
        }
        put(Line(
            "<bounds minlat=\"%11.8f\" minlon=\"%11.8f\" maxlat=\"%11.8f\" maxlon=\"%11.8f\"/>",
            minLat, minLon, maxLat, maxLon));
        put(QStringLiteral("</metadata>"));
        put(QStringLiteral("<trk>"));
        put(QStringLiteral(" <name>") + QString::fromLatin1(kTrackName) +
            QStringLiteral("</name>"));
        for (int k = 0; k < lines.LineCount(); ++k) {
            // One segment per shoreline; a shared segment would join the end of one shore to the
            // start of the next.
            put(QStringLiteral(" <trkseg>"));
            for (int j = 0; j < WrittenCount(lines, k); ++j) {
                const CKvrData& p = WrittenPoint(lines, k, j);
                put(Line("  <trkpt lat=\"%11.8f\" lon=\"%11.8f\">", p.lat, p.lon));
                put(QStringLiteral("  </trkpt>"));
            }
            put(QStringLiteral(" </trkseg>"));
        }
        put(QStringLiteral("</trk>"));
        put(QStringLiteral("</gpx>"));
    } catch (const CArchiveException&) {}
    return Finish(file);
}

Result WriteKmlFile(const ShoreLines& lines, const QString& path) {
    ExportFile file(path);
    if (!file.Open()) return {false, file.ErrorText()};
    CArchive& ar = file.Archive();
    const auto put = [&ar](const QString& text) { CWaypoints::ArchiveLineUtf8(text, ar); };
    try {
        put(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
        put(QStringLiteral("<kml xmlns=\"http://www.opengis.net/kml/2.2\" "
                           "xmlns:gx=\"http://www.google.com/kml/ext/2.2\" "
                           "xmlns:kml=\"http://www.opengis.net/kml/2.2\" "
                           "xmlns:atom=\"http://www.w3.org/2005/Atom\">"));
        put(QStringLiteral("<Document>"));
        put(QStringLiteral("\t<name>") +
            exporting::XmlEscape(exporting::FileTitleCapitalised(path)) +
            QStringLiteral("</name>"));
        for (int k = 0; k < lines.LineCount(); ++k) {
            put(QStringLiteral("\t<Placemark>"));
            put(QStringLiteral("\t\t<Style>"));
            put(QStringLiteral("\t\t\t<LineStyle>"));
            // -1 as unsigned prints as ffffffff, which in KML's alpha, blue, green, red order is
            // opaque white.
            put(Line("\t\t\t<color>%8x</color>", static_cast<unsigned>(-1)));
            put(QStringLiteral("\t\t\t</LineStyle>"));
            put(QStringLiteral("\t\t</Style>"));
            put(QStringLiteral("\t\t<LineString>"));
            put(QStringLiteral("\t\t<tessellate>1</tessellate>"));
            put(QStringLiteral("\t\t\t<coordinates>"));
            for (int j = 0; j < WrittenCount(lines, k); ++j) {
                const CKvrData& p = WrittenPoint(lines, k, j);
                // KML wants longitude before latitude. The blank at the end separates one point
                // from the next, as they follow on the same line, and seven decimals are a step of
                // about a centimetre.
                exporting::WriteUtf8(ar, Line("%3.7f,%3.7f,0 ", p.lon, p.lat));
            }
            put(QStringLiteral("</coordinates>"));
            put(QStringLiteral("\t\t</LineString>"));
            put(QStringLiteral("\t</Placemark>"));
        }
        put(QStringLiteral("</Document>"));
        put(QStringLiteral("</kml>"));
    } catch (const CArchiveException&) {}
    return Finish(file);
}

Result WritePltFile(const ShoreLines& lines, const QString& path) {
    ExportFile file(path);
    if (!file.Open()) return {false, file.ErrorText()};
    CArchive& ar = file.Archive();
    const auto put = [&ar](const QString& text) { CWaypoints::ArchiveLine(text, ar); };
    try {
        for (const char* text :
             {plt::kFormatLine, plt::kDatumLine, plt::kAltitudeLine, plt::kReservedLine})
            put(QString::fromLatin1(text));
        put(QStringLiteral("0,2,16711680,") + QString::fromLatin1(kTrackName) +
            QStringLiteral(",0,0,2,8421376"));
        // The count includes the repeated first point of each loop, matching what the loop below
        // writes.
        put(Line("%d", TotalWritten(lines)));
        for (int k = 0; k < lines.LineCount(); ++k)
            for (int j = 0; j < WrittenCount(lines, k); ++j) {
                const CKvrData& p = WrittenPoint(lines, k, j);
                // The first point of a line uses the segment start format, which keeps separate
                // shores from being joined.
                put(Line(j == 0 ? plt::kSegmentStartPoint : plt::kSegmentPoint, p.lat, p.lon));
            }
    } catch (const CArchiveException&) {}
    return Finish(file);
}

Result WriteUsrFile(const ShoreLines& lines, const QString& path) {
    const int n = TotalWritten(lines);
    // The count is stored in 16 bits: 65536 would be written as 0. The check comes before the file
    // is opened.
    if (n > 0xFFFF)
        return {false, uilang::Text("There are too many data points (%1) for a usr file; a trail "
                                    "holds at most 65535.")
                           .arg(uilang::DisplayNumber(n, 0))};
    ExportFile file(path);
    if (!file.Open()) return {false, file.ErrorText()};
    CArchive& ar = file.Archive();
    try {
        // The braces fix the width of each value. A plain int would choose another overload and
        // move everything after it in this binary format.
        ar << int16_t{2} << int16_t{0} << int16_t{0} << int16_t{0} << int16_t{0} << int16_t{1};
        const QByteArray name(kUsrTrailName);
        ar << static_cast<int32_t>(name.size());
        ar.Write(name.constData(), static_cast<std::size_t>(name.size()));
        ar << uint8_t{255};
        const auto count = static_cast<uint16_t>(n);
        ar << count << count << count;
        for (int k = 0; k < lines.LineCount(); ++k)
            for (int j = 0; j < WrittenCount(lines, k); ++j) {
                const CKvrData& p = WrittenPoint(lines, k, j);
                // Northing goes before easting, both as whole metres, and the byte after them is 0
                // for the first point of a line and 255 for the others.
                ar << usrsphere::ToWholeMetres(usrsphere::Northing(p.lat))
                   << usrsphere::ToWholeMetres(usrsphere::Easting(p.lon))
                   << uint8_t{j == 0 ? uint8_t{0} : uint8_t{255}};
            }
    } catch (const CArchiveException&) {}
    return Finish(file);
}

Result WriteDxfFile(const ShoreLines& lines, const QString& path) {
    ExportFile file(path);
    if (!file.Open()) return {false, file.ErrorText()};
    CArchive& ar = file.Archive();
    try {
        dxf::WriteDxf(ar, dxf::kHead, 0, 0, 0, 0);
        for (int k = 0; k < lines.LineCount(); ++k) {
            // The flag 1 marks a closed polyline, so the records are written without the repeated
            // first point that the other writers add through WrittenCount.
            dxf::WriteDxf(ar, dxf::kPolylineStart, lines.IsLoop(k) ? 1 : 0, 0, 0, 0);
            for (int j = 0; j < lines.Count(k); ++j) {
                const CKvrData& p = lines.points[static_cast<std::size_t>(lines.Start(k) + j)];
                dxf::WriteDxf(ar, dxf::kVertex, 0, p.lat, p.lon, 0);
            }
            dxf::WriteDxf(ar, dxf::kPolylineEnd, 0, 0, 0, 0);
        }
        dxf::WriteDxf(ar, dxf::kFileEnd, 0, 0, 0, 0);
    } catch (const CArchiveException&) {}
    return Finish(file);
}

// ---- Shapefile ----

namespace {

// shapelib reports failed opens and writes only through its file hooks: these note them, and
// why, before its own clean-up (a close that succeeds) can clear errno.
thread_local bool g_shapeWriteFailed = false;
// The errno of the first failure. It is kept per thread like the flag above, and means something
// only while that flag is set.
thread_local int g_shapeWriteErrno = 0;
// NotingHooks fills this in; the hook functions below call through it, so they must not run before
// that.
SAHooks g_defaultHooks;

void NoteShapeWriteFailure() {
    // Later failures tend to follow from the first one, so its reason is the one kept.
    if (!g_shapeWriteFailed) g_shapeWriteErrno = errno;
    g_shapeWriteFailed = true;
}

SAFile NotingOpen(const char* filename, const char* access) {
    errno = 0;
    SAFile file = g_defaultHooks.FOpen(filename, access);
    if (!file) NoteShapeWriteFailure();
    return file;
}

SAOffset NotingWrite(void* p, SAOffset size, SAOffset nmemb, SAFile file) {
    // Cleared first, so that a value left from an earlier call is not taken for the reason of this
    // write.
    errno = 0;
    const SAOffset written = g_defaultHooks.FWrite(p, size, nmemb, file);
    // A short count is a failure as well, for instance when the disk fills up part of the way.
    if (written != nmemb) NoteShapeWriteFailure();
    return written;
}

int NotingFlush(SAFile file) {
    errno = 0;
    const int r = g_defaultHooks.FFlush(file);
    if (r != 0) NoteShapeWriteFailure();
    return r;
}

int NotingClose(SAFile file) {
    errno = 0;
    const int r = g_defaultHooks.FClose(file);
    // Buffered data may reach the disk only on closing, so a full disk can first show here.
    if (r != 0) NoteShapeWriteFailure();
    return r;
}

// Takes the place of shapelib's own handler, which prints to stderr; the failures reach the user
// through the Result instead.
void QuietError(const char*) {}

SAHooks NotingHooks() {
    // The defaults are copied before four of the file hooks and the error hook are replaced, so
    // reading, seeking and removing work as usual.
    SASetupDefaultHooks(&g_defaultHooks);
    SAHooks hooks = g_defaultHooks;
    hooks.FOpen = NotingOpen;
    hooks.FWrite = NotingWrite;
    hooks.FFlush = NotingFlush;
    hooks.FClose = NotingClose;
    hooks.Error = QuietError;
    return hooks;
}

struct ShpCloser {
    // Owned by unique_ptr, so the file is closed on every early return from WriteShapefile as well
    // as at the end of its block.
    void operator()(SHPInfo* h) const { SHPClose(h); }
};
struct DbfCloser {
    void operator()(DBFInfo* h) const { DBFClose(h); }
};
struct ObjectDestroyer {
    void operator()(SHPObject* o) const { SHPDestroyObject(o); }
};

// The order is the order of renaming in WriteShapefile: the .shp comes last, so it appears in its
// place after its companions are there.
const char* const kShapeSuffixes[] = {".prj", ".shx", ".dbf", ".shp"};

//! The reference system of the positions written (longitude and latitude in WGS 84 degrees),
//! in the ESRI form GIS programs read from a shapefile's .prj.
constexpr char kWgs84Prj[] =
    "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
    "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";

//! The path without the file name's extension.
QString BasePath(const QString& path) {
    const QString ext = exporting::FileExtension(path);
    // The extra 1 is the dot: "Lake.shp" has 8 characters, and 8 - 3 - 1 leaves "Lake".
    return ext.isEmpty() ? path : path.left(path.size() - ext.size() - 1);
}

//! `suffix` (".shx") in the case of the extension typed: each letter upper-case where the
//! typed extension's letter at its place is ("SHP" gives ".SHX", "Shp" ".Shx").
QString InCaseOf(const QString& typedExtension, const char* suffix) {
    QString out = QString::fromLatin1(suffix);
    // out[0] is the dot, so letter i of the suffix is matched with letter i - 1 of the typed
    // extension.
    for (qsizetype i = 1; i < out.size() && i - 1 < typedExtension.size(); ++i)
        if (typedExtension[i - 1].isUpper()) out[i] = out[i].toUpper();
    return out;
}

void RemoveAll(const QString& base) {
    // Called with the temporary base name. Files that were not made yet, or were already renamed
    // into place, are simply not found.
    for (const char* suffix : kShapeSuffixes) QFile::remove(base + QLatin1String(suffix));
}

} // namespace

QStringList ShapefileCompanions(const QString& path) {
    const QString base = BasePath(path);
    const QString typed = exporting::FileExtension(path);
    QStringList files;
    for (const char* suffix : kShapeSuffixes)
        if (QLatin1String(suffix) != QLatin1String(".shp")) files << base + InCaseOf(typed, suffix);
    return files;
}

Result WriteShapefile(const ShoreLines& lines, const QString& path) {
    const QString base = BasePath(path);
    const QString typed = exporting::FileExtension(path);
    // Where each of the four files goes: the .shp where it was chosen, the others beside it in
    // the case its extension was typed ("Lake.SHP" gives "Lake.SHX", so that they pair).
    const auto targetOf = [&](const char* suffix) {
        return QLatin1String(suffix) == QLatin1String(".shp") ? path : base + InCaseOf(typed, suffix);
    };
    // The four files are written under a short temporary name and put in place together.
    const QString folder = QFileInfo(path).path();
    QString temp;
    for (;;) {
        // One free name is not enough, since four files will share it; another is drawn until none
        // of the four exists.
        temp = platform::TemporaryName(folder);
        bool free = true;
        for (const char* suffix : kShapeSuffixes)
            free = free && !QFileInfo::exists(temp + QLatin1String(suffix));
        if (free) break;
    }
    // shapelib swaps the extension for its own, so this one name serves the .shp, the .shx and the
    // .dbf.
    const QByteArray tempName = QFile::encodeName(temp + QStringLiteral(".shp"));
    // The message names the file and the system's reason, or the step that failed when the
    // system gave none.
    const auto failedAt = [&](const QString& file, int err, const QString& step) {
        RemoveAll(temp);
        return Result{false, uilang::Text("The file %1 could not be written: %2")
                                 .arg(QDir::toNativeSeparators(file),
                                      err != 0 ? platform::ErrnoString(err) : step)};
    };
    // The system's reason of the step that just failed: the first the hooks noted, else errno
    // taken before anything else can set it.
    const auto failed = [&](const char* step) {
        // The argument is worked out before the shape and attribute files close, so their closing
        // cannot disturb errno first.
        const int err = g_shapeWriteFailed ? g_shapeWriteErrno : errno;
        return failedAt(path, err, uilang::Text(step));
    };
    // A folder in the place of any of them would be found only after others were replaced.
    for (const char* suffix : kShapeSuffixes)
        if (QFileInfo(targetOf(suffix)).isDir())
            return failedAt(targetOf(suffix), EISDIR, QString());
    // The temporary files are renamed into place one after the other; one whose place lies on
    // another file system (through a link) could not be, after the others were replaced.
    {
        struct stat tempFolder {};
        if (::stat(QFile::encodeName(folder).constData(), &tempFolder) != 0)
            return failedAt(path, errno, QString());
        for (const char* suffix : kShapeSuffixes) {
            const QString place = QFileInfo(platform::WriteTargetOf(targetOf(suffix))).path();
            struct stat placeFolder {};
            if (::stat(QFile::encodeName(place).constData(), &placeFolder) != 0)
                return failedAt(targetOf(suffix), errno, QString());
            if (placeFolder.st_dev != tempFolder.st_dev)
                return failedAt(targetOf(suffix), EXDEV, QString());
        }
    }

    {
        platform::SafeFileWriter prj(temp + QStringLiteral(".prj"));
        // The 1 taken off is the string's closing zero, which does not belong in the file. Passing
        // 0 as the error below makes the message use the writer's own text.
        if (!prj.Open() || !prj.Write(kWgs84Prj, sizeof kWgs84Prj - 1) || !prj.Commit())
            return failedAt(path, 0, prj.ErrorString());
    }

    SAHooks hooks = NotingHooks();
    // The notes may still hold a failure from an earlier export on this thread, so they are
    // cleared before the first hook can run.
    g_shapeWriteFailed = false;
    g_shapeWriteErrno = 0;
    {
        errno = 0;
        std::unique_ptr<SHPInfo, ShpCloser> shp(
            SHPCreateLL(tempName.constData(), SHPT_ARC, &hooks));
        if (!shp) return failed(QT_TRANSLATE_NOOP("uilang", "the shape file cannot be created."));
        errno = 0;
        std::unique_ptr<DBFInfo, DbfCloser> dbf(
            DBFCreateLL(tempName.constData(), "LDID/87", &hooks));
        if (!dbf) return failed(QT_TRANSLATE_NOOP("uilang", "the attribute file cannot be created."));
        errno = 0;
        if (DBFAddField(dbf.get(), "Shoreline", FTInteger, 5, 0) < 0)
            return failed(QT_TRANSLATE_NOOP("uilang", "the attribute field cannot be added."));
        for (int k = 0; k < lines.LineCount(); ++k) {
            const int n = WrittenCount(lines, k);
            std::vector<double> x(static_cast<std::size_t>(n));
            std::vector<double> y(static_cast<std::size_t>(n));
            for (int j = 0; j < n; ++j) {
                const CKvrData& p = WrittenPoint(lines, k, j);
                x[static_cast<std::size_t>(j)] = p.lon;
                y[static_cast<std::size_t>(j)] = p.lat;
            }
            errno = 0;
            // Each shape needs a record with the same number. Shapes are appended with -1 below,
            // so line k becomes shape k and pairs with the record written here.
            if (!DBFWriteIntegerAttribute(dbf.get(), k, 0, 0)) {
                const int err = g_shapeWriteFailed ? g_shapeWriteErrno : errno;
                return failedAt(path, err, uilang::Text("an attribute cannot be written."));
            }
            std::unique_ptr<SHPObject, ObjectDestroyer> object(
                SHPCreateSimpleObject(SHPT_ARC, n, x.data(), y.data(), nullptr));
            errno = 0;
            // A failed allocation is tested first, so that no null object is handed to the write.
            if (!object || SHPWriteObject(shp.get(), -1, object.get()) < 0) {
                const int err = g_shapeWriteFailed ? g_shapeWriteErrno : errno;
                return failedAt(path, err, uilang::Text("a line cannot be written."));
            }
        }
    }
    // Closing at the end of the block above still writes headers, and the close functions return
    // nothing, so the hooks' note is the one sign that this went wrong.
    if (g_shapeWriteFailed) return failedAt(path, g_shapeWriteErrno, uilang::Text("a write failed."));
    for (const char* suffix : kShapeSuffixes) {
        const QByteArray from = QFile::encodeName(temp + QLatin1String(suffix));
        const QString target = targetOf(suffix);
        const QByteArray to = QFile::encodeName(platform::WriteTargetOf(target));
        // std::rename replaces an existing file in one step. The target has its links followed
        // first, so a link stays and the file it leads to is replaced.
        if (std::rename(from.constData(), to.constData()) != 0) {
            // Saved at once, because building the message and removing the temporary files can
            // both change errno.
            const int err = errno;
            return failedAt(target, err, uilang::Text("it cannot be put in place."));
        }
    }
    return {};
}

// ---- The command ----

namespace {

void ShowFailure(platform::Prompts& prompts, const QString& message) {
    prompts.MessageBox(message, QStringLiteral("Marevo"), // notr
                       platform::MB_OK | platform::MB_ICONERROR);
}

Result WriteMap(const ShoreLines& lines, const QString& path, Format format,
                const MapOptions& options, Services& services) {
    const CKvrDataArray objects = BuildMapObjects(lines, options);
    const QStringList labels;
    if (format == Format::Lcm) {
        // WriteLcmMap says no more than whether it worked, so its failure gets one fixed message,
        // while WritePolishMp supplies its own.
        if (!polishmp::WriteLcmMap(objects, labels, path))
            return {false, uilang::Text(kLcmNotSupported)};
        return {};
    }
    QString error;
    if (!polishmp::WritePolishMp(objects, labels, path, services.metricDepth, &error))
        return {false, error};
    return {};
}

} // namespace

bool WriteBaseMap(const ShoreLines& lines, const QString& path, Services& services) {
    platform::Prompts& prompts = services.prompts;
    // What the command remembers (the chooser's folder and type, the map's options) is written
    // once every question is answered.
    platform::HeldProfileWrites remembered;
    const std::optional<Format> format = FormatOfPath(path);
    // Asked before anything is written: the files beside a shapefile, and the map's options.
    if (format == Format::Shp && !platform::ConfirmReplacing(prompts, ShapefileCompanions(path)))
        return false;
    MapOptions options;
    if (format == Format::Mp || format == Format::Lcm) {
        const std::optional<MapOptions> taken =
            services.askMapOptions ? services.askMapOptions() : MapOptions{};
        if (!taken) return false;
        options = *taken;
    }
    // The returns above leave without this call, so a cancelled export does not change what is
    // remembered.
    remembered.Keep();
    if (services.started) services.started();
    const auto progress = [&](int v) {
        if (services.progress) services.progress(v);
    };
    if (!format) {
        prompts.MessageBox(uilang::Text(kFileTypeNotSupported));
        return false;
    }
    if (services.status) services.status(uilang::Text(kStatusText));
    // The writers do not report progress, so 10 and 75 are fixed marks, and 100 follows on success
    // alone.
    progress(10);
    progress(75);
    Result r;
    // A new format needs a case here as well as a row in FormatOfPath's table. Without the case r
    // keeps its default, which counts as success although nothing was written.
    switch (*format) {
    case Format::St:
        r = WriteStFile(lines, path, static_cast<uint32_t>(services.now));
        break;
    case Format::Gpx:
        r = WriteGpxFile(lines, path, services.now);
        break;
    case Format::Kml:
        r = WriteKmlFile(lines, path);
        break;
    case Format::Plt:
        r = WritePltFile(lines, path);
        break;
    case Format::Usr:
        r = WriteUsrFile(lines, path);
        break;
    case Format::Dxf:
        r = WriteDxfFile(lines, path);
        break;
    case Format::Shp:
        r = WriteShapefile(lines, path);
        break;
    case Format::Mp:
    case Format::Lcm:
        r = WriteMap(lines, path, *format, options, services);
        break;
    }
    if (!r.ok) {
        ShowFailure(prompts, r.message);
        return false;
    }
    progress(100);
    prompts.MessageBox(uilang::Text(kDone));
    return true;
}

bool CreateBaseMap(const QString& indexPath, Services& services) {
    platform::HeldProfileWrites remembered; // until the map is written (WriteBaseMap)
    ShoreLines lines;
    switch (LoadShoreLines(indexPath, services.prompts, lines)) {
    case LoadResult::Unreadable:
        // No message is added at this point; the database object was given the prompts in
        // LoadShoreLines.
        return false;
    case LoadResult::NoShorelines:
        services.prompts.MessageBox(uilang::Text(kNoShorelines));
        return false;
    case LoadResult::Loaded:
        break;
    }
    if (services.shorelinesLoaded) services.shorelinesLoaded();
    const std::optional<QString> path =
        services.askOutputPath ? services.askOutputPath() : std::nullopt;
    if (!path) return false;
    return WriteBaseMap(lines, *path, services);
}

std::optional<QString> AskIndexPath(platform::Prompts& prompts) {
    QString path;
    if (!prompts.OpenFile(&path, uilang::Text(kIndexTitle), uilang::Text(kIndexFilter)))
        return std::nullopt;
    return path;
}

std::optional<QString> AskOutputPath(platform::Prompts& prompts, platform::Profile& profile) {
    // Read with the same key that AskSavePath is given. A profile without the entry yields 0,
    // which InitialFilterIndex turns into the first filter.
    const int stored = profile.GetProfileInt(QString::fromLatin1(platform::kProgramSection),
                                             QString::fromLatin1(kFileTypeKey), 0);
    return exporting::AskSavePath(
        prompts, profile, kFileTypeKey,
        {uilang::Text(kSaveTitle), uilang::Text(kSaveFilter), InitialFilterIndex(stored)});
}

MapOptions StoredMapOptions(const platform::Profile& profile) {
    const QString section = QString::fromLatin1(platform::kProgramSection);
    // The style is passed on as stored, since BuildMapObjects asks only whether it is 1. The merge
    // value is reduced to 0 or 1, because there any non-zero value would switch merging on; a
    // stored 2 becomes 0.
    return {profile.GetProfileInt(section, QString::fromLatin1(kStyleKey), 0),
            profile.GetProfileInt(section, QString::fromLatin1(kMergeKey), 0) == 1 ? 1 : 0};
}

} // namespace basemap
