// Calibration files and the images they name: OziExplorer .map (against gdalinfo's reading),
// Fugawi .jpr, Google Earth KML ground overlays, the file chooser and the failures.
#include "gdal_tools.h"
#include "layers/bkg_map.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "support/temp_dir.h"

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>
#include <cmath>
#include <random>
#include <string>

namespace {

// One text serves several causes of failure, from too few points to an unknown file type.
const QString kNotExtracted = QStringLiteral("Calibration data could not be extracted.");

// A calibration point as the .map format writes it: pixel position, then whole degrees, decimal
// minutes and a hemisphere letter. Degrees stay positive and the letter carries the sign, so 59,
// 18.0, N means 59.3 and 33, 30.0, S means -33.5.
struct MapPoint {
    int x, y;
    int latDeg;
    double latMin;
    const char* ns;
    int lonDeg;
    double lonMin;
    const char* ew;
};

//! An OziExplorer 2.2 .map naming `image`: 30 Point lines, the given ones first, the rest empty.
std::string OziMap(const std::string& image, const std::vector<MapPoint>& points) {
    std::string text = "OziExplorer Map Data File Version 2.2\r\nchart\r\n" + image +
                       "\r\n1 ,Map Code,\r\nWGS 84,WGS 84,   0.0000,   0.0000,WGS 84\r\n"
                       "Reserved 1\r\nReserved 2\r\nMagnetic Variation,,,E\r\n"
                       "Map Projection,Latitude/Longitude,PolyCal,No,AutoCalOnly,No,BSBUseWPX,No\r\n";
    // The longest Point line fits well within 200 characters, and snprintf is bounded by the
    // buffer size in any case.
    char line[200];
    for (int i = 0; i < 30; ++i) {
        if (i < static_cast<int>(points.size())) {
            const MapPoint& p = points[static_cast<std::size_t>(i)];
            std::snprintf(line, sizeof line,
                          "Point%02d,xy,%5d,%5d,in, deg,%4d,%8.4f,%s,%4d,%8.4f,%s, grid,   ,"
                          "           ,           ,N\r\n",
                          i + 1, p.x, p.y, p.latDeg, p.latMin, p.ns, p.lonDeg, p.lonMin, p.ew);
        } else {
            // Unused points keep their commas but have blank fields, so a reader must recognise
            // them as empty and not take them for points at zero.
            std::snprintf(line, sizeof line,
                          "Point%02d,xy,     ,     ,in, deg,    ,        ,N,    ,        ,E, grid,"
                          "   ,           ,           ,N\r\n",
                          i + 1);
        }
        text += line;
    }
    text += "Projection Setup,,,,,,,,,,\r\nMM0,Yes\r\nMMPNUM,4\r\n"
            "IWH,Map Image Width/Height,400,300\r\n";
    return text;
}

// Shared base of the calibration tests: SetUp puts a real chart.png into the folder, Write stores
// a calibration file beside it, and Load runs it through m_map with m_prompts recording the
// messages. Both members keep their state between loads in one test.
class CalibrationFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // 400 by 300, so the last column is 399 and the last row 299, which the points below use
        // as corners.
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(qRgb(10, 100, 200));
        ASSERT_TRUE(image.save(m_dir.file(QStringLiteral("chart.png"))));
    }
    // Returns the full path, so that a call can be passed straight to Load. The file is closed on
    // return, before anything reads it.
    QString Write(const char* name, const std::string& text) {
        const QString path = m_dir.file(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.data(), static_cast<qint64>(text.size()));
        return path;
    }
    // Messages add up over several loads, so tests that load repeatedly assign a fresh m_prompts
    // first.
    bool Load(const QString& path) { return m_map.LoadCalibratedMap(path, m_prompts); }
    QStringList Shown() const {
        QStringList texts;
        for (const auto& m : m_prompts.Messages()) texts << m.text;
        return texts;
    }

    testsupport::TempDir m_dir;
    CBkgMap m_map;
    platform::ScriptedPrompts m_prompts;
};

// The corners span 59.2 to 59.3 north and 18.0 to 18.2 east, as 12 minutes are 0.2 degrees and 18
// are 0.3. The third point has x 1 and not 0, to cover both pixel values that become column 0.
const std::vector<MapPoint> kFourCorners = {
    {0, 0, 59, 18.0, "N", 18, 0.0, "E"},
    {399, 0, 59, 18.0, "N", 18, 12.0, "E"},
    {1, 299, 59, 12.0, "N", 18, 0.0, "E"},
    {399, 299, 59, 12.0, "N", 18, 12.0, "E"},
};

// Checks the points and the map extent against fixed numbers first, then the points against GDAL's
// reading of the same file.
TEST_F(CalibrationFiles, OziMapPointsAreGdalsGroundControlPoints) {
    const QString path = Write("chart.map", OziMap("chart.png", kFourCorners));
    ASSERT_TRUE(Load(path));
    EXPECT_TRUE(Shown().isEmpty());
    ASSERT_EQ(m_map.m_calibPoints.size(), 4u);
    EXPECT_EQ(m_map.m_mapImage.size(), QSize(400, 300));
    EXPECT_EQ(m_map.m_linearCalib, 0);
    // Columns are one less than the file's pixel x, except 0; pixel x 0 and 1 both give 0.
    const int columns[] = {0, 398, 0, 398};
    const int rows[] = {0, 0, 299, 299};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(m_map.m_calibPoints[i].quality, columns[i]) << i;
        EXPECT_EQ(m_map.m_calibPoints[i].attr, rows[i]) << i;
    }
    // In the extent lat is the northern edge, aux2 the southern, lon the western and aux1 the
    // eastern.
    EXPECT_NEAR(m_map.m_mapExtent.lat, 59.3, 1e-9);
    EXPECT_NEAR(m_map.m_mapExtent.aux2, 59.2, 1e-9);
    EXPECT_NEAR(m_map.m_mapExtent.lon, 18.0, 1e-9);
    // The points span columns 0 to 398 over 0.2 degrees, so the image's last column, 399, lies one
    // step of 0.2 / 398 further east, at about 18.2005.
    EXPECT_NEAR(m_map.m_mapExtent.aux1, 18.2 + 0.2 / 398.0, 1e-9); // column 399 lies past 398

    // Skipping only here lets the checks above run without GDAL.
    if (!gdaltools::Have("gdalinfo")) GTEST_SKIP() << "gdal-bin is not installed";
    const std::vector<gdaltools::Gcp> gcps = gdaltools::GcpsOf(path);
    ASSERT_EQ(gcps.size(), 4u);
    for (std::size_t i = 0; i < gcps.size(); ++i) {
        const CKvrData& p = m_map.m_calibPoints[i];
        EXPECT_EQ(p.attr, static_cast<int>(gcps[i].line)) << i;
        // GDAL reports the file's own pixel x, so the same rule is applied to it before comparing:
        // 399 becomes 398, and 0 stays 0 instead of turning negative.
        EXPECT_EQ(p.quality, gcps[i].pixel == 0 ? 0 : static_cast<int>(gcps[i].pixel) - 1) << i;
        EXPECT_NEAR(p.lat, gcps[i].y, 1e-9) << i;
        EXPECT_NEAR(p.lon, gcps[i].x, 1e-9) << i;
    }
}

TEST_F(CalibrationFiles, OziMapHemispheresAndTheImageBesideTheFile) {
    // Southern and western points; the image line names a file of another machine, found by
    // the calibration file's own name with the image's extension.
    const std::vector<MapPoint> points = {{0, 0, 33, 30.0, "S", 70, 15.0, "W"},
                                          {400, 300, 34, 0.0, "S", 69, 45.0, "W"}};
    // elsewhere.png does not exist here, so the copy named after south.map is the image the load
    // can find.
    ASSERT_TRUE(QFile::copy(m_dir.file(QStringLiteral("chart.png")),
                            m_dir.file(QStringLiteral("south.png"))));
    ASSERT_TRUE(Load(Write("south.map", OziMap("D:\\Old maps\\elsewhere.png", points))));
    ASSERT_EQ(m_map.m_calibPoints.size(), 2u);
    // 33 degrees 30 minutes south is -(33 + 30 / 60) = -33.5.
    EXPECT_DOUBLE_EQ(m_map.m_calibPoints[0].lat, -33.5);
    EXPECT_DOUBLE_EQ(m_map.m_calibPoints[0].lon, -70.25);
    EXPECT_EQ(m_map.m_calibPoints[1].quality, 399);
    // With just two points the calibration is marked linear, unlike the four-point chart above.
    EXPECT_EQ(m_map.m_linearCalib, 1);
    // Two points calibrate without cross terms.
    EXPECT_EQ(m_map.m_calibX[1], 0.0);
    EXPECT_EQ(m_map.m_calibY[1], 0.0);
    CKvrData at;
    at.lat = -33.75;
    at.lon = -70.0;
    // The position lies halfway between both points, so the result is the mean of their pixels:
    // column (0 + 399) / 2 = 199.5 in aux1 and row (0 + 300) / 2 = 150 in aux2.
    m_map.ApplyCalibration(at);
    EXPECT_NEAR(at.aux1, 199.5, 1e-6);
    EXPECT_NEAR(at.aux2, 150.0, 1e-6);
}

TEST_F(CalibrationFiles, FailuresShowTheirMessage) {
    struct Case {
        const char* name;
        std::string text;
        QString message;
    };
    // The causes covered are a single point, an image that is not there, points without any
    // difference in latitude, a datum other than WGS84, no datum line, an overlay without all four
    // sides and an unknown extension.
    const Case cases[] = {
        {"one.map", OziMap("chart.png", {kFourCorners[0]}), kNotExtracted},
        {"noimage.map", OziMap("nothing.png", kFourCorners), kNotExtracted},
        {"flat.map", // two points on one latitude
         OziMap("chart.png", {{0, 0, 59, 18.0, "N", 18, 0.0, "E"},
                              {399, 299, 59, 18.0, "N", 18, 12.0, "E"}}),
         kNotExtracted},
        {"other.jpr", "dm,NAD27\r\nit,png\r\nrp, 59.3,18.0,0,0\r\nrp, 59.2,18.2,399,299\r\n",
         kNotExtracted},
        {"nodatum.jpr", "it,png\r\nrp, 59.3,18.0,0,0\r\nrp, 59.2,18.2,399,299\r\n", kNotExtracted},
        {"nobox.kml", "<href>chart.png</href>\r\n<north>59.3</north>\r\n", kNotExtracted},
        {"chart.txt", "anything", kNotExtracted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh prompts for each case, so the comparison sees exactly the one message of this
        // load.
        m_prompts = platform::ScriptedPrompts();
        EXPECT_FALSE(Load(Write(c.name, c.text)));
        EXPECT_EQ(Shown(), QStringList{c.message});
    }
    EXPECT_EQ(m_map.m_mapExtent.lat, 1000.0); // left by the datum that is not WGS84
    m_prompts = platform::ScriptedPrompts();
    // A file that cannot be opened has a message of its own, distinct from one whose content is
    // unusable.
    EXPECT_FALSE(Load(m_dir.file(QStringLiteral("missing.map"))));
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("Could not open calibration file.")});
}

// When the calibration is fine but the picture is not, the failure is reported through m_loadError
// and m_loadErrorCode, and no message is shown.
TEST_F(CalibrationFiles, AnImageThatCannotBeReadKeepsItsLoaderCode) {
    Write("broken.png", "not an image at all");
    // Gives the map an earlier picture, so that the null check below proves it was dropped.
    m_map.m_mapImage = QImage(5, 5, QImage::Format_RGB32);
    EXPECT_FALSE(Load(Write("broken.jpr", "dm,WGS84\r\nit,png\r\nrp, 59.3,18.0,0,0\r\n"
                                          "rp, 59.2,18.2,399,299\r\n")));
    EXPECT_EQ(m_map.m_loadError, 1);
    EXPECT_NE(m_map.m_loadErrorCode, 0);
    EXPECT_TRUE(m_map.m_mapImage.isNull()); // the previous image is gone
    EXPECT_TRUE(Shown().isEmpty());
}

// The file has no it line here, so the image is found by the calibration file's own name. An rp
// line holds latitude, longitude, column and row.
TEST_F(CalibrationFiles, FugawiPointsAndTheImageByExtension) {
    ASSERT_TRUE(QFile::copy(m_dir.file(QStringLiteral("chart.png")),
                            m_dir.file(QStringLiteral("fugawi.png"))));
    ASSERT_TRUE(Load(Write("fugawi.jpr", "dm,WGS84\r\nrp, 59.3,18.0,0,0\r\nrp, 59.3,18.2,399,0\r\n"
                                         "rp, 59.2,18.0,0,299\r\nrp, 59.2,18.2,399,299\r\n")));
    ASSERT_EQ(m_map.m_calibPoints.size(), 4u);
    // Columns are taken as written, without the subtraction of one used for .map files.
    EXPECT_EQ(m_map.m_calibPoints[3].quality, 399);
    EXPECT_EQ(m_map.m_calibPoints[3].attr, 299);
    EXPECT_EQ(m_map.m_linearCalib, 0);
    // The points reach the last column, 399, so the eastern edge is exactly 18.2 with nothing
    // added.
    EXPECT_NEAR(m_map.m_mapExtent.aux1, 18.2, 1e-9);
    EXPECT_NEAR(m_map.m_mapExtent.aux2, 59.2, 1e-9);
}

// An overlay gives only its four sides, and the corner points are made from these and the image
// size. Several elements share a line here, so the reader cannot count on one per line.
TEST_F(CalibrationFiles, KmlWithoutRotationGivesFourCornersLinear) {
    ASSERT_TRUE(Load(Write("overlay.kml", "<kml><GroundOverlay><Icon><href>chart.png</href>"
                                          "</Icon>\n<LatLonBox><north>59.3</north>"
                                          "<south>59.2</south>\n<east>18.2</east>\n"
                                          "<west>18.0</west></LatLonBox></GroundOverlay></kml>\n")));
    ASSERT_EQ(m_map.m_calibPoints.size(), 4u);
    // Four points, yet linear: without a rotation the sides run along the rows and columns.
    EXPECT_EQ(m_map.m_linearCalib, 1);
    struct Corner {
        int row, column;
        double lat, lon;
    };
    // The order is part of what is checked: north-west, south-east, north-east, south-west.
    const Corner want[] = {{0, 0, 59.3, 18.0}, {299, 399, 59.2, 18.2}, {0, 399, 59.3, 18.2},
                           {299, 0, 59.2, 18.0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(m_map.m_calibPoints[i].attr, want[i].row) << i;
        EXPECT_EQ(m_map.m_calibPoints[i].quality, want[i].column) << i;
        EXPECT_DOUBLE_EQ(m_map.m_calibPoints[i].lat, want[i].lat) << i;
        EXPECT_DOUBLE_EQ(m_map.m_calibPoints[i].lon, want[i].lon) << i;
    }
    EXPECT_DOUBLE_EQ(m_map.m_mapExtent.lat, 59.3);
    EXPECT_DOUBLE_EQ(m_map.m_mapExtent.aux1, 18.2);
}

// The box is centred on 59.25, 18.1, with half sides of 0.05 degrees of latitude and 0.1 of
// longitude. A turn of 90 degrees moves the north-east corner to the north-west.
TEST_F(CalibrationFiles, KmlRotationTurnsTheCornersAboutTheCentre) {
    ASSERT_TRUE(Load(Write("turned.kml", "<href>chart.png</href>\n<north>59.3</north>\n"
                                         "<south>59.2</south>\n<east>18.2</east>\n"
                                         "<west>18.0</west>\n<rotation>90</rotation>\n")));
    ASSERT_EQ(m_map.m_calibPoints.size(), 4u);
    // North-east at (0, width - 1) after the nominal positions were fixed up; a quarter turn
    // takes the offset (h, w) to (w, -h / cos).
    const CKvrData& ne = m_map.m_calibPoints[0];
    EXPECT_EQ(ne.attr, 0);
    EXPECT_EQ(ne.quality, 399);
    // A degree of longitude is shorter than one of latitude by the cosine of the latitude, about
    // 0.511 here, so offsets are scaled by it for the turn. The corner lands near 59.3011,
    // 18.0022.
    const double c = std::cos(59.25 * 3.141592653589793 / 180.0);
    EXPECT_NEAR(ne.lat, 59.25 + c * 0.1, 1e-9);
    EXPECT_NEAR(ne.lon, 18.1 - 0.05 / c, 1e-9);
    EXPECT_EQ(m_map.m_calibPoints[3].attr, 299);
    // Rows and columns no longer follow latitude and longitude separately, so the linear mark must
    // be off.
    EXPECT_EQ(m_map.m_linearCalib, 0);
}

// Opens the chooser twice with one profile: the filter picked the first time must be stored and
// offered the second time.
TEST_F(CalibrationFiles, TheChooserTakesAndKeepsItsFilterIndex) {
    platform::Profile profile(m_dir.file(QStringLiteral("profile.ini")));
    const QString path = Write("chart.map", OziMap("chart.png", kFourCorners));
    m_prompts.QueuePath(path);
    m_prompts.QueueFilterIndex(3);
    ASSERT_TRUE(m_map.OpenCalibratedMap(CKvrData(), m_prompts, profile));
    // A new profile has no stored filter, so the chooser starts with filter 1.
    EXPECT_EQ(m_prompts.FilterIndexesShown(), std::vector<int>{1});
    EXPECT_EQ(m_prompts.ChooserTitles(), QStringList{QStringLiteral("Select map calibration file")});
    EXPECT_EQ(CBkgMap::CalibrationFilterIndex(profile), 3);
    m_prompts.QueuePath(QString()); // cancelled: nothing loaded, nothing said
    EXPECT_FALSE(m_map.OpenCalibratedMap(CKvrData(), m_prompts, profile));
    // The second chooser started with the stored 3, although it was then cancelled.
    EXPECT_EQ(m_prompts.FilterIndexesShown(), (std::vector<int>{1, 3}));
    EXPECT_TRUE(Shown().isEmpty());
}

// Damages one file of each format. A load may succeed or fail, but success needs an image and at
// least two points, and failure may show at most one message.
TEST_F(CalibrationFiles, TruncatedAndMutatedFilesEndInAMessageOrACalibration) {
    const std::string files[] = {
        OziMap("chart.png", kFourCorners),
        "dm,WGS84\r\nit,png\r\nrp, 59.3,18.0,0,0\r\nrp, 59.2,18.2,399,299\r\nrp, 59.25,18.1,200,150\r\n",
        "<href>chart.png</href>\n<north>59.3</north>\n<south>59.2</south>\n<east>18.2</east>\n"
        "<west>18.0</west>\n<rotation>12.5</rotation>\n"};
    // The .jpr text gives only the image's extension, so the file must be called chart for
    // chart.png to be found.
    const char* names[] = {"fuzz.map", "chart.jpr", "fuzz.kml"};
    std::mt19937 random(107);
    for (int f = 0; f < 3; ++f) {
        const std::string& good = files[f];
        std::vector<std::string> variants;
        // Cuts at every fifth length, starting with an empty file.
        for (std::size_t n = 0; n < good.size(); n += 5) variants.push_back(good.substr(0, n));
        for (int round = 0; round < 150; ++round) {
            std::string s = good;
            // The letters are digits, separators and hemisphere marks the formats use, so many
            // variants stay close to valid and get further into the parsers than random bytes
            // would.
            const char alphabet[] = "0123456789,.-NSEW <>/\r\n ";
            // Replaces 1 to 6 characters. The index in the next line leaves out the alphabet's
            // closing zero byte.
            for (int i = 0, k = 1 + static_cast<int>(random() % 6); i < k; ++i)
                s[random() % s.size()] = alphabet[random() % (sizeof alphabet - 1)];
            variants.push_back(s);
        }
        for (const std::string& text : variants) {
            m_prompts = platform::ScriptedPrompts();
            // A new map for each variant, so that no image or points of an earlier load can make
            // this one look successful.
            CBkgMap map;
            const bool loaded = map.LoadCalibratedMap(Write(names[f], text), m_prompts);
            if (loaded) {
                EXPECT_FALSE(map.m_mapImage.isNull());
                EXPECT_GE(map.m_calibPoints.size(), 2u);
            } else {
                // No message at all is allowed too, as an unreadable image fails without one.
                EXPECT_LE(m_prompts.Messages().size(), 1u);
            }
        }
    }
}

} // namespace
