// Every command that writes a file asks before it replaces one: an existing file at any name
// the command writes (the one chosen, and those it writes beside it) is named in a question;
// after No it keeps its bytes and nothing else is written, after Yes it is replaced.
#include "app/chart_data_file.h"
#include "app/chart_index.h"
#include "chart_view_fixture.h"
#include "engine/coordinates.h"
#include "export/base_map_export.h"
#include "export/contour_export.h"
#include "export/map_image_options.h"
#include "export/polish_mp.h"
#include "export/track_conversion.h"
#include "support/byte_helpers.h"
#include "view/view_dialogs.h"
#include "waypoints/manager_host.h"
#include "waypoints/waypoints.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <map>

namespace {

using testsupport::Bytes;
using testsupport::FileBytes;

// These bytes are put at a name before a command runs. Finding them there afterwards shows the
// file was left alone, and finding others shows it was replaced.
const Bytes kOldBytes = {'o', 'l', 'd', ' ', 'f', 'i', 'l', 'e'};

//! The map image's options dialog, taken with every calibration file asked for.
class UnaskedDialogs : public ViewDialogs {
public:
    // Returning true accepts the box and leaves the caller's values as they were, since nothing is
    // stored through the pointers.
    bool AskDataType(int*, int*) override { return true; }
    bool AskTide(CTideCorr&) override { return true; }
    bool ConfirmStartTime(CAbsTime&) override { return false; }
    import::ShpColumnChooser* ColumnChooser() override { return nullptr; }
    bool EditMapImageOptions(MapImParas& paras) override {
        // The three flags make one run write the .jpr, .map and .kml files that the first test
        // lists beside lake.png.
        paras.m_calibFugawi = paras.m_calibOzi = paras.m_calibKml = 1;
        return true;
    }
};

//! A line of `n` points 5 m apart going east from 58 N 11 E, each at `depth`.
CKvrDataArray UnaskedLine(int n, double depth) {
    CKvrDataArray line;
    for (int k = 0; k < n; ++k) {
        CKvrData p;
        // Point k lies 5 * k metres east of the start, so a line of 4 points has offsets 0, 5, 10
        // and 15 m.
        coords::LocalToLatLon(58.0, 11.0, 5.0 * k, 0.0, 0, &p.lat, &p.lon);
        p.depth = depth;
        line.Add(p);
    }
    return line;
}

// Holds a view whose map is filled in by hand, a waypoint store and a chart index. Their choosers
// and questions are answered from scripted prompts, so a command runs to its end without a user.
class NoFileReplacedUnasked : public ChartViewTest {
protected:
    void SetUp() override {
        ChartViewTest::SetUp();
        m_services->SetDialogs(&m_dialogs);
        m_view = MakeView();
        // The origin, the valid flags and the grid are set directly, so no map has to be
        // calculated before the export commands run.
        m_view->m_originValid = 1;
        m_view->m_origin.lat = 58.0;
        m_view->m_origin.lon = 11.0;
        m_view->m_mapValid = 1;
        m_view->m_depthGrid->Fill(MAPGRID_EMPTY);
        // Fills 20 rows by 10 columns, 200 cells in all, with one depth. All other cells stay
        // MAPGRID_EMPTY.
        for (int i = 100; i < 120; ++i)
            for (int j = 100; j < 110; ++j) (*m_view->m_depthGrid)[i][j] = 300;
        // Reports 2 to the power 34 bytes (16 GiB) as free, so the outcome does not depend on the
        // memory of the machine running the test.
        m_view->m_freeMemoryHook = [] { return uint64_t{1} << 34; };
        m_view->InitDrawingSurfaces();
        m_view->OnSize(0, 320, 200);
        m_store.m_host = &m_host;
        m_store.m_storePath = m_dir.file(QStringLiteral("data/kvrwptv2.kwp"));
        // One waypoint at the line's start, 58 N 11 E, gives the waypoint export something to
        // write.
        m_store.AddWaypoint(UnaskedLine(1, 0.0)[0]);
        // The tests reset the prompts by assigning to this same object, so the pointer given here
        // stays good from one case to the next.
        m_index.SetPrompts(&Prompts());
    }
    void TearDown() override {
        // The view goes first, while what the base fixture set up for it still stands.
        m_view.reset();
        ChartViewTest::TearDown();
    }

    platform::ScriptedPrompts& Prompts() { return m_services->m_prompts; }
    QString In(const char* name) { return m_dir.file(QString::fromLatin1(name)); }
    //! A chart data file of a short line, as the conversions read.
    void WriteChart(const char* name) {
        CBvDataArray records;
        const CKvrDataArray line = UnaskedLine(4, 2.5);
        for (int i = 0; i < line.GetSize(); ++i) {
            CBvData r;
            r.SetFromKvrData(line[i]);
            records.Add(r);
        }
        CBvDataHeader header;
        header.recordType = 2;
        Bytes bytes;
        CArchive ar(bytes, CArchive::store);
        header.SerializeWithRecords(ar, records);
        // The archive is closed before the bytes are taken, so that the file on disk is complete.
        ar.Close();
        testsupport::WriteBytes(In(name), bytes);
    }
    //! The files of the folder (not the profile and the data folder) with their bytes.
    std::map<QString, Bytes> Folder() {
        // Keyed by name, so that comparing two snapshots shows a file that was added, removed or
        // changed. Subfolders are not entered.
        std::map<QString, Bytes> files;
        for (const QString& name : QDir(m_dir.path()).entryList(QDir::Files))
            if (name != QLatin1String("profile.ini")) files[name] = FileBytes(m_dir.file(name));
        return files;
    }

    UnaskedDialogs m_dialogs;
    std::unique_ptr<CKelvorPCView> m_view;
    // The path comes from m_dir, a member of the base fixture, which is constructed before this
    // one. The store below points to this host and is declared after it, so it is destroyed first.
    ScriptedManagerHost m_host{m_dir.file(QStringLiteral("manager.ini"))};
    CWaypoints m_store;
    CDataBase m_index;
};

} // namespace

// Runs each command twice for each file it writes, once answering No and once Yes, with only that
// file existing beforehand. The table lists 19 files, which makes 38 runs.
TEST_F(NoFileReplacedUnasked, EveryFileACommandWritesIsAskedAbout) {
    struct Writer {
        const char* command;
        // Each name is looked for in the question's text, and all of them are deleted before every
        // run. A name left out of the list would neither be asked about here nor cleared between
        // runs.
        QStringList written; // every file the command writes, in the test's folder
        std::function<void()> run;
    };
    platform::ScriptedPrompts& prompts = Prompts();
    // Queues the chooser's answer: a path and the number of the type entry, counted from 1. Names
    // are given bare, so the command has to add the extension itself; "shot" with entry 2 becomes
    // shot.png.
    const auto chosen = [&](const char* name, int type) {
        prompts.QueuePath(In(name));
        prompts.QueueFilterIndex(type);
    };
    const Writer writers[] = {
        {"Save Screenshot", {"shot.png"},
         [&] {
             chosen("shot", 2);
             RunCommandHandler(*m_view, 579);
         }},
        {"Create Map Image", {"lake.png", "lake.jpr", "lake.map", "lake.kml"},
         [&] {
             // One chosen name yields four files. The question has to cover the three calibration
             // files as well as the picture.
             chosen("lake", 3);
             RunCommandHandler(*m_view, 594);
         }},
        {"Create Mobile Map", {"lake2.kmm"},
         [&] {
             chosen("lake2", 1);
             RunCommandHandler(*m_view, 598);
         }},
        {"Convert Line to Track", {"trip.st"},
         [&] {
             // The input is written inside the run, after the folder's first snapshot. That is why
             // the inputs are taken out of both snapshots before they are compared.
             WriteChart("trip.mvd");
             // Only the chart to read is queued; the track's name, trip.st, follows from it.
             prompts.QueuePath(In("trip.mvd"));
             RunCommandHandler(*m_view, 602);
         }},
        {"Convert Selected Contour", {"contour.st"},
         [&] {
             m_view->m_selectedContour = UnaskedLine(5, 4.0);
             m_view->m_contourSelected = 1;
             chosen("contour", 2);
             RunCommandHandler(*m_view, 603);
         }},
        {"Export to MV Live", {"a.mvu", "b.mvu"},
         [&] {
             WriteChart("a.mvd");
             WriteChart("b.mvd");
             // Two charts go through in one run. When only b.mvu exists and the answer is No,
             // a.mvu must not appear either, so the questions have to come before the first write.
             prompts.QueueFiles({In("a.mvd"), In("b.mvd")}, 1);
             RunCommandHandler(*m_view, 576);
         }},
        {"Create Contour Lines", {"iso.st", "iso.swr"},
         [&] {
             chosen("iso", 1);
             contourexport::CommandServices command{.prompts = prompts,
                                                    .profile = Profile(),
                                                    .status = {},
                                                    .trace = {},
                                                    .askGpxOptions = {}};
             // Stands in for the tracing of the grid, so the files' content does not depend on the
             // map.
             command.trace = [](CContourLineSet& set, CKvrDataArray& labels) {
                 const CKvrDataArray line = UnaskedLine(5, 3.0);
                 for (const CKvrData& p : line) set.points.Add(p);
                 // The points of all lines lie in one flat list, and this count tells how many
                 // belong to the line. Here it is one line of 5 points, with one level code.
                 set.pointCounts.Add(line.GetSize());
                 set.levelCodes.Add(2);
                 // The label sits on the middle point, index 2, which is 10 m east of the start.
                 labels.Add(line[2]);
             };
             contourexport::CreateContourLines(command);
         }},
        {"Create Shoreline/base Map", {"shore.shp", "shore.shx", "shore.dbf", "shore.prj"},
         [&] {
             chosen("shore", 6);
             basemap::ShoreLines lines;
             lines.Add(UnaskedLine(5, 0.0));
             basemap::Services command{.prompts = prompts};
             // The path is optional: without one the write is skipped, which leaves the folder as
             // it was.
             const std::optional<QString> path = basemap::AskOutputPath(prompts, Profile());
             if (path) basemap::WriteBaseMap(lines, *path, command);
         }},
        {"Create Lowrance lcm map from mp files", {"merged.mp"},
         [&] {
             // A minimal map with a single two-point line, using the CR LF line ends of the
             // format's text files.
             const std::string input = "[POLYLINE]\r\nType=0x50\r\nLabel=   1.0\r\n"
                                       "Data0=(58.00000,11.00000),(58.00100,11.00100)\r\n"
                                       "[END]\r\n\r\n";
             testsupport::WriteBytes(In("input.mp"), Bytes(input.begin(), input.end()));
             chosen("merged", 2);
             polishmp::MergeServices merge{.prompts = prompts};
             // Only the choice of inputs is fixed here. The output name goes through the real
             // AskOutputMap, whose question is what this row tests.
             polishmp::CreateLcmMap(
                 {.askInputs = [&] { return std::optional<QStringList>(QStringList{In("input.mp")}); },
                  .askOutput = [&] { return polishmp::AskOutputMap(prompts); },
                  .status = {}},
                 merge);
         }},
        {"Waypoint Manager > Export", {"mine.gpx"},
         [&] {
             // The waypoint store asks through its host's prompts, not the view's. Both sets are
             // therefore reset and given answers before each run.
             m_host.m_prompts.QueuePath(In("mine"));
             m_host.m_prompts.QueueFilterIndex(2);
             m_store.OnExport();
         }},
        {"Chart File Index Manager > New", {"lakes.mvi"},
         [&] {
             chosen("lakes", 1);
             m_index.OnNewIndex();
         }},
    };
    for (const Writer& w : writers) {
        for (const QString& name : w.written) {
            for (const bool yes : {false, true}) {
                SCOPED_TRACE(std::string(w.command) + ": " + name.toStdString() +
                             (yes ? ", Yes" : ", No"));
                // Clears what the previous run wrote, so that the file seeded next is the only
                // output that already exists.
                for (const QString& other : w.written) QFile::remove(m_dir.file(other));
                const QString existing = m_dir.file(name);
                testsupport::WriteBytes(existing, kOldBytes);
                // Assigning a fresh object drops paths, answers and messages left over from the
                // previous run, while references to the prompts remain valid.
                prompts = platform::ScriptedPrompts();
                m_host.m_prompts = platform::ScriptedPrompts();
                // A question that names the file gets the answer tried; any other question
                // (the contour export's label file) a Yes.
                bool asked = false;
                // Builds the callback that runs while a message is shown and queues the answer for
                // that very question. With No being tried for lake.map, a question naming lake.map
                // gets No and one about another file gets Yes.
                const auto answer = [&](platform::ScriptedPrompts& p) {
                    return [&](const platform::ScriptedPrompts::Shown& shown) {
                        const bool aboutIt = shown.text.contains(name);
                        asked = asked || aboutIt;
                        if ((shown.type & platform::MB_TYPEMASK) == platform::MB_YESNO)
                            p.QueueAnswer(aboutIt && !yes ? platform::IDNO : platform::IDYES);
                    };
                };
                // Set after the reset above, which would otherwise discard the callback.
                prompts.SetWhileShown(answer(prompts));
                m_host.m_prompts.SetWhileShown(answer(m_host.m_prompts));
                // Taken after the old file is in place, so the snapshot includes its bytes.
                const std::map<QString, Bytes> before = Folder();
                w.run();
                EXPECT_TRUE(asked);
                if (!yes) {
                    std::map<QString, Bytes> after = Folder();
                    // What the command read is not what it writes.
                    for (const char* input : {"trip.mvd", "a.mvd", "b.mvd", "input.mp"})
                        after.erase(QString::fromLatin1(input));
                    std::map<QString, Bytes> expected = before;
                    for (const char* input : {"trip.mvd", "a.mvd", "b.mvd", "input.mp"})
                        expected.erase(QString::fromLatin1(input));
                    // Comparing the whole folder catches both a changed old file and any new file
                    // written beside it.
                    EXPECT_EQ(after, expected);
                } else {
                    const Bytes now = FileBytes(existing);
                    // An empty result would also differ from the old bytes, so it is ruled out
                    // separately.
                    EXPECT_FALSE(now.empty());
                    EXPECT_NE(now, kOldBytes);
                }
            }
        }
    }
}

// A file that cannot be written is named in the failure's message, with the reason.
TEST_F(NoFileReplacedUnasked, AFailureSaysWhichFileAndWhy) {
    // Each command gets a folder where its output file should go, so the write fails even after a
    // Yes.
    struct Failing {
        const char* command;
        const char* target; // made a folder, which no file can replace
        std::function<void()> run;
    };
    platform::ScriptedPrompts& prompts = Prompts();
    const Failing cases[] = {
        {"Export to MV Live", "a.mvu",
         [&] {
             WriteChart("a.mvd");
             prompts.QueueFiles({In("a.mvd")}, 1);
             RunCommandHandler(*m_view, 576);
         }},
        {"Convert Line to Track", "trip.st",
         [&] {
             WriteChart("trip.mvd");
             prompts.QueuePath(In("trip.mvd"));
             RunCommandHandler(*m_view, 602);
         }},
        {"Create Mobile Map", "lake2.kmm",
         [&] {
             prompts.QueuePath(In("lake2"));
             RunCommandHandler(*m_view, 598);
         }},
    };
    for (const Failing& c : cases) {
        SCOPED_TRACE(c.command);
        const QString target = In(c.target);
        ASSERT_TRUE(QDir().mkpath(target));
        prompts = platform::ScriptedPrompts();
        // Any yes or no question gets a Yes, so the command carries on to the write that fails.
        prompts.SetWhileShown([&](const platform::ScriptedPrompts::Shown& shown) {
            if ((shown.type & platform::MB_TYPEMASK) == platform::MB_YESNO)
                prompts.QueueAnswer(platform::IDYES);
        });
        c.run();
        ASSERT_FALSE(prompts.Messages().empty());
        const QString said = prompts.Messages().back().text;
        EXPECT_TRUE(said.contains(target + QStringLiteral(": "))) << said.toStdString();
        // The colon and space take two characters, so this asks for at least two more after them
        // as the reason. With a 10-character path at the start, the text must be at least 14 long.
        EXPECT_GT(said.size(), said.indexOf(target + QStringLiteral(": ")) + target.size() + 3)
            << said.toStdString();
        // The failed write must not have removed or replaced the folder.
        EXPECT_TRUE(QFileInfo(target).isDir());
    }
}

namespace {

//! The conversions' format questions, cancelled.
class CancellingDialogs : public UnaskedDialogs {
public:
    // Each of these boxes counts its call and returns false, as Cancel does. One shared counter is
    // enough because the test looks only at its change over a run.
    bool AskTrackFormat(int*) override {
        ++asked;
        return false;
    }
    bool AskLiveChartFormat(int*) override {
        ++asked;
        return false;
    }
    bool AskGpxOptions(contourexport::GpxOptions*) override {
        ++asked;
        return false;
    }
    bool AskMapOptions(basemap::MapOptions*) override {
        ++asked;
        return false;
    }
    int asked = 0;
};

} // namespace

// An options box after the chooser ends the command when it is cancelled: nothing is written
// and nothing is reported done.
TEST_F(NoFileReplacedUnasked, ACancelledOptionsBoxWritesNothing) {
    CancellingDialogs cancelling;
    // The view already exists at this point, so it has to fetch its dialogs through the services
    // when a command runs for this replacement to take effect.
    m_services->SetDialogs(&cancelling);
    platform::ScriptedPrompts& prompts = Prompts();
    struct Command {
        const char* command;
        std::function<void()> run;
    };
    const Command commands[] = {
        {"Convert Line to Track",
         [&] {
             prompts.QueuePath(In("trip.mvd"));
             RunCommandHandler(*m_view, 602);
         }},
        {"Export to MV Live",
         [&] {
             prompts.QueueFiles({In("b.mvd")}, 1);
             RunCommandHandler(*m_view, 576);
         }},
        {"Create Contour Lines (GPX)",
         [&] {
             prompts.QueuePath(In("iso.gpx"));
             prompts.QueueFilterIndex(2);
             RunCommandHandler(*m_view, 595);
         }},
    };
    // The inputs are written before any snapshot, so here the folder can be compared whole, with
    // nothing taken out.
    WriteChart("trip.mvd");
    // A chart with bottom values, which asks for the MV Live version.
    WriteChart("b.mvd");
    for (const Command& c : commands) {
        SCOPED_TRACE(c.command);
        prompts = platform::ScriptedPrompts();
        const std::map<QString, Bytes> before = Folder();
        const int asked = cancelling.asked;
        c.run();
        // Exactly one box must have been shown. Without this check a command that stopped earlier
        // for another reason would pass too.
        EXPECT_EQ(cancelling.asked, asked + 1);
        EXPECT_EQ(Folder(), before);
        // Passes when no message was shown at all; a message with any text, such as a report of
        // success, fails.
        for (const auto& shown : prompts.Messages()) EXPECT_EQ(shown.text, QString());
    }
}
