// The shoreline and base-map export: the command from a chart file index, each format's file,
// the refusals and failures that leave no file, the base map's objects (lines, lake areas,
// islands merged through keyholes, nested lakes, the small-polygon rule), and the readers of
// other programs where they are installed.
#include "export/base_map_export.h"

#include "app/chart_data_file.h"
#include "app/chart_index.h"
#include "engine/coordinates.h"
#include "export/polish_mp.h"
#include "export/st_track_layout.h"
#include "export/usr_sphere.h"
#include "platform/prompts.h"
#include "../app/chart_test_files.h"
#include "support/byte_helpers.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <shapefil.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using testsupport::Bytes;
using testsupport::FileBytes;

namespace {

constexpr double kLat0 = 58.0;
constexpr double kLon0 = 12.0;

//! The position x metres east and y metres north of the origin.
CKvrData BaseMapAt(double x, double y) {
    CKvrData p;
    coords::LocalToLatLon(kLat0, kLon0, x, y, 0, &p.lat, &p.lon);
    return p;
}

//! Whole metres east and north of the origin.
std::pair<int, int> Metres(const CKvrData& p) {
    const IntPoint q = coords::LatLonToLocal(p.lat, p.lon, kLat0, kLon0, 0);
    return {q.x, q.y};
}

//! A line of records at the points; the first carries the kind.
CKvrDataArray Line(const std::vector<std::pair<double, double>>& xy, int kind) {
    CKvrDataArray a;
    for (const auto& [x, y] : xy) a.Add(BaseMapAt(x, y));
    a[0].quality = kind;
    return a;
}

//! A loop: the points and the first once more.
CKvrDataArray Loop(std::vector<std::pair<double, double>> xy, int kind = 1003) {
    xy.push_back(xy.front());
    return Line(xy, kind);
}

CKvrDataArray Diamond(double x, double y, double r) {
    return Loop({{x, y - r}, {x + r, y}, {x, y + r}, {x - r, y}});
}

basemap::ShoreLines Lines(const std::vector<CKvrDataArray>& lines) {
    basemap::ShoreLines s;
    for (const CKvrDataArray& l : lines) s.Add(l);
    return s;
}

QString Text(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QStringList TextLines(const QString& path) {
    QStringList lines = Text(path).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    return lines;
}

std::optional<QString> RunTool(const QString& program, const QStringList& args) {
    if (QStandardPaths::findExecutable(program).isEmpty()) return std::nullopt;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << ": " << p.readAll().toStdString();
        return QString();
    }
    return QString::fromUtf8(p.readAll());
}

//! An index of two open lines of 3 records, a loop of 5 and a sounding file.
class BaseMapCommand : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_index = File(QStringLiteral("shore.mvi"));
        Add(QStringLiteral("a.mvd"), Line({{0, 0}, {10, 5}, {20, 0}}, 1001));
        CKvrDataArray soundings = Line({{5, 5}, {6, 6}}, 10);
        Add(QStringLiteral("s.mvd"), soundings);
        Add(QStringLiteral("b.mvd"), Line({{0, 50}, {10, 55}, {20, 50}}, 1002));
        Add(QStringLiteral("c.mvd"), Loop({{100, 0}, {100, 30}, {130, 30}, {130, 0}}, 1004));
    }

    QString File(const QString& name) const { return m_dir.file(name); }

    void Add(const QString& name, const CKvrDataArray& line, const QString& index = {}) {
        ASSERT_TRUE(WriteLineFile(File(name), line));
        CDataBase db;
        ASSERT_TRUE(db.AddFileToIndex(index.isEmpty() ? m_index : index, File(name)));
    }

    //! Runs the command into `output`; whether it reported success.
    bool Run(const QString& output, const QString& index = {}) {
        basemap::Services services{m_prompts};
        services.now = 1700000000;
        services.askOutputPath = [&]() -> std::optional<QString> {
            ++m_asked;
            return output;
        };
        services.askMapOptions = [&]() -> std::optional<basemap::MapOptions> { return m_options; };
        services.shorelinesLoaded = [&] { ++m_loaded; };
        services.progress = [&](int v) { m_progress.push_back(v); };
        return basemap::CreateBaseMap(index.isEmpty() ? m_index : index, services);
    }

    QString LastMessage() const {
        return m_prompts.Messages().empty() ? QString() : m_prompts.Messages().back().text;
    }

    testsupport::TempDir m_dir;
    QString m_index;
    platform::ScriptedPrompts m_prompts;
    basemap::MapOptions m_options;
    int m_asked = 0;
    int m_loaded = 0;
    std::vector<int> m_progress;
};

} // namespace

TEST(BaseMap, FormatsAndFilterIndex) {
    using basemap::Format;
    struct Case {
        const char* path;
        std::optional<Format> format;
    };
    for (const Case& c :
         {Case{"/x/a.st", Format::St}, Case{"/x/a.Gpx", Format::Gpx}, Case{"/x/a.KML", Format::Kml},
          Case{"/x/a.plt", Format::Plt}, Case{"/x/a.usr", Format::Usr},
          Case{"/x/a.dxf", Format::Dxf}, Case{"/x/a.Shp", Format::Shp}, Case{"/x/a.mp", Format::Mp},
          Case{"/x/a.lcm", Format::Lcm}, Case{"/x/a.txt", std::nullopt}, Case{"/x/a", std::nullopt},
          Case{"/x.mp/a", std::nullopt}})
        EXPECT_EQ(basemap::FormatOfPath(QString::fromLatin1(c.path)), c.format) << c.path;
    for (const auto& [stored, index] :
         {std::pair{0, 1}, {1, 1}, {2, 2}, {3, 3}, {8, 8}, {9, 1}, {-4, 1}})
        EXPECT_EQ(basemap::InitialFilterIndex(stored), index) << stored;
}

TEST_F(BaseMapCommand, GpxPltKmlUsrAndDxfFromTheIndex) {
    // GPX, the extension in any case: segments of 3, 3 and 6 points (the loop closed).
    const QString gpx = File(QStringLiteral("shore.Gpx"));
    ASSERT_TRUE(Run(gpx));
    EXPECT_EQ(LastMessage(), QString::fromLatin1(basemap::kDone));
    EXPECT_EQ(m_progress, (std::vector<int>{10, 75, 100}));
    EXPECT_EQ(m_loaded, 1);
    const QStringList segments = Text(gpx).split(QStringLiteral("<trkseg>")).mid(1);
    ASSERT_EQ(segments.size(), 3);
    EXPECT_EQ(segments[0].count(QStringLiteral("<trkpt ")), 3);
    EXPECT_EQ(segments[1].count(QStringLiteral("<trkpt ")), 3);
    EXPECT_EQ(segments[2].count(QStringLiteral("<trkpt ")), 6);
    EXPECT_TRUE(Text(gpx).contains(QStringLiteral("creator=\"Kelvor - https://marevo.org\"")));
    EXPECT_TRUE(Text(gpx).contains(QStringLiteral("<time>2023-11-14T22:13:20Z</time>")));

    // PLT: the count line equals the point lines; each line starts a segment.
    const QString plt = File(QStringLiteral("shore.plt"));
    ASSERT_TRUE(Run(plt));
    const QStringList pltLines = TextLines(plt);
    ASSERT_GE(pltLines.size(), 6);
    EXPECT_EQ(pltLines[4], QStringLiteral("0,2,16711680,Kelvor Shorelines,0,0,2,8421376"));
    EXPECT_EQ(pltLines[5].toInt(), pltLines.size() - 6);
    EXPECT_EQ(pltLines.size() - 6, 12);
    const QStringList points = pltLines.mid(6);
    for (int i : {0, 3, 6}) EXPECT_TRUE(points[i].endsWith(QStringLiteral(",1,-777.0,,,"))) << i;
    EXPECT_EQ(points.filter(QStringLiteral(",1,-777.0,,,")).size(), 3);
    EXPECT_EQ(points[6].section(',', 0, 1), points[11].section(',', 0, 1)); // the loop closed
    EXPECT_TRUE(points[0].startsWith(QStringLiteral("  58.00000000,12.00000000,")));

    // KML: the title escaped, in UTF-8; one placemark per line.
    const QString kml = File(QString::fromUtf8("sjö & <strand>.kml"));
    ASSERT_TRUE(Run(kml));
    const QString kmlText = Text(kml);
    EXPECT_TRUE(kmlText.contains(QString::fromUtf8("\t<name>Sjö &amp; &lt;strand&gt;</name>")));
    EXPECT_EQ(kmlText.count(QStringLiteral("<color>ffffffff</color>")), 3);
    const QStringList coordinates = kmlText.split(QStringLiteral("<coordinates>\r\n")).mid(1);
    ASSERT_EQ(coordinates.size(), 3);
    EXPECT_EQ(
        coordinates[2].section(QStringLiteral("</coordinates>"), 0, 0).count(QStringLiteral(",0 ")),
        6);

    // USR: one trail of 12 points in Mercator metres of the Lowrance sphere.
    const QString usr = File(QStringLiteral("shore.usr"));
    ASSERT_TRUE(Run(usr));
    const Bytes b = FileBytes(usr);
    ASSERT_EQ(b.size(), 12u + 4 + 16 + 1 + 6 + 9 * 12);
    EXPECT_EQ(b[0], 2);
    EXPECT_EQ(b[10], 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[16]), 16), "Kelvor Shoreline");
    EXPECT_EQ(b[32], 255);
    EXPECT_EQ(b[33] | b[34] << 8, 12);
    EXPECT_EQ(b[37] | b[38] << 8, 12);
    int32_t y = 0, x = 0;
    std::memcpy(&y, &b[39], 4);
    std::memcpy(&x, &b[43], 4);
    EXPECT_EQ(y, static_cast<int32_t>(std::log(std::tan((58.0 * 0.017453292 + 1.570796327) * 0.5)) *
                                      6356752.3142));
    EXPECT_EQ(x, static_cast<int32_t>(12.0 * 6356752.3142 * 0.017453292));
    const std::vector<uint8_t> flags = {b[47], b[56], b[65], b[74]};
    EXPECT_EQ(flags, (std::vector<uint8_t>{0, 255, 255, 0}));

    // DXF: three polylines, the loop closed by its flag.
    const QString dxf = File(QStringLiteral("shore.dxf"));
    ASSERT_TRUE(Run(dxf));
    const QStringList dxfLines = TextLines(dxf);
    EXPECT_EQ(dxfLines.count(QStringLiteral("POLYLINE")), 3);
    EXPECT_EQ(dxfLines.count(QStringLiteral("VERTEX")), 11);
    const qsizetype third = dxfLines.lastIndexOf(QStringLiteral("POLYLINE"));
    EXPECT_EQ(dxfLines[third + 6], QStringLiteral("1"));
}

TEST_F(BaseMapCommand, RefusalsAndFailuresLeaveNoFile) {
    // Another extension is refused before anything exists.
    const QString txt = File(QStringLiteral("shore.txt"));
    EXPECT_FALSE(Run(txt));
    EXPECT_EQ(LastMessage(), QString::fromLatin1(basemap::kFileTypeNotSupported));
    EXPECT_FALSE(QFileInfo::exists(txt));

    // An output that cannot be created is named, without the success message.
    for (const char* name : {"no/such/x.gpx", "no/such/x.shp", "no/such/x.mp"}) {
        const QString out = File(QString::fromLatin1(name));
        m_options = {1, 1};
        EXPECT_FALSE(Run(out));
        EXPECT_TRUE(LastMessage().contains(QDir::toNativeSeparators(out).section('/', -1)))
            << LastMessage().toStdString();
        EXPECT_NE(LastMessage(), QString::fromLatin1(basemap::kDone));
    }

    // The lcm map is not written and says so.
    const QString lcm = File(QStringLiteral("shore.lcm"));
    EXPECT_FALSE(Run(lcm));
    EXPECT_EQ(LastMessage(), QString::fromLatin1(basemap::kLcmNotSupported));
    EXPECT_FALSE(QFileInfo::exists(lcm));

    // Sounding files only: no output dialog. An unreadable index ends in silence.
    const QString soundingsOnly = File(QStringLiteral("soundings.mvi"));
    Add(QStringLiteral("s2.mvd"), Line({{1, 1}, {2, 2}}, 10), soundingsOnly);
    const int asked = m_asked;
    const std::size_t shown = m_prompts.Messages().size();
    EXPECT_FALSE(Run(File(QStringLiteral("x.gpx")), soundingsOnly));
    EXPECT_EQ(LastMessage(), QString::fromLatin1(basemap::kNoShorelines));
    EXPECT_FALSE(Run(File(QStringLiteral("x.gpx")), File(QStringLiteral("missing.mvi"))));
    EXPECT_EQ(m_prompts.Messages().size(), shown + 1);
    EXPECT_EQ(m_asked, asked);
    EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("x.*")}, QDir::Files).size(), 0);
}

TEST(BaseMap, StLimitIsCheckedBeforeTheFileExists) {
    testsupport::TempDir dir;
    std::vector<std::pair<double, double>> longLine;
    for (int i = 0; i < 19995; ++i) longLine.emplace_back(i * 0.5, 0.0);
    const CKvrDataArray open = Line(longLine, 1001);
    struct Case {
        int loopRecords;
        bool written;
    };
    for (const Case& c : {Case{4, false}, Case{2, true}}) {
        std::vector<std::pair<double, double>> loop;
        for (int i = 0; i < c.loopRecords - 1; ++i) loop.emplace_back(0, 100 + 10 * i);
        const basemap::ShoreLines lines = Lines({open, Loop(loop)});
        const QString path = dir.file(QStringLiteral("big%1.st").arg(c.loopRecords));
        platform::ScriptedPrompts prompts;
        basemap::Services services{prompts};
        EXPECT_EQ(basemap::WriteBaseMap(lines, path, services), c.written);
        ASSERT_FALSE(prompts.Messages().empty());
        if (c.written) {
            EXPECT_EQ(FileBytes(path).size(), static_cast<std::size_t>(sttrack::kFileSize));
            const Bytes b = FileBytes(path);
            EXPECT_EQ(b[8] << 8 | b[9], 20000);
            EXPECT_STREQ(reinterpret_cast<const char*>(&b[48]), "Big2");
        } else {
            EXPECT_EQ(prompts.Messages().back().text,
                      QStringLiteral("There are too many data points (20002) for an .st file."));
            EXPECT_FALSE(QFileInfo::exists(path));
        }
    }
    // A step the records cannot hold is refused as well.
    const QString far = dir.file(QStringLiteral("far.st"));
    const basemap::Result r =
        basemap::WriteStFile(Lines({Line({{0, 0}, {40000, 0}}, 1001)}), far, 0);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QStringLiteral("32767")));
    EXPECT_FALSE(QFileInfo::exists(far));
}

TEST(BaseMap, ShapefileKeepsEveryVertexAndPutsFourFilesInPlace) {
    testsupport::TempDir dir;
    std::vector<std::pair<double, double>> longLine;
    for (int i = 0; i < 12000; ++i) longLine.emplace_back(i, (i % 7) * 3.0);
    std::vector<std::pair<double, double>> loop;
    for (int i = 0; i < 9; ++i)
        loop.emplace_back(50.0 * std::cos(i * 0.6), 50.0 * std::sin(i * 0.6));
    const basemap::ShoreLines lines = Lines({Line(longLine, 1002), Loop(loop)});
    const QString path = dir.file(QStringLiteral("Shore.SHP"));
    ASSERT_TRUE(basemap::WriteShapefile(lines, path).ok);
    // The companions follow the case of the extension typed, so that they pair with it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              (QStringList{"Shore.DBF", "Shore.PRJ", "Shore.SHP", "Shore.SHX"}));
    // The positions are WGS 84 degrees, and the projection file says so.
    EXPECT_EQ(Text(dir.file(QStringLiteral("Shore.PRJ"))),
              QStringLiteral("GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\","
                             "6378137.0,298.257223563]],PRIMEM[\"Greenwich\",0.0],"
                             "UNIT[\"Degree\",0.0174532925199433]]"));
    SHPHandle shp = SHPOpen(QFile::encodeName(path).constData(), "rb");
    ASSERT_NE(shp, nullptr);
    int count = 0, type = 0;
    SHPGetInfo(shp, &count, &type, nullptr, nullptr);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(type, SHPT_ARC);
    for (const auto& [i, n] : {std::pair{0, 12000}, {1, 11}}) {
        SHPObject* o = SHPReadObject(shp, i);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->nVertices, n);
        EXPECT_DOUBLE_EQ(
            o->padfX[n - 1],
            lines.points[static_cast<std::size_t>(i == 0 ? n - 1 : lines.Start(1))].lon);
        SHPDestroyObject(o);
    }
    SHPClose(shp);
    DBFHandle dbf =
        DBFOpen(QFile::encodeName(dir.file(QStringLiteral("Shore.DBF"))).constData(), "rb");
    ASSERT_NE(dbf, nullptr);
    EXPECT_EQ(DBFGetRecordCount(dbf), 2);
    char name[12] = {};
    int width = 0, decimals = 0;
    EXPECT_EQ(DBFGetFieldInfo(dbf, 0, name, &width, &decimals), FTInteger);
    EXPECT_STREQ(name, "Shoreline");
    EXPECT_EQ(width, 5);
    DBFClose(dbf);
}

TEST(BaseMap, UsrTrailOf65536PointsIsRefused) {
    testsupport::TempDir dir;
    CKvrDataArray line(65536);
    line[0].quality = 1001;
    const QString path = dir.file(QStringLiteral("many.usr"));
    const basemap::Result r = basemap::WriteUsrFile(Lines({line}), path);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QStringLiteral("65536")));
    EXPECT_FALSE(QFileInfo::exists(path));
}

// ---- The base map's objects ----

namespace {

struct Object {
    int kind = 0;
    int selector = 0;
    std::vector<std::pair<int, int>> xy;
};

std::vector<Object> Objects(const CKvrDataArray& list) {
    std::vector<Object> out;
    for (const CKvrData& r : list) {
        if (r.aux1 == 1.0) out.push_back({r.attr, r.quality, {}});
        out.back().xy.push_back(Metres(r));
    }
    return out;
}

bool Clockwise(const Object& o) {
    CKvrDataArray closed;
    for (const auto& [x, y] : o.xy) closed.Add(BaseMapAt(x, y));
    closed.Add(closed[0]);
    return coords::IsLineClockwise(closed, 0, closed.GetSize());
}

using XY = std::vector<std::pair<int, int>>;

} // namespace

TEST(BaseMapObjects, LinesOnlyAndLakeOutlines) {
    const CKvrDataArray ccwLake = Loop({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    const basemap::ShoreLines lines =
        Lines({Line({{0, 200}, {10, 210}}, 1001), ccwLake, Line({{5, 5}, {6, 6}}, 1005)});

    const std::vector<Object> plain = Objects(basemap::BuildMapObjects(lines, {0, 1}));
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[0].xy, (XY{{0, 200}, {10, 210}}));
    EXPECT_EQ(plain[1].kind, polishmp::kLine);
    EXPECT_EQ(plain[1].selector, 100);
    EXPECT_EQ(plain[1].xy.size(), 6u); // n + 1

    const std::vector<Object> areas = Objects(basemap::BuildMapObjects(lines, {1, 0}));
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_EQ(areas[1].kind, polishmp::kArea);
    EXPECT_EQ(areas[1].selector, 120);
    EXPECT_EQ(areas[1].xy, (XY{{0, 100}, {100, 100}, {100, 0}, {0, 0}})); // n - 1, turned
    EXPECT_TRUE(Clockwise(areas[1]));
}

TEST(BaseMapObjects, IslandsAreCutIntoTheirLake) {
    // A counter-clockwise lake, a northern and a southern island, and an island reaching out
    // over the northern shore (no lake edge north of its top): that one is dropped.
    const CKvrDataArray lake = Loop({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}});
    const CKvrDataArray north = Diamond(250, 650, 50);
    const CKvrDataArray south = Diamond(650, 250, 50);
    const CKvrDataArray over = Loop({{450, 900}, {550, 900}, {500, 1100}});
    const XY expected = {{0, 0},     {0, 1000},  {250, 1000}, {250, 700},  {200, 650},   {250, 600},
                         {300, 650}, {250, 700}, {250, 1000}, {650, 1000}, {650, 300},   {600, 250},
                         {650, 200}, {700, 250}, {650, 300},  {650, 1000}, {1000, 1000}, {1000, 0}};
    for (const bool withOver : {false, true}) {
        std::vector<CKvrDataArray> all = {Line({{0, 2000}, {5, 2000}}, 1001), south, lake, north};
        if (withOver) all.push_back(over);
        const std::vector<Object> objects = Objects(basemap::BuildMapObjects(Lines(all), {1, 1}));
        ASSERT_EQ(objects.size(), 2u);
        EXPECT_EQ(objects[0].kind, polishmp::kLine);
        EXPECT_EQ(objects[1].kind, polishmp::kArea);
        EXPECT_EQ(objects[1].xy, expected);
        EXPECT_TRUE(Clockwise(objects[1]));
    }
}

TEST(BaseMapObjects, LakeOnAnIslandInALakeHasItsOwnOutline) {
    const CKvrDataArray outer = Loop({{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}});
    const CKvrDataArray island = Loop({{100, 100}, {100, 900}, {900, 900}, {900, 100}});
    const CKvrDataArray inner = Loop({{300, 300}, {300, 700}, {700, 700}, {700, 300}});
    const CKvrDataArray islet = Diamond(500, 500, 50);
    const std::vector<Object> objects =
        Objects(basemap::BuildMapObjects(Lines({outer, island, inner, islet}), {1, 1}));
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0].xy, (XY{{0, 0},
                                 {0, 1000},
                                 {900, 1000},
                                 {900, 900},
                                 {100, 900},
                                 {100, 100},
                                 {900, 100},
                                 {900, 900},
                                 {900, 1000},
                                 {1000, 1000},
                                 {1000, 0}}));
    EXPECT_EQ(objects[1].xy, (XY{{300, 300},
                                 {300, 700},
                                 {500, 700},
                                 {500, 550},
                                 {450, 500},
                                 {500, 450},
                                 {550, 500},
                                 {500, 550},
                                 {500, 700},
                                 {700, 700},
                                 {700, 300}}));
    EXPECT_TRUE(Clockwise(objects[0]));
    EXPECT_TRUE(Clockwise(objects[1]));
}

TEST(BaseMapObjects, SmallMergedPolygonsNeedFiftyMetresOfShore) {
    // Six points each: 40 m round is dropped, 60 m round kept (without its repeated point).
    const CKvrDataArray small = Loop({{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}});
    const CKvrDataArray larger = Loop({{100, 0}, {110, 0}, {120, 0}, {120, 10}, {100, 10}});
    EXPECT_NEAR(basemap::Perimeter(small, 0, 6), 40.0, 1.0);
    const std::vector<Object> objects =
        Objects(basemap::BuildMapObjects(Lines({small, larger}), {1, 1}));
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0].xy.size(), 5u);
    EXPECT_EQ(objects[0].xy.front(), (std::pair<int, int>{100, 10})); // turned clockwise
    EXPECT_TRUE(Clockwise(objects[0]));
}

namespace {

// The merge as a direct scan: every pair of loops for containment and the whole outline for
// each keyhole, with the outline kept as one array. The indexed merge must give the same table.
struct DirectLoop {
    CKvrDataArray points;
    int parent = -1;
    int depth = 0;
};

bool DirectInside(const DirectLoop& a, const DirectLoop& b) {
    return a.points.GetSize() > 0 &&
           basemap::IsInside(a.points[0], b.points, 0, b.points.GetSize());
}

bool DirectNear(const CKvrData& a, const CKvrData& b) {
    return coords::IsWithinDistance(a.lat, a.lon, b.lat, b.lon, 0.5);
}

int DirectTop(const CKvrDataArray& hole) {
    int top = 0;
    for (int i = 1; i < hole.GetSize(); ++i)
        if (hole[std::size_t(i)].lat > hole[std::size_t(top)].lat) top = i;
    return top;
}

void DirectCutIn(CKvrDataArray& g, const CKvrDataArray& hole) {
    if (hole.GetSize() == 0 || g.GetSize() == 0) return;
    const int t = DirectTop(hole);
    const CKvrData& top = hole[std::size_t(t)];
    const int m = g.GetSize();
    int bestEnd = -1;
    double bestLat = 0.0;
    for (int e = 0; e < m; ++e) {
        const CKvrData& a = g[std::size_t(e == 0 ? m - 1 : e - 1)];
        const CKvrData& b = g[std::size_t(e)];
        if (!(a.lon < top.lon && b.lon >= top.lon)) continue;
        const double cross = a.lat + (b.lat - a.lat) * (top.lon - a.lon) / (b.lon - a.lon);
        if (!(cross > top.lat && cross < 200.0)) continue;
        if (bestEnd < 0 || cross < bestLat) {
            bestEnd = e;
            bestLat = cross;
        }
    }
    if (bestEnd < 0) return;
    const int n = hole.GetSize();
    const int e = DirectNear(hole[std::size_t(n - 1)], hole[0]) && t != n - 1;
    CKvrData c = top;
    c.lat = bestLat;
    CKvrDataArray cut;
    cut.Add(c);
    for (int i = t; i <= n - 1 - e; ++i) cut.Add(hole[std::size_t(i)]);
    for (int i = 0; i <= t; ++i) cut.Add(hole[std::size_t(i)]);
    cut.Add(c);
    g.insert(g.begin() + bestEnd, cut.begin(), cut.end());
}

basemap::PolygonTable DirectMerge(const basemap::ShoreLines& lines) {
    std::vector<DirectLoop> q;
    for (int k = 0; k < lines.LineCount(); ++k) {
        if (!lines.IsLoop(k)) continue;
        DirectLoop p;
        p.points.assign(lines.points.begin() + lines.Start(k),
                        lines.points.begin() + lines.Start(k) + lines.Count(k));
        q.push_back(std::move(p));
    }
    const int n = int(q.size());
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b)
            if (a != b && DirectInside(q[a], q[b])) {
                q[a].parent = b;
                ++q[a].depth;
            }
    int deepest = 0;
    for (const DirectLoop& p : q) deepest = std::max(deepest, p.depth);
    for (int j = deepest / 2 * 2; j >= 2; j -= 2)
        for (int k = 0; k < n; ++k) {
            if (q[k].depth != j) continue;
            q[k].parent = -1;
            for (int m = 0; m < n; ++m) {
                if (m == k || q[m].depth <= j || !DirectInside(q[m], q[k])) continue;
                q[m].parent = k;
                q[m].depth = 1;
            }
        }
    bool marked = false;
    for (int i = 0; i < n; ++i)
        if (q[i].parent >= 0) {
            q[q[i].parent].parent = -2;
            marked = true;
        }
    std::vector<DirectLoop> result;
    if (!marked) {
        result = q;
    } else {
        for (DirectLoop& p : q) {
            const int size = p.points.GetSize();
            const bool cw = size >= 2 && coords::IsLineClockwise(p.points, 0, size);
            if ((p.parent < 0 && !cw) || (p.parent >= 0 && cw))
                std::reverse(p.points.begin(), p.points.end());
        }
        for (int i = 0; i < n; ++i) {
            if (q[i].parent == -1) result.push_back(q[i]);
            if (q[i].parent != -2) continue;
            DirectLoop g;
            g.points = q[i].points;
            const int size = g.points.GetSize();
            if (size > 0 && DirectNear(g.points[std::size_t(size - 1)], g.points[0]))
                g.points.RemoveAt(size - 1);
            std::vector<std::pair<double, int>> holes;
            for (int h = 0; h < n; ++h)
                if (q[h].parent == i && q[h].points.GetSize() > 0)
                    holes.emplace_back(q[h].points[std::size_t(DirectTop(q[h].points))].lat, h);
            std::stable_sort(holes.begin(), holes.end(),
                             [](const auto& a, const auto& b) { return a.first > b.first; });
            for (const auto& [top, h] : holes) {
                DirectCutIn(g.points, q[h].points);
                q[h].parent = -3;
            }
            result.push_back(g);
        }
    }
    basemap::PolygonTable table;
    for (const DirectLoop& p : result) {
        for (const CKvrData& v : p.points) table.points.Add(v);
        table.counts.push_back(p.points.GetSize());
    }
    return table;
}

//! Random shore lines on a coarse grid of degrees (exact binary fractions, so that tops share
//! meridians, vertices coincide and keyholes meet edges exactly where others cross) or as
//! round loops in metres, some in several levels of lakes and islands.
class RandomShores {
public:
    explicit RandomShores(unsigned seed) : m_random(seed) {}

    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_random); }

    //! A loop through `points` grid points around (x, y) within r steps (may cross itself).
    CKvrDataArray GridLoop(int x, int y, int r, int points, bool repeatFirst) {
        CKvrDataArray a;
        for (int i = 0; i < points; ++i) {
            CKvrData p;
            const double angle = 2.0 * M_PI * i / points;
            const int dx = int(std::lround(r * std::cos(angle))) + Int(-r / 3, r / 3);
            const int dy = int(std::lround(r * std::sin(angle))) + Int(-r / 3, r / 3);
            p.lat = 58.0 + (y + dy) / 64.0;
            p.lon = 12.0 + (x + dx) / 64.0;
            a.Add(p);
        }
        if (repeatFirst && points > 0) a.Add(a[0]);
        if (points > 0) a[0].quality = Int(0, 1) ? 1003 : 1004;
        return a;
    }

    //! A round loop of n points and radius r metres, either way round.
    CKvrDataArray Round(double x, double y, double r, int n) {
        const bool clockwise = Int(0, 1) == 1;
        CKvrDataArray a;
        for (int i = 0; i <= n; ++i) {
            const double t = (clockwise ? -2.0 : 2.0) * M_PI * (i % n) / n;
            a.Add(BaseMapAt(x + r * std::cos(t), y + r * std::sin(t)));
        }
        a[0].quality = 1003;
        return a;
    }

    basemap::ShoreLines Grid() {
        std::vector<CKvrDataArray> all;
        const int lakes = Int(1, 3);
        for (int k = 0; k < lakes; ++k)
            all.push_back(GridLoop(Int(0, 64), Int(0, 64), Int(20, 60), Int(3, 40), Int(0, 3) > 0));
        const int islands = Int(5, 80);
        for (int k = 0; k < islands; ++k) {
            const int x = Int(-40, 100), y = Int(-40, 100);
            all.insert(all.begin() + Int(0, int(all.size())),
                       GridLoop(x, y, Int(1, 6), Int(1, 9), Int(0, 3) > 0));
            if (Int(0, 9) == 0) all.push_back(all.back()); // the same island twice
        }
        return Shores(all);
    }

    basemap::ShoreLines Nested() {
        std::vector<CKvrDataArray> all;
        const int lakes = Int(1, 4);
        for (int k = 0; k < lakes; ++k) {
            const double x = Int(-3000, 3000), y = Int(-3000, 3000);
            double r = Int(1500, 3000);
            for (int level = Int(1, 6); level > 0; --level, r *= 0.6) {
                all.push_back(Round(x + Int(-50, 50), y + Int(-50, 50), r, Int(8, 60)));
                const int islands = Int(0, 6);
                for (int s = 0; s < islands; ++s)
                    all.push_back(Round(x + Int(-2, 2) * r / 2.5, y + Int(-2, 2) * r / 2.5,
                                        r / Int(8, 20), Int(3, 12)));
            }
        }
        std::shuffle(all.begin(), all.end(), m_random);
        return Shores(all);
    }

private:
    basemap::ShoreLines Shores(const std::vector<CKvrDataArray>& loops) {
        basemap::ShoreLines s;
        for (const CKvrDataArray& l : loops)
            if (l.GetSize() > 0) s.Add(l);
        CKvrDataArray open;
        open.Add(BaseMapAt(0, 0));
        open.Add(BaseMapAt(10, 10));
        open[0].quality = 1001;
        s.Add(open);
        return s;
    }

    std::mt19937 m_random;
};

void ExpectSameTable(const basemap::PolygonTable& got, const basemap::PolygonTable& want) {
    ASSERT_EQ(got.counts, want.counts);
    ASSERT_EQ(got.points.GetSize(), want.points.GetSize());
    for (int i = 0; i < got.points.GetSize(); ++i) {
        const CKvrData& g = got.points[std::size_t(i)];
        const CKvrData& w = want.points[std::size_t(i)];
        const auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
        ASSERT_TRUE(same(g.lat, w.lat) && same(g.lon, w.lon) && same(g.depth, w.depth) &&
                    same(g.aux1, w.aux1) && same(g.aux2, w.aux2) && g.quality == w.quality &&
                    g.attr == w.attr)
            << "point " << i;
    }
}

} // namespace

TEST(BaseMapObjects, IndexedMergeGivesTheTableOfTheDirectScan) {
    for (unsigned seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        RandomShores shores(seed);
        const basemap::ShoreLines grid = shores.Grid();
        ExpectSameTable(basemap::BuildMergedPolygons(grid), DirectMerge(grid));
        const basemap::ShoreLines nested = shores.Nested();
        ExpectSameTable(basemap::BuildMergedPolygons(nested), DirectMerge(nested));
    }
}

TEST(BaseMapObjects, IndexedMergeWithLongEdgesAndOddPoints) {
    // A lake of four long edges round a grid of islands whose tops share meridians, cut in
    // under edges that earlier cuts have split; loops of one and two points; a loop with a
    // point at no position and one at an infinite longitude.
    RandomShores shores(7);
    std::vector<CKvrDataArray> all;
    CKvrDataArray lake;
    for (const auto& [x, y] :
         std::vector<std::pair<int, int>>{{0, 0}, {0, 64}, {64, 64}, {64, 0}, {0, 0}}) {
        CKvrData p;
        p.lat = 58.0 + y / 64.0;
        p.lon = 12.0 + x / 64.0;
        lake.Add(p);
    }
    lake[0].quality = 1004;
    all.push_back(lake);
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 12; ++j)
            all.push_back(
                shores.GridLoop(4 + 5 * i, 4 + 5 * j, 2, 4 + (i + j) % 3, (i + j) % 2 == 0));
    all.push_back(shores.GridLoop(30, 30, 0, 1, false));
    all.push_back(shores.GridLoop(31, 31, 1, 2, false));
    CKvrDataArray odd = shores.GridLoop(32, 20, 2, 5, true);
    odd[2].lon = std::numeric_limits<double>::quiet_NaN();
    all.push_back(odd);
    odd = shores.GridLoop(20, 32, 2, 5, true);
    odd[3].lon = std::numeric_limits<double>::infinity();
    all.push_back(odd);
    basemap::ShoreLines lines;
    for (const CKvrDataArray& l : all) lines.Add(l);
    ExpectSameTable(basemap::BuildMergedPolygons(lines), DirectMerge(lines));
}

TEST_F(BaseMapCommand, MpBaseMapFromTheIndexReadsBack) {
    const QString mp = File(QStringLiteral("base.mp"));
    m_options = {1, 0};
    ASSERT_TRUE(Run(mp));
    CKvrDataArray back;
    QStringList labels;
    EXPECT_EQ(polishmp::ReadPolishMp(back, labels, mp), 3 + 3 + 4);
    const std::vector<Object> objects = Objects(back);
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[2].kind, polishmp::kArea);
}

TEST_F(BaseMapCommand, OtherProgramsReadTheFiles) {
    const auto write = [&](const char* name) {
        const QString path = File(QString::fromLatin1(name));
        EXPECT_TRUE(Run(path)) << name;
        return path;
    };
    const QString shp = write("shore.shp");
    const QString dxf = write("shore.dxf");
    const QString gpx = write("shore.gpx");
    const QString kml = write("shore.kml");
    const QString plt = write("shore.plt");
    const QString usr = write("shore.usr");
    m_options = {1, 1};
    const QString mp = write("shore.mp");

    // ogrinfo: three lines with their vertices (the DXF loop is closed by its flag, not by a
    // repeated vertex).
    struct Ogr {
        QString path;
        std::vector<int> vertices;
    };
    for (const Ogr& o : {Ogr{shp, {3, 3, 6}}, Ogr{dxf, {3, 3, 5}}, Ogr{kml, {3, 3, 6}}}) {
        auto out = RunTool(QStringLiteral("ogrinfo"),
                           {QStringLiteral("-ro"), QStringLiteral("-al"), o.path});
        if (!out) break;
        EXPECT_TRUE(out->contains(QStringLiteral("Feature Count: 3"))) << out->toStdString();
        std::vector<int> vertices;
        for (const QString& line : out->split(QLatin1Char('\n')))
            if (line.trimmed().startsWith(QStringLiteral("LINESTRING")))
                vertices.push_back(static_cast<int>(line.count(QLatin1Char(','))) + 1);
        EXPECT_EQ(vertices, o.vertices) << out->toStdString();
    }
    // GIS programs take the shapefile's reference system from its .prj: WGS 84.
    if (auto out = RunTool(QStringLiteral("ogrinfo"), {QStringLiteral("-ro"), QStringLiteral("-so"),
                                                       shp, QStringLiteral("shore")})) {
        EXPECT_TRUE(out->contains(QStringLiteral("GEOGCRS[\"WGS 84\""))) << out->toStdString();
        EXPECT_TRUE(out->contains(QStringLiteral("ID[\"EPSG\",4326]"))) << out->toStdString();
    }
    if (auto out = RunTool(QStringLiteral("ogrinfo"), {QStringLiteral("-ro"), QStringLiteral("-so"),
                                                       gpx, QStringLiteral("track_points")})) {
        EXPECT_TRUE(out->contains(QStringLiteral("Feature Count: 12"))) << out->toStdString();
    }

    // gpsbabel: every point of the GPX, PLT and USR files within a metre of its source.
    struct Read {
        QString path;
        const char* format;
    };
    for (const Read& r : {Read{gpx, "gpx"}, Read{plt, "ozi"}, Read{usr, "lowranceusr"}}) {
        auto out =
            RunTool(QStringLiteral("gpsbabel"),
                    {QStringLiteral("-t"), QStringLiteral("-i"), QString::fromLatin1(r.format),
                     QStringLiteral("-f"), r.path, QStringLiteral("-o"), QStringLiteral("unicsv"),
                     QStringLiteral("-F"), QStringLiteral("-")});
        if (!out) break;
        QStringList rows = out->split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(rows.size(), 1 + 12) << r.format << out->toStdString();
        const QStringList head = rows[0].trimmed().split(QLatin1Char(','));
        const int latAt = static_cast<int>(head.indexOf(QStringLiteral("Latitude")));
        const int lonAt = static_cast<int>(head.indexOf(QStringLiteral("Longitude")));
        ASSERT_GE(latAt, 0);
        const std::vector<int> order = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 6};
        basemap::ShoreLines lines;
        platform::ScriptedPrompts prompts;
        ASSERT_EQ(basemap::LoadShoreLines(m_index, prompts, lines), basemap::LoadResult::Loaded);
        for (int i = 0; i < 12; ++i) {
            const QStringList f = rows[i + 1].trimmed().split(QLatin1Char(','));
            const CKvrData& p = lines.points[static_cast<std::size_t>(order[i])];
            EXPECT_TRUE(coords::IsWithinDistance(p.lat, p.lon, f[latAt].toDouble(),
                                                 f[lonAt].toDouble(), 1.0))
                << r.format << " point " << i << ": " << rows[i + 1].toStdString();
        }
    }

    // mkgmap: the MP file parses (only the syntax counts). mkgmap knows Garmin's line types
    // only, below the Lowrance codes, so the lines are given one of those first.
    if (!QStandardPaths::findExecutable(QStringLiteral("mkgmap")).isEmpty()) {
        QString text = Text(mp);
        text.replace(QRegularExpression(QStringLiteral("\\[POLYLINE\\]\r\nType=0x[0-9a-f]{2}\r\n")),
                     QStringLiteral("[POLYLINE]\r\nType=0x01\r\n"));
        const QString garmin = File(QStringLiteral("garmin.mp"));
        {
            QFile f(garmin);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(text.toUtf8());
        }
        EXPECT_EQ(text.count(QStringLiteral("Type=0x01")), 2);
        const QString outDir = File(QStringLiteral("img"));
        QDir().mkpath(outDir);
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("mkgmap"), {QStringLiteral("--output-dir=") + outDir, garmin});
        ASSERT_TRUE(p.waitForFinished(180000));
        const QString out = QString::fromUtf8(p.readAll());
        EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
        EXPECT_FALSE(out.contains(QStringLiteral("SEVERE"))) << out.toStdString();
    }
}

// A shapefile whose files cannot be made is told with the system's reason, also where shapelib
// closes what it had opened before it gives up (which clears errno). Here the process may open
// one more file at a time: the .prj is written and put aside, the .shp opened, the .shx is not.
TEST(BaseMap, AShapefileThatCannotBeMadeIsToldWithTheSystemsReason) {
    testsupport::TempDir dir;
    const basemap::ShoreLines lines = Lines({Line({{0, 0}, {10, 0}, {10, 10}}, 1001)});
    const QString shp = dir.file(QStringLiteral("lake.shp"));
    basemap::Result r;
    {
        // The lowest free descriptor is the last one the process may open.
        const int free = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        ASSERT_GE(free, 0);
        ::close(free);
        rlimit previous{};
        ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &previous), 0);
        rlimit one = previous;
        one.rlim_cur = static_cast<rlim_t>(free) + 1;
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &one), 0);
        r = basemap::WriteShapefile(lines, shp);
        ::setrlimit(RLIMIT_NOFILE, &previous);
    }
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QString::fromLocal8Bit(std::strerror(EMFILE))))
        << r.message.toStdString();
    EXPECT_TRUE(r.message.contains(QDir::toNativeSeparators(shp))) << r.message.toStdString();
    EXPECT_TRUE(QDir(dir.path()).isEmpty()); // no .prj and no temporary file left
}

// The four files are put in place one after the other. One of them that is a link to another
// file system cannot be put in place from the folder the others are written in: that is found
// before any of them is replaced, so the old shapefile stays whole (not old lines with a new
// index beside them).
TEST(BaseMap, AShapefileThatCannotAllBePutInPlaceKeepsTheOldFiles) {
    testsupport::TempDir dir;
    QTemporaryDir elsewhere(QStringLiteral("/dev/shm/marevo-shp-XXXXXX"));
    struct stat here {}, there {};
    if (!elsewhere.isValid() || ::stat(QFile::encodeName(dir.path()).constData(), &here) != 0 ||
        ::stat(QFile::encodeName(elsewhere.path()).constData(), &there) != 0 ||
        here.st_dev == there.st_dev)
        GTEST_SKIP() << "needs a second file system at /dev/shm";
    const QString shp = dir.file(QStringLiteral("lake.shp"));
    ASSERT_TRUE(basemap::WriteShapefile(Lines({Line({{0, 0}, {10, 0}, {10, 10}}, 1001),
                                               Line({{20, 0}, {30, 0}, {30, 10}}, 1001)}),
                                        shp)
                    .ok);
    // The .shp lies on the other file system, reached through a link beside its companions.
    const QString moved = elsewhere.filePath(QStringLiteral("lake.shp"));
    ASSERT_TRUE(QFile::copy(shp, moved));
    ASSERT_TRUE(QFile::remove(shp));
    ASSERT_TRUE(QFile::link(moved, shp));
    std::vector<std::pair<QString, Bytes>> before;
    for (const char* suffix : {".prj", ".shx", ".dbf"}) {
        const QString path = dir.file(QStringLiteral("lake") + QLatin1String(suffix));
        before.emplace_back(path, FileBytes(path));
    }
    before.emplace_back(moved, FileBytes(moved));

    const basemap::Result r =
        basemap::WriteShapefile(Lines({Line({{0, 0}, {5, 5}, {9, 9}, {12, 3}}, 1001)}), shp);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QString::fromLocal8Bit(std::strerror(EXDEV))))
        << r.message.toStdString();
    for (const auto& [path, bytes] : before)
        EXPECT_EQ(FileBytes(path), bytes) << path.toStdString();
    EXPECT_TRUE(QFileInfo(shp).isSymLink());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System),
              (QStringList{"lake.dbf", "lake.prj", "lake.shp", "lake.shx"})); // no temporary file
}

TEST(BaseMap, AWriteFailingPartWayKeepsTheOldFiles) {
    testsupport::TempDir dir;
    std::vector<std::pair<double, double>> longLine;
    for (int i = 0; i < 12000; ++i) longLine.emplace_back(i, 0.0);
    const basemap::ShoreLines lines = Lines({Line(longLine, 1001)});
    const QString shp = dir.file(QStringLiteral("old.shp"));
    const QString gpx = dir.file(QStringLiteral("old.gpx"));
    for (const QString& path : {shp, gpx, dir.file(QStringLiteral("old.shx"))})
        testsupport::WriteBytes(path, {'o', 'l', 'd'});
    {
        testfiles::FileSizeLimit limit(8192);
        for (const QString& path : {shp, gpx}) {
            platform::ScriptedPrompts prompts;
            prompts.QueueAnswer(platform::IDYES); // to replacing the old .shx beside the .shp
            basemap::Services services{prompts};
            EXPECT_FALSE(basemap::WriteBaseMap(lines, path, services));
            ASSERT_FALSE(prompts.Messages().empty());
            EXPECT_TRUE(prompts.Messages().back().text.contains(QFileInfo(path).fileName()))
                << prompts.Messages().back().text.toStdString();
        }
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              (QStringList{"old.gpx", "old.shp", "old.shx"})); // no .prj, no temporary file
    EXPECT_EQ(FileBytes(shp), (Bytes{'o', 'l', 'd'}));
}
