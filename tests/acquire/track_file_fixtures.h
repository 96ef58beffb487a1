// Helpers of the track and vector reader tests: one reader run over a file the test writes, and
// byte writers for the sounder's ST tracks, live chart-card files and the predecessor's files.
#pragma once

#include "acquire/import_context.h"
#include "app/btype.h"
#include "app/import_settings.h"
#include "app/records.h"
#include "platform/archive.h"
#include "platform/file_handle.h"
#include "platform/prompts.h"
#include "support/byte_helpers.h"
#include "support/temp_dir.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace trackfix {

using testsupport::Bytes;

//! Runs one reader over a file in a temporary folder, as the driver does for one selected file.
struct TrackReaderRun {
    // Declared first, so it is destroyed last, and a path from dir.file() can still be compared
    // with message texts after the run.
    testsupport::TempDir dir;
    CBvDataArray points;
    // Settings, prompt answers and the chooser must be set before the run starts, because the
    // reader sees them through the context that RunPath builds.
    CImportSettings settings;
    CBType bottomType;
    platform::ScriptedPrompts prompts;
    CBvDataHeader header; //!< the context's header after the run
    import::ReadReport report; //!< how the reader said its file ended
    import::ShpColumnChooser* chooser = nullptr;

    import::ReadResult
    RunPath(const QString& path,
            const std::function<import::ReadResult(import::ImportContext&)>& read){
        platform::FileHandle file = platform::FileHandle::OpenForReading(path);
    // EXPECT rather than ASSERT, because the bare return inside ASSERT does not compile in a
    // function that returns a value; the next line ends the run instead.
    EXPECT_TRUE(file.IsOpen()) << path.toStdString();
    if (!file.IsOpen()) return import::ReadResult::SkipFile;
    // The archive reads through the handle's descriptor. The handle is declared first and so
    // outlives the archive; swapping the two would close the descriptor under it.
    CArchive ar(file.Fd(), CArchive::load);
    import::ImportContext ctx{.ar = ar,
                              .file = file,
                              .path = path.toStdString(),
                              .points = points,
                              .importSettings = settings,
                              .bottomType = bottomType,
                              .prompts = prompts,
                              .columnChooser = chooser};
    const import::ReadResult result = read(ctx);
    // The context ends with this function, so its header and report are copied out here. The
    // points need no copy, as the reader fills the member itself.
    header = ctx.header;
    report = ctx.report;
    return result;
}

import::ReadResult
Run(const QString& name, const Bytes& bytes,
    const std::function<import::ReadResult(import::ImportContext&)>& read) {
    testsupport::WriteBytes(dir.file(name), bytes);
    return RunPath(dir.file(name), read);
}

import::ReadResult RunText(const QString& name, const std::string& text,
                           const std::function<import::ReadResult(import::ImportContext&)>& read){
    // Built from iterators, not from a C string, so zero bytes inside the text reach the file too.
    return Run(name, Bytes(text.begin(), text.end()), read);
} // namespace trackfix
}
;

// ---------------------------------------------------------------------------------------------
// ST tracks: big-endian header of 68 bytes, records of 6 bytes.

using StRecord = std::array<uint8_t, 6>;

// High byte first: 0x1234 is appended as 12 34.
inline void PutBig16(Bytes& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
}
inline void PutBig32(Bytes& b, uint32_t v) {
    PutBig16(b, static_cast<uint16_t>(v >> 16));
    PutBig16(b, static_cast<uint16_t>(v));
}

//! A step record: metres east and north, depth in centimetres.
inline StRecord StStep(int16_t east, int16_t north, int16_t depthCm) {
    Bytes b;
    // The casts keep the two's complement bits, so a step of -10 is written as FF F6.
    PutBig16(b, static_cast<uint16_t>(east));
    PutBig16(b, static_cast<uint16_t>(north));
    PutBig16(b, static_cast<uint16_t>(depthCm));
    return {b[0], b[1], b[2], b[3], b[4], b[5]};
}

// A whole ST file in its byte order: 8 filler bytes, count at 8, ring start at 10, creation time
// at 12, easting at 16, northing at 20, filler up to 48, the name in 48 to 67 and the records from
// 68 on.
struct StTrack {
    uint16_t count = 0; // 0: records + 1
    uint16_t ringStart = 0;
    uint32_t created = 1704196800; // 2024-01-02 12:00 UTC
    // The start position in Mercator metres; the first record's step is already added to it for
    // the first point.
    int32_t easting = 1300000;
    int32_t northing = 7800000;
    std::string name = "Lake track";
    std::vector<StRecord> records;

    Bytes ToBytes() const {
        Bytes b(8, 0xAB);
        // The stored count is one more than the records present: four records are written as 5. A
        // count of 0 stands for this default, so a literal 0 cannot be written.
        PutBig16(b, count ? count : static_cast<uint16_t>(records.size() + 1));
        PutBig16(b, ringStart);
        PutBig32(b, created);
        PutBig32(b, static_cast<uint32_t>(easting));
        PutBig32(b, static_cast<uint32_t>(northing));
        b.resize(48, 0xCD);
        // The name field has a fixed width of 20 bytes: a shorter name is padded with zeros, a
        // longer one is cut.
        for (std::size_t i = 0; i < 20; ++i)
            b.push_back(i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
        for (const StRecord& r : records) b.insert(b.end(), r.begin(), r.end());
        return b;
    }
};

// ---------------------------------------------------------------------------------------------
// Live chart-card files (.mvu), little-endian through the archive.

struct MvuPoint {
    double lat = 0.0;
    double lon = 0.0;
    float depth = 0.0f;
    int32_t time = 0;
    float hardness = 0.0f;
    float vegetation = 0.0f;
    float extra = 0.0f;
};

// Writes a header of 56 bytes, or 64 for version 11, then 20 bytes a point plus 4 for each set
// flag bit in version 11.
struct MvuFile {
    int32_t version = 10;
    int32_t created = 1700000000;
    int32_t count = -1; // -1: the number of points
    uint8_t saltWater = 0;
    uint8_t flags = 0;
    float gain = 1.0f;
    std::vector<MvuPoint> points;

    Bytes ToBytes() const {
        return testsupport::Stored([&](CArchive& ar) {
            ar << version << created << int32_t{7} << int32_t{8};
            for (int i = 0; i < 4; ++i) ar << 1.5 * i;
            ar << int32_t{9};
            // A count of 0 or more is written as it stands, even if it disagrees with the points,
            // which lets a test claim more points than the file holds.
            ar << (count >= 0 ? count : static_cast<int32_t>(points.size()));
            if (version == 11) ar << saltWater << uint8_t{0} << uint8_t{0} << flags << gain;
            for (const MvuPoint& p : points) {
                ar << p.lat << p.lon << p.depth;
                if (version != 11) continue;
                // The optional values carry no tag of their own; their presence and order follow
                // from the flag bits alone, lowest bit first.
                if (flags & 0x01) ar << p.time;
                if (flags & 0x02) ar << p.hardness;
                if (flags & 0x04) ar << p.vegetation;
                if (flags & 0x08) ar << p.extra;
                // The upper four bits add one float each, which the reader has to step over to
                // stay in line with the next point.
                for (int bit = 4; bit < 8; ++bit)
                    if (flags & (1 << bit)) ar << 99.0f;
            }
        });
    }
};

// ---------------------------------------------------------------------------------------------
// Predecessor sounding files (.kvr).

struct KvrFile {
    int32_t version = 2;
    double pos1Lat = 57.5, pos1Lon = 11.5, pos2Lat = 57.6, pos2Lon = 11.6;
    int32_t latency = 250, offsetX = 12, offsetY = -7, tilt = 3;
    int32_t count = -1; // -1: the number of points
    std::vector<CKvrData> points;

    Bytes ToBytes() const {
        return testsupport::Stored([&](CArchive& ar) {
            // The version fills bytes 0 to 3, so the first string starts at offset 4; one test
            // overwrites its length there.
            ar << version;
            ar.WriteString(u"Lake name");
            ar.WriteString(u"");
            ar << pos1Lat << pos1Lon << pos2Lat << pos2Lon << int32_t{0};
            ar << latency << offsetX << offsetY << tilt;
            ar << (count >= 0 ? count : static_cast<int32_t>(points.size()));
            // Serialized from a copy, so that this const method leaves the stored points
            // untouched.
            for (CKvrData p : points) p.Serialize(ar);
        });
    }
};

} // namespace trackfix
