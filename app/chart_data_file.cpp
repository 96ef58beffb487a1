/*
 * Reads and writes chart data files: a fixed header followed by its records. The header's
 * Serialize runs the same list of fields in both directions, and recordType and recordCount in it
 * decide how the records behind it are read. When storing records, the header's count and bounds
 * are worked out first, because the header goes out ahead of them. The functions taking a path
 * wrap this with opening the file and turning archive exceptions into a result and a message.
 */
#include "app/chart_data_file.h"

#include "app/read_failure.h"
#include "platform/archive.h"
#include "platform/clock.h"
#include "platform/file_handle.h"
#include "platform/safe_file_writer.h"

namespace {

template <class R>
void AccumulateBounds(const CArray<R>& records, CBvDataHeader& h) {
    // The start values lie just outside the valid degrees, so the first record replaces all four.
    // With no records they remain, leaving north (-91) below south (91), with the bounds flag set
    // all the same.
    double north = -91.0, south = 91.0, east = -181.0, west = 181.0;
    for (const R& r : records) {
        if (r.lat < south) south = r.lat;
        if (r.lat > north) north = r.lat;
        if (r.lon < west) west = r.lon;
        if (r.lon > east) east = r.lon;
    }
    h.north = north;
    h.south = south;
    h.east = east;
    h.west = west;
    h.boundsFlag = 1;
}

// One 32-bit or 64-bit field in either direction.
template <class T>
void Field(CArchive& ar, T& v) {
    // The width of T sets how many bytes the field takes in the file, so changing a header
    // member's type shifts every field after it.
    if (ar.IsStoring())
        ar.WriteValue(v);
    else
        v = ar.ReadValue<T>();
}

} // namespace

void CBvDataHeader::Reset() {
    // The clock is read once so that a fresh header has equal creation and modification times.
    const int32_t now = platform::Clock::System().Now();
    version = kVersion;
    subVersion = kSubVersion;
    createTime = now;
    reserved12 = reserved16 = 0;
    createStamp = kStamp;
    sourceCode = 0;
    modifyTime = now;
    reserved32 = reserved36 = 0;
    modifyStamp = kStamp;
    reserved44 = 0;
    boundsFlag = 0;
    north = south = east = west = 0.0;
    reserved84 = 0;
    pos1Lat = pos1Lon = pos2Lat = pos2Lon = 0.0;
    coneAngle = latency = offsetX = offsetY = offsetZ = tilt = correctionsFlag = 0;
    tideMode = 0;
    tideValue = 0.0f;
    saltWater = 0;
    hardnessGain = 0.0f;
    recordType = 2;
    recordCount = 0;
    dataKind = kSoundings;
    lineStyle = 0;
    lineCode = 0;
    reserved184 = 0;
}

void CBvDataHeader::StampModified() {
    modifyTime = platform::Clock::System().Now();
    reserved32 = reserved36 = 0;
    modifyStamp = kStamp;
}

void CBvDataHeader::SetPositions(CKvrData p1, CKvrData p2) {
    pos1Lat = p1.lat;
    pos1Lon = p1.lon;
    pos2Lat = p2.lat;
    pos2Lon = p2.lon;
}

void CBvDataHeader::GetPositions(CKvrData& p1, CKvrData& p2) const {
    p1.lat = pos1Lat;
    p1.lon = pos1Lon;
    p2.lat = pos2Lat;
    p2.lon = pos2Lon;
}

void CBvDataHeader::SetViewParams(int coneAngle_, int latency_, int offsetX_, int offsetY_,
                                  int offsetZ_, int tilt_, int corrections) {
    coneAngle = coneAngle_;
    latency = latency_;
    offsetX = offsetX_;
    offsetY = offsetY_;
    offsetZ = offsetZ_;
    tilt = tilt_;
    correctionsFlag = corrections;
}

void CBvDataHeader::SetModeValue(int tideMode_, float tideValue_) {
    tideMode = tideMode_;
    tideValue = tideValue_;
}

void CBvDataHeader::SetExtraValue(int saltWater_, float gain) {
    // Any nonzero value is stored as 1.
    saltWater = saltWater_ != 0 ? 1 : 0;
    hardnessGain = gain;
}

void CBvDataHeader::SetLineInfo(const CKvrData& firstPoint) {
    // The first point's quality alone classifies the whole line: 1001 to 1004 give a shore line,
    // 1005 and 1006 a marker line, anything else soundings. A quality of 1005 thus gives
    // kMarkerLine with lineCode 1005 and the point's attr as style.
    if (firstPoint.quality >= 1001 && firstPoint.quality <= 1006) {
        dataKind = firstPoint.quality <= 1004 ? kShoreLine : kMarkerLine;
        lineStyle = firstPoint.attr;
        lineCode = firstPoint.quality;
    } else {
        dataKind = kSoundings;
        lineStyle = 0;
        lineCode = 0;
    }
}

void CBvDataHeader::ComputeBounds(const CBvDataArray& records) {
    AccumulateBounds(records, *this);
}

void CBvDataHeader::ComputeBoundsFromKvrData(const CKvrDataArray& points) {
    AccumulateBounds(points, *this);
}

// The order of these calls is the file layout. With 4-byte integers and floats and 8-byte doubles,
// reserved44 falls at byte 44, north at 52, reserved84 at 84 and reserved184 at 184, as the
// reserved names say. Inserting or moving a field would make existing files unreadable.
bool CBvDataHeader::Serialize(CArchive& ar) {
    Field(ar, version);
    Field(ar, subVersion);
    // Stops before the remaining fields are read. The header then already holds the foreign
    // version numbers, so the caller must not go on using it.
    if (ar.IsLoading() && (version != kVersion || subVersion != kSubVersion)) return false;
    Field(ar, createTime);
    Field(ar, reserved12);
    Field(ar, reserved16);
    Field(ar, createStamp);
    Field(ar, sourceCode);
    Field(ar, modifyTime);
    Field(ar, reserved32);
    Field(ar, reserved36);
    Field(ar, modifyStamp);
    Field(ar, reserved44);
    Field(ar, boundsFlag);
    Field(ar, north);
    Field(ar, south);
    Field(ar, east);
    Field(ar, west);
    Field(ar, reserved84);
    Field(ar, pos1Lat);
    Field(ar, pos1Lon);
    Field(ar, pos2Lat);
    Field(ar, pos2Lon);
    Field(ar, coneAngle);
    Field(ar, latency);
    Field(ar, offsetX);
    Field(ar, offsetY);
    Field(ar, offsetZ);
    Field(ar, tilt);
    Field(ar, correctionsFlag);
    Field(ar, tideMode);
    Field(ar, tideValue);
    Field(ar, saltWater);
    Field(ar, hardnessGain);
    Field(ar, recordType);
    Field(ar, recordCount);
    Field(ar, dataKind);
    Field(ar, lineStyle);
    Field(ar, lineCode);
    Field(ar, reserved184);
    return true;
}

bool CBvDataHeader::SerializeWithRecords(CArchive& ar, CBvDataArray& records) {
    if (ar.IsStoring()) {
        // A header whose records could not be written back is refused before any byte is out.
        if (BvRecordSize(recordType) == 0) return false;
        // Count and bounds are taken from the records, replacing whatever the header held, and
        // must be set before Serialize writes them.
        recordCount = records.GetSize();
        ComputeBounds(records);
        Serialize(ar);
        CBvData scratch;
        scratch.SerializeArray(ar, records, recordCount, recordType);
        return true;
    }
    if (!Serialize(ar)) return false;
    return LoadRecords(ar, records);
}

bool CBvDataHeader::LoadRecords(CArchive& ar, CBvDataArray& records) {
    // The layout is checked before the count and type read from the file are used to load
    // anything. The archive must stand directly behind the header.
    if (!HasValidRecordLayout()) return false;
    CBvData scratch;
    scratch.SerializeArray(ar, records, recordCount, recordType);
    return true;
}

void CBvDataHeader::StoreKvrDataRecords(CArchive& ar, const CKvrDataArray& points) {
    // Writes the bare records only; the header written before them must already state their number
    // and type.
    for (const CKvrData& k : points) CBvData::StoreKvrData(ar, k);
}

void WriteLineFile(CArchive& ar, const CKvrDataArray& points) {
    CBvDataHeader h;
    h.sourceCode = CBvDataHeader::kSourceLineFromView;
    h.recordType = 1;
    h.recordCount = points.GetSize();
    if (!points.IsEmpty()) {
        h.SetLineInfo(points.front());
        // Both positions are set to the line's last point.
        h.SetPositions(points.back(), points.back());
    }
    h.ComputeBoundsFromKvrData(points);
    h.Serialize(ar);
    h.StoreKvrDataRecords(ar, points);
}

ChartFileRead ReadChartDataFile(const QString& path, CBvDataHeader& header, CBvDataArray& records,
                                QString* failure) {
    platform::FileHandle file = platform::FileHandle::OpenForReading(path);
    // Every failure to open counts as missing, and no failure text is set in that case.
    if (!file.IsOpen()) return ChartFileRead::kMissing;
    try {
        CArchive ar(file.Fd(), CArchive::load);
        // On a refusal or an exception, header and records may already be partly overwritten; only
        // kRead makes them usable.
        if (header.SerializeWithRecords(ar, records)) return ChartFileRead::kRead;
        if (failure) *failure = readfailure::Message(path, readfailure::Why::NotSupported);
    } catch (const CArchiveException& e) {
        if (failure) *failure = readfailure::Message(path, e);
    }
    return ChartFileRead::kRefused;
}

bool WriteLineFile(const QString& path, const CKvrDataArray& points, QString* error) {
    platform::SafeFileWriter out(path);
    if (!out.Open()) {
        if (error) *error = out.ErrorString();
        return false;
    }
    try {
        CArchive ar(out.Fd(), CArchive::store);
        WriteLineFile(ar, points);
        // Closed inside the try so that an exception from Close becomes the error text and Commit
        // is not reached.
        ar.Close();
    } catch (const CArchiveException& e) {
        if (error) *error = QString::fromLocal8Bit(e.Reason()); // the system's words
        return false;
    }
    if (!out.Commit()) {
        if (error) *error = out.ErrorString();
        return false;
    }
    return true;
}
