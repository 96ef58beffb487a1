// The "Waypoint notes" dialog: its controls, the focus after it opens, Escape writes nothing,
// the close box writes what "Save" took.
#include "waypoints/wpt_notes_dialog.h"

#include "platform/folders.h"
#include "platform/prompts.h"
#include "support/temp_dir.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Throws rather than returning null, so a renamed control ends the test with its name as the
// message.
template <class T>
T& WptNotesDialogChild(QDialog& dialog, const char* name) {
    T* w = dialog.findChild<T*>(QString::fromLatin1(name));
    if (!w) throw std::runtime_error(name);
    return *w;
}

} // namespace

TEST(WptNotesDialog, SaveThenEscapeOrCloseBox) {
    // The two passes differ only in the way out. Each gets its own folder, so a file written by
    // the one can't answer for the other.
    for (const bool closeBox : {false, true}) {
        testsupport::TempDir dir;
        // Has to come before LoadNotes(), which looks for the notes file in this folder.
        platform::SetDataFolder(dir.path() + QLatin1Char('/'));
        platform::ScriptedPrompts prompts;
        CWptNotes notes(prompts);
        notes.LoadNotes(QStringLiteral("Bay"));
        {
            CWptNotesDialog dialog(notes);
            dialog.show();
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Waypoint notes"));
            auto& name = WptNotesDialogChild<QLineEdit>(dialog, "name");
            auto& save = WptNotesDialogChild<QPushButton>(dialog, "save");
            auto& note = WptNotesDialogChild<QPlainTextEdit>(dialog, "note");
            EXPECT_EQ(name.text(), QStringLiteral("Bay"));
            EXPECT_TRUE(name.isReadOnly());
            EXPECT_EQ(save.text(), QStringLiteral("Save"));
            EXPECT_EQ(dialog.focusWidget(), &save); // one step on from the first control
            // setPlainText() emits textChanged, so no signal has to be sent by hand to mark the
            // note as modified.
            note.setPlainText(QStringLiteral("first\nsecond"));
            EXPECT_EQ(notes.m_modified, 1);
            // "Save" only takes the text into notes and clears the mark. The file is written at
            // the close box, which is why Escape leaves none behind.
            save.click();
            EXPECT_EQ(notes.m_modified, 0);
            EXPECT_TRUE(dialog.isVisible()); // "Save" keeps the dialog open
            if (closeBox) {
                dialog.close();
            } else {
                // sendEvent() delivers at once without an event loop, and QDialog turns Escape
                // into reject().
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QCoreApplication::sendEvent(&dialog, &escape);
            }
            EXPECT_FALSE(dialog.isVisible());
        }
        EXPECT_TRUE(prompts.Messages().empty());
        const QString path = dir.file(QStringLiteral("mvwptnotes.txt"));
        EXPECT_EQ(QFileInfo::exists(path), closeBox);
        if (closeBox) {
            // A second object reads the note, so the text comes from disk and not from memory; the
            // editor's "\n" has become "\r\n" there.
            CWptNotes again(prompts);
            again.LoadNotes(QStringLiteral("Bay"));
            EXPECT_EQ(again.m_note, QStringLiteral("first\r\nsecond"));
        }
        platform::SetDataFolder(QString());
    }
}

TEST(WptNotesDialog, ANoteThatCannotBeWrittenKeepsTheDialogOpen) {
    testsupport::TempDir dir;
    platform::SetDataFolder(dir.path() + QLatin1Char('/'));
    const QString path = dir.file(QStringLiteral("mvwptnotes.txt"));
    {
        QFile damaged(path);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        // The length is given because the data holds zero bytes, at which a plain string write
        // would stop.
        damaged.write("\x01\x00\x00\x00\x05\x00\x00\x00", 8); // five sections promised, none there
    }
    platform::ScriptedPrompts prompts;
    CWptNotes notes(prompts);
    notes.LoadNotes(QStringLiteral("Bay"));
    // Named as it is read, then again when the close would write into it.
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_TRUE(prompts.Messages()[0].text.contains(path));
    {
        CWptNotesDialog dialog(notes);
        dialog.show();
        WptNotesDialogChild<QPlainTextEdit>(dialog, "note").setPlainText(QStringLiteral("typed"));
        WptNotesDialogChild<QPushButton>(dialog, "save").click();
        // The write is refused, so the close is too: the dialog stays, with the typed text still
        // in it.
        dialog.close();
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_EQ(prompts.Messages().size(), 2u);
        EXPECT_TRUE(prompts.Messages()[1].text.contains(path));
        EXPECT_EQ(WptNotesDialogChild<QPlainTextEdit>(dialog, "note").toPlainText(),
                  QStringLiteral("typed"));
        // Escape still ends the dialog, since it attempts no write.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&dialog, &escape);
        EXPECT_FALSE(dialog.isVisible());
    }
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The same eight bytes as at the start: a file that can't be read as notes is left as it was.
    EXPECT_EQ(kept.readAll(), QByteArray("\x01\x00\x00\x00\x05\x00\x00\x00", 8));
    platform::SetDataFolder(QString());
}
