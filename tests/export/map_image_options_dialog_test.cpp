// "Marevo map generator" and "3D snapshot parameters": members into the controls and back on
// OK, the opening rules and click handlers on the real controls, a refused size keeping the
// dialog open, the close box ending as Escape does, Cancel leaving the caller's options alone.
#include "export/map_image_options_dialog.h"

#include "../app/dialog_controls.h"
#include "support/temp_dir.h"
#include "view/view_services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace id = mapimageopts::id;

namespace {

//! The options as the command fills them from the stored defaults over a generated map.
MapImParas Filled() {
    // The table's defaults go in first and the four members after them, so that the table cannot
    // overwrite them. The tests below lean on defaults set here and nowhere else: label size 6,
    // tracks off, grid on.
    MapImParas p;
    MapImParas::Table().SetDefaults(p);
    p.m_mapName = QStringLiteral("Lake");
    p.m_unitText = QStringLiteral("m");
    p.m_depthLayer = 1;
    p.m_mapValid = 1;
    return p;
}

// Gives the id as decimal text, the form in which the controls are looked up. The text lives in
// one static string, so the pointer holds only until the next call; use it at once and do not keep
// two of them.
const char* Name(int controlId) {
    static std::string text;
    text = std::to_string(controlId);
    return text.c_str();
}

template <class T>
T& At(QWidget& dialog, int controlId) {
    return Control<T>(dialog, Name(controlId));
}

} // namespace

// The script is stored before Edit runs and works on the dialog that Edit hands it. It captures by
// reference, so the options and services must outlive the call.
TEST(MapImParasDlg, ShowsTheMembersAndTakesTheControlsBackOnOk) {
    testsupport::TempDir dir;
    ScriptedViewServices services(dir.file(QStringLiteral("p.ini")));
    MapImParas options = Filled();
    // The default is 6, so a 9 in the control can only have come from the member.
    options.m_labelSize = 9;
    services.m_dialogScript = [&](QDialog& dialog) {
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Marevo map generator"));
        EXPECT_EQ(At<QComboBox>(dialog, id::kResolution).currentIndex(), 2);
        EXPECT_EQ(At<QComboBox>(dialog, id::kResolution).count(), 5);
        EXPECT_EQ(At<QLineEdit>(dialog, id::kMapName).text(), QStringLiteral("Lake"));
        // The whole name is selected on opening, so typing replaces it.
        EXPECT_EQ(At<QLineEdit>(dialog, id::kMapName).selectedText(), QStringLiteral("Lake"));
        EXPECT_EQ(At<QLineEdit>(dialog, id::kLabelSize).text(), QStringLiteral("9"));
        EXPECT_EQ(At<QLineEdit>(dialog, id::kLightAzimuth).text(), QStringLiteral("225"));
        EXPECT_EQ(At<QLabel>(dialog, id::kUnitText).text(), QStringLiteral("m"));
        EXPECT_TRUE(At<QCheckBox>(dialog, id::kGrid).isChecked());
        EXPECT_TRUE(At<QRadioButton>(dialog, id::kMinorsEverywhere).isChecked());
        // One control of each kind is changed (list, check box, radio button, edit field), so that
        // each way back into a member is covered: 3, 1, 1 and 12 below.
        At<QComboBox>(dialog, id::kMargin).setCurrentIndex(3);
        At<QCheckBox>(dialog, id::kKml).setChecked(true);
        At<QRadioButton>(dialog, id::kMinorsInRange).setChecked(true);
        At<QLineEdit>(dialog, id::kMinorsTo).setText(QStringLiteral("12"));
        dialog.accept();
        return dialog.result();
    };
    ASSERT_TRUE(CMapImParasDlg::Edit(services, options));
    EXPECT_EQ(options.m_margin, 3);
    EXPECT_EQ(options.m_calibKml, 1);
    EXPECT_EQ(options.m_minorsRange, 1);
    EXPECT_EQ(options.m_minorsTo, 12);
    // This field was not touched: 9 went out as text and came back as the same number.
    EXPECT_EQ(options.m_labelSize, 9);
    EXPECT_EQ(options.m_mapValid, 1); // what the command set stays
}

TEST(MapImParasDlg, ALabelSizeOutsideOneToAHundredKeepsTheDialogOpen) {
    // The two values lie directly beside the allowed range, one at each end.
    for (const char* size : {"0", "101"}) {
        // Services are built anew for each size, so the count of messages below starts from none.
        testsupport::TempDir dir;
        ScriptedViewServices services(dir.file(QStringLiteral("p.ini")));
        MapImParas options = Filled();
        bool stayedOpen = false;
        services.m_dialogScript = [&](QDialog& dialog) {
            dialog.show();
            At<QLineEdit>(dialog, id::kLabelSize).setText(QString::fromLatin1(size));
            // A valid change made beside the bad size. It must not reach the caller either, which
            // the check of m_tracks shows.
            At<QCheckBox>(dialog, id::kTracks).setChecked(true);
            dialog.accept();
            // Read straight after accept(), before reject() closes the dialog for good.
            stayedOpen = dialog.isVisible();
            // The size is valid again before Cancel, so the old value found below is due to Cancel
            // and not to a field that could not be read.
            At<QLineEdit>(dialog, id::kLabelSize).setText(QStringLiteral("5"));
            dialog.reject();
            return dialog.result();
        };
        EXPECT_FALSE(CMapImParasDlg::Edit(services, options));
        EXPECT_TRUE(stayedOpen) << size;
        // Exactly one message: the refused OK gives it and the Cancel adds none.
        ASSERT_EQ(services.m_prompts.Messages().size(), 1u);
        // Neither size tried contains "100", so the text must be naming the upper limit.
        EXPECT_TRUE(services.m_prompts.Messages()[0].text.contains(QStringLiteral("100")));
        EXPECT_EQ(options.m_labelSize, 6); // cancelled: the caller's options as they were
        EXPECT_EQ(options.m_tracks, 0);
    }
}

TEST(MapImParasDlg, OpeningRulesAndClicksOnTheControls) {
    testsupport::TempDir dir;
    platform::ScriptedPrompts prompts;

    // The mosaic shown: its factor replaces the resolution list.
    {
        CMapImParasDlg dialog(prompts);
        // Assigns only the options part of the dialog. It has to come before OnInitDialog, which
        // sets up the controls from these members.
        static_cast<MapImParas&>(dialog) = Filled();
        dialog.m_fvResolution = 8;
        dialog.m_fvResolutionText = QStringLiteral("8 (FV)");
        EXPECT_EQ(dialog.OnInitDialog(), 0); // the focus went to the map name
        // The dialog is never shown here, so isVisible() would be false for every child;
        // isHidden() tells whether the control itself was hidden.
        EXPECT_TRUE(At<QComboBox>(dialog, id::kResolution).isHidden());
        EXPECT_FALSE(At<QLabel>(dialog, id::kFvResolution).isHidden());
        EXPECT_EQ(At<QLabel>(dialog, id::kFvResolution).text(), QStringLiteral("8 (FV)"));
    }
    // A bottom-type layer: 1289 reads "Depth contours" and governs the minor contours.
    {
        CMapImParasDlg dialog(prompts);
        static_cast<MapImParas&>(dialog) = Filled();
        dialog.m_bottomLayer = 1;
        dialog.m_depthLayer = 0;
        dialog.OnInitDialog();
        auto& allBlack = At<QCheckBox>(dialog, id::kAllBlack);
        EXPECT_FALSE(allBlack.isHidden());
        EXPECT_EQ(allBlack.text(), QStringLiteral("Depth contours"));
        EXPECT_FALSE(At<QCheckBox>(dialog, id::kMinors).isEnabled());
        // click() toggles the box and emits clicked, as a user would; setChecked() would not emit
        // clicked, and a handler tied to it would not run.
        allBlack.click();
        EXPECT_TRUE(At<QCheckBox>(dialog, id::kMinors).isEnabled());
        EXPECT_TRUE(At<QLineEdit>(dialog, id::kMinorsFrom).isEnabled());
        At<QCheckBox>(dialog, id::kContourLines).click(); // does nothing over a bottom layer
        EXPECT_TRUE(At<QCheckBox>(dialog, id::kMinors).isEnabled());
    }
    // No generated map: contour and label controls off, grid, waypoints, calibration usable.
    {
        CMapImParasDlg dialog(prompts);
        static_cast<MapImParas&>(dialog) = Filled();
        dialog.m_mapValid = 0;
        // Without the legend the map name is disabled and cannot take the focus, so OnInitDialog
        // returns 1 here where the first case returns 0.
        dialog.m_legend = 0;
        EXPECT_EQ(dialog.OnInitDialog(), 1);
        for (int off : {id::kContourLines, id::kContourWidth, id::kDepthLabels, id::kLabelSize,
                        id::kLabelFormat, id::kMinors, id::kMinorsTo, id::kMapName})
            EXPECT_FALSE(dialog.Item(off)->isEnabled()) << off;
        for (int on : {id::kGrid, id::kGridLabelSize, id::kWaypoints, id::kFugawi, id::kOzi,
                       id::kKml, id::kMargin, id::kResolution})
            EXPECT_TRUE(dialog.Item(on)->isEnabled()) << on;
        EXPECT_FALSE(dialog.Item(id::kWaypointSize)->isEnabled());
        At<QCheckBox>(dialog, id::kWaypoints).click();
        EXPECT_TRUE(dialog.Item(id::kWaypointSize)->isEnabled());
        // The grid is on by default, so this click switches it off and its label size with it; the
        // waypoints above start off and go the other way.
        At<QCheckBox>(dialog, id::kGrid).click();
        EXPECT_FALSE(dialog.Item(id::kGridLabelSize)->isEnabled());
        // The name follows the legend alone: it becomes usable although there is still no
        // generated map.
        At<QCheckBox>(dialog, id::kLegend).click();
        EXPECT_TRUE(dialog.Item(id::kMapName)->isEnabled());
    }
}

// The close box does what Escape does: the dialog ends as Cancel, taking nothing from its
// controls and asking nothing about a field left unfinished.
TEST(MapImParasDlg, TheCloseBoxEndsAsEscapeDoes) {
    for (const bool closeBox : {true, false}) {
        SCOPED_TRACE(closeBox ? "close box" : "Escape");
        platform::ScriptedPrompts prompts;
        CMapImParasDlg dialog(prompts);
        static_cast<MapImParas&>(dialog) = Filled();
        const int shading = dialog.m_shading;
        dialog.show();
        // Set to the opposite of whatever the default is, so a control wrongly taken over would
        // show in m_shading.
        At<QCheckBox>(dialog, id::kShading).setChecked(shading == 0);
        // Not a number, so an attempt to read the field would have something to complain about.
        At<QLineEdit>(dialog, id::kWaypointSize).setText(QStringLiteral("many"));
        if (closeBox) {
            dialog.close();
        } else {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            // sendEvent delivers the key before it returns, so the dialog has already ended when
            // the checks run.
            QCoreApplication::sendEvent(&dialog, &escape);
        }
        // Rejected is 0, which a dialog that has not ended reports as well; the visibility check
        // is what proves that it closed.
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.m_shading, shading);
        EXPECT_TRUE(prompts.Messages().empty());
    }
}

TEST(Map3DParasDlg, TheLegendSwitchesTheMapName) {
    testsupport::TempDir dir;
    ScriptedViewServices services(dir.file(QStringLiteral("p.ini")));
    Map3DParas options;
    options.m_mapName = QStringLiteral("Lake");
    options.m_legend = 1;
    services.m_dialogScript = [&](QDialog& dialog) {
        dialog.show();
        // The cast is unchecked and holds only because CMap3DParasDlg::Edit is what runs this
        // script.
        auto& d = static_cast<CMap3DParasDlg&>(dialog);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("3D snapshot parameters"));
        EXPECT_TRUE(d.NameEdit()->isEnabled());
        EXPECT_EQ(d.NameEdit()->selectedText(), QStringLiteral("Lake"));
        d.LegendBox()->click();
        EXPECT_FALSE(d.NameEdit()->isEnabled());
        EXPECT_FALSE(d.NameLabel()->isEnabled());
        // setText works on a disabled field too. The new name is taken on OK even with the legend
        // off, as the last check on the options shows.
        d.NameEdit()->setText(QStringLiteral("Bay"));
        dialog.accept();
        return dialog.result();
    };
    ASSERT_TRUE(CMap3DParasDlg::Edit(services, options));
    EXPECT_EQ(options.m_legend, 0);
    EXPECT_EQ(options.m_mapName, QStringLiteral("Bay"));

    platform::ScriptedPrompts prompts;
    CMap3DParasDlg closed(prompts);
    // Opening with the legend already off must give the same state as the click above, and returns
    // 1 because the name cannot take the focus.
    closed.m_legend = 0;
    EXPECT_EQ(closed.OnInitDialog(), 1);
    EXPECT_FALSE(closed.NameEdit()->isEnabled());
}
