/*
 * Moves waypoints between files and the store's two parallel lists, the text lines and the
 * position records, and tests positions against area outlines. The kwp and USR readers append one
 * line and one record per waypoint in the same step, so index i means the same waypoint in both
 * lists, which the import's filter and merge depend on. Imported waypoints end up in icon set 3.
 * The outline readers append plain points to an array that IsInside then treats as a closed ring.
 * Failed reads differ: the kwp reader passes archive exceptions on, the USR reader keeps what it
 * has, and the chart outline reader returns false.
 */
#include "waypoints/waypoint_exchange.h"

#include "app/chart_data_file.h"
#include "export/usr_sphere.h"
#include "platform/archive.h"
#include "platform/cp1252.h"
#include "waypoints/parse_double.h"
#include "waypoints/swr_file.h"
#include "waypoints/waypoints.h"

#include <algorithm>
#include <cmath>

namespace wptio {

namespace {

constexpr int kSounderSet = 3;
const QString kEndLine = QStringLiteral("End");

bool IsEndOfFile(const CArchiveException& e) {
    return e.m_cause == CArchiveException::endOfFile;
}

// The positions of the first six commas of a store line, -1 where there are fewer.
void Commas(const QString& line, qsizetype (&c)[6]) {
    // Once a search fails, from stays -1 and the remaining entries become -1 without searching
    // again: "a,b,c" gives 1, 3, -1, -1, -1, -1.
    qsizetype from = 0;
    for (qsizetype& comma : c) {
        comma = from < 0 ? -1 : line.indexOf(QLatin1Char(','), from);
        from = comma < 0 ? -1 : comma + 1;
    }
}

// The smallest USR waypoint: every fixed field with empty texts.
constexpr uint64_t kUsrMinWaypoint = 2 + 4 + 4 + 4 + 4 + 4 + 4 + 4 + 2;


// Reads up to a CR or LF (either ends the line); false at the end of the data with nothing read.
bool ReadAnyLine(CArchive& ar, QByteArray* line) {
    line->clear();
    for (;;) {
        if (ar.BytesLeft() == 0) return !line->isEmpty();
        uint8_t c = 0;
        try {
            c = ar.ReadUInt8();
        } catch (const CArchiveException& e) {
            if (IsEndOfFile(e)) return !line->isEmpty();
            throw;
        }
        // A CR LF pair yields the line and then an empty one. ReadKmlOutline can take that, since
        // an empty line holds neither a tag nor a comma.
        if (c == '\r' || c == '\n') return true;
        line->append(static_cast<char>(c));
    }
}

} // namespace

// ---- kwp ----

int ReadKwpFile(CArchive& ar, QStringList* lines, CKvrDataArray* positions, QString* why) {
    // Read whole, then through the store's own reader: one rule for the one format.
    QByteArray bytes;
    constexpr std::size_t kPiece = std::size_t(1) << 20;
    // BytesLeft is asked again before each piece, and the buffer grows by at most 1 MiB ahead of
    // the data actually read.
    while (const uint64_t left = ar.BytesLeft()) {
        const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(left, kPiece));
        const qsizetype at = bytes.size();
        bytes.resize(at + static_cast<qsizetype>(n));
        ar.Read(bytes.data() + at, n);
    }
    const CWaypoints::StoreText text = CWaypoints::ReadStoreText(
        bytes, {QString::fromLatin1(kKwpHeader), QString::fromLatin1(kStoreHeader)});
    // The header is not examined: a file without one is read from its first waypoint.
    if (why) *why = CWaypoints::WhyNotWhole(bytes, text, false);
    int count = 0;
    for (QString line : text.lines) {
        CKvrData record = CWaypoints::ParseLine(line);
        qsizetype c[6];
        Commas(line, c);
        // The icon set is the text after the fifth comma, up to the sixth or the end of the line.
        // A line without a fifth comma counts as set 0 and so is rewritten below. Truncation makes
        // 3.7 count as 3, and comparing as a double avoids converting a huge value to int.
        const double set = c[4] < 0 ? 0.0
                                    : std::trunc(ParseDouble(
                                          c[5] < 0 ? line.mid(c[4] + 1)
                                                   : line.mid(c[4] + 1, c[5] - c[4] - 1)));
        if (set != kSounderSet) {
            // Another set: the sounder's set and its first icon, in the line as well, so
            // that the store reads the same icon at the next start.
            record.aux1 = kSounderSet;
            record.aux2 = 0;
            // quality holds the length of the name at the start of the line, so the name is cut
            // out before the line is rebuilt from the changed record.
            const QString name = line.left(record.quality);
            line = CWaypoints::FormatLine(name, record);
        } else {
            record.aux1 = kSounderSet;
        }
        // Line and record are added together; adding one without the other would shift the pairing
        // for the waypoints that follow.
        lines->append(line);
        positions->Add(record);
        ++count;
    }
    return count;
}

void WriteKwpFile(CArchive& ar, const QStringList& lines) {
    CWaypoints::ArchiveLine(QString::fromLatin1(kKwpHeader), ar);
    for (const QString& line : lines) CWaypoints::ArchiveLine(line, ar);
    CWaypoints::ArchiveLine(kEndLine, ar);
}

// ---- USR ----

UsrRead ReadUsrFile(CArchive& ar, QStringList* lines, CKvrDataArray* positions, int32_t now) {
    UsrRead result;
    int generated = 0;
    try {
        // If the data ends here, the exception leaves version 0 and supported false. ImportFile
        // tells that apart from a version of 3 or more, which returns with its number filled in.
        result.version = ar.ReadInt16();
        if (result.version >= 3) return result;
        result.supported = true;
        ar.ReadInt16(); // not used
        // The count is signed, so zero or a negative value reads no waypoints.
        const int count = ar.ReadInt16();
        for (int i = 0; i < count; ++i) {
            // The fixed fields add up to 32 bytes, so fewer bytes than that cannot hold another
            // waypoint, even one with empty texts.
            if (ar.BytesLeft() < kUsrMinWaypoint) break;
            ar.ReadInt16(); // object number
            const int32_t northing = ar.ReadInt32();
            const int32_t easting = ar.ReadInt32();
            ar.ReadInt32(); // altitude
            const int32_t nameLength = ar.ReadInt32();
            // The length is checked against the bytes left before the buffer is sized, so a
            // damaged length cannot cause a huge allocation. Zero or a negative length means no
            // name.
            if (nameLength > 0 && static_cast<uint64_t>(nameLength) > ar.BytesLeft()) break;
            QByteArray nameBytes;
            if (nameLength > 0) {
                nameBytes.resize(nameLength);
                ar.Read(nameBytes.data(), static_cast<std::size_t>(nameLength));
            }
            const int32_t descriptionLength = ar.ReadInt32();
            if (descriptionLength > 0) {
                if (static_cast<uint64_t>(descriptionLength) > ar.BytesLeft()) break;
                ar.Skip(static_cast<std::size_t>(descriptionLength));
            }
            ar.ReadInt32(); // time
            ar.ReadInt32(); // symbol
            ar.ReadInt16(); // type

            // The record is built only after the last field has been read. A waypoint cut short
            // therefore leaves by break or exception with nothing appended, and lines, positions
            // and count stay in step.
            CKvrData record;
            record.lat = usrsphere::Latitude(northing);
            record.lon = usrsphere::Longitude(easting);
            record.depth = 0.0;
            record.attr = 0;
            record.aux1 = kSounderSet;
            record.aux2 = 0;
            // The number rises only for nameless waypoints: if the second and fifth have no name,
            // they become no1 and no2.
            const QString name =
                nameLength > 0 ? CWaypoints::StorableName(platform::FromCp1252(nameBytes)) : swr::GeneratedName(now, ++generated);
            // This is the length of the converted name as it stands in the line, not the byte
            // length from the file, because ImportFile takes that many characters of the line as
            // the name.
            record.quality = static_cast<int32_t>(name.size());
            lines->append(CWaypoints::FormatLine(name, record));
            positions->Add(record);
            ++result.count;
        }
    } catch (const CArchiveException& e) {
        // A waypoint cut short ends the reading; those before it stay.
        if (!IsEndOfFile(e)) throw;
    }
    return result;
}

// ---- Outlines ----

bool ReadChartOutline(CArchive& ar, CKvrDataArray* outline) {
    try {
        CBvDataHeader header;
        // The layout is tested only after the header has loaded; the records are then read by the
        // type it gives.
        if (!header.Serialize(ar) || !header.HasValidRecordLayout()) return false;
        CBvData record;
        for (int32_t i = 0; i < header.recordCount; ++i) {
            record.SerializeRecord(ar, header.recordType);
            outline->Add(record.ToKvrData());
        }
    } catch (const CArchiveException&) {
        return false;
    }
    return true;
}

void KmlLinePoints(const QByteArray& line, CKvrDataArray* points) {
    std::vector<qsizetype> commas;
    for (qsizetype i = 0; i < line.size(); ++i)
        if (line[i] == ',') commas.push_back(i);
    // Points are found by counting commas, two to a point. A line with fewer than two, such as a
    // closing tag alone, gives nothing.
    const qsizetype u = static_cast<qsizetype>(commas.size());
    if (u < 2) return;
    const auto text = [&](qsizetype from, qsizetype to) {
        return std::string_view(line.constData() + from, static_cast<std::size_t>(to - from));
    };
    CKvrData p;
    p.lon = ParseDouble(text(0, commas[0]));
    p.lat = ParseDouble(text(commas[0] + 1, commas[1]));
    points->Add(p);
    if (u == 2 || !line.contains(' ')) return;
    // In "10,60,0 11,61,0" the commas are at 2, 5, 10 and 13. The first point is 10, 60; for k = 1
    // the longitude is the text from the blank at 7 to the comma at 10, and the latitude the text
    // between 10 and 13. An odd comma left over is ignored.
    for (qsizetype k = 1; k < u / 2; ++k) {
        const qsizetype first = commas[static_cast<std::size_t>(2 * k)];
        const qsizetype second = commas[static_cast<std::size_t>(2 * k + 1)];
        const qsizetype blank = line.lastIndexOf(' ', first);
        CKvrData q;
        q.lon = ParseDouble(text(blank < 0 ? 0 : blank, first));
        q.lat = ParseDouble(text(first + 1, second));
        points->Add(q);
    }
}

int ReadKmlOutline(CArchive& ar, CKvrDataArray* outline) {
    // The array may already hold points, so the closing test and the returned count start from
    // here. Points of several elements join one outline.
    const int before = outline->GetSize();
    bool inElement = false, inCoordinates = false;
    QByteArray line;
    while (ReadAnyLine(ar, &line)) {
        if (!inElement) {
            inElement = line.contains("<LineString>") || line.contains("<LinearRing>");
        } else if (!inCoordinates) {
            if (line.contains("<coordinates>"))
                inCoordinates = true;
            else if (line.contains("</LineString>") || line.contains("</LinearRing>"))
                inElement = false;
        } else {
            // Points are taken before the closing tag is looked for, because the last ones may
            // share its line.
            KmlLinePoints(line, outline);
            if (line.contains("</coordinates>")) inCoordinates = false;
        }
    }
    const int n = outline->GetSize();
    // At least two new points are needed, or a lone point would be compared with itself and
    // removed. Five points A B C D A become four.
    if (n > before + 1) {
        const CKvrData& first = (*outline)[static_cast<std::size_t>(before)];
        const CKvrData& last = (*outline)[static_cast<std::size_t>(n - 1)];
        if (first.lat == last.lat && first.lon == last.lon) outline->RemoveAt(n - 1);
    }
    return outline->GetSize() - before;
}

bool IsInside(const CKvrData& p, const CKvrDataArray& outline) {
    const int n = outline.GetSize();
    if (n == 0) return false;
    const CKvrData& last = outline[static_cast<std::size_t>(n - 1)];
    // Starting from the last point makes the first step the closing edge, so the outline need not
    // repeat its first point.
    double prevLat = last.lat - p.lat, prevLon = last.lon - p.lon;
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        const CKvrData& v = outline[static_cast<std::size_t>(i)];
        const double curLat = v.lat - p.lat, curLon = v.lon - p.lon;
        const double lengths = std::hypot(prevLat, prevLon) * std::hypot(curLat, curLon);
        // On an outline point the angles are not defined: such a point is inside.
        if (lengths == 0.0) return true;
        const double dot = prevLat * curLat + prevLon * curLon;
        const double cross = prevLon * curLat - prevLat * curLon;
        const double c = dot / lengths;
        // Rounding can push the cosine just past 1 or -1, where acos gives NaN and would spoil the
        // whole sum.
        const double angle = c > 1.0 ? 0.0 : c < -1.0 ? 3.141592653589793 : std::acos(c);
        // The cross product's sign gives the turning direction. From the centre of a square the
        // four edges each add 1.57 with the same sign, 6.28 in size; from outside, the turns
        // cancel to about 0. The limit 3.14 lies between, and fabs makes the outline's direction
        // irrelevant.
        sum += cross > 0 ? angle : -angle;
        prevLat = curLat;
        prevLon = curLon;
    }
    return std::fabs(sum) > 3.14;
}

bool IsSamePlace(const CKvrData& a, const CKvrData& b) {
    const double dLat = a.lat - b.lat;
    // A degree of longitude shrinks with latitude: 0.00003 degrees is about 3.3 m at the equator,
    // so not the same place, but about 1.7 m at latitude 60, which is.
    const double dLon = std::cos(a.lat * 3.14 / 180.0) * (a.lon - b.lon);
    return std::sqrt(dLat * dLat + dLon * dLon) * 60.0 * 1852.0 < 2.0;
}

} // namespace wptio
