// Handlers of the sounding editor whose behaviour comes with its commands and input. Until each
// is built it does nothing here; move a member out of this file when defining it.
#include "view/edit_view.h"

void CKelvorPCEditView::OnInitialUpdate() {}
void CKelvorPCEditView::OnDraw(CDC& /*dc*/) {}
