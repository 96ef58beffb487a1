/*
 * Hands chart folders to the renderer library as data sources, draws one scene from them into a
 * pixel buffer and passes the user's grids and images on to the library's stores. LoadSettings
 * picks the folders; the first EnsureScene, called directly or by a draw, adds them and builds the
 * scene. A later change of card or layer source drops the regional source and adds another, while
 * the world map stays in source 0. RenderFrame does the work behind both drawing calls, and Store
 * wraps each call that writes to a card. Methods call one another with the lock held, so the mutex
 * has to be recursive.
 */
#include "layers/chart_layer.h"

#include "app/registered_messages.h"
#include "layers/bkg_map.h"
#include "layers/bvud_wait.h"
#include "platform/dc.h"
#include "platform/folders.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/settings_table.h"
#include "platform/ui_text.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace chartlayer {

// From index 1 on, each name is also a folder name: BuildSourcePaths puts it into the path of that
// source. SelectSourceByName compares with the same strings, so a changed spelling changes both
// the folder looked for and the name accepted.
const std::array<const char*, kSourceCount> kSourceNames = {
    "Default", "MV",   "MV1",  "MV2",    "MV3",     "FV",      "FV1",    "FV2",  "FV3",
    "BT",      "BT1",  "BT2",  "BT3",    "IMG",     "IMG1",    "IMG2",   "IMG3", "AUX",
    "AUX1",    "AUX2", "AUX3", "Custom", "Custom1", "Custom2", "Custom3"};

// Backslashes are turned first, so that the test for the ending sees one form only:
// "C:\App\UserData\" becomes "C:/App/UserData/", loses its last nine characters and ends as
// "C:/App/WorldMap/Brevantix". The comparison is case-sensitive, and no slash is put in before the
// appended part, so the argument has to end with one.
QString DefaultBaseFolder(const QString& dataFolder) {
    QString folder = dataFolder;
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QLatin1String shared("UserData/");
    if (folder.endsWith(shared)) folder.chop(shared.size());
    return folder + QStringLiteral("WorldMap/Brevantix");
}

namespace {

struct LatLon {
    double lat, lon;
};

// The outline of the GeoBase region; the last point closes it.
constexpr LatLon kGeoBaseOutline[] = {
    {44.371021, -66.850532},  {43.359635, -67.033085},  {42.661465, -64.646067},
    {44.357872, -59.82429},   {47.057477, -48.748525},  {65.635727, -57.914675},
    {69.388754, -61.16102},   {77.77115, -75.196687},   {79.645731, -70.136208},
    {79.654308, -109.569749}, {77.339095, -129.33426},  {70.549453, -140.982909},
    {60.504905, -141.030649}, {60.328662, -141.010279}, {60.058368, -139.231261},
    {58.940693, -137.16368},  {59.671732, -135.492767}, {58.017266, -133.105749},
    {56.618869, -131.82652},  {56.203006, -130.527769}, {55.262246, -130.002625},
    {54.686856, -130.909692}, {54.656606, -133.605538}, {53.290592, -133.665957},
    {48.378417, -124.314367}, {48.247294, -123.032532}, {48.973268, -123.032532},
    {48.976827, -95.172045},  {48.623072, -94.514145},  {48.469348, -93.385766},
    {47.928395, -89.566537},  {48.293625, -88.337933},  {47.414039, -86.176971},
    {45.992797, -83.880319},  {45.288768, -82.537664},  {43.611626, -82.175147},
    {42.696562, -82.548703},  {42.267082, -83.134366},  {42.031775, -83.159962},
    {41.868064, -83.088294},  {41.658055, -82.683886},  {41.669528, -82.392098},
    {41.951876, -81.782926},  {42.236769, -81.009943},  {42.39575, -80.093625},
    {42.505288, -79.694336},  {42.806468, -78.957187},  {42.906727, -78.824955},
    {43.429016, -79.111397},  {43.590121, -78.762661},  {43.567538, -76.8676},
    {44.121663, -76.366926},  {44.826643, -75.307274},  {44.957199, -74.882389},
    {45.002823, -71.234237},  {45.640595, -70.422651},  {45.904674, -70.222848},
    {46.426715, -70.049965},  {46.715284, -69.952703},  {47.42653, -69.215553},
    {47.253083, -69.087576},  {47.173106, -68.903289},  {47.301706, -68.324831},
    {47.044194, -67.833398},  {45.698572, -67.82316},   {44.371021, -66.850532}};
// Stops the build when an edit of the table loses or adds a point.
static_assert(std::size(kGeoBaseOutline) == 66);

} // namespace

// Adds up the signed angles under which the outline's edges are seen from the point, with degrees
// treated as plane coordinates. The box test comes first and spares far points the loop of square
// roots and arc cosines.
bool InGeoBaseRegion(double lat, double lon) {
    if (lon < -133.665957 || lon > -48.748525 || lat > 79.654308 || lat < 41.658055) return false;
    double sum = 0.0;
    for (size_t i = 0; i < std::size(kGeoBaseOutline); ++i) {
        // For i = 0 both ends are the first point, so that step adds no angle; the closing edge
        // comes from the last point, which repeats the first.
        const LatLon& p = kGeoBaseOutline[i == 0 ? 0 : i - 1];
        const LatLon& q = kGeoBaseOutline[i];
        const double ux = p.lon - lon, uy = p.lat - lat;
        const double vx = q.lon - lon, vy = q.lat - lat;
        // The cosine of the angle between the two vectors. On an exact outline point a length is
        // zero and the quotient is NaN, which carries through to the sum; the final comparison is
        // then false, so such a point counts as outside.
        const double c = (ux * vx + uy * vy) / (std::hypot(ux, uy) * std::hypot(vx, vy));
        // Rounding can push the quotient slightly past 1 or -1, where acos would give NaN and
        // spoil the whole sum.
        const double angle = c > 1.0 ? 0.0 : c < -1.0 ? M_PI : std::acos(c);
        // The sign of the cross product tells on which side the edge turns, so that edges seen
        // from outside cancel out.
        sum += ux * vy - uy * vx > 0.0 ? angle : -angle;
    }
    // Inside, the sum is close to 2 pi (6.28) in size, outside close to 0; 3.14 lies halfway. The
    // absolute value makes the direction of the outline irrelevant.
    return std::fabs(sum) > 3.14;
}

} // namespace chartlayer

using namespace chartlayer;

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// Ties profile keys to members through member pointers, so one table, built on first use, serves
// any layer object. EditSettings writes under key strings of its own; a key renamed here must be
// renamed there too, or a saved value is no longer found at the next load.
const settings::Table<CChartLayer>& SettingsTable() {
    using namespace settings;
    static const Table<CChartLayer> table{
        settings::Text<CChartLayer>("BRVBase", &CChartLayer::m_basePath),
        settings::Text<CChartLayer>("BRVLeg1", &CChartLayer::m_localPath),
        Integer<CChartLayer>("SLExtZoom", &CChartLayer::m_shoreExtZoom, 2),
        Integer<CChartLayer>("BVDepthColorFactor", &CChartLayer::m_depthColorFactor, 2,
                             Range{1, 10}),
        Integer<CChartLayer>("BVCardMode", &CChartLayer::m_cardMode, 0),
        Flag<CChartLayer>("BVBaseTileMCMode", &CChartLayer::m_baseTileMCMode, 0),
        Integer<CChartLayer>("BVContoursSpacingMode", &CChartLayer::m_contourSpacingMode, 0),
        Flag<CChartLayer>("BVIMGLowC", &CChartLayer::m_imgLowColour, 0),
    };
    return table;
}

QString Slashes(QString path) {
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// The library takes a plain char pointer, so callers keep the returned array in a local variable
// until the call is over.
QByteArray Native(const QString& path) {
    return QFile::encodeName(path);
}

// The size of the screen the hidden target stands for.
void ScreenSize(int* width, int* height) {
    *width = 1920;
    *height = 1080;
    // Screens exist only under a QGuiApplication. With none, or on the offscreen platform, the
    // fixed 1920 x 1080 stays, so the drawing size doesn't depend on the machine.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) return;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        *width = screen->size().width();
        *height = screen->size().height();
    }
}

} // namespace

// Only the address of `api` is kept, so the table must outlive the layer. The screen size is read
// once here, and a later change of screen doesn't reach the target.
CChartLayer::CChartLayer(const ScenovarApi& api)
    : m_readOnlyVolume(&platform::IsReadOnlyVolume), m_clock(&platform::Clock::System()),
      m_api(&api) {
    for (int i = 0; i < kSourceCount; ++i) m_sourceName[i] = QString::fromLatin1(kSourceNames[i]);
    ScreenSize(&m_windowWidth, &m_windowHeight);
}

CChartLayer::~CChartLayer() {
    // Leaves m_sourcesAdded and m_baseAdded as they are, so the test below can still tell whether
    // folders were handed to the library.
    DestroyScene();
    // The layer's folders leave the library with it: a layer made later starts from an empty
    // table, its base folder in source 0 again.
    if (m_sourcesAdded || m_baseAdded) m_api->removeDataSource(kRemoveEverySource);
    m_cardMonitor.StopWatch();
}

// --- Settings ------------------------------------------------------------------------------

void CChartLayer::LoadSettings(platform::Profile& profile) {
    const Guard lock(m_mutex);
    // Kept so that EditSettings writes back to the same profile; it therefore has to stay alive as
    // long as the layer may edit its settings.
    m_profile = &profile;
    SettingsTable().Load(*this, profile);
    // A missing (or emptied) value takes the folder beside the data folder.
    if (m_basePath.isEmpty()) m_basePath = DefaultBaseFolder(platform::DataFolder());
    m_basePath = Slashes(m_basePath);
    // A non-zero card mode takes the regional folder from the user's own path and leaves the card
    // monitor alone; zero takes it from the card that the monitor finds.
    if (m_cardMode) {
        m_regionalPath = m_localPath;
        return;
    }
    // Without a card the regional folder keeps its earlier value, which is empty in a new layer.
    // ReadCardType then rejects it, and only the world map gets added.
    if (m_cardMonitor.FindCard()) m_regionalPath = m_cardMonitor.m_cardPath;
    Post(UWM_KVR_SDMONITOR_ONOFF, 1);
}

// Works in three steps: copy the values under the lock, run the dialog without it, then apply the
// result under the lock again. Paints and the map worker can go on while the dialog is open.
void CChartLayer::EditSettings(const std::function<bool(PathSettings&)>& run) {
    PathSettings s;
    {
        const Guard lock(m_mutex);
        // The order must follow the members of PathSettings. The dialog counts depth colours from
        // 0, so a stored factor of 2 is shown as index 1 and gets its 1 back further down.
        s = {m_basePath, m_localPath,      m_shoreExtZoom,       m_depthColorFactor - 1,
             m_cardMode, m_baseTileMCMode, m_contourSpacingMode, m_imgLowColour};
    }
    // An empty function or a cancelled dialog ends here, before any member or profile value is
    // touched.
    if (!run || !run(s)) return;

    const Guard lock(m_mutex);
    platform::Profile& profile = m_profile ? *m_profile : platform::Profile::App();
    const QString section = QString::fromLatin1(platform::kProgramSection);
    const auto write = [&](const char* key, int value) {
        profile.WriteProfileInt(section, QString::fromLatin1(key), value);
    };
    // Taken before m_localPath is overwritten, as the reload test below compares the two.
    const QString oldLocal = m_localPath;
    m_basePath = Slashes(s.worldMapPath);
    m_localPath = Slashes(s.regionalPath);
    m_shoreExtZoom = s.shoreExtZoom;

    const int factor = s.depthColors + 1;
    if (factor != m_depthColorFactor) {
        m_depthColorFactor = factor;
        m_api->setDepthColorFactor(m_scene, static_cast<float>(factor));
        write("BVDepthColorFactor", factor);
    }
    // Writes to the profile only when a value really changes. The two on/off settings are brought
    // to 0 or 1 by the callers first, so that any other non-zero value doesn't count as a change.
    const auto update = [&](int& member, int value, const char* key) {
        if (member == value) return;
        member = value;
        write(key, value);
    };
    update(m_baseTileMCMode, s.landTiles ? 1 : 0, "BVBaseTileMCMode");
    update(m_contourSpacingMode, s.contourSpacing, "BVContoursSpacingMode");
    update(m_imgLowColour, s.imgLowColour ? 1 : 0, "BVIMGLowC");

    bool reload = false;
    if (s.cardMode != m_cardMode) {
        m_cardMode = s.cardMode;
        write("BVCardMode", m_cardMode);
        reload = true;
        // Turning card mode on forgets the monitor's card and asks for the monitor to stop, so the
        // user's folder takes over. Turning it off looks for a card at once instead of waiting for
        // the monitor's first message, and clears the path if there is none.
        if (m_cardMode) {
            m_cardMonitor.m_cardFound = 0;
            m_cardMonitor.m_cardPath.clear();
            Post(UWM_KVR_SDMONITOR_ONOFF, 0);
            m_regionalPath = m_localPath;
        } else {
            m_regionalPath = m_cardMonitor.FindCard() ? m_cardMonitor.m_cardPath : QString();
            Post(UWM_KVR_SDMONITOR_ONOFF, 1);
        }
    } else if (m_cardMode) {
        // With card mode still on, only a different folder is worth a reload of the source.
        reload = m_localPath != oldLocal;
        m_regionalPath = m_localPath;
    }
    profile.WriteProfileString(section, QStringLiteral("BRVBase"), m_basePath);
    profile.WriteProfileString(section, QStringLiteral("BRVLeg1"), m_localPath);

    // Before the scene is ready there is nothing to exchange: the first EnsureScene reads
    // m_regionalPath itself.
    if (reload && m_sceneReady) {
        // Read before RemoveCardSource clears the flag. It also decides on the refresh, which is
        // wanted only when an old source has been replaced.
        const bool wasLoaded = m_regionalLoaded != 0;
        if (wasLoaded) RemoveCardSource();
        SetCardSource(wasLoaded);
    }
}

void CChartLayer::Post(int message, intptr_t wParam) {
    // The QPointer turns null when the frame is destroyed, so a late message is dropped instead of
    // reaching a dead object.
    if (m_mainFrame) platform::PostMessage(m_mainFrame, message, wParam, 0);
}

// --- Scene ---------------------------------------------------------------------------------

bool CChartLayer::CreateHiddenWindow(int width, int height) {
    // No real window is made: the target is just a size. A size of zero or less makes EnsureScene
    // fail without counting an attempt.
    if (width <= 0 || height <= 0) return false;
    m_target = BRVTarget{width, height};
    return true;
}

// Can be called before each use: once the scene is ready it returns at once. After a failure the
// flags tell which steps are done, so the next call repeats only what was undone.
bool CChartLayer::EnsureScene(const CKvrData& position) {
    const Guard lock(m_mutex);
    // ReleaseScene counts the failures and a success sets the count back to 0. With the limit at
    // 9, ten failed set-ups in a row are let through, and from then on the library is left alone.
    if (m_attempts > kMaxFailedSetups) return false;
    if (m_sceneReady) return true;
    if (!m_windowCreated) {
        if (!CreateHiddenWindow(m_windowWidth, m_windowHeight)) return false;
        m_clientWidth = m_sceneWidth = m_target.width;
        m_clientHeight = m_sceneHeight = m_target.height;
        m_windowCreated = 1;
    }
    // DestroyScene doesn't clear this flag, so a scene built again uses the folders that the
    // library already has.
    if (!m_sourcesAdded) {
        // The layer is the library's one user: its base folder becomes source 0 of an empty
        // table, whatever an earlier layer or a failed set-up left there.
        m_api->removeDataSource(kRemoveEverySource);
        QByteArray base = Native(m_basePath);
        // A refused world map ends the set-up without ReleaseScene, so it doesn't count towards
        // the limit and is tried again at the next call.
        if (m_api->addDataSource(base.data(), 1) != 0) return false;
        m_baseAdded = 1;
        ReadCardType();
        if (m_ownCardType) {
            QByteArray regional = Native(m_regionalPath);
            // A refused regional folder isn't an error: the scene is built on the world map alone,
            // and m_regionalLoaded stays 0.
            if (m_api->addDataSource(regional.data(), 1) == 0) {
                BuildSourcePaths();
                m_selectedSource = 0;
                m_regionalLoaded = 1;
            }
        }
        m_sourcesAdded = 1;
    }
    m_egl = m_api->initializeEGL(&m_target);
    if (m_egl) m_scene = m_api->createScene(4);
    if (!m_egl || !m_scene) {
        ReleaseScene();
        return false;
    }
    m_api->setSwitchToLegacyScale(m_scene, m_legacySwitchScale);
    if (m_api->initScene(m_scene, m_egl) != 0) {
        ReleaseScene();
        return false;
    }
    m_api->setDepthColorFactor(m_scene, static_cast<float>(m_depthColorFactor));
    m_camera = BRVLLEPoint{position.lat, position.lon, 0.0, 2};
    // The depth field carries the scale here, as it does in the area passed to the drawing calls.
    m_scale = static_cast<float>(position.depth);
    m_api->setScaleUTMCorr(m_scene, m_scale, position.lat, position.lon);
    m_api->setCameraPosition(m_scene, &m_camera);
    m_api->saveShorelineInit(m_scene, 1);
    m_sceneReady = 1;
    m_attempts = 0;
    return true;
}

// A failed set-up: the sources go (the base one too, so the next set-up adds it to source 0
// again), the scene and EGL end, the target goes, one attempt more.
void CChartLayer::ReleaseScene() {
    m_api->removeDataSource(kRemoveEverySource);
    if (m_scene) m_api->deleteScene(m_scene);
    if (m_egl) m_api->terminateEGL(m_egl);
    m_scene = m_egl = nullptr;
    m_target = BRVTarget{0, 0};
    ++m_attempts;
    m_windowCreated = m_sourcesAdded = m_regionalLoaded = m_baseAdded = 0;
}

void CChartLayer::DestroyScene() {
    const Guard lock(m_mutex);
    // The scene goes before the EGL handle it was initialised with. Both pointers are null
    // afterwards, so a second call, such as the destructor's, has nothing left to delete. Unlike
    // ReleaseScene, this keeps the data sources and the count of attempts.
    if (m_scene) m_api->deleteScene(m_scene);
    if (m_egl) m_api->terminateEGL(m_egl);
    m_scene = m_egl = nullptr;
    m_target = BRVTarget{0, 0};
    m_sceneReady = m_windowCreated = 0;
}

// --- Drawing -------------------------------------------------------------------------------

float CChartLayer::FitSceneSize(int* w, int* h) {
    // Returns by how much the requested size had to be shrunk, 1 if not at all, and changes w and
    // h to the size really drawn. A scene already of that size is left as it is.
    if (*w == m_api->sceneWidth(m_scene) && *h == m_api->sceneHeight(m_scene)) return 1.0f;
    float factor = 1.0f;
    if (*w > m_clientWidth || *h > m_clientHeight) {
        // The side that overshoots more sets the factor, which keeps the proportions. For a 1920 x
        // 1080 client and a request of 3840 x 1080, 2073600 is less than 4147200, so the width
        // decides: factor 2, drawn at 1920 x 540. The 64-bit products keep large sizes from
        // overflowing.
        factor =
            static_cast<int64_t>(m_clientWidth) * *h < static_cast<int64_t>(*w) * m_clientHeight
                ? static_cast<float>(*w) / static_cast<float>(m_clientWidth)
                : static_cast<float>(*h) / static_cast<float>(m_clientHeight);
        *w = static_cast<int>(static_cast<float>(*w) / factor);
        *h = static_cast<int>(static_cast<float>(*h) / factor);
    }
    m_api->setSceneHeightWidth(m_scene, *w, *h);
    m_sceneWidth = *w;
    m_sceneHeight = *h;
    return factor;
}

// Below the library's minimum scale the picture gets smaller and the scale larger by the same
// factor, so the same area is covered. The caller multiplies its scale by the result.
float CChartLayer::LimitToMinScale(float scale, int* w, int* h, const CKvrData& area) {
    float m = m_api->getMinScale(m_scene, area.lat, area.lon);
    if (m == 2.0f) m = static_cast<float>(m_legacySwitchScale);
    if (!(scale < m)) return 1.0f;
    // Aims 10 percent above the minimum. With a minimum of 20 and a scale of 10 the factor is 2.2:
    // 800 x 600 pixels become 363 x 272, and the caller's scale becomes 22. Neither side falls
    // below 2 pixels.
    const float f = m * 1.1f / scale;
    *w = std::max(2, static_cast<int>(static_cast<float>(*w) / f));
    *h = std::max(2, static_cast<int>(static_cast<float>(*h) / f));
    m_api->setSceneHeightWidth(m_scene, *w, *h);
    m_sceneWidth = *w;
    m_sceneHeight = *h;
    return f;
}

int CChartLayer::RenderFrame(int width, int height, const CKvrData& area, QImage& frame, float* f,
                             float* g) {
    if (m_inLibrary) return 0; // a paint from a store's progress pump
    if (!m_sceneReady && !EnsureScene(area)) return 0;
    if (width <= 0 || height <= 0) return 0;
    // Working copies, which the two limiting steps may shrink; the caller keeps the requested size
    // for stretching.
    int w = width, h = height;
    *f = FitSceneSize(&w, &h);
    float s = static_cast<float>(area.depth);
    if (s > 12.4f && s < 12.6f)
        s = 12.52f;
    else if (s > 24.9f && s < 25.1f)
        s = 25.02f;
    // Fewer pixels have to cover the same ground, so the scale grows with the shrink factor: 10 at
    // a factor of 2 becomes 20.
    m_scale = *f > 1.0f ? s * *f : s;
    m_camera.latitude = area.lat;
    m_camera.longitude = area.lon;
    m_api->setScaleUTMCorr(m_scene, m_scale, area.lat, area.lon);
    m_api->setCameraPosition(m_scene, &m_camera);
    *g = LimitToMinScale(m_scale, &w, &h, area);
    // The scale set above was too small for the library at this position, so the raised one has to
    // be handed over before drawing.
    if (*g > 1.0f) {
        m_scale *= *g;
        m_api->setScaleUTMCorr(m_scene, m_scale, area.lat, area.lon);
    }
    m_api->setRotationUTMCorr(m_scene, static_cast<float>(area.aux2), area.lat, area.lon);
    // Allocated only now, since w and h are final after both limits and must match the scene's
    // size. There are four bytes per pixel, and the cast in front makes the product a size_t
    // instead of an int.
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4, 0);
    m_api->drawScene2Buf(m_scene, pixels.data());
    ReadBackToImage(pixels.data(), w, h, frame);
    return 1;
}

int CChartLayer::RenderToDC(CDC& dc, int width, int height, const CKvrData& area, bool smooth) {
    const Guard lock(m_mutex);
    QImage frame;
    float f = 1.0f, g = 1.0f;
    if (!RenderFrame(width, height, area, frame, &f, &g)) return 0;
    // A factor above 1 means that the frame is smaller than requested and has to be stretched over
    // the full area; otherwise the sizes agree and a plain copy is enough.
    if (f > 1.0f || g > 1.0f) {
        if (smooth)
            dc.DrawImageBilinear(IntRect{0, 0, width, height}, frame,
                                 IntRect{0, 0, frame.width(), frame.height()});
        else
            dc.StretchBlt(0, 0, width, height, frame, 0, 0, frame.width(), frame.height(), SRCCOPY);
    } else {
        dc.BitBlt(0, 0, frame.width(), frame.height(), frame, 0, 0, SRCCOPY);
    }
    return 1;
}

int CChartLayer::RenderToImage(QImage& image, int width, int height, const CKvrData& area) {
    const Guard lock(m_mutex);
    QImage frame;
    float f = 1.0f, g = 1.0f;
    // On failure the caller's image stays as it was. The factors aren't passed on, so a caller
    // sees a reduced frame only by its size.
    if (!RenderFrame(width, height, area, frame, &f, &g)) return 0;
    image = std::move(frame);
    return 1;
}

// --- Sources -------------------------------------------------------------------------------

void CChartLayer::ReadCardType() {
    // Reset first, so that each early return below leaves the folder marked as not of the own
    // type.
    m_ownCardType = 0;
    m_cardTypeWord = -1;
    if (m_regionalPath.size() <= 3) return; // a bare root is never read
    QFile file(m_regionalPath + QStringLiteral("/setup.bin"));
    if (!file.open(QIODevice::ReadOnly)) return;
    const QByteArray head = file.read(24);
    if (head.size() != 24) return;
    const auto byte = [&head](int i) { return static_cast<uint8_t>(head[i]); };
    // Bytes 8 and 9 of the header decide whether the library is given the folder at all.
    m_ownCardType = byte(8) == 'm' && byte(9) == 'v';
    // Put together byte by byte, lowest first, so the result doesn't depend on the machine's byte
    // order: 0F 00 00 00 gives 15, the value that GetAttribution tests for.
    m_cardTypeWord = static_cast<int32_t>(uint32_t(byte(0)) | uint32_t(byte(1)) << 8 |
                                          uint32_t(byte(2)) << 16 | uint32_t(byte(3)) << 24);
}

void CChartLayer::BuildSourcePaths() {
    // Source 0 is the regional folder; the others lie beside it, below the same parent.
    // "E:/Brevantix" gives the prefix "E:/" and for source 1 "E:/MV/Brevantix". Whether such a
    // folder exists is left to the methods that use the paths.
    m_sourcePath[0] = m_regionalPath;
    const int slash = m_regionalPath.lastIndexOf(QLatin1Char('/'));
    const QString prefix = slash < 0 ? QString() : m_regionalPath.left(slash + 1);
    for (int i = 1; i < kSourceCount; ++i)
        m_sourcePath[i] = prefix + m_sourceName[i] + QStringLiteral("/Brevantix");
    m_pathsBuilt = 1;
}

// Reads the regional folder's card type and, for the own type, adds it as the regional source.
bool CChartLayer::SetCardSource(bool refresh) {
    ReadCardType();
    if (!m_ownCardType) return false;
    QByteArray regional = Native(m_regionalPath);
    // The fields change only after the library has accepted the folder, so a refusal never marks a
    // source as loaded. The callers already hold the lock.
    if (m_api->addDataSource(regional.data(), 1) != 0) return false;
    if (refresh) m_api->refreshScene(m_scene);
    BuildSourcePaths();
    m_selectedSource = 0;
    m_regionalLoaded = 1;
    return true;
}

// Replaces the regional source with another folder of the same card. The hook, when set, takes the
// place of all library work, and its refusal leaves the selection unchanged.
bool CChartLayer::SelectSource(int index) {
    const Guard lock(m_mutex);
    if (index == m_selectedSource) return true;
    if (m_selectSourceHook) {
        if (!m_selectSourceHook(index)) return false;
        m_selectedSource = index;
        return true;
    }
    if (index < 0 || index >= kSourceCount) return false;
    const QString folder = m_sourcePath[index];
    // Cleared before the library is called, so a failure further down leaves no selection at all
    // instead of the old one, whose data is already gone.
    m_pathsBuilt = 0;
    m_regionalLoaded = 0;
    m_selectedSource = -1;
    m_api->removeDataSource(kRemoveRegional);
    m_api->clearTileCache(m_scene);
    // Tests the regional folder, not the one being selected: the card as a whole must be of the
    // own type.
    ReadCardType();
    if (!m_ownCardType) return false;
    QByteArray native = Native(folder);
    if (m_api->addDataSource(native.data(), 1) != 0) return false;
    m_api->refreshScene(m_scene);
    BuildSourcePaths();
    m_selectedSource = index;
    m_regionalLoaded = 1;
    return true;
}

int CChartLayer::SelectSourceByName(const QString& name) {
    const Guard lock(m_mutex);
    // Matches the exact spelling. SelectSource takes the lock a second time, which the recursive
    // mutex allows.
    for (int i = 0; i < kSourceCount; ++i)
        if (m_sourceName[i] == name) return SelectSource(i) ? 1 : 0;
    return 0;
}

int CChartLayer::SelectedSource() {
    const Guard lock(m_mutex);
    return m_selectedSource;
}

void CChartLayer::SetSelectedSource(int source) {
    const Guard lock(m_mutex);
    m_selectedSource = source;
}

// Offers source 0 without looking at the disk and the others only if their setup.bin exists. Until
// the paths are built the list is empty and disabled.
int CChartLayer::FillLayerList(LayerList* list) {
    if (!list) return 0;
    const Guard lock(m_mutex);
    list->items.clear();
    list->selection = -1;
    if (!m_pathsBuilt) {
        list->enabled = false;
        return 0;
    }
    list->enabled = true;
    list->items.append(m_sourceName[0]);
    if (m_selectedSource == 0) list->selection = 0;
    for (int i = 1; i < kSourceCount; ++i) {
        if (!QFileInfo::exists(m_sourcePath[i] + QStringLiteral("/setup.bin"))) continue;
        list->items.append(m_sourceName[i]);
        // The selection is a position in the list, not a source index: with sources 0, 3 and 5
        // listed and source 5 selected it is 2. To get back to a source, use the item's name, as
        // SelectSourceByName does.
        if (i == m_selectedSource) list->selection = static_cast<int>(list->items.size()) - 1;
    }
    return 1;
}

bool CChartLayer::HasSetupFile(int index) {
    const Guard lock(m_mutex);
    // The index is checked before it reaches the array. Unlike FillLayerList, this looks for the
    // file of source 0 as well.
    return m_pathsBuilt && index >= 0 && index < kSourceCount &&
           QFileInfo::exists(m_sourcePath[index] + QStringLiteral("/setup.bin"));
}

bool CChartLayer::HasRegionalData() {
    const Guard lock(m_mutex);
    return m_ownCardType && m_regionalLoaded;
}

void CChartLayer::RemoveCardSource() {
    const Guard lock(m_mutex);
    m_api->removeDataSource(kRemoveRegional);
    m_api->clearTileCache(m_scene);
    // The path strings stay in the array; this flag is what makes FillLayerList and HasSetupFile
    // ignore them until BuildSourcePaths runs again.
    m_pathsBuilt = 0;
    m_regionalLoaded = 0;
    m_selectedSource = -1;
}

void CChartLayer::OnCardChanged() {
    const Guard lock(m_mutex);
    // Stored even without a scene, so that the first set-up finds the current card. An empty path
    // makes SetCardSource give up in ReadCardType, and only the removal takes effect.
    m_regionalPath = m_cardMonitor.m_cardPath;
    if (!m_sceneReady) return;
    const bool wasLoaded = m_regionalLoaded != 0;
    if (wasLoaded) RemoveCardSource();
    SetCardSource(wasLoaded);
}

QString CChartLayer::ChartFolder() {
    const Guard lock(m_mutex);
    return m_regionalPath;
}

bool CChartLayer::IsCardReadOnly() {
    const Guard lock(m_mutex);
    return m_readOnlyVolume && m_readOnlyVolume(m_regionalPath);
}

int CChartLayer::GetCardResolution() {
    const Guard lock(m_mutex);
    static const struct {
        const char* name;
        int resolution;
    } kMarkers[] = {{"/mv20A.bin", 20}, {"/mv40A.bin", 40}, {"/mv80A.bin", 80}};
    // The first marker file found wins, in the order 20, 40, 80; 255 is the answer when there is
    // none.
    for (const auto& marker : kMarkers)
        if (QFileInfo::exists(m_regionalPath + QLatin1String(marker.name)))
            return marker.resolution;
    return 255;
}

bool CChartLayer::IsMetricEncoded() {
    const Guard lock(m_mutex);
    return m_api->getMetricEncodedFlag(m_scene) == 1;
}

int CChartLayer::GetAttribution(QString* text, int force) {
    (void)force; // the caller's flag does not change the text
    const Guard lock(m_mutex);
    // Uses the scale and camera last set, so the answer belongs to the latest frame. A card type
    // word of 15 gets the GeoBase text, and only inside its region; other words get the
    // OpenStreetMap text. When 0 is returned, `text` isn't touched.
    if (m_ownCardType && m_regionalLoaded && m_scale <= m_legacySwitchScale) {
        if (m_cardTypeWord != 15) {
            if (text)
                *text = uilang::Text("Map Data Sources: %1 OpenStreetMap contributors")
                            .arg(QChar(0xA9));
            m_attribution = 1;
            return 1;
        }
        if (InGeoBaseRegion()) {
            if (text) *text = uilang::Text("Map Data Sources: GeoBase%1").arg(QChar(0xAE));
            m_attribution = 2;
            return 1;
        }
    }
    m_attribution = 0;
    return 0;
}

bool CChartLayer::InGeoBaseRegion() {
    const Guard lock(m_mutex);
    // The qualifier is needed: without it the member of the same name would hide the free
    // function.
    return chartlayer::InGeoBaseRegion(m_camera.latitude, m_camera.longitude);
}

QString CChartLayer::ResultText(int code) {
    return uilang::Text("The chart card could not be updated (error %1).").arg(code);
}

// --- Shorelines ----------------------------------------------------------------------------

int CChartLayer::PrepareShoreTiling(int n, double a, double b, double c, double d) {
    const Guard lock(m_mutex);
    return m_api->prepareSLTiling(m_scene, n, a, b, c, d);
}

int CChartLayer::ExtractShoreFromTile() {
    const Guard lock(m_mutex);
    return m_api->extractSLDataFromTile(m_scene);
}

// Appends the kept pieces one after another to `points` and their lengths to `counts`. With both
// arrays empty at the start, lengths of 4 and 7 mean that the second piece takes points 4 to 10.
// The result is the size of `counts`, including entries it already held.
int CChartLayer::CollectShoreSegments(int count, int minPoints, CBvDataLev1Array& points,
                                      CArray<int>& counts) {
    const Guard lock(m_mutex);
    for (int i = 0; i < count; ++i) {
        int n = 0, flag = 0;
        const uint32_t before = m_clock->TickCount();
        BRVLLPoint* segment = m_api->getShoreSegmentFromTile(m_scene, i, &n, &flag);
        // The difference modulo 2^32 stays right when the tick counter wraps: from 0xFFFFFFF0 to
        // 0x10 it is 32.
        const auto spent = static_cast<int32_t>(m_clock->TickCount() - before);
        if (spent > 0) m_shoreMillis += spent;
        if (segment && n > minPoints) {
            counts.Add(n);
            for (int k = 0; k < n; ++k) {
                CBvDataLev1 record;
                record.lat = segment[k].latitude;
                record.lon = segment[k].longitude;
                points.Add(record);
            }
        }
        // Done for skipped pieces too, and through the library's own free, as the library supplied
        // the memory. The points have been copied by now.
        m_api->free(segment);
    }
    return counts.GetSize();
}

// --- Stores --------------------------------------------------------------------------------

namespace {
constexpr int kMargin = 3;      // the cells the stores keep around a grid's window
constexpr int kGridMargin = 30; // the grid's own margin
constexpr int kBadSource = 2;   // no such layer source: the library's "folder unusable"
} // namespace

// Runs one library call on the folder of a source. The lock is held throughout, so other threads
// wait until the store ends. A paint on the same thread gets through the recursive lock and is
// turned away by m_inLibrary in RenderFrame.
int CChartLayer::Store(const std::function<int(char*)>& call, int index) {
    const Guard lock(m_mutex);
    if (index < 0 || index >= kSourceCount) return kBadSource;
    // This local array owns the characters that the call receives, so the pointer is good only
    // until Store returns.
    QByteArray folder = Native(m_sourcePath[index]);
    ++m_inLibrary;
    const int result = call(folder.data());
    --m_inLibrary;
    return result;
}

int CChartLayer::CheckAddCoverage(const CKvrData& area, int source) {
    if (m_checkCoverageHook) return m_checkCoverageHook(area, source);
    if (!m_sceneReady || !m_scene) return 11;
    return CheckAddCoverage(area, -1, source, BvudProgressCallback, false);
}

int CChartLayer::StoreImage(const CKvrData& area, int level) {
    if (m_storeImageHook) return m_storeImageHook(area, level);
    if (!m_sceneReady || !m_scene) return 11;
    constexpr int kCoarsestExclusive = 7;
    // The third argument is the level just below the first one written. Level 12 gives 7, so
    // levels 8 to 12 are stored; level 6 gives 5, so that level 6 itself is still written. With
    // nothing selected the index is -1 and Store returns kBadSource.
    return StoreImage(area, SelectedSource(), 0, std::min(kCoarsestExclusive, level - 1), level,
                      BvudProgressCallback, SampleImageTileCallback);
}

int CChartLayer::CheckAddCoverage(const CKvrData& box, int radius, int index,
                                  BRVProgressCallback callback, bool modeFlag) {
    double north = box.lat, west = box.lon, south = box.aux2, east = box.aux1;
    if (radius != -1) {
        // Half the radius plus 50 metres, in whole numbers: 1000 gives 550. At 1852 metres to a
        // minute of latitude that is about 0.00495 degrees to the north and south.
        const int r = radius / 2 + 50;
        const double dLat = r / 1852.0 / 60.0;
        // Meridians draw together towards the poles, so the same distance takes more degrees of
        // longitude: at latitude 60 the cosine is 0.5 and the step is twice that of latitude.
        const double dLon = r / 1852.0 / (std::cos(box.lat * 3.1416 / 180.0) * 60.0);
        north = box.lat + dLat;
        south = box.lat - dLat;
        west = box.lon - dLon;
        east = box.lon + dLon;
    }
    return Store(
        [&](char* folder) {
            return m_api->checkAddCustomCoverage(m_scene, north, west, south, east, modeFlag ? 2 : 1,
                                                folder, callback, nullptr, kMargin,
                                                m_baseTileMCMode != 0);
        },
        index);
}

int CChartLayer::StoreDepthGrid(int n, int** grid, const CKvrData& origin, const int window[4],
                                float factor, int index, BRVProgressCallback callback) {
    // Both index ranges are cut to stay kGridMargin cells away from the grid's edges: with n =
    // 1000 a window of 0 to 999 becomes 30 to 970. The lambda may capture by reference because
    // Store calls it before returning.
    return Store(
        [&](char* folder) {
            return m_api->storeNewGridData(
                m_scene, n, grid, origin.lat, origin.lon, std::max(window[0], kGridMargin),
                std::min(n - kGridMargin, window[1]), std::max(window[2], kGridMargin),
                std::min(n - kGridMargin, window[3]), 0, factor, folder, callback, nullptr, kMargin,
                m_contourSpacingMode);
        },
        index);
}

int CChartLayer::StoreContourText(int n, int** grid, const CKvrData& origin, const int window[4],
                                  float factor, int index, int count, double* values,
                                  BRVProgressCallback callback) {
    // Takes the window as given, without the cut to the grid's margin that the depth and hardness
    // grids get.
    return Store(
        [&](char* folder) {
            return m_api->storeNewCTextData(m_scene, n, grid, origin.lat, origin.lon, window[0],
                                           window[1], window[2], window[3], factor, folder,
                                           callback, nullptr, count, values);
        },
        index);
}

int CChartLayer::StoreHardnessGrid(int n, int** grid, const CKvrData& origin, const int window[4],
                                   int index, int a, int b, unsigned char* table,
                                   BRVProgressCallback callback) {
    // Cuts the window as StoreDepthGrid does, so depth and hardness grids of the same size and
    // window cover the same cells.
    return Store(
        [&](char* folder) {
            return m_api->storeNewBTGridData(
                m_scene, n, grid, origin.lat, origin.lon, std::max(window[0], kGridMargin),
                std::min(n - kGridMargin, window[1]), std::max(window[2], kGridMargin),
                std::min(n - kGridMargin, window[3]), 0, folder, callback, a, b, table, nullptr,
                kMargin);
        },
        index);
}

int CChartLayer::StoreSideScanGrid(int n, int k, unsigned char** rows, const CKvrData& origin,
                                   const int window[4], int index, int a, double d1, double d2,
                                   unsigned char* table, BRVProgressCallback callback) {
    return Store(
        [&](char* folder) {
            // With k steps between neighbouring points, n points span (n - 1) * k + 1 positions:
            // 101 points and k = 4 give 401. The window is passed on uncut.
            return m_api->storeNewFVGridData(
                m_scene, (n - 1) * k + 1, k, rows, origin.lat, origin.lon, window[0], window[1],
                window[2], window[3], 0, folder, callback, a, d1, d2, table, nullptr, kMargin);
        },
        index);
}

int CChartLayer::StoreImage(const CKvrData& box, int index, int a, int b, int c,
                            BRVProgressCallback callback, BRVImageTileCallback pixels) {
    return Store(
        [&](char* folder) {
            // The corners go in as north, west, south, east, so aux2 comes before aux1.
            return m_api->storeNewImgData(m_scene, box.lat, box.lon, box.aux2, box.aux1, a, b, c,
                                         folder, callback, pixels, nullptr, kMargin);
        },
        index);
}
