// What files and peers read keeps its own format whatever the interface language: every export,
// chart data file, index and profile value written with the German interface (its translation
// installed and its locale the program's) is byte for byte the one written with the English.
#include "app/chart_data_file.h"
#include "app/chart_index.h"
#include "app/ui_language.h"
#include "acquire/nmea_com_set.h"
#include "engine/contour_line_set.h"
#include "engine/coordinates.h"
#include "export/base_map_export.h"
#include "export/contour_export.h"
#include "export/map_image_calibration.h"
#include "export/polish_mp.h"
#include "layers/bkg_map.h"
#include "platform/archive.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "platform/ui_text.h"
#include "waypoints/gpx_waypoints.h"
#include "waypoints/waypoint_exchange.h"
#include "waypoints/waypoints.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <map>
#include <string>
#include <unistd.h>

namespace {

// Turns an offset from the fixed origin 58, 12 into a position, so the shapes below can be laid
// out in plain local coordinates.
CKvrData ExportAt(double x, double y, double depth = 0.0) {
    CKvrData p;
    coords::LocalToLatLon(58.0, 12.0, x, y, 0, &p.lat, &p.lon);
    p.depth = depth;
    return p;
}

//! Two contour lines and a shore loop, a little apart, with fractional depths (a decimal point
//! in any text file).
struct Survey {
    CContourLineSet set;
    CKvrDataArray labels;
    basemap::ShoreLines shore;
    // Both contour lines lie end to end in set.points, ten points in all, and pointCounts {5, 5}
    // tells where one stops. The level codes are 0 and 2. Each label sits on its line's last
    // point, as 7.5 * 4 = 30, with depths 2.5 and 3.5.
    Survey() {
        for (int line = 0; line < 2; ++line) {
            for (int k = 0; k < 5; ++k) set.points.Add(ExportAt(7.5 * k, 120.0 * line));
            set.pointCounts.Add(5);
            set.levelCodes.Add(2 * line);
            labels.Add(ExportAt(30.0, 120.0 * line, 2.5 + line));
        }
        // The fourth corner repeats the first, which closes the loop.
        CKvrDataArray loop;
        for (const auto& [x, y] : {std::pair{0.0, 0.0}, {400.0, 0.0}, {400.0, 300.0}, {0.0, 0.0}})
            loop.Add(ExportAt(x, y));
        loop[0].quality = 1003;
        shore.Add(loop);
        CKvrDataArray line;
        for (int k = 0; k < 4; ++k) line.Add(ExportAt(50.0 * k, 500.0 + 3.3 * k));
        line[0].quality = 1001;
        shore.Add(line);
    }
};

// Runs `write` on a storing archive over a newly emptied file. If the file can't be opened, the
// ASSERT returns before `write` is called. The inner block ends the archive before the descriptor
// is closed, so it never outlives the file it writes to.
void Archived(const QString& path, const std::function<void(CArchive&)>& write) {
    const int fd = ::open(path.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path.toStdString();
    {
        CArchive ar(fd, CArchive::store);
        write(ar);
        ar.Close();
    }
    ::close(fd);
}

// One row of the table. `write` must put its output directly into `folder`, because Files doesn't
// look into subfolders.
struct Writer {
    const char* name;
    std::function<void(const Survey&, const QString& folder)> write;
};

// The table is built once, at the first call. Its functions capture nothing and get their survey
// and folder as arguments, so a run leaves no state in them for the next. A new format is covered
// by adding its call here.
const std::vector<Writer>& Writers() {
    static const std::vector<Writer> writers = {
        {"contour ST, labels and GPX",
         [](const Survey& s, const QString& folder) {
             const contourexport::Lines lines{s.set, s.labels, 0, true, 0, 100};
             EXPECT_TRUE(contourexport::WriteStFile(lines, folder + "/c.st", 1234).ok);
             EXPECT_TRUE(contourexport::WriteLabelFile(lines, folder + "/c.swr", 1234, 22).ok);
             EXPECT_TRUE(
                 contourexport::WriteGpxFile(lines, folder + "/c.gpx", 1234, {true, true}).ok);
             // The same lines with only the fourth member switched, written under a second name so
             // that both GPX files stay in the folder for comparison.
             const contourexport::Lines feet{s.set, s.labels, 0, false, 0, 100};
             EXPECT_TRUE(contourexport::WriteGpxFile(feet, folder + "/f.gpx", 1234, {}).ok);
         }},
        {"base map in every format",
         [](const Survey& s, const QString& folder) {
             EXPECT_TRUE(basemap::WriteStFile(s.shore, folder + "/b.st", 1234).ok);
             EXPECT_TRUE(basemap::WriteGpxFile(s.shore, folder + "/b.gpx", 1234).ok);
             EXPECT_TRUE(basemap::WriteKmlFile(s.shore, folder + "/b.kml").ok);
             EXPECT_TRUE(basemap::WritePltFile(s.shore, folder + "/b.plt").ok);
             EXPECT_TRUE(basemap::WriteUsrFile(s.shore, folder + "/b.usr").ok);
             EXPECT_TRUE(basemap::WriteDxfFile(s.shore, folder + "/b.dxf").ok);
             EXPECT_TRUE(basemap::WriteShapefile(s.shore, folder + "/b.shp").ok);
             // The MP writer takes map objects rather than shore lines, so they are built first.
             const CKvrDataArray objects =
                 basemap::BuildMapObjects(s.shore, basemap::MapOptions{1, 1});
             EXPECT_TRUE(polishmp::WritePolishMp(objects, {}, folder + "/b.mp", true));
         }},
        {"map image calibrations",
         [](const Survey& s, const QString& folder) {
             mapcalib::Calibration c;
             c.topLeft = s.shore.points[0];
             c.bottomRight = s.shore.points[2];
             c.width = 640;
             c.height = 480;
             c.pixelsPerMetre = 2;
             c.name = QStringLiteral("Lake");
             // Only the path of lake.png goes into the calibration; this function makes no such
             // image.
             c.imagePath = folder + "/lake.png";
             for (int kind : {mapcalib::kFugawi, mapcalib::kOziExplorer, mapcalib::kKml})
                 EXPECT_TRUE(mapcalib::WriteMapImageCalibration(kind, c)) << kind;
         }},
        {"waypoints",
         [](const Survey& s, const QString& folder) {
             const QStringList lines = {QStringLiteral("Reef, 58.000000, 12.000000, 4.25, 1, 3, 7"),
                                        QStringLiteral("Pier, 58.001000, 12.002000, 0.50, 0, 3, 0")};
             CKvrDataArray positions;
             // Parsed from the same lines, so each position keeps the index of its waypoint.
             for (const QString& line : lines) positions.Add(CWaypoints::ParseLine(line));
             // WriteFile takes its clock as an argument, so the time is fixed here, apart from the
             // system clock the test replaces.
             platform::ManualClock clock;
             clock.SetNow(1700000000);
             Archived(folder + "/w.gpx",
                      [&](CArchive& ar) { gpxwpt::WriteFile(ar, lines, positions, clock); });
             Archived(folder + "/w.kwp", [&](CArchive& ar) { wptio::WriteKwpFile(ar, lines); });
             (void)s;
         }},
        {"chart data file and index",
         [](const Survey& s, const QString& folder) {
             EXPECT_TRUE(WriteLineFile(folder + "/line.mvd", s.set.points));
             CDataBase index;
             index.m_activePath = folder + "/lake.mvi";
             index.m_activePaths = {folder + "/line.mvd"};
             CKvrData extent = s.shore.points[0];
             extent.aux1 = 400;
             index.m_activeExtents.Add(extent);
             EXPECT_TRUE(index.WriteActiveIndexFile());
         }},
        {"profile values",
         [](const Survey&, const QString& folder) {
             platform::Profile profile(folder + "/profile.ini");
             CBkgMap map;
             map.m_layerName = QStringLiteral("Default");
             map.LoadSaveSettings(profile, false);
             CNMEAComSet links;
             links.SaveSettings(profile);
             // Has to follow both saves, so that the file is complete on disk when Files reads it.
             profile.Flush();
         }},
    };
    return writers;
}

//! Every file a writer made in the folder, by name.
std::map<QString, QByteArray> Files(const QString& folder) {
    std::map<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        QFile file(QDir(folder).filePath(name));
        // A file that can't be opened fails the test but still gets an entry, with empty contents.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        files[name] = file.readAll();
    }
    return files;
}

//! What the writer writes into the folder (emptied first) with the interface in `language`;
//! the same folder for both languages, as file names and paths go into some files.
std::map<QString, QByteArray> WrittenIn(uilang::LangId language, const Writer& writer,
                                        const QString& folder) {
    // Without this, a file that only the English run wrote would still be there after the German
    // one and count as its output.
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        QFile::remove(QDir(folder).filePath(name));
    // Stays in scope until the files have been written and read back, so the whole run happens
    // under this language.
    CUILanguage interface(QStringLiteral(MAREVO_BUILD_DIR "/"));
    interface.SetCurrentLanguage(language);
    // An ASSERT can't be used in a function that returns a value, so a failure here is recorded
    // and the writer still runs.
    EXPECT_TRUE(interface.TryLanguage());
    writer.write(Survey(), folder);
    return Files(folder);
}

//! Where two files first differ, for the failure message.
std::string FirstDifference(const QByteArray& a, const QByteArray& b) {
    // If one file is the start of the other, the count stops at the shorter one's end and its
    // excerpt is empty. For "2,5" against "2.5" the message gives byte 1, with ",5" and ".5".
    qsizetype at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    return "at byte " + std::to_string(at) + ": \"" + a.mid(at, 40).toStdString() +
           "\" against \"" + b.mid(at, 40).toStdString() + "\"";
}

TEST(ExportLanguage, FilesWrittenInGermanAreTheEnglishOnesByteForByte) {
    {
        // The German interface is really in place while the files are written.
        CUILanguage german(QStringLiteral(MAREVO_BUILD_DIR "/"));
        // Were the translation or the locale not in effect, both runs would write English files
        // and the comparison would pass without testing anything. The block ends this interface
        // before the real runs begin.
        german.SetCurrentLanguage(0x407);
        ASSERT_TRUE(german.TryLanguage());
        ASSERT_NE(uilang::Text("Depth"), QStringLiteral("Depth"));
        ASSERT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
    }
    // Chart data files carry the time they were written: both languages write at one time,
    // so that a second passing between them is no difference.
    platform::ManualClock fixed;
    fixed.SetNow(1686816000);
    platform::Clock::SetSystem(&fixed);
    // Puts the real clock back even when an ASSERT leaves the test early. It is declared after
    // `fixed`, so it is destroyed first and the system clock never points to a dead object.
    struct RealClockAgain {
        ~RealClockAgain() { platform::Clock::SetSystem(nullptr); }
    } realClockAgain;
    for (const Writer& writer : Writers()) {
        SCOPED_TRACE(writer.name);
        testsupport::TempDir dir;
        const auto english = WrittenIn(uilang::kBuiltInLanguage, writer, dir.path());
        const auto german = WrittenIn(0x407, writer, dir.path());
        // Two empty results would compare as equal, so a writer that makes no file has to fail
        // here.
        ASSERT_FALSE(english.empty());
        // Equal counts, together with finding every English name among the German files below,
        // prove that both runs wrote the same set of names.
        ASSERT_EQ(german.size(), english.size());
        for (const auto& [name, bytes] : english) {
            ASSERT_TRUE(german.count(name)) << name.toStdString();
            // Comparing inside EXPECT_TRUE keeps the message to the short excerpts instead of two
            // whole files, and the loop goes on to report other files that differ.
            EXPECT_TRUE(german.at(name) == bytes)
                << name.toStdString() << " differs " << FirstDifference(german.at(name), bytes);
        }
    }
}

} // namespace
