// The GPX options dialog: preset from the profile, the close box and Enter keep what the boxes
// show, Escape keeps what was preset; the caller stores the result either way.
#include "export/lowrance_opt_dialog.h"

#include "../app/dialog_controls.h"
#include "support/temp_dir.h"
#include "view/view_services.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

const QString kLowranceOptDialogSection = QStringLiteral("Version 1.0");

void LowranceOptDialogPress(QDialog& dialog, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&dialog, &press);
}

} // namespace

TEST(LowranceOpt, CloseBoxEnterAndEscape) {
    enum class How { CloseBox, Enter, Escape };
    struct Case {
        How how;
        int result;
        int labels; // stored afterwards; the box was cleared before closing
    };
    for (const Case& c :
         {Case{How::CloseBox, QDialog::Accepted, 0}, Case{How::Enter, QDialog::Accepted, 0},
          Case{How::Escape, QDialog::Rejected, 1}}) {
        testsupport::TempDir dir;
        ScriptedViewServices services(dir.file(QStringLiteral("p.ini")));
        services.m_profile.WriteProfileInt(kLowranceOptDialogSection,
                                           QStringLiteral("TrackOptGpxLabels"), 1);
        services.m_profile.WriteProfileInt(kLowranceOptDialogSection,
                                           QStringLiteral("TrackOptGpxSep"), 1);
        int result = -1;
        services.m_dialogScript = [&](QDialog& dialog) {
            dialog.show();
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("GPX options"));
            // No buttons: a line below the controls names the keys.
            EXPECT_EQ(Control<QLabel>(dialog, "KeyHint").text(),
                      QStringLiteral("Enter: take these settings. Esc: leave them as they were."));
            EXPECT_TRUE(Control<QLabel>(dialog, "KeyHint").isVisible());
            auto& labels = Control<QCheckBox>(dialog, "TrackOptGpxLabels");
            auto& separate = Control<QCheckBox>(dialog, "TrackOptGpxSep");
            EXPECT_TRUE(labels.isChecked());
            EXPECT_TRUE(separate.isChecked());
            EXPECT_EQ(labels.text(), QStringLiteral("Include depth labels as waypoints"));
            EXPECT_EQ(separate.text(), QStringLiteral("Save contours as separate trails"));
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
            }
            EXPECT_FALSE(dialog.isVisible());
            result = dialog.result();
            return result;
        };
        const contourexport::GpxOptions options = CLowranceOpt::AskGpxOptions(services);
        EXPECT_EQ(services.m_dialogRuns, 1);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(options.labels, c.labels == 1);
        EXPECT_TRUE(options.separate);
        EXPECT_EQ(services.m_profile.GetProfileInt(kLowranceOptDialogSection,
                                                   QStringLiteral("TrackOptGpxLabels"), -1),
                  c.labels);
        EXPECT_EQ(services.m_profile.GetProfileInt(kLowranceOptDialogSection,
                                                   QStringLiteral("TrackOptGpxSep"), -1),
                  1);
    }
}

TEST(LowranceOpt, DefaultsAreOffAndStored) {
    testsupport::TempDir dir;
    ScriptedViewServices services(dir.file(QStringLiteral("p.ini")));
    const contourexport::GpxOptions options = CLowranceOpt::AskGpxOptions(services);
    EXPECT_FALSE(options.labels);
    EXPECT_FALSE(options.separate);
    EXPECT_EQ(services.m_profile.GetProfileInt(kLowranceOptDialogSection,
                                               QStringLiteral("TrackOptGpxSep"), -1),
              0);
}
