// The depth symbol list the program ships (data/mvsymls2_s.bin): the committed file is what the
// tool writes, the reader takes it whole, and every contour and band the depth store asks for
// over 0 .. 2,000 feet or quarter metres, at every level and contour-spacing mode, is in it.
#include "scenovar/data/chart_texts.h"
#include "scenovar/data/data_sources.h"
#include "scenovar/data/tile_encoders.h"
#include "tools/symbol_list/shipped_symbols.h"

#include "support/byte_helpers.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QFile>
#include <cmath>

using namespace scenovar;
using namespace testsupport;

namespace {

const QString kShipped = QStringLiteral(MAREVO_SOURCE_DIR "/data/mvsymls2_s.bin");

} // namespace

TEST(ShippedSymbolList, CommittedFileIsWhatTheToolWrites) {
    TempDir dir;
    const std::string written = dir.file(QStringLiteral("symls2.bin")).toStdString();
    ASSERT_TRUE(WriteSymbolList(written, 0, shippedsymbols::ShippedDepthSymbols()));
    const Bytes tool = FileBytes(QString::fromStdString(written));
    ASSERT_FALSE(tool.empty());
    EXPECT_EQ(FileBytes(kShipped), tool) << "run tools/make-symbol-list";
}

TEST(ShippedSymbolList, WriterRefusesListsTheReaderCannotTake) {
    TempDir dir;
    const std::string path = dir.file(QStringLiteral("x.bin")).toStdString();
    EXPECT_FALSE(WriteSymbolList(path, 0, {}));
    EXPECT_FALSE(WriteSymbolList(path, 0, std::vector<SymbolPair>(kMaxSymbolEntries + 1)));
    EXPECT_FALSE(WriteSymbolList(path, 32767, {{1, 0}, {2, 0}}));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
    EXPECT_EQ(SymbolListBytes(-3, {{5, 0}, {-2, 7}}),
              (Bytes{0xFD, 0xFF, 0xFE, 0xFF, 5, 0, 0, 0, 0xFE, 0xFF, 7, 0}));
}

TEST(ShippedSymbolList, EveryContourAndBandOfTheDepthStoreIsListed) {
    // Read as a card layer's list is read, then laid out as the depth store lays it out.
    TempDir dir;
    const QString folder = dir.path() + QStringLiteral("/");
    ASSERT_TRUE(QFile::copy(kShipped, folder + QStringLiteral("mvsymls2.bin")));
    Sources() = DataSourceTable{};
    ReadSymbolList(1, folder.toStdString().c_str(), "mv");
    const SymbolList& list = SourceSymbols(1);
    ASSERT_EQ(list.entryBytes, 4);
    ASSERT_EQ(list.minCode, 0);
    ASSERT_LE(list.count, kMaxSymbolEntries);
    GridWriteContext ctx;
    for (int i = 0; i < list.count; ++i) ctx.symbols.push_back({list.from[i], list.to[i]});
    ctx.symbolFirstIndex = list.minCode;
    SetSymbolLayout(ctx);
    EXPECT_EQ(ctx.layout.mode, 1); // the direct look-up

    for (int d = 0; d <= shippedsymbols::kDeepest; ++d) {
        const int code = FindContourSymbol(ctx, d);
        ASSERT_EQ(code, d);
        ASSERT_EQ(list.from[code], d);
        ASSERT_EQ(list.to[code], 0);
    }
    for (const bool metric : {false, true})
        for (int mode = 0; mode <= 3; ++mode)
            for (int level = 8; level <= 14; ++level)
                for (int q = 0; q <= 4 * shippedsymbols::kDeepest; ++q) {
                    const float s = static_cast<float>(q) / 4.0f + 0.01f;
                    const int width = BandWidth(s, level, mode, metric);
                    int lo = static_cast<int>(std::floor(s));
                    lo -= lo % width;
                    const int code = FindBandSymbol(ctx, lo, lo + width);
                    ASSERT_NE(code, kNoBandSymbol)
                        << metric << " mode " << mode << " level " << level << " s " << s;
                    ASSERT_EQ(list.from[code - list.minCode], lo);
                    ASSERT_EQ(list.to[code - list.minCode], lo + width);
                }
    Sources() = DataSourceTable{};
}
