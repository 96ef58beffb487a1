/*
 * Puts the edit-only caption around a document's title, beginning with the "Untitled" set at
 * construction.
 */
#include "app/kelvor_edit_doc.h"
#include "platform/ui_text.h"

CKelvorPCEditDoc::CKelvorPCEditDoc() {
    SetTitle(uilang::Text("Untitled"));
}

void CKelvorPCEditDoc::SetTitle(const QString& title) {
    CDocumentBase::SetTitle(
        JoinCaption(LoadDocumentString(IDS_EDIT_CAPTION), uilang::Text("Edit"), title));
}
