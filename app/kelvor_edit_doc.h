// The document of an edit-only window: the same contents, loading and undo as the chart
// document, captioned "Edit: <title>". It stores the header's view parameters as they were
// loaded and keeps the plain save prompt.
#pragma once

#include "app/chart_document.h"
#include "platform/ui_text.h"

#include <QString>

class CKelvorPCEditDoc : public CChartDocument {
public:
    CKelvorPCEditDoc();

    //! Caption "Edit: <title>" (string 10031).
    void SetTitle(const QString& title) override;

protected:
    QString FileFilter() const override { return uilang::Text("Marevo Files (Edit only) (*.mvd)"); }
};
