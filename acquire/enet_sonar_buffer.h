// The stream buffer of one Ethernet sonar: pings arrive as 1040-byte datagrams in one or more
// parts, are put back together into frames written one after another into a large byte area,
// and a frame search walks the area and reports each complete frame. The frame layout is what
// the live sonar processing and the side-scan engine read.
//
// Frame (offsets from its start, c sample bytes): 0: 1, 1; 2: 0xFF x 8; 10: 0x00 x 8; 18: 0xFF x 8
// (the byte at 25 ends the marker and is the frame's mark); 30: type; 34: c (int32); 38: samples;
// c + 60: float depth; c + 71: the datagram's value at 264; c + 75: its time stamp. Length c + 86.
//
// Threads: the user-interface thread writes; the side-scan live worker reads the FV frames up to
// m_publishedMark.
#pragma once

#include "acquire/live_sonar.h"
#include "sonar/bottom_detector.h"

#include <atomic>
#include <cstdint>
#include <memory>

class CEnetSonarBuffer {
public:
    static constexpr int kDataSize = 4000000;
    static constexpr int kDatagramArea = 2048;
    static constexpr int kDatagramSize = 1040;
    static constexpr int kFirstPartSamples = 752;
    static constexpr int kPartSamples = 1024;
    static constexpr int kFrameOverhead = 86;
    static constexpr int kMaxFeed = 100000;
    static constexpr int kFillLimit = 3995000;

    CEnetSonarBuffer();
    CEnetSonarBuffer(const CEnetSonarBuffer&) = delete;
    CEnetSonarBuffer& operator=(const CEnetSonarBuffer&) = delete;

    //! Sets kind (0 2D, 1 FV) and the 360 flag and empties the buffer, the search, the
    //! reassembly and the detector; sounding interval 900 ms.
    void Reset(int kind, int is360);
    //! Starts the data again at 0 when fewer than `needed` bytes remain behind the fill.
    void WrapIfFull(int needed);
    //! Bytes 0 to 25 of a frame at the fill.
    void WriteRecordMarker();
    //! Copies the samples of datagram part `part` into the frame at the fill.
    void CopyPacketRows(int part, bool isLast);
    //! The ping's depth, value and time stamp into the frame's trailer.
    void StoreHeaderFields();
    //! Accounts n bytes just written behind the fill; the type of the next complete frame, or
    //! -1. Call again with n = 0 until -1 to have every complete frame reported.
    int FeedBytes(int n);

    //! The number of parts a ping of c sample bytes comes in.
    static int PartsFor(int c);
    //! Takes the datagram of `size` bytes in m_datagram. When it completes a ping, the frame
    //! (at m_fill, FrameLength() bytes) is ready for FeedBytes and true is returned. An FV
    //! ping without its own depth (below 0.1 m) takes `depthSubstitute`.
    bool AddDatagram(int size, float depthSubstitute = 0.0f);
    //! Length of the frame the last completed ping wrote.
    int FrameLength() const { return m_pingLength + kFrameOverhead; }

    const uint8_t* Data() const { return m_data.get(); }
    uint8_t* DatagramArea() { return m_datagram.get(); }

    std::unique_ptr<uint8_t[]> m_data;     //!< kDataSize bytes of frames
    std::unique_ptr<uint8_t[]> m_datagram; //!< kDatagramArea bytes: the last datagram
    int m_kind = 0;
    int m_is360 = 0;
    int m_fill = 0;
    int m_firstFrame = 0;
    //! The mark of the newest FV frame whose bytes and whose predecessor's link are written;
    //! stored last (release) by livesonar::StampFvFrame. Readers on other threads follow links
    //! only from frames before it and read no frame beyond it.
    std::atomic<int> m_publishedMark{0};
    int m_searchState = 0; //!< 0 seek sync, 1 sync found, 2 header valid
    int m_syncCount = 0;
    int m_position = 0;
    int m_frameType = 0;
    int m_frameLength = 0;
    int m_mark = 0;
    int m_prevMark = 0;
    float m_frameDepth = 0.0f;
    float m_currentDepth = 0.0f;
    int m_soundingInterval = 900;
    uint32_t m_lastSoundingTick = 0;
    int m_frameTimeStamp = 0;
    uint32_t m_pingTime = 0; //!< FV: the last ping time in local ticks
    int64_t m_timeOffset = 0;
    int m_expectedPart = 0;
    int m_lastPart = 0;
    int m_trailerTime = 0;    //!< datagram offset 268
    int m_trailerValue = 0;   //!< datagram offset 264
    float m_trailerDepth = 0; //!< datagram offset 252
    int m_pingLength = 0;     //!< c
    int m_lastPartLength = 0; //!< d
    int m_raw360Angle = 0;
    float m_angle360 = 0.0f;
    int m_goodFrames = 0;
    int m_badFrames = 0;
    int m_totalBytes = 0;
    int m_syncs = 0;
    int m_pingType = 0;
    int m_droppedPings = 0; //!< pings dropped for missing, reordered or inconsistent parts
    CBottomDetector m_bottomDetector;
    // The live sonar processing (acquire/live_sonar.h).
    int m_noDepthCount = 0;                 //!< 2D frames in a row without the sonar's depth
    livesonar::SmoothedEnergy m_hardness;   //!< first-echo energy
    livesonar::SmoothedEnergy m_vegetation; //!< energy of the water just above the bottom
};
