#include "acquire/import_convert.h"
#include "acquire/tide_corr.h"
#include "convert_harness.h"
#include "platform/env_guard.h"
#include "sample_import.h"
#include "synthetic_survey.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <ctime>
#include <functional>
#include <gtest/gtest.h>

using converttest::Harness;
using converttest::ReadChart;

namespace {

constexpr double kResolution = 0.1 + 1e-4; // the records' 0.1 m step (float rounding aside)

// Settings not named here keep their defaults. Callers adjust their copy before writing the input,
// and must pass that same copy to LakeFor, or the expected depths belong to another lake.
synthetic::SurveyOptions SmallSurvey() {
    synthetic::SurveyOptions o;
    o.size = 200.0;
    return o;
}

// The post-processing and latency tests use attr as the point's time in milliseconds, which is why
// their values step by 300 or 1000.
CBvData Point(double lat, double lon, float depth, int32_t attr) {
    CBvData p;
    p.lat = lat;
    p.lon = lon;
    p.depth = depth;
    p.attr = attr;
    return p;
}

// The ASSERT leaves this helper but not the calling test, which carries on after a failed open.
// The file is closed when f goes out of scope, so the bytes are on disk before the import reads
// them.
void WriteText(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// A file that cannot be opened yields a marker text instead of an empty array, so a missing file
// and an empty one compare as different.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

} // namespace

TEST(ImportConvertTest, RecordingGivesHardnessTypedSoundingsAtTheLakesDepths) {
    Harness h;
    const synthetic::SurveyOptions survey = SmallSurvey();
    ASSERT_TRUE(synthetic::WriteRecording(h.Folder(), QStringLiteral("R00001"), survey));
    h.Run({h.File(QStringLiteral("R00001.DAT"))}, 1);

    EXPECT_EQ(h.Messages(), QStringList{QStringLiteral("Conversion done")});
    const auto chart = ReadChart(h.File(QStringLiteral("R00001.mvd")));
    ASSERT_TRUE(chart.ok);
    const qsizetype n = chart.records.size();
    ASSERT_GT(n, 500);
    // The size has to match exactly: 188 bytes ahead of the records and 56 for each one, so 501
    // records make 28244 bytes. Trailing or missing bytes would show here even if the records
    // themselves read well.
    EXPECT_EQ(chart.size, 188 + 56 * n);
    EXPECT_EQ(chart.header.recordType, 2);
    EXPECT_EQ(chart.header.sourceCode, 11);
    EXPECT_EQ(chart.header.recordCount, n);

    // Every depth is the lake's within the records' step, the pings whose header depth is
    // wrong included (their true depth comes from the trailer).
    const synthetic::SyntheticLake lake = synthetic::LakeFor(survey);
    // One record out of tolerance ends the test, with its position printed. A depth of 4.26 m
    // stored as 4.3 passes, as it is 0.04 m away.
    for (const CBvData& p : chart.records)
        ASSERT_NEAR(p.depth, lake.DepthAt(p.lat, p.lon), kResolution) << p.lat << " " << p.lon;
    // Counts the pings whose true depth sits in the trailer. Without this check the depth loop
    // above could pass on a recording that holds few or none of them, and would then prove nothing
    // about trailers.
    int trailerPings = 0;
    for (const synthetic::Sounding& s : synthetic::RecordingSoundings(survey))
        trailerPings += s.trailer;
    EXPECT_GT(trailerPings, 50);

    // Well inside the hard patch the bottom is harder than at equal depths outside it.
    double inside = 0, outside = 0;
    // Positions between -0.5 and 0.5 on the patch's scale go into neither mean, so soundings near
    // its edge cannot blur the comparison.
    int nIn = 0, nOut = 0;
    for (const CBvData& p : chart.records) {
        // Records without a positive hardness are left out, since zeros would pull the mean down.
        if (p.hardness <= 0) continue;
        const double patch = lake.HardPatchDepth(p.lat, p.lon);
        if (patch > 0.5) {
            inside += p.hardness;
            ++nIn;
        }
    }
    // Stops the test before the division below when too few points fell inside the patch.
    ASSERT_GT(nIn, 5);
    const double insideMean = inside / nIn;
    // A point outside counts only if some record well inside lies within 0.2 m of its depth. This
    // keeps depth from explaining the difference: a point at 5.0 m is matched by one at 5.1 m, but
    // not by one at 5.3 m.
    for (const CBvData& p : chart.records) {
        if (p.hardness <= 0 || lake.HardPatchDepth(p.lat, p.lon) > -0.5) continue;
        for (const CBvData& q : chart.records) {
            if (lake.HardPatchDepth(q.lat, q.lon) > 0.5 && std::fabs(q.depth - p.depth) < 0.2) {
                outside += p.hardness;
                ++nOut;
                // One match is enough. Without the break a point would be added once per match,
                // and depths common inside the patch would outweigh the others.
                break;
            }
        }
    }
    ASSERT_GT(nOut, 5);
    // The margin is wide on purpose of the check: with a mean of 20 outside, the mean inside has
    // to exceed 40.
    EXPECT_GT(insideMean, 2.0 * (outside / nOut));
}

TEST(ImportConvertTest, RecordingLayoutsAndHeaderByteOrdersImportAlike) {
    struct Case {
        synthetic::SonLayout layout;
        bool littleEndian;
    };
    // Layout and header byte order change together, so the two runs cover two pairs out of four
    // possible ones. A new harness per case gives an empty folder, which lets both use the same
    // recording name.
    for (const Case c : {Case{synthetic::kSon72, false}, Case{synthetic::kSon152, true}}) {
        Harness h;
        synthetic::SurveyOptions survey = SmallSurvey();
        survey.layout = c.layout;
        survey.littleEndianHeader = c.littleEndian;
        // Must stay well above the 100 records expected below, as not every ping has to end up as
        // a record.
        survey.count = 300;
        ASSERT_TRUE(synthetic::WriteRecording(h.Folder(), QStringLiteral("R00002"), survey));
        h.Run({h.File(QStringLiteral("R00002.DAT"))}, 1);
        const auto chart = ReadChart(h.File(QStringLiteral("R00002.mvd")));
        ASSERT_TRUE(chart.ok) << c.layout.length;
        EXPECT_GT(chart.records.size(), 100);
        const synthetic::SyntheticLake lake = synthetic::LakeFor(survey);
        // The lake is rebuilt from the survey after its layout and count were changed, so it
        // matches the recording just written.
        for (const CBvData& p : chart.records)
            ASSERT_NEAR(p.depth, lake.DepthAt(p.lat, p.lon), kResolution);
    }
}

TEST(ImportConvertTest, NmeaLogGivesPlainSoundingsAtTheLakesDepths) {
    Harness h;
    const synthetic::SurveyOptions survey = SmallSurvey();
    const QString log = h.File(QStringLiteral("survey.log"));
    ASSERT_TRUE(synthetic::WriteNmeaLog(log, survey));
    h.Run({log}, 11);
    const auto chart = ReadChart(h.File(QStringLiteral("survey.mvd")));
    ASSERT_TRUE(chart.ok);
    ASSERT_GT(chart.records.size(), 100);
    // A log gives record type 1 and source code 21, where the .DAT recording above gives 2 and 11.
    // The header therefore tells the two kinds of input apart.
    EXPECT_EQ(chart.header.recordType, 1);
    EXPECT_EQ(chart.header.sourceCode, 21);
    const synthetic::SyntheticLake lake = synthetic::LakeFor(survey);
    for (const CBvData& p : chart.records)
        ASSERT_NEAR(p.depth, lake.DepthAt(p.lat, p.lon), kResolution);
}

TEST(ImportConvertTest, TwelveRecordingsAtOnceGiveTwelveChartsAndOneConversionDone) {
    Harness h;
    synthetic::SurveyOptions survey = SmallSurvey();
    // Small recordings keep the run short, and also keep the bar to one step per file, on which
    // the exact count of 14 progress values below depends.
    survey.count = 30;
    survey.samples = 400;
    QStringList dats;
    for (int i = 1; i <= 12; ++i) {
        // A seed of its own for each recording, so the twelve inputs are not written from
        // identical options.
        survey.seed = static_cast<uint32_t>(i);
        // Pads the number to five digits: 1 becomes R00001 and 12 becomes R00012. The loop that
        // checks the charts has to build the names in the same way.
        const QString name = QStringLiteral("R%1").arg(i, 5, 10, QLatin1Char('0'));
        ASSERT_TRUE(synthetic::WriteRecording(h.Folder(), name, survey));
        dats << h.File(name + QStringLiteral(".DAT"));
    }
    h.Run(dats, 1);
    for (int i = 1; i <= 12; ++i)
        EXPECT_TRUE(ReadChart(h.File(QStringLiteral("R%1.mvd").arg(i, 5, 10, QLatin1Char('0')))).ok)
            << i;
    // Several files share one closing message with the count, so a message per file would fail
    // here.
    EXPECT_EQ(h.Messages(),
              QStringList{QStringLiteral("Conversion done: 12 files converted.")});
    // The status bar says the import ended, and the bar is emptied.
    EXPECT_EQ(h.status,
              (QStringList{QStringLiteral("Importing data..."), QStringLiteral("Import ended.")}));
    // One value at the start, twelve for the files and a final zero make 14. It is an ASSERT
    // because the lines below index into the list.
    ASSERT_EQ(h.progress.size(), 14u);
    EXPECT_EQ(h.progress.front(), 0);
    EXPECT_EQ(h.progress[1], 8); // (0 x 100 + 100) / 12
    // The last file's step follows the same formula: (11 x 100 + 100) / 12 = 100.
    EXPECT_EQ(h.progress[12], 100);
    EXPECT_EQ(h.progress.back(), 0);
    // The busy count has to be back at zero after the command, so whatever raised it during the
    // run has also lowered it.
    EXPECT_EQ(h.busy.load(), 0);
}

TEST(ImportConvertTest, PostProcessingDropsDuplicatesImpossiblePointsAndDenseTimes) {
    CBvDataArray points;
    points.push_back(Point(58.0, 12.0, 5.0f, 0));
    points.push_back(Point(58.0, 12.0, 6.0f, 300)); // same position: dropped
    points.push_back(Point(58.1, 12.0, 5.0f, 600));
    points.push_back(Point(0.0, 0.0, 5.0f, 1200));       // at 0/0: dropped
    points.push_back(Point(58.2, 12.0, 15000.0f, 1800)); // too deep: dropped
    points.push_back(Point(58.3, 12.0, 5.0f, 2400));
    import::RemoveImpossibleAndDensePoints(points);
    // The points left are those at 0, 600 and 2400 ms. They lie at least 500 ms apart, so the rule
    // for dense times tested below does not remove them.
    ASSERT_EQ(points.size(), 3);
    EXPECT_EQ(points[0].depth, 5.0f);
    EXPECT_EQ(points[1].lat, 58.1);
    EXPECT_EQ(points[2].lat, 58.3);

    // 300 ms apart: the reference moves only to points at least 500 ms on, so every second
    // point stays.
    CBvDataArray dense;
    // Latitude moves by 0.001 each time, so no two points share a position and time alone decides
    // which are dropped.
    for (int i = 0; i < 10; ++i) dense.push_back(Point(58.0 + i * 0.001, 12.0, 4.0f, i * 300));
    import::RemoveImpossibleAndDensePoints(dense);
    // Traced: 0 stays, 300 is too close to it, 600 stays and becomes the reference, 900 is only
    // 300 after that, and so on. The kept times are 0, 600, 1200, 1800 and 2400.
    ASSERT_EQ(dense.size(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(dense[i].attr, i * 600);
}

TEST(ImportConvertTest, OffsetsLatencyAndTideFollowTheirRules) {
    // The square makes the latitude segments grow, 0.0001, 0.0003 and 0.0005 degrees, so a
    // correction taken from the wrong segment gives a visibly different result. Equal steps would
    // hide that.
    auto line = [] {
        CBvDataArray points;
        for (int i = 0; i < 4; ++i)
            points.push_back(Point(58.0 + 0.0001 * i * i, 12.0 + 0.0002 * i, 3.0f, i * 1000));
        return points;
    };
    // Z offset: a negative value adds nothing; 35 cm adds 0.35 m.
    for (const auto& [z, added] : {std::pair{-20, 0.0f}, std::pair{35, 0.35f}}) {
        // A fresh line for each case, because ApplyCorrections changes the points it is given and
        // a second offset would add to the first.
        CBvDataArray points = line();
        import::ApplyCorrections(points, {.relPosZ = z}, 0);
        for (const CBvData& p : points) EXPECT_FLOAT_EQ(p.depth, 3.0f + added) << z;
    }
    // Latency 500 ms on points 1 s apart: each point moves back by half of its segment, the
    // last by half of the last segment.
    const CBvDataArray before = line();
    CBvDataArray points = line();
    import::ApplyCorrections(points, {.latency = 500}, 500);
    // For the first point the next one lies 0.0001 degrees north, so 58.0 becomes 57.99995.
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(points[k].lat, before[k].lat - 0.5 * (before[k + 1].lat - before[k].lat),
                    1e-12);
        EXPECT_NEAR(points[k].lon, before[k].lon - 0.5 * (before[k + 1].lon - before[k].lon),
                    1e-12);
    }
    // The last point has no next one and uses the segment that leads to it: 58.0009 less half of
    // 0.0005 gives 58.00065. That segment must be taken from the third point's position before it
    // was itself moved, or the result comes out different.
    EXPECT_NEAR(points[3].lat, before[3].lat - 0.5 * (before[3].lat - before[2].lat), 1e-12);

    // A fixed tide of 2.0 m on 1.0 m: -1.0 would read as no depth, so 0.0001 is added.
    CBvDataArray one{Point(58.0, 12.0, 1.0f, 0)};
    import::ApplyFixedTide(one, 2.0);
    EXPECT_EQ(one[0].depth, -1.0f + 0.0001f);
}

TEST(ImportConvertTest, SelectionChecksRefuseWhatCannotBeRead) {
    Harness h;
    const QString plt = h.File(QStringLiteral("track.plt"));
    const QString xx = h.File(QStringLiteral("points.xx"));
    const QString txt = h.File(QStringLiteral("points.txt"));
    WriteText(plt, "x\n");
    WriteText(xx, "58.100000,12.100000,4.5\n58.200000,12.200000,5.5\n");
    WriteText(txt, "58.100000,12.100000,4.5\n");
    // The .txt is readable by itself, yet the unsupported .plt at the end refuses the whole
    // selection, and the check on points.mvd shows that nothing was converted first.
    h.Run({txt, plt}, 8); // only the last file's type counts
    EXPECT_EQ(h.Messages(), QStringList{QStringLiteral("File type not supported.")});
    EXPECT_FALSE(QFile::exists(h.File(QStringLiteral("points.mvd"))));

    // "xx" occurs in the packed string and goes to the text reader; the output takes the
    // place of the file's own extension.
    h.Run({xx}, 8);
    EXPECT_EQ(ReadChart(h.File(QStringLiteral("points.mvd"))).records.size(), 2);

    // Names that would not fit the chooser's buffer.
    QStringList many;
    // The names alone take at least 27 characters each, over 32000 for the 1200 files before their
    // folder is counted. None of them is created on disk, since the check works on the names.
    for (int i = 0; i < 1200; ++i)
        many << h.File(QStringLiteral("file-with-a-long-name-%1.txt").arg(i));
    EXPECT_FALSE(import::SelectionFitsNameBuffer(many));
    Harness tooMany;
    tooMany.Run(many, 8);
    EXPECT_EQ(tooMany.Messages(),
              QStringList{QStringLiteral("Too many files selected, please select\n a smaller "
                                         "number of files.")});
    // The refusal comes before the bar is first set, so not even the starting zero is recorded.
    EXPECT_EQ(tooMany.progress.size(), 0u);
}

TEST(ImportConvertTest, OutputNamesFollowTheFileNotTheChosenFilter) {
    struct Case {
        const char* selected;
        const char* output;
    };
    // The .SON rows show that the folder decides the name: for R00001 and Rec0007 the chart goes
    // beside the folder and takes its name plus "cs", while a file in "trip" keeps its own name
    // and stays inside. In the last rows only the final extension is replaced, and the dot in the
    // folder v1.2 does not count as one.
    const Case cases[] = {
        {"/d/R00001.DAT", "/d/R00001.mvd"}, // the recording's folder name beside the .dat
        {"/d/R00001/B001.SON", "/d/R00001cs.mvd"},
        {"/d/Rec0007/B002.son", "/d/Rec0007cs.mvd"},
        {"/d/trip/B002.SON", "/d/trip/B002cs.mvd"},
        {"/d/t.st", "/d/t.mvd"},
        {"/d/a.log", "/d/a.mvd"},
        {"/d/survey.log", "/d/survey.mvd"},
        {"/d/depths.data.csv", "/d/depths.data.mvd"},
        {"/d/v1.2/soundings", "/d/v1.2/soundings.mvd"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(import::OutputPath(QString::fromLatin1(c.selected)),
                  QString::fromLatin1(c.output))
            << c.selected;
}

TEST(ImportConvertTest, ALogIsWrittenUnderItsOwnNameWhicheverFilterIsChosen) {
    // A harness per filter starts from an empty folder, so a chart left by one round cannot
    // satisfy the next or bring up the question about replacing a file.
    for (int filter = 1; filter <= 12; ++filter) { // every entry of the file-type list
        SCOPED_TRACE(filter);
        Harness h;
        const QString log = h.File(QStringLiteral("survey.log"));
        ASSERT_TRUE(synthetic::WriteNmeaLog(log, SmallSurvey()));
        h.Run({log}, filter);
        EXPECT_TRUE(QFileInfo::exists(h.File(QStringLiteral("survey.mvd"))))
            << h.Messages().join(QStringLiteral(" | ")).toStdString();
        // A name cut down to its first letter would be the sign that the output was derived from
        // the filter and not from the file.
        EXPECT_FALSE(QFileInfo::exists(h.File(QStringLiteral("s.mvd"))));
    }
}

TEST(ImportConvertTest, DataTypeModeMarksTheLineAndItsHeader) {
    Harness h;
    const QString txt = h.File(QStringLiteral("outline.txt"));
    // The depths are zero and all three points must still come out, as a line is made of
    // positions.
    WriteText(txt, "58.100000,12.100000,0\n58.200000,12.200000,0\n58.300000,12.100000,0\n");
    h.dataTypeMode = true;
    // Takes the place of the user's choice: it writes through the importer's pointers, and those
    // values are what the records and the header are checked for.
    h.dataTypeScript = [](int* type, int* style) {
        *type = 6;  // "Polygon"
        *style = 1; // "Dashed"
    };
    h.Run({txt}, 8);
    EXPECT_EQ(h.dataTypeAsked, 1);
    const auto chart = ReadChart(h.File(QStringLiteral("outline.mvd")));
    ASSERT_TRUE(chart.ok);
    ASSERT_EQ(chart.records.size(), 3);
    // The chosen type is stored as 1000 plus its number, so 6 becomes 1006. The style goes
    // unchanged into the first record's attr and into the header.
    EXPECT_EQ(chart.records[0].quality, 1006);
    EXPECT_EQ(chart.records[0].attr, 1);
    EXPECT_EQ(chart.header.dataKind, 2);
    EXPECT_EQ(chart.header.lineStyle, 1);
}

// A window asked part way through ended (Cancel, Escape, the close box): "Set data type" or the
// tide window, for one file or several. The command ends with nothing written and no "done",
// and the profile's bytes stay as they were: not even the file type chosen is kept, also where
// "Set data type" is asked of a single file after it has been read.
TEST(ImportConvertTest, AWindowEndedPartWayEndsTheCommandWithNothingWritten) {
    // One row per window: how to set the harness up so that the window ends part way, and which of
    // its counters tells how often it was asked. The pointer to member lets one loop read either
    // counter.
    const struct {
        const char* name;
        std::function<void(Harness&)> end;
        int Harness::*asked;
    } windows[] = {
        {"Set data type",
         [](Harness& h) {
             h.dataTypeMode = true;
             h.dataTypeCancels = true;
         },
         &Harness::dataTypeAsked},
        {"tide window",
         [](Harness& h) {
             h.askTide = true;
             h.tideScript = [](CTideCorr& tide) { tide.m_mode = 1; };
             h.tideCancels = true;
         },
         &Harness::tideAsked},
    };
    for (const auto& window : windows) {
        // Both counts are needed, because a single file can be asked about at a different moment
        // than a group.
        for (const int files : {1, 2}) {
            SCOPED_TRACE(
                QStringLiteral("%1, %2 file(s)").arg(window.name).arg(files).toStdString());
            Harness h;
            QStringList inputs;
            for (int i = 0; i < files; ++i) {
                inputs << h.File(QStringLiteral("outline%1.txt").arg(i));
                WriteText(inputs.back(), "58.100000,12.100000,0\n58.200000,12.200000,0\n");
            }
            // Stores a file type that differs from the 8 used in Run. If the command saved its
            // choice before the window ended, the profile's bytes would change and the last check
            // would catch it.
            h.Profile().WriteProfileInt(QStringLiteral("Version 1.0"),
                                        QStringLiteral("ImportFileType"), 1);
            // Has to be read after the value above was written and before Run, or the comparison
            // would not cover the command alone.
            const QByteArray profileBefore = FileBytes(h.Profile().FilePath());
            window.end(h);
            h.Run(inputs, 8);
            // Exactly one question also with two files: the cancel ends the command and does not
            // move on to ask for the second file.
            EXPECT_EQ(h.*window.asked, 1);
            for (int i = 0; i < files; ++i)
                EXPECT_FALSE(QFileInfo::exists(h.File(QStringLiteral("outline%1.mvd").arg(i))));
            EXPECT_TRUE(h.Messages().isEmpty())
                << h.Messages().join(QStringLiteral(" | ")).toStdString();
            EXPECT_EQ(FileBytes(h.Profile().FilePath()), profileBefore);
        }
    }
}

TEST(ImportConvertTest, FixedTideIsAppliedAndNotedInTheHeader) {
    Harness h;
    const QString txt = h.File(QStringLiteral("tide.txt"));
    // The first depth lands on the -1.0 edge after the tide is taken off, the second gives an
    // ordinary 4.0 - 2.0 = 2.0.
    WriteText(txt, "58.100000,12.100000,1.0\n58.200000,12.200000,4.0\n");
    h.askTide = true;
    h.tideScript = [](CTideCorr& tide) {
        tide.m_mode = 1;
        tide.m_correction1 = 2.0;
    };
    h.Run({txt}, 8);
    const auto chart = ReadChart(h.File(QStringLiteral("tide.mvd")));
    ASSERT_TRUE(chart.ok);
    ASSERT_EQ(chart.records.size(), 2);
    EXPECT_EQ(chart.records[0].depth, -1.0f + 0.0001f);
    EXPECT_FLOAT_EQ(chart.records[1].depth, 2.0f);
    EXPECT_EQ(chart.header.tideMode, 1);
    EXPECT_FLOAT_EQ(chart.header.tideValue, 2.0f);
    // The profile keeps the tide as a whole number of hundredths, so 2.0 m is stored as 200.
    EXPECT_EQ(h.Profile().GetProfileInt(QStringLiteral("Version 1.0"),
                                        QStringLiteral("TideCorrection1Imp"), 0),
              200);
}

TEST(ImportConvertTest, AFailedWriteIsNamedWithWhyTheOthersGoOnAndTheEndSaysWhichFailed) {
    Harness h;
    const QString first = h.File(QStringLiteral("a.txt"));
    const QString second = h.File(QStringLiteral("b.txt"));
    const QString third = h.File(QStringLiteral("c.txt"));
    for (const QString& path : {first, second, third}) WriteText(path, "58.100000,12.100000,3.0\n");
    // Neither output can be put in place.
    ASSERT_TRUE(QDir(h.Folder()).mkdir(QStringLiteral("a.mvd")));
    ASSERT_TRUE(QDir(h.Folder()).mkdir(QStringLiteral("c.mvd")));
    h.Run({first, second, third}, 8);
    const QStringList messages = h.Messages();
    ASSERT_EQ(messages.size(), 3) << messages.join(QStringLiteral(" | ")).toStdString();
    // The files are handled in the order given, and b.txt brings no message of its own. The second
    // message is therefore about c.mvd.
    for (int i : {0, 1}) {
        const QString out = h.File(i == 0 ? QStringLiteral("a.mvd") : QStringLiteral("c.mvd"));
        // The file, then the system's reason after it.
        EXPECT_TRUE(messages[i].startsWith(QStringLiteral("Cannot write the file %1: ").arg(out)))
            << messages[i].toStdString();
        // Longer than the prefix means that some reason follows it. Its text comes from the
        // system, so it is not compared.
        EXPECT_GT(messages[i].size(), QStringLiteral("Cannot write the file %1: ").arg(out).size());
    }
    EXPECT_EQ(
        messages[2],
        QStringLiteral("Converted: 1 of 3 files. Not converted:\n%1\n%2").arg(first, third));
    EXPECT_TRUE(QFileInfo(h.File(QStringLiteral("a.mvd"))).isDir());
    EXPECT_TRUE(ReadChart(h.File(QStringLiteral("b.mvd"))).ok);

    // One file alone: its failure is all that is said.
    Harness alone;
    // With one file there is no closing summary, which would only repeat the failure.
    const QString only = alone.File(QStringLiteral("a.txt"));
    WriteText(only, "58.100000,12.100000,3.0\n");
    ASSERT_TRUE(QDir(alone.Folder()).mkdir(QStringLiteral("a.mvd")));
    alone.Run({only}, 8);
    ASSERT_EQ(alone.Messages().size(), 1);
    EXPECT_TRUE(alone.Messages()[0].startsWith(QStringLiteral("Cannot write the file ")));
}

TEST(ImportConvertTest, TheShippedSampleChartIsWhatTheImportMakes) {
    const QString shipped =
        QStringLiteral(MAREVO_SOURCE_DIR) + QStringLiteral("/data/samples/synthetic-lake.mvd");
    // Read before the import is run, so a missing or unreadable sample is reported with its path
    // and not as a difference between charts.
    const auto expected = ReadChart(shipped);
    ASSERT_TRUE(expected.ok) << shipped.toStdString();

    Harness h;
    ASSERT_TRUE(
        synthetic::WriteRecording(h.Folder(), QStringLiteral("R00001"), synthetic::SampleSurvey()));
    // Imports through the helper for default settings, with a settings file in the test's own
    // folder, so the result does not depend on settings stored elsewhere.
    synthetic::ImportWithDefaults({h.File(QStringLiteral("R00001.DAT"))}, 1,
                                  h.File(QStringLiteral("defaults.ini")));
    const auto made = ReadChart(h.File(QStringLiteral("R00001.mvd")));
    ASSERT_TRUE(made.ok);
    EXPECT_EQ(made.header.recordType, 2);
    EXPECT_EQ(made.records.size(), expected.records.size());

    // Byte for byte, the creation and modification times (offsets 8 and 28) aside.
    auto bytes = [](const QString& path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        QByteArray b = f.readAll();
        // Both fields are four bytes long and the second ends at 28 + 4 = 32, so a shorter file is
        // left as it is. The fields are zeroed on both sides, which leaves the other bytes to be
        // compared.
        if (b.size() >= 32) {
            b.replace(8, 4, QByteArray(4, 0));
            b.replace(28, 4, QByteArray(4, 0));
        }
        return b;
    };
    // Comparing inside EXPECT_TRUE keeps a failure from printing two whole charts.
    EXPECT_TRUE(bytes(h.File(QStringLiteral("R00001.mvd"))) == bytes(shipped));
}

TEST(ImportConvertTest, FilesConvertedButNotAddedToADamagedIndexAreSaidToBeBoth) {
    for (const int files : {1, 2}) {
        SCOPED_TRACE(files);
        Harness h;
        const QStringList inputs{h.File(QStringLiteral("a.txt")), h.File(QStringLiteral("b.txt"))};
        for (const QString& path : inputs) WriteText(path, "58.100000,12.100000,3.0\n");
        // An index whose file count runs past its end.
        const QString index = h.File(QStringLiteral("damaged.mvi"));
        // The length is passed because the data holds zero bytes, and without it the array would
        // stop at the first one.
        const QByteArray damaged("\x01\x00\x00\x00\xFF\xFF\xFF\x7F\x01", 9);
        WriteText(index, damaged);
        h.autoSave.m_importAddToDB = 1;
        h.autoSave.m_aAddDBPathFile = index;
        // Both text files exist in either round, but only the first one or two are chosen. That is
        // why b.mvd is expected just in the second round.
        h.Run(inputs.mid(0, files), 8);
        const QString outA = h.File(QStringLiteral("a.mvd"));
        const QString outB = h.File(QStringLiteral("b.mvd"));
        // The index is named once, before why.
        const QString why = QStringLiteral("The file ends before its data does (cut short or "
                                           "damaged).");
        // All places are filled by one arg() call, which does a single pass, so a path that
        // happened to hold a percent sign and a digit would not be filled in again.
        const QString expected =
            files == 1
                ? QStringLiteral("Conversion done\n\n%1 was written, but not added to the chart "
                                 "file index %2: %3")
                      .arg(outA, index, why)
                : QStringLiteral("Conversion done: 2 files converted.\n\nThese files were "
                                 "written, but not added to the chart file index %1: %2\n%3\n%4")
                      .arg(index, why, outA, outB);
        // A single message tells both that the conversion worked and that the index was not
        // extended. A separate error message would make the list longer and fail the check.
        EXPECT_EQ(h.Messages(), QStringList{expected});
        EXPECT_TRUE(ReadChart(outA).ok);
        EXPECT_EQ(ReadChart(outB).ok, files == 2);
        QFile kept(index);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        // The index must come through byte for byte, so the failed update may not truncate or
        // rewrite it.
        EXPECT_EQ(kept.readAll(), damaged);
        EXPECT_EQ(h.busy.load(), 0);
    }
}

TEST(ImportConvertTest, ATextFileWithAHeaderLineImportsAndOneWithoutSoundingsNamesItsLine) {
    Harness h;
    // 288 soundings under the line of column names that spreadsheets write.
    QByteArray withHeader("lat,lon,depth\r\n");
    // Positions step by 0.0001 degrees in both directions, so no point repeats another's position.
    // The expected count is the full 288: the line of names is skipped and no sounding is lost
    // with it.
    for (int i = 0; i < 288; ++i)
        withHeader += QByteArray::number(58.1 + i * 0.0001, 'f', 6) + ',' +
                      QByteArray::number(12.1 + i * 0.0001, 'f', 6) + ",3.5\r\n";
    const QString csv = h.File(QStringLiteral("survey.csv"));
    WriteText(csv, withHeader);
    h.Run({csv}, 9);
    EXPECT_EQ(ReadChart(h.File(QStringLiteral("survey.mvd"))).records.size(), 288u);
    EXPECT_EQ(h.Messages(), QStringList{QStringLiteral("Conversion done")});

    // No line to read: the line the reader stopped at, with the layout it expects.
    struct Case {
        const char* text;
        int line;
        const char* shown;
    };
    const Case cases[] = {
        {"lat;lon;depth\n58,1;12,1;3,5\n", 2, "58,1;12,1;3,5"},
        {"lat,lon,depth\n58.1;12.1;3.5\n", 2, "58.1;12.1;3.5"},
        {"lat;lon;depth\n61,097736;14,596536;1,03\n61,097737;14,596537;1,04\n", 2,
         "61,097736;14,596536;1,03"},
        {"name,lat,lon,depth\nbuoy,58,12,3.5\n", 2, "buoy,58,12,3.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Harness one;
        const QString path = one.File(QStringLiteral("points.csv"));
        WriteText(path, c.text);
        one.Run({path}, 9);
        EXPECT_EQ(one.Messages(),
                  QStringList{QStringLiteral("No data found in file: \n%1\nLine %2 could not be "
                                             "read (the latitude is not a number with a decimal "
                                             "point): %3\nEach line should hold "
                                             "latitude,longitude,depth separated by commas, in "
                                             "decimal degrees and metres with a decimal point, "
                                             "such as 58.249,11.948,2.0; semicolons and decimal "
                                             "commas (58,249;11,948;2,0) are not read. A first "
                                             "line may name the columns (latitude, longitude and "
                                             "depth, or y, x and z) in any order.")
                                  .arg(path)
                                  .arg(c.line)
                                  .arg(QLatin1String(c.shown))});
        // With no sounding read, no empty chart is left behind.
        EXPECT_FALSE(QFile::exists(one.File(QStringLiteral("points.mvd"))));
    }
}

TEST(ImportConvertTest, TideTableCorrectsALogFromItsConfirmedStart) {
    // The start time expected below is a UTC value, so the time zone is fixed for the test. tzset
    // makes the C library take up the changed variable, and the guard's lifetime covers the whole
    // test.
    testsupport::EnvGuard tz("TZ", "UTC");
    tzset();
    Harness h;
    synthetic::SurveyOptions survey = SmallSurvey();
    survey.count = 120;
    const QString log = h.File(QStringLiteral("tide.log"));
    ASSERT_TRUE(synthetic::WriteNmeaLog(log, survey));
    const QString table = h.File(QStringLiteral("tide.csv"));
    QByteArray text = "Tide levels\n";
    // Hourly levels from 6 to 12 surround the time of the log, and as they are all 0.50 the level
    // is the same wherever between two rows a fix falls.
    for (int hour = 6; hour <= 12; ++hour)
        text += QByteArray("2023,6,15,") + QByteArray::number(hour) + ",0,0.50\n";
    WriteText(table, text);
    h.askTide = true;
    h.tideScript = [&](CTideCorr& tide) {
        tide.m_mode = 2;
        tide.m_dataFilePath = table;
        tide.m_useTC2Offset = 1;
        tide.m_correction2Offset = 0.25;
    };
    int64_t confirmed = 0;
    // Notes the time the command proposes and accepts it by returning true. Returning false is how
    // the user's cancel is played further down.
    h.startTimeScript = [&](CAbsTime& times) {
        confirmed = times.m_dateValue;
        return true;
    };
    h.Run({log}, 11);
    std::vector<synthetic::Sounding> fixes;
    // Generates the log a second time from the same options, only to get its list of fixes.
    synthetic::NmeaLog(survey, &fixes);
    ASSERT_FALSE(fixes.empty());
    // 1686816000 is 08:00 UTC on 15 June 2023, the date in the table. The fix's time is in
    // milliseconds and is cut to whole seconds before it is added.
    EXPECT_EQ(confirmed, 1686816000 + fixes.front().timeMs / 1000); // its first fix, that day
    const auto chart = ReadChart(h.File(QStringLiteral("tide.mvd")));
    ASSERT_TRUE(chart.ok);
    EXPECT_EQ(chart.header.tideMode, 2);
    // The header carries the offset the user entered, not the level of 0.50 taken from the table.
    EXPECT_FLOAT_EQ(chart.header.tideValue, 0.25f);
    const synthetic::SyntheticLake lake = synthetic::LakeFor(survey);
    ASSERT_GT(chart.records.size(), 20);
    // The table's 0.50 m and the offset of 0.25 m both come off, so 3.00 m in the lake becomes
    // 2.25 m in the chart.
    for (const CBvData& p : chart.records)
        ASSERT_NEAR(p.depth, lake.DepthAt(p.lat, p.lon) - 0.75, kResolution);

    // Cancelling the start time aborts the file.
    Harness cancelled;
    cancelled.askTide = true;
    // The copied script still refers to the table path of this test, which outlives both
    // harnesses' runs.
    cancelled.tideScript = h.tideScript;
    cancelled.startTimeScript = [](CAbsTime&) { return false; };
    // The chart of the first run has to go, or the check at the end would find that one. It would
    // also leave an existing output in the second run's way.
    QFile::remove(h.File(QStringLiteral("tide.mvd")));
    cancelled.Run({log}, 11);
    EXPECT_EQ(cancelled.Messages(),
              QStringList{QStringLiteral("Import with tide correction aborted.")});
    EXPECT_FALSE(QFile::exists(h.File(QStringLiteral("tide.mvd"))));
}

TEST(ImportConvertTest, ASingleUntimedFileAsksForCorrectionsAndForTheAssumedInterval) {
    Harness h;
    const QString txt = h.File(QStringLiteral("line.txt"));
    // Three points 0.0001 degrees of latitude apart and without any times, so a latency can be
    // applied only once an interval is assumed.
    WriteText(txt, "58.100000,12.100000,3.0\n58.100100,12.100000,3.0\n58.100200,12.100000,3.0\n");
    h.importSettings.m_impXYTL = 1;
    h.genSet.m_latency = 500;
    // Answers are used up in the order they are queued, so this order must follow that of the
    // questions.
    h.prompts.QueueAnswer(platform::IDYES); // apply corrections
    h.prompts.QueueAnswer(platform::IDYES); // assume 1 s between points
    h.Run({txt}, 8);
    const QStringList messages = h.Messages();
    ASSERT_EQ(messages.size(), 3);
    EXPECT_EQ(messages[0], QStringLiteral("Do you want to apply\nX/Y/Z/Tilt/Latency corrections?"));
    EXPECT_TRUE(messages[1].startsWith(QStringLiteral("The data does not include timing")));
    EXPECT_EQ(messages[2], QStringLiteral("Conversion done"));
    const auto chart = ReadChart(h.File(QStringLiteral("line.mvd")));
    ASSERT_TRUE(chart.ok);
    ASSERT_EQ(chart.records.size(), 3);
    // With 1 s between points, a latency of 500 ms is half a segment: 58.1 - 0.0001 / 2 =
    // 58.09995.
    EXPECT_NEAR(chart.records[0].lat, 58.1 - 0.00005, 1e-9); // back by half of its segment
    EXPECT_EQ(chart.header.correctionsFlag, 1);
    EXPECT_EQ(chart.header.latency, 500);
}

TEST(ImportConvertTest, AnExistingChartDataFileIsReplacedOnlyWhenTheUserSaysSo) {
    // track.gpx and then track.log of one folder both make track.mvd; the first may have been
    // edited since it was made.
    struct Case {
        const char* name;
        bool together; // both files chosen at once, else one import after the other
        int answer;    // to the question
        bool replaced;
    };
    // The first file is the same in all four cases, so the kept chart is known to hold its two
    // points, whichever way the files were chosen.
    const Case cases[] = {
        {"one after the other, No", false, platform::IDNO, false},
        {"one after the other, Yes", false, platform::IDYES, true},
        {"both at once, No", true, platform::IDNO, false},
        {"both at once, Yes", true, platform::IDYES, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        const QString gpx = h.File(QStringLiteral("track.gpx"));
        const QString log = h.File(QStringLiteral("track.log"));
        const QString out = h.File(QStringLiteral("track.mvd"));
        WriteText(gpx, "<gpx>\n<trk><trkseg>\n"
                       "<trkpt lat=\"57.1\" lon=\"11.1\"><h:depth>2</h:depth></trkpt>\n"
                       "<trkpt lat=\"57.2\" lon=\"11.2\"><h:depth>2</h:depth></trkpt>\n"
                       "</trkseg></trk>\n</gpx>\n");
        ASSERT_TRUE(synthetic::WriteNmeaLog(log, SmallSurvey()));
        // Chosen together, the second file meets an output that this same command wrote a moment
        // earlier, and the question has to come up just as it does for an older file.
        if (c.together) {
            h.prompts.QueueAnswer(c.answer);
            h.Run({gpx, log}, 7);
        } else {
            h.Run({gpx}, 7);
            ASSERT_TRUE(QFileInfo::exists(out));
            // Queued after the first import, which finds no chart in its way and needs no answer.
            h.prompts.QueueAnswer(c.answer);
            h.Run({log}, 11);
        }
        const auto chart = ReadChart(out);
        ASSERT_TRUE(chart.ok);
        // The question names the file; a No says which import was left out.
        const QStringList messages = h.Messages();
        // indexOf gives -1 when the question was not asked, which the next check turns into a
        // failure. The same index is then used in the harness's list of prompts, so both lists
        // must run in the same order.
        const qsizetype asked = messages.indexOf(
            QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(out));
        ASSERT_GE(asked, 0) << messages.join(QStringLiteral(" | ")).toStdString();
        // Enter keeps the file: No is the question's default.
        EXPECT_TRUE(h.prompts.Messages()[static_cast<size_t>(asked)].type &
                    platform::MB_DEFBUTTON2);
        // The number of records shows which file the chart came from: exactly 2 from the .gpx,
        // more from the log.
        if (c.replaced) {
            EXPECT_GT(chart.records.size(), 2u);
            EXPECT_TRUE(messages.back().startsWith(QStringLiteral("Conversion done")))
                << messages.back().toStdString();
        } else {
            ASSERT_EQ(chart.records.size(), 2u);
            EXPECT_DOUBLE_EQ(chart.records[1].lat, 57.2);
            // Makes sure a message follows the question before it is indexed.
            ASSERT_GT(messages.size(), asked + 1);
            EXPECT_EQ(
                messages[asked + 1],
                QStringLiteral("track.log was not imported: %1 was kept as it was.").arg(out));
        }
    }
}

// An output a window holds (an editor tab, the chart window) would come back as that window's
// old copy at its next save: it is left alone, said once naming the window, before any question
// (corrections, "Replace file?") and before anything is written; the other files go on.
TEST(ImportConvertTest, AnOutputAWindowHoldsIsLeftAloneBeforeAnythingIsAsked) {
    for (const bool several : {false, true}) {
        SCOPED_TRACE(several ? "with another file" : "alone");
        Harness h;
        const QString held = h.File(QStringLiteral("line.txt"));
        const QString other = h.File(QStringLiteral("other.txt"));
        const QString out = h.File(QStringLiteral("line.mvd"));
        WriteText(held, "58.100000,12.100000,3.0\n58.100100,12.100000,3.0\n");
        // Makes the chart that the second harness will find in place.
        h.Run({held}, 8);
        ASSERT_TRUE(QFileInfo::exists(out));
        QFile file(out);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();

        // A second harness gives clean messages and settings, while the files it is run on stay in
        // the first one's folder.
        Harness again;
        // Other positions and three points instead of two, so the chart's bytes would differ if it
        // were written again.
        WriteText(held, "58.200000,12.200000,4.0\n58.200100,12.200000,4.0\n"
                        "58.200200,12.200000,4.0\n");
        WriteText(other, "58.300000,12.300000,5.0\n58.300100,12.300000,5.0\n");
        again.importSettings.m_impXYTL = 1; // would ask for corrections
        // Answers with the title of the window that holds a file, or with an empty string when
        // none does. Only the one output is held.
        again.holder = [&](const QString& path) {
            return path == out ? QStringLiteral("Edit: line.mvd") : QString();
        };
        // Yes is ready for any question that might come up. If the command did ask, it would be
        // told to replace the chart, and the comparison of bytes would show it.
        for (int i = 0; i < 4; ++i) again.prompts.QueueAnswer(platform::IDYES);
        again.Run(several ? QStringList{held, other} : QStringList{held}, 8);

        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before);
        file.close();
        const QStringList messages = again.Messages();
        ASSERT_FALSE(messages.isEmpty());
        // It has to be the very first message, which proves that no question came before it.
        EXPECT_EQ(messages[0], QStringLiteral("%1 is open in the window \"Edit: line.mvd\", and "
                                              "replacing it would lose what that window holds.\n"
                                              "Nothing was imported into it. Close the file in "
                                              "that window, or open another file there, first.")
                                   .arg(out));
        EXPECT_FALSE(messages.contains(
            QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(out)));
        // The other file is converted as usual, two points, although the first was left alone.
        if (several) {
            EXPECT_EQ(ReadChart(h.File(QStringLiteral("other.mvd"))).records.size(), 2u);
        } else {
            // Alone, the refusal is all that is said, without a closing message.
            EXPECT_EQ(messages.size(), 1);
            EXPECT_EQ(again.repaints, 0); // the command ended before it started its work
        }
    }
}

TEST(ImportConvertTest, LargeRecordingsShowTheirProgressWithinEachFileAndKeepTheWindowDrawn) {
    // Two recordings of about 4 MB each: the bar moves while each is read, the first file's
    // share below half and the second's above, and the window is drawn meanwhile, a few times
    // a second (here each drawing takes 50 ms of the clock), while the command is busy.
    Harness h;
    synthetic::SurveyOptions survey = SmallSurvey();
    survey.count = 2000;
    survey.samples = 2000;
    survey.lowBeam = false;
    QStringList dats;
    for (const QString& name : {QStringLiteral("R00001"), QStringLiteral("R00002")}) {
        ASSERT_TRUE(synthetic::WriteRecording(h.Folder(), name, survey));
        dats << h.File(name + QStringLiteral(".DAT"));
    }
    std::vector<int> busyWhenDrawn;
    // Drawn also after the first file was read and written, before the bar moved past it.
    bool drawnAfterFirstWritten = false;
    // Runs at each drawing in the middle of the command, so it sees the busy count and the bar as
    // they are then. Moving the clock on is what lets further drawings fall due, as the last part
    // with a still clock shows.
    h.drawnScript = [&h, &busyWhenDrawn, &drawnAfterFirstWritten] {
        busyWhenDrawn.push_back(h.busy.load());
        // The bar below 50 together with the first chart on disk catches the moment between
        // writing that chart and moving on to the second file.
        if (h.progress.back() < 50 && QFileInfo::exists(h.File(QStringLiteral("R00001.mvd"))))
            drawnAfterFirstWritten = true;
        h.clock.Advance(50);
    };
    h.Run(dats, 1);

    EXPECT_EQ(h.Messages(), QStringList{QStringLiteral("Conversion done: 2 files converted.")});
    ASSERT_GE(h.progress.size(), 4u);
    EXPECT_EQ(h.progress.front(), 0);
    // The bar runs to the end, and is emptied once the command has ended.
    EXPECT_EQ(h.progress.back(), 0);
    // The final zero is taken off first, because the check for rising values would fail on it.
    // What is left has to run from 0 to 100 without a step back.
    h.progress.pop_back();
    EXPECT_EQ(h.progress.back(), 100);
    EXPECT_TRUE(std::is_sorted(h.progress.begin(), h.progress.end()));
    int inFirst = 0, inSecond = 0;
    for (int p : h.progress) {
        // Each comparison adds 1 or 0. The value 50 is the border between the files and is counted
        // for neither.
        inFirst += p > 0 && p < 50;
        inSecond += p > 50 && p < 100;
    }
    EXPECT_GE(inFirst, 5);
    EXPECT_GE(inSecond, 5);
    // Drawn within each file, each time with the progress shown so far.
    int drawnInFirst = 0, drawnInSecond = 0;
    // These are the bar's values at the moment of each drawing. Here 50 belongs to the second
    // file, as the first file's share is finished by then.
    for (int p : h.drawn) {
        drawnInFirst += p >= 0 && p < 50;
        drawnInSecond += p >= 50 && p < 100;
    }
    EXPECT_GE(drawnInFirst, 5);
    EXPECT_GE(drawnInSecond, 5);
    EXPECT_TRUE(drawnAfterFirstWritten);
    // The count must have been exactly 1 at all drawings, neither released early nor raised twice.
    EXPECT_EQ(std::count(busyWhenDrawn.begin(), busyWhenDrawn.end(), 1),
              static_cast<std::ptrdiff_t>(busyWhenDrawn.size()));
    for (const QString& name : {QStringLiteral("R00001.mvd"), QStringLiteral("R00002.mvd")})
        EXPECT_GT(ReadChart(h.File(name)).records.size(), 500) << name.toStdString();

    // With the clock standing still the window is drawn once, not at every step of the read.
    Harness still;
    // The same large survey is used again, so the read has many steps at which a drawing could
    // happen. Without a drawnScript nothing here moves the clock.
    ASSERT_TRUE(synthetic::WriteRecording(still.Folder(), QStringLiteral("R00003"), survey));
    still.Run({still.File(QStringLiteral("R00003.DAT"))}, 1);
    EXPECT_EQ(still.drawn.size(), 1u);
    EXPECT_EQ(still.Messages(), QStringList{QStringLiteral("Conversion done")});
}
