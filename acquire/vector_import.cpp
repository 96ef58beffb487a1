#include "acquire/vector_import.h"

#include "export/plt_layout.h"
#include "platform/archive.h"
#include "platform/file_handle.h"
#include "platform/ui_text.h"
#include "waypoints/parse_double.h"

#include <QString>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <iterator>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace import {

namespace {

constexpr double kFeetToMetres = 0.3048;
constexpr std::size_t kNpos = std::string::npos;

bool Has(std::string_view text, std::string_view what) {
    return text.find(what) != kNpos;
}

//! How often `what` occurs in `text`.
int CountOf(std::string_view text, std::string_view what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != kNpos; at = text.find(what, at + what.size())) ++n;
    return n;
}

//! Watches a text file's pieces for its closing tag (which a piece may split) and counts the
//! elements of other kinds than the reader reads.
class TextScan {
public:
    TextScan(std::string_view opening, std::string_view closing)
        : m_opening(opening), m_closing(closing) {}

    void Piece(std::string_view piece) {
        std::string joined = m_tail;
        joined.append(piece);
        if (Has(joined, m_opening)) m_opened = true;
        if (Has(joined, m_closing)) m_closed = true;
        for (std::size_t k = 0; k < std::size(m_kinds); ++k)
            m_counts[k] += CountOf(joined, m_kinds[k]) - CountOf(m_tail, m_kinds[k]);
        FindDepthElement(joined);
        const std::size_t keep = std::min<std::size_t>(kTail, joined.size());
        m_tail = joined.substr(joined.size() - keep);
    }

    //! Whether the file's root element began (a file of another kind has none).
    bool Opened() const { return m_opened; }
    bool Closed() const { return m_closed; }
    int Count(std::size_t kind) const { return m_counts[kind]; }
    //! The first element whose name ends in "depth" (any case), as "<name>"; empty when none.
    const std::string& DepthElement() const { return m_depthElement; }

    static constexpr std::size_t kWaypoints = 0;
    static constexpr std::size_t kRoutePoints = 1;
    static constexpr std::size_t kPlacemarkPoints = 2;

private:
    static constexpr std::size_t kTail = 40;

    void FindDepthElement(std::string_view text) {
        if (!m_depthElement.empty()) return;
        std::string lower(text);
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        for (std::size_t at = lower.find("depth>"); at != kNpos;
             at = lower.find("depth>", at + 6)) {
            const std::size_t open = lower.rfind('<', at);
            if (open == kNpos || open + 1 >= lower.size() || lower[open + 1] == '/') continue;
            const std::string_view name = text.substr(open + 1, at + 5 - (open + 1));
            if (name.find_first_of(" \t\r\n>") != kNpos) continue;
            m_depthElement = "<" + std::string(name) + ">";
            return;
        }
    }

    const std::string_view m_opening;
    const std::string_view m_closing;
    const std::string_view m_kinds[3] = {"<wpt", "<rtept", "<Point>"};
    int m_counts[3] = {0, 0, 0};
    std::string m_tail;
    bool m_opened = false;
    bool m_closed = false;
    std::string m_depthElement;
};

//! The number at `pos` of `text`, 0 when `pos` lies beyond it.
double NumberAt(std::string_view text, std::size_t pos) {
    return pos < text.size() ? ParseDouble(text.substr(pos)) : 0.0;
}

//! A depth as stored in a point; values beyond the float range are cut to it.
float ToDepth(double metres) {
    if (std::isnan(metres)) return static_cast<float>(metres);
    return static_cast<float>(
        std::clamp(metres, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
}

//! Seconds to whole milliseconds, truncated; 0 for a value that is not a time of day.
int32_t ToMilliseconds(double seconds) {
    const double ms = std::trunc(seconds * 1000.0);
    if (!(std::fabs(ms) < 2147483647.0)) return 0;
    return static_cast<int32_t>(ms);
}

//! "hh:mm:ss" read as hours before the first colon, minutes up to the second, seconds after it.
int32_t TimeOfDayMs(std::string_view text) {
    const std::size_t c1 = text.find(':');
    const std::size_t c2 = c1 == kNpos ? kNpos : text.find(':', c1 + 1);
    const double h = ParseDouble(text);
    const double m = c1 == kNpos ? 0.0 : NumberAt(text, c1 + 1);
    const double s = c2 == kNpos ? 0.0 : NumberAt(text, c2 + 1);
    return ToMilliseconds(h * 3600.0 + m * 60.0 + s);
}

void AddPoint(ImportContext& ctx, double lat, double lon, double depth, int32_t attr) {
    CBvData& p = ctx.scratch;
    p.lat = lat;
    p.lon = lon;
    p.depth = ToDepth(depth);
    p.attr = attr;
    ctx.points.Add(p);
}

// ---------------------------------------------------------------------------------------------
// GPX

//! Reads a text in pieces as a line reader with a buffer of 10,000 characters does: up to and
//! including the next line feed, at most 9,999 characters. Carriage returns are dropped.
class PieceReader {
public:
    static constexpr std::size_t kMaxPiece = 9999;

    explicit PieceReader(CArchive& ar) : m_ar(ar) {}

    bool Next(std::string* piece) {
        piece->clear();
        bool any = false;
        while (!m_end && piece->size() < kMaxPiece && m_ar.BytesLeft() > 0) {
            char c = 0;
            try {
                c = static_cast<char>(m_ar.ReadUInt8());
            } catch (const CArchiveException& e) {
                // an input of unknown size (a pipe) ends here; its last piece still counts
                if (e.m_cause != CArchiveException::endOfFile) throw;
                m_end = true;
                break;
            }
            any = true;
            if (c == '\r') continue;
            piece->push_back(c);
            if (c == '\n') break;
        }
        return any;
    }

private:
    CArchive& m_ar;
    bool m_end = false;
};

// The first two quoted values of `text`; false when it has fewer.
bool QuotedPair(std::string_view text, double* first, double* second) {
    const std::size_t q1 = text.find('"');
    if (q1 == kNpos) return false;
    const std::size_t q2 = text.find('"', q1 + 1);
    if (q2 == kNpos) return false;
    const std::size_t q3 = text.find('"', q2 + 1);
    if (q3 == kNpos) return false;
    *first = NumberAt(text, q1 + 1);
    *second = NumberAt(text, q3 + 1);
    return true;
}

//! Longitude comes first when "lon" occurs before "lat", both found after the first character.
bool LongitudeFirst(std::string_view text) {
    const std::size_t lat = text.find("lat");
    const std::size_t lon = text.find("lon");
    return lat != kNpos && lon != kNpos && lat >= 1 && lon >= 1 && lon < lat;
}

//! The number between the first '>' and the next '<' of a line.
double TaggedValue(std::string_view line) {
    const std::size_t gt = line.find('>');
    return gt == kNpos ? 0.0 : NumberAt(line, gt + 1);
}

bool DecideGpxHundredths(const std::string& path) {
    platform::FileHandle file = platform::FileHandle::OpenForReading(QString::fromStdString(path));
    if (!file.IsOpen()) return false;
    try {
        CArchive ar(file.Fd(), CArchive::load);
        PieceReader reader(ar);
        std::string piece;
        while (reader.Next(&piece)) {
            if (GpxLineMarksHundredths(piece)) return true;
            if (Has(piece, "<trkpt")) return false;
        }
    } catch (const CArchiveException&) {}
    return false;
}

class GpxReader {
public:
    GpxReader(ImportContext& ctx, bool hundredths) : m_ctx(ctx), m_hundredths(hundredths) {}

    void Piece(const std::string& piece) {
        if (piece.size() > 600)
            WholeText(piece);
        else if (piece.size() >= 7)
            Line(piece);
    }

    //! Whether the file ended within a track point.
    bool WithinPoint() const { return m_pending || m_held.find("<trkpt") != kNpos; }
    //! Whether any point took its depth from an element.
    bool DepthsRead() const { return m_depthsRead; }

private:
    // An element that has not closed after this many characters is given up.
    static constexpr std::size_t kMaxHeld = 1 << 20;

    double HDepth(double value) const { return m_hundredths ? value / 100.0 : value; }

    void WholeText(const std::string& piece) {
        m_held += piece;
        std::size_t pos = 0;
        std::size_t open = kNpos;
        for (;;) {
            open = m_held.find("<trkpt", pos);
            if (open == kNpos) break;
            const std::size_t close = m_held.find("</trkpt", open);
            if (close == kNpos) break;
            Element(std::string_view(m_held).substr(open, close - open), LongitudeFirst(m_held));
            pos = close + 7;
            open = kNpos;
        }
        if (open != kNpos) {
            m_held.erase(0, open);
        } else {
            // keep a tail in which an element's start may have been cut off
            const std::size_t keep = std::min<std::size_t>(5, m_held.size() - pos);
            m_held.erase(0, m_held.size() - keep);
        }
        if (m_held.size() > kMaxHeld) m_held.clear();
    }

    void Element(std::string_view element, bool lonFirst) {
        double a = 0.0, b = 0.0;
        if (!QuotedPair(element, &a, &b)) return;
        double depth = 0.0;
        if (const std::size_t h = element.find("<h:depth>"); h != kNpos) {
            depth = HDepth(NumberAt(element, h + 9));
            m_depthsRead = true;
        } else if (const std::size_t d = element.find("<depth>"); d != kNpos) {
            depth = NumberAt(element, d + 7) * kFeetToMetres;
            m_depthsRead = true;
            if (depth < 0.3) return;
        }
        AddPoint(m_ctx, lonFirst ? b : a, lonFirst ? a : b, std::fabs(depth), 0);
    }

    void Line(std::string_view line) {
        if (Has(line, "<trkpt")) {
            if (m_pending && !m_pendingHasDepth) AddPoint(m_ctx, m_lat, m_lon, 0.0, 0);
            double a = 0.0, b = 0.0;
            QuotedPair(line, &a, &b);
            const bool lonFirst = LongitudeFirst(line);
            m_lat = lonFirst ? b : a;
            m_lon = lonFirst ? a : b;
            m_pending = true;
            m_pendingHasDepth = false;
            m_depth = 0.0;
            m_hasTime = false;
        }
        if (Has(line, "<time>")) {
            const std::size_t t = line.find('T');
            if (t != kNpos) {
                const std::size_t z = line.find('Z', t + 1);
                m_time = TimeOfDayMs(line.substr(t + 1, z == kNpos ? kNpos : z - t - 1));
                m_hasTime = true;
            }
        }
        if (Has(line, "Depth")) {
            m_depth = std::fabs(TaggedValue(line));
            m_pendingHasDepth = true;
        }
        if (Has(line, "h:depth")) {
            m_depth = std::fabs(HDepth(TaggedValue(line)));
            m_pendingHasDepth = true;
        }
        if (Has(line, "</trkp") && m_pending) {
            int32_t attr = 0;
            if (m_hasTime) {
                if (!m_haveBase) {
                    m_base = m_time;
                    m_haveBase = true;
                }
                attr = static_cast<int32_t>(static_cast<int64_t>(m_time) - m_base);
            }
            AddPoint(m_ctx, m_lat, m_lon, m_pendingHasDepth ? m_depth : 0.0, attr);
            if (m_pendingHasDepth) m_depthsRead = true;
            m_pending = false;
        }
    }

    ImportContext& m_ctx;
    const bool m_hundredths;
    std::string m_held; // whole-text mode: text not yet consumed
    bool m_depthsRead = false;

    // line mode
    bool m_pending = false;
    bool m_pendingHasDepth = false;
    double m_lat = 0.0;
    double m_lon = 0.0;
    double m_depth = 0.0;
    bool m_hasTime = false;
    int32_t m_time = 0;
    bool m_haveBase = false;
    int32_t m_base = 0;
};

// ---------------------------------------------------------------------------------------------
// KML

//! A line of the coordinates block: whitespace-separated tuples of longitude, latitude and an
//! optional altitude (KML allows both). A line with fewer than two commas is passed over.
void KmlCoordinates(ImportContext& ctx, std::string_view line) {
    if (std::count(line.begin(), line.end(), ',') < 2) return;
    const auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f';
    };
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && blank(line[i])) ++i;
        std::size_t end = i;
        while (end < line.size() && !blank(line[end])) ++end;
        const std::string_view tuple = line.substr(i, end - i);
        i = end;
        const std::size_t comma = tuple.find(',');
        if (comma == kNpos) continue;
        AddPoint(ctx, NumberAt(tuple, comma + 1), NumberAt(tuple, 0), 0.0, 0);
    }
}

std::vector<std::string_view> SplitCommas(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t from = 0;
    for (;;) {
        const std::size_t c = line.find(',', from);
        fields.push_back(line.substr(from, c == kNpos ? kNpos : c - from));
        if (c == kNpos) break;
        from = c + 1;
    }
    return fields;
}

} // namespace

bool GpxLineMarksHundredths(std::string_view line) {
    return Has(line, "creator=\"Selvang PC") || Has(line, "<h:version>2</h:version>");
}

ReadResult ReadGpxFile(ImportContext& ctx) {
    GpxReader reader(ctx, DecideGpxHundredths(ctx.path));
    TextScan scan("<gpx", "</gpx>");
    try {
        PieceReader pieces(ctx.ar);
        std::string piece;
        while (pieces.Next(&piece)) {
            reader.Piece(piece);
            scan.Piece(piece);
        }
    } catch (const CArchiveException& e) {
        // a read error ends the file with the points read so far
        ctx.report = FailureReport(e);
        return ReadResult::GoOn;
    }
    if (ctx.ar.Position() == 0) return ReadResult::GoOn; // an empty file
    // A file that closes is whole, whatever a last point of its own form left pending.
    if (!scan.Opened() && ctx.points.IsEmpty())
        ctx.report =
            NothingReport(uilang::Text("It is not a GPX file: it holds no <gpx> element."));
    else if (!scan.Closed())
        ctx.report = CutReport(reader.WithinPoint()
                                   ? uilang::Text("The file ends within a track point.")
                                   : uilang::Text("The file ends before its closing </gpx> tag."));
    else if (ctx.points.IsEmpty())
        ctx.report = NothingReport(
            uilang::Text("It holds %1 waypoints (wpt), %2 route points (rtept) and no track "
                         "points (trkpt); only track points are read here. Waypoints are "
                         "imported in the Waypoint Manager.")
                .arg(scan.Count(TextScan::kWaypoints))
                .arg(scan.Count(TextScan::kRoutePoints)));
    else if (!reader.DepthsRead() && !scan.DepthElement().empty())
        ctx.report.note =
            uilang::Text("Its depths are held in %1, which is not read: its points were given the "
                         "depth 0 m.")
                .arg(QString::fromStdString(scan.DepthElement()));
    return ReadResult::GoOn;
}

ReadResult ReadKmlFile(ImportContext& ctx) {
    const int first = ctx.points.GetSize();
    TextScan scan("<kml", "</kml>");
    bool inCoordinates = false;
    try {
        bool inLine = false;
        std::string line;
        while (ctx.ar.ReadTextLine(&line)) {
            scan.Piece(line);
            if (inCoordinates) {
                KmlCoordinates(ctx, line);
                if (Has(line, "</coordinates>")) inCoordinates = false;
                continue;
            }
            if (Has(line, "<LineString>") || Has(line, "<LinearRing>")) inLine = true;
            if (Has(line, "</LineString>") || Has(line, "</LinearRing>")) inLine = false;
            if (inLine && Has(line, "<coordinates>")) inCoordinates = true;
        }
    } catch (const CArchiveException& e) {
        ctx.report = FailureReport(e);
    }
    if (ctx.report.end == FileEnd::Whole && ctx.ar.Position() > 0) {
        if (inCoordinates)
            ctx.report = CutReport(uilang::Text("The file ends within a line's coordinates."));
        else if (!scan.Opened() && ctx.points.GetSize() == first)
            ctx.report =
                NothingReport(uilang::Text("It is not a KML file: it holds no <kml> element."));
        else if (!scan.Closed())
            ctx.report = CutReport(uilang::Text("The file ends before its closing </kml> tag."));
        else if (ctx.points.GetSize() == first)
            ctx.report = NothingReport(
                uilang::Text("It holds %1 single points (Point) and no lines; only lines "
                             "(LineString) and rings (LinearRing) are read, from the lines "
                             "after their <coordinates> tag.")
                    .arg(scan.Count(TextScan::kPlacemarkPoints)));
    }
    const int last = ctx.points.GetSize() - 1;
    if (last > first && ctx.points[first].lat == ctx.points[last].lat &&
        ctx.points[first].lon == ctx.points[last].lon)
        ctx.points.RemoveAt(last);
    return ReadResult::GoOn;
}

ReadResult ReadPltFile(ImportContext& ctx) {
    try {
        std::string line;
        for (int i = 0; i < plt::kHeaderLineCount; ++i) {
            if (!ctx.ar.ReadTextLine(&line)) {
                if (i > 0)
                    ctx.report =
                        CutReport(uilang::Text("The file ends within its six header lines."));
                return ReadResult::GoOn;
            }
        }
        bool haveBase = false;
        int32_t base = 0;
        while (ctx.ar.ReadTextLine(&line)) {
            const std::vector<std::string_view> f = SplitCommas(line);
            if (f.size() != plt::kFieldCount) continue;
            const double altitude = ParseDouble(f[3]);
            const double depth =
                altitude == plt::kNoAltitude ? 0.0 : std::fabs(altitude * plt::kFeetToMetres);
            const int32_t time = TimeOfDayMs(f[6]);
            if (!haveBase) {
                base = time;
                haveBase = true;
            }
            AddPoint(ctx, ParseDouble(f[0]), ParseDouble(f[1]), depth,
                     static_cast<int32_t>(static_cast<int64_t>(time) - base));
        }
    } catch (const CArchiveException& e) {
        ctx.report = FailureReport(e);
        return ReadResult::GoOn;
    }
    if (ctx.points.IsEmpty())
        ctx.report = NothingReport(uilang::Text("None of its lines after the six header lines "
                                                "holds the seven fields of a track point."));
    return ReadResult::GoOn;
}

} // namespace import
