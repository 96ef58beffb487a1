/*
 * Converts a byte-string path to a Qt string and opens it read-only.
 */
#include "scenovar/data/source_files.h"

#include <QFile>

namespace scenovar {

platform::FileHandle OpenSourceFile(const std::string& path) {
    return platform::FileHandle::OpenForReading(QFile::decodeName(path.c_str()));
}

} // namespace scenovar
