// The community tile client: signs in to the community depth-data service with the account of
// CSLogin, asks which community tiles exist around the area shown, downloads missing or newer
// tiles into the cache folder, draws the known tiles' outlines and the cached tiles' soundings,
// and hands the cached soundings around a position to the chart file index's area loading.
//
// Threads: the tile-list request runs on a thread of its own (lowest priority, one at a time,
// joined when the object goes); it fills the server maps and the known areas, which sit with the
// cached maps under the one lock of social::TileMaps. The session strings have their own lock;
// the state, the downloading flag and the last contact are atomic. LoadArea may run on the map
// worker; everything else runs on the user-interface thread.
//
// Nothing here logs or shows the password digest, the session id or the key material.
#pragma once

#include "layers/area_sources.h"
#include "layers/social_tile_cipher.h"
#include "layers/social_tile_maps.h"
#include "platform/http.h"
#include "platform/settings_table.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CDC;
class CSLogin;
class QObject;

namespace platform {
class Clock;
class Profile;
class Prompts;
class SecretStore;
} // namespace platform

namespace social {

//! The service's address and key, stored as settings rows.
struct ServiceSettings {
    QString m_apiKey;
    QString m_host;
    int m_port = 443;
    QString m_caFile; //!< trusted certificates (PEM) instead of the system's; empty for those
    static const settings::Table<ServiceSettings>& Table();
};

//! The service's default host.
inline constexpr const char* kDefaultHost = "comvara.mapvessa.com";

//! What the client works through. Null members take the program's own (the default prompts,
//! the system clock, the application profile and secret store, platform::http::Post, the data
//! folder); without a sign-in runner a needed sign-in counts as cancelled, without a wait hook
//! no wait dialog shows.
struct Services {
    platform::Prompts* prompts = nullptr;
    platform::Clock* clock = nullptr;
    platform::Profile* profile = nullptr;
    platform::SecretStore* secrets = nullptr;
    using PostFn = std::function<platform::http::PostAnswer(
        const std::string& host, int port, const std::string& path, const std::string& body,
        const platform::http::Options& options)>;
    PostFn post;
    //! Runs the sign-in dialog over the account values; true when the user pressed Sign In.
    std::function<bool(CSLogin&)> signIn;
    //! Shows (true) and removes (false) the wait dialog while LoadArea downloads.
    std::function<void(bool)> wait;
    //! Where the tile-list thread posts UWM_KVR_REDRAW (0, 0); none while null.
    QObject* mainWindow = nullptr;
    //! The folder the cache folder "SocialCache" goes into; empty for the data folder.
    QString dataFolder;
};

//! The session rule on 32-bit ticks: a session is renewed when the tick count is below the last
//! contact or more than 600,000 ms past it (the sum taken on 32 bits).
inline bool SessionExpired(uint32_t now, uint32_t lastContact) {
    return now < lastContact || now > static_cast<uint32_t>(lastContact + 600000u);
}

} // namespace social

class CSocialTiles : public CommunitySoundingSource {
public:
    CSocialTiles();
    ~CSocialTiles() override;
    CSocialTiles(const CSocialTiles&) = delete;
    CSocialTiles& operator=(const CSocialTiles&) = delete;

    //! Takes the services (waiting for a running tile-list request first), loads the settings
    //! rows from the profile, reads the account values and makes the cache folder. Everything
    //! below attaches the defaults first when nothing was attached.
    void Attach(const social::Services& services);

    //! States of m_state.
    enum { kNotConnected = 0, kOnline = 1, kOffline = 10 };

    std::atomic<int> m_state{kNotConnected}; //!< 0 not connected, 1 online, 10 offline
    int m_refresh = 0; //!< show the sign-in dialog at the next synchronisation
    std::atomic<int> m_downloading{0}; //!< the tile-list thread runs

    // The tile range of the view area at the current level, half-open.
    int m_tileX0 = 0, m_tileY0 = 0, m_tileX1 = 0, m_tileY1 = 0;
    int m_level = 15;
    std::atomic<int> m_loginError{0}; //!< social::LoginError of the last sign-in
    QString m_cacheFolder;
    social::ServiceSettings m_settings;

    //! Rebuilds the cached maps from the cache folder's "*.mvt" files.
    void ScanCache();

    //! Takes the view area (extent: lat north, lon west, aux1 east, aux2 south, attr width and
    //! quality height in pixels, depth the scale in metres per pixel) and its tile range at the
    //! scale's level; 1 when the range holds a tile.
    int SetViewArea(const CKvrData& area);

    //! Draws the outlines of the tiles of the area set last that the map of the current level
    //! knows: the server's in red while online, else the cached ones in (255, 127, 80). Nothing
    //! while not connected.
    void DrawOutlines(CDC& dc);

    //! Draws the soundings of the cached level-15 tiles of the box between the two corners as
    //! short strokes with the pen selected in `dc`, relative to the top-left corner at `scale`
    //! pixels per metre.
    void DrawTiles(CDC& dc, const CKvrData& topLeft, const CKvrData& bottomRight, double scale);
    //! The strokes of one tile's soundings, as DrawTiles draws each tile: those that fall on
    //! `dc` (a stroke reaching in from its left or right edge too).
    static void DrawSoundings(CDC& dc, const std::vector<social::TileSounding>& soundings,
                              const CKvrData& topLeft, double scale);

    //! Signs in when not connected and starts the tile-list request for the box (lat north, lon
    //! west, aux1 east, aux2 south, depth the scale): 0 when one is running already, else 1.
    int SyncArea(const CKvrData& box);

    //! Downloads the missing or newer tiles around the centre (when online) and appends the
    //! cached soundings lying strictly inside the square of grid size n.
    void LoadArea(CBvDataResArray& soundings, int n, CKvrData centre) override;

    //! Signs in (renewing the session when `renew`); 1 when a session was opened.
    int Login(int renew);
    //! Lists the tiles of m_downloadArea into the server maps; 1 when listed.
    int RequestTileList();
    //! Downloads tile (x, y) of level 15 into the cache folder; 1 when a file was written.
    int DownloadTile(int x, int y);

    //! The account values (attached on first use).
    CSLogin& Account();
    //! The maps of known tiles and the listed areas.
    const social::TileMaps& Maps() const { return m_maps; }
    //! Waits for the tile-list thread to end.
    void WaitForDownload();

private:
    void EnsureAttached();
    bool RunSignIn();
    //! Renews the session when the session rule says so; false (and offline) when that failed.
    bool SessionValid();
    void StartDownload(const CKvrData& box);
    platform::http::PostAnswer PostRequest(const char* path, const std::string& body);
    platform::Clock& ClockRef() const;
    uint32_t Now() const;
    //! The file of tile `key` in the cache folder.
    QString TileFile(uint32_t key) const;
    //! The deciphered soundings of a cached tile; empty when unreadable or not authentic.
    std::vector<social::TileSounding> ReadTile(uint32_t key) const;
    void KeyMaterial(std::string& part1, std::string& part2) const;

    social::Services m_services;
    bool m_attached = false;
    std::unique_ptr<CSLogin> m_login;
    social::TileMaps m_maps;
    CKvrData m_viewArea;
    CKvrData m_downloadArea;
    std::atomic<uint32_t> m_lastContact{0};

    mutable std::mutex m_sessionLock; // guards the three strings below
    std::string m_sessionId;
    std::string m_keyPart;
    std::string m_keyPart2;

    std::thread m_thread;
};
