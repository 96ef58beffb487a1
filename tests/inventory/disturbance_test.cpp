// The inventory's kept files under the disturbances that apply to each: one table of rows
// (file_inventory.h's keys) × disturbances, each case checked on the bytes of the file after
// this copy of the program read it, changed what it holds and wrote it back. Every question is
// answered as Enter answers it, except where a case says otherwise.
//
// Adding a file: one Subject (its copy of the program: read, change, write; the file's good
// bytes and the bytes a change gives) and the disturbances that apply to it.
#include "file_inventory.h"

#include "platform/folders.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "support/byte_helpers.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"
#include "waypoints/waypoints.h"
#include "waypoints/wpt_notes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

using testsupport::Bytes;
using testsupport::FileBytes;
using testsupport::WriteBytes;

namespace {

enum class Disturbance {
    LfLineEnds,       // every line ended by LF alone
    MixedLineEnds,    // CR LF and LF in one file
    NoHeader,         // its first line gone
    Binary,           // another kind of file, not text
    Cut,              // ends inside its data
    CutAfterEnd,      // ends right after the letters "End" of a name
    Emptied,          // empty when it is read
    EmptiedAfterRead, // emptied between the read and the write
    ChangedWhileAsked, // replaced again while the question about it is up
    SecondCopy,       // another running copy writes it between the read and the write
    FullDisk,         // the write fails as on a full disk
    Link,             // the file is a symbolic link to one elsewhere
    ReadOnlyFolder,   // its folder cannot be written
};

const char* NameOf(Disturbance d) {
    switch (d) {
    case Disturbance::LfLineEnds: return "LF line ends";
    case Disturbance::MixedLineEnds: return "mixed line ends";
    case Disturbance::NoHeader: return "no header";
    case Disturbance::Binary: return "binary";
    case Disturbance::Cut: return "cut";
    case Disturbance::CutAfterEnd: return "cut after End";
    case Disturbance::Emptied: return "emptied";
    case Disturbance::EmptiedAfterRead: return "emptied after the read";
    case Disturbance::ChangedWhileAsked: return "changed while a question is up";
    case Disturbance::SecondCopy: return "a second copy";
    case Disturbance::FullDisk: return "full disk";
    case Disturbance::Link: return "a link";
    case Disturbance::ReadOnlyFolder: return "a read-only folder";
    }
    return "?";
}

//! One running copy of the program over the file.
class Copy {
public:
    virtual ~Copy() = default;
    //! Reads the file as the program does (at start, when a dialog opens) for the change named
    //! `tag` ("mine", "theirs") that follows.
    virtual void Read(const std::string& tag) = 0;
    //! One change of what the file holds, named by `tag`.
    virtual void Change(const std::string& tag) = 0;
    //! Writes it back as the program does; false when nothing was written.
    virtual bool Write() = 0;
};

struct Subject {
    const char* key; //!< the inventory row
    const char* fileName;
    std::vector<Disturbance> applies;
    Bytes good; //!< the file as this copy reads it
    //! The bytes the file holds after `tags`' changes to the good file, in the writer's order.
    std::function<Bytes(const std::vector<std::string>& tags)> with;
    //! The file disturbed before it is read (the read-time disturbances).
    std::function<Bytes(Disturbance)> disturbed;
    //! A version of the file another writer puts there that the write asks about; `n` tells two
    //! apart.
    std::function<Bytes(int n)> asking;
    std::function<std::unique_ptr<Copy>(platform::ScriptedPrompts&, platform::Profile&)> copy;
    //! The read names a file it could not read whole (a message with its path).
    bool namesAtRead = true;
};

// ---- The waypoint store ----

std::string StoreLine(const std::string& name, int n) {
    return name + ", 57." + std::to_string(100000 + n) + ", 11.500000, 0.00, 0, 3, 0";
}

Bytes StoreBytes(const std::vector<std::string>& lines, const char* eol = "\r\n") {
    std::string s = std::string("Kvr wp data version 2") + eol;
    for (const std::string& l : lines) s += l + eol;
    s += std::string("End") + eol;
    return Bytes(s.begin(), s.end());
}

class StoreCopy : public Copy {
public:
    StoreCopy(platform::ScriptedPrompts& prompts) : m_prompts(prompts) {}
    void Read(const std::string&) override {
        platform::Prompts::SetDefault(&m_prompts);
        m_store.Initialize();
    }
    void Change(const std::string& tag) override {
        const QString line = QString::fromStdString(StoreLine(tag, 9));
        m_store.m_lines << line;
        m_store.m_positions.Add(CWaypoints::ParseLine(line));
    }
    bool Write() override {
        platform::Prompts::SetDefault(&m_prompts);
        return m_store.SaveFile();
    }

private:
    platform::ScriptedPrompts& m_prompts;
    CWaypoints m_store;
};

Subject StoreSubject() {
    const std::vector<std::string> base{StoreLine("WptA", 1), StoreLine("WptB", 2),
                                        StoreLine("Endpunkt", 3), StoreLine("WptD", 4)};
    Subject s;
    s.key = "waypoint-store";
    s.fileName = "kvrwptv2.kwp";
    s.applies = {Disturbance::LfLineEnds, Disturbance::MixedLineEnds, Disturbance::NoHeader,
                 Disturbance::Binary, Disturbance::Cut, Disturbance::CutAfterEnd,
                 Disturbance::Emptied, Disturbance::EmptiedAfterRead,
                 Disturbance::ChangedWhileAsked, Disturbance::SecondCopy, Disturbance::FullDisk,
                 Disturbance::Link, Disturbance::ReadOnlyFolder};
    s.good = StoreBytes(base);
    s.with = [base](const std::vector<std::string>& tags) {
        std::vector<std::string> lines = base;
        // This copy's own waypoints first, then those taken in from the other copy.
        for (auto it = tags.rbegin(); it != tags.rend(); ++it) lines.push_back(StoreLine(*it, 9));
        return StoreBytes(lines);
    };
    s.disturbed = [base, good = s.good](Disturbance d) {
        const std::string g(good.begin(), good.end());
        std::string out;
        switch (d) {
        case Disturbance::LfLineEnds: {
            const Bytes b = StoreBytes(base, "\n");
            return b;
        }
        case Disturbance::MixedLineEnds:
            for (std::size_t i = 0; i < g.size(); ++i) {
                if (g[i] == '\r' && (i / 7) % 2) continue; // some lines lose their CR
                out += g[i];
            }
            break;
        case Disturbance::NoHeader: out = g.substr(g.find('\n') + 1); break;
        case Disturbance::Binary:
            for (int i = 0; i < 700; ++i) out += static_cast<char>(i * 37 % 251);
            break;
        case Disturbance::Cut: out = g.substr(0, g.find("WptB") + 10); break;
        case Disturbance::CutAfterEnd: out = g.substr(0, g.find("Endpunkt") + 3); break;
        default: break; // emptied
        }
        return Bytes(out.begin(), out.end());
    };
    s.asking = [good = s.good](int n) {
        // Cut short: asked about, never merged.
        return Bytes(good.begin(), good.begin() + 30 + n);
    };
    s.copy = [](platform::ScriptedPrompts& p, platform::Profile&) {
        return std::make_unique<StoreCopy>(p);
    };
    return s;
}

// ---- The waypoint notes ----

Bytes NotesBytes(const QStringList& sections) {
    return testsupport::Stored([&](CArchive& ar) { CWptNotes::WriteSections(ar, sections); });
}

class NotesCopy : public Copy {
public:
    NotesCopy(platform::ScriptedPrompts& prompts) : m_notes(prompts) {}
    void Read(const std::string& tag) override {
        // Each copy has its dialog open on a waypoint of its own: "mine" on DemoWpt1.
        m_notes.LoadNotes(QString::fromStdString(tag == "mine" ? "DemoWpt1" : "DemoWpt2"));
    }
    void Change(const std::string& tag) override {
        m_notes.OnSave(QString::fromStdString("note " + tag));
    }
    bool Write() override { return m_notes.OnClose(m_notes.m_note); }

private:
    CWptNotes m_notes;
};

Subject NotesSubject() {
    const QStringList base{QStringLiteral("<Bay>reeds"), QStringLiteral("<Reef>shallow")};
    Subject s;
    s.key = "waypoint-notes";
    s.fileName = "mvwptnotes.txt";
    s.applies = {Disturbance::Binary,           Disturbance::Cut,
                 Disturbance::Emptied,          Disturbance::EmptiedAfterRead,
                 Disturbance::ChangedWhileAsked, Disturbance::SecondCopy,
                 Disturbance::FullDisk,         Disturbance::Link,
                 Disturbance::ReadOnlyFolder};
    s.good = NotesBytes(base);
    s.with = [base](const std::vector<std::string>& tags) {
        QStringList sections = base;
        // The file's sections in its order, each copy's new section added at its save.
        for (const std::string& tag : tags)
            sections << QString::fromStdString("<" +
                                               std::string(tag == "mine" ? "DemoWpt1" : "DemoWpt2") +
                                               ">note " + tag);
        return NotesBytes(sections);
    };
    s.disturbed = [good = s.good](Disturbance d) {
        switch (d) {
        case Disturbance::Binary: return Bytes(300, 0xFF);
        case Disturbance::Cut: return Bytes(good.begin(), good.end() - 4);
        default: return Bytes();
        }
    };
    s.asking = [base](int n) {
        // DemoWpt1's note written by the other copy too: asked about.
        QStringList sections = base;
        sections << QStringLiteral("<DemoWpt1>other") + QString(n, QLatin1Char('!'));
        return NotesBytes(sections);
    };
    s.copy = [](platform::ScriptedPrompts& p, platform::Profile&) {
        return std::make_unique<NotesCopy>(p);
    };
    return s;
}

// ---- The profile (through a settings table: the Waypoint Manager's style) ----

class ProfileCopy : public Copy {
public:
    ProfileCopy(platform::ScriptedPrompts& prompts, const QString& ini)
        : m_prompts(prompts), m_profile(ini) {}
    void Read(const std::string&) override {
        platform::Prompts::SetDefault(&m_prompts);
        CWaypoints::StyleSettings().Load(m_store, m_profile);
        CWaypoints::StyleSaveOnly().NoteCurrent(m_store, m_profile);
    }
    void Change(const std::string& tag) override {
        if (tag == "mine")
            m_store.m_style = 2;
        else
            m_store.m_iconSelection = 9;
    }
    bool Write() override {
        CWaypoints::StyleSettings().Save(m_store, m_profile);
        CWaypoints::StyleSaveOnly().Save(m_store, m_profile);
        m_profile.Flush();
        return true;
    }

private:
    platform::ScriptedPrompts& m_prompts;
    platform::Profile m_profile;
    CWaypoints m_store;
};

Subject ProfileSubject(const QString& scratch) {
    // The profile's bytes are QSettings' own: the expected ones are written by a profile too.
    const auto ini = [scratch](int style, int selection) {
        const QString path = scratch + QStringLiteral("/expected.ini");
        QFile::remove(path);
        {
            platform::Profile p(path);
            p.WriteProfileInt(platform::kProgramSection, QStringLiteral("WptIconSelection"),
                              selection);
            p.WriteProfileInt(platform::kProgramSection, QStringLiteral("WptStyle"), style);
        }
        return FileBytes(path);
    };
    Subject s;
    s.key = "profile";
    s.fileName = "Marevo.ini";
    s.applies = {Disturbance::SecondCopy, Disturbance::Link};
    s.good = ini(1, 4);
    s.with = [ini](const std::vector<std::string>& tags) {
        int style = 1, selection = 4;
        for (const std::string& tag : tags) (tag == "mine" ? style : selection) = tag == "mine" ? 2 : 9;
        return ini(style, selection);
    };
    s.copy = [](platform::ScriptedPrompts& p, platform::Profile& profile) {
        return std::make_unique<ProfileCopy>(p, profile.FilePath());
    };
    s.namesAtRead = false;
    return s;
}

bool ReadsWhole(Disturbance d) {
    return d == Disturbance::LfLineEnds || d == Disturbance::MixedLineEnds;
}

bool ReadTime(Disturbance d) {
    switch (d) {
    case Disturbance::LfLineEnds:
    case Disturbance::MixedLineEnds:
    case Disturbance::NoHeader:
    case Disturbance::Binary:
    case Disturbance::Cut:
    case Disturbance::CutAfterEnd:
    case Disturbance::Emptied: return true;
    default: return false;
    }
}

} // namespace

TEST(KeptFilesUnderDisturbance, EveryRowKeepsWhatIsOnDisk) {
    testsupport::TempDir scratch;
    const std::vector<Subject> subjects = {StoreSubject(), NotesSubject(),
                                           ProfileSubject(scratch.path())};
    for (const Subject& subject : subjects) {
        // Each subject is a row of the inventory.
        bool inInventory = false;
        for (const inventory::Row& row : inventory::Rows())
            inInventory = inInventory || std::string(row.key) == subject.key;
        EXPECT_TRUE(inInventory) << subject.key;

        for (const Disturbance d : subject.applies) {
            SCOPED_TRACE(std::string(subject.key) + ", " + NameOf(d));
            if (d == Disturbance::ReadOnlyFolder && ::geteuid() == 0) continue; // root writes
            testsupport::TempDir dir;
            const QString data = dir.path() + QStringLiteral("/data/");
            ASSERT_TRUE(QDir().mkpath(data));
            platform::SetDataFolder(data);
            platform::Profile profile(data + QStringLiteral("Marevo.ini"));
            platform::Profile::SetDefaultPath(dir.path() + QStringLiteral("/other.ini"));
            const QString path = data + QString::fromLatin1(subject.fileName);
            QString target = path; // where the bytes are
            if (d == Disturbance::Link) {
                const QString elsewhere = dir.path() + QStringLiteral("/elsewhere/");
                ASSERT_TRUE(QDir().mkpath(elsewhere));
                target = elsewhere + QString::fromLatin1(subject.fileName);
                WriteBytes(target, subject.good);
                ASSERT_TRUE(QFile::link(target, path));
            } else {
                WriteBytes(path, ReadTime(d) ? subject.disturbed(d) : subject.good);
            }
            const Bytes before = FileBytes(target);

            platform::ScriptedPrompts prompts;
            const auto enter = [&prompts](const platform::ScriptedPrompts::Shown& shown) {
                prompts.QueueAnswer(platform::DefaultAnswer(shown.type));
            };
            prompts.SetWhileShown(enter);
            std::unique_ptr<Copy> mine = subject.copy(prompts, profile);
            mine->Read("mine");
            const std::size_t readMessages = prompts.Messages().size();
            mine->Change("mine");

            Bytes expected = subject.with({"mine"});
            bool expectWrote = true;
            std::unique_ptr<testsupport::FileSizeLimit> full;
            switch (d) {
            case Disturbance::EmptiedAfterRead:
                WriteBytes(path, Bytes());
                expected = Bytes();
                expectWrote = false;
                break;
            case Disturbance::ChangedWhileAsked: {
                WriteBytes(path, subject.asking(1));
                // Yes to the first question, while another writer replaces the file again.
                prompts.SetWhileShown([&, asked = 0](const platform::ScriptedPrompts::Shown& shown) mutable {
                    if (asked++ > 0) return enter(shown);
                    WriteBytes(path, subject.asking(2));
                    prompts.QueueAnswer(platform::IDYES);
                });
                expected = subject.asking(2);
                expectWrote = false;
                break;
            }
            case Disturbance::SecondCopy: {
                platform::ScriptedPrompts theirPrompts;
                std::unique_ptr<Copy> theirs = subject.copy(theirPrompts, profile);
                theirs->Read("theirs");
                theirs->Change("theirs");
                ASSERT_TRUE(theirs->Write());
                expected = subject.with({"theirs", "mine"});
                break;
            }
            case Disturbance::FullDisk:
                full = std::make_unique<testsupport::FileSizeLimit>(8);
                ASSERT_TRUE(full->IsSet());
                expected = before;
                expectWrote = false;
                break;
            case Disturbance::ReadOnlyFolder:
                ASSERT_TRUE(QFile::setPermissions(data, QFileDevice::ReadOwner |
                                                            QFileDevice::ExeOwner));
                expected = before;
                expectWrote = false;
                break;
            default:
                if (ReadTime(d) && !ReadsWhole(d)) {
                    expected = before;
                    expectWrote = false;
                }
                break;
            }

            const bool wrote = mine->Write();
            full.reset();
            QFile::setPermissions(data, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ExeOwner);
            EXPECT_EQ(FileBytes(target), expected);
            EXPECT_EQ(wrote, expectWrote);
            if (ReadTime(d) && !ReadsWhole(d) && subject.namesAtRead) {
                // Named when it was read, with its path.
                EXPECT_GE(readMessages, 1u);
                if (readMessages >= 1) {
                    EXPECT_TRUE(prompts.Messages()[0].text.contains(path));
                }
            } else {
                EXPECT_EQ(readMessages, 0u);
            }
            if (d == Disturbance::Link) {
                EXPECT_TRUE(QFileInfo(path).isSymLink());
            }
            // No temporary file left beside it.
            EXPECT_EQ(QDir(data).entryList(QDir::Files | QDir::System).filter("mv.tmp"),
                      QStringList());
            platform::Prompts::SetDefault(nullptr);
            platform::Profile::SetDefaultPath(QString());
            platform::SetDataFolder(QString());
        }
    }
}
