// The chart-card layer: the program's one link to the renderer library. It owns the off-screen
// drawing target, the EGL handle, one legacy 2D scene, the chart folders handed to the library
// as data sources (the world map first, then the card's or the local copy's regional folder),
// the card's 25 layer sources, the card settings and the card monitor. It draws the layer into
// a device context or an image, tells the attribution of the card's map data, gathers shoreline
// pieces for the chart file index and forwards the stores that write the user's grids into a
// card.
//
// The library is reached through one table of function pointers (ScenovarApi; the library's
// exports unless a test hands in fakes).
//
// Threads: the user-interface thread (drawing, commands, card events, stores) and the map
// worker (scene set-up, source selection, card resolution and the shoreline calls while it
// loads an area) share the scene, its sources and the fields. One recursive mutex guards them;
// each operation holds it for its own duration only, so the worker's per-tile calls and the
// paints take turns. The chart view's m_viewLock, where both are taken, comes first. A paint
// that re-enters through a store's progress pump (same thread, lock already held) draws
// nothing for the layer.
#pragma once

#include "layers/area_sources.h"
#include "layers/card_monitor.h"
#include "layers/frame_readback.h"
#include "layers/scenovar_api.h"
#include "platform/clock.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <mutex>
#include <set>

class CDC;

namespace platform {
class Profile;
} // namespace platform

namespace chartlayer {

constexpr int kSourceCount = 25;
//! The layer sources' names; index 0 is the regional folder itself.
extern const std::array<const char*, kSourceCount> kSourceNames;
//! The library's request that drops every data source after the base one.
constexpr int kRemoveRegional = 11;
//! The library's request that drops every data source, the base one included.
constexpr int kRemoveEverySource = -1;
constexpr int kMaxFailedSetups = 9;

//! What the layer settings dialog shows and edits.
struct PathSettings {
    QString worldMapPath;
    QString regionalPath;
    int shoreExtZoom = 0;
    int depthColors = 0; //!< combo index: factor - 1
    int cardMode = 0;
    int landTiles = 0;
    int contourSpacing = 0;
    int imgLowColour = 0;
    friend bool operator==(const PathSettings&, const PathSettings&) = default;
};

//! The layer-source list a dialog shows in its combo box.
struct LayerList {
    QStringList items;
    int selection = -1;
    bool enabled = true;
};

//! The default world-map folder for a data folder: "UserData/" at its end becomes
//! "WorldMap/Brevantix", any other folder gets it appended.
QString DefaultBaseFolder(const QString& dataFolder);

//! The built-in region of the GeoBase attribution (winding-angle test over its outline).
bool InGeoBaseRegion(double latitude, double longitude);

} // namespace chartlayer

class CChartLayer : public CardShorelineSource {
public:
    explicit CChartLayer(const ScenovarApi& api = ScenovarApi::Library());
    ~CChartLayer() override;
    CChartLayer(const CChartLayer&) = delete;
    CChartLayer& operator=(const CChartLayer&) = delete;

    // --- Set-up and settings ---
    //! Reads the profile values, finds the regional folder and, without card mode, asks the
    //! main frame (SetMainFrame) to start the card monitor.
    void LoadSettings(platform::Profile& profile);
    //! Runs the layer settings dialog through `run` (true on OK) and applies its result.
    void EditSettings(const std::function<bool(chartlayer::PathSettings&)>& run);
    //! The window the card messages are posted to.
    void SetMainFrame(QObject* frame) { m_mainFrame = frame; }
    //! Sets the scene up once: 1 ready, 0 not (silent).
    bool EnsureScene(const CKvrData& position) override;
    void DestroyScene();

    // --- Drawing ---
    //! Draws the layer into the DC at (0, 0), width x height; area: latitude, longitude,
    //! aux2 = rotation in degrees, depth = scale.
    int RenderToDC(CDC& dc, int width, int height, const CKvrData& area, bool smooth);
    //! Replaces `image` with the rendered frame (possibly smaller than asked).
    int RenderToImage(QImage& image, int width, int height, const CKvrData& area);

    // --- Sources ---
    bool SelectSource(int index) override;
    int SelectSourceByName(const QString& name);
    int SelectedSource() override;
    int FillLayerList(chartlayer::LayerList* list);
    bool HasSetupFile(int index);
    bool HasRegionalData() override;
    void RemoveCardSource();
    void OnCardChanged();
    bool IsCardReadOnly();
    int GetCardResolution() override;
    bool IsMetricEncoded();
    int GetAttribution(QString* text, int force);
    bool InGeoBaseRegion();

    // --- Shorelines ---
    std::unique_lock<std::recursive_mutex> Lock() override {
        return std::unique_lock<std::recursive_mutex>(m_mutex);
    }
    int PrepareShoreTiling(int n, double a, double b, double c, double d) override;
    int ExtractShoreFromTile() override;
    int CollectShoreSegments(int count, int minPoints, CBvDataLev1Array& points,
                             CArray<int>& counts) override;

    // --- Stores (the library's results unchanged) ---
    //! box: lat north, lon west, aux1 east, aux2 south; radius -1 takes the box, else its
    //! position is the centre of a square of radius / 2 + 50 metres.
    int CheckAddCoverage(const CKvrData& box, int radius, int index, BRVProgressCallback callback,
                         bool modeFlag);
    //! window: start and end of the grid's first index, then of its second.
    int StoreDepthGrid(int n, int** grid, const CKvrData& origin, const int window[4], float factor,
                       int index, BRVProgressCallback callback);
    int StoreContourText(int n, int** grid, const CKvrData& origin, const int window[4],
                         float factor, int index, int count, double* values,
                         BRVProgressCallback callback);
    int StoreHardnessGrid(int n, int** grid, const CKvrData& origin, const int window[4], int index,
                          int a, int b, unsigned char* table, BRVProgressCallback callback);
    int StoreSideScanGrid(int n, int k, unsigned char** rows, const CKvrData& origin,
                          const int window[4], int index, int a, double d1, double d2,
                          unsigned char* table, BRVProgressCallback callback);
    int StoreImage(const CKvrData& box, int index, int a, int b, int c,
                   BRVProgressCallback callback, BRVImageTileCallback pixels);

    // The image-layer command's calls. Without a scene (nothing drawn yet) they fail with 11;
    // the hooks replace them in tests.
    std::function<int(const CKvrData&, int)> m_checkCoverageHook; //!< (area, source)
    std::function<int(const CKvrData&, int)> m_storeImageHook;    //!< (area, level)
    std::function<bool(int)> m_selectSourceHook; //!< replaces the library's selection
    //! Whether the area (a box) can be added to `source`, with the wait dialog's progress.
    int CheckAddCoverage(const CKvrData& area, int source);
    //! Writes the background map's calibrated image into the selected source as image tiles
    //! at `level` and every coarser level down to 8, sampled through SampleImageTileCallback.
    int StoreImage(const CKvrData& area, int level);
    //! The card's chart folder (the regional folder).
    QString ChartFolder();
    //! Makes `source` the selection without touching the library (while a store runs).
    void SetSelectedSource(int source);
    //! The text shown for a failed card operation's result code.
    static QString ResultText(int code);

    // --- Seams ---
    //! Reaches the library through `api` from now on (tests hand in a recording fake).
    void UseApi(const ScenovarApi& api) { m_api = &api; }
    //! Whether the volume of a folder is read-only (statvfs by default).
    std::function<bool(const QString&)> m_readOnlyVolume;
    platform::Clock* m_clock; //!< times the shoreline calls

    // --- Fields ---
    BRVTarget m_target{0, 0}; //!< the hidden drawing target ("window")
    int m_sceneReady = 0;
    int m_windowCreated = 0;
    int m_sourcesAdded = 0;
    BRVLLEPoint m_camera{0.0, 0.0, 0.0, 2};
    float m_scale = 0.0f;
    void* m_egl = nullptr;
    void* m_scene = nullptr;
    int m_clientWidth = 0, m_clientHeight = 0;
    int m_windowWidth = 0, m_windowHeight = 0; //!< the primary screen's size
    int m_sceneWidth = 0, m_sceneHeight = 0;
    double m_legacySwitchScale = 70.0;
    QString m_basePath;
    QString m_regionalPath;
    QString m_localPath;
    std::array<QString, chartlayer::kSourceCount> m_sourcePath;
    std::array<QString, chartlayer::kSourceCount> m_sourceName;
    int m_pathsBuilt = 0;
    int m_selectedSource = -1;
    int m_baseAdded = 0;
    int m_regionalLoaded = 0;
    int m_shoreMillis = 0;
    int m_attempts = 0;
    int m_shoreExtZoom = 2;
    int m_depthColorFactor = 2;
    int m_cardMode = 0;
    CCardMonitor m_cardMonitor;
    int m_ownCardType = 0;
    int32_t m_cardTypeWord = -1;
    int m_attribution = 0;
    int m_baseTileMCMode = 0;
    int m_contourSpacingMode = 0;
    int m_imgLowColour = 0;

private:
    bool CreateHiddenWindow(int width, int height);
    void ReleaseScene();
    float FitSceneSize(int* w, int* h);
    float LimitToMinScale(float scale, int* w, int* h, const CKvrData& area);
    void ReadCardType();
    void BuildSourcePaths();
    bool SetCardSource(bool refresh);
    //! Steps 1 to 6 of a draw: the frame read back into `frame` at w x h; 0 when nothing was
    //! drawn. f and g: the size and minimum-scale factors.
    int RenderFrame(int width, int height, const CKvrData& area, QImage& frame, float* f, float* g);
    void Post(int message, intptr_t wParam);
    int Store(const std::function<int(char*)>& call, int index);

    const ScenovarApi* m_api;
    platform::Profile* m_profile = nullptr;
    QPointer<QObject> m_mainFrame;
    std::recursive_mutex m_mutex;
    int m_inLibrary = 0; //!< a store is running on the thread holding the lock
};
