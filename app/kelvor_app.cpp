#include "app/kelvor_app.h"

CKelvorPCApp& theApp() {
    static CKelvorPCApp app;
    return app;
}
