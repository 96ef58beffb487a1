// The map image's chart passes on the chart view: coloured contour lines and the edge runs, an
// empty depth range, black contour lines kept clear of the labels, minor contours, depth contours
// over a bottom-type layer, the all-black pass, the mosaic, the shading; and "Create Map Image"
// over a synthetic lake with contour lines, labels and shading on.
#include "chart_view_fixture.h"
#include "view/view_commands.h"
#include "export/map_image_layout.h"
#include "export/map_image_options.h"
#include "platform/dc.h"
#include "view/view_dialogs.h"

#include "synthetic_lake.h"

#include <QImage>

#include <QImage>
#include <set>
#include <vector>

namespace {

// Paints known depth grids into white images through CKelvorPCView's map image methods and
// compares exact pixels with positions and colours worked out by hand. A typical test fills some
// cells, builds a layout whose extent matches them, paints through a CDC in an inner block and
// reads the image once that block has closed. The body pass colours cells or, in line mode,
// contour pixels; the contour pass adds black lines; the shading pass scales what is already
// there. The lake test runs the whole command instead, with dialogs and file prompts answered in
// advance, and reads back the files it wrote.
constexpr uint32_t kViewMapImagePassesWhite = 0xFFFFFFFFu;
constexpr uint32_t kViewMapImagePassesBlack = 0xFF000000u;

// Holds a fresh view for each test, with an empty grid, a 0 to 10 m range and a palette in which a
// pixel's colour names its class. Image x follows the grid's first index and y the second, so
// Depth()[i][j] lands at (b * (i - minX + margin), b * (j - minY + margin)).
class ViewMapImagePassesTest : public ChartViewTest {
protected:
    void SetUp() override {
        ChartViewTest::SetUp();
        m_view = MakeView();
        m_view->m_origin.lat = 57.0;
        m_view->m_origin.lon = 11.0;
        m_view->m_mapValid = 1;
        m_view->m_metricDepth = 1;
        m_view->m_genSet.m_minDepth = 0;
        m_view->m_genSet.m_maxDepth = 10;
        // With setting 0 the expected colours follow a twentieth of the depth range per class: 10
        // m gives 50 cm steps, so 300 cm is class 6. Tests that need a fixed interval override it.
        m_view->m_genSet.m_contourIntervalSetting = 0;
        m_view->m_genSet.m_isoLines2D = 0;
        m_view->m_bottomType.m_displayLayer = 0;
        // Cells a test does not write stay empty, so they add neither colour nor contour.
        m_view->m_depthGrid->Fill(MAPGRID_EMPTY);
        // The 21 entries differ in red and blue, and green stays at 100, so no class can be
        // mistaken for black or white. Red peaks at 200 for k = 20 and still fits a byte.
        for (int k = 0; k < 21; ++k) {
            const auto e = static_cast<std::size_t>(k);
            m_view->m_depthColors.m_red[e] = static_cast<uint8_t>(10 * k);
            m_view->m_depthColors.m_green[e] = 100;
            m_view->m_depthColors.m_blue[e] = static_cast<uint8_t>(k);
        }
    }
    void TearDown() override {
        // The view is destroyed before the base fixture takes down what it set up, so it does not
        // outlive that state.
        m_view.reset();
        ChartViewTest::TearDown();
    }

    // Must mirror the palette written in SetUp, with opaque alpha. Class 6 gives red 60, green
    // 100, blue 6.
    static uint32_t ClassColour(int k) { return 0xFF000000u | (10u * k) << 16 | 100u << 8 | k; }

    int N() const { return m_view->m_gridSize; }
    CMapGrid& Depth() { return *m_view->m_depthGrid; }

    //! The layout of an extent at b pixels per metre.
    CMapImageLayout Layout(int b, int minX, int maxX, int minY, int maxY, int margin = 0,
                           int pen = 1) {
        CMapImageLayout l;
        l.b = b;
        l.contourPen = pen;
        l.margin = margin;
        l.minX = minX;
        l.maxX = maxX;
        l.minY = minY;
        l.maxY = maxY;
        // The extra pixel is there because the extent counts cells from first to last inclusive:
        // at b = 2, cells 1000 to 1004 with margin 5 span 2 * (4 + 10) + 1 = 29 pixels.
        l.width = b * (maxX - minX + 2 * margin) + 1;
        l.mapHeight = l.height = b * (maxY - minY + 2 * margin) + 1;
        // The origin sits at the grid's centre index, so subtracting half turns a cell index into
        // metres from the origin. The margin moves the corner outwards by whole cells.
        const int half = (N() - 1) / 2;
        l.corner = m_view->LocalToLatLon(m_view->m_origin, (minX - margin) - half,
                                         (minY - margin) - half, 1.0);
        return l;
    }
    static QImage White(const CMapImageLayout& l) {
        QImage image(l.width, l.height, QImage::Format_ARGB32_Premultiplied);
        image.fill(kViewMapImagePassesWhite);
        return image;
    }
    //! A ramp along the first index: 2 (i - x0) cm over the box, the same in every row.
    void Ramp(int x0, int x1, int y0, int y1) {
        // A contour at a given level is then a straight line across the rows, found in the same
        // column of each of them. With 2 cm per cell, 50 cm is reached 25 cells from x0.
        for (int i = x0; i <= x1; ++i)
            for (int j = y0; j <= y1; ++j) Depth()[i][j] = 2 * (i - x0);
    }
    //! The black columns of image row y.
    static std::set<int> BlackColumns(const QImage& image, int y) {
        std::set<int> columns;
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == kViewMapImagePassesBlack) columns.insert(x);
        return columns;
    }
    //! A black pixel in row y from x to x + b (the line crosses the cell's block there).
    static bool BlackNear(const QImage& image, int x, int y, int b) {
        // Reads b + 1 pixels, so x + b must still lie inside the image. The slack is needed
        // because the line may cross anywhere between two neighbouring cells.
        for (int k = 0; k <= b; ++k)
            if (image.pixel(x + k, y) == kViewMapImagePassesBlack) return true;
        return false;
    }
    //! The first index of the ramp cell on the shallow side of level `cm`.
    static int CellBelow(int x0, int cm) { return x0 + (cm - 1) / 2; }

    std::unique_ptr<CKelvorPCView> m_view;
};

} // namespace

TEST_F(ViewMapImagePassesTest, ContourLineModeAtOnePixelColoursTheLevelByItsCode) {
    m_view->m_genSet.m_isoLines2D = 1;
    // The 4 by 4 block fills the layout exactly, so the image is 4 by 4 pixels and the 250 cm cell
    // is the one at (1, 1).
    const int i = 1000, j = 1000;
    for (int di = 0; di <= 3; ++di)
        for (int dj = 0; dj <= 3; ++dj) Depth()[i + di][j + dj] = 310;
    Depth()[i + 1][j + 1] = 250; // the 300 cm contour runs between it and its neighbours
    MapImParas options;
    options.m_depthLayer = 1;
    const CMapImageLayout l = Layout(1, i, i + 3, j, j + 3);
    QImage image = White(l);
    {
        CDC dc(image);
        m_view->PaintMapImageBody(dc, options, l);
    }
    EXPECT_EQ(image.pixel(1, 1), ClassColour(6)); // code 4, plus 2
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (x != 1 || y != 1) {
                EXPECT_EQ(image.pixel(x, y), kViewMapImagePassesWhite) << x << ", " << y;
            }
        }
}

TEST_F(ViewMapImagePassesTest, TwoCellsAlongAColumnDrawTheirEdgeRunOnlyOutsideTheLineMode) {
    const int i = 1000, j = 1000;
    Depth()[i][j] = 300;
    // Two cells with empty neighbours in the next column cannot form a square of four depths, so
    // only the edge between them is left to draw.
    Depth()[i][j + 1] = 300;
    MapImParas options;
    options.m_depthLayer = 1;
    for (int lineMode : {0, 1}) {
        m_view->m_genSet.m_isoLines2D = lineMode;
        const CMapImageLayout l = Layout(2, i, i + 1, j, j + 1);
        QImage image = White(l);
        {
            CDC dc(image);
            m_view->PaintMapImageBody(dc, options, l);
        }
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                // The layout gives a 3 by 3 image, and at two pixels per metre the cells fall on y
                // = 0 and y = 2. The run therefore fills the first column from top to bottom,
                // including the pixel between the cells.
                const bool onRun = x == 0 && y <= 2 && lineMode == 0;
                EXPECT_EQ(image.pixel(x, y), onRun ? ClassColour(6) : kViewMapImagePassesWhite)
                    << "mode " << lineMode << " at " << x << ", " << y;
            }
    }
}

TEST_F(ViewMapImagePassesTest, AnEmptyDepthRangeDrawsNoContourLinesButColoursTheCells) {
    // Equal limits leave no width to divide into levels, and this has to hold up with contours,
    // minors and labels requested together.
    m_view->m_genSet.m_minDepth = 5;
    m_view->m_genSet.m_maxDepth = 5;
    Ramp(1000, 1040, 1000, 1010);
    MapImParas options;
    options.m_depthLayer = 1;
    options.m_contourLines = 1;
    options.m_minors = 1;
    options.m_labelsToShow = 1;
    for (int b : {1, 3}) {
        for (int lineMode : {1, 0}) {
            m_view->m_genSet.m_isoLines2D = lineMode;
            const CMapImageLayout l = Layout(b, 1000, 1040, 1000, 1010);
            QImage image = White(l);
            {
                CDC dc(image);
                m_view->PaintMapImageBody(dc, options, l);
                m_view->PaintMapImageContours(dc, options, l);
            }
            int coloured = 0, black = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    coloured += image.pixel(x, y) != kViewMapImagePassesWhite;
                    black += image.pixel(x, y) == kViewMapImagePassesBlack;
                }
            EXPECT_EQ(black, 0) << b << " " << lineMode;
            // The ramp covers the whole extent without a margin, so outside line mode no pixel may
            // stay white: 41 * 11 = 451 of them at b = 1 and 121 * 31 = 3751 at b = 3. Line mode
            // paints contours only, and there are none.
            EXPECT_EQ(coloured, lineMode ? 0 : image.width() * image.height()) << b;
        }
    }
}

TEST_F(ViewMapImagePassesTest, BlackContourLinesKeepClearOfTheLabels) {
    m_view->m_genSet.m_contourIntervalSetting = 1; // 50 cm: a line every 25 cells of the ramp
    m_view->m_genSet.m_maxDepth = 20;
    const int x0 = 1000, x1 = 1200, y0 = 1000, y1 = 1060;
    Ramp(x0, x1, y0, y1);
    MapImParas options;
    options.m_contourLines = 1;
    options.m_depthLayer = 1;
    options.m_depthLabels = 1;
    options.m_labelSize = 6;
    const int half = (N() - 1) / 2;
    const struct {
        // The clearance is counted in cells, so the same offsets cover twice as many pixels at b =
        // 2 as at b = 1. It depends on the label format and is not symmetric about the label's
        // cell.
        int b, format, pen, low, high; // cleared cells: label cell + low .. label cell + high
    } cases[] = {{2, 0, 1, -5, 4}, {1, 1, 3, -9, 8}};
    for (const auto& c : cases) {
        options.m_labelFormat = c.format;
        CMapImageLayout l = Layout(c.b, x0, x1, y0, y1, 0, c.pen);
        // A label right on the 50 cm line at cell (1024, 1030), another on the 150 cm line.
        for (int cell : {1024, 1074}) {
            // Labels are kept as positions on the earth, so the cell is first turned into metres
            // from the origin. Cells 1024 and 1074 are CellBelow for 50 and 150 cm, which puts
            // each label directly on a line that would otherwise run through it.
            CKvrData label = m_view->LocalToLatLon(m_view->m_origin, cell - half, 1030 - half, 1.0);
            l.labels.Add(label);
        }
        QImage image = White(l);
        {
            CDC dc(image);
            m_view->PaintMapImageContours(dc, options, l);
        }
        const int row = c.b * (1050 - y0); // far from the labels: every line is drawn
        EXPECT_TRUE(BlackNear(image, c.b * (CellBelow(x0, 50) - x0), row, c.b)) << "b " << c.b;
        for (int cell : {1024, 1074}) {
            // No black pixel inside the cleared cells, less the pen's reach at their edges.
            for (int i = cell + c.low + 1; i < cell + c.high; ++i)
                for (int j = 1030 + c.low + 1; j < 1030 + c.high; ++j)
                    for (int px = 0; px < c.b; ++px)
                        for (int py = 0; py < c.b; ++py) {
                            const int x = c.b * (i - x0) + px, y = c.b * (j - y0) + py;
                            // A fatal assertion ends the test at the first stray pixel instead of
                            // reporting a whole stretch of line.
                            ASSERT_NE(image.pixel(x, y), kViewMapImagePassesBlack)
                                << "b " << c.b << " cell " << i << ", " << j;
                        }
            // Just outside the clearance the line is drawn again.
            const int j = 1030 + c.high + 2;
            EXPECT_TRUE(BlackNear(image, c.b * (CellBelow(x0, cell == 1024 ? 50 : 150) - x0),
                                  c.b * (j - y0), c.b))
                << "b " << c.b;
        }
    }
}

TEST_F(ViewMapImagePassesTest, MinorContoursAtOnePixelLieBetweenTheLevels) {
    m_view->m_genSet.m_contourIntervalSetting = 2; // 100 cm
    const int x0 = 1000, x1 = 1200, y0 = 1000, y1 = 1010;
    Ramp(x0, x1, y0, y1); // 0 .. 400 cm
    MapImParas options;
    options.m_contourLines = 1;
    options.m_depthLayer = 1;
    options.m_minors = 1;
    const CMapImageLayout l = Layout(1, x0, x1, y0, y1);
    const struct {
        int count; // the combo's index: count + 1 minor lines
    } cases[] = {{0}, {9}};
    for (const auto& c : cases) {
        // The option is a list index, not a number of lines: 0 asks for one line and 9 for ten.
        options.m_minorsCount = c.count;
        QImage image = White(l);
        {
            CDC dc(image);
            m_view->PaintMapImageContours(dc, options, l);
        }
        // Index + 1 lines split the interval into index + 2 parts. Index 0 gives a step of 50 cm;
        // index 9 gives 100 / 11 = 9 in whole centimetres, so the lines sit at 9, 18 to 90 and the
        // last gap is 10 cm.
        const int n = c.count + 2;
        const int sub = 100 / n;
        std::set<int> expected;
        // The 400 cm line belongs to the set although the ramp ends there: cell 1199 holds 398 cm
        // and the last cell 400. Level 0 does not, since no cell is shallower than it.
        for (int level = 100; level <= 400; level += 100)
            expected.insert(CellBelow(x0, level) - x0);
        for (int base = 0; base < 400; base += 100)
            for (int k = 1; k < n; ++k) expected.insert(CellBelow(x0, base + k * sub) - x0);
        // Comparing whole sets finds extra lines as well as lost ones. Row 5 is the middle of the
        // eleven, away from the top and bottom edges.
        EXPECT_EQ(BlackColumns(image, 5), expected) << "index " << c.count;
    }
}

TEST_F(ViewMapImagePassesTest, DepthContoursOverABottomLayerTakeTwentyAutomaticLevels) {
    // The two spacings are chosen to differ visibly: 100 cm levels give columns 49, 99, 149 and
    // 199, while the fixed interval would leave only 99 and 199.
    m_view->m_genSet.m_contourIntervalSetting = 3; // fixed 200 cm, not used here
    m_view->m_genSet.m_maxDepth = 20;              // twenty levels: 100 cm
    m_view->m_bottomType.m_displayLayer = 1;
    const int x0 = 1000, x1 = 1200, y0 = 1000, y1 = 1010;
    Ramp(x0, x1, y0, y1);
    ASSERT_NE(m_view->m_activeGrid, nullptr);
    // The bottom layer's grid is emptied so that lines found in the image can only come from the
    // depth ramp.
    m_view->m_activeGrid->Fill(MAPGRID_EMPTY);
    MapImParas options;
    options.m_contourLines = 1;
    options.m_bottomLayer = 1;
    options.m_allBlack = 1;
    const CMapImageLayout l = Layout(1, x0, x1, y0, y1);
    QImage image = White(l);
    {
        CDC dc(image);
        m_view->PaintMapImageContours(dc, options, l);
    }
    // Painting must leave the shown layer as it was, even though the contours are taken from the
    // depths.
    EXPECT_EQ(m_view->m_bottomType.m_displayLayer, 1);
    std::set<int> expected;
    for (int level = 100; level <= 400; level += 100) expected.insert(CellBelow(x0, level) - x0);
    EXPECT_EQ(BlackColumns(image, 5), expected);
}

TEST_F(ViewMapImagePassesTest, AllBlackTurnsEveryColouredPixelBlackAndLeavesWhite) {
    // The depth grid is empty, so the contour pass has no lines to add and changes in the image
    // come from the blackening alone.
    m_view->m_genSet.m_isoLines2D = 1;
    MapImParas options;
    options.m_allBlack = 1;
    const CMapImageLayout l = Layout(1, 1000, 1010, 1000, 1010);
    QImage image = White(l);
    image.setPixel(3, 4, 0xFF123456u);
    // One step of blue away from white: the rule is exact equality with white, with no tolerance
    // for nearly white pixels.
    image.setPixel(5, 5, 0xFFFFFFFEu);
    image.setPixel(6, 6, kViewMapImagePassesBlack);
    {
        CDC dc(image);
        m_view->PaintMapImageContours(dc, options, l);
    }
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const bool coloured = (x == 3 && y == 4) || (x == 5 && y == 5) || (x == 6 && y == 6);
            EXPECT_EQ(image.pixel(x, y),
                      coloured ? kViewMapImagePassesBlack : kViewMapImagePassesWhite)
                << x << ", " << y;
        }
}

TEST_F(ViewMapImagePassesTest, TheMosaicPaintsItsClassesOnePixelPerByte) {
    CSideScan& scan = m_view->m_sideScan;
    // Two mosaic bytes per metre match the two pixels per metre of the layout below, so one byte
    // becomes one pixel. Sensitivity and contrast are set explicitly because the class a byte
    // falls in is checked.
    scan.m_mosaicShown = 1;
    scan.m_mosaicFactor = 2;
    scan.m_scanSensitivity = 50;
    scan.m_scanContrast = 50;
    for (int k = 0; k < 21; ++k) {
        const auto e = static_cast<std::size_t>(k);
        m_view->m_scanColors.m_red[e] = static_cast<uint8_t>(k);
        m_view->m_scanColors.m_green[e] = static_cast<uint8_t>(200 - k);
        m_view->m_scanColors.m_blue[e] = 7;
    }
    // Zero bytes mean no scan data and stay white. The side is 2 * (N - 1) + 1, so cell i begins
    // at index 2 * i, and the first index runs along image x.
    CMosaicRows rows(2 * (N() - 1) + 1, std::vector<uint8_t>(2 * (N() - 1) + 1, 0));
    rows[2 * 1000 + 3][2 * 1000 + 1] = 112;
    rows[2 * 1000 + 4][2 * 1000 + 1] = 255;
    m_view->m_mosaicRows = std::move(rows);
    MapImParas options;
    // The margin of 5 cells moves the map by 10 pixels, which is the + 10 in the checks below.
    const CMapImageLayout l = Layout(2, 1000, 1004, 1000, 1004, 5);
    QImage image = White(l);
    {
        CDC dc(image);
        m_view->PaintMapImageBody(dc, options, l);
    }
    // Byte 112 falls in class 10, hence red 10 and green 200 - 10 = 190. Byte 255 reaches the last
    // class, 20.
    EXPECT_EQ(image.pixel(3 + 10, 1 + 10), 0xFF000000u | 10u << 16 | 190u << 8 | 7u);
    EXPECT_EQ(image.pixel(4 + 10, 1 + 10), 0xFF000000u | 20u << 16 | 180u << 8 | 7u);
    EXPECT_EQ(image.pixel(5 + 10, 1 + 10), kViewMapImagePassesWhite);
}

TEST_F(ViewMapImagePassesTest, ShadingDarkensFlatGroundTo215AndLeavesWhite) {
    const int x0 = 1000, x1 = 1030;
    for (int i = x0; i <= x1; ++i)
        for (int j = x0; j <= x1; ++j) Depth()[i][j] = 500;
    MapImParas options;
    options.m_shading = 1;
    options.m_lightAzimuth = 225;
    // The image is 41 pixels wide: 31 for the flat cells and 5 of margin on either side. Only the
    // inner square is painted grey, so the margin shows whether white survives.
    const CMapImageLayout l = Layout(1, x0, x1, x0, x1, 5);
    QImage image = White(l);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (x >= 5 && y >= 5 && x < image.width() - 5 && y < image.height() - 5)
                image.setPixel(x, y, 0xFFC8C8C8u); // grey 200
    {
        CDC dc(image);
        m_view->PaintMapImageShading(dc, options, l);
    }
    // Whole-number division: 43000 / 255 is 168.6 and is cut to 168. Pixel (20, 20) lies well
    // inside the box, so its neighbours have the same depth and no edge affects the slope.
    const uint32_t darker = 200u * 215u / 255u; // 168
    EXPECT_EQ(image.pixel(20, 20), 0xFF000000u | darker << 16 | darker << 8 | darker);
    EXPECT_EQ(image.pixel(2, 2), kViewMapImagePassesWhite);
    // Without the option, or in the contour-line mode, nothing changes.
    QImage again = image.copy();
    // Two calls paint on the same copy, first with the option off and then with it on but line
    // mode set. Either one darkening the image would break the comparison.
    options.m_shading = 0;
    {
        CDC dc(again);
        m_view->PaintMapImageShading(dc, options, l);
        options.m_shading = 1;
        m_view->m_genSet.m_isoLines2D = 1;
        m_view->PaintMapImageShading(dc, options, l);
    }
    EXPECT_EQ(again, image);
}

// ---- Through the command ----------------------------------------------------------------------

namespace {

// The id under which the command table must list OnCreateMapImage.
constexpr int kViewMapImagePassesCreateMapImage = 594;

// Answers the command's questions without user input and keeps the accepted map image options, so
// the test can afterwards ask the view for the same labels.
class LakeDialogs : public ViewDialogs {
public:
    bool AskDataType(int*, int*) override { return true; }
    bool AskTide(CTideCorr&) override { return true; }
    bool ConfirmStartTime(CAbsTime&) override { return false; }
    import::ShpColumnChooser* ColumnChooser() override { return nullptr;
} bool EditMapImageOptions(MapImParas& p) override {
    p.m_resolution = 1; // 2 pixels per metre
    p.m_contourLines = 1;
    p.m_depthLabels = 1;
    p.m_labelSize = 6;
    p.m_labelDensity = 2;
    p.m_shading = shading;
    p.m_lightAzimuth = 225;
    // Legend and grid are off so that the black and coloured pixels counted later belong to the
    // map itself.
    p.m_legend = 0;
    p.m_grid = 0;
    // Copied after the last assignment, so it holds the complete set the command receives back
    // through p.
    used = p;
    return true;
}
bool EditMap3DOptions(Map3DParas&) override {
    return false;
}
// Set by the test before each run; the two images then differ in this option alone.
int shading = 1;
MapImParas used;
}; // namespace

} // namespace

TEST_F(ViewMapImagePassesTest, ALakeWithContoursLabelsAndShading) {
    LakeDialogs dialogs;
    m_services->SetDialogs(&dialogs);
    m_view->m_genSet.m_maxDepth = 22;
    m_view->m_originValid = 1;
    // Reports 16 GiB free, which keeps the outcome independent of the machine running the test.
    m_view->m_freeMemoryHook = [] { return uint64_t{1} << 34; };
    // A lake of 160 m about the grid's centre, one metre a cell.
    const synthetic::SyntheticLake lake(160.0, 57.0, 11.0);
    const int half = (N() - 1) / 2;
    for (int i = half - 90; i <= half + 90; ++i)
        for (int j = half - 90; j <= half + 90; ++j) {
            const CKvrData p = m_view->LocalToLatLon(m_view->m_origin, i - half, j - half, 1.0);
            const double d = lake.DepthAt(p.lat, p.lon);
            // Metres become whole centimetres, with the fraction dropped. Points at or above the
            // surface are stored as empty rather than zero, so they stay outside the lake's
            // extent.
            Depth()[i][j] = d > 0 ? static_cast<int32_t>(d * 100) : MAPGRID_EMPTY;
        }
    m_view->m_activeWindow = {half - 100, half + 100, half - 100, half + 100}; // traced inside

    QImage images[2];
    for (int run = 0; run < 2; ++run) {
        dialogs.shading = run;
        const QString name = QStringLiteral("lake%1").arg(run);
        // Both answers must be queued before the handler runs, since it asks for them while it
        // works. The path is given without an extension, and the file is read back with .png
        // added.
        m_services->m_prompts.QueuePath(m_dir.file(name));
        m_services->m_prompts.QueueFilterIndex(3); // PNG
        ASSERT_EQ(viewcmd::Find(kViewMapImagePassesCreateMapImage)->handler,
                  &CKelvorPCView::OnCreateMapImage);
        m_view->OnCreateMapImage(); // the handler, whatever the menu rule says
        images[run] = QImage(m_dir.file(name + QStringLiteral(".png")))
                          .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // A file that is absent or unreadable loads as a null image and stays null through the
        // conversion, so this also checks that the command wrote its output.
        ASSERT_FALSE(images[run].isNull());
    }
    const QImage& plain = images[0];
    const QImage& shaded = images[1];
    // The images are compared pixel by pixel further down, so a difference in size would pair
    // unrelated points.
    ASSERT_EQ(plain.size(), shaded.size());

    // Coloured cells and black contour pixels.
    int coloured = 0, black = 0;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x) {
            const uint32_t p = plain.pixel(x, y);
            black += p == kViewMapImagePassesBlack;
            coloured += p != kViewMapImagePassesBlack && p != kViewMapImagePassesWhite;
        }
    EXPECT_GT(coloured, 0);
    EXPECT_GT(black, 0);

    // The labels the command placed: the contour lines keep clear of them (see
    // BlackContourLinesKeepClearOfTheLabels); the black within the clearance is the label's
    // own text, drawn over the lines by the overlay pass.
    CKvrDataArray labels;
    m_view->PrepareMapImageLabels(dialogs.used, labels);
    ASSERT_GT(labels.GetSize(), 0);
    // Rebuilds the corner the command used, from the extent of the depths and the margin. Here b
    // and margin must agree with the 2 pixels per metre chosen in the dialog and the command's own
    // margin, or the labels would be looked for in the wrong place.
    const mapimagelayout::CellExtent e = mapimagelayout::DepthExtent(Depth());
    const int b = 2, margin = 5;
    const CKvrData corner = m_view->LocalToLatLon(m_view->m_origin, (e.minX - margin) - half,
                                                  (e.minY - margin) - half, 1.0);
    for (int k = 0; k < labels.GetSize(); ++k) {
        const IntPoint at = m_view->LatLonToLocal(labels[k], corner, b);
        int text = 0;
        // Looks 6 pixels each way. In the earlier test the clearance at b = 2 and format 0 is -5
        // to 4 cells, or -10 to 9 pixels, so this window does not reach the contour lines.
        for (int dy = -6; dy <= 6; ++dy)
            for (int dx = -6; dx <= 6; ++dx) {
                const int x = at.x + dx, y = at.y + dy;
                // A label near the border may have part of its window outside the image.
                if (x < 0 || y < 0 || x >= plain.width() || y >= plain.height()) continue;
                text += plain.pixel(x, y) == kViewMapImagePassesBlack;
            }
        EXPECT_GT(text, 0) << "label " << k << " at " << at.x << ", " << at.y;
    }

    // Shading: the slopes falling away from the light (down to the east, on the basin's west
    // side) come out darker than those rising towards it (the east side), and white stays.
    const auto brightness = [](uint32_t p) { return qRed(p) + qGreen(p) + qBlue(p); };
    double westRatio = 0, eastRatio = 0;
    int westCount = 0, eastCount = 0;
    const int cy = plain.height() / 2;
    for (int y = cy - 10; y <= cy + 10; ++y)
        for (int x = 0; x < plain.width(); ++x) {
            const uint32_t p = plain.pixel(x, y), s = shaded.pixel(x, y);
            if (p == kViewMapImagePassesWhite) {
                EXPECT_EQ(s, kViewMapImagePassesWhite);
                continue;
            }
            // Contour and text pixels say nothing about the slope, and a brightness of zero would
            // be a division by zero in the ratio.
            if (p == kViewMapImagePassesBlack || brightness(p) == 0) continue;
            // Dividing by the unshaded pixel cancels the depth colour and leaves the shading
            // factor alone.
            const double ratio = static_cast<double>(brightness(s)) / brightness(p);
            const int dx = x - plain.width() / 2;
            // Takes the belt from 30 to 70 m west of the centre, or 60 to 140 pixels at two per
            // metre. The middle of the basin and its outer rim are left out.
            if (dx < -2 * 30 && dx > -2 * 70) {
                westRatio += ratio;
                ++westCount;
            } else if (dx > 2 * 30 && dx < 2 * 70) {
                eastRatio += ratio;
                ++eastCount;
            }
        }
    // The averages below divide by these counts, so both sides must have contributed pixels.
    ASSERT_GT(westCount, 0);
    ASSERT_GT(eastCount, 0);
    EXPECT_LT(westRatio / westCount, eastRatio / eastCount);
}

TEST_F(ViewMapImagePassesTest, HiddenIndexContoursOverABottomLayerOnTheirServiceCode) {
    // A bowl of 0 .. 8 m, traced from the depth grid while a bottom-type layer is shown.
    const int half = (N() - 1) / 2;
    for (int i = half - 40; i <= half + 40; ++i)
        for (int j = half - 40; j <= half + 40; ++j) {
            const int di = i - half, dj = j - half;
            // Deepest at the centre with 800 cm and down to 0 at 40 cells; the clamp keeps the
            // corners of the square from going negative.
            Depth()[i][j] = std::max(0, 800 - (di * di + dj * dj) / 2);
        }
    m_view->m_activeWindow = {half - 50, half + 50, half - 50, half + 50};
    m_view->m_bottomType.m_displayLayer = 1;
    ASSERT_NE(m_view->m_activeGrid, nullptr);
    m_view->m_activeGrid->Fill(MAPGRID_EMPTY);
    MapImParas options;
    const CMapImageLayout l = Layout(1, half - 40, half + 40, half - 40, half + 40, 5, 1);
    // The options ask for no contour lines, so m_tilt alone decides: 852 must bring them out and 0
    // must leave the image without black.
    for (int tilt : {0, 852}) {
        m_view->m_genSet.m_tilt = tilt;
        QImage image = White(l);
        {
            CDC dc(image);
            m_view->PaintMapImageContours(dc, options, l);
        }
        EXPECT_EQ(m_view->m_bottomType.m_displayLayer, 1);
        bool black = false;
        for (int y = 0; y < image.height() && !black; ++y)
            for (int x = 0; x < image.width() && !black; ++x)
                black = image.pixel(x, y) == kViewMapImagePassesBlack;
        EXPECT_EQ(black, tilt == 852) << "tilt " << tilt;
        // The lines run round the centre: nothing black in the middle of the bowl.
        EXPECT_NE(image.pixel(l.width / 2, l.height / 2), kViewMapImagePassesBlack);
    }
}

TEST_F(ViewMapImagePassesTest, ColouredMinorContoursKeepToTheMinorDepthRange) {
    m_view->m_genSet.m_isoLines2D = 1;
    m_view->m_genSet.m_contourIntervalSetting = 2; // 100 cm
    const int x0 = 1000, x1 = 1200, y0 = 1000, y1 = 1010;
    Ramp(x0, x1, y0, y1); // 0 .. 400 cm
    MapImParas options;
    options.m_depthLayer = 1;
    options.m_minors = 1;
    options.m_minorsCount = 0; // one minor line half-way
    CMapImageLayout l = Layout(1, x0, x1, y0, y1);
    // Limits the minor lines to 100 to 300 cm. Of the half-way levels 50, 150, 250 and 350, only
    // the middle two remain, while the main lines are not limited and still reach 400.
    l.minorLow = 100;
    l.minorHigh = 300;
    QImage image = White(l);
    {
        CDC dc(image);
        m_view->PaintMapImageBody(dc, options, l);
    }
    std::set<int> expected;
    for (int level : {100, 200, 300, 400, 150, 250}) expected.insert(CellBelow(x0, level) - x0);
    std::set<int> coloured;
    // Line mode draws in class colours, so any pixel that is not white counts as part of a line.
    for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, 5) != kViewMapImagePassesWhite) coloured.insert(x);
    EXPECT_EQ(coloured, expected);
    // A main line takes the class of its level: 100 cm over 0 .. 10 m is class 2.
    EXPECT_EQ(image.pixel(CellBelow(x0, 100) - x0, 5), ClassColour(2));
}
