// Start-page state of the chart view and the background-map position used while no chart
// origin exists.
//
// Threads: user-interface thread only.
#pragma once

#include "app/records.h"
#include "platform/types.h"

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
    CKvrData m_startFilePos; //!< position of that file
};
