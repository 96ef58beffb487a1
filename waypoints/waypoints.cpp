#include "waypoints/waypoints.h"

#include "app/read_failure.h"
#include "platform/archive.h"
#include "platform/clock.h"
#include "platform/cp1252.h"
#include "platform/file_handle.h"
#include "platform/folders.h"
#include "platform/numbers.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "platform/safe_file_writer.h"
#include "platform/ui_text.h"
#include "waypoints/parse_double.h"

#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <ctime>

namespace {

constexpr double kWaypointsRadPerDeg = 3.1416 / 180.0;
constexpr double kWaypointsEarthRadius = 6370000.0;
constexpr double kMetresPer180Deg = 20011992.0;

// Longest line kept when reading; the rest of a longer line is skipped to its line end.
constexpr qsizetype kMaxLineBytes = qsizetype(1) << 20;

const QString kHeaderLine = QStringLiteral("Kvr wp data version 2");
const QString kEndLine = QStringLiteral("End");
const QString kStoreFileName = QStringLiteral("kvrwptv2.kwp");
const QString kLabelName = QStringLiteral("QVLABEL");
constexpr uint8_t kDefaultLabelIcon = 22;
constexpr int kDefaultIconSet = 3;

int32_t RoundHalfAway(double v) {
    return static_cast<int32_t>(v > 0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5));
}

// A number of a store line as an int, truncated towards zero; values beyond int end there.
int WaypointsToInt(double v) {
    if (!(v == v)) return 0;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

void WriteBytes(CArchive& ar, const QByteArray& bytes) {
    ar.Write(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Reads on from the bytes already in `line` up to the CR, then drops the byte after it.
QByteArray ReadRestOfLine(CArchive& ar, QByteArray line) {
    for (;;) {
        const uint8_t c = ar.ReadUInt8();
        if (c == '\r') break;
        if (line.size() < kMaxLineBytes) line.append(static_cast<char>(c));
    }
    ar.Skip(1);
    return line;
}

QByteArray ReadLineBytes(CArchive& ar) {
    QByteArray line;
    line.reserve(120); // most lines fit, so the line grows without copies
    return ReadRestOfLine(ar, std::move(line));
}

bool WaypointsIsEndOfFile(const CArchiveException& e) {
    return e.m_cause == CArchiveException::endOfFile;
}

// The text of a field that starts after comma `from` and ends before comma `to` (or at the end
// of the line when `to` is missing); empty when `from` is missing.
QString Field(const QString& line, qsizetype from, qsizetype to) {
    if (from < 0) return QString();
    return to < 0 ? line.mid(from + 1) : line.mid(from + 1, to - from - 1);
}

} // namespace

// ---- Text lines ----

QString CWaypoints::ArchiveLine(const QString& text, CArchive& ar) {
    if (ar.IsLoading()) return platform::FromCp1252(ReadLineBytes(ar));
    WriteBytes(ar, platform::ToCp1252(text));
    ar.Write("\r\n", 2);
    return text + QStringLiteral("\r\n");
}

QString CWaypoints::ArchiveText(const QString& text, CArchive& ar) {
    if (ar.IsLoading()) return platform::FromCp1252(ReadLineBytes(ar));
    WriteBytes(ar, platform::ToCp1252(text));
    return text;
}

QString CWaypoints::ArchiveLineUntilEnd(const QString& text, CArchive& ar) {
    if (ar.IsStoring()) return ArchiveLine(text, ar);
    QByteArray line;
    while (line.size() < 3) {
        const uint8_t c = ar.ReadUInt8();
        if (c == '\r') {
            ar.Skip(1);
            return platform::FromCp1252(line);
        }
        line.append(static_cast<char>(c));
    }
    if (line == "End") {
        // "End" ends the text when the data or its line ends there; a longer line is read whole.
        uint8_t c = 0;
        try {
            c = ar.ReadUInt8();
        } catch (const CArchiveException& e) {
            if (WaypointsIsEndOfFile(e)) return kEndLine;
            throw;
        }
        if (c == '\r') {
            try {
                ar.Skip(1);
            } catch (const CArchiveException& e) {
                if (!WaypointsIsEndOfFile(e)) throw;
            }
            return kEndLine;
        }
        line.append(static_cast<char>(c));
    }
    return platform::FromCp1252(ReadRestOfLine(ar, line));
}

QString CWaypoints::ArchiveLineUtf8(const QString& text, CArchive& ar) {
    if (ar.IsLoading()) return QString::fromUtf8(ReadLineBytes(ar));
    const QString written = text + QStringLiteral("\r\n");
    WriteBytes(ar, written.toUtf8());
    return written;
}

// ---- The store file ----

void CWaypoints::Initialize() {
    Initialize(platform::Profile::App());
}

const settings::Table<CWaypoints>& CWaypoints::StyleSettings() {
    static const settings::Table<CWaypoints> table{
        settings::Integer("WptStyle", &CWaypoints::m_style, 0),
        settings::Integer("WptIconSelection", &CWaypoints::m_iconSelection, -1),
    };
    return table;
}

const settings::Table<CWaypoints>& CWaypoints::StyleSaveOnly() {
    static const settings::Table<CWaypoints> table{
        settings::Integer("WptIconSet", &CWaypoints::m_iconSet, kDefaultIconSet),
    };
    return table;
}

void CWaypoints::Initialize(platform::Profile& profile) {
    StyleSettings().Load(*this, profile);
    m_iconSet = kDefaultIconSet;
    StyleSaveOnly().NoteCurrent(*this, profile);
    m_storePath = platform::DataFolder() + kStoreFileName;
    LoadFile();
}

namespace {

// A line of a store text: Windows-1252, or UTF-8 in a file that begins with the UTF-8 mark
// (a line that is no UTF-8 is read as Windows-1252 even there).
QString StoreLineText(QByteArrayView bytes, bool utf8) {
    if (utf8) {
        QStringDecoder decoder(QStringDecoder::Utf8);
        QString text = decoder.decode(bytes);
        if (!decoder.hasError()) return text;
    }
    return platform::FromCp1252(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

bool IsBlankLine(QByteArrayView line) {
    return std::all_of(line.begin(), line.end(),
                       [](char c) { return c == ' ' || c == '\t' || c == '\r'; });
}

} // namespace

CWaypoints::StoreText CWaypoints::ReadStoreText(const QByteArray& bytes,
                                                const QStringList& headers) {
    StoreText result;
    // The store is text: a byte below blank other than a tab or a line end is no waypoint's.
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 && u != '\t' && u != '\n' && u != '\r') {
            result.text = false;
            return result;
        }
    }
    // An editor that saves the text as UTF-8 may put the UTF-8 byte-order mark first.
    static constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";
    const bool utf8 = bytes.startsWith(kUtf8Mark);
    qsizetype from = utf8 ? 3 : 0;
    bool first = true;
    while (from < bytes.size()) {
        // Lines end in CR LF as written here, or in LF alone as other tools write them.
        const qsizetype lf = bytes.indexOf('\n', from);
        const bool lastPiece = lf < 0;
        const qsizetype next = lastPiece ? bytes.size() : lf + 1;
        QByteArrayView piece(bytes.constData() + from, (lastPiece ? bytes.size() : lf) - from);
        from = next;
        if (piece.endsWith('\r')) piece.chop(1);
        if (result.ended) {
            if (!IsBlankLine(piece)) result.linesAfterEnd = true;
            continue;
        }
        // "End" only as a whole line ends the list (a name that begins with "End" is none); at
        // the end of the file it may lack its line end. Any other piece there is cut short.
        if (piece == "End") {
            result.ended = true;
            continue;
        }
        QString line = StoreLineText(piece, utf8);
        if (lastPiece) {
            // A header alone, without its line end, is still the header of a file cut short.
            if (first) result.header = headers.contains(line);
            break;
        }
        if (first) {
            first = false;
            result.header = headers.contains(line);
            // Without a header the first line is a waypoint's when it holds one's fields.
            if (result.header || !line.contains(QLatin1Char(','))) continue;
        }
        result.lines.append(std::move(line));
    }
    return result;
}

QString CWaypoints::WhyNotWhole(const QByteArray& bytes, const StoreText& text,
                                bool headerRequired) {
    if (bytes.isEmpty()) return uilang::Text("The file is empty.");
    if (!text.text) return uilang::Text("The file is not a text file.");
    if (headerRequired && !text.header)
        return uilang::Text("The first line is not the header \"%1\".").arg(kHeaderLine);
    if (!text.ended) return uilang::Text("The file ends before its last line, End.");
    if (text.linesAfterEnd)
        return uilang::Text("The file goes on after its line End: the lines after it are not "
                            "read.");
    return QString();
}

bool CWaypoints::ParseStoreBytes(const QByteArray& bytes, QStringList* lines, QString* why) {
    StoreText text = ReadStoreText(bytes, {kHeaderLine});
    *why = WhyNotWhole(bytes, text, true);
    *lines = std::move(text.lines);
    return why->isEmpty();
}

bool CWaypoints::ReadStoreLines(QStringList* lines, bool* whole, QString* error,
                                platform::DiskStamp* stamp) const {
    *whole = false;
    platform::FileHandle file = platform::FileHandle::OpenForReading(m_storePath);
    if (!file.IsOpen()) {
        *error = readfailure::Reason(readfailure::Why::NotOpened, file.ErrorString());
        return false;
    }
    // Stamped before it is read: a file changed while it is read differs from its stamp.
    const platform::DiskStamp opened = platform::DiskStamp::OfOpenFile(file.Fd(), m_storePath);
    QByteArray bytes;
    try {
        CArchive ar(file.Fd(), CArchive::load);
        // Read whole, in pieces, to the end the file has now.
        constexpr std::size_t kPiece = std::size_t(1) << 20;
        for (;;) {
            const uint64_t left = ar.BytesLeft();
            if (left == 0) break;
            const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(left, kPiece));
            const qsizetype at = bytes.size();
            bytes.resize(at + static_cast<qsizetype>(n));
            ar.Read(bytes.data() + at, n);
        }
    } catch (const CArchiveException& e) {
        // A file that shrinks while it is read is read as far as it went: it is then cut.
        if (!WaypointsIsEndOfFile(e)) {
            *error = readfailure::Reason(e);
            return false;
        }
    }
    *whole = ParseStoreBytes(bytes, lines, error);
    *stamp = opened;
    return true;
}

void CWaypoints::LoadFile() {
    m_lines.clear();
    m_positions.RemoveAll();
    m_visible.clear();
    m_visibleCount = 0;
    m_pickedIndex = -1;
    m_storeUnreadable = false;
    m_storeNotWhole.clear();
    m_storeBase.clear();
    m_storeStamp = platform::DiskStamp();

    QString error;
    QStringList lines;
    bool whole = false;
    platform::DiskStamp stamp;
    if (ReadStoreLines(&lines, &whole, &error, &stamp)) {
        m_lines = lines;
        m_storeBase = std::move(lines);
        for (const QString& line : std::as_const(m_lines)) m_positions.Add(ParseLine(line));
        if (whole) {
            m_storeStamp = stamp;
            return;
        }
        // Not read whole: the waypoints read are shown, and the file is kept as it is until
        // the user agrees to have it written over (the first save asks). Without a stamp the
        // guard takes the file there as one this copy never read.
        m_storeNotWhole = error;
        const QString message =
            m_lines.isEmpty()
                ? uilang::Text("The waypoint file %1 was not read whole: %2\nNo waypoint could be "
                               "read from it. The file stays as it is: at the first save of a "
                               "change, Marevo asks whether to write over it.")
                : uilang::Text("The waypoint file %1 was not read whole: %2\nThe waypoints read "
                               "from it are shown. The file stays as it is: at the first save of "
                               "a change, Marevo asks whether to write over it.");
        platform::Prompts::Default().MessageBox(message.arg(m_storePath, error),
                                                QStringLiteral("Marevo"), // notr
                                                platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    if (!QFileInfo::exists(m_storePath) && !QFileInfo(m_storePath).isSymLink()) {
        m_lines << QStringLiteral("DemoWpt1, 57.920333, 11.162333, 0.0, 0, 3, 0")
                << QStringLiteral("DemoWpt2, 57.825363, 11.624220, 0.0, 0, 3, 0");
        for (const QString& line : std::as_const(m_lines)) m_positions.Add(ParseLine(line));
        m_storeStamp = platform::DiskStamp::Of(m_storePath); // missing
        SaveFile();
        return;
    }

    // The file is there but could not be read: keep it for the user and never save over it.
    m_storeUnreadable = true;
    platform::Prompts::Default().MessageBox(
        uilang::Text("The waypoint file %1 could not be read: %2\nNo waypoints are shown, and "
                     "the file is not changed until the program starts again.")
            .arg(m_storePath, error),
        QStringLiteral("Marevo"), platform::MB_OK | platform::MB_ICONWARNING); // notr
}

namespace {

QString NameOfLine(const QString& line) {
    const qsizetype comma = line.indexOf(QLatin1Char(','));
    return comma < 0 ? line : line.left(comma);
}

// Takes one `line` out of the multiset `lines` (first occurrence); false when it holds none.
bool TakeLine(QStringList& lines, const QString& line) {
    const qsizetype at = lines.indexOf(line);
    if (at < 0) return false;
    lines.removeAt(at);
    return true;
}

} // namespace

void CWaypoints::MergeWithDisk(const QStringList& disk) {
    // What the other copy did since the common base: lines it removed and lines it added (each
    // as a multiset, so that two equal lines count twice); and the lines this copy added or
    // changed to since then.
    QStringList removed = m_storeBase, added = disk, mine = m_lines;
    for (const QString& line : m_storeBase) {
        if (TakeLine(added, line)) TakeLine(removed, line);
        TakeLine(mine, line);
    }
    // A removed line and an added one of the same name are one waypoint changed.
    struct Change {
        QString from, to;
    };
    std::vector<Change> changes;
    QStringList deleted;
    for (const QString& line : std::as_const(removed)) {
        const QString name = NameOfLine(line);
        qsizetype match = -1;
        for (qsizetype i = 0; i < added.size() && match < 0; ++i)
            if (NameOfLine(added[i]) == name) match = i;
        if (match >= 0) {
            changes.push_back({line, added[match]});
            added.removeAt(match);
        } else {
            deleted.append(line);
        }
    }
    // What both copies did alike (the same change, the same waypoint added, a line written
    // again untouched by both) is here already: it is taken once.
    std::erase_if(changes, [&](const Change& c) { return TakeLine(mine, c.to); });
    added.removeIf([&](const QString& line) { return TakeLine(mine, line); });

    // This copy's waypoints the other changed or deleted, where this copy left them as they were.
    const int oldCount = static_cast<int>(m_lines.size());
    std::vector<int> newIndexOf(static_cast<std::size_t>(oldCount), -1);
    QStringList lines;
    CKvrDataArray positions;
    for (int i = 0; i < oldCount; ++i) {
        const QString& line = m_lines[i];
        if (TakeLine(deleted, line)) continue;
        auto change = std::find_if(changes.begin(), changes.end(),
                                   [&](const Change& c) { return c.from == line; });
        newIndexOf[static_cast<std::size_t>(i)] = static_cast<int>(lines.size());
        if (change != changes.end()) {
            lines.append(change->to);
            positions.Add(ParseLine(change->to));
            changes.erase(change);
        } else {
            lines.append(line);
            positions.Add(m_positions[static_cast<std::size_t>(i)]);
        }
    }
    // A change of a waypoint this copy changed or deleted too: both versions kept.
    for (const Change& c : changes) added.append(c.to);
    const int firstAdded = static_cast<int>(lines.size());
    for (const QString& line : std::as_const(added)) {
        lines.append(line);
        positions.Add(ParseLine(line));
    }
    m_lines = std::move(lines);
    m_positions = std::move(positions);

    // Indexes held elsewhere follow their waypoints; those of deleted ones are dropped.
    const auto remap = [&](int index) {
        return index >= 0 && index < oldCount ? newIndexOf[static_cast<std::size_t>(index)] : -1;
    };
    m_pickedIndex = remap(m_pickedIndex);
    std::vector<int> visible;
    for (int k = 0; k < m_visibleCount && k < static_cast<int>(m_visible.size()); ++k)
        if (const int to = remap(m_visible[static_cast<std::size_t>(k)]); to >= 0)
            visible.push_back(to);
    m_visible = visible;
    m_visibleCount = static_cast<int>(visible.size());
    const int focusItem =
        m_focusRow >= 0 && m_focusRow < static_cast<int>(m_listItems.size())
            ? m_listItems[static_cast<std::size_t>(m_focusRow)]
            : -1;
    if (!m_listItems.empty()) {
        std::vector<int> items;
        for (int index : m_listItems)
            if (const int to = remap(index); to >= 0) items.push_back(to);
        for (int index = firstAdded; index < m_positions.GetSize(); ++index)
            items.push_back(index); // the other copy's, shown at the end
        std::vector<char> selected(static_cast<std::size_t>(m_positions.GetSize()), 0);
        for (int i = 0; i < oldCount && i < static_cast<int>(m_listSelected.size()); ++i)
            if (const int to = remap(i); to >= 0 && m_listSelected[static_cast<std::size_t>(i)])
                selected[static_cast<std::size_t>(to)] = 1;
        m_listItems = std::move(items);
        m_listSelected = std::move(selected);
        m_focusRow = RowOf(remap(focusItem));
    }
    const bool editing = m_row >= 0;
    m_editIndex = remap(m_editIndex);
    if (editing) m_row = m_editIndex >= 0 ? RowOf(m_editIndex) : -2;
}

bool CWaypoints::MayWriteStore() {
    platform::WriteBackRules rules;
    // A file there that this copy did not read whole (no stamp) is someone else's.
    rules.ownPath = true;
    // Another running copy (or another program) wrote the file since this copy read it.
    rules.takeIn = [this](const QString&, QString* question) {
        QStringList disk;
        bool whole = false;
        QString error;
        platform::DiskStamp stamp;
        if (ReadStoreLines(&disk, &whole, &error, &stamp) && whole) {
            // Its waypoints are taken in, so that neither copy drops the other's; what was read
            // is the base from now on, whether or not the write succeeds, so that a later save
            // does not take the same changes in again.
            MergeWithDisk(disk);
            m_storeBase = std::move(disk);
            m_storeStamp = stamp;
            m_storeNotWhole.clear();
            return stamp;
        }
        if (!m_storeNotWhole.isEmpty()) {
            *question = uilang::Text(
                            "The waypoint file %1 was not read whole when the program started, "
                            "and it cannot be read whole now: %2\r\n\r\nSave the whole list of "
                            "waypoints held here over it? Choose No to keep the file as it is; "
                            "the changes made here then stay unsaved.")
                            .arg(m_storePath, error);
            return platform::DiskStamp();
        }
        // A cut, emptied or unreadable store tells nothing of what the other copy kept: its
        // missing lines are never taken as deletions.
        *question =
            uilang::Text("The waypoint file %1 has been changed on disk since this program last "
                         "read or saved it, and it cannot be read whole now: %2\r\n\r\nSave the "
                         "whole list of waypoints held here over it? Choose No to keep the file as "
                         "it is; the changes made here then stay unsaved.")
                .arg(m_storePath, error);
        return platform::DiskStamp();
    };
    return platform::GuardWriteBack(platform::Prompts::Default(), m_storeStamp, m_storePath,
                                    rules);
}

bool CWaypoints::SaveFile() {
    if (m_storePath.isEmpty()) return false;
    if (m_storeUnreadable) {
        platform::Prompts::Default().MessageBox(
            uilang::Text("The waypoint file %1 could not be read at start, so it is not saved "
                         "over. Changes to the waypoints are not kept.")
                .arg(m_storePath),
            QStringLiteral("Marevo"), platform::MB_OK | platform::MB_ICONWARNING); // notr
        return false;
    }
    if (!MayWriteStore()) return false;
    platform::SafeFileWriter writer(m_storePath);
    QString error;
    platform::DiskStamp written;
    if (writer.Open()) {
        try {
            CArchive ar(writer.Fd(), CArchive::store);
            ArchiveLine(kHeaderLine, ar);
            for (const QString& line : m_lines) ArchiveLine(line, ar);
            ArchiveLine(kEndLine, ar);
            ar.Close();
            written = platform::DiskStamp::OfOpenFile(writer.Fd(), m_storePath);
        } catch (const CArchiveException& e) {
            error = QString::fromStdString(e.Reason());
        }
        if (error.isEmpty() && !writer.Commit()) error = writer.ErrorString();
    } else {
        error = writer.ErrorString();
    }
    if (error.isEmpty()) {
        m_storeBase = m_lines;
        m_storeStamp = written;
        m_storeNotWhole.clear();
        return true;
    }
    writer.Discard();
    platform::Prompts::Default().MessageBox(
        uilang::Text("The waypoint file %1 could not be saved (%2).").arg(m_storePath, error),
        QStringLiteral("Marevo"), platform::MB_OK | platform::MB_ICONERROR); // notr
    return false;
}

CKvrData CWaypoints::ParseLine(const QString& line) {
    qsizetype c[6];
    qsizetype from = 0;
    for (qsizetype& comma : c) {
        comma = from < 0 ? -1 : line.indexOf(QLatin1Char(','), from);
        from = comma < 0 ? -1 : comma + 1;
    }
    CKvrData record;
    record.lat = ParseDouble(Field(line, c[0], c[1]));
    record.lon = ParseDouble(Field(line, c[1], c[2]));
    record.depth = ParseDouble(Field(line, c[2], c[3]));
    record.attr = WaypointsToInt(std::trunc(ParseDouble(Field(line, c[3], c[4]))));
    // The icon set: 0 to 5 as written; anything else, or no such field, the sounder's set.
    int iconSet = kDefaultIconSet;
    if (c[4] >= 0) {
        const QByteArray text = Field(line, c[4], c[5]).left(99).toLatin1();
        double value = 0.0;
        if (platform::ParseDoublePrefixC(std::string_view(text.constData(), text.size()), &value)) {
            const int set = WaypointsToInt(std::trunc(value));
            if (set >= 0 && set <= 5) iconSet = set;
        }
    }
    record.aux1 = iconSet;
    record.aux2 = c[5] < 0 ? 0.0 : ParseDouble(line.mid(c[5] + 1));
    // The name is everything before the first comma; a line without one is all name.
    record.quality = static_cast<int32_t>(c[0] < 0 ? line.size() : c[0]);
    return record;
}

QString CWaypoints::FormatLine(const QString& name, const CKvrData& record) {
    return name + QString::fromLatin1(platform::FormatC(
                      ", %.6f, %.6f, %.2f, %d, %d, %d", record.lat, record.lon, record.depth,
                      record.attr, WaypointsToInt(record.aux1), WaypointsToInt(record.aux2)));
}

QString CWaypoints::StorableName(QString name) {
    for (QChar& c : name)
        if (c == QLatin1Char(',') || c.unicode() < 0x20) c = QLatin1Char(' ');
    return name;
}

QString CWaypoints::Name(int index) const {
    if (index < 0 || index >= m_lines.size()) return QString();
    const int32_t length = m_positions[static_cast<std::size_t>(index)].quality;
    return m_lines[index].left(std::max<int32_t>(length, 0));
}

// ---- Changes ----

void CWaypoints::AddWaypoint(const CKvrData& position) {
    const time_t now = static_cast<time_t>(platform::Clock::System().Now());
    struct tm local {};
    localtime_r(&now, &local);
    const QString name = QString::fromLatin1(
        platform::FormatC("%04d%02d%02d_%02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                          local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec));

    CKvrData record;
    record.attr = m_style;
    record.quality = static_cast<int32_t>(name.size());
    record.lat = position.lat;
    record.lon = position.lon;
    record.depth = position.depth;
    record.aux1 = m_iconSet;
    record.aux2 = std::max(m_iconSelection, 0);
    m_lines.append(FormatLine(name, record));
    m_positions.Add(record);

    CollectAround(m_centre, m_range);
    SaveFile();
    m_row = -2;
}

void CWaypoints::MovePicked(int dx, int dy, double pixelsPerMetre) {
    if (m_pickedIndex < 0 || m_pickedIndex >= m_positions.GetSize() || !(pixelsPerMetre > 0))
        return;
    CKvrData moved = m_picked;
    moved.lat = m_picked.lat + (-dy) / pixelsPerMetre * 180.0 / kMetresPer180Deg;
    moved.lon =
        m_picked.lon + dx / pixelsPerMetre * 180.0 /
                           (std::cos(m_picked.lat * kWaypointsRadPerDeg) * kMetresPer180Deg);
    const QString name = Name(m_pickedIndex);
    m_positions.SetAt(m_pickedIndex, moved);
    m_lines[m_pickedIndex] = FormatLine(name, moved);
}

// ---- Queries ----

IntPoint CWaypoints::GetOffsetMetres(const CKvrData& position, const CKvrData& reference) {
    const double x = std::cos(position.lat * kWaypointsRadPerDeg) * (position.lon - reference.lon) *
                     kWaypointsRadPerDeg * kWaypointsEarthRadius;
    const double y = (position.lat - reference.lat) * kWaypointsRadPerDeg * kWaypointsEarthRadius;
    return {RoundHalfAway(x), RoundHalfAway(y)};
}

bool CWaypoints::IsInRange(const CKvrData& position) const {
    const double x = std::cos(position.lat * kWaypointsRadPerDeg) * (position.lon - m_centre.lon) *
                     kWaypointsRadPerDeg * kWaypointsEarthRadius;
    const double y = (position.lat - m_centre.lat) * kWaypointsRadPerDeg * kWaypointsEarthRadius;
    const double range = m_range;
    return -range <= x && x <= range && -range <= y && y <= range;
}

void CWaypoints::CollectAround(const CKvrData& centre, int range) {
    if (range <= 0) return;
    m_centre = centre;
    m_range = range;
    m_visible.clear();
    for (int i = 0; i < m_positions.GetSize(); ++i) {
        if (IsInRange(m_positions[static_cast<std::size_t>(i)])) m_visible.push_back(i);
    }
    m_visibleCount = static_cast<int>(m_visible.size());
}

void CWaypoints::CollectInArea(const CKvrData& northWest, const CKvrData& southEast) {
    m_visibleCount = CollectInArea(northWest, southEast, m_visible);
}

int CWaypoints::CollectInArea(const CKvrData& northWest, const CKvrData& southEast,
                              std::vector<int>& visible) const {
    visible.clear();
    for (int i = 0; i < m_positions.GetSize(); ++i) {
        const CKvrData& p = m_positions[static_cast<std::size_t>(i)];
        if (p.lat > southEast.lat && p.lat < northWest.lat && p.lon > northWest.lon &&
            p.lon < southEast.lon)
            visible.push_back(i);
    }
    return static_cast<int>(visible.size());
}

bool CWaypoints::HitTest(const CKvrData& position, int maxDistance) {
    int best = -1;
    int64_t bestDistance = 0;
    for (int i = 0; i < m_positions.GetSize(); ++i) {
        const IntPoint d = GetOffsetMetres(position, m_positions[static_cast<std::size_t>(i)]);
        const int64_t distance = std::max(std::abs(int64_t{d.x}), std::abs(int64_t{d.y}));
        if (distance < maxDistance && (best < 0 || distance < bestDistance)) {
            best = i;
            bestDistance = distance;
        }
    }
    if (best < 0) return false;
    m_pickedIndex = best;
    m_picked = m_positions[static_cast<std::size_t>(best)];
    return true;
}

uint8_t CWaypoints::GetLabelCode() const {
    for (int i = 0; i < m_positions.GetSize(); ++i) {
        const CKvrData& p = m_positions[static_cast<std::size_t>(i)];
        if (p.aux1 == kDefaultIconSet && Name(i) == kLabelName)
            return static_cast<uint8_t>(WaypointsToInt(p.aux2));
    }
    return kDefaultLabelIcon;
}
