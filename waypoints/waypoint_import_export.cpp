// The Waypoint Manager's import and export: the file choosers, the readers and writers by
// extension, the area filter and the merge into the store.
#include "app/read_failure.h"
#include "export/export_file.h"
#include "platform/archive.h"
#include "platform/file_handle.h"
#include "platform/numbers.h"
#include "platform/profile.h"
#include "platform/same_file.h"
#include "platform/ui_text.h"
#include "waypoints/gpx_waypoints.h"
#include "waypoints/swr_file.h"
#include "waypoints/waypoint_exchange.h"
#include "waypoints/waypoints.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

enum class Kind { None, Kwp, Usr, Gpx, Swr };

// The format of an extension, in any letter case ("W.Gpx" is a GPX file).
Kind KindOf(const QString& extension) {
    const auto is = [&](const char* name) {
        return extension.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    if (is("kwp")) return Kind::Kwp;
    if (is("usr")) return Kind::Usr;
    if (is("gpx")) return Kind::Gpx;
    if (is("swr")) return Kind::Swr;
    return Kind::None;
}

QString Section() {
    return QString::fromLatin1(platform::kProgramSection);
}

QStringList ImportFilters() {
    // Built where shown, in the interface language.
    return {QStringLiteral("Selvang (*.SWR)"), // notr
            uilang::Text("GPS eXchange format (*.gpx)"),
            uilang::Text("Marevo/Kelvor text format (*.kwp)"),
            uilang::Text("Lowrance user data V2 (*.usr)")};
}

// The export's filters and the suffix each gives a name without one.
QStringList ExportFilters() {
    return {QStringLiteral("Selvang (*.SWR)"), // notr
            uilang::Text("GPS eXchange format (*.gpx)"),
            uilang::Text("Marevo text format (*.kwp)")};
}

// The 1-based filter index stored under `key` (0, the default, is the first).
int StoredFilter(platform::Profile& profile, const char* key, int def, int count) {
    const int stored = profile.GetProfileInt(Section(), QString::fromLatin1(key), def);
    return std::clamp(stored, 1, count);
}

// Keeps the waypoints inside an outline the user picks. False, the operation ending, when no
// outline was read (nothing said), it is too small, or nothing lies inside (both said).
bool AreaFilter(CWaypoints& store, QStringList& lines, CKvrDataArray& positions) {
    CKvrDataArray outline;
    if (!store.LoadDelimiter(outline)) return false;
    platform::Prompts& prompts = store.Host().GetPrompts();
    if (outline.GetSize() < 3) {
        prompts.MessageBox(uilang::Text("The file did not contain enough data."));
        return false;
    }
    QStringList keptLines;
    CKvrDataArray keptPositions;
    for (int i = 0; i < positions.GetSize(); ++i) {
        if (!wptio::IsInside(positions[static_cast<std::size_t>(i)], outline)) continue;
        keptLines.append(lines[i]);
        keptPositions.Add(positions[static_cast<std::size_t>(i)]);
    }
    if (keptPositions.IsEmpty()) {
        prompts.MessageBox(uilang::Text("There were no waypoints within the filter area."));
        return false;
    }
    lines = std::move(keptLines);
    positions = std::move(keptPositions);
    return true;
}

//! The bytes of a waypoint file, read again to tell how its reader ended (waypoint files are
//! small); empty when it cannot be read.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

//! Why a waypoint file whose reader raised nothing was not read whole (a whole sentence), or
//! empty when it was: an empty file, a USR file with fewer
//! waypoints than it counts, a GPX file that ends within a waypoint or before its closing tag,
//! an SWR file that ends within a record or without its end record.
QString HowTheFileEnded(Kind kind, const QString& path, int read) {
    if (QFileInfo(path).isFile() && QFileInfo(path).size() == 0)
        return uilang::Text("The file is empty.");
    const QByteArray bytes = FileBytes(path);
    switch (kind) {
    case Kind::Kwp: // its reader tells
        return {};
    case Kind::Usr: {
        if (bytes.size() < 6) return uilang::Text("The file ends within its header.");
        const int count = static_cast<int16_t>(static_cast<uint8_t>(bytes[4]) |
                                               (static_cast<uint8_t>(bytes[5]) << 8));
        if (read >= count) return {};
        return uilang::Text("The file ends before the %n waypoint(s) it announces.", "", count);
    }
    case Kind::Gpx: {
        if (bytes.contains("</gpx>")) return {};
        if (bytes.lastIndexOf("<wpt") > bytes.lastIndexOf("</wpt"))
            return uilang::Text("The file ends within a waypoint.");
        return uilang::Text("The file ends before its closing </gpx> tag.");
    }
    case Kind::Swr: {
        if (bytes.size() % swr::kRecordSize != 0)
            return uilang::Text("The file ends within a record.");
        if (static_cast<uint8_t>(bytes[bytes.size() - swr::kRecordSize + 8]) != swr::kTypeEnd)
            return uilang::Text("The file ends before its end record.");
        return {};
    }
    case Kind::None:
        break;
    }
    return {};
}

//! What a GPX file that gave no waypoints holds instead (a whole sentence), or empty.
QString WhatAGpxFileHolds(const QString& path) {
    const QByteArray bytes = FileBytes(path);
    const qsizetype trackPoints = bytes.count("<trkpt");
    const qsizetype routePoints = bytes.count("<rtept");
    if (trackPoints == 0 && routePoints == 0) return {};
    return uilang::Text("It holds no waypoints (wpt); only waypoints are read here. Track points "
                        "(trkpt) in it: %1; route points (rtept): %2. Tracks are converted with "
                        "File > Import/Convert.")
        .arg(trackPoints)
        .arg(routePoints);
}

} // namespace

void CWaypoints::OnImport() {
    m_ioMode = 0;
    ImportFile();
}
void CWaypoints::OnImportFiltered() {
    m_ioMode = 1;
    ImportFile();
}
void CWaypoints::OnExport() {
    m_ioMode = 0;
    ExportFile();
}
void CWaypoints::OnExportFiltered() {
    m_ioMode = 1;
    ExportFile();
}
void CWaypoints::OnExportSelection() {
    m_ioMode = 2;
    ExportFile();
}

bool CWaypoints::IsSamePlace(const CKvrData& a, const CKvrData& b) {
    return wptio::IsSamePlace(a, b);
}

void CWaypoints::ImportFile() {
    WaypointManagerHost& host = Host();
    platform::Prompts& prompts = host.GetPrompts();
    platform::Profile& profile = host.GetProfile();
    int filter =
        StoredFilter(profile, "ImportWptType", 0, static_cast<int>(ImportFilters().size()));
    QString path;
    if (!prompts.OpenFileOfType(&path, &filter, uilang::Text("Select waypoint file to import"),
                                ImportFilters()))
        return;
    profile.WriteProfileInt(Section(), QStringLiteral("ImportWptType"), filter);

    platform::FileHandle file = platform::FileHandle::OpenForReading(path);
    if (!file.IsOpen()) {
        prompts.MessageBox(
            readfailure::Message(path, readfailure::Why::NotOpened, file.ErrorString()),
            QStringLiteral("Marevo"), // notr
            platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return;
    }
    QStringList lines;
    CKvrDataArray positions;
    const int32_t now = host.GetClock().Now();
    const Kind kind = KindOf(QFileInfo(path).suffix());
    QString cut; // why the file was not read whole, a whole sentence
    try {
        CArchive ar(file.Fd(), CArchive::load);
        switch (kind) {
        case Kind::Kwp:
            // The store's reader says itself how the file ended.
            wptio::ReadKwpFile(ar, &lines, &positions, &cut);
            break;
        case Kind::Usr: {
            const wptio::UsrRead usr = wptio::ReadUsrFile(ar, &lines, &positions, now);
            // A file too short to hold its version is said to be cut short below.
            if (!usr.supported && usr.version >= 3) {
                // Said once: nothing was read, so nothing more is said or asked.
                prompts.MessageBox(
                    uilang::Text("File format (usr version %1) not supported.").arg(usr.version));
                return;
            }
            break;
        }
        case Kind::Gpx:
            gpxwpt::ReadFile(ar, &lines, &positions, now);
            break;
        case Kind::Swr:
            swr::ReadFile(ar, &lines, &positions, now);
            break;
        case Kind::None:
            break;
        }
    } catch (const CArchiveException& e) {
        // A read that failed keeps the waypoints read before it, and is said with them.
        cut = readfailure::Reason(e);
    }
    const int read = std::min<int>(static_cast<int>(lines.size()), positions.GetSize());
    while (lines.size() > read) lines.removeLast();
    while (positions.GetSize() > read) positions.RemoveAt(positions.GetSize() - 1);
    if (cut.isEmpty()) cut = HowTheFileEnded(kind, path, read);
    // A file that ended early or holds no waypoint is named with why; nothing else is asked.
    if (read == 0) {
        const QString why = !cut.isEmpty()      ? cut
                            : kind == Kind::Gpx ? WhatAGpxFileHolds(path)
                                                : QString();
        if (!why.isEmpty()) {
            prompts.MessageBox(uilang::Text("No waypoints were found in %1. %2").arg(path, why),
                               QStringLiteral("Marevo"), // notr
                               platform::MB_OK | platform::MB_ICONEXCLAMATION);
            return;
        }
    }

    if (m_ioMode == 1 && !AreaFilter(*this, lines, positions)) return;

    QStringList imported; // the lines this import added
    int added = 0;
    for (int i = 0; i < positions.GetSize(); ++i) {
        const CKvrData& p = positions[static_cast<std::size_t>(i)];
        const QString name = lines[i].left(std::max<int32_t>(p.quality, 0));
        bool known = false;
        for (int j = 0; j < m_positions.GetSize() && !known; ++j)
            known = Name(j) == name && IsSamePlace(p, m_positions[static_cast<std::size_t>(j)]);
        if (known) continue;
        m_lines.append(lines[i]);
        m_positions.Add(p);
        imported.append(lines[i]);
        ++added;
    }

    CollectAround(m_centre, m_range);
    if (added > 0) {
        // The save may take in another copy's waypoints and move these: the imported ones are
        // selected by their lines, not by where they were appended.
        SaveFile();
        FillList();
        for (int index = 0; index < m_lines.size() && !imported.isEmpty(); ++index) {
            if (const qsizetype at = imported.indexOf(m_lines[index]); at >= 0) {
                imported.removeAt(at);
                SetRowSelected(RowOf(index), true);
            }
        }
        m_listFocus = true;
    }
    m_row = -2;
    if (!cut.isEmpty()) {
        // Never "done" for a file read in part.
        prompts.MessageBox(
            uilang::Text("Waypoint import of %1 stopped early. %2\r\nNew and added: %3 of the "
                         "%n waypoint(s) read before that.",
                         "", positions.GetSize())
                .arg(path, cut, QString::number(added)),
            QStringLiteral("Marevo"), // notr
            platform::MB_OK | platform::MB_ICONEXCLAMATION);
    } else if (added == 1)
        prompts.MessageBox(uilang::Text("Waypoint import done.\r\nOne new waypoint found."));
    else if (added == 0)
        prompts.MessageBox(uilang::Text("No new waypoints were found"));
    else
        prompts.MessageBox(uilang::Text("Waypoint import done.\r\n%n new waypoint(s) found.", "", added));
}

void CWaypoints::ExportFile() {
    if (m_ioMode == 2 && SelectedRows().empty()) return;
    WaypointManagerHost& host = Host();
    platform::Prompts& prompts = host.GetPrompts();
    platform::Profile& profile = host.GetProfile();
    // The type and folder chosen are remembered once the area is chosen too.
    platform::HeldProfileWrites remembered;
    const int filters = static_cast<int>(ExportFilters().size());
    int filter = StoredFilter(profile, "ExportWptType", 0, filters);
    QString path;
    // The store itself is never a target: a selection or an area written over it would drop
    // every other waypoint.
    const auto refuse = [this](const QString& chosen) {
        if (!platform::SameFile(chosen, m_storePath)) return QString();
        return uilang::Text("%1 is the program's own waypoint file, and an export written over it "
                            "would lose the waypoints it does not hold.\r\nChoose another name.")
            .arg(chosen);
    };
    if (!prompts.SaveFileOfType(&path, &filter, uilang::Text("Select output format and file name"),
                                ExportFilters(), QString(), refuse))
        return;
    if (const QString refusal = refuse(path); !refusal.isEmpty()) {
        // A chooser that did not ask (the desktop's own) named it all the same.
        prompts.MessageBox(refusal, QStringLiteral("Marevo"), // notr
                           platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return;
    }
    profile.WriteProfileInt(Section(), QStringLiteral("ExportWptType"), filter);

    // The chooser gave the name the extension of the type chosen, the filter's order.
    constexpr Kind kKindOfFilter[] = {Kind::Swr, Kind::Gpx, Kind::Kwp};
    const Kind kind = kKindOfFilter[std::clamp(filter, 1, filters) - 1];

    QStringList lines;
    CKvrDataArray positions;
    if (m_ioMode == 2) {
        for (int row : SelectedRows()) {
            const int index = m_listItems[static_cast<std::size_t>(row)];
            lines.append(m_lines[index]);
            positions.Add(m_positions[static_cast<std::size_t>(index)]);
        }
    } else {
        lines = m_lines;
        positions = m_positions;
        if (m_ioMode == 1 && !AreaFilter(*this, lines, positions)) return;
    }
    remembered.Keep();

    ::ExportFile out(path);
    if (out.Open()) {
        try {
            CArchive& ar = out.Archive();
            if (kind == Kind::Kwp)
                wptio::WriteKwpFile(ar, lines);
            else if (kind == Kind::Gpx)
                gpxwpt::WriteFile(ar, lines, positions, host.GetClock());
            else
                swr::WriteFile(ar, lines, positions, static_cast<uint32_t>(host.GetClock().Now()));
        } catch (const CArchiveException&) {
            // The commit below reports the failed write.
        }
        if (out.Commit()) {
            prompts.MessageBox(uilang::Text("Waypoint export done"));
            return;
        }
    }
    prompts.MessageBox(out.ErrorText(), QStringLiteral("Marevo"), // notr
                       platform::MB_OK | platform::MB_ICONERROR);
}

bool CWaypoints::LoadDelimiter(CKvrDataArray& outline) {
    return LoadDelimiter(outline, Host().GetPrompts(), Host().GetProfile());
}

bool CWaypoints::LoadDelimiter(CKvrDataArray& outline, platform::Prompts& prompts,
                               platform::Profile& profile) {
    const QStringList filters = {uilang::Text("Marevo Files (*.mvd)"),
                                 QStringLiteral("Google Earth (*.kml)")}; // notr
    int filter =
        StoredFilter(profile, "WpImportExportFilterType", 1, static_cast<int>(filters.size()));
    QString path;
    if (!prompts.OpenFileOfType(&path, &filter,
                                uilang::Text("Select file to use as filter/delimiter"), filters))
        return false;
    profile.WriteProfileInt(Section(), QStringLiteral("WpImportExportFilterType"), filter);
    platform::FileHandle file = platform::FileHandle::OpenForReading(path);
    if (!file.IsOpen()) {
        prompts.MessageBox(uilang::Text("Could not open the selected file."));
        return false;
    }
    try {
        CArchive ar(file.Fd(), CArchive::load);
        // The kind follows the filter chosen, not the extension.
        if (filter == 1) return wptio::ReadChartOutline(ar, &outline);
        wptio::ReadKmlOutline(ar, &outline);
    } catch (const CArchiveException&) {
        return false;
    }
    return true;
}
