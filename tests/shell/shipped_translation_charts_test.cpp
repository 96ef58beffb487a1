// The German satellite the build makes, over the chart's own texts: the texts marked in the map
// layers, the painted read-outs and the sonar dialogs reach the satellite through
// tools/update-translations and come back German, numbers and units filled in as before.
#include "app/ui_language.h"
#include "layers/bkg_map.h"
#include "layers/bkg_map_dialog.h"
#include "layers/bvud_wait.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "render/chart_overlays.h"
#include "render/chart_readouts.h"
#include "sonar/side_scan.h"
#include "waypoints/waypoints.h"

#include "support/temp_dir.h"

#include <QAbstractButton>
#include <QComboBox>
#include <gtest/gtest.h>

namespace {

class ChartTranslationTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_language.ListLanguages();
        m_language.SetCurrentLanguage(0x407);
        ASSERT_TRUE(m_language.TryLanguage());
    }

    // Installed: the satellite translates the whole application until the test ends.
    CUILanguage m_language{QStringLiteral(MAREVO_BUILD_DIR "/"), QStringLiteral("Marevo"), true};
};

TEST_F(ChartTranslationTest, PaintedTextsAreGermanWithTheirNumbers) {
    CWaypoints waypoints;
    waypoints.m_metricDistance = 0;
    const struct {
        QString shown, german;
    } cases[] = {
        {overlay::DistanceGridText(8, 0), QStringLiteral("Gitter 5 m")},
        {readout::TideText(0, 0.0, true, false), QStringLiteral("PK aus")},
        {readout::TideText(2, 1.5, true, true), QStringLiteral("PK2o: 1,5 m")},
        {readout::DistanceText(12.5, 0, QT_TRANSLATE_NOOP("uilang", "Length")),
         QString::fromUtf8("Länge: 12,5 m")},
        // The nautical mile as the settings name it, wherever a distance is shown; a decimal
        // comma and a space before the unit.
        {readout::DistanceText(5000.0, 1, QT_TRANSLATE_NOOP("uilang", "Length")),
         QString::fromUtf8("Länge: 2,70 sm")},
        {overlay::DistanceGridText(3000, 1), QStringLiteral("Gitter 1,08 sm")},
        {waypoints.DistanceTextOf(5000.0), QStringLiteral("2,7 sm")},
    };
    for (const auto& c : cases) EXPECT_EQ(c.shown, c.german);
}

TEST_F(ChartTranslationTest, DialogsAndProgressTextsAreGerman) {
    testsupport::TempDir dir;
    platform::Profile profile(dir.file(QStringLiteral("profile.ini")));
    platform::ScriptedPrompts prompts;
    CBkgMapDialog dialog(prompts, profile);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Hintergrundkarte"));
    const auto* custom = dialog.findChild<QAbstractButton*>(QStringLiteral("1365_2"));
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->text(), QStringLiteral("Eigene Karte"));
    // The default layer reads German and is stored by its name, as in English.
    const auto* layer = dialog.findChild<QComboBox*>(QStringLiteral("2057"));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->currentText(), QStringLiteral("Standard"));
    dialog.DoDataExchange(true);
    CBkgMap map;
    dialog.TakeValues(map);
    EXPECT_EQ(map.m_layerName, QStringLiteral("Default"));

    CBVUDWaitDlg wait;
    wait.SetLayerText(QStringLiteral("FV"));
    EXPECT_EQ(wait.StepText(), QStringLiteral("FV-Ebene"));

    EXPECT_EQ(CSideScan::ColorMapItems().value(4), QString::fromUtf8("Grün"));
}

} // namespace
