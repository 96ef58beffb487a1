/*
 * Takes paths apart by plain string search, without touching the disk, and makes the XML and GPX
 * pieces that the exporters write. The path functions share two index helpers, so they agree on
 * what counts as an extension: the last dot, provided it lies in the file name and not in a
 * folder.
 */
#include "export/export_text.h"

#include "platform/numbers.h"

#include <ctime>

#include "platform/archive.h"

namespace exporting {

namespace {

// Index of the first character of the file name within the path.
qsizetype NameStart(const QString& path) {
    // Without a slash lastIndexOf gives -1, so the name starts at 0.
    return path.lastIndexOf(QLatin1Char('/')) + 1;
}

// Index of the last dot of the file name, -1 when the name has none.
qsizetype LastDot(const QString& path) {
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // In "a.b/c" the dot is at 1 but the name starts at 4, so the result is -1.
    return dot >= NameStart(path) ? dot : -1;
}

QString WithoutDot(const QString& extension) {
    return extension.startsWith(QLatin1Char('.')) ? extension.mid(1) : extension;
}

} // namespace

QString FileTitle(const QString& path) {
    const qsizetype start = NameStart(path);
    const qsizetype dot = LastDot(path);
    // For "a/b.c.gpx" start is 2 and dot is 5, so three characters are taken: "b.c".
    return dot < 0 ? path.mid(start) : path.mid(start, dot - start);
}

QString FileTitleCapitalised(const QString& path) {
    QString title = FileTitle(path);
    // A name such as ".gpx" has an empty title, which has no character to index.
    if (!title.isEmpty()) title[0] = title[0].toUpper();
    return title;
}

QString FileExtension(const QString& path) {
    const qsizetype dot = LastDot(path);
    return dot < 0 ? QString() : path.mid(dot + 1);
}

bool HasExtension(const QString& path, const QString& extension) {
    // Without the dot test, "name" would match an empty extension just as "name." does.
    return LastDot(path) >= 0 &&
           FileExtension(path).compare(WithoutDot(extension), Qt::CaseInsensitive) == 0;
}

QString ReplaceExtension(const QString& path, const QString& extension) {
    const qsizetype dot = LastDot(path);
    // The old dot is cut with the extension and one is put back, so ".txt" and "txt" give the same
    // result.
    return (dot < 0 ? path : path.left(dot)) + QLatin1Char('.') + WithoutDot(extension);
}

QString XmlEscape(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // One pass over the input keeps the entities from being escaped again: "<" gives "&lt;",
        // not "&amp;lt;".
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '\'':
            out += QLatin1String("&apos;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

void WriteUtf8(CArchive& ar, QStringView text) {
    const QByteArray bytes = text.toUtf8();
    // The length is that of the encoded bytes, which can exceed the character count: "é" is one
    // character but two bytes.
    ar.Write(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace exporting

QString exporting::GpxOpenTag(const QString& creator) {
    return QStringLiteral("<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" version=\"1.1\" "
                          "creator=\"") +
           creator +
           QStringLiteral("\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                          "xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 "
                          "http://www.topografix.com/GPX/1/1/gpx.xsd "
                          "http://www.topografix.com/GPX/gpx_overlay/0/3 "
                          "http://www.topografix.com/GPX/gpx_overlay/0/3/gpx_overlay.xsd "
                          "http://www.topografix.com/GPX/gpx_modified/0/1 "
                          "http://www.topografix.com/GPX/gpx_modified/0/1/gpx_modified.xsd\">");
}

QString exporting::GpxTimeElement(int64_t now) {
    const time_t t = static_cast<time_t>(now);
    std::tm utc{};
    gmtime_r(&t, &utc);
    // tm_year counts from 1900 and tm_mon from 0, so a time of 0 gives 1970-01-01T00:00:00Z.
    return QString::fromStdString(platform::FormatC("<time>%.4d-%.2d-%.2dT%.2d:%.2d:%.2dZ</time>",
                                                    utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                                                    utc.tm_hour, utc.tm_min, utc.tm_sec));
}
