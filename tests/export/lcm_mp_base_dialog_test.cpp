// ".lcm/.mp Options": preset from the profile; the close box and Enter keep what the controls
// show, Escape what was preset; both values are stored back either way.
#include "export/lcm_mp_base_dialog.h"

#include "../app/dialog_controls.h"
#include "support/temp_dir.h"
#include "view/view_services.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

const QString kSection = QStringLiteral("Version 1.0");

void LcmMpBaseDialogPress(QDialog& dialog, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&dialog, &press);
}

} // namespace

TEST(LcmMpBase, CloseBoxEnterAndEscape) {
    enum class How { CloseBox, Enter, Escape };
    struct Case {
        How how;
        int style; // stored afterwards; the dialog was changed to "Lines only" without merging
        int merge;
    };
    for (const Case& c :
         {Case{How::CloseBox, 0, 0}, Case{How::Enter, 0, 0}, Case{How::Escape, 1, 1}}) {
        testsupport::TempDir dir;
        ScriptedViewServices services(dir.file(QStringLiteral("p.ini")));
        services.m_profile.WriteProfileInt(kSection, QStringLiteral("LcmMpBaseStyle"), 1);
        services.m_profile.WriteProfileInt(kSection, QStringLiteral("LcmMpBaseMerge"), 1);
        services.m_dialogScript = [&](QDialog& dialog) {
            dialog.show();
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral(".lcm/.mp Options"));
            // No buttons: a line below the controls names the keys.
            EXPECT_EQ(Control<QLabel>(dialog, "KeyHint").text(),
                      QStringLiteral("Enter: take these settings. Esc: leave them as they were."));
            EXPECT_TRUE(Control<QLabel>(dialog, "KeyHint").isVisible());
            auto& lines = Control<QRadioButton>(dialog, "LcmMpBaseStyle0");
            auto& lakes = Control<QRadioButton>(dialog, "LcmMpBaseStyle1");
            auto& merge = Control<QCheckBox>(dialog, "LcmMpBaseMerge");
            EXPECT_EQ(lines.text(), QStringLiteral("Lines only"));
            EXPECT_EQ(lakes.text(),
                      QStringLiteral("Blue lake outline (outer shorelines must be looped!)"));
            EXPECT_EQ(merge.text(), QStringLiteral("Merge inner polygons"));
            EXPECT_TRUE(lakes.isChecked());
            EXPECT_TRUE(merge.isChecked());
            lines.setChecked(true);
            merge.setChecked(false);
            switch (c.how) {
            case How::CloseBox:
                dialog.close();
                break;
            case How::Enter:
                LcmMpBaseDialogPress(dialog, Qt::Key_Return);
                break;
            case How::Escape:
                LcmMpBaseDialogPress(dialog, Qt::Key_Escape);
                break;
            }
            EXPECT_FALSE(dialog.isVisible());
            return dialog.result();
        };
        const basemap::MapOptions options = CLcmMpBase::AskMapOptions(services);
        EXPECT_EQ(services.m_dialogRuns, 1);
        EXPECT_EQ(options.style, c.style);
        EXPECT_EQ(options.merge, c.merge);
        EXPECT_EQ(services.m_profile.GetProfileInt(kSection, QStringLiteral("LcmMpBaseStyle"), -1),
                  c.style);
        EXPECT_EQ(services.m_profile.GetProfileInt(kSection, QStringLiteral("LcmMpBaseMerge"), -1),
                  c.merge);
    }
}

TEST(LcmMpBase, OnlyOneTicksTheMergeBox) {
    testsupport::TempDir dir;
    ScriptedViewServices services(dir.file(QStringLiteral("p.ini")));
    services.m_profile.WriteProfileInt(kSection, QStringLiteral("LcmMpBaseMerge"), 7);
    const basemap::MapOptions options = CLcmMpBase::AskMapOptions(services); // not shown
    EXPECT_EQ(options.style, 0);
    EXPECT_EQ(options.merge, 0);
    EXPECT_EQ(services.m_profile.GetProfileInt(kSection, QStringLiteral("LcmMpBaseMerge"), -1), 0);
}
