// What the tests make stays in their temporary folders: the source tree's root holds the
// project's own files only, never pictures a test saved where it was started.
#include <QDir>
#include <QStringList>
#include <gtest/gtest.h>

TEST(SourceTree, ItsRootHoldsNoPictureATestSaved) {
    const QDir root(QStringLiteral(MAREVO_SOURCE_DIR));
    ASSERT_TRUE(root.exists(QStringLiteral("CMakeLists.txt"))) << root.path().toStdString();
    const QStringList pictures = root.entryList(
        {QStringLiteral("*.png"), QStringLiteral("*.bmp"), QStringLiteral("*.jpg")}, QDir::Files);
    EXPECT_TRUE(pictures.isEmpty()) << pictures.join(QStringLiteral(", ")).toStdString();
}
