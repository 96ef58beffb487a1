// The output file of every exporter: a storing archive over a temporary file beside the
// target, which replaces the target only when the whole file was written.
#pragma once

#include "platform/archive.h"
#include "platform/safe_file_writer.h"

#include <QString>
#include <optional>

class ExportFile {
public:
    explicit ExportFile(const QString& targetPath);
    ExportFile(const ExportFile&) = delete;
    ExportFile& operator=(const ExportFile&) = delete;
    //! Drops the temporary file unless it was committed; the target stays as it was.
    ~ExportFile();

    //! Creates the temporary file and the archive over it; false with ErrorText() on failure.
    bool Open();
    bool IsOpen() const { return m_archive.has_value(); }
    //! The storing archive; only while open.
    CArchive& Archive() { return *m_archive; }

    //! Flushes the archive and puts the file in place of the target; false with ErrorText()
    //! when any write failed, the target then being left as it was.
    bool Commit();
    //! Drops what was written; the target stays as it was.
    void Discard();

    QString TargetPath() const { return m_writer.TargetPath(); }
    //! Why the file could not be written, naming the target; empty when nothing failed.
    QString ErrorText() const { return m_error; }

private:
    void Fail(const QString& reason);

    platform::SafeFileWriter m_writer;
    std::optional<CArchive> m_archive;
    QString m_error;
};
