#include "sonar/sonar_lab_doc.h"

#include "app/status_panes.h"
#include "platform/archive.h"
#include "platform/disk_stamp.h"
#include "platform/file_handle.h"
#include "platform/prompts.h"
#include "platform/safe_file_writer.h"
#include "platform/same_file.h"
#include "platform/ui_text.h"
#include "platform/unit_symbols.h"
#include "sonar/sonar_lab.h"
#include "sonar/sonar_lab_parts.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <future>
#include <cstring>
#include <memory>
#include <utility>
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

//! While a channel is read at its opening, before any window shows it: the program's windows
//! are drawn, their clicks, keys and close boxes dropped but Esc, which stops the opening; the
//! status bar (`panes`, the main frame's) shows the progress and says that Esc stops it.
//! Without an application of windows (tests, tools) it pumps nothing.
class OpeningPump : public QObject {
public:
    explicit OpeningPump(StatusPanes* panes) : m_panes(panes) {
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
        m_on = true;
        QCoreApplication::instance()->installEventFilter(this);
        if (m_panes) {
            m_paneText = m_panes->PaneText(0);
            m_panes->SetPaneText(0, uilang::Text("Working through the channel; Esc stops it and "
                                                 "changes nothing."));
        }
    }
    ~OpeningPump() override {
        if (!m_on) return;
        QCoreApplication::instance()->removeEventFilter(this);
        if (m_panes) {
            m_panes->SetProgress(0);
            m_panes->SetPaneText(0, m_paneText);
        }
    }
    OpeningPump(const OpeningPump&) = delete;
    OpeningPump& operator=(const OpeningPump&) = delete;

    bool KeepGoing() {
        if (m_on) QCoreApplication::processEvents(QEventLoop::AllEvents);
        return !m_stop;
    }
    void Progress(int percent) {
        if (m_on && m_panes) m_panes->SetProgress(percent);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) m_stop = true;
            return true;
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::Close:
            return true;
        default:
            return QObject::eventFilter(watched, event);
        }
    }

private:
    StatusPanes* m_panes;
    bool m_on = false;
    bool m_stop = false;
    QString m_paneText;
};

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
    // A large channel takes seconds: the windows stay drawn, and Esc stops the opening, which
    // then leaves everything as it was (no window, no message, no recent-file entry). The pump
    // ends with the read: a box the opening shows afterwards takes its clicks and keys.
    bool read = false;
    {
        OpeningPump pump(m_statusPanes);
        probe.m_keepGoing = m_keepGoing ? m_keepGoing : std::function<bool()>([&pump] {
            return pump.KeepGoing();
        });
        probe.m_progress = [&pump](int percent) { pump.Progress(percent); };
        read = probe.OpenSonarFile(path, false);
        probe.m_keepGoing = nullptr;
        probe.m_progress = nullptr;
    }
    if (!read && probe.m_stopped) return false;
    if (!read) {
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
            uilang::Text("%1\nends within a ping (cut short or damaged): the %Ln ping(s) before it "
                         "are shown.",
                         "", probe.m_pingCount)
                .arg(path),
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
    // The save pumps the window's events as it goes (CSonarLab::m_keepGoing): the window
    // neither closes nor starts another command meanwhile, whichever way the save came.
    const bool wasBusy = std::exchange(m_lab->m_busy, true);
    const bool ok = IsOwnPath(path) ? m_lab->Save() : SaveCopyAs(path);
    EndBusy(wasBusy);
    if (!ok) {
        SetModifiedFlag(true);
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

bool CKelvorPCSonarLabDoc::Busy() const {
    return m_lab && m_lab->m_busy;
}

void CKelvorPCSonarLabDoc::WhenIdle(std::function<void()> then) {
    if (!Busy()) {
        if (then) then();
        return;
    }
    m_whenIdle = std::move(then);
}

void CKelvorPCSonarLabDoc::EndBusy(bool wasBusy) {
    if (m_lab) m_lab->m_busy = wasBusy;
    if (wasBusy || !m_whenIdle) return;
    const std::function<void()> then = std::exchange(m_whenIdle, nullptr);
    then();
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
    const size_t pieceBytes = sonarlab::PieceBytes(source.size());
    const std::unique_ptr<uint8_t[]> piece = sonarlab::PieceBuffer(pieceBytes);
    char* buffer = reinterpret_cast<char*>(piece.get());
    // Nothing is written over any file before the copy is whole, checked and on the disk: the
    // user may stop it until then. One progress over the three steps, each by its usual share
    // of the time: the copy, the check of its ping headers (an eighth of the copy's time), its
    // flush to the disk (a quarter).
    sonarlab::CommandProgress progress(lab.m_progress, lab.m_keepGoing, lab.Clock());
    const qint64 total = source.size();
    const qint64 allSteps = total + total / 8 + total / 4;
    const auto stopped = [&] {
        lab.m_stopped = true;
        out.Discard();
        return false;
    };
    qint64 written = 0;
    int next = 0; // the ping whose trailer comes next
    const auto pingEnd = [&lab](int i, qint64 before) {
        return before + lab.m_headerLength + static_cast<qint64>(lab.m_pings[i].attr);
    };
    qint64 end = lab.m_pingCount > 0 ? pingEnd(0, 0) : 0; // where ping `next` ends
    for (;;) {
        const qint64 n = source.read(buffer, static_cast<qint64>(pieceBytes));
        if (n < 0) return fail(source.errorString());
        if (n == 0) break;
        while (next < lab.m_pingCount && end - 12 < written + n) {
            const bool unsaved = lab.DepthUnsaved(next);
            if (unsaved) {
                uint8_t bytes[12];
                lab.SavedDepthRecord(next, bytes);
                const qint64 from = std::max(end - 12, written), to = std::min(end, written + n);
                std::memcpy(buffer + (from - written), bytes + (from - (end - 12)),
                            static_cast<size_t>(to - from));
            }
            if (end > written + n) break; // the rest of its trailer is in the next piece
            if (++next < lab.m_pingCount) end = pingEnd(next, end);
        }
        QString why;
        if (!WriteAllAt(out.Fd(), buffer, n, written, &why)) return fail(why);
        written += n;
        if (!progress.Show(written, allSteps)) return stopped();
    }
    if (next < lab.m_pingCount)
        return fail(uilang::Text("the channel file is shorter than its pings"));
    // The copy itself, as written: the recording read, ping by ping (a file changed while it was
    // copied is named, and no copy is made), and what its pings end with, which the window goes
    // on from.
    std::vector<CSonarLab::SavedDepth> inCopy;
    QFile copied(out.TempPath());
    if (!copied.open(QIODevice::ReadOnly)) return fail(copied.errorString());
    if (const QString refusal =
            lab.NotTheRecordingRead(copied, lab.m_pingCount - 1, &inCopy,
                                    [&](int64_t done, int64_t) {
                                        progress.Show(total + done / 8, allSteps);
                                    });
        !refusal.isEmpty()) {
        out.Discard();
        Prompts().MessageBox(refusal, QStringLiteral("Marevo"), // notr
                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return false;
    }
    if (progress.Stopped()) return stopped();
    // The copy goes to the disk in pieces, the window drawn between them; only once all of it is
    // there does it replace anything.
    constexpr int64_t kFlushPiece = int64_t(32) << 20;
    if (!out.Sync(
            [&](int64_t done, int64_t) { progress.Show(total + total / 8 + done / 4, allSteps); },
            kFlushPiece))
        return fail(out.ErrorString());
    if (progress.Stopped()) return stopped();
    // The rename keeps the file's identity and time: the stamp of the copy the window goes on
    // with.
    const platform::DiskStamp copyStamp = platform::DiskStamp::OfOpenFile(out.Fd(), path);
    // The commit still waits for what Sync leaves (the file system's record of the copy's
    // blocks, the disk's own cache: half a second a gigabyte) and, over a file chosen to be
    // replaced, for the freeing of its blocks. A copy that went to the disk in more than one
    // piece commits on a thread of its own (the writer touched by nothing else meanwhile) while
    // the window is drawn, so that no pause is longer than a piece's; the window is drawn once
    // more with the copy in place.
    bool committed = false;
    if (total > kFlushPiece) {
        std::future<bool> commit =
            std::async(std::launch::async, [&out] { return out.Commit(); });
        while (commit.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
            progress.Show(allSteps, allSteps);
        committed = commit.get();
    } else {
        committed = out.Commit();
    }
    progress.Show(allSteps, allSteps);
    if (!committed) return fail(out.ErrorString());

    // The window goes on with the copy, which holds the depth line now.
    source.close();
    lab.m_file.close();
    lab.m_file.setFileName(path);
    if (!lab.m_file.open(QIODevice::ReadOnly))
        return fail(uilang::Text("the copy could not be opened again") + QStringLiteral(": ") +
                    lab.m_file.errorString());
    lab.m_path = path;
    lab.m_diskStamp = copyStamp;
    lab.TakeDepthsOnDisk(inCopy);
    lab.m_noUpdatedDepth = lab.CarriesSavedDepths() ? 0 : 1;
    lab.m_edited = 0;
    const QString stem = path.left(std::max<qsizetype>(0, path.size() - 5));
    lab.m_hasFvPair = QFileInfo::exists(stem + QStringLiteral("2.SON")) &&
                      QFileInfo::exists(stem + QStringLiteral("3.SON"));
    return true;
}

bool CKelvorPCSonarLabDoc::SaveModified() {
    // A long command of the window works: the window stays until it ends.
    if (m_lab && m_lab->m_busy) return false;
    // Only depths the file does not hold are changes: an edit undone, or a line saved, is none.
    SetModifiedFlag(m_lab && m_lab->HasUnsavedDepths());
    return CDocumentBase::SaveModified();
}
