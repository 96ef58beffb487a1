// Byte writers for the import formats (sonar channel files, recording headers, XTF logs, the
// binary sounding list) and a harness that runs one reader over a file as Import/Convert does.
#pragma once

#include "acquire/import_context.h"
#include "app/btype.h"
#include "app/import_settings.h"
#include "platform/archive.h"
#include "platform/file_handle.h"
#include "platform/prompts.h"
#include "support/byte_helpers.h"

#include <QString>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace importtest {

using testsupport::Bytes;

inline void PutBE32(Bytes& b, std::size_t offset, uint32_t v) {
    b[offset] = static_cast<uint8_t>(v >> 24);
    b[offset + 1] = static_cast<uint8_t>(v >> 16);
    b[offset + 2] = static_cast<uint8_t>(v >> 8);
    b[offset + 3] = static_cast<uint8_t>(v);
}

template <class T>
void PutLE(Bytes& b, std::size_t offset, T v) {
    uint8_t raw[sizeof(T)];
    std::memcpy(raw, &v, sizeof(T));
    for (std::size_t i = 0; i < sizeof(T); ++i) b[offset + i] = raw[i]; // the test host is LE
}

inline void Append(Bytes& to, const Bytes& more) {
    to.insert(to.end(), more.begin(), more.end());
}

//! One ping record of a sonar channel file.
struct SonPing {
    int32_t timeMs = 0;
    int32_t easting = 1300000;
    int32_t northing = 7800000;
    int32_t depthDm = 50;
    int32_t frequency = 200000;
    std::optional<int32_t> sampleCount; //!< unset: the number of samples given
    Bytes samples = Bytes(100, 0);
};

//! Field offsets of the three record-header lengths: depth, frequency, sample count.
struct SonLayout {
    int length, depth, frequency, count;
};
constexpr SonLayout kSon67{67, 35, 44, 62};
constexpr SonLayout kSon72{72, 40, 49, 67};
constexpr SonLayout kSon152{152, 40, 89, 147};

//! A channel file whose first record marks `layout` (bytes 34 and 44).
inline Bytes SonFile(const SonLayout& layout, const std::vector<SonPing>& pings) {
    Bytes file;
    for (const SonPing& p : pings) {
        Bytes h(static_cast<std::size_t>(layout.length), 0);
        PutBE32(h, 10, static_cast<uint32_t>(p.timeMs));
        PutBE32(h, 15, static_cast<uint32_t>(p.easting));
        PutBE32(h, 20, static_cast<uint32_t>(p.northing));
        PutBE32(h, static_cast<std::size_t>(layout.depth), static_cast<uint32_t>(p.depthDm));
        PutBE32(h, static_cast<std::size_t>(layout.frequency), static_cast<uint32_t>(p.frequency));
        const int32_t n = p.sampleCount.value_or(static_cast<int32_t>(p.samples.size()));
        PutBE32(h, static_cast<std::size_t>(layout.count), static_cast<uint32_t>(n));
        if (layout.length != 67) {
            h[34] = 0x86;
            if (layout.length == 152) h[44] = 0x88;
        }
        Append(file, h);
        Append(file, p.samples);
    }
    return file;
}

//! Ends a sample block with the corrected-depth trailer 0x7FFFFF7F, depth, 0x7FFFFF7F.
inline void PutTrailer(Bytes& samples, float depth) {
    const std::size_t n = samples.size();
    PutLE<uint32_t>(samples, n - 12, 0x7FFFFF7F);
    PutLE<float>(samples, n - 8, depth);
    PutLE<uint32_t>(samples, n - 4, 0x7FFFFF7F);
}

//! A 64-byte recording header in the given byte order.
inline Bytes DatHeader(bool littleEndian, uint8_t waterType, uint32_t start, uint32_t lengthMs) {
    Bytes h(64, 0);
    h[0] = littleEndian ? 0xC3 : 0x01;
    h[1] = waterType;
    if (littleEndian) {
        PutLE<uint32_t>(h, 20, start);
        PutLE<uint32_t>(h, 48, lengthMs);
        PutLE<uint16_t>(h, 18, 0x0102);
    } else {
        PutBE32(h, 20, start);
        PutBE32(h, 48, lengthMs);
        h[18] = 0x01;
        h[19] = 0x02;
    }
    return h;
}

//! One XTF ping: the ping header, two channels of `samples` bytes and `tail` bytes after them.
struct XtfPing {
    uint8_t second = 0;
    uint8_t hundredths = 0;
    float waterTemp = 8.5f;
    double lat = 58.1;
    double lon = 11.2;
    float altitude = 4.5f;
    uint32_t samples = 16;
    uint32_t tail = 0;
    int64_t recordBytes = -1;    //!< -1: the true size
    int64_t claimedSamples = -1; //!< -1: `samples`
};

inline Bytes XtfFile(const std::vector<XtfPing>& pings) {
    Bytes file(1024, 0xEE);
    for (const XtfPing& p : pings) {
        Bytes h(256, 0);
        const uint32_t size = 2 * p.samples + 384 + p.tail;
        PutLE<uint32_t>(h, 10, p.recordBytes >= 0 ? static_cast<uint32_t>(p.recordBytes) : size);
        h[20] = p.second;
        h[21] = p.hundredths;
        PutLE<float>(h, 64, p.waterTemp);
        PutLE<double>(h, 128, p.lat);
        PutLE<double>(h, 136, p.lon);
        PutLE<float>(h, 196, p.altitude);
        Append(file, h);
        for (int channel = 0; channel < 2; ++channel) {
            Bytes c(64, 0);
            const auto claimed =
                p.claimedSamples >= 0 ? static_cast<uint32_t>(p.claimedSamples) : p.samples;
            PutLE<uint32_t>(c, 42, claimed);
            Append(file, c);
            Append(file, Bytes(p.samples, static_cast<uint8_t>(channel + 1)));
        }
        Append(file, Bytes(p.tail, 0x55));
    }
    return file;
}

// Aliases: clang-format takes a line that begins with "import" for a module import.
using ReadResult = import::ReadResult;
using Context = import::ImportContext;
using Reader = ReadResult (*)(Context&);

//! Runs one reader over a file with settings of its own; keeps what the reader left behind.
struct ReaderRun {
    CImportSettings settings;
    CBType bottomType;
    platform::ScriptedPrompts prompts;
    int tilt = 0;

    ReadResult result = ReadResult::GoOn;
    CBvDataArray points;
    std::vector<double> firstEcho, secondWindow;
    int64_t startTime = 0;
    bool logHasDate = false, logHasTimeOfDay = false, timeFromLog = false;

    ReaderRun() { bottomType.m_btGlobalGain = 1.0; }

    ReadResult Read(const QString& path, Reader reader) {
        points.clear();
        platform::FileHandle file = platform::FileHandle::OpenForReading(path);
        EXPECT_TRUE(file.IsOpen()) << path.toStdString();
        if (!file.IsOpen()) return result;
        CArchive ar(file.Fd(), CArchive::load);
        return Run(ar, file, path, reader);
    }

    //! The same over bytes in memory, without a file (and so without a recording header).
    ReadResult ReadBytes(const Bytes& bytes, Reader reader) {
        points.clear();
        platform::FileHandle none;
        CArchive ar(std::span<const uint8_t>(bytes.data(), bytes.size()));
        return Run(ar, none, QString(), reader);
    }

    QStringList MessageTexts() const {
        QStringList texts;
        for (const auto& m : prompts.Messages()) texts << m.text;
        return texts;
    }

private:
    ReadResult Run(CArchive& ar, platform::FileHandle& file, const QString& path, Reader reader) {
        Context ctx{.ar = ar,
                    .file = file,
                    .path = path.toStdString(),
                    .points = points,
                    .scratch = {},
                    .header = {},
                    .firstEchoEnergy = {},
                    .secondWindowEnergy = {},
                    .importSettings = settings,
                    .bottomType = bottomType,
                    .tilt = tilt,
                    .prompts = prompts};
        result = reader(ctx);
        firstEcho = ctx.firstEchoEnergy;
        secondWindow = ctx.secondWindowEnergy;
        startTime = ctx.startTime;
        logHasDate = ctx.logHasDate;
        logHasTimeOfDay = ctx.logHasTimeOfDay;
        timeFromLog = ctx.timeFromLog;
        return result;
    }
};

} // namespace importtest
