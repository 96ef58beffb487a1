#include "write_sites.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace inventory {

QStringList ProgramFolders() {
    return {"app",    "acquire", "engine", "render", "view",   "export",
            "sonar",  "waypoints", "layers", "scenovar", "platform"};
}

QStringList WriterFiles() {
    return {"platform/safe_file_writer.cpp", "platform/safe_file_writer.h",
            "platform/random_access_file.cpp", "platform/random_access_file.h"};
}

namespace {

//! The text with its comments made blanks (line breaks kept), string literals kept.
QString WithoutComments(const QString& text) {
    QString out = text;
    enum { Code, Line, Block, String, Char } state = Code;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out[i];
        const QChar next = i + 1 < out.size() ? out[i + 1] : QChar();
        switch (state) {
        case Code:
            if (c == '/' && next == '/') {
                state = Line;
                out[i] = ' ';
            } else if (c == '/' && next == '*') {
                state = Block;
                out[i] = ' ';
            } else if (c == '"') {
                state = String;
            } else if (c == '\'') {
                state = Char;
            }
            break;
        case Line:
            if (c == '\n')
                state = Code;
            else
                out[i] = ' ';
            break;
        case Block:
            if (c == '*' && next == '/') {
                out[i] = out[i + 1] = ' ';
                ++i;
                state = Code;
            } else if (c != '\n') {
                out[i] = ' ';
            }
            break;
        case String:
        case Char:
            if (c == '\\')
                ++i;
            else if (c == (state == String ? '"' : '\'') || c == '\n')
                state = Code;
            break;
        }
    }
    return out;
}

struct Pattern {
    const char* call;
    QRegularExpression re;
};

const std::vector<Pattern>& Patterns() {
    // Each is a way the code writes, renames or removes a file. `(?<![\w.>:])` keeps a member
    // or another namespace's function of the same name out.
    static const std::vector<Pattern> patterns = [] {
        const auto p = [](const char* call, const char* re) {
            return Pattern{call, QRegularExpression(QString::fromLatin1(re))};
        };
        return std::vector<Pattern>{
            p("SafeFileWriter", R"(\bSafeFileWriter\s+[A-Za-z_]\w*\s*[({;])"),
            p("ExportFile", R"(\bExportFile\s+[A-Za-z_]\w*\s*[({;])"),
            p("WritePiecesAt", R"(\bWritePiecesAt\s*\()"),
            p("WriteNewFile", R"(\bWriteNewFile\s*\()"),
            p("RemoveFile", R"(\bRemoveFile\s*\()"),
            p("QFile::remove", R"(\bQFile::remove\s*\()"),
            p("QFile::rename", R"(\bQFile::rename\s*\()"),
            p("QFile::copy", R"(\bQFile::copy\s*\()"),
            p("QFile::link", R"(\bQFile::link\s*\()"),
            p("QFile::moveToTrash", R"(\bQFile::moveToTrash\s*\()"),
            p(".remove()", R"(\.\s*remove\s*\(\s*\))"),
            p(".rename()", R"(\.\s*rename\s*\()"),
            p(".copy()", R"([A-Za-z_]\w*\.\s*copy\s*\([^()]+\))"),
            p("QDir remove", R"(\bQDir\b[^;]*\.\s*(remove|rename|rmdir)\s*\()"),
            p("removeRecursively", R"(\bremoveRecursively\s*\()"),
            p("rename", R"((?<![\w.>:])(std::|::)?rename(at)?\s*\()"),
            p("remove(path)", R"((?<![\w.>])(std)?::remove\s*\(([^,()]|\([^()]*\))*\))"),
            p("unlink", R"((?<![\w.>:])(::)?unlink(at)?\s*\()"),
            p("truncate", R"((?<![\w.>])(::f?truncate|ftruncate)\s*\()"),
            p("fopen for writing", R"(\bfopen\s*\([^;]*"[^"]*[wa+][^"]*")"),
            p("fstream", R"(\b(std::)?o?fstream\b)"),
            p("QIODevice write mode", R"(\b(QIODevice|QFile)::(WriteOnly|ReadWrite|Append|Truncate|NewOnly)\b)"),
            p("open O_ write flag", R"(\bO_(WRONLY|RDWR|CREAT|TRUNC|APPEND)\b)"),
            p("QSaveFile", R"(\bQSaveFile\b)"),
            p("QTemporaryFile", R"(\bQTemporaryFile\b)"),
            p("QSettings", R"(\bQSettings\s*>\s*\(|\bnew\s+QSettings\b|\bQSettings\s+[A-Za-z_]\w*\s*[({])"),
            p("settings write", R"([Ss]ettings\s*(->|\.)\s*(setValue|remove|sync|clear)\s*\()"),
            p("image save", R"(\.\s*save\s*\(\s*[^)\s])"),
            p("QPdfWriter", R"(\bQPdfWriter\b|\bsetOutputFileName\s*\()"),
            p("filesystem", R"(\bstd::filesystem::(remove|remove_all|rename|copy|copy_file|create_symlink|resize_file)\b)"),
            p("symlink", R"((?<![\w.>:])(::)?(sym)?link(at)?\s*\()"),
            p("mkstemp", R"(\bmk[sd]?temp\s*\()"),
        };
    }();
    return patterns;
}

//! The name of the function (or class) a line lies in: the last head at the start of a line
//! before it.
QString FunctionAt(const QStringList& lines, int index) {
    static const QRegularExpression head(
        QStringLiteral(R"(^(?!namespace\b|using\b|#|class\b|struct\b|enum\b|template\b|)"
                       R"(static_assert\b|extern\b|typedef\b|public:|private:|protected:|return\b))"
                       R"([A-Za-z_][^;=]*?([A-Za-z_~][\w:~]*)\s*\()"));
    static const QRegularExpression type(QStringLiteral(R"(^(class|struct)\s+(\w+)[^;]*$)"));
    for (int i = index; i >= 0; --i) {
        const QString& line = lines[i];
        if (line.isEmpty() || line[0].isSpace()) continue;
        if (const auto m = type.match(line); m.hasMatch()) return m.captured(2);
        if (line.trimmed().endsWith(QLatin1Char(';'))) continue;
        if (const auto m = head.match(line); m.hasMatch()) return m.captured(1);
    }
    return QStringLiteral("(file scope)");
}

} // namespace

std::vector<FoundSite> ScanSource(const QString& file, const QString& text) {
    const QString code = WithoutComments(text);
    const QStringList lines = code.split(QLatin1Char('\n'));
    std::vector<FoundSite> found;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed().startsWith(QLatin1Char('#'))) continue; // includes, conditions
        // A line without a word of any pattern is passed over before the patterns run.
        static const QStringList words = {
            QStringLiteral("SafeFileWriter"), QStringLiteral("ExportFile"),
            QStringLiteral("WritePiecesAt"),  QStringLiteral("WriteNewFile"),
            QStringLiteral("RemoveFile"),     QStringLiteral("remove"),
            QStringLiteral("rename"),         QStringLiteral("copy"),
            QStringLiteral("link"),           QStringLiteral("Recursively"),
            QStringLiteral("rmdir"),          QStringLiteral("truncate"),
            QStringLiteral("fopen"),          QStringLiteral("fstream"),
            QStringLiteral("Write"),          QStringLiteral("Append"),
            QStringLiteral("Truncate"),       QStringLiteral("NewOnly"),
            QStringLiteral("O_"),             QStringLiteral("QSaveFile"),
            QStringLiteral("QTemporaryFile"), QStringLiteral("ettings"),
            QStringLiteral("save"),           QStringLiteral("QPdfWriter"),
            QStringLiteral("OutputFileName"), QStringLiteral("filesystem"),
            QStringLiteral("temp")};
        if (std::none_of(words.begin(), words.end(),
                         [&](const QString& w) { return lines[i].contains(w); }))
            continue;
        for (const Pattern& pattern : Patterns()) {
            if (!pattern.re.match(lines[i]).hasMatch()) continue;
            found.push_back({file, i + 1, FunctionAt(lines, i), QString::fromLatin1(pattern.call)});
        }
    }
    return found;
}

std::vector<FoundSite> ScanTree(const QString& root) {
    std::vector<FoundSite> found;
    const QStringList skip = WriterFiles();
    for (const QString& folder : ProgramFolders()) {
        QDirIterator it(root + QLatin1Char('/') + folder,
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.c")},
                        QDir::Files, QDirIterator::Subdirectories);
        QStringList files;
        while (it.hasNext()) files << it.next();
        files.sort();
        for (const QString& path : files) {
            const QString rel = path.mid(root.size() + 1);
            if (skip.contains(rel)) continue;
            QFile in(path);
            if (!in.open(QIODevice::ReadOnly)) continue;
            const QString text = QString::fromUtf8(in.readAll());
            for (FoundSite& site : ScanSource(rel, text)) found.push_back(std::move(site));
        }
    }
    return found;
}

} // namespace inventory
