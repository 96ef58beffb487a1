// Entry point of every test binary: starts Qt without a display and keeps numbers in the C locale.
// Binaries of the widget layers start a QApplication, the others a QGuiApplication, so that
// tests below the widgets never link Qt Widgets.
#ifdef MAREVO_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif
#include "thread_check.h"

#include <clocale>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    TestApplication app(argc, argv);
    // Qt adopts the user's locale at start; file formats need the C locale for numbers.
    std::setlocale(LC_NUMERIC, "C");
    const int result = RUN_ALL_TESTS();
    return marevo_test::ThreadCheckFailed() ? 1 : result;
}
