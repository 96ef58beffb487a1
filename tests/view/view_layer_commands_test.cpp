// The chart view's background-map, chart-card, Google Earth and Flankview commands over
// scripted engines: which area a load takes, the dialog's reloads, the image layer's checks
// and levels, the launch file, and the mosaic commands with the resolution's memory warning.
#include "app/view_document.h"
#include "chart_view_fixture.h"
#include "layers/launch_kml.h"
#include "platform/numbers.h"
#include "view/layer_command_rules.h"
#include "view/view_dialogs.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <cmath>
#include <set>

namespace {

// One recorded call of the background loader. The fixture's hook fills it instead of loading a
// map, so a test can compare the area that a command asked for.
struct LoadCall {
    CKvrData centre;
    double width = 0, height = 0;
    int connected = 0;
};

//! Dialogs that change what the test says on OK.
class ScriptedLayerDialogs : public ViewDialogs {
public:
    // These four answer with fixed values because the interface demands them. The overrides
    // further down are the ones the layer tests steer and read back.
    bool AskDataType(int*, int*) override { return true; }
    bool AskTide(CTideCorr&) override { return true; }
    bool ConfirmStartTime(CAbsTime&) override { return false; }
    import::ShpColumnChooser* ColumnChooser() override { return nullptr;
} bool EditBackgroundMap(CBkgMap& map) override {
    // Counted before the answer is given, so a run that ends in Cancel counts too. The Ctrl latch
    // test relies on this with m_ok false.
    ++m_bkgRuns;
    // The edit is applied even when m_ok is false, so after a cancelled run the map still holds
    // the edited values and a test has to set them back itself.
    if (m_bkgEdit) m_bkgEdit(map);
    return m_ok;
}
bool EditSideScan(CSideScan& sideScan, QObject*) override {
    if (m_sideScanEdit) m_sideScanEdit(sideScan);
    return m_ok;
}
void ShowHistogram(CHistogram& histogram) override {
    // Kept as a copy, so a test can read the values after the command has returned.
    m_histogramShown = histogram;
    m_histogramRuns++;
}
void ManageScanIndex(CSideScan&, bool extended) override {
    // One entry per run: the vector's size gives the number of runs and its values say which form
    // was asked for.
    m_indexRuns.push_back(extended);
}

// The answer of both edit dialogs, the background map's and the side scan's; false plays Cancel.
bool m_ok = true;
int m_bkgRuns = 0;
std::function<void(CBkgMap&)> m_bkgEdit;
std::function<void(CSideScan&)> m_sideScanEdit;
CHistogram m_histogramShown;
int m_histogramRuns = 0;
std::vector<bool> m_indexRuns;
}; // namespace

// A view with a 400 x 300 window at 0.5 pixels per metre, scripted dialogs and a recording loader.
// The origin and the reference position differ on purpose, so a load of the grid area can be told
// from a load of the window area by its centre.
class LayerCommandsTest : public ChartViewTest {
protected:
    void SetUp() override {
        ChartViewTest::SetUp();
        // Written before the view is made, so that the view is built with this size. Loads of the
        // grid area are later expected to be 561 wide.
        WriteSetting("InternalMapSizeCBox", 0); // N = 561
        m_view = MakeView();
        m_services->SetDialogs(&m_dialogs);
        m_view->OnSize(0, 400, 300);
        m_view->m_originValid = 1;
        m_view->m_origin.lat = 60.0;
        m_view->m_origin.lon = 25.0;
        m_view->m_currentPos = m_view->m_origin;
        // Off the origin by 0.01 degrees north and 0.02 degrees west. With both at one place a
        // test could not tell whether a centre was worked out from the one or the other.
        m_view->m_referencePos.lat = 60.01;
        m_view->m_referencePos.lon = 24.98;
        m_view->m_drawScale = 0.5; // pixels per metre
        // Takes the place of the real loader: it notes the area and returns 1, after which the
        // commands are expected to have the layer switched on. A test that wants the real loader
        // sets the hook to null.
        Bkg().m_loadBackgroundHook = [this](const CKvrData& c, double w, double h, int f) {
            m_loads.push_back({c, w, h, f});
            return 1;
        };
    }
    void TearDown() override {
        // The view goes first, while the base fixture's services and context that it works with
        // are still there.
        m_view.reset();
        ChartViewTest::TearDown();
    }
    CBkgMap& Bkg() { return Context().m_bkgMap; }
    CChartLayer& Layer() { return Context().m_chartLayer; }
    //! The texts shown since the last Mark().
    std::vector<QString> MessageTexts() {
        std::vector<QString> texts;
        const auto& shown = m_services->m_prompts.Messages();
        for (size_t i = m_marked; i < shown.size(); ++i) texts.push_back(shown[i].text);
        return texts;
    }
    // The prompt's list keeps growing through a test. Mark moves the start index and removes
    // nothing, so the next MessageTexts() begins with messages shown after this point.
    void Mark() { m_marked = m_services->m_prompts.Messages().size(); }
    //! The window area's load: the window centre, 1.1 x 400 px at 0.5 px/m = 880 m.
    void ExpectWindowLoad(const LoadCall& call) {
        // Pixel 200, 150 is the middle of the 400 x 300 window. It is converted from the reference
        // position at the fixture's scale, so a test that changes the window size or the scale
        // cannot use this helper.
        const CKvrData centre = m_view->LocalToLatLon(m_view->m_referencePos, 200, 150, 0.5);
        EXPECT_DOUBLE_EQ(call.centre.lat, centre.lat);
        EXPECT_DOUBLE_EQ(call.centre.lon, centre.lon);
        EXPECT_EQ(call.width, 880.0);
        // The height follows the window's width too: 1.1 x 300 px would give 660 m, but a square
        // of 880 m is expected.
        EXPECT_EQ(call.height, 880.0);
    }

    ScriptedLayerDialogs m_dialogs;
    std::unique_ptr<CKelvorPCView> m_view;
    std::vector<LoadCall> m_loads;
    // Index of the first message that MessageTexts() returns; 0 until the first Mark(), so a test
    // without marks sees them all.
    size_t m_marked = 0;
};

} // namespace

// --- Background map -------------------------------------------------------------------------

TEST_F(LayerCommandsTest, ShiftLoadsTheWindowAreaWhateverTheSource) {
    // Four sources, each with the key held and with the latch set, make eight loads that must all
    // take the same window area.
    for (int source : {0, 1, 2, 3}) {
        // Shift can come from two places: the key itself, or bit 0 of m_barToggleBits. Each round
        // sets one of them, so neither can hide a failure of the other.
        for (bool latch : {false, true}) {
            m_loads.clear();
            // The round before left the layer on, and the command would then have a layer to
            // switch off instead of one to load.
            Bkg().m_layerOn = 0;
            Bkg().m_source = source;
            // Area mode 1, because in mode 0 an online source takes the window area without Shift
            // and the test would prove nothing about the key.
            Bkg().m_areaMode = 1;
            if (latch)
                m_view->m_genSet.m_barToggleBits = 1;
            else
                m_services->m_keysDown = {VK_SHIFT};
            m_view->OnBackgroundMap();
            // Released before the checks, so that a held Shift does not carry over into the next
            // round, which tests the latch by itself.
            m_services->m_keysDown.clear();
            ASSERT_EQ(m_loads.size(), 1u) << source;
            ExpectWindowLoad(m_loads[0]);
            EXPECT_EQ(Bkg().m_layerOn, 1);
            EXPECT_EQ(m_view->m_genSet.m_barToggleBits & 1, 0); // the latch was taken
        }
    }
}

TEST_F(LayerCommandsTest, TheToggleLoadsTheGridAreaSwitchesOffAndAsksAboutAnOffset) {
    Bkg().m_source = 0;
    // An offset other than 0 is what brings up the question; the answer has to be queued before
    // the command runs, since the prompt is answered inside it.
    Bkg().m_adjust.m_offsetEast = 12.0;
    m_services->m_prompts.QueueAnswer(platform::IDYES);
    // The list holds a plain pointer to the view, so the test empties it at its end, before
    // TearDown destroys the view.
    Context().m_openViews.push_back(m_view.get()); // the view is open: it is repainted
    const int repaints = m_services->m_invalidateCount;
    m_view->OnBackgroundMap();
    ASSERT_EQ(m_loads.size(), 1u);
    EXPECT_EQ(m_loads[0].centre.lat, 60.0);
    EXPECT_EQ(m_loads[0].centre.lon, 25.0);
    // The grid area is centred on the origin and as wide as the grid, N = 561, where the window
    // area would be 880.
    EXPECT_EQ(m_loads[0].width, 561.0);
    EXPECT_EQ(Bkg().m_adjust.m_offsetEast, 0.0); // cleared on Yes
    ASSERT_EQ(MessageTexts().size(), 1u);
    EXPECT_TRUE(MessageTexts()[0].startsWith(QStringLiteral("Warning: an offset has been set")));
    EXPECT_GT(m_services->m_invalidateCount, repaints);

    // Online maps in area mode 0 take the window without Shift.
    Bkg().m_layerOn = 0;
    Bkg().m_source = 1;
    Bkg().m_areaMode = 0;
    m_view->OnBackgroundMap();
    ASSERT_EQ(m_loads.size(), 2u);
    ExpectWindowLoad(m_loads[1]);

    // On: switched off without a load; a failed load leaves it off.
    Bkg().m_redraw = 0;
    m_view->OnBackgroundMap();
    EXPECT_EQ(Bkg().m_layerOn, 0);
    EXPECT_EQ(Bkg().m_redraw.load(), 1);
    // Still the two loads from before: switching off must not ask the loader for anything.
    EXPECT_EQ(m_loads.size(), 2u);
    // The real loader: the chart-card source is ready at once.
    Bkg().m_loadBackgroundHook = nullptr;
    Bkg().m_source = 0;
    m_view->OnBackgroundMap();
    EXPECT_EQ(Bkg().m_layerOn, 1);

    // Without an origin nothing loads; the Ctrl latch opens the dialog instead.
    m_view->m_originValid = 0;
    m_view->OnBackgroundMap();
    // Bit 1, value 2, is the latch for Ctrl, beside bit 0 for Shift.
    m_view->m_genSet.m_barToggleBits = 2;
    m_dialogs.m_ok = false;
    m_view->OnBackgroundMap();
    // One run for two commands: the call before the latch was set opened no dialog.
    EXPECT_EQ(m_dialogs.m_bkgRuns, 1);
    Context().m_openViews.clear();
}

// Two separate rules over the settings before and after the dialog: whether the loaded area is
// forgotten, and which area is loaded again. They need not agree: a Google Earth zoom going from 5
// to 6 reloads the grid area without clearing it, while a change of map type clears as well.
TEST(LayerCommandRules, TheDialogClearsTheLoadedAreaAndReloadsByItsRules) {
    using layercmd::BkgArea;
    // The rows depend on the area mode. For source 1 in mode 1 a zoom of 10 to 11 reloads and a
    // maximum zoom of 15 to 16 does not; in mode 0 it is the other way round. Source 2 reloads
    // even when nothing changed, and source 3 then does not.
    struct Case {
        layercmd::BkgSettings before, after;
        bool clears;
        BkgArea reload;
    };
    // {source, GEMapType, GEZoom, ENMapTypeV2, ENZoom, ENMaxZoom, area mode}
    const Case cases[] = {
        {{0, 1, 5, 0, 0, 0, 0}, {0, 1, 5, 0, 0, 0, 0}, false, BkgArea::None},
        {{0, 1, 5, 0, 0, 0, 0}, {0, 2, 5, 0, 0, 0, 0}, true, BkgArea::Grid},
        {{0, 1, 5, 0, 0, 0, 0}, {0, 1, 6, 0, 0, 0, 0}, false, BkgArea::Grid},
        {{1, 0, 0, 2, 10, 15, 1}, {1, 0, 0, 2, 11, 15, 1}, false, BkgArea::CentreGridSize},
        {{1, 0, 0, 2, 10, 15, 1}, {1, 0, 0, 2, 10, 16, 1}, false, BkgArea::None},
        {{1, 0, 0, 2, 10, 15, 0}, {1, 0, 0, 2, 10, 16, 0}, false, BkgArea::Window},
        {{1, 0, 0, 2, 10, 15, 0}, {1, 0, 0, 3, 10, 15, 0}, true, BkgArea::Window},
        {{1, 0, 0, 2, 10, 15, 0}, {1, 0, 0, 2, 11, 15, 0}, false, BkgArea::None},
        {{1, 1, 0, 2, 10, 15, 0}, {1, 2, 0, 2, 10, 15, 0}, false, BkgArea::None},
        {{2, 0, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 0, 0}, false, BkgArea::CentreGridSize},
        {{3, 0, 0, 0, 0, 0, 0}, {3, 0, 0, 0, 0, 0, 0}, false, BkgArea::None},
        {{0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0}, true, BkgArea::Window},
        {{0, 0, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 0, 1}, true, BkgArea::Grid},
        {{1, 0, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 0, 0}, true, BkgArea::Grid},
    };
    // The rows have no names, so a failure prints the row's index, counted from 0.
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(layercmd::ClearsLoadedArea(cases[i].before, cases[i].after), cases[i].clears)
            << i;
        EXPECT_EQ(layercmd::DialogReloadArea(cases[i].before, cases[i].after), cases[i].reload)
            << i;
    }
}

TEST_F(LayerCommandsTest, TheDialogSavesOnOkAndReloadsOnlyALayerThatIsOn) {
    Bkg().m_source = 0;
    Bkg().m_geMapType = 1;
    // Any value but 0 would do: it shows whether the command cleared the loaded area.
    Bkg().m_loadedArea = 7;
    m_dialogs.m_bkgEdit = [](CBkgMap& map) { map.m_geMapType = 2; };
    m_dialogs.m_ok = false;
    m_view->OnBackgroundMapDialog();
    EXPECT_EQ(Bkg().m_loadedArea, 7); // Cancel ends at once (the test's edit is not undone)

    // Put back to 1, because the cancelled run left the edited 2 in the map. Without this the next
    // dialog would change nothing and there would be no clearing to see.
    Bkg().m_geMapType = 1;
    m_dialogs.m_ok = true;
    m_view->OnBackgroundMapDialog();
    EXPECT_EQ(Bkg().m_loadedArea, 0);
    EXPECT_TRUE(m_loads.empty()); // the layer is off
    // The default of -1 cannot be mistaken for a saved map type, so a key that was never written
    // fails the check.
    EXPECT_EQ(Profile().GetProfileInt(platform::kProgramSection, "GEMapType", -1), 2);

    Bkg().m_layerOn = 1;
    // Back to 1 once more, so that the dialog's 2 is again a change of map type, which calls for a
    // reload of the grid area.
    Bkg().m_geMapType = 1;
    m_view->OnBackgroundMapDialog();
    ASSERT_EQ(m_loads.size(), 1u);
    EXPECT_EQ(m_loads[0].centre.lat, 60.0);
    EXPECT_EQ(m_loads[0].width, 561.0);
}

// --- Chart card's image layer ---------------------------------------------------------------

TEST(LayerCommandRules, TheImageLevelFollowsTheGroundResolution) {
    // Each level covers a halving of the metres per pixel, and a limit belongs to the coarser
    // side: 0.78125 is still level 12 and 0.78 is 13; 0.390625 is still 13 and 0.39 is 14.
    const std::pair<double, int> cases[] = {{0.5, 13},      {1.0, 12},  {0.2, 14}, {0.78125, 12},
                                            {0.390625, 13}, {0.39, 14}, {0.78, 13}};
    for (const auto& [mpp, level] : cases) EXPECT_EQ(layercmd::ImgLayerLevel(mpp), level) << mpp;
}

namespace {

// Adds a card folder, a symbol file and a calibrated map image to the layer fixture. Coverage
// check, source selection and storing are hooks with results the test sets, while folders, the
// symbol file and messages are real and can be checked on disk and in the prompts.
class ImgLayerTest : public LayerCommandsTest {
protected:
    void SetUp() override {
        LayerCommandsTest::SetUp();
        // Just a path: the folder is not created here, so a test can tell from its existence
        // whether the command wrote to the card.
        m_card = m_dir.file(QStringLiteral("card/Brevanta/chart"));
        Layer().m_regionalPath = m_card;
        // Some source other than 13, the one the command selects for the image layer, so that a
        // restored selection can be told from one left behind.
        Layer().m_selectedSource = 4;
        // The shipped symbol file, beside the program in the data folder.
        const QString program = m_dir.file(QStringLiteral("program"));
        ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("/data")));
        QFile symbols(program + QStringLiteral("/data/mvsymls2_s.bin"));
        ASSERT_TRUE(symbols.open(QIODevice::WriteOnly));
        symbols.write("SYMBOLS\x01\x02", 9);
        // Closed here so that the bytes are on disk before a command copies the file.
        symbols.close();
        // The program folder is set for the whole process, not for this fixture, which is why
        // TearDown sets it back to an empty path.
        platform::SetProgramFolder(program);
        // A calibrated image of 100 rows over `m_northSpan` degrees.
        Bkg().m_openCalibratedHook = [this](const CKvrData&) {
            Bkg().m_mapImage = QImage(80, 100, QImage::Format_RGB32);
            Bkg().m_mapImage.fill(qRgb(10, 120, 200));
            // The north edge; aux2 below is the south edge. The span is read when the hook runs,
            // so a test changes the ground resolution by setting m_northSpan before the command.
            Bkg().m_mapExtent.lat = 60.0 + m_northSpan;
            Bkg().m_mapExtent.aux2 = 60.0;
            return 1;
        };
        Layer().m_checkCoverageHook = [this](const CKvrData&, int source) {
            m_coverageSources.push_back(source);
            return m_coverageResult;
        };
        // Selecting succeeds for the image layer's source and fails for the others.
        Layer().m_selectSourceHook = [](int source) { return source == 13; };
        // Notes the level and the area instead of writing chart data; m_storeResult decides how
        // the command goes on, with 0 as success.
        Layer().m_storeImageHook = [this](const CKvrData& area, int level) {
            m_storedLevels.push_back(level);
            m_storedArea = area;
            return m_storeResult;
        };
    }
    void TearDown() override {
        platform::SetProgramFolder(QString());
        LayerCommandsTest::TearDown();
    }
    //! Degrees of latitude that make `metres` per pixel over 100 rows.
    static double SpanFor(double metres) { return metres * 100 / (3.1416 / 180.0 * 6370000.0); }

    QString m_card;
    // Gives level 13 unless a test sets another span.
    double m_northSpan = SpanFor(0.5);
    int m_coverageResult = 0;
    int m_storeResult = 0;
    std::vector<int> m_coverageSources;
    std::vector<int> m_storedLevels;
    CKvrData m_storedArea;
};

} // namespace

TEST_F(ImgLayerTest, RefusalsEndWithTheirMessageBeforeAnythingIsWritten) {
    const QString exists = QStringLiteral(
        "You cannot add content to an existing IMG layer.\r\nPlease rename the existing IMG "
        "layer to something else (eg IMG1).");
    // Comes from an image without height on the ground: a span of 0 puts both edges at latitude
    // 60, which leaves 0 metres per pixel.
    const QString zero = QStringLiteral("Bkg map, problem with image resolution.");
    const QString locked =
        QStringLiteral("The SD card is write protected, please check the latch on the card.");
    // What a case breaks before the command runs, and the single message expected; an empty text
    // stands for no message at all.
    struct Case {
        std::function<void()> arrange;
        QString message;
    };
    const Case cases[] = {
        {[this] {
             // The IMG source's folder already holds a chart setup.
             const QString img = m_dir.file(QStringLiteral("card/Brevanta/IMG/Brevantix"));
             ASSERT_TRUE(QDir().mkpath(img));
             QFile setup(img + QStringLiteral("/setup.bin"));
             // Opening for writing creates the file; it stays empty, as its presence is enough for
             // this case.
             ASSERT_TRUE(setup.open(QIODevice::WriteOnly));
             Layer().m_sourcePath[13] = img;
             // The path above is entered by hand and marked as built. The loop sets the mark back
             // to 0 after each case, so that the later ones do not meet this folder.
             Layer().m_pathsBuilt = 1;
         },
         exists},
        {[this] { m_northSpan = 0.0; }, zero},
        {[this] { Layer().m_readOnlyVolume = [](const QString&) { return true; }; }, locked},
        {[this] { Bkg().m_openCalibratedHook = nullptr; }, QString()}, // no calibrated map
    };
    // The last case removes the image hook and the loop does not put it back, so a new case that
    // needs the image has to stand before it.
    for (const Case& c : cases) {
        c.arrange();
        m_view->OnCreateImgLayer();
        if (c.message.isEmpty())
            EXPECT_TRUE(MessageTexts().empty());
        else
            EXPECT_EQ(MessageTexts(), std::vector<QString>{c.message});
        EXPECT_FALSE(QFileInfo::exists(m_card)); // not even the folder
        // The coverage check was not reached, so the refusal came before any work on the layer.
        EXPECT_TRUE(m_coverageSources.empty());
        EXPECT_EQ(Layer().m_selectedSource, 4);
        Mark();
        // Back to a card that takes the layer.
        Layer().m_pathsBuilt = 0;
        Layer().m_readOnlyVolume = [](const QString&) { return false; };
        m_northSpan = SpanFor(0.5);
    }
}

TEST_F(ImgLayerTest, TheImageIsStoredAtItsLevelWithTheSymbolFileAndTheSourceRestored) {
    for (const auto& [metres, level] :
         std::vector<std::pair<double, int>>{{0.5, 13}, {1.0, 12}, {0.2, 14}}) {
        // Spans for 0.5, 1.0 and 0.2 m per pixel lie well away from the level limits, so rounding
        // in SpanFor cannot shift a level.
        m_northSpan = SpanFor(metres);
        m_storedLevels.clear();
        m_view->OnCreateImgLayer();
        EXPECT_EQ(m_storedLevels, std::vector<int>{level}) << metres;
    }
    // Every run asked about the image layer's source, 13, although source 4 was selected when it
    // began.
    EXPECT_EQ(m_coverageSources, (std::vector<int>{13, 13, 13}));
    // The south edge set by the image hook, so the area handed to the store is the image's own
    // extent.
    EXPECT_EQ(m_storedArea.aux2, 60.0);
    { // reduced to at most 240 colours
        std::set<QRgb> colours;
        const QImage& image = Bkg().m_mapImage;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
        EXPECT_LE(colours.size(), 240u);
    }
    QFile symbols(m_card + QStringLiteral("/mvsymls2.bin"));
    ASSERT_TRUE(symbols.open(QIODevice::ReadOnly));
    // The shipped file arrives on the card under another name, without the _s, and with its bytes
    // unchanged.
    EXPECT_EQ(symbols.readAll(), QByteArray("SYMBOLS\x01\x02", 9));
    // An origin and the background off: the remembered source is back, with the message.
    EXPECT_EQ(Layer().m_selectedSource, 4);
    EXPECT_EQ(
        MessageTexts().back(),
        QStringLiteral("Your Brevanta SD card was successfully updated with new chart data."));

    // The chart card shown as background: asked, and OK keeps the image layer selected.
    Bkg().m_layerOn = 1;
    // Layer on with source 0 is the state in which the command asks before it changes what the
    // background shows. OK then leaves source 13 selected instead of bringing 4 back.
    Bkg().m_source = 0;
    m_services->m_prompts.QueueAnswer(platform::IDOK);
    m_view->OnCreateImgLayer();
    EXPECT_EQ(m_services->m_prompts.Messages().back().caption,
              QStringLiteral("Change background map?"));
    EXPECT_EQ(Layer().m_selectedSource, 13);
}

TEST_F(ImgLayerTest, CoverageAndStoreFailuresRestoreTheSource) {
    const QString outside = QStringLiteral(
        "Error: The new area did not fit inside the current custom map.\r\nSee the Getting "
        "started guide for instructions on how\r\nto create a new custom map.");
    // The coverage result picks the text: 14 has a message of its own, 13 takes the layer's
    // general text for that result, and 11 ends silently.
    const std::pair<int, QString> cases[] = {
        {14, outside}, {13, CChartLayer::ResultText(13)}, {11, QString()}};
    for (const auto& [result, message] : cases) {
        m_coverageResult = result;
        m_view->OnCreateImgLayer();
        EXPECT_EQ(MessageTexts(),
                  message.isEmpty() ? std::vector<QString>{} : std::vector<QString>{message});
        // A failed coverage check must stop the command before it stores.
        EXPECT_TRUE(m_storedLevels.empty());
        EXPECT_EQ(Layer().m_selectedSource, 4);
        Mark();
    }
    m_coverageResult = 0;
    // Coverage passes this time and the store itself fails; 11 is silent here as well, and the
    // source must still come back.
    m_storeResult = 11;
    m_view->OnCreateImgLayer();
    EXPECT_EQ(m_storedLevels.size(), 1u);
    EXPECT_TRUE(MessageTexts().empty());
    EXPECT_EQ(Layer().m_selectedSource, 4);
}

// --- Google Earth -----------------------------------------------------------------------------

namespace {

// A file that cannot be opened reads as empty. Compared with an expected content that is not
// empty, it fails the check like a wrong file.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The expected launch file, byte for byte, with CRLF line ends. Each argument is a longitude and
// latitude pair as text, to which a height of 0 is added; their order matters, as the two
// placemarks follow it.
QByteArray KmlOf(const QString& first, const QString& second) {
    QByteArray kml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                     "<kml xmlns=\"http://www.opengis.net/kml/2.2\" "
                     "xmlns:gx=\"http://www.google.com/kml/ext/2.2\" "
                     "xmlns:kml=\"http://www.opengis.net/kml/2.2\" "
                     "xmlns:atom=\"http://www.w3.org/2005/Atom\">\r\n"
                     "<Document>\r\n";
    for (const QString& c : {first, second})
        kml += " <Placemark>\r\n  <visibility>0</visibility>\r\n  <Point>\r\n    <coordinates>" +
               c.toLatin1() + ",0</coordinates>\r\n  </Point>\r\n </Placemark>\r\n";
    return kml + "</Document>\r\n</kml>\r\n";
}

} // namespace

TEST_F(LayerCommandsTest, GoogleEarthGetsTheBackgroundAreaSouthWestFirstWithoutAnOrigin) {
    // Without an origin the corners come from m_bkgViewArea, whose four edges are given different
    // values so that a mixed-up edge shows in the file.
    m_view->m_originValid = 0;
    m_view->m_bkgViewArea.lat = 47.5;    // north
    m_view->m_bkgViewArea.lon = 8.25;    // west
    m_view->m_bkgViewArea.aux1 = 9.75;   // east
    m_view->m_bkgViewArea.aux2 = -0.125; // south
    // A file of that name among the user's charts is the user's own: it stays as it was.
    const QString users = DataFolder() + QStringLiteral("launch.kml");
    {
        QFile own(users);
        ASSERT_TRUE(own.open(QIODevice::WriteOnly));
        own.write("the user's own file");
    }
    m_view->OnLaunchGoogleEarth();
    const QString path = CacheFolder() + QStringLiteral("launch.kml");
    // Longitude stands first, each number 11 wide with 8 decimals: 8.25 needs 10 characters and
    // gets a leading space, while -0.125 fills all 11.
    EXPECT_EQ(ReadAll(path), KmlOf(QStringLiteral(" 8.25000000,-0.12500000"),
                                   QStringLiteral(" 9.75000000,47.50000000")));
    EXPECT_EQ(m_services->m_opened, std::vector<QString>{path});
    EXPECT_EQ(ReadAll(users), QByteArray("the user's own file"));

    // With ogrinfo at hand, a KML reader finds the two points.
    const QString ogrinfo = QStandardPaths::findExecutable(QStringLiteral("ogrinfo"));
    // The checks above have run by now, so a machine without the tool misses just the reader's
    // part.
    if (ogrinfo.isEmpty()) GTEST_SKIP() << "ogrinfo (gdal-bin) is not installed";
    QProcess run;
    run.start(ogrinfo, {QStringLiteral("-ro"), QStringLiteral("-al"), path});
    ASSERT_TRUE(run.waitForFinished(60000));
    const QString out = QString::fromUtf8(run.readAllStandardOutput());
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    EXPECT_EQ(out.count(QStringLiteral("POINT")), 2) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Feature Count: 2"))) << out.toStdString();
}

TEST_F(LayerCommandsTest, GoogleEarthGetsTheWindowNorthWestFirstWithAnOrigin) {
    m_view->m_viewCentre.lat = -33.5;
    m_view->m_viewCentre.lon = 151.25;
    m_view->OnLaunchGoogleEarth();
    // Half the window to each side of the centre: -200 and -150 px at 0.5 px/m are 400 m west and
    // 300 m north.
    const CKvrData nw = m_view->LocalToLatLon(m_view->m_viewCentre, -200, -150, 0.5);
    const CKvrData se = m_view->LocalToLatLon(m_view->m_viewCentre, 200, 150, 0.5);
    // Makes sure that the two corners really are north-west and south-east, since the comparison
    // with the file would not notice if both had been computed the wrong way round.
    ASSERT_GT(nw.lat, se.lat);
    ASSERT_LT(nw.lon, se.lon);
    const auto c = [](const CKvrData& p) {
        return QString::fromStdString(platform::FormatC("%11.8f,%11.8f", p.lon, p.lat));
    };
    EXPECT_EQ(ReadAll(CacheFolder() + QStringLiteral("launch.kml")), KmlOf(c(nw), c(se)));
    EXPECT_FALSE(QFileInfo::exists(DataFolder() + QStringLiteral("launch.kml")));
}

TEST_F(LayerCommandsTest, ALaunchFileThatCannotBeWrittenOpensNothing) {
    // A folder where the file should go: nothing can replace it.
    const QString path = CacheFolder() + QStringLiteral("launch.kml");
    // The inner folder keeps the one in the file's place from being empty, so it cannot simply be
    // removed to make room for the file.
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/kept")));
    m_view->OnLaunchGoogleEarth();
    EXPECT_TRUE(m_services->m_opened.empty());
    EXPECT_EQ(MessageTexts().size(), 1u);
    EXPECT_TRUE(QFileInfo(path + QStringLiteral("/kept")).isDir());
    // No temporary file of the failed write is left beside it.
    EXPECT_EQ(QDir(CacheFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

// Without a program for .kml files the desktop opens nothing: the user is told so, with the
// file that holds the area, as the guide links do.
TEST_F(LayerCommandsTest, GoogleEarthWithoutAProgramForKmlSaysSo) {
    // The desktop refuses to open the file. The file is still written and handed over once, so its
    // path can be named in the message.
    m_services->m_shellOpenSucceeds = false;
    m_view->OnLaunchGoogleEarth();
    const QString path = CacheFolder() + QStringLiteral("launch.kml");
    EXPECT_EQ(m_services->m_opened, std::vector<QString>{path});
    ASSERT_EQ(MessageTexts().size(), 1u);
    EXPECT_TRUE(MessageTexts()[0].contains(QDir::toNativeSeparators(path)))
        << MessageTexts()[0].toStdString();
    EXPECT_TRUE(MessageTexts()[0].contains(QStringLiteral(".kml")));
}

// --- Flankview ------------------------------------------------------------------------------

TEST(LayerCommandRules, TheResolutionWarningWeighsBothCanvasesIn64Bits) {
    const QString shortOf = QStringLiteral(
        "You do not have enough memory for this resolution setting.\r\nPlease reduce the "
        "resolution, or the size of the internal map.");
    const QString restart =
        QStringLiteral("You must restart Marevo for a change in resolution to have effect.");
    // Both canvases are squares with the factor on each side: 8244 x 8244 + 6000 x 6000 =
    // 103,963,536.
    const uint64_t need = uint64_t{4 * 2061} * (4 * 2061) + uint64_t{4 * 1500} * (4 * 1500);
    EXPECT_EQ(layercmd::MosaicMemoryNeed(4, 2061, 1500), need);
    // One side is 32 x 70000 = 2,240,000 and its square alone is far beyond 32 bits. The expected
    // product starts with a 64-bit factor so that it does not overflow either.
    EXPECT_EQ(layercmd::MosaicMemoryNeed(32, 70000, 70000), uint64_t{2} * 2240000 * 2240000);
    // What the canvases at factor 1 take: 2061 x 2061 + 1500 x 1500 = 6,497,721.
    const uint64_t old = layercmd::MosaicMemoryNeed(1, 2061, 1500);
    struct Case {
        bool mosaic;
        uint64_t free;
        std::optional<QString> message;
    };
    // With a mosaic the memory of the old canvases counts as available, so 97,465,815 free is just
    // enough and one less is short. A mosaic also brings the restart message, which follows the
    // shortage if both apply. Without one, enough memory gives no message.
    const Case cases[] = {
        {false, need, std::nullopt},
        {false, need - 1, shortOf},
        {true, need - old, restart},
        {true, need - old - 1, shortOf + QStringLiteral("\r\n") + restart},
    };
    for (const Case& c : cases)
        EXPECT_EQ(layercmd::ResolutionMessage(1, 4, 2061, 1500, c.mosaic, c.free), c.message)
            << c.free;
}

TEST_F(LayerCommandsTest, FlankviewSettingsWarnAgainstTheInjectedFreeMemory) {
    m_view->m_gridSize = 2061;
    m_view->m_sideScan.m_waterfallSize = 1500;
    const uint64_t need = uint64_t{4 * 2061} * (4 * 2061) + uint64_t{4 * 1500} * (4 * 1500);
    // One short of the need at factor 4, so setting 2 must be weighed as that factor for the
    // warning to appear.
    m_view->m_freeMemoryHook = [need] { return need - 1; };
    m_dialogs.m_sideScanEdit = [](CSideScan& ss) { ss.m_resolution = 2; };
    m_view->OnFvSettings();
    ASSERT_EQ(MessageTexts().size(), 1u);
    EXPECT_TRUE(MessageTexts()[0].startsWith(QStringLiteral("You do not have enough memory")));
    EXPECT_EQ(m_view->m_sideScan.m_resolution, 2); // only warned: the setting stays

    Mark();
    // Exactly the need of the larger setting, so going back to setting 0 must pass without a
    // warning.
    m_view->m_freeMemoryHook = [need] { return need; };
    m_dialogs.m_sideScanEdit = [](CSideScan& ss) { ss.m_resolution = 0; };
    m_view->OnFvSettings();
    EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(LayerCommandsTest, MosaicCommandsClearShowAndFilterTheCanvas) {
    CSideScan& ss = m_view->m_sideScan;
    // With factor 2 the canvas has (5 - 1) x 2 + 1 = 9 rows. Ten are allocated below and filled
    // with 7, so the tenth shows whether clearing stops at the canvas.
    m_view->m_gridSize = 5;
    ss.m_mosaicFactor = 2; // 9 rows
    m_view->m_mosaicRows.assign(10, std::vector<uint8_t>(12, 7));
    ss.m_mosaicExists = 1;
    ss.m_mosaicShown = 1;
    m_view->m_bottomType.m_displayLayer = -1;

    // The command is run with Ctrl and without it; between them the two runs must start each of
    // the two filters once.
    m_services->m_keysDown = {VK_CONTROL};
    m_view->OnReduceSpeckle();
    m_services->m_keysDown.clear();
    m_view->OnReduceSpeckle();
    EXPECT_EQ(ss.m_speckleRuns, 1);
    EXPECT_EQ(ss.m_smoothRuns, 1);

    m_view->OnClearMosaic();
    for (int r = 0; r < 9; ++r)
        EXPECT_EQ(m_view->m_mosaicRows[r], std::vector<uint8_t>(12, 0)) << r;
    EXPECT_EQ(m_view->m_mosaicRows[9], std::vector<uint8_t>(12, 7)); // beyond (N - 1) k + 1
    EXPECT_EQ(ss.m_mosaicExists, 0);
    EXPECT_EQ(ss.m_mosaicShown, 0);
    EXPECT_EQ(m_view->m_bottomType.m_displayLayer, 0);

    m_view->OnReduceSpeckle(); // no mosaic: nothing
    EXPECT_EQ(ss.m_smoothRuns, 1);
    // Showing does not depend on a mosaic: m_mosaicExists is still 0 here, and the display layer
    // becomes -1 all the same.
    m_view->OnShowMosaic();
    EXPECT_EQ(ss.m_mosaicShown, 1);
    EXPECT_EQ(m_view->m_bottomType.m_displayLayer, -1);
}

TEST_F(LayerCommandsTest, LoadingRecordingsWithoutAnOriginTakesTheirs) {
    CKelvorPCDoc doc;
    // With the view attached, the origin and the title set by the load can be checked in the
    // document.
    doc.AddView(m_view.get());
    // 16 GiB free, so that the memory check cannot stop the load.
    m_view->m_freeMemoryHook = [] { return uint64_t{1} << 34; };
    m_view->m_originValid = 0;
    CSideScan& ss = m_view->m_sideScan;
    std::vector<int> flags;
    bool choose = false;
    // Stands for the choice of recordings. With flag 0 it supplies an origin, as the view has
    // none; with flag 1 the view's own is used and this one stays untouched. Its result says
    // whether anything was chosen.
    ss.m_selectHook = [&](CMosaicRows&, int, CKvrData& origin, int flag) {
        flags.push_back(flag);
        if (flag == 0 && choose) {
            origin.lat = 61.5;
            origin.lon = 23.75;
        }
        return choose;
    };
    m_view->OnLoadFvData(); // cancelled: nothing changes
    EXPECT_EQ(m_view->m_originValid, 0);
    // Asked with count, because the index operator would add an entry for the timer that should
    // not be there.
    EXPECT_FALSE(m_services->m_timers.count(7));

    choose = true;
    m_view->OnLoadFvData();
    EXPECT_EQ(flags, (std::vector<int>{0, 0}));
    EXPECT_EQ(m_view->m_originValid, 1);
    EXPECT_EQ(m_view->m_currentPos.lat, 61.5);
    EXPECT_EQ(m_view->m_gridOrigin.lon, 23.75);
    EXPECT_EQ(doc.m_origin.lat, 61.5);
    EXPECT_TRUE(doc.GetTitle().endsWith(QStringLiteral("FV init.")))
        << doc.GetTitle().toStdString();
    EXPECT_EQ(ss.m_mosaicExists, 1);
    EXPECT_EQ(ss.m_mosaicShown, 1);
    EXPECT_EQ(m_view->m_bottomType.m_displayLayer, -1);
    EXPECT_EQ(m_services->m_timers[7], 500u);
    EXPECT_EQ(m_loads.size(), 1u); // the chart card's background was off: switched on
    EXPECT_EQ(Bkg().m_layerOn, 1);

    // With an origin the index-or-files choice draws around it; a replay that is still
    // running shows the mosaic.
    ss.m_mosaicExists = 0;
    m_view->m_bottomType.m_displayLayer = 0;
    m_view->OnReplayFvData();
    // The load above gave the view an origin, so the choice is now made with flag 1.
    EXPECT_EQ(flags.back(), 1);
    EXPECT_EQ(ss.m_fvReplayRunning.load(), 1);
    EXPECT_EQ(ss.m_mosaicExists, 1);
    EXPECT_EQ(m_view->m_bottomType.m_displayLayer, -1);
    // The document is a local of this test and ends before the fixture's view does, so they are
    // parted first.
    doc.RemoveView(m_view.get());
}

// Over an open chart the recordings are drawn around the chart's origin, and the mosaic is
// shown over the chart at once, as without a chart; a cancelled choice leaves the chart alone.
TEST_F(LayerCommandsTest, LoadingRecordingsOverAChartShowsTheirMosaic) {
    m_view->m_freeMemoryHook = [] { return uint64_t{1} << 34; };
    CSideScan& ss = m_view->m_sideScan;
    // A copy, so that the comparison at the end is with the origin as it was before the load.
    const CKvrData origin = m_view->m_origin;
    std::vector<int> flags;
    bool choose = false;
    ss.m_selectHook = [&](CMosaicRows&, int, CKvrData&, int flag) {
        flags.push_back(flag);
        return choose;
    };
    // A value other than 0 and -1, so that a cancelled choice can be seen to leave the layer as it
    // was.
    m_view->m_bottomType.m_displayLayer = 1; // a bottom-type layer is on
    m_view->OnLoadFvData();
    EXPECT_EQ(flags, std::vector<int>{1});
    EXPECT_EQ(ss.m_mosaicShown, 0);
    EXPECT_EQ(ss.m_mosaicExists, 0);
    EXPECT_EQ(m_view->m_bottomType.m_displayLayer, 1);
    EXPECT_FALSE(m_services->m_timers.count(7));

    choose = true;
    m_view->OnLoadFvData();
    EXPECT_EQ(flags, (std::vector<int>{1, 1}));
    EXPECT_EQ(ss.m_mosaicShown, 1);
    EXPECT_EQ(ss.m_mosaicExists, 1);
    EXPECT_EQ(m_view->m_bottomType.m_displayLayer, -1);
    EXPECT_EQ(m_services->m_timers[7], 500u);
    EXPECT_EQ(m_view->m_origin.lat, origin.lat); // the chart keeps its origin
    EXPECT_EQ(m_view->m_origin.lon, origin.lon);
    EXPECT_TRUE(m_loads.empty()); // and its background
    CmdUI ui; // Show Flankview Mosaic is ticked
    ASSERT_TRUE(m_view->OnUpdateCommand(566, ui));
    EXPECT_TRUE(ui.checked);
}

TEST_F(LayerCommandsTest, HistogramAndIndexManagerPassTheEnginesState) {
    CSideScan& ss = m_view->m_sideScan;
    // At factor 1 this makes (3 - 1) x 1 + 1 = 3 rows, all of them 0 to begin with.
    m_view->m_gridSize = 3;
    ss.m_mosaicFactor = 1;
    m_view->m_mosaicRows.assign(3, std::vector<uint8_t>(4, 0));
    m_view->OnHistogram(); // an empty mosaic: no dialog
    EXPECT_EQ(m_dialogs.m_histogramRuns, 0);

    // A single cell that is not 0 is enough for the dialog to be shown.
    m_view->m_mosaicRows[1][1] = 90;
    // Two different values, so that sensitivity and contrast cannot be swapped unnoticed.
    ss.m_scanSensitivity = 33;
    ss.m_scanContrast = 66;
    m_view->OnHistogram();
    ASSERT_EQ(m_dialogs.m_histogramRuns, 1);
    EXPECT_EQ(m_dialogs.m_histogramShown.m_sensitivity, 33);
    EXPECT_EQ(m_dialogs.m_histogramShown.m_contrast, 66);
    const CColorScale& scale = m_view->m_scanColors;
    EXPECT_EQ(m_dialogs.m_histogramShown.m_colors[2],
              QColor(scale.m_red[20], scale.m_green[20], scale.m_blue[20]));

    ss.m_scanIndexActive = 1;
    // Ctrl opens the manager in its extended form and then redraws. Shift redraws without the
    // dialog, so two commands leave one entry in m_indexRuns but two redraws.
    m_services->m_keysDown = {VK_CONTROL};
    m_view->OnFvIndexManager();
    m_services->m_keysDown = {VK_SHIFT};
    m_view->OnFvIndexManager();
    EXPECT_EQ(m_dialogs.m_indexRuns, std::vector<bool>{true});
    EXPECT_EQ(ss.m_redrawRuns, 2); // after the dialog, and with Shift
}

TEST_F(LayerCommandsTest, FlankviewSettingsTakeTheColourMapAndMakeTheNearestPlane) {
    CSideScan& ss = m_view->m_sideScan;
    ss.m_mosaicExists = 1;
    // The plane must be off at the start, or the check after the dialog would not show that the
    // command made it.
    ASSERT_EQ(ss.m_secondPlane, 0);
    m_view->m_mosaicRows.assign(9, std::vector<uint8_t>(12, 0));
    m_dialogs.m_sideScanEdit = [](CSideScan& s) {
        s.m_drawMode = 3;
        s.m_scanColorMap = 2;
    };
    m_view->OnFvSettings();
    EXPECT_TRUE(MessageTexts().empty()); // the resolution stayed
    EXPECT_EQ(ss.m_secondPlane, 1);
    // The plane has a cell per grid cell, whatever the mosaic's resolution.
    EXPECT_EQ(ss.m_nearestPlane.size(), static_cast<std::size_t>(m_view->m_gridSize));
    // The engine points at the view's own colour scale, so the two share one scale.
    EXPECT_EQ(ss.m_colors, &m_view->m_scanColors);
    EXPECT_EQ(Profile().GetProfileInt(platform::kProgramSection, "ScanColorMap", -1), 2);

    // Cancel changes nothing further.
    m_dialogs.m_ok = false;
    // The dialog double applies its edit even on Cancel, so the value in memory becomes 4; what
    // must not change is the stored setting.
    m_dialogs.m_sideScanEdit = [](CSideScan& s) { s.m_scanColorMap = 4; };
    m_view->OnFvSettings();
    EXPECT_EQ(Profile().GetProfileInt(platform::kProgramSection, "ScanColorMap", -1), 2);

    // Stop Live Draw toggles; resuming starts the live drawing afresh.
    ss.m_liveState = 5;
    m_view->OnStopLiveDraw();
    EXPECT_EQ(ss.m_liveDrawStop.load(), 1);
    EXPECT_EQ(ss.m_liveState, 5);
    m_view->OnStopLiveDraw();
    EXPECT_EQ(ss.m_liveDrawStop.load(), 0);
    EXPECT_EQ(ss.m_liveState, 0);
}
