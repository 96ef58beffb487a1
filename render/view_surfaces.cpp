// The chart view's long-lived drawing surfaces: the map bitmap pair, the halo and the icon
// bitmaps, made at the first update; every later first update only whitens the pair.
#include "platform/dc.h"
#include "platform/ui_text.h"
#include "render/surfaces.h"
#include "view/kelvor_view.h"

#include <mutex>

void CKelvorPCView::InitDrawingSurfaces() {
    if (!m_surfacesReady) {
        FinishStartup();

        // Both halves are allocated before either is published to the map worker.
        QImage first, second;
        const auto allocate = [this](QImage& image) {
            return m_mapBitmapAllocator ? m_mapBitmapAllocator(image, m_gridSize)
                                        : render::AllocateMapBitmap(image, m_gridSize);
        };
        // The && stops at the first failure, so the second bitmap is not tried once the first has
        // failed.
        const bool ok = allocate(first) && allocate(second);
        {
            // The lock covers just the moves, so the worker is not held up while memory is
            // allocated; m_mapBitmapsOk changes in the same block, so flag and pair agree.
            std::lock_guard lock(m_viewLock);
            if (ok) {
                m_mapDC = std::move(first);
                m_drawDC = std::move(second);
            } else {
                m_mapDC = QImage();
                m_drawDC = QImage();
            }
            m_mapBitmapsOk = ok ? 1 : 0;
        }
        if (!ok)
            m_services.GetPrompts().MessageBox(
                uilang::Text("Sorry, the system could not allocate enough memory.\r\n"
                             "Please select a smaller internal map size\r\nand restart Marevo."));

        m_haloDC = render::MakeHalo();
        m_statusIconDC = render::LoadBitmapResource(220);
        m_iconDC = render::LoadBitmapResource(248);

        // Gives the DC a non-null image when there is no frame image yet; declared first, so it
        // outlives clientDC.
        QImage client(1, 1, QImage::Format_ARGB32_Premultiplied);
        CDC clientDC(m_frameImage.isNull() ? client : m_frameImage);
        m_context.m_waypoints.LoadIcons(clientDC);
        // Set last and also after a failed allocation, so the message is not repeated on the next
        // update.
        m_surfacesReady = 1;
    }

    {
        std::lock_guard lock(m_viewLock);
        if (MapBitmapsUsable() && !m_mapDC.isNull() && !m_drawDC.isNull()) {
            m_mapDC.fill(0xFFFFFFFFu);
            m_drawDC.fill(0xFFFFFFFFu);
        }
    }

    if (!m_sideScan.m_fvButtonStripLoaded) {
        const int height = m_sideScan.m_fvBarHeight;
        m_sideScan.m_fvButtonStrip = height == 48   ? render::LoadBitmapResource(218)
                                     : height == 32 ? render::LoadBitmapResource(217)
                                                    : QImage();
        // Set even when the height is neither 48 nor 32 and the strip stays null, so a later
        // change of m_fvBarHeight has no effect here until the flag is cleared.
        m_sideScan.m_fvButtonStripLoaded = 1;
    }
}
