/*
 * Checks the rules for the main window's toolbar buttons, tab modes and colour looks as plain
 * function calls, with no window opened. The toolbar checks cut the expected button lists by
 * position out of the one Standard list. The tab checks first turn the activation of a window into
 * a requested mode, where a negative value asks for nothing, then hand that request and the
 * current mode to DecideTabMode and carry its result on to the next step.
 */
#include "app/frame_layout.h"

#include <gtest/gtest.h>

using namespace frame;

namespace {
std::vector<int> Slice(int from, int to) { // [from, to) of the Standard list
    const std::vector<int>& all = StandardToolbarButtons();
    return std::vector<int>(all.begin() + from, all.begin() + to);
}
} // namespace

TEST(ToolbarModes, EachModeLeavesItsArrangement) {
    const std::vector<int>& all = StandardToolbarButtons();
    // The slices below count on this layout: 40 main buttons, then 7 for help (positions 40 to 46)
    // and 22 for the sonar lab (47 to 68).
    ASSERT_EQ(all.size(), 40u + kHelpButtons + kSonarLabButtons);

    std::vector<int> chart = Slice(0, 40);
    chart.erase(chart.begin() + 31);
    EXPECT_EQ(ToolbarButtonsForMode(kToolbarChart, all), chart);
    EXPECT_EQ(all[31], ID_LEAVE_FULL_SCREEN);

    // Positions 2 to 15 make 14 buttons; index 6 of the slice is 2 + 6 = 8 in the full list, and
    // 13 remain.
    std::vector<int> edit = Slice(2, 16);
    edit.erase(edit.begin() + 6); // position 8
    EXPECT_EQ(ToolbarButtonsForMode(kToolbarEdit, all), edit);

    const std::vector<int> help = ToolbarButtonsForMode(kToolbarHelp, all);
    EXPECT_EQ(help, Slice(40, 47));
    EXPECT_NE(std::find(help.begin(), help.end(), int(ID_FIND_BUTTON)), help.end());

    EXPECT_EQ(ToolbarButtonsForMode(kToolbarSonarLab, all), Slice(47, 69));
    // A short list keeps all its buttons in the sonar-lab arrangement.
    EXPECT_EQ(ToolbarButtonsForMode(kToolbarSonarLab, Slice(0, 22)), Slice(0, 22));
}

TEST(TabModes, ChartAndHelpWindowsWalkThroughTheModes) {
    int mode = kTabsOff, wanted = 0;
    auto request = [&](int kind, int secondary) {
        const int r = ActivationTabRequest(kind, true, secondary, &wanted);
        if (r >= 0) mode = DecideTabMode(mode, r, true, secondary).mode;
    };
    request(kToolbarChart, 0);
    EXPECT_EQ(mode, kTabsOff);
    // Before the first help window opens beside the chart's: mode 10, no close button.
    const TabModeChange before = DecideTabMode(mode, kTabsBeforeSecond, true, 0);
    EXPECT_EQ(before.mode, kTabsBeforeSecond);
    EXPECT_TRUE(before.tabbed);
    EXPECT_FALSE(before.activeCloseButton);
    mode = before.mode;
    // Two windows, the chart's and a help window: two tabs.
    const int r = ActivationTabRequest(kToolbarHelp, true, 1, &wanted);
    ASSERT_EQ(r, kTabsOther);
    const TabModeChange two = DecideTabMode(mode, r, true, 1);
    EXPECT_EQ(two.mode, kTabsOther);
    EXPECT_TRUE(two.tabbed);
    EXPECT_TRUE(two.activeCloseButton);
    mode = two.mode;
    request(kToolbarChart, 1);
    EXPECT_EQ(mode, kTabsChart);
    request(kToolbarHelp, 2);
    EXPECT_EQ(mode, kTabsOther);
    request(kToolbarChart, 2);
    EXPECT_EQ(mode, kTabsChart);
    EXPECT_TRUE(DecideTabMode(kTabsChart, kTabsOther, true, 2).activeCloseButton);
    EXPECT_FALSE(DecideTabMode(kTabsOther, kTabsOther, true, 2).changed);
    // The chart's window alone: no tabs, maximised.
    const TabModeChange alone = DecideTabMode(kTabsChart, kTabsOff, true, 0);
    EXPECT_EQ(alone.mode, kTabsOff);
    EXPECT_FALSE(alone.tabbed);
    EXPECT_TRUE(alone.maximizeActive);
    // With false as the third argument the tabs go off, even when kTabsChart is requested; an
    // activation then requests nothing (-1).
    EXPECT_EQ(DecideTabMode(kTabsOther, kTabsChart, false, 3).mode, kTabsOff);
    EXPECT_EQ(ActivationTabRequest(kToolbarHelp, false, 3, &wanted), -1);
}

TEST(Looks, TableColoursAndMenu) {
    ASSERT_NE(FindLook(216), nullptr);
    EXPECT_EQ(BgrToRgb(FindLook(216)->panel), 0x535353u);
    // The grey above reads the same in either byte order; here a stored 0xEBDBBF must come out as
    // 0xBFDBEB.
    EXPECT_EQ(BgrToRgb(FindLook(215)->panel), 0xBFDBEBu);
    EXPECT_EQ(BgrToRgb(FindLook(215)->text), 0x15428Bu);
    EXPECT_FALSE(FindLook(212)->changesColours);
    EXPECT_EQ(FindLook(204), nullptr);
    EXPECT_EQ(MenuLooks().size(), 11u);
}
