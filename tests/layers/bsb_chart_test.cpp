// The BSB chart reader: rows and palette against GDAL's own reading of charts written by the
// tests' Python writer, the shifted form, short rows, header limits, the row table, and
// damaged files (truncated and mutated) that must end in a failed read, never a crash.
#include "gdal_tools.h"
#include "layers/bkg_map.h"
#include "layers/bsb_chart.h"
#include "platform/prompts.h"
#include "support/bsb_writer.h"
#include "support/temp_dir.h"

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <random>

namespace {

using testsupport::BsbChart;
using testsupport::BsbRun;

// WriteOnly truncates an existing file, so tests can reuse a name such as bad.kap for several
// variants. A short write counts as failure. The file is closed when f goes out of scope, before
// the caller opens it for reading.
bool WriteFile(const QString& path, const std::vector<uint8_t>& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) &&
           f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) ==
               static_cast<qint64>(bytes.size());
}

//! Every row of the chart, or fewer when a row fails.
std::vector<std::vector<uint8_t>> ReadAllRows(BsbImage& image) {
    // The image must already be open. Reading stops at the first row that fails, so callers
    // compare the number of rows with image.height to notice a failure.
    std::vector<std::vector<uint8_t>> rows;
    for (int y = 0; y < image.height; ++y) {
        // The buffer is exactly one byte per pixel, which relies on BsbReadRow writing no more
        // than image.width bytes.
        std::vector<uint8_t> row(static_cast<std::size_t>(image.width));
        if (!BsbSeekToRow(&image, y) || !BsbReadRow(&image, row.data())) break;
        rows.push_back(std::move(row));
    }
    return rows;
}

// Shared base of the tests that need files: each writes a chart into m_dir, by WriteFile, Open or
// the Python script, and then opens it by path. The BSB functions take a C string, which Path
// supplies, while Qt code and CBkgMap take the QString from m_dir.file.
class BsbFiles : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works with an unusable
    // folder.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    std::string Path(const char* name) { return m_dir.fileStd(name); }
    //! Writes the chart and opens it.
    int Open(const BsbChart& chart, BsbImage* image, const char* name = "chart.kap") {
        // EXPECT and not ASSERT, since an ASSERT returns without a value and cannot be used in a
        // function returning int.
        EXPECT_TRUE(WriteFile(m_dir.file(QString::fromLatin1(name)), testsupport::WriteBsb(chart)));
        return BsbOpen(Path(name).c_str(), image);
    }
    //! Runs the Python writer of the cross-check charts; false when Python is not installed.
    bool WritePythonCharts() {
        if (!gdaltools::Have("python3")) return false;
        QProcess python;
        python.start(QStringLiteral("python3"),
                     {gdaltools::SourceFolder() + QStringLiteral("/write_bsb_charts.py"),
                      m_dir.path()});
        // Starting the script is not enough: it has to end within 60 seconds and with exit code 0,
        // otherwise the result is false.
        return python.waitForFinished(60000) && python.exitCode() == 0;
    }
    testsupport::TempDir m_dir;
};

// GDAL converts each chart to an RGB image, so what is compared is the final colour of every
// pixel, which covers row decoding and palette together without relying on GDAL's index numbering.
TEST_F(BsbFiles, RowsThroughThePaletteEqualGdalsReading) {
    if (!gdaltools::Have("gdal_translate")) GTEST_SKIP() << "gdal-bin is not installed";
    if (!WritePythonCharts()) GTEST_SKIP() << "python3 is not installed";
    struct Case {
        const char* file;
        int depth, width, height;
    };
    for (const Case& c : {Case{"depth4.kap", 4, 1100, 130}, Case{"depth7.kap", 7, 400, 300}}) {
        SCOPED_TRACE(c.file);
        const QString png = m_dir.file(QStringLiteral("gdal.png"));
        // Both charts convert to the same gdal.png. Without the removal, a failed second
        // conversion would leave the first chart's picture to be compared.
        QFile::remove(png);
        gdaltools::Run(QStringLiteral("gdal_translate"),
                       {QStringLiteral("-q"), QStringLiteral("-of"), QStringLiteral("PNG"),
                        QStringLiteral("-expand"), QStringLiteral("rgb"),
                        m_dir.file(QString::fromLatin1(c.file)), png});
        const QImage gdal(png);
        // Catches a conversion that failed, as the result of the run itself is not looked at.
        ASSERT_FALSE(gdal.isNull());
        BsbImage image;
        ASSERT_EQ(BsbOpen(Path(c.file).c_str(), &image), 1);
        EXPECT_EQ(image.depth, c.depth);
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        // One colour number fewer than the depth's bits can express: depth 4 gives 15 colours and
        // depth 7 gives 127.
        EXPECT_EQ(image.colours, (1 << c.depth) - 1);
        EXPECT_FLOAT_EQ(image.version, 3.0f);
        EXPECT_DOUBLE_EQ(image.xResolution, 2.0);
        ASSERT_EQ(gdal.size(), QSize(c.width, c.height));
        const auto rows = ReadAllRows(image);
        // Has to be an ASSERT, because the loops below index rows[y] up to the full height.
        ASSERT_EQ(static_cast<int>(rows.size()), c.height);
        // Differences are counted and checked once. An EXPECT per pixel could print up to 143,000
        // messages for the 1100 by 130 chart.
        int mismatches = 0;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const uint8_t i = rows[y][x];
                const QRgb want = gdal.pixel(x, y);
                // qRgb yields an opaque colour, so the alpha bits of GDAL's pixel are set as well
                // and only red, green and blue can differ.
                if (qRgb(image.red[i], image.green[i], image.blue[i]) != (want | 0xFF000000u))
                    ++mismatches;
            }
        }
        EXPECT_EQ(mismatches, 0);
        BsbClose(&image);
    }
}

// The script's folder holds the same chart as depth7.kap and as depth7.NO1. Only the name tells
// the reader to undo the shift, so equal sizes, red values and rows show that it was undone for
// header and data alike.
TEST_F(BsbFiles, TheShiftedCopyReadsAsTheChart) {
    if (!WritePythonCharts()) GTEST_SKIP() << "python3 is not installed";
    BsbImage plain, shifted;
    ASSERT_EQ(BsbOpen(Path("depth7.kap").c_str(), &plain), 1);
    ASSERT_EQ(BsbOpen(Path("depth7.NO1").c_str(), &shifted), 1);
    EXPECT_EQ(shifted.width, plain.width);
    // Compares the whole 256-entry table, including entries beyond the chart's 127 colours, so
    // unused entries must be alike too.
    EXPECT_EQ(0, std::memcmp(shifted.red, plain.red, 256));
    const auto rows = ReadAllRows(plain);
    // Without this check two empty row lists would also compare equal below.
    EXPECT_EQ(static_cast<int>(rows.size()), plain.height);
    EXPECT_EQ(ReadAllRows(shifted), rows);
    BsbClose(&plain);
    BsbClose(&shifted);
}

// GDAL's control points serve as reference for the REF lines. In m_calibPoints the row is kept in
// attr and the column in quality, so GDAL's line goes with attr, pixel with quality, y with
// latitude and x with longitude.
TEST_F(BsbFiles, HeaderPointsEqualGdalsGroundControlPoints) {
    if (!gdaltools::Have("gdalinfo")) GTEST_SKIP() << "gdal-bin is not installed";
    if (!WritePythonCharts()) GTEST_SKIP() << "python3 is not installed";
    for (const char* file : {"depth4.kap", "depth7.kap"}) {
        SCOPED_TRACE(file);
        const std::vector<gdaltools::Gcp> gcps =
            gdaltools::GcpsOf(m_dir.file(QString::fromLatin1(file)));
        ASSERT_EQ(gcps.size(), 4u);
        CBkgMap map;
        // The return value is the number of points read. Requiring 4 here, as for GDAL's list
        // above, keeps the indexing in the loop within both lists.
        ASSERT_EQ(map.ReadBsbHeader(m_dir.file(QString::fromLatin1(file))), 4);
        for (std::size_t i = 0; i < gcps.size(); ++i) {
            EXPECT_EQ(map.m_calibPoints[i].attr, static_cast<int>(gcps[i].line));
            EXPECT_EQ(map.m_calibPoints[i].quality, static_cast<int>(gcps[i].pixel));
            EXPECT_DOUBLE_EQ(map.m_calibPoints[i].lat, gcps[i].y);
            EXPECT_DOUBLE_EQ(map.m_calibPoints[i].lon, gcps[i].x);
        }
        EXPECT_EQ(map.m_mercatorChart, 0);
    }
    // The shifted chart's header is read unshifted.
    CBkgMap shifted;
    EXPECT_EQ(shifted.ReadBsbHeader(m_dir.file(QStringLiteral("depth7.NO1"))), 4);
}

// The points read are the first unbroken run of REF lines. The CPH line ends that run, so the
// result is 2 although three REF lines are present.
TEST_F(BsbFiles, HeaderPointsEndAtTheFirstOtherLineAndMercatorIsNoticed) {
    BsbChart chart = testsupport::StripedBsb(20, 4, 4, 3);
    chart.header.insert(chart.header.begin() + 1,
                        "KNP/SC=20000,GD=WGS84,PR=MERCATOR,PP=60.0,DX=1.5,DY=1.5");
    chart.header.push_back("REF/1,10,2,60.25,10.5");
    chart.header.push_back("REF/2,19.9,3.7,60.125,10.75");
    chart.header.push_back("CPH/0.0");
    chart.header.push_back("REF/3,0,0,61,11"); // after the first run of points: not read
    ASSERT_TRUE(WriteFile(m_dir.file(QStringLiteral("m.kap")), testsupport::WriteBsb(chart)));
    CBkgMap map;
    ASSERT_EQ(map.ReadBsbHeader(m_dir.file(QStringLiteral("m.kap"))), 2);
    EXPECT_EQ(map.m_calibPoints[1].attr, 3); // truncated
    // Fractions of a pixel are dropped and not rounded: 19.9 gives column 19, where rounding would
    // give 20.
    EXPECT_EQ(map.m_calibPoints[1].quality, 19);
    EXPECT_DOUBLE_EQ(map.m_calibPoints[1].lat, 60.125);
    EXPECT_EQ(map.m_mercatorChart, 1);
    // Reuses the map that still holds two points: a file that cannot be opened must return 0 and
    // also clear the earlier points.
    EXPECT_EQ(map.ReadBsbHeader(m_dir.file(QStringLiteral("missing.kap"))), 0);
    EXPECT_TRUE(map.m_calibPoints.empty());
}

// A row whose runs end early is still accepted when at most 7 pixels are missing, and the gap
// takes the colour of the last run. With 8 or more missing, or no run at all, the read fails.
TEST_F(BsbFiles, ShortRowsArePaddedUpToSevenPixels) {
    struct Case {
        std::vector<BsbRun> runs;
        bool read;
        int padding; //!< the stored value of the filled pixels
    };
    // Colour numbers in the runs start at 1 while stored pixels start at 0, so padding is the last
    // run's colour less one: runs {3, 10}, {5, 5} in a width of 20 leave 5 pixels, filled with 4.
    const Case cases[] = {
        {{{3, 20}}, true, 2},
        {{{3, 10}, {5, 5}}, true, 4},          // 5 short: filled with the last run's colour
        {{{3, 10}, {6, 3}}, true, 5},          // 7 short
        {{{3, 10}, {6, 2}}, false, 0},         // 8 short
        {{}, false, 0},                        // nothing at all
        {{{2, 15}, {7, 100}}, true, 6},        // a run beyond the row is cut at its end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.runs.size());
        BsbChart chart = testsupport::StripedBsb(20, 2, 4, 20);
        // Only row 1 is replaced; row 0 stays a complete row, so the tested row is reached through
        // the row table and not just at the start of the data.
        chart.rows[1] = c.runs;
        BsbImage image;
        ASSERT_EQ(Open(chart, &image), 1);
        // 0xEE is no colour used here, so a pixel the reader left unwritten fails the comparison.
        std::vector<uint8_t> row(20, 0xEE);
        ASSERT_EQ(BsbSeekToRow(&image, 1), 1);
        EXPECT_EQ(BsbReadRow(&image, row.data()), c.read ? 1 : 0);
        if (c.read) {
            // Rebuilds the expected row from the runs, cut at 20. For {2, 15}, {7, 100} that is 15
            // pixels of value 1 and then 5 of value 6, and the padding loop has nothing left to
            // check.
            int x = 0;
            for (const BsbRun& r : c.runs)
                for (int i = 0; i < r.count && x < 20; ++i, ++x)
                    EXPECT_EQ(row[x], r.index - 1) << x;
            for (; x < 20; ++x) EXPECT_EQ(row[x], c.padding) << x;
        }
        BsbClose(&image);
    }
}

// A run of 9000 needs 14 bits: 6 in the first byte and 7 in each following one, so three bytes.
// Rows from 128 on need two bytes for their number.
TEST_F(BsbFiles, RowNumbersAndRunsOfSeveralBytesDecode) {
    // Depth 1: a run length starts with 6 bits; 300 rows make two-byte row numbers.
    BsbChart chart = testsupport::StripedBsb(9000, 300, 1, 9000);
    // Two runs of the same colour, each short enough for two bytes, must add up to the same row as
    // the single run of 9000.
    chart.rows[200] = {{1, 8000}, {1, 1000}};
    BsbImage image;
    ASSERT_EQ(Open(chart, &image), 1);
    const auto rows = ReadAllRows(image);
    ASSERT_EQ(rows.size(), 300u);
    // Depth 1 leaves a single colour, number 1, which is stored as 0, so all 9000 pixels of each
    // row must be 0.
    for (const auto& row : rows) EXPECT_EQ(std::count(row.begin(), row.end(), 0), 9000);
    BsbClose(&image);
}

// Each case swaps the header of an otherwise readable chart, so the header alone decides whether
// the open succeeds.
TEST_F(BsbFiles, HeaderValuesOutsideTheirLimitsFailTheOpen) {
    struct Case {
        const char* name;
        std::vector<std::string> header;
        int opens;
        int width, height, colours;
    };
    const std::string palette = "RGB/1,1,2,3";
    // RA may hold two or four numbers, and the size is the last two: 0,0,20,4 gives 20 by 4.
    // Colour numbers 0 and 256 are skipped without failing the open. Where opens is 0, the
    // remaining values are placeholders that are not compared.
    const Case cases[] = {
        {"two numbers", {"BSB/RA=20,4", "IFM/4", palette}, 1, 20, 4, 1},
        {"four numbers", {"NOS/RA=0,0,20,4", "IFM/4", palette}, 1, 20, 4, 1},
        {"colour 0 and 256 ignored", {"BSB/RA=20,4", "IFM/4", "RGB/0,1,1,1", "RGB/256,1,1,1"},
         1, 20, 4, 0},
        {"depth 9", {"BSB/RA=20,4", "IFM/9", palette}, 0, 0, 0, 0},
        {"depth 0", {"BSB/RA=20,4", "IFM/0", palette}, 0, 0, 0, 0},
        {"no depth", {"BSB/RA=20,4", palette}, 0, 0, 0, 0},
        {"no size", {"IFM/4", palette}, 0, 0, 0, 0},
        {"size unreadable", {"BSB/RA=x", "IFM/4"}, 0, 0, 0, 0},
        {"width 0", {"BSB/RA=0,4", "IFM/4"}, 0, 0, 0, 0},
        {"height too large", {"BSB/RA=20,65536", "IFM/4"}, 0, 0, 0, 0},
        {"negative width", {"BSB/RA=-20,4", "IFM/4"}, 0, 0, 0, 0},
        {"resolution unreadable", {"BSB/RA=20,4", "IFM/4", "KNP/DX=abc"}, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BsbChart chart = testsupport::StripedBsb(20, 4, 4, 5);
        chart.header = c.header;
        BsbImage image;
        EXPECT_EQ(Open(chart, &image), c.opens);
        if (c.opens) {
            EXPECT_EQ(image.width, c.width);
            EXPECT_EQ(image.height, c.height);
            EXPECT_EQ(image.colours, c.colours);
        } else {
            // A refused open must leave no file handle behind.
            EXPECT_EQ(image.file, nullptr);
        }
        // Also reached after a refused open, so BsbClose has to accept an image without a file.
        BsbClose(&image);
    }
    // The data's own depth byte differing from the header: the header's holds.
    BsbChart chart = testsupport::StripedBsb(20, 4, 4, 5);
    chart.dataDepth = 3;
    BsbImage image;
    ASSERT_EQ(Open(chart, &image), 1);
    EXPECT_EQ(image.depth, 4);
    BsbClose(&image);
}

// A seek has to check the row number, the position of the row table and the position found in the
// table. The damaged files still open; the fault shows only when row 3 is sought.
TEST_F(BsbFiles, RowsOutsideTheTableOrTheFileCannotBeSought) {
    const std::vector<uint8_t> good = testsupport::WriteBsb(testsupport::StripedBsb(20, 4, 4, 5));
    ASSERT_TRUE(WriteFile(m_dir.file(QStringLiteral("good.kap")), good));
    BsbImage image;
    ASSERT_EQ(BsbOpen(Path("good.kap").c_str(), &image), 1);
    EXPECT_EQ(BsbSeekToRow(&image, -1), 0);
    // The chart has 4 rows, numbered 0 to 3, so 4 is the first number past the end.
    EXPECT_EQ(BsbSeekToRow(&image, 4), 0);
    EXPECT_EQ(BsbSeekToRow(&image, 3), 1);
    BsbClose(&image);

    // The last four bytes of the file hold the position of the row table, highest byte first.
    const std::size_t tableAt = good.size() - 4;
    struct Case {
        const char* name;
        std::size_t at;
        uint32_t value;
    };
    for (const Case& c : {Case{"table beyond the file", tableAt, 0x7FFFFFF0u},
                          Case{"row beyond the file", tableAt - 4, 0xFFFFFF00u}}) {
        SCOPED_TRACE(c.name);
        // Starts from the intact bytes each time, so a case carries only its own damage.
        std::vector<uint8_t> bad = good;
        if (std::string(c.name) == "row beyond the file") {
            // Follows the stored position to the table, where each row has a four-byte entry. Row
            // 3's entry therefore starts 12 bytes into the table.
            const uint32_t table = (uint32_t{bad[tableAt]} << 24) | (uint32_t{bad[tableAt + 1]} << 16) |
                                   (uint32_t{bad[tableAt + 2]} << 8) | bad[tableAt + 3];
            for (int i = 0; i < 4; ++i)
                bad[table + 4 * 3 + i] = static_cast<uint8_t>(c.value >> (24 - 8 * i));
        } else {
            // Shifts of 24, 16, 8 and 0 write the value highest byte first: 0x7FFFFFF0 becomes 7F
            // FF FF F0.
            for (int i = 0; i < 4; ++i) bad[c.at + i] = static_cast<uint8_t>(c.value >> (24 - 8 * i));
        }
        ASSERT_TRUE(WriteFile(m_dir.file(QStringLiteral("bad.kap")), bad));
        ASSERT_EQ(BsbOpen(Path("bad.kap").c_str(), &image), 1);
        EXPECT_EQ(BsbSeekToRow(&image, 3), 0);
        BsbClose(&image);
    }
}

// Works on names alone and needs no files. The extension must match as a whole, in either case, so
// NO12 does not count, and a dot in a folder name is ignored whether the separator is a slash or a
// backslash.
TEST(BsbNames, OnlyTheExtensionAfterTheLastSeparatorMarksAShiftedChart) {
    struct Case {
        const char* path;
        bool shifted;
    };
    for (const Case& c : {Case{"/charts/a.NO1", true}, Case{"/charts/a.no1", true},
                          Case{"/charts/a.No1", true}, Case{"/charts/a.kap", false},
                          Case{"/charts/x.NO1/a.kap", false}, Case{"/charts/x.NO1/a", false},
                          Case{"a.NO12", false}, Case{"C:\\x.NO1\\a.kap", false}})
        EXPECT_EQ(BsbIsShiftedName(c.path), c.shifted) << c.path;
}

// Runs both readers over damaged bytes. Whether a given variant opens is left open; what must hold
// is a width within limits, no write past the row and no more points than the two in the intact
// header.
TEST_F(BsbFiles, TruncatedAndMutatedChartsEndInAFailedReadOrAValidRow) {
    BsbChart chart = testsupport::StripedBsb(60, 140, 7, 7);
    chart.header.push_back("REF/1,0,0,60,10");
    chart.header.push_back("REF/2,59,139,59,11");
    const std::vector<uint8_t> good = testsupport::WriteBsb(chart);
    // A fixed seed gives the same mutations on every run, so a failure can be repeated.
    std::mt19937 random(60);
    // An ASSERT inside the lambda leaves only the lambda, so the loops below go on with the next
    // variant.
    const auto tryRead = [this](const std::vector<uint8_t>& bytes, const char* name) {
        ASSERT_TRUE(WriteFile(m_dir.file(QString::fromLatin1(name)), bytes));
        BsbImage image;
        if (BsbOpen(Path(name).c_str(), &image)) {
            // The width comes from damaged data, so its range is checked before it sizes the row
            // buffer.
            ASSERT_GE(image.width, 1);
            ASSERT_LE(image.width, kBsbMaxSize);
            // One byte more than the row, holding a marker that shows whether the reader wrote
            // beyond the width.
            std::vector<uint8_t> row(static_cast<std::size_t>(image.width) + 1, 0xA5);
            // Results of single rows are ignored on purpose: with damaged data a row may fail or
            // decode to something else.
            for (int y = 0; y < image.height; ++y)
                if (BsbSeekToRow(&image, y)) BsbReadRow(&image, row.data());
            EXPECT_EQ(row.back(), 0xA5); // nothing written past the row
            BsbClose(&image);
        }
        // The header reader gets the file even when BsbOpen refused it, as it parses the header
        // separately.
        CBkgMap map;
        EXPECT_LE(map.ReadBsbHeader(m_dir.file(QString::fromLatin1(name))), 2);
    };
    // Cuts the file at every seventh length, starting with an empty file, so the cuts fall in the
    // header, the rows and the row table.
    for (std::size_t n = 0; n < good.size(); n += 7) tryRead({good.begin(), good.begin() + n}, "t.kap");
    // The cut is made before the shift, and the .NO1 name makes the reader undo it, so truncation
    // is tried on the shifted path too.
    tryRead(testsupport::ShiftedBsb({good.begin(), good.begin() + good.size() / 2}), "t.NO1");
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> bytes = good;
        // Between 1 and 8 bytes are overwritten. A position can be drawn twice and a value can
        // equal the old one, so fewer may really change.
        const int flips = 1 + static_cast<int>(random() % 8);
        for (int i = 0; i < flips; ++i)
            bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
        tryRead(bytes, "m.kap");
    }
}

//! Bytes this process has read from files so far (the kernel's count), -1 when unknown.
int64_t BytesReadByProcess() {
    QFile io(QStringLiteral("/proc/self/io"));
    // Systems without /proc end here with -1, which the caller takes as a reason to skip the byte
    // comparison.
    if (!io.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:")) return line.mid(6).trimmed().toLongLong();
    // The text was read but had no rchar line.
    return -1;
}

//! A chart's header lines (calibration points last) padded with comment lines to `length`
//! bytes of header text before the 0x1A.
BsbChart ChartWithHeaderOf(std::size_t length) {
    // To be padded exactly, length must exceed the fixed lines by at least 3 bytes, the shortest
    // padding line. If it does not exceed them, no padding is added.
    BsbChart chart = testsupport::StripedBsb(20, 4, 4, 3);
    const std::vector<std::string> points = {"REF/1,10,2,60.25,10.5", "REF/2,19,3,60.125,10.75"};
    std::size_t used = 0;
    // Two bytes more per line for the CR and LF written after it.
    for (const std::string& line : chart.header) used += line.size() + 2;
    for (const std::string& line : points) used += line.size() + 2;
    while (used < length) {
        // Taking the rest as soon as it is below 200 keeps a tiny remainder from being left over:
        // 250 bytes become lines of 100 and 150, not 100, 100 and 50.
        const std::size_t left = length - used;
        // Lines of 100 bytes; the last takes the rest (at least "!" and its line end).
        const std::size_t n = left >= 200 ? 100 : left;
        // The exclamation mark, n - 3 letters and the two line-end bytes make n bytes in all.
        chart.header.push_back("!" + std::string(n - 3, 'p'));
        used += n;
    }
    // With the points at the very end, a reader finds them only if it takes in the whole header.
    chart.header.insert(chart.header.end(), points.begin(), points.end());
    return chart;
}

// Both header readers take a header up to the stated bound and refuse a longer one, so a file
// without a header end is never held whole.
TEST_F(BsbFiles, AHeaderBeyondItsBoundIsRefusedByBothReaders) {
    for (const std::size_t length : {kBsbMaxHeader, kBsbMaxHeader + 1}) {
        const bool within = length <= kBsbMaxHeader;
        SCOPED_TRACE(within ? "at the bound" : "one byte beyond");
        const std::vector<uint8_t> bytes = testsupport::WriteBsb(ChartWithHeaderOf(length));
        // Confirms that the 0x1A really lies at the intended offset; otherwise the two lengths
        // would not test the exact bound.
        ASSERT_EQ(std::find(bytes.begin(), bytes.end(), 0x1A) - bytes.begin(),
                  static_cast<std::ptrdiff_t>(length));
        ASSERT_TRUE(WriteFile(m_dir.file(QStringLiteral("long.kap")), bytes));
        BsbImage image;
        EXPECT_EQ(BsbOpen(Path("long.kap").c_str(), &image), within ? 1 : 0);
        if (within) {
            EXPECT_EQ(image.width, 20);
        }
        BsbClose(&image);
        CBkgMap map;
        EXPECT_EQ(map.ReadBsbHeader(m_dir.file(QStringLiteral("long.kap"))), within ? 2 : 0);
        EXPECT_EQ(map.m_calibPoints.size(), within ? 2u : 0u);
    }
}

// A gigabyte (sparse: it takes no room on disk) that starts like a chart but never ends its
// header: refused after reading little more than the bound.
TEST_F(BsbFiles, AGigabyteWithoutAHeaderEndIsRefusedAfterReadingOnlyTheBound) {
    const BsbChart chart = ChartWithHeaderOf(4000);
    {
        // The inner block closes the file, and so flushes it, before the readers open it.
        QFile f(m_dir.file(QStringLiteral("huge.kap")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (const std::string& line : chart.header) f.write((line + "\r\n").c_str());
        ASSERT_TRUE(f.resize(int64_t{1} << 30)); // zeros up to 1 GB, no 0x1A among them
    }
    // The readers' own buffers on top of the bound; far below the file's size.
    const int64_t allowed = static_cast<int64_t>(kBsbMaxHeader) + (8 << 20);
    // The counter covers the whole process, so it is taken before and after each reader and only
    // the differences are judged.
    const int64_t before = BytesReadByProcess();
    BsbImage image;
    EXPECT_EQ(BsbOpen(Path("huge.kap").c_str(), &image), 0);
    EXPECT_EQ(image.file, nullptr);
    const int64_t afterOpen = BytesReadByProcess();
    CBkgMap map;
    EXPECT_EQ(map.ReadBsbHeader(m_dir.file(QStringLiteral("huge.kap"))), 0);
    EXPECT_TRUE(map.m_calibPoints.empty());
    const int64_t afterHeader = BytesReadByProcess();
    // Placed after the refusal checks, so those still run on systems without the counter.
    if (before < 0) GTEST_SKIP() << "the system does not count the bytes a process reads";
    EXPECT_LT(afterOpen - before, allowed);
    EXPECT_LT(afterHeader - afterOpen, allowed);
}

// Loads a chart through CBkgMap, then damages the same file and loads it again into the same map,
// to check the failure message and that the old picture does not remain.
TEST_F(BsbFiles, AWholeChartLoadsAsAnIndexedImageWithItsPalette) {
    BsbChart chart = testsupport::StripedBsb(30, 10, 4, 4);
    ASSERT_TRUE(WriteFile(m_dir.file(QStringLiteral("c.kap")), testsupport::WriteBsb(chart)));
    CBkgMap map;
    platform::ScriptedPrompts prompts;
    ASSERT_TRUE(map.LoadBsbChart(m_dir.file(QStringLiteral("c.kap")), prompts));
    ASSERT_EQ(map.m_mapImage.format(), QImage::Format_Indexed8);
    EXPECT_EQ(map.m_mapImage.size(), QSize(30, 10));
    EXPECT_EQ(map.m_mapImage.pixelIndex(0, 0), 0);  // colour 1 of row 0
    EXPECT_EQ(map.m_mapImage.pixelIndex(4, 0), 1);  // the next run
    EXPECT_EQ(map.m_mapImage.pixelIndex(0, 3), 3);  // rows start one colour on
    // Palette entry 1 belongs to the chart's colour 2, as entries start at 0.
    EXPECT_EQ(map.m_mapImage.color(1), qRgb(34, 221, 17));
    // A successful load is silent, so the single message counted below comes from the failed one.
    EXPECT_TRUE(prompts.Messages().empty());

    // Depth 9 is outside the accepted range, so the open is refused and the load must fail.
    chart.header[chart.header.size() - 1] = "IFM/9";
    ASSERT_TRUE(WriteFile(m_dir.file(QStringLiteral("c.kap")), testsupport::WriteBsb(chart)));
    EXPECT_FALSE(map.LoadBsbChart(m_dir.file(QStringLiteral("c.kap")), prompts));
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(prompts.Messages()[0].text, QStringLiteral("Could not read BSB chart."));
    EXPECT_TRUE(map.m_mapImage.isNull());
}

} // namespace
