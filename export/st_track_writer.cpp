/*
 * Turns segments of geographic points into an ST track, and a single list of points into an SNT
 * route. The ST side stores every point after the first as a 16-bit difference from the one
 * before, so FindUnstorableStep must have found nothing before Write runs. The SNT side stores
 * absolute positions in a fixed number of slots: Densify comes first, then Thin, then WriteHeader,
 * WriteInfoBlock and WritePoints in file order, because each simply appends to the archive.
 */
#include "export/st_track_writer.h"

#include "engine/coordinates.h"
#include "export/st_track_layout.h"
#include "platform/archive.h"
#include "platform/archive_be.h"
#include "platform/cp1252.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

sttrack::MercatorPoint ToMercator(double lat, double lon) {
    CKvrData p;
    p.lat = lat;
    p.lon = lon;
    sttrack::MercatorPoint m;
    coords::ConvertMercator(&p, &m.northing, &m.easting, 0);
    return m;
}

sttrack::MercatorPoint ToMercator(const CKvrData& p) {
    return ToMercator(p.lat, p.lon);
}

struct Corners {
    double minLat, minLon, maxLat, maxLon;
    void Take(const CKvrData& p) {
        minLat = std::min(minLat, p.lat);
        minLon = std::min(minLon, p.lon);
        maxLat = std::max(maxLat, p.lat);
        maxLon = std::max(maxLon, p.lon);
    }
};

int16_t DepthOf(const StSegment& segment, std::size_t i) {
    return segment.depths.empty() ? segment.depth : segment.depths[i];
}

// Low 16 bits of a difference, as the records hold it.
int16_t Low16(int64_t v) {
    // Wraps instead of clamping: 40000 becomes 40000 - 65536 = -25536, so a step must fit 16 bits
    // before it comes here.
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(v) & 0xFFFFu));
}

} // namespace

int CStTrackWriter::PointCount(std::span<const StSegment> segments) {
    int points = 0;
    int used = 0;
    for (const StSegment& s : segments) {
        // An empty segment must not add a pen-up pair, and Write skips it in the same way.
        // Segments of 3, 0 and 2 points give 5 + 2 = 7.
        if (s.points.empty()) continue;
        points += static_cast<int>(s.points.size());
        ++used;
    }
    return used == 0 ? 0 : sttrack::PointCount(points, used);
}

// Steps are measured across segment borders too, because Write stores the first point of a later
// segment as a difference from the last point before the break.
std::optional<int> CStTrackWriter::FindUnstorableStep(std::span<const StSegment> segments) {
    bool havePrevious = false;
    sttrack::MercatorPoint previous;
    int index = 0;
    for (const StSegment& s : segments) {
        for (const CKvrData& p : s.points) {
            const sttrack::MercatorPoint m = ToMercator(p);
            if (havePrevious &&
                !sttrack::StepFits(static_cast<int64_t>(m.easting) - previous.easting,
                                   static_cast<int64_t>(m.northing) - previous.northing))
                return index;
            previous = m;
            havePrevious = true;
            ++index;
        }
    }
    return std::nullopt;
}

void CStTrackWriter::Write(CArchive& ar, std::span<const StSegment> segments, const QString& name,
                           uint32_t time) {
    sttrack::Header header;
    header.time = time;
    header.name = platform::ToCp1252(QStringView(name).left(sttrack::kMaxNameLength));

    const CKvrData* first = nullptr;
    const CKvrData* last = nullptr;
    Corners corners{};
    for (const StSegment& s : segments) {
        for (const CKvrData& p : s.points) {
            if (!first) {
                first = &p;
                corners = {p.lat, p.lon, p.lat, p.lon};
            }
            corners.Take(p);
            last = &p;
        }
    }
    if (first) {
        header.first = ToMercator(*first);
        header.last = ToMercator(*last);
        header.southWest = ToMercator(corners.minLat, corners.minLon);
        header.northEast = ToMercator(corners.maxLat, corners.maxLon);
    }
    // The records first: the header counts the points they hold.
    std::vector<sttrack::Record> records;
    int zeroRun = 0; // all-zero records in a row
    bool started = false;
    bool firstSegment = true;
    sttrack::MercatorPoint previous;
    for (const StSegment& s : segments) {
        if (s.points.empty()) continue;
        if (!firstSegment) {
            // The pair does not move the reference: the next record still counts from the last
            // point before the break. It does end a run of zero records.
            records.push_back(sttrack::kPenUpFirst);
            records.push_back(sttrack::kPenUpSecond);
            zeroRun = 0;
        }
        firstSegment = false;
        for (std::size_t i = 0; i < s.points.size(); ++i) {
            const sttrack::MercatorPoint m = ToMercator(s.points[i]);
            // The very first point gets no record, as there is nothing to measure it from;
            // header.first carries its position.
            if (started) {
                const sttrack::Record r{Low16(static_cast<int64_t>(m.easting) - previous.easting),
                                        Low16(static_cast<int64_t>(m.northing) - previous.northing),
                                        DepthOf(s, i)};
                // Skipping a point leaves previous as it is, which changes nothing: with steps
                // that fit, a zero record means the same projected position.
                if (sttrack::Classify(r) == sttrack::RecordKind::Zero) {
                    // A point where the one before stands, at depth 0: a run of them as long
                    // as ends a track for the readers keeps one fewer, so the track goes on.
                    if (zeroRun + 1 >= sttrack::kZeroRecordsEndingTrack) continue;
                    ++zeroRun;
                } else {
                    zeroRun = 0;
                }
                records.push_back(r);
            }
            started = true;
            previous = m;
        }
    }
    // Taken from the records, since dropped zero records make the track shorter than PointCount
    // says. The 1 is the starting point: segments of 3 and 2 points give 2 + 2 + 2 = 6 records and
    // a count of 7.
    header.pointCount = first ? static_cast<uint16_t>(records.size() + 1) : 0;
    sttrack::WriteHeader(ar, header);
    for (const sttrack::Record& r : records) sttrack::WriteRecord(ar, r);
    const int64_t used = sttrack::RecordOffset(static_cast<int>(records.size()));
    if (used < sttrack::kFileSize)
        ar.WriteZeros(static_cast<std::size_t>(sttrack::kFileSize - used));
}

// ---- SNT ----

double CSntTrackWriter::Distance(const CKvrData& a, const CKvrData& b) {
    const IntPoint d = coords::LatLonToLocal(b.lat, b.lon, a.lat, a.lon, 100.0);
    // Squared as doubles: in 32-bit integers 46,341 cm, about 463 m, would already overflow.
    const double x = d.x;
    const double y = d.y;
    return std::sqrt(x * x + y * y) / 100.0;
}

int CSntTrackWriter::Densify(CKvrDataArray& points) const {
    // Going backwards keeps the indices still to be visited valid, since an insertion shifts only
    // what lies behind i.
    for (int i = points.GetSize() - 2; i >= 0; --i) {
        const CKvrData a = points[static_cast<std::size_t>(i)];
        const CKvrData b = points[static_cast<std::size_t>(i) + 1];
        const double d = Distance(a, b);
        if (!(d > kMaxSpacing)) continue;
        // A pair 650 m apart gives 1 + 2 = 3 parts, so two new points about 217 m apart; exactly
        // 600 m also gives 3 parts.
        const int parts = 1 + static_cast<int>(d / kMaxSpacing);
        std::vector<CKvrData> added;
        added.reserve(static_cast<std::size_t>(parts - 1));
        for (int j = 1; j < parts; ++j) {
            CKvrData p = a;
            p.lat = a.lat + (b.lat - a.lat) * j / parts;
            p.lon = a.lon + (b.lon - a.lon) * j / parts;
            added.push_back(p);
        }
        points.insert(points.begin() + i + 1, added.begin(), added.end());
    }
    return points.GetSize();
}

int CSntTrackWriter::Thin(CKvrDataArray& points) const {
    const int count = points.GetSize();
    if (count <= kSlots) return count;
    // Rounded up so that stepping keeps at most 351 points and leaves a slot for the last one. For
    // 705 points step is 1055 / 351 = 3: indices 0 to 702 stay, 704 is appended, 236 in all.
    const int step = (count + (kSlots - 1) - 1) / (kSlots - 1);
    int kept = 1;
    int lastMoved = 0;
    for (int i = step; i < count; i += step) {
        points[static_cast<std::size_t>(kept++)] = points[static_cast<std::size_t>(i)];
        lastMoved = i;
    }
    if (lastMoved != count - 2 && lastMoved != count - 1)
        points[static_cast<std::size_t>(kept++)] = points[static_cast<std::size_t>(count - 1)];
    points.SetSize(kept);
    return kept;
}

void CSntTrackWriter::WriteHeader(CArchive& ar, int /*count*/) const {
    static const uint8_t lead[8] = {0x04, 0x01, 0x0C, 0x08, 0, 0, 0, 0};
    ar.Write(lead, sizeof lead);
}

void CSntTrackWriter::WriteInfoBlock(CArchive& ar, const CKvrDataArray& points, QString name,
                                     uint32_t time) const {
    // The count and length cover only the points that WritePoints stores, while the corners take
    // every point passed in; after Thin the two sets are the same.
    const int n = std::min(points.GetSize(), kSlots);
    double length = 0.0;
    for (int i = 0; i + 1 < n; ++i)
        length +=
            Distance(points[static_cast<std::size_t>(i)], points[static_cast<std::size_t>(i) + 1]);
    // Adding 0.5 rounds to the nearest foot: 1000 m gives 3280.84 + 0.5, stored as 3281.
    const auto feet = static_cast<int32_t>(length / 0.3048 + 0.5);

    Corners corners{90.0, 180.0, -90.0, -180.0};
    for (const CKvrData& p : points) corners.Take(p);
    const sttrack::MercatorPoint sw = ToMercator(corners.minLat, corners.minLon);
    const sttrack::MercatorPoint ne = ToMercator(corners.maxLat, corners.maxLon);

    // Zero-filled so that a short name is padded; a 12-byte name fills the field with no zero
    // behind it.
    char nameField[kNameLength] = {};
    const QByteArray bytes = platform::ToCp1252(QStringView(name).left(kNameLength));
    std::copy_n(bytes.constData(), std::min<qsizetype>(bytes.size(), kNameLength), nameField);

    platform::WriteInt32BE(ar, n);         // 0
    platform::WriteUInt32BE(ar, time);     // 4
    ar.Write(nameField, sizeof nameField); // 8
    ar.WriteZeros(8);                      // 20
    platform::WriteInt32BE(ar, feet);      // 28
    platform::WriteUInt32BE(ar, time);     // 32
    static const uint8_t flags[12] = {0, 0, 0, 0x01, 0, 0, 0, 0x01, 0, 0, 0, 0x11};
    ar.Write(flags, sizeof flags);           // 36 .. 47
    platform::WriteInt32BE(ar, sw.easting);  // 48
    platform::WriteInt32BE(ar, sw.northing); // 52
    platform::WriteInt32BE(ar, ne.easting);  // 56
    platform::WriteInt32BE(ar, ne.northing); // 60
    platform::WriteInt32BE(ar, sw.easting);  // 64
    platform::WriteInt32BE(ar, sw.northing); // 68
    ar.WriteZeros(4);                        // 72
    ar.WriteUInt8(0x01);                     // 76
    ar.WriteZeros(kInfoBlockSize - 77);
}

void CSntTrackWriter::WritePoints(CArchive& ar, const CKvrDataArray& points) const {
    const int n = std::min(points.GetSize(), kSlots);
    for (int i = 0; i < n; ++i) {
        const sttrack::MercatorPoint m = ToMercator(points[static_cast<std::size_t>(i)]);
        platform::WriteInt32BE(ar, m.easting);
        platform::WriteInt32BE(ar, m.northing);
    }
    // Zeros in the unused slots keep the file at 8 + 256 + 352 * 8 = 3080 bytes.
    ar.WriteZeros(static_cast<std::size_t>(kSlots - n) * 8);
}
