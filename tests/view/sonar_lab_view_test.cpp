// The sonar-lab view's life cycle: the chart view's settings copied at construction, the palette
// by the channel's frequency, the mini map's background at the first update and its switch, the
// mini-map switch reaching every window, and the PV opener handed to the lab.
#include "sonar_lab_view_fixture.h"

#include "render/color_scale.h"

namespace {

//! A context that records the channel files the application is asked to open.
class RecordingContext : public ViewContext {
public:
    std::vector<std::pair<QString, bool>> m_opened;
    void OpenSonarDocument(const QString& path, bool firstOfGroup) override {
        m_opened.emplace_back(path, firstOfGroup);
    }
};

using SonarLabLifecycleTest = SonarLabViewTest;

TEST_F(SonarLabLifecycleTest, TakesTheChartViewsSettingsAndThePaletteByFrequency) {
    auto chart = MakeView();
    m_frame.m_chartView = chart.get();
    chart->m_metricDepth = 0;
    chart->m_genSet.m_flipScrollWheel = 1;
    chart->m_sideScan.m_fvBarHeight = 48;
    chart->m_sideScan.m_fvButtonStrip = QImage(5 * 48, 48, QImage::Format_ARGB32_Premultiplied);
    chart->m_bottomType.m_hardnessColors = render::HardnessTable(3);
    chart->m_scanColors = render::ScanTable(5);

    Window low = Open(WriteChannel("R1/B001.SON", Pings(30, 250000)));
    EXPECT_EQ(Context().m_sonarLabViews, std::vector<CKelvorPCSonarLabView*>{low.view.get()});
    EXPECT_EQ(low.view->m_metricDepth, 0);
    EXPECT_EQ(low.view->m_flipScrollWheel, 1);
    EXPECT_EQ(low.view->m_skinSize, 48);
    EXPECT_EQ(low.view->m_skin.size(), QSize(240, 48));
    EXPECT_EQ(low.view->m_hardnessColors, render::HardnessTable(3));
    EXPECT_EQ(low.view->m_scanColors, render::ScanTable(5));
    EXPECT_EQ(low.view->m_lab.m_palette, &low.view->m_hardnessColors);
    EXPECT_EQ(low.view->m_font.Height(), 16);
    EXPECT_EQ(low.view->m_font.Width(), 7);
    EXPECT_EQ(low.doc->m_lab, &low.view->m_lab);

    Window high = Open(WriteChannel("R1/B000.SON", Pings(30, 260000)));
    EXPECT_EQ(high.view->m_lab.m_palette, &high.view->m_scanColors);
    EXPECT_EQ(Context().m_sonarLabViews.size(), 2u);
    // Settings are copies: the chart view changing later leaves the window alone.
    chart->m_scanColors = render::ScanTable(1);
    EXPECT_EQ(high.view->m_scanColors, render::ScanTable(5));
    high.view.reset();
    EXPECT_EQ(Context().m_sonarLabViews, std::vector<CKelvorPCSonarLabView*>{low.view.get()});
    EXPECT_EQ(high.doc->m_lab, nullptr);
    m_frame.m_chartView = nullptr;
}

TEST_F(SonarLabLifecycleTest, TheFirstWindowLoadsTheCardBackgroundAndTheSwitchTogglesIt) {
    CBkgMap& bkg = Context().m_bkgMap;
    bkg.m_source = 0;
    bkg.m_sonarPaneMM = 1;
    std::vector<std::pair<double, double>> loads;
    CKvrData centre;
    bkg.m_loadBackgroundHook = [&](const CKvrData& c, double width, double height, int) {
        loads.emplace_back(width, height);
        centre = c;
        return 1;
    };
    Window w = Open(WriteChannel("R1/B001.SON", Pings(50)), 50, 400, 300);
    ASSERT_EQ(w.view->m_lab.m_hasTrack, 1);
    ASSERT_EQ(loads.size(), 1u);
    const double scale = w.view->m_lab.m_miniScale;
    EXPECT_DOUBLE_EQ(loads[0].first, 160.0 / scale);
    EXPECT_DOUBLE_EQ(loads[0].second, 300.0 / scale);
    EXPECT_DOUBLE_EQ(centre.lat, w.view->m_lab.m_mapCentre.lat);
    EXPECT_EQ(bkg.m_loaded, 1);
    EXPECT_TRUE(w.view->QueryCommand(618).checked);

    // A second window finds it loaded.
    Window second = Open(WriteChannel("R1/B000.SON", Pings(50)));
    EXPECT_EQ(loads.size(), 1u);

    std::vector<std::pair<uint32_t, uint32_t>> announced;
    w.view->m_announce = [&](uint32_t a, uint32_t b) { announced.emplace_back(a, b); };
    w.view->OnCommand(618);
    EXPECT_EQ(bkg.m_loaded, 0);
    EXPECT_EQ(bkg.m_layerSwitchedOff, 1);
    EXPECT_FALSE(w.view->QueryCommand(618).checked);
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0], (std::pair<uint32_t, uint32_t>(0, 0))); // every window repaints

    // On again with an offset set: the question first.
    bkg.m_adjust.m_offsetEast = 12.0;
    w.services->m_prompts.QueueAnswer(platform::IDNO);
    w.view->OnCommand(618);
    EXPECT_EQ(loads.size(), 2u);
    EXPECT_EQ(bkg.m_loaded, 1);
    ASSERT_EQ(w.services->m_prompts.Messages().size(), 1u);
    EXPECT_TRUE(w.services->m_prompts.Messages()[0].text.contains("offset"));

    // Show Mini Map flips the stored switch and has every window repaint.
    w.view->OnCommand(745);
    EXPECT_EQ(bkg.m_sonarPaneMM, 0);
    platform::Profile reread(m_dir.file("profile.ini"));
    EXPECT_EQ(reread.GetProfileInt(platform::kProgramSection, "SonarPaneMM", -1), 0);
    EXPECT_EQ(announced.back(), (std::pair<uint32_t, uint32_t>(0, 0)));
    bkg.m_loadBackgroundHook = nullptr;
}

TEST_F(SonarLabLifecycleTest, ThePvChannelOpensThroughTheApplication) {
    auto context = std::make_unique<RecordingContext>();
    RecordingContext* recording = context.get();
    context->m_dataFolder = DataFolder();
    context->m_frame = &m_frame;
    m_context = std::move(context);
    const QString path = WriteChannel("R1/B001.SON", Pings(20));
    WriteChannel("R1/B002.SON", Pings(20));
    WriteChannel("R1/B003.SON", Pings(20));
    const QString pv = WriteChannel("R1/B00PV.SON", Pings(20));
    Window w = Open(path);
    ASSERT_TRUE(w.view->QueryCommand(33008).enabled);
    w.services->m_prompts.QueueAnswer(platform::IDNO); // keep the PV channel there is
    w.view->OnCommand(33008);
    ASSERT_EQ(recording->m_opened.size(), 1u);
    EXPECT_EQ(recording->m_opened[0].first, pv);
    EXPECT_FALSE(recording->m_opened[0].second);
}

} // namespace
