// The chart document: its soundings, the origin and survey-grid records and its title. This is
// the part the chart view's life cycle uses; loading, saving and undo come with the documents.
#pragma once

#include "app/records.h"

#include <QString>
#include <vector>

class CKelvorPCView;

class CKelvorPCDoc {
public:
    CBvDataArray m_soundings;  //!< the document's sounding records
    int m_newDocument = 0;     //!< 1 while the document was created empty by File New
    CKvrData m_origin;         //!< map origin stored with the document
    CKvrData m_gridOrigin;     //!< survey-grid origin stored with the document
    int m_dataKind = 0;        //!< 0 soundings, 1 shore line, 2 marker line
    int m_lineStyle = 0;
    int m_lineType = 0;

    CKelvorPCDoc() = default;
    CKelvorPCDoc(const CKelvorPCDoc&) = delete;
    CKelvorPCDoc& operator=(const CKelvorPCDoc&) = delete;
    ~CKelvorPCDoc();

    const QString& GetTitle() const { return m_title; }
    void SetTitle(const QString& title) { m_title = title; }
    const QString& GetPathName() const { return m_pathName; }
    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified = true) { m_modified = modified; }

    //! Empties the document as File New does: no soundings, default records, title "Untitled".
    void OnNewDocument();

    //! Attaches a view; the view's GetDocument() then returns this document.
    void AddView(CKelvorPCView* view);
    //! Detaches a view; called by the view's destructor.
    void RemoveView(CKelvorPCView* view);
    const std::vector<CKelvorPCView*>& Views() const { return m_views; }

private:
    QString m_title = QStringLiteral("Untitled");
    QString m_pathName;
    bool m_modified = false;
    std::vector<CKelvorPCView*> m_views;
};
