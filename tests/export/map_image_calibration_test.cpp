// The map image's calibration files: their lines and bytes, the hemispheres and the minutes of
// the .map points, the KML's escaping and encoding, and (when installed) GDAL and xmllint
// reading what was written.
#include "export/map_image_calibration.h"

#include "support/file_size_limit.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <optional>

namespace {

// A file that can't be opened reads as empty, which the callers then see as a wrong line count or
// wrong contents.
QByteArray Contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Checks the line ends while splitting. "a\r\nb\r\n" splits into "a\r", "b\r" and an empty piece
// after the last newline; that piece is dropped, and each remaining one must end in \r, which is
// then cut off. A bare \n anywhere therefore fails the test.
QList<QByteArray> LinesOf(const QByteArray& bytes) {
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (QByteArray& line : lines) {
        EXPECT_TRUE(line.endsWith('\r')) << line.constData();
        line.chop(1);
    }
    return lines;
}

// Sets the position only; the other fields keep their defaults.
CKvrData Position(double lat, double lon) {
    CKvrData p;
    p.lat = lat;
    p.lon = lon;
    return p;
}

//! 800 x 600 pixels at 4 pixels per metre, north-west of the corner 57.5 N 11.25 E.
mapcalib::Calibration Sample(const QString& imagePath) {
    mapcalib::Calibration c;
    c.topLeft = Position(57.5, 11.25);
    c.bottomRight = Position(57.49, 11.26);
    c.width = 800;
    c.height = 600;
    // Gives 1 / 4 = 0.25 metres per pixel, the number expected on the .map file's MM1B line.
    c.pixelsPerMetre = 4;
    c.name = QStringLiteral("Lake");
    c.imagePath = imagePath;
    return c;
}

//! Runs a tool; its standard output, or nothing when it is not installed or failed.
std::optional<QString> MapImageCalibrationRunTool(const char* tool, const QStringList& args,
                                                  int* exitCode = nullptr) {
    const QString program = QStandardPaths::findExecutable(QString::fromLatin1(tool));
    // An empty path means that the tool isn't on the search path; callers then skip the check
    // rather than fail.
    if (program.isEmpty()) return std::nullopt;
    QProcess p;
    p.start(program, args);
    // Also false when the program could not be started, so both cases come back as nothing.
    if (!p.waitForFinished(60000)) return std::nullopt;
    // A finished run returns its output whatever its exit code, so a caller that cares about
    // success has to ask for the code.
    if (exitCode) *exitCode = p.exitCode();
    // Error output is appended, so a failing check prints the tool's own complaint.
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

} // namespace

TEST(MapImageCalibration, EachFileHasItsLinesAndTheReferencePointsOfItsPixelGrid) {
    testsupport::TempDir dir;
    const mapcalib::Calibration c = Sample(dir.file("lake.png"));
    for (int kind : {mapcalib::kFugawi, mapcalib::kOziExplorer, mapcalib::kKml})
        ASSERT_TRUE(mapcalib::WriteMapImageCalibration(kind, c)) << kind;

    const QList<QByteArray> jpr = LinesOf(Contents(dir.file("lake.jpr")));
    const QList<QByteArray> map = LinesOf(Contents(dir.file("lake.map")));
    const QList<QByteArray> kml = LinesOf(Contents(dir.file("lake.kml")));
    // These must hold before the fixed line indexes below are used.
    ASSERT_EQ(jpr.size(), mapcalib::kJprLineCount);
    ASSERT_EQ(map.size(), mapcalib::kMapLineCount);
    ASSERT_EQ(kml.size(), mapcalib::kKmlLineCount);

    // Reference points count pixels from 0, so the bottom right corner is 799,599 for an image of
    // 800 x 600.
    EXPECT_EQ(jpr[12], "rp3=57.49000000,11.26000000,799,599");
    EXPECT_EQ(map[47], "MMPXY,3,799,599");
    // The Point lines count pixel x from 1 to the width; y from 0.
    EXPECT_EQ(map[9], "Point01,xy,  1,  0,in, deg,  57, 30.00000000,N,  11, 15.00000000,E, grid,   "
                      ",           ,           ,N");
    // The same corner in the Point lines: x is 799 + 1 = 800 and y stays 599. Latitude 57.49 is 57
    // degrees and 0.49 * 60 = 29.4 minutes.
    EXPECT_TRUE(map[11].startsWith("Point03,xy,  800,  599,in, deg,  57, 29.40000000,N,  11, "))
        << map[11].constData();
    EXPECT_EQ(map[13], "Point05,xy,     ,     ,in, deg,    ,        ,N,    ,        ,W, grid,   "
                       ",           ,           ,N");
    EXPECT_EQ(map[38].left(7), "Point30");
    // The central meridian is the middle of the image, (11.25 + 11.26) / 2 = 11.255.
    EXPECT_EQ(map[39], "Projection Setup,     0.000000000,    11.25500000,            1.00,      "
                       "      0.00,            0.00,,,,,");
    EXPECT_EQ(map[49], "MMPLL,1,  11.25000000,  57.50000000"); // longitude first
    EXPECT_EQ(map[53], "MM1B, 0.25000000");
    // The .map names the image by its full path, while the KML below gives the bare file name.
    EXPECT_EQ(map[2], dir.file("lake.png").toUtf8());
    EXPECT_EQ(kml[6], "        <href>lake.png</href>");
    EXPECT_EQ(kml[10], "        <north>57.50000000</north>");
    EXPECT_EQ(kml[13], "        <west>11.25000000</west>");
}

TEST(MapImageCalibration, FugawiFileIsWrittenByteForByte) {
    testsupport::TempDir dir;
    ASSERT_TRUE(
        mapcalib::WriteMapImageCalibration(mapcalib::kFugawi, Sample(dir.file("lake.png"))));
    // The reference points go clockwise from the top left, latitude before longitude, then pixel x
    // and y. The pp value is the mean longitude of the two corners.
    const QByteArray expected = "vr=1.16\r\n"
                                "pr=Transverse Mercator\r\n"
                                "pp=11.25500000\r\n"
                                "p1=0\r\n"
                                "p2=1\r\n"
                                "p3=0\r\n"
                                "p4=0\r\n"
                                "dm=WGS84\r\n"
                                "nm=Lake\r\n"
                                "it=png\r\n"
                                "rp1=57.50000000,11.25000000,0,0\r\n"
                                "rp2=57.50000000,11.26000000,799,0\r\n"
                                "rp3=57.49000000,11.26000000,799,599\r\n"
                                "rp4=57.49000000,11.25000000,0,599\r\n";
    EXPECT_EQ(Contents(dir.file("lake.jpr")), expected);
}

TEST(MapImageCalibration, HemispheresDegreesAndMinutes) {
    struct Case {
        double value;
        bool latitude;
        int degrees;
        double minutes;
        char hemisphere;
    };
    // Zero counts as S or W, so N and E need a value above zero. Degrees and minutes come from the
    // absolute value: -33.25 is 33 degrees 15 minutes S, not 34 degrees less 45.
    const Case cases[] = {
        {57.75, true, 57, 45.0, 'N'}, {-11.5, false, 11, 30.0, 'W'}, {0.0, true, 0, 0.0, 'S'},
        {0.0, false, 0, 0.0, 'W'},    {-33.25, true, 33, 15.0, 'S'}, {11.1, false, 11, 6.0, 'E'},
    };
    for (const Case& c : cases) {
        const mapcalib::DegreesMinutes d = mapcalib::ToDegreesMinutes(c.value, c.latitude);
        EXPECT_EQ(d.degrees, c.degrees) << c.value;
        // 11.1 has no exact binary form, so its 6 minutes are only met within a tolerance.
        EXPECT_NEAR(d.minutes, c.minutes, 1e-9) << c.value;
        EXPECT_EQ(d.hemisphere, c.hemisphere) << c.value;
    }
    // West of Greenwich: the .map gives W and unsigned values, the other two keep the sign.
    mapcalib::Calibration c = Sample(QStringLiteral("/x/lake.png"));
    // Both corners move, which keeps the box 0.01 degrees wide with west still left of east. The
    // lines are taken from the functions directly, so the folder /x need not exist.
    c.topLeft.lon = -11.5;
    c.bottomRight.lon = -11.49;
    const QStringList map = mapcalib::MapLines(c);
    EXPECT_TRUE(map[9].contains(QStringLiteral(",  11, 30.00000000,W,"))) << map[9].toStdString();
    EXPECT_EQ(mapcalib::JprLines(c)[10], QStringLiteral("rp1=57.50000000,-11.50000000,0,0"));
    EXPECT_EQ(mapcalib::KmlLines(c)[13], QStringLiteral("        <west>-11.50000000</west>"));
}

TEST(MapImageCalibration, KmlEscapesItsTextsAndIsUtf8WhileTheOthersAreWindows1252) {
    testsupport::TempDir dir;
    mapcalib::Calibration c = Sample(dir.file(QStringLiteral("bay & co.png")));
    c.name = QStringLiteral("bay & co");
    // The .map is written here as well, though only the KML has characters to escape.
    for (int kind : {mapcalib::kOziExplorer, mapcalib::kKml})
        ASSERT_TRUE(mapcalib::WriteMapImageCalibration(kind, c));
    const QList<QByteArray> kml = LinesOf(Contents(dir.file(QStringLiteral("bay & co.kml"))));
    EXPECT_EQ(kml[3], "    <name>Marevo map - bay &amp; co</name>");
    EXPECT_EQ(kml[6], "        <href>bay &amp; co.png</href>");
    EXPECT_EQ(kml[1], "<kml xmlns=\"http://earth.google.com/kml/2.2\">");

    // The second round needs a letter outside ASCII, as the encodings agree on everything in the
    // first.
    c.imagePath = dir.file(QStringLiteral("Sjön.png"));
    c.name = QStringLiteral("Sjön");
    for (int kind : {mapcalib::kOziExplorer, mapcalib::kKml})
        ASSERT_TRUE(mapcalib::WriteMapImageCalibration(kind, c));
    const QList<QByteArray> map = LinesOf(Contents(dir.file(QStringLiteral("Sjön.map"))));
    // The letter is the single byte F6 in Windows-1252 and the pair C3 B6 in UTF-8. The n that
    // follows is no hex digit, so the escape ends where it should.
    EXPECT_EQ(map[1], QByteArray("Sj\xF6n"));                         // Windows-1252
    // One file, two encodings: the title line is Windows-1252 but the path line keeps the file
    // name's own bytes, or the image would not be found.
    EXPECT_EQ(map[2], dir.file(QStringLiteral("Sjön.png")).toUtf8()); // as the file system names it
    const QList<QByteArray> utf8 = LinesOf(Contents(dir.file(QStringLiteral("Sjön.kml"))));
    EXPECT_EQ(utf8[3], QByteArray("    <name>Marevo map - Sj\xC3\xB6n</name>"));
}

TEST(MapImageCalibration, AnotherKindOrAMissingFolderWritesNothing) {
    testsupport::TempDir dir;
    const mapcalib::Calibration c = Sample(dir.file("lake.png"));
    QString error;
    // Numbers on either side of the known kinds are refused before anything is created, as the
    // empty folder shows.
    EXPECT_FALSE(mapcalib::WriteMapImageCalibration(3, c, &error));
    EXPECT_FALSE(mapcalib::WriteMapImageCalibration(-1, c));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    // The missing folder is not created; the error must name the calibration file, not the image.
    const mapcalib::Calibration lost = Sample(dir.file("missing/lake.png"));
    EXPECT_FALSE(mapcalib::WriteMapImageCalibration(mapcalib::kKml, lost, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("lake.kml"))) << error.toStdString();
}

TEST(MapImageCalibration, OneThatCannotBeWrittenLeavesNoOlderFileOfItsName) {
    // Written after its image: an older calibration file of that name tells where an earlier
    // image lay, which another program would place the new image by.
    testsupport::TempDir dir;
    const mapcalib::Calibration c = Sample(dir.file("lake.png"));
    for (const int kind : {mapcalib::kFugawi, mapcalib::kOziExplorer, mapcalib::kKml}) {
        SCOPED_TRACE(kind);
        // Puts the older file in place; without it the check at the end would hold trivially.
        ASSERT_TRUE(mapcalib::WriteMapImageCalibration(kind, c));
        const QString path = mapcalib::CalibrationPath(c.imagePath, kind);
        ASSERT_TRUE(QFile::exists(path));
        QString error;
        {
            // Sixteen bytes are less than any of the three formats needs, so the write starts and
            // fails partway. The block ends the limit before the next kind has to be written in
            // full.
            testsupport::FileSizeLimit limit(16);
            EXPECT_FALSE(mapcalib::WriteMapImageCalibration(kind, c, &error));
        }
        // The message has to name the file, since the image itself was written and only its
        // companion is missing.
        EXPECT_TRUE(error.contains(QFileInfo(path).fileName())) << error.toStdString();
        EXPECT_FALSE(QFile::exists(path));
    }
}

// A calibration file whose name is a symbolic link (into a shared folder, say) is written where
// the link points; when that fails, the older file removed is the one the link points to, and
// the link stays a link.
TEST(MapImageCalibration, OneThatCannotBeWrittenThroughALinkLeavesTheLink) {
    testsupport::TempDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("shared")));
    const mapcalib::Calibration c = Sample(dir.file("lake.png"));
    for (const int kind : {mapcalib::kFugawi, mapcalib::kOziExplorer, mapcalib::kKml}) {
        SCOPED_TRACE(kind);
        const QString path = mapcalib::CalibrationPath(c.imagePath, kind);
        // The link carries the same name as its target, one folder up.
        const QString target = dir.file("shared/" + QFileInfo(path).fileName());
        // The target doesn't exist yet, so the link dangles and the first write has to create the
        // file through it.
        ASSERT_TRUE(QFile::link(target, path));
        ASSERT_TRUE(mapcalib::WriteMapImageCalibration(kind, c));
        // Writing by replacing the name would have turned the link into a plain file beside the
        // image.
        ASSERT_TRUE(QFileInfo(path).isSymLink());
        ASSERT_TRUE(QFile::exists(target));
        QString error;
        {
            testsupport::FileSizeLimit limit(16);
            EXPECT_FALSE(mapcalib::WriteMapImageCalibration(kind, c, &error));
        }
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(QFileInfo(path).isSymLink());
        // Still being a link is not enough: it must also point where it did.
        EXPECT_EQ(QFileInfo(path).symLinkTarget(), target);
        EXPECT_FALSE(QFile::exists(target));
        // Hidden files are counted too, so a temporary file left in the shared folder would show.
        EXPECT_EQ(QDir(dir.file("shared")).entryList(QDir::Files | QDir::Hidden).size(), 0);
    }
}

TEST(MapImageCalibration, CalibrationFilesLieBesideTheImage) {
    EXPECT_EQ(mapcalib::CalibrationPath(QStringLiteral("/a/Lake.tif"), mapcalib::kKml),
              QStringLiteral("/a/Lake.kml"));
    // The dot in the folder name must not be taken for the start of an extension; a name without
    // one just gains it.
    EXPECT_EQ(mapcalib::CalibrationPath(QStringLiteral("/a.b/lake"), mapcalib::kFugawi),
              QStringLiteral("/a.b/lake.jpr"));
    // A relative path stays relative.
    EXPECT_EQ(mapcalib::CalibrationPath(QStringLiteral("lake.png"), mapcalib::kOziExplorer),
              QStringLiteral("lake.map"));
}

TEST(MapImageCalibration, GdalOpensTheMapFileAndTheKmlOverlay) {
    testsupport::TempDir dir;
    const QString image = dir.file("lake.png");
    // A real picture of the calibrated size is needed, as both files only refer to it and GDAL
    // opens it through them.
    QImage picture(800, 600, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(image));
    const mapcalib::Calibration c = Sample(image);
    ASSERT_TRUE(mapcalib::WriteMapImageCalibration(mapcalib::kOziExplorer, c));
    ASSERT_TRUE(mapcalib::WriteMapImageCalibration(mapcalib::kKml, c));

    const std::optional<QString> map =
        MapImageCalibrationRunTool("gdalinfo", {dir.file("lake.map")});
    // Without the tool, only the writing above has been tested.
    if (!map) GTEST_SKIP() << "gdalinfo is not installed";
    EXPECT_TRUE(map->contains(QStringLiteral("Driver: MAP/"))) << map->toStdString();
    EXPECT_TRUE(map->contains(QStringLiteral("Size is 800, 600"))) << map->toStdString();
    EXPECT_TRUE(map->contains(image)) << map->toStdString();

    const std::optional<QString> kml =
        MapImageCalibrationRunTool("gdalinfo", {dir.file("lake.kml")});
    // No skip here: the tool has just run, so a missing result is a failure.
    ASSERT_TRUE(kml);
    EXPECT_TRUE(kml->contains(QStringLiteral("Size is 800, 600"))) << kml->toStdString();
    // The corners lie within a pixel of the box (a pixel is 1/800 of its width).
    const QRegularExpression corner(
        QStringLiteral("(Upper Left|Lower Right)\\s*\\(\\s*([-0-9.]+),\\s*([-0-9.]+)\\)"));
    // Counted because a loop over no matches would pass without comparing anything.
    int found = 0;
    for (auto it = corner.globalMatch(*kml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const bool upperLeft = m.captured(1) == QStringLiteral("Upper Left");
        // The first number in the brackets is x, the longitude.
        const double lon = m.captured(2).toDouble(), lat = m.captured(3).toDouble();
        // One and a half pixels of leeway: 0.01 / 800 * 1.5 is about 0.000019 degrees across, and
        // with 600 rows 0.000025 degrees down.
        EXPECT_NEAR(lon, upperLeft ? 11.25 : 11.26, 0.01 / 800 * 1.5);
        EXPECT_NEAR(lat, upperLeft ? 57.5 : 57.49, 0.01 / 600 * 1.5);
        ++found;
    }
    EXPECT_EQ(found, 2) << kml->toStdString();

    int exitCode = -1;
    const std::optional<QString> lint = MapImageCalibrationRunTool(
        "xmllint", {QStringLiteral("--noout"), dir.file("lake.kml")}, &exitCode);
    // xmllint is optional on its own: its absence leaves the GDAL results standing. With --noout
    // it only parses, so the exit code alone tells whether the KML is well formed.
    if (lint) {
        EXPECT_EQ(exitCode, 0) << lint->toStdString();
    }
}
