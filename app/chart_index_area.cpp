// Area loading from the active chart file index: the files whose extent boxes meet an area are
// read record by record and clipped as read, so memory holds only what lies in the area.
// Every query works on one copy of the active index taken at its start.
#include "app/chart_index.h"

#include "app/chart_data_file.h"
#include "app/read_failure.h"
#include "engine/card_shorelines.h"
#include "engine/coordinates.h"
#include "platform/archive.h"
#include "platform/dc.h"
#include "platform/file_handle.h"
#include "platform/prompts.h"
#include "platform/ui_text.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

namespace {

//! An area in degrees.
struct Box {
    double north = 0, south = 0, east = 0, west = 0;
};

Box SquareAround(int n, const CKvrData& centre) {
    const int h = (n - 1) / 2 + 100;
    const double halfLat = h * 180.0 / coords::kMetresPer180Deg;
    const double halfLon =
        h * 180.0 / (std::cos(centre.lat * coords::kPi / 180.0) * coords::kMetresPer180Deg);
    return Box{centre.lat + halfLat, centre.lat - halfLat, centre.lon + halfLon,
               centre.lon - halfLon};
}

//! An extent record's box meets the area, edges included.
bool Meets(const Box& b, const CKvrData& extent) {
    return !(b.north < extent.lat || b.south > extent.aux2 || b.east < extent.lon ||
             b.west > extent.aux1);
}

bool StrictlyInside(const Box& b, double lat, double lon) {
    return lat < b.north && lat > b.south && lon < b.east && lon > b.west;
}

int EntryCount(const CDataBase::ActiveIndex& index) {
    return std::clamp(index.count, 0, static_cast<int>(index.paths.size()));
}

//! Whether entry i lies in the area. An entry the index lists no extent for meets no area.
bool EntryMeets(const CDataBase::ActiveIndex& index, int i, const Box& box) {
    return i < index.extents.GetSize() && Meets(box, index.extents[i]);
}

enum class FileRead { notOpened, refused, damaged, read };

//! Opens a data file, reads its header and hands both to `body`. A file shorter than it
//! declares (or otherwise unreadable) ends as `damaged`, whatever body had done by then. A
//! refused, damaged or unopened file's message (the file and why) goes to `failure` when given.
template <class Body>
FileRead ReadDataFile(const QString& path, Body&& body, QString* failure = nullptr) {
    platform::FileHandle file = platform::FileHandle::OpenForReading(path);
    if (!file.IsOpen()) {
        if (failure)
            *failure = readfailure::Message(path, readfailure::Why::Unreadable, file.ErrorString());
        return FileRead::notOpened;
    }
    try {
        CArchive ar(file.Fd(), CArchive::load);
        CBvDataHeader header;
        if (!header.Serialize(ar) || !header.HasValidRecordLayout()) {
            if (failure) *failure = readfailure::Message(path, readfailure::Why::NotSupported);
            return FileRead::refused;
        }
        body(ar, header);
    } catch (const CArchiveException& e) {
        if (failure) *failure = readfailure::Message(path, e);
        return FileRead::damaged;
    }
    return FileRead::read;
}

//! The sizes of the output arrays before a file, to cut a damaged file's share back off.
template <class... A>
struct Marks {
    explicit Marks(A&... arrays) : m_arrays(arrays...), m_sizes{arrays.GetSize()...} {}
    void CutBack() {
        std::size_t i = 0;
        std::apply([&](auto&... a) { ((a.SetSize(m_sizes[i++])), ...); }, m_arrays);
    }
    std::tuple<A&...> m_arrays;
    int m_sizes[sizeof...(A)];
};

//! Reads a line file's records and appends its runs of consecutive points inside the area.
void ReadLineRuns(CArchive& ar, const CBvDataHeader& header, const Box& box,
                  CBvDataLev1Array& lines, CArray<int>& starts) {
    const int count = header.recordCount;
    int code = 0, style = 0, runs = 0;
    bool firstInside = false, cut = false, inRun = false;
    CBvDataLev1 record;
    for (int i = 0; i < count; ++i) {
        record.Load(ar, header.recordType);
        if (i == 0) {
            code = record.quality;
            style = record.attr;
        }
        if (StrictlyInside(box, record.lat, record.lon)) {
            CBvDataLev1 point = record;
            if (i == 0) {
                firstInside = true;
            } else if (!inRun) { // each run starts like a line
                point.attr = style;
                point.quality = code;
            }
            lines.Add(point);
            inRun = true;
        } else {
            if (inRun) {
                if (starts.IsEmpty()) starts.Add(0);
                starts.Add(lines.GetSize());
                ++runs;
                inRun = false;
            }
            cut = true;
        }
    }
    const bool loop = code == 1003 || code == 1004;
    if (inRun) {
        if (firstInside && cut && loop) {
            // The open last run and the first run are one piece of the loop that the area cut:
            // the last run moves in front of the first.
            const int t = lines.GetSize() - starts[starts.GetSize() - 1];
            for (int k = 0; k < runs; ++k) starts[starts.GetSize() - 1 - k] += t;
            const int head = starts[starts.GetSize() - 1 - runs];
            std::rotate(lines.begin() + head, lines.end() - t, lines.end());
        } else {
            if (starts.IsEmpty()) starts.Add(0);
            starts.Add(lines.GetSize());
            ++runs;
        }
    }
    if (cut && loop) { // a cut loop is a loop no longer
        const int open = code == 1003 ? 1001 : 1002;
        const int firstRun = starts.GetSize() - 1 - runs;
        for (int k = 0; k < runs; ++k) lines[starts[firstRun + k]].quality = open;
    }
}

//! Appends the soundings of a file that lie inside the area.
void ReadSoundings(CArchive& ar, const CBvDataHeader& header, const Box& box,
                   CBvDataResArray& soundings) {
    CBvDataRes record;
    for (int i = 0; i < header.recordCount; ++i) {
        record.Load(ar, header.recordType);
        if (StrictlyInside(box, record.lat, record.lon)) soundings.push_back(record);
    }
}

//! Empties an array that is about to be refilled. Its storage stays: giving it back and taking
//! it again page by page costs far more than the reading itself.
template <class A>
void EmptyForRefill(A& a) {
    a.clear();
}

//! Gives back the storage of a refilled array that holds far less than it could.
template <class A>
void TrimExcess(A& a) {
    constexpr std::size_t kSlack = 4096;
    if (a.capacity() > 2 * a.size() + kSlack) a.shrink_to_fit();
}

} // namespace

struct CDataBase::AreaQuery {
    Box box;
    const QString* ownPath = nullptr; //!< skip the file this path begins with
    bool soundings = true;            //!< read sounding files
    bool shoreLines = true;           //!< read shore-line files
};

CDataBase::CDataBase() : m_uiContext(std::make_unique<QObject>()) {
    Register();
}

CDataBase::~CDataBase() {
    Unregister();
}

void CDataBase::ReportReadFailure(const QString& message) {
    const auto show = [this, message] {
        Prompts().MessageBox(message, QStringLiteral("Marevo"), // notr
                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
    };
    // A message box asked from a worker would hold the worker until the user answers, while the
    // user-interface thread may be waiting for that worker: post it and go on.
    if (QCoreApplication::instance() && QThread::currentThread() != m_uiContext->thread()) {
        QMetaObject::invokeMethod(m_uiContext.get(), show, Qt::QueuedConnection);
        return;
    }
    show();
}

void CDataBase::LoadFiles(const AreaQuery& query, CBvDataResArray& soundings,
                          CBvDataLev1Array& lines, CArray<int>& starts) {
    const ActiveIndex index = CopyActiveIndex();
    const int count = EntryCount(index);
    for (int i = 0; i < count; ++i) {
        if (!EntryMeets(index, i, query.box)) continue;
        const QString& path = index.paths[i];
        if (query.ownPath && query.ownPath->startsWith(path)) continue;
        Marks marks(soundings, lines, starts);
        QString failure;
        const FileRead result = ReadDataFile(
            path,
            [&](CArchive& ar, const CBvDataHeader& h) {
                if (h.dataKind == CBvDataHeader::kSoundings) {
                    if (query.soundings) ReadSoundings(ar, h, query.box, soundings);
                } else if ((h.dataKind == CBvDataHeader::kShoreLine && query.shoreLines) ||
                           h.dataKind == CBvDataHeader::kMarkerLine) {
                    ReadLineRuns(ar, h, query.box, lines, starts);
                }
            },
            &failure);
        if (result == FileRead::damaged) marks.CutBack();
        if (!failure.isEmpty()) ReportReadFailure(failure);
    }
}

int CDataBase::LoadDataAround(CBvDataResArray& soundings, CBvDataLev1Array& lines,
                              CArray<int>& starts, int n, CKvrData centre, int cardShorelines,
                              int community) {
    EmptyForRefill(soundings);
    EmptyForRefill(lines);
    EmptyForRefill(starts);
    // Community soundings come first and take the place of the files' soundings.
    if (community) (m_community ? m_community : &m_socialTiles)->LoadArea(soundings, n, centre);
    AreaQuery query;
    query.box = SquareAround(n, centre);
    query.soundings = !community;
    query.shoreLines = !cardShorelines;
    LoadFiles(query, soundings, lines, starts);
    if (cardShorelines) LoadCardShorelines(lines, starts, n, centre);
    TrimExcess(soundings);
    TrimExcess(lines);
    TrimExcess(starts);
    return 0;
}

int CDataBase::LoadOtherDataInBox(const QString& ownPath, CBvDataResArray& soundings,
                                  CBvDataLev1Array& lines, CArray<int>& starts, CKvrData box) {
    EmptyForRefill(soundings);
    EmptyForRefill(lines);
    EmptyForRefill(starts);
    AreaQuery query;
    query.box = Box{box.aux2, box.lat, box.aux1, box.lon};
    query.ownPath = &ownPath;
    LoadFiles(query, soundings, lines, starts);
    TrimExcess(soundings);
    TrimExcess(lines);
    TrimExcess(starts);
    return 0;
}

int CDataBase::FindFilesAround(QStringList& paths, int n, CKvrData centre) {
    const ActiveIndex index = CopyActiveIndex();
    const Box box = SquareAround(n, centre);
    int found = 0;
    for (int i = 0; i < EntryCount(index); ++i) {
        if (!EntryMeets(index, i, box)) continue;
        paths.append(index.paths[i]);
        ++found;
    }
    return found;
}

bool CDataBase::LoadAllTracks(CKvrDataArray& points, CArray<int>& starts) {
    points.RemoveAll();
    starts.RemoveAll();
    const ActiveIndex index = CopyActiveIndex();
    bool loaded = false;
    for (int i = 0; i < EntryCount(index); ++i) {
        Marks marks(points, starts);
        bool line = false;
        QString failure;
        const FileRead result = ReadDataFile(
            index.paths[i],
            [&](CArchive& ar, const CBvDataHeader& h) {
                if (h.dataKind <= 0 || h.lineCode < 1001 || h.lineCode > 1004) return;
                CBvDataLev1 record;
                for (int k = 0; k < h.recordCount; ++k) {
                    record.Load(ar, h.recordType);
                    points.Add(record.ToKvrData());
                }
                if (h.recordCount <= 0) return;
                if (starts.IsEmpty()) starts.Add(0);
                starts.Add(points.GetSize());
                line = true;
            },
            &failure);
        if (result == FileRead::damaged) marks.CutBack();
        if (!failure.isEmpty()) ReportReadFailure(failure);
        if (result == FileRead::read && line) loaded = true;
    }
    return loaded;
}

bool CDataBase::FindFileHoldingPoint(CKvrData point, QString& path) {
    const double halfLat = 0.00008994606833742488; // 10 m
    const double halfLon =
        1800.0 / (std::cos(point.lat * coords::kPi / 180.0) * coords::kMetresPer180Deg);
    const Box box{point.lat + halfLat, point.lat - halfLat, point.lon + halfLon,
                  point.lon - halfLon};
    const ActiveIndex index = CopyActiveIndex();
    for (int i = 0; i < EntryCount(index); ++i) {
        if (!EntryMeets(index, i, box)) continue;
        bool found = false;
        // Refused and damaged files are passed over without a message here.
        ReadDataFile(index.paths[i], [&](CArchive& ar, const CBvDataHeader& h) {
            CBvDataRes record;
            for (int k = 0; k < h.recordCount && !found; ++k) {
                record.Load(ar, h.recordType);
                found = record.lat == point.lat && record.lon == point.lon;
            }
        });
        if (found) {
            path = index.paths[i];
            return true;
        }
    }
    return false;
}

void CDataBase::DrawTracks(const QString* ownPath, CDC& dc, CKvrData topLeft,
                           CKvrData bottomRight, double scale) {
    const Box box{topLeft.lat, bottomRight.lat, bottomRight.lon, topLeft.lon};
    const ActiveIndex index = CopyActiveIndex();
    for (int i = 0; i < EntryCount(index); ++i) {
        if (!EntryMeets(index, i, box)) continue;
        const QString& path = index.paths[i];
        if (ownPath && ownPath->startsWith(path)) continue;
        std::vector<IntPoint> track;
        const auto toPixel = [&](const CBvDataRes& r) {
            return LocalOffset(r.ToKvrData(), topLeft, scale);
        };
        QString failure;
        ReadDataFile(
            path,
            [&](CArchive& ar, const CBvDataHeader& h) {
                if (h.dataKind != CBvDataHeader::kSoundings || h.recordCount < 1) return;
                CBvDataRes record;
                record.Load(ar, h.recordType);
                if (record.quality >= 1001) return; // a line saved as soundings
                track.push_back(toPixel(record));
                // Every fourth sounding of the track.
                for (int g = 0; g < (h.recordCount - 1) / 4; ++g) {
                    for (int k = 0; k < 4; ++k) record.Load(ar, h.recordType);
                    track.push_back(toPixel(record));
                }
            },
            &failure);
        // What was read of a damaged file is drawn all the same.
        if (track.size() >= 2) dc.Polyline(track.data(), static_cast<int>(track.size()));
        if (!failure.isEmpty()) ReportReadFailure(failure);
    }
}

void CDataBase::DrawIndexTracks(CDC& dc, CKvrData topLeft, CKvrData bottomRight,
                                double scale) {
    DrawTracks(nullptr, dc, topLeft, bottomRight, scale);
}

void CDataBase::DrawOtherIndexTracks(const QString& ownPath, CDC& dc, CKvrData topLeft,
                                     CKvrData bottomRight, double scale) {
    DrawTracks(&ownPath, dc, topLeft, bottomRight, scale);
}

// ---- Chart-card shorelines ----

bool CDataBase::LoadCardShorelines(CBvDataLev1Array& lines, CArray<int>& starts, int n,
                                   CKvrData centre) {
    return cardshore::LoadCardShorelines(m_cardShorelines, lines, starts, n, centre);
}

double CDataBase::PointDistance(const CBvDataLev1& p, const CBvDataLev1& q) {
    return cardshore::PointDistance(p, q);
}

CKvrData CDataBase::OffsetPosition(CKvrData base, int east, int south) {
    return cardshore::OffsetPosition(base, east, south);
}

IntPoint CDataBase::LocalOffset(const CKvrData& p, const CKvrData& ref, double scale) {
    return cardshore::LocalOffset(p, ref, scale);
}

IntPoint CDataBase::LocalOffset(const CBvDataLev1& p, const CBvDataLev1& ref, double scale) {
    return cardshore::LocalOffset(p, ref, scale);
}

void CDataBase::SmoothLine(CBvDataLev1Array& points, int first, int end, int closed) {
    cardshore::SmoothLine(points, first, end, closed != 0);
}

int CDataBase::CleanLine(CBvDataLev1Array& points, int first, int end) {
    return cardshore::CleanLine(points, first, end);
}

int CDataBase::MarkKeptPoints(CBvDataLev1Array& points, int first, int end) {
    return cardshore::MarkKeptPoints(points, first, end);
}
