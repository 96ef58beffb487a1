// Byte writers for the import formats (XTF logs, the binary sounding list; the recording writers
// come from the synthetic survey) and a harness that runs one reader over a file as Import/Convert
// does.
#pragma once

#include "acquire/import_context.h"
#include "app/btype.h"
#include "byte_writers.h"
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

// The recording writers live with the synthetic survey, which writes whole recordings.
using synthetic::Append;
using synthetic::AppendSonPing;
using synthetic::DatHeader;
using synthetic::kSon152;
using synthetic::kSon67;
using synthetic::kSon72;
using synthetic::PutBE32;
using synthetic::PutLE;
using synthetic::PutTrailer;
using synthetic::SonFile;
using synthetic::SonLayout;
using synthetic::SonPing;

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
    int unreadLineNumber = 0;
    std::string unreadLine;
    import::ReadReport report; //!< how the reader said its file ended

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
        unreadLineNumber = ctx.unreadLineNumber;
        unreadLine = ctx.unreadLine;
        report = ctx.report;
        return result;
    }
};

} // namespace importtest
