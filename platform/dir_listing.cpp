/*
 * Lists a folder's entries whose names match a wildcard pattern, turning Unix status data into
 * attribute flags and file times. ListFolder reads names one by one, filters them before the
 * costlier status query, and has EntryStatus resolve links relative to the open directory. Results
 * are appended to the caller's vector in readdir order, unsorted, without clearing it.
 */
#include "platform/dir_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include <cstring>
#include <memory>

namespace platform {

namespace {

// 1970-01-01 counted in 100 ns ticks since 1601-01-01.
constexpr uint64_t kUnixEpochAsFileTime = 116444736000000000ull;

struct DirCloser {
    void operator()(DIR* d) const { ::closedir(d); }
};

// The entry's status, following a link to a file; false for a link to a folder, a dangling
// link or an entry that vanished meanwhile.
bool EntryStatus(int dirFd, const char* name, struct statx* st) {
    const unsigned mask =
        STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_MTIME | STATX_CTIME | STATX_BTIME;
    if (::statx(dirFd, name, AT_SYMLINK_NOFOLLOW, mask, st) != 0) return false;
    if (!S_ISLNK(st->stx_mode)) return true;
    // Flags of 0 follow the link, so size, mode and times come from the target while the listed
    // name stays the link's.
    if (::statx(dirFd, name, 0, mask, st) != 0) return false;
    return !S_ISDIR(st->stx_mode);
}

} // namespace

uint64_t UnixToFileTime(int64_t seconds, uint32_t nanoseconds) {
    // 1 s and 250 ns give 10000002 ticks plus the epoch. Seconds before 1970 also work: the
    // negative sum wraps as unsigned and the addition wraps it back.
    return static_cast<uint64_t>(seconds * 10000000 + nanoseconds / 100) + kUnixEpochAsFileTime;
}

bool ListFolder(const QString& folder, const QString& pattern, std::vector<DirEntry>* out) {
    const QByteArray path = QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder);
    std::unique_ptr<DIR, DirCloser> dir(::opendir(path.constData()));
    if (!dir) return false;
    // fnmatch would demand a literal dot for "*.*", dropping names such as "Makefile".
    const QByteArray glob =
        QFile::encodeName(pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
    // The descriptor belongs to the DIR and closes with it.
    const int dirFd = ::dirfd(dir.get());
    while (const dirent* e = ::readdir(dir.get())) {
        const char* name = e->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        if (::fnmatch(glob.constData(), name, FNM_CASEFOLD) != 0) continue;
        struct statx st {};
        if (!EntryStatus(dirFd, name, &st)) continue;
        DirEntry entry;
        entry.name = QFile::decodeName(name);
        entry.isFolder = S_ISDIR(st.stx_mode);
        if (entry.isFolder) entry.attributes |= kAttrDirectory;
        // Read-only means nobody has a write bit: 0444 qualifies, 0644 doesn't.
        if ((st.stx_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) entry.attributes |= kAttrReadOnly;
        if (name[0] == '.') entry.attributes |= kAttrHidden;
        if (entry.attributes == 0) entry.attributes = kAttrNormal;
        // Not every file system records a birth time; stx_mask tells whether it was filled in.
        const statx_timestamp& born = (st.stx_mask & STATX_BTIME) ? st.stx_btime : st.stx_ctime;
        entry.created = UnixToFileTime(born.tv_sec, born.tv_nsec);
        entry.written = UnixToFileTime(st.stx_mtime.tv_sec, st.stx_mtime.tv_nsec);
        entry.size = entry.isFolder ? 0 : st.stx_size;
        out->push_back(std::move(entry));
    }
    return true;
}

} // namespace platform
