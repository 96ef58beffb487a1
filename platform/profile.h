// The program's profile: integer and string values by section and key, kept in an INI file
// (organisation "Orvantis Inc", application "Marevo"). The program's own values live in the
// section "Version 1.0". Tests point the profile at a temporary file.
#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class QSettings;

namespace platform {

inline constexpr const char* kProgramSection = "Version 1.0";

class Profile {
public:
    //! A profile kept in the given INI file.
    explicit Profile(const QString& iniPath);
    ~Profile();
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;

    //! The stored value, or def when the key is missing or not a number.
    int GetProfileInt(const QString& section, const QString& key, int def) const;
    QString GetProfileString(const QString& section, const QString& key, const QString& def) const;
    //! Returns false when the value could not be written.
    bool WriteProfileInt(const QString& section, const QString& key, int value);
    bool WriteProfileString(const QString& section, const QString& key, const QString& value);
    //! Removes the value (a secret that must not stay in the file); false when not written.
    bool RemoveProfileValue(const QString& section, const QString& key);
    //! Writes pending changes to the file.
    void Flush();

    // A settings table's side. The profile remembers each value as this program last loaded it
    // through a table or wrote it, so that a save writes only the values this copy changed and
    // another running copy keeps its own changes to the others.
    //! Notes a value a settings table loaded (in its stored form: an int or a string).
    void NoteLoaded(const QString& section, const QString& key, const QVariant& stored) const;
    //! Writes the value (an int or a string) unless it is the one last loaded or written under
    //! the key here; false when a write failed.
    bool WriteIfChanged(const QString& section, const QString& key, const QVariant& stored);
    QString FilePath() const;

    //! The user's profile file (per-user configuration folder), unless overridden.
    static QString DefaultPath();
    //! Points the application profile at another file (tests); an empty path restores the default.
    static void SetDefaultPath(const QString& iniPath);
    //! The application-wide profile at DefaultPath(); recreated when the path changes.
    static Profile& App();
    //! Where a profile tells the first of its writes (a value written, written if changed,
    //! removed or kept from a hold) that did not reach the file: a message naming the file and
    //! why, once for the profile's file; later failures are logged only. Called on the thread
    //! that wrote, outside the profile's lock (the program posts it to the user-interface thread
    //! and shows it there). None (the default, and in tests): logged only.
    static void SetWriteFailureReport(std::function<void(const QString& message)> report);

private:
    //! Re-points this profile at another file, writing out the old one first.
    void Reopen(const QString& iniPath);
    //! After a write under the lock: notes the value written when it reached the file; false
    //! when it did not.
    bool Noted(const QString& keyPath, const QVariant& written);
    //! Writes an int or a string value at once (or holds it), telling a failure.
    bool WriteValue(const QString& section, const QString& key, const QVariant& value);
    //! After a write of `value` (empty: a removal) that did not reach the file (outside the
    //! lock): logs it, and the first time tells the report (SetWriteFailureReport) which file
    //! and why.
    void TellWriteFailure(const QString& keyPath, const QString& value);

    // QSettings is reentrant but not thread-safe; workers and the UI thread share App().
    mutable std::mutex m_lock;
    QString m_path; // as given, to notice a changed default path
    std::unique_ptr<QSettings> m_settings;
    //! Each value as last loaded through a table or written here, by its key path.
    mutable std::map<QString, QVariant> m_known;
    //! A failed write was told (the next ones are only logged).
    bool m_failureTold = false;
};

//! Holds the profile writes this thread makes while it lives, for a command that asks more than
//! one question: what its chooser remembers (folder, type) and what its options store are
//! written when the command goes through (Keep), right before it writes, and dropped when it
//! ends before, so that a command cancelled at any of its questions leaves the profile's bytes
//! as they were. Reads on this thread see the held values meanwhile; other threads neither see
//! nor hold them. A hold opened while another is open adds to that one: its Keep keeps what
//! both hold (the command goes through, wherever that is decided), its end drops nothing.
class HeldProfileWrites {
public:
    HeldProfileWrites();
    ~HeldProfileWrites();
    HeldProfileWrites(const HeldProfileWrites&) = delete;
    HeldProfileWrites& operator=(const HeldProfileWrites&) = delete;
    //! The command goes through: what this thread holds is written, in its order, and later
    //! writes go straight to their profiles.
    void Keep();

    struct Write;

private:
    friend class DialogProfileWrites;
    bool m_outer = false;
};

//! The profile writes a dialog's own choosers make while it is open (a Browse button's folder,
//! the type offered), kept until the dialog is accepted: Cancel, Escape and the close box leave
//! the profile's bytes as they were. Only what runs inside Hold is held, not what timers and
//! other windows write meanwhile. In a command's hold (a dialog asked part way through a
//! command) the writes join that hold instead, which the command keeps or drops.
class DialogProfileWrites {
public:
    DialogProfileWrites();
    ~DialogProfileWrites(); // drops what it holds
    DialogProfileWrites(const DialogProfileWrites&) = delete;
    DialogProfileWrites& operator=(const DialogProfileWrites&) = delete;
    //! Runs `choose` (a chooser and what its answer stores) and holds the profile writes it
    //! makes on this thread; gives back what `choose` returned.
    bool Hold(const std::function<bool()>& choose);
    //! The dialog is accepted: what it holds is written, in its order.
    void Keep();

private:
    std::vector<HeldProfileWrites::Write> m_writes;
};

} // namespace platform
