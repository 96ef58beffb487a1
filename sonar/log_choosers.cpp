// Choosing the sonar logs the drawing thread draws: logs to draw, one log to replay, a scan index
// (.fvi) or logs, and the redraw from the active scan index around the chart's centre. The
// choosers run on the user-interface thread; each stops a run still going before it touches the
// run's parameters, and starts the thread last.
#include "app/chart_index.h"
#include "platform/archive.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "platform/ui_text.h"
#include "sonar/side_scan.h"

#include <QDir>
#include <QFileInfo>

namespace {

const char* const kTooMany = QT_TRANSLATE_NOOP(
    "uilang", "Too many files selected, please select\r\n a smaller number of files.");
const char* const kNotSupported = QT_TRANSLATE_NOOP("uilang", "File type not supported.");
const char* const kNoPositionText = QT_TRANSLATE_NOOP("uilang", "No position data found.");

//! The chosen logs hold no position to centre the drawing on: named, each on a line.
QString NoPositionIn(const QStringList& files) {
    QStringList shown;
    for (const QString& file : files) shown << QDir::toNativeSeparators(file);
    return files.size() == 1
               ? uilang::Text("No position data found in %1.").arg(shown.first())
               : uilang::Text("No position data found in these files:\r\n%1")
                     .arg(shown.join(QStringLiteral("\r\n")));
}
const char* const kDrawing = QT_TRANSLATE_NOOP("uilang", "Drawing FV data...");
const char* const kReplaying = QT_TRANSLATE_NOOP("uilang", "Replaying FV data...");
constexpr int kNameBuffer = 4096; //!< characters of the file dialog's name buffer

QStringList LogFilters() {
    return {uilang::Text("Selvang sonar logs (*.dat)"), uilang::Text("Selvang sonar logs (*.son)")};
}

QStringList IndexOrLogFilters() {
    return {uilang::Text("Marevo FV File Index (*.fvi)"),
            uilang::Text("Selvang sonar logs (*.dat)"), uilang::Text("Selvang sonar logs (*.son)")};
}

//! The last three characters, in lower case, occur in the packed list.
bool TypeSupported(const QString& path, const char* packed) {
    return QString::fromLatin1(packed).contains(path.right(3).toLower());
}

//! The names as the dialog's buffer holds them (each with its terminator) overflow it.
bool NamesOverflow(const QStringList& names) {
    qsizetype total = 1;
    for (const QString& name : names) total += name.size() + 1;
    return total > kNameBuffer;
}

bool AnyTooShort(const QStringList& names) {
    for (const QString& name : names)
        if (name.size() < 6) return true;
    return false;
}

QString LogChoosersSection() {
    return QString::fromLatin1(platform::kProgramSection);
}

//! The types a scan index lists: recordings, channel files and XTF logs.
bool IsSonarLogPath(const QString& path) {
    return TypeSupported(path, "datxxsonxxxtf");
}

//! Reads the scan index at its active path. Empty when it was read; else what to tell the user:
//! the index named with why it cannot be used (its active lists are then empty). A file that
//! lists anything but sonar logs (a chart file index named ".fvi") is refused as well.
QString ReadScanIndex(CDataBase& index) {
    const QString path = index.m_activePath;
    QString why;
    try {
        if (!index.ReadIndexFile())
            why = QFileInfo::exists(path) ? uilang::Text("the file cannot be opened")
                                          : uilang::Text("the file does not exist");
    } catch (const CArchiveException&) {
        why = uilang::Text("the file is cut short, damaged or of another kind");
    }
    if (!why.isEmpty())
        return uilang::Text("The FV file index %1 cannot be read: %2").arg(path, why);
    const CDataBase::ActiveIndex active = index.CopyActiveIndex();
    for (const QString& listed : active.paths)
        if (!IsSonarLogPath(listed)) {
            const auto lock = index.LockActive();
            index.m_activeCount = 0;
            index.m_activePaths.clear();
            index.m_activeExtents.RemoveAll();
            return uilang::Text("%1 is not an FV file index: it lists %2, which is not a sonar "
                                "log (a chart file index?).")
                .arg(path, listed);
        }
    return {};
}

} // namespace

namespace {

//! Stops a run still going, keeping the replay flags the view set for the coming one.
void StopForChoice(CSideScan& s) {
    const int replay = s.m_fvReplayRunning.load();
    const int perFile = s.m_perFile.load();
    const int loading = s.m_fvReplayLoading.load();
    s.StopDrawingThread();
    s.m_fvReplayRunning = replay;
    s.m_perFile = perFile;
    s.m_fvReplayLoading = loading;
}

void EndReplay(CSideScan& s) {
    s.m_fvReplayRunning = 0;
    s.m_perFile = 0;
    s.m_fvReplayLoading = 0;
}

void ShowStatus(CSideScan& s, const QString& text, int progress) {
    if (s.m_showStatus) s.m_showStatus(text, progress);
}

} // namespace

bool CSideScan::SelectFilesToDraw(CMosaicRows& rows, int n, CKvrData& origin, int flag) {
    if (m_selectHook) return m_selectHook(rows, n, origin, flag);
    StopForChoice(*this);
    const int side = (n - 1) * std::max(1, m_mosaicFactor) + 1;
    if (!m_mosaicExists.load()) ClearMosaic(rows, side);
    platform::Profile& profile = Profile();
    int filter = std::max(
        1, profile.GetProfileInt(LogChoosersSection(), QStringLiteral("SideScanFileType"), 0));
    QStringList names;
    if (!Prompts().OpenFiles(&names, &filter, uilang::Text("Select Flankview file(s) to draw"),
                             LogFilters()))
        return false;
    if (NamesOverflow(names)) {
        Prompts().MessageBox(uilang::Text(kTooMany));
        return false;
    }
    profile.WriteProfileInt(LogChoosersSection(), QStringLiteral("SideScanFileType"), filter);
    if (AnyTooShort(names)) {
        Prompts().MessageBox(uilang::Text(kTooMany));
        return false;
    }
    m_files = names;
    if (names.isEmpty()) {
        Prompts().MessageBox(uilang::Text(kNoPositionText));
        return false;
    }
    if (!TypeSupported(names.first(), "datxxson")) {
        Prompts().MessageBox(uilang::Text(kNotSupported));
        return false;
    }
    CKvrData fix = origin;
    if (!FindFirstFix(fix)) {
        if (!m_wrongBeam.load()) Prompts().MessageBox(NoPositionIn(m_files));
        return false;
    }
    origin.lat = fix.lat;
    origin.lon = fix.lon;
    ForgetToldProblems();
    ShowStatus(*this, uilang::Text(kDrawing), 50);
    StartRun(rows, n, &origin, 1, RunPriority::Highest);
    return true;
}

bool CSideScan::SelectFileToReplay(CMosaicRows& rows, int n, CKvrData& origin, int flag) {
    if (m_selectHook) return m_selectHook(rows, n, origin, flag);
    StopForChoice(*this);
    const int side = (n - 1) * std::max(1, m_mosaicFactor) + 1;
    if (!m_mosaicExists.load()) ClearMosaic(rows, side);
    platform::Profile& profile = Profile();
    int filter = std::max(
        1, profile.GetProfileInt(LogChoosersSection(), QStringLiteral("SideScanFileTypeR"), 0));
    QString name;
    if (!Prompts().OpenFileOfType(&name, &filter, uilang::Text("Select Flankview file to replay"),
                                  LogFilters())) {
        EndReplay(*this);
        return false;
    }
    profile.WriteProfileInt(LogChoosersSection(), QStringLiteral("SideScanFileTypeR"), filter);
    if (name.size() < 6) {
        Prompts().MessageBox(uilang::Text(kTooMany));
        EndReplay(*this);
        return false;
    }
    m_files = QStringList{name};
    if (!TypeSupported(name, "datxxson")) {
        Prompts().MessageBox(uilang::Text(kNotSupported));
        EndReplay(*this);
        return false;
    }
    CKvrData fix = origin;
    if (!FindFirstFix(fix)) {
        if (!m_wrongBeam.load()) Prompts().MessageBox(NoPositionIn(m_files));
        EndReplay(*this);
        return false;
    }
    origin.lat = fix.lat;
    origin.lon = fix.lon;
    ForgetToldProblems();
    ShowStatus(*this, uilang::Text(kReplaying), 50);
    StartRun(rows, n, &origin, 1, RunPriority::Highest);
    return true;
}

bool CSideScan::SelectIndexOrFilesToDraw(CMosaicRows& rows, int n, CKvrData& origin, int flag) {
    if (m_selectHook) return m_selectHook(rows, n, origin, flag);
    StopForChoice(*this);
    const int side = (n - 1) * std::max(1, m_mosaicFactor) + 1;
    if (!m_mosaicExists.load()) ClearMosaic(rows, side);
    const bool replay = m_fvReplayRunning.load() != 0;
    platform::Profile& profile = Profile();
    const QString key =
        replay ? QStringLiteral("SideScanFileTypeR") : QStringLiteral("SideScanFileTypeT");
    int filter = std::max(1, profile.GetProfileInt(LogChoosersSection(), key, replay ? 1 : 2));
    // The type and folder chosen are remembered once the question about the active scan index
    // is answered OK (or not asked), not by a choice that ends there.
    platform::HeldProfileWrites remembered;
    QStringList names;
    bool chosen;
    if (replay) {
        QString name;
        chosen = Prompts().OpenFileOfType(
            &name, &filter, uilang::Text("Select Flankview file to replay"), LogFilters());
        if (chosen) names << name;
    } else {
        chosen = Prompts().OpenFiles(&names, &filter,
                                     uilang::Text("Select Flankview index or file(s) to draw"),
                                     IndexOrLogFilters());
    }
    if (!chosen || NamesOverflow(names)) {
        if (chosen) Prompts().MessageBox(uilang::Text(kTooMany));
        EndReplay(*this);
        return false;
    }
    profile.WriteProfileInt(LogChoosersSection(), key, filter);
    if (AnyTooShort(names)) {
        Prompts().MessageBox(uilang::Text(kTooMany));
        EndReplay(*this);
        return false;
    }
    // What was chosen is taken by its name, whichever type the dialog showed: an index is one
    // .fvi file, logs are .dat and .son files; anything else is named and refused.
    const bool chosenIndex = !replay && names.size() == 1 && TypeSupported(names.first(), "fvi");
    for (const QString& name : std::as_const(names))
        if (!chosenIndex && !TypeSupported(name, "datxxson")) {
            Prompts().MessageBox(uilang::Text("%1 cannot be drawn: Flankview draws sonar logs "
                                              "(.dat, .son) or one FV file index (.fvi).")
                                     .arg(name));
            EndReplay(*this);
            return false;
        }
    m_files.clear();
    const unsigned ask = platform::MB_OKCANCEL | platform::MB_ICONINFORMATION;
    if (chosenIndex) {
        if (m_scanIndexActive &&
            Prompts().MessageBox(uilang::Text("A scanbase is already active.\r\nIf you proceed, "
                                              "it will be replaced.\r\nProceed?"),
                                 uilang::Text("Warning"), ask) != platform::IDOK) {
            EndReplay(*this);
            return false;
        }
        remembered.Keep();
        // The chosen index is read before anything changes: one that cannot be used is named
        // and never becomes the active one; an index active before stays active and drawn.
        CDataBase& index = ScanIndex();
        const QString previous = index.m_activePath;
        const QString indexPath = names.first();
        {
            const auto lock = index.LockActive();
            index.m_activePath = indexPath;
        }
        const QString refused = ReadScanIndex(index);
        if (!refused.isEmpty()) {
            Prompts().MessageBox(refused);
            {
                const auto lock = index.LockActive();
                index.m_activePath = previous;
            }
            if (m_scanIndexActive && !ReadScanIndex(index).isEmpty()) m_scanIndexActive = 0;
            EndReplay(*this);
            return false;
        }
        ForgetToldProblems();
        ClearMosaic(rows, side);
        m_scanIndexActive = 1;
        index.FindFilesAround(m_files, n, origin);
        if (m_files.isEmpty()) {
            Prompts().MessageBox(
                uilang::Text("No log of the FV file index %1 lies around the chart's centre.")
                    .arg(indexPath));
            EndReplay(*this);
            return false;
        }
    } else {
        if (m_scanIndexActive) {
            if (Prompts().MessageBox(uilang::Text("A scanbase is active.\r\nIf you proceed, it "
                                                  "will be removed.\r\nProceed?"),
                                     uilang::Text("Warning"), ask) != platform::IDOK) {
                EndReplay(*this);
                return false;
            }
            m_scanIndexActive = 0;
            ClearMosaic(rows, side);
        }
        remembered.Keep();
        ForgetToldProblems();
        m_files << names;
    }
    if (m_files.isEmpty()) {
        EndReplay(*this);
        return false;
    }
    if (!TypeSupported(m_files.first(), replay ? "datxxson" : "fvixxdatxxson")) {
        Prompts().MessageBox(uilang::Text(kNotSupported));
        EndReplay(*this);
        return false;
    }
    if (replay)
        ShowStatus(*this, uilang::Text(kReplaying), 0);
    else
        ShowStatus(*this, uilang::Text(kDrawing), 50);
    StartRun(rows, n, &origin, flag, RunPriority::Normal);
    return true;
}

void CSideScan::RedrawFromIndex(CMosaicRows& rows, int n, const CKvrData& origin, int flag,
                                RedrawCause cause) {
    ++m_redrawRuns;
    StopDrawingThread();
    if (cause == RedrawCause::Redraw) ForgetToldProblems();
    if (flag) ClearMosaic(rows, (n - 1) * std::max(1, m_mosaicFactor) + 1);
    m_files.clear();
    CDataBase& index = ScanIndex();
    if (index.m_activePath.isEmpty()) return;
    // The index is read again: gone, cut short or replaced since it was chosen, it is named
    // (once until the next Redraw) and nothing is drawn; the program goes on.
    const QString why = ReadScanIndex(index);
    if (!why.isEmpty()) {
        TellProblems(QString(), {why});
        return;
    }
    index.FindFilesAround(m_files, n, origin);
    if (m_files.isEmpty()) return;
    m_redrawCentre = origin;
    ShowStatus(*this, uilang::Text(kDrawing), 50);
    StartRun(rows, n, &m_redrawCentre, 1, RunPriority::Lowest);
}

void CSideScan::TellProblems(const QString& heading, const QStringList& problems) {
    QStringList fresh;
    {
        std::lock_guard lock(m_toldLock);
        for (const QString& problem : problems)
            if (!m_toldProblems.contains(problem)) {
                m_toldProblems << problem;
                fresh << problem;
            }
    }
    if (fresh.isEmpty()) return;
    const QString body = fresh.join(QStringLiteral("\r\n"));
    Prompts().MessageBox(heading.isEmpty() ? body : heading + QStringLiteral("\r\n") + body);
}

void CSideScan::ForgetToldProblems() {
    std::lock_guard lock(m_toldLock);
    m_toldProblems.clear();
}
