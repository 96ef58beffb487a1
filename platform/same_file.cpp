/*
 * Decides whether two paths mean one file, by device and inode where both can be asked and by
 * resolved path otherwise.
 */
#include "platform/same_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace platform {

namespace {

//! The device and inode of an existing file (links followed); false when it cannot be asked.
bool FileIdentity(const QString& path, dev_t* device, ino_t* inode) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return false;
    *device = st.st_dev;
    *inode = st.st_ino;
    return true;
}

} // namespace

QString RealPath(const QString& path) {
    const QFileInfo info(path);
    const QString real = info.canonicalFilePath();
    // canonicalFilePath is empty for a missing file, so only its folder is resolved and the name
    // is appended.
    if (!real.isEmpty()) return real;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (!folder.isEmpty()) return QDir(folder).filePath(info.fileName());
    return QDir::cleanPath(info.absoluteFilePath());
}

bool SameFile(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty()) return false;
    dev_t deviceA = 0, deviceB = 0;
    ino_t inodeA = 0, inodeB = 0;
    const bool existA = FileIdentity(a, &deviceA, &inodeA);
    const bool existB = FileIdentity(b, &deviceB, &inodeB);
    // Inode numbers are unique only within one device, so both values must match.
    if (existA && existB) return deviceA == deviceB && inodeA == inodeB;
    // Reached when at least one file cannot be asked; equal strings spare the path resolution.
    return a == b || RealPath(a) == RealPath(b);
}

} // namespace platform
