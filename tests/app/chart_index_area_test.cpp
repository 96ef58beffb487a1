// Area loading from the active chart file index: the square and its edges, the flags, the line
// runs and the loop splice, the point search, the whole-line load, the track drawing, and what
// a short extent list or a truncated data file does.
#include "app/chart_index.h"

#include "chart_test_files.h"
#include "platform/dc.h"
#include "platform/prompts.h"
#include "support/temp_dir.h"

#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using namespace testfiles;

namespace {

constexpr int kGrid = 2061; // half side (2061 - 1) / 2 + 100 = 1130 m
const CKvrData kCentre = [] {
    CKvrData c;
    c.lat = 58.0;
    c.lon = 12.0;
    return c;
}();

// Degrees of latitude and longitude for metres north and east of the centre, as the square's
// edges are computed.
double LatAt(double north) {
    return kCentre.lat + north * 180.0 / 20011992.0;
}
double LonAt(double east) {
    return kCentre.lon + east * 180.0 / (std::cos(kCentre.lat * 3.1416 / 180.0) * 20011992.0);
}

CBvData At(double east, double north, float depth = 3.0f) {
    CBvData r;
    r.lat = LatAt(north);
    r.lon = LonAt(east);
    r.depth = depth;
    r.quality = 10;
    return r;
}

//! A line's records: the first carries code and style.
CBvDataArray Line(std::initializer_list<std::pair<double, double>> eastNorth, int code,
                  int style = 7) {
    CBvDataArray a;
    for (auto [e, n] : eastNorth) a.Add(At(e, n, 0.5f));
    a[0].quality = code;
    a[0].attr = style;
    return a;
}

class FakeCommunity : public CommunitySoundingSource {
public:
    void LoadArea(CBvDataResArray& soundings, int n, CKvrData centre) override {
        ++calls;
        CBvDataRes r;
        r.lat = centre.lat;
        r.lon = centre.lon;
        r.depth = 42.0f;
        r.attr = n;
        soundings.Add(r);
    }
    int calls = 0;
};

class ChartIndexArea : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_index.SetPrompts(&m_prompts);
        m_index.SetCommunitySource(&m_community);
    }

    QString File(const QString& name) const { return m_dir.file(name); }

    //! A chart data file of the records; kind and code for lines.
    QString Mvd(const QString& name, CBvDataArray records, int kind = CBvDataHeader::kSoundings,
                int type = 2) {
        CBvDataHeader h;
        h.recordType = type;
        if (kind != CBvDataHeader::kSoundings) h.SetLineInfo(records[0].ToKvrData());
        h.dataKind = kind;
        Bytes b;
        CArchive ar(b, CArchive::store);
        h.SerializeWithRecords(ar, records);
        ar.Close();
        const QString path = File(name);
        WriteBytes(path, b);
        return path;
    }

    //! Adds the files to a new index (each with the box of its records) and makes it active.
    void Activate(const QStringList& paths) {
        const QString index = File(QStringLiteral("area.mvi"));
        QFile::remove(index);
        for (const QString& p : paths) ASSERT_TRUE(m_index.AddFileToIndex(index, p));
        m_index.m_activePath = index;
        ASSERT_TRUE(m_index.ReadIndexFile());
    }

    //! Makes an index of the paths with the given extents active.
    void ActivateWith(const QStringList& paths, const CKvrDataArray& extents) {
        m_index.m_editPath = File(QStringLiteral("given.mvi"));
        m_index.m_fileList = paths;
        m_index.m_editCount = static_cast<int>(paths.size());
        m_index.m_editExtents = extents;
        ASSERT_TRUE(m_index.WriteIndexFile());
        m_index.m_activePath = m_index.m_editPath;
        ASSERT_TRUE(m_index.ReadIndexFile());
    }

    void Load(int card = 0, int community = 0) {
        m_index.LoadDataAround(m_soundings, m_lines, m_starts, kGrid, kCentre, card, community);
    }

    int Messages() const { return static_cast<int>(m_prompts.Messages().size()); }

    testsupport::TempDir m_dir;
    platform::ScriptedPrompts m_prompts;
    FakeCommunity m_community;
    CDataBase m_index;
    CBvDataResArray m_soundings;
    CBvDataLev1Array m_lines;
    CArray<int> m_starts;
};

CKvrData Extent(double south, double west, double east, double north) {
    CKvrData b;
    b.lat = south;
    b.lon = west;
    b.aux1 = east;
    b.aux2 = north;
    b.attr = 1;
    return b;
}

} // namespace

TEST_F(ChartIndexArea, SoundingsStrictlyInsideTheSquareAndFilesMeetingItsEdges) {
    struct Case {
        double east, north;
        bool loaded;
    };
    const Case cases[] = {
        {0, 1129, true},    {0, 1131, false},    {0, 1130, false}, // exactly on the north edge
        {-1129.5, 0, true}, {1130, 0, false},                      // on the east edge
        {0, -1129.9, true}, {-1131, -50, false},
    };
    CBvDataArray records;
    for (const Case& c : cases) records.Add(At(c.east, c.north, static_cast<float>(c.north)));
    const QString inside = Mvd(QStringLiteral("inside.mvd"), records);

    // Two files whose headers are refused: only one that is opened reports it. The first box
    // touches the north edge, the second begins just beyond it.
    Bytes refused = MvdBytes(Soundings(2));
    Put<int32_t>(refused, 0, 2); // version 2
    WriteBytes(File(QStringLiteral("touching.mvd")), refused);
    WriteBytes(File(QStringLiteral("beyond.mvd")), refused);
    ActivateWith({inside, File(QStringLiteral("touching.mvd")), File(QStringLiteral("beyond.mvd"))},
                 {Extent(LatAt(-1131), LonAt(-1131), LonAt(1131), LatAt(1131)),
                  Extent(LatAt(1130), kCentre.lon, kCentre.lon, LatAt(1200)),
                  Extent(LatAt(1130.01), kCentre.lon, kCentre.lon, LatAt(1200))});

    Load();
    std::vector<double> loaded;
    for (const CBvDataRes& r : m_soundings) loaded.push_back(r.lat);
    std::vector<double> expected;
    for (const Case& c : cases)
        if (c.loaded) expected.push_back(LatAt(c.north));
    EXPECT_EQ(loaded, expected);
    ASSERT_EQ(Messages(), 1);
    EXPECT_EQ(m_prompts.Messages()[0].text,
              File(QStringLiteral("touching.mvd")) +
                  QStringLiteral(": The data format is not supported."));

    QStringList around;
    EXPECT_EQ(m_index.FindFilesAround(around, kGrid, kCentre), 2);
    EXPECT_EQ(around.size(), 2);
    EXPECT_EQ(around[1], File(QStringLiteral("touching.mvd")));
}

TEST_F(ChartIndexArea, CommunityAndCardFlagsChooseTheSources) {
    const QString soundings = Mvd(QStringLiteral("s.mvd"), {At(10, 10), At(20, 20)});
    const QString shore =
        Mvd(QStringLiteral("shore.mvd"), Line({{0, 0}, {5, 5}, {9, 0}}, 1001), 1, 1);
    const QString marker =
        Mvd(QStringLiteral("marker.mvd"), Line({{0, 0}, {-5, 5}}, 1005, 3), 2, 1);
    Activate({soundings, shore, marker});

    struct Case {
        int card, community;
        int soundings, lines;
        float firstDepth;
    };
    const Case cases[] = {
        {0, 0, 2, 2, 3.0f},
        {0, 1, 1, 2, 42.0f}, // the community sounding alone; the lines stay
        {1, 0, 2, 1, 3.0f},  // the shore-line file is not read, the marker line is
        {1, 1, 1, 1, 42.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.card << c.community);
        Load(c.card, c.community);
        ASSERT_EQ(m_soundings.GetSize(), c.soundings);
        EXPECT_EQ(m_soundings[0].depth, c.firstDepth);
        ASSERT_EQ(m_starts.GetSize(), c.lines + 1);
        EXPECT_EQ(m_lines[m_starts[c.lines - 1]].quality, 1005); // the marker line comes last
    }
    EXPECT_EQ(m_community.calls, 2);
    // No card layer: the card's shorelines add nothing and nothing is reported.
    EXPECT_EQ(Messages(), 0);
}

TEST_F(ChartIndexArea, LineRunsAndTheLoopSplice) {
    // A marker line first, so that the spliced file's runs do not begin at point 0.
    const QString marker = Mvd(QStringLiteral("m.mvd"), Line({{0, 0}, {1, 1}}, 1005), 2);
    const double out = 1500; // east of the square
    struct Case {
        const char* name;
        CBvDataArray line;
        std::vector<int> starts;    // after the marker line's 2 points
        std::vector<double> easts;  // of the loaded points, in order
        std::vector<int> headCodes; // quality of each run's first point
    };
    const Case cases[] = {
        {"loop leaving once",
         Line({{0, 0}, {1, 0}, {out, 0}, {out, 1}, {2, 0}, {3, 0}}, 1003),
         {0, 2, 6},
         {0, 1, 2, 3, 0, 1},
         {1005, 1001}},
        {"loop cut twice",
         Line({{0, 0}, {out, 0}, {2, 0}, {out, 1}, {4, 0}}, 1004),
         {0, 2, 4, 5},
         {0, 1, 4, 0, 2},
         {1005, 1002, 1002}},
        {"loop inside",
         Line({{0, 0}, {1, 0}, {2, 0}}, 1003),
         {0, 2, 5},
         {0, 1, 0, 1, 2},
         {1005, 1003}},
        {"open line leaving once",
         Line({{0, 0}, {1, 0}, {out, 0}, {2, 0}}, 1001),
         {0, 2, 4, 5},
         {0, 1, 0, 1, 2},
         {1005, 1001, 1001}},
        {"outside only", Line({{out, 0}, {out, 1}}, 1003), {0, 2}, {0, 1}, {1005}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = Mvd(QStringLiteral("line.mvd"), c.line, 1, 3);
        Activate({marker, file});
        Load();
        EXPECT_EQ(std::vector<int>(m_starts.begin(), m_starts.end()), c.starts);
        std::vector<double> easts;
        for (const CBvDataLev1& p : m_lines)
            easts.push_back(std::round((p.lon - kCentre.lon) / (LonAt(1) - kCentre.lon)));
        EXPECT_EQ(easts, c.easts);
        std::vector<int> codes;
        for (int k = 0; k + 1 < m_starts.GetSize(); ++k) {
            codes.push_back(m_lines[m_starts[k]].quality);
            if (k > 0) { // the file's style
                EXPECT_EQ(m_lines[m_starts[k]].attr, 7);
            }
        }
        EXPECT_EQ(codes, c.headCodes);
    }
}

TEST_F(ChartIndexArea, PointSearchWholeLinesAndOtherFilesInABox) {
    CBvDataArray records = {At(100, 100), At(200, 150), At(300, 200)};
    const QString soundings = Mvd(QStringLiteral("s.mvd"), records);
    const QString shore =
        Mvd(QStringLiteral("shore.mvd"), Line({{0, 0}, {5000, 0}, {5000, 9}}, 1002), 1, 1);
    Activate({soundings, shore});

    CKvrData point = records[1].ToKvrData();
    QString path;
    EXPECT_TRUE(m_index.FindFileHoldingPoint(point, path));
    EXPECT_EQ(path, soundings);
    point.lon += 1e-12;
    path.clear();
    EXPECT_FALSE(m_index.FindFileHoldingPoint(point, path));
    EXPECT_TRUE(path.isEmpty());

    // Every shore line whole, without an area test.
    CKvrDataArray points;
    CArray<int> starts;
    EXPECT_TRUE(m_index.LoadAllTracks(points, starts));
    EXPECT_EQ(points.GetSize(), 3);
    EXPECT_EQ(std::vector<int>(starts.begin(), starts.end()), (std::vector<int>{0, 3}));
    EXPECT_EQ(points[0].quality, 1002);
    Activate({soundings});
    EXPECT_FALSE(m_index.LoadAllTracks(points, starts));
    EXPECT_TRUE(points.IsEmpty());
    EXPECT_TRUE(starts.IsEmpty());

    // The other files of a box: the caller's own file is left out.
    Activate({soundings, shore});
    const CKvrData box = Extent(LatAt(-500), LonAt(-500), LonAt(500), LatAt(500));
    m_index.LoadOtherDataInBox(soundings, m_soundings, m_lines, m_starts, box);
    EXPECT_TRUE(m_soundings.IsEmpty());
    EXPECT_EQ(m_lines.GetSize(), 1); // the shore line's first point alone lies in the box
    m_index.LoadOtherDataInBox(QStringLiteral("/elsewhere.mvd"), m_soundings, m_lines, m_starts,
                               box);
    EXPECT_EQ(m_soundings.GetSize(), 3);
}

TEST_F(ChartIndexArea, DrawsEveryFourthSoundingOfTrackFiles) {
    // Nine soundings 10 m apart eastwards, 50 m south of the top-left corner: drawn from the
    // first through the fifth to the ninth. A line saved as soundings is not drawn.
    CBvDataArray track;
    for (int i = 0; i < 9; ++i) track.Add(At(10 + 10 * i, -50));
    track[3].lat = LatAt(-90); // skipped: only every fourth record is drawn to
    const QString file = Mvd(QStringLiteral("track.mvd"), track);
    CBvDataArray asLine;
    for (int i = 0; i < 9; ++i) asLine.Add(At(10 + 10 * i, -70));
    asLine[0].quality = 1001;
    const QString line = Mvd(QStringLiteral("line.mvd"), asLine);
    Activate({file, line});

    CKvrData topLeft, bottomRight;
    topLeft.lat = kCentre.lat;
    topLeft.lon = kCentre.lon;
    bottomRight.lat = LatAt(-100);
    bottomRight.lon = LonAt(100);
    const auto draw = [&](const QString* own) {
        QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        CDC dc(image);
        if (own)
            m_index.DrawOtherIndexTracks(*own, dc, topLeft, bottomRight, 1.0);
        else
            m_index.DrawIndexTracks(dc, topLeft, bottomRight, 1.0);
        return image;
    };
    const QImage drawn = draw(nullptr);
    EXPECT_EQ(drawn.pixel(45, 50), qRgb(0, 0, 0));
    EXPECT_EQ(drawn.pixel(40, 90), qRgb(255, 255, 255));
    EXPECT_EQ(drawn.pixel(45, 70), qRgb(255, 255, 255));
    const QString own = file + QStringLiteral(".sav");
    EXPECT_EQ(draw(&own).pixel(45, 50), qRgb(255, 255, 255));
    EXPECT_EQ(Messages(), 0);
}

TEST_F(ChartIndexArea, AnEntryWithoutExtentMeetsNoArea) {
    const QString a = Mvd(QStringLiteral("a.mvd"), {At(1, 1)});
    const QString b = Mvd(QStringLiteral("b.mvd"), {At(2, 2)});
    const CKvrData everywhere = Extent(-90, -180, 180, 90);
    ActivateWith({a, b}, {everywhere}); // one extent for two paths
    ASSERT_EQ(m_index.m_activeCount, 2);

    Load();
    ASSERT_EQ(m_soundings.GetSize(), 1);
    EXPECT_EQ(m_soundings[0].lat, LatAt(1));
    QStringList around;
    EXPECT_EQ(m_index.FindFilesAround(around, kGrid, kCentre), 1);
    QString path;
    CKvrData point;
    point.lat = LatAt(2);
    point.lon = LonAt(2);
    EXPECT_FALSE(m_index.FindFileHoldingPoint(point, path));
}

TEST_F(ChartIndexArea, ATruncatedFileIsCutBackAndReportedOnTheMapWorker) {
    const QString before = Mvd(QStringLiteral("before.mvd"), {At(1, 1), At(2, 2)});
    const QString after =
        Mvd(QStringLiteral("after.mvd"), Line({{0, 0}, {3, 3}, {6, 0}}, 1001), 1, 1);
    // Ten soundings and a line whose header each declare more records than the file holds.
    CBvDataArray many;
    for (int i = 0; i < 10; ++i) many.Add(At(i, i));
    Bytes shortSoundings = MvdBytes(many);
    shortSoundings.resize(shortSoundings.size() - 30);
    WriteBytes(File(QStringLiteral("short.mvd")), shortSoundings);
    const QString shortLine =
        Mvd(QStringLiteral("shortline.mvd"), Line({{0, 0}, {1, 1}, {2, 2}, {3, 3}}, 1003), 1, 1);
    {
        Bytes b = FileBytes(shortLine);
        b.resize(b.size() - 10);
        WriteBytes(shortLine, b);
    }
    const QString cut = File(QStringLiteral("short.mvd"));
    // And a file the index lists that is no longer there (moved or deleted since).
    const QString gone = File(QStringLiteral("gone.mvd"));
    ActivateWith({before, cut, shortLine, after, gone},
                 {Extent(LatAt(1), LonAt(1), LonAt(2), LatAt(2)),
                  Extent(LatAt(0), LonAt(0), LonAt(9), LatAt(9)),
                  Extent(LatAt(0), LonAt(0), LonAt(3), LatAt(3)),
                  Extent(LatAt(0), LonAt(0), LonAt(6), LatAt(3)),
                  Extent(LatAt(0), LonAt(0), LonAt(6), LatAt(3))});

    // The map worker loads; the message arrives on this thread once its events are processed.
    std::thread worker([&] { Load(); });
    worker.join();
    EXPECT_EQ(Messages(), 0);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(Messages(), 3);
    // Each names its file and why.
    const auto said = [&](int i) { return m_prompts.Messages()[static_cast<std::size_t>(i)].text; };
    const QString why =
        QStringLiteral(": The file ends before its data does (cut short or damaged).");
    EXPECT_EQ(said(0), cut + why);
    EXPECT_EQ(said(1), shortLine + why);
    const QString unreadable = gone + QStringLiteral(": The file could not be read (");
    EXPECT_TRUE(said(2).startsWith(unreadable)) << said(2).toStdString();

    ASSERT_EQ(m_soundings.GetSize(), 2);
    EXPECT_EQ(m_soundings[1].lat, LatAt(2));
    EXPECT_EQ(std::vector<int>(m_starts.begin(), m_starts.end()), (std::vector<int>{0, 3}));
    EXPECT_EQ(m_lines[0].quality, 1001);

    // The whole-line load cuts the damaged line back in the same way, on this thread at once.
    CKvrDataArray points;
    CArray<int> starts;
    EXPECT_TRUE(m_index.LoadAllTracks(points, starts));
    EXPECT_EQ(points.GetSize(), 3);
    EXPECT_EQ(std::vector<int>(starts.begin(), starts.end()), (std::vector<int>{0, 3}));
    EXPECT_EQ(Messages(), 5);
    EXPECT_EQ(said(3), shortLine + why);
    EXPECT_TRUE(said(4).startsWith(unreadable)) << said(4).toStdString();
}
