/*
 * Wraps a POSIX file descriptor so that one object owns it at a time: moves hand it over, and the
 * destructor and move assignment release it through Close.
 */
#include "platform/file_handle.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

QString ErrnoString(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

FileHandle::FileHandle(FileHandle&& other) noexcept
    : m_fd(other.m_fd), m_errno(other.m_errno), m_error(std::move(other.m_error)) {
    other.m_fd = -1;
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        Close();
        m_fd = other.m_fd;
        m_errno = other.m_errno;
        m_error = std::move(other.m_error);
        other.m_fd = -1;
    }
    return *this;
}

FileHandle::~FileHandle() {
    Close();
}

FileHandle FileHandle::OpenForReading(const QString& path) {
    FileHandle f;
    const QByteArray name = QFile::encodeName(path);
    do {
        f.m_fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    } while (f.m_fd < 0 && errno == EINTR);
    if (f.m_fd < 0) {
        // Saved before ErrnoString runs, since library calls made there may change errno.
        f.m_errno = errno;
        f.m_error = ErrnoString(f.m_errno);
    }
    return f;
}

bool FileHandle::Close() {
    if (m_fd < 0) return true;
    const int rc = ::close(m_fd);
    // Cleared whatever close returned, so the destructor cannot close a number the system may have
    // given to another file. EINTR counts as closed, because Linux has released the descriptor by
    // then.
    m_fd = -1;
    if (rc != 0 && errno != EINTR) {
        m_error = ErrnoString(errno);
        return false;
    }
    return true;
}

} // namespace platform
