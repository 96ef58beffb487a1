// The map image's file writer: the BMP layouts byte by byte, the six types read back (by Qt and,
// when installed, by ImageMagick's identify) at their size with their pixels, the name written
// as it was given, and the refusals that write nothing.
#include "export/map_image_file.h"

#include "support/byte_helpers.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <cstdlib>
#include <gtest/gtest.h>

using testsupport::At;
using testsupport::Bytes;
using testsupport::FileBytes;

namespace {

// Listed row by row for the 3 x 2 grid, so index i sits at column i % 3, row i / 3. Index 3 is
// pure white, which the 32-bit BMP check singles out. qRgb gives alpha 255, so every source pixel
// is opaque.
constexpr QRgb kColours[] = {qRgb(255, 0, 0),     qRgb(0, 160, 0), qRgb(0, 0, 255),
                             qRgb(255, 255, 255), qRgb(0, 0, 0),   qRgb(128, 200, 40)};

//! 3 x 2 blocks of `block` pixels, each of one colour of kColours, as the DC draws them.
QImage Blocks(int block) {
    QImage image(3 * block, 2 * block, QImage::Format_ARGB32_Premultiplied);
    // The integer divisions turn a pixel into its block: with 16-pixel blocks, (20, 17) gives 1 *
    // 3 + 1 = 4, the black one.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, kColours[(y / block) * 3 + x / block]);
    return image;
}

//! Runs identify with `format` on `path`; nothing when it is not installed.
std::optional<QString> Identify(const QString& path, const QString& format) {
    // Three outcomes are kept apart: no value when the program is not found, an empty string when
    // it fails or runs over time, and its trimmed output otherwise. The caller passes over the
    // first and fails on the second.
    const QString program = QStandardPaths::findExecutable(QStringLiteral("identify"));
    if (program.isEmpty()) return std::nullopt;
    QProcess p;
    p.start(program, {QStringLiteral("-format"), format, path});
    // The limit is 60 seconds. waitForFinished also returns false when the process could not
    // start, so that case ends up as the empty string too.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return QString();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Any index other than 0 and 1 gives blue; callers pass 0 to 2, and alpha is not reachable here.
int Channel(QRgb c, int i) {
    return i == 0 ? qRed(c) : i == 1 ? qGreen(c) : qBlue(c);
}

} // namespace

TEST(MapImageFile, A24BitBmpHasPaddedRowsBottomUpAfterA54ByteHeader) {
    testsupport::TempDir dir;
    QImage image(3, 2, QImage::Format_ARGB32_Premultiplied);
    // The values 1 to 18 are all different, so a swapped channel, column or row shows up in the
    // byte comparison below.
    image.setPixel(0, 0, qRgb(1, 2, 3));
    image.setPixel(1, 0, qRgb(4, 5, 6));
    image.setPixel(2, 0, qRgb(7, 8, 9));
    image.setPixel(0, 1, qRgb(10, 11, 12));
    image.setPixel(1, 1, qRgb(13, 14, 15));
    image.setPixel(2, 1, qRgb(16, 17, 18));
    const QString path = dir.file("a.bmp");
    ASSERT_EQ(mapimagefile::SaveMapImage(path, image, mapimagefile::kBmp24), 1);

    const Bytes b = FileBytes(path);
    // Three pixels take 9 bytes, padded to 12 because BMP rows end on a 4-byte boundary; two rows
    // and the header give 24 + 54 = 78. This has to be an ASSERT, since the reads below index into
    // the header without checking.
    ASSERT_EQ(b.size(), 12u * 2 + 54);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(At<uint32_t>(b, 2), 12u * 2 + 54); // file size
    EXPECT_EQ(At<uint32_t>(b, 6), 0u);
    EXPECT_EQ(At<uint32_t>(b, 10), 54u); // pixel offset
    EXPECT_EQ(At<uint32_t>(b, 14), 40u); // information header
    EXPECT_EQ(At<int32_t>(b, 18), 3);
    EXPECT_EQ(At<int32_t>(b, 22), 2); // positive: bottom row first
    EXPECT_EQ(At<uint16_t>(b, 26), 1);
    EXPECT_EQ(At<uint16_t>(b, 28), 24);
    // Compression 0 means plain uncompressed pixels. The two zeros at 46 and 50 are the palette
    // counts, as 24-bit pixels carry their own colour.
    EXPECT_EQ(At<uint32_t>(b, 30), 0u);
    EXPECT_EQ(At<uint32_t>(b, 34), 24u); // image size
    EXPECT_EQ(At<int32_t>(b, 38), 1);    // 1 pixel per metre
    EXPECT_EQ(At<int32_t>(b, 42), 1);
    EXPECT_EQ(At<uint32_t>(b, 46), 0u);
    EXPECT_EQ(At<uint32_t>(b, 50), 0u);
    // The bottom row first, blue, green, red, then three zero bytes.
    const Bytes pixels(b.begin() + 54, b.end());
    EXPECT_EQ(pixels, (Bytes{12, 11, 10, 15, 14, 13, 18, 17, 16, 0, 0, 0, //
                             3,  2,  1,  6,  5,  4,  9,  8,  7,  0, 0, 0}));
}

TEST(MapImageFile, A32BitBmpMakesWhiteTransparentAndEverythingElseOpaque) {
    testsupport::TempDir dir;
    QImage image(2, 1, QImage::Format_ARGB32_Premultiplied);
    image.setPixel(0, 0, qRgb(255, 255, 255));
    // One step short of white in blue alone: it must stay opaque, which shows that the match is
    // exact and not a threshold.
    image.setPixel(1, 0, qRgb(255, 255, 254));
    const QString path = dir.file("a.bmp");
    ASSERT_EQ(mapimagefile::SaveMapImage(path, image, mapimagefile::kBmp32), 1);
    const Bytes b = FileBytes(path);
    // Two 4-byte pixels fill the row to a multiple of four, so there is no padding, and the pixels
    // still start at 54 as in the 24-bit layout.
    ASSERT_EQ(b.size(), 54u + 8);
    EXPECT_EQ(At<uint16_t>(b, 28), 32);
    EXPECT_EQ(At<uint32_t>(b, 34), 8u);
    EXPECT_EQ(Bytes(b.begin() + 54, b.end()), (Bytes{255, 255, 255, 0, 254, 255, 255, 255}));
}

TEST(MapImageFile, EveryTypeReadsBackAtItsSizeWithItsPixels) {
    testsupport::TempDir dir;
    // JPEG codes squares of 8 pixels, so blocks of 16 put the colour edges on its boundaries and
    // leave flat colour around the sampled centres.
    const int block = 16;
    const QImage image = Blocks(block);
    struct Case {
        int type;
        const char* name;
        int tolerance; // per channel at a block's centre
    };
    // The lossless types must match exactly. JPEG is lossy, and GIF is limited to a palette of 256
    // colours, so those two get some room.
    const Case cases[] = {
        {mapimagefile::kBmp24, "a24.bmp", 0}, {mapimagefile::kBmp32, "a32.bmp", 0},
        {mapimagefile::kPng, "a.png", 0},     {mapimagefile::kJpeg, "a.jpg", 24},
        {mapimagefile::kGif, "a.gif", 8},     {mapimagefile::kTiff, "a.tif", 0}};
    bool identified = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.file(QString::fromLatin1(c.name));
        QString error;
        ASSERT_EQ(mapimagefile::SaveMapImage(path, image, c.type, &error), 1)
            << error.toStdString();

        QImageReader reader(path);
        const QImage back = reader.read();
        ASSERT_FALSE(back.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(back.size(), image.size());
        for (int i = 0; i < 6; ++i) {
            // The centre of block i: for i = 4 and 16-pixel blocks this is (24, 24). Alpha is not
            // compared in this loop; identify reports it further down.
            const int x = (i % 3) * block + block / 2, y = (i / 3) * block + block / 2;
            for (int ch = 0; ch < 3; ++ch)
                EXPECT_NEAR(Channel(back.pixel(x, y), ch), Channel(kColours[i], ch), c.tolerance)
                    << "block " << i << " channel " << ch;
        }

        // Asks for width and height, then r, g, b and a at the six centres, in one run of the
        // program. The fx values run from 0 to 1, hence the factor 255.
        QString format = QStringLiteral("%w %h");
        for (int i = 0; i < 6; ++i) {
            const int x = (i % 3) * block + block / 2, y = (i / 3) * block + block / 2;
            // The arg calls apply to the new piece before it is appended, so the text gathered so
            // far is not searched for markers. Block 0 and red give " %[fx:round(255*p{8,8}.r)]".
            for (const char* ch : {"r", "g", "b", "a"})
                format += QStringLiteral(" %[fx:round(255*p{%1,%2}.%3)]")
                              .arg(x)
                              .arg(y)
                              .arg(QString::fromLatin1(ch));
        }
        const std::optional<QString> seen = Identify(path, format);
        if (!seen) continue;
        identified = true;
        const QStringList values = seen->split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Two sizes and 6 x 4 channel values. A failed run returned an empty string, which splits
        // into nothing and stops here instead of passing as "not installed".
        ASSERT_EQ(values.size(), 2 + 24) << seen->toStdString();
        EXPECT_EQ(values[0].toInt(), image.width());
        EXPECT_EQ(values[1].toInt(), image.height());
        for (int i = 0; i < 6; ++i) {
            // The 32-bit BMP's white is transparent; everything else is opaque.
            const bool clear = c.type == mapimagefile::kBmp32 && kColours[i] == qRgb(255, 255, 255);
            // Block i starts at 2 + 4 * i and its alpha is the fourth value, so white, i = 3, is
            // read from index 17.
            EXPECT_EQ(values[2 + 4 * i + 3].toInt(), clear ? 0 : 255) << "identify, block " << i;
            if (clear) continue;
            for (int ch = 0; ch < 3; ++ch)
                EXPECT_NEAR(values[2 + 4 * i + ch].toInt(), Channel(kColours[i], ch), c.tolerance)
                    << "identify, block " << i << " channel " << ch;
        }
    }
    // Reached after the Qt checks have run for all the types. A failure recorded before this still
    // counts as a failure, not as a skip.
    if (!identified) GTEST_SKIP() << "identify is not installed; checked through Qt only";
}

// The writer writes the name the chooser asked about as it is: an extension typed in another
// case or spelling is not swapped for the type's own, which would replace another file.
TEST(MapImageFile, ThePathIsWrittenAsItIs) {
    struct Case {
        const char* name;
        int type;
        const char* magic;
    };
    // Each magic is the start of the format's signature. The escape in "\x89PNG" ends by itself
    // because P is not a hex digit. The TIFF entry leaves out the zero byte after the asterisk, as
    // a C string would end there.
    const Case cases[] = {
        {"Lake.PNG", mapimagefile::kPng, "\x89PNG"},  {"lake.jpeg", mapimagefile::kJpeg, "\xFF\xD8"},
        {"lake.TIFF", mapimagefile::kTiff, "II*"},    {"my.lake.Gif", mapimagefile::kGif, "GIF8"},
        {"Lake.Bmp", mapimagefile::kBmp32, "BM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so that the listing at the end holds just this case's two
        // files.
        testsupport::TempDir dir;
        const QString name = QString::fromLatin1(c.name);
        // A file of the type's own extension beside it stays as it was.
        const QString own = QFileInfo(name).completeBaseName() + QLatin1Char('.') +
                            mapimagefile::ExtensionOf(c.type);
        testsupport::WriteBytes(dir.file(own), {'o', 'l', 'd'});
        ASSERT_EQ(mapimagefile::SaveMapImage(dir.file(name), Blocks(2), c.type), 1);
        const Bytes bytes = FileBytes(dir.file(name));
        const std::string magic = c.magic;
        // std::equal below reads as many bytes as the magic has, so a shorter file must stop the
        // test first.
        ASSERT_GE(bytes.size(), magic.size());
        // char may be signed, in which case '\x89' is -119 and would not equal the byte 137
        // without the cast.
        EXPECT_TRUE(std::equal(magic.begin(), magic.end(), bytes.begin(),
                               [](char m, uint8_t b) { return static_cast<uint8_t>(m) == b; }));
        EXPECT_EQ(FileBytes(dir.file(own)), (Bytes{'o', 'l', 'd'}));
        QStringList expected{name, own};
        expected.sort();
        // Hidden entries are listed too, so a temporary dot file left behind would break the
        // match. Both lists are in name order.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
    }
}

TEST(MapImageFile, ATypeOutsideTheSixANullImageOrAMissingFolderWriteNothing) {
    testsupport::TempDir dir;
    const QImage image = Blocks(2);
    // The image and the folder are good here, so the type alone causes the refusal.
    for (int type : {0, 7, -1})
        EXPECT_EQ(mapimagefile::SaveMapImage(dir.file("a.png"), image, type), 0) << type;
    EXPECT_EQ(mapimagefile::SaveMapImage(dir.file("a.png"), QImage(), mapimagefile::kPng), 0);
    QString error;
    // The folder "no" does not exist. The message has to name the file, since the caller gets
    // nothing else but the 0.
    EXPECT_EQ(mapimagefile::SaveMapImage(dir.file("no/a.png"), image, mapimagefile::kPng, &error),
              0);
    EXPECT_TRUE(error.contains(QStringLiteral("a.png"))) << error.toStdString();
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(MapImageFile, AFailedSaveLeavesTheOldFileAsItWas) {
    testsupport::TempDir dir;
    const QString path = dir.file("a.bmp");
    testsupport::WriteBytes(path, {'o', 'l', 'd'});
    EXPECT_EQ(mapimagefile::SaveMapImage(path, QImage(), mapimagefile::kBmp24), 0);
    EXPECT_EQ(FileBytes(path), (Bytes{'o', 'l', 'd'}));
    // The same path with a valid image now replaces the old content: 3 bytes become 78, the size
    // of a 3 x 2 image at 24 bits. The single entry counted below shows that neither save left a
    // second file.
    EXPECT_EQ(mapimagefile::SaveMapImage(path, Blocks(1), mapimagefile::kBmp24), 1);
    EXPECT_EQ(FileBytes(path).size(),
              static_cast<std::size_t>(mapimagefile::BmpFileSize(3, 2, 24)));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}
