// The start page and the button sprite sheets (the cores are in render/start_page.h).
#include "platform/dc.h"
#include "platform/folders.h"
#include "render/start_page.h"
#include "view/kelvor_view.h"

// Paints the start page and fills the button sprite sheets it needs. DrawStartPage composes the
// page in an off-screen image: it loads the picture and sprites on first use, copies the view's
// state into a PageInput, lets startpage::DrawPage paint, and stores the returned layout in the
// panel members. The finished image is then copied to the window in one step. Pictures and sprites
// stay cached in the view between paints, so the frequent fade-in repaints do not load them again.
void CKelvorPCView::LoadAlphaSprites(QImage& sprites, int kind) {
    sprites = startpage::LoadAlphaSprites(kind);
}

void CKelvorPCView::DrawButtonBitmap(QImage& sheet, int type) {
    QImage made = startpage::ButtonBitmap(type);
    // A null result keeps the sheet already held, so a failed build does not blank the buttons.
    if (!made.isNull()) sheet = std::move(made);
}

void CKelvorPCView::DrawStartPage(CDC& dc) {
    const int cw = dc.Width(), ch = dc.Height();
    m_clientWidth = cw;
    m_clientHeight = ch;
    QImage pageImage(cw, ch, QImage::Format_ARGB32_Premultiplied);
    pageImage.fill(0xFFFFFFFFu);
    CDC page(pageImage);
    CFont smallFont;
    smallFont.CreateFont(16, 7, 0, page.GetCurrentFont()->Weight(), page.GetCurrentFont()->Face());
    // The old font is kept because smallFont is a local: it has to be deselected again before it
    // is destroyed.
    CFont* previousFont = page.SelectObject(&smallFont);
    // A one-time latch: later repaints leave the progress bar and panes 1 and 4 alone.
    if (!m_startPageStatusCleared) {
        m_services.SetProgress(0);
        m_services.SetStatusPaneText(1, QString());
        m_services.SetStatusPaneText(4, QString());
        m_startPageStatusCleared = 1;
    }

    // The photograph is decoded once per picture number; the fade-in repaints every 25 ms.
    if (m_startPictureLoaded != m_startPicture) {
        const QString path =
            platform::ShippedFile(QStringLiteral("Img/hps%1.jpg").arg(m_startPicture));
        m_startPictureImage = QImage(path);
        if (!m_startPictureImage.isNull())
            m_startPictureImage =
                m_startPictureImage.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // Set even when the file could not be read, so a missing picture is not tried again at
        // each repaint; the page then gets a null picture.
        m_startPictureLoaded = m_startPicture;
    }
    if (m_startButtonSprites.isNull()) LoadAlphaSprites(m_startButtonSprites, 1);
    if (m_disconnectSprites.isNull()) LoadAlphaSprites(m_disconnectSprites, 0);

    ViewContext& app = m_context;
    startpage::PageInput in;
    in.fade = m_panelFade;
    in.startupDone = m_startupDone != 0;
    in.connected = m_nmeaComSet.m_connected.load() != 0;
    in.comMode = m_nmeaComSet.m_comMode;
    in.ethernetUp = m_enetLink.m_connected != 0;
    in.fullScreen = m_genSet.m_fullScreen != 0;
    in.barHeight = m_barHeight;
    in.hover = m_panelHover;
    in.hoverShown = m_hoverShown != 0;
    in.mouse = IntPoint{m_mouseX, m_mouseY};
    in.bkgMapArea = m_bkgMapArea;
    in.showCommunity = m_genSet.m_showCommunity != 0;
    in.communityState = m_chartIndex.m_socialTiles.m_state;
    in.autoAddDB = m_autoSave.m_autoAddDB != 0;
    in.files = &m_chartIndex.m_fileInfos;
    in.german = app.m_interfaceLanguage == 1031;
    in.font = &m_fontMedium;
    in.picture = m_startPictureImage.isNull() ? nullptr : &m_startPictureImage;
    in.statusIcons = &m_statusIconDC;
    in.buttons = &m_startButtonSprites;
    in.disconnect = &m_disconnectSprites;
    in.bkg = &app.m_bkgMap;
    in.tiles = &m_chartIndex.m_socialTiles;

    startpage::PageOutput out;
    startpage::DrawPage(page, cw, ch, in, out);
    m_panelPage = out.page;
    // Page -1 brings no layout, so the panel geometry of the previous paint stays in force.
    if (out.page != -1) {
        m_panelLeft = out.left;
        m_panelTop = out.top;
        m_panelRightX = out.rightX;
        m_panelRightTop = out.rightTop;
        m_panelGap = 0;
        m_panelButtonW = startpage::kButton;
        m_panelButtonH = startpage::kButton;
    }
    if (out.page == 1) {
        m_panelTextButton = out.textButton;
        m_bkgViewArea = out.viewArea;
        // An empty name does not erase the last one; m_startFileHit tells whether the pointer is
        // on a file now.
        if (!out.fileName.isEmpty()) m_startFileName = out.fileName;
        // A file no longer under the pointer is not the one a right click acts on.
        m_startFileHit = out.fileHit ? 1 : 0;
        if (out.fileHit) m_startFilePos = out.filePos;
    }

    if (m_genSet.m_fullScreen && std::min(cw, ch) > 32) {
        m_barHasToggles = 0;
        m_barHasKeyboard = 0;
        DrawButtonBar(page, ch - m_barHeight, cw, m_barHeight);
    }
    page.SelectObject(previousFont);
    dc.BitBlt(0, 0, cw, ch, pageImage, 0, 0, SRCCOPY);
}
