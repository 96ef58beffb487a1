// The application object: one per program. It keeps the open views, the data folder and the
// long-lived objects that belong to no single view (waypoint store, background map, chart-card
// layer). Start-up and the document templates come with the application shell.
#pragma once

#include "layers/bkg_map.h"
#include "layers/chart_layer.h"
#include "waypoints/waypoints.h"

#include <QString>
#include <vector>

class CKelvorPCDoc;
class CKelvorPCView;
class CMainFrame;

class CKelvorPCApp {
public:
    //! Views open now; each chart view adds itself when constructed and removes itself when
    //! destroyed. User-interface thread only.
    std::vector<CKelvorPCView*> m_openViews;
    //! The data folder, ending with a slash; empty until first asked for (see DataFolder()).
    QString m_dataFolder;
    //! Set on systems that have the newer window look.
    int m_newSystem = 1;
    //! The main window; null before it exists (and in tests that need none).
    CMainFrame* m_pMainWnd = nullptr;
    //! The one chart document; null before the first chart window.
    CKelvorPCDoc* m_chartDoc = nullptr;

    CWaypoints m_waypoints;   //!< the waypoint store
    CBkgMap m_bkgMap;         //!< the background-map engine
    CChartLayer m_chartLayer; //!< the chart-card layer

    CKelvorPCApp() = default;
    CKelvorPCApp(const CKelvorPCApp&) = delete;
    CKelvorPCApp& operator=(const CKelvorPCApp&) = delete;

    //! The data folder, ending with a slash; taken from the platform layer when not set.
    const QString& DataFolder();

    void AddOpenView(CKelvorPCView* view);
    void RemoveOpenView(CKelvorPCView* view);

    //! File New: resets the chart document in place and runs the first update of its views.
    void OnFileNew();
};

//! The application object.
CKelvorPCApp& theApp();
