// Makes the Markdown that make_guide prints from a guide's source in resources/guide/, with the
// program's own menus and key tables filled in, so that a guide cannot name a command or a key
// the program does not have:
//
//     make_guide_source [--titles <titles.txt>] <source.md> <guide.md> [<satellite.qm>]
//
// - `[[Menu > Command]]` (in the menus' English texts, in every language's source) becomes the
//   path as the menus show it, in bold: the main frame is built as the program builds it, the
//   path is looked up in its English menus, and with a satellite the same items' texts are
//   taken from a frame built in that language. A path that is not in the menus stops the build.
// - `{{keys WINDOW}}` (frame, chart, 3d, editor, sonarlab) becomes a table of that window's keys
//   from its key table (view/key_help.h; the frame's from its menus' shortcuts). A key that runs a
//   command is described by the command's menu text; a key without one by the list that follows
//   the line in the source (`- KEY: what it does`, the key's English name as key_help.h gives
//   it). A key without a description, or a description of a key the table does not have, stops
//   the build.
// - `{{key WINDOW ACTION}}` becomes the key (or the keys, "A, B or C") that does ACTION in that
//   window, from the same tables: ACTION is a command's English menu path (`Map > Create Map`),
//   naming every key that runs the command, or, for a key that runs no command, the key's
//   English name (`Shift+C`). A command no key of the window runs, a key the window does not
//   have, or a key named by its name where it runs a command stops the build.
// - `[[dialog: Title]]` becomes the title of a dialog or file chooser as the program shows it in
//   the guide's language: the title, in English, must be one of the program's (the list given
//   with --titles, which tools/check-translations --titles takes from the sources), and with a
//   satellite it must have its translation there.
// - `{{contents}}` becomes the list of the level-two headings that follow it, each with the
//   level-three headings under it: a numbered list where they are numbered 1, 2, 3 and on.
// - `{{keyheader KEY | DOES}}` names the table's columns; `{{keynames English=Shown | ...}}`
//   gives the language's names of keys and modifiers (Ctrl=Strg), and `or=...` the word that
//   joins the last of several keys.
//
// `make_guide_source --menus` prints every menu item's path, for the writer of a guide.
#include "app/main_frame.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "platform/ui_text.h"
#include "view/edit_view_commands.h"
#include "view/key_help.h"
#include "view/sonar_lab_view.h"
#include "view/view_commands.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTranslator>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace {

int g_errors = 0;

void Error(const QString& what) {
    std::fprintf(stderr, "make_guide_source: %s\n", qPrintable(what));
    ++g_errors;
}

//! What a reader sees of a menu item: its text without the mnemonic and the shortcut.
QString Shown(const QAction* action) {
    QString text = action->text();
    const int tab = text.indexOf(QLatin1Char('\t'));
    if (tab >= 0) text.truncate(tab);
    return text.remove(QLatin1Char('&'));
}

//! The items of a menu level; a menu filled when it opens is filled first.
QList<QAction*> Items(QMenu* menu) {
    emit menu->aboutToShow();
    return menu->actions();
}

//! A menu item as the frame showed it when it was built.
struct MenuItem {
    QString text;     //!< shown text
    int id = 0;       //!< command
    QString shortcut; //!< portable form, empty when none
    std::vector<MenuItem> items;
};

std::vector<MenuItem> Snapshot(const QList<QAction*>& level) {
    std::vector<MenuItem> items;
    for (QAction* action : level) {
        if (action->isSeparator()) continue;
        MenuItem item;
        item.text = Shown(action);
        item.id = action->data().toInt();
        item.shortcut = action->shortcut().toString(QKeySequence::PortableText);
        if (QMenu* menu = action->menu()) item.items = Snapshot(Items(menu));
        items.push_back(std::move(item));
    }
    return items;
}

//! The main frame's menus as the program builds them, in the language of the installed
//! translator; taken once, as a frame fills some menus again when they open.
class Frame {
public:
    explicit Frame(const QString& profilePath) {
        platform::Profile profile(profilePath);
        CMainFrame frame(profile, platform::Clock::System());
        frame.OnCreate();
        m_menus = Snapshot(frame.menuBar()->actions());
    }

    //! The positions of the items along `steps` (shown texts), from the menu bar on.
    std::optional<std::vector<int>> Find(const QStringList& steps) const {
        const std::vector<MenuItem>* level = &m_menus;
        std::vector<int> path;
        for (const QString& step : steps) {
            int at = -1;
            for (std::size_t i = 0; i < level->size(); ++i)
                if ((*level)[i].text == step) at = static_cast<int>(i);
            if (at < 0) return std::nullopt;
            path.push_back(at);
            level = &(*level)[std::size_t(at)].items;
        }
        return path;
    }

    //! The command of the item at `path` (0 for a menu).
    int IdAt(const std::vector<int>& path) const {
        const std::vector<MenuItem>* level = &m_menus;
        const MenuItem* item = nullptr;
        for (int at : path) {
            if (std::size_t(at) >= level->size()) return 0;
            item = &(*level)[std::size_t(at)];
            level = &item->items;
        }
        return item && item->items.empty() ? item->id : 0;
    }

    //! The shown texts of the items at `path`.
    QStringList Texts(const std::vector<int>& path) const {
        const std::vector<MenuItem>* level = &m_menus;
        QStringList texts;
        for (int at : path) {
            if (std::size_t(at) >= level->size()) return {};
            texts << (*level)[std::size_t(at)].text;
            level = &(*level)[std::size_t(at)].items;
        }
        return texts;
    }

    //! Every item in menu order, as (path, item).
    std::vector<std::pair<QStringList, const MenuItem*>> All() const {
        std::vector<std::pair<QStringList, const MenuItem*>> all;
        std::function<void(const std::vector<MenuItem>&, const QStringList&)> walk =
            [&](const std::vector<MenuItem>& level, const QStringList& above) {
                for (const MenuItem& item : level) {
                    const QStringList path = above + QStringList{item.text};
                    all.emplace_back(path, &item);
                    walk(item.items, path);
                }
            };
        walk(m_menus, {});
        return all;
    }

    //! Every command item with a shortcut, as (shortcut, path), in menu order.
    std::vector<std::pair<QString, QStringList>> Shortcuts() const {
        std::vector<std::pair<QString, QStringList>> found;
        for (const auto& [path, item] : All())
            if (item->items.empty() && !item->shortcut.isEmpty())
                found.emplace_back(item->shortcut, path);
        return found;
    }

    //! The path of the menu item of command `id`, empty when no menu holds it.
    QStringList PathOf(int id) const {
        for (const auto& [path, item] : All())
            if (item->items.empty() && item->id == id) return path;
        return {};
    }

private:
    std::vector<MenuItem> m_menus;
};

QString JoinPath(const QStringList& path) {
    return path.join(QStringLiteral(" > "));
}

//! What command `id` does, as the menus show it, else as its window's table names it.
QString CommandText(const Frame& frame, int id) {
    const QStringList path = frame.PathOf(id);
    if (!path.isEmpty()) return JoinPath(path);
    const char* label = nullptr;
    if (const viewcmd::Command* c = viewcmd::Find(id)) label = c->label;
    else if (const editcmd::Command* c = editcmd::Find(id)) label = c->label;
    else if (const slabcmd::Command* c = slabcmd::Find(id)) label = c->label;
    if (!label) return QString();
    QString text = uilang::Text(label);
    const int tab = text.indexOf(QLatin1Char('\t'));
    if (tab >= 0) text.truncate(tab);
    return text.remove(QLatin1Char('&'));
}

//! A key's name in the guide's language: each part of "Ctrl+Shift+C" through `names`.
QString LocalName(const QString& english, const std::map<QString, QString>& names) {
    const auto whole = names.find(english);
    if (whole != names.end()) return whole->second;
    QStringList parts;
    QString rest = english;
    // Modifiers first; a key named "+" stays whole.
    for (;;) {
        const int plus = rest.indexOf(QLatin1Char('+'));
        if (plus <= 0 || plus == rest.size() - 1) break;
        parts << rest.left(plus);
        rest = rest.mid(plus + 1);
    }
    parts << rest;
    for (QString& part : parts) {
        const auto found = names.find(part);
        if (found != names.end()) part = found->second;
    }
    return parts.join(QLatin1Char('+'));
}

QString TableCell(QString text) {
    return text.replace(QLatin1Char('|'), QStringLiteral("\\|"));
}

struct Options {
    QString source;
    QString output;
    QString satellite;
    QString titles; //!< the program's dialog and chooser titles, one a line
};

//! A window's keys as (English name, command it runs or 0), in the table's order; the frame's
//! are its menus' shortcuts. Empty for a window without a table.
std::optional<std::vector<std::pair<QString, int>>> WindowKeys(const Frame& english,
                                                               const QString& window) {
    std::vector<std::pair<QString, int>> keys;
    if (window == QLatin1String("frame")) {
        for (const auto& [keysText, path] : english.Shortcuts()) {
            const std::optional<std::vector<int>> at = english.Find(path);
            keys.emplace_back(keysText, at ? english.IdAt(*at) : 0);
        }
        return keys;
    }
    std::vector<keyhelp::Key> table;
    if (window == QLatin1String("chart")) table = keyhelp::ChartWindowKeys();
    else if (window == QLatin1String("3d")) table = keyhelp::View3DKeys();
    else if (window == QLatin1String("editor")) table = keyhelp::EditorKeys();
    else if (window == QLatin1String("sonarlab")) table = keyhelp::SonarLabKeys();
    else return std::nullopt;
    for (const keyhelp::Key& key : table)
        keys.emplace_back(keyhelp::KeyName(key.code, key.modifiers), key.command);
    return keys;
}

//! "A", "A or B", "A, B or C" in the guide's language.
QString JoinKeys(const QStringList& names, const std::map<QString, QString>& keyNames) {
    if (names.size() < 2) return names.join(QString());
    const auto word = keyNames.find(QStringLiteral("or"));
    const QString orWord = word != keyNames.end() ? word->second : QStringLiteral("or");
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QLatin1Char(' ') + orWord +
           QLatin1Char(' ') + names.back();
}

//! The text of a heading line for the contents: without its marks and with the number's dot
//! kept from making a list.
QString ContentsText(const QString& heading) {
    QString text = heading.trimmed();
    text.replace(QRegularExpression(QStringLiteral("^(\\d+)\\.")), QStringLiteral("\\1\\."));
    return text.remove(QStringLiteral("**"));
}

//! The contents' entries ("- text") as a numbered list ("1. text") where the sections are
//! numbered 1, 2, 3 and on, so that the printed list shows each number once, without a bullet
//! before it; as they are where no section is numbered. The printed list counts from 1 by
//! itself, so numbers with a gap, or some sections numbered and some not, stop the build.
QStringList NumberedContents(const QStringList& entries) {
    static const QRegularExpression numbered(QStringLiteral("^- (\\d+)\\\\\\. (.*)$"));
    QStringList out;
    for (const QString& entry : entries) {
        const QRegularExpressionMatch match = numbered.match(entry);
        if (match.hasMatch() && match.captured(1).toInt() == out.size() + 1)
            out << match.captured(1) + QStringLiteral(". ") + match.captured(2);
    }
    if (out.size() == entries.size()) return out;
    for (const QString& entry : entries)
        if (numbered.match(entry).hasMatch()) {
            Error(QStringLiteral("{{contents}}: the sections after it are not numbered 1, 2, 3 "
                                 "and on without a gap (%1)")
                      .arg(entry.mid(2)));
            break;
        }
    return entries;
}

//! `lines` with the line `{{contents}}` replaced by the list of the level-two headings after
//! it, each followed by the level-three headings under it.
QStringList WithContents(const QStringList& lines) {
    QStringList out;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed() != QLatin1String("{{contents}}")) {
            out << lines[i];
            continue;
        }
        QStringList entries;
        QStringList below;
        auto flush = [&] {
            if (!below.isEmpty()) entries.back() += QStringLiteral(": ") + below.join(QStringLiteral(", "));
            below.clear();
        };
        for (int j = i + 1; j < lines.size(); ++j) {
            if (lines[j].startsWith(QLatin1String("## "))) {
                if (!entries.isEmpty()) flush();
                entries << QStringLiteral("- ") + ContentsText(lines[j].mid(3));
            } else if (lines[j].startsWith(QLatin1String("### ")) && !entries.isEmpty()) {
                below << ContentsText(lines[j].mid(4));
            }
        }
        if (!entries.isEmpty()) flush();
        if (entries.isEmpty()) Error(QStringLiteral("{{contents}} without headings after it"));
        out << NumberedContents(entries);
    }
    return out;
}

int Run(const Options& options) {
    QFile in(options.source);
    if (!in.open(QIODevice::ReadOnly)) {
        Error(QStringLiteral("cannot read %1").arg(options.source));
        return 1;
    }
    const QStringList lines = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));

    QTemporaryDir profileDir; // the frames read and write their layout there, never the user's
    Frame english(profileDir.filePath(QStringLiteral("english.ini")));
    std::unique_ptr<QTranslator> translator;
    std::unique_ptr<Frame> translated;
    if (!options.satellite.isEmpty()) {
        translator = std::make_unique<QTranslator>();
        if (!translator->load(options.satellite)) {
            Error(QStringLiteral("cannot load the translation %1").arg(options.satellite));
            return 1;
        }
        QCoreApplication::installTranslator(translator.get());
        translated = std::make_unique<Frame>(profileDir.filePath(QStringLiteral("shown.ini")));
    }
    Frame& shown = translated ? *translated : english;

    QStringList titles;
    if (!options.titles.isEmpty()) {
        QFile list(options.titles);
        if (!list.open(QIODevice::ReadOnly)) {
            Error(QStringLiteral("cannot read %1").arg(options.titles));
            return 1;
        }
        titles = QString::fromUtf8(list.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    std::map<QString, QString> keyNames;
    QString keyHeader = QStringLiteral("| Key | What it does |");
    const QRegularExpression menuRef(QStringLiteral("\\[\\[([^\\]]+)\\]\\]"));
    const QRegularExpression keysLine(QStringLiteral("^\\{\\{keys (\\w+)\\}\\}\\s*$"));
    const QRegularExpression describedKey(QStringLiteral("^- (.+?): (.+)$"));
    const QRegularExpression keyRef(QStringLiteral("\\{\\{key (\\w+) ([^}]+)\\}\\}"));

    QStringList out;
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.startsWith(QLatin1String("{{keynames "))) {
            const QString body = line.mid(11).chopped(2);
            for (const QString& pair : body.split(QLatin1Char('|'))) {
                const int eq = pair.indexOf(QLatin1Char('='));
                if (eq > 0) keyNames[pair.left(eq).trimmed()] = pair.mid(eq + 1).trimmed();
            }
            continue;
        }
        if (line.startsWith(QLatin1String("{{keyheader "))) {
            const QStringList columns = line.mid(12).chopped(2).split(QLatin1Char('|'));
            if (columns.size() == 2)
                keyHeader = QStringLiteral("| %1 | %2 |").arg(columns[0].trimmed(),
                                                              columns[1].trimmed());
            continue;
        }
        const QRegularExpressionMatch keys = keysLine.match(line);
        if (keys.hasMatch()) {
            const QString window = keys.captured(1);
            // The descriptions that follow, up to the first line that is not one.
            std::map<QString, QString> described;
            while (i + 1 < lines.size()) {
                const QRegularExpressionMatch m = describedKey.match(lines[i + 1]);
                if (!m.hasMatch()) break;
                described[m.captured(1).trimmed()] = m.captured(2).trimmed();
                ++i;
            }
            std::vector<std::pair<QString, QString>> rows; // English name, description
            if (window == QLatin1String("frame")) {
                for (const auto& [keysText, path] : english.Shortcuts()) {
                    const std::optional<std::vector<int>> at = english.Find(path);
                    rows.emplace_back(keysText, at ? JoinPath(shown.Texts(*at)) : QString());
                }
            } else {
                std::vector<keyhelp::Key> table;
                if (window == QLatin1String("chart")) table = keyhelp::ChartWindowKeys();
                else if (window == QLatin1String("3d")) table = keyhelp::View3DKeys();
                else if (window == QLatin1String("editor")) table = keyhelp::EditorKeys();
                else if (window == QLatin1String("sonarlab")) table = keyhelp::SonarLabKeys();
                else Error(QStringLiteral("%1: no key table \"%2\"").arg(options.source, window));
                for (const keyhelp::Key& key : table) {
                    const QString name = keyhelp::KeyName(key.code, key.modifiers);
                    rows.emplace_back(name, key.command ? CommandText(shown, key.command) : QString());
                }
            }
            std::map<QString, bool> used;
            out << QString() << keyHeader << QStringLiteral("|---|---|");
            for (auto& [name, text] : rows) {
                const auto own = described.find(name);
                if (!text.isEmpty() && own != described.end())
                    Error(QStringLiteral("%1: %2 key %3 runs a command; its menu text describes it")
                              .arg(options.source, window, name));
                if (text.isEmpty() && own != described.end()) text = own->second;
                if (own != described.end()) used[name] = true;
                if (text.isEmpty()) {
                    Error(QStringLiteral("%1: %2 key %3 is not described")
                              .arg(options.source, window, name));
                    continue;
                }
                out << QStringLiteral("| %1 | %2 |")
                           .arg(TableCell(LocalName(name, keyNames)), TableCell(text));
            }
            for (const auto& entry : described)
                if (!used.count(entry.first))
                    Error(QStringLiteral("%1: the %2 window has no key %3")
                              .arg(options.source, window, entry.first));
            out << QString();
            continue;
        }
        const QString where = QStringLiteral("%1:%2").arg(options.source).arg(i + 1);
        // Keys, resolved from the end so that the offsets stay right.
        QList<QRegularExpressionMatch> keyRefs;
        for (auto it = keyRef.globalMatch(line); it.hasNext();) keyRefs.prepend(it.next());
        for (const QRegularExpressionMatch& ref : keyRefs) {
            const QString window = ref.captured(1);
            const QString action = ref.captured(2).simplified();
            const auto keys = WindowKeys(english, window);
            if (!keys) {
                Error(QStringLiteral("%1: no key table \"%2\"").arg(where, window));
                continue;
            }
            QStringList names;
            if (action.contains(QLatin1String(" > "))) {
                const std::optional<std::vector<int>> at =
                    english.Find(action.split(QStringLiteral(" > ")));
                const int id = at ? english.IdAt(*at) : 0;
                if (!id) {
                    Error(QStringLiteral("%1: no menu command %2").arg(where, action));
                    continue;
                }
                for (const auto& [name, command] : *keys)
                    if (command == id) names << LocalName(name, keyNames);
                if (names.isEmpty()) {
                    Error(QStringLiteral("%1: no key of the %2 window runs %3")
                              .arg(where, window, action));
                    continue;
                }
            } else {
                const auto key = std::find_if(keys->begin(), keys->end(),
                                              [&](const auto& k) { return k.first == action; });
                if (key == keys->end()) {
                    Error(QStringLiteral("%1: the %2 window has no key %3").arg(where, window, action));
                    continue;
                }
                if (key->second) {
                    Error(QStringLiteral("%1: %2 key %3 runs %4; name it by that command")
                              .arg(where, window, action, CommandText(english, key->second)));
                    continue;
                }
                names << LocalName(action, keyNames);
            }
            line.replace(ref.capturedStart(), ref.capturedLength(), JoinKeys(names, keyNames));
        }
        // Menu paths and dialog titles, resolved from the end so that the offsets stay right.
        QList<QRegularExpressionMatch> refs;
        for (auto it = menuRef.globalMatch(line); it.hasNext();) refs.prepend(it.next());
        for (const QRegularExpressionMatch& ref : refs) {
            if (ref.captured(1).startsWith(QLatin1String("dialog:"))) {
                const QString title = ref.captured(1).mid(7).simplified();
                if (!titles.contains(title)) {
                    Error(QStringLiteral("%1: the program has no dialog titled \"%2\"")
                              .arg(where, title));
                    continue;
                }
                QString text = title;
                if (translator) {
                    text = translator->translate("uilang", title.toUtf8().constData());
                    if (text.isEmpty()) {
                        Error(QStringLiteral("%1: the dialog title \"%2\" has no translation in %3")
                                  .arg(where, title, options.satellite));
                        continue;
                    }
                }
                line.replace(ref.capturedStart(), ref.capturedLength(), text);
                continue;
            }
            QStringList steps = ref.captured(1).split(QStringLiteral(" > "));
            for (QString& step : steps) step = step.simplified();
            const std::optional<std::vector<int>> at = english.Find(steps);
            if (!at) {
                Error(QStringLiteral("%1:%2: no menu item %3")
                          .arg(options.source)
                          .arg(i + 1)
                          .arg(ref.captured(1)));
                continue;
            }
            line.replace(ref.capturedStart(), ref.capturedLength(),
                         QStringLiteral("**%1**").arg(JoinPath(shown.Texts(*at))));
        }
        out << line;
    }
    out = WithContents(out);
    if (g_errors) return 1;

    // Written beside the target and renamed over it, so a failed run leaves no half a file.
    QSaveFile file(options.output);
    if (!file.open(QIODevice::WriteOnly)) {
        Error(QStringLiteral("cannot write %1").arg(options.output));
        return 1;
    }
    file.write(out.join(QLatin1Char('\n')).toUtf8());
    if (!file.commit()) {
        Error(QStringLiteral("cannot write %1").arg(options.output));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--menus") == 0) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        QTemporaryDir profileDir;
        const Frame frame(profileDir.filePath(QStringLiteral("menus.ini")));
        for (const auto& [path, item] : frame.All())
            std::printf("%s  [%d]\n", qPrintable(path.join(QStringLiteral(" > "))), item->id);
        return 0;
    }
    Options options;
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--titles") == 0) {
        options.titles = QString::fromLocal8Bit(argv[2]);
        first = 3;
    }
    if (argc - first != 2 && argc - first != 3) {
        std::fprintf(stderr, "usage: make_guide_source [--titles <titles.txt>] <source.md> "
                             "<guide.md> [<satellite.qm>]\n");
        return 2;
    }
    // The frame is built without being shown: the build may run without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    options.source = QString::fromLocal8Bit(argv[first]);
    options.output = QString::fromLocal8Bit(argv[first + 1]);
    if (argc - first == 3) options.satellite = QString::fromLocal8Bit(argv[first + 2]);
    return Run(options);
}
