// The shapefile reader and the attribute grid of its column selector, over files written with
// the shapefile library's own writer.
#include "acquire/shape_import.h"
#include "acquire/shp_db_grid.h"
#include "track_file_fixtures.h"

#include <gtest/gtest.h>

#include <shapefil.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using import::ReadResult;
using import::ShpDbGrid;
using trackfix::TrackReaderRun;

namespace {

// One polyline, x holding longitudes and y latitudes. Both need the same length, as WriteShapes
// takes the vertex count from x alone and hands the writer both arrays.
struct Shape {
    std::vector<double> x, y;
};

//! Writes name.shp/.shx with polylines.
void WriteShapes(const std::string& base, const std::vector<Shape>& shapes) {
    SHPHandle h = SHPCreate(base.c_str(), SHPT_ARC);
    ASSERT_NE(h, nullptr);
    for (const Shape& s : shapes) {
        SHPObject* o = SHPCreateSimpleObject(SHPT_ARC, static_cast<int>(s.x.size()), s.x.data(),
                                             s.y.data(), nullptr);
        // -1 appends, so the shapes are numbered 0, 1, ... in the order of the vector. The records
        // of the table pair with them by that number.
        SHPWriteObject(h, -1, o);
        SHPDestroyObject(o);
    }
    SHPClose(h);
}

//! Writes name.dbf with a floating, an integer, a text and a logical column.
void WriteTable(const std::string& base, int records) {
    DBFHandle d = DBFCreate(base.c_str());
    ASSERT_NE(d, nullptr);
    // The order of these calls fixes the column numbers the tests choose by: DEPTH is 0, DEPTH_CM
    // 1, NAME 2 and WET 3.
    DBFAddField(d, "DEPTH", FTDouble, 10, 3);
    DBFAddField(d, "DEPTH_CM", FTInteger, 8, 0);
    DBFAddField(d, "NAME", FTString, 20, 0);
    DBFAddField(d, "WET", FTLogical, 1, 0);
    for (int r = 0; r < records; ++r) {
        // Even records get -3.5, odd ones 4.25, and the integers are below zero: a depth, which
        // loses its sign, can so be told from the value shown in the grid.
        DBFWriteDoubleAttribute(d, r, 0, r % 2 ? 4.25 : -3.5);
        DBFWriteIntegerAttribute(d, r, 1, -(100 + r));
        DBFWriteStringAttribute(d, r, 2, ("Shore " + std::to_string(r)).c_str());
        DBFWriteLogicalAttribute(d, r, 3, 'T');
    }
    DBFClose(d);
}

const std::vector<Shape> kTwoLines = {{{11.0, 11.1, 11.2}, {57.0, 57.1, 57.2}},
                                      {{12.0, 12.1}, {58.0, 58.1}}};

// Answers the question for a column with a fixed number, usable or not, and counts how often it
// was asked. seen is a copy, so a test can look at the grid after the read has ended.
class ScriptedChooser : public import::ShpColumnChooser {
public:
    explicit ScriptedChooser(int column) : m_column(column) {}
    int ChooseColumn(const ShpDbGrid& grid) override {
        ++asked;
        seen = grid;
        return m_column;
    }
    int asked = 0;
    ShpDbGrid seen;

private:
    int m_column;
};

std::vector<float> Depths(const CBvDataArray& points) {
    std::vector<float> d;
    for (const CBvData& p : points) d.push_back(p.depth);
    return d;
}

} // namespace

// Record r gives the depth of every vertex of shape r. With column 0, record 0 holds -3.5 for a
// line of three vertices and record 1 holds 4.25 for one of two: 3.5 three times, then 4.25 twice.
TEST(ShapeImportTest, EveryVertexWithTheChosenColumnAsDepth) {
    TrackReaderRun run;
    const std::string base = run.dir.fileStd("lines");
    WriteShapes(base, kTwoLines);
    WriteTable(base, 2);
    struct Case {
        int column;
        std::vector<float> depths;
    };
    const std::vector<Case> cases = {
        {0, {3.5f, 3.5f, 3.5f, 4.25f, 4.25f}}, // floating: |value|
        {1, {100, 100, 100, 101, 101}},        // integer: |value|
        {2, {0, 0, 0, 0, 0}},                  // text: 0
        {-1, {0, 0, 0, 0, 0}},                 // none chosen
        {9, {0, 0, 0, 0, 0}},                  // not a column of the table
    };
    for (const Case& c : cases) {
        // The outer run only lends its folder. Each column gets a run of its own, so that the
        // points of one case do not mix with the next.
        TrackReaderRun r;
        ScriptedChooser chooser(c.column);
        r.chooser = &chooser;
        EXPECT_EQ(r.RunPath(QString::fromStdString(base + ".shp"),
                            [](import::ImportContext& ctx) { return import::ReadShapeFile(ctx); }),
                  ReadResult::GoOn);
        // Asked once for the file, not once per shape, and also where the answer turns out
        // unusable.
        EXPECT_EQ(chooser.asked, 1);
        ASSERT_EQ(r.points.GetSize(), 5) << c.column;
        EXPECT_EQ(Depths(r.points), c.depths) << c.column;
        // Point 4 is the last vertex of the second line: y has become the latitude and x the
        // longitude.
        EXPECT_DOUBLE_EQ(r.points[4].lat, 58.1);
        EXPECT_DOUBLE_EQ(r.points[4].lon, 12.1);
        EXPECT_EQ(r.points[4].attr, 0);
    }
}

// Reads one shapefile with the given chooser. The run holds the bare pointer, so the chooser has
// to live until the read is over.
ReadResult ReadWith(TrackReaderRun& run, const std::string& shp,
                    import::ShpColumnChooser* chooser) {
    run.chooser = chooser;
    return run.RunPath(QString::fromStdString(shp),
                       [](import::ImportContext& ctx) { return import::ReadShapeFile(ctx); });
}

TEST(ShapeImportTest, TheGridShowsValuesByColumnType) {
    TrackReaderRun run;
    const std::string base = run.dir.fileStd("lines");
    WriteShapes(base, kTwoLines);
    WriteTable(base, 2);
    // -1 chooses nothing: the read is only there to have the grid built and shown to the chooser.
    ScriptedChooser chooser(-1);
    ReadWith(run, base + ".shp", &chooser);
    EXPECT_EQ(chooser.seen.columns, QStringList({"DEPTH", "DEPTH_CM", "NAME", "WET"}));
    ASSERT_EQ(chooser.seen.rows.size(), 2u);
    // Floating values show two decimals and keep the sign that the depth drops. The logical column
    // shows NA although each record holds T.
    EXPECT_EQ(chooser.seen.rows[0], QStringList({"-3.50", "-100", "Shore 0", "NA"}));
    EXPECT_EQ(chooser.seen.rows[1], QStringList({"4.25", "-101", "Shore 1", "NA"}));
}

TEST(ShapeImportTest, LongTablesShowOneHundredRowsAndAnEllipsisAndGiveNoDepthsForOtherCounts) {
    TrackReaderRun run;
    const std::string base = run.dir.fileStd("lines");
    WriteShapes(base, kTwoLines);
    WriteTable(base, 250);
    ScriptedChooser chooser(0);
    ReadWith(run, base + ".shp", &chooser);
    const ShpDbGrid& grid = chooser.seen;
    // One hundred records and one row of dots. Index 99 is still a record and 100 the dots, so the
    // size must hold before the rows are indexed.
    ASSERT_EQ(grid.rows.size(), 101u);
    EXPECT_EQ(grid.rows[99][2], "Shore 99");
    EXPECT_EQ(grid.rows[100], QStringList({"...", "...", "...", "..."}));
    // 250 records for 2 shapes: the chosen column is not used
    ASSERT_EQ(run.points.GetSize(), 5);
    // Column 0 was chosen and record 0 holds -3.5: pairing by number without comparing the counts
    // would give 3.5 here.
    EXPECT_EQ(Depths(run.points), std::vector<float>(5, 0.0f));

    // exactly 100 records: no ellipsis row
    TrackReaderRun hundred;
    const std::string base100 = hundred.dir.fileStd("t");
    WriteTable(base100, 100);
    DBFHandle d = DBFOpen((base100 + ".dbf").c_str(), "rb");
    ASSERT_NE(d, nullptr);
    // Built straight from the open table, without shapes. A limit that already cut at 100 would
    // add the dots here.
    EXPECT_EQ(import::BuildShpDbGrid(d).rows.size(), 100u);
    DBFClose(d);
}

TEST(ShapeImportTest, ProjectedFilesAreRefusedByTheirBounds) {
    TrackReaderRun run;
    const std::string base = run.dir.fileStd("utm");
    WriteShapes(base, {{{500000.0, 500100.0}, {6300000.0, 6300100.0}}});
    WriteTable(base, 1);
    ScriptedChooser chooser(0);
    EXPECT_EQ(ReadWith(run, base + ".shp", &chooser), ReadResult::GoOn);
    EXPECT_EQ(run.points.GetSize(), 0);
    // The bounds are tested before the table is shown: nobody is asked for a column of a file that
    // gives no points.
    EXPECT_EQ(chooser.asked, 0);

    struct Case {
        double minX, minY, maxX, maxY;
        bool geographic;
    };
    // NaN needs a case of its own: it compares false with every limit, so a test for values
    // outside them would let it pass.
    const double nan = std::nan("");
    for (const Case& c : std::vector<Case>{{-360, -91, 360, 91, true},
                                           {-360.5, 0, 0, 0, false},
                                           {0, -91.5, 0, 0, false},
                                           {0, 0, 360.5, 0, false},
                                           {0, 0, 0, 91.5, false},
                                           {nan, 0, 0, 0, false}}) {
        // Four values each, in the shapefile library's order x, y, z, m; only x and y vary here.
        const double lo[4] = {c.minX, c.minY, 0, 0};
        const double hi[4] = {c.maxX, c.maxY, 0, 0};
        EXPECT_EQ(import::ShapeBoundsAreGeographic(lo, hi), c.geographic) << c.minX << c.maxY;
    }
}

TEST(ShapeImportTest, BrokenAndMissingFilesEndQuietly) {
    TrackReaderRun run;
    const std::string base = run.dir.fileStd("lines");
    WriteShapes(base, kTwoLines);
    const QString shp = QString::fromStdString(base + ".shp");
    const testsupport::Bytes whole = testsupport::FileBytes(shp);
    ASSERT_GT(whole.size(), 120u);

    // without a table: every depth 0 and nobody asked
    ScriptedChooser chooser(0);
    ReadWith(run, base + ".shp", &chooser);
    EXPECT_EQ(run.points.GetSize(), 5);
    EXPECT_EQ(chooser.asked, 0);

    // the shapes cut short, and a shape file of noise
    for (std::size_t size : {whole.size() - 20, std::size_t{120}, std::size_t{50}}) {
        // Only the .shp is cut, the .shx still lists both lines and so points past the end. The
        // file header takes 100 bytes: a cut at 120 falls in the first record, one at 50 in the
        // header itself.
        testsupport::WriteBytes(shp, testsupport::Bytes(whole.begin(), whole.begin() + size));
        TrackReaderRun cut;
        EXPECT_EQ(ReadWith(cut, base + ".shp", nullptr), ReadResult::GoOn) << size;
        // A cut may lose points but must not add any; how many survive is left open.
        EXPECT_LE(cut.points.GetSize(), 5) << size;
    }
    testsupport::Bytes noise(400);
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 37 + 11);
    testsupport::WriteBytes(shp, noise);
    testsupport::WriteBytes(QString::fromStdString(base + ".shx"), noise);
    TrackReaderRun noisy;
    EXPECT_EQ(ReadWith(noisy, base + ".shp", nullptr), ReadResult::GoOn);
}
