// The start page: the photograph's cut and fade, when panels show, the column layout, the
// connected page, the data-source button, the indexed files under the pointer, and the sprite
// sheets' alpha.
#include "app/cfi_file_info.h"
#include "layers/bkg_map.h"
#include "platform/dc.h"
#include "render/start_page.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

uint32_t StartPagePixel(const QImage& image, int x, int y) {
    return reinterpret_cast<const uint32_t*>(image.constScanLine(y))[x];
}

QImage StartPageWhite(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(0xFFFFFFFFu);
    return image;
}

//! 200 x 100: red, green in the top half's quarters, blue, yellow below.
QImage Quarters() {
    QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            const int q = (x * 4 / 200) + (y < 50 ? 0 : 4);
            static const uint32_t kColours[8] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu,
                                                 0xFFFFFF00u, 0xFF808080u, 0xFF000000u,
                                                 0xFF00FFFFu, 0xFFFF00FFu};
            reinterpret_cast<uint32_t*>(image.scanLine(y))[x] = kColours[q];
        }
    return image;
}

class StartPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_font.CreateFont(20, 0, 0, FW_BOLD, QStringLiteral("Arial"));
        m_buttons = startpage::LoadAlphaSprites(1);
        m_disconnect = startpage::LoadAlphaSprites(0);
        m_in.startupDone = true;
        m_in.fade = 180;
        m_in.font = &m_font;
        m_in.picture = &m_picture;
        m_in.buttons = &m_buttons;
        m_in.disconnect = &m_disconnect;
        m_in.bkg = &m_bkg;
        m_in.bkgMapArea.lat = 58.1;
        m_in.bkgMapArea.lon = 11.9;
        m_in.bkgMapArea.aux1 = 20.0;
        m_in.files = &m_files;
    }
    startpage::PageOutput Draw(int cw, int ch, QImage* into = nullptr) {
        QImage image = StartPageWhite(cw, ch);
        CDC dc(image);
        startpage::PageOutput out;
        startpage::DrawPage(dc, cw, ch, m_in, out);
        if (into) *into = image;
        return out;
    }
    //! Appends an indexed file.
    void AddFile(const char* path, double north, double west, double south, double east,
                 int records = 10) {
        CCFIFileInfo f;
        f.m_northWest.lat = north;
        f.m_northWest.lon = west;
        f.m_southEast.lat = south;
        f.m_southEast.lon = east;
        f.m_recordCount = records;
        f.m_path = QString::fromLatin1(path);
        m_files.Add(f);
    }

    CFont m_font;
    QImage m_picture = Quarters();
    QImage m_buttons, m_disconnect;
    CBkgMap m_bkg;
    CCFIFileInfoArray m_files;
    startpage::PageInput m_in;
};

} // namespace

TEST(StartPagePieces, PictureCutKeepsTheClientsAspect) {
    struct Case {
        int pw, ph, cw, ch;
        IntRect want;
    };
    const Case cases[] = {
        {200, 100, 100, 100, {50, 0, 150, 100}}, // wide picture: a centred column band
        {100, 200, 100, 100, {0, 50, 100, 150}}, // tall picture: a centred row band
        {640, 400, 1280, 800, {0, 0, 640, 400}}, // same aspect: the whole picture
        {640, 400, 1000, 300, {0, 104, 640, 296}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(startpage::PictureSource(c.pw, c.ph, c.cw, c.ch), c.want) << c.cw << "x" << c.ch;
    EXPECT_TRUE(startpage::PictureSource(0, 10, 10, 10).IsEmpty());
}

TEST(StartPagePieces, ColumnsFollowTheLanguageAndTheWidth) {
    struct Case {
        int cw;
        bool german;
        int margin, width, rightX;
        bool rightShown;
    };
    const Case cases[] = {
        {800, false, 4, 116, 688, true},
        {800, true, 15, 138, 677, true},
        {233, false, 4, 116, 121, true},
        {232, false, 4, 116, 232, false}, // not wider than two columns: no right column
        {276, true, 15, 138, 276, false},
    };
    for (const Case& c : cases) {
        const startpage::Columns col = startpage::LayoutColumns(c.cw, c.german);
        EXPECT_EQ(col.margin, c.margin);
        EXPECT_EQ(col.width, c.width);
        EXPECT_EQ(col.rightX, c.rightX) << c.cw;
        EXPECT_EQ(col.rightShown, c.rightShown);
    }
}

TEST_F(StartPageTest, SmallWindowShowsTheFadedPictureOnly) {
    QImage page;
    EXPECT_EQ(Draw(100, 100, &page).page, -1);
    QImage expected = StartPageWhite(100, 100);
    CDC dc(expected);
    startpage::DrawPicture(dc, m_picture, 100, 100, 180);
    EXPECT_EQ(page, expected);
    EXPECT_NE(StartPagePixel(page, 10, 10), 0xFFFFFFFFu);

    // A window of 32 pixels or less stays white.
    EXPECT_EQ(Draw(300, 32, &page).page, -1);
    EXPECT_EQ(page, StartPageWhite(300, 32));
}

TEST_F(StartPageTest, FadeZeroIsThePurePictureAndPanelsWaitForTheFade) {
    m_in.fade = 0;
    m_in.startupDone = false;
    QImage page;
    EXPECT_EQ(Draw(100, 100, &page).page, -1);
    // The middle half of the picture, pixel for pixel.
    EXPECT_EQ(StartPagePixel(page, 10, 10), 0xFF00FF00u); // picture (60, 10)
    EXPECT_EQ(StartPagePixel(page, 90, 10), 0xFF0000FFu); // picture (140, 10)
    EXPECT_EQ(StartPagePixel(page, 10, 90), 0xFF000000u); // picture (60, 90)
    EXPECT_EQ(StartPagePixel(page, 90, 90), 0xFF00FFFFu); // picture (140, 90)

    m_in.startupDone = true;
    m_in.fade = 155;
    EXPECT_EQ(Draw(400, 300).page, -1);
    m_in.fade = 160;
    EXPECT_EQ(Draw(400, 300).page, 1);
    // With the fade, white is laid over the picture.
    m_in.fade = 100;
    Draw(100, 100, &page);
    const COLORREF c = gdi::ColorOf(StartPagePixel(page, 10, 10));
    EXPECT_NEAR(GetRValue(c), 100, 1);
    EXPECT_EQ(GetGValue(c), 255);
}

TEST_F(StartPageTest, NormalPageLaysOutItsColumnsAndPublishesTheMapArea) {
    QImage plain;
    startpage::PageOutput out = Draw(800, 600, &plain);
    EXPECT_EQ(out.page, 1);
    EXPECT_EQ(out.left, 4);
    EXPECT_EQ(out.top, 60);
    EXPECT_EQ(out.rightTop, 60);
    EXPECT_EQ(out.rightX, 688);
    ASSERT_TRUE(out.areaSet);
    const CKvrData want = CBkgMap::ViewExtent(m_in.bkgMapArea, 800, 600);
    EXPECT_EQ(out.viewArea.attr, 800);
    EXPECT_EQ(out.viewArea.quality, 600);
    EXPECT_DOUBLE_EQ(out.viewArea.lat, want.lat);
    EXPECT_DOUBLE_EQ(out.viewArea.aux1, want.aux1);

    // The data-source button sits centred above the bottom; in full screen above the bar.
    QImage probe = StartPageWhite(10, 10);
    CDC measure(probe);
    measure.SelectObject(&m_font);
    const int tw = measure.GetTextExtent(QStringLiteral("My Data")).cx;
    const int left = (800 - (tw + 32)) / 2 + 1;
    EXPECT_EQ(out.textButton, (IntRect{left, 600 - 4 - 31, left + tw + 29, 600 - 4 - 2}));
    m_in.fullScreen = true;
    m_in.barHeight = 36;
    EXPECT_EQ(Draw(800, 600).textButton.bottom, 600 - 40 - 2);

    // German: wider margins.
    m_in.german = true;
    out = Draw(800, 600);
    EXPECT_EQ(out.left, 15);
    EXPECT_EQ(out.rightX, 677);

    // Narrow: no right column, and no room for the data-source button.
    m_in.german = false;
    out = Draw(230, 400);
    EXPECT_EQ(out.page, 1);
    EXPECT_EQ(out.rightX, 230);
    EXPECT_EQ(out.textButton.left, 0);

    // A hovered button is drawn from its hovered band.
    m_in.fullScreen = false;
    m_in.hover = 1;
    QImage hovered;
    Draw(800, 600, &hovered);
    EXPECT_NE(StartPagePixel(hovered, 4 + 20, 60 + 108 + 20),
              StartPagePixel(plain, 4 + 20, 60 + 108 + 20));
    EXPECT_EQ(StartPagePixel(hovered, 4 + 20, 60 + 20), StartPagePixel(plain, 4 + 20, 60 + 20));
}

TEST_F(StartPageTest, ConnectedPageShowsTheDisconnectButton) {
    m_in.connected = true;
    startpage::PageOutput out = Draw(640, 480);
    EXPECT_EQ(out.page, 2);
    EXPECT_EQ(out.left, 490);
    EXPECT_EQ(out.top, 391);
    EXPECT_FALSE(out.areaSet);
    m_in.fullScreen = true;
    m_in.barHeight = 40;
    EXPECT_EQ(Draw(640, 480).top, 351);
}

TEST_F(StartPageTest, FileUnderThePointerIsTheFirstOfTheNearestAndItsCentreIsKept) {
    m_in.autoAddDB = true;
    // Three boxes sharing their south-east corner, the first without a display value.
    AddFile("/data/hidden.mvd", 58.14, 11.86, 58.10, 11.90, -1);
    AddFile("/data/first.mvd", 58.12, 11.88, 58.10, 11.90);
    AddFile("/data/second.mvd", 58.13, 11.87, 58.10, 11.90);
    const CKvrData area = CBkgMap::ViewExtent(m_in.bkgMapArea, 800, 600);
    const IntPoint corner = CBkgMap::GeoToPixel(area, m_files[1].m_southEast);
    m_in.mouse = IntPoint{corner.x + 3, corner.y - 4};

    startpage::PageOutput out = Draw(800, 600);
    EXPECT_EQ(out.fileName, QStringLiteral("/data/first.mvd"));
    EXPECT_FALSE(out.fileHit); // the pointer does not rest yet

    m_in.hoverShown = true;
    out = Draw(800, 600);
    ASSERT_TRUE(out.fileHit);
    EXPECT_EQ(out.fileName, QStringLiteral("/data/first.mvd"));
    // The centre of the box, latitude as well as longitude.
    EXPECT_DOUBLE_EQ(out.filePos.lat, (58.12 + 58.10) / 2.0);
    EXPECT_DOUBLE_EQ(out.filePos.lon, (11.88 + 11.90) / 2.0);

    // Ten pixels away is too far for a hit; the name is still the nearest file's.
    m_in.mouse = IntPoint{corner.x + 10, corner.y};
    out = Draw(800, 600);
    EXPECT_FALSE(out.fileHit);
    EXPECT_EQ(out.fileName, QStringLiteral("/data/first.mvd"));

    // Without automatic indexing no boxes are drawn.
    m_in.autoAddDB = false;
    EXPECT_TRUE(Draw(800, 600).fileName.isEmpty());
}

TEST(StartPageSprites, MaskBandGivesTheUpperBandsTheirAlpha) {
    QImage sheet(2, 3, QImage::Format_RGB32);
    sheet.setPixel(0, 0, qRgb(200, 100, 50)); // top band
    sheet.setPixel(1, 0, qRgb(200, 100, 50));
    sheet.setPixel(0, 1, qRgb(200, 100, 50)); // middle band
    sheet.setPixel(1, 1, qRgb(10, 20, 30));
    sheet.setPixel(0, 2, qRgb(128, 64, 7)); // masks: red for the top, green for the middle
    sheet.setPixel(1, 2, qRgb(0, 255, 7));
    const QImage out = startpage::ApplySpriteMasks(sheet);
    EXPECT_EQ(StartPagePixel(out, 0, 0), 0x80643219u); // (100, 50, 25), alpha 128
    EXPECT_EQ(StartPagePixel(out, 1, 0), 0x00000000u);
    EXPECT_EQ(StartPagePixel(out, 0, 1), 0x4032190Cu); // alpha 64: (50, 25, 12)
    EXPECT_EQ(StartPagePixel(out, 1, 1), 0xFF0A141Eu);
    EXPECT_EQ(StartPagePixel(out, 0, 2) >> 24, 0xFFu); // the masks stay opaque

    // The shipped sheets: sizes, and the alpha taken from the bitmap's own mask band.
    const QImage raw =
        QImage(QStringLiteral(":/bitmaps/718.png")).convertToFormat(QImage::Format_RGB32);
    const QImage buttons = startpage::LoadAlphaSprites(1);
    ASSERT_EQ(buttons.size(), QSize(756, 324));
    EXPECT_EQ(StartPagePixel(buttons, 54, 54) >> 24,
              static_cast<uint32_t>(qRed(raw.pixel(54, 270))));
    EXPECT_EQ(StartPagePixel(buttons, 54, 162) >> 24,
              static_cast<uint32_t>(qGreen(raw.pixel(54, 270))));
    EXPECT_EQ(startpage::LoadAlphaSprites(0).size(), QSize(140, 237));
    EXPECT_TRUE(startpage::LoadAlphaSprites(2).isNull());
}

TEST(StartPageSprites, ButtonSheetsHaveSoftCellEdges) {
    struct Case {
        int type;
        QSize size;
        int x, y;
        uint32_t alpha;
    };
    const Case cases[] = {
        {1, {120, 180}, 60, 0, 85},    // top row
        {1, {120, 180}, 0, 30, 188},   // left column
        {1, {120, 180}, 0, 0, 0},      // the corner itself
        {1, {120, 180}, 1, 1, 34},     // next to it
        {1, {120, 180}, 60, 30, 255},  // inside
        {1, {120, 180}, 60, 119, 85},  // second cell's bottom row
        {2, {240, 256}, 119, 64, 85},  // second row of cells
        {2, {240, 256}, 80, 100, 188}, // second column's left edge
        {3, {120, 660}, 60, 510, 85},  // cell 17 is soft
        {3, {120, 660}, 60, 540, 255}, // the last four are not
        {3, {120, 660}, 0, 659, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.x << "," << c.y);
        const QImage sheet = startpage::ButtonBitmap(c.type);
        ASSERT_EQ(sheet.size(), c.size);
        const uint32_t p = StartPagePixel(sheet, c.x, c.y);
        EXPECT_EQ(p >> 24, c.alpha);
        for (const int shift : {0, 8, 16}) EXPECT_LE((p >> shift) & 0xFF, p >> 24);
    }
    EXPECT_EQ(startpage::ButtonBitmap(6), startpage::LoadAlphaSprites(1));
    EXPECT_TRUE(startpage::ButtonBitmap(4).isNull());
}
