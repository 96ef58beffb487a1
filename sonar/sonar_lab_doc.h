// The document of a sonar-lab window: one channel file (.SON) of a recording. So far it keeps
// the file's path and size; the sonar lab reads the pings when it is built.
#pragma once

#include "app/document_base.h"
#include "platform/archive.h"

#include <cstdint>

class CKelvorPCSonarLabDoc : public CDocumentBase {
public:
    bool Serialize(CArchive& ar) override {
        if (!ar.IsLoading()) return false; // channel files are never written
        m_fileSize = ar.BytesLeft();
        return true;
    }
    uint64_t FileSize() const { return m_fileSize; }

private:
    uint64_t m_fileSize = 0;
};
