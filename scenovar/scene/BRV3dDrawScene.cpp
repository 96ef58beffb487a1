// Frame drawing and read-back.
#include "scenovar/scene/scenovar.h"

// Stand-ins until frames are drawn: nothing is drawn and nothing is read back.
extern "C" {

SCENOVAR_API int BRV3dlibDrawScene(void*) {
    return 0;
}
SCENOVAR_API int BRV3dlibDrawScene2Buf(void*, void*) {
    return 0;
}
SCENOVAR_API int BRV3dlibGetSLFromScene(void*) {
    return 0;
}

} // extern "C"
