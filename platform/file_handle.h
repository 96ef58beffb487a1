// An owned POSIX file descriptor: the backing file of a loading archive.
#pragma once

#include <QString>

namespace platform {

class FileHandle {
public:
    FileHandle() = default;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    FileHandle(FileHandle&& other) noexcept;
    FileHandle& operator=(FileHandle&& other) noexcept;
    ~FileHandle();

    //! Opens an existing file for reading; on failure IsOpen() is false and ErrorString() says why.
    static FileHandle OpenForReading(const QString& path);

    bool IsOpen() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }
    QString ErrorString() const { return m_error; }
    //! The system's error number of the failed open (0 when none failed).
    int ErrorNumber() const { return m_errno; }
    //! Closes the descriptor; false (with ErrorString()) when the system reports an error.
    bool Close();

private:
    int m_fd = -1;
    int m_errno = 0;
    QString m_error;
};

//! The text of an errno value.
QString ErrnoString(int err);

} // namespace platform
