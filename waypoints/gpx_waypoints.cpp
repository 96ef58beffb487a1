/*
 * Writes waypoints as GPX 1.1 text and reads them back by searching for "<wpt" and "</wpt" instead
 * of parsing XML. ReadFile collects the pieces from ReadPiece in a running text and hands each
 * closed element to Reader, which appends one text line and one record. Those two lists are paired
 * by index, and a record's quality field holds the length of the name in its line. WriteFile
 * relies on both when it cuts the names out again.
 */
#include "waypoints/gpx_waypoints.h"

#include "export/base_map_export.h"
#include "export/export_text.h"
#include "platform/archive.h"
#include "platform/clock.h"
#include "platform/cp1252.h"
#include "platform/numbers.h"
#include "waypoints/parse_double.h"
#include "waypoints/swr_file.h"
#include "waypoints/waypoint_icons.h"
#include "waypoints/waypoints.h"

#include <QByteArray>
#include <algorithm>
#include <cmath>

namespace gpxwpt {

namespace {

// The reader's line buffer holds this many bytes and a terminating zero; longer lines come in
// pieces of that length.
constexpr qsizetype kPieceBytes = 10000 - 1;
// A running text shorter than this waits for the next line before it is searched.
constexpr qsizetype kShortestText = 7;
// What stays of a running text without "<wpt", so that a start tag split over two lines is found.
constexpr qsizetype kKeptTail = 4;

QString Formatted(const char* format, double a) {
    return QString::fromStdString(platform::FormatC(format, a));
}

// The h prefix has to be declared here because WriteFile puts an <h:depth> into each waypoint; an
// undeclared prefix would make namespace-aware XML readers reject the file.
QString RootTag() {
    return QStringLiteral("<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" version=\"1.1\"  "
                          "xmlns:h=\"") +
           QString::fromLatin1(kMakerNamespace) +
           QStringLiteral("\" xmlns:gpxx=\"http://www.garmin.com/xmlschemas/GpxExtensions/v3\" "
                          "creator=\"Kelvor - ") +
           QString::fromLatin1(basemap::kProjectAddress) +
           QStringLiteral("\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                          "xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 "
                          "http://www.topografix.com/GPX/1/1/gpx.xsd "
                          "http://www.topografix.com/GPX/gpx_overlay/0/3 "
                          "http://www.topografix.com/GPX/gpx_overlay/0/3/gpx_overlay.xsd "
                          "http://www.topografix.com/GPX/gpx_modified/0/1 "
                          "http://www.topografix.com/GPX/gpx_modified/0/1/gpx_modified.xsd\">");
}

// ---- Reading ----

// The five standard entities turned back into their characters; anything else stays as it is.
QByteArray Unescaped(const QByteArray& text) {
    static const struct {
        const char* entity;
        char c;
    } kEntities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    QByteArray out;
    out.reserve(text.size());
    // One pass, with replaced characters not looked at again: "&amp;lt;" becomes "&lt;" and not
    // "<".
    for (qsizetype i = 0; i < text.size(); ++i) {
        bool replaced = false;
        if (text[i] == '&') {
            for (const auto& e : kEntities) {
                const QByteArrayView entity(e.entity);
                if (QByteArrayView(text).sliced(i).startsWith(entity)) {
                    out += e.c;
                    // One less than the entity's length, since the loop's own ++i takes the last
                    // step.
                    i += entity.size() - 1;
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) out += text[i];
    }
    return out;
}

// The text after `tag` up to the next '<' (or the element's end); null when the tag is absent.
QByteArray TextAfter(const QByteArray& element, QByteArrayView tag) {
    const qsizetype at = element.indexOf(tag);
    if (at < 0) return QByteArray();
    const qsizetype from = at + tag.size();
    qsizetype to = element.indexOf('<', from);
    if (to < 0) to = element.size();
    QByteArray text = element.mid(from, to - from);
    // Element tells an absent tag from an empty one by isNull, so an empty <h:depth> still keeps
    // it from going on to <Depth>.
    if (text.isNull()) text = QByteArray(""); // present but empty
    return text;
}

// The text between the n-th and (n+1)-th double quote (0-based n); empty when either is missing.
QByteArray Quoted(const QByteArray& element, int n) {
    // Starting at -1 makes the first search begin at index 0. Here n counts quote characters, not
    // values, so opening quotes have even numbers.
    qsizetype open = -1;
    for (int k = 0; k <= n; ++k) {
        open = element.indexOf('"', open + 1);
        if (open < 0) return QByteArray();
    }
    const qsizetype close = element.indexOf('"', open + 1);
    if (close < 0) return QByteArray();
    return element.mid(open + 1, close - open - 1);
}

double Number(const QByteArray& text) {
    return ParseDouble(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
}

// Turns waypoint elements into list entries. It borrows both lists from the caller of ReadFile,
// and they must outlive it.
struct Reader {
    QStringList* lines;
    CKvrDataArray* positions;
    int32_t now;
    // Counts only the waypoints without a usable name, so generated names are numbered 1, 2, 3
    // whatever named ones lie between.
    int generated = 0;
    int appended = 0;

    void Element(const QByteArray& element) {
        CKvrData record;
        // In <wpt lat="59.5" lon="18.2"> quote 0 opens 59.5, quote 1 closes it and quote 2 opens
        // 18.2, the order in which WriteFile puts them.
        record.lat = Number(Quoted(element, 0));
        record.lon = Number(Quoted(element, 2));

        const QByteArray rawName = TextAfter(element, "<name>");
        // Held to the store's code page: what it cannot hold becomes '?'.
        QString name = platform::FromCp1252(
            platform::ToCp1252(QString::fromUtf8(Unescaped(rawName))));
        name = CWaypoints::StorableName(name);
        // Tested after the conversions above, so a name that they leave empty also gets a
        // generated one.
        if (name.isEmpty()) name = swr::GeneratedName(now, ++generated);

        // The first tag present wins. <h:depth> holds a hundred times the record's depth, so 250.0
        // is read as 2.5; the other two are taken unscaled.
        if (const QByteArray d = TextAfter(element, "<h:depth>"); !d.isNull())
            record.depth = Number(d) / 100.0;
        else if (const QByteArray d2 = TextAfter(element, "<Depth>"); !d2.isNull())
            record.depth = Number(d2);
        else if (const QByteArray d3 = TextAfter(element, "<gpxx:Depth>"); !d3.isNull())
            record.depth = Number(d3);
        else
            record.depth = 0.0;

        int icon = 0;
        const QByteArray sym = TextAfter(element, "<sym>");
        // The symbol is looked up only in elements that carry an "<h:" tag, as those from
        // WriteFile do; otherwise the icon stays 0.
        if (element.contains("<h:") && !sym.isNull())
            icon = wpticons::IconFromGpxSymbol(QString::fromUtf8(Unescaped(sym)));
        record.attr = 0;
        record.aux1 = wpticons::kSounderSet;
        record.aux2 = icon;
        // Taken from the final form of the name, because WriteFile uses this length to cut the
        // name from the line.
        record.quality = static_cast<int32_t>(name.size());
        lines->append(CWaypoints::FormatLine(name, record));
        positions->Add(record);
        ++appended;
    }
};

// One piece of a line: up to a CR or LF (dropped) or kPieceBytes bytes. False at the end of
// the data with nothing read.
bool ReadPiece(CArchive& ar, QByteArray* piece) {
    piece->clear();
    // Tells an empty line (true with an empty piece) from the end of the data (false). The LF of a
    // CR LF pair comes out as such an empty piece, which ReadFile skips.
    bool any = false;
    while (piece->size() < kPieceBytes) {
        uint8_t b = 0;
        try {
            if (ar.BytesLeft() == 0) break;
            b = ar.ReadUInt8();
        } catch (const CArchiveException& e) {
            // Only the end of the data is absorbed, and bytes already in the piece are still
            // returned; other archive errors go on to the caller.
            if (e.m_cause == CArchiveException::endOfFile) break; // a pipe ran dry
            throw;
        }
        any = true;
        if (b == '\r' || b == '\n') break;
        piece->append(static_cast<char>(b));
    }
    return any;
}

} // namespace

void WriteFile(CArchive& ar, const QStringList& lines, const CKvrDataArray& positions,
               const platform::Clock& clock) {
    const auto put = [&ar](const QString& text) { CWaypoints::ArchiveLine(text, ar); };
    // One time element, made once, serves the metadata and all the waypoints.
    const QString time = exporting::GpxTimeElement(clock.Now());
    put(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    put(RootTag());
    put(QStringLiteral("<metadata>"));
    put(time);
    // Guards the indexing below when the two lists differ in length: the surplus of the longer one
    // is not written.
    const int n = std::min<int>(static_cast<int>(lines.size()), positions.GetSize());
    // Each minimum starts at the highest value and each maximum at the lowest, so the first point
    // replaces all four.
    double minLat = 90.0, minLon = 180.0, maxLat = -90.0, maxLon = -180.0;
    for (int i = 0; i < n; ++i) {
        const CKvrData& p = positions[static_cast<std::size_t>(i)];
        minLat = std::min(minLat, p.lat);
        maxLat = std::max(maxLat, p.lat);
        minLon = std::min(minLon, p.lon);
        maxLon = std::max(maxLon, p.lon);
    }
    put(QString::fromStdString(platform::FormatC(
        "<bounds minlat=\"%11.8f\" minlon=\"%11.8f\" maxlat=\"%11.8f\" maxlon=\"%11.8f\"/>", minLat,
        minLon, maxLat, maxLon)));
    put(QStringLiteral("</metadata>"));
    for (int i = 0; i < n; ++i) {
        const CKvrData& p = positions[static_cast<std::size_t>(i)];
        // The clamp keeps a negative or too large stored length within the line.
        const QString name = lines[i].left(std::clamp<int32_t>(p.quality, 0, lines[i].size()));
        put(QString::fromStdString(
            platform::FormatC("<wpt lat=\"%11.8f\" lon=\"%11.8f\">", p.lat, p.lon)));
        // Elevation counts upwards, so a depth of 2.5 is written as -2.5. Records made by Reader
        // belong to the sounder set and get no <ele>.
        if (static_cast<int>(p.aux1) != wpticons::kSounderSet)
            put(Formatted(" <ele>%.1f</ele>", -p.depth));
        put(QLatin1Char(' ') + time);
        // The name goes through the UTF-8 writer to match the encoding declared in the first line
        // and the decoding in Element; escaping keeps a '<' in it from ending the text early.
        CWaypoints::ArchiveLineUtf8(
            QStringLiteral(" <name>") + exporting::XmlEscape(name) + QStringLiteral("</name>"), ar);
        // The range is checked while the value is still a double, since converting NaN or a huge
        // value to int is undefined. Those become icon 0, and 2.9 becomes 2.
        const double icon = std::trunc(p.aux2);
        const int number = icon >= 0 && icon < wpticons::kSounderIconCount ? static_cast<int>(icon) : 0;
        put(QStringLiteral(" <sym>") + wpticons::IconDisplayName(number) + QStringLiteral("</sym>"));
        put(QStringLiteral(" <extensions>"));
        // Scaled by 100 to mirror the division in Element: 2.5 is written as 250.0.
        put(Formatted(" <h:depth>%.1f</h:depth>", p.depth * 100.0));
        put(QStringLiteral(" </extensions>"));
        put(QStringLiteral("</wpt>"));
    }
    put(QStringLiteral("</gpx>"));
}

int ReadFile(CArchive& ar, QStringList* lines, CKvrDataArray* positions, int32_t now) {
    Reader reader{lines, positions, now};
    QByteArray running;
    QByteArray piece;
    qsizetype searchedTo = 0; // no "</wpt" begins before this in the running text's element
    while (ReadPiece(ar, &piece)) {
        if (piece.isEmpty()) continue;
        // Pieces are joined without their line breaks, so neither a long line cut by ReadPiece nor
        // a tag split over two lines hides a match.
        running += piece;
        // No waypoint is lost if the data ends here, as "<wpt" and "</wpt" alone take 9 bytes.
        if (running.size() < kShortestText) continue;
        for (;;) {
            const qsizetype start = running.indexOf("<wpt");
            if (start < 0) {
                running = running.right(kKeptTail);
                searchedTo = 0;
                break;
            }
            const qsizetype end = running.indexOf("</wpt", std::max(start, searchedTo));
            if (end < 0) {
                running.remove(0, start);
                // Up to 4 of the 5 bytes of "</wpt" may already be at the end, so the next search
                // starts that far back: at 996 for 1000 bytes. This avoids searching a long
                // element again from its start with each line.
                searchedTo = std::max<qsizetype>(0, running.size() - 4);
                break;
            }
            reader.Element(running.mid(start, end - start));
            // The end tag stays in the text but cannot match "<wpt" because of its slash. The
            // positions have shifted, so searchedTo starts again at 0.
            running.remove(0, end);
            searchedTo = 0;
            if (running.size() < kShortestText) break;
        }
    }
    // An element still open when the data ends is not counted or added.
    return reader.appended;
}

} // namespace gpxwpt
