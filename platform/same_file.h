// Whether two paths name one file: the one rule every "is this the same file?" question of the
// program follows (a window holding a file, a writer about to replace one, a save onto the
// file a document came from).
#pragma once

#include <QString>

namespace platform {

//! Two paths name one file: when both files exist, the same device and inode, so that links,
//! hard links and ".." all count; otherwise the same real path, the folder's links resolved and
//! the name kept as written (a file that does not exist yet is one with another path to the
//! same place). An empty path names no file.
bool SameFile(const QString& a, const QString& b);

//! The real path `SameFile` compares when a file does not exist: the canonical path of an
//! existing file; else the canonical path of its folder (when that exists) with the file name,
//! else the cleaned absolute path.
QString RealPath(const QString& path);

} // namespace platform
