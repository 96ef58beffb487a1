// The autopilot family through the library's C interface: without an autopilot state every
// export answers with nothing, and handing a state in or out never touches a missing one.
#include "scenovar/scene/scenovar.h"

#include <gtest/gtest.h>

namespace {

// Takes one scene that has no autopilot state through the family and checks the empty answers.
// Enabling and requesting give 0, tracks and states give null, and the clearing calls only have to
// return. The same scene serves all these calls; refusals of a null scene follow, and the deletion
// at the end must still report 0.
TEST(AutopilotInterface, WithoutAStateEverythingIsEmpty) {
    void* scene = BRV3dlibCreateScene(4);
    ASSERT_NE(scene, nullptr);
    const ISR_RGBQUAD colour{1, 2, 3, 0};
    ISR_RGBQUAD colours[2] = {colour, colour};
    EXPECT_EQ(BRV3dlibNavorinEnableSelectionImage(scene, colours, 2, 1), 0);
    EXPECT_EQ(BRV3dlibNavorinEnableSelectedContourHighlight(scene, colour, 2), 0);
    EXPECT_EQ(BRV3dlibNavorinEnableTrackDisplay(scene, colour, 2), 0);
    // The type makes no difference while there is no state: each of 0 to 8 is refused.
    for (int type = 0; type <= 8; ++type)
        EXPECT_EQ(BRV3dlibNavorinRequestTrack(scene, type, 45, 10, 0, 0, 2, 3, 1, 1), 0) << type;
    // Starts at -1 so that the 0 afterwards proves the call wrote the count along with returning
    // null.
    int count = -1;
    EXPECT_EQ(BRV3dlibGetISRTrack(scene, &count), nullptr);
    EXPECT_EQ(count, 0);
    count = -1;
    EXPECT_EQ(BRV3dlibGetISRTrackDepths(scene, &count), nullptr);
    EXPECT_EQ(count, 0);
    for (int line : {0, 1, 2}) {
        count = -1;
        EXPECT_EQ(BRV3dlibGetISRSelectionTrack(scene, line, &count), nullptr);
        EXPECT_EQ(count, 0);
    }
    count = -1;
    EXPECT_EQ(BRV3dlibGetISRSelectedContourTrack(scene, &count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(BRV3dlibIsISRTrackContinuous(scene), 0);
    EXPECT_EQ(BRV3dlibBRVGetSceneNavorin(scene), nullptr);
    EXPECT_EQ(BRV3dlibBRVCloneSceneNavorin(scene), nullptr);
    EXPECT_EQ(BRV3dlibCloneNavorin(nullptr), nullptr);
    BRV3dlibClearISRSelectionContours(scene);
    BRV3dlibClearSceneNavorin(scene);
    BRV3dlibNavorinClear(nullptr);
    // Null scenes are refused.
    EXPECT_EQ(BRV3dlibNavorinRequestTrack(nullptr, 1, 0, 0, 0, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(BRV3dlibNavorinInit_legacy(nullptr, 0, 0, 12, 10, 5, nullptr, nullptr, nullptr,
                                         nullptr, nullptr),
              nullptr);
    // Marker values: a refused call has to leave the caller's label and depth as they were, not
    // clear them.
    char label[32] = "unchanged";
    int depth = -7, b[2] = {-7, -7}, d[2] = {-7, -7}, t[2] = {-7, -7};
    EXPECT_EQ(BRV3dlibNavorinInit(nullptr, 45, 10, 12, 10, 5, label, &depth, b, d, t), 0);
    EXPECT_STREQ(label, "unchanged");
    EXPECT_EQ(depth, -7);
    EXPECT_EQ(BRV3dlibDeleteScene(scene), 0);
}

} // namespace
