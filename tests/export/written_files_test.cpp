// Every command that writes a chosen file writes the name its chooser asked about, in every way
// a name can be typed: bare, with the type's extension, with it in another case, with another
// spelling of the type's extension, with a trailing dot. A file lies at each name the command
// could reach (the one written, the one typed, and those a command that swapped or added an
// extension would write); after No the folder is as it was, after Yes the file asked about (and
// its companions, asked about too) is the only one that changed. A name as long as the file
// system allows is written as well. A write that fails says which file and the system's reason,
// and nothing says "done" after it.
#include "app/chart_data_file.h"
#include "app/chart_index.h"
#include "engine/coordinates.h"
#include "export/base_map_export.h"
#include "export/contour_export.h"
#include "export/map_image_options.h"
#include "export/polish_mp.h"
#include "support/byte_helpers.h"
#include "support/file_size_limit.h"
#include "view/chart_view_fixture.h"
#include "view/view_dialogs.h"
#include "waypoints/manager_host.h"
#include "waypoints/waypoints.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <map>
#include <unistd.h>

namespace {

using testsupport::Bytes;
using testsupport::FileBytes;

//! The options boxes of Create Map Image and its 3D snapshot, taken without calibration files.
class TakingDialogs : public ViewDialogs {
public:
    bool AskDataType(int*, int*) override { return true; }
    bool AskTide(CTideCorr&) override { return true; }
    bool ConfirmStartTime(CAbsTime&) override { return false; }
    import::ShpColumnChooser* ColumnChooser() override { return nullptr; }
    bool EditMapImageOptions(MapImParas& paras) override {
        paras.m_calibFugawi = paras.m_calibOzi = paras.m_calibKml = 0;
        return true;
    }
    bool EditMap3DOptions(Map3DParas&) override { return true; }
};

//! A line of `n` points 5 m apart going east from 58 N 11 E, each at `depth`.
CKvrDataArray EastLine(int n, double depth) {
    CKvrDataArray line;
    for (int k = 0; k < n; ++k) {
        CKvrData p;
        coords::LocalToLatLon(58.0, 11.0, 5.0 * k, 0.0, 0, &p.lat, &p.lon);
        p.depth = depth;
        line.Add(p);
    }
    return line;
}

//! The first bytes of each type written.
const std::map<QString, Bytes> kMagic = {
    {"png", {0x89, 'P', 'N', 'G'}}, {"jpeg", {0xFF, 0xD8, 0xFF}}, {"tiff", {'I', 'I', 42, 0}},
    {"bmp", {'B', 'M'}},           {"gif", {'G', 'I', 'F', '8'}},
};

//! One way of typing a name, and the name that must be written for it.
struct NameCase {
    const char* way;
    QString typed;
    QString written;
    QStringList reachable; //!< names a command that swapped or added an extension would write
    const char* type = nullptr; //!< the type the bytes must be (kMagic), for the image writers
};

struct Writer {
    const char* command;
    std::vector<NameCase> cases;
    //! The files written beside the one chosen (asked about in a second question).
    std::function<QStringList(const QString& written)> companions;
    //! Runs the command with `typed` (a path in the output folder) given to its chooser.
    std::function<void(const QString& typed)> run;
};

class WrittenNames : public ChartViewTest {
protected:
    void SetUp() override {
        ChartViewTest::SetUp();
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("out")));
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("in")));
        m_services->SetDialogs(&m_dialogs);
        m_view = MakeView();
        m_view->m_originValid = 1;
        m_view->m_origin.lat = 58.0;
        m_view->m_origin.lon = 11.0;
        m_view->m_mapValid = 1;
        m_view->m_depthGrid->Fill(MAPGRID_EMPTY);
        for (int i = 100; i < 120; ++i)
            for (int j = 100; j < 110; ++j) (*m_view->m_depthGrid)[i][j] = 300;
        m_view->m_freeMemoryHook = [] { return uint64_t{1} << 34; };
        m_view->InitDrawingSurfaces();
        m_view->OnSize(0, 320, 200);
        m_store.m_host = &m_host;
        m_store.m_storePath = m_dir.file(QStringLiteral("data/kvrwptv2.kwp"));
        m_store.AddWaypoint(EastLine(1, 0.0)[0]);
        m_index.SetPrompts(&Prompts());
        const std::string input = "[POLYLINE]\r\nType=0x50\r\nLabel=   1.0\r\n"
                                  "Data0=(58.00000,11.00000),(58.00100,11.00100)\r\n[END]\r\n\r\n";
        testsupport::WriteBytes(In("input.mp"), Bytes(input.begin(), input.end()));
    }
    void TearDown() override {
        m_view.reset();
        ChartViewTest::TearDown();
    }

    platform::ScriptedPrompts& Prompts() { return m_services->m_prompts; }
    QString Out(const QString& name) const { return m_dir.file(QStringLiteral("out/") + name); }
    QString In(const char* name) const {
        return m_dir.file(QStringLiteral("in/") + QString::fromLatin1(name));
    }
    //! The output folder's files, hidden ones too, with their bytes.
    std::map<QString, Bytes> Folder() const {
        std::map<QString, Bytes> files;
        const QDir out(m_dir.file(QStringLiteral("out")));
        for (const QString& name : out.entryList(QDir::Files | QDir::Hidden))
            files[name] = FileBytes(out.filePath(name));
        return files;
    }
    void ClearFolder() {
        QDir out(m_dir.file(QStringLiteral("out")));
        for (const QString& name : out.entryList(QDir::Files | QDir::Hidden)) out.remove(name);
    }
    //! A 3D picture in the half of the bitmap pair drawn last: 300 x 200 blue on white.
    void Draw3DPicture() {
        const int n = m_view->m_gridSize;
        QImage picture(n, n, QImage::Format_ARGB32_Premultiplied);
        picture.fill(0xFFFFFFFFu);
        for (int y = 300; y < 500; ++y)
            for (int x = 200; x < 500; ++x) picture.setPixel(x, y, 0xFF0000FFu);
        m_view->m_drawDC = picture;
        m_view->m_imageInDrawDC = 1;
    }

    //! The chooser's next answer: `typed` with entry `shown` shown.
    void Chosen(platform::ScriptedPrompts& prompts, const QString& typed, int shown) {
        prompts.QueuePath(typed);
        prompts.QueueFilterIndex(shown);
    }

    std::vector<Writer> Writers();

    TakingDialogs m_dialogs;
    std::unique_ptr<CKelvorPCView> m_view;
    ScriptedManagerHost m_host{m_dir.file(QStringLiteral("manager.ini"))};
    CWaypoints m_store;
    CDataBase m_index;
};

//! The cases of a writer of one extension `ext` (its entry `shown`), named from `stem`: bare,
//! the extension, in upper case, and a trailing dot; `alias` cases follow when given.
std::vector<NameCase> Cases(const QString& stem, const QString& ext, const char* type = nullptr) {
    const QString upper = ext.toUpper();
    return {
        {"bare", stem, stem + "." + ext, {}, type},
        {"own extension", stem + "." + ext, stem + "." + ext, {}, type},
        {"other case", stem + "." + upper, stem + "." + upper, {stem + "." + ext}, type},
        {"trailing dot", stem + ".", stem + "." + ext, {stem + ".." + ext}, type},
    };
}

//! The image writers' cases: those of Cases, and the other spellings of JPEG and TIFF.
std::vector<NameCase> ImageCases(const QString& stem, bool tiff) {
    std::vector<NameCase> cases = Cases(stem, "png", "png");
    cases.push_back({"alias", stem + ".jpeg", stem + ".jpeg",
                     {stem + ".jpg", stem + ".jpeg.png", stem + ".jpeg.jpg"}, "jpeg"});
    cases.push_back(
        {"alias in upper case", stem + ".JPEG", stem + ".JPEG", {stem + ".jpg"}, "jpeg"});
    if (tiff)
        cases.push_back({"alias", stem + ".tiff", stem + ".tiff",
                         {stem + ".tif", stem + ".tiff.png", stem + ".tiff.tif"}, "tiff"});
    return cases;
}

std::vector<Writer> WrittenNames::Writers() {
    platform::ScriptedPrompts& prompts = Prompts();
    std::vector<NameCase> shapes = Cases("Shore", "shp");
    // A shapefile typed in upper case pairs with upper-case companions, not with the lower-case
    // ones of another shapefile beside it.
    shapes[2].reachable << "Shore.shx" << "Shore.dbf" << "Shore.prj";
    return {
        {"Save Screenshot", ImageCases("shot", false), {},
         [&](const QString& typed) {
             Chosen(prompts, typed, 2);
             RunCommandHandler(*m_view, 579);
         }},
        {"Create Map Image", ImageCases("Lake", true), {},
         [&](const QString& typed) {
             m_view->m_view3D = 0;
             Chosen(prompts, typed, 3);
             RunCommandHandler(*m_view, 594);
         }},
        {"Create Map Image (3D snapshot)", ImageCases("Snap", true), {},
         [&](const QString& typed) {
             m_view->m_view3D = 1;
             Draw3DPicture();
             Chosen(prompts, typed, 3);
             RunCommandHandler(*m_view, 594);
             m_view->m_view3D = 0;
         }},
        {"Create Mobile Map", Cases("lake", "kmm"), {},
         [&](const QString& typed) {
             Chosen(prompts, typed, 1);
             RunCommandHandler(*m_view, 598);
         }},
        {"Convert Selected Contour", Cases("contour", "st"), {},
         [&](const QString& typed) {
             m_view->m_selectedContour = EastLine(5, 4.0);
             m_view->m_contourSelected = 1;
             Chosen(prompts, typed, 2);
             RunCommandHandler(*m_view, 603);
         }},
        {"Create Contour Lines", Cases("iso", "st"), {},
         [&](const QString& typed) {
             Chosen(prompts, typed, 1);
             contourexport::CommandServices command{.prompts = prompts,
                                                    .profile = Profile(),
                                                    .status = {},
                                                    .trace = {},
                                                    .askGpxOptions = {}};
             command.trace = [](CContourLineSet& set, CKvrDataArray& labels) {
                 const CKvrDataArray line = EastLine(5, 3.0);
                 for (const CKvrData& p : line) set.points.Add(p);
                 set.pointCounts.Add(line.GetSize());
                 set.levelCodes.Add(2);
                 labels.Add(line[2]);
             };
             contourexport::CreateContourLines(command);
         }},
        {"Create Shoreline/base Map", shapes,
         // The .prj, .shx and .dbf beside the .shp, in the case its extension was typed.
         [](const QString& written) {
             const QString stem = written.left(written.size() - 4);
             const bool upper = written.endsWith(QLatin1String(".SHP"));
             QStringList files;
             for (const char* ext : {".prj", ".shx", ".dbf"})
                 files << stem + (upper ? QString::fromLatin1(ext).toUpper() : QString::fromLatin1(ext));
             return files;
         },
         [&](const QString& typed) {
             Chosen(prompts, typed, 6);
             basemap::ShoreLines lines;
             lines.Add(EastLine(5, 0.0));
             basemap::Services command{.prompts = prompts};
             const std::optional<QString> path = basemap::AskOutputPath(prompts, Profile());
             if (path) basemap::WriteBaseMap(lines, *path, command);
         }},
        {"Create Lowrance lcm map from mp files", Cases("merged", "mp"), {},
         [&](const QString& typed) {
             Chosen(prompts, typed, 2);
             polishmp::MergeServices merge{.prompts = prompts};
             polishmp::CreateLcmMap(
                 {.askInputs = [&] { return std::optional<QStringList>(QStringList{In("input.mp")}); },
                  .askOutput = [&] { return polishmp::AskOutputMap(prompts); },
                  .status = {}},
                 merge);
         }},
        {"Waypoint Manager > Export", Cases("mine", "gpx"), {},
         [&](const QString& typed) {
             Chosen(m_host.m_prompts, typed, 2);
             m_store.OnExport();
         }},
        {"Chart File Index Manager > New", Cases("lakes", "mvi"), {},
         [&](const QString& typed) {
             Chosen(prompts, typed, 1);
             m_index.OnNewIndex();
         }},
    };
}

//! Answers the replace questions in `order` (then Yes), any other Yes/No question No (the
//! contour export's label file), and notes the replace questions' texts.
void AnswerReplacing(platform::ScriptedPrompts& prompts, std::vector<int> order,
                     QStringList* questions) {
    prompts.SetWhileShown([&prompts, order, questions,
                           asked = std::size_t{0}](const platform::ScriptedPrompts::Shown& shown) mutable {
        if ((shown.type & platform::MB_TYPEMASK) != platform::MB_YESNO) return;
        const bool replacing = shown.text.contains(QStringLiteral("already exists")) ||
                               shown.text.startsWith(QStringLiteral("These files exist already"));
        if (!replacing) {
            prompts.QueueAnswer(platform::IDNO);
            return;
        }
        questions->append(shown.text);
        prompts.QueueAnswer(asked < order.size() ? order[asked] : platform::IDYES);
        ++asked;
    });
}

} // namespace

TEST_F(WrittenNames, TheNameAskedAboutIsTheNameWritten) {
    for (const Writer& w : Writers()) {
        for (const NameCase& c : w.cases) {
            const QStringList companions = w.companions ? w.companions(Out(c.written)) : QStringList();
            // No to the chosen file; for a writer with companions also Yes to it and No to
            // them; then Yes to all.
            std::vector<std::vector<int>> rounds = {{platform::IDNO}};
            if (!companions.isEmpty()) rounds.push_back({platform::IDYES, platform::IDNO});
            rounds.push_back({});
            for (const std::vector<int>& round : rounds) {
                const bool written = round.empty();
                SCOPED_TRACE(std::string(w.command) + ", " + c.way + ": " + c.typed.toStdString() +
                             (written ? ", Yes" : round.size() == 1 ? ", No" : ", No to companions"));
                ClearFolder();
                // A file at every name within reach, each with bytes of its own.
                QStringList names = {c.typed, c.written};
                names << c.reachable;
                for (const QString& companion : companions) names << QFileInfo(companion).fileName();
                for (const QString& name : names) {
                    const QByteArray own = name.toUtf8();
                    testsupport::WriteBytes(Out(name), Bytes(own.begin(), own.end()));
                }
                const std::map<QString, Bytes> before = Folder();
                Prompts() = platform::ScriptedPrompts();
                m_host.m_prompts = platform::ScriptedPrompts();
                QStringList questions;
                AnswerReplacing(Prompts(), round, &questions);
                AnswerReplacing(m_host.m_prompts, round, &questions);

                w.run(Out(c.typed));

                // The chooser asked about the name written, first (each case is tried, whatever
                // an earlier one did).
                EXPECT_FALSE(questions.isEmpty());
                EXPECT_EQ(questions.value(0).toStdString(),
                          platform::ReplaceQuestion(Out(c.written)).toStdString());
                if (!companions.isEmpty() && round != std::vector<int>{platform::IDNO}) {
                    EXPECT_EQ(questions.size(), 2);
                    for (const QString& companion : companions)
                        EXPECT_TRUE(questions.value(1).contains(companion))
                            << companion.toStdString();
                }
                const std::map<QString, Bytes> after = Folder();
                if (!written) {
                    EXPECT_EQ(after, before);
                    continue;
                }
                // Only the file asked about and its companions changed, and nothing else came.
                QStringList changed;
                for (const auto& [name, bytes] : after) {
                    const auto was = before.find(name);
                    if (was == before.end() || was->second != bytes) changed << name;
                }
                QStringList expected = {c.written};
                for (const QString& companion : companions) expected << QFileInfo(companion).fileName();
                changed.sort();
                expected.sort();
                EXPECT_EQ(changed, expected);
                EXPECT_EQ(after.size(), before.size());
                if (c.type && after.count(c.written)) {
                    const Bytes& magic = kMagic.at(QString::fromLatin1(c.type));
                    const Bytes& bytes = after.at(c.written);
                    EXPECT_TRUE(bytes.size() >= magic.size() &&
                                std::equal(magic.begin(), magic.end(), bytes.begin()))
                        << c.type;
                }
            }
        }
    }
}

// A name as long as the file system allows is written by every writer, with nothing else left
// in the folder.
TEST_F(WrittenNames, ANameAsLongAsTheFileSystemAllowsIsWritten) {
    const long max = ::pathconf(QFile::encodeName(m_dir.path()).constData(), _PC_NAME_MAX);
    ASSERT_GT(max, 20);
    for (const Writer& w : Writers()) {
        SCOPED_TRACE(w.command);
        const QString ext = QFileInfo(w.cases[1].written).suffix(); // the "own extension" case
        const QString name =
            QString(static_cast<qsizetype>(max) - ext.size() - 1, QLatin1Char('n')) + "." + ext;
        ASSERT_EQ(QFile::encodeName(name).size(), max);
        ClearFolder();
        Prompts() = platform::ScriptedPrompts();
        m_host.m_prompts = platform::ScriptedPrompts();
        QStringList questions;
        AnswerReplacing(Prompts(), {}, &questions);
        AnswerReplacing(m_host.m_prompts, {}, &questions);
        w.run(Out(name));
        QStringList expected = {name};
        if (w.companions)
            for (const QString& companion : w.companions(Out(name)))
                expected << QFileInfo(companion).fileName();
        expected.sort();
        QStringList left;
        for (const auto& [file, bytes] : Folder()) left << file;
        EXPECT_EQ(left, expected);
        // Nothing failed: every message is a "done" or a question.
        for (const auto* p : {&Prompts(), &m_host.m_prompts})
            for (const auto& shown : p->Messages())
                EXPECT_FALSE(shown.text.contains(QStringLiteral("could not")) ||
                             shown.text.contains(QStringLiteral("Cannot")) ||
                             shown.text.contains(QStringLiteral("cannot")))
                    << shown.text.toStdString();
    }
}

namespace {

//! A chart data file of a short line at `path`, as the conversions read.
void WriteChart(const QString& path) {
    CBvDataArray records;
    const CKvrDataArray line = EastLine(4, 2.5);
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
    ar.Close();
    testsupport::WriteBytes(path, bytes);
}

} // namespace

// A write the system refuses (here: past a limit on file sizes, as a full disk refuses it) is
// said with the file's name and the system's reason; no "done" follows, and no file is left.
TEST_F(WrittenNames, AFailedWriteSaysWhichFileAndWhyAndNothingIsDone) {
    struct Failing {
        const char* command;
        QString target;                 //!< the file that cannot be written (in the output folder)
        std::function<void()> prepare;  //!< before the limit: the command's input
        std::function<void()> run;
    };
    platform::ScriptedPrompts& prompts = Prompts();
    std::vector<Failing> cases;
    // The writers with a chooser, each with a bare name and a type of large enough files.
    const std::vector<Writer> writers = Writers();
    for (const Writer& w : writers) {
        if (QString::fromLatin1(w.command).contains(QStringLiteral("Index Manager"))) continue;
        const NameCase& c = w.cases[0];
        cases.push_back({w.command, c.written, {}, [&w, this, c] { w.run(Out(c.typed)); }});
    }
    // Each type of image, and a calibration file beside a map image.
    for (const auto& typeAndName : {std::pair{1, "shot.bmp"}, {3, "shot.jpg"}, {4, "shot.gif"}}) {
        const int type = typeAndName.first;
        const char* name = typeAndName.second;
        cases.push_back({"Save Screenshot", name, {}, [this, type, name] {
                             Chosen(Prompts(), Out(name), type);
                             RunCommandHandler(*m_view, 579);
                         }});
    }
    for (const auto& typeAndName :
         {std::pair{1, "Lake.bmp"}, {2, "Lake.bmp"}, {4, "Lake.jpg"}, {5, "Lake.gif"}, {6, "Lake.tif"}}) {
        const int type = typeAndName.first;
        const char* name = typeAndName.second;
        cases.push_back({"Create Map Image", name, {}, [this, type, name] {
                             Chosen(Prompts(), Out(name), type);
                             RunCommandHandler(*m_view, 594);
                         }});
    }
    // The files written beside a chart: the .mvu of Export to MV Live and the track of Convert
    // Line to Track.
    cases.push_back({"Export to MV Live", "a.mvu", [this] { WriteChart(Out("a.mvd")); },
                     [&prompts, this] {
                         prompts.QueueFiles({Out("a.mvd")}, 1);
                         RunCommandHandler(*m_view, 576);
                     }});
    cases.push_back({"Export to MV Live (two charts)", "b.mvu",
                     [this] {
                         WriteChart(Out("a.mvd"));
                         WriteChart(Out("b.mvd"));
                     },
                     [&prompts, this] {
                         prompts.QueueFiles({Out("a.mvd"), Out("b.mvd")}, 1);
                         RunCommandHandler(*m_view, 576);
                     }});
    cases.push_back({"Convert Line to Track", "trip.st", [this] { WriteChart(Out("trip.mvd")); },
                     [&prompts, this] {
                         prompts.QueuePath(Out("trip.mvd"));
                         RunCommandHandler(*m_view, 602);
                     }});
    const std::string reason = testsupport::FileSizeLimit::Reason();
    for (const Failing& f : cases) {
        SCOPED_TRACE(std::string(f.command) + ": " + f.target.toStdString());
        ClearFolder();
        if (f.prepare) f.prepare();
        const std::map<QString, Bytes> before = Folder();
        prompts = platform::ScriptedPrompts();
        m_host.m_prompts = platform::ScriptedPrompts();
        QStringList questions;
        AnswerReplacing(prompts, {}, &questions);
        AnswerReplacing(m_host.m_prompts, {}, &questions);
        {
            // The first failure of the two charts' export is the second chart's.
            const bool second = f.target == QLatin1String("b.mvu");
            std::optional<testsupport::FileSizeLimit> limit;
            if (!second) limit.emplace(16);
            if (second) {
                // a.mvu is written; b.mvu cannot be, a folder being in its place.
                ASSERT_TRUE(QDir().mkpath(Out("b.mvu")));
            }
            f.run();
        }
        std::vector<platform::ScriptedPrompts::Shown> said = prompts.Messages();
        for (const auto& shown : m_host.m_prompts.Messages()) said.push_back(shown);
        // The failure names the file and the system's reason.
        const QString target = Out(f.target);
        const auto failure = std::find_if(said.begin(), said.end(), [&](const auto& shown) {
            return (shown.type & platform::MB_TYPEMASK) != platform::MB_YESNO &&
                   shown.text.contains(target);
        });
        if (failure == said.end()) {
            ADD_FAILURE() << "no message names the file; the last: "
                          << (said.empty() ? "" : said.back().text.toStdString());
            QDir().rmdir(Out("b.mvu"));
            continue;
        }
        const std::string text = failure->text.toStdString();
        if (f.target == QLatin1String("b.mvu"))
            EXPECT_NE(text.find(std::strerror(EISDIR)), std::string::npos) << text;
        else
            EXPECT_NE(text.find(reason), std::string::npos) << text;
        // Nothing after it says done.
        for (auto it = failure; it != said.end(); ++it)
            EXPECT_FALSE(it->text.contains(QStringLiteral("done"), Qt::CaseInsensitive))
                << it->text.toStdString();
        // No half file, no temporary file: the folder holds what it held (and what was
        // written before the failure).
        std::map<QString, Bytes> after = Folder();
        if (f.target == QLatin1String("b.mvu")) {
            EXPECT_TRUE(after.count(QStringLiteral("a.mvu")));
            after.erase(QStringLiteral("a.mvu"));
            EXPECT_TRUE(QFileInfo(Out("b.mvu")).isDir());
            QDir().rmdir(Out("b.mvu"));
        }
        EXPECT_EQ(after, before);
    }
}
