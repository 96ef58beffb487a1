#include "platform/disk_stamp.h"

#include "platform/prompts.h"
#include "platform/same_file.h"
#include "platform/ui_text.h"

#include <QFile>

#include <sys/stat.h>

namespace platform {

DiskStamp DiskStamp::Of(const QString& path) {
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0) {
        DiskStamp s;
        s.m_path = path;
        s.m_taken = true;
        return s;
    }
    return OfStat(path, st);
}

DiskStamp DiskStamp::OfOpenFile(int fd, const QString& path) {
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) return Of(path);
    return OfStat(path, st);
}

DiskStamp DiskStamp::OfStat(const QString& path, const struct ::stat& st) {
    DiskStamp s;
    s.m_path = path;
    s.m_taken = true;
    s.m_exists = true;
    s.m_size = st.st_size;
    s.m_seconds = st.st_mtim.tv_sec;
    s.m_nanoseconds = st.st_mtim.tv_nsec;
    s.m_device = st.st_dev;
    s.m_inode = st.st_ino;
    return s;
}

bool DiskStamp::IsOf(const QString& path) const {
    if (!m_taken || path.isEmpty()) return false;
    return path == m_path || SameFile(path, m_path);
}

bool DiskStamp::Unchanged() const {
    return m_taken && Of(m_path) == *this;
}

bool DiskStamp::operator==(const DiskStamp& o) const {
    if (m_taken != o.m_taken || m_exists != o.m_exists) return false;
    if (!m_exists) return true;
    return m_size == o.m_size && m_seconds == o.m_seconds && m_nanoseconds == o.m_nanoseconds &&
           m_device == o.m_device && m_inode == o.m_inode;
}

QString ChangedOnDiskNotice(const QString& path) {
    return uilang::Text("%1 has been changed on disk since it was last read or saved here, by "
                        "another program or another running copy of Marevo.")
        .arg(path);
}

QString ChangedOnDiskQuestion(const QString& path) {
    return ChangedOnDiskNotice(path) + QStringLiteral("\r\n\r\n") +
           uilang::Text("Overwrite it with the version shown here? Choose No to keep the version "
                        "on disk; nothing is written then.");
}

bool GuardWriteBack(Prompts& prompts, const DiskStamp& stamp, const QString& path,
                    const WriteBackRules& rules) {
    const auto tell = [&prompts](const QString& message) {
        prompts.MessageBox(message, QStringLiteral("Marevo"), // notr
                           MB_OK | MB_ICONEXCLAMATION);
        return false;
    };
    // The file the write would replace, as read here (or taken in since); and a changed file
    // the user said Yes to, as it was when asked.
    DiskStamp base = stamp, accepted;
    for (;;) {
        const DiskStamp now = DiskStamp::Of(path);
        bool changed = false;
        if (base.IsOf(path)) {
            changed = now != base;
        } else {
            // Another name, which the chooser asked about; or the writer's own path with a file
            // there it never read or wrote: someone else's.
            if (!rules.ownPath || !now.Existed()) return true;
            changed = true;
        }
        if (!changed || (accepted.Taken() && now == accepted)) {
            // Last, with no question after it: the file as it is now can take this write.
            if (rules.stillThatFile) {
                if (const QString refusal =
                        rules.stillThatFile(path, changed || now != DiskStamp::Of(path));
                    !refusal.isEmpty())
                    return tell(refusal);
            }
            return true;
        }
        if (!now.Existed())
            return rules.goneMessage.isEmpty() ? true : tell(rules.goneMessage);
        QString question = rules.question;
        if (rules.takeIn) {
            if (const DiskStamp taken = rules.takeIn(path, &question); taken.Taken()) {
                base = taken;
                continue; // and compared again
            }
        }
        // A file that cannot take the write is told, not offered to be overwritten.
        if (rules.stillThatFile) {
            if (const QString refusal = rules.stillThatFile(path, true); !refusal.isEmpty())
                return tell(refusal);
        }
        if (question.isEmpty()) question = ChangedOnDiskQuestion(path);
        if (prompts.MessageBox(question, QStringLiteral("Marevo"), // notr
                               kChangedOnDiskQuestionType) != IDYES)
            return false;
        // Compared again: a file changed once more while the question was up is not written
        // over unasked.
        accepted = now;
    }
}

bool ConfirmWriteBack(Prompts& prompts, const DiskStamp& stamp, const QString& path) {
    return GuardWriteBack(prompts, stamp, path);
}

} // namespace platform
