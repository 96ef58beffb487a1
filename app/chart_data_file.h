// The chart data file (.mvd): a 188-byte header followed by typed sounding records.
#pragma once

#include "app/records.h"

#include <QString>

#include <cstdint>

class CArchive;

//! Header of a chart data file, with the same fields in the same order as on disk.
class CBvDataHeader {
public:
    static constexpr int kSize = 188;
    static constexpr int32_t kVersion = 3;
    static constexpr int32_t kSubVersion = 1;
    static constexpr int32_t kStamp = 50181;
    static constexpr int32_t kSourceLineFromView = 50;

    //! Data kinds.
    enum { kSoundings = 0, kShoreLine = 1, kMarkerLine = 2 };

    CBvDataHeader() { Reset(); }

    //! Version 3.1, both times now, both stamps, record type 2, every other field 0.
    void Reset();
    //! Modification time = now, with its stamp; called just before every save.
    void StampModified();

    void SetPositions(CKvrData p1, CKvrData p2);
    //! Copies latitude and longitude only; the other fields of the targets stay.
    void GetPositions(CKvrData& p1, CKvrData& p2) const;
    void SetViewParams(int coneAngle, int latency, int offsetX, int offsetY, int offsetZ, int tilt,
                       int corrections);
    void SetModeValue(int tideMode, float tideValue);
    void SetExtraValue(int saltWater, float gain);
    //! Data kind, line style and line code from the first point of a line: quality 1001..1004
    //! is a shore line, 1005..1006 a marker line, anything else soundings (all three 0).
    void SetLineInfo(const CKvrData& firstPoint);

    //! Bounds over the records (north -91, south 91, east -181, west 181 when empty); flag 1.
    void ComputeBounds(const CBvDataArray& records);
    void ComputeBoundsFromKvrData(const CKvrDataArray& points);

    //! Stores the 188 bytes, or loads them: FALSE after the first 8 bytes unless version 3.1.
    bool Serialize(CArchive& ar);
    //! The whole file. Storing sets the count and the bounds from `records` first. FALSE for
    //! another version, and (written or read) for a record type outside 0..3 or a negative
    //! count ("Data format not supported"; nothing is written then). A file shorter than its
    //! header or its records raises CArchiveException::endOfFile before records are allocated.
    bool SerializeWithRecords(CArchive& ar, CBvDataArray& records);
    //! Reads the records after a successful header load; FALSE as above for the type or count.
    bool LoadRecords(CArchive& ar, CBvDataArray& records);
    //! Writes every point as a type-1 record; the caller set type 1, the count and bounds.
    void StoreKvrDataRecords(CArchive& ar, const CKvrDataArray& points);

    //! Type and count that the record list can hold.
    bool HasValidRecordLayout() const { return BvRecordSize(recordType) != 0 && recordCount >= 0; }

    int32_t version;
    int32_t subVersion;
    int32_t createTime; //!< seconds since 1970, low 32 bits
    int32_t reserved12;
    int32_t reserved16;
    int32_t createStamp; //!< kStamp
    int32_t sourceCode;  //!< 0 document, 10 + import filter, 50 line saved from the view
    int32_t modifyTime;
    int32_t reserved32;
    int32_t reserved36;
    int32_t modifyStamp; //!< kStamp
    int32_t reserved44;
    int32_t boundsFlag; //!< 1 once the bounds were computed
    double north;
    double south;
    double east;
    double west;
    int32_t reserved84;
    double pos1Lat;
    double pos1Lon;
    double pos2Lat;
    double pos2Lon;
    int32_t coneAngle; //!< degrees
    int32_t latency;   //!< ms
    int32_t offsetX;   //!< cm
    int32_t offsetY;   //!< cm
    int32_t offsetZ;   //!< cm
    int32_t tilt;      //!< degrees
    int32_t correctionsFlag;
    int32_t tideMode; //!< 0 none, 1 fixed, 2 tide file
    float tideValue;  //!< metres
    int32_t saltWater;
    float hardnessGain;
    int32_t recordType; //!< 0..3
    int32_t recordCount;
    int32_t dataKind; //!< kSoundings, kShoreLine, kMarkerLine
    int32_t lineStyle;
    int32_t lineCode; //!< 1000 + line data type
    int32_t reserved184;
};

//! Writes a line traced or drawn in the chart view as a chart data file of type-1 records
//! (source code 50, positions = the last point). Through a temporary file that replaces `path`
//! only when complete; false with `error` set on failure.
bool WriteLineFile(const QString& path, const CKvrDataArray& points, QString* error = nullptr);

//! How reading a whole chart data file went.
enum class ChartFileRead { kMissing, kRefused, kRead };
//! Reads the header and every record of the chart data file at `path`: kMissing when it cannot
//! be opened, kRefused for another version, a bad record layout or a file shorter than it says;
//! then `failure`, when given, gets the message that names the file and why
//! (`readfailure::Message`).
ChartFileRead ReadChartDataFile(const QString& path, CBvDataHeader& header, CBvDataArray& records,
                                QString* failure = nullptr);
//! The same into an open storing archive.
void WriteLineFile(CArchive& ar, const CKvrDataArray& points);
