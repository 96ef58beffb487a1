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

QString ChangedOnDiskQuestion(const QString& path) {
    return uilang::Text("%1 has been changed on disk since it was read here, by another program "
                        "or another running copy of Marevo.\r\n\r\nOverwrite it with the version "
                        "shown here? Choose No to keep the version on disk; nothing is written "
                        "then.")
        .arg(path);
}

bool ConfirmWriteBack(Prompts& prompts, const DiskStamp& stamp, const QString& path) {
    if (!stamp.IsOf(path) || stamp.Unchanged()) return true;
    const DiskStamp now = DiskStamp::Of(path);
    if (!now.Existed()) return true; // gone: writing it loses nothing
    return prompts.MessageBox(ChangedOnDiskQuestion(path), QStringLiteral("Marevo"), // notr
                              kChangedOnDiskQuestionType) == IDYES;
}

} // namespace platform
