/*
 * Supplies the pictures and names of the waypoint icon sets. One table of names, indexed by icon
 * number, serves both the display names and the matching of GPX symbols, so its order and spelling
 * affect both. User icons come from the first usable bitmap in a folder: LoadUserIcons picks the
 * file, and LoadUserIconFile checks its size and copies its icons into a grid that fits the
 * palette.
 */
#include "waypoints/waypoint_icons.h"

#include "platform/folders.h"

#include <QImageReader>
#include <algorithm>

namespace wpticons {

namespace {

// Display names of the sounder set in icon order; the keys are these in lower case.
constexpr const char* kNames[kSounderIconCount] = {
    "Waypoint", "Home", "Cross", "Fish", "Duck", "Buoy", "Anchor", "Airport", "Camp", "Danger",
    "Gas", "Rocks", "Weed", "Wreck", "Phone", "Restaurant", "Beverage", "Moor", "Pier", "Slip",
    "Boat Ramp", "Circle", "Diamond", "Flag", "Pattern", "Shower", "Water", "Timber",
    "Recording", "Snapshot", "MOB", "Bad Ice Hole", "Bass", "Beach", "Beacon", "Car",
    "Coast Guard", "Crack In Ice", "Dam", "Drop Off", "Fine Cross", "Good Catch",
    "Good Ice Hole", "Grass", "Gravel", "Grouse", "Ice", "Information", "Lobster", "Macheral",
    "Mud", "No Anchor", "No Horn", "Panfish", "Picnic", "Playround", "Redfish", "Reef Icon",
    "Restricted Area", "Rock Pile", "Sailfish", "Sand", "Sand Bar", "Striper", "Stump", "Swim",
    "Thin Ice", "Trout", "Turkey", "Water Ski"};

// These are positions in kNames and must move with it if the table changes.
constexpr int kWater = 26;
constexpr int kWaterSki = 69;
constexpr int kSand = 61;
constexpr int kSandBar = 62;

struct UserFile {
    const char* name;
    int size;
};
// The order is the search order, so the 16 pixel file wins when several are present.
constexpr UserFile kUserFiles[] = {
    {"kvrwpticons16.bmp", 16}, {"kvrwpticons24.bmp", 24}, {"kvrwpticons32.bmp", 32}};

} // namespace

QImage ShippedSetImage(int set) {
    const char* path = set == 0 ? ":/bitmaps/224.png" : set == 3 ? ":/bitmaps/227.png" : nullptr;
    if (!path) return QImage();
    const QImage image(QString::fromLatin1(path));
    if (image.isNull()) return image;
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

UserIcons LoadUserIcons(const QString& folder) {
    for (const UserFile& file : kUserFiles) {
        const QString path = platform::FindFileNoCase(folder, QString::fromLatin1(file.name));
        if (path.isEmpty()) continue;
        // Only a file the image reader refuses lets the loop go on to the next size.
        bool refused = false;
        UserIcons user = LoadUserIconFile(path, file.size, &refused);
        if (!refused) return user; // a file too small for one icon ends the search too
    }
    return {};
}

UserIcons LoadUserIconFile(const QString& path, int size, bool* refused) {
    if (refused) *refused = false;
    if (size <= 0) return {};
    QImageReader reader(path);
    // Without automatic rotation, the size announced below and the image read later have the same
    // width and height.
    reader.setAutoTransform(false);
    // The announced size is checked before any pixel is read; the reader's own allocation
    // limit refuses headers that claim more than it would hold.
    const QSize announced = reader.size();
    // A format may not announce its size; then the same test after reading decides.
    if (announced.isValid() && (announced.width() < size || announced.height() < size)) return {};
    const QImage file = reader.read();
    if (file.isNull()) {
        if (refused) *refused = true;
        return {};
    }
    if (file.width() < size || file.height() < size) return {};

    const int perRow = file.width() / size;
    // Icons per palette row: 18 for size 16, 12 for 24 and 9 for 32.
    const int d = kPaletteWidth / size;
    // The earlier size tests make both factors at least 1, and the wide type keeps their product
    // from overflowing before it is capped.
    const long long inFile = static_cast<long long>(perRow) * (file.height() / size);
    const int count = static_cast<int>(std::min<long long>(inFile, (kPaletteHeight / size) * d));

    UserIcons user;
    user.info.size = size;
    user.info.count = count;
    user.info.columns = count <= d ? count : d;
    // Rounds up: 20 icons of size 16 need 19 / 18 + 1 = 2 rows, giving an image of 288 by 32.
    user.info.rows = (count - 1) / d + 1;
    user.info.width = size * user.info.columns;
    user.info.height = size * user.info.rows;
    user.image = QImage(user.info.width, user.info.height, QImage::Format_ARGB32_Premultiplied);
    // Cells after the last icon stay white, 16 of the 36 in that example.
    user.image.fill(0xFFFFFFFFu);
    // Source and target must share a 32-bit format, as the loop copies whole pixels as uint32_t.
    const QImage source = file.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int i = 0; i < count; ++i) {
        // The file's own row length gives the source and the palette's gives the target. With 10
        // icons per row in the file, icon 20 of size 16 moves from (0, 32) to (32, 16).
        const int sx = (i % perRow) * size, sy = (i / perRow) * size;
        const int dx = (i % d) * size, dy = (i / d) * size;
        for (int y = 0; y < size; ++y) {
            const auto* from = reinterpret_cast<const uint32_t*>(source.constScanLine(sy + y)) + sx;
            auto* to = reinterpret_cast<uint32_t*>(user.image.scanLine(dy + y)) + dx;
            std::copy_n(from, size, to);
        }
    }
    return user;
}

QString IconDisplayName(int number) {
    if (number < 1 || number >= kSounderIconCount) return QString::fromLatin1(kNames[0]);
    return QString::fromLatin1(kNames[number]);
}

int IconFromGpxSymbol(const QString& symbol) {
    const QString text = symbol.toLower();
    const auto matches = [&text](int icon) {
        return text.startsWith(QString::fromLatin1(kNames[icon]).toLower());
    };
    // The first name that begins the symbol wins, so "Fishing spot" gives 3. The last icon, Water
    // Ski, is left out of the loop because it is already tried at Water.
    for (int icon = 0; icon < kSounderIconCount - 1; ++icon) {
        // The longer names go first where a shorter one begins them.
        if (icon == kWater && matches(kWaterSki)) return kWaterSki;
        if (icon == kSand && matches(kSandBar)) return kSandBar;
        if (matches(icon)) return icon;
    }
    // Icon 0 is also Waypoint, so a caller cannot tell an unknown or empty symbol from that one.
    return 0;
}

} // namespace wpticons
