// The GPX options dialog: preset from the profile; OK and Enter take what the boxes show and
// store it; Cancel, Escape and the close box cancel the export, nothing stored.
#include "export/lowrance_opt_dialog.h"

#include "../app/dialog_controls.h"
#include "support/temp_dir.h"
#include "view/view_services.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QKeyEvent>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

// Shared by the seeding and the reading back, which must both hit the section the dialog uses.
const QString kLowranceOptDialogSection = QStringLiteral("Version 1.0");

// Goes to the dialog and not to a check box, so Return and Escape get QDialog's handling: default
// button and reject. Delivery is immediate, so the caller can check visibility straight after.
void LowranceOptDialogPress(QDialog& dialog, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&dialog, &press);
}

} // namespace

TEST(LowranceOpt, OkAndEnterTakeCancelEscapeAndCloseBoxCancel) {
    enum class How { Ok, Enter, Cancel, Escape, CloseBox };
    struct Case {
        How how;
        int result;
        int labels; // stored afterwards; the box was cleared before closing
    };
    // Labels start as 1 in the profile and are cleared in the dialog, so 0 afterwards means stored
    // and 1 means left alone.
    for (const Case& c :
         {Case{How::Ok, QDialog::Accepted, 0}, Case{How::Enter, QDialog::Accepted, 0},
          Case{How::Cancel, QDialog::Rejected, 1}, Case{How::Escape, QDialog::Rejected, 1},
          Case{How::CloseBox, QDialog::Rejected, 1}}) {
        testsupport::TempDir dir;
        ScriptedViewServices services(dir.file(QStringLiteral("p.ini")));
        // Both keys are seeded with 1 since the defaults are off; ticked boxes then prove that the
        // profile was read.
        services.m_profile.WriteProfileInt(kLowranceOptDialogSection,
                                           QStringLiteral("TrackOptGpxLabels"), 1);
        services.m_profile.WriteProfileInt(kLowranceOptDialogSection,
                                           QStringLiteral("TrackOptGpxSep"), 1);
        // Neither Accepted (1) nor Rejected (0), so a script that never ran can't pass for a
        // cancel.
        int result = -1;
        services.m_dialogScript = [&](QDialog& dialog) {
            dialog.show();
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("GPX options"));
            auto& labels = Control<QCheckBox>(dialog, "TrackOptGpxLabels");
            auto& separate = Control<QCheckBox>(dialog, "TrackOptGpxSep");
            EXPECT_TRUE(labels.isChecked());
            EXPECT_TRUE(separate.isChecked());
            EXPECT_EQ(labels.text(), QStringLiteral("Include depth labels as waypoints"));
            EXPECT_EQ(separate.text(), QStringLiteral("Save contours as separate trails"));
            // Only this box is changed. The other stays ticked and shows that each option is
            // carried over by itself.
            labels.setChecked(false);
            switch (c.how) {
            case How::CloseBox:
                dialog.close();
                break;
            case How::Enter:
                LowranceOptDialogPress(dialog, Qt::Key_Return);
                break;
            case How::Escape:
                LowranceOptDialogPress(dialog, Qt::Key_Escape);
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
            // Kept outside the script as well, so that the dialog's own result can be compared
            // with whether options came back.
            result = dialog.result();
            return result;
        };
        const std::optional<contourexport::GpxOptions> options =
            CLowranceOpt::AskGpxOptions(services);
        EXPECT_EQ(services.m_dialogRuns, 1);
        EXPECT_EQ(result, c.result);
        // Options must be there exactly when the dialog was accepted; an empty optional is how the
        // caller learns of a cancel.
        ASSERT_EQ(options.has_value(), c.result == QDialog::Accepted);
        if (options) {
            EXPECT_EQ(options->labels, c.labels == 1);
            EXPECT_TRUE(options->separate);
        }
        EXPECT_EQ(services.m_profile.GetProfileInt(kLowranceOptDialogSection,
                                                   QStringLiteral("TrackOptGpxLabels"), -1),
                  c.labels);
        // Stays 1 in every row: an accept writes back the ticked state, a cancel writes nothing.
        EXPECT_EQ(services.m_profile.GetProfileInt(kLowranceOptDialogSection,
                                                   QStringLiteral("TrackOptGpxSep"), -1),
                  1);
    }
}

TEST(LowranceOpt, DefaultsAreOffAndStored) {
    testsupport::TempDir dir;
    ScriptedViewServices services(dir.file(QStringLiteral("p.ini")));
    // Accepts the dialog untouched on a profile with no keys, so whatever comes out is the
    // default.
    services.m_dialogScript = [](QDialog& dialog) {
        dialog.show();
        dialog.accept();
        return dialog.result();
    };
    const std::optional<contourexport::GpxOptions> options = CLowranceOpt::AskGpxOptions(services);
    ASSERT_TRUE(options);
    EXPECT_FALSE(options->labels);
    EXPECT_FALSE(options->separate);
    // Read with -1 as the fallback, a 0 proves that the key was written, even though the user
    // changed nothing.
    EXPECT_EQ(services.m_profile.GetProfileInt(kLowranceOptDialogSection,
                                               QStringLiteral("TrackOptGpxSep"), -1),
              0);
}
