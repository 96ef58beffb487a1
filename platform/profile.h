// The program's profile: integer and string values by section and key, kept in an INI file
// (organisation "Orvantis Inc", application "Marevo"). The program's own values live in the
// section "Version 1.0". Tests point the profile at a temporary file.
#pragma once

#include <QString>
#include <memory>
#include <mutex>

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
    QString FilePath() const;

    //! The user's profile file (per-user configuration folder), unless overridden.
    static QString DefaultPath();
    //! Points the application profile at another file (tests); an empty path restores the default.
    static void SetDefaultPath(const QString& iniPath);
    //! The application-wide profile at DefaultPath(); recreated when the path changes.
    static Profile& App();

private:
    //! Re-points this profile at another file, writing out the old one first.
    void Reopen(const QString& iniPath);

    // QSettings is reentrant but not thread-safe; workers and the UI thread share App().
    mutable std::mutex m_lock;
    QString m_path; // as given, to notice a changed default path
    std::unique_ptr<QSettings> m_settings;
};

} // namespace platform
