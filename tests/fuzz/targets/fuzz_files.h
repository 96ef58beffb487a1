// Inputs that stand for several files of one folder: the parts of an input are split at a marker
// line, and a private folder of the process holds the files a reader opens by name.
//
// The seed writer (make_corpus) joins the parts of a seed with the same marker.
#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

//! Ends one part of an input and starts the next.
inline constexpr std::string_view kPartMarker = "\n@@next-file@@\n";

//! The parts of an input, at most `maxParts` (the last one takes the rest, markers and all).
inline std::vector<std::span<const uint8_t>> SplitParts(const uint8_t* data, size_t size,
                                                        size_t maxParts) {
    std::vector<std::span<const uint8_t>> parts;
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (parts.size() + 1 < maxParts) {
        const size_t at = all.find(kPartMarker, start);
        if (at == std::string_view::npos) break;
        parts.emplace_back(data + start, at - start);
        start = at + kPartMarker.size();
    }
    parts.emplace_back(data + start, size - start);
    return parts;
}

//! Joins the parts of a seed with the marker.
inline std::vector<uint8_t> JoinParts(const std::vector<std::vector<uint8_t>>& parts) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out.insert(out.end(), kPartMarker.begin(), kPartMarker.end());
        out.insert(out.end(), parts[i].begin(), parts[i].end());
    }
    return out;
}

//! A folder of this process under the temporary folder, removed with its files at the end.
class TempFolder {
public:
    TempFolder() : m_dir(QDir::tempPath() + QStringLiteral("/marevo-fuzz-XXXXXX")) {
        if (!m_dir.isValid()) {
            std::fprintf(stderr, "cannot make a temporary folder\n");
            std::abort();
        }
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    //! The path of a name inside the folder (the name may hold sub-folders).
    std::string Path(const std::string& name) const {
        return m_dir.path().toStdString() + "/" + name;
    }
    //! Makes a sub-folder; its path.
    std::string Folder(const std::string& name) const {
        const std::string path = Path(name);
        if (!QDir().mkpath(QString::fromStdString(path))) std::abort();
        return path;
    }
    //! Writes the bytes as the whole file; aborts when that fails (a broken harness).
    static void Write(const std::string& path, std::span<const uint8_t> bytes) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f ||
            (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) ||
            std::fclose(f) != 0) {
            std::perror(path.c_str());
            std::abort();
        }
    }
    //! The whole file, or nothing when it cannot be read.
    static std::vector<uint8_t> Read(const std::string& path) {
        std::vector<uint8_t> bytes;
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) return bytes;
        uint8_t buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(f);
        return bytes;
    }

private:
    QTemporaryDir m_dir;
};

} // namespace fuzz
