/*
 * Builds an output file in a temporary file and swaps it in for the target on Commit. The archive
 * writes through the writer's descriptor, so it is closed and reset before the writer commits or
 * discards.
 */
#include "export/export_file.h"

#include "platform/ui_text.h"

ExportFile::ExportFile(const QString& targetPath) : m_writer(targetPath) {}

ExportFile::~ExportFile() {
    Discard();
}

bool ExportFile::Open() {
    Discard();
    m_error.clear();
    if (!m_writer.Open()) {
        Fail(m_writer.ErrorString());
        return false;
    }
    m_archive.emplace(m_writer.Fd(), CArchive::store);
    return true;
}

bool ExportFile::Commit() {
    if (!m_archive) {
        // A reason left by a failed Open is kept; the general text serves a Commit that no Open
        // came before.
        if (m_error.isEmpty()) Fail(uilang::Text("the file was not opened"));
        return false;
    }
    try {
        // Closing flushes the buffer, so a full disk may first show here.
        m_archive->Close();
    } catch (const CArchiveException& e) {
        Fail(QString::fromLocal8Bit(e.Reason().c_str()));
        Discard();
        return false;
    }
    m_archive.reset();
    if (!m_writer.Commit()) {
        Fail(m_writer.ErrorString());
        return false;
    }
    return true;
}

void ExportFile::Discard() {
    if (m_archive) {
        // Closing puts the buffered bytes into the temporary file, which is removed next.
        try {
            m_archive->Close();
        } catch (const CArchiveException&) {}
        m_archive.reset();
    }
    m_writer.Discard();
}

void ExportFile::Fail(const QString& reason) {
    m_error = uilang::Text("Cannot write the file %1: %2").arg(m_writer.TargetPath(), reason);
}
