// Entry point of every test binary: starts Qt without a display and keeps numbers in the C locale.
#include <QApplication>
#include <clocale>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    // Qt adopts the user's locale at start; file formats need the C locale for numbers.
    std::setlocale(LC_NUMERIC, "C");
    return RUN_ALL_TESTS();
}
