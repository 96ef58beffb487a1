// Writes a file so that the target is either its old self or the complete new content:
// the data goes to a temporary file beside the target, which replaces it on Commit().
#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>

namespace platform {

//! Length of the name of a temporary file beside a target: the program's mark, ".tmp-" and
//! random letters, well within any file system's limit on a name.
inline constexpr int kTemporaryNameLength = 15;
//! A name for a temporary file in `folder`: short and random ("<folder>/mv.tmp-XXXXXXXX"),
//! whatever the length of the target's name, which may be as long as a name can be.
QString TemporaryName(const QString& folder);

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
    QString TempPath() const { return m_temp; }

    //! Syncs and closes the temporary file and renames it over the target. On failure the
    //! temporary file is removed, the target is left as it was, and ErrorString() says why.
    //! Flush (close) any archive writing to Fd() first.
    bool Commit();
    //! Drops the temporary file; the target stays untouched.
    void Discard();

    QString ErrorString() const { return m_error; }

private:
    QString m_target;
    QString m_temp;
    int m_fd = -1;
    bool m_committed = false;
    QString m_error;
};

} // namespace platform
