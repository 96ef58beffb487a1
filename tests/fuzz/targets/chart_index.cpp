// The chart file index (.mvi/.fvi): paths and extent boxes, read as the active and the edited
// index from a file.
#include "app/chart_index.h"
#include "fuzz_target.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::TempInput input("index.mvi");
    input.Write(data, size);
    platform::ScriptedPrompts prompts;
    CDataBase db;
    db.SetPrompts(&prompts);
    db.m_activePath = input.QPath();
    db.m_editPath = input.QPath();
    try {
        if (db.ReadIndexFile()) {
            const CDataBase::ActiveIndex copy = db.CopyActiveIndex();
            if (copy.count != copy.paths.size() || copy.count > static_cast<int>(size))
                std::abort();
        }
    } catch (const CArchiveException&) {
        if (db.m_activeCount != 0 || !db.m_activePaths.isEmpty()) std::abort();
    }
    try {
        db.LoadIndex();
    } catch (const CArchiveException&) {
        if (db.m_editCount != 0 || !db.m_fileList.isEmpty()) std::abort();
    }
    return 0;
}
