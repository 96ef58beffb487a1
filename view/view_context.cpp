#include "view/view_context.h"

#include "app/view_document.h"
#include "platform/folders.h"
#include "view/kelvor_view.h"

#include <algorithm>

const QString& ViewContext::DataFolder() {
    if (m_dataFolder.isEmpty()) m_dataFolder = platform::DataFolder();
    return m_dataFolder;
}

void ViewContext::AddOpenView(CKelvorPCView* view) {
    if (std::find(m_openViews.begin(), m_openViews.end(), view) == m_openViews.end())
        m_openViews.push_back(view);
}

void ViewContext::RemoveOpenView(CKelvorPCView* view) {
    m_openViews.erase(std::remove(m_openViews.begin(), m_openViews.end(), view), m_openViews.end());
}

void ViewContext::NewChart() {
    if (!m_chartDoc) return;
    m_chartDoc->OnNewDocument();
    // Copy the list: a first update may not change it, but it must not be walked while changing.
    const std::vector<CKelvorPCView*> views = m_chartDoc->Views();
    for (CKelvorPCView* view : views) view->OnInitialUpdate();
}
