// Start-page state of the chart view and the background-map position used while no chart
// origin exists.
//
// Threads: user-interface thread only.
#pragma once

#include "app/records.h"
#include "platform/types.h"

#include <QImage>
#include <QString>

struct ViewStartPageState {
    int m_panelPage = -1; //!< start-page button layout and hover state
    int m_panelHover = -1;
    int m_panelLeft = -1;
    int m_panelTop = -1;
    int m_panelRightX = -1;
    int m_panelRightTop = -1;
    IntPoint m_panelMouse;
    int m_panelFade = 0;
    int m_startPicture = 1; //!< start-page picture 1 to 5
    int m_startupDone = 0;  //!< the start-up continuation has run (the start page fades in)

    CKvrData m_bkgViewArea;  //!< window area for the background map
    CKvrData m_bkgMapArea;   //!< lat, lon, tile zoom scale in aux1, metres per pixel in depth
    int m_startFileHit = 0;  //!< an indexed file's box lies under the pointer
    QString m_startFileName; //!< name of that file
    CKvrData m_startFilePos; //!< centre of that file's box

    // The page's button size (published for the mouse code), its decoded photograph (kept while
    // the fade-in repaints) and its sprite sheets with alpha (render/view_start_page.cpp).
    int m_panelButtonW = 108;
    int m_panelButtonH = 108;
    QImage m_startPictureImage;  //!< picture m_startPictureLoaded, null when it is missing
    int m_startPictureLoaded = 0; //!< number of the picture decoded, 0 none yet
    QImage m_startButtonSprites; //!< the page's buttons (bitmap 718 with its alpha)
    QImage m_disconnectSprites;  //!< the disconnect button (bitmap 221 with its alpha)
    //! The start page has emptied the progress bar and status panes 1 and 4 since the chart
    //! last painted (once: the frame's own repaints would otherwise undo a progress shown).
    int m_startPageStatusCleared = 0;
};
