// A folder in which no file can be made, renamed or removed, for as long as the object lives:
// its write permission taken away, and where that does not bind (the tests run as root) the
// file system's immutable flag set on it as well. The files already in it stay writable in
// place, as in a folder the user may not write. IsSet() is false where neither could be done
// (then the folder is as it was).
#pragma once

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace testsupport {

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& folder) : m_folder(folder) {
        m_permissions = QFile::permissions(folder);
        if (!QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner))
            return;
        m_chmodded = true;
        if (::geteuid() != 0) {
            m_set = true;
            return;
        }
        // Root writes whatever the permissions say: the immutable flag binds root too.
        const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0) return;
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            m_immutable = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        m_set = m_immutable;
    }
    ~ReadOnlyFolder() { Release(); }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool IsSet() const { return m_set; }
    //! Makes the folder writable again (before the object ends).
    void Release() {
        if (m_immutable) {
            const int fd = ::open(QFile::encodeName(m_folder).constData(), O_RDONLY | O_DIRECTORY);
            if (fd >= 0) {
                int flags = 0;
                if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
                    flags &= ~FS_IMMUTABLE_FL;
                    ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
                }
                ::close(fd);
            }
            m_immutable = false;
        }
        if (m_chmodded) QFile::setPermissions(m_folder, m_permissions);
        m_chmodded = false;
        m_set = false;
    }

private:
    QString m_folder;
    QFileDevice::Permissions m_permissions;
    bool m_chmodded = false;
    bool m_immutable = false;
    bool m_set = false;
};

} // namespace testsupport
