// A web answer as the background map takes it: the imagery metadata parser, and the download's
// first-byte check storing (or refusing) the answer in blocks of the size the input chooses.
#include "fuzz_target.h"
#include "layers/bkg_map.h"

#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const int g = CBkgMap::ParseImageryGeneration(text, 1126);
    if (g != 1126 && (g < 100 || g >= 10000)) std::abort();

    static QTemporaryDir dir;
    CBkgMap map;
    map.m_tileCacheFolder = dir.path() + QStringLiteral("/TileCache");
    // The first byte picks the block size the answer arrives in.
    const size_t block = size ? 1 + data[0] % 97 : 1;
    map.m_fetchHook = [&](const std::string&, const std::function<bool(const char*, size_t)>& sink) {
        for (size_t at = 0; at < size; at += block)
            if (!sink(text.data() + at, std::min(block, size - at))) return 23;
        return 0;
    };
    const QString path = dir.path() + QStringLiteral("/maptile_0.png");
    const int stored = map.DownloadFile(QStringLiteral("http://fuzz"), path);
    const bool image = size && (data[0] == 'G' || data[0] == 0x89 || data[0] == 0xFF);
    if (stored != (image ? 1 : 0)) std::abort();
    if (stored) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly) || f.size() != static_cast<qint64>(size)) std::abort();
    }
    QFile::remove(path);
    QFile::remove(dir.path() + QStringLiteral("/maptile_0_err.bin"));
    return 0;
}
