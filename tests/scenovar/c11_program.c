/* The library's header and results as a C11 program sees them. */
#include "scenovar/scene/scenovar.h"

#include <stdio.h>

/* Compiles the library's header as C and calls it, so a header that only C++ accepts, or structs
   that do not pass by value, would show here. check counts failures and carries on, and main turns
   the count into the exit code. */
static int failures = 0;

static void check(int ok, const char* what) {
    if (!ok) {
        fprintf(stderr, "failed: %s\n", what);
        ++failures;
    }
}

int main(void) {
    /* 3 is the answer for a missing scene, 0 for a live one, as the last check shows. */
    check(BRV3dlibDeleteScene(NULL) == 3, "DeleteScene(NULL) is 3");
    check(BRV3dlibSceneWidth(NULL) == 0, "SceneWidth(NULL) is 0");
    check(BRV3dlibGetScale(NULL) == 0.0f, "GetScale(NULL) is 0.0");
    check(sizeof(BRVLLEPoint) == 32, "BRVLLEPoint is 32 bytes");

    void* scene = BRV3dlibCreateScene(0);
    check(scene != NULL, "a 2D scene is created");
    check(BRV3dlibSetSceneHeightWidth(scene, 320, 240) == 1, "viewport set");
    check(BRV3dlibSceneWidth(scene) == 320 && BRV3dlibSceneHeight(scene) == 240, "viewport kept");
    CLR blue = {0.0f, 0.0f, 1.0f};
    check(BRV3dlibSetBackgroundColor(scene, blue) == 1, "background by value");
    BRVIPoint centre = {160, 120};
    BRVIPoint base = BRV3dlibScreenToBase(scene, centre);
    check(base.x == 160 && base.y == 120, "struct results by value (identity before a view)");
    dvec2 a = {0.0, 0.0}, b = {3.0, 4.0};
    /* The 3-4-5 triangle: sqrt(9 + 16) is exactly 5, so == needs no tolerance. */
    check(BRV3dlibdistpd(&a, &b) == 5.0, "distpd");
    check(BRV3dlibDeleteScene(scene) == 0, "DeleteScene of a live scene is 0");

    if (failures == 0) printf("all C11 checks passed\n");
    return failures == 0 ? 0 : 1;
}
