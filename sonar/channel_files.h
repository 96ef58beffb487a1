// The sonar logs the side-imaging code reads: the channel files of a recording (.SON, one per
// sonar channel, records of a big-endian header and a sample block), the part of XTF logs it
// uses, and Lowrance "sl2" logs, known by name only. Each accepted ping becomes one track record:
//   attr      SON: sample count           XTF: ping time [ms]
//   quality   SON: time stamp             XTF: 10
//   lat, lon  SON: converted position, or XTF: ship Y and X as stored
//             latitude 1000 when none
//   aux1      0
//   aux2      slant range [m]
//   depth     SON: header depth or the corrected-depth trailer; XTF: altitude or ground range
// The readers use one caller-owned buffer of kBufferBytes and allocate nothing per ping. Files
// are read at offsets; every record or packet must lie inside the file and the buffer.
#pragma once

#include "acquire/son_format.h"
#include "app/records.h"

#include <QString>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace platform {
class RandomAccessFile;
}

namespace sonarlog {

inline constexpr double kNoPosition = 1000.0;
inline constexpr double kNoDepth = -1000.0;
inline constexpr double kSampleMetres = 0.0195; //!< slant range of one channel-file sample
inline constexpr int kBufferBytes = 100000;     //!< the readers' record buffer
inline constexpr int32_t kLowestFvHz = 250000;  //!< lower frequencies are no side-looking beam
inline constexpr int kXtfFileHeader = 1024;
inline constexpr int kXtfPacketHeader = 256;
inline constexpr int kXtfChannelHeader = 64;

enum class LogType { Other, Son, Xtf, Sl2 };
//! The type by the last three characters, all lower or all upper case.
LogType TypeOfPath(const QString& path);
//! A recording header: the last three characters are "dat" or "DAT" (exact case).
bool IsRecordingPath(const QString& path);
//! The path of a recording's channel file `name` ("B002.SON"): in the folder named by the
//! recording's path less its last 4 characters, found ignoring letter case; the plain joined
//! path when there is no such file.
QString ChannelPath(const QString& recordingPath, const QString& name);
//! The side a single channel file draws: 0 port when "B002" first occurs at index 6 or later,
//! else 1 starboard when "B003" does, else -1.
int SideOfChannelPath(const QString& path);

//! Frequency class of a channel file's first record: 1 above 450,000 and below 470,000 Hz,
//! 2 at exactly 800,000 Hz, else 0.
int FrequencyClass(int32_t hz);
//! Frequency class of an XTF channel's frequency code: 455 or 61 give 1, 800 or 13 give 2.
int XtfFrequencyClass(int code);

//! The position of a channel-file record from its Mercator metres into `record` (lat, lon).
//! Both 0, or a northing outside the projection: latitude kNoPosition and false.
bool SonPosition(int32_t easting, int32_t northing, CKvrData& record);

//! The track record of one channel-file record header.
CKvrData SonTrackRecord(const son::RecordHeader& h);

//! The threads `wanted` asks for: itself when positive, else the machine's cores.
int ThreadsWanted(int wanted);
//! Calls work(from, to, slot) once for each piece of items 0 .. count - 1 (consecutive, `piece`
//! items each, the last one perhaps fewer) on up to `threads` threads, each thread taking the
//! next piece whenever it is done with one, so a thread slowed by other work on the machine
//! holds up no other; `slot` (0 .. threads - 1) tells the threads apart, for scratch space of
//! their own. The calling thread waits, calling `wait` (when given) every 20 ms, and returns
//! when every piece is done. One thread, or one piece: every piece on the calling thread, slot
//! 0. A thread the system refuses leaves its pieces to the others (to the calling thread when
//! none starts).
void ForEachPiece(int64_t count, int64_t piece, int threads,
                  const std::function<void(int64_t, int64_t, int)>& work,
                  const std::function<void()>& wait = {});

//! Reads a file at offsets through a caller's buffer: a request inside what the buffer holds is
//! served from it, any other refills the buffer from the requested offset on, so a forward walk
//! costs one read per buffer's worth instead of one per record. The bytes handed out may be
//! changed by the caller; Forget() before going back to bytes already handed out.
class WindowReader {
public:
    WindowReader(const platform::RandomAccessFile& file, uint8_t* buffer, std::size_t capacity)
        : m_file(file), m_buffer(buffer), m_capacity(capacity) {}
    //! The n bytes at `offset`, or null when the file ends before them or n exceeds the buffer.
    uint8_t* At(int64_t offset, std::size_t n);
    void Forget() { m_length = 0; }

private:
    const platform::RandomAccessFile& m_file;
    uint8_t* m_buffer;
    std::size_t m_capacity;
    int64_t m_start = 0;
    std::size_t m_length = 0;
};

struct SonTrackOptions {
    bool readTrailer = true;                      //!< the corrected depth replaces the header's
    const son::RecordLayout* layout = nullptr;    //!< given: used instead of the file's own
    const std::atomic<int>* stop = nullptr;       //!< set: the reading ends
    uint8_t* window = nullptr;                    //!< a buffer to read through (WindowReader)
    std::size_t windowBytes = 0;
};

struct SonTrackResult {
    bool readable = false;  //!< the file holds at least the 62 bytes that tell its layout
    bool wrongBeam = false; //!< its first record is below kLowestFvHz; the track is empty
    bool stopped = false;   //!< the stop flag ended the reading
    bool endsEarly = false; //!< a record cut short or damaged ended the reading before the end
    bool dataEnds = false;  //!< an empty header (son::IsEndOfRecordedData) ended the reading
    int sonarKind = 0;      //!< 2 when the first record passed the beam test
    int frequencyClass = 0;
    son::RecordLayout layout;
};

//! Appends the track of a channel file to `track` (emptied first), record by record until the
//! end of the file, the end of the recorded data (an all-zero header), a record header cut short,
//! a sample count above kImagingMaxSamples (unsigned) or a trailer cut short.
SonTrackResult ReadSonTrack(const platform::RandomAccessFile& file, CKvrDataArray& track,
                            const SonTrackOptions& options = {});

//! What the 1024-byte XTF file header says.
struct XtfFileInfo {
    int sonarKind = 0;      //!< 2 recorded by "SEL...", 1 from an "HDS"/"NSE"/"NSS" sonar
    int bytesPerSample = 1; //!< 2 when a port or starboard channel says so and no name matched
};
XtfFileInfo ParseXtfFileHeader(const uint8_t* header);

//! The fields of a 256-byte XTF packet header.
struct XtfPacketHeader {
    int headerType = 0; //!< 0 a sonar packet
    int channels = 0;
    uint32_t byteCount = 0; //!< the packet's size, this header included
    int second = 0, hundredths = 0;
    double lat = 0, lon = 0;
    float altitude = 0;
};
XtfPacketHeader ParseXtfPacketHeader(const uint8_t* header);

//! One channel of a sonar packet, as found in its body (the bytes after the packet header).
struct XtfChannel {
    int number = 0;
    float slantRange = 0, groundRange = 0;
    int frequency = 0;
    uint32_t samples = 0;
    std::size_t offset = 0; //!< of the channel header in the body
};

//! Checks a sonar packet whose body of `bodyBytes` bytes lies at `body` and gives its first
//! one or two channels (`used`). The packet must hold its channels at one byte per sample (the
//! count test of the format), and every channel used, header and N x bytes-per-sample samples,
//! must lie inside the body. False: the packet is not to be read (it ends the file).
bool XtfChannels(const XtfPacketHeader& packet, const uint8_t* body, std::size_t bodyBytes,
                 int bytesPerSample, XtfChannel channels[2], int* used);

//! Ping time of an XTF packet in ms: the first 0, each later one 10 x the step of its
//! second x 100 + hundredths from the one before, plus 60,000 past a minute boundary.
struct XtfClock {
    bool first = true;
    int previous = 0;
    int32_t ms = 0;
    int32_t Next(int second, int hundredths);
};

struct XtfTrackResult {
    bool readable = false; //!< the file header was read
    bool stopped = false;
    XtfFileInfo info;
    int frequencyClass = 0;
};

//! The next sonar packet (header type 0) of an XTF log from `*offset`, other packets skipped:
//! its header in `packet`, its body (`*bodyBytes` bytes) in `buffer` (kBufferBytes), `*offset`
//! moved past it. False at the end of the file, at a header cut short or with a byte count below
//! 256, at a body larger than the buffer or cut short.
bool NextXtfSonarPacket(const platform::RandomAccessFile& file, int64_t* offset, uint8_t* buffer,
                        XtfPacketHeader* packet, std::size_t* bodyBytes);

//! The track of an XTF log: one record per sonar packet that passes XtfChannels, until the end
//! of the file, a packet header cut short or with a byte count below 256, or the first packet
//! that fails. `buffer` holds kBufferBytes.
XtfTrackResult ReadXtfTrack(const platform::RandomAccessFile& file, CKvrDataArray& track,
                            uint8_t* buffer, const std::atomic<int>* stop = nullptr);

//! The record nearest to index k with a position: k, then k + 1, k - 1, k + 2, k - 2, ... (the
//! later one first at equal distance), at distances below 1000 and inside the track; -1 when
//! there is none.
int NearestPositioned(const CKvrDataArray& track, int k);

//! True when an XTF position counts as a fix.
bool XtfIsFix(double lat, double lon);

} // namespace sonarlog
