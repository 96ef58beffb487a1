// The German satellite the build makes, over the chart's own texts: the texts marked in the map
// layers, the painted read-outs and the sonar dialogs reach the satellite through
// tools/update-translations and come back German, numbers and units filled in as before.
#include "app/ui_language.h"
#include "layers/bkg_map_dialog.h"
#include "layers/bvud_wait.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "render/chart_overlays.h"
#include "render/chart_readouts.h"
#include "sonar/side_scan.h"

#include "support/temp_dir.h"

#include <QAbstractButton>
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
    const struct {
        QString shown, german;
    } cases[] = {
        {overlay::DistanceGridText(8, 0), QStringLiteral("Gitter 5m")},
        {readout::TideText(0, 0.0, true, false), QStringLiteral("PK aus")},
        {readout::TideText(2, 1.5, true, true), QStringLiteral("PK2o: 1.5m")},
        {readout::DistanceText(12.5, 0, QT_TRANSLATE_NOOP("uilang", "Length")),
         QString::fromUtf8("Länge: 12.5m")},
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

    CBVUDWaitDlg wait;
    wait.SetLayerText(QStringLiteral("FV"));
    EXPECT_EQ(wait.StepText(), QStringLiteral("FV-Ebene"));

    EXPECT_EQ(CSideScan::ColorMapItems().value(4), QString::fromUtf8("Grün"));
}

} // namespace
