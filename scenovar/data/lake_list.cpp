// Lake information lists built from the lake lists of the registered sources.
#include "scenovar/scene/scenovar.h"

// Stand-ins until the lake list is built: no source is registered, so every list is empty.
extern "C" {

SCENOVAR_API void* BRV3dlibInitLakeInfo(int, int, BRVLLPoint*, int) {
    return nullptr;
}
SCENOVAR_API int BRV3dlibLakeInfoCount(void*) {
    return 0;
}
SCENOVAR_API int BRV3dlibGetLakeInfo(void*, int, char*, char*, char*, char*, char*, BRVLLBounds*,
                                     BRVLLPoint*, float*, int*, int*, int*, int*) {
    return 0;
}

} // extern "C"
