// The track cache of a channel file (".dri" beside it) and the replay identifier.
//
// Cache layout, little-endian: int32 version (2, or 3 when asked), int32 sonar kind, int32
// frequency class, int32 count, then count track records of 48 bytes each (depth, lat, lon,
// aux1, aux2 as doubles, quality, attr as int32). A cache is taken only with the caller's
// version, more than 3 records and all of them present; anything else is ignored and the
// channel file read instead.
#include "app/records.h"
#include "platform/archive.h"
#include "platform/clock.h"
#include "platform/random_access_file.h"
#include "platform/safe_file_writer.h"
#include "sonar/side_scan.h"

#include <QFile>
#include <cstring>
#include <span>
#include <vector>

namespace {

constexpr int kCacheHeader = 16;
constexpr int kRecordBytes = 48;

int32_t Le32(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                (static_cast<uint32_t>(p[2]) << 16) |
                                (static_cast<uint32_t>(p[3]) << 24));
}

} // namespace

QString CSideScan::TrackCachePath(const QString& channelPath) {
    return channelPath.left(std::max<qsizetype>(0, channelPath.size() - 3)) +
           QStringLiteral("dri");
}

bool CSideScan::LoadSaveTrackCache(bool load, const QString& channelPath, CKvrDataArray& track,
                                   int& sonarKind, int& frequencyClass, int version) {
    const QString path = TrackCachePath(channelPath);
    const int32_t fileVersion = version == 3 ? 3 : 2;
    if (load) {
        track.clear();
        platform::RandomAccessFile file;
        if (!file.Open(QFile::encodeName(path).toStdString())) return false;
        uint8_t head[kCacheHeader];
        if (file.ReadAt(0, head, sizeof head) != sizeof head) return false;
        if (Le32(head) != fileVersion) return false;
        const int32_t count = Le32(head + 12);
        if (count <= 3) return false;
        // The count is believed only as far as the file holds its records.
        const int64_t bytes = static_cast<int64_t>(count) * kRecordBytes;
        if (file.Size() < kCacheHeader + bytes) return false;
        std::vector<uint8_t> data;
        try {
            data.resize(static_cast<std::size_t>(bytes));
        } catch (const std::bad_alloc&) {
            return false;
        }
        if (file.ReadAt(kCacheHeader, data.data(), data.size()) != data.size()) return false;
        CArchive ar(std::span<const uint8_t>(data.data(), data.size()));
        CKvrDataArray records(static_cast<std::size_t>(count));
        try {
            for (CKvrData& r : records) r.Serialize(ar);
        } catch (const CArchiveException&) {
            return false;
        }
        track = std::move(records);
        sonarKind = Le32(head + 4);
        frequencyClass = Le32(head + 8);
        return true;
    }
    platform::SafeFileWriter writer(path);
    if (!writer.Open()) return false;
    try {
        CArchive ar(writer.Fd(), CArchive::store);
        ar.WriteInt32(fileVersion);
        ar.WriteInt32(sonarKind);
        ar.WriteInt32(frequencyClass);
        ar.WriteInt32(static_cast<int32_t>(track.size()));
        for (CKvrData r : track) r.Serialize(ar);
        ar.Close();
    } catch (const CArchiveException&) {
        writer.Discard();
        return false;
    }
    return writer.Commit();
}

uint32_t CSideScan::MakeReplayId(const QString& path) {
    const int slash = static_cast<int>(path.lastIndexOf(QLatin1Char('/')));
    const QByteArray folder = QFile::encodeName(path.left(std::max(slash, 0)));
    uint32_t sum = 0;
    for (char c : folder) sum += static_cast<uint8_t>(c);
    const uint32_t id = sum * 65536u + (Tick() % 65536u);
    m_replayId = id;
    return id;
}
