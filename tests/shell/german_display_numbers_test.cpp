// Numbers the German interface shows: a decimal comma and a space before the unit ("0,5 m"),
// in the status bar's grid and read-outs, the distances, the live speed and course; the English
// texts stay as they were.
#include "acquire/live_fix.h"
#include "platform/ui_text.h"
#include "platform/unit_symbols.h"
#include "render/chart_overlays.h"
#include "render/chart_readouts.h"

#include <QCoreApplication>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

class GermanDisplayNumbers : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_german.load(QStringLiteral(MAREVO_BUILD_DIR "/MarevoDEU.qm")));
        QCoreApplication::installTranslator(&m_german);
    }
    void TearDown() override { QCoreApplication::removeTranslator(&m_german); }

    QTranslator m_german;
};

} // namespace

TEST_F(GermanDisplayNumbers, ADecimalCommaAndASpaceBeforeTheUnit) {
    using uilang::LengthUnit;
    EXPECT_EQ(uilang::DisplayNumber(0.5, 1), QStringLiteral("0,5"));
    EXPECT_EQ(uilang::LengthText(7.3, 1, LengthUnit::Feet), QStringLiteral("7,3 ft"));
    EXPECT_EQ(uilang::LengthText(31.8, 1, LengthUnit::NauticalMiles), QStringLiteral("31,8 sm"));
    // Rounded as before, only written the German way.
    EXPECT_EQ(uilang::LengthText(42.25, 1, LengthUnit::Metres), QStringLiteral("42,2 m"));

    EXPECT_EQ(overlay::DistanceGridText(4, 0), QStringLiteral("Gitter 2,5 m"));
    EXPECT_EQ(overlay::DistanceGridText(3000, 1), QStringLiteral("Gitter 1,08 sm"));
    EXPECT_EQ(overlay::DistanceGridText(480, 2), QStringLiteral("Gitter 0,18 mi"));
    EXPECT_EQ(readout::DistanceText(12.34, 0, "Length").section(QLatin1String(": "), 1),
              QStringLiteral("12,3 m"));
    EXPECT_EQ(readout::DistanceText(1100.0, 0, "Length").section(QLatin1String(": "), 1),
              QStringLiteral("1,10 km"));
    EXPECT_EQ(readout::TideText(1, 0.25, true, false), QStringLiteral("PK1: 0,2 m"));
}

TEST_F(GermanDisplayNumbers, LiveSpeedAndCourseReadGerman) {
    EXPECT_EQ(live::SpeedText(1.0, 0), QStringLiteral("1,9 kn"));
    EXPECT_EQ(live::SpeedText(10.0, 1), QStringLiteral("36,0 km/h"));
    EXPECT_EQ(live::SpeedText(10.0, 2), QStringLiteral("22,4 mph"));
    EXPECT_EQ(live::CourseText(45, true, 50),
              QStringLiteral("Kurs 45\u00B0 \u2013 Steuerkurs 50\u00B0"));
    EXPECT_EQ(live::HdopText(0), QStringLiteral("k. A."));
}

TEST(EnglishDisplayNumbers, KeepTheirPointAndUnitWithoutSpace) {
    EXPECT_EQ(uilang::LengthText(0.5, 1, uilang::LengthUnit::Metres), QStringLiteral("0.5m"));
    EXPECT_EQ(live::SpeedText(1.0, 0), QStringLiteral("1.9kt"));
    EXPECT_EQ(live::CourseText(45, true, 50), QStringLiteral("CO 45\u00B0 - HD 50\u00B0"));
}
