/*
 * Keeps the link between a chart document and its views the same on both sides: a listed view
 * points back to this document, and leaving the list clears that pointer.
 */
#include "app/kelvor_doc.h"

#include "view/kelvor_view.h"

#include <algorithm>

CKelvorPCDoc::~CKelvorPCDoc()
{
    // Views can outlive the document, so none may keep a pointer to it.
    for (CKelvorPCView* view : m_views)
        view->m_pDocument = nullptr;
}

void CKelvorPCDoc::OnNewDocument()
{
    m_soundings.RemoveAll();
    m_newDocument = 1;
    m_origin = CKvrData();
    m_gridOrigin = CKvrData();
    m_dataKind = 0;
    m_lineStyle = 0;
    m_lineType = 0;
    m_title = QStringLiteral("Untitled");
    m_pathName.clear();
    m_modified = false;
}

void CKelvorPCDoc::AddView(CKelvorPCView* view)
{
    if (!view || std::find(m_views.begin(), m_views.end(), view) != m_views.end())
        return;
    // The old document lets go first, as a view belongs to one document at a time.
    if (view->m_pDocument && view->m_pDocument != this)
        view->m_pDocument->RemoveView(view);
    m_views.push_back(view);
    view->m_pDocument = this;
}

void CKelvorPCDoc::RemoveView(CKelvorPCView* view)
{
    auto it = std::find(m_views.begin(), m_views.end(), view);
    if (it == m_views.end())
        return;
    m_views.erase(it);
    if (view->m_pDocument == this)
        view->m_pDocument = nullptr;
}
