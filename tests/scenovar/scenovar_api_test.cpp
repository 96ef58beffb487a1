// The library's public interface, used only through its header and the shared library.
#include "scenovar/scene/scenovar.h"

#include "support/chart_folder_writer.h"
#include "support/temp_dir.h"

#include <QFileInfo>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

// Calls the shared library through its C interface and compares return codes, written-back values
// and computed coordinates; two tests inspect the library file itself with nm and readelf, run
// through RunCommand, one of them splitting the text with Lines. Scenes keeps the handles a test
// creates and deletes them when it ends, even after a failed ASSERT, which matters because the
// library holds at most 32 scenes at a time. Data sources, the shoreline collection and the lake
// elevation belong to the library and not to a scene, so tests set what they rely on.
std::string RunCommand(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

// Cuts the text into a set of its non-empty lines, so order and repeats do not count. For a, a
// blank line and b the result is a and b: the blank line has end equal to start and is skipped,
// and the last line needs no newline after it.
std::set<std::string> Lines(const std::string& text) {
    std::set<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) lines.insert(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Creates scenes and deletes whatever is left when the test ends.
struct Scenes {
    std::vector<void*> list;
    void* Create(int mode) {
        void* s = BRV3dlibCreateScene(mode);
        if (s) list.push_back(s);
        return s;
    }
    // Takes the handle out of the list before deleting it, or the destructor would delete it a
    // second time. The handle is passed by value, so a call with an element of the list itself
    // still holds it after the erase.
    void Delete(void* s) {
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (*it == s) {
                list.erase(it);
                break;
            }
        }
        BRV3dlibDeleteScene(s);
    }
    ~Scenes() {
        for (void* s : list) BRV3dlibDeleteScene(s);
    }
};

} // namespace

// The names in the library's dynamic symbol table must equal the list file in both directions: an
// extra export fails like a missing one.
TEST(ScenovarLibrary, ExportsExactlyTheListedNames) {
    const std::string nm =
        RunCommand("nm -D --defined-only '" SCENOVAR_LIBRARY_FILE "' | awk '{print $3}'");
    std::ifstream listFile(SCENOVAR_EXPORT_LIST);
    ASSERT_TRUE(listFile.good());
    const std::string expected((std::istreambuf_iterator<char>(listFile)),
                               std::istreambuf_iterator<char>());
    const std::set<std::string> want = Lines(expected);
    EXPECT_EQ(want.size(), 118u);
    EXPECT_EQ(Lines(nm), want);
}

TEST(ScenovarLibrary, DoesNotNeedQtWidgets) {
    const std::string dynamic = RunCommand("readelf -d '" SCENOVAR_LIBRARY_FILE "'");
    // Makes sure readelf delivered something; on an empty text both searches below would find
    // nothing and pass.
    ASSERT_NE(dynamic.find("NEEDED"), std::string::npos);
    EXPECT_EQ(dynamic.find("Qt6Widgets"), std::string::npos) << dynamic;
    EXPECT_EQ(dynamic.find("Qt5Widgets"), std::string::npos) << dynamic;
}

// The failure value depends on the call: 3 for deleting and displaying, 0 for sizes, scale,
// setters and objects, and the unchanged input for a computed point. Calls without a result only
// have to return.
TEST(ScenovarLibrary, NullScenesGiveTheFailureValues) {
    EXPECT_EQ(BRV3dlibDeleteScene(nullptr), 3);
    EXPECT_EQ(BRV3dlibDisplayScene(nullptr, nullptr), 3);
    EXPECT_EQ(BRV3dlibDisplayScene2Hbmp(nullptr, nullptr), 3);
    EXPECT_EQ(BRV3dlibSceneWidth(nullptr), 0);
    EXPECT_EQ(BRV3dlibSceneHeight(nullptr), 0);
    EXPECT_EQ(BRV3dlibGetScale(nullptr), 0.0f);
    EXPECT_EQ(BRV3dlibInitScene(nullptr, nullptr), 0);
    EXPECT_EQ(BRV3dlibChangeMode(nullptr, 1), 0);
    EXPECT_EQ(BRV3dlibSetScale(nullptr, 2.0f), 0);
    EXPECT_EQ(BRV3dlibSetSky(nullptr, 1), 0);
    EXPECT_EQ(BRV3dlibSetResolution(nullptr, 2), 0);
    EXPECT_EQ(BRV3dlibSetDistanceUnits(nullptr, 1), 0);
    BRVLLEPoint p{57.0, 11.0, 0.0, 0};
    EXPECT_EQ(BRV3dlibSetCameraPosition(nullptr, &p), 0);
    EXPECT_EQ(BRV3dlibGetCameraPosition(nullptr, &p), 0);
    EXPECT_EQ(BRV3dlibDrawObject(nullptr, &p, 0, 0, 0, 1, 1, 1.0f, nullptr), 0);
    EXPECT_EQ(BRV3dlibMoveObject(nullptr, 1, &p, 0, 0, 0), 0);
    // A null point is no scene-required call's business: the input comes back unchanged.
    const BRVLLEPoint q = BRV3dlibComputePoint(nullptr, &p, 90.0f, 100.0f);
    EXPECT_EQ(q.latitude, p.latitude);
    EXPECT_EQ(q.longitude, p.longitude);
    BRV3dlibRefreshScene(nullptr);
    BRV3dlibClearTileCache(nullptr);
    BRV3dlibSetMinScaleAdjust(nullptr, 3);
    BRV3dlibFree(nullptr);
    BRV3dlibDeleteLakeInfo(nullptr);
}

// Runs the same calls with a live scene and with null. Many answers are the same for both; where
// they differ, the expected value is chosen by whether s is null.
TEST(ScenovarLibrary, StandInsReportNothingDone) {
    // The test's own source 0, whatever other tests of the run registered: a UTM tile folder
    // without tiles (request -1 empties the table first).
    testsupport::TempDir dir;
    ASSERT_TRUE(dir.isValid());
    std::string base = testsupport::MakeTileFolder(dir.path(), "base/Brevantix", 33);
    BRV3dlibRemoveDataSource(-1);
    ASSERT_EQ(BRV3dlibAddDataSource(base.data(), 1), 0);
    // Declared after dir, so the scenes are deleted before the temporary folder object goes.
    Scenes scenes;
    void* live = scenes.Create(4);
    ASSERT_NE(live, nullptr);
    for (void* s : {live, static_cast<void*>(nullptr)}) {
        SCOPED_TRACE(s ? "live scene" : "null scene");
        int count = 7, flag = 0;
        // A name below the temporary folder that the test does not create, so its existence later
        // would show that a store wrote something.
        const std::string unprepared = dir.path().toStdString() + "/card/Brevantix";
        std::vector<char> folderText(unprepared.begin(), unprepared.end());
        folderText.push_back('\0');
        char* folder = folderText.data();
        // The stores fail (13) without a scene or a grid; with a live scene on the source, an
        // empty point list or a mode-0 coverage check on an unprepared folder is done (0) and
        // writes nothing; the shoreline collection is refused (-1) on a source without contour
        // following.
        struct IntCase {
            const char* name;
            int got, want;
        };
        // The calls run here, in the order listed, while the array is filled; the loop below only
        // compares. A new entry therefore acts on the state its predecessors left.
        const IntCase cases[] = {
            {"SaveShorelineInit", BRV3dlibSaveShorelineInit(s, 1), s ? -1 : 0},
            {"GetNumShoreSegments", BRV3dlibGetNumShoreSegments(s), 0},
            {"PrepareSLTiling", BRV3dlibPrepareSLTiling(s, 1, 58, 11, 57, 12), 0},
            {"ExtractSLDataFromTile", BRV3dlibExtractSLDataFromTile(s), 0},
            {"StoreGrid", BRV3dlibStoreGrid(s, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, folder, nullptr),
             13},
            {"StoreRGBGrid",
             BRV3dlibStoreRGBGrid(s, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, folder, nullptr, 0), 13},
            {"CheckAddCustomCoverage",
             BRV3dlibCheckAddCustomCoverage(s, 0, 0, 0, 0, 0, folder, nullptr, nullptr, 0, false),
             s ? 0 : 13},
            {"StoreNewGridData",
             BRV3dlibStoreNewGridData(s, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, folder, nullptr,
                                      nullptr, 0, 0),
             13},
            {"StoreNewBTGridData",
             BRV3dlibStoreNewBTGridData(s, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, folder, nullptr, 0, 0,
                                        nullptr, nullptr, 0),
             13},
            {"StoreNewFVGridData",
             BRV3dlibStoreNewFVGridData(s, 0, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, folder, nullptr, 0,
                                        0, 0, nullptr, nullptr, 0),
             13},
            {"StoreNewCTextData",
             BRV3dlibStoreNewCTextData(s, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, folder, nullptr, nullptr,
                                       0, nullptr),
             13},
            {"StorePOIData",
             BRV3dlibStorePOIData(s, 0, 0, 0, 0, folder, nullptr, nullptr, 0, nullptr, nullptr,
                                  nullptr, nullptr),
             s ? 0 : 13},
            {"StoreCityData",
             BRV3dlibStoreCityData(s, 0, 0, 0, 0, folder, nullptr, nullptr, 0, nullptr, nullptr,
                                   nullptr, nullptr),
             s ? 0 : 13},
            {"StoreNewColorRGBData",
             BRV3dlibStoreNewColorRGBData(s, 0, 0, nullptr, 0, 0, 0, 0, 0, 0, folder, nullptr,
                                          nullptr, 0),
             13},
            {"StoreNewImgData",
             BRV3dlibStoreNewImgData(s, 0, 0, 0, 0, 0, 0, 0, folder, nullptr, nullptr, nullptr, 0),
             13},
            {"NavorinInit",
             BRV3dlibNavorinInit(s, 57, 11, 5, 100, 10, nullptr, nullptr, nullptr, nullptr,
                                 nullptr),
             0},
            {"NavorinEnableSelectionImage", BRV3dlibNavorinEnableSelectionImage(s, nullptr, 1, 0),
             0},
            {"NavorinEnableSelectedContourHighlight",
             BRV3dlibNavorinEnableSelectedContourHighlight(s, ISR_RGBQUAD{1, 2, 3, 0}, 1), 0},
            {"NavorinEnableTrackDisplay",
             BRV3dlibNavorinEnableTrackDisplay(s, ISR_RGBQUAD{1, 2, 3, 0}, 1), 0},
            {"NavorinRequestTrack", BRV3dlibNavorinRequestTrack(s, 0, 57, 11, 0, 0, 0, 0, 0, 0), 0},
            {"IsISRTrackContinuous", BRV3dlibIsISRTrackContinuous(s), 0},
        };
        for (const IntCase& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(unprepared)));
        // The shoreline collection is library-wide: leave none behind for later tests.
        EXPECT_EQ(BRV3dlibSaveShorelineInit(s, 2), s ? 1 : 0);
        EXPECT_EQ(BRV3dlibGetMinScale(s, 57.0, 11.0), 0.0f);
        EXPECT_EQ(BRV3dlibNavorinInit_legacy(s, 1, 2, 5, 100, 10, nullptr, nullptr, nullptr,
                                             nullptr, nullptr),
                  nullptr);
        // Set back to 7 before each call, because the one before left 0 and a call that writes
        // nothing would pass unnoticed.
        count = 7;
        EXPECT_EQ(BRV3dlibGetShoreSegment(s, 0, &count, &flag), nullptr);
        EXPECT_EQ(count, 0);
        count = 7;
        EXPECT_EQ(BRV3dlibGetShoreSegmentFromTile(s, 0, &count, &flag), nullptr);
        EXPECT_EQ(count, 0);
        count = 7;
        EXPECT_EQ(BRV3dlibGetISRTrack(s, &count), nullptr);
        EXPECT_EQ(count, 0);
        count = 7;
        EXPECT_EQ(BRV3dlibGetISRTrackDepths(s, &count), nullptr);
        EXPECT_EQ(count, 0);
        count = 7;
        EXPECT_EQ(BRV3dlibGetISRSelectionTrack(s, 0, &count), nullptr);
        EXPECT_EQ(count, 0);
        count = 7;
        EXPECT_EQ(BRV3dlibGetISRSelectedContourTrack(s, &count), nullptr);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(BRV3dlibBRVGetSceneNavorin(s), nullptr);
        EXPECT_EQ(BRV3dlibBRVCloneSceneNavorin(s), nullptr);
        EXPECT_EQ(BRV3dlibCloneNavorin(nullptr), nullptr);
        BRV3dlibClearSceneNavorin(s);
        BRV3dlibClearISRSelectionContours(s);
        BRV3dlibNavorinClear(nullptr);
        BRV3dlibSetISRSelectSpacing(2.0);
        BRV3dlibSetISRMaxSelectionTrack(10);
        BRV3dlibSetISRMaxSelectedContour(10);
    }
    BRV3dlibRemoveDataSource(-1); // the folder goes with the test
}

// The limit counts live scenes over all modes, and a deleted one frees its place.
TEST(ScenovarLibrary, ThirtyTwoScenesAtATime) {
    Scenes scenes;
    for (int i = 0; i < 32; ++i) ASSERT_NE(scenes.Create(i % 5), nullptr) << i;
    EXPECT_EQ(BRV3dlibCreateScene(0), nullptr);
    // Number 5 was made with mode 5 % 5 = 0 and its place is taken by a mode 1 scene: 31 + 1 = 32,
    // full again.
    scenes.Delete(scenes.list[5]);
    EXPECT_NE(scenes.Create(1), nullptr);
    EXPECT_EQ(BRV3dlibCreateScene(1), nullptr);
}

TEST(ScenovarLibrary, ViewportAndSimpleSetters) {
    Scenes scenes;
    void* s = scenes.Create(0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(BRV3dlibInitScene(s, nullptr), 0);
    EXPECT_EQ(BRV3dlibSetSceneHeightWidth(s, 640, 480), 1);
    EXPECT_EQ(BRV3dlibSceneWidth(s), 640);
    EXPECT_EQ(BRV3dlibSceneHeight(s), 480);
    EXPECT_EQ(BRV3dlibSetSky(s, 5), 1);
    EXPECT_EQ(BRV3dlibSetScale(s, 2.5f), 1);
    EXPECT_FLOAT_EQ(BRV3dlibGetScale(s), 2.5f);
    // Resolution: 1 only when a level in 1..5 changes it.
    EXPECT_EQ(BRV3dlibSetResolution(s, 1), 0);
    EXPECT_EQ(BRV3dlibSetResolution(s, 0), 0);
    EXPECT_EQ(BRV3dlibSetResolution(s, 6), 0);
    EXPECT_EQ(BRV3dlibSetResolution(s, 3), 1);
    EXPECT_EQ(BRV3dlibSetResolution(s, 3), 0);

    BRVLLEPoint at{57.5, 11.25, 12.0, 1};
    EXPECT_EQ(BRV3dlibSetCameraPosition(s, &at), 1);
    // 42 marks the flag field; 1, the value that was set, could not be told from one the call
    // wrote.
    BRVLLEPoint out{0, 0, 0, 42};
    EXPECT_EQ(BRV3dlibGetCameraPosition(s, &out), 1);
    EXPECT_EQ(out.latitude, 57.5);
    EXPECT_EQ(out.longitude, 11.25);
    EXPECT_EQ(out.height, 12.0);
    EXPECT_EQ(out.followBottom, 42); // the flag is not written

    // The direction goes in as a heading in degrees and comes out as an azimuth in radians, pi/2 -
    // 0 = pi/2, while the tilt comes back as the 30 it was given.
    EXPECT_EQ(BRV3dlibSetLookAtDirection(s, 0.0f, 30.0f), 1);
    float angle = 0, tilt = 0;
    EXPECT_EQ(BRV3dlibGetLookAtDirection(s, 0, 0, &angle, &tilt), 1);
    EXPECT_NEAR(angle, M_PI / 2, 1e-6);
    EXPECT_EQ(tilt, 30.0f);
}

TEST(ScenovarLibrary, LakeIdentifierAndElevation) {
    char accepted[] = "mrvlake1";
    char other[] = "ABCDEFGH";
    // Both identifiers have eight characters, so the length is not what decides. 0 accepts and
    // stores the elevation; 20 refuses and keeps the 245.5 of the earlier call, which GetElevation
    // then returns for a null scene and different arguments.
    EXPECT_EQ(BRV3dlibSetLakeID(accepted, 245.5f), 0);
    EXPECT_EQ(BRV3dlibGetElevation(nullptr, 1.0, 2.0, 3), 245.5f);
    EXPECT_EQ(BRV3dlibSetLakeID(other, 10.0f), 20);
    EXPECT_EQ(BRV3dlibSetLakeID(nullptr, 10.0f), 20);
    EXPECT_EQ(BRV3dlibGetElevation(nullptr, 0, 0, 0), 245.5f);
}

TEST(ScenovarLibrary, BaseCoordinatesWithoutAScene) {
    double lat1, lon1, lat2, lon2;
    // x wraps around the world: the width is 2^28 = 268435456, so -1 is the same column as
    // 268435455.
    BRV3dlibBaseXYToLatLong(-1.0, 150000000.0, &lat1, &lon1);
    BRV3dlibBaseXYToLatLong(268435455.0, 150000000.0, &lat2, &lon2);
    EXPECT_EQ(lat1, lat2);
    EXPECT_EQ(lon1, lon2);

    double x, y;
    BRV3dlibLatLongToBaseXY(0.0, 0.0, &x, &y);
    // The equator and the zero meridian lie in the middle: x = 2^27, and y = 2^28 - 1 - 2^27 =
    // 134217727, since y is counted from the other end.
    EXPECT_EQ(x, 134217728.0);
    EXPECT_EQ(y, 268435455.0 - 134217728.0);
    double lat, lon;
    BRV3dlibLatLongToBaseXY(57.5, 11.25, &x, &y);
    BRV3dlibBaseXYToLatLong(x, y, &lat, &lon);
    EXPECT_NEAR(lat, 57.5, 1e-6);
    EXPECT_NEAR(lon, 11.25, 1e-6);
    // About 0.15 m a pixel at the equator, half that at 60 degrees.
    EXPECT_NEAR(BRV3dlibBaseResolution(0.0), 0.149291, 1e-6);
    // The equator's 2 pi x 6378137 m over 2^28 pixels gives 0.149291; the cosine of 60 degrees
    // halves it.
    EXPECT_NEAR(BRV3dlibBaseResolution(60.0), 0.149291 / 2, 1e-6);
    // Azimuth is pi/2 minus the heading in radians: north, 0, becomes pi/2 and east, 90 degrees,
    // becomes 0.
    EXPECT_NEAR(BRV3dlibHeadingToAzimuth(0.0), M_PI / 2, 1e-12);
    EXPECT_NEAR(BRV3dlibHeadingToAzimuth(90.0), 0.0, 1e-12);
    dvec2 a{1, 1}, b{4, 5};
    EXPECT_EQ(BRV3dlibdistpd(&a, &b), 5.0);
    // From (1, 1) two units along -pi/2: x stays 1 because the cosine is 0, and y = 1 - 2 = -1.
    const dvec2 n = BRV3dlibdnewpt(&a, -M_PI / 2, 2.0);
    EXPECT_NEAR(n.x, 1.0, 1e-12);
    EXPECT_NEAR(n.y, -1.0, 1e-12);
    const dvec2 e = BRV3dlibPointOnEllipseAtAngle(4, 2, M_PI / 2);
    EXPECT_NEAR(e.x, 0.0, 1e-12);
    EXPECT_NEAR(e.y, 2.0, 1e-12);
}

TEST(ScenovarLibrary, PointsAtABearing) {
    Scenes scenes;
    void* s2d = scenes.Create(0);
    void* s3d = scenes.Create(1);
    ASSERT_TRUE(s2d && s3d);
    BRVLLEPoint from{57.0, 11.0, 3.0, 1};
    // 1,000 m north.
    const BRVLLEPoint north = BRV3dlibComputePoint(s2d, &from, 0.0f, 1000.0f);
    EXPECT_NEAR(north.longitude, 11.0, 1e-9);
    // On the Mercator sphere 1,000 m is about 1000 / (R pi / 180) degrees of latitude (the
    // resolution is taken at the start, so the step is a little short).
    EXPECT_NEAR(north.latitude - 57.0, 1000.0 / (6378137.0 * M_PI / 180.0), 2e-6);
    EXPECT_EQ(north.height, 3.0);
    EXPECT_EQ(north.followBottom, 1);
    const BRVLLEPoint east = BRV3dlibComputePoint(s2d, &from, 90.0f, 1000.0f);
    EXPECT_NEAR(east.latitude, 57.0, 1e-6);
    EXPECT_GT(east.longitude, 11.0);
    // The edge variant serves 2D and legacy scenes only.
    const BRVLLEPoint same = BRV3dlibComputePointFromEdge(s3d, &from, 45.0f, 1.0f);
    EXPECT_EQ(same.latitude, from.latitude);
    EXPECT_EQ(same.longitude, from.longitude);
    // At scale 1 the edge in heading 0 of a 200 x 100 view is 100 / 2 = 50 m from the centre, so
    // the result must match the point 50 m away.
    BRV3dlibSetSceneHeightWidth(s2d, 200, 100);
    BRV3dlibSetScale(s2d, 1.0f);
    const BRVLLEPoint edge = BRV3dlibComputePointFromEdge(s2d, &from, 0.0f, 1.0f);
    const BRVLLEPoint fifty = BRV3dlibComputePoint(s2d, &from, 0.0f, 50.0f);
    EXPECT_NEAR(edge.latitude, fifty.latitude, 1e-9);
}

TEST(ScenovarLibrary, UserObjects) {
    Scenes scenes;
    void* s = scenes.Create(0);
    ASSERT_NE(s, nullptr);
    BRVLLEPoint at{57.0, 11.0, 0.0, 0};
    // An unknown id appends with a fresh id counted from 1.
    EXPECT_EQ(BRV3dlibDrawObject(s, &at, 10.0f, 0, 0, 1, 99, 2.0f, nullptr), 1);
    EXPECT_EQ(BRV3dlibDrawObject(s, &at, 10.0f, 0, 0, 2, 99, 2.0f, nullptr), 2);
    // Id 2 exists, so this call changes that object and returns its id instead of counting on.
    EXPECT_EQ(BRV3dlibDrawObject(s, &at, 20.0f, 0, 0, 2, 2, 3.0f, nullptr), 2);
    EXPECT_EQ(BRV3dlibMoveObject(s, 1, &at, 45.0f, 0, 0), 1);
    // Moving, unlike drawing, does not create an object for an unknown id.
    EXPECT_EQ(BRV3dlibMoveObject(s, 77, &at, 45.0f, 0, 0), 0);
    BRVLLEPoint line[3] = {{57, 11, 0, 0}, {57.1, 11, 0, 0}, {57.1, 11.1, 0, 0}};
    // Polylines take ids from the same count as objects, so the next one is 3.
    EXPECT_EQ(BRV3dlibDrawPolyline(s, 3, line, 3, 0, 2.0f, CLR{1, 0, 0}), 3);
    // No points are passed, yet the call succeeds with id 3: an existing line can be addressed
    // without a point list.
    EXPECT_EQ(BRV3dlibDrawPolyline(s, 0, nullptr, 3, 3, 4.0f, CLR{0, 1, 0}), 3);
    // 32 records: the 33rd object is refused.
    for (int i = 4; i <= 32; ++i)
        ASSERT_EQ(BRV3dlibDrawObject(s, &at, 0, 0, 0, 1, 0, 1.0f, nullptr), i);
    // 3 + 29 = 32 records are taken; new objects and new polylines share this limit.
    EXPECT_EQ(BRV3dlibDrawObject(s, &at, 0, 0, 0, 1, 0, 1.0f, nullptr), 0);
    EXPECT_EQ(BRV3dlibDrawPolyline(s, 3, line, 3, 0, 2.0f, CLR{1, 0, 0}), 0);
    // Existing objects still update.
    EXPECT_EQ(BRV3dlibDrawObject(s, &at, 0, 0, 0, 1, 32, 1.0f, nullptr), 32);
}

// Creating a scene is not enough to make it the active one; without a display call the answer
// stays 0.
TEST(ScenovarLibrary, NoSceneIsActiveWithoutDrawing) {
    Scenes scenes;
    ASSERT_NE(scenes.Create(4), nullptr);
    EXPECT_EQ(BRV3dlibHaveActiveScene(), 0);
}
