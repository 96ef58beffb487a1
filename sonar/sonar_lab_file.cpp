// The sonar lab's channel file: its opening (the ping table, read in large pieces), whether it is
// still the recording read, and the writes into it (Save, its backup copy, Remove Updated Depth
// From File), each only of the trailers at the ends of the pings' samples.
#include "sonar/sonar_lab.h"

#include "platform/clock.h"
#include "platform/file_handle.h"
#include "platform/prompts.h"
#include "platform/random_access_file.h"
#include "platform/safe_file_writer.h"
#include "platform/ui_text.h"
#include "sonar/channel_files.h"
#include "sonar/sonar_lab_parts.h"

#include <QDateTime>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <atomic>

using sonarlab::CommandProgress;
using sonarlab::kTableReadBytes;
using sonarlab::kTrailerMark;

namespace sonarlab {

QString BackupName(const QString& path, int64_t seconds) {
    const QDateTime t = QDateTime::fromSecsSinceEpoch(seconds);
    const QString stamp = t.toString(QStringLiteral("'_bak'yyyyMMdd'_'HHmmss"));
    const qsizetype cut = std::max<qsizetype>(0, path.size() - 4);
    return path.left(cut) + stamp + path.mid(cut);
}

} // namespace sonarlab

bool CSonarLab::OpenSonarFile(const QString& path, bool miniMapSwitch, CSonarLab* readBefore) {
    m_miniMapAtOpen = miniMapSwitch ? 1 : 0;
    NoteDepthsChanged();
    m_path = path;
    m_noUpdatedDepth = 1;
    m_recordedDataEnds = false;
    m_stopped = false;
    m_pings.RemoveAll();
    m_savedDepths.clear();
    m_takenFromDisk.clear();
    m_recordedPositions.clear();
    m_pingCount = 0;
    m_diskStamp = platform::DiskStamp();
    if (m_file.isOpen()) m_file.close();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly)) return false;
    // The file the pings below are read from, as it is while open.
    m_diskStamp = platform::DiskStamp::OfOpenFile(m_file.handle(), path);

    // The window identity: the folder's bytes (with its slash) and the tick at opening.
    const QByteArray folder = path.left(path.lastIndexOf(QLatin1Char('/')) + 1).toUtf8();
    uint32_t sum = 0;
    for (char c : folder) sum += static_cast<uint8_t>(c);
    m_syncId = (sum << 16) | (m_clock->TickCount() & 0xFFFFu);

    const QString stem = path.left(std::max<qsizetype>(0, path.size() - 5));
    m_hasFvPair = QFileInfo::exists(stem + QStringLiteral("2.SON")) &&
                  QFileInfo::exists(stem + QStringLiteral("3.SON"));

    // The same file as another lab read just before (the document's check at opening), not
    // changed since: its ping table is taken instead of reading the file again.
    if (readBefore && readBefore->m_pingCount > 4 && readBefore->m_diskStamp.Existed() &&
        readBefore->m_diskStamp == m_diskStamp) {
        m_layout = readBefore->m_layout;
        m_headerLength = readBefore->m_headerLength;
        m_frequencyKHz = readBefore->m_frequencyKHz;
        m_noUpdatedDepth = readBefore->m_noUpdatedDepth;
        m_recordedDataEnds = readBefore->m_recordedDataEnds;
        m_pings = std::move(readBefore->m_pings);
        m_savedDepths = std::move(readBefore->m_savedDepths);
        m_recordedPositions = std::move(readBefore->m_recordedPositions);
        readBefore->m_pings.RemoveAll();
        readBefore->m_savedDepths.clear();
        readBefore->m_recordedPositions.clear();
        readBefore->m_pingCount = 0;
        m_pingCount = m_pings.GetSize();
        m_firstPing = 0;
        m_areaWidth = 0;
        m_visibleCount = 0;
        return true;
    }

    uint8_t first[son::kLayoutProbeBytes];
    if (m_file.read(reinterpret_cast<char*>(first), sizeof first) !=
        static_cast<qint64>(sizeof first)) {
        m_file.close();
        return false;
    }
    m_layout = son::ImagingLayout(first);
    m_headerLength = m_layout.headerLength;

    // The pings' headers and trailers, read in large pieces from the start of the file on: a
    // ping whose header or trailer lies beyond the piece read starts the next piece.
    platform::RandomAccessFile table;
    if (!table.OpenDuplicate(m_file.handle())) {
        m_file.close();
        return false;
    }
    // Read in pieces as large as the file, up to kTableReadBytes: a small file, a small buffer.
    const int64_t fileSize = table.Size();
    const size_t pieceBytes = sonarlab::PieceBytes(fileSize);
    const std::unique_ptr<uint8_t[]> piece = sonarlab::PieceBuffer(pieceBytes);
    sonarlog::WindowReader reader(table, piece.get(), pieceBytes);
    int64_t offset = 0;
    // Each ping's position as recorded, converted once the table is read (ConvertPositions).
    std::vector<GridPosition>& grid = m_recordedPositions;
    CommandProgress progress(m_progress, m_keepGoing, *m_clock);
    for (;;) {
        // A few times a second the window is drawn, and the user may stop the opening.
        if ((m_pings.GetSize() & 4095) == 4095 && !progress.Show(offset, fileSize)) break;
        const uint8_t* header = reader.At(offset, size_t(m_headerLength));
        if (!header) break;
        if (son::IsEndOfRecordedData(header, size_t(m_headerLength))) {
            m_recordedDataEnds = true;
            break;
        }
        const son::RecordHeader h = son::ParseRecordHeader(header, m_layout);
        CKvrData ping;
        ping.quality = h.timeMs;
        ping.depth = h.depthDm * 0.1;
        if (m_pings.GetSize() == 0) m_frequencyKHz = h.frequency / 1000;
        const uint32_t s = static_cast<uint32_t>(h.sampleCount);
        if (s - 12u > son::kImagingMaxSamples - 12u) break;
        if (m_pings.GetSize() == 0) {
            // As many pings as the file holds of pings as long as the first one, within reason
            // (a file of zeros after a few short pings would ask for far too many).
            constexpr int64_t kLikelyMost = int64_t(1) << 22;
            const size_t likely = size_t(
                std::min(table.Size() / (m_headerLength + int64_t(s)) + 1, kLikelyMost));
            m_pings.reserve(likely);
            m_savedDepths.reserve(likely);
            grid.reserve(likely);
        }
        const int64_t trailerAt = offset + m_headerLength + s - 12;
        const uint8_t* trailer = reader.At(trailerAt, 12);
        if (!trailer) break;
        float updated = 0.0f;
        SavedDepth saved;
        if (son::TrailerDepth(trailer, 12, &updated)) {
            ping.aux1 = updated;
            saved = {true, updated};
            m_noUpdatedDepth = 0;
        } else {
            // A ping recorded without depth keeps none: a 0 m saved for it would be a sounding
            // nobody measured.
            ping.aux1 = ping.depth;
        }
        ping.attr = static_cast<int32_t>(s);
        ping.aux2 = s * kMetresPerSample;
        m_pings.Add(ping);
        m_savedDepths.push_back(saved);
        grid.push_back({h.northing, h.easting});
        offset += m_headerLength + static_cast<int64_t>(s);
    }
    m_file.seek(0);
    m_pingCount = m_pings.GetSize();
    if (m_pingCount > 4 && !progress.Stopped()) ConvertPositions(grid, progress);
    m_stopped = progress.Stopped();
    if (m_pingCount > 4 && !m_stopped) {
        m_firstPing = 0;
        m_areaWidth = 0;
        m_visibleCount = 0;
        return true;
    }
    m_pings.RemoveAll();
    m_savedDepths.clear();
    m_recordedPositions.clear();
    m_pingCount = 0;
    m_recordedDataEnds = false;
    m_diskStamp = platform::DiskStamp();
    m_file.close();
    return false;
}

void CSonarLab::ConvertPositions(const std::vector<GridPosition>& grid,
                                 sonarlab::CommandProgress& progress) {
    std::atomic<bool> stop{false};
    const auto convert = [&](int64_t from, int64_t to, int) {
        // The pings between two fixes share their position: it is converted once.
        bool converted = false;
        GridPosition lastGrid;
        CKvrData last;
        if (stop.load(std::memory_order_relaxed)) return;
        for (int64_t i = from; i < to; ++i) {
            const GridPosition g = grid[size_t(i)];
            if (!converted || g.northing != lastGrid.northing || g.easting != lastGrid.easting) {
                // None (both 0), or a northing beyond the projection: no position, not the
                // equator, which would place a waypoint there.
                last = CKvrData();
                last.lon = 0.0;
                sonarlog::SonPosition(g.easting, g.northing, last);
                lastGrid = g;
                converted = true;
            }
            CKvrData& ping = m_pings[int(i)];
            ping.lat = last.lat;
            ping.lon = last.lon;
        }
    };
    // The conversion costs more than reading the header: the pings are shared out over the
    // machine's cores, each ping's position its own whatever the piece it falls in. Pieces of
    // fewer pings (a few milliseconds' work) are not worth a thread.
    constexpr int64_t kPiecePings = 32768;
    const int64_t count = std::min<int64_t>(m_pingCount, int64_t(grid.size()));
    // One piece runs on the calling thread: the machine's cores (a read of a system file) are
    // not asked for it.
    const int threads = count <= kPiecePings ? 1 : sonarlog::ThreadsWanted(m_threads);
    sonarlog::ForEachPiece(count, std::max(kPiecePings, count / (int64_t(threads) * 8)), threads,
                           convert, [&] {
                               if (!progress.Show(count, count)) stop = true;
                           });
}

int64_t CSonarLab::SampleOffset(int i) const {
    int64_t offset = m_headerLength;
    for (int j = 0; j < i && j < m_pingCount; ++j) offset += m_headerLength + int64_t(m_pings[j].attr);
    return offset;
}

namespace {

//! The depth a trailer holds for current depth `metres`: a depth a float cannot carry is none.
float TrailerMetres(double metres) {
    const float f = static_cast<float>(metres);
    return std::isfinite(f) ? f : static_cast<float>(CSonarLab::kNoDepth);
}

} // namespace

bool CSonarLab::DepthUnsaved(int i) const {
    const CKvrData& p = m_pings[i];
    const SavedDepth saved =
        size_t(i) < m_savedDepths.size() ? m_savedDepths[size_t(i)] : SavedDepth{};
    if (saved.present) return TrailerMetres(p.aux1) != saved.metres;
    return !(p.aux1 == p.depth);
}

bool CSonarLab::HasUnsavedDepths() const {
    ++m_unsavedWalks;
    m_unsavedKnownAt = m_depthChanges;
    m_unsaved = false;
    for (int i = 0; i < m_pingCount && !m_unsaved; ++i) m_unsaved = DepthUnsaved(i);
    return m_unsaved;
}

bool CSonarLab::UnsavedAfterEdits() const {
    return m_unsavedKnownAt == m_depthChanges ? m_unsaved : HasUnsavedDepths();
}

void CSonarLab::SavedDepthRecord(int i, uint8_t bytes[12]) const {
    const float depth = TrailerMetres(m_pings[i].aux1);
    uint32_t bits;
    std::memcpy(&bits, &depth, sizeof bits);
    sonarlab::PutLittleEndian32(bytes, kTrailerMark);
    sonarlab::PutLittleEndian32(bytes + 4, bits);
    sonarlab::PutLittleEndian32(bytes + 8, kTrailerMark);
}

void CSonarLab::MarkSaved(int i) {
    NoteDepthsChanged();
    if (m_savedDepths.size() < size_t(m_pingCount)) m_savedDepths.resize(size_t(m_pingCount));
    m_savedDepths[size_t(i)] = {true, TrailerMetres(m_pings[i].aux1)};
}

bool CSonarLab::CarriesSavedDepths() const {
    return std::any_of(m_savedDepths.begin(), m_savedDepths.end(),
                       [](const SavedDepth& d) { return d.present; });
}

int CSonarLab::LastPingWritten(const std::function<bool(int, uint8_t*)>& trailer) const {
    uint8_t scratch[12];
    int last = -1;
    for (int i = 0; i < m_pingCount; ++i)
        if (trailer(i, scratch)) last = i;
    return last;
}

QString CSonarLab::NotTheRecordingRead(const QFile& file, int last,
                                       std::vector<SavedDepth>* onDisk,
                                       const std::function<void(int64_t, int64_t)>& drawn) const {
    return NotTheRecordingReadAt(file.handle(), last, onDisk, drawn);
}

QString CSonarLab::NotTheRecordingReadAt(int fd, int last, std::vector<SavedDepth>* onDisk,
                                         const std::function<void(int64_t, int64_t)>& drawn) const {
    if (onDisk) onDisk->clear();
    if (last < 0 && !onDisk) return QString();
    const QString shorter = uilang::Text("The file %1 was changed on disk and is now shorter "
                                         "than when it was read; nothing was written.")
                                .arg(m_path);
    const QString other = uilang::Text("The file %1 was changed on disk and is now another "
                                       "recording (its pings no longer lie where they were "
                                       "read); nothing was written.")
                              .arg(m_path);
    // A file that ends after the last ping written can take the writes; the pings it holds are
    // all those read here, whatever their number.
    const auto fail = [last](int i, const QString& why) { return i <= last ? why : QString(); };
    platform::RandomAccessFile in;
    if (!in.OpenDuplicate(fd)) return fail(0, shorter);
    if (last >= 0 && in.Size() < SampleOffset(last + 1) - m_headerLength) return shorter;
    uint8_t first[son::kLayoutProbeBytes];
    if (in.ReadAt(0, first, sizeof first) != sizeof first) return fail(0, shorter);
    if (son::ImagingLayout(first).headerLength != m_headerLength) return other;
    // Every ping read here, as far as the file holds them: each lies where the one before it
    // ends, so the chain of headers is read whole (in large pieces), each with the time, position
    // and sample count read here. Sizes alone would take another recording of pings as long for
    // this one.
    const size_t pieceBytes = sonarlab::PieceBytes(in.Size());
    const std::unique_ptr<uint8_t[]> piece = sonarlab::PieceBuffer(pieceBytes);
    sonarlog::WindowReader reader(in, piece.get(), pieceBytes);
    // The window is drawn a few times a second meanwhile; the check goes on to its end (a
    // command that stops here says so itself, through `drawn`).
    CommandProgress own(m_progress, m_keepGoing, *m_clock, false);
    const int64_t fileSize = in.Size();
    int64_t offset = 0;
    for (int i = 0; i < m_pingCount; ++i) {
        if ((i & 4095) == 4095) {
            if (drawn)
                drawn(offset, fileSize);
            else
                own.Show(offset, fileSize);
        }
        const uint8_t* header = reader.At(offset, size_t(m_headerLength));
        if (!header) return fail(i, shorter);
        const son::RecordHeader h = son::ParseRecordHeader(header, m_layout);
        const CKvrData& read = m_pings[i];
        const bool samePosition =
            size_t(i) >= m_recordedPositions.size() ||
            (h.northing == m_recordedPositions[size_t(i)].northing &&
             h.easting == m_recordedPositions[size_t(i)].easting);
        if (h.sampleCount != read.attr || h.timeMs != read.quality || !samePosition) return other;
        offset += m_headerLength + static_cast<int64_t>(h.sampleCount);
        if (onDisk) {
            const uint8_t* trailer = reader.At(offset - 12, 12);
            if (!trailer) return fail(i, shorter);
            SavedDepth saved;
            float metres = 0.0f;
            if (son::TrailerDepth(trailer, 12, &metres)) saved = {true, metres};
            onDisk->push_back(saved);
        }
    }
    return QString();
}

void CSonarLab::TakeDepthsOnDisk(const std::vector<SavedDepth>& onDisk) {
    NoteDepthsChanged();
    if (m_savedDepths.size() < size_t(m_pingCount)) m_savedDepths.resize(size_t(m_pingCount));
    const int n = int(std::min({onDisk.size(), m_savedDepths.size(), size_t(m_pingCount)}));
    std::vector<TakenDepth> taken;
    taken.reserve(m_takenFromDisk.size());
    auto before = m_takenFromDisk.begin();
    for (int i = 0; i < n; ++i) {
        for (; before != m_takenFromDisk.end() && before->ping <= i; ++before)
            taken.push_back(*before);
        // Edited here: its depth differs from the one this window read or last saved.
        const bool edited = DepthUnsaved(i);
        const SavedDepth disk = onDisk[size_t(i)];
        m_savedDepths[size_t(i)] = disk;
        if (edited) continue;
        // A ping not edited here shows what the file holds now: another writer's depth is
        // neither hidden nor written over with the one this window read before it, also not
        // through an undo snapshot that holds that depth.
        const double shown = m_pings[i].aux1;
        const double now = disk.present ? double(disk.metres) : m_pings[i].depth;
        if (sonarlab::SameBits(shown, now)) continue;
        m_pings[i].aux1 = now;
        bool known = false;
        for (size_t k = taken.size(); k > 0 && taken[k - 1].ping == i; --k) {
            TakenDepth& t = taken[k - 1];
            if (sonarlab::SameBits(t.disk, shown) || sonarlab::SameBits(t.shown, shown)) t.disk = now;
            known = known || sonarlab::SameBits(t.shown, shown);
        }
        if (!known) taken.push_back({i, shown, now});
    }
    taken.insert(taken.end(), before, m_takenFromDisk.end());
    m_takenFromDisk = std::move(taken);
}

QString sonarlab::ChangedChannelQuestion(const QString& path) {
    return platform::ChangedOnDiskNotice(path) + QStringLiteral("\r\n\r\n") +
           uilang::Text("Write the depths of this window into it? Only the depths stored at the "
                        "ends of its pings change; its echoes stay as they are on disk. Choose "
                        "No to keep the file as it is; nothing is written then.");
}

QString sonarlab::ChangedChannelRemoveQuestion(const QString& path) {
    return platform::ChangedOnDiskNotice(path) + QStringLiteral("\r\n\r\n") +
           uilang::Text("Remove every saved depth it holds now? Yes removes the depths stored at "
                        "the ends of all its pings, also those another program or copy of "
                        "Marevo saved there, and the recorded depths take their place; its "
                        "echoes stay as they are on disk. Choose No to keep the file as it is; "
                        "nothing is written then.");
}

bool CSonarLab::MayWriteInPlace(int last, platform::DiskStamp* checked, const QString& question) {
    platform::WriteBackRules rules;
    rules.question = question;
    // A file never stamped under this name was not read here: someone else's.
    rules.ownPath = true;
    // Trailers written into a file made anew would be all it holds: a gone file stays gone.
    rules.goneMessage = uilang::Text("The file %1 is no longer there (moved or deleted since it "
                                     "was read here); nothing was written.")
                            .arg(m_path);
    // Size and times do not tell what the trailers rely on: the pings at the offsets read here.
    // Something that is no file (a folder) is left to the read-write open, which refuses it.
    // The guard's last call is on the file it lets through: its stamp is `checked`.
    *checked = platform::DiskStamp();
    rules.stillThatFile = [this, last, checked](const QString& path, bool) {
        QFile file(path);
        if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return QString();
        *checked = platform::DiskStamp::OfOpenFile(file.handle(), path);
        return NotTheRecordingRead(file, last);
    };
    return platform::GuardWriteBack(Prompts(), m_diskStamp, m_path, rules);
}

int64_t CSonarLab::PingsEnd() const {
    return SampleOffset(m_pingCount) - m_headerLength;
}

bool CSonarLab::WriteInPlace(const std::function<bool(int, uint8_t*)>& trailer,
                             const std::function<void(int)>& written, const QString& question,
                             bool* began) {
    *began = false;
    const auto tell = [this](const QString& message) {
        Prompts().MessageBox(message, QStringLiteral("Marevo"), // notr
                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return false;
    };
    // The check, then the handle that writes; a file changed between the two is checked (and
    // asked about) again, so that the comparison on the very handle that writes is the last
    // step before its first byte.
    constexpr int kRounds = 8;
    for (int round = 1;; ++round) {
        platform::DiskStamp checked;
        if (!MayWriteInPlace(LastPingWritten(trailer), &checked, question)) return false;
        QFile rw(m_path);
        // Never created here: a file gone meanwhile is not made again with only the trailers.
        if (!rw.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered))
            return tell(uilang::Text("The file %1 could not be opened for writing; nothing was "
                                     "saved.")
                            .arg(m_path) +
                        QStringLiteral("\r\n") + rw.errorString());
        if (checked.Taken() && platform::DiskStamp::OfOpenFile(rw.handle(), m_path) != checked) {
            if (round < kRounds) continue;
            return tell(uilang::Text("The file %1 keeps changing on disk while it is being "
                                     "checked; nothing was written.")
                            .arg(m_path));
        }
        // On the very handle that writes: still the recording read up to the last ping written,
        // and what every ping ends with now. Another copy's saves and removals since this window
        // read the file are the depths it writes from, not those it knew.
        std::vector<SavedDepth> onDisk;
        if (const QString refusal = NotTheRecordingRead(rw, LastPingWritten(trailer), &onDisk);
            !refusal.isEmpty())
            return tell(refusal);
        TakeDepthsOnDisk(onDisk);
        *began = true;
        return WriteTrailers(rw, int(onDisk.size()), trailer, written);
    }
}

bool CSonarLab::WriteTrailers(QFile& rw, int pings,
                              const std::function<bool(int, uint8_t*)>& trailer,
                              const std::function<void(int)>& written) {
    // The trailers go in by runs of the file (at most kTableReadBytes from a run's first trailer
    // to its last), each run in one call that writes the trailers' bytes and no others: the
    // echoes between them stay as they are on disk, whoever wrote them since.
    bool ok = true;
    QString why; // the system's reason of a failed write
    std::vector<platform::FilePiece> run;
    std::vector<int> runPings;
    std::vector<std::array<uint8_t, 12>> runBytes;
    const auto flush = [&] {
        if (run.empty() || !ok) return;
        for (size_t k = 0; k < run.size(); ++k) run[k].bytes = runBytes[k].data();
        errno = 0;
        ok = platform::WritePiecesAt(rw.handle(), run.data(), run.size());
        // Without a refusal of the system the file was cut short under the trailers.
        if (!ok)
            why = errno != 0 ? platform::ErrnoString(errno)
                             : uilang::Text("the channel file is shorter than its pings");
        if (ok)
            for (int i : runPings) written(i);
        run.clear();
        runPings.clear();
        runBytes.clear();
    };
    // A write, once begun, goes on to its end; the window is drawn meanwhile.
    CommandProgress progress(m_progress, m_keepGoing, *m_clock, false);
    const int64_t total = PingsEnd();
    int64_t end = 0;
    for (int i = 0; i < std::min(pings, m_pingCount) && ok; ++i) {
        end += m_headerLength + int64_t(m_pings[i].attr);
        std::array<uint8_t, 12> bytes;
        if (!trailer(i, bytes.data())) continue;
        if (!run.empty() && end - run.front().offset > int64_t(kTableReadBytes)) {
            flush();
            progress.Show(end, total);
        }
        run.push_back({end - 12, nullptr, 12});
        runPings.push_back(i);
        runBytes.push_back(bytes);
    }
    flush();
    if (ok && !rw.flush()) {
        ok = false;
        why = rw.errorString();
    }
    // What is on disk now is the lab's own writing, whole or in part.
    m_diskStamp = platform::DiskStamp::OfOpenFile(rw.handle(), m_path);
    rw.close();
    if (!ok)
        Prompts().MessageBox(uilang::Text("Writing into the file %1 failed; the depths "
                                          "may be saved only in part.")
                                     .arg(m_path) +
                                 QStringLiteral("\r\n") + why,
                             QStringLiteral("Marevo"), // notr
                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
    // The window reads the file it wrote (the read handle stayed open for the paints meanwhile).
    m_file.close();
    m_file.setFileName(m_path);
    if (!m_file.open(QIODevice::ReadOnly))
        Prompts().MessageBox(uilang::Text("The file %1 could not be opened again.").arg(m_path) +
                                 QStringLiteral("\r\n") + m_file.errorString(),
                             QStringLiteral("Marevo"), // notr
                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
    return ok;
}

bool CSonarLab::MakeBackupCopy(QString* made) {
    const QString copy = sonarlab::BackupName(m_path, m_clock->Now());
    const auto fail = [&](const QString& reason) {
        Prompts().MessageBox(uilang::Text("The backup copy %1 could not be made; the file %2 was "
                                          "not changed.")
                                     .arg(copy, m_path) +
                                 QStringLiteral("\r\n") + reason,
                             QStringLiteral("Marevo"), // notr
                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return false;
    };
    QFile source(m_path);
    if (!source.open(QIODevice::ReadOnly)) return fail(source.errorString());
    const platform::DiskStamp before = platform::DiskStamp::OfOpenFile(source.handle(), m_path);
    // Made anew, never over an existing file; a copy cut short is removed again.
    QFile out(copy);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return fail(out.errorString());
    const auto drop = [&](const QString& reason) {
        out.close();
        QFile::remove(copy);
        return reason.isEmpty() ? false : fail(reason);
    };
    const int64_t total = source.size();
    const size_t pieceBytes = sonarlab::PieceBytes(total);
    const std::unique_ptr<uint8_t[]> piece = sonarlab::PieceBuffer(pieceBytes);
    char* buffer = reinterpret_cast<char*>(piece.get());
    // Nothing is written into the channel yet: the user may stop here, and no copy is left.
    CommandProgress progress(m_progress, m_keepGoing, *m_clock);
    int64_t done = 0;
    for (;;) {
        const qint64 n = source.read(buffer, qint64(pieceBytes));
        if (n < 0) return drop(source.errorString());
        if (n == 0) break;
        if (out.write(buffer, n) != n) return drop(out.errorString());
        done += n;
        if (!progress.Show(done, total)) {
            m_stopped = true;
            return drop(QString());
        }
    }
    if (!out.flush()) return drop(out.errorString());
    // A file written to while it was copied gives a copy of neither version.
    if (platform::DiskStamp::OfOpenFile(source.handle(), m_path) != before)
        return drop(uilang::Text("The file changed on disk while it was copied."));
    out.close();
    *made = copy;
    return true;
}

bool CSonarLab::Save() {
    if (!HasData()) return false;
    m_stopped = false;
    // Only what differs from the file is written; with nothing to write nothing is asked.
    if (!HasUnsavedDepths()) {
        m_edited = 0;
        return true;
    }
    // The questions: a backup copy, while the file holds no saved depths.
    bool backup = false;
    if (m_noUpdatedDepth) {
        const int answer = Prompts().MessageBox(
            uilang::Text("Saving will add data to the original file.\r\nThis change cannot be "
                         "fully undone.\r\nDo you want to create a backup copy?"),
            uilang::Text("Copy File?"), platform::MB_YESNOCANCEL | platform::MB_ICONEXCLAMATION);
        // Cancel, Escape and the close box write nothing; the question comes again.
        if (answer != platform::IDYES && answer != platform::IDNO) return false;
        backup = answer == platform::IDYES;
    }
    // The backup copy (seconds for a large channel) before the check, so that nothing slow
    // stands between the check and the write.
    QString copy;
    if (backup && !MakeBackupCopy(&copy)) return false;
    // The check and the write: every ping edited in this window whose depth differs from what
    // the file gives now (TakeDepthsOnDisk); the others stay as they are on disk.
    const auto unsaved = [this](int i, uint8_t* bytes) {
        if (!DepthUnsaved(i)) return false;
        SavedDepthRecord(i, bytes);
        return true;
    };
    bool began = false;
    const bool ok = WriteInPlace(unsaved, [this](int i) { MarkSaved(i); },
                                 sonarlab::ChangedChannelQuestion(m_path), &began);
    // Nothing written: the copy made for this write goes again, as the file it copies stays.
    if (!began) {
        if (!copy.isEmpty()) QFile::remove(copy);
        return false;
    }
    m_noUpdatedDepth = 0;
    if (ok) m_edited = 0;
    return ok;
}

bool CSonarLab::RemoveUpdatedDepth() {
    if (!HasData()) return false;
    // It destroys what a save wrote into the file, which Undo cannot bring back there.
    if (Prompts().MessageBox(
            uilang::Text("Remove the saved depths of every ping from the file %1?\r\nThe "
                         "recorded depths take their place, in this window too. Undo brings "
                         "the depth line back in this window only, not into the file.")
                .arg(m_path),
            uilang::Text("Remove Updated Depth From File"), platform::kReplaceQuestionType) !=
        platform::IDYES)
        return false;
    // Only the pings that carry a saved depth on disk end with one; the others end with their
    // echo.
    const auto zeroed = [this](int i, uint8_t* bytes) {
        if (size_t(i) >= m_savedDepths.size() || !m_savedDepths[size_t(i)].present) return false;
        std::memset(bytes, 0, 12);
        return true;
    };
    bool began = false;
    const bool ok = WriteInPlace(
        zeroed,
        [this](int i) {
            m_savedDepths[size_t(i)] = SavedDepth{};
            NoteDepthsChanged();
        },
        sonarlab::ChangedChannelRemoveQuestion(m_path), &began);
    // Once the file holds no saved depths again, the next save offers the backup copy, as for a
    // file that never held any.
    m_noUpdatedDepth = CarriesSavedDepths() ? 0 : 1;
    if (!ok) return false;
    for (CKvrData& p : m_pings) p.aux1 = p.depth;
    NoteDepthsChanged();
    m_edited = 0;
    return true;
}
