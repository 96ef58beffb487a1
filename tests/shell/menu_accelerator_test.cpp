// The accelerator letters of the main frame's menus: Alt+letter opens one menu of the bar, and a
// letter pressed in an open menu picks one item, in English and in German; the keys of the items
// (Ctrl+S and the like) stay the same whatever the language.
#include "app/frame_layout.h"
#include "app/main_frame.h"
#include "platform/clock.h"
#include "platform/profile.h"

#include "support/temp_dir.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QTranslator>
#include <gtest/gtest.h>

#include <map>

namespace {

// The accelerator letter of a menu text ("&File": 'f'), or none.
QString AcceleratorLetter(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) continue;
        if (text[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text[i + 1].toLower();
    }
    return {};
}

QString PlainMenuText(QString text) {
    return text.replace(QLatin1String("&&"), QLatin1String("\x01"))
        .remove(QLatin1Char('&'))
        .replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

// Every pair of actions of one menu (or of the bar) that share a letter, as "path: 'x' A / B";
// hidden actions count too, since a mode shows them beside the others (the sonar lab's menu).
void CollectSharedLetters(const QList<QAction*>& actions, const QString& path, QStringList* out) {
    std::map<QString, QString> holder;
    for (QAction* action : actions) {
        if (action->isSeparator()) continue;
        const QString letter = AcceleratorLetter(action->text());
        const QString name = PlainMenuText(action->text());
        if (!letter.isEmpty()) {
            auto [it, added] = holder.emplace(letter, name);
            if (!added)
                out->append(QStringLiteral("%1: '%2' %3 / %4").arg(path, letter, it->second, name));
        }
        if (QMenu* menu = action->menu()) {
            emit menu->aboutToShow(); // the menus filled as they open
            CollectSharedLetters(menu->actions(), path + QLatin1String(" > ") + name, out);
        }
    }
}

struct MenuLetterReport {
    QStringList shared;
    int lettered = 0; //!< menus and items with a letter, so an empty tree cannot pass
};

void CountLetters(const QList<QAction*>& actions, int* count) {
    for (QAction* action : actions) {
        if (!AcceleratorLetter(action->text()).isEmpty()) ++*count;
        if (QMenu* menu = action->menu()) CountLetters(menu->actions(), count);
    }
}

MenuLetterReport FrameMenuLetters(const QString& folder) {
    platform::Profile profile(folder + QStringLiteral("/frame.ini"));
    platform::ManualClock clock;
    CMainFrame frame(profile, clock);
    frame.OnCreate();
    MenuLetterReport report;
    CollectSharedLetters(frame.menuBar()->actions(), QStringLiteral("menu bar"), &report.shared);
    CountLetters(frame.menuBar()->actions(), &report.lettered);
    return report;
}

// The shortcut of every action of the frame's menus, by command, as portable text ("Ctrl+S"), so
// that a key name the parser could not read (a translated "Strg+S" with Qt's own German absent)
// shows as a missing key rather than as a same-looking native text.
void CollectShortcuts(const QList<QAction*>& actions, std::map<int, QString>* out) {
    for (QAction* action : actions) {
        if (QMenu* menu = action->menu()) {
            emit menu->aboutToShow();
            CollectShortcuts(menu->actions(), out);
        } else if (!action->isSeparator() && action->data().isValid()) {
            (*out)[action->data().toInt()] =
                action->shortcut().toString(QKeySequence::PortableText);
        }
    }
}

std::map<int, QString> FrameShortcuts(const QString& folder) {
    platform::Profile profile(folder + QStringLiteral("/frame.ini"));
    platform::ManualClock clock;
    CMainFrame frame(profile, clock);
    frame.OnCreate();
    std::map<int, QString> shortcuts;
    CollectShortcuts(frame.menuBar()->actions(), &shortcuts);
    return shortcuts;
}

} // namespace

TEST(MenuAccelerators, EveryMenuItemKeepsItsEnglishShortcutInGerman) {
    testsupport::TempDir dir;
    const std::map<int, QString> english = FrameShortcuts(dir.path());
    QTranslator german;
    ASSERT_TRUE(german.load(QStringLiteral(MAREVO_BUILD_DIR "/MarevoDEU.qm")));
    QCoreApplication::installTranslator(&german);
    const std::map<int, QString> inGerman = FrameShortcuts(dir.path());
    QCoreApplication::removeTranslator(&german);

    int withKeys = 0;
    for (const auto& [id, keys] : english)
        if (!keys.isEmpty()) ++withKeys;
    EXPECT_GE(withKeys, 5); // New, Open, Save, Print, Undo, Redo at least
    EXPECT_EQ(english.at(frame::ID_FILE_SAVE), QStringLiteral("Ctrl+S"));
    QStringList differing;
    for (const auto& [id, keys] : english) {
        const auto found = inGerman.find(id);
        const QString german = found != inGerman.end() ? found->second : QStringLiteral("(none)");
        if (german != keys)
            differing.append(QStringLiteral("%1: English '%2', German '%3'").arg(id).arg(keys, german));
    }
    EXPECT_EQ(inGerman.size(), english.size());
    EXPECT_TRUE(differing.isEmpty()) << differing.join(QLatin1Char('\n')).toStdString();
}

TEST(MenuAccelerators, NoTwoMenusOfTheBarNorItemsOfOneMenuShareALetterInEnglish) {
    testsupport::TempDir dir;
    const MenuLetterReport report = FrameMenuLetters(dir.path());
    EXPECT_GT(report.lettered, 20);
    EXPECT_TRUE(report.shared.isEmpty()) << report.shared.join(QLatin1Char('\n')).toStdString();
}

TEST(MenuAccelerators, NoTwoMenusOfTheBarNorItemsOfOneMenuShareALetterInGerman) {
    testsupport::TempDir dir;
    QTranslator german;
    ASSERT_TRUE(german.load(QStringLiteral(MAREVO_BUILD_DIR "/MarevoDEU.qm")));
    QCoreApplication::installTranslator(&german);
    const MenuLetterReport report = FrameMenuLetters(dir.path());
    QCoreApplication::removeTranslator(&german);
    EXPECT_GT(report.lettered, 20);
    EXPECT_TRUE(report.shared.isEmpty()) << report.shared.join(QLatin1Char('\n')).toStdString();
}
