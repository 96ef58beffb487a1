// Entry point of every test binary: starts Qt without a display and keeps numbers in the C locale.
// The texts read in English as the program shows them: its texts with a count in their singular
// and plural forms ("1 point", "2 points"), from the build's English file of them.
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

#include <QString>
#include <QTranslator>

#include <clocale>
#include <cstdlib>
#include <gtest/gtest.h>

// The address sanitizer's options of every test binary, read before the ASAN_OPTIONS variable (which
// may add to them). The leak checker's own record of the thread-local blocks of libraries loaded at
// run time guesses a block's extent from the 16 bytes before it when the block starts 16 bytes past
// a page boundary; on the sanitizer's heap those bytes are an allocation header, and the check at
// exit then crashes on the address it read ("Tracer caught signal 11"). Without that record the
// blocks are still scanned: they are heap allocations that glibc's table of them keeps reachable.
extern "C" __attribute__((used, visibility("default"))) const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    TestApplication app(argc, argv);
    // Qt adopts the user's locale at start; file formats need the C locale for numbers.
    std::setlocale(LC_NUMERIC, "C");
    QTranslator english;
#ifdef MAREVO_BUILD_DIR
    if (english.load(QStringLiteral(MAREVO_BUILD_DIR "/MarevoENU.qm")))
        TestApplication::installTranslator(&english);
#endif
    const int result = RUN_ALL_TESTS();
    return marevo_test::ThreadCheckFailed() ? 1 : result;
}
