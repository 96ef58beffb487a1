// "Save Screenshot" of the chart view: the window's client area as the chart draws it now,
// saved as BMP, PNG, JPEG or GIF by the file's extension through the sounding editor's writer.
// The picture is the view's own frame, so a window lying over the chart is not in it.
#include "view/edit_view.h"
#include "view/kelvor_view.h"

void CKelvorPCView::OnSaveScreenshot() {
    QString path;
    if (!CKelvorPCEditView::ChooseScreenshotPath(m_services, &path)) return;
    // The chart drawn now, at the client area's size.
    OnDraw();
    if (m_frameImage.isNull()) return;
    CKelvorPCEditView::WriteScreenshot(m_services, m_frameImage, path);
}
