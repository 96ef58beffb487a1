// The chart-text targets share one tile folder (setup and grid levels of the test builder,
// registered as source 0): each input becomes one file of the folder and the library's readers
// of that file run over it, as they do for a chart card's texts.
#pragma once

#include "support/chart_text_fixtures.h"
#include "support/tile_folder_builder.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

class ChartTextFolder {
public:
    ChartTextFolder() {
        if (!m_dir.isValid()) std::abort();
        const QString dir = m_dir.path() + "/Brevantix";
        QDir().mkpath(dir);
        m_path = dir.toStdString();
        Write(m_path + "/setup.bin",
              testsupport::SetupBytes(testsupport::kBuilderZone, {}, "mv", 3, 'A'));
        Write(m_path + "/mvgrddef.bin",
              testsupport::GridDefBytes(testsupport::BuilderLevels(), {}));
    }

    //! The input as the kind's file, read by its readers; the file is removed afterwards.
    int Run(testsupport::ChartTextFile kind, const uint8_t* data, size_t size) {
        const std::string file = testsupport::ChartTextPath(m_path + "/", kind);
        Write(file, testsupport::Bytes(data, data + size));
        scenovar::Sources() = scenovar::DataSourceTable{};
        int out = 0;
        if (scenovar::AddChartSource(m_path.c_str(), 1) == scenovar::kAddOk) {
            BRVScene scene;
            scene.currentSource = 0;
            scene.baseZone = testsupport::kBuilderZone;
            scene.hemisphere = 1;
            // The middle of tile 1 of level 9 (3,200 m tiles from the builder's origin).
            out =
                testsupport::RunChartTextReaders(&scene, kind, testsupport::kBuilderOriginX + 4800,
                                                 testsupport::kBuilderOriginY + 1600);
            scenovar::GetItemText(&scene, nullptr);
            // Every item or record takes its own bytes of the file and is handed out once.
            using K = testsupport::ChartTextFile;
            const size_t least = kind == K::points ? 76 : kind == K::names ? 84 : 16;
            if ((kind == K::points || kind == K::names || kind == K::contourText) &&
                static_cast<size_t>(out) > size / least)
                std::abort();
            if (scenovar::SourceSymbols(0).count > scenovar::kMaxSymbolEntries) std::abort();
        }
        scenovar::Sources() = scenovar::DataSourceTable{};
        std::remove(file.c_str());
        return out;
    }

private:
    static void Write(const std::string& path, const testsupport::Bytes& bytes) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f ||
            (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) ||
            std::fclose(f) != 0)
            std::abort();
    }

    QTemporaryDir m_dir;
    std::string m_path;
};

inline ChartTextFolder& TextFolder() {
    static ChartTextFolder folder;
    return folder;
}

} // namespace fuzz
