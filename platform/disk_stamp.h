// What a file on disk was when the program last read or wrote it: its size, its modification
// time to the nanosecond and its identity (device and inode). A writer that writes back to the
// file it read compares the stamp first: a file another program (or another running copy of this
// one) changed or replaced since then is not written over unasked.
#pragma once

#include "platform/prompts.h"

#include <QString>

#include <cstdint>
#include <functional>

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

//! The first sentence of the question before a file changed on disk since it was read or
//! written here is written over: what happened, for a file the program read and for one it only
//! wrote (the auto-save file) alike.
QString ChangedOnDiskNotice(const QString& path);
//! The question before a file changed on disk since the stamp was taken is written over by a
//! whole new version of it: ChangedOnDiskNotice, then the offer to overwrite it.
QString ChangedOnDiskQuestion(const QString& path);

//! The buttons of the changed-on-disk question: Yes overwrites, No (the default, so that Enter
//! keeps the other version) writes nothing.
inline constexpr unsigned kChangedOnDiskQuestionType = MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2;

//! What a write back relies on in the file it read earlier (see GuardWriteBack).
struct WriteBackRules {
    //! The changed-on-disk question, offering only what the write can do; empty:
    //! ChangedOnDiskQuestion(path), a whole new version.
    QString question;
    //! The path is the writer's own (its document's file): an existing file there that was never
    //! stamped under this name was not read here and counts as changed.
    bool ownPath = false;
    //! Set: a file gone since the stamp is not made again; this message (naming it) is shown
    //! and nothing is written. Empty: a gone file is written anew (nothing to lose).
    QString goneMessage;
    //! "Still that file" for what the write relies on, run on the file as it is now after the
    //! question (`changed`: it differs from the stamp): empty when the file can take the write,
    //! else the message that names it and says why nothing is written (shown as it is).
    std::function<QString(const QString& path, bool changed)> stillThatFile;
    //! A writer that takes a changed file into what it writes rather than asking about it (the
    //! waypoint store merges another copy's whole store): reads the file at `path` and returns
    //! its stamp as read when it took it in; the guard then compares the file with that stamp
    //! as with the one read first. No stamp: the file cannot be taken in, and `question` may be
    //! set to the question about it (saying why), asked instead of the rules' one.
    std::function<DiskStamp(const QString& path, QString* question)> takeIn;
};

//! The write-back guard: whether a write of `path`, read (or last written) here as `stamp`,
//! may go ahead. Called after every other question of the command, right before the write, so
//! that no question stands between its check and the write. In turn:
//! - not the stamped file (another name, for which the chooser asked): yes, unless it is the
//!   writer's own path (rules.ownPath) and a file is there;
//! - gone since: yes, or with rules.goneMessage that message and no;
//! - changed since: rules.takeIn first (a file taken in is compared again from its new stamp),
//!   then rules.stillThatFile (a file that cannot take the write is named, not asked about),
//!   then the question (Yes goes on, No writes nothing, the other version kept);
//! - after a question, the file is compared with what it was when asked: one changed again
//!   meanwhile is taken through all of this once more, so that it is never written over
//!   unasked;
//! - last, rules.stillThatFile on the file as it is now: a refusal is shown and nothing written.
bool GuardWriteBack(Prompts& prompts, const DiskStamp& stamp, const QString& path,
                    const WriteBackRules& rules = {});

//! GuardWriteBack without rules: a whole new version of a file, a gone file written anew.
bool ConfirmWriteBack(Prompts& prompts, const DiskStamp& stamp, const QString& path);

} // namespace platform
