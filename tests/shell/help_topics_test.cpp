/*
 * Checks the help lookups, which turn a topic number and a language into a file, caption or
 * folder, and the text search behind Find. The lookups run on a temporary folder, since a
 * translated page is chosen only when its file is there. The search keeps its place in a
 * SearchState handed back in on the next call.
 */
#include "app/help_topics.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

TEST(HelpTopics, FilesCaptionsAndTranslations) {
    testsupport::TempDir dir;
    const QString folder = dir.path() + "/";
    ASSERT_TRUE(QDir(folder).mkpath("de"));
    // Left empty: the lookup is expected to go by the file's presence, not its content.
    QFile de(folder + "de/marevo_help_de.html");
    ASSERT_TRUE(de.open(QIODevice::WriteOnly));
    de.close();

    EXPECT_EQ(help::ResolveTopicFile(folder, 1, 0x407), folder + "de/marevo_help_de.html");
    // The English page was never created here, so its path comes back without a check that it
    // exists.
    EXPECT_EQ(help::ResolveTopicFile(folder, 1, 0x409), folder + "marevo_help.html");
    // German without de/GS_guide_de.pdf: the built-in guide.
    EXPECT_EQ(help::ResolveTopicFile(folder, 12, 0x407), folder + "GS_guide.pdf");
    EXPECT_EQ(help::ResolveTopicFile(folder, 2, 0x407), "");
    EXPECT_EQ(help::TranslationFolder(0x40A), "sp");
    EXPECT_EQ(help::TranslationFolder(0x807), "");
    EXPECT_EQ(help::TopicCaption(12), "Getting Started");
    EXPECT_EQ(help::TopicCaption(11), "Boat Tutorial");
    EXPECT_EQ(help::TopicCaption(3), "");
    EXPECT_TRUE(help::IsPdfTopic(15));
    EXPECT_FALSE(help::IsPdfTopic(5));
    EXPECT_TRUE(help::TopicDisablesFind(20));
}

TEST(HelpSearch, FindNextWrapsAndAMissingTextIsReportedOnce) {
    const QString page = "Depth chart. The DEPTH scale. depth";
    help::SearchState state;
    EXPECT_EQ(help::FindText(page, "depth", state).position, 0);
    EXPECT_EQ(help::FindText(page, "depth", state).position, 17);
    EXPECT_EQ(help::FindText(page, "depth", state).position, 30);
    EXPECT_EQ(help::FindText(page, "depth", state).position, 0);  // wrapped
    EXPECT_EQ(help::FindText(page, "scale", state).position, 23); // a new text starts over

    const help::FindResult missing = help::FindText(page, "contour", state);
    EXPECT_EQ(missing.position, -1);
    EXPECT_TRUE(missing.showNotFound);

    // Hits may overlap: after the one at 0 the search goes on from 1, not from 2.
    EXPECT_EQ(help::FindAll("aaa", "aa"), (std::vector<int>{0, 1}));
    EXPECT_EQ(help::FindAll(page, "DePtH"), (std::vector<int>{0, 17, 30}));
    EXPECT_TRUE(help::FindAll(page, "").empty());
    EXPECT_EQ(help::NotFoundMessage("x"), "Cannot find the string: 'x'");
}
