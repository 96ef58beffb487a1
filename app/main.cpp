// Marevo's entry point: the Qt application, then the application object's start-up.
#include "app/kelvor_app.h"
#include "layers/bvud_wait_dialog.h"
#include "platform/numbers.h"
#include "platform/qt_prompts.h"
#include "platform/qt_window_titles.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Orvantis Inc");
    QApplication::setApplicationName("Marevo");
    QApplication::setDesktopFileName("marevo");
    // Qt adopts the user's locale at start; every file format reads and writes numbers in the C locale.
    platform::RestoreCNumericLocale();
    platform::QtPrompts::Install();
    InstallBvudWaitWindow();
    platform::InstallWindowTitleFit();

    QStringList args = QApplication::arguments();
    args.removeFirst();
    CKelvorPCApp& marevo = theApp();
    if (!marevo.InitInstance(args)) return marevo.ExitInstance(1);
    const int code = app.exec();
    return marevo.ExitInstance(code);
}
