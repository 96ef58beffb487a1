#include "acquire/track_import.h"

#include "app/import_settings.h"
#include "engine/coordinates.h"
#include "platform/archive.h"
#include "platform/cp1252.h"
#include "platform/prompts.h"

#include <QDateTime>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace import {

namespace {

uint16_t BigU16(const uint8_t* p) {
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}
int16_t BigI16(const uint8_t* p) {
    return static_cast<int16_t>(BigU16(p));
}
uint32_t BigU32(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

// ST track header, 68 bytes.
struct StHeader {
    uint16_t count = 0;     // points, the start point included
    uint16_t ringStart = 0; // oldest record of a wrapped track, else 0
    uint32_t created = 0;   // seconds since 1970
    int32_t easting = 0;    // start point, sounder Mercator metres
    int32_t northing = 0;
    QString name;
};

constexpr std::size_t kStHeaderSize = 68;
constexpr std::size_t kStRecordSize = 6;
using StRecord = std::array<uint8_t, kStRecordSize>;

StHeader ReadStHeader(CArchive& ar) {
    uint8_t b[kStHeaderSize];
    ar.Read(b, sizeof b);
    StHeader h;
    h.count = BigU16(b + 8);
    h.ringStart = BigU16(b + 10);
    h.created = BigU32(b + 12);
    h.easting = static_cast<int32_t>(BigU32(b + 16));
    h.northing = static_cast<int32_t>(BigU32(b + 20));
    char name[20];
    std::memcpy(name, b + 48, sizeof name);
    name[19] = 0;
    h.name = platform::FromCp1252(name, std::strlen(name));
    return h;
}

// Walks the records of an ST track from the start point on.
class StTrackWalker {
public:
    StTrackWalker(ImportContext& ctx, const StHeader& h)
        : m_ctx(ctx), m_easting(h.easting), m_northing(h.northing) {}

    //! False once the track has ended (more than ten all-zero records in a row).
    bool Take(const StRecord& r) {
        if (m_ended) return false;
        const bool zero = std::all_of(r.begin(), r.end(), [](uint8_t v) { return v == 0; });
        if (zero) {
            if (++m_zeros > 10) {
                m_ended = true;
                return false;
            }
        } else {
            m_zeros = 0;
            if (IsMarker(r)) return true;
            m_easting += BigI16(&r[0]);
            m_northing += BigI16(&r[2]);
        }
        AddPoint(BigI16(&r[4]));
        return true;
    }

private:
    static bool IsMarker(const StRecord& r) {
        static constexpr uint8_t kHigh[4] = {0x7F, 0xFF, 0x7F, 0xFF};
        static constexpr uint8_t kLow[4] = {0x80, 0x00, 0x80, 0x00};
        return std::memcmp(r.data(), kHigh, 4) == 0 || std::memcmp(r.data(), kLow, 4) == 0;
    }

    static int Clamped(int64_t v) {
        return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
    }

    void AddPoint(int16_t depthCm) {
        double latLon[2] = {0.0, 0.0};
        int northing = Clamped(m_northing);
        int easting = Clamped(m_easting);
        coords::ConvertMercatorLatLon(latLon, &northing, &easting, 1);
        if (!(std::fabs(latLon[0]) < 91.0 && std::fabs(latLon[1]) < 181.0)) return;
        CBvData& p = m_ctx.scratch;
        p.lat = latLon[0];
        p.lon = latLon[1];
        p.depth = static_cast<float>(depthCm / 100.0);
        p.attr = m_time;
        p.quality = 0;
        p.velEast = 0.0f;
        p.velNorth = 0.0f;
        m_ctx.points.Add(p);
        m_time += 1000;
    }

    ImportContext& m_ctx;
    int64_t m_easting;
    int64_t m_northing;
    int32_t m_time = 0;
    int m_zeros = 0;
    bool m_ended = false;
};

bool ReadStRecord(CArchive& ar, StRecord* r) {
    if (ar.BytesLeft() < kStRecordSize) return false;
    ar.Read(r->data(), r->size());
    return true;
}

QString StQuestion(const QString& path, const StHeader& h) {
    const QDate d = QDateTime::fromSecsSinceEpoch(h.created).date();
    const QString date = QString::asprintf("%.4d%.2d%.2d", d.year(), d.month(), d.day());
    return QStringLiteral("File: ") + path + QStringLiteral("\r\nTrack name: ") + h.name +
           QStringLiteral("\r\nTrack created: ") + date + QStringLiteral("\r\nImport this track?");
}

} // namespace

QString MvuVersionMessage(const QString& path) {
    return path + QStringLiteral("\r\nThis .mvu file is stored in a format that this version of "
                                 "the program does not support.\r\nA newer version of the program "
                                 "is available from Selvang.");
}

ReadResult ReadStTrack(ImportContext& ctx) {
    StHeader h;
    try {
        if (ctx.ar.BytesLeft() < kStHeaderSize) return ReadResult::GoOn;
        h = ReadStHeader(ctx.ar);
    } catch (const CArchiveException&) {
        return ReadResult::GoOn;
    }
    if (ctx.importSettings.m_impQVST) {
        const int answer = ctx.prompts.MessageBox(StQuestion(QString::fromStdString(ctx.path), h),
                                                  QStringLiteral("Marevo"),
                                                  platform::MB_YESNO | platform::MB_ICONQUESTION);
        if (answer != platform::IDYES) return ReadResult::SkipFile;
    }

    // The records form a ring: the oldest is record r. The r records before it are read first
    // (they come last in time) and kept until the newer part has been walked; a ring start past
    // the end of the track is taken as the end of the track.
    const std::size_t records = h.count > 0 ? h.count - 1u : 0u;
    const std::size_t ringStart = std::min<std::size_t>(h.ringStart, records);
    StTrackWalker walker(ctx, h);
    try {
        std::vector<StRecord> wrapped;
        StRecord r;
        for (std::size_t i = 0; i < ringStart && ReadStRecord(ctx.ar, &r); ++i)
            wrapped.push_back(r);
        bool going = wrapped.size() == ringStart;
        for (std::size_t i = ringStart; going && i < records; ++i) {
            if (!ReadStRecord(ctx.ar, &r)) break;
            going = walker.Take(r);
        }
        for (const StRecord& w : wrapped)
            if (!walker.Take(w)) break;
    } catch (const CArchiveException&) {
        // a short file ends the track with the points read so far
    }
    return ReadResult::GoOn;
}

ReadResult ReadMvuFile(ImportContext& ctx) {
    CArchive& ar = ctx.ar;
    try {
        if (ar.BytesLeft() < 57) return ReadResult::GoOn;
        const int32_t version = ar.ReadInt32();
        if (version != 10 && version != 11) {
            ctx.prompts.MessageBox(MvuVersionMessage(QString::fromStdString(ctx.path)));
            return ReadResult::GoOn;
        }
        ctx.header.createTime = ar.ReadInt32();
        ar.Skip(2 * 4 + 4 * 8 + 4);
        const int32_t count = ar.ReadInt32();
        uint8_t flags = 0;
        ctx.header.recordType = 1;
        if (version == 11) {
            const uint8_t saltWater = ar.ReadUInt8();
            ar.Skip(2);
            flags = ar.ReadUInt8();
            const float gain = ar.ReadFloat();
            if (flags & 0x06) {
                ctx.header.recordType = 2;
                ctx.header.SetExtraValue(saltWater != 0, gain);
            }
        }
        CBvData& p = ctx.scratch;
        for (int32_t i = 0; i < count; ++i) {
            p.lat = ar.ReadDouble();
            p.lon = ar.ReadDouble();
            p.depth = ar.ReadFloat();
            // 0, 1000, 2000, ... wrapping like the 32-bit time it stands for
            p.attr = static_cast<int32_t>(static_cast<uint32_t>(i) * 1000u);
            if (version == 11) {
                if (flags & 0x01) p.attr = ar.ReadInt32();
                p.hardness = (flags & 0x02) ? ar.ReadFloat() : NO_VALUE;
                p.vegetation = (flags & 0x04) ? ar.ReadFloat() : NO_VALUE;
                p.extraValue = (flags & 0x08) ? ar.ReadFloat() : NO_VALUE;
                for (int bit = 4; bit < 8; ++bit)
                    if (flags & (1u << bit)) ar.Skip(4);
            }
            ctx.points.Add(p);
        }
    } catch (const CArchiveException&) {
        // a short file ends with the points read so far
    }
    return ReadResult::GoOn;
}

ReadResult ReadKvrFile(ImportContext& ctx) {
    CArchive& ar = ctx.ar;
    CBvDataHeader& header = ctx.header;
    bool hardness = false;
    bool haveFirst = false;
    CKvrData first;
    try {
        if (ar.ReadInt32() != 2) return ReadResult::GoOn;
        header.recordType = 1;
        ar.ReadString();
        ar.ReadString();
        CKvrData p1, p2;
        p1.lat = ar.ReadDouble();
        p1.lon = ar.ReadDouble();
        p2.lat = ar.ReadDouble();
        p2.lon = ar.ReadDouble();
        header.SetPositions(p1, p2);
        ar.ReadInt32();
        header.latency = ar.ReadInt32();
        header.offsetX = ar.ReadInt32();
        header.offsetY = ar.ReadInt32();
        header.tilt = ar.ReadInt32();
        const int32_t count = ar.ReadInt32();
        header.recordCount = count;
        for (int32_t i = 0; i < count; ++i) {
            CKvrData k;
            k.Serialize(ar);
            if (!haveFirst) {
                first = k;
                haveFirst = true;
            }
            if (ctx.scratch.SetFromKvrData(k)) hardness = true;
            ctx.points.Add(ctx.scratch);
        }
    } catch (const CArchiveException&) {
        // a short file ends with the points read so far
    }
    if (hardness) header.recordType = 2;
    if (haveFirst && first.quality >= 1001 && first.quality <= 1006) header.SetLineInfo(first);
    return ReadResult::GoOn;
}

} // namespace import
