#include "write_sites.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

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

// ---- Tokens ----

struct Token {
    enum Kind { Word, Punct, String, Literal } kind;
    QString text; //!< a string's text without its quotes
    int line;     //!< 0-based
};

bool IsWordChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

//! The tokens of comment-free code; preprocessor lines (with their continuations) left out.
std::vector<Token> Tokenize(const QString& code) {
    std::vector<Token> out;
    int line = 0;
    bool lineStart = true;
    const qsizetype n = code.size();
    qsizetype i = 0;
    const auto quoted = [&](QChar quote) {
        // From the opening quote to the closing one on the same line.
        qsizetype j = i + 1;
        while (j < n && code[j] != quote && code[j] != QLatin1Char('\n')) j += code[j] == '\\' ? 2 : 1;
        const QString text = code.mid(i + 1, std::min(j, n) - i - 1);
        out.push_back({quote == '"' ? Token::String : Token::Literal, text, line});
        i = std::min(j + 1, n);
    };
    while (i < n) {
        const QChar c = code[i];
        if (c == QLatin1Char('\n')) {
            ++line;
            lineStart = true;
            ++i;
            continue;
        }
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (lineStart && c == QLatin1Char('#')) {
            while (i < n && code[i] != QLatin1Char('\n')) {
                if (code[i] == '\\' && i + 1 < n && code[i + 1] == QLatin1Char('\n')) ++line, ++i;
                ++i;
            }
            continue;
        }
        lineStart = false;
        if (c.isLetter() || c == QLatin1Char('_')) {
            qsizetype j = i;
            while (j < n && IsWordChar(code[j])) ++j;
            const QString word = code.mid(i, j - i);
            static const QStringList prefixes = {"u8", "u", "U", "L"};
            const qsizetype open = j < n ? code.indexOf(QLatin1Char('('), j) : -1;
            if (open > j && code[j] == '"' && word.endsWith(QLatin1Char('R')) &&
                (word == "R" || prefixes.contains(word.chopped(1)))) {
                // A raw string: R"delim( ... )delim".
                const QString close = QLatin1Char(')') + code.mid(j + 1, open - j - 1) + '"';
                qsizetype end = code.indexOf(close, open);
                if (end < 0) end = n;
                const QString text = code.mid(open + 1, end - open - 1);
                out.push_back({Token::String, text, line});
                line += static_cast<int>(text.count(QLatin1Char('\n')));
                i = std::min(end + close.size(), n);
                continue;
            }
            if (j < n && (code[j] == '"' || code[j] == '\'') && prefixes.contains(word)) {
                i = j;
                quoted(code[j]);
                continue;
            }
            out.push_back({Token::Word, word, line});
            i = j;
            continue;
        }
        if (c.isDigit()) {
            qsizetype j = i;
            while (j < n && (IsWordChar(code[j]) || code[j] == '.' || code[j] == '\'')) ++j;
            out.push_back({Token::Literal, code.mid(i, j - i), line});
            i = j;
            continue;
        }
        if (c == '"' || c == '\'') {
            quoted(c);
            continue;
        }
        // ">>" stays two characters, each of which may close a template ("vector<vector<T>>").
        static const QStringList pairs = {"::", "->", "&&", "||", "==", "!=", "+=", "|="};
        const QString two = code.mid(i, 2);
        if (pairs.contains(two)) {
            out.push_back({Token::Punct, two, line});
            i += 2;
            continue;
        }
        out.push_back({Token::Punct, QString(c), line});
        ++i;
    }
    return out;
}

const QSet<QString>& Keywords() {
    static const QSet<QString> words = {
        "return", "else", "case", "goto", "throw", "delete", "new", "co_return", "co_await",
        "co_yield", "using", "typedef", "sizeof", "alignof", "decltype", "operator", "const",
        "constexpr", "static", "inline", "virtual", "explicit", "friend", "mutable", "volatile",
        "typename", "template", "class", "struct", "union", "enum", "namespace", "public",
        "private", "protected", "if", "while", "for", "switch", "do", "try", "catch", "noexcept",
        "override", "final", "default", "auto", "extern", "static_assert", "this", "true",
        "false", "nullptr", "and", "or", "not", "signals", "slots", "emit"};
    return words;
}

// ---- What the calls do ----

//! The classes whose variables the scan follows, by the kind of object they are. A class
//! derived from another of the list acts as it (QTemporaryFile is a QFile).
const QMap<QString, QString>& KnownTypes() {
    static const QMap<QString, QString> types = {
        {"QFile", "QFile"},         {"QFileDevice", "QFile"},   {"QSaveFile", "QSaveFile"},
        {"QTemporaryFile", "QTemporaryFile"},                   {"QIODevice", "QIODevice"},
        {"QDir", "QDir"},           {"QSettings", "QSettings"}, {"QImage", "QImage"},
        {"QPixmap", "QImage"},      {"QPicture", "QImage"},     {"QBuffer", "QBuffer"},
        {"QImageWriter", "QImageWriter"},                       {"QPrinter", "QPrinter"},
        {"QPdfWriter", "QPdfWriter"}};
    return types;
}

//! Classes whose every object writes, makes or removes a file: any mention is a place.
const QMap<QString, QString>& WriterClasses() {
    static const QMap<QString, QString> classes = {
        {"QSaveFile", "QSaveFile"},       {"QTemporaryFile", "QTemporaryFile"},
        {"QTemporaryDir", "QTemporaryDir"}, {"QLockFile", "QLockFile"},
        {"QImageWriter", "QImageWriter"}, {"QPdfWriter", "QPdfWriter"},
        {"ofstream", "fstream"},          {"fstream", "fstream"},
        {"basic_ofstream", "fstream"},    {"basic_fstream", "fstream"}};
    return classes;
}

//! The program's own writers: a place where one is made (a variable, `new`, make_unique).
const QSet<QString>& ProgramWriters() {
    static const QSet<QString> writers = {"SafeFileWriter", "ExportFile", "PrivateTempFolder"};
    return writers;
}

//! The platform's functions that write, remove or make a file or folder.
const QSet<QString>& PlatformCalls() {
    static const QSet<QString> calls = {"WritePiecesAt", "WriteNewFile", "RemoveFile",
                                        "MakePrivateFolder"};
    return calls;
}

//! A member function of a kind of object that writes, renames or removes a file, as the
//! call's name ("QDir::remove"); empty for any other.
QString MemberWrite(const QString& kind, const QString& name) {
    static const QSet<QString> file = {"remove", "rename", "copy", "link", "moveToTrash", "resize"};
    static const QSet<QString> dir = {"remove", "rename", "rmdir", "rmpath", "removeRecursively"};
    static const QSet<QString> settings = {"setValue", "remove", "sync", "clear"};
    if ((kind == "QFile" || kind == "QSaveFile" || kind == "QTemporaryFile") && file.contains(name))
        return QStringLiteral("QFile::") + name;
    if (kind == "QDir" && dir.contains(name)) return QStringLiteral("QDir::") + name;
    if (kind == "QSettings" && settings.contains(name)) return QStringLiteral("settings write");
    if (kind == "QImage" && name == "save") return QStringLiteral("image save");
    if (kind == "QPrinter" && name == "setOutputFileName") return QStringLiteral("QPdfWriter");
    return QString();
}

//! The system's and the standard library's functions that write, rename or remove a file, by
//! the call's name; the opening ones (fopen, open) are told apart by their mode.
const QMap<QString, QString>& SystemCalls() {
    static const QMap<QString, QString> calls = {
        {"rename", "rename"},       {"renameat", "rename"},   {"renameat2", "rename"},
        {"unlink", "unlink"},       {"unlinkat", "unlink"},   {"rmdir", "rmdir"},
        {"truncate", "truncate"},   {"ftruncate", "truncate"}, {"symlink", "symlink"},
        {"symlinkat", "symlink"},   {"link", "symlink"},      {"linkat", "symlink"},
        {"tmpfile", "tmpfile"},     {"tmpfile64", "tmpfile"}, {"mkstemp", "mkstemp"},
        {"mkostemp", "mkstemp"},    {"mkstemps", "mkstemp"},  {"mkdtemp", "mkstemp"},
        {"creat", "open O_ write flag"}};
    return calls;
}

const QSet<QString>& FilesystemCalls() {
    static const QSet<QString> calls = {"remove", "remove_all", "rename", "copy", "copy_file",
                                        "create_symlink", "create_hard_link",
                                        "create_directory_symlink", "resize_file"};
    return calls;
}

const QSet<QString>& WriteModes() {
    static const QSet<QString> modes = {"WriteOnly", "ReadWrite", "Append", "Truncate", "NewOnly"};
    return modes;
}

const QSet<QString>& ModeQualifiers() {
    static const QSet<QString> q = {"QIODevice", "QIODeviceBase", "QFile", "QFileDevice",
                                    "QSaveFile", "QTemporaryFile", "QBuffer", "OpenModeFlag"};
    return q;
}

const QSet<QString>& WriteFlags() {
    static const QSet<QString> flags = {"O_WRONLY", "O_RDWR", "O_CREAT", "O_TRUNC", "O_APPEND",
                                        "O_TMPFILE"};
    return flags;
}

//! A mode of fopen that only reads ("r", "rb", "rt", "re").
bool ReadingMode(const QString& mode) {
    static const QRegularExpression reading(QStringLiteral("^r[btemcx]*$"));
    return reading.match(mode).hasMatch();
}

// ---- The scan ----

class Scan {
public:
    Scan(const std::vector<Token>& tokens, const Declarations& outer)
        : m_t(tokens), m_outer(outer), m_used(tokens.size(), false) {}

    //! Walks the tokens: with `report`, each place found is handed to it.
    void Run(const std::function<void(int line, const QString& call)>& report) {
        m_report = report;
        m_scopes.clear();
        m_pending.clear();
        std::fill(m_used.begin(), m_used.end(), false);
        std::vector<bool> kinds; // per open brace: true for a block of code
        std::vector<int> outerParens; // per open brace: the brackets open around it (a lambda's)
        int parens = 0;
        std::size_t statement = 0; // first token of the current statement
        for (std::size_t i = 0; i < m_t.size(); ++i) {
            const Token& t = m_t[i];
            if (t.kind == Token::Punct) {
                if (t.text == "(" || t.text == "[") ++parens;
                if ((t.text == ")" || t.text == "]") && parens > 0) --parens;
                if (t.text == "{") {
                    const bool code = IsCodeBlock(statement, i);
                    kinds.push_back(code);
                    outerParens.push_back(parens);
                    if (code) {
                        m_scopes.emplace_back();
                        for (const auto& [name, kind] : m_pending) m_scopes.back()[name] = kind;
                    }
                    m_pending.clear();
                    statement = i + 1;
                    parens = 0;
                    continue;
                }
                if (t.text == "}") {
                    parens = 0;
                    if (!kinds.empty()) {
                        if (kinds.back()) m_scopes.pop_back();
                        kinds.pop_back();
                        parens = outerParens.back();
                        outerParens.pop_back();
                    }
                    statement = i + 1;
                    continue;
                }
                if (t.text == ";" && parens == 0) {
                    m_pending.clear();
                    statement = i + 1;
                }
                if (t.text == ">") Declare(i, parens > 0, m_scopes.empty());
                continue;
            }
            if (t.kind != Token::Word) continue;
            Declare(i, parens > 0, m_scopes.empty());
            if (m_report) Look(i);
        }
    }

    //! The declarations made outside blocks of code (members, globals).
    const Declarations& Outer() const { return m_file; }
    void SetFile(const Declarations& file) { m_file = file; }

private:
    const Token* At(std::size_t i) const { return i < m_t.size() ? &m_t[i] : nullptr; }
    bool Is(std::size_t i, const char* text) const {
        const Token* t = At(i);
        return t && t->kind == Token::Punct && t->text == QLatin1String(text);
    }
    bool IsWord(std::size_t i) const {
        const Token* t = At(i);
        return t && t->kind == Token::Word;
    }
    bool Member(std::size_t i) const { return i > 0 && (Is(i - 1, ".") || Is(i - 1, "->")); }
    //! The qualifier before `::` at i - 1: "" for none, "::" for the global one.
    QString Qualifier(std::size_t i) const {
        if (i == 0 || !Is(i - 1, "::")) return QString();
        if (i >= 2 && IsWord(i - 2)) return m_t[i - 2].text;
        return QStringLiteral("::");
    }
    //! Whether the `{` at `open` begins a block of code (not a class, namespace or enum).
    bool IsCodeBlock(std::size_t from, std::size_t open) const {
        for (std::size_t k = from; k < open; ++k) {
            if (Is(k, "(") || Is(k, "=")) return true; // a function's body, an initializer
            if (!IsWord(k)) continue;
            const QString& w = m_t[k].text;
            // "template <class T>" names a type parameter, not a class.
            const bool parameter = k > 0 && (Is(k - 1, "<") || Is(k - 1, ","));
            if (!parameter && (w == "class" || w == "struct" || w == "union" ||
                               w == "namespace" || w == "enum" || w == "extern"))
                return false;
        }
        return true;
    }
    //! Index of the bracket that closes the one at `open`.
    std::size_t Closing(std::size_t open) const {
        const QString o = m_t[open].text;
        const QString c = o == "(" ? ")" : o == "[" ? "]" : "}";
        int depth = 0;
        for (std::size_t k = open; k < m_t.size(); ++k) {
            if (m_t[k].kind != Token::Punct) continue;
            if (m_t[k].text == o) ++depth;
            if (m_t[k].text == c && --depth == 0) return k;
        }
        return m_t.size();
    }
    //! Index of the bracket that opens the one that closes at `close`.
    std::size_t Opening(std::size_t close) const {
        const QString c = m_t[close].text;
        const QString o = c == ")" ? "(" : c == "]" ? "[" : "{";
        int depth = 0;
        for (std::size_t k = close + 1; k-- > 0;) {
            if (m_t[k].kind != Token::Punct) continue;
            if (m_t[k].text == c) ++depth;
            if (m_t[k].text == o && --depth == 0) return k;
        }
        return m_t.size();
    }
    //! The arguments of the call whose `(` is at `open`: each a range of tokens.
    std::vector<std::pair<std::size_t, std::size_t>> Arguments(std::size_t open) const {
        std::vector<std::pair<std::size_t, std::size_t>> args;
        const std::size_t close = Closing(open);
        if (close >= m_t.size() || close == open + 1) return args;
        int depth = 0;
        std::size_t from = open + 1;
        for (std::size_t k = open + 1; k < close; ++k) {
            if (m_t[k].kind != Token::Punct) continue;
            const QString& p = m_t[k].text;
            if (p == "(" || p == "[" || p == "{") ++depth;
            if (p == ")" || p == "]" || p == "}") --depth;
            if (p == "," && depth == 0) {
                args.emplace_back(from, k);
                from = k + 1;
            }
        }
        args.emplace_back(from, close);
        return args;
    }

    //! The kind of object the name stands for here: its innermost declaration ("" when the
    //! scan knows its type is none of KnownTypes(), null when it knows nothing of it).
    std::optional<QString> KindOf(const QString& name) const {
        for (auto it = m_scopes.rbegin(); it != m_scopes.rend(); ++it)
            if (const auto found = it->find(name); found != it->end()) return found->second;
        if (const auto found = m_file.find(name); found != m_file.end()) return found.value();
        if (const auto found = m_outer.find(name); found != m_outer.end()) return found.value();
        return std::nullopt;
    }
    //! The kind of object the expression ending at token `end` is: as KindOf.
    std::optional<QString> KindOfExpression(std::size_t end) const {
        const Token& t = m_t[end];
        if (t.kind == Token::Word) return KindOf(t.text);
        if (t.kind != Token::Punct || (t.text != ")" && t.text != "]")) return std::nullopt;
        const std::size_t open = Opening(end);
        if (open == 0 || open >= m_t.size() || !IsWord(open - 1)) return std::nullopt;
        const QString& before = m_t[open - 1].text;
        // A temporary of a known class (QDir(folder).remove(name)); an element of an array.
        if (t.text == ")")
            return KnownTypes().contains(before) ? std::optional<QString>(KnownTypes().value(before))
                                                 : std::nullopt;
        return KindOf(before);
    }

    void Record(const QString& name, const QString& kind, bool parameter) {
        if (parameter)
            m_pending[name] = kind;
        else if (!m_scopes.empty())
            m_scopes.back()[name] = kind;
        else
            m_file[name] = kind;
    }
    //! Notes the variable a declaration at token i makes, where i is the last token of its
    //! type (a word, or the `>` of a template: std::unique_ptr<QFile> file).
    void Declare(std::size_t i, bool parameter, bool outer) {
        const Token& t = m_t[i];
        QString kind;
        if (t.kind == Token::Punct) {
            // The template's class, where it holds one object of it (a smart pointer).
            static const QSet<QString> holders = {"unique_ptr", "shared_ptr", "optional",
                                                  "QScopedPointer", "QSharedPointer", "QPointer"};
            if (i >= 3 && Is(i - 2, "<") && IsWord(i - 1) && IsWord(i - 3) &&
                holders.contains(m_t[i - 3].text))
                kind = KnownTypes().value(m_t[i - 1].text);
        } else {
            if (Member(i) || Is(i + 1, "::")) return;
            if (t.text == "auto") {
                DeclareAuto(i, parameter);
                return;
            }
            if (Keywords().contains(t.text)) return;
            kind = KnownTypes().value(t.text);
        }
        std::size_t k = i + 1;
        while (Is(k, "*") || Is(k, "&") || Is(k, "&&") || (IsWord(k) && m_t[k].text == "const"))
            ++k;
        if (!IsWord(k) || Keywords().contains(m_t[k].text)) return;
        const Token* after = At(k + 1);
        if (!after || after->kind != Token::Punct) return;
        static const QStringList ends = {"=", "(", "{", ";", ",", ")", ":", "["};
        if (!ends.contains(after->text)) return;
        // Outside a block of code, a name followed by its parameters is a function.
        if (outer && !parameter && after->text == "(") return;
        Record(m_t[k].text, kind, parameter);
    }
    //! auto name = QDir(...) / new QFile(...) / std::make_unique<QFile>(...) / anything else.
    void DeclareAuto(std::size_t i, bool parameter) {
        std::size_t k = i + 1;
        while (Is(k, "*") || Is(k, "&") || Is(k, "&&") || (IsWord(k) && m_t[k].text == "const"))
            ++k;
        if (!IsWord(k) || !Is(k + 1, "=")) return;
        QString kind;
        for (std::size_t j = k + 2; j < std::min(k + 10, m_t.size()); ++j) {
            if (Is(j, ";") || Is(j, ",")) break;
            if (IsWord(j) && KnownTypes().contains(m_t[j].text) &&
                (Is(j + 1, "(") || Is(j + 1, "{") || Is(j + 1, ">") ||
                 (IsWord(j - 1) && m_t[j - 1].text == "new"))) {
                kind = KnownTypes().value(m_t[j].text);
                break;
            }
        }
        Record(m_t[k].text, kind, parameter);
    }

    void Found(std::size_t i, const QString& call) {
        if (m_report) m_report(m_t[i].line, call);
    }
    void Look(std::size_t i);
    //! Whether a write mode among the arguments of the call whose `(` is at `open` was taken.
    bool AnyUsed(std::size_t open) const {
        const std::size_t close = Closing(open);
        for (std::size_t k = open; k < close && k < m_t.size(); ++k)
            if (m_used[k]) return true;
        return false;
    }
    //! Whether the open call at `name` (its `(` next) opens its file for writing: a write mode
    //! among its arguments, or a mode the scan cannot read (a variable); its modes are taken.
    bool OpensForWriting(std::size_t name, bool posix);

    const std::vector<Token>& m_t;
    const Declarations& m_outer;
    std::vector<bool> m_used; //!< tokens taken by a call found before (an open's mode)
    std::vector<std::map<QString, QString>> m_scopes;
    std::map<QString, QString> m_pending; //!< parameters of the block that comes next
    Declarations m_file;
    std::function<void(int, const QString&)> m_report;
};

bool Scan::OpensForWriting(std::size_t name, bool posix) {
    bool write = false, read = false;
    const auto args = Arguments(name + 1);
    for (std::size_t a = 0; a < args.size(); ++a) {
        for (std::size_t k = args[a].first; k < args[a].second; ++k) {
            if (!IsWord(k)) continue;
            const QString& w = m_t[k].text;
            if (posix) {
                if (WriteFlags().contains(w)) write = true;
                if (w.startsWith(QLatin1String("O_"))) read = true, m_used[k] = true;
                if (WriteFlags().contains(w)) m_used[k] = true;
            } else if (k > 0 && Is(k - 1, "::")) {
                if (WriteModes().contains(w)) write = true, m_used[k] = true;
                if (w == "ReadOnly" || w == "Text" || w == "Unbuffered" || w == "ExistingOnly")
                    read = true;
            }
        }
    }
    if (posix && args.size() < 2) return false; // not the system's open
    return write || !read;
}

void Scan::Look(std::size_t i) {
    const Token& t = m_t[i];
    const QString& w = t.text;
    const QString qualifier = Qualifier(i);
    const bool member = Member(i);
    const bool call = Is(i + 1, "(");

    // A class whose objects write files, wherever it is named (not a forward declaration, not
    // the qualifier of a mode).
    if (WriterClasses().contains(w) && !member && !Is(i + 1, "::") &&
        !(i > 0 && IsWord(i - 1) && (m_t[i - 1].text == "class" || m_t[i - 1].text == "struct")) &&
        (qualifier.isEmpty() || qualifier == "std")) {
        Found(i, WriterClasses().value(w));
        return;
    }
    // The program's writers, where one is made.
    if (ProgramWriters().contains(w) && !member &&
        (qualifier.isEmpty() || qualifier == "platform" || qualifier == "::")) {
        const bool variable = IsWord(i + 1) && !Keywords().contains(m_t[i + 1].text) &&
                              (Is(i + 2, "(") || Is(i + 2, "{") || Is(i + 2, ";") ||
                               Is(i + 2, "=") || Is(i + 2, ","));
        std::size_t before = i;
        while (before >= 2 && Is(before - 1, "::")) before -= 2;
        const bool made = (before > 0 && IsWord(before - 1) && m_t[before - 1].text == "new") ||
                          (before >= 2 && Is(before - 1, "<") && IsWord(before - 2) &&
                           (m_t[before - 2].text == "make_unique" ||
                            m_t[before - 2].text == "make_shared"));
        if (variable || made) Found(i, w);
        return;
    }
    if (PlatformCalls().contains(w) && !member && (qualifier.isEmpty() || qualifier == "platform")) {
        if (!KindOf(w).has_value()) Found(i, w);
        return;
    }
    // QSettings made.
    if (w == "QSettings" && !member && !Is(i + 1, "::")) {
        const bool variable = IsWord(i + 1) && (Is(i + 2, "(") || Is(i + 2, "{"));
        const bool made = (i > 0 && IsWord(i - 1) && m_t[i - 1].text == "new") ||
                          (i >= 2 && Is(i - 1, "<") && IsWord(i - 2) &&
                           (m_t[i - 2].text == "make_unique" || m_t[i - 2].text == "make_shared"));
        if (variable || made) Found(i, QStringLiteral("QSettings"));
        return;
    }
    // A mode of QIODevice that writes, outside an open call that took it.
    if (WriteModes().contains(w) && ModeQualifiers().contains(qualifier)) {
        if (!m_used[i]) Found(i, QStringLiteral("QIODevice write mode"));
        return;
    }
    if (WriteFlags().contains(w) && qualifier.isEmpty()) {
        if (!m_used[i]) Found(i, QStringLiteral("open O_ write flag"));
        return;
    }
    // A member function of Qt's file classes named by its class: QFile::resize(path, n), and
    // &QFile::remove held in a variable.
    if (!member && KnownTypes().contains(qualifier)) {
        const QString kind = KnownTypes().value(qualifier);
        const QString what = MemberWrite(kind, w);
        if (!what.isEmpty()) Found(i, what);
        return;
    }
    // std::filesystem's.
    if (!member && (qualifier == "filesystem" || qualifier == "fs") &&
        FilesystemCalls().contains(w)) {
        Found(i, QStringLiteral("filesystem"));
        return;
    }
    // A call through a variable: by the variable's type, else by what only a file's or a
    // folder's function of that name does.
    if (member && i >= 2) {
        const std::optional<QString> kind = KindOfExpression(i - 2);
        if (w == "open" && call) {
            if (kind && (*kind == "QFile" || *kind == "QIODevice")) {
                // A mode the scan cannot read (a variable) may be a writing one.
                if (OpensForWriting(i, false)) Found(i, QStringLiteral("QIODevice write mode"));
            } else {
                // Anything else (a buffer, a writer class's file, a dialog) only by its mode.
                OpensForWriting(i, false);
                if (!kind && AnyUsed(i + 1)) Found(i, QStringLiteral("QIODevice write mode"));
            }
            return;
        }
        if (kind && !kind->isEmpty()) {
            const QString what = MemberWrite(*kind, w);
            if (!what.isEmpty()) Found(i, what);
            return;
        }
        if (!call || kind) return; // a class the scan knows to be none of the file classes
        // A variable the scan knows nothing of: by what only a file's or a folder's function of
        // that name does.
        const std::size_t args = Arguments(i + 1).size();
        if (w == "remove" && args == 0) Found(i, QStringLiteral("QFile::remove"));
        if (w == "rename" && args == 1) Found(i, QStringLiteral("QFile::rename"));
        if (w == "rename" && args == 2) Found(i, QStringLiteral("QDir::rename"));
        if (w == "moveToTrash") Found(i, QStringLiteral("QFile::moveToTrash"));
        if (w == "removeRecursively" || w == "rmdir" || w == "rmpath")
            Found(i, QStringLiteral("QDir::") + w);
        if (w == "save" && args > 0) Found(i, QStringLiteral("image save"));
        if (w == "setOutputFileName") Found(i, QStringLiteral("QPdfWriter"));
        return;
    }
    if (member || !(qualifier.isEmpty() || qualifier == "::" || qualifier == "std")) return;
    // The system's functions, unless a variable or function of the file takes the name.
    if (qualifier.isEmpty() && KindOf(w).has_value()) return;
    if (i > 0 && IsWord(i - 1) && !Keywords().contains(m_t[i - 1].text)) return; // defined here
    if (w == "fopen" || w == "freopen" || w == "fopen64") {
        if (!call) return;
        const auto args = Arguments(i + 1);
        if (args.size() < 2) return;
        const auto [from, to] = args[1];
        const bool literal = to == from + 1 && m_t[from].kind == Token::String;
        if (!literal || !ReadingMode(m_t[from].text)) Found(i, QStringLiteral("fopen for writing"));
        return;
    }
    if (w == "open" || w == "openat" || w == "open64") {
        if (call && OpensForWriting(i, true)) Found(i, QStringLiteral("open O_ write flag"));
        return;
    }
    if (w == "remove") {
        if (call && Arguments(i + 1).size() == 1) Found(i, QStringLiteral("remove(path)"));
        return;
    }
    // Called, or named by its qualified name (&::unlink held in a variable).
    if (SystemCalls().contains(w) && (call || !qualifier.isEmpty())) Found(i, SystemCalls().value(w));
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

Declarations OuterDeclarations(const QString& text) {
    const std::vector<Token> tokens = Tokenize(WithoutComments(text));
    Scan scan(tokens, {});
    scan.Run(nullptr);
    return scan.Outer();
}

std::vector<FoundSite> ScanSource(const QString& file, const QString& text,
                                  const Declarations& included) {
    const QString code = WithoutComments(text);
    const QStringList lines = code.split(QLatin1Char('\n'));
    const std::vector<Token> tokens = Tokenize(code);
    Scan scan(tokens, included);
    scan.Run(nullptr); // the members and globals first, wherever in the file they are declared
    std::vector<FoundSite> found;
    std::map<QString, int> places;
    scan.Run([&](int line, const QString& call) {
        FoundSite site{file, line + 1, FunctionAt(lines, line), call};
        site.place = ++places[site.function + QLatin1Char('|') + call];
        found.push_back(std::move(site));
    });
    return found;
}

namespace {

QString ReadText(const QString& path) {
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? QString::fromUtf8(in.readAll()) : QString();
}

} // namespace

Declarations IncludedDeclarations(const QString& root, const QString& file, const QString& text) {
    static std::map<QString, Declarations> headers; // by path, read once a run
    static const QRegularExpression include(QStringLiteral(R"re(^\s*#\s*include\s*"([^"]+)")re"),
                                            QRegularExpression::MultilineOption);
    Declarations included;
    for (auto m = include.globalMatch(text); m.hasNext();) {
        const QString name = m.next().captured(1);
        // By the tree's root, or beside the file.
        for (const QString& candidate :
             {name, QDir::cleanPath(QFileInfo(file).path() + QLatin1Char('/') + name)}) {
            const QString path = root + QLatin1Char('/') + candidate;
            if (candidate == file || !QFileInfo::exists(path)) continue;
            auto it = headers.find(path);
            if (it == headers.end()) it = headers.emplace(path, OuterDeclarations(ReadText(path))).first;
            // A name one header gives a file class keeps it.
            for (auto k = it->second.begin(); k != it->second.end(); ++k)
                if (included.value(k.key()).isEmpty()) included.insert(k.key(), k.value());
            break;
        }
    }
    return included;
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
            const QString text = ReadText(path);
            for (FoundSite& site : ScanSource(rel, text, IncludedDeclarations(root, rel, text)))
                found.push_back(std::move(site));
        }
    }
    return found;
}

} // namespace inventory
