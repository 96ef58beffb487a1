// What leaves a sonar-lab window: the printed page fitted by a whole factor, the screenshot and
// the clipboard at the client size, a screenshot that cannot be written, and Save As, which
// copies the channel file and leaves the original as it was.
#include "sonar_lab_view_fixture.h"

#include <QImageReader>
#include <QPainter>

namespace {

using SonarLabOutputTest = SonarLabViewTest;

//! The bounding box of the white pixels of `page` (the client image on a grey page).
QRect WhiteBox(const QImage& page) {
    int left = page.width(), right = -1, top = page.height(), bottom = -1;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb c = page.pixel(x, y);
            if (qRed(c) < 240 || qGreen(c) < 240 || qBlue(c) < 240) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    return right < left ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

TEST_F(SonarLabOutputTest, ThePrintedPageHoldsTheClientImageEnlargedByWholeFactorAndCentred) {
    struct Case {
        int cx, cy, pw, ph; //!< client and page sizes
    };
    const Case cases[] = {
        {100, 70, 700, 560},  // width decides: 6
        {200, 100, 400, 900}, // 1
        {50, 40, 1400, 420},  // height decides: 9
        {500, 400, 300, 300}, // larger than the page: at least 1, cut at the page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cx << "x" << c.cy << " on " << c.pw << "x" << c.ph);
        Window w = Open(WriteChannel("R1/B001.SON", Pings(30)), 50, c.cx, c.cy);
        const int m = 2 * (std::min(c.pw, c.ph) / 14);
        const double ratio = std::max(double(c.cy) / (c.ph - m), double(c.cx) / (c.pw - m));
        const int g = std::max(1, static_cast<int>(1.0 / ratio));
        const render::PagePlacement p = w.view->PrintPlacement(c.pw, c.ph);
        EXPECT_EQ(p.factor, g);
        EXPECT_EQ(p.width, g * c.cx);
        EXPECT_EQ(p.height, g * c.cy);
        EXPECT_EQ(p.x, c.pw / 2 - g * (c.cx / 2));
        EXPECT_EQ(p.y, c.ph / 2 - g * (c.cy / 2));

        QImage page(c.pw, c.ph, QImage::Format_RGB32);
        page.fill(qRgb(90, 90, 90));
        {
            QPainter painter(&page);
            w.view->OnPrint(painter, c.pw, c.ph);
        }
        const QRect expected = QRect(p.x, p.y, p.width, p.height).intersected(page.rect());
        EXPECT_EQ(WhiteBox(page), expected);
    }
    // The print commands go to the services' printer in their modes.
    Window w = Open(WriteChannel("R1/B001.SON", Pings(30)), 50, 120, 90);
    w.services->m_printPageSize = {600, 800};
    w.view->OnFilePrint(ViewServices::PrintMode::Quick);
    ASSERT_EQ(w.services->m_printModes.size(), 1u);
    EXPECT_EQ(w.services->m_printModes[0], ViewServices::PrintMode::Quick);
    EXPECT_EQ(w.services->m_printedPage.size(), QSize(600, 800));
}

TEST_F(SonarLabOutputTest, ScreenshotAndClipboardImagesHaveTheClientSize) {
    Window w = Open(WriteChannel("R1/B001.SON", Pings(30)), 50, 333, 211);
    w.view->OnCommand(580);
    EXPECT_EQ(w.services->m_clipboardImage.size(), QSize(333, 211));

    const QString png = m_dir.file("shot.png");
    w.services->m_prompts.QueuePath(png);
    w.services->m_prompts.QueueFilterIndex(2);
    w.view->OnCommand(579);
    QImageReader reader(png);
    EXPECT_EQ(reader.format(), "png");
    EXPECT_EQ(reader.size(), QSize(333, 211));
    EXPECT_EQ(ReadSetting("ScreenImgType"), 2);
    EXPECT_EQ(w.services->m_prompts.ChooserTitles().last(), "Enter image filename");

    // A name without extension takes the chosen type's.
    w.services->m_prompts.QueuePath(m_dir.file("plain"));
    w.services->m_prompts.QueueFilterIndex(1);
    w.view->OnCommand(579);
    EXPECT_EQ(QImageReader(m_dir.file("plain.bmp")).size(), QSize(333, 211));
    EXPECT_TRUE(w.services->m_prompts.Messages().empty());
}

TEST_F(SonarLabOutputTest, AScreenshotThatCannotBeWrittenIsReportedWithItsPath) {
    Window w = Open(WriteChannel("R1/B001.SON", Pings(30)), 50, 80, 60);
    const QString path = m_dir.file("no/such/folder/shot.png");
    w.services->m_prompts.QueuePath(path);
    w.view->OnCommand(579);
    ASSERT_EQ(w.services->m_prompts.Messages().size(), 1u);
    EXPECT_TRUE(w.services->m_prompts.Messages()[0].text.contains(path));
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(SonarLabOutputTest, SaveAsCopiesTheChannelFileAndLeavesTheOriginalByteForByte) {
    const QString path = WriteChannel("R1/B001.SON", Pings(40));
    const QByteArray original = ReadAll(path);
    Window w = Open(path, 30);
    w.view->OnCommand(741); // Refine All
    const std::vector<double> refined = Depths(w.view->m_lab);
    int titles = 0;
    w.view->m_titleChanged = [&] { ++titles; };

    // Its own path is refused: nothing written, nothing switched.
    w.services->m_prompts.QueuePath(path);
    w.view->OnCommand(57604);
    ASSERT_EQ(w.services->m_prompts.Messages().size(), 1u);
    EXPECT_TRUE(w.services->m_prompts.Messages()[0].text.contains(path));
    EXPECT_EQ(ReadAll(path), original);
    EXPECT_EQ(titles, 0);

    const QString copy = m_dir.file("R9/B001.SON");
    QDir().mkpath(QFileInfo(copy).path());
    w.services->m_prompts.QueuePath(copy);
    w.view->OnCommand(57604);
    EXPECT_EQ(ReadAll(path), original);
    const QByteArray copied = ReadAll(copy);
    ASSERT_EQ(copied.size(), original.size());
    EXPECT_NE(copied, original);
    // The copy differs only in the pings' last 12 bytes, which hold the depth line now.
    std::vector<bool> trailer(size_t(original.size()), false);
    qint64 end = 0;
    for (int i = 0; i < w.view->m_lab.m_pingCount; ++i) {
        end += 67 + w.view->m_lab.m_pings[i].attr;
        for (qint64 k = end - 12; k < end; ++k) trailer[size_t(k)] = true;
    }
    for (qsizetype k = 0; k < original.size(); ++k) {
        if (!trailer[size_t(k)]) {
            ASSERT_EQ(copied[k], original[k]) << k;
        }
    }

    // The window goes on with the copy.
    EXPECT_EQ(w.view->m_lab.m_path, copy);
    EXPECT_EQ(w.doc->GetPathName(), copy);
    EXPECT_EQ(w.doc->GetTitle(), "Sonar: R9/B001.SON");
    EXPECT_EQ(titles, 1);
    EXPECT_FALSE(w.doc->IsModified());
    EXPECT_FALSE(w.view->QueryCommand(731).enabled);
    Window reopened = Open(copy, 30);
    ASSERT_EQ(reopened.view->m_lab.m_pingCount, w.view->m_lab.m_pingCount);
    for (size_t i = 0; i < refined.size(); ++i)
        EXPECT_FLOAT_EQ(float(Depths(reopened.view->m_lab)[i]), float(refined[i])) << i;
    // Tools read the copy from now on: another refine and Save write into it, not the original.
    w.view->OnCommand(743);
    w.view->OnCommand(731);
    EXPECT_EQ(ReadAll(path), original);
    EXPECT_NE(ReadAll(copy), copied);
}

// A name typed without an extension is saved as a channel file, whichever way the window saves
// under a new name: its Save As, and the document's own chooser (which a save runs when the
// channel file cannot be written in place). A name another window holds is refused there,
// naming that window, and nothing is written.
TEST_F(SonarLabOutputTest, SaveAsUnderANewNameWritesAChannelFile) {
    enum Route { kSaveAs, kDocumentChooser };
    for (const Route route : {kSaveAs, kDocumentChooser}) {
        SCOPED_TRACE(int(route));
        const QString folder = QStringLiteral("R%1/").arg(int(route));
        const QString path = WriteChannel(folder + QStringLiteral("B001.SON"), Pings(40));
        const QByteArray original = ReadAll(path);
        Window w = Open(path, 30);
        w.view->OnCommand(741); // Refine All
        const QString held = m_dir.file(folder + QStringLiteral("held.SON"));
        w.doc->SetFileHolder([&](const QString& chosen) {
            return chosen == held ? QStringLiteral("Sonar: R/held.SON") : QString();
        });
        const auto save = [&](const QString& name) {
            w.services->m_prompts.QueuePath(m_dir.file(folder + name));
            if (route == kSaveAs)
                w.view->OnCommand(57604);
            else
                w.doc->DoSave(QString());
        };

        save(QStringLiteral("held"));
        ASSERT_EQ(w.services->m_prompts.Messages().size(), 1u);
        EXPECT_TRUE(w.services->m_prompts.Messages()[0].text.startsWith(
            held + " is open in the window \"Sonar: R/held.SON\""));
        EXPECT_FALSE(QFileInfo::exists(held));

        save(QStringLiteral("copy"));
        const QString copy = m_dir.file(folder + QStringLiteral("copy.SON"));
        EXPECT_FALSE(QFileInfo::exists(m_dir.file(folder + QStringLiteral("copy"))));
        EXPECT_EQ(ReadAll(copy).size(), original.size());
        EXPECT_EQ(w.doc->GetPathName(), copy);
        EXPECT_EQ(w.view->m_lab.m_path, copy);
        EXPECT_EQ(ReadAll(path), original);
    }
}

// Save As writes a channel file whatever extension is typed: a chart's `.mvd` gets the channel
// extension added, and a channel extension in other letters is kept as typed. The document's own
// chooser (a channel file that cannot be written in place) names the file the same way.
TEST_F(SonarLabOutputTest, SaveAsTakesTheChannelExtension) {
    struct Case {
        const char* typed;
        const char* written;
    };
    const Case cases[] = {{"copy.mvd", "copy.mvd.SON"}, {"lower.son", "lower.son"},
                          {"bare", "bare.SON"}};
    for (const bool documentChooser : {false, true})
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        SCOPED_TRACE(documentChooser ? "document chooser" : "Save As");
        const QString path = WriteChannel(QStringLiteral("R1/B001.SON"), Pings(30));
        Window w = Open(path, 30);
        w.view->OnCommand(741);
        w.services->m_prompts.QueuePath(m_dir.file(QStringLiteral("R5/") + c.typed));
        QDir().mkpath(m_dir.file(QStringLiteral("R5")));
        if (documentChooser)
            w.doc->DoSave(QString());
        else
            w.view->OnCommand(57604);
        const QString written = m_dir.file(QStringLiteral("R5/") + c.written);
        EXPECT_EQ(ReadAll(written).size(), ReadAll(path).size());
        EXPECT_EQ(w.doc->GetPathName(), written);
        if (QString::fromLatin1(c.typed) != QString::fromLatin1(c.written)) {
            EXPECT_FALSE(QFileInfo::exists(m_dir.file(QStringLiteral("R5/") + c.typed)));
        }
        QFile::remove(written);
    }
}

} // namespace
