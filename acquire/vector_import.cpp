#include "acquire/vector_import.h"

#include "export/plt_layout.h"
#include "platform/archive.h"
#include "platform/file_handle.h"
#include "platform/ui_text.h"
#include "waypoints/parse_double.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QXmlStreamReader>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <limits>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace import {

namespace {

constexpr double kFeetToMetres = 0.3048;
constexpr std::size_t kNpos = std::string::npos;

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
// GPX and KML, read by their elements

//! The whole file as bytes; a read the system refused ends them there and is reported.
QByteArray ReadAllBytes(ImportContext& ctx) {
    QByteArray bytes;
    CArchive& ar = ctx.ar;
    try {
        constexpr uint64_t kChunk = uint64_t(1) << 20;
        for (;;) {
            const uint64_t left = ar.BytesLeft();
            if (left == 0) break;
            if (left == std::numeric_limits<uint64_t>::max()) {
                // an input of unknown size (a pipe) is read to its end byte by byte
                try {
                    bytes.append(static_cast<char>(ar.ReadUInt8()));
                } catch (const CArchiveException& e) {
                    if (e.m_cause != CArchiveException::endOfFile) throw;
                    break;
                }
                continue;
            }
            const auto n = static_cast<qsizetype>(std::min(left, kChunk));
            const qsizetype at = bytes.size();
            bytes.resize(at + n);
            ar.Read(bytes.data() + at, static_cast<std::size_t>(n));
        }
    } catch (const CArchiveException& e) {
        ctx.report = FailureReport(e);
    }
    return bytes;
}

//! An element's name without its namespace prefix.
QStringView LocalName(QStringView qualified) {
    const qsizetype colon = qualified.indexOf(QLatin1Char(':'));
    return colon < 0 ? qualified : qualified.mid(colon + 1);
}

//! A reader over the file's elements. Prefixes are taken as written (a writer's undeclared
//! prefix does not stop the reading); the names compared are the qualified ones as written.
class Elements {
public:
    explicit Elements(const QByteArray& bytes) : m_xml(bytes) {
        m_xml.setNamespaceProcessing(false);
    }

    QXmlStreamReader& Xml() { return m_xml; }
    //! The text of the element just opened, up to its end (its children's text included).
    QString Text() {
        return m_xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
    }
    //! Whether the file ended before its root closed.
    bool EndedEarly() const {
        return m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError;
    }
    //! Why the reading stopped before the end of the file (a whole sentence); empty when the
    //! file was read whole.
    QString Damage(const QString& endsEarly) const {
        if (!m_xml.hasError()) return {};
        if (EndedEarly()) return endsEarly;
        return uilang::Text("The file is damaged in its line %1: its elements are not well formed "
                            "there.")
            .arg(m_xml.lineNumber());
    }

private:
    QXmlStreamReader m_xml;
};

//! A number of an element's text or attribute; false when it is none.
bool NumberOf(QStringView text, double* value) {
    bool ok = false;
    *value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(*value);
}

class GpxReader {
public:
    explicit GpxReader(ImportContext& ctx) : m_ctx(ctx) {}

    void Read(Elements& elements) {
        QXmlStreamReader& xml = elements.Xml();
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::EndElement) {
                if (m_inPoint && LocalName(xml.qualifiedName()) == QLatin1String("trkpt"))
                    EndPoint();
                continue;
            }
            if (token != QXmlStreamReader::StartElement) continue;
            const QString qualified = xml.qualifiedName().toString();
            const QStringView name = LocalName(qualified);
            if (!m_root) {
                m_root = true;
                if (name != QLatin1String("gpx")) {
                    m_notGpx = true;
                    return;
                }
            }
            if (!m_seenPoint && xml.attributes()
                                    .value(QLatin1String("creator"))
                                    .startsWith(QLatin1String("Selvang PC")))
                m_hundredths = true;
            if (name == QLatin1String("wpt")) ++m_waypoints;
            if (name == QLatin1String("rtept")) ++m_routePoints;
            if (name == QLatin1String("trkpt")) {
                StartPoint(xml.attributes());
            } else if (qualified == QLatin1String("h:version") && !m_seenPoint) {
                if (elements.Text() == QLatin1String("2")) m_hundredths = true;
            } else if (m_inPoint) {
                PointChild(elements, qualified, name);
            }
        }
        m_damage = elements.Damage(m_inPoint ? uilang::Text("The file ends within a track point.")
                                             : uilang::Text("The file ends before its closing "
                                                            "</gpx> tag."));
    }

    //! Whether the file is of another kind: its root is not <gpx>, or it has none (a file cut
    //! before its root began is a cut file).
    bool NotGpx(const Elements& elements) const {
        return m_notGpx || (!m_root && !elements.EndedEarly());
    }
    const QString& Damage() const { return m_damage; }
    int Waypoints() const { return m_waypoints; }
    int RoutePoints() const { return m_routePoints; }
    int WithoutDepth() const { return m_withoutDepth; }
    int Shallow() const { return m_shallow; }
    //! The first element named like a depth that is not read, as "<name>"; empty when none.
    const QString& UnreadDepth() const { return m_unreadDepth; }

private:
    // Which depth element a point's depth came from: the maker's element is taken before the
    // others, an element named Depth before one named depth.
    enum Rank { kNone, kFeet, kMetres, kMaker };

    void StartPoint(const QXmlStreamAttributes& attributes) {
        m_seenPoint = true;
        m_inPoint = NumberOf(attributes.value(QLatin1String("lat")), &m_lat) &&
                    NumberOf(attributes.value(QLatin1String("lon")), &m_lon);
        m_rank = kNone;
        m_depth = 0.0;
        m_hasTime = false;
    }

    void PointChild(Elements& elements, QStringView qualified, QStringView name) {
        double value = 0.0;
        if (qualified == QLatin1String("h:depth")) {
            if (m_rank < kMaker && NumberOf(elements.Text(), &value)) {
                m_depth = m_hundredths ? value / 100.0 : value;
                m_rank = kMaker;
            }
        } else if (name == QLatin1String("Depth")) {
            if (m_rank < kMetres && NumberOf(elements.Text(), &value)) {
                m_depth = value;
                m_rank = kMetres;
            }
        } else if (qualified == QLatin1String("depth")) {
            if (m_rank < kFeet && NumberOf(elements.Text(), &value)) {
                m_depth = value * kFeetToMetres;
                m_rank = kFeet;
            }
        } else if (name == QLatin1String("time")) {
            // The time of day between "T" and "Z"; the date is not used.
            const std::string text = elements.Text().toStdString();
            const std::size_t t = text.find('T');
            if (t != kNpos) {
                const std::size_t z = text.find('Z', t + 1);
                m_time = TimeOfDayMs(std::string_view(text).substr(
                    t + 1, z == kNpos ? kNpos : z - t - 1));
                m_hasTime = true;
            }
        } else if (name.compare(QLatin1String("depth"), Qt::CaseInsensitive) == 0 &&
                   m_unreadDepth.isEmpty()) {
            m_unreadDepth = QStringLiteral("<%1>").arg(qualified);
        }
    }

    void EndPoint() {
        m_inPoint = false;
        // A depth in feet below 0.3 m is no sounding.
        if (m_rank == kFeet && m_depth < 0.3) {
            ++m_shallow;
            return;
        }
        if (m_rank == kNone) ++m_withoutDepth;
        int32_t attr = 0;
        if (m_hasTime) {
            if (!m_haveBase) {
                m_base = m_time;
                m_haveBase = true;
            }
            attr = static_cast<int32_t>(static_cast<int64_t>(m_time) - m_base);
        }
        AddPoint(m_ctx, m_lat, m_lon, std::fabs(m_depth), attr);
    }

    ImportContext& m_ctx;
    bool m_root = false;
    bool m_notGpx = false;
    bool m_hundredths = false;
    bool m_seenPoint = false;
    bool m_inPoint = false;
    double m_lat = 0.0;
    double m_lon = 0.0;
    Rank m_rank = kNone;
    double m_depth = 0.0;
    bool m_hasTime = false;
    int32_t m_time = 0;
    bool m_haveBase = false;
    int32_t m_base = 0;
    int m_waypoints = 0;
    int m_routePoints = 0;
    int m_withoutDepth = 0;
    int m_shallow = 0;
    QString m_unreadDepth;
    QString m_damage;
};

//! The tuples of a coordinates element: longitude, latitude and an optional altitude each,
//! separated by white space.
void KmlCoordinates(ImportContext& ctx, const QString& text) {
    for (const QStringView tuple : QStringView(text).split(
             QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        const QList<QStringView> values = tuple.split(QLatin1Char(','));
        double lon = 0.0, lat = 0.0;
        if (values.size() < 2 || !NumberOf(values[0], &lon) || !NumberOf(values[1], &lat))
            continue;
        AddPoint(ctx, lat, lon, 0.0, 0);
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

ReadResult ReadGpxFile(ImportContext& ctx) {
    const QByteArray bytes = ReadAllBytes(ctx);
    if (bytes.isEmpty()) return ReadResult::GoOn; // an empty file, or one that could not be read
    GpxReader reader(ctx);
    Elements elements(bytes);
    reader.Read(elements);
    if (ctx.report.end != FileEnd::Whole) return ReadResult::GoOn;
    if (reader.NotGpx(elements)) {
        ctx.report =
            NothingReport(uilang::Text("It is not a GPX file: it holds no <gpx> element."));
        return ReadResult::GoOn;
    }
    if (!reader.Damage().isEmpty())
        ctx.report = CutReport(reader.Damage());
    else if (ctx.points.IsEmpty() && reader.Shallow() == 0) {
        ctx.report = NothingReport(
            uilang::Text("It holds no track points (trkpt); only track points are read here. "
                         "Waypoints (wpt) in it: %1; route points (rtept): %2. Waypoints are "
                         "imported in the Waypoint Manager.")
                .arg(reader.Waypoints())
                .arg(reader.RoutePoints()));
        return ReadResult::GoOn;
    }
    if (reader.Shallow() > 0)
        AddNote(ctx.report,
                uilang::Text("%n track point(s) with a depth (in feet) of less than 0.3 m "
                             "were left out.",
                             "", reader.Shallow()));
    if (reader.WithoutDepth() > 0) {
        if (!reader.UnreadDepth().isEmpty())
            AddNote(ctx.report, uilang::Text("The file's depths are held in the element %1, "
                                             "which is not read here: %n track point(s) were "
                                             "given the depth 0 m.",
                                             "", reader.WithoutDepth())
                                    .arg(reader.UnreadDepth()));
        else
            AddNote(ctx.report, uilang::Text("%n track point(s) hold no depth and were given the "
                                             "depth 0 m.",
                                             "", reader.WithoutDepth()));
    }
    if (reader.Waypoints() > 0)
        AddNote(ctx.report, uilang::Text("%n waypoint(s) (wpt) beside the track were not read; "
                                         "waypoints are imported in the Waypoint Manager.",
                                         "", reader.Waypoints()));
    if (reader.RoutePoints() > 0)
        AddNote(ctx.report, uilang::Text("%n route point(s) (rtept) were not read.", "",
                                         reader.RoutePoints()));
    return ReadResult::GoOn;
}

ReadResult ReadKmlFile(ImportContext& ctx) {
    const int first = ctx.points.GetSize();
    const QByteArray bytes = ReadAllBytes(ctx);
    if (bytes.isEmpty()) return ReadResult::GoOn;
    Elements elements(bytes);
    QXmlStreamReader& xml = elements.Xml();
    bool root = false;
    bool notKml = false;
    int inLine = 0; // open LineString and LinearRing elements
    bool inCoordinates = false;
    int singlePoints = 0;
    int tracks = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        const QString qualified = xml.qualifiedName().toString();
        const QStringView name = LocalName(qualified);
        const bool line = name == QLatin1String("LineString") || name == QLatin1String("LinearRing");
        if (token == QXmlStreamReader::EndElement) {
            if (line && inLine > 0) --inLine;
            continue;
        }
        if (token != QXmlStreamReader::StartElement) continue;
        if (!root) {
            root = true;
            notKml = name != QLatin1String("kml");
            if (notKml) break;
        }
        if (line) ++inLine;
        if (name == QLatin1String("Point")) ++singlePoints;
        if (qualified == QLatin1String("gx:Track")) ++tracks;
        if (name == QLatin1String("coordinates") && inLine > 0) {
            inCoordinates = true;
            const qint64 start = xml.characterOffset(); // just after <coordinates>
            QString text;
            while (!xml.atEnd()) {
                const QXmlStreamReader::TokenType inner = xml.readNext();
                if (inner == QXmlStreamReader::Characters) text += xml.text();
                if (inner == QXmlStreamReader::EndElement || inner == QXmlStreamReader::Invalid)
                    break;
            }
            if (xml.hasError()) {
                // The file ends within the coordinates, whose text the reader holds back: it is
                // taken from the file, and a last tuple not followed by white space may be cut
                // in a number, and is not read.
                if (elements.EndedEarly())
                    text = QString::fromUtf8(bytes).mid(static_cast<qsizetype>(start));
                if (!text.isEmpty() && !text.back().isSpace()) {
                    const qsizetype space = text.lastIndexOf(QRegularExpression(QStringLiteral("\\s")));
                    text.truncate(space < 0 ? 0 : space);
                }
                KmlCoordinates(ctx, text);
                break;
            }
            inCoordinates = false;
            KmlCoordinates(ctx, text);
        }
    }
    if (ctx.report.end == FileEnd::Whole) {
        const QString damage = elements.Damage(
            inCoordinates ? uilang::Text("The file ends within a line's coordinates.")
                          : uilang::Text("The file ends before its closing </kml> tag."));
        if (notKml || (!root && !elements.EndedEarly()))
            ctx.report =
                NothingReport(uilang::Text("It is not a KML file: it holds no <kml> element."));
        else if (!damage.isEmpty())
            ctx.report = CutReport(damage);
        else if (ctx.points.GetSize() == first)
            ctx.report = NothingReport(
                uilang::Text("It holds no lines; only lines (LineString) and rings (LinearRing) "
                             "are read. Single points (Point) in it: %1; tracks (gx:Track): %2.")
                    .arg(singlePoints)
                    .arg(tracks));
        else if (tracks > 0)
            AddNote(ctx.report, uilang::Text("%n track(s) of the form gx:Track were not read.", "",
                                             tracks));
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
