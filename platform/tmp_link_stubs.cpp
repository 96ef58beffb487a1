// TEMPORARY link stubs: minimal definitions of the platform services the chart view uses, so
// that its tests link before the platform layer is merged. Delete this file at that merge.
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "platform/prompts.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <chrono>

namespace platform {

// --- Profile -------------------------------------------------------------------------------

Profile::Profile(const QString& iniPath) : m_settings(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)) {}
Profile::~Profile() = default;

// The entry is read as text and parsed as a decimal number. A missing key gives `def`, and so does
// text that is no whole number or does not fit an int: "12" gives 12, "12px" gives `def`.
int Profile::GetProfileInt(const QString& section, const QString& key, int def) const
{
    const QVariant v = m_settings->value(section + QLatin1Char('/') + key);
    if (!v.isValid())
        return def;
    bool ok = false;
    const int value = v.toString().toInt(&ok);
    return ok ? value : def;
}

QString Profile::GetProfileString(const QString& section, const QString& key, const QString& def) const
{
    const QVariant v = m_settings->value(section + QLatin1Char('/') + key);
    return v.isValid() ? v.toString() : def;
}

bool Profile::WriteProfileInt(const QString& section, const QString& key, int value)
{
    // Stored as decimal text, the form GetProfileInt parses back.
    m_settings->setValue(section + QLatin1Char('/') + key, QString::number(value));
    return true;
}

bool Profile::WriteProfileString(const QString& section, const QString& key, const QString& value)
{
    m_settings->setValue(section + QLatin1Char('/') + key, value);
    return true;
}

// QSettings may hold written values in memory for a while; sync writes them to the file now and
// takes in changes made to it by others.
void Profile::Flush() { m_settings->sync(); }
QString Profile::FilePath() const { return m_settings->fileName(); }

// --- Clock ---------------------------------------------------------------------------------

uint32_t Clock::TickCount() const
{
    using namespace std::chrono;
    // Milliseconds from an arbitrary start, so only differences mean something. The 32-bit count
    // wraps after about 49.7 days; unsigned subtraction of two ticks stays right across one wrap.
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

int32_t Clock::Now() const
{
    using namespace std::chrono;
    return static_cast<int32_t>(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
}

namespace {
Clock* g_clock = nullptr;
QString g_dataFolder;
} // namespace

Clock& Clock::System()
{
    // Built at the first call and kept as the fallback. A clock given to SetSystem takes
    // precedence; it is not owned here, so it must outlive its use, and SetSystem(nullptr) brings
    // this one back.
    static Clock real;
    return g_clock ? *g_clock : real;
}

void Clock::SetSystem(Clock* clock) { g_clock = clock; }

// --- Scripted prompts ----------------------------------------------------------------------

int ScriptedPrompts::MessageBox(const QString& text, const QString& caption, unsigned type)
{
    // Recorded before an answer is looked for, so a prompt that finds the queue empty and gets
    // IDCANCEL is still listed.
    m_shown.push_back({text, caption, type});
    if (m_answers.empty())
        return IDCANCEL;
    const int id = m_answers.front();
    m_answers.pop_front();
    return id;
}

// The three file and folder dialogs draw on this one queue, so paths must be queued in the order
// the dialogs open, whatever their kind.
bool ScriptedPrompts::NextPath(QString* path, const QString& title)
{
    m_titles.push_back(title);
    if (m_paths.empty())
        return false;
    const QString next = m_paths.front();
    m_paths.pop_front();
    // An empty entry plays a cancelled dialog: it is used up, but `*path` keeps its old value.
    if (next.isEmpty())
        return false;
    *path = next;
    return true;
}

bool ScriptedPrompts::OpenFile(QString* path, const QString& title, const QString&, const QString&)
{
    return NextPath(path, title);
}

bool ScriptedPrompts::SaveFile(QString* path, const QString& title, const QString&, const QString&)
{
    return NextPath(path, title);
}

bool ScriptedPrompts::PickFolder(QString* path, const QString& title, const QString&)
{
    return NextPath(path, title);
}

// --- Folders -------------------------------------------------------------------------------

QString DataFolder()
{
    if (!g_dataFolder.isEmpty())
        return g_dataFolder;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                           QStringLiteral("/Marevo/UserData/");
    // Creates missing parent folders too and succeeds when the folder exists, so repeating it on
    // each call does no harm. A folder set through SetDataFolder is returned without being
    // created.
    QDir().mkpath(folder);
    return folder;
}

void SetDataFolder(const QString& path)
{
    // The result ends in a slash so that a file name can be appended directly: "/tmp/x" becomes
    // "/tmp/x/". An empty path stays empty, which makes DataFolder return the default again.
    g_dataFolder = path.isEmpty() || path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

} // namespace platform
