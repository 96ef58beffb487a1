// What every fuzz target shares: the entry point and small harnesses that hand the input to a
// reader the way the program does (from memory through an archive, or from a file it writes
// first).
//
// A target defines LLVMFuzzerTestOneInput, the entry of its libFuzzer program (tools/fuzz), which
// fuzzes it or replays the seeds and kept findings given to it as files (`tools/fuzz replay`).
#pragma once

#include "acquire/import_context.h"
#include "app/btype.h"
#include "app/import_settings.h"
#include "platform/archive.h"
#include "platform/file_handle.h"
#include "platform/prompts.h"

#include <QDir>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzz {

//! A file of this process that holds the current input, removed when the process ends.
class TempInput {
public:
    explicit TempInput(const std::string& suffix)
        : m_path(QDir::tempPath().toStdString() + "/marevo-fuzz-" + std::to_string(getpid()) + "-" +
                 suffix) {}
    ~TempInput() { std::remove(m_path.c_str()); }
    TempInput(const TempInput&) = delete;
    TempInput& operator=(const TempInput&) = delete;

    //! Writes the bytes as the whole file; aborts when that fails (a broken harness, not a find).
    const std::string& Write(const uint8_t* data, size_t size) const {
        std::FILE* f = std::fopen(m_path.c_str(), "wb");
        if (!f || (size && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0) {
            std::perror(m_path.c_str());
            std::abort();
        }
        return m_path;
    }
    const std::string& Path() const { return m_path; }
    QString QPath() const { return QString::fromStdString(m_path); }

private:
    std::string m_path;
};

//! While it lives, every message box of the process goes to a script that answers Cancel (a real
//! one would wait for a click wherever the process has an application object).
class QuietPrompts {
public:
    QuietPrompts() { platform::Prompts::SetDefault(&m_prompts); }
    ~QuietPrompts() { platform::Prompts::SetDefault(nullptr); }
    QuietPrompts(const QuietPrompts&) = delete;
    QuietPrompts& operator=(const QuietPrompts&) = delete;

private:
    platform::ScriptedPrompts m_prompts;
};

//! One Import/Convert reader run: fresh settings and a point list, prompts that answer Cancel.
struct ReaderRun {
    CImportSettings settings;
    CBType bottomType;
    platform::ScriptedPrompts prompts;
    CBvDataArray points;
    QuietPrompts quiet;

    ReaderRun() { bottomType.m_btGlobalGain = 1.0; }

    //! The reader over the bytes in memory (no file, so no path beside it).
    template <class Reader>
    import::ReadResult FromMemory(const uint8_t* data, size_t size, Reader reader) {
        platform::FileHandle none;
        CArchive ar(data, size);
        return Run(ar, none, std::string(), reader);
    }

    //! The reader over a file holding the bytes, for readers that look at the path too.
    template <class Reader>
    import::ReadResult FromFile(const std::string& path, Reader reader) {
        platform::FileHandle file =
            platform::FileHandle::OpenForReading(QString::fromStdString(path));
        if (!file.IsOpen()) std::abort();
        CArchive ar(file.Fd(), CArchive::load);
        return Run(ar, file, path, reader);
    }

private:
    template <class Reader>
    import::ReadResult Run(CArchive& ar, platform::FileHandle& file, const std::string& path,
                           Reader reader) {
        import::ImportContext ctx{.ar = ar,
                                  .file = file,
                                  .path = path,
                                  .points = points,
                                  .scratch = {},
                                  .header = {},
                                  .firstEchoEnergy = {},
                                  .secondWindowEnergy = {},
                                  .importSettings = settings,
                                  .bottomType = bottomType,
                                  .prompts = prompts};
        return reader(ctx);
    }
};

} // namespace fuzz

