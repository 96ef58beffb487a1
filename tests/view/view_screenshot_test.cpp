// Save Screenshot of the chart view: the chooser's filter and stored type, the picture at the
// client area's size in every offered format, Cancel, and failed saves reported with no file.
#include "chart_view_fixture.h"
#include "view/view_commands.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

namespace {

class ViewScreenshotTest : public ChartViewTest {
protected:
    void SetUp() override {
        ChartViewTest::SetUp();
        WriteSetting("InternalMapSizeCBox", 0); // N = 561
        m_view = MakeView();
        m_view->m_originValid = 1;
        m_view->m_origin = CKvrData();
        m_view->m_currentPos = CKvrData();
        m_view->InitDrawingSurfaces();
        m_view->OnSize(0, 1024, 700);
    }
    void TearDown() override {
        m_view.reset();
        ChartViewTest::TearDown();
    }
    //! Runs the command with the chooser answering `path` and `filter`.
    void Save(const QString& path, int filter) {
        m_services->m_prompts.QueuePath(path);
        m_services->m_prompts.QueueFilterIndex(filter);
        ASSERT_TRUE(m_view->OnCommand(579));
    }
    std::unique_ptr<CKelvorPCView> m_view;
};

} // namespace

TEST_F(ViewScreenshotTest, EveryTypeAtTheClientSize) {
    const QString identify = QStandardPaths::findExecutable(QStringLiteral("identify"));
    const struct {
        int filter;
        const char* name;
    } cases[] = {{1, "shot.bmp"}, {2, "shot.png"}, {3, "shot.jpg"}, {4, "shot.gif"}, {2, "plain"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Save(m_dir.file(QString::fromLatin1(c.name)), c.filter);
        EXPECT_EQ(ReadSetting("ScreenImgType"), c.filter);
        // A name without an extension takes the chosen type's.
        const QString path = m_dir.file(QString::fromLatin1(c.name)) +
                             (QString::fromLatin1(c.name).contains(QLatin1Char('.'))
                                  ? QString()
                                  : QStringLiteral(".png"));
        const QImage image(path);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(1024, 700));
        if (!identify.isEmpty()) {
            QProcess p;
            p.start(identify, {QStringLiteral("-format"), QStringLiteral("%w %h"), path});
            ASSERT_TRUE(p.waitForFinished(30000));
            EXPECT_EQ(QString::fromLatin1(p.readAllStandardOutput()).trimmed(), "1024 700");
        }
    }
    // The picture is the chart as drawn now.
    const QImage png(m_dir.file(QStringLiteral("shot.png")));
    EXPECT_EQ(png.pixel(10, 10), m_view->m_frameImage.pixel(10, 10));
    EXPECT_TRUE(m_services->m_prompts.Messages().empty());
}

TEST_F(ViewScreenshotTest, ChooserOpensOnPngAndCancelChangesNothing) {
    m_services->m_prompts.QueuePath(QString()); // Cancel
    ASSERT_TRUE(m_view->OnCommand(579));
    ASSERT_EQ(m_services->m_prompts.FilterIndexesShown().size(), 1u);
    EXPECT_EQ(m_services->m_prompts.FilterIndexesShown()[0], 2);
    EXPECT_EQ(ReadSetting("ScreenImgType"), -12345);
    EXPECT_EQ(m_services->m_prompts.ChooserTitles().value(0), "Enter image filename");
    EXPECT_TRUE(QDir(m_dir.path()).entryList({QStringLiteral("*.*")}, QDir::Files).filter(
                                     QStringLiteral("shot")).isEmpty());
}

TEST_F(ViewScreenshotTest, AFailedSaveIsReportedWithItsPath) {
    // An extension of no type offered gets the chosen type's: it is written, not refused.
    const QString unknown = m_dir.file(QStringLiteral("shot.xyz"));
    Save(unknown, 2);
    EXPECT_FALSE(QFile::exists(unknown));
    EXPECT_FALSE(QImage(unknown + QStringLiteral(".png")).isNull());
    const QString noFolder = m_dir.file(QStringLiteral("missing/shot.png"));
    Save(noFolder, 2);
    EXPECT_FALSE(QFile::exists(noFolder));
    const auto& shown = m_services->m_prompts.Messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.contains(noFolder));
}
