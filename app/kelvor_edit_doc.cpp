#include "app/kelvor_edit_doc.h"

CKelvorPCEditDoc::CKelvorPCEditDoc() {
    SetTitle(QStringLiteral("Untitled"));
}

void CKelvorPCEditDoc::SetTitle(const QString& title) {
    CDocumentBase::SetTitle(
        JoinCaption(LoadDocumentString(IDS_EDIT_CAPTION), QStringLiteral("Edit"), title));
}
