// Writes a file so that the target is either its old self or the complete new content:
// the data goes to a temporary file beside the target, which replaces it on Commit(). A target
// that is a symbolic link is written where the link points: the link stays a link.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace platform {

//! Length of the name of a temporary file beside a target: the program's mark, ".tmp-" and
//! random letters, well within any file system's limit on a name.
inline constexpr int kTemporaryNameLength = 15;
//! A name for a temporary file in `folder`: short and random ("<folder>/mv.tmp-XXXXXXXX"),
//! whatever the length of the target's name, which may be as long as a name can be.
QString TemporaryName(const QString& folder);

//! The file a write of `path` replaces: `path`, or where a symbolic link there points (through a
//! chain of links; a relative one read from the link's folder; a link to nothing names the file
//! to be made). Every writer that renames a finished file into place renames it over this, so
//! that a link stays a link and the file it points to takes the new content.
QString WriteTargetOf(const QString& path);

class SafeFileWriter {
public:
    explicit SafeFileWriter(QString targetPath);
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;
    //! Removes the temporary file unless it was committed.
    ~SafeFileWriter();

    //! Creates the temporary file in the target's folder under a short name of its own
    //! (TemporaryName), so that a target whose name is as long as the file system allows can
    //! be written too. False, with ErrorString() (the system's reason), when it cannot be.
    bool Open();
    //! Writes all of `size` bytes to the temporary file; false, with ErrorString() (the
    //! system's reason: "No space left on device"), when a write failed.
    bool Write(const void* data, std::size_t size);
    bool Write(const QByteArray& bytes) {
        return Write(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
    //! Descriptor of the temporary file, -1 when not open.
    int Fd() const { return m_fd; }
    QString TargetPath() const { return m_target; }
    //! The file Commit() replaces: the target, or the file a symbolic link there points to
    //! (followed through a chain of links when Open() ran).
    QString WritePath() const { return m_writePath.isEmpty() ? m_target : m_writePath; }
    QString TempPath() const { return m_temp; }

    //! Writes what the temporary file holds out to the disk a piece of `pieceBytes` at a time,
    //! calling `between(bytes on disk, file size)` on the calling thread after each piece: a
    //! large file's flush, which is otherwise all of Commit's time (half a second a gigabyte),
    //! leaves the caller's window drawn meanwhile, and Commit's own sync has little left to do.
    //! The target is not touched. False, with ErrorString() (the system's reason), when the data
    //! could not be written: nothing is renamed then, and Commit is not to follow. On a file
    //! system that cannot flush a part of a file, true at once, and Commit flushes it all.
    bool Sync(const std::function<void(int64_t, int64_t)>& between,
              int64_t pieceBytes = int64_t(32) << 20);
    //! Syncs and closes the temporary file and renames it over the target. On failure the
    //! temporary file is removed, the target is left as it was, and ErrorString() says why.
    //! Flush (close) any archive writing to Fd() first.
    bool Commit();
    //! Drops the temporary file; the target stays untouched.
    void Discard();

    QString ErrorString() const { return m_error; }

private:
    QString m_target;
    QString m_writePath; //!< m_target with its symbolic links followed, taken by Open()
    QString m_temp;
    int m_fd = -1;
    bool m_committed = false;
    QString m_error;
};

} // namespace platform
