// Waypoint icon sets: the user's icon file and its layout, drawing one icon, the sounder set's
// names as GPX symbols, and the manager's palette (painting, clicks, set changes).
#include "waypoints/waypoint_icons.h"

#include "platform/dc.h"
#include "platform/folders.h"
#include "support/byte_helpers.h"
#include "support/temp_dir.h"
#include "waypoints/waypoints.h"

#include <QDir>
#include <gtest/gtest.h>

using testsupport::Bytes;
using testsupport::WriteBytes;

namespace {

uint32_t Px(const QImage& image, int x, int y) {
    return reinterpret_cast<const uint32_t*>(image.constScanLine(y))[x];
}

void Put32(Bytes& b, std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A 24-bit BMP of w x h whose pixel colour is given as 0xRRGGBB. The header fields can be
// overridden afterwards through Put32.
Bytes Bmp(int w, int h, const std::function<uint32_t(int, int)>& colour) {
    const int stride = (w * 3 + 3) / 4 * 4;
    Bytes b(54 + static_cast<std::size_t>(stride) * h, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, static_cast<uint32_t>(b.size()));
    Put32(b, 10, 54);
    Put32(b, 14, 40);
    Put32(b, 18, static_cast<uint32_t>(w));
    Put32(b, 22, static_cast<uint32_t>(h));
    b[26] = 1;
    b[28] = 24;
    Put32(b, 34, static_cast<uint32_t>(stride * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t c = colour(x, y);
            const std::size_t at = 54 + static_cast<std::size_t>(h - 1 - y) * stride + x * 3;
            b[at] = c & 0xFF;
            b[at + 1] = (c >> 8) & 0xFF;
            b[at + 2] = (c >> 16) & 0xFF;
        }
    return b;
}

// Each file cell of the icon size gets its own colour: red = column, green = row.
uint32_t CellColour(int column, int row) {
    return 0x000080u | (static_cast<uint32_t>(column) << 16) | (static_cast<uint32_t>(row) << 8);
}

Bytes CellBmp(int w, int h, int size) {
    return Bmp(w, h, [size](int x, int y) { return CellColour(x / size, y / size); });
}

struct DataFolder {
    testsupport::TempDir dir;
    DataFolder() { platform::SetDataFolder(dir.path() + QLatin1Char('/')); }
    ~DataFolder() { platform::SetDataFolder(QString()); }
    void Put(const QString& name, const Bytes& bytes) { WriteBytes(dir.file(name), bytes); }
};

} // namespace

TEST(UserIcons, LayoutFollowsTheFileFoundFirst) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, std::pair<int, int>>> files; // name, (w, h)
        wpticons::IconSetInfo expected;
    };
    const Case cases[] = {
        {"24 px file, two rows of ten", {{"kvrwpticons24.bmp", {240, 48}}}, {24, 20, 12, 2, 288, 48}},
        {"16 px file of 500 icons, cut to the palette",
         {{"kvrwpticons16.bmp", {320, 400}}},
         {16, 342, 18, 19, 288, 304}},
        {"fewer icons than a palette row", {{"kvrwpticons32.bmp", {96, 40}}}, {32, 3, 3, 1, 96, 32}},
        {"16 px before 24 px", {{"kvrwpticons24.bmp", {240, 48}}, {"kvrwpticons16.bmp", {32, 16}}},
         {16, 2, 2, 1, 32, 16}},
        {"letter case ignored", {{"KvrWptIcons32.BMP", {64, 64}}}, {32, 4, 4, 1, 128, 32}},
        {"a refused 16 px file counts as missing",
         {{"kvrwpticons24.bmp", {240, 48}}, {"kvrwpticons16.bmp", {0, 0}}},
         {24, 20, 12, 2, 288, 48}},
        {"smaller than one icon", {{"kvrwpticons16.bmp", {8, 8}}}, {0, 0, 0, 0, 0, 0}},
        {"one icon wide but too low", {{"kvrwpticons24.bmp", {240, 23}}}, {0, 0, 0, 0, 0, 0}},
        {"no file", {}, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        DataFolder folder;
        for (const auto& [name, size] : c.files) {
            const int icon = QString::fromLatin1(name).contains(QLatin1String("16")) ? 16 : 24;
            // A size of 0 x 0 stands for a file the image reader refuses: junk.
            folder.Put(QString::fromLatin1(name), size.first == 0 ? Bytes(64, 0x5A)
                                                                   : CellBmp(size.first, size.second, icon));
        }
        const wpticons::UserIcons user = wpticons::LoadUserIcons(platform::DataFolder());
        EXPECT_EQ(user.info, c.expected) << c.what;
        EXPECT_EQ(user.image.isNull(), c.expected.count == 0) << c.what;
        if (!user.image.isNull()) {
            EXPECT_EQ(user.image.width(), c.expected.width) << c.what;
            EXPECT_EQ(user.image.height(), c.expected.height) << c.what;
        }
    }
}

TEST(UserIcons, IconsMoveCellByCellOntoWhite) {
    DataFolder folder;
    folder.Put(QStringLiteral("kvrwpticons24.bmp"), CellBmp(240, 48, 24));
    const wpticons::UserIcons user = wpticons::LoadUserIcons(platform::DataFolder());
    ASSERT_EQ(user.info.count, 20);
    // Icon i comes from file cell (i mod 10, i div 10) and lands in cell (i mod 12, i div 12).
    for (int i : {0, 9, 10, 11, 12, 19}) {
        const int x = (i % 12) * 24, y = (i / 12) * 24;
        for (const auto& [dx, dy] : {std::pair{0, 0}, std::pair{23, 23}})
            EXPECT_EQ(Px(user.image, x + dx, y + dy), 0xFF000000u | CellColour(i % 10, i / 10))
                << i;
    }
    EXPECT_EQ(Px(user.image, 8 * 24 + 5, 24 + 5), 0xFFFFFFFFu); // after the last icon: white
}

TEST(UserIcons, DamagedFilesGiveNoUserIcons) {
    Bytes cut = CellBmp(64, 64, 32);
    cut.resize(cut.size() / 2);
    Bytes zero = Bmp(1, 1, [](int, int) { return 0u; });
    Put32(zero, 18, 0);
    Put32(zero, 22, 0);
    Bytes huge = CellBmp(32, 32, 32);
    Put32(huge, 18, 0x7FFFFFF0u);
    Put32(huge, 22, 0x7FFFFFF0u);
    Bytes offsetBeyond = CellBmp(32, 32, 32);
    Put32(offsetBeyond, 10, 0x7FFFFFF0u);
    const Bytes headerOnly = CellBmp(32, 32, 32);
    Bytes wrongMagic = CellBmp(32, 32, 32);
    wrongMagic[0] = 'X';
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"empty file", {}},
        {"junk", Bytes(300, 0xA5)},
        {"header only", Bytes(headerOnly.begin(), headerOnly.begin() + 54)},
        {"cut in its pixels", cut},
        {"0 x 0", zero},
        {"huge header", huge},
        {"pixel offset beyond the file", offsetBeyond},
        {"wrong magic", wrongMagic},
    };
    for (const auto& c : cases) {
        DataFolder folder;
        folder.Put(QStringLiteral("kvrwpticons32.bmp"), c.bytes);
        const wpticons::UserIcons user = wpticons::LoadUserIcons(platform::DataFolder());
        // A reader that recovers part of a cut file may give icons; they must then be whole.
        if (user.info.count > 0) {
            EXPECT_EQ(user.image.width(), user.info.width) << c.what;
            EXPECT_EQ(user.image.height(), user.info.height) << c.what;
            EXPECT_LE(user.info.count, user.info.columns * user.info.rows) << c.what;
        } else {
            EXPECT_EQ(user.info, wpticons::IconSetInfo{}) << c.what;
            EXPECT_TRUE(user.image.isNull()) << c.what;
        }
        // Qt's reader may take what is left of a cut file, or ignore a bad pixel offset.
        if (std::string(c.what) != "cut in its pixels" &&
            std::string(c.what) != "pixel offset beyond the file") {
            EXPECT_EQ(user.info.count, 0) << c.what;
        }
    }
}

TEST(WaypointIcons, DrawIconDrawsOneSetThreeIconCentredWithoutItsKey) {
    DataFolder folder;
    CWaypoints store;
    QImage clientImage(1, 1, QImage::Format_ARGB32_Premultiplied);
    CDC client(clientImage);
    store.LoadIcons(client);
    ASSERT_FALSE(store.m_iconDC[3].isNull());
    ASSERT_FALSE(store.m_iconDC[0].isNull());
    EXPECT_EQ(store.m_iconDC[3].size(), QSize(256, 288));
    EXPECT_EQ(store.m_iconDC[0].size(), QSize(96, 32));
    EXPECT_EQ(store.m_iconSets[5], wpticons::IconSetInfo{});
    const uint32_t key = Px(store.m_iconDC[3], 0, 0);

    QImage target(200, 200, QImage::Format_ARGB32_Premultiplied);
    target.fill(0xFFFFFFFFu);
    const QImage blank = target;
    CDC dc(target);
    store.DrawIcon(dc, {100, 100}, 3, 0);
    int changed = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            if (Px(target, x, y) == Px(blank, x, y)) continue;
            ++changed;
            EXPECT_TRUE(x >= 84 && x <= 115 && y >= 84 && y <= 115) << x << "," << y;
            EXPECT_NE(Px(target, x, y), key) << x << "," << y;
        }
    EXPECT_GT(changed, 0);

    const struct {
        int set, number;
    } nothing[] = {{3, 70}, {3, -1}, {0, 0}, {2, 0}, {1, 5}, {4, 0}, {5, 0}, {6, 0}, {-1, 0}};
    for (const auto& c : nothing) {
        QImage again = blank;
        CDC other(again);
        store.DrawIcon(other, {100, 100}, c.set, c.number);
        EXPECT_EQ(again, blank) << c.set << " " << c.number;
    }
}

TEST(WaypointIcons, UserIconsAreDrawnFromTheirCell) {
    DataFolder folder;
    folder.Put(QStringLiteral("kvrwpticons24.bmp"), CellBmp(240, 48, 24));
    CWaypoints store;
    QImage clientImage(1, 1, QImage::Format_ARGB32_Premultiplied);
    CDC client(clientImage);
    store.LoadIcons(client);
    QImage target(60, 60, QImage::Format_ARGB32_Premultiplied);
    target.fill(0xFF404040u);
    CDC dc(target);
    store.DrawIcon(dc, {30, 30}, 5, 11);
    EXPECT_EQ(Px(target, 18, 18), 0xFF000000u | CellColour(1, 1));
    EXPECT_EQ(Px(target, 41, 41), 0xFF000000u | CellColour(1, 1));
    EXPECT_EQ(Px(target, 17, 18), 0xFF404040u);
    EXPECT_EQ(Px(target, 42, 41), 0xFF404040u);
}

TEST(WaypointIcons, NamesAndGpxSymbols) {
    const struct {
        const char* symbol;
        int icon;
    } symbols[] = {{"Water Ski", 69}, {"water skiing", 69}, {"WATER SKI", 69}, {"Water", 26},
                   {"Waterfall", 26}, {"Sand Bar", 62},     {"Sandy beach", 61}, {"sand", 61},
                   {"Big Fish", 0},   {"Fish", 3},          {"", 0},            {"Turkey", 68},
                   {"Macheral", 49},  {"Playround", 55},    {"good catch!", 41}, {"Ice", 46}};
    for (const auto& s : symbols)
        EXPECT_EQ(CWaypoints::IconFromGpxSymbol(QString::fromLatin1(s.symbol)), s.icon) << s.symbol;
    const struct {
        int icon;
        const char* name;
    } names[] = {{0, "Waypoint"}, {1, "Home"}, {12, "Weed"}, {57, "Reef Icon"},
                 {69, "Water Ski"}, {70, "Waypoint"}, {-1, "Waypoint"}};
    for (const auto& n : names)
        EXPECT_EQ(CWaypoints::IconDisplayName(n.icon), QString::fromLatin1(n.name)) << n.icon;
    // Every display name leads back to its own icon.
    for (int icon = 0; icon < 70; ++icon)
        EXPECT_EQ(CWaypoints::IconFromGpxSymbol(CWaypoints::IconDisplayName(icon)), icon);
}

TEST(IconPalette, ClicksSelectIconsInsideTheImageOnly) {
    DataFolder folder;
    CWaypoints store;
    QImage clientImage(1, 1, QImage::Format_ARGB32_Premultiplied);
    CDC client(clientImage);
    store.LoadIcons(client);
    store.m_palettePos = {456, 70};
    // Set 3 is 256 wide: its image starts at 456 + 16 = 472 in dialog coordinates.
    const struct {
        int set;
        int x, y; // relative to the image's corner
        int before, after;
    } clicks[] = {
        {3, 1, 1, -1, 0},      {3, 33, 1, -1, 1},   {3, 165, 287, -1, 69},
        {3, 0, 5, 7, 7},       {3, 5, 0, 7, 7},     {3, 257, 5, 7, 7}, // left, top, right
        {3, 5, 289, 7, 7},     {3, 200, 280, 7, 7},                    // below; empty last cell
        {3, 256, 5, 7, 7},     {3, 255, 5, -1, 7},  {3, 5, 288, 7, 7}, // x = width, y = height
        {3, 255, 255, -1, 63},                                         // the last pixel of icon 63
        {2, 40, 40, -1, 10},   {5, 10, 10, 4, 4},                      // no user icons
        {0, 95, 31, -1, 2},
    };
    for (const auto& c : clicks) {
        store.OnIconSetChosen(c.set);
        store.m_iconSelection = c.before;
        const int x0 = (288 - store.m_iconSets[c.set].width) / 2;
        store.OnLButtonDown({456 + x0 + c.x, 70 + c.y});
        EXPECT_EQ(store.m_iconSelection, c.after) << c.set << " " << c.x << "," << c.y;
    }
    // The image's own width and height are outside it: a click one pixel right of the first
    // row's last icon keeps the selection rather than taking the next row's first icon.
    store.OnIconSetChosen(3);
    store.m_iconSelection = 5;
    EXPECT_EQ(store.IconAt(255, 0), 7);
    EXPECT_EQ(store.IconAt(256, 0), 5);
    EXPECT_EQ(store.IconAt(0, 287), 64);
    EXPECT_EQ(store.IconAt(0, 288), 5);
}

TEST(IconPalette, EditingMarksAChangedSelectionOnly) {
    CWaypoints store;
    store.OnIconSetChosen(3);
    for (const auto& [row, first, second, changed] :
         {std::tuple{-2, 40, 40, 0}, std::tuple{-1, 40, 40, 0}, std::tuple{-1, 40, 75, 1},
          std::tuple{3, 40, 75, 1}, std::tuple{-2, 40, 75, 0}}) {
        store.m_row = row;
        store.m_iconSelection = -1;
        store.OnLButtonDown({456 + 16 + first, 70 + 5});
        store.m_changed = 0;
        store.OnLButtonDown({456 + 16 + second, 70 + 5});
        EXPECT_EQ(store.m_changed, changed) << row << " " << second;
    }
}

TEST(IconPalette, PaintShowsTheSetCentredWithTheSelectionFramed) {
    DataFolder folder;
    CWaypoints store;
    QImage clientImage(1, 1, QImage::Format_ARGB32_Premultiplied);
    CDC client(clientImage);
    store.LoadIcons(client);
    const COLORREF grey = RGB(200, 200, 200);
    const uint32_t greyPx = 0xFFC8C8C8u;
    QImage palette(288, 306, QImage::Format_ARGB32_Premultiplied);
    CDC dc(palette);

    // Set 2 has no image: only the frame of icon 10 (column 1, row 1) shows.
    store.OnIconSetChosen(2);
    store.m_iconSelection = 10;
    store.OnPaint(dc, grey);
    EXPECT_EQ(Px(palette, 32, 32), 0xFF000000u);
    EXPECT_EQ(Px(palette, 63, 63), 0xFF000000u);
    EXPECT_EQ(Px(palette, 63, 40), 0xFF000000u);
    EXPECT_EQ(Px(palette, 40, 40), 0xFFFFFFFFu);
    EXPECT_EQ(Px(palette, 31, 40), greyPx);
    EXPECT_EQ(Px(palette, 64, 40), greyPx);

    // Set 3: its image at x 16, its key left out; the selected icon on white.
    store.OnIconSetChosen(3);
    store.m_iconSelection = 0;
    store.OnPaint(dc, grey);
    EXPECT_EQ(Px(palette, 15, 10), greyPx);
    EXPECT_EQ(Px(palette, 16, 0), 0xFF000000u);  // frame corner
    EXPECT_EQ(Px(palette, 16 + 33, 1), greyPx);   // key of icon 1's corner
    EXPECT_EQ(Px(palette, 16 + 256, 10), greyPx); // right of the image
    int drawn = 0;
    for (int y = 0; y < 288; ++y)
        for (int x = 16; x < 272; ++x) drawn += Px(palette, x, y) != greyPx;
    EXPECT_GT(drawn, 70 * 32);

    // Set 5 without user icons: the text in its box, nothing else.
    store.OnIconSetChosen(5);
    store.OnPaint(dc, grey);
    int text = 0, outside = 0;
    for (int y = 0; y < 306; ++y)
        for (int x = 0; x < 288; ++x) {
            if (Px(palette, x, y) == greyPx) continue;
            (x >= 5 && x < 250 && y >= 5 && y < 100 ? text : outside)++;
        }
    EXPECT_GT(text, 50);
    EXPECT_EQ(outside, 0);
}
