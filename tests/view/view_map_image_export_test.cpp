// "Create Map Image" through the command table with scripted services: the save dialog and the
// stored file type, the options the command hands the dialog, the image's size from the layout,
// the one final name of the image and its calibration files, the memory refusal, cancels, the
// mosaic's factor, the 3D branch, and the busy state, progress and wait cursor on every way out.
#include "chart_view_fixture.h"
#include "view/view_commands.h"
#include "export/map_image_options.h"
#include "view/view_dialogs.h"

#include "support/byte_helpers.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <vector>

using testsupport::At;
using testsupport::Bytes;
using testsupport::FileBytes;

namespace {

constexpr int kCreateMapImage = 594;

class MapImageDialogs : public ViewDialogs {
public:
    bool AskDataType(int*, int*) override { return true; }
    bool AskTide(CTideCorr&) override { return true; }
    bool ConfirmStartTime(CAbsTime&) override { return false; }
    import::ShpColumnChooser* ColumnChooser() override { return nullptr;
} bool EditMapImageOptions(MapImParas& paras) override {
    shown.push_back(paras);
    if (edit) edit(paras);
    return ok;
}
bool EditMap3DOptions(Map3DParas& paras) override {
    shown3D.push_back(paras);
    paras.m_legend = 0;
    return ok;
}

std::vector<MapImParas> shown;
std::vector<Map3DParas> shown3D;
std::function<void(MapImParas&)> edit;
bool ok = true;
}; // namespace

QList<QByteArray> LinesOf(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QList<QByteArray> lines = f.readAll().split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (QByteArray& line : lines) line.chop(1); // CR
    return lines;
}

class ViewMapImageTest : public ChartViewTest {
protected:
    void SetUp() override {
        ChartViewTest::SetUp();
        m_services->SetDialogs(&m_dialogs);
        m_view = MakeView();
        m_view->m_origin.lat = 57.0;
        m_view->m_origin.lon = 11.0;
        m_view->m_originValid = 1;
        m_view->m_mapValid = 1;
        m_view->m_depthGrid->Fill(MAPGRID_EMPTY);
        m_view->m_freeMemoryHook = [] { return uint64_t{1} << 34; };
    }
    void TearDown() override {
        m_view.reset();
        ChartViewTest::TearDown();
    }

    //! Data in a box of cells, depth 3 m.
    void FillBox(int minX, int width, int minY, int height) {
        CMapGrid& g = *m_view->m_depthGrid;
        for (int i = minX; i < minX + width; ++i)
            for (int j = minY; j < minY + height; ++j) g[i][j] = 300;
    }

    //! Runs the command for `name` in the temporary folder, chosen with filter entry `type`.
    void Run(const QString& name, int type) {
        m_services->m_prompts.QueuePath(name.isEmpty() ? QString() : m_dir.file(name));
        m_services->m_prompts.QueueFilterIndex(type);
        // The command's handler, whatever its menu rule says: its own refusals are tested too.
        ASSERT_EQ(viewcmd::Find(kCreateMapImage)->handler, &CKelvorPCView::OnCreateMapImage);
        m_view->OnCreateMapImage();
    }

    QStringList MessageTexts() const {
        QStringList texts;
        for (const auto& m : m_services->m_prompts.Messages()) texts << m.text;
        return texts;
    }
    QStringList Files() const {
        return QDir(m_dir.path())
            .entryList(QDir::Files | QDir::Hidden, QDir::Name)
            .filter(QRegularExpression(QStringLiteral("^(?!profile)")));
    }
    //! The state every way out leaves behind.
    void ExpectSettled() {
        EXPECT_EQ(m_view->m_busyFlag.load(), 0);
        EXPECT_EQ(m_services->m_waitCursorDepth, 0);
    }

    MapImageDialogs m_dialogs;
    std::unique_ptr<CKelvorPCView> m_view;
};

} // namespace

TEST_F(ViewMapImageTest, DefaultsOverAHundredByFiftyCellsGiveA340By260Image) {
    FillBox(1000, 100, 900, 50);
    Run(QStringLiteral("lake"), 1);

    EXPECT_EQ(m_services->m_prompts.FilterIndexesShown(), (std::vector<int>{3}));
    EXPECT_EQ(m_services->m_prompts.ChooserTitles(),
              QStringList{QStringLiteral("Enter name of map image")});
    EXPECT_EQ(ReadSetting("MapIMFileType"), 1);
    ASSERT_EQ(m_dialogs.shown.size(), 1u);
    const MapImParas& shown = m_dialogs.shown[0];
    EXPECT_EQ(shown.m_mapName, QStringLiteral("Lake"));
    EXPECT_EQ(shown.m_resolution, 2);
    EXPECT_EQ(shown.m_mapValid, 1);
    EXPECT_EQ(shown.m_depthLayer, 1);
    EXPECT_EQ(shown.m_fvResolution, 0);
    EXPECT_EQ(shown.m_fvResolutionText, QString());

    const Bytes bmp = FileBytes(m_dir.file("lake.bmp"));
    ASSERT_EQ(bmp.size(), 54u + (340u * 3 + 0) / 4 * 4 * 260); // 1020 bytes a row
    EXPECT_EQ(At<int32_t>(bmp, 18), 340);
    EXPECT_EQ(At<int32_t>(bmp, 22), 260);
    EXPECT_EQ(bmp[54], 255); // white: the legend band is not drawn yet

    EXPECT_EQ(MessageTexts(), QStringList{QStringLiteral("Map creation done")});
    // 10, 20, then the cell rows up to 80, then 85, 95 and 100.
    const std::vector<int>& progress = m_services->m_progress;
    ASSERT_GE(progress.size(), 6u);
    EXPECT_EQ(std::vector<int>(progress.begin(), progress.begin() + 2), (std::vector<int>{10, 20}));
    EXPECT_EQ(std::vector<int>(progress.end() - 4, progress.end()),
              (std::vector<int>{80, 85, 95, 100}));
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    ASSERT_FALSE(m_services->m_statusTexts.empty());
    EXPECT_EQ(m_services->m_statusTexts[0], std::make_pair(4, QStringLiteral("Creating map...")));
    EXPECT_EQ(m_view->m_logging, 0);
    ExpectSettled();
    // The options were written back.
    EXPECT_EQ(ReadSetting("MapImPResolution"), 2);
    EXPECT_EQ(ReadSetting("MapImPGrid"), 1);
    EXPECT_EQ(ReadSetting("MapImPGridLabelSize"), 6);
}

TEST_F(ViewMapImageTest, TheImageAndItsCalibrationFilesShareOneFinalName) {
    FillBox(1000, 100, 900, 50);
    m_dialogs.edit = [](MapImParas& p) {
        p.m_calibFugawi = p.m_calibOzi = p.m_calibKml = 1;
        p.m_mapName.clear(); // the file title stands in
    };
    Run(QStringLiteral("lake"), 4);
    EXPECT_EQ(Files(), (QStringList{QStringLiteral("lake.jpg"), QStringLiteral("lake.jpr"),
                                    QStringLiteral("lake.kml"), QStringLiteral("lake.map")}));
    QImageReader image(m_dir.file("lake.jpg"));
    EXPECT_EQ(image.size(), QSize(340, 260));

    const QList<QByteArray> map = LinesOf(m_dir.file("lake.map"));
    ASSERT_EQ(map.size(), 54);
    EXPECT_EQ(map[1], "lake");
    EXPECT_EQ(map[2], m_dir.file("lake.jpg").toUtf8());
    EXPECT_EQ(map[46], "MMPXY,2,339,0");
    EXPECT_EQ(map[47], "MMPXY,3,339,189"); // the map area, without the legend band
    EXPECT_EQ(map[53], "MM1B, 0.33333333");
    const QList<QByteArray> jpr = LinesOf(m_dir.file("lake.jpr"));
    EXPECT_EQ(jpr[9], "it=jpg");
    const QList<QByteArray> kml = LinesOf(m_dir.file("lake.kml"));
    EXPECT_EQ(kml[6], "        <href>lake.jpg</href>");

    // The top-left pixel lies margin cells west and north of the data.
    const int half = (m_view->m_gridSize - 1) / 2;
    const CKvrData corner =
        m_view->LocalToLatLon(m_view->m_origin, 1000 - 7 - half, 900 - 7 - half, 1.0);
    EXPECT_EQ(kml[10],
              QStringLiteral("        <north>%1</north>").arg(corner.lat, 11, 'f', 8).toLatin1());
    // The KML covers the whole image, legend band included.
    const CKvrData bottom = m_view->LocalToLatLon(corner, 339, 259, 3);
    EXPECT_EQ(kml[11],
              QStringLiteral("        <south>%1</south>").arg(bottom.lat, 11, 'f', 8).toLatin1());
    ExpectSettled();
}

TEST_F(ViewMapImageTest, TheKmlNameOfAnAmpersandIsEscaped) {
    FillBox(1000, 20, 900, 20);
    m_dialogs.edit = [](MapImParas& p) { p.m_calibKml = 1; };
    Run(QStringLiteral("bay & co"), 3);
    EXPECT_TRUE(QFile::exists(m_dir.file("bay & co.png")));
    const QList<QByteArray> kml = LinesOf(m_dir.file("bay & co.kml"));
    ASSERT_EQ(kml.size(), 17);
    EXPECT_EQ(kml[3], "    <name>Marevo map - bay &amp; co</name>");
    EXPECT_EQ(kml[6], "        <href>bay &amp; co.png</href>");
}

TEST_F(ViewMapImageTest, AFullGridAtTwentyPixelsPerMetreIsRefusedAndNothingIsWritten) {
    m_view->m_depthGrid->Fill(250);
    m_dialogs.edit = [](MapImParas& p) {
        p.m_resolution = 5; // 20 pixels per metre: over 40,000 pixels a side
        p.m_calibKml = 1;
    };
    Run(QStringLiteral("big.png"), 3);
    EXPECT_EQ(MessageTexts(),
              QStringList{QStringLiteral(
                  "Cannot allocate enough memory.\r\nPlease use a smaller map resolution.")});
    EXPECT_TRUE(Files().filter(QStringLiteral("big")).isEmpty()) << Files().join(' ').toStdString();
    ExpectSettled();
}

TEST_F(ViewMapImageTest, TooLittleFreeMemoryOrNoDataIsRefusedTheSameWay) {
    FillBox(1000, 100, 900, 50);
    m_view->m_freeMemoryHook = [] { return uint64_t{340 * 260 * 4 - 1}; };
    Run(QStringLiteral("lake.png"), 3);
    m_view->m_freeMemoryHook = [] { return uint64_t{1} << 34; };
    m_view->m_depthGrid->Fill(MAPGRID_EMPTY);
    m_dialogs.edit = [](MapImParas& p) { p.m_grid = 0; };
    Run(QStringLiteral("empty.png"), 3);
    ASSERT_EQ(MessageTexts().size(), 2);
    for (const QString& text : MessageTexts())
        EXPECT_TRUE(text.startsWith(QStringLiteral("Cannot allocate enough memory.")))
            << text.toStdString();
    EXPECT_TRUE(Files().filter(QStringLiteral(".png")).isEmpty());
    ExpectSettled();
}

// Ended at any of its questions (the options, 2D or 3D, or the question about a calibration
// file beside the image), the command leaves the profile's bytes as they were: the type and
// folder chosen in the chooser are remembered only by a command that goes through.
TEST_F(ViewMapImageTest, EndedAtAnyQuestionItLeavesTheProfileAsItWas) {
    FillBox(1000, 20, 900, 20);
    WriteSetting("MapIMFileType", 3);
    const struct {
        const char* name;
        bool view3D;
        bool optionsOk;
        bool calibrationAsked; // an existing lake.kml asked about, answered No
    } rows[] = {
        {"options cancelled", false, false, false},
        {"the calibration file not replaced", false, true, true},
        {"3D options cancelled", true, false, false},
    };
    QFile kml(m_dir.file("lake.kml"));
    ASSERT_TRUE(kml.open(QIODevice::WriteOnly));
    kml.close();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Bytes before = FileBytes(Profile().FilePath());
        m_view->m_view3D = row.view3D ? 1 : 0;
        m_dialogs.ok = row.optionsOk;
        m_dialogs.edit = [&row](MapImParas& p) { p.m_calibKml = row.calibrationAsked ? 1 : 0; };
        if (row.calibrationAsked) m_services->m_prompts.QueueAnswer(platform::IDNO);
        Run(QStringLiteral("lake.gif"), 5);
        EXPECT_EQ(FileBytes(Profile().FilePath()), before);
        EXPECT_EQ(ReadSetting("MapIMFileType"), 3);
        EXPECT_TRUE(Files().filter(QStringLiteral("lake.gif")).isEmpty());
        EXPECT_TRUE(m_services->m_progress.empty());
        ExpectSettled();
    }
    m_view->m_view3D = 0;

    Run(QString(), 2); // the save dialog cancelled
    EXPECT_EQ(ReadSetting("MapIMFileType"), 3);

    // Gone through, the command remembers the type.
    m_dialogs.ok = true;
    m_dialogs.edit = {};
    Run(QStringLiteral("lake.gif"), 5);
    EXPECT_EQ(ReadSetting("MapIMFileType"), 5);
    EXPECT_FALSE(Files().filter(QStringLiteral("lake.gif")).isEmpty());
}

TEST_F(ViewMapImageTest, TheMosaicsFactorSetsThePixelsAndTheResolutionIsNeitherUsedNorStored) {
    m_view->m_sideScan.m_mosaicShown = 1;
    m_view->m_sideScan.m_mosaicFactor = 8;
    m_view->m_genSet.m_isoLines2D = 1;
    // The canvas: bytes from 8 x 1000 to 8 x 1010 east and 8 x 900 to 8 x 905 south.
    CMosaicRows rows(8 * 1010 + 1);
    for (int x = 8 * 1000; x <= 8 * 1010; ++x) {
        rows[x].assign(8 * 906, 0);
        for (int y = 8 * 900; y <= 8 * 905; ++y) rows[x][y] = 40;
    }
    m_view->m_mosaicRows = std::move(rows);
    m_dialogs.edit = [](MapImParas& p) {
        p.m_resolution = 4;
        p.m_grid = 0;
    };
    Run(QStringLiteral("scan"), 2);
    ASSERT_EQ(m_dialogs.shown.size(), 1u);
    EXPECT_EQ(m_dialogs.shown[0].m_fvResolution, 8);
    EXPECT_EQ(m_dialogs.shown[0].m_fvResolutionText, QStringLiteral("8 (FV)"));
    EXPECT_EQ(m_dialogs.shown[0].m_isoLinesMode, 0);
    EXPECT_EQ(ReadSetting("MapImPResolution"), -12345);
    const Bytes bmp = FileBytes(m_dir.file("scan.bmp"));
    ASSERT_GE(bmp.size(), 54u);
    EXPECT_EQ(At<int32_t>(bmp, 18), 8 * (1010 - 1000 + 10) + 1);
    EXPECT_EQ(At<int32_t>(bmp, 22), 8 * (905 - 900 + 10) + 1 + 70);
    EXPECT_EQ(At<uint16_t>(bmp, 28), 32);
    ExpectSettled();
}

TEST_F(ViewMapImageTest, TheThreeDViewAsksForTheSnapshotsOptionsAndStoresTheLegend) {
    FillBox(1000, 20, 900, 20);
    m_view->m_view3D = 1;
    Run(QStringLiteral("shot"), 3);
    EXPECT_TRUE(m_dialogs.shown.empty());
    ASSERT_EQ(m_dialogs.shown3D.size(), 1u);
    EXPECT_EQ(m_dialogs.shown3D[0].m_legend, 1);
    EXPECT_EQ(m_dialogs.shown3D[0].m_mapName, QStringLiteral("Shot"));
    EXPECT_EQ(ReadSetting("Map3DPLegend"), 0);
    EXPECT_TRUE(Files().filter(QStringLiteral("shot")).isEmpty()); // no calibration, no map image
    ExpectSettled();
}

TEST_F(ViewMapImageTest, ACalibrationFileThatCannotBeWrittenIsReported) {
    FillBox(1000, 20, 900, 20);
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("lake.kml"))); // in the way
    m_dialogs.edit = [](MapImParas& p) {
        p.m_calibKml = 1;
        p.m_calibOzi = 1;
    };
    m_services->m_prompts.QueueAnswer(platform::IDYES); // to replacing what is in the way
    Run(QStringLiteral("lake.png"), 3);
    EXPECT_TRUE(QFile::exists(m_dir.file("lake.png")));
    EXPECT_EQ(LinesOf(m_dir.file("lake.map")).size(), 54);
    const QStringList texts = MessageTexts();
    // The failure names the file and why; nothing says "done" after it.
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("These files exist already")));
    EXPECT_TRUE(texts[0].contains(m_dir.file("lake.kml"))) << texts[0].toStdString();
    EXPECT_TRUE(texts[1].contains(m_dir.file("lake.kml") + QStringLiteral(": ")))
        << texts[1].toStdString();
    ExpectSettled();
}
