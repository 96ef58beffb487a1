// Makes the Markdown that make_guide prints from a guide's source in resources/guide/, with the
// program's own menus and key tables filled in, so that a guide cannot name a command or a key
// the program does not have:
//
//     make_guide_source <source.md> <guide.md> [<satellite.qm>]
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
// - `{{keyheader KEY | DOES}}` names the table's columns; `{{keynames English=Shown | ...}}`
//   gives the language's names of keys and modifiers (Ctrl=Strg).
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
};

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

    std::map<QString, QString> keyNames;
    QString keyHeader = QStringLiteral("| Key | What it does |");
    const QRegularExpression menuRef(QStringLiteral("\\[\\[([^\\]]+)\\]\\]"));
    const QRegularExpression keysLine(QStringLiteral("^\\{\\{keys (\\w+)\\}\\}\\s*$"));
    const QRegularExpression describedKey(QStringLiteral("^- (.+?): (.+)$"));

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
        // Menu paths, resolved from the end so that the offsets stay right.
        QList<QRegularExpressionMatch> refs;
        for (auto it = menuRef.globalMatch(line); it.hasNext();) refs.prepend(it.next());
        for (const QRegularExpressionMatch& ref : refs) {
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
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: make_guide_source <source.md> <guide.md> [<satellite.qm>]\n");
        return 2;
    }
    // The frame is built without being shown: the build may run without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Options options;
    options.source = QString::fromLocal8Bit(argv[1]);
    options.output = QString::fromLocal8Bit(argv[2]);
    if (argc == 4) options.satellite = QString::fromLocal8Bit(argv[3]);
    return Run(options);
}
