// What a file on disk was when the program last read or wrote it: its size, its modification
// time to the nanosecond and its identity (device and inode). A writer that writes back to the
// file it read compares the stamp first: a file another program (or another running copy of this
// one) changed or replaced since then is not written over unasked.
#pragma once

#include "platform/prompts.h"

#include <QString>

#include <cstdint>

struct stat;

namespace platform {

class Prompts;

class DiskStamp {
public:
    //! No stamp: nothing was read from or written to any file yet.
    DiskStamp() = default;
    //! The file at `path` as it is now; a missing file is stamped as missing.
    static DiskStamp Of(const QString& path);
    //! The file open on `fd` (read from, or just written and about to be renamed to `path`),
    //! under the name `path`. Without a usable descriptor, the file at `path` as it is now.
    static DiskStamp OfOpenFile(int fd, const QString& path);

    bool Taken() const { return m_taken; }
    //! The file existed when stamped.
    bool Existed() const { return m_exists; }
    const QString& Path() const { return m_path; }
    //! The stamp was taken of the file `path` names.
    bool IsOf(const QString& path) const;
    //! The file at Path() is still the one stamped (or still missing). False for no stamp.
    bool Unchanged() const;

    bool operator==(const DiskStamp& o) const;
    bool operator!=(const DiskStamp& o) const { return !(*this == o); }

private:
    //! The existing file `path` as `st` describes it.
    static DiskStamp OfStat(const QString& path, const struct ::stat& st);

    QString m_path;
    bool m_taken = false;
    bool m_exists = false;
    int64_t m_size = 0;
    int64_t m_seconds = 0;
    int64_t m_nanoseconds = 0;
    uint64_t m_device = 0;
    uint64_t m_inode = 0;
};

//! The question before a file that changed on disk since `stamp` was taken is written over.
QString ChangedOnDiskQuestion(const QString& path);

//! The buttons of the changed-on-disk question: Yes overwrites, No (the default, so that Enter
//! keeps the other version) writes nothing.
inline constexpr unsigned kChangedOnDiskQuestionType = MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2;

//! Whether a write of `path` may go ahead: yes when `path` is not the stamped file (another
//! name, for which the chooser asked), when the file is unchanged since the stamp, or when it is
//! gone (nothing to lose); otherwise the user is asked (Yes overwrites; No keeps the other
//! version and nothing is written).
bool ConfirmWriteBack(Prompts& prompts, const DiskStamp& stamp, const QString& path);

} // namespace platform
