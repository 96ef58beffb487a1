// One folder's entries with the attributes, times and sizes the program's file lists keep:
// names matched case-insensitively against a shell pattern, "." and ".." left out.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace platform {

// Attribute bits of a listed entry.
enum : uint32_t {
    kAttrReadOnly = 0x01,
    kAttrHidden = 0x02, //!< a name that begins with a dot
    kAttrDirectory = 0x10,
    kAttrNormal = 0x80, //!< none of the others
};

//! Seconds and nanoseconds since 1970 as 100-ns units since 1601.
uint64_t UnixToFileTime(int64_t seconds, uint32_t nanoseconds);

struct DirEntry {
    QString name;            //!< the name alone
    bool isFolder = false;   //!< a folder (a symbolic link to one is not listed)
    uint32_t attributes = 0; //!< kAttr* bits
    uint64_t created = 0;    //!< birth time, else the last status change, as a file time
    uint64_t written = 0;    //!< last modification, as a file time
    uint64_t size = 0;       //!< bytes (0 for a folder)
};

//! Appends the entries of `folder` whose names match `pattern` ("*.*" matches every name, as
//! "*" does), in the order the file system returns them. Symbolic links to folders are left
//! out, so a walk over the listing never follows them. False when the folder cannot be read.
bool ListFolder(const QString& folder, const QString& pattern, std::vector<DirEntry>* out);

} // namespace platform
