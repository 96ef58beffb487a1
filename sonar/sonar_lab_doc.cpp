#include "sonar/sonar_lab_doc.h"

#include "platform/archive.h"
#include "platform/disk_stamp.h"
#include "platform/file_handle.h"
#include "platform/prompts.h"
#include "platform/safe_file_writer.h"
#include "platform/same_file.h"
#include "platform/ui_text.h"
#include "platform/unit_symbols.h"
#include "sonar/sonar_lab.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

//! Writes the whole block at `offset`; false with the system's reason in `*why` where the
//! system refused (a full disk), else the step that failed.
bool WriteAllAt(int fd, const char* p, qint64 n, qint64 offset, QString* why) {
    while (n > 0) {
        errno = 0;
        const ssize_t done = ::pwrite(fd, p, static_cast<size_t>(n), offset);
        if (done <= 0) {
            *why = errno != 0 ? platform::ErrnoString(errno) : uilang::Text("cannot write the file");
            return false;
        }
        p += done;
        n -= done;
        offset += done;
    }
    return true;
}

} // namespace

CKelvorPCSonarLabDoc::CKelvorPCSonarLabDoc() {
    m_levels = 16;
    m_suspendCount = 0;
}

CKelvorPCSonarLabDoc::~CKelvorPCSonarLabDoc() = default;

bool CKelvorPCSonarLabDoc::Serialize(CArchive& ar) {
    if (m_lab) m_lab->Serialize(ar);
    return true;
}

void CKelvorPCSonarLabDoc::SetTitle(const QString&) {
    const QString path = GetPathName();
    const qsizetype last = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype before = last > 0 ? path.lastIndexOf(QLatin1Char('/'), last - 1) : -1;
    // With one separator only there is no folder to show, and the file is left out as well.
    QString shown = QStringLiteral("/");
    if (before >= 0) shown = path.mid(before + 1);
    CDocumentBase::SetTitle(
        JoinCaption(LoadDocumentString(IDS_SONAR_CAPTION), QStringLiteral("Sonar"), shown)); // notr
}

bool CKelvorPCSonarLabDoc::OnOpenDocument(const QString& path) {
    // The window's engine opens the file later; a file it could not read would give a blank
    // window, so it is tried here first with the engine's own reading.
    auto opened = std::make_unique<CSonarLab>();
    CSonarLab& probe = *opened;
    if (!probe.OpenSonarFile(path, false)) {
        Prompts().MessageBox(
            uilang::Text("%1\ncannot be opened as a sonar log: it is missing, cannot be read, or "
                         "holds fewer than five pings.")
                .arg(path),
            QStringLiteral("Marevo"), platform::MB_OK | platform::MB_ICONEXCLAMATION); // notr
        return false;
    }
    // A file cut within a ping opens with the pings before the cut, and says so; the end of
    // the recorded data (zeros after the last ping) is no cut.
    int64_t whole = 0;
    for (int i = 0; i < probe.m_pingCount; ++i)
        whole += probe.m_headerLength + static_cast<int64_t>(probe.m_pings[i].attr);
    if (!probe.m_recordedDataEnds && whole < QFileInfo(path).size())
        Prompts().MessageBox(
            uilang::Text("%1\nends within a ping (cut short or damaged): the %2 pings before it "
                         "are shown.")
                .arg(path, uilang::DisplayNumber(probe.m_pingCount, 0)),
            QStringLiteral("Marevo"), platform::MB_OK | platform::MB_ICONEXCLAMATION); // notr
    SetPathName(path);
    SetModifiedFlag(false);
    m_opened = std::move(opened);
    return true;
}

bool CKelvorPCSonarLabDoc::IsOwnPath(const QString& path) const {
    return platform::SameFile(path, GetPathName());
}

bool CKelvorPCSonarLabDoc::OnSaveDocument(const QString& path) {
    if (!m_lab || !m_lab->HasData()) return false;
    const bool ok = IsOwnPath(path) ? m_lab->Save() : SaveCopyAs(path);
    if (!ok) {
        SetModifiedFlag(true);
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

bool CKelvorPCSonarLabDoc::SaveCopyAs(const QString& path) {
    const auto fail = [&](const QString& reason) {
        Prompts().MessageBox(uilang::Text("Failed to save document.\r\n%1: %2").arg(path, reason),
                             QStringLiteral("Marevo"), // notr
                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return false;
    };
    CSonarLab& lab = *m_lab;
    QFile source(lab.m_path);
    if (!source.open(QIODevice::ReadOnly)) return fail(source.errorString());
    // Copied only while it is the recording read here: the copy becomes this window's file, its
    // depths written at the offsets read.
    if (const QString refusal = lab.NotTheRecordingRead(source, lab.m_pingCount - 1);
        !refusal.isEmpty()) {
        Prompts().MessageBox(refusal, QStringLiteral("Marevo"), // notr
                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return false;
    }
    if (!source.seek(0)) return fail(source.errorString());
    platform::SafeFileWriter out(path);
    if (!out.Open()) return fail(out.ErrorString());

    // The channel file as it is, piece by piece, the current depth line laid over the trailers
    // of the pings whose depth the file gives otherwise as their bytes pass: the other pings stay
    // as they are, byte for byte. A trailer across two pieces is laid in two parts.
    std::vector<char> buffer(4 << 20);
    qint64 written = 0;
    std::vector<int> saved;
    int next = 0; // the ping whose trailer comes next
    const auto pingEnd = [&lab](int i, qint64 before) {
        return before + lab.m_headerLength + static_cast<qint64>(lab.m_pings[i].attr);
    };
    qint64 end = lab.m_pingCount > 0 ? pingEnd(0, 0) : 0; // where ping `next` ends
    for (;;) {
        const qint64 n = source.read(buffer.data(), static_cast<qint64>(buffer.size()));
        if (n < 0) return fail(source.errorString());
        if (n == 0) break;
        while (next < lab.m_pingCount && end - 12 < written + n) {
            const bool unsaved = lab.DepthUnsaved(next);
            if (unsaved) {
                uint8_t bytes[12];
                lab.SavedDepthRecord(next, bytes);
                const qint64 from = std::max(end - 12, written), to = std::min(end, written + n);
                std::memcpy(buffer.data() + (from - written), bytes + (from - (end - 12)),
                            static_cast<size_t>(to - from));
            }
            if (end > written + n) break; // the rest of its trailer is in the next piece
            if (unsaved) saved.push_back(next);
            if (++next < lab.m_pingCount) end = pingEnd(next, end);
        }
        QString why;
        if (!WriteAllAt(out.Fd(), buffer.data(), n, written, &why)) return fail(why);
        written += n;
    }
    if (next < lab.m_pingCount)
        return fail(uilang::Text("the channel file is shorter than its pings"));
    // The rename keeps the file's identity and time: the stamp of the copy the window goes on
    // with.
    const platform::DiskStamp copyStamp = platform::DiskStamp::OfOpenFile(out.Fd(), path);
    if (!out.Commit()) return fail(out.ErrorString());

    // The window goes on with the copy, which holds the depth line now.
    source.close();
    lab.m_file.close();
    lab.m_file.setFileName(path);
    if (!lab.m_file.open(QIODevice::ReadOnly))
        return fail(uilang::Text("the copy could not be opened again"));
    lab.m_path = path;
    lab.m_diskStamp = copyStamp;
    for (int i : saved) lab.MarkSaved(i);
    lab.m_noUpdatedDepth = lab.CarriesSavedDepths() ? 0 : 1;
    lab.m_edited = 0;
    const QString stem = path.left(std::max<qsizetype>(0, path.size() - 5));
    lab.m_hasFvPair = QFileInfo::exists(stem + QStringLiteral("2.SON")) &&
                      QFileInfo::exists(stem + QStringLiteral("3.SON"));
    return true;
}

bool CKelvorPCSonarLabDoc::SaveModified() {
    // Only depths the file does not hold are changes: an edit undone, or a line saved, is none.
    SetModifiedFlag(m_lab && m_lab->HasUnsavedDepths());
    return CDocumentBase::SaveModified();
}
