// The application context a chart view works in: the open-views registry, the main frame's link
// to the chart view, the data folder, the chart document and the long-lived engines that belong
// to no single view (waypoint store, background map, chart-card layer). The application object
// is one; tests build a fresh one each. Handed to the view at construction.
#pragma once

#include "app/file_holder.h"
#include "layers/bkg_map.h"
#include "layers/chart_layer.h"
#include "waypoints/waypoints.h"

#include <QString>
#include <cstdint>
#include <vector>

class CKelvorPCDoc;
class CKelvorPCEditView;
class CKelvorPCSonarLabView;
class CKelvorPCView;

//! What the main frame does for the chart view: relays live data to it, shows the Edit toolbar,
//! switches full screen and the toolbar icon size, and runs the commands that are not the view's.
class FrameLink {
public:
    virtual ~FrameLink() = default;
    //! The chart view the frame relays live-data messages to; null while none exists.
    virtual CKelvorPCView* ChartView() const = 0;
    virtual void SetChartView(CKelvorPCView* view) = 0;
    //! Shows or hides the Edit toolbar.
    virtual void ShowEditToolbar(bool show) = 0;

    // Start-up and the Exit command; without a frame they do nothing.
    //! Switches full-screen mode; true when the frame changed it. A frame without one: false.
    virtual bool SetFullScreen(bool on) {
        (void)on;
        return false;
    }
    //! Switches the toolbars between large and normal icons.
    virtual void SetLargeToolbarIcons(bool large) { (void)large; }
    //! Asks the main window to close once the current event has been handled.
    virtual void QueueCloseMainWindow() {}
    //! Runs a command that is the frame's or the application's (File Open, the help topics) as
    //! its menu item does, for the view's own buttons and keys; false where none takes it. A
    //! frame without one: false.
    virtual bool RunFrameCommand(int id) {
        (void)id;
        return false;
    }
};

class ViewContext {
public:
    //! Views open now; each chart view adds itself when constructed and removes itself when
    //! destroyed. User-interface thread only.
    std::vector<CKelvorPCView*> m_openViews;
    //! Sounding-editor views open now; each adds itself when constructed and removes itself
    //! when destroyed. User-interface thread only.
    std::vector<CKelvorPCEditView*> m_editViews;
    void AddEditView(CKelvorPCEditView* view) { m_editViews.push_back(view); }
    void RemoveEditView(CKelvorPCEditView* view) { std::erase(m_editViews, view); }
    //! Sonar-lab views open now, kept as the edit views are.
    std::vector<CKelvorPCSonarLabView*> m_sonarLabViews;
    void AddSonarLabView(CKelvorPCSonarLabView* view) { m_sonarLabViews.push_back(view); }
    void RemoveSonarLabView(CKelvorPCSonarLabView* view) { std::erase(m_sonarLabViews, view); }
    //! The data folder, ending with a slash; empty until first asked for (see DataFolder()).
    QString m_dataFolder;
    //! The main frame; null before it exists (and in tests that need none).
    FrameLink* m_frame = nullptr;
    //! The one chart document; null before the first chart window.
    CKelvorPCDoc* m_chartDoc = nullptr;

    CWaypoints m_waypoints;   //!< the waypoint store
    CBkgMap m_bkgMap;         //!< the background-map engine
    CChartLayer m_chartLayer; //!< the chart-card layer
    //! The interface language's identifier (1031 German), for layouts that depend on it.
    uint16_t m_interfaceLanguage = 0x409;
    //! Which window holds a file (any window, the chart window too): the caption of its
    //! document, else empty. Handed to every writer of a file a window may hold, which refuses
    //! such a file before it asks or writes anything (app/file_holder.h). The application sets
    //! it; unset, no window holds anything.
    fileholder::Query m_windowHolding;

    ViewContext() { m_bkgMap.m_chartLayer = &m_chartLayer; }
    virtual ~ViewContext() = default;
    ViewContext(const ViewContext&) = delete;
    ViewContext& operator=(const ViewContext&) = delete;

    //! The data folder, ending with a slash; taken from the platform layer when not set.
    const QString& DataFolder();

    void AddOpenView(CKelvorPCView* view);
    void RemoveOpenView(CKelvorPCView* view);

    //! File New: resets the chart document in place and runs the first update of its views.
    void NewChart();
    //! Opens a chart data file in a sounding-editor tab; the application does, nothing here.
    virtual void OpenEditDocument(const QString& path) { (void)path; }
    //! Opens a channel file in a new sonar-lab window; the application does, nothing here.
    virtual void OpenSonarDocument(const QString& path, bool firstOfGroup) {
        (void)path;
        (void)firstOfGroup;
    }
    //! Opens the help viewer on its first topic; the application does, nothing here.
    virtual void OnHelp() {}
    //! Opens a chart data file into the chart window; the application does, nothing here (false).
    virtual bool OpenChartInPlace(const QString& path) {
        (void)path;
        return false;
    }
};
