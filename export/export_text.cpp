#include "export/export_text.h"

#include "platform/archive.h"

namespace exporting {

namespace {

// Index of the first character of the file name within the path.
qsizetype NameStart(const QString& path) {
    return path.lastIndexOf(QLatin1Char('/')) + 1;
}

// Index of the last dot of the file name, -1 when the name has none.
qsizetype LastDot(const QString& path) {
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot >= NameStart(path) ? dot : -1;
}

QString WithoutDot(const QString& extension) {
    return extension.startsWith(QLatin1Char('.')) ? extension.mid(1) : extension;
}

} // namespace

QString FileTitle(const QString& path) {
    const qsizetype start = NameStart(path);
    const qsizetype dot = LastDot(path);
    return dot < 0 ? path.mid(start) : path.mid(start, dot - start);
}

QString FileTitleCapitalised(const QString& path) {
    QString title = FileTitle(path);
    if (!title.isEmpty()) title[0] = title[0].toUpper();
    return title;
}

QString FileExtension(const QString& path) {
    const qsizetype dot = LastDot(path);
    return dot < 0 ? QString() : path.mid(dot + 1);
}

bool HasExtension(const QString& path, const QString& extension) {
    return LastDot(path) >= 0 &&
           FileExtension(path).compare(WithoutDot(extension), Qt::CaseInsensitive) == 0;
}

QString ReplaceExtension(const QString& path, const QString& extension) {
    const qsizetype dot = LastDot(path);
    return (dot < 0 ? path : path.left(dot)) + QLatin1Char('.') + WithoutDot(extension);
}

QString XmlEscape(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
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
    ar.Write(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace exporting
