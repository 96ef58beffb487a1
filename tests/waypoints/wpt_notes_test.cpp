// Waypoint notes: the file's bytes, finding a waypoint's section, the close request's question
// and saves, long sections, and damaged or unwritable files that must lose no note.
#include "waypoints/wpt_notes.h"

#include "platform/archive.h"
#include "platform/file_handle.h"
#include "platform/folders.h"
#include "platform/prompts.h"
#include "support/byte_helpers.h"
#include "support/second_copy.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>

using testsupport::Bytes;
using testsupport::FileBytes;
using testsupport::Stored;
using testsupport::WriteBytes;

namespace {

struct Fixture {
    testsupport::TempDir dir;
    platform::ScriptedPrompts prompts;
    Fixture() { platform::SetDataFolder(dir.path() + QLatin1Char('/')); }
    ~Fixture() { platform::SetDataFolder(QString()); }
    QString Path() const { return dir.file(QStringLiteral("mvwptnotes.txt")); }
    bool Exists() const { return QFileInfo::exists(Path()); }
    // One dialog run: load, type, maybe "Save", then the close box.
    void Run(const QString& name, const QString& typed, bool pressSave) {
        CWptNotes notes(prompts);
        notes.LoadNotes(name);
        notes.OnNoteChange();
        if (pressSave) notes.OnSave(typed);
        notes.OnClose(typed);
    }
    QString NoteOf(const QString& name, const QStringList& others = {}) {
        CWptNotes notes(prompts);
        notes.LoadNotes(name, others);
        return notes.m_note;
    }
};

Bytes NotesFile(const QStringList& sections) {
    return Stored([&](CArchive& ar) { CWptNotes::WriteSections(ar, sections); });
}

} // namespace

TEST(WptNotes, FirstNoteMakesTheWholeFile) {
    Fixture f;
    EXPECT_FALSE(f.Exists());
    f.Run(QStringLiteral("Bay"), QStringLiteral("Hello"), true);
    const Bytes bytes = FileBytes(f.Path());
    ASSERT_EQ(bytes.size(), 97u);
    EXPECT_EQ(testsupport::At<int32_t>(bytes, 0), 1);
    EXPECT_EQ(testsupport::At<int32_t>(bytes, 4), 1);
    EXPECT_EQ(bytes[8], 77); // the header's length
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(bytes.data()) + 9, 77),
              CWptNotes::HeaderText().toLatin1());
    EXPECT_EQ(CWptNotes::HeaderText().count(QLatin1Char('!')), 35);
    EXPECT_EQ(bytes[86], 10);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(bytes.data()) + 87, 10), "<Bay>Hello");
    EXPECT_TRUE(f.prompts.Messages().empty()); // "Save" pressed: no question
    EXPECT_EQ(f.NoteOf(QStringLiteral("Bay")), QStringLiteral("Hello"));
}

TEST(WptNotes, CloseRequestAsksAndSavesAsToldOnly) {
    struct Case {
        const char* what;
        bool pressSave;
        bool changedAfterSave;
        int answer; // to the question, when asked
        bool asked;
        const char* stored; // nullptr: no file
    };
    const Case cases[] = {
        {"changed, Yes", false, true, platform::IDYES, true, "now"},
        {"changed, No", false, true, platform::IDNO, true, nullptr},
        {"Save, then changed, No: the text at Save", true, true, platform::IDNO, true, "saved"},
        {"Save, then changed, Yes: the text now", true, true, platform::IDYES, true, "now"},
        {"Save, unchanged since", true, false, 0, false, "saved"},
        {"nothing changed", false, false, 0, false, nullptr},
    };
    for (const Case& c : cases) {
        Fixture f;
        if (c.answer) f.prompts.QueueAnswer(c.answer);
        CWptNotes notes(f.prompts);
        notes.LoadNotes(QStringLiteral("Bay"));
        if (c.pressSave) {
            notes.OnNoteChange();
            notes.OnSave(QStringLiteral("saved"));
        }
        if (c.changedAfterSave) notes.OnNoteChange();
        EXPECT_TRUE(notes.OnClose(QStringLiteral("now"))) << c.what;
        ASSERT_EQ(f.prompts.Messages().size(), c.asked ? 1u : 0u) << c.what;
        if (c.asked) {
            EXPECT_EQ(f.prompts.Messages()[0].text, QStringLiteral("Your note has been changed.\r\nSave?"));
            EXPECT_EQ(f.prompts.Messages()[0].caption, QStringLiteral("Warning"));
            EXPECT_EQ(f.prompts.Messages()[0].type, platform::MB_YESNO | platform::MB_ICONINFORMATION);
        }
        EXPECT_EQ(f.Exists(), c.stored != nullptr) << c.what;
        if (c.stored) {
            EXPECT_EQ(f.NoteOf(QStringLiteral("Bay")), QString::fromLatin1(c.stored)) << c.what;
        }
    }
}

TEST(WptNotes, KeysMatchWholeNamesAndSectionsAreReplacedInPlace) {
    Fixture f;
    f.Run(QStringLiteral("Bay 2"), QStringLiteral("second"), true);
    EXPECT_EQ(f.NoteOf(QStringLiteral("Bay")), QString()); // "<Bay>" does not begin "<Bay 2>"
    f.Run(QStringLiteral("Bay"), QStringLiteral("first"), true);
    f.Run(QStringLiteral("a>b"), QStringLiteral("x>y"), true);
    f.Run(QStringLiteral("Bay 2"), QStringLiteral("changed\r\nover two lines"), true);
    f.Run(QStringLiteral("Bay"), QString(), true); // an empty note keeps its key
    const Bytes bytes = FileBytes(f.Path());
    CArchive ar(bytes);
    // "<a>b>x>y" could be the note of a, a>b or a>b>x: the file names it.
    EXPECT_EQ(CWptNotes::ReadSections(ar),
              (QStringList{QStringLiteral("<Bay 2>changed\r\nover two lines"),
                           QStringLiteral("<Bay>"), QStringLiteral("<a>b>x>y"),
                           QStringLiteral("<Marevo, names of the notes>2 a>b\r\n")}));
    EXPECT_EQ(f.NoteOf(QStringLiteral("a")), QString());
    EXPECT_EQ(f.NoteOf(QStringLiteral("a>b>x")), QString());
    EXPECT_EQ(f.NoteOf(QStringLiteral("a>b")), QStringLiteral("x>y"));
    // The first section that begins with the key wins.
    WriteBytes(f.Path(), NotesFile({QStringLiteral("<A>one"), QStringLiteral("<A>two")}));
    EXPECT_EQ(f.NoteOf(QStringLiteral("A")), QStringLiteral("one"));
}

TEST(WptNotes, LongSectionsUseTheLongerLengthForms) {
    const struct {
        int noteLength;
        Bytes lead; // the section's length bytes
    } cases[] = {
        {300 - 5, {0xFF, 0x2C, 0x01}},
        {70000 - 5, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const auto& c : cases) {
        Fixture f;
        const QString note(c.noteLength, QLatin1Char('n'));
        f.Run(QStringLiteral("Bay"), note, true);
        const Bytes bytes = FileBytes(f.Path());
        ASSERT_EQ(bytes.size(), 86 + c.lead.size() + 5 + c.noteLength);
        EXPECT_EQ(Bytes(bytes.begin() + 86, bytes.begin() + 86 + static_cast<long>(c.lead.size())),
                  c.lead);
        EXPECT_EQ(f.NoteOf(QStringLiteral("Bay")), note);
    }
    // A note the code page cannot hold is kept in the archive's Unicode form.
    Fixture f;
    const QString wide = QString::fromUtf8("\xE4\xB8\xAD\xE6\x96\x87 note");
    f.Run(QStringLiteral("Bay"), wide, true);
    EXPECT_EQ(f.NoteOf(QStringLiteral("Bay")), wide);
}

TEST(WptNotes, DamagedFilesShowNoNoteAndAreNeverWrittenOver) {
    const Bytes good = NotesFile({QStringLiteral("<A>one"), QStringLiteral("<B>two"),
                                  QStringLiteral("<C>three")});
    const std::size_t third = good.size() - 9; // the third section's length byte
    Bytes countBeyond = good;
    testsupport::Put<int32_t>(countBeyond, 4, 1000);
    Bytes countNegative = good;
    testsupport::Put<int32_t>(countNegative, 4, -1);
    Bytes lengthBeyond = good;
    lengthBeyond[third] = 200;
    Bytes longLengthBeyond = good;
    longLengthBeyond[third] = 0xFF;
    longLengthBeyond.insert(longLengthBeyond.begin() + static_cast<long>(third) + 1, {0xFF, 0xFF, 0x00, 0x00, 0x00, 0x7F});
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"cut in its third section", Bytes(good.begin(), good.begin() + static_cast<long>(third) + 3)},
        {"cut in the header", Bytes(good.begin(), good.begin() + 40)},
        {"cut in the count", Bytes(good.begin(), good.begin() + 6)},
        {"empty", {}},
        {"count beyond the file", countBeyond},
        {"negative count", countNegative},
        {"length beyond the file", lengthBeyond},
        {"32-bit length beyond the file", longLengthBeyond},
        {"junk", Bytes(100, 0xFF)},
        {"bytes after its last section", [&] {
             Bytes b = good;
             b.push_back(0x41);
             return b;
         }()},
    };
    for (const auto& c : cases) {
        Fixture f;
        WriteBytes(f.Path(), c.bytes);
        CWptNotes notes(f.prompts);
        notes.LoadNotes(QStringLiteral("A"));
        EXPECT_EQ(notes.m_note, QString()) << c.what;
        EXPECT_EQ(notes.m_index, -1) << c.what;
        // Named as it is read, with why.
        ASSERT_EQ(f.prompts.Messages().size(), 1u) << c.what;
        EXPECT_TRUE(f.prompts.Messages()[0].text.contains(f.Path())) << c.what;
        EXPECT_TRUE(f.prompts.Messages()[0].text.contains(notes.m_loadError)) << c.what;
        notes.OnSave(QStringLiteral("new note"));
        EXPECT_FALSE(notes.OnClose(QStringLiteral("new note"))) << c.what;
        ASSERT_EQ(f.prompts.Messages().size(), 2u) << c.what;
        EXPECT_TRUE(f.prompts.Messages()[1].text.contains(f.Path())) << c.what;
        EXPECT_EQ(FileBytes(f.Path()), c.bytes) << c.what;
    }
}

TEST(WptNotes, AFileThatCannotBeWrittenIsReportedWithWhyAndKept) {
    // The second close after the failed write asks again: Yes writes, No closes writing
    // nothing (before, No still wrote the note the failed write had been asked for).
    for (const int answer : {platform::IDYES, platform::IDNO}) {
        SCOPED_TRACE(answer == platform::IDYES ? "Yes" : "No");
        Fixture f;
        f.Run(QStringLiteral("A"), QStringLiteral("kept"), true);
        const Bytes before = FileBytes(f.Path());
        CWptNotes notes(f.prompts);
        notes.LoadNotes(QStringLiteral("B"));
        const QString big(20000, QLatin1Char('b'));
        notes.OnNoteChange();
        f.prompts.QueueAnswer(platform::IDYES); // "Your note has been changed. Save?"
        bool saved = true;
        {
            // Files may not grow beyond 4 KiB for a while: the write of the new file fails.
            const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit old{};
            getrlimit(RLIMIT_FSIZE, &old);
            rlimit small = old;
            small.rlim_cur = 4096;
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
            saved = notes.OnClose(big);
            setrlimit(RLIMIT_FSIZE, &old);
            std::signal(SIGXFSZ, oldHandler);
        }
        EXPECT_FALSE(saved);
        ASSERT_EQ(f.prompts.Messages().size(), 2u);
        // Named with the system's reason, not the archive's log text.
        const QString failed = f.prompts.Messages()[1].text;
        EXPECT_TRUE(failed.contains(f.Path()));
        EXPECT_TRUE(failed.contains(platform::ErrnoString(EFBIG))) << failed.toStdString();
        EXPECT_FALSE(failed.contains(QStringLiteral("input/output error"))) << failed.toStdString();
        EXPECT_EQ(FileBytes(f.Path()), before);
        EXPECT_EQ(QDir(f.dir.path()).entryList(QDir::Files),
                  QStringList{QStringLiteral("mvwptnotes.txt")});
        EXPECT_EQ(notes.m_note, big); // the note alone: another close tries again

        f.prompts.QueueAnswer(answer);
        EXPECT_TRUE(notes.OnClose(big));
        ASSERT_EQ(f.prompts.Messages().size(), 3u);
        EXPECT_EQ(f.prompts.Messages()[2].text, QString::fromLatin1(CWptNotes::kChangedQuestion));
        if (answer == platform::IDNO) {
            EXPECT_EQ(FileBytes(f.Path()), before);
            continue;
        }
        EXPECT_EQ(notes.m_note, QStringLiteral("<B>") + big);
        EXPECT_EQ(f.NoteOf(QStringLiteral("B")), big);
        EXPECT_EQ(f.NoteOf(QStringLiteral("A")), QStringLiteral("kept"));
    }
}

TEST(WptNotes, ANameThatGoesOnWithAnAngleBracketKeepsItsOwnNote) {
    // "<Bay>" starts "<Bay>x>..." too. A file written without the names recorded: the note of
    // "Bay>x" is not Bay's where this copy holds Bay>x, and Bay's note is written beside it, not
    // over it; from then on the file names both, whatever names a copy holds.
    Fixture f;
    const QStringList names{QStringLiteral("Bay"), QStringLiteral("Bay>x")};
    WriteBytes(f.Path(), NotesFile({QStringLiteral("<Bay>x>deep hole")}));
    EXPECT_EQ(f.NoteOf(QStringLiteral("Bay"), names), QString());
    CWptNotes notes(f.prompts);
    notes.LoadNotes(QStringLiteral("Bay"), names);
    notes.OnNoteChange();
    notes.OnSave(QStringLiteral("reeds"));
    ASSERT_TRUE(notes.OnClose(QStringLiteral("reeds")));
    for (const QStringList& held : {names, QStringList{}, QStringList{QStringLiteral("Bay")}}) {
        EXPECT_EQ(f.NoteOf(QStringLiteral("Bay>x"), held), QStringLiteral("deep hole"));
        EXPECT_EQ(f.NoteOf(QStringLiteral("Bay"), held), QStringLiteral("reeds"));
    }
}

TEST(WptNotes, ANoteIsFoundByItsExactNameWhateverNamesThisCopyHolds) {
    // Reef>North's note written by a copy that holds it; a copy that holds only Reef (Reef>North
    // added elsewhere, or deleted, its note kept) neither shows nor writes over it. Before,
    // Reef showed "North>north note by B" and its save replaced that section.
    Fixture f;
    const QString reef = QStringLiteral("Reef"), north = QStringLiteral("Reef>North");
    f.Run(north, QStringLiteral("north note by B"), true);
    EXPECT_EQ(f.NoteOf(reef), QString());
    EXPECT_EQ(f.NoteOf(reef, {reef}), QString());
    f.Run(reef, QStringLiteral("reef note by A"), true);
    EXPECT_EQ(f.NoteOf(north), QStringLiteral("north note by B"));
    EXPECT_EQ(f.NoteOf(reef), QStringLiteral("reef note by A"));
    // Reef's own note may begin as another name's key goes on: still Reef's, in its place.
    f.Run(reef, QStringLiteral("North>rocks"), true);
    EXPECT_EQ(f.NoteOf(reef, {reef, north}), QStringLiteral("North>rocks"));
    EXPECT_EQ(f.NoteOf(north, {reef, north}), QStringLiteral("north note by B"));
    const Bytes bytes = FileBytes(f.Path());
    CArchive ar(bytes);
    EXPECT_EQ(CWptNotes::ReadSections(ar),
              (QStringList{QStringLiteral("<Reef>North>north note by B"),
                           QStringLiteral("<Reef>North>rocks"),
                           QStringLiteral("<Marevo, names of the notes>0 Reef>North\r\n1 Reef\r\n")}));
    // The names section is no waypoint's note, and a note of a name no list holds stays.
    EXPECT_EQ(f.NoteOf(QStringLiteral("Marevo")), QString());
    f.Run(QStringLiteral("Bay"), QStringLiteral("sand"), true);
    EXPECT_EQ(f.NoteOf(north), QStringLiteral("north note by B"));
}

// The second copy of the program in the test below: its job is the data folder, then the
// waypoint and the note it saves, one per line, as its notes dialog's "Save" and close box do.
TEST(WptNotes, DISABLED_SecondCopy) {
    const QStringList job = testsupport::SecondCopyJob().split(QLatin1Char('\n'));
    ASSERT_EQ(job.size(), 3) << "runs only as the second copy of a two-process test";
    platform::SetDataFolder(job[0]);
    platform::ScriptedPrompts prompts;
    CWptNotes notes(prompts);
    notes.LoadNotes(job[1]);
    notes.OnSave(job[2]);
    ASSERT_TRUE(notes.OnClose(job[2]));
    EXPECT_TRUE(prompts.Messages().empty());
}

// Two copies, one holding Reef and the other Reef>North: the other saves Reef>North's note while
// this one's dialog on Reef is open; this one's close keeps it and adds Reef's beside it.
TEST(WptNotes, TwoCopiesKeepTheNotesOfNamesThatGoOnWithAnAngleBracket) {
    Fixture f;
    const QString folder = f.dir.path() + QLatin1Char('/');
    const QString reef = QStringLiteral("Reef"), north = QStringLiteral("Reef>North");
    f.Run(QStringLiteral("Start"), QStringLiteral("first"), true);
    CWptNotes mine(f.prompts);
    mine.LoadNotes(reef, {reef});
    ASSERT_TRUE(testsupport::RunSecondCopy(QStringLiteral("WptNotes.DISABLED_SecondCopy"),
                                           folder + "\nReef>North\nnorth note by B"));
    mine.OnSave(QStringLiteral("reef note by A"));
    ASSERT_TRUE(mine.OnClose(QStringLiteral("reef note by A")));
    EXPECT_TRUE(f.prompts.Messages().empty());
    EXPECT_EQ(f.NoteOf(north), QStringLiteral("north note by B"));
    EXPECT_EQ(f.NoteOf(reef, {reef}), QStringLiteral("reef note by A"));
    CWptNotes again(f.prompts);
    again.LoadNotes(reef, {reef});
    EXPECT_EQ(again.m_notes.names,
              (QStringList{QStringLiteral("Start"), north, reef}));
}

// Two copies of the program, each with a notes dialog open: the other saves a note while this
// one's dialog is open; this one's close keeps it. A note both changed is asked about, and
// Enter keeps the one on disk. Before, this copy's close wrote its sections over the other's.
TEST(WptNotes, TwoRunningCopiesKeepEachOthersNotes) {
    Fixture f;
    const QString folder = f.dir.path() + QLatin1Char('/');
    f.Run(QStringLiteral("Start"), QStringLiteral("first"), true);
    const QStringList names{QStringLiteral("DemoWpt1"), QStringLiteral("DemoWpt2")};

    CWptNotes mine(f.prompts);
    mine.LoadNotes(QStringLiteral("DemoWpt1"), names);
    ASSERT_TRUE(testsupport::RunSecondCopy(QStringLiteral("WptNotes.DISABLED_SecondCopy"),
                                           folder + "\nDemoWpt2\ntheirs"));
    mine.OnNoteChange();
    f.prompts.QueueAnswer(platform::IDYES); // "Your note has been changed. Save?"
    ASSERT_TRUE(mine.OnClose(QStringLiteral("mine")));
    EXPECT_EQ(f.prompts.Messages().size(), 1u); // merged without a question
    EXPECT_EQ(FileBytes(f.Path()), NotesFile({QStringLiteral("<Start>first"),
                                              QStringLiteral("<DemoWpt2>theirs"),
                                              QStringLiteral("<DemoWpt1>mine")}));

    // Both change DemoWpt1's note: asked; Enter keeps the other copy's.
    CWptNotes again(f.prompts);
    again.LoadNotes(QStringLiteral("DemoWpt1"), names);
    ASSERT_TRUE(testsupport::RunSecondCopy(QStringLiteral("WptNotes.DISABLED_SecondCopy"),
                                           folder + "\nDemoWpt1\nother text"));
    const Bytes theirs = FileBytes(f.Path());
    f.prompts.SetWhileShown([&f](const platform::ScriptedPrompts::Shown& shown) {
        f.prompts.QueueAnswer(platform::DefaultAnswer(shown.type));
    });
    again.OnSave(QStringLiteral("my text"));
    EXPECT_FALSE(again.OnClose(QStringLiteral("my text")));
    f.prompts.SetWhileShown(nullptr);
    ASSERT_EQ(f.prompts.Messages().size(), 2u);
    EXPECT_TRUE(f.prompts.Messages()[1].text.contains(QStringLiteral("DemoWpt1")));
    EXPECT_EQ(FileBytes(f.Path()), theirs);
    // The next close asks again whether to save the note, then about the note on disk: Yes to
    // both writes this note, the others kept.
    f.prompts.QueueAnswer(platform::IDYES);
    f.prompts.QueueAnswer(platform::IDYES);
    EXPECT_TRUE(again.OnClose(QStringLiteral("my text")));
    ASSERT_EQ(f.prompts.Messages().size(), 4u);
    EXPECT_EQ(f.prompts.Messages()[2].text, QString::fromLatin1(CWptNotes::kChangedQuestion));
    EXPECT_TRUE(f.prompts.Messages()[3].text.contains(QStringLiteral("DemoWpt1")));
    EXPECT_EQ(FileBytes(f.Path()), NotesFile({QStringLiteral("<Start>first"),
                                              QStringLiteral("<DemoWpt2>theirs"),
                                              QStringLiteral("<DemoWpt1>my text")}));
}
