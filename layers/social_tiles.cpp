/*
 * Keeps a local store of community depth tiles in step with a remote service and feeds their
 * soundings to drawing and area loading. SyncArea signs in and starts a background request that
 * lists the tiles around a box. LoadArea compares the listed stamps with the cached ones, fetches
 * what is missing or newer, and reads the cached files back through ReadTile. Sign-in supplies the
 * session id the requests carry and the key parts ReadTile needs. A tile or list request not
 * answered with 200 turns the state offline, and LoadArea then serves cached tiles alone.
 */
#include "layers/social_tiles.h"

#include "app/registered_messages.h"
#include "engine/card_shorelines.h"
#include "layers/bkg_map.h"
#include "layers/social_login.h"
#include "layers/social_protocol.h"
#include "layers/social_tile_cipher.h"
#include "platform/clock.h"
#include "platform/dc.h"
#include "platform/folders.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "platform/safe_file_writer.h"
#include "platform/secret_store.h"
#include "platform/thread_priority.h"
#include "platform/ui_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace social {

// Each row ties a profile name to a field through a member pointer, so Load can fill the struct.
// The table is built on the first call and shared from then on.
const settings::Table<ServiceSettings>& ServiceSettings::Table() {
    using S = ServiceSettings;
    static const settings::Table<S> table{
        settings::Text("SocialApiKey", &S::m_apiKey, kDefaultApiKey),
        settings::Text("SocialHost", &S::m_host, kDefaultHost),
        settings::Integer("SocialPort", &S::m_port, 443, settings::Range{1, 65535}),
        settings::Text("SocialCaFile", &S::m_caFile),
    };
    return table;
}

} // namespace social

namespace {

const char* const kInterfaceChanged = QT_TRANSLATE_NOOP(
    "uilang", "The Comvara data interface has changed.\r\nTo continue to use Comvara data you "
              "will need to update Marevo PC.");

// LoadArea may run on the map worker, where no wait dialog may be shown. Without an application
// object the answer is false, so the dialog is left out then too.
bool OnUserInterfaceThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Writes all of `data` to the descriptor; false on an error.
bool WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        // The answer goes out in blocks of 512 bytes, as the service's files were always written.
        const size_t block = std::min<size_t>(512, data.size() - done);
        const ssize_t n = ::write(fd, data.data() + done, block);
        if (n < 0) {
            // A signal interrupted the call before anything was written, so the same block is
            // tried again.
            if (errno == EINTR) continue;
            return false;
        }
        // A short write is no error: the next round goes on from the first byte not yet written.
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

CSocialTiles::CSocialTiles() = default;

// The thread's lambda uses this object, so it has to end before the members go. Destroying a
// joinable std::thread would also terminate the program.
CSocialTiles::~CSocialTiles() { WaitForDownload(); }

void CSocialTiles::WaitForDownload() {
    if (m_thread.joinable()) m_thread.join();
}

// May be called again to change the services. The wait comes first because the tile-list thread
// reads m_services and m_settings without a lock.
void CSocialTiles::Attach(const social::Services& services) {
    WaitForDownload();
    m_services = services;
    m_attached = true;
    platform::Profile& profile = m_services.profile ? *m_services.profile : platform::Profile::App();
    social::ServiceSettings::Table().Load(m_settings, profile);
    platform::SecretStore& secrets =
        m_services.secrets ? *m_services.secrets : platform::AppSecretStore();
    m_login = std::make_unique<CSLogin>(profile, secrets);

    QString data = m_services.dataFolder.isEmpty() ? platform::DataFolder() : m_services.dataFolder;
    if (!data.endsWith(QLatin1Char('/'))) data += QLatin1Char('/');
    m_cacheFolder = data + QStringLiteral("SocialCache");
    if (!platform::CreateDirectoryTree(m_cacheFolder)) {
        // The data folder may not be writable; tiles then go to the temporary folder.
        m_cacheFolder = QDir::tempPath() + QStringLiteral("/SocialCache");
        platform::CreateDirectoryTree(m_cacheFolder);
    }
}

void CSocialTiles::EnsureAttached() {
    // Empty services select the program's defaults.
    if (!m_attached) Attach({});
}

CSLogin& CSocialTiles::Account() {
    EnsureAttached();
    return *m_login;
}

platform::Clock& CSocialTiles::ClockRef() const {
    return m_services.clock ? *m_services.clock : platform::Clock::System();
}

uint32_t CSocialTiles::Now() const { return ClockRef().TickCount(); }

// Download, reading and the stamp check all build the path here. The name has to stay one that
// TileMaps::ScanCache accepts, or stored tiles would be skipped at the next scan.
QString CSocialTiles::TileFile(uint32_t key) const {
    return m_cacheFolder + QLatin1Char('/') + QString::fromStdString(social::TileName(key)) +
           QStringLiteral(".mvt");
}

// Both parts are copied under one lock, so a renewal on another thread cannot leave the caller
// with halves of two different sign-ins.
void CSocialTiles::KeyMaterial(std::string& part1, std::string& part2) const {
    std::lock_guard<std::mutex> guard(m_sessionLock);
    part1 = m_keyPart;
    part2 = m_keyPart2;
}

void CSocialTiles::ScanCache() {
    EnsureAttached();
    m_maps.ScanCache(m_cacheFolder);
}

// Only stores the area and its tile range; DrawOutlines works from them later. The corner tiles
// are truncated and the far end gets one added: x from 100.3 to 102.7 becomes the half-open range
// 100 to 103, tiles 100, 101 and 102.
int CSocialTiles::SetViewArea(const CKvrData& area) {
    m_viewArea = area;
    m_level = social::LevelForScale(area.depth);
    double x0 = 0, y0 = 0, xa = 0, ya = 0;
    social::LatLonToTile(area.lat, area.lon, m_level, &x0, &y0);
    social::LatLonToTile(area.aux2, area.aux1, m_level, &xa, &ya);
    // Truncation; positions beyond the tile grid are held to it so the range stays small.
    const double limit = std::ldexp(1.0, m_level);
    // A NaN or infinite coordinate becomes 0, as converting it to int would be undefined. At level
    // 15 the limit is 32768, so results stay within 0 to 32767.
    const auto tile = [limit](double v) {
        return static_cast<int>(std::clamp(std::isfinite(v) ? v : 0.0, 0.0, limit - 1));
    };
    m_tileX0 = tile(x0);
    m_tileY0 = tile(y0);
    m_tileX1 = tile(xa) + 1;
    m_tileY1 = tile(ya) + 1;
    return m_tileX0 < m_tileX1 && m_tileY0 < m_tileY1 ? 1 : 0;
}

void CSocialTiles::DrawOutlines(CDC& dc) {
    // Read once, so a switch to offline by the tile-list thread during drawing cannot mix the
    // colours or the maps.
    const int state = m_state.load();
    if (state == kNotConnected) return;
    const bool online = state == kOnline;
    CPen pen(PS_SOLID, 1, online ? RGB(255, 0, 0) : RGB(255, 127, 80));
    CPen* old = dc.SelectObject(&pen);
    const CKvrData extent = m_viewArea;
    // Tile corners go through latitude and longitude to pixels of the stored view area.
    const auto pixel = [&](int x, int y) {
        CKvrData p;
        social::TileToLatLon(m_level, x, y, &p.lat, &p.lon);
        return CBkgMap::GeoToPixel(extent, p);
    };
    for (int x = m_tileX0; x < m_tileX1; ++x)
        for (int y = m_tileY0; y < m_tileY1; ++y) {
            const uint32_t key = social::TileKeyOf(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
            const bool known = online ? m_maps.Server(m_level, key).has_value()
                                      : m_maps.Cached(m_level, key).has_value();
            if (!known) continue;
            // The corner of tile (x + 1, y + 1) is the opposite corner of tile (x, y), so
            // neighbouring outlines share their edges.
            const IntPoint a = pixel(x, y), b = pixel(x + 1, y + 1);
            dc.MoveTo(a.x, a.y);
            dc.LineTo(b.x, a.y);
            dc.LineTo(b.x, b.y);
            dc.LineTo(a.x, b.y);
            dc.LineTo(a.x, a.y);
        }
    // The local pen must be out of the device context before it is destroyed at the end of the
    // method.
    dc.SelectObject(old);
}

// Reads and deciphers the file on each call; nothing is kept between calls. A missing file and a
// failed deciphering both give an empty list, so callers need no error path.
std::vector<social::TileSounding> CSocialTiles::ReadTile(uint32_t key) const {
    QFile file(TileFile(key));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    std::string part1, part2;
    KeyMaterial(part1, part2);
    auto soundings = social::DecipherTile(std::string_view(bytes.constData(), bytes.size()), key,
                                          part1, part2);
    return soundings ? std::move(*soundings) : std::vector<social::TileSounding>{};
}

void CSocialTiles::DrawTiles(CDC& dc, const CKvrData& topLeft, const CKvrData& bottomRight,
                             double scale) {
    EnsureAttached();
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    social::LatLonToTile(topLeft.lat, topLeft.lon, 15, &x0, &y0);
    social::LatLonToTile(bottomRight.lat, bottomRight.lon, 15, &x1, &y1);
    // The ranges below include both ends, so the limit is the last tile, 32767.
    const double limit = std::ldexp(1.0, 15) - 1;
    const auto tile = [limit](double v) {
        return static_cast<int>(std::clamp(std::isfinite(v) ? v : 0.0, 0.0, limit));
    };
    // Sorting the coordinates lets the two corners come in either order.
    const int tx0 = tile(std::min(x0, x1)), tx1 = tile(std::max(x0, x1));
    const int ty0 = tile(std::min(y0, y1)), ty1 = tile(std::max(y0, y1));
    for (int x = tx0; x <= tx1; ++x)
        for (int y = ty0; y <= ty1; ++y) {
            const uint32_t key = social::TileKeyOf(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
            if (!m_maps.Cached(15, key)) continue;
            DrawSoundings(dc, ReadTile(key), topLeft, scale);
        }
}

void CSocialTiles::DrawSoundings(CDC& dc, const std::vector<social::TileSounding>& soundings,
                                 const CKvrData& topLeft, double scale) {
    const int width = dc.Width(), height = dc.Height();
    for (const social::TileSounding& s : soundings) {
        CKvrData p;
        p.lat = s.latitude;
        p.lon = s.longitude;
        const IntPoint q = cardshore::LocalOffset(p, topLeft, scale);
        // The stroke runs along the row from one pixel left of the point to two right of it, so
        // the columns have a small margin and the rows have none.
        if (q.x < -2 || q.y < 0 || q.x > width + 1 || q.y >= height) continue;
        dc.MoveTo(q.x - 1, q.y);
        dc.LineTo(q.x + 2, q.y);
    }
}

// Used on the tile-list thread as well as by the callers' own. It changes no member, and an
// injected post function takes the place of the real one.
platform::http::PostAnswer CSocialTiles::PostRequest(const char* path, const std::string& body) {
    platform::http::Options options;
    options.caFile = m_settings.m_caFile.toStdString();
    const std::string host = m_settings.m_host.toStdString();
    if (m_services.post) return m_services.post(host, m_settings.m_port, path, body, options);
    return platform::http::Post(host, m_settings.m_port, path, body, options);
}

bool CSocialTiles::RunSignIn() {
    m_login->Reload();
    // An empty std::function would throw when called, so a missing runner gives false, which
    // SyncArea takes as a cancel.
    return m_services.signIn && m_services.signIn(*m_login);
}

// Leaves m_state to the callers. When sign-in fails, the old session, key parts and contact time
// stay as they were.
int CSocialTiles::Login(int renew) {
    EnsureAttached();
    m_loginError = social::kLoginNoError;
    std::string session;
    // The id is copied, so the lock is not held while the request runs. On a first sign-in the
    // body gets a null pointer instead.
    if (renew) {
        std::lock_guard<std::mutex> guard(m_sessionLock);
        session = m_sessionId;
    }
    const std::string body = social::SignInBody(
        m_login->m_email.toStdString(), CSLogin::WirePassword(m_login->m_digest).toStdString(),
        m_settings.m_apiKey.toStdString(), renew ? &session : nullptr);
    const platform::http::PostAnswer answer = PostRequest(social::kLoginPath, body);
    const social::SignInAnswer parsed = social::ParseSignIn(answer.status, answer.text);
    if (!parsed.signedIn) {
        m_loginError = parsed.error;
        return 0;
    }
    {
        std::lock_guard<std::mutex> guard(m_sessionLock);
        m_sessionId = parsed.sessionId;
        m_keyPart = parsed.keyPart;
        m_keyPart2 = parsed.keyPart2;
    }
    m_lastContact = Now();
    return 1;
}

// Contact at tick 1,000,000 holds up to and including 1,600,000; one tick later the session is
// renewed before use.
bool CSocialTiles::SessionValid() {
    if (!social::SessionExpired(Now(), m_lastContact.load())) return true;
    if (Login(1)) return true;
    m_state = kOffline;
    return false;
}

// Signs in only from the not-connected state. When offline it does nothing and returns 1, so 1
// does not mean that a request was started.
int CSocialTiles::SyncArea(const CKvrData& box) {
    EnsureAttached();
    if (m_state == kNotConnected) {
        if (m_refresh || !m_login->CanSignIn()) {
            // Cleared before the dialog, so a cancel does not bring it up again by itself.
            m_refresh = 0;
            if (!RunSignIn()) {
                m_state = kOffline;
                return 1;
            }
        }
        // Only an unknown user or a wrong password leads back to the dialog for another try. Other
        // errors, and a cancel, end offline.
        while (!Login(0)) {
            if (m_loginError == social::kLoginUpdate) {
                (m_services.prompts ? *m_services.prompts : platform::Prompts::Default())
                    .MessageBox(uilang::Text(kInterfaceChanged));
                m_state = kOffline;
                return 1;
            }
            if (m_loginError != social::kLoginUserNotFound &&
                m_loginError != social::kLoginWrongPassword) {
                m_state = kOffline;
                return 1;
            }
            if (!RunSignIn()) {
                m_state = kOffline;
                return 1;
            }
        }
        m_state = kOnline;
    }
    // The cheap tests come first, because SessionValid may send a renewal request.
    if (box.depth <= 3000 && m_state == kOnline && !m_maps.InsideKnownArea(box) &&
        SessionValid()) {
        if (m_downloading) return 0;
        StartDownload(box);
    }
    return 1;
}

// Asks for three times the box in each direction, so small pans stay inside the known area: north
// 60.2 and south 60.0 become 60.4 and 59.8. m_downloadArea is written only while no thread runs,
// as the thread reads it unlocked.
void CSocialTiles::StartDownload(const CKvrData& box) {
    WaitForDownload(); // the last one has ended: m_downloading fell
    const double height = box.lat - box.aux2, width = box.aux1 - box.lon;
    m_downloadArea = box;
    m_downloadArea.lat = box.lat + height;
    m_downloadArea.aux2 = box.aux2 - height;
    m_downloadArea.lon = box.lon - width;
    m_downloadArea.aux1 = box.aux1 + width;
    // Raised before the thread starts, so a caller that polls right after SyncArea sees the
    // request as running.
    m_downloading = 1;
    m_thread = std::thread([this] {
        platform::LowerCurrentThreadPriority();
        if (RequestTileList()) {
            // Only a listed area is remembered; InsideKnownArea then spares the next request for a
            // box within it.
            m_maps.AddKnownArea(m_downloadArea);
            if (m_services.mainWindow)
                platform::PostMessage(m_services.mainWindow, UWM_KVR_REDRAW, 0, 0);
        }
        // Lowered last, so whoever waits for it finds the maps and the known area filled.
        m_downloading = 0;
    });
}

int CSocialTiles::RequestTileList() {
    std::string session;
    {
        std::lock_guard<std::mutex> guard(m_sessionLock);
        session = m_sessionId;
    }
    const CKvrData& a = m_downloadArea;
    const std::string body = social::TileListBody(m_settings.m_apiKey.toStdString(), session,
                                                  a.aux1, a.aux2, a.lon, a.lat);
    const platform::http::PostAnswer answer = PostRequest(social::kTileListPath, body);
    if (answer.status != 200) {
        m_state = kOffline;
        return 0;
    }
    for (const auto& [key, stamp] : social::ParseTileList(answer.text)) m_maps.EnterServer(key, stamp);
    m_lastContact = Now();
    return 1;
}

// Only writes the file; LoadArea enters the tile into the maps. An empty answer with status 200
// returns 0 but leaves the state online, so the other tiles are still tried.
int CSocialTiles::DownloadTile(int x, int y) {
    EnsureAttached();
    std::string session;
    {
        std::lock_guard<std::mutex> guard(m_sessionLock);
        session = m_sessionId;
    }
    const std::string body =
        social::TileBody(m_settings.m_apiKey.toStdString(), session, x, y);
    const platform::http::PostAnswer answer = PostRequest(social::kTilePath, body);
    if (answer.status != 200) {
        m_state = kOffline;
        return 0;
    }
    m_lastContact = Now();
    if (answer.text.empty()) return 0;
    // Through a temporary file: a broken write leaves the tile cached before in place.
    platform::SafeFileWriter writer(
        TileFile(social::TileKeyOf(static_cast<uint32_t>(x), static_cast<uint32_t>(y))));
    if (!writer.Open() || !WriteAll(writer.Fd(), answer.text) || !writer.Commit()) return 0;
    return 1;
}

// Downloads first and then reads from the cache, so the second pass also works offline.
void CSocialTiles::LoadArea(CBvDataResArray& soundings, int n, CKvrData centre) {
    EnsureAttached();
    // Half the grid, by integer division, plus a margin of 100: n = 1001 gives 600, about 0.0054
    // degrees of latitude. At latitude 60 the cosine doubles the longitude span.
    const double d = static_cast<double>((n - 1) / 2 + 100);
    const double dLat = d * 180.0 / 20011992.0;
    const double dLon = d * 180.0 / (20011992.0 * std::cos(centre.lat * M_PI / 180.0));
    const double north = centre.lat + dLat, south = centre.lat - dLat;
    const double west = centre.lon - dLon, east = centre.lon + dLon;
    double fx0 = 0, fy0 = 0, fx1 = 0, fy1 = 0;
    social::LatLonToTile(north, west, 15, &fx0, &fy0);
    social::LatLonToTile(south, east, 15, &fx1, &fy1);
    // The upper ends are exclusive here, so they may reach 32768, one past the last tile.
    const double limit = std::ldexp(1.0, 15);
    const auto tile = [limit](double v) {
        return static_cast<int>(std::clamp(std::isfinite(v) ? v : 0.0, 0.0, limit));
    };
    const int x0 = tile(fx0), y0 = tile(fy0), x1 = tile(fx1 + 1), y1 = tile(fy1 + 1);

    if (m_state == kOnline && SessionValid()) {
        const bool showWait = m_services.wait && OnUserInterfaceThread();
        if (showWait) m_services.wait(true);
        // DownloadTile sets the state offline on a bad status, which ends both loops instead of
        // failing once per tile.
        for (int x = x0; x < x1 && m_state != kOffline; ++x)
            for (int y = y0; y < y1 && m_state != kOffline; ++y) {
                const uint32_t key = social::TileKeyOf(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
                const auto listed = m_maps.Server(15, key);
                if (!listed) continue;
                // A tile not cached counts as stamp 0, so any listed stamp above 0 fetches it.
                // With 5 cached and 7 listed it is fetched again; with equal stamps it is not.
                if (m_maps.Cached(15, key).value_or(0) >= *listed) continue;
                if (!DownloadTile(x, y)) continue;
                QFile file(TileFile(key));
                uint32_t stamp = 0;
                if (file.open(QIODevice::ReadOnly)) {
                    // The stamp comes from the stored file and not from the list, so the map holds
                    // what a later cache scan would read.
                    const QByteArray head = file.read(8);
                    stamp = social::TileStamp(std::string_view(head.constData(), head.size()));
                }
                m_maps.EnterCached(key, stamp);
            }
        if (showWait) m_services.wait(false);
    }

    for (int x = x0; x < x1; ++x)
        for (int y = y0; y < y1; ++y) {
            const uint32_t key = social::TileKeyOf(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
            if (!m_maps.Cached(15, key)) continue;
            for (const social::TileSounding& s : ReadTile(key)) {
                // Tiles reach beyond the square, so each sounding is tested; one exactly on the
                // border is left out.
                if (!(s.latitude > south && s.latitude < north && s.longitude > west &&
                      s.longitude < east))
                    continue;
                CBvDataRes record;
                record.lat = s.latitude;
                record.lon = s.longitude;
                record.depth = s.depth;
                soundings.Add(record);
            }
        }
}
