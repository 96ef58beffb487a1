// The contour export's files: ST track of the long lines, SWR label routes, GPX text; refusals
// before any file exists, failures named, UTF-8 and escaping, and the readers of other programs.
#include "export/contour_export.h"

#include "engine/coordinates.h"
#include "export/st_track_layout.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "support/byte_helpers.h"
#include "support/temp_dir.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using testsupport::Bytes;
using testsupport::FileBytes;

namespace {

// Reads two bytes as a big-endian number, high byte first: bytes 0x01 0x31 give 305. Both go
// through at(), so an offset beyond the end of a short file is caught and not read as stray
// memory.
uint16_t Be16(const Bytes& b, std::size_t at) {
    return static_cast<uint16_t>((b.at(at) << 8) | b.at(at + 1));
}

//! Lines of the given point counts, line i at depth (i + 1) and level code 2i, each a short
//! run of points a few metres apart, the lines 100 m apart.
struct Traced {
    CContourLineSet set;
    CKvrDataArray labels;
    // Points of the lines go one after another into a single flat array, and pointCounts tells
    // where each line ends. Each count must be at least 1, because the label copies the point
    // added last.
    explicit Traced(const std::vector<int>& counts, double baseDepth = 1.0) {
        for (std::size_t i = 0; i < counts.size(); ++i) {
            for (int k = 0; k < counts[i]; ++k) {
                CKvrData p;
                coords::LocalToLatLon(58.0, 11.0, 5.0 * k, 100.0 * static_cast<double>(i), 0,
                                      &p.lat, &p.lon);
                set.points.Add(p);
            }
            set.pointCounts.Add(counts[i]);
            set.levelCodes.Add(static_cast<int>(2 * i));
            // The label takes the position of its line's last point, then gets its own depth. The
            // points are given no depth here, so the depths expected in the tests come from the
            // labels.
            CKvrData label = set.points.back();
            label.depth = baseDepth + static_cast<double>(i);
            labels.Add(label);
        }
    }
    // The two closing numbers are the colour range, 0 to 100, from which the bottom layers work
    // out their values. Layer 0 is the depth layer.
    contourexport::Lines Lines(bool metric = true, int layer = 0) const {
        return {set, labels, layer, metric, 0, 100};
    }
};

// The file is opened without text mode, so the \r\n pairs survive for the comparisons. A file that
// cannot be opened gives an empty string, the same as an empty file.
QString ContourExportText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

//! Runs a program; its standard output, or nothing when it is not installed or failed.
std::optional<QString> ContourExportRunTool(const QString& program, const QStringList& args) {
    if (QStandardPaths::findExecutable(program).isEmpty()) return std::nullopt;
    QProcess p;
    p.start(program, args);
    // waitForFinished is false both when the program never started and when it is still running
    // after 30 seconds. In the second case the QProcess destructor ends it.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << ": " << p.readAllStandardError().toStdString();
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST(ContourExport, FormatsFilterAndLabelPath) {
    using contourexport::Format;
    struct Case {
        const char* path;
        std::optional<Format> format;
    };
    // The ending counts in any case of letters. In the last row the dot belongs to a folder, so
    // the format has to come from the file name and not from the last dot in the whole path.
    for (const Case& c : {Case{"/x/lake.ST", Format::St}, Case{"/x/lake.Gpx", Format::Gpx},
                          Case{"/x/lake.st", Format::St}, Case{"/x/lake.kml", std::nullopt},
                          Case{"/x/lake.usr", std::nullopt}, Case{"/x/lake", std::nullopt},
                          Case{"/x.st/lake", std::nullopt}})
        EXPECT_EQ(contourexport::FormatOfPath(QString::fromLatin1(c.path)), c.format) << c.path;
    platform::ScriptedPrompts prompts;
    EXPECT_EQ(contourexport::FormatOrRefuse(QStringLiteral("a.Gpx"), prompts), Format::Gpx);
    EXPECT_TRUE(prompts.Messages().empty());
    EXPECT_EQ(contourexport::FormatOrRefuse(QStringLiteral("a.kml"), prompts), std::nullopt);
    // ASSERT and not EXPECT, since the next line indexes the first message.
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(prompts.Messages()[0].text, QStringLiteral("File type not supported."));
    // A remembered type outside the known ones, such as 5 or 0, falls back to the first filter,
    // while 2 is kept.
    EXPECT_EQ(contourexport::InitialFilterIndex(5), 1);
    EXPECT_EQ(contourexport::InitialFilterIndex(0), 1);
    EXPECT_EQ(contourexport::InitialFilterIndex(2), 2);
    EXPECT_EQ(contourexport::LabelFilePath(QStringLiteral("/x/lake.st")),
              QStringLiteral("/x/lake.swr"));
}

TEST(ContourExport, FeetAreStoredAsCentimetresButNamedInFeet) {
    testsupport::TempDir dir;
    Traced t({3}, 10.0);
    const auto lines = t.Lines(false);
    // 10 ft x 30.48 = 304.8 cm, rounded to 305. Metric lines store depth x 100, as the 100 and 400
    // in ShortLinesOnlyInGpxAndLabels show.
    EXPECT_EQ(lines.StoredDepth(0), 305);
    ASSERT_TRUE(contourexport::WriteStFile(lines, dir.file("lake.st"), 1).ok);
    const Bytes st = FileBytes(dir.file("lake.st"));
    ASSERT_EQ(st.size(), 131080u);
    // Offsets 72 and 78 are the depth fields of two neighbouring records, six bytes apart. The
    // three points of this line give two such records.
    EXPECT_EQ(Be16(st, 72), 305);
    EXPECT_EQ(Be16(st, 78), 305);
    // The track name is the file's base name with its first letter made a capital. The bytes are
    // read up to the first NUL.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&st[48])), "Lake");

    ASSERT_TRUE(contourexport::WriteLabelFile(lines, dir.file("lake.swr"), 1, 22).ok);
    const Bytes swr = FileBytes(dir.file("lake.swr"));
    // One label takes four records of 36 bytes: an opening record, a route, the label and a
    // closing record. The label is therefore record 2, at byte 72, and the offsets below count
    // from there.
    ASSERT_EQ(swr.size(), 4u * 36);
    EXPECT_EQ(Be16(swr, 72 + 10), 305);
    EXPECT_EQ(swr[72 + 9], 22);
    // Both strings are built with a length of 12, so the NUL padding is compared too. Without the
    // length each would stop after "10". The name keeps the feet while the depth field of the same
    // record holds centimetres.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&swr[72 + 24]), 12),
              std::string("10\0\0\0\0\0\0\0\0\0\0", 12));

    // The first option writes the waypoints, the second gives every line a track of its own. In
    // the name 1/3/10ft stand the line's number, its point count and its value.
    ASSERT_TRUE(contourexport::WriteGpxFile(lines, dir.file("lake.gpx"), 0, {true, true}).ok);
    const QString gpx = ContourExportText(dir.file("lake.gpx"));
    EXPECT_TRUE(gpx.contains(QStringLiteral("\r\n <name>10</name>\r\n</wpt>\r\n")));
    EXPECT_TRUE(gpx.contains(QStringLiteral(" <name>Lake - 1/3/10ft</name>\r\n")));

    // Bottom layers: the value follows the colour range and the level code; no feet.
    Traced b({3, 3, 3});
    // Metric is false here as well, yet the stored value is 20 x 100 = 2000 with no conversion
    // from feet. The label depth of this line, 3, plays no part.
    const auto hardness = b.Lines(false, 1);
    EXPECT_DOUBLE_EQ(hardness.LineValue(2), 20.0); // 0 + 100 / 20 x code 4
    EXPECT_EQ(hardness.StoredDepth(2), 2000);
}

// A route holds at most 12 labels, and its record comes just before theirs. A file has lines / 12
// + 1 routes, rounded down, plus an opening and a closing record: 13 lines give 13 + 2 + 2 = 17
// records. With 24 lines the division comes out even, and a third, empty route follows.
TEST(ContourExport, LabelFileRoutes) {
    struct Case {
        int lines;
        // record index, route number, link, first entry, entries used
        std::vector<std::tuple<int, int, uint16_t, int, int>> routes;
        int records;
    };
    testsupport::TempDir dir;
    for (const Case& c :
         {Case{13, {{1, 1, 0xC00E, 2, 12}, {14, 14, 0xCFFF, 15, 1}}, 17},
          Case{24, {{1, 1, 0xC00E, 2, 12}, {14, 14, 0xC01B, 15, 12}, {27, 27, 0xCFFF, 0, 0}}, 29},
          Case{5, {{1, 1, 0xCFFF, 2, 5}}, 8}}) {
        Traced t(std::vector<int>(static_cast<std::size_t>(c.lines), 3));
        const QString path = dir.file(QStringLiteral("l%1.swr").arg(c.lines));
        ASSERT_TRUE(contourexport::WriteLabelFile(t.Lines(), path, 0x01020304u, 7).ok);
        const Bytes b = FileBytes(path);
        ASSERT_EQ(b.size(), static_cast<std::size_t>(c.records) * 36) << c.lines;
        EXPECT_EQ(b[8], 0x10);
        EXPECT_EQ(b[(c.records - 1) * 36 + 8], 0x91);
        int labels = 0;
        for (int r = 0; r < c.records; ++r) {
            const std::size_t at = static_cast<std::size_t>(r) * 36;
            if (b[at + 8] != 1) continue;
            ++labels;
            // Labels and routes share one numbering, equal to the record's index in the file. This
            // is what lets a route entry name its label by number.
            EXPECT_EQ(Be16(b, at + 4), r); // numbers run on from the first route
            // The time passed in was 0x01020304, and its upper half is stored first.
            EXPECT_EQ(Be16(b, at + 12), 0x0102);
        }
        EXPECT_EQ(labels, c.lines);
        for (const auto& [index, number, link, first, used] : c.routes) {
            const std::size_t at = static_cast<std::size_t>(index) * 36;
            EXPECT_EQ(b[at + 8], 0x11) << c.lines << " " << index;
            EXPECT_EQ(Be16(b, at + 4), number);
            // The link is 0xC000 plus the number of the next route: 0xC00E leads to 14 and 0xC01B
            // to 27. The last route has 0xCFFF instead.
            EXPECT_EQ(Be16(b, at + 10), link) << c.lines << " " << index;
            for (int k = 0; k < 12; ++k) {
                // The entries name the labels in order, then comes one 0x8000, then 0xFFFF to the
                // end. With 13 lines the second route reads 15, 0x8000 and ten times 0xFFFF. A
                // full route has no 0x8000, as k never reaches 12, and the empty route begins with
                // it.
                const uint16_t want = k < used ? first + k : k == used ? 0x8000 : 0xFFFF;
                EXPECT_EQ(Be16(b, at + 12 + 2 * k), want) << c.lines << " " << index << " " << k;
            }
        }
    }
}

TEST(ContourExport, ShortLinesOnlyInGpxAndLabels) {
    testsupport::TempDir dir;
    // Lines of fewer than three points are left out of the ST track, here those of 2 and 1 points,
    // but they keep their label and their GPX segment.
    Traced t({3, 2, 1, 4});
    const auto lines = t.Lines();
    ASSERT_TRUE(contourexport::WriteStFile(lines, dir.file("a.st"), 0).ok);
    const Bytes st = FileBytes(dir.file("a.st"));
    EXPECT_EQ(Be16(st, 8), 9); // 3 + 4 points, one pen-up pair
    CArchive ar(st.data(), st.size());
    // The header has to be read first, so that the archive stands at the first record.
    sttrack::ReadHeader(ar);
    std::vector<int16_t> depths;
    // Nine counted points give eight records, since a record holds the step from one point to the
    // next. The first line thus shows 100 twice for its three points, the pen-up pair shows 0, and
    // the last line shows 400 four times.
    for (int i = 0; i < 8; ++i) depths.push_back(sttrack::ReadRecord(ar).depth);
    EXPECT_EQ(depths, (std::vector<int16_t>{100, 100, 0, 0, 400, 400, 400, 400}));

    ASSERT_TRUE(contourexport::WriteLabelFile(lines, dir.file("a.swr"), 0, 22).ok);
    // Four labels, one route, and the opening and closing records make seven.
    EXPECT_EQ(FileBytes(dir.file("a.swr")).size(), 7u * 36);

    ASSERT_TRUE(contourexport::WriteGpxFile(lines, dir.file("a.gpx"), 0, {false, false}).ok);
    const QString gpx = ContourExportText(dir.file("a.gpx"));
    EXPECT_EQ(gpx.count(QStringLiteral("<trkseg>")), 4);
    EXPECT_EQ(gpx.count(QStringLiteral("<trkpt ")), 10);
    EXPECT_EQ(gpx.count(QStringLiteral("<trk>")), 1);
}

TEST(ContourExport, StRefusalsCreateNothing) {
    testsupport::TempDir dir;
    // 19,000 points on 600 lines: C = 20,198.
    std::vector<int> counts(600, 31);
    // 400 lines of 32 points and 200 of 31 make 12,800 + 6,200 = 19,000. The 599 gaps between
    // lines each add a pen-up pair, 1,198 in all, which gives the 20,198 in the message. The
    // points alone would not explain that number.
    for (int i = 0; i < 400; ++i) counts[static_cast<std::size_t>(i)] = 32;
    Traced many(counts);
    ASSERT_EQ(many.set.points.GetSize(), 19000);
    contourexport::Result r = contourexport::WriteStFile(many.Lines(), dir.file("m.st"), 0);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("There are too many points (20198) for an .st file.\r\n"
                                        "Increase the contour spacing and/or clear parts of the "
                                        "map."));
    EXPECT_FALSE(QFileInfo::exists(dir.file("m.st")));

    // No line reaches three points, so nothing would be left for an ST track. The same set is
    // still a valid GPX file.
    Traced shortOnly({2, 1, 2});
    r = contourexport::WriteStFile(shortOnly.Lines(), dir.file("s.st"), 0);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.message.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir.file("s.st")));
    EXPECT_TRUE(
        contourexport::WriteGpxFile(shortOnly.Lines(), dir.file("s.gpx"), 0, {true, false}).ok);

    // A line running 40 km north steps further than a record holds.
    Traced far({3});
    // Moving just the last point leaves the first step at 5 m, so it is the second step that goes
    // beyond the limit.
    coords::LocalToLatLon(58, 11, 0, 40000, 0, &far.set.points[2].lat, &far.set.points[2].lon);
    r = contourexport::WriteStFile(far.Lines(), dir.file("f.st"), 0);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QStringLiteral("32767")));
    EXPECT_FALSE(QFileInfo::exists(dir.file("f.st")));
}

TEST(ContourExport, GpxText) {
    testsupport::TempDir dir;
    Traced t({2, 1});
    // The ampersand tests the XML escaping and the å the UTF-8 encoding, because the track name is
    // made from the file name.
    const QString path = dir.file(QStringLiteral("lake & co \u00e5.gpx"));
    ASSERT_TRUE(contourexport::WriteGpxFile(t.Lines(), path, 1700000000, {true, false}).ok);
    const QString gpx = ContourExportText(path);
    const QString head =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<gpx xmlns=\"http://www."
                       "topografix.com/GPX/1/1\" version=\"1.1\" creator=\"Marevo\" ");
    EXPECT_TRUE(gpx.startsWith(head));
    const CKvrData& p1 = t.set.points[1];
    const CKvrData& p2 = t.set.points[2];
    // Head and tail are compared exactly, line ends included; what stands between them, the rest
    // of the gpx tag, is left open. The placeholders repeat because a label has the same position
    // as its line's last point.
    const QString tail =
        QStringLiteral(
            "<metadata>\r\n<time>2023-11-14T22:13:20Z</time>\r\n<bounds minlat=\"58.00000000\" "
            "minlon=\"11.00000000\" maxlat=\"%1\" maxlon=\"%2\"/>\r\n</metadata>\r\n"
            "<wpt lat=\"%3\" lon=\"%2\">\r\n <name>1</name>\r\n</wpt>\r\n"
            "<wpt lat=\"%1\" lon=\"11.00000000\">\r\n <name>2</name>\r\n</wpt>\r\n"
            "<trk>\r\n <name>Marevo Contours - Lake &amp; co \u00e5</name>\r\n"
            " <trkseg>\r\n  <trkpt lat=\"58.00000000\" lon=\"11.00000000\">\r\n  </trkpt>\r\n"
            "  <trkpt lat=\"%3\" lon=\"%2\">\r\n  </trkpt>\r\n </trkseg>\r\n"
            " <trkseg>\r\n  <trkpt lat=\"%1\" lon=\"11.00000000\">\r\n  </trkpt>\r\n"
            " </trkseg>\r\n</trk>\r\n</gpx>\r\n")
            .arg(QString::asprintf("%11.8f", p2.lat), QString::asprintf("%11.8f", p1.lon),
                 QString::asprintf("%11.8f", p1.lat));
    EXPECT_TRUE(gpx.endsWith(tail)) << gpx.toStdString();
    const Bytes bytes = FileBytes(path);
    // ContourExportText has already decoded the file, so the encoding is checked on the raw bytes:
    // å must be the pair C3 A5.
    const QByteArray raw(reinterpret_cast<const char*>(bytes.data()),
                         static_cast<qsizetype>(bytes.size()));
    EXPECT_TRUE(raw.contains("co \xC3\xA5</name>")); // UTF-8

    // One track per line, and the bottom layers' names.
    ASSERT_TRUE(contourexport::WriteGpxFile(t.Lines(true), path, 0, {false, true}).ok);
    EXPECT_TRUE(ContourExportText(path).contains(
        QStringLiteral("<trk>\r\n <name>Lake &amp; co \u00e5 - 2/1/2m</name>\r\n <trkseg>")));
    EXPECT_EQ(ContourExportText(path).count(QStringLiteral("<trk>")), 2);
    // On a bottom layer separate tracks share the layer's name, with no file name, number or value
    // in it, hence the count of two.
    ASSERT_TRUE(contourexport::WriteGpxFile(t.Lines(true, 2), path, 0, {false, true}).ok);
    EXPECT_EQ(
        ContourExportText(path).count(QStringLiteral(" <name>Marevo bottom roughness</name>")), 2);
    ASSERT_TRUE(contourexport::WriteGpxFile(t.Lines(true, 1), path, 0, {false, false}).ok);
    EXPECT_EQ(ContourExportText(path).count(QStringLiteral(" <name>Marevo bottom hardness</name>")),
              1);

    // An empty set still makes a well-formed file with the starting bounds.
    Traced none({});
    ASSERT_TRUE(contourexport::WriteGpxFile(none.Lines(), path, 0, {true, false}).ok);
    EXPECT_TRUE(ContourExportText(path).contains(QStringLiteral(
        "<bounds minlat=\"90.00000000\" minlon=\"180.00000000\" maxlat=\"-90.00000000\" "
        "maxlon=\"-180.00000000\"/>")));
}

TEST(ContourExport, OtherProgramsReadTheGpx) {
    testsupport::TempDir dir;
    Traced t({3, 2, 4});
    const QString path = dir.file(QStringLiteral("lake & co \u00e5.gpx"));
    ASSERT_TRUE(contourexport::WriteGpxFile(t.Lines(), path, 1700000000, {true, true}).ok);

    if (auto out =
            ContourExportRunTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path})) {
        // With --noout xmllint prints nothing for a well-formed file. A parse error would make it
        // exit with a failure, which the helper reports.
        EXPECT_TRUE(out->isEmpty());
    }
    if (auto out = ContourExportRunTool(QStringLiteral("ogrinfo"),
                                        {QStringLiteral("-ro"), QStringLiteral("-so"), path,
                                         QStringLiteral("tracks"), QStringLiteral("track_points"),
                                         QStringLiteral("waypoints")})) {
        // Two layers have three features: the tracks, one per line, and the waypoints, one per
        // label. The track points are 3 + 2 + 4 = 9.
        EXPECT_EQ(out->count(QStringLiteral("Feature Count: 3")), 2) << out->toStdString();
        EXPECT_EQ(out->count(QStringLiteral("Feature Count: 9")), 1) << out->toStdString();
    }
    if (auto out = ContourExportRunTool(QStringLiteral("ogrinfo"),
                                        {QStringLiteral("-ro"), QStringLiteral("-q"), path,
                                         QStringLiteral("track_points"), QStringLiteral("-fid"),
                                         QStringLiteral("1")})) {
        const qsizetype at = out->indexOf(QStringLiteral("POINT ("));
        ASSERT_GE(at, 0) << out->toStdString();
        // "POINT (" is seven characters long, and the text up to the closing bracket is longitude,
        // then latitude. Feature ids start at 0, so id 1 is the second point of the first line.
        const QStringList xy = out->mid(at + 7).section(QLatin1Char(')'), 0, 0).split(' ');
        ASSERT_EQ(xy.size(), 2);
        // The file holds eight decimals, so rounding shifts a value by at most half of 1e-8.
        EXPECT_NEAR(xy[0].toDouble(), t.set.points[1].lon, 1e-8);
        EXPECT_NEAR(xy[1].toDouble(), t.set.points[1].lat, 1e-8);
    }
    // gpsbabel: the waypoints, then the track points, each as one row after the heading.
    struct Read {
        const char* kind;
        qsizetype rows;
        double lat;
    };
    // Each row looks for the last item of its kind, so an output cut short would be noticed. The
    // extra 1 is the heading line.
    for (const Read& r :
         {Read{"-w", 1 + 3, t.labels[2].lat}, Read{"-t", 1 + 9, t.set.points[8].lat}}) {
        auto out = ContourExportRunTool(QStringLiteral("gpsbabel"),
                                        {QString::fromLatin1(r.kind), QStringLiteral("-i"),
                                         QStringLiteral("gpx"), QStringLiteral("-f"), path,
                                         QStringLiteral("-o"), QStringLiteral("unicsv"),
                                         QStringLiteral("-F"), QStringLiteral("-")});
        // Both rows use the same program, so if it is missing there is no point in trying the
        // second.
        if (!out) break;
        EXPECT_EQ(out->split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), r.rows)
            << out->toStdString();
        EXPECT_TRUE(out->contains(QString::asprintf("%.6f", r.lat))) << out->toStdString();
    }
}

TEST(ContourExport, ExportAsksReportsAndNamesFailures) {
    testsupport::TempDir dir;
    Traced t({3, 3});
    platform::ScriptedPrompts prompts;
    int asked = 0;
    contourexport::Services services{prompts,
                                     [&] {
                                         ++asked;
                                         return contourexport::GpxOptions{true, false};
                                     },
                                     1700000000, 22};

    // The answer must be queued before the call, as Export asks its question while it runs.
    prompts.QueueAnswer(platform::IDYES);
    EXPECT_TRUE(
        contourexport::Export(t.Lines(), dir.file("lake.st"), contourexport::Format::St, services));
    EXPECT_TRUE(QFileInfo::exists(dir.file("lake.swr")));
    // One question and one closing message; writing the label file adds no message of its own.
    ASSERT_EQ(prompts.Messages().size(), 2u);
    EXPECT_EQ(prompts.Messages()[0].caption, QStringLiteral("Create waypoints?"));
    EXPECT_EQ(prompts.Messages()[0].type, platform::MB_YESNO | platform::MB_ICONEXCLAMATION);
    EXPECT_EQ(prompts.Messages()[1].text, QStringLiteral("Iso line extraction done"));

    prompts.QueueAnswer(platform::IDNO);
    EXPECT_TRUE(contourexport::Export(t.Lines(), dir.file("other.st"), contourexport::Format::St,
                                      services));
    EXPECT_FALSE(QFileInfo::exists(dir.file("other.swr")));

    EXPECT_TRUE(contourexport::Export(t.Lines(), dir.file("lake.gpx"), contourexport::Format::Gpx,
                                      services));
    // The options are asked for GPX alone: the two ST exports before this did not raise the count.
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(ContourExportText(dir.file("lake.gpx")).contains(QStringLiteral("<wpt ")));

    // A file that cannot be created is named, and there is no success message.
    const std::size_t before = prompts.Messages().size();
    const QString missing = dir.file(QStringLiteral("no such folder/lake.gpx"));
    EXPECT_FALSE(contourexport::Export(t.Lines(), missing, contourexport::Format::Gpx, services));
    ASSERT_EQ(prompts.Messages().size(), before + 1);
    EXPECT_TRUE(prompts.Messages().back().text.contains(missing));
    EXPECT_FALSE(QFileInfo::exists(missing));

    // A refused ST file writes neither file (the label question comes first, so that both
    // files are settled before either is written).
    Traced shortOnly({2});
    prompts.QueueAnswer(platform::IDYES);
    EXPECT_FALSE(contourexport::Export(shortOnly.Lines(), dir.file("s.st"),
                                       contourexport::Format::St, services));
    // One message came from the missing folder, then the label question and the refusal. The last
    // one not being the question shows that the refusal followed it.
    EXPECT_EQ(prompts.Messages().size(), before + 3);
    EXPECT_NE(prompts.Messages().back().caption, QStringLiteral("Create waypoints?"));
    EXPECT_FALSE(QFileInfo::exists(dir.file("s.st")));
    EXPECT_FALSE(QFileInfo::exists(dir.file("s.swr")));
}

// Ended at a question after its chooser (the GPX options cancelled, the label file beside an ST
// track not replaced), the command leaves the profile's bytes as they were; gone through, it
// remembers the type chosen.
TEST(ContourExport, EndedAtAQuestionTheProfileIsAsItWas) {
    testsupport::TempDir dir;
    platform::Profile profile(dir.file("profile.ini"));
    // The stored type is 1, so a GPX run that saved its choice of 2 before being cancelled would
    // change the bytes.
    profile.WriteProfileInt(platform::kProgramSection, contourexport::kFileTypeKey, 1);
    const Bytes before = FileBytes(dir.file("profile.ini"));
    // The label file must already exist, or the question whether to replace it would not come up.
    // It is empty, as its presence is enough.
    QFile label(dir.file("iso.swr"));
    ASSERT_TRUE(label.open(QIODevice::WriteOnly));
    label.close();
    const Traced traced({4, 4});
    const struct {
        const char* name;
        const char* file;
        int type;
        std::vector<int> answers; // to the label question and the replacing question
        // The row that goes through stands last because it changes the profile, while the rows
        // before it are compared with bytes taken once, ahead of the loop.
        bool goesThrough;
    } rows[] = {
        {"GPX options cancelled", "iso.gpx", 2, {}, false},
        {"label file not replaced", "iso.st", 1, {platform::IDYES, platform::IDNO}, false},
        {"GPX written", "iso.gpx", 2, {}, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Fresh prompts for each row, so that an answer left unused cannot reach the next one.
        platform::ScriptedPrompts prompts;
        prompts.QueuePath(dir.file(row.file));
        prompts.QueueFilterIndex(row.type);
        for (const int answer : row.answers) prompts.QueueAnswer(answer);
        contourexport::CommandServices command{.prompts = prompts,
                                               .profile = profile,
                                               .status = {},
                                               .trace = {},
                                               .askGpxOptions = {}};
        // Stands in for the real tracing and hands the command two ready lines of four points,
        // long enough for an ST track.
        command.trace = [&traced](CContourLineSet& set, CKvrDataArray& labels) {
            set = traced.set;
            labels = traced.labels;
        };
        command.askGpxOptions = [&row]() -> std::optional<contourexport::GpxOptions> {
            // An empty optional is how the options dialog reports that it was cancelled.
            if (!row.goesThrough) return std::nullopt;
            return contourexport::GpxOptions{};
        };
        EXPECT_EQ(contourexport::CreateContourLines(command), row.goesThrough);
        // The default of 0 differs from both file types, so a missing key cannot pass for a
        // remembered choice.
        if (row.goesThrough)
            EXPECT_EQ(profile.GetProfileInt(platform::kProgramSection,
                                            contourexport::kFileTypeKey, 0),
                      row.type);
        else
            EXPECT_EQ(FileBytes(dir.file("profile.ini")), before);
    }
}
