// CQuickEdit, "Data point tracer": the small question that offers what to do with the file
// found behind a sounding. Its values, widget-free; the dialog is app/quick_edit_dialog.h.
#pragma once

#include <QString>

#include "platform/ui_text.h"

struct CQuickEdit {
    //! Results of its modal run.
    enum Result { kCancel = 2, kDeletePoint = 11, kOpenFile = 12, kRemoveFromIndex = 13 };

    QString m_fileText = uilang::Text("...this file."); //!< the file line
    int m_editFile = 0;   //!< "Open file" reads "Edit file" (a document's sounding)
    int m_showRemove = 0; //!< "Remove file from CFI" is shown
    QString m_foundText = uilang::Text("Clicked point found in:"); //!< the label above
};
