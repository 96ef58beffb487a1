#include "app/chart_index.h"

#include "app/chart_data_file.h"
#include "app/read_failure.h"
#include "platform/archive.h"
#include "platform/disk_stamp.h"
#include "platform/file_handle.h"
#include "platform/prompts.h"
#include "platform/safe_file_writer.h"
#include "platform/same_file.h"
#include "platform/ui_text.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>

#include <algorithm>
#include <mutex>
#include <new>
#include <cerrno>
#include <cstring>
#include <utility>

namespace {

constexpr int32_t kIndexVersion = 1;
constexpr uint64_t kExtentSize = 48;

struct IndexContents {
    QStringList paths;
    CKvrDataArray extents;
};

// A count read from an index drives an allocation: it must fit into the bytes that are left,
// each element taking at least elementSize bytes. Returns the count and, in *ahead, how many
// elements may be allocated before they are read (bounded where the size is not known).
int ReadCheckedCount(CArchive& ar, uint64_t elementSize, uint64_t* ahead) {
    const int32_t n = ar.ReadInt32();
    if (n < 0)
        throw CArchiveException(CArchiveException::endOfFile, "index count larger than the file");
    *ahead = ar.ElementsAhead(static_cast<uint64_t>(n), elementSize);
    return n;
}

IndexContents ReadIndexContents(CArchive& ar, bool withExtents) {
    IndexContents c;
    uint64_t ahead = 0;
    ar.ReadInt32();                                // version, not used
    const int n = ReadCheckedCount(ar, 1, &ahead); // a path takes at least its length byte
    c.paths.reserve(static_cast<qsizetype>(ahead));
    for (int i = 0; i < n; ++i) c.paths.append(ar.ReadString());
    if (!withExtents) return c;
    const int m = ReadCheckedCount(ar, kExtentSize, &ahead);
    c.extents.SetSize(static_cast<int>(ahead));
    for (int i = 0; i < m; ++i) {
        if (i == c.extents.GetSize())
            c.extents.SetSize(static_cast<int>(CArchive::NextChunk(i, m, kExtentSize)));
        c.extents[static_cast<std::size_t>(i)].Serialize(ar);
    }
    return c;
}

// Version, paths and (unless only the paths are wanted) the extent records. Memory running out
// on the way is a failed read like a damaged file.
IndexContents ReadIndex(CArchive& ar, bool withExtents) {
    try {
        return ReadIndexContents(ar, withExtents);
    } catch (const std::bad_alloc&) {
        throw CArchiveException(CArchiveException::generic, "not enough memory for the index");
    }
}

// Writes a whole index through a temporary file that replaces the target only when complete.
// A target that exists but may not be written is refused, as opening it for writing would be.
// On success *stamp is the written file as it now lies on disk.
bool WriteIndex(const QString& path, const QStringList& paths, int count,
                const CKvrDataArray& extents, platform::DiskStamp* stamp, QString* error) {
    const QFileInfo target(path);
    if (target.exists() && !target.isWritable()) {
        *error = QString::fromLocal8Bit(std::strerror(EACCES));
        return false;
    }
    platform::SafeFileWriter out(path);
    if (!out.Open()) {
        *error = out.ErrorString();
        return false;
    }
    platform::DiskStamp written;
    try {
        const int n = std::clamp(count, 0, static_cast<int>(paths.size()));
        CArchive ar(out.Fd(), CArchive::store);
        ar.WriteInt32(kIndexVersion);
        ar.WriteInt32(n);
        for (int i = 0; i < n; ++i) ar.WriteString(paths[i]);
        ar.WriteInt32(extents.GetSize());
        for (CKvrData e : extents) e.Serialize(ar);
        ar.Close();
        written = platform::DiskStamp::OfOpenFile(out.Fd(), path);
    } catch (const CArchiveException& e) {
        *error = QString::fromLocal8Bit(e.Reason());
        return false;
    }
    if (!out.Commit()) {
        *error = out.ErrorString();
        return false;
    }
    *stamp = written;
    return true;
}

bool HasSuffix(const QString& path, std::initializer_list<const char*> suffixes) {
    const QString suffix = QFileInfo(path).suffix();
    for (const char* s : suffixes)
        if (suffix.compare(QLatin1String(s), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Why the whole file read into `c` is no index of its kind, else empty: an index ends with its
// last extent box, holds one box per path, and a chart file index lists no sonar recordings
// while an FV file index lists no chart data files.
QString NotAnIndex(const IndexContents& c, const CArchive& ar, bool chart) {
    if (ar.BytesLeft() != 0 || c.extents.GetSize() != c.paths.size())
        return chart ? uilang::Text("Its counts and its length do not fit the layout of a chart "
                                    "file index.")
                     : uilang::Text("Its counts and its length do not fit the layout of an FV "
                                    "file index.");
    for (const QString& path : c.paths) {
        if (chart && HasSuffix(path, {"son", "xtf"}))
            return uilang::Text("It lists %1, which is a sonar recording, not a chart data "
                                "file.")
                .arg(path);
        if (!chart && HasSuffix(path, {"mvd"}))
            return uilang::Text("It lists %1, which is a chart data file, not a sonar "
                                "recording.")
                .arg(path);
    }
    return QString();
}

// What a file that is no index is instead, as the reason to show; empty when not known. A
// chart data file is told by its header, a sonar recording by its name.
QString OtherKindOf(const QString& path) {
    if (HasSuffix(path, {"son", "dat", "xtf"})) return uilang::Text("It is a sonar recording.");
    platform::FileHandle file = platform::FileHandle::OpenForReading(path);
    if (!file.IsOpen()) return QString();
    try {
        CArchive ar(file.Fd(), CArchive::load);
        CBvDataHeader header;
        if (header.Serialize(ar) && header.HasValidRecordLayout())
            return uilang::Text("It is a chart data file.");
    } catch (const CArchiveException&) {
    }
    return QString();
}

// Reads the whole of an open file as an index of its kind; the reason it is none, else empty
// (and in *cause the archive's cause of a failed read, badFormat for a file of another layout).
QString ReadWholeIndex(int fd, bool chart, IndexContents* c,
                       CArchiveException::Cause* cause = nullptr) {
    if (cause) *cause = CArchiveException::badFormat;
    try {
        CArchive ar(fd, CArchive::load);
        *c = ReadIndex(ar, true);
        return NotAnIndex(*c, ar, chart);
    } catch (const CArchiveException& e) {
        if (cause) *cause = e.m_cause;
        return readfailure::Reason(e);
    }
}

// Whether the system names a reason for a failed open, so that the index counts as a new one.
bool ErrnoNamesCause(int err) {
    switch (err) {
    case ENOENT:  // not found
    case ENOTDIR: // bad path
    case ENAMETOOLONG:
    case ELOOP:
    case EACCES: // access denied
    case EPERM:
    case EISDIR:
    case EROFS:
    case EMFILE: // too many open files
    case ENFILE:
    case EBUSY: // sharing violation
    case ETXTBSY:
    case EIO:    // hard I/O error
    case ENOSPC: // disk full
        return true;
    default:
        return false;
    }
}

// The one read of an index file, for every reader that may write the index back (Open, Open
// Default, the manager's reload, the automatic adds): the whole of `path` as an index of its
// kind. Empty when it is one, with *c its contents and *stamp the file as read; else the reason
// it is none as a whole sentence (what the file is instead, where that is known), with in
// *cause the archive's cause (badFormat for a file of another kind) and in *openError the
// system's error of a failed open (0 when it opened).
QString ReadIndexAt(const QString& path, bool chart, IndexContents* c, platform::DiskStamp* stamp,
                    int* openError = nullptr, CArchiveException::Cause* cause = nullptr) {
    if (openError) *openError = 0;
    if (cause) *cause = CArchiveException::badFormat;
    platform::FileHandle file = platform::FileHandle::OpenForReading(path);
    if (!file.IsOpen()) {
        if (openError) *openError = file.ErrorNumber();
        return readfailure::Reason(readfailure::Why::Unreadable, file.ErrorString());
    }
    // Stamped before it is read: a file written while it is read no longer matches the stamp.
    const platform::DiskStamp opened = platform::DiskStamp::OfOpenFile(file.Fd(), path);
    const QString problem = ReadWholeIndex(file.Fd(), chart, c, cause);
    if (!problem.isEmpty()) {
        *c = IndexContents();
        const QString other = OtherKindOf(path);
        if (other.isEmpty()) return problem;
        if (cause) *cause = CArchiveException::badFormat;
        return other;
    }
    *stamp = opened;
    return QString();
}

int TextWidth(const QString& text) {
    // Measured in the list's font; without a GUI there is nothing to measure with.
    if (!qGuiApp) return 0;
    return QFontMetrics(QGuiApplication::font()).horizontalAdvance(text);
}

} // namespace

platform::Prompts& CDataBase::Prompts() const {
    return m_prompts ? *m_prompts : platform::Prompts::Default();
}

// ---- Edited index ----

QString CDataBase::WriteRefusal(const QString& path, const platform::DiskStamp& stamp) const {
    if (const QString window = fileholder::Ask(m_fileHolder, path); !window.isEmpty())
        return fileholder::SaveRefusal(path, window);
    // Only a file read as an index (or one the user chose to replace by New) is written over.
    if (!stamp.IsOf(path) && QFileInfo::exists(path))
        return (m_isChartIndex ? uilang::Text("%1 was not read as a chart file index here, so it "
                                              "is not written over.")
                               : uilang::Text("%1 was not read as an FV file index here, so it "
                                              "is not written over."))
            .arg(path);
    return QString();
}

CDataBase::WriteResult CDataBase::WriteChecked(const QString& path, const QStringList& paths,
                                               int count, const CKvrDataArray& extents,
                                               const platform::DiskStamp& stamp) {
    if (const QString refusal = WriteRefusal(path, stamp); !refusal.isEmpty()) {
        Prompts().MessageBox(refusal, QStringLiteral("Marevo"), // notr
                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return WriteResult::Refused;
    }
    // A file changed since it was read is written over only while it is still a whole index of
    // this kind: any other file there is named and kept.
    platform::WriteBackRules rules;
    const bool chart = m_isChartIndex != 0;
    bool other = false;
    rules.stillThatFile = [chart, &other](const QString& file, bool changed) {
        if (!changed || !QFileInfo::exists(file)) return QString();
        IndexContents c;
        platform::DiskStamp read;
        const QString problem = ReadIndexAt(file, chart, &c, &read);
        if (problem.isEmpty()) return QString();
        other = true;
        return (chart ? uilang::Text("%1 was changed on disk and is no longer a chart file "
                                     "index, so it is not written over. %2")
                      : uilang::Text("%1 was changed on disk and is no longer an FV file index, "
                                     "so it is not written over. %2"))
            .arg(file, problem);
    };
    if (!platform::GuardWriteBack(Prompts(), stamp, path, rules))
        return other ? WriteResult::Refused : WriteResult::Declined;
    m_writeError.clear();
    // Copied first: the lists handed in may be a state's own, which the renewal replaces.
    const QStringList written = paths.mid(0, std::clamp<qsizetype>(count, 0, paths.size()));
    const CKvrDataArray writtenExtents = extents;
    platform::DiskStamp writtenStamp;
    if (!WriteIndex(path, written, static_cast<int>(written.size()), writtenExtents,
                    &writtenStamp, &m_writeError))
        return WriteResult::Failed;
    RenewStates(path, chart, written, writtenExtents, writtenStamp);
    return WriteResult::Written;
}

namespace {

// Every CDataBase of this copy of the program, so that a write of an index file reaches every
// state that holds it.
struct Instances {
    std::mutex lock;
    std::vector<CDataBase*> all;
};

Instances& AllInstances() {
    static Instances instances;
    return instances;
}

} // namespace

void CDataBase::Register() {
    Instances& instances = AllInstances();
    const std::lock_guard lock(instances.lock);
    instances.all.push_back(this);
}

void CDataBase::Unregister() {
    Instances& instances = AllInstances();
    const std::lock_guard lock(instances.lock);
    std::erase(instances.all, this);
}

void CDataBase::RenewStates(const QString& path, bool chart, const QStringList& paths,
                            const CKvrDataArray& extents, const platform::DiskStamp& written) {
    Instances& instances = AllInstances();
    const std::lock_guard lock(instances.lock);
    for (CDataBase* db : instances.all) {
        {
            const auto active = db->LockActive();
            if (!db->m_activePath.isEmpty() && platform::SameFile(db->m_activePath, path)) {
                db->m_activePaths = paths;
                db->m_activeExtents = extents;
                db->m_activeCount = static_cast<int>(paths.size());
                db->m_activeStamp = written;
            }
        }
        if ((db->m_isChartIndex != 0) == chart && !db->m_editPath.isEmpty() &&
            platform::SameFile(db->m_editPath, path)) {
            db->TakeEditContents(paths, extents);
            db->m_editStamp = written;
        }
    }
}

bool CDataBase::SaveIndex() {
    return SaveEditIndex() == WriteResult::Written;
}

CDataBase::WriteResult CDataBase::SaveEditIndex() {
    return WriteChecked(m_editPath, m_fileList, m_editCount, m_editExtents, m_editStamp);
}

bool CDataBase::WriteIndexFile() {
    return SaveIndex();
}

bool CDataBase::LoadIndex() {
    IndexContents c;
    platform::DiskStamp read;
    int openError = 0;
    CArchiveException::Cause cause = CArchiveException::badFormat;
    const QString problem =
        ReadIndexAt(m_editPath, m_isChartIndex != 0, &c, &read, &openError, &cause);
    if (openError != 0) return false;
    if (!problem.isEmpty()) {
        ClearEditList();
        m_editStamp = platform::DiskStamp(); // not read as an index: never written over
        throw CArchiveException(cause, problem.toStdString());
    }
    m_editStamp = read;
    TakeEditContents(std::move(c.paths), std::move(c.extents));
    return true;
}

void CDataBase::TakeEditContents(QStringList paths, CKvrDataArray extents) {
    m_editCount = static_cast<int>(paths.size());
    m_listWidth = 0;
    for (const QString& p : std::as_const(paths))
        m_listWidth = std::max(m_listWidth, TextWidth(p) + 10);
    m_fileList = std::move(paths);
    m_editExtents = std::move(extents);
}

QString CDataBase::OpenEditIndex(const QString& path) {
    IndexContents c;
    platform::DiskStamp read;
    const QString problem = ReadIndexAt(path, m_isChartIndex != 0, &c, &read);
    if (!problem.isEmpty()) return problem;
    m_editPath = path;
    m_editStamp = read;
    TakeEditContents(std::move(c.paths), std::move(c.extents));
    return QString();
}

bool CDataBase::ReadWorkIndex() {
    QString problem;
    CArchiveException::Cause cause = CArchiveException::badFormat;
    const int read = ReadWorkIndexChecked(&problem, &cause);
    if (read < 0)
        throw CArchiveException(cause,
                                uilang::Text("%1 is not a readable chart file index. %2")
                                    .arg(m_editPath, problem)
                                    .toStdString());
    return read > 0;
}

int CDataBase::ReadWorkIndexChecked(QString* problem, CArchiveException::Cause* cause) {
    IndexContents c;
    platform::DiskStamp read;
    int openError = 0;
    *problem = ReadIndexAt(m_editPath, true, &c, &read, &openError, cause);
    if (!problem->isEmpty()) {
        ClearEditList();
        if (openError != 0) {
            problem->clear();
            if (!ErrnoNamesCause(openError)) return 0;
            // A missing index is made new; one that exists but could not be read is not
            // written.
            m_editStamp =
                openError == ENOENT ? platform::DiskStamp::Of(m_editPath) : platform::DiskStamp();
            return 1;
        }
        m_editStamp = platform::DiskStamp();
        return -1;
    }
    m_editStamp = read;
    TakeEditContents(std::move(c.paths), std::move(c.extents));
    return 1;
}

// ---- Active index ----

void CDataBase::ClearActive() {
    const auto lock = LockActive();
    m_activeStamp = platform::DiskStamp();
    m_activeCount = 0;
    m_activePaths.clear();
    m_activeExtents.RemoveAll();
}

bool CDataBase::ReadIndexFile() {
    platform::FileHandle file = platform::FileHandle::OpenForReading(m_activePath);
    if (!file.IsOpen()) {
        ClearActive();
        return false;
    }
    // Stamped before it is read, as every index is (see ReadIndexAt).
    const platform::DiskStamp opened = platform::DiskStamp::OfOpenFile(file.Fd(), m_activePath);
    IndexContents c;
    try {
        CArchive ar(file.Fd(), CArchive::load);
        c = ReadIndex(ar, true);
    } catch (const CArchiveException&) {
        ClearActive();
        throw;
    }
    const auto lock = LockActive();
    m_activeStamp = opened;
    m_activeCount = static_cast<int>(c.paths.size());
    m_activePaths = std::move(c.paths);
    m_activeExtents = std::move(c.extents);
    return true;
}

bool CDataBase::ReadActiveIndexTelling() {
    try {
        return ReadIndexFile();
    } catch (const CArchiveException& e) {
        ReportNotOpened(m_activePath, readfailure::Reason(e), false);
        return false;
    }
}

bool CDataBase::WriteActiveIndexFile() {
    return WriteChecked(m_activePath, m_activePaths, static_cast<int>(m_activePaths.size()),
                        m_activeExtents, m_activeStamp) == WriteResult::Written;
}

bool CDataBase::RemoveFromActiveIndex(const QString& dataPath) {
    const qsizetype at = m_activePaths.indexOf(dataPath, 0);
    if (at < 0) return false;
    // The list without the file becomes the active one only once it is written (RenewStates):
    // a write that failed is told and leaves the list as the file holds it, and after a No the
    // list is the file's other version, so that the chart never shows a removal the file did
    // not get, nor a later write makes it unasked.
    QStringList paths = m_activePaths;
    CKvrDataArray extents = m_activeExtents;
    paths.removeAt(at);
    if (at < extents.GetSize()) extents.RemoveAt(static_cast<int>(at));
    const WriteResult result = WriteChecked(m_activePath, paths, static_cast<int>(paths.size()),
                                            extents, m_activeStamp);
    if (result == WriteResult::Failed) ReportWriteFailure(m_activePath);
    if (result == WriteResult::Declined) ReadActiveIndexTelling();
    return result == WriteResult::Written;
}

CDataBase::ActiveIndex CDataBase::CopyActiveIndex() const {
    const auto lock = LockActive();
    return ActiveIndex{m_activePaths, m_activeExtents, m_activeCount};
}

// ---- Adding and listing ----

bool CDataBase::AddFileToIndex(const QString& indexPath, const QString& dataPath) {
    m_editPath = indexPath;
    if (!ReadWorkIndex()) return false;
    return AddToEditIndex(dataPath);
}

bool CDataBase::AddToEditIndex(const QString& dataPath) {
    for (int i = 0; i < m_editCount && i < m_fileList.size(); ++i) {
        if (m_fileList[i] == dataPath) return false;
    }

    platform::FileHandle file = platform::FileHandle::OpenForReading(dataPath);
    if (!file.IsOpen()) return true;
    CArchive ar(file.Fd(), CArchive::load);
    CBvDataHeader header;
    if (!header.Serialize(ar) || !header.HasValidRecordLayout()) {
        Prompts().MessageBox(readfailure::Message(dataPath, readfailure::Why::NotSupported));
        return true;
    }
    const int count = header.recordCount;
    if (static_cast<uint64_t>(count) * BvRecordSize(header.recordType) > ar.BytesLeft())
        throw CArchiveException(
            CArchiveException::endOfFile,
            readfailure::Message(dataPath, readfailure::Why::CutShort).toStdString());
    // A file without records has no box to add.
    if (count == 0) return true;

    // The box comes from the records themselves, so it covers lines as well as soundings.
    CBvData record;
    record.SerializeRecord(ar, header.recordType);
    double south = record.lat, north = record.lat, west = record.lon, east = record.lon;
    for (int i = 1; i < count; ++i) {
        record.SerializeRecord(ar, header.recordType);
        if (record.lat < south) south = record.lat;
        if (record.lat > north) north = record.lat;
        if (record.lon < west) west = record.lon;
        if (record.lon > east) east = record.lon;
    }

    CKvrData box;
    box.attr = 1;
    box.quality = count;
    box.lat = south;
    box.lon = west;
    box.aux1 = east;
    box.aux2 = north;
    box.depth = 10.0;
    QStringList paths = m_fileList.mid(0, std::min<qsizetype>(m_editCount, m_fileList.size()));
    paths.append(dataPath);
    CKvrDataArray extents = m_editExtents;
    extents.Add(box);
    return WriteChecked(m_editPath, paths, static_cast<int>(paths.size()), extents,
                        m_editStamp) == WriteResult::Written;
}

bool CDataBase::LoadFileInfos(const QString& indexPath) {
    platform::FileHandle file = platform::FileHandle::OpenForReading(indexPath);
    if (!file.IsOpen()) return false;
    m_fileInfos.RemoveAll();
    IndexContents c;
    {
        CArchive ar(file.Fd(), CArchive::load);
        c = ReadIndex(ar, false);
    }
    m_editCount = static_cast<int>(c.paths.size());
    m_fileInfos.SetSize(m_editCount);
    for (int i = 0; i < m_editCount; ++i) m_fileInfos[i].m_path = c.paths[i];
    FillFileInfos();
    return true;
}

void CDataBase::FillFileInfos() {
    for (CCFIFileInfo& info : m_fileInfos) {
        platform::FileHandle file = platform::FileHandle::OpenForReading(info.m_path);
        if (!file.IsOpen()) continue;
        CBvDataHeader header;
        try {
            CArchive ar(file.Fd(), CArchive::load);
            if (!header.Serialize(ar)) continue;
        } catch (const CArchiveException&) {
            continue; // shorter than a header: an unreadable file
        }
        info.m_recordCount = header.recordCount;
        info.m_dataKind = header.dataKind;
        info.m_northWest = CKvrData();
        info.m_northWest.lat = header.north;
        info.m_northWest.lon = header.west;
        info.m_southEast = CKvrData();
        info.m_southEast.lat = header.south;
        info.m_southEast.lon = header.east;
    }
}
