// The Ethernet sounder link, a member of the chart view, constructed and destroyed with it: it
// finds the chosen units by their MAC addresses (CEnetSrvScanner), opens their sockets, sends each
// source's start request, turns the GPS unit's framed stream back into NMEA sentences and owns
// the two sonar stream buffers. Socket events arrive as registered messages on the chart view's
// window (asynchronous selection); the view's handlers are in acquire/view_live_link.cpp.
//
// Threads: the user-interface thread only; painting reads the four atomics.
#pragma once

#include "acquire/enet_sonar_buffer.h"
#include "acquire/enet_srv_scanner.h"
#include "platform/sockets.h"

#include <QString>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QObject;
namespace platform {
class Clock;
class Prompts;
} // namespace platform

class CEnetLink {
public:
    std::atomic<int> m_connectionOpen{0}; //!< a connection is open
    std::atomic<int> m_fvDrawing{0};      //!< live Flankview pings are being drawn
    std::atomic<int> m_fvStreamData{0};   //!< the Flankview stream delivers data
    std::atomic<int> m_fvArrives{0};      //!< Flankview data arrives at all

    static constexpr int kGpsStreamSize = 20000;
    static constexpr int kGpsReceiveLimit = 1000; //!< more in one receive empties the stream
    static constexpr int kGpsFillLimit = 19900;
    static constexpr int kGpsRequestLength = 84;
    static constexpr int kRequestLength = 88;
    static constexpr int kScratchSize = 2048;

    //! Local ports of the sonar streams.
    struct StreamPorts {
        uint16_t sonar2D = 50880, sonar2DChirp = 50884;
        uint16_t sonarFv = 50882, sonarFvChirp = 50886, sonar360 = 50883;
    };

    CEnetLink();
    ~CEnetLink();
    CEnetLink(const CEnetLink&) = delete;
    CEnetLink& operator=(const CEnetLink&) = delete;

    //! Where heading messages go (the main frame), the prompts of the "did not respond"
    //! messages and the clock of their ticks; null keeps the default.
    void Attach(QObject* frame, platform::Prompts* prompts, platform::Clock* clock);

    //! Connects (on) or disconnects the link. On: looks up the selected units (a unit that does
    //! not answer is reported and nothing opens), opens their sockets (any failure closes them
    //! all), resets the stream state and buffers and sends the start requests. `fv360` 1: the FV
    //! source is a 360 unit. Socket events go to `window`.
    bool SetConnection(bool on, int gps, int sonar2D, int fv, int fv360, QObject* window,
                       int olderModel);
    bool StartWinsock();
    void CloseSockets();
    void ResetState();
    bool OpenGpsSocket();
    bool OpenSonar2DSockets();
    bool OpenSonarFvSockets();
    void SendGpsStart();
    void SendSonar2DStart();
    void SendSonarFvStart();

    //! Receives what the GPS connection has, at most the room left in the stream; the bytes
    //! received (0 for none).
    int ReceiveGps();
    //! Accounts n bytes just received behind the GPS stream's fill; true when a GGA sentence
    //! was completed (m_lastGga). HDG sentences post UWM_KVR_HEADDATA.
    bool OnGpsStream(int n);

    //! The templates of the start requests (numbers little-endian, addresses in network order).
    static std::array<uint8_t, kGpsRequestLength> GpsStartTemplate();
    static std::array<uint8_t, kRequestLength> SonarStartTemplate();

    // Services and test hooks.
    QObject* m_frame = nullptr;
    platform::Prompts* m_prompts = nullptr;
    platform::Clock* m_clock = nullptr;
    StreamPorts m_streamPorts;
    uint32_t m_joinInterface = platform::kAnyAddress; //!< interface of the group joins

    CEnetSonarBuffer m_sonar2D; //!< kind 0
    CEnetSonarBuffer m_sonarFv; //!< kind 1 (side-looking or 360)
    uint32_t m_ownAddress = 0;  //!< network order; the template's until known
    int m_ownAddressKnown = 0;
    int m_gpsSocket = -1;
    std::array<uint8_t, kGpsRequestLength> m_gpsStart{};
    std::vector<uint8_t> m_gpsStream;
    int m_gpsFill = 0, m_gpsState = 0, m_gpsSync = 0, m_gpsPos = -1, m_gpsTextStart = 0;
    int m_gpsKind = 0; //!< 0 GGA, 1 HDG
    std::string m_lastGga;
    int m_olderModel = 0;
    std::array<uint8_t, kRequestLength> m_start2D{}, m_startFv{};
    int m_requestLength = kRequestLength;
    int m_control2D = -1, m_stream2D = -1, m_controlFv = -1, m_streamFv = -1;
    std::array<uint8_t, kScratchSize> m_scratch2D{}, m_scratchFv{};
    int m_connected = 0;
    int m_gpsSelected = 0, m_2DSelected = 0, m_fvSelected = 0;
    int m_is360 = 0;
    int m_gpsPort = 0, m_2DPort = 0, m_fvPort = 0;
    int m_gpsType0 = 0;
    QString m_gpsAddress, m_2DAddress, m_fvAddress;
    QString m_2DGroup, m_fvGroup;
    CEnetSrvScanner m_scanner;
    int m_chirp2D = 0, m_chirpFv = 0;
    QObject* m_window = nullptr;

private:
    bool OpenSonarSockets(const QString& address, int port, const QString& group,
                          uint16_t streamPort, int message, int udpMessage, int* control,
                          int* stream);
    void SendStart(int socket, uint8_t* request, int length, const QString& unit, int port);
    void ResetGpsStream();
    std::unique_ptr<platform::AsyncSelection> m_selections[5];
};
