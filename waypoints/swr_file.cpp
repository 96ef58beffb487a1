/*
 * Writes and reads the sounder's waypoint files as a run of 36-byte records. WriteFile first
 * converts the waypoints and drops those without a Mercator position, then numbers and groups the
 * rest between the home and end records. The record writers all begin with the ten bytes of
 * WriteRecordStart and add 26 of their own. ReadFile pays no heed to groups or record numbers: it
 * picks records by their type byte and turns those it accepts into store lines and position
 * records.
 */
#include "waypoints/swr_file.h"

#include "engine/coordinates.h"
#include "platform/archive.h"
#include "platform/archive_be.h"
#include "platform/cp1252.h"
#include "platform/numbers.h"
#include "waypoints/waypoints.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace swr {

namespace {

constexpr uint8_t kLead[4] = {0x02, 0x02, 0x00, 0x24};
constexpr uint16_t kEndNumber = 0x0BB7;

void WriteRecordStart(CArchive& ar, uint16_t number, uint8_t type, uint8_t byte9) {
    ar.Write(kLead, sizeof kLead);
    platform::WriteUInt16BE(ar, number);
    ar.WriteZeros(2);
    ar.WriteUInt8(type);
    ar.WriteUInt8(byte9);
}

uint16_t Be16(const uint8_t* p) {
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

int32_t Be32(const uint8_t* p) {
    // The bytes are widened to unsigned before shifting, so a top byte of 0x80 or more does not
    // shift into the sign of an int; FF FF FF FE gives -2.
    return static_cast<int32_t>((static_cast<uint32_t>(p[0]) << 24) |
                                (static_cast<uint32_t>(p[1]) << 16) |
                                (static_cast<uint32_t>(p[2]) << 8) | p[3]);
}

} // namespace

QString GeneratedName(int32_t now, int k) {
    const time_t t = now;
    std::tm local{};
    localtime_r(&t, &local);
    // The tm structure counts years from 1900 and months from 0, hence the two additions.
    return QString::fromLatin1(platform::FormatC(
        "Imported %04d%02d%02d_%02d:%02d:%02d_no%d", local.tm_year + 1900, local.tm_mon + 1,
        local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, k));
}

void WriteHomeRecord(CArchive& ar) {
    WriteRecordStart(ar, 0, kTypeHome, 0);
    ar.WriteZeros(6);
    static const uint8_t rest[8] = {0xFF, 0xFF, 0x00, 0x00, 0xC0, 0x01, 0x00, 0x00};
    ar.Write(rest, sizeof rest);
    static const char name[12] = {'H', 'o', 'm', 'e'};
    ar.Write(name, sizeof name);
}

void WriteEndRecord(CArchive& ar) {
    WriteRecordStart(ar, kEndNumber, kTypeEnd, 0);
    uint8_t rest[26];
    std::fill(std::begin(rest), std::end(rest), 0xFF);
    ar.Write(rest, sizeof rest);
}

void WriteGroupRecord(CArchive& ar, uint16_t number, uint16_t tag,
                      const std::array<uint16_t, kGroupSize>& entries) {
    WriteRecordStart(ar, number, kTypeGroup, 0);
    platform::WriteUInt16BE(ar, tag);
    for (uint16_t slot : entries) platform::WriteUInt16BE(ar, slot);
}

void WriteWaypointRecord(CArchive& ar, const WaypointRecord& record) {
    WriteRecordStart(ar, record.number, record.type, record.icon);
    platform::WriteInt16BE(ar, record.depth);
    platform::WriteUInt32BE(ar, record.time);
    platform::WriteInt32BE(ar, record.easting);
    platform::WriteInt32BE(ar, record.northing);
    char name[kNameFieldSize] = {};
    // The buffer starts zeroed, so a shorter name is padded. NameField stops at 11 characters,
    // which leaves the twelfth byte zero for names from WriteFile.
    std::copy_n(record.name.constData(), std::min<qsizetype>(record.name.size(), kNameFieldSize),
                name);
    ar.Write(name, sizeof name);
}

QByteArray NameField(const QString& name) {
    static const QString removed = QStringLiteral("<>*;=@$[]{}\\_\"#%&");
    QString kept;
    for (QChar c : name)
        if (!removed.contains(c)) kept.append(c);
    // The cut comes after the removal, so dropped characters do not use up the length: "Reef #12
    // (north)" becomes "Reef 12 (no".
    return platform::ToCp1252(QStringView(kept).left(kNameLength));
}

int16_t DepthField(double metres) {
    // Adding 0.5 before the cut rounds a positive depth to the nearest centimetre: 12.346 m gives
    // 1235.1 and is held as 1235.
    const double cm = std::trunc(metres * 100.0 + 0.5);
    // Depths beyond the 16 bits keep their low bits, as the field holds them.
    const auto whole = std::isfinite(cm) ? static_cast<int64_t>(std::clamp(cm, -1e15, 1e15)) : 0;
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(whole) & 0xFFFFu));
}

int WriteFile(CArchive& ar, const QStringList& lines, const CKvrDataArray& positions,
              uint32_t time) {
    std::vector<WaypointRecord> records;
    const qsizetype count = std::min<qsizetype>(lines.size(), positions.GetSize());
    for (qsizetype i = 0; i < count; ++i) {
        CKvrData p = positions[static_cast<std::size_t>(i)];
        WaypointRecord r;
        // Waypoints are dropped before any numbering, because the group sizes and the last group's
        // tag depend on the final count.
        if (!coords::ConvertMercator(&p, &r.northing, &r.easting, 0)) continue;
        const CKvrData& w = positions[static_cast<std::size_t>(i)];
        // A negative length would make left() return the whole line, so it is raised to 0.
        const QString name = lines[i].left(std::max<int32_t>(w.quality, 0));
        const int iconSet = static_cast<int>(w.aux1);
        r.icon = iconSet == kIconSet ? static_cast<uint8_t>(static_cast<int>(w.aux2) & 0xFF) : 0;
        r.depth = DepthField(w.depth);
        r.time = time;
        r.name = NameField(name);
        records.push_back(r);
    }

    WriteHomeRecord(ar);
    const int n = static_cast<int>(records.size());
    if (n > 0) {
        int q = n / kGroupSize;
        int r = n % kGroupSize;
        // The last group has its own tag and must not be empty, so an exact multiple gives up one
        // full group: 24 waypoints make one full group and a last one of 12, while 25 make two
        // full groups and a last one of 1.
        if (r == 0) {
            q -= 1;
            r = kGroupSize;
        }
        int c = 1;
        std::size_t next = 0;
        const auto group = [&](int size, bool last) {
            std::array<uint16_t, kGroupSize> entries;
            entries.fill(kUnusedSlot);
            // The group record takes number c and its waypoints the numbers that follow, so the
            // entries must match the numbering loop below. The first full group is record 1 and
            // lists 2 to 13; the next group is record 14.
            for (int k = 0; k < size; ++k) entries[static_cast<std::size_t>(k)] = c + 1 + k;
            const uint16_t tag =
                last ? kLastGroupTag : static_cast<uint16_t>(kFullGroupTagBase + c);
            WriteGroupRecord(ar, static_cast<uint16_t>(c), tag, entries);
            ++c;
            for (int k = 0; k < size; ++k) {
                WaypointRecord& rec = records[next++];
                rec.number = static_cast<uint16_t>(c++);
                WriteWaypointRecord(ar, rec);
            }
        };
        for (int g = 0; g < q; ++g) group(kGroupSize, false);
        group(r, true);
    }
    WriteEndRecord(ar);
    return n;
}

int ReadFile(CArchive& ar, QStringList* lines, CKvrDataArray* positions, int32_t now) {
    int appended = 0;
    int generated = 0;
    uint8_t b[kRecordSize];
    while (ar.BytesLeft() >= kRecordSize) {
        try {
            ar.Read(b, sizeof b);
        } catch (const CArchiveException& e) {
            // Running out of data ends the import with what was appended so far. Any other failure
            // is passed on, and the rows already appended stay in the lists.
            if (e.m_cause == CArchiveException::endOfFile) break; // a pipe ran dry
            throw;
        }
        // Home, group and end records all drop out here; an end record does not stop the loop.
        if (b[8] >= kFirstSkippedType) continue;

        int easting = Be32(b + 16);
        int northing = Be32(b + 20);
        double latLon[2] = {0.0, 0.0};
        // A northing beyond the conversion's range has no latitude: skip the record.
        if (!coords::ConvertMercatorLatLon(latLon, &northing, &easting, 1)) continue;
        // The comparisons are negated so that a NaN is rejected too.
        if (!(std::fabs(latLon[0]) < 91.0) || !(std::fabs(latLon[1]) < 181.0)) continue;

        CKvrData record;
        record.lat = latLon[0];
        record.lon = latLon[1];
        // The bytes 04 D2 are 1234 centimetres and give 12.34 m.
        record.depth = b[11] == kNoDepthLowByte ? 0.0 : static_cast<int16_t>(Be16(b + 10)) / 100.0;
        record.attr = 0;
        record.aux1 = kIconSet;
        record.aux2 = b[9];

        QString name;
        if (b[24] != 0) {
            const auto* text = reinterpret_cast<const char*>(b + 24);
            const std::size_t length =
                std::find(text, text + kNameLength, '\0') - text; // offset 35 counts as zero
            name = platform::FromCp1252(text, length);
        } else {
            name = GeneratedName(now, generated++);
        }
        name = CWaypoints::StorableName(name);
        // Counted after StorableName, since this length is what later separates the name from the
        // rest of the line, as in WriteFile.
        record.quality = static_cast<int32_t>(name.size());

        lines->append(CWaypoints::FormatLine(name, record));
        positions->Add(record);
        ++appended;
    }
    return appended;
}

} // namespace swr
