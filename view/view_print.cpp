// Printing and the clipboard copy of the chart: the print commands hand the page to the
// services' printer, which calls OnPrint back with the page's painter; the copy hands the
// frame the window shows to the clipboard.
#include "render/chart_print.h"
#include "platform/prompts.h"
#include "platform/ui_text.h"
#include "view/kelvor_view.h"

#include <QPainter>

render::PagePlacement CKelvorPCView::OnPrint(QPainter& painter, int pageWidth, int pageHeight) {
    // The chart painted afresh at the window's size; in full screen the bar rows stay off paper.
    OnDraw();
    const int barRows = m_genSet.m_fullScreen ? m_barHeight : 0;
    return render::PrintFrameOnPage(painter, m_frameImage, barRows, pageWidth, pageHeight);
}

void CKelvorPCView::PrintChart(ViewServices::PrintMode mode) {
    const bool printed =
        m_services.PrintPage(mode, [this](QPainter& painter, int pageWidth, int pageHeight) {
            OnPrint(painter, pageWidth, pageHeight);
        });
    // The dialog and the preview say themselves why nothing was printed (the user cancelled);
    // a quick print asks nothing, so its failure must be told.
    if (!printed && mode == ViewServices::PrintMode::Quick)
        m_services.GetPrompts().MessageBox(
            uilang::Text("The chart could not be printed: no default printer is set up.\r\n"
                         "Use File > Print... to choose a printer."),
            uilang::Text("Quick Print"), platform::MB_OK | platform::MB_ICONWARNING);
}

void CKelvorPCView::OnFilePrint() {
    PrintChart(ViewServices::PrintMode::Dialog);
}

void CKelvorPCView::OnFilePrintDirect() {
    PrintChart(ViewServices::PrintMode::Quick);
}

void CKelvorPCView::OnFilePrintPreview() {
    PrintChart(ViewServices::PrintMode::Preview);
}

void CKelvorPCView::OnCopyToClipboard() {
    // What the window shows; a window not painted yet at its size is painted first.
    if (m_frameImage.isNull() || m_frameImage.width() != m_clientWidth ||
        m_frameImage.height() != m_clientHeight)
        OnDraw();
    m_services.SetClipboardImage(m_frameImage.copy());
}
