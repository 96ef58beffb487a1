// Life cycle, geometry, printing and screenshots of the sounding editor's view.
#include "view/edit_view.h"

#include "app/kelvor_edit_doc.h"

CKelvorPCEditView::CKelvorPCEditView(ViewServices& services, ViewContext& context,
                                     CKelvorPCEditDoc& doc)
    : m_services(services), m_context(context), m_doc(doc) {}

CKelvorPCEditView::~CKelvorPCEditView() = default;
