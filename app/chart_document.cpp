#include "app/chart_document.h"

#include "app/read_failure.h"
#include "platform/archive.h"
#include "platform/prompts.h"
#include "platform/ui_text.h"

#include <utility>

bool CChartDocument::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        if (m_newDocument) StoreViewParams();
        m_header.dataKind = m_dataKind;
        m_header.lineStyle = m_lineStyle;
        m_header.lineCode = m_lineType;
        m_header.SetPositions(m_origin, m_gridOrigin);
        m_header.StampModified();
        return m_header.SerializeWithRecords(ar, m_soundings);
    }

    // A refused or truncated file leaves the document as it was.
    CBvDataHeader header;
    CBvDataArray soundings;
    if (!header.SerializeWithRecords(ar, soundings)) {
        // A file being opened is named: the user may have handed several, or dropped one. Its
        // message leads as every failed open does (a cut file, a refused read).
        const QString& path = PathBeingOpened();
        if (path.isEmpty())
            Prompts().MessageBox(uilang::Text("Data format not supported"));
        else
            Prompts().MessageBox(
                uilang::Text("Failed to open document.\r\n%1")
                    .arg(readfailure::Message(path, readfailure::Why::NotSupported)),
                QStringLiteral("Marevo"), // notr
                platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return false;
    }
    m_newDocument = 0;
    m_header = header;
    m_soundings.swap(soundings);
    m_header.GetPositions(m_origin, m_gridOrigin);
    m_dataKind = m_header.dataKind;
    m_lineStyle = m_header.lineStyle;
    m_lineType = m_header.lineCode;
    return true;
}

void CChartDocument::WidenForLineMarker() {
    if (m_header.recordType == 0) m_header.recordType = 1;
}

bool CChartDocument::OnOpenDocument(const QString& path) {
    if (!CDocumentBase::OnOpenDocument(path)) return false;
    ClearHistory();
    m_beforeMarker = KeptRecord();
    return true;
}

bool CChartDocument::RestoreFromHistory(const Snapshot& s) {
    const CKvrData gridOrigin = m_gridOrigin;
    const bool restored = RestoreState(s);
    m_gridOrigin = gridOrigin;
    // What Undo or Redo brings back is no longer what was last saved (a save may lie between
    // the edit and its undo): closing asks about it, as after any edit.
    if (restored) SetModifiedFlag();
    return restored;
}

bool CChartDocument::OnNewDocument() {
    if (!CDocumentBase::OnNewDocument()) return false;
    ClearHistory();
    m_beforeMarker = KeptRecord();
    m_soundings.RemoveAll();
    m_newDocument = 1;
    m_header.Reset();
    m_origin = CKvrData();
    m_gridOrigin = CKvrData();
    m_dataKind = m_lineStyle = m_lineType = 0;
    return true;
}
