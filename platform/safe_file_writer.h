// Writes a file so that the target is either its old self or the complete new content:
// the data goes to a temporary file beside the target, which replaces it on Commit().
#pragma once

#include <QString>

namespace platform {

class SafeFileWriter {
public:
    explicit SafeFileWriter(QString targetPath);
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;
    //! Removes the temporary file unless it was committed.
    ~SafeFileWriter();

    //! Creates the temporary file (target + ".tmp-" + random letters) in the target's folder.
    bool Open();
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
