#include "platform/profile.h"

#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

namespace platform {

namespace {

std::mutex& DefaultPathLock() {
    static std::mutex lock;
    return lock;
}

QString& DefaultPathOverride() {
    static QString path;
    return path;
}

QString KeyPath(const QString& section, const QString& key) {
    // QSettings escapes each level on its own, so a section such as "Version 1.0" comes back
    // unchanged; only '/' would split a name into levels.
    return section + QLatin1Char('/') + key;
}

std::unique_ptr<QSettings> OpenIni(const QString& iniPath) {
    return std::make_unique<QSettings>(iniPath, QSettings::IniFormat);
}

} // namespace

Profile::Profile(const QString& iniPath) : m_path(iniPath), m_settings(OpenIni(iniPath)) {}

Profile::~Profile() = default; // QSettings writes pending changes when destroyed

int Profile::GetProfileInt(const QString& section, const QString& key, int def) const {
    std::lock_guard guard(m_lock);
    const QVariant value = m_settings->value(KeyPath(section, key));
    if (!value.isValid()) return def;
    bool ok = false;
    const int number = value.toString().trimmed().toInt(&ok);
    return ok ? number : def;
}

QString Profile::GetProfileString(const QString& section, const QString& key,
                                  const QString& def) const {
    std::lock_guard guard(m_lock);
    const QVariant value = m_settings->value(KeyPath(section, key));
    if (!value.isValid()) return def;
    // A hand-edited value with unquoted commas reads back as a list; give it back as written.
    if (value.userType() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

bool Profile::WriteProfileInt(const QString& section, const QString& key, int value) {
    std::lock_guard guard(m_lock);
    m_settings->setValue(KeyPath(section, key), value);
    // Written at once, as a registry write is, so that a crash loses no setting and a failure
    // is reported to the caller.
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

bool Profile::WriteProfileString(const QString& section, const QString& key, const QString& value) {
    std::lock_guard guard(m_lock);
    m_settings->setValue(KeyPath(section, key), value);
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

bool Profile::RemoveProfileValue(const QString& section, const QString& key) {
    std::lock_guard guard(m_lock);
    m_settings->remove(KeyPath(section, key));
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

void Profile::Flush() {
    std::lock_guard guard(m_lock);
    m_settings->sync();
}

QString Profile::FilePath() const {
    std::lock_guard guard(m_lock);
    return m_settings->fileName();
}

void Profile::Reopen(const QString& iniPath) {
    std::lock_guard guard(m_lock);
    if (m_path == iniPath) return;
    m_settings->sync();
    m_settings = OpenIni(iniPath);
    m_path = iniPath;
}

QString Profile::DefaultPath() {
    {
        std::lock_guard guard(DefaultPathLock());
        if (!DefaultPathOverride().isEmpty()) return DefaultPathOverride();
    }
    // Where QSettings(IniFormat, UserScope, "Orvantis Inc", "Marevo") keeps it: ~/.config/...
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Orvantis Inc/Marevo.ini");
}

void Profile::SetDefaultPath(const QString& iniPath) {
    std::lock_guard guard(DefaultPathLock());
    DefaultPathOverride() = iniPath;
}

Profile& Profile::App() {
    // One object for the whole run, so references held by callers stay valid; it follows a
    // changed default path by reopening its file.
    static Profile app(DefaultPath());
    app.Reopen(DefaultPath());
    return app;
}

} // namespace platform
