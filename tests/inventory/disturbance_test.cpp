// The inventory's kept files under the disturbances that apply to each: one table of rows
// (file_inventory.h's keys) × disturbances, each case checked on the bytes of every file
// involved after this copy of the program read the file, changed what it holds and wrote it
// back: the file itself (through a link, its target), every other file in its folder (a backup
// copy, a copy saved elsewhere, no temporary file left) and the link's folder. Every question is
// answered as Enter answers it, except where a case says otherwise. The copies are the
// program's own classes: the documents, the index manager, the sonar lab and its document, the
// chart view (drawn lines, auto-save), the waypoint store and notes, the profile.
//
// Adding a file: one Subject (its copy of the program: read, change, write; the file's good
// bytes and the bytes a change gives) and the disturbances that apply to it; where a case ends
// otherwise for it than the table's rule says (another file beside it, a write that is
// asked about rather than merged), its `adjust`.
#include "file_inventory.h"

#include "app/chart_document.h"
#include "app/chart_index.h"
#include "app/chart_index_commands.h"
#include "app/view_document.h"
#include "export/map_image_calibration.h"
#include "platform/clock.h"
#include "platform/disk_stamp.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "sonar/sonar_lab.h"
#include "sonar/sonar_lab_doc.h"
#include "support/byte_helpers.h"
#include "support/file_size_limit.h"
#include "support/read_only_folder.h"
#include "support/second_copy.h"
#include "support/temp_dir.h"
#include "view/chart_view_fixture.h"
#include "waypoints/waypoints.h"
#include "waypoints/wpt_notes.h"

#include "byte_writers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

using testsupport::Bytes;
using testsupport::FileBytes;
using testsupport::WriteBytes;

namespace {

enum class Disturbance {
    LfLineEnds,            // every line ended by LF alone
    MixedLineEnds,         // CR LF and LF in one file
    NoHeader,              // its first line gone
    Binary,                // another kind of file, not text
    AnotherKind,           // a file of another of the program's kinds in its place
    Cut,                   // ends inside its data
    CutAfterEnd,           // ends right after the letters "End" of a name
    Emptied,               // empty when it is read
    EmptiedAfterRead,      // emptied between the read and the write
    SameLayoutAfterRead,   // another file of the same layout put in its place after the read
    ChangedDuringSlowStep, // written to in place by another writer during the write's slow step
    ChangedWhileAsked,     // replaced again while the changed-on-disk question about it is up
    OwnOtherWrite,         // this copy writes it by another of its paths between read and write
    SecondCopy,            // another running copy writes it between the read and the write
    FullDisk,              // the write fails as on a full disk
    Link,                  // the file is a symbolic link to one elsewhere
    ReadOnlyFolder,        // no file can be made, renamed or removed in its folder
};

const char* NameOf(Disturbance d) {
    switch (d) {
    case Disturbance::LfLineEnds: return "LF line ends";
    case Disturbance::MixedLineEnds: return "mixed line ends";
    case Disturbance::NoHeader: return "no header";
    case Disturbance::Binary: return "binary";
    case Disturbance::AnotherKind: return "another kind";
    case Disturbance::Cut: return "cut";
    case Disturbance::CutAfterEnd: return "cut after End";
    case Disturbance::Emptied: return "emptied";
    case Disturbance::EmptiedAfterRead: return "emptied after the read";
    case Disturbance::SameLayoutAfterRead: return "another of the same layout after the read";
    case Disturbance::ChangedDuringSlowStep: return "changed during the slow step";
    case Disturbance::ChangedWhileAsked: return "changed while a question is up";
    case Disturbance::OwnOtherWrite: return "this copy's write by another path";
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
    //! Runs `during` once in the write's slow step (the lab's backup copy), where it has one.
    virtual void DuringSlowStep(std::function<void()> during) { (void)during; }
    //! This copy of the program writes the file by another of its paths (another window or
    //! command), a change named by `tag`; false when nothing was written.
    virtual bool WriteByOtherPath(const std::string& tag) {
        (void)tag;
        return false;
    }
};

//! What the case leaves on disk.
struct Outcome {
    Bytes file;           //!< the file's bytes (a link's target's)
    bool present = true;  //!< the file is there at all
    bool wrote = true;    //!< what the copy's write says
    //! The other files of the file's folder (a link's own folder) by name, with their bytes.
    std::map<QString, Bytes> beside;
    //! A message after the read names the file (a write that was refused or failed).
    bool namedAtWrite = false;
    //! What that message names, where it is not the file itself (a copy saved elsewhere).
    QString named;
    //! What else that message says: the kind of file it names, where there are several.
    QString says;
};

struct Subject {
    const char* key; //!< the inventory row
    const char* fileName;
    const char* command = ""; //!< the command that writes it, where a row has several
    std::vector<Disturbance> applies;
    Bytes good; //!< the file as this copy reads it
    //! The bytes the file holds after `tags`' changes to the good file, in the writer's order.
    std::function<Bytes(const std::vector<std::string>& tags)> with;
    //! The file disturbed before it is read (the read-time disturbances).
    std::function<Bytes(Disturbance)> disturbed;
    //! A version of the file another writer puts there that the write asks about; `n` tells two
    //! apart.
    std::function<Bytes(int n)> asking;
    //! Another file of the same layout (SameLayoutAfterRead), or what another writer makes of
    //! the file during the slow step (ChangedDuringSlowStep).
    std::function<Bytes(Disturbance)> other;
    std::function<std::unique_ptr<Copy>(platform::ScriptedPrompts&, platform::Profile&,
                                        Disturbance)>
        copy;
    //! The read names a file it could not read whole (a message with its path).
    bool namesAtRead = true;
    //! Another copy's write is taken into this one's (merged); else it is asked about, and
    //! Enter keeps it.
    bool merges = true;
    //! A file the write makes: nothing is there before (but a link's target).
    bool newFile = false;
    //! Where the case ends otherwise than the table's rule says; `before` is the file's bytes
    //! before the read.
    std::function<void(Disturbance, Outcome&, const Bytes& before)> adjust;
    //! Files of the folder the copy makes as it starts, whatever the case (the waypoint store
    //! of a first start beside the chart view's files).
    QStringList ownFiles;
    //! After a write that went through, a second change ("again") of the same copy is written
    //! without a question, as `with` the case's changes and "again": its own write is never
    //! taken for another's.
    bool writesAgain = false;
};

//! The file made anew in its place, as a saving program does: another file even with the same
//! size and within the same tick of the file system's clock.
void ReplaceAnew(const QString& path, const Bytes& bytes) {
    const QString made = path + QStringLiteral(".other");
    WriteBytes(made, bytes);
    ASSERT_EQ(::rename(QFile::encodeName(made).constData(), QFile::encodeName(path).constData()),
              0);
}

//! The folder the file of the case lies in (the data folder).
QString CaseFolder() {
    return platform::DataFolder();
}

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
                 // Cut right after the letters "End" of a name, the store reads as an editor's
                 // whose last End lacks its line end: whole, by its bytes alone.
                 Disturbance::Binary, Disturbance::Cut, Disturbance::Emptied,
                 Disturbance::EmptiedAfterRead, Disturbance::ChangedWhileAsked, Disturbance::SecondCopy, Disturbance::FullDisk,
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
    s.copy = [](platform::ScriptedPrompts& p, platform::Profile&, Disturbance) {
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
    s.copy = [](platform::ScriptedPrompts& p, platform::Profile&, Disturbance) {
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
    s.copy = [](platform::ScriptedPrompts& p, platform::Profile& profile, Disturbance) {
        return std::make_unique<ProfileCopy>(p, profile.FilePath());
    };
    s.namesAtRead = false;
    return s;
}

// ---- A chart data file, read by a document and saved back ----

CBvDataArray ChartSoundings(int n, double lat0 = 58.0) {
    CBvDataArray a(n);
    for (int i = 0; i < n; ++i) {
        CBvData& r = a[std::size_t(i)];
        r.lat = lat0 + i * 0.001;
        r.lon = 12.0 - i * 0.002;
        r.depth = 1.5f + float(i);
        r.attr = i * 100;
        r.quality = 10 + i;
    }
    return a;
}

Bytes ChartBytes(const CBvDataArray& records) {
    CBvDataHeader h;
    h.recordType = 2;
    return testsupport::Stored(
        [&](CArchive& ar) { CBvDataArray r = records; h.SerializeWithRecords(ar, r); });
}

//! The sounding a copy's change adds.
CBvData ChartChange(const std::string& tag) {
    CBvData r;
    r.lat = 58.5;
    r.lon = 12.5;
    r.depth = tag == "mine" ? 7.25f : 9.5f;
    r.quality = 1;
    return r;
}

class ChartCopy : public Copy {
public:
    ChartCopy(platform::ScriptedPrompts& prompts, const char* fileName)
        : m_path(CaseFolder() + QString::fromLatin1(fileName)) {
        m_doc.SetPrompts(&prompts);
    }
    void Read(const std::string&) override { m_open = m_doc.OnOpenDocument(m_path); }
    void Change(const std::string& tag) override {
        m_doc.m_soundings.Add(ChartChange(tag));
        m_doc.SetModifiedFlag();
    }
    //! The window's Save.
    bool Write() override { return m_open && m_doc.DoFileSave(); }

private:
    QString m_path;
    CChartDocument m_doc;
    bool m_open = false;
};

Subject ChartSubject() {
    Subject s;
    s.key = "chart";
    s.fileName = "lake.mvd";
    s.applies = {Disturbance::Binary,           Disturbance::AnotherKind,
                 Disturbance::Cut,              Disturbance::EmptiedAfterRead,
                 Disturbance::ChangedWhileAsked, Disturbance::SecondCopy,
                 Disturbance::FullDisk,         Disturbance::Link,
                 Disturbance::ReadOnlyFolder};
    s.good = ChartBytes(ChartSoundings(4));
    s.with = [good = s.good](const std::vector<std::string>& tags) {
        // The document's own save of the file read with the changes (the clock is the test's).
        CChartDocument doc;
        CArchive in(good.data(), good.size());
        EXPECT_TRUE(doc.Serialize(in));
        for (const std::string& tag : tags) doc.m_soundings.Add(ChartChange(tag));
        return testsupport::Stored([&](CArchive& ar) { doc.Serialize(ar); });
    };
    s.disturbed = [good = s.good](Disturbance d) {
        switch (d) {
        case Disturbance::Binary: {
            Bytes b;
            for (int i = 0; i < 600; ++i) b.push_back(uint8_t(i * 37 % 251));
            return b;
        }
        case Disturbance::AnotherKind: {
            // A chart file index named as a chart: its version, one path, one box.
            return testsupport::Stored([](CArchive& ar) {
                ar.WriteInt32(1);
                ar.WriteInt32(1);
                ar.WriteString(u"/lake/a.mvd");
                ar.WriteInt32(1);
                CKvrData box;
                box.Serialize(ar);
            });
        }
        case Disturbance::Cut: return Bytes(good.begin(), good.end() - 20);
        default: return Bytes();
        }
    };
    s.asking = [](int n) { return ChartBytes(ChartSoundings(4 + n, 59.0)); };
    s.copy = [fileName = s.fileName](platform::ScriptedPrompts& p, platform::Profile&,
                                     Disturbance) {
        return std::make_unique<ChartCopy>(p, fileName);
    };
    s.merges = false;
    s.writesAgain = true;
    return s;
}

// ---- The chart file index and the FV file index, in their managers ----

//! The files a copy adds to an index of the kind `chart`, named by its tag: chart files, or
//! the side-looking channels of recordings.
QString IndexedFile(const QString& scratch, bool chart, const std::string& tag) {
    const QString name = QString::fromStdString(tag);
    return chart ? scratch + QStringLiteral("/") + name + QStringLiteral(".mvd")
                 : scratch + QStringLiteral("/fv_") + name + QStringLiteral("/B002.SON");
}

//! An index of the kind `chart` of `files` (full paths), as its manager writes it.
Bytes IndexBytesOf(const QString& scratch, bool chart, const QStringList& files) {
    const QString path = scratch + (chart ? QStringLiteral("/expected.mvi")
                                          : QStringLiteral("/expected.fvi"));
    QFile::remove(path);
    CDataBase db;
    db.m_isChartIndex = chart ? 1 : 0;
    db.m_editPath = path;
    if (chart)
        db.AddChartFiles(files);
    else
        db.AddScanFiles(files);
    const Bytes bytes = FileBytes(path);
    QFile::remove(path);
    return bytes;
}

//! `index` with the suffix of the path `listed` swapped for `suffix` (of as many letters):
//! an index of the other kind, of the same layout and size.
Bytes WithListedSuffix(Bytes index, const QString& listed, const char* suffix) {
    const QByteArray from = QFile::encodeName(listed).right(4);
    const std::string hay(index.begin(), index.end());
    // The path is stored as 8-bit or 16-bit characters: the suffix in either form.
    for (int wide = 0; wide < 2; ++wide) {
        std::string needle, to;
        for (int k = 0; k < 4; ++k) {
            needle += from[k];
            to += suffix[k];
            if (wide) {
                needle += '\0';
                to += '\0';
            }
        }
        if (const auto at = hay.find(needle); at != std::string::npos) {
            std::copy(to.begin(), to.end(), index.begin() + std::ptrdiff_t(at));
            return index;
        }
    }
    ADD_FAILURE() << "no path suffix in the index bytes";
    return index;
}

//! Adds `file` to the index `path` of the kind `chart` through a CDataBase of its own, as
//! another window or command of the program does; true when it is listed there.
bool IndexAddElsewhere(platform::ScriptedPrompts& prompts, const QString& path, bool chart,
                       const QString& file) {
    CDataBase db;
    db.SetPrompts(&prompts);
    if (chart) return db.AddFileToIndex(path, file);
    db.m_isChartIndex = 0;
    if (!db.OpenEditIndex(path).isEmpty()) return false;
    db.AddScanFiles({file});
    return db.m_fileList.contains(file);
}

class IndexCopy : public Copy {
public:
    IndexCopy(platform::ScriptedPrompts& prompts, QString scratch, bool chart,
              const char* fileName)
        : m_prompts(prompts), m_scratch(std::move(scratch)), m_chart(chart),
          m_path(CaseFolder() + QString::fromLatin1(fileName)) {
        m_db.SetPrompts(&prompts);
        m_db.m_isChartIndex = chart ? 1 : 0;
    }
    void Read(const std::string& tag) override {
        // "theirs" is another running copy of the program: a process of its own, since every
        // index state of one copy takes that copy's writes.
        m_otherProcess = tag == "theirs";
        if (m_otherProcess) return;
        m_prompts.QueuePath(m_path);
        m_db.OnOpenIndex();
        m_open = m_db.m_editPath == m_path;
    }
    void Change(const std::string& tag) override {
        m_adding = IndexedFile(m_scratch, m_chart, tag);
    }
    //! Add File(s) with the file chosen: the manager writes the index at once.
    bool Write() override {
        if (m_otherProcess)
            return testsupport::RunSecondCopy(
                QStringLiteral("KeptFilesUnderDisturbance.DISABLED_SecondCopy"),
                QString::fromLatin1(m_chart ? "index\n" : "fvindex\n") + m_path +
                    QLatin1Char('\n') + m_adding);
        if (!m_open) return false;
        if (m_chart)
            m_db.AddChartFiles({m_adding});
        else
            m_db.AddScanFiles({m_adding});
        // The list shows what the file holds (where it is an index of its kind): the file
        // only while it was written.
        CDataBase onDisk;
        onDisk.m_isChartIndex = m_chart ? 1 : 0;
        if (onDisk.OpenEditIndex(m_path).isEmpty()) {
            EXPECT_EQ(m_db.m_fileList, onDisk.m_fileList) << "the manager's list";
        }
        return m_db.m_fileList.contains(m_adding);
    }
    //! The index's add of another path of this copy (a saved line, Import/Convert; for the FV
    //! index, another manager).
    bool WriteByOtherPath(const std::string& tag) override {
        return IndexAddElsewhere(m_prompts, m_path, m_chart, IndexedFile(m_scratch, m_chart, tag));
    }

private:
    platform::ScriptedPrompts& m_prompts;
    QString m_scratch;
    bool m_chart;
    QString m_path;
    QString m_adding;
    CDataBase m_db;
    bool m_open = false;
    bool m_otherProcess = false;
};

Subject IndexSubject(const QString& scratch, bool chart) {
    // The files it lists: the one it holds, those the copies add, those other writers add.
    int n = 0;
    for (const char* name : {"a", "b", "mine", "theirs", "x1", "x2", "again", "own"}) {
        const QString file = IndexedFile(scratch, chart, name);
        ++n;
        if (chart) {
            WriteBytes(file, ChartBytes(ChartSoundings(3, 58.0 + n * 0.1)));
            continue;
        }
        QDir().mkpath(QFileInfo(file).absolutePath());
        std::vector<synthetic::SonPing> pings(3);
        for (int i = 0; i < 3; ++i) {
            pings[std::size_t(i)].easting = 1300000 + 100 * n + 10 * i;
            pings[std::size_t(i)].northing = 7800000 + 100 * n;
            pings[std::size_t(i)].frequency = 455000;
        }
        WriteBytes(file, synthetic::SonFile(synthetic::kSon67, pings));
    }
    const QString a = IndexedFile(scratch, chart, "a");
    Subject s;
    s.key = "chart-index";
    s.fileName = chart ? "lake.mvi" : "lake.fvi";
    s.applies = {Disturbance::Cut,
                 Disturbance::EmptiedAfterRead,
                 Disturbance::SameLayoutAfterRead,
                 Disturbance::ChangedWhileAsked,
                 Disturbance::OwnOtherWrite,
                 Disturbance::SecondCopy,
                 Disturbance::FullDisk,
                 Disturbance::Link,
                 Disturbance::ReadOnlyFolder};
    s.good = IndexBytesOf(scratch, chart, {a});
    s.with = [scratch, chart, a](const std::vector<std::string>& tags) {
        QStringList files{a};
        for (const std::string& tag : tags) files << IndexedFile(scratch, chart, tag);
        return IndexBytesOf(scratch, chart, files);
    };
    s.disturbed = [good = s.good](Disturbance) { return Bytes(good.begin(), good.begin() + 20); };
    s.asking = [scratch, chart, a](int k) {
        return IndexBytesOf(scratch, chart,
                            {a, IndexedFile(scratch, chart, "x" + std::to_string(k))});
    };
    // An index of the other kind renamed over it: an FV index over a chart index, a chart index
    // over an FV index.
    s.other = [good = s.good, a, chart](Disturbance) {
        return WithListedSuffix(good, a, chart ? ".SON" : ".mvd");
    };
    s.copy = [scratch, chart, fileName = s.fileName](platform::ScriptedPrompts& p,
                                                     platform::Profile&, Disturbance) {
        return std::make_unique<IndexCopy>(p, scratch, chart, fileName);
    };
    // A write that failed says which index it was: each manager names its own kind.
    s.adjust = [chart](Disturbance, Outcome& o, const Bytes&) {
        if (o.namedAtWrite)
            o.says = chart ? QStringLiteral("chart file index") : QStringLiteral("FV file index");
    };
    s.merges = false;
    s.writesAgain = true;
    return s;
}

//! The active chart file index, which the data point tracer's Remove file from CFI writes.
class ActiveIndexCopy : public Copy {
public:
    ActiveIndexCopy(platform::ScriptedPrompts& prompts, QString scratch, const char* fileName)
        : m_prompts(prompts), m_scratch(std::move(scratch)),
          m_path(CaseFolder() + QString::fromLatin1(fileName)) {
        m_db.SetPrompts(&prompts);
    }
    void Read(const std::string& tag) override {
        m_otherProcess = tag == "theirs";
        if (m_otherProcess) return;
        // The index made active (Activate Chart File Index).
        m_db.m_activePath = m_path;
        m_open = m_db.ReadActiveIndexTelling();
    }
    void Change(const std::string& tag) override {
        m_file = IndexedFile(m_scratch, true, tag == "theirs" ? tag : "b");
    }
    //! Remove file from CFI on a sounding of "b" (another copy adds its file).
    bool Write() override {
        if (m_otherProcess)
            return testsupport::RunSecondCopy(
                QStringLiteral("KeptFilesUnderDisturbance.DISABLED_SecondCopy"),
                QStringLiteral("index\n") + m_path + QLatin1Char('\n') + m_file);
        if (!m_open) return false;
        const bool removed = m_db.RemoveFromActiveIndex(m_file);
        // The chart shows what the index holds (where it is a chart file index).
        CDataBase onDisk;
        if (onDisk.OpenEditIndex(m_path).isEmpty()) {
            EXPECT_EQ(m_db.m_activePaths, onDisk.m_fileList) << "the active list";
        }
        return removed;
    }
    bool WriteByOtherPath(const std::string& tag) override {
        return IndexAddElsewhere(m_prompts, m_path, true, IndexedFile(m_scratch, true, tag));
    }

private:
    platform::ScriptedPrompts& m_prompts;
    QString m_scratch;
    QString m_path;
    QString m_file;
    CDataBase m_db;
    bool m_open = false;
    bool m_otherProcess = false;
};

Subject ActiveIndexSubject(const QString& scratch) {
    Subject s = IndexSubject(scratch, true);
    s.command = "Remove file from CFI";
    const QString a = IndexedFile(scratch, true, "a"), b = IndexedFile(scratch, true, "b");
    s.good = IndexBytesOf(scratch, true, {a, b});
    s.with = [scratch, a, b](const std::vector<std::string>& tags) {
        // "mine" removes b; the others add their files.
        QStringList files{a, b};
        for (const std::string& tag : tags) {
            if (tag == "mine")
                files.removeAll(b);
            else
                files << IndexedFile(scratch, true, tag);
        }
        return IndexBytesOf(scratch, true, files);
    };
    s.other = [good = s.good, a](Disturbance) { return WithListedSuffix(good, a, ".SON"); };
    s.copy = [scratch, fileName = s.fileName](platform::ScriptedPrompts& p, platform::Profile&,
                                              Disturbance) {
        return std::make_unique<ActiveIndexCopy>(p, scratch, fileName);
    };
    s.writesAgain = false;
    return s;
}

// ---- A sounding deleted from a chart file by the index's click dialog ----

class PointDeleteCopy : public Copy {
public:
    PointDeleteCopy(platform::ScriptedPrompts& prompts, const char* fileName)
        : m_prompts(prompts), m_path(CaseFolder() + QString::fromLatin1(fileName)) {}
    void Read(const std::string&) override {} // read with the delete, in one step
    void Change(const std::string&) override {}
    //! Delete point on the chart's second sounding.
    bool Write() override {
        const CBvData target = ChartSoundings(4)[1];
        return cfi::FindRecordInFile(m_path, target.lat, target.lon, target.depth, true, false,
                                     true, m_prompts) == 1;
    }

private:
    platform::ScriptedPrompts& m_prompts;
    QString m_path;
};

Subject PointDeleteSubject() {
    Subject s;
    s.key = "chart-point-delete";
    s.fileName = "lake.mvd";
    s.applies = {Disturbance::Binary, Disturbance::Cut, Disturbance::FullDisk, Disturbance::Link,
                 Disturbance::ReadOnlyFolder};
    s.good = ChartBytes(ChartSoundings(4));
    s.with = [good = s.good](const std::vector<std::string>&) {
        // The header as read, stamped now, and the records but the one deleted.
        CBvDataHeader h;
        CBvDataArray records;
        CArchive in(good.data(), good.size());
        EXPECT_TRUE(h.SerializeWithRecords(in, records));
        records.RemoveAt(1);
        h.StampModified();
        return testsupport::Stored([&](CArchive& ar) { h.SerializeWithRecords(ar, records); });
    };
    s.disturbed = [good = s.good](Disturbance d) {
        if (d == Disturbance::Binary) return Bytes(300, 0xEE);
        return Bytes(good.begin(), good.end() - 20);
    };
    s.copy = [fileName = s.fileName](platform::ScriptedPrompts& p, platform::Profile&,
                                     Disturbance) {
        return std::make_unique<PointDeleteCopy>(p, fileName);
    };
    // It reads the file when the point is deleted: a file it cannot read is named then.
    s.namesAtRead = false;
    s.adjust = [](Disturbance d, Outcome& o, const Bytes&) {
        if (d == Disturbance::Binary || d == Disturbance::Cut) o.namedAtWrite = true;
    };
    return s;
}

// ---- The sonar lab's channel, its backup copy and its Save As copy ----

//! Local seconds of this copy's clock: its backup copy's name.
constexpr int32_t kLabNow = 1700000000;
constexpr int32_t kTheirLabNow = kLabNow - 3600;

//! A channel of six pings of 100 samples; `timeBase` tells recordings apart, `trailers` puts
//! saved depths at the ends of pings, `zeroed` zeroes the ends of pings (a saved depth removed).
Bytes LabChannel(int timeBase, const std::map<int, float>& trailers = {},
                 const std::vector<int>& zeroed = {}) {
    std::vector<synthetic::SonPing> pings;
    for (int i = 0; i < 6; ++i) {
        synthetic::SonPing p;
        p.timeMs = timeBase + 100 * i;
        p.depthDm = 20 + i;
        p.frequency = 455000;
        p.samples.assign(100, uint8_t(10 + i));
        if (const auto t = trailers.find(i); t != trailers.end())
            synthetic::PutTrailer(p.samples, t->second);
        if (std::find(zeroed.begin(), zeroed.end(), i) != zeroed.end())
            std::fill(p.samples.end() - 12, p.samples.end(), uint8_t(0));
        pings.push_back(p);
    }
    return synthetic::SonFile(synthetic::kSon67, pings);
}

//! The depth a copy's change gives: its ping and metres.
std::pair<int, float> LabChange(const std::string& tag) {
    return tag == "mine" ? std::make_pair(4, 7.25f) : std::make_pair(2, 3.5f);
}

std::map<int, float> LabTrailers(const std::vector<std::string>& tags) {
    std::map<int, float> t;
    for (const std::string& tag : tags) t.insert(LabChange(tag));
    return t;
}

//! The case's prompts, but Yes to the question of Remove Updated Depth From File (shown there
//! all the same, so that the case's hook sees it up).
class YesToRemove : public platform::Prompts {
public:
    explicit YesToRemove(platform::ScriptedPrompts& prompts) : m_prompts(prompts) {}
    int MessageBox(const QString& text, const QString& caption, unsigned type) override {
        const int answer = m_prompts.MessageBox(text, caption, type);
        return caption == QLatin1String("Remove Updated Depth From File") ? platform::IDYES
                                                                          : answer;
    }
    bool OpenFile(QString* path, const QString& title, const QString& filter,
                  const QString& initial) override {
        return m_prompts.OpenFile(path, title, filter, initial);
    }
    bool SaveFile(QString* path, const QString& title, const QString& filter,
                  const QString& initial) override {
        return m_prompts.SaveFile(path, title, filter, initial);
    }
    bool PickFolder(QString* path, const QString& title, const QString& initial) override {
        return m_prompts.PickFolder(path, title, initial);
    }

private:
    platform::ScriptedPrompts& m_prompts;
};

class LabCopy : public Copy {
public:
    enum class Command { Save, SaveAs, Remove };
    LabCopy(platform::ScriptedPrompts& prompts, platform::Profile& profile, const char* fileName,
            Command command)
        : m_path(CaseFolder() + QString::fromLatin1(fileName)), m_command(command),
          m_prompts(prompts), m_yesToRemove(prompts), m_lab(&profile, &m_clock) {
        m_lab.m_prompts = &prompts;
        m_lab.m_threads = 1;
        m_doc.SetPrompts(&prompts);
        m_doc.m_lab = &m_lab;
    }
    void Read(const std::string& tag) override {
        m_clock.SetNow(tag == "mine" ? kLabNow : kTheirLabNow);
        // Another copy saves into the channel.
        if (tag != "mine") m_command = Command::Save;
        m_open = m_lab.OpenSonarFile(m_path, false);
        if (m_open) m_doc.SetPathName(m_path);
    }
    void Change(const std::string& tag) override {
        const auto [ping, metres] = LabChange(tag);
        m_lab.m_pings[ping].aux1 = metres;
        m_lab.m_edited = 1;
        m_doc.SetModifiedFlag();
    }
    //! Save (into the channel), Save As to B001_copy.SON in the chooser, or Remove Updated
    //! Depth From File (Yes to its question).
    bool Write() override {
        if (!m_open) return false;
        switch (m_command) {
        case Command::Save: return m_doc.DoFileSave();
        case Command::SaveAs:
            m_prompts.QueuePath(CaseFolder() + QStringLiteral("B001_copy.SON"));
            return m_doc.DoSave(QString());
        case Command::Remove: {
            m_lab.m_prompts = &m_yesToRemove;
            const bool removed = m_lab.RemoveUpdatedDepth();
            m_lab.m_prompts = &m_prompts;
            return removed;
        }
        }
        return false;
    }
    void DuringSlowStep(std::function<void()> during) override {
        m_lab.m_keepGoing = [during = std::move(during), done = false]() mutable {
            if (!done) during();
            done = true;
            return true;
        };
    }

private:
    QString m_path;
    Command m_command;
    platform::ScriptedPrompts& m_prompts;
    YesToRemove m_yesToRemove;
    platform::ManualClock m_clock;
    CSonarLab m_lab;
    CKelvorPCSonarLabDoc m_doc;
    bool m_open = false;
};

//! The name of the backup copy the lab's Save makes of `fileName` at `now`.
QString LabBackupName(const char* fileName, int32_t now) {
    return sonarlab::BackupName(QString::fromLatin1(fileName), now);
}

Subject LabSubject() {
    Subject s;
    s.key = "lab-channel";
    s.fileName = "B001.SON";
    s.command = "Save";
    s.applies = {Disturbance::EmptiedAfterRead, Disturbance::SameLayoutAfterRead,
                 Disturbance::ChangedDuringSlowStep, Disturbance::ChangedWhileAsked,
                 Disturbance::SecondCopy,       Disturbance::FullDisk,
                 Disturbance::Link,             Disturbance::ReadOnlyFolder};
    s.good = LabChannel(0);
    s.with = [](const std::vector<std::string>& tags) { return LabChannel(0, LabTrailers(tags)); };
    // Another copy's saved depth on ping 1: the same recording, asked about.
    s.asking = [](int n) { return LabChannel(0, {{1, 1.5f * float(n)}}); };
    s.other = [](Disturbance d) {
        // Another recording of pings of the same sizes, or another writer's depth on ping 1.
        return d == Disturbance::SameLayoutAfterRead ? LabChannel(5000)
                                                     : LabChannel(0, {{1, 4.75f}});
    };
    s.copy = [fileName = s.fileName](platform::ScriptedPrompts& p, platform::Profile& profile,
                                     Disturbance) {
        return std::make_unique<LabCopy>(p, profile, fileName, LabCopy::Command::Save);
    };
    s.merges = false;
    s.writesAgain = true;
    s.adjust = [fileName = s.fileName](Disturbance d, Outcome& o, const Bytes& before) {
        // "Copy File?" answered by Enter (Yes): the backup copy of the file as it was is left
        // only beside a write that happened, another copy's beside its own.
        if (o.wrote) o.beside[LabBackupName(fileName, kLabNow)] = before;
        if (d == Disturbance::SecondCopy) o.beside[LabBackupName(fileName, kTheirLabNow)] = before;
        if (d == Disturbance::SameLayoutAfterRead || d == Disturbance::ChangedDuringSlowStep ||
            d == Disturbance::EmptiedAfterRead || d == Disturbance::FullDisk ||
            d == Disturbance::ReadOnlyFolder)
            o.namedAtWrite = true;
    };
    return s;
}

Subject LabSaveAsSubject() {
    Subject s = LabSubject();
    s.key = "lab-save-as";
    s.command = "Save As";
    s.applies = {Disturbance::SameLayoutAfterRead, Disturbance::SecondCopy, Disturbance::FullDisk,
                 Disturbance::Link, Disturbance::ReadOnlyFolder};
    const char* copyName = "B001_copy.SON"; // the name the chooser is given
    s.copy = [fileName = s.fileName](platform::ScriptedPrompts& p, platform::Profile& profile,
                                     Disturbance) {
        return std::make_unique<LabCopy>(p, profile, fileName, LabCopy::Command::SaveAs);
    };
    s.merges = true; // what another copy saved into the channel is copied with it
    s.writesAgain = false;
    s.adjust = [copyName, with = s.with](Disturbance d, Outcome& o, const Bytes& before) {
        // The channel stays as it is; the copy, where one is made, holds it with this window's
        // depths.
        if (d == Disturbance::SecondCopy) {
            o.file = with({"theirs"});
            o.beside[LabBackupName("B001.SON", kTheirLabNow)] = before;
        } else if (o.wrote) {
            o.file = before;
        }
        if (o.wrote) {
            const std::vector<std::string> tags =
                d == Disturbance::SecondCopy ? std::vector<std::string>{"theirs", "mine"}
                                             : std::vector<std::string>{"mine"};
            o.beside[QString::fromLatin1(copyName)] = with(tags);
        }
        if (d == Disturbance::SameLayoutAfterRead) o.namedAtWrite = true;
        // A copy that could not be written is named.
        if (d == Disturbance::FullDisk || d == Disturbance::ReadOnlyFolder)
            o.named = CaseFolder() + QString::fromLatin1(copyName);
    };
    return s;
}

//! Remove Updated Depth From File on a channel that holds saved depths: the lab-channel row's
//! other write.
Subject LabRemoveSubject() {
    Subject s = LabSubject();
    s.applies = {Disturbance::EmptiedAfterRead, Disturbance::SameLayoutAfterRead,
                 Disturbance::ChangedWhileAsked, Disturbance::SecondCopy,
                 Disturbance::FullDisk,         Disturbance::Link,
                 Disturbance::ReadOnlyFolder};
    const std::map<int, float> saved{{1, 2.5f}, {3, 4.5f}};
    s.good = LabChannel(0, saved);
    s.with = [saved](const std::vector<std::string>& tags) {
        // Another copy's save adds its depth; the removal zeroes the end of every ping that
        // carries one, and no other byte.
        std::map<int, float> trailers = saved;
        for (const std::string& tag : tags) {
            if (tag == "mine") {
                std::vector<int> zeroed;
                for (const auto& t : trailers) zeroed.push_back(t.first);
                return LabChannel(0, {}, zeroed);
            }
            trailers.insert(LabChange(tag));
        }
        return LabChannel(0, trailers);
    };
    s.other = [saved](Disturbance) { return LabChannel(5000, saved); };
    s.command = "Remove Updated Depth From File";
    s.copy = [fileName = s.fileName](platform::ScriptedPrompts& p, platform::Profile& profile,
                                     Disturbance) {
        return std::make_unique<LabCopy>(p, profile, fileName, LabCopy::Command::Remove);
    };
    s.writesAgain = false;
    s.adjust = [with = s.with](Disturbance d, Outcome& o, const Bytes&) {
        // No backup copy, nor another copy's (a file that holds saved depths offers none).
        // Its trailers go into the file's own bytes in place: neither a full disk nor a folder
        // that cannot be written stops them.
        if (d == Disturbance::FullDisk || d == Disturbance::ReadOnlyFolder) {
            o.file = with({"mine"});
            o.wrote = true;
            o.namedAtWrite = false;
        }
        if (d == Disturbance::SameLayoutAfterRead || d == Disturbance::EmptiedAfterRead)
            o.namedAtWrite = true;
    };
    return s;
}

// ---- Files the chart view writes: drawn lines and auto-saves ----

//! The view's services with the case's prompts.
class CaseViewServices : public ScriptedViewServices {
public:
    CaseViewServices(const QString& profile, platform::ScriptedPrompts& prompts)
        : ScriptedViewServices(profile), m_casePrompts(prompts) {}
    platform::Prompts& GetPrompts() override { return m_casePrompts; }

private:
    platform::ScriptedPrompts& m_casePrompts;
};

//! A chart view over the data folder, with a document.
struct CaseView {
    explicit CaseView(platform::ScriptedPrompts& prompts)
        : services(CaseFolder() + QStringLiteral("../view.ini"), prompts) {
        context.m_dataFolder = CaseFolder();
        context.m_frame = &frame;
        view = std::make_unique<CKelvorPCView>(services, context);
        doc.AddView(view.get());
        doc.SetPrompts(&prompts);
        view->m_runMapJobHook = [](int) {};
        services.SetTimerSink([this](int id) { view->OnTimer(id); });
    }
    ~CaseView() {
        services.SetTimerSink({});
        view.reset();
    }
    CaseViewServices services;
    ViewContext context;
    TestFrame frame;
    CKelvorPCDoc doc;
    std::unique_ptr<CKelvorPCView> view;
};

CKvrDataArray DrawnLine() {
    CKvrDataArray line;
    for (int i = 0; i < 3; ++i) {
        CKvrData p;
        p.lat = 58.0 + i * 0.0001;
        p.lon = 12.0;
        p.depth = 2.0 + i;
        line.Add(p);
    }
    return line;
}

class DrawnLineCopy : public Copy {
public:
    DrawnLineCopy(platform::ScriptedPrompts& prompts, const char* fileName)
        : m_prompts(prompts), m_path(CaseFolder() + QString::fromLatin1(fileName)),
          m_view(prompts) {}
    void Read(const std::string&) override {}
    void Change(const std::string&) override {}
    //! Draw Line's save: the chooser is given the file's name (and nothing more).
    bool Write() override {
        m_prompts.QueuePath(m_path);
        return m_view.view->SaveLineAsChartFile(DrawnLine(), true, QString());
    }

private:
    platform::ScriptedPrompts& m_prompts;
    QString m_path;
    CaseView m_view;
};

Subject DrawnLineSubject(const QString& scratch) {
    Subject s;
    s.key = "drawn-line";
    s.fileName = "line.mvd";
    s.applies = {Disturbance::FullDisk, Disturbance::Link, Disturbance::ReadOnlyFolder};
    s.good = ChartBytes(ChartSoundings(2)); // a link's target before
    s.with = [scratch](const std::vector<std::string>&) {
        const QString path = scratch + QStringLiteral("/expected-line.mvd");
        EXPECT_TRUE(WriteLineFile(path, DrawnLine()));
        const Bytes bytes = FileBytes(path);
        QFile::remove(path);
        return bytes;
    };
    s.copy = [fileName = s.fileName](platform::ScriptedPrompts& p, platform::Profile&,
                                     Disturbance) {
        return std::make_unique<DrawnLineCopy>(p, fileName);
    };
    s.newFile = true;
    s.adjust = [](Disturbance d, Outcome& o, const Bytes&) {
        if (d != Disturbance::Link) o.present = false;
    };
    s.ownFiles = {QStringLiteral("kvrwptv2.kwp")};
    return s;
}

class AutoSaveCopy : public Copy {
public:
    explicit AutoSaveCopy(platform::ScriptedPrompts& prompts) : m_view(prompts) {}
    void Read(const std::string&) override {
        m_view.doc.OnNewDocument();
        m_title = m_view.doc.GetTitle();
    }
    void Change(const std::string& tag) override {
        m_view.doc.m_soundings.Add(ChartChange(tag));
        m_view.doc.SetModifiedFlag();
    }
    //! The auto-save timer of a window without a file.
    bool Write() override {
        CAutoSave& settings = m_view.view->m_autoSave;
        settings.m_autoSaveOn = 1;
        settings.m_asDirectory = CaseFolder().chopped(1);
        settings.m_asFilename = QStringLiteral("mvdata");
        m_view.services.SetTimer(11, 300000);
        EXPECT_TRUE(m_view.services.FireTimer(11));
        const bool saved = !m_view.doc.IsModified();
        if (!saved) {
            // Titled as before, with no path: never after a file removed.
            EXPECT_EQ(m_view.doc.GetTitle(), m_title);
            EXPECT_TRUE(m_view.doc.GetPathName().isEmpty());
        }
        return saved;
    }

private:
    CaseView m_view;
    QString m_title;
};

Subject AutoSaveSubject() {
    Subject s;
    s.key = "auto-save";
    s.fileName = "mvdata.mvd"; // made under a name of the time; nothing of it may stay
    s.applies = {Disturbance::FullDisk, Disturbance::ReadOnlyFolder};
    s.with = [](const std::vector<std::string>&) { return Bytes(); };
    s.copy = [](platform::ScriptedPrompts& p, platform::Profile&, Disturbance) {
        return std::make_unique<AutoSaveCopy>(p);
    };
    s.newFile = true;
    s.namesAtRead = false;
    s.adjust = [](Disturbance d, Outcome& o, const Bytes&) {
        o.present = false;
        // The document's failure message names the file it could not write (under a name of
        // the time); a file that could not be made is told in the status bar.
        o.namedAtWrite = d == Disturbance::FullDisk;
        o.named = CaseFolder() + QStringLiteral("mvdata");
    };
    s.ownFiles = {QStringLiteral("kvrwptv2.kwp")};
    return s;
}

//! The auto-save of a chart window with a file: the chart row's other write.
class ChartAutoSaveCopy : public Copy {
public:
    ChartAutoSaveCopy(platform::ScriptedPrompts& prompts, const char* fileName)
        : m_path(CaseFolder() + QString::fromLatin1(fileName)), m_view(prompts) {}
    void Read(const std::string&) override { m_open = m_view.doc.OnOpenDocument(m_path); }
    void Change(const std::string& tag) override {
        m_view.doc.m_soundings.Add(ChartChange(tag));
        m_view.doc.SetModifiedFlag();
    }
    //! The auto-save timer.
    bool Write() override {
        if (!m_open) return false;
        m_view.view->m_autoSave.m_autoSaveOn = 1;
        m_view.services.SetTimer(11, 300000);
        EXPECT_TRUE(m_view.services.FireTimer(11));
        // Saved or not, the window keeps its file.
        EXPECT_EQ(m_view.doc.GetPathName(), m_path);
        return !m_view.doc.IsModified();
    }

private:
    QString m_path;
    CaseView m_view;
    bool m_open = false;
};

Subject ChartAutoSaveSubject() {
    Subject s = ChartSubject();
    s.command = "auto-save";
    s.applies = {Disturbance::EmptiedAfterRead, Disturbance::ChangedWhileAsked,
                 Disturbance::SecondCopy,       Disturbance::FullDisk,
                 Disturbance::Link,             Disturbance::ReadOnlyFolder};
    s.copy = [fileName = s.fileName](platform::ScriptedPrompts& p, platform::Profile&,
                                     Disturbance) {
        return std::make_unique<ChartAutoSaveCopy>(p, fileName);
    };
    s.ownFiles = {QStringLiteral("kvrwptv2.kwp")};
    return s;
}

// ---- Map image calibration files ----

mapcalib::Calibration CaseCalibration(const QString& folder) {
    mapcalib::Calibration c;
    c.topLeft.lat = 57.5;
    c.topLeft.lon = 11.25;
    c.bottomRight.lat = 57.49;
    c.bottomRight.lon = 11.26;
    c.width = 800;
    c.height = 600;
    c.name = QStringLiteral("Lake");
    c.imagePath = folder + QStringLiteral("lake.png");
    return c;
}

class CalibrationCopy : public Copy {
public:
    CalibrationCopy(Disturbance d) : m_disturbance(d) {}
    void Read(const std::string&) override {}
    void Change(const std::string&) override {}
    //! Create Map Image's calibration, after the image (the replacing was asked before); through
    //! a link, a write that fails.
    bool Write() override {
        std::unique_ptr<testsupport::FileSizeLimit> full;
        if (m_disturbance == Disturbance::Link)
            full = std::make_unique<testsupport::FileSizeLimit>(8);
        QString error;
        const bool ok = mapcalib::WriteMapImageCalibration(mapcalib::kKml,
                                                           CaseCalibration(CaseFolder()), &error);
        if (!ok) {
            EXPECT_TRUE(error.contains(QStringLiteral("lake.kml"))) << error.toStdString();
        }
        return ok;
    }

private:
    Disturbance m_disturbance;
};

Subject CalibrationSubject(const QString& scratch) {
    Subject s;
    s.key = "calibration";
    s.fileName = "lake.kml";
    s.applies = {Disturbance::FullDisk, Disturbance::Link, Disturbance::ReadOnlyFolder};
    s.good = Bytes{'o', 'l', 'd', '\r', '\n'}; // an earlier image's calibration
    s.with = [scratch](const std::vector<std::string>&) {
        const QString folder = scratch + QStringLiteral("/calibration/");
        QDir().mkpath(folder);
        EXPECT_TRUE(mapcalib::WriteMapImageCalibration(mapcalib::kKml, CaseCalibration(folder)));
        return FileBytes(folder + QStringLiteral("lake.kml"));
    };
    s.copy = [](platform::ScriptedPrompts&, platform::Profile&, Disturbance d) {
        return std::make_unique<CalibrationCopy>(d);
    };
    s.namesAtRead = false;
    s.adjust = [](Disturbance d, Outcome& o, const Bytes&) {
        // A failed write leaves no calibration of an earlier image beside the new one: the file
        // it was to replace goes (through a link, the link's target; the link stays). In a
        // folder that cannot be written, nothing changes. The failure's reason goes to the
        // caller, which names it (CalibrationCopy checks it).
        if (d == Disturbance::FullDisk || d == Disturbance::Link) o.present = false;
        o.wrote = false;
        o.namedAtWrite = false;
    };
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
    case Disturbance::AnotherKind:
    case Disturbance::Cut:
    case Disturbance::CutAfterEnd:
    case Disturbance::Emptied: return true;
    default: return false;
    }
}

//! The question before a file changed on disk since it was read is written over (a question
//! before a removal has the same buttons).
bool IsChangedOnDiskQuestion(const platform::ScriptedPrompts::Shown& shown) {
    return shown.type == platform::kChangedOnDiskQuestionType &&
           shown.text.contains(QLatin1String("changed on disk"));
}

//! The files of a folder but `skip`, by name, with their bytes.
std::map<QString, Bytes> FolderFiles(const QString& folder, const QStringList& skip) {
    std::map<QString, Bytes> files;
    for (const QString& name :
         QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden)) {
        if (skip.contains(name)) continue;
        files[name] = FileBytes(folder + QLatin1Char('/') + name);
    }
    return files;
}

std::vector<QString> NamesOf(const std::map<QString, Bytes>& files) {
    std::vector<QString> names;
    for (const auto& f : files) names.push_back(f.first);
    return names;
}

} // namespace

// The other running copy of a case that needs a process of its own: its job is "index" (or
// "fvindex"), the index and the file it adds.
TEST(KeptFilesUnderDisturbance, DISABLED_SecondCopy) {
    const QStringList job = testsupport::SecondCopyJob().split(QLatin1Char('\n'));
    ASSERT_EQ(job.size(), 3) << "runs only as the second copy of a two-process test";
    platform::ScriptedPrompts prompts;
    CDataBase db;
    db.SetPrompts(&prompts);
    if (job[0] == QLatin1String("index")) {
        // The index's add of a chart file (a saved line, Import/Convert).
        ASSERT_TRUE(db.AddFileToIndex(job[1], job[2]));
    } else {
        ASSERT_EQ(job[0], QLatin1String("fvindex"));
        db.m_isChartIndex = 0;
        ASSERT_EQ(db.OpenEditIndex(job[1]), QString());
        db.AddScanFiles({job[2]});
        EXPECT_TRUE(db.m_fileList.contains(job[2]));
    }
    EXPECT_TRUE(prompts.Messages().empty());
}

TEST(KeptFilesUnderDisturbance, EveryRowKeepsWhatIsOnDisk) {
    testsupport::TempDir scratch;
    // The chart files' times are the test's.
    platform::ManualClock clock;
    clock.SetNow(1600000000);
    platform::Clock::SetSystem(&clock);
    const auto realClock = qScopeGuard([] { platform::Clock::SetSystem(nullptr); });
    const std::vector<Subject> subjects = {StoreSubject(),
                                           NotesSubject(),
                                           ProfileSubject(scratch.path()),
                                           ChartSubject(),
                                           IndexSubject(scratch.path(), true),
                                           IndexSubject(scratch.path(), false),
                                           ActiveIndexSubject(scratch.path()),
                                           PointDeleteSubject(),
                                           LabSubject(),
                                           LabSaveAsSubject(),
                                           LabRemoveSubject(),
                                           DrawnLineSubject(scratch.path()),
                                           ChartAutoSaveSubject(),
                                           AutoSaveSubject(),
                                           CalibrationSubject(scratch.path())};
    for (const Subject& subject : subjects) {
        // Each subject is a row of the inventory.
        bool inInventory = false;
        for (const inventory::Row& row : inventory::Rows())
            inInventory = inInventory || std::string(row.key) == subject.key;
        EXPECT_TRUE(inInventory) << subject.key;

        for (const Disturbance d : subject.applies) {
            SCOPED_TRACE(std::string(subject.key) + " (" + subject.fileName + " " + subject.command +
                         "), " + NameOf(d));
            testsupport::TempDir dir;
            const QString data = dir.path() + QStringLiteral("/data/");
            ASSERT_TRUE(QDir().mkpath(data));
            platform::SetDataFolder(data);
            platform::Profile profile(data + QStringLiteral("Marevo.ini"));
            platform::Profile::SetDefaultPath(dir.path() + QStringLiteral("/other.ini"));
            const QString path = data + QString::fromLatin1(subject.fileName);
            QString target = path; // where the bytes are
            const QString elsewhere = dir.path() + QStringLiteral("/elsewhere/");
            if (d == Disturbance::Link) {
                ASSERT_TRUE(QDir().mkpath(elsewhere));
                target = elsewhere + QString::fromLatin1(subject.fileName);
                WriteBytes(target, subject.good);
                ASSERT_TRUE(QFile::link(target, path));
            } else if (!subject.newFile) {
                WriteBytes(path, ReadTime(d) ? subject.disturbed(d) : subject.good);
            }
            const Bytes before = FileBytes(target);

            platform::ScriptedPrompts prompts;
            const auto enter = [&prompts](const platform::ScriptedPrompts::Shown& shown) {
                prompts.QueueAnswer(platform::DefaultAnswer(shown.type));
            };
            prompts.SetWhileShown(enter);
            std::unique_ptr<Copy> mine = subject.copy(prompts, profile, d);
            mine->Read("mine");
            const std::size_t readMessages = prompts.Messages().size();
            mine->Change("mine");

            Outcome expected;
            std::vector<std::string> tags{"mine"}; // the changes the file holds after the write
            expected.file = subject.with(tags);
            bool replacedWhileAsked = false;
            std::unique_ptr<testsupport::FileSizeLimit> full;
            std::unique_ptr<testsupport::ReadOnlyFolder> readOnly;
            switch (d) {
            case Disturbance::EmptiedAfterRead:
                WriteBytes(path, Bytes());
                expected.file = Bytes();
                expected.wrote = false;
                break;
            case Disturbance::SameLayoutAfterRead:
                ReplaceAnew(path, subject.other(d));
                expected.file = subject.other(d);
                expected.wrote = false;
                break;
            case Disturbance::ChangedDuringSlowStep:
                mine->DuringSlowStep([&] {
                    // Another writer's change in place, a moment into the step.
                    std::this_thread::sleep_for(std::chrono::milliseconds(30));
                    QFile f(path);
                    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
                    const Bytes now = subject.other(d);
                    f.write(reinterpret_cast<const char*>(now.data()), qint64(now.size()));
                });
                expected.file = subject.other(d);
                expected.wrote = false;
                break;
            case Disturbance::ChangedWhileAsked: {
                ReplaceAnew(path, subject.asking(1));
                // Yes to the first changed-on-disk question, while another writer replaces the
                // file again; every other question as Enter answers it.
                prompts.SetWhileShown([&](const platform::ScriptedPrompts::Shown& shown) {
                    if (replacedWhileAsked || !IsChangedOnDiskQuestion(shown)) return enter(shown);
                    replacedWhileAsked = true;
                    ReplaceAnew(path, subject.asking(2));
                    prompts.QueueAnswer(platform::IDYES);
                });
                expected.file = subject.asking(2);
                expected.wrote = false;
                break;
            }
            case Disturbance::OwnOtherWrite:
                ASSERT_TRUE(mine->WriteByOtherPath("own"));
                tags = {"own", "mine"};
                expected.file = subject.with(tags);
                break;
            case Disturbance::SecondCopy: {
                platform::ScriptedPrompts theirPrompts;
                theirPrompts.SetWhileShown([&theirPrompts](const auto& shown) {
                    theirPrompts.QueueAnswer(platform::DefaultAnswer(shown.type));
                });
                std::unique_ptr<Copy> theirs = subject.copy(theirPrompts, profile, d);
                theirs->Read("theirs");
                theirs->Change("theirs");
                ASSERT_TRUE(theirs->Write());
                if (subject.merges) {
                    tags = {"theirs", "mine"};
                    expected.file = subject.with(tags);
                } else {
                    // Asked about; Enter keeps the other copy's version.
                    expected.file = subject.with({"theirs"});
                    expected.wrote = false;
                }
                break;
            }
            case Disturbance::FullDisk:
                full = std::make_unique<testsupport::FileSizeLimit>(8);
                ASSERT_TRUE(full->IsSet());
                expected.file = before;
                expected.wrote = false;
                expected.namedAtWrite = true;
                break;
            case Disturbance::ReadOnlyFolder:
                readOnly = std::make_unique<testsupport::ReadOnlyFolder>(data);
                ASSERT_TRUE(readOnly->IsSet());
                expected.file = before;
                expected.wrote = false;
                expected.namedAtWrite = true;
                break;
            default:
                if (ReadTime(d) && !ReadsWhole(d)) {
                    expected.file = before;
                    expected.wrote = false;
                }
                break;
            }
            if (subject.adjust) subject.adjust(d, expected, before);

            const bool wrote = mine->Write();
            full.reset();
            readOnly.reset();
            if (d == Disturbance::ChangedWhileAsked) {
                EXPECT_TRUE(replacedWhileAsked) << "no changed-on-disk question";
            }
            if (d == Disturbance::OwnOtherWrite) {
                // Its own write is never taken for another's.
                EXPECT_EQ(prompts.Messages().size(), readMessages);
            }
            if (d == Disturbance::SameLayoutAfterRead) {
                // Another file that cannot take the write is named, not asked about: no answer
                // would make it one.
                for (const auto& shown : prompts.Messages())
                    EXPECT_FALSE(IsChangedOnDiskQuestion(shown)) << shown.text.toStdString();
            }
            EXPECT_EQ(QFileInfo::exists(target), expected.present);
            if (expected.present) {
                EXPECT_EQ(FileBytes(target), expected.file);
            }
            EXPECT_EQ(wrote, expected.wrote);
            if (ReadTime(d) && !ReadsWhole(d) && subject.namesAtRead) {
                // Named when it was read, with its path.
                EXPECT_GE(readMessages, 1u);
                if (readMessages >= 1) {
                    EXPECT_TRUE(prompts.Messages()[0].text.contains(path));
                }
            } else {
                EXPECT_EQ(readMessages, 0u);
            }
            if (expected.namedAtWrite) {
                // A write refused or failed names the file.
                const QString name = expected.named.isEmpty() ? path : expected.named;
                bool named = false;
                for (std::size_t i = readMessages; i < prompts.Messages().size(); ++i) {
                    const QString& text = prompts.Messages()[i].text;
                    named = named || ((text.contains(name) || text.contains(target)) &&
                                      text.contains(expected.says));
                }
                EXPECT_TRUE(named) << "no message names " << name.toStdString() << " "
                                   << expected.says.toStdString();
            }
            // Every file beside it: those the case leaves, with their bytes, and nothing else
            // (no temporary file, no backup of a write that did not happen).
            QStringList skip = subject.ownFiles;
            if (subject.fileName != std::string("Marevo.ini")) skip << QStringLiteral("Marevo.ini");
            std::map<QString, Bytes> there = FolderFiles(data, skip);
            const bool ownEntry = d == Disturbance::Link || expected.present;
            EXPECT_EQ(there.count(QString::fromLatin1(subject.fileName)), ownEntry ? 1u : 0u);
            there.erase(QString::fromLatin1(subject.fileName));
            EXPECT_EQ(NamesOf(there), NamesOf(expected.beside));
            for (const auto& [name, bytes] : expected.beside) {
                if (there.count(name)) {
                    EXPECT_EQ(there.at(name), bytes) << name.toStdString();
                }
            }
            if (subject.writesAgain && expected.wrote && wrote) {
                const std::size_t said = prompts.Messages().size();
                mine->Change("again");
                EXPECT_TRUE(mine->Write()) << "its second write";
                EXPECT_EQ(prompts.Messages().size(), said) << "asked or told about its own write";
                tags.push_back("again");
                EXPECT_EQ(FileBytes(target), subject.with(tags));
            }
            if (d == Disturbance::Link) {
                // The link stays a link, its folder holds only its target.
                EXPECT_TRUE(QFileInfo(path).isSymLink());
                EXPECT_EQ(QDir(elsewhere).entryList(QDir::Files | QDir::System | QDir::Hidden),
                          expected.present ? QStringList{QString::fromLatin1(subject.fileName)}
                                           : QStringList());
            }
            mine.reset();
            platform::Prompts::SetDefault(nullptr);
            platform::Profile::SetDefaultPath(QString());
            platform::SetDataFolder(QString());
        }
    }
}
