// Marevo's entry point.
#include <QApplication>
#include <QMainWindow>
#include "platform/numbers.h"
#include "platform/qt_prompts.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Orvantis Inc");
    QApplication::setApplicationName("Marevo");
    // Qt adopts the user's locale at start; every file format reads and writes numbers in the C locale.
    platform::RestoreCNumericLocale();
    platform::QtPrompts::Install();

    QMainWindow frame;
    frame.setWindowTitle("Marevo");
    frame.resize(1024, 768);
    frame.show();
    return app.exec();
}
