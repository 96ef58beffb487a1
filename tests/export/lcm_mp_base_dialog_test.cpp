// ".lcm/.mp Options": preset from the profile; OK and Enter take what the controls show and
// store it back; Cancel, Escape and the close box cancel the export, nothing stored.
#include "export/lcm_mp_base_dialog.h"

#include "../app/dialog_controls.h"
#include "support/temp_dir.h"
#include "view/view_services.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

// Seeding and reading back must use the same section as the dialog, or the presets would not show
// and the stored values would not be found.
const QString kSection = QStringLiteral("Version 1.0");

// Sent to the dialog itself, so that Return reaches its default button and Escape its reject
// whichever control has the focus.
void LcmMpBaseDialogPress(QDialog& dialog, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&dialog, &press);
}

} // namespace

TEST(LcmMpBase, OkAndEnterTakeCancelEscapeAndCloseBoxCancel) {
    enum class How { Ok, Enter, Cancel, Escape, CloseBox };
    struct Case {
        How how;
        bool taken;
        int style; // stored afterwards; the dialog was changed to "Lines only" without merging
        int merge;
    };
    // Every row starts from 1 and 1 in the profile and switches the controls to 0 and 0. A taken
    // dialog must therefore store 0 and 0, while a cancelled one must leave 1 and 1, so the two
    // outcomes can't look alike.
    for (const Case& c : {Case{How::Ok, true, 0, 0}, Case{How::Enter, true, 0, 0},
                          Case{How::Cancel, false, 1, 1}, Case{How::Escape, false, 1, 1},
                          Case{How::CloseBox, false, 1, 1}}) {
        testsupport::TempDir dir;
        ScriptedViewServices services(dir.file(QStringLiteral("p.ini")));
        // Seeded with 1 because the unset style comes out as 0: a dialog that ignored the profile
        // would fail the isChecked tests in the script.
        services.m_profile.WriteProfileInt(kSection, QStringLiteral("LcmMpBaseStyle"), 1);
        services.m_profile.WriteProfileInt(kSection, QStringLiteral("LcmMpBaseMerge"), 1);
        services.m_dialogScript = [&](QDialog& dialog) {
            dialog.show();
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral(".lcm/.mp Options"));
            auto& lines = Control<QRadioButton>(dialog, "LcmMpBaseStyle0");
            auto& lakes = Control<QRadioButton>(dialog, "LcmMpBaseStyle1");
            auto& merge = Control<QCheckBox>(dialog, "LcmMpBaseMerge");
            EXPECT_EQ(lines.text(), QStringLiteral("Lines only"));
            EXPECT_EQ(lakes.text(),
                      QStringLiteral("Blue lake outline (outer shorelines must be looped!)"));
            EXPECT_EQ(merge.text(), QStringLiteral("Merge inner polygons"));
            EXPECT_TRUE(lakes.isChecked());
            EXPECT_TRUE(merge.isChecked());
            // Both controls are changed only after the presets were checked, and changed on the
            // cancelling paths too, so that there is something a cancel could wrongly store.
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
            case How::Ok:
                Control<QDialogButtonBox>(dialog, "buttons").button(QDialogButtonBox::Ok)->click();
                break;
            case How::Cancel:
                Control<QDialogButtonBox>(dialog, "buttons")
                    .button(QDialogButtonBox::Cancel)
                    ->click();
                break;
            }
            EXPECT_FALSE(dialog.isVisible());
            return dialog.result();
        };
        const std::optional<basemap::MapOptions> options = CLcmMpBase::AskMapOptions(services);
        EXPECT_EQ(services.m_dialogRuns, 1);
        // Stops the test on a mismatch, since the values below mean nothing when the outcome
        // itself is wrong.
        ASSERT_EQ(options.has_value(), c.taken);
        // The same columns serve for the returned options and for the profile, so what the export
        // gets and what is remembered have to agree.
        if (options) {
            EXPECT_EQ(options->style, c.style);
            EXPECT_EQ(options->merge, c.merge);
        }
        // The default of -1 tells a missing key from a stored 0.
        EXPECT_EQ(services.m_profile.GetProfileInt(kSection, QStringLiteral("LcmMpBaseStyle"), -1),
                  c.style);
        EXPECT_EQ(services.m_profile.GetProfileInt(kSection, QStringLiteral("LcmMpBaseMerge"), -1),
                  c.merge);
    }
}

// Any stored number but 1 counts as unticked: 7 is nonzero, yet the box must come up clear.
TEST(LcmMpBase, OnlyOneTicksTheMergeBox) {
    testsupport::TempDir dir;
    ScriptedViewServices services(dir.file(QStringLiteral("p.ini")));
    services.m_profile.WriteProfileInt(kSection, QStringLiteral("LcmMpBaseMerge"), 7);
    services.m_dialogScript = [](QDialog& dialog) {
        dialog.show();
        EXPECT_FALSE(Control<QCheckBox>(dialog, "LcmMpBaseMerge").isChecked());
        dialog.accept();
        return dialog.result();
    };
    const std::optional<basemap::MapOptions> options = CLcmMpBase::AskMapOptions(services);
    ASSERT_TRUE(options);
    // No style was written to this profile, so the first button is the default.
    EXPECT_EQ(options->style, 0);
    EXPECT_EQ(options->merge, 0);
    // Accepting stores what the box shows, so the 7 is replaced by 0 although the user changed
    // nothing.
    EXPECT_EQ(services.m_profile.GetProfileInt(kSection, QStringLiteral("LcmMpBaseMerge"), -1), 0);
}
