// The PV channel of a recording, made from its two FV channels by averaging them ping by ping.
#include "sonar/sonar_lab.h"

#include "platform/file_handle.h"
#include "platform/prompts.h"
#include "platform/random_access_file.h"
#include "platform/safe_file_writer.h"
#include "platform/ui_text.h"
#include "sonar/channel_files.h"
#include "sonar/sonar_lab_parts.h"

#include <QFileInfo>
#include <algorithm>
#include <cerrno>

using sonarlab::kTrailerMark;
using sonarlab::LittleEndian32;

namespace {

constexpr int kHeaderMax = 152;
constexpr uint32_t kSampleMax = son::kImagingMaxSamples;
//! The title of the boxes of Create PV from FV: the command's name.
const char* const kPvTitle = QT_TRANSLATE_NOOP("uilang", "Create PV from FV");

uint32_t BigEndian32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

//! One record of an FV channel read in turn: its header fields and samples.
struct FvReader {
    const platform::RandomAccessFile& file;
    int headerLength;
    int countOffset;
    int64_t pos = 0;
    uint8_t header[kHeaderMax] = {};
    int32_t time = 0;
    uint32_t count = 0;
    std::vector<uint8_t> samples = std::vector<uint8_t>(kSampleMax);

    bool NextHeader() {
        if (file.ReadAt(pos, header, size_t(headerLength)) != size_t(headerLength)) return false;
        if (son::IsEndOfRecordedData(header, size_t(headerLength))) return false;
        pos += headerLength;
        time = static_cast<int32_t>(BigEndian32(header + 10));
        count = BigEndian32(header + countOffset);
        return true;
    }
    bool SkipSamples() {
        pos += count;
        return pos <= file.Size();
    }
    bool ReadSamples() {
        if (file.ReadAt(pos, samples.data(), count) != count) return false;
        pos += count;
        return true;
    }
};

} // namespace

namespace sonarlab {

PvBuild BuildPvFromFv(const platform::RandomAccessFile& fv2, const platform::RandomAccessFile& fv3,
                      const std::function<bool(const uint8_t*, size_t)>& sink) {
    uint8_t first[son::kLayoutProbeBytes];
    if (fv2.ReadAt(0, first, sizeof first) != sizeof first) return PvBuild::Failed;
    // Both channels of one recording share the layout of FV-2's first record.
    const son::RecordLayout layout = son::ImagingLayout(first);
    FvReader a{fv2, layout.headerLength, layout.sampleCountOffset};
    FvReader b{fv3, layout.headerLength, layout.sampleCountOffset};
    if (!a.NextHeader() || !b.NextHeader()) return PvBuild::Failed;
    if (a.count > kSampleMax || b.count > kSampleMax) return PvBuild::Failed;
    while (a.time > b.time) { // signed: FV-3 pings older than FV-2's first are dropped
        if (!b.SkipSamples() || !b.NextHeader()) return PvBuild::Failed;
        if (b.count > kSampleMax) return PvBuild::Failed;
    }
    if (!a.ReadSamples() || !b.ReadSamples()) return PvBuild::Failed;
    // Saved depths end a ping's samples in either channel (a channel's window saves its own):
    // they are no echo, so they stay out of the average, and the PV ping keeps FV-2's, else
    // FV-3's.
    const auto carriesTrailer = [](const FvReader& r) {
        return r.count >= 12 && LittleEndian32(r.samples.data() + r.count - 12) == kTrailerMark &&
               LittleEndian32(r.samples.data() + r.count - 4) == kTrailerMark;
    };
    const bool trailerInTwo = carriesTrailer(a);
    const bool trailer = trailerInTwo || carriesTrailer(b);
    while (a.count == b.count) {
        if (!sink(a.header, size_t(layout.headerLength))) return PvBuild::WriteFailed;
        const uint32_t kept = trailer ? std::min<uint32_t>(12, a.count) : 0;
        const uint32_t k = a.count - kept;
        for (uint32_t i = 0; i < k; ++i)
            a.samples[i] = static_cast<uint8_t>((unsigned(a.samples[i]) + b.samples[i]) / 2);
        if (!trailerInTwo) std::copy_n(b.samples.data() + k, kept, a.samples.data() + k);
        if (!sink(a.samples.data(), a.count)) return PvBuild::WriteFailed;
        if (!a.NextHeader() || !b.NextHeader()) break;
        if (a.count > kSampleMax || b.count > kSampleMax) break;
        if (!a.ReadSamples() || !b.ReadSamples()) break;
    }
    return PvBuild::Done;
}

} // namespace sonarlab

bool CSonarLab::CreatePVFromFV() {
    const QString prefix = m_path.left(std::max<qsizetype>(0, m_path.size() - 5));
    const QString fv2 = prefix + QStringLiteral("2.SON");
    const QString fv3 = prefix + QStringLiteral("3.SON");
    const QString pv = prefix + QStringLiteral("PV.SON");
    const bool havePv = QFileInfo::exists(pv);
    const auto open = [this](const QString& path) {
        if (m_openSonarDocument) m_openSonarDocument(path);
    };
    if (!QFileInfo::exists(fv2) || !QFileInfo::exists(fv3)) {
        if (!havePv) {
            Prompts().MessageBox(
                uilang::Text("The FV channels (2&3) do not exist, cannot generate PV."));
            return false;
        }
        open(pv);
        return false;
    }
    // A window on the PV channel would go on with its old ping table and write its depths at the
    // old file's offsets.
    if (fileholder::Refuse(m_fileHolder, pv, Prompts(), fileholder::RebuildRefusal)) return false;
    if (havePv && Prompts().MessageBox(uilang::Text("The PV channel already exists, recreate it?"),
                                       uilang::Text(kPvTitle), platform::kReplaceQuestionType) !=
                      platform::IDYES) {
        open(pv);
        return true;
    }
    const auto fail = [&](const QString& why) {
        Prompts().MessageBox(uilang::Text("The PV channel %1 could not be made from %2 and "
                                          "%3: %4")
                                 .arg(pv, fv2, fv3, why),
                             uilang::Text(kPvTitle),
                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return false;
    };
    platform::RandomAccessFile a, b;
    if (!a.Open(fv2.toStdString()) || !b.Open(fv3.toStdString()))
        return fail(uilang::Text("an FV channel cannot be opened."));
    platform::SafeFileWriter writer(pv);
    if (!writer.Open()) return fail(writer.ErrorString());
    int pieces = 0; // each PV ping is written as its header, then its samples
    int writeError = 0;
    const sonarlab::PvBuild result = sonarlab::BuildPvFromFv(a, b, [&](const uint8_t* data, size_t n) {
        ++pieces;
        errno = 0;
        if (platform::WriteAll(writer.Fd(), data, n)) return true;
        writeError = errno;
        return false;
    });
    if (result == sonarlab::PvBuild::Failed) {
        writer.Discard();
        return fail(uilang::Text("the FV channels are too short or damaged."));
    }
    if (result == sonarlab::PvBuild::WriteFailed) {
        writer.Discard();
        return fail(writeError != 0 ? platform::ErrnoString(writeError)
                                    : uilang::Text("the file cannot be written."));
    }
    if (!writer.Commit()) return fail(writer.ErrorString());
    // An FV channel that ends within a ping (an incomplete file) ends the PV channel there, or
    // the channels stop pairing long before their ends: the PV channel is short, and says so.
    const int pvPings = pieces / 2;
    CKvrDataArray track;
    sonarlog::SonTrackOptions options;
    options.readTrailer = false;
    const sonarlog::SonTrackResult two = sonarlog::ReadSonTrack(a, track, options);
    const int pings2 = static_cast<int>(track.size());
    options.layout = &two.layout;
    const sonarlog::SonTrackResult three = sonarlog::ReadSonTrack(b, track, options);
    const int pings3 = static_cast<int>(track.size());
    QStringList why;
    if (two.endsEarly) why << uilang::Text("the channel file %1 ends within a ping").arg(fv2);
    if (three.endsEarly) why << uilang::Text("the channel file %1 ends within a ping").arg(fv3);
    if (why.isEmpty() && pvPings + 8 < std::min(pings2, pings3))
        why << uilang::Text("the pings of the FV channels stop matching");
    if (!why.isEmpty())
        Prompts().MessageBox(uilang::Text("The PV channel %1 holds only %2 of the %n ping(s) of "
                                          "the FV channels: %3.",
                                          "", std::max(pings2, pings3))
                                 .arg(pv)
                                 .arg(pvPings)
                                 .arg(why.join(QStringLiteral("; "))),
                             uilang::Text(kPvTitle),
                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
    open(pv);
    return true;
}
