// "Raw Flankview", driven headless: its controls show the waterfall's settings and write them
// back on OK only.
#include "sonar/raw_side_scan.h"
#include "sonar/raw_side_scan_dialog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

// Opens the dialog on a waterfall with known settings, checks what its controls show, changes them
// and then accepts or rejects, comparing the waterfall's fields afterwards. Controls are looked up
// by object name through a helper that throws with that name when no child of the requested type
// has it, so a renamed control ends the test instead of dereferencing null.
template <class T>
T& Control(QDialog& d, const char* name) {
    T* c = d.findChild<T*>(QString::fromLatin1(name));
    if (!c) throw std::runtime_error(name);
    return *c;
}

} // namespace

TEST(RawSideScanDialog, ShowsTheSettingsAndWritesThemBackOnOkOnly) {
    CRawSideScan raw;
    raw.m_forcePause = 1;
    raw.m_wptSlantCorr = 0;
    raw.m_resample = 1;
    raw.m_bufferSize = 1;
    // Cancel has to run first: it leaves the fields at 1, 0, 1, 1, which the second pass again
    // expects to find on opening.
    for (bool ok : {false, true}) {
        RawSideScanDialog dialog(raw);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Raw Flankview"));
        QCheckBox& pause = Control<QCheckBox>(dialog, "RawForcePause");
        QCheckBox& slant = Control<QCheckBox>(dialog, "RawWptSlantCorr");
        QCheckBox& resample = Control<QCheckBox>(dialog, "RawResample");
        EXPECT_EQ(pause.text(), QStringLiteral("Set to 'paused' when panning"));
        EXPECT_EQ(slant.text(), QStringLiteral("Use slant range correction on waypoints"));
        EXPECT_EQ(resample.text(), QStringLiteral("Screen optimized resampling"));
        EXPECT_TRUE(pause.isChecked());
        EXPECT_FALSE(slant.isChecked());
        EXPECT_TRUE(resample.isChecked());
        EXPECT_TRUE(Control<QRadioButton>(dialog, "RawBufSizeM").isChecked());
        EXPECT_EQ(Control<QRadioButton>(dialog, "RawBufSizeL").text(), QStringLiteral("L"));
        pause.setChecked(false);
        slant.setChecked(true);
        resample.setChecked(false);
        Control<QRadioButton>(dialog, "RawBufSizeL").setChecked(true);
        if (ok)
            dialog.accept();
        else
            dialog.reject();
        EXPECT_EQ(raw.m_forcePause, ok ? 0 : 1);
        EXPECT_EQ(raw.m_wptSlantCorr, ok ? 1 : 0);
        EXPECT_EQ(raw.m_resample, ok ? 0 : 1);
        // The size buttons map to numbers, M to 1 and L to 2, so OK turns 1 into 2.
        EXPECT_EQ(raw.m_bufferSize, ok ? 2 : 1);
    }
}
