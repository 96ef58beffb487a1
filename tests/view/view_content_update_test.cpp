// The chart view's chart-card content update and batch update over the recording fake of the
// renderer library: which stores run with which arguments, the texts shown, the layer
// selection afterwards, and that no progress dialog is left behind.
#include "app/view_document.h"
#include "chart_view_fixture.h"
#include "view/view_commands.h"
#include "engine/map_job.h"
#include "layers/bvud_wait.h"
#include "tests/layers/fake_scenovar.h"

#include <QDir>
#include <QFileInfo>

using testsupport::FakeScenovar;

namespace {

const QString kViewContentUpdateUpdated =
    QStringLiteral("Your Brevanta SD card was successfully updated with new chart data.");
const QString kNotCreated = QStringLiteral("Error: The custom map could not be created.");
const QString kDidNotFit = QStringLiteral(
    "Error: The new area did not fit inside the current custom map.\r\nSee the Getting started "
    "guide for instructions on how\r\nto create a new custom map.");

class ContentUpdateTest : public ChartViewTest {
protected:
    void SetUp() override {
        ChartViewTest::SetUp();
        WriteSetting("InternalMapSizeCBox", 0); // N = 561
        FakeScenovar::Active() = &m_fake;
        m_view = MakeView();
        m_view->OnSize(0, 400, 300);
        m_view->m_originValid = 1;
        m_view->m_origin.lat = 60.0;
        m_view->m_origin.lon = 25.0;
        m_view->m_currentPos = m_view->m_origin;
        m_view->m_referencePos.lat = 60.003;
        m_view->m_referencePos.lon = 24.992;
        m_view->m_drawScale = 0.5;
        m_view->m_activeWindow = {40, 200, 50, 300};

        CChartLayer& layer = Layer();
        layer.UseApi(FakeScenovar::Api());
        // The area can be added and every store writes.
        m_fake.resultOf = [](const std::string& name) {
            return name == "CheckAddCustomCoverage" ? 2 : 0;
        };
        m_card = m_dir.file(QStringLiteral("card"));
        for (int i = 0; i < chartlayer::kSourceCount; ++i)
            layer.m_sourcePath[static_cast<size_t>(i)] =
                m_card + QStringLiteral("/L%1/Brevantix").arg(i);
        layer.m_pathsBuilt = 1;
        layer.m_selectedSource = 0;
        layer.m_selectSourceHook = [this](int index) {
            m_selections.push_back(index);
            return index != m_failSelect;
        };
        CBVUDWaitDlg::WindowFactory() = [this](CBVUDWaitDlg&) {
            struct Recorder : CBVUDWaitWindow {
                std::vector<QString>* steps;
                void Refresh(const CBVUDWaitDlg& d) override { steps->push_back(d.StepText()); }
            };
            auto w = std::make_unique<Recorder>();
            w->steps = &m_steps;
            return std::unique_ptr<CBVUDWaitWindow>(std::move(w));
        };
    }
    void TearDown() override {
        m_view.reset();
        CBVUDWaitDlg::WindowFactory() = nullptr;
        FakeScenovar::Active() = nullptr;
        ChartViewTest::TearDown();
    }
    CChartLayer& Layer() { return Context().m_chartLayer; }
    std::vector<QString> Texts() {
        std::vector<QString> texts;
        for (const auto& m : m_services->m_prompts.Messages()) texts.push_back(m.text);
        return texts;
    }
    std::vector<std::string> Stores() {
        std::vector<std::string> out;
        for (const std::string& c : m_fake.calls)
            if (c.rfind("Store", 0) == 0 || c == "CheckAddCustomCoverage") out.push_back(c);
        return out;
    }

    FakeScenovar m_fake;
    std::unique_ptr<CKelvorPCView> m_view;
    QString m_card;
    std::vector<int> m_selections;
    std::vector<QString> m_steps;
    int m_failSelect = -100;
};

} // namespace

TEST_F(ContentUpdateTest, DepthUpdateWritesTheLayerAndSaysSo) {
    m_view->m_metricDepth = 0; // feet shown: the unit question stays at Feet
    m_view->UpdateChartContent();

    const QString folder = m_card + QStringLiteral("/L1/Brevantix");
    EXPECT_TRUE(QFileInfo(folder).isDir());
    ASSERT_GE(Stores().size(), 2u);
    EXPECT_EQ(Stores()[0], "CheckAddCustomCoverage");
    EXPECT_EQ(Stores()[1], "StoreNewGridData");
    EXPECT_EQ(m_fake.storeArgs[0][4], 1.0); // feet: mode 1
    const std::vector<double>& grid = m_fake.storeArgs[1];
    EXPECT_EQ(grid[0], 561.0);
    EXPECT_EQ(grid[1], 60.0);
    EXPECT_EQ(grid[2], 25.0);
    EXPECT_EQ(grid[3], 40.0);
    EXPECT_EQ(grid[4], 200.0);
    EXPECT_EQ(grid[5], 50.0);
    EXPECT_EQ(grid[6], 300.0);
    EXPECT_FLOAT_EQ(static_cast<float>(grid[8]), 0.0328083f);
    EXPECT_NE(m_fake.storeFolder.find("/L1/Brevantix"), std::string::npos);

    EXPECT_EQ(Texts(), (std::vector<QString>{kViewContentUpdateUpdated}));
    EXPECT_EQ(m_selections, (std::vector<int>{1, 0})); // the layer, then the user's back
    EXPECT_EQ(Layer().SelectedSource(), 0);
    EXPECT_EQ(m_view->m_contentStored, 1);
    EXPECT_EQ(CBVUDWaitDlg::Current(), nullptr);
    ASSERT_FALSE(m_steps.empty());
    EXPECT_EQ(m_steps.front(), "MV layer");
}

TEST_F(ContentUpdateTest, MetricAnswerChecksInMetricModeAndCommunityUsesMV1) {
    m_view->m_metricDepth = 1; // metres shown: the question's preset and answer
    m_view->m_genSet.m_showCommunity = 1;
    m_view->UpdateChartContent();
    ASSERT_FALSE(m_fake.storeArgs.empty());
    EXPECT_EQ(m_fake.storeArgs[0][4], 2.0); // metric: mode 2
    EXPECT_NE(m_fake.storeFolder.find("/L2/Brevantix"), std::string::npos);
    ASSERT_FALSE(m_steps.empty());
    EXPECT_EQ(m_steps.front(), "MV1 layer");
}

TEST_F(ContentUpdateTest, ReadOnlyCardWritesNothing) {
    Layer().m_readOnlyVolume = [](const QString&) { return true; };
    m_view->UpdateChartContent();
    EXPECT_EQ(Texts(),
              (std::vector<QString>{QStringLiteral(
                  "The SD card is write protected, please check the latch on the card.")}));
    EXPECT_TRUE(Stores().empty());
    EXPECT_FALSE(QFileInfo::exists(m_card));
    EXPECT_TRUE(m_selections.empty());
}

TEST_F(ContentUpdateTest, NoMapPathSaysSoAndDoesNothingElse) {
    Layer().m_pathsBuilt = 0;
    m_view->UpdateChartContent();
    EXPECT_EQ(Texts(), (std::vector<QString>{QStringLiteral("Error: Map path NA.")}));
    EXPECT_TRUE(Stores().empty());
}

TEST_F(ContentUpdateTest, FailedChecksAndStoresAreErrorsThatRestoreTheSelection) {
    struct Case {
        int check, grid;
        QString text;
        size_t stores;
    } cases[] = {
        {12, 0, kNotCreated, 1}, {13, 0, kNotCreated, 1}, {14, 0, kDidNotFit, 1},
        {99, 0, kNotCreated, 1}, {1, 13, kNotCreated, 2}, {2, 12, kNotCreated, 2},
    };
    for (const Case& c : cases) {
        m_fake.calls.clear();
        m_fake.storeArgs.clear();
        m_selections.clear();
        const size_t shown = Texts().size();
        Layer().m_selectedSource = 3; // a user's layer other than the depth layer
        m_fake.resultOf = [c](const std::string& name) {
            return name == "CheckAddCustomCoverage" ? c.check
                   : name == "StoreNewGridData"     ? c.grid
                                                    : 0;
        };
        m_view->UpdateChartContent();
        const std::vector<QString> texts = Texts();
        ASSERT_EQ(texts.size(), shown + 1) << c.check << "/" << c.grid;
        EXPECT_EQ(texts.back(), c.text) << c.check << "/" << c.grid;
        EXPECT_EQ(Stores().size(), c.stores) << c.check;
        EXPECT_EQ(Layer().SelectedSource(), 3) << c.check << "/" << c.grid;
        EXPECT_EQ(CBVUDWaitDlg::Current(), nullptr);
        EXPECT_EQ(m_view->m_contentStored, 0);
    }
}

TEST_F(ContentUpdateTest, CancelledCheckEndsSilentlyWithTheSelectionBack) {
    Layer().m_selectedSource = 4;
    m_fake.resultOf = [](const std::string& name) {
        return name == "CheckAddCustomCoverage" ? 11 : 0;
    };
    m_view->UpdateChartContent();
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(Layer().SelectedSource(), 4);
    EXPECT_EQ(CBVUDWaitDlg::Current(), nullptr);
}

TEST_F(ContentUpdateTest, FailedSelectOfTheLayerRestoresAndSays10021) {
    Layer().m_selectedSource = 3;
    m_failSelect = 1;
    m_fake.resultOf = [](const std::string&) { return 2; };
    m_view->UpdateChartContent();
    EXPECT_EQ(Texts(), (std::vector<QString>{QStringLiteral("Error: Failed loading source (2).")}));
    EXPECT_EQ(Layer().SelectedSource(), 3);
    EXPECT_EQ(CBVUDWaitDlg::Current(), nullptr);
}

TEST_F(ContentUpdateTest, SideScanPassesTheMosaicLevels) {
    CSideScan& scan = m_view->m_sideScan;
    scan.m_mosaicShown = 1;
    scan.m_scanSensitivity = 50;
    scan.m_scanContrast = 50;
    scan.m_mosaicFactor = 2;
    scan.m_drawnMinRow = 10;
    scan.m_drawnMaxRow = 20;
    scan.m_drawnMinCol = 30;
    scan.m_drawnMaxCol = 40;
    m_view->m_mosaicRows.assign(static_cast<size_t>(m_view->MosaicRowCount()),
                                std::vector<uint8_t>(8, 0));
    m_view->UpdateChartContent();
    ASSERT_EQ(Stores(), (std::vector<std::string>{"CheckAddCustomCoverage", "StoreNewFVGridData"}));
    EXPECT_EQ(m_fake.storeArgs[0][4], 1.0); // mode flag 0
    const std::vector<double>& fv = m_fake.storeArgs[1];
    EXPECT_EQ(fv[1], 2.0);
    EXPECT_EQ(fv[9], 102.0);
    EXPECT_EQ(fv[10], 10.0);
    EXPECT_DOUBLE_EQ(fv[11], 10.0 / 102.0);
    EXPECT_NE(m_fake.storeFolder.find("/L5/Brevantix"), std::string::npos);
    ASSERT_FALSE(m_steps.empty());
    EXPECT_EQ(m_steps.front(), "FV layer");
    EXPECT_EQ(Texts(),
              (std::vector<QString>{QStringLiteral(
                  "Your Brevanta SD card was successfully updated with new mosaic data.")}));

    // Not while the mosaic is being drawn.
    m_fake.calls.clear();
    scan.m_drawRunning = 1;
    m_view->UpdateChartContent();
    EXPECT_TRUE(Stores().empty());
    scan.m_drawRunning = 0;
}

TEST_F(ContentUpdateTest, BottomTypeStoresTheShownLayerWithItsColourRange) {
    struct Case {
        int display;
        const char* folder;
        const char* line;
    } cases[] = {{1, "/L9/Brevantix", "BT layer"}, {2, "/L10/Brevantix", "BT1 layer"}};
    for (const Case& c : cases) {
        m_fake.calls.clear();
        m_fake.storeArgs.clear();
        m_steps.clear();
        m_view->m_bottomType.m_displayLayer = c.display;
        m_view->m_bottomType.m_colorRangeMin = 3;
        m_view->m_bottomType.m_colorRangeMax = 9;
        m_view->UpdateChartContent();
        ASSERT_EQ(Stores(),
                  (std::vector<std::string>{"CheckAddCustomCoverage", "StoreNewBTGridData"}));
        EXPECT_EQ(m_fake.storeArgs[0][4], 1.0); // mode flag 0
        EXPECT_EQ(m_fake.storeArgs[1][8], 3.0);
        EXPECT_EQ(m_fake.storeArgs[1][9], 9.0);
        EXPECT_NE(m_fake.storeFolder.find(c.folder), std::string::npos);
        ASSERT_FALSE(m_steps.empty());
        EXPECT_EQ(m_steps.front(), c.line);
        EXPECT_EQ(Texts().back(), kViewContentUpdateUpdated);
        EXPECT_EQ(Layer().SelectedSource(), 0);
    }
}

TEST_F(ContentUpdateTest, ContentLabelsThinnedAndScaled) {
    CKvrData label;
    label.lat = 60.1;
    label.lon = 25.2;
    label.aux1 = 45.0;
    for (double depth : {60.0, 61.0, 15.0}) {
        label.depth = depth;
        m_view->m_contentLabels.Add(label);
    }
    EXPECT_EQ(m_view->ContentLabelValues(false, 0),
              (std::vector<double>{60.1, 25.2, 60.0, 45.0, 60.1, 25.2, 15.0, 45.0}));
    EXPECT_EQ(m_view->ContentLabelValues(true, 0),
              (std::vector<double>{60.1, 25.2, 240.0, 45.0, 60.1, 25.2, 60.0, 45.0}));
    EXPECT_TRUE(m_view->ContentLabelValues(false, 7).empty());
}

// --- Batch ------------------------------------------------------------------------------------

class BatchUpdateTest : public ContentUpdateTest {
protected:
    void SetUp() override {
        ContentUpdateTest::SetUp();
        // Soundings are loaded, so each tile is re-centred rather than opened anew.
        CBvDataRes sounding;
        sounding.lat = 60.0;
        sounding.lon = 25.0;
        sounding.depth = 5.0f;
        for (int i = 0; i < 3; ++i) m_view->m_dataRes.Add(sounding);
        Layer().m_selectedSource = 1; // the depth layer: no background question
        m_view->m_runMapJobHook = [this](int mode) {
            if (mode != MAPJOB_CREATE) return;
            ++m_creates;
            m_view->m_activeWindow = {40, 200, 50, 300};
            if (m_creates == m_cancelAt) CBVUDWaitDlg::Current()->OnCancel();
        };
    }
    int m_creates = 0;
    int m_cancelAt = -1;
};

TEST_F(BatchUpdateTest, TwoByTwoTilesAllStored) {
    // 400 x 300 px at 0.5 px/m: 800 x 600 m, two steps of 551 m each way.
    m_view->BatchUpdate(1);
    EXPECT_EQ(m_creates, 4);
    EXPECT_EQ(m_fake.Count("StoreNewGridData"), 4);
    EXPECT_EQ(Texts().back(), "The batch update was successful");
    EXPECT_EQ(m_view->m_batchRunning, 0);
    EXPECT_EQ(CBVUDWaitDlg::Current(), nullptr);
}

TEST_F(BatchUpdateTest, CancelDuringTheLastTilesMapEndsCancelled) {
    m_cancelAt = 4;
    m_view->BatchUpdate(1);
    EXPECT_EQ(m_fake.Count("StoreNewGridData"), 3);
    EXPECT_EQ(Texts().back(), "The batch update was cancelled");
    EXPECT_EQ(CBVUDWaitDlg::Current(), nullptr);
}

TEST_F(BatchUpdateTest, FailedStoreStopsTheBatch) {
    for (const char* failing : {"StoreNewGridData", "CheckAddCustomCoverage"}) {
        m_fake.calls.clear();
        const std::string name = failing;
        m_fake.resultOf = [name](const std::string& call) { return call == name ? 13 : 2; };
        m_creates = 0;
        m_view->BatchUpdate(1);
        EXPECT_EQ(m_creates, 1) << failing;
        const std::vector<QString> texts = Texts();
        ASSERT_GE(texts.size(), 2u);
        EXPECT_EQ(texts[texts.size() - 2], kNotCreated);
        EXPECT_EQ(texts.back(), "The batch update was cancelled");
        for (const QString& t : texts) EXPECT_NE(t, kViewContentUpdateUpdated);
        EXPECT_EQ(CBVUDWaitDlg::Current(), nullptr);
    }
}

TEST_F(BatchUpdateTest, NoTilesEndsSilently) {
    m_view->m_nominalSize = 99;
    m_view->BatchUpdate(1);
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(m_creates, 0);
}

TEST_F(BatchUpdateTest, CommandsRunFromTheMenu) {
    m_view->m_nominalSize = 99; // no tiles: each command returns at once
    int delimiterReads = 0;
    m_view->m_batchDelimiterHook = [&](CKvrDataArray&) {
        ++delimiterReads;
        return false;
    };
    // The menu rows run these handlers (their rules aside: no regional data here).
    EXPECT_EQ(viewcmd::Find(33010)->handler, &CKelvorPCView::OnBatchAreaInView);
    EXPECT_EQ(viewcmd::Find(33011)->handler, &CKelvorPCView::OnBatchFromFile);
    EXPECT_EQ(viewcmd::Find(32986)->handler, &CKelvorPCView::UpdateChartContent);
    m_view->OnBatchAreaInView();
    m_view->OnBatchFromFile();
    EXPECT_EQ(delimiterReads, 1);
    m_view->UpdateChartContent();
    EXPECT_GE(m_fake.Count("StoreNewGridData"), 1);
}
