#include "acquire/abs_time.h"
#include "acquire/abs_time_dialog.h"
#include "acquire/set_data_type_dialog.h"
#include "platform/clock.h"
#include "platform/env_guard.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QDateEdit>
#include <QRadioButton>
#include <ctime>
#include <optional>
#include <gtest/gtest.h>

namespace {

// 2023-06-15 10:00:00 UTC, in summer.
constexpr int64_t kSummer = 1686823200;

class AbsTimeTest : public ::testing::Test {
protected:
    void SetUp() override { tzset(); }
    void TearDown() override {
        m_tz.reset();
        tzset();
    }
    std::optional<testsupport::EnvGuard> m_tz{std::in_place, "TZ", "Europe/Berlin"};
};

} // namespace

TEST_F(AbsTimeTest, BiasesComeFromTheLocalZone) {
    EXPECT_EQ(CAbsTime::ZoneBias(), -3600);
    EXPECT_EQ(CAbsTime::DaylightBiasAt(kSummer), -3600);
    EXPECT_EQ(CAbsTime::DaylightBiasAt(kSummer - 180 * 86400), 0); // December
}

TEST_F(AbsTimeTest, TheConfirmedStartFollowsWhereTheTimeCameFrom) {
    // A recording's time, confirmed unchanged: read as local, so shifted by zone and summer time.
    CAbsTime fromLog;
    fromLog.Prepare(kSummer, true);
    EXPECT_EQ(fromLog.m_zone, CAbsTime::kUtc);
    EXPECT_EQ(fromLog.Result(kSummer, true), kSummer + 7200);

    // Switched to local time: the pickers move by 7200 s and the final shift still applies.
    CAbsTime switched;
    switched.Prepare(kSummer, true);
    switched.OnLocalTime(kSummer, kSummer);
    EXPECT_EQ(switched.m_dateValue, kSummer + 7200);
    EXPECT_EQ(switched.Result(kSummer, true), kSummer + 14400);

    // A text log without time starts now, unshifted.
    platform::ManualClock clock;
    clock.SetNow(static_cast<int32_t>(kSummer + 123));
    const int64_t s0 = CAbsTime::StartValue(0, false, false, clock);
    EXPECT_EQ(s0, kSummer + 123);
    CAbsTime text;
    text.Prepare(s0, false);
    EXPECT_EQ(text.m_zone, CAbsTime::kLocalTime);
    EXPECT_EQ(text.Result(s0, false), s0);

    // Its zone to UTC and back leaves both pickers where they started.
    text.OnUtc(s0, s0);
    text.OnLocalTime(text.m_dateValue, text.m_timeValue);
    EXPECT_EQ(text.m_dateValue, s0);
    EXPECT_EQ(text.m_timeValue, s0);
}

TEST_F(AbsTimeTest, ChangedPickersMakeTheStart) {
    // A log with only a time of day starts today (by the clock) at that local time.
    platform::ManualClock clock;
    clock.SetNow(static_cast<int32_t>(kSummer + 86400 * 3));
    EXPECT_EQ(CAbsTime::StartValue(kSummer + 60, false, true, clock), kSummer + 86400 * 3 + 60);

    CAbsTime t;
    t.Prepare(kSummer, false);
    t.OnDateChanged(kSummer + 86400, kSummer);
    EXPECT_EQ(t.Result(kSummer, false), kSummer + 86400); // only the date changed
    t.OnTimeChanged(kSummer + 86400, kSummer + 1800);
    // Both changed: the date of one with the time of day of the other.
    EXPECT_EQ(t.Result(kSummer, false), kSummer + 86400 + 1800);
}

TEST_F(AbsTimeTest, TheDialogShowsLocalTimeAndSwitchesZones) {
    CAbsTime t;
    t.Prepare(kSummer, true);
    CAbsTimeDlg dialog(t);
    auto* date = dialog.findChild<QDateEdit*>(QStringLiteral("date"));
    auto* local = dialog.findChild<QRadioButton*>(QStringLiteral("localTime"));
    ASSERT_TRUE(date && local);
    EXPECT_EQ(date->date(), QDate(2023, 6, 15));
    local->click();
    EXPECT_EQ(t.m_zone, CAbsTime::kLocalTime);
    EXPECT_EQ(t.m_dateValue, kSummer + 7200);
    EXPECT_EQ(t.m_dateChanged, 0); // showing the new values is no change of the user's
}

// OK takes the choice shown; the close box, Escape and Cancel keep the values it opened with,
// and the dialog says so by its result.
TEST(SetDataTypeDialogTest, OnlyOkTakesTheChoiceShown) {
    struct Case {
        const char* name;
        void (*close)(CSetDataTypeDlg&);
        bool accepted;
    } cases[] = {
        {"OK",
         [](CSetDataTypeDlg& d) {
             d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
         },
         true},
        {"Cancel",
         [](CSetDataTypeDlg& d) {
             d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
         },
         false},
        {"close box", [](CSetDataTypeDlg& d) { d.close(); }, false},
        {"Escape",
         [](CSetDataTypeDlg& d) {
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(&d, &escape);
         },
         false},
    };
    for (const Case& c : cases) {
        CSetDataTypeDlg dialog;
        dialog.m_dataType = 2;
        dialog.m_lineStyle = 3;
        dialog.show();
        dialog.findChild<QRadioButton*>(QStringLiteral("dataType6"))->setChecked(true); // "Polygon"
        dialog.findChild<QComboBox*>(QStringLiteral("lineStyle"))->setCurrentIndex(1); // "Dashed"
        c.close(dialog);
        EXPECT_FALSE(dialog.isVisible()) << c.name;
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.name;
        EXPECT_EQ(dialog.m_dataType, c.accepted ? 6 : 2) << c.name;
        EXPECT_EQ(dialog.m_lineStyle, c.accepted ? 1 : 3) << c.name;
    }
}
