// Handlers of the sounding editor whose behaviour comes with its commands and input. Until each
// is built it does nothing here; move a member out of this file when defining it.
#include "view/edit_view.h"

bool CKelvorPCEditView::OnCommand(int /*id*/) {
    return false;
}
CKelvorPCEditView::CommandState CKelvorPCEditView::QueryCommand(int /*id*/) const {
    return {};
}
void CKelvorPCEditView::OnTimer(int /*id*/) {}
void CKelvorPCEditView::OnLButtonDown(unsigned /*flags*/, IntPoint /*point*/) {}
void CKelvorPCEditView::OnLButtonUp(unsigned /*flags*/, IntPoint /*point*/) {}
void CKelvorPCEditView::OnLButtonDblClk(unsigned /*flags*/, IntPoint /*point*/) {}
void CKelvorPCEditView::OnRButtonDown(unsigned /*flags*/, IntPoint /*point*/) {}
void CKelvorPCEditView::OnMouseMove(unsigned /*flags*/, IntPoint /*point*/) {}
bool CKelvorPCEditView::OnMouseWheel(unsigned /*flags*/, short /*delta*/, IntPoint /*point*/) {
    return false;
}
void CKelvorPCEditView::OnMouseLeave() {}
void CKelvorPCEditView::OnKeyDown(unsigned /*key*/, unsigned /*repeatCount*/, unsigned /*flags*/) {}
void CKelvorPCEditView::OnSetEditPoint(long /*lParam*/) {}
