// "Flankview Settings", driven headless: its lists and units, the exchange with the engine and
// its ranges, the side and slant-range rules and the live sliders.
#include "app/registered_messages.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "sonar/side_scan.h"
#include "sonar/side_scan_dialog.h"
#include "support/message_recorder.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <utility>

#include "../app/dialog_controls.h"

using platform::kProgramSection;

namespace {

// Drives the settings dialog through its widgets, found by object name, and checks what reaches
// the engine object, the profile, the prompts and the frame. SetUp gives the engine its defaults;
// a test then adjusts engine fields, and only afterwards opens the dialog, because the controls
// are filled on construction. From there data flows back to the engine on accept(), or at once for
// the two level sliders when a mosaic exists. Notes and refusals land in the scripted prompts, and
// redraw requests in the message recorder, so no test needs a user or a main window.
class SideScanDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The profile lives inside this directory, so a failed creation has to stop the test
        // before anything is read through it.
        ASSERT_TRUE(m_dir.isValid());
        m_profile = std::make_unique<platform::Profile>(m_dir.file(QStringLiteral("p.ini")));
        // The ini file is new and has no stored keys to override the defaults. Literals further
        // down, such as sensitivity 50, range 30 and radius 10, rest on this.
        m_scan.LoadSaveSettings(*m_profile, true); // the defaults
    }
    // The dialog works on the fixture's engine, prompts and recorder, while the caller owns the
    // dialog itself. Held as a local of the test body, it is gone before those members are
    // destroyed.
    std::unique_ptr<SideScanDialog> Open() {
        return std::make_unique<SideScanDialog>(m_scan, m_prompts, &m_frame);
    }
    // Gives -1 for a key that was never written. That is unambiguous for the levels checked here,
    // which are not negative.
    int Stored(const char* key) const { return m_profile->GetProfileInt(kProgramSection, key, -1); }

    // Declared before the profile on purpose: members are destroyed in reverse order, so the
    // profile is closed before its directory goes.
    testsupport::TempDir m_dir;
    std::unique_ptr<platform::Profile> m_profile;
    platform::ScriptedPrompts m_prompts;
    testsupport::MessageRecorder m_frame;
    CSideScan m_scan;
};

} // namespace

TEST_F(SideScanDialogTest, ShowsTheSettingsAndTakesTheControlsOnOk) {
    m_scan.m_drawMode = CSideScan::kDrawKeepNearest;
    auto dialog = Open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Flankview Settings"));
    auto& colours = Control<QComboBox>(*dialog, "ScanColorMap");
    ASSERT_EQ(colours.count(), 11);
    EXPECT_EQ(colours.itemText(1), QStringLiteral("Amber 1"));
    EXPECT_EQ(colours.itemText(7), QStringLiteral("Green/Red"));
    EXPECT_EQ(colours.itemText(10), QStringLiteral("Custom 3"));
    auto& resolution = Control<QComboBox>(*dialog, "ScanImRes");
    ASSERT_EQ(resolution.count(), 6);
    EXPECT_EQ(resolution.currentText(), QStringLiteral("0.125 (1/8)"));
    EXPECT_EQ(resolution.itemText(5), QStringLiteral("0.03125 (1/32)"));
    EXPECT_EQ(Control<QSlider>(*dialog, "ScanSensitivity").value(), 50);
    EXPECT_EQ(Control<QSlider>(*dialog, "ScanContrast").maximum(), 100);
    EXPECT_EQ(Control<QButtonGroup>(*dialog, "ScanDrawingMode").checkedButton()->text(),
              QStringLiteral("Keep nearest"));
    EXPECT_EQ(Control<QLineEdit>(*dialog, "LimitDrawingRangeVal").text(), QStringLiteral("30"));
    EXPECT_EQ(Control<QLineEdit>(*dialog, "LimitRadiusVal").text(), QStringLiteral("10"));
    EXPECT_EQ(Control<QLabel>(*dialog, "LimitDrawingRangeUnit").text(), QStringLiteral("m"));
    EXPECT_EQ(Control<QCheckBox>(*dialog, "LimitDrawingRadius").text(),
              QStringLiteral("Turn radius limit:"));
    const QList<QGroupBox*> groups = dialog->findChildren<QGroupBox*>();
    EXPECT_TRUE(std::any_of(groups.begin(), groups.end(), [](const QGroupBox* group) {
        return group->title() == QStringLiteral("Transducers (layback)");
    }));
    EXPECT_TRUE(Control<QCheckBox>(*dialog, "SlantCorr").isChecked());
    EXPECT_FALSE(Control<QCheckBox>(*dialog, "GeoGainCorr").isChecked());

    colours.setCurrentIndex(4);
    resolution.setCurrentIndex(5);
    Control<QSlider>(*dialog, "ScanContrast").setValue(80);
    Control<QSlider>(*dialog, "ReplaySpeed").setValue(10);
    // Picks the button by its group id, not by its place on screen; id 1 has to come back as
    // kDrawBlend below.
    Control<QButtonGroup>(*dialog, "ScanDrawingMode").button(1)->setChecked(true);
    Control<QLineEdit>(*dialog, "ScanRelPosX").setText(QStringLiteral("-25"));
    // 10000 here and 1 for the radius are the inclusive ends of their ranges. The next test shows
    // that 10001 and 0 are refused.
    Control<QLineEdit>(*dialog, "LimitDrawingRangeVal").setText(QStringLiteral("10000"));
    Control<QLineEdit>(*dialog, "LimitRadiusVal").setText(QStringLiteral("1"));
    Control<QCheckBox>(*dialog, "HeadingStab").setChecked(false);
    Control<QCheckBox>(*dialog, "EnableRawSidescan").setChecked(true);
    dialog->accept();

    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(m_prompts.Messages().empty());
    EXPECT_EQ(m_scan.m_scanColorMap, 4);
    EXPECT_EQ(m_scan.m_resolution, 5);
    EXPECT_EQ(m_scan.m_scanContrast, 80);
    EXPECT_EQ(m_scan.m_replaySpeed, 10);
    EXPECT_EQ(m_scan.m_drawMode, CSideScan::kDrawBlend);
    EXPECT_EQ(m_scan.m_scanRelPosX, -25);
    EXPECT_EQ(m_scan.m_limitDrawingRangeVal, 10000);
    EXPECT_EQ(m_scan.m_limitRadiusVal, 1);
    EXPECT_EQ(m_scan.m_headingStab, 0);
    EXPECT_EQ(m_scan.m_enableRawSidescan, 1);
    EXPECT_EQ(Stored("ScanContrast"), -1); // the caller saves
    EXPECT_TRUE(m_frame.received.empty());
}

TEST_F(SideScanDialogTest, ALengthOutOfRangeIsRefusedAndNothingIsTaken) {
    struct Case {
        const char* field;
        const char* text;
        const char* message;
        const char* named; //!< how the message's last line ends: the field's label
    };
    // Each message names the field first, then says what it takes.
    const Case cases[] = {
        {"LimitDrawingRangeVal", "0", ": please enter a whole number between 1 and 10000.",
         "> Limit drawing range (crop)"},
        {"LimitDrawingRangeVal", "10001", ": please enter a whole number between 1 and 10000.",
         "> Limit drawing range (crop)"},
        {"LimitRadiusVal", "201", ": please enter a whole number between 1 and 200.", "radius"},
        {"LimitRadiusVal", "0", ": please enter a whole number between 1 and 200.", "radius"},
        {"ScanRelPosY", "1.5", ": please enter a whole number, such as 2.", "> Y [cm]"},
    };
    for (const Case& c : cases) {
        // A fresh recorder for each case, so that exactly one message can be expected every time.
        platform::ScriptedPrompts prompts;
        SideScanDialog dialog(m_scan, prompts, &m_frame);
        // A valid change made next to the bad one. The colour map must still be 0 afterwards,
        // which shows that accept() checks the lengths before it stores anything, not field by
        // field.
        Control<QComboBox>(dialog, "ScanColorMap").setCurrentIndex(6);
        Control<QLineEdit>(dialog, c.field).setText(QString::fromLatin1(c.text));
        dialog.accept();

        EXPECT_NE(dialog.result(), QDialog::Accepted) << c.field << " " << c.text;
        ASSERT_EQ(prompts.Messages().size(), 1u) << c.field << " " << c.text;
        const QString text = prompts.Messages()[0].text;
        EXPECT_TRUE(text.endsWith(QString::fromLatin1(c.message))) << text.toStdString();
        // Section 0 is the text in front of the range message, so the label has to stand there;
        // finding it somewhere after the message would not count.
        EXPECT_TRUE(text.section(QLatin1String(c.message), 0, 0).contains(QLatin1String(c.named)))
            << text.toStdString();
        EXPECT_EQ(m_scan.m_scanColorMap, 0);
        EXPECT_EQ(m_scan.m_limitDrawingRangeVal, 30);
        EXPECT_EQ(m_scan.m_limitRadiusVal, 10);
    }
}

TEST_F(SideScanDialogTest, ImperialUnitsShowFeet) {
    m_scan.m_metricDistance = 0;
    m_scan.m_limitDrawingRangeVal = 100; // feet
    auto dialog = Open();
    EXPECT_EQ(Control<QLabel>(*dialog, "LimitDrawingRangeUnit").text(), QStringLiteral("ft"));
    EXPECT_EQ(Control<QLabel>(*dialog, "LimitRadiusUnit").text(), QStringLiteral("ft"));
    // The 100 set above appears unchanged: the limit is held in the unit on show, and is not
    // converted from metres.
    EXPECT_EQ(Control<QLineEdit>(*dialog, "LimitDrawingRangeVal").text(), QStringLiteral("100"));
    EXPECT_EQ(m_scan.m_rangeUnitLabel, QStringLiteral("ft"));
}

TEST_F(SideScanDialogTest, OneSideAlwaysStaysSelected) {
    struct Case {
        bool port, stbd;    // as shown
        const char* click;  // the box the user clicks
        bool portAfter, stbdAfter;
    };
    // Clearing the last checked side is undone, while clearing one of two is allowed: from both
    // on, a click on "DrawStbd" leaves port alone.
    const Case cases[] = {
        {false, true, "DrawStbd", false, true}, // "Stbd" unchecked while "Port" is off
        {true, false, "DrawPort", true, false},
        {true, true, "DrawStbd", true, false},
        {false, true, "DrawPort", true, true},
    };
    for (const Case& c : cases) {
        m_scan.m_drawPort = c.port;
        m_scan.m_drawStbd = c.stbd;
        auto dialog = Open();
        // click() acts as a user does and emits clicked as well as toggled, whereas setChecked()
        // would emit toggled only.
        Control<QCheckBox>(*dialog, c.click).click();
        EXPECT_EQ(Control<QCheckBox>(*dialog, "DrawPort").isChecked(), c.portAfter) << c.click;
        EXPECT_EQ(Control<QCheckBox>(*dialog, "DrawStbd").isChecked(), c.stbdAfter) << c.click;
        dialog->accept();
        EXPECT_EQ(m_scan.m_drawPort, c.portAfter ? 1 : 0);
        EXPECT_EQ(m_scan.m_drawStbd, c.stbdAfter ? 1 : 0);
    }
}

TEST_F(SideScanDialogTest, GainCorrectionWithoutSlantCorrectionShowsTheNote) {
    struct Case {
        bool slant, gain;
        const char* click;
        bool note;
    };
    // The note depends on the state after the click: it is due only when gain correction ends up
    // on with slant correction off. In the last row the click turns gain off, leaving both off, so
    // nothing is said.
    const Case cases[] = {
        {true, true, "SlantCorr", true},    // slant range correction switched off
        {true, false, "SlantCorr", false},  //   without gain correction
        {false, false, "GeoGainCorr", true}, // gain correction switched on without it
        {true, false, "GeoGainCorr", false},
        {false, true, "GeoGainCorr", false}, // switched off
    };
    for (const Case& c : cases) {
        platform::ScriptedPrompts prompts;
        m_scan.m_slantCorr = c.slant;
        m_scan.m_geoGainCorr = c.gain;
        SideScanDialog dialog(m_scan, prompts, &m_frame);
        Control<QCheckBox>(dialog, c.click).click();
        // The prompt is recorded during click() itself, so no events need processing before
        // counting.
        ASSERT_EQ(prompts.Messages().size(), c.note ? 1u : 0u) << c.click;
        if (c.note) {
            EXPECT_EQ(prompts.Messages()[0].text,
                      QStringLiteral("Note: Slant range correction is required\r\nto use "
                                     "geometrical gain correction."));
        }
    }
}

TEST_F(SideScanDialogTest, TheLevelSlidersActAtOnceOnlyOnceSomethingIsDrawn) {
    // Nothing drawn: moving the slider changes nothing until OK.
    auto dialog = Open();
    Control<QSlider>(*dialog, "ScanSensitivity").setValue(70);
    // Gives a queued redraw time to arrive; without this wait the empty recorder below would prove
    // little.
    testsupport::ProcessEventsFor(20);
    EXPECT_EQ(m_scan.m_scanSensitivity, 50);
    EXPECT_EQ(Stored("ScanSensitivity"), -1);
    EXPECT_TRUE(m_frame.received.empty());
    // Makes 70 the stored sensitivity, while contrast keeps its default 50. These are the levels
    // that each closing below must restore, so sensitivity goes back to 70 and not to 50.
    dialog->accept();
    EXPECT_EQ(m_scan.m_scanSensitivity, 70);

    // With a mosaic each new position is taken and repainted at once, and written by the
    // caller on OK only; Cancel, Escape and the close box put both levels back and repaint.
    m_scan.m_mosaicExists = 1;
    const auto closings = std::to_array<std::pair<const char*, std::function<void(QDialog&)>>>({
        {"Cancel",
         [](QDialog& d) {
             d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
         }},
        {"Escape",
         [](QDialog& d) {
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             // sendEvent delivers before it returns, so the event can live on the stack. QDialog
             // answers Escape with reject().
             QApplication::sendEvent(&d, &escape);
         }},
        {"close box", [](QDialog& d) { d.close(); }},
    });
    for (const auto& [how, close] : closings) {
        SCOPED_TRACE(how);
        // Emptied for each way of closing, because the counts 2 and 3 below refer to a single
        // pass.
        m_frame.received.clear();
        dialog = Open();
        // Needed for the close box case: QDialog turns close() into reject() only while it is
        // visible.
        dialog->show();
        // Both new positions differ from the current 50 and 70, since a slider set to the value it
        // already has emits no change.
        Control<QSlider>(*dialog, "ScanContrast").setValue(35);
        Control<QSlider>(*dialog, "ScanSensitivity").setValue(71);
        // Two slider moves give two redraws. Waiting for both before closing leaves the third,
        // awaited below, to the restoring of the levels.
        ASSERT_TRUE(testsupport::ProcessEventsUntil([&] { return m_frame.received.size() >= 2; }));
        EXPECT_EQ(m_scan.m_scanContrast, 35);
        EXPECT_EQ(m_scan.m_scanSensitivity, 71);
        EXPECT_EQ(Stored("ScanContrast"), -1);
        EXPECT_EQ(Stored("ScanSensitivity"), -1);
        close(*dialog);
        ASSERT_TRUE(testsupport::ProcessEventsUntil([&] { return m_frame.received.size() >= 3; }));
        for (const testsupport::Message& m : m_frame.received) {
            EXPECT_EQ(m.message, UWM_KVR_REDRAW);
            EXPECT_EQ(m.wParam, 0);
            EXPECT_EQ(m.lParam, 0);
        }
        EXPECT_EQ(m_scan.m_scanContrast, 50);
        EXPECT_EQ(m_scan.m_scanSensitivity, 70);
        EXPECT_EQ(Stored("ScanContrast"), -1);
        EXPECT_EQ(Stored("ScanSensitivity"), -1);
    }
}

TEST_F(SideScanDialogTest, TheRawSettingsButtonRunsTheWaterfallDialog) {
    CRawSideScan& raw = m_scan.m_rawSideScan;
    raw.Reset();
    int runs = 0;
    // Takes the place of the real waterfall dialog, so the click opens no window and waits for
    // nobody. It holds a reference to the local counter and is therefore valid only while this
    // test body runs.
    raw.m_settingsHook = [&runs](CRawSideScan& r) {
        ++runs;
        r.m_bufferSize = 2;
        return true;
    };
    auto dialog = Open();
    Control<QPushButton>(*dialog, "RawSettings").click();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(raw.m_bufferAllocated, 0); // the next reset makes the larger ring
}
