#include "platform/profile.h"

#include "platform/file_handle.h"
#include "platform/safe_file_writer.h"
#include "platform/ui_text.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>
#include <vector>

#include <unistd.h>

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

std::mutex& ReportLock() {
    static std::mutex lock;
    return lock;
}

std::function<void(const QString&)>& WriteFailureReport() {
    static std::function<void(const QString&)> report;
    return report;
}

//! Why the profile file `file` could not be written, in the system's words: QSettings reports a
//! failed write without its reason. It writes a new file of `bytes` bytes or so beside the old
//! one and renames it into place, making the missing folders first. So the nearest folder there
//! is must take a new file, and a file there must take a write; and where both hold, the reason
//! is the one the system gives for a new file of that size in the file's folder (a full disk,
//! a quota): such a file is written there and dropped, never renamed into place.
QString WhyNotWritten(const QString& file, qint64 bytes) {
    QString folder = QFileInfo(file).absolutePath();
    const QString own = folder;
    while (!QFileInfo::exists(folder)) {
        const QString up = QFileInfo(folder).absolutePath();
        if (up == folder) break;
        folder = up;
    }
    // "/." makes a plain file where a folder should be fail as one.
    if (::access(QFile::encodeName(folder + QStringLiteral("/.")).constData(), W_OK | X_OK) != 0)
        return ErrnoString(errno);
    if (QFileInfo::exists(file) && ::access(QFile::encodeName(file).constData(), W_OK) != 0)
        return ErrnoString(errno);
    if (folder == own) {
        SafeFileWriter trial(file);
        const QByteArray zeros(static_cast<qsizetype>(std::min<qint64>(bytes, 1 << 16)), '\0');
        bool ok = trial.Open();
        for (qint64 left = std::max<qint64>(bytes, 1); ok && left > 0; left -= zeros.size())
            ok = trial.Write(zeros.constData(),
                             static_cast<std::size_t>(std::min<qint64>(left, zeros.size())));
        if (ok) ok = trial.Sync([](int64_t, int64_t) {});
        trial.Discard();
        if (!ok && !trial.ErrorString().isEmpty()) return trial.ErrorString();
    }
    return uilang::Text("The file could not be written");
}

} // namespace

struct HeldProfileWrites::Write {
    Profile* profile;
    QString section;
    QString key;
    std::optional<QVariant> value; // none: removed
};

namespace {

//! The writes this thread holds, while a HeldProfileWrites is open on it.
thread_local std::vector<HeldProfileWrites::Write>* t_held = nullptr;

//! The value this thread holds for a key of `profile`: none when it holds nothing for it, an
//! empty optional inside when it holds the key's removal.
std::optional<std::optional<QVariant>> HeldValue(const Profile* profile, const QString& section,
                                                 const QString& key) {
    if (!t_held) return std::nullopt;
    for (auto it = t_held->rbegin(); it != t_held->rend(); ++it)
        if (it->profile == profile && it->section == section && it->key == key) return it->value;
    return std::nullopt;
}

//! Holds a write when a hold is open on this thread; true when it did.
bool Held(Profile* profile, const QString& section, const QString& key,
          std::optional<QVariant> value) {
    if (!t_held) return false;
    t_held->push_back({profile, section, key, std::move(value)});
    return true;
}

int IntOf(const QVariant& value, int def) {
    bool ok = false;
    const int number = value.toString().trimmed().toInt(&ok);
    return ok ? number : def;
}

} // namespace

HeldProfileWrites::HeldProfileWrites() {
    if (t_held) return;
    t_held = new std::vector<Write>;
    m_outer = true;
}

HeldProfileWrites::~HeldProfileWrites() {
    if (!m_outer || !t_held) return;
    delete t_held;
    t_held = nullptr;
}

namespace {

void WriteAll(const std::vector<HeldProfileWrites::Write>& writes) {
    for (const HeldProfileWrites::Write& w : writes) {
        if (!w.value)
            w.profile->RemoveProfileValue(w.section, w.key);
        else if (w.value->userType() == QMetaType::QString)
            w.profile->WriteProfileString(w.section, w.key, w.value->toString());
        else
            w.profile->WriteProfileInt(w.section, w.key, w.value->toInt());
    }
}

} // namespace

void HeldProfileWrites::Keep() {
    if (!t_held) return;
    const std::unique_ptr<std::vector<Write>> writes(t_held);
    t_held = nullptr;
    WriteAll(*writes);
}

DialogProfileWrites::DialogProfileWrites() = default;

DialogProfileWrites::~DialogProfileWrites() = default;

bool DialogProfileWrites::Hold(const std::function<bool()>& choose) {
    HeldProfileWrites held;
    // What an earlier chooser of this dialog wrote is seen by this one (the folder it opens
    // in); inside another hold the writes are already that hold's.
    if (held.m_outer) t_held->swap(m_writes);
    const bool result = choose();
    if (held.m_outer && t_held) {
        m_writes.swap(*t_held);
        t_held->clear();
    }
    return result;
}

void DialogProfileWrites::Keep() {
    const std::vector<HeldProfileWrites::Write> writes = std::move(m_writes);
    m_writes.clear();
    WriteAll(writes);
}

Profile::Profile(const QString& iniPath) : m_path(iniPath), m_settings(OpenIni(iniPath)) {}

Profile::~Profile() = default; // QSettings writes pending changes when destroyed

int Profile::GetProfileInt(const QString& section, const QString& key, int def) const {
    if (const auto held = HeldValue(this, section, key)) return *held ? IntOf(**held, def) : def;
    std::lock_guard guard(m_lock);
    const QVariant value = m_settings->value(KeyPath(section, key));
    if (!value.isValid()) return def;
    return IntOf(value, def);
}

QString Profile::GetProfileString(const QString& section, const QString& key,
                                  const QString& def) const {
    if (const auto held = HeldValue(this, section, key)) return *held ? (*held)->toString() : def;
    std::lock_guard guard(m_lock);
    const QVariant value = m_settings->value(KeyPath(section, key));
    if (!value.isValid()) return def;
    // A hand-edited value with unquoted commas reads back as a list; give it back as written.
    if (value.userType() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

bool Profile::WriteProfileInt(const QString& section, const QString& key, int value) {
    return WriteValue(section, key, QVariant(value));
}

bool Profile::WriteProfileString(const QString& section, const QString& key, const QString& value) {
    return WriteValue(section, key, QVariant(value));
}

bool Profile::WriteValue(const QString& section, const QString& key, const QVariant& value) {
    if (Held(this, section, key, value)) return true;
    bool ok = false;
    {
        std::lock_guard guard(m_lock);
        m_settings->setValue(KeyPath(section, key), value);
        // Written at once, as a registry write is, so that a crash loses no setting and a
        // failure is reported to the caller.
        m_settings->sync();
        ok = Noted(KeyPath(section, key), value);
    }
    if (!ok) TellWriteFailure(KeyPath(section, key), value.toString());
    return ok;
}

bool Profile::RemoveProfileValue(const QString& section, const QString& key) {
    if (Held(this, section, key, std::nullopt)) return true;
    bool ok = false;
    {
        std::lock_guard guard(m_lock);
        m_known.erase(KeyPath(section, key));
        m_settings->remove(KeyPath(section, key));
        m_settings->sync();
        ok = m_settings->status() == QSettings::NoError;
    }
    if (!ok) TellWriteFailure(KeyPath(section, key), QString());
    return ok;
}

void Profile::TellWriteFailure(const QString& keyPath, const QString& value) {
    std::function<void(const QString&)> report;
    {
        std::lock_guard guard(ReportLock());
        report = WriteFailureReport();
    }
    QString path;
    bool first = false;
    {
        std::lock_guard guard(m_lock);
        path = m_settings->fileName();
        // The user hears of it once: a command's every setting would otherwise ask for its own
        // OK. A failure before the program listens is not counted as told.
        first = report && !std::exchange(m_failureTold, true);
    }
    qWarning("Profile: %s was not written to %s", qUtf8Printable(keyPath), qUtf8Printable(path));
    if (!first) return;
    report(uilang::Text("The settings could not be saved to %1: %2.\r\nChanged settings apply "
                        "until Marevo ends but are not kept for its next start.")
               .arg(path, WhyNotWritten(path, QFileInfo(path).size() + keyPath.toUtf8().size() +
                                                  value.toUtf8().size() + 2)));
}

void Profile::SetWriteFailureReport(std::function<void(const QString&)> report) {
    std::lock_guard guard(ReportLock());
    WriteFailureReport() = std::move(report);
}

bool Profile::Noted(const QString& keyPath, const QVariant& written) {
    // A value that did not reach the file counts as unknown, so the next save tries again.
    const bool ok = m_settings->status() == QSettings::NoError;
    if (ok)
        m_known[keyPath] = written;
    else
        m_known.erase(keyPath);
    return ok;
}

void Profile::NoteLoaded(const QString& section, const QString& key,
                         const QVariant& stored) const {
    const bool held = HeldValue(this, section, key).has_value();
    std::lock_guard guard(m_lock);
    // A value only held may never reach the file: its key counts as unknown.
    if (held)
        m_known.erase(KeyPath(section, key));
    else
        m_known[KeyPath(section, key)] = stored;
}

bool Profile::WriteIfChanged(const QString& section, const QString& key, const QVariant& stored) {
    if (const auto held = HeldValue(this, section, key)) {
        if (*held && **held == stored) return true;
    } else {
        std::lock_guard guard(m_lock);
        const auto known = m_known.find(KeyPath(section, key));
        if (known != m_known.end() && known->second == stored) return true;
    }
    return stored.userType() == QMetaType::QString
               ? WriteProfileString(section, key, stored.toString())
               : WriteProfileInt(section, key, stored.toInt());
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
    m_known.clear();
    // Another file: its first failure is told again.
    m_failureTold = false;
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
