// Handlers whose behaviour comes with features built later (context menus).
// Until each is built it does nothing here; move a member out of this file when defining it.
#include "view/kelvor_view.h"

void CKelvorPCView::OnSize(unsigned /*type*/, int cx, int cy) {
    m_clientWidth = cx;
    m_clientHeight = cy;
}

void CKelvorPCView::OnRButtonUp(unsigned /*flags*/, IntPoint /*point*/) {}
