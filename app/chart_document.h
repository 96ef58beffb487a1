// What the chart document and the edit-only document share: the contents of one chart data
// file in memory (its header, the origin and grid-origin records, the soundings) with the
// snapshot undo, and their loading and storing.
#pragma once

#include "app/chart_data_file.h"
#include "app/document_base.h"
#include "app/records.h"
#include "app/undo.h"

class CChartDocument : public CDocumentBase, public CUndo {
public:
    //! Loading: reads the header and records into temporaries and takes them only when the
    //! file is accepted; a refused version or record type is said (`readfailure::Message`,
    //! naming the file while OnOpenDocument reads one) and returns FALSE with the document
    //! unchanged. A load clears the begun-by-New flag.
    //! Storing: the header (with the view parameters for a document begun by New, see
    //! StoreViewParams), the two positions, the modification time, then the records in the
    //! header's record type.
    bool Serialize(CArchive& ar) override;
    //! Empties the document: no soundings (storage freed), begun-by-New flag set, header reset
    //! (version 3.1, record type 2, times now), default origin and grid-origin records.
    bool OnNewDocument() override;
    //! Opens a file; a document that took it starts with no undo history (the old one belongs
    //! to the contents it replaced).
    bool OnOpenDocument(const QString& path) override;

    //! Record type 0 stores positions and depths only, so record 0's line marker (attribute
    //! and quality) would be lost by the next snapshot or save: a document of that type is
    //! widened to type 1, the smallest that keeps them. Other types stay as they are.
    void WidenForLineMarker();

    CBvDataHeader m_header;   //!< as loaded, or as reset by New
    int m_newDocument = 0;    //!< 1 while the document was begun by New and not loaded since
    CKvrData m_origin;        //!< position 1 of the header: the map origin
    CKvrData m_gridOrigin;    //!< position 2 of the header: the survey-grid origin
    CBvDataArray m_soundings; //!< the document's sounding records
    int m_dataKind = 0;       //!< the header's data kind: 0 soundings, 1 shore line, 2 marker line
    int m_lineStyle = 0;      //!< the header's line style (attr of a line's first record)
    int m_lineType = 0;       //!< the header's line code, 1000 + the line's data type
    KeptRecord m_beforeMarker; //!< record 0 as it was before Set data type made it a line marker

protected:
    //! Stores the current parameters of the views into the header; called when a document
    //! begun by New is stored. The edit-only document leaves the header as it is.
    virtual void StoreViewParams() {}
    //! Undo and Redo take back the soundings and the line kind and mark the document modified.
    //! The grid origin, which Set Grid Origin changes without a snapshot, stays as it is:
    //! nothing the user did not undo is reverted.
    bool RestoreFromHistory(const Snapshot& s) override;
};
