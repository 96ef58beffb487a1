#include "app/chart_index.h"

#include "app/chart_data_file.h"
#include "platform/archive.h"
#include "platform/file_handle.h"
#include "platform/prompts.h"
#include "platform/safe_file_writer.h"
#include "platform/ui_text.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>

#include <algorithm>
#include <new>
#include <cerrno>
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
bool WriteIndex(const QString& path, const QStringList& paths, int count,
                const CKvrDataArray& extents) {
    const QFileInfo target(path);
    if (target.exists() && !target.isWritable()) return false;
    platform::SafeFileWriter out(path);
    if (!out.Open()) return false;
    try {
        const int n = std::clamp(count, 0, static_cast<int>(paths.size()));
        CArchive ar(out.Fd(), CArchive::store);
        ar.WriteInt32(kIndexVersion);
        ar.WriteInt32(n);
        for (int i = 0; i < n; ++i) ar.WriteString(paths[i]);
        ar.WriteInt32(extents.GetSize());
        for (CKvrData e : extents) e.Serialize(ar);
        ar.Close();
    } catch (const CArchiveException&) {
        return false;
    }
    return out.Commit();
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

bool CDataBase::SaveIndex() {
    return WriteIndex(m_editPath, m_fileList, m_editCount, m_editExtents);
}

bool CDataBase::WriteIndexFile() {
    return WriteIndex(m_editPath, m_editPaths, m_editCount, m_editExtents);
}

bool CDataBase::LoadIndex() {
    platform::FileHandle file = platform::FileHandle::OpenForReading(m_editPath);
    if (!file.IsOpen()) return false;
    IndexContents c;
    try {
        CArchive ar(file.Fd(), CArchive::load);
        c = ReadIndex(ar, true);
    } catch (const CArchiveException&) {
        m_fileList.clear();
        m_editCount = 0;
        m_listWidth = 0;
        m_editExtents.RemoveAll();
        throw;
    }
    m_editCount = static_cast<int>(c.paths.size());
    m_listWidth = 0;
    for (const QString& path : std::as_const(c.paths))
        m_listWidth = std::max(m_listWidth, TextWidth(path) + 10);
    m_fileList = std::move(c.paths);
    m_editExtents = std::move(c.extents);
    return true;
}

bool CDataBase::ReadWorkIndex() {
    platform::FileHandle file = platform::FileHandle::OpenForReading(m_editPath);
    if (!file.IsOpen()) {
        if (!ErrnoNamesCause(file.ErrorNumber())) return false;
        m_editPaths.clear();
        m_editExtents.RemoveAll();
        m_editCount = 0;
        return true;
    }
    IndexContents c;
    try {
        CArchive ar(file.Fd(), CArchive::load);
        c = ReadIndex(ar, true);
    } catch (const CArchiveException&) {
        m_editPaths.clear();
        m_editExtents.RemoveAll();
        m_editCount = 0;
        throw;
    }
    m_editCount = static_cast<int>(c.paths.size());
    m_editPaths = std::move(c.paths);
    m_editExtents = std::move(c.extents);
    return true;
}

// ---- Active index ----

void CDataBase::ClearActive() {
    const auto lock = LockActive();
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
    IndexContents c;
    try {
        CArchive ar(file.Fd(), CArchive::load);
        c = ReadIndex(ar, true);
    } catch (const CArchiveException&) {
        ClearActive();
        throw;
    }
    const auto lock = LockActive();
    m_activeCount = static_cast<int>(c.paths.size());
    m_activePaths = std::move(c.paths);
    m_activeExtents = std::move(c.extents);
    return true;
}

bool CDataBase::WriteActiveIndexFile() {
    return WriteIndex(m_activePath, m_activePaths, static_cast<int>(m_activePaths.size()),
                      m_activeExtents);
}

bool CDataBase::RemoveFromActiveIndex(const QString& dataPath) {
    const qsizetype at = m_activePaths.indexOf(dataPath, 0);
    if (at < 0) return false;
    {
        const auto lock = LockActive();
        m_activePaths.removeAt(at);
        if (at < m_activeExtents.GetSize()) m_activeExtents.RemoveAt(static_cast<int>(at));
        --m_activeCount;
    }
    return WriteActiveIndexFile();
}

CDataBase::ActiveIndex CDataBase::CopyActiveIndex() const {
    const auto lock = LockActive();
    return ActiveIndex{m_activePaths, m_activeExtents, m_activeCount};
}

// ---- Adding and listing ----

bool CDataBase::AddFileToIndex(const QString& indexPath, const QString& dataPath) {
    m_editPath = indexPath;
    if (!ReadWorkIndex()) return false;
    for (int i = 0; i < m_editCount && i < m_editPaths.size(); ++i) {
        if (m_editPaths[i] == dataPath) return false;
    }

    platform::FileHandle file = platform::FileHandle::OpenForReading(dataPath);
    if (!file.IsOpen()) return true;
    CArchive ar(file.Fd(), CArchive::load);
    CBvDataHeader header;
    if (!header.Serialize(ar) || !header.HasValidRecordLayout()) {
        Prompts().MessageBox(uilang::Text("Data format not supported"));
        return true;
    }
    const int count = header.recordCount;
    if (static_cast<uint64_t>(count) * BvRecordSize(header.recordType) > ar.BytesLeft())
        throw CArchiveException(CArchiveException::endOfFile,
                                "fewer records than the header states");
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
    m_editPaths.insert(std::min<qsizetype>(m_editCount, m_editPaths.size()), dataPath);
    m_editExtents.Add(box);
    ++m_editCount;
    return WriteIndexFile();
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
