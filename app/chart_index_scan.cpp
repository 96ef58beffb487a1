// The Flankview file index's entries: side-looking channel files of the sonar recordings and XTF
// files, each with the box its positions cover, read from the record headers alone.
#include "app/chart_index.h"

#include "acquire/sa_dir_read.h"
#include "acquire/son_format.h"
#include "engine/coordinates.h"
#include "platform/archive.h"
#include "platform/file_handle.h"
#include "platform/folders.h"
#include "platform/prompts.h"
#include "platform/ui_text.h"

#include <unistd.h>

#include <cstring>
#include <vector>

namespace {

// The largest single read into this buffer is an XTF packet header of 256 bytes; samples are
// passed over, not loaded.
constexpr std::size_t kScratchBytes = 100000;
constexpr int32_t kSideLookingMinHz = 300000;

// The bytes are joined as unsigned, so a set top bit does not shift into a sign; the final cast
// makes it negative. FF FF D8 F0 gives -10000, the depth mark tested in ReadChannelFile.
int32_t BigEndian32(const uint8_t* p) {
    return static_cast<int32_t>((static_cast<uint32_t>(p[0]) << 24) |
                                (static_cast<uint32_t>(p[1]) << 16) |
                                (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]));
}

template <class T>
T LittleEndian(const uint8_t* p) {
    // Building the value by shifts makes the result independent of the host's byte order: 00 04 as
    // uint16_t gives 1024.
    uint64_t bits = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) bits |= static_cast<uint64_t>(p[i]) << (8 * i);
    T v;
    if constexpr (sizeof(T) == 2) {
        const auto b = static_cast<uint16_t>(bits);
        std::memcpy(&v, &b, sizeof v);
    } else if constexpr (sizeof(T) == 4) {
        // Narrowed to the width of T before the copy, which moves the bit pattern unchanged into a
        // float or an integer.
        const auto b = static_cast<uint32_t>(bits);
        std::memcpy(&v, &b, sizeof v);
    } else {
        std::memcpy(&v, &bits, sizeof v);
    }
    return v;
}

// The box of one file, south 200 / west 200 / north -200 / east -200 until widened.
struct ScanBox {
    double south = 200.0, west = 200.0, north = -200.0, east = -200.0;
    // Also counts records without a usable position. Zero means no index entry, and for a .son
    // file the count becomes the entry's quality.
    int records = 0;

    void Widen(double lat, double lon) {
        // Four separate tests, not else-branches: the first position has to set both opposite
        // sides. After 54.1 / 10.2 alone, south and north are both 54.1.
        if (lat < south) south = lat;
        if (lat > north) north = lat;
        if (lon < west) west = lon;
        if (lon > east) east = lon;
    }
};

enum class ScanResult {
    Read,      //!< the file was read as far as it goes
    GiveUp,    //!< too short to choose a layout: nothing more of this recording
    WrongBeam, //!< a down-looking beam: the whole list ends
};

// Passes over n bytes; false when fewer are left.
bool PassOver(CArchive& ar, int64_t n) {
    if (n < 0 || static_cast<uint64_t>(n) > ar.BytesLeft()) return false;
    ar.SkipBySeeking(static_cast<uint64_t>(n));
    return true;
}

// A first look at 62 bytes picks the header layout, then the file is read again from its start,
// header by header, with the echo data skipped. A record cut short by the end of the file is not
// counted, but those before it stay in the box.
ScanResult ReadChannelFile(int fd, std::vector<uint8_t>& scratch, ScanBox* box) {
    int headerSize = 67, shiftA = 0, shiftB = 0, shiftC = 0;
    {
        CArchive probe(fd, CArchive::load);
        if (probe.BytesLeft() < 62) return ScanResult::GiveUp;
        probe.Read(scratch.data(), 62);
        if (scratch[34] == 0x86) {
            // Longer headers move the later fields. The last one read, at 62 + shiftC, still ends
            // inside the header: byte 66 of 67, 71 of 72 or 151 of 152.
            headerSize = scratch[44] == 0x88 ? 152 : 72;
            shiftA = 5;
            shiftB = scratch[44] == 0x88 ? 45 : 5;
            shiftC = scratch[44] == 0x88 ? 85 : 5;
        }
    }
    // The probe has moved the descriptor, and the second archive must begin at byte 0. If the
    // rewind fails, no records are counted and the file adds no entry.
    if (::lseek(fd, 0, SEEK_SET) != 0) return ScanResult::Read;
    CArchive ar(fd, CArchive::load);
    double latLon[2] = {0.0, 0.0};
    while (ar.BytesLeft() >= static_cast<uint64_t>(headerSize)) {
        const uint8_t* h = scratch.data();
        ar.Read(scratch.data(), static_cast<std::size_t>(headerSize));
        // Tested before the fields are used, so this header is neither counted nor judged by its
        // frequency.
        if (son::IsEndOfRecordedData(h, static_cast<std::size_t>(headerSize))) break;
        int easting = BigEndian32(h + 15);
        int northing = BigEndian32(h + 20);
        coords::ConvertMercatorLatLon(latLon, &northing, &easting, 1);
        const int32_t depthDm = BigEndian32(h + 35 + shiftA);
        if (BigEndian32(h + 44 + shiftB) < kSideLookingMinHz) return ScanResult::WrongBeam;
        if (!PassOver(ar, BigEndian32(h + 62 + shiftC))) break;
        ++box->records;
        if (depthDm != -10000) box->Widen(latLon[0], latLon[1]);
    }
    return ScanResult::Read;
}

// Walks the packets after the 1024-byte file header. Each round consumes at least the 256-byte
// packet header, so a zero packet length cannot hold the loop in place.
void ReadXtfFile(int fd, std::vector<uint8_t>& scratch, ScanBox* box) {
    CArchive ar(fd, CArchive::load);
    if (!PassOver(ar, 1024)) return;
    while (ar.BytesLeft() >= 256) {
        ar.Read(scratch.data(), 256);
        const uint8_t* h = scratch.data();
        const int type = h[2];
        const int64_t channels = LittleEndian<uint16_t>(h + 4);
        const int64_t packetBytes = LittleEndian<uint32_t>(h + 10);
        if (type != 0) {
            // The packet length includes the 256 bytes already read; a smaller length gives a
            // negative skip, which ends the reading.
            if (!PassOver(ar, packetBytes - 256)) return;
            continue;
        }
        // Position and altitude must be taken now: the channel header read below overwrites the
        // same buffer.
        const double lat = LittleEndian<double>(h + 128);
        const double lon = LittleEndian<double>(h + 136);
        const float altitude = LittleEndian<float>(h + 196);
        if (ar.BytesLeft() < 64) return;
        ar.Read(scratch.data(), 64);
        const int64_t samples = LittleEndian<uint32_t>(scratch.data() + 42);
        if (!PassOver(ar, samples)) return;
        // The first channel's sample count stands for all channels. With 2 channels of 1000
        // samples and a packet of 2384 bytes, rest is 2384 - 2 * 1064 - 256 = 0, and the skip
        // below passes the second channel's 1064 bytes.
        const int64_t rest = packetBytes - channels * (samples + 64) - 256;
        if (rest < 0) return;
        if (!PassOver(ar, rest + (channels - 1) * (samples + 64))) return;
        ++box->records;
        if (altitude != -1000.0f && lat != 1000.0) box->Widen(lat, lon);
    }
}

bool EndsWithChannelName(const QString& path) {
    // Eight characters are the whole channel name. Mixed spellings such as B002.son do not match.
    const QString tail = path.right(8);
    return tail == QLatin1String("b002.son") || tail == QLatin1String("B002.SON") ||
           tail == QLatin1String("b003.son") || tail == QLatin1String("B003.SON");
}

} // namespace

// Appends to out without clearing it. Paths already in the index are left out whatever their case.
void CDataBase::CollectNewScanFiles(QStringList& out, const QString& folder) {
    CSADirRead dir;
    dir.ScanFolders(folder, true);
    dir.CollectFiles(QStringLiteral("*.son"), true, false);
    for (const CSAFileEntry& f : dir.Files()) {
        if (EndsWithChannelName(f.path) && !m_fileList.contains(f.path, Qt::CaseInsensitive))
            out.append(f.path);
    }
    dir.ResetFileList();
    dir.CollectFiles(QStringLiteral("*.xtf"), true, false);
    for (const CSAFileEntry& f : dir.Files()) {
        const QString ext = f.path.right(3);
        if (ext != QLatin1String("xtf") && ext != QLatin1String("XTF")) continue;
        if (!m_fileList.contains(f.path, Qt::CaseInsensitive)) out.append(f.path);
    }
}

void CDataBase::AddScanFiles(const QStringList& paths) {
    std::vector<uint8_t> scratch(kScratchBytes);
    for (const QString& chosen : paths) {
        QString ext = chosen.right(3);
        QStringList files;
        if (ext == QLatin1String("dat") || ext == QLatin1String("DAT")) {
            // Dropping ".DAT" gives the recording's folder: /x/R00012.DAT leads to /x/R00012,
            // where both side beams are looked for.
            const QString folder = chosen.left(chosen.size() - 4);
            for (const char* name : {"B002.SON", "B003.SON"}) {
                const QString found = platform::FindFileNoCase(folder, QLatin1String(name));
                // A channel that was not found still gets a path; opening it fails below and the
                // loop goes on.
                files.append(found.isEmpty() ? folder + QLatin1Char('/') + QLatin1String(name)
                                             : found);
            }
            ext = QStringLiteral("son");
        } else {
            files.append(chosen);
        }
        for (const QString& file : std::as_const(files)) {
            platform::FileHandle handle = platform::FileHandle::OpenForReading(file);
            if (!handle.IsOpen()) continue;
            ScanBox box;
            int attr = 0, quality = 10;
            try {
                if (ext == QLatin1String("son") || ext == QLatin1String("SON")) {
                    attr = 1;
                    const ScanResult r = ReadChannelFile(handle.Fd(), scratch, &box);
                    if (r == ScanResult::WrongBeam) {
                        Prompts().MessageBox(
                            uilang::Text("Wrong beam!\r\nThis is not an FV beam. The FV beams are "
                                         "B002.SON and B003.SON."));
                        // Entries added for earlier files stay; the remaining paths are not read.
                        return;
                    }
                    // Leaves the inner loop, so the recording's other channel is skipped too, and
                    // the next chosen path follows.
                    if (r == ScanResult::GiveUp) break;
                    quality = box.records;
                } else if (ext == QLatin1String("xtf") || ext == QLatin1String("XTF")) {
                    ReadXtfFile(handle.Fd(), scratch, &box);
                }
            } catch (const CArchiveException&) {
                continue; // a read error: the file adds nothing
            }
            if (box.records == 0) continue;
            CKvrData e;
            // The entry holds the box as two corners: lat and lon are the south-west one, aux2 and
            // aux1 the north-east one.
            e.lat = box.south;
            e.lon = box.west;
            e.aux1 = box.east;
            e.aux2 = box.north;
            e.attr = attr;
            e.quality = quality;
            e.depth = 10.0;
            if (!AddEditEntry(file, e)) return;
        }
    }
}
