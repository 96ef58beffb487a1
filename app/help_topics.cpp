/*
 * Maps numeric help topic keys to captions and files, and searches the text of a help page.
 * Caption and file lookups go through one constant table, and ResolveTopicFile builds on them to
 * prefer a translated file that exists on disk. The search functions work on plain strings;
 * FindText carries its place from call to call in a SearchState that the caller passes in, while
 * FindAll keeps no state.
 */
#include "app/help_topics.h"
#include "platform/ui_text.h"

#include "platform/folders.h"

#include <QFileInfo>
#include <QtGlobal>

namespace help {

namespace {

struct TopicRow {
    int key;
    const char* caption;
    // Null for a topic without a file; TopicFile turns that into an empty string.
    const char* file;
};

// Captions are only marked for translation here and are translated when TopicCaption runs, so the
// table can stay constexpr. Keys must be unique, since FindTopic returns the first match.
constexpr TopicRow kTopics[] = {
    {1, QT_TRANSLATE_NOOP("uilang", "Help"), "marevo_help.html"},
    {2, QT_TRANSLATE_NOOP("uilang", "BT Help"), nullptr},
    {4, QT_TRANSLATE_NOOP("uilang", "FV Help"), nullptr},
    {5, QT_TRANSLATE_NOOP("uilang", "Quillox Help"), "marevo_help_quillox.html"},
    {10, QT_TRANSLATE_NOOP("uilang", "Getting Started"), nullptr},
    {11, QT_TRANSLATE_NOOP("uilang", "Boat Tutorial"), nullptr},
    {12, QT_TRANSLATE_NOOP("uilang", "Getting Started"), "GS_guide.pdf"},
    {15, QT_TRANSLATE_NOOP("uilang", "Operations Guide"),
     "Marevo_Installation_Operations_Guide.pdf"},
    {20, QT_TRANSLATE_NOOP("uilang", "Shortcuts"), "mv_shortcuts.pdf"},
};

const TopicRow* FindTopic(int key) {
    for (const TopicRow& row : kTopics)
        if (row.key == key) return &row;
    return nullptr;
}

} // namespace

QString TopicCaption(int key) {
    const TopicRow* row = FindTopic(key);
    return row ? uilang::Text(row->caption) : QString();
}

QString TopicFile(int key) {
    const TopicRow* row = FindTopic(key);
    return row && row->file ? QString::fromLatin1(row->file) : QString();
}

bool IsPdfTopic(int key) {
    return TopicFile(key).endsWith(QLatin1String(".pdf"));
}

bool TopicDisablesFind(int key) {
    return key == 10 || key == 11 || key == 20;
}

// The result is both a folder and a file-name suffix, so each string has to match the names on
// disk; otherwise ResolveTopicFile falls back to the built-in file.
QString TranslationFolder(uilang::LangId language) {
    switch (language) {
    case 0x407:
        return QStringLiteral("de");
    case 0x40A:
        return QStringLiteral("sp");
    case 0x40C:
        return QStringLiteral("fr");
    case 0x410:
        return QStringLiteral("it");
    case 0x41D:
        return QStringLiteral("se");
    default:
        return QString();
    }
}

QString HelpFolder() {
    return platform::ShippedFile(QStringLiteral("Help/"));
}

// Paths are joined by plain concatenation, so helpFolder must end in a slash.
QString ResolveTopicFile(const QString& helpFolder, int key, uilang::LangId language) {
    const QString file = TopicFile(key);
    if (file.isEmpty()) return QString();
    const QString folder = TranslationFolder(language);
    if (!folder.isEmpty()) {
        const int dot = file.lastIndexOf(QLatin1Char('.'));
        // The suffix goes before the extension: "marevo_help.html" with folder "de" becomes
        // "de/marevo_help_de.html".
        const QString translated =
            folder + QLatin1Char('/') + file.left(dot) + QLatin1Char('_') + folder + file.mid(dot);
        if (QFileInfo::exists(helpFolder + translated)) return helpFolder + translated;
    }
    return helpFolder + file;
}

SearchState& SharedSearch() {
    static SearchState state;
    return state;
}

FindResult FindText(const QString& page, const QString& text, SearchState& state, bool retry) {
    FindResult result;
    // A hit belongs to the text it was found for, so a different text starts again at the top of
    // the page.
    if (text != state.previousText) state.previousHit = -1;
    state.previousText = text;
    const int from = state.previousHit >= 0 ? state.previousHit + 1 : 0;
    const int hit = text.isEmpty() ? -1 : page.indexOf(text, from, Qt::CaseInsensitive);
    if (hit >= 0) {
        state.previousHit = hit;
        result.position = hit;
        return result;
    }
    // Nothing follows the previous hit, so search once more from the start. With "abc" in "abcabc"
    // the hits are 0, 3 and then 0 again. Clearing previousHit first is what ends the recursion:
    // the second pass cannot enter this branch.
    if (state.previousHit >= 0) {
        state.previousHit = -1;
        return FindText(page, text, state, true);
    }
    result.showNotFound = !retry;
    return result;
}

std::vector<int> FindAll(const QString& page, const QString& text) {
    std::vector<int> hits;
    if (text.isEmpty()) return hits;
    // Stepping by one character rather than by the text's length keeps overlapping hits: "aa" in
    // "aaa" gives 0 and 1.
    for (int at = page.indexOf(text, 0, Qt::CaseInsensitive); at >= 0;
         at = page.indexOf(text, at + 1, Qt::CaseInsensitive))
        hits.push_back(at);
    return hits;
}

QString NotFoundMessage(const QString& text) {
    return uilang::Text("Cannot find the string: '%1'").arg(text);
}

QString NoViewerMessage(const QString& file) {
    return uilang::Text("No program of this desktop could open the guide. It is the file\n%1")
        .arg(file);
}

} // namespace help
