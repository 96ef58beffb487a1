// Position and sounding records that every part of the program passes around, and their arrays.
// The on-disk forms are read and written field by field (records.cpp), never as memory images.
#pragma once

#include "platform/array.h"

#include <cstdint>

class CArchive;

//! Value that marks an absent extra value in a sounding record.
constexpr float NO_VALUE = -1000.0f;

//! Bytes of one on-disk sounding record of type 0..3; 0 for any other type.
constexpr int BvRecordSize(int type) {
    switch (type) {
    case 0:
        return 20;
    case 1:
        return 44;
    case 2:
        return 56;
    case 3:
        return 72;
    default:
        return 0;
    }
}

//! A position: track and line points, extent boxes, live soundings, label points.
class CKvrData {
public:
    CKvrData() = default;
    CKvrData(const CKvrData&) = default;
    CKvrData& operator=(const CKvrData&) = default;
    virtual ~CKvrData() = default;

    //! Loads or stores one position, 48 bytes: depth, lat, lon, aux1, aux2, quality, attr.
    void Serialize(CArchive& ar);

    int32_t attr = 0;     //!< time stamp in ms; line style in the first point of a line
    int32_t quality = 10; //!< HDOP x 10; 1000 + data type in the first point of a line
    double lat = 57.0;
    double lon = 11.0;
    double aux1 =
        0.0; //!< meaning by use: velocity east, extent east, hardness, angle, tagged value
    double aux2 = 0.0;   //!< meaning by use: velocity north, extent north, vegetation, tag
    double depth = 10.0; //!< metres
};

//! The full sounding record: the element of a chart document and of import (72 bytes on disk).
struct CBvData {
    double lat = 0.0;
    double lon = 0.0;
    float depth = -1.0f; //!< metres; -1 = no depth
    int32_t attr = 0;
    int32_t quality = 0;
    float velEast = 0.0f;
    float velNorth = 0.0f;
    float heading = NO_VALUE;
    float waterTemp = NO_VALUE;
    float hardness = NO_VALUE;
    float vegetation = NO_VALUE;
    float extraValue = NO_VALUE;
    uint32_t reserved56 = 0; //!< carried unchanged, bit for bit
    float reserved60 = NO_VALUE;
    float reserved64 = NO_VALUE;
    float reserved68 = NO_VALUE;

    //! Copies the head and decodes tagged water temperature and hardness; TRUE when hardness was set.
    bool SetFromKvrData(CKvrData k);
    CKvrData ToKvrData() const;
    //! Loads or stores one record in the layout of record type 0..3; loading overwrites only the
    //! fields the type holds. Another type raises CArchiveException::badFormat.
    void SerializeRecord(CArchive& ar, int type);
    //! The record list of a chart data file; `this` serves as the scratch record, so fields the
    //! type does not hold take its values. Storing: count -1 = all, else at most the array size.
    //! Loading checks the count against the bytes left before allocating (endOfFile) and raises
    //! badFormat for a negative count or a type outside 0..3.
    void SerializeArray(CArchive& ar, CArray<CBvData>& records, int count, int type);
    //! Stores a position as a type-1 record; does nothing on a loading archive.
    static void StoreKvrData(CArchive& ar, CKvrData k);
};

//! A sounding record kept aside while a line marker lies over its attribute and quality (Set data
//! type), so that the way back to depth data restores it; `held` is false while none is kept.
struct KeptRecord {
    bool held = false;
    CBvData record;
};

//! Reduced sounding record used by the chart file index loaders (56 bytes, record type 2's layout).
struct CBvDataRes {
    double lat = 0.0;
    double lon = 0.0;
    float depth = -1.0f;
    int32_t attr = 0;
    int32_t quality = 0;
    float velEast = 0.0f;
    float velNorth = 0.0f;
    float heading = NO_VALUE;
    float waterTemp = NO_VALUE;
    float hardness = NO_VALUE;
    float vegetation = NO_VALUE;
    float extraValue = NO_VALUE;

    //! Copies the head only; the extras keep their values.
    void SetFromKvrData(CKvrData k);
    CKvrData ToKvrData() const;
    //! Reads one record of type 0..3, dropping what it does not keep; nothing when storing.
    //! Another type raises CArchiveException::badFormat when loading.
    void Load(CArchive& ar, int type);
};

//! Smallest sounding record, used by the edit view and for shore and marker lines (48 bytes).
struct CBvDataLev1 {
    double lat = 0.0;
    double lon = 0.0;
    float depth = -1.0f;
    int32_t attr = 0;
    int32_t quality = 0;
    float velEast = 0.0f;
    float velNorth = 0.0f;
    float heading = NO_VALUE;
    float waterTemp = NO_VALUE;

    //! Copies the head only; the extras keep their values.
    void SetFromKvrData(CKvrData k);
    CKvrData ToKvrData() const;
    //! Reads one record of type 0..3, keeping the head and the extras at 28..40; nothing when
    //! storing. Another type raises CArchiveException::badFormat when loading.
    void Load(CArchive& ar, int type);
};

//! The fields of a full sounding record that the smaller records keep.
CBvDataRes ToBvDataRes(const CBvData& r);
CBvDataLev1 ToBvDataLev1(const CBvData& r);

using CKvrDataArray = CArray<CKvrData>;
using CBvDataArray = CArray<CBvData>;
using CBvDataResArray = CArray<CBvDataRes>;
using CBvDataLev1Array = CArray<CBvDataLev1>;

// The framework array form of whole arrays: the count (16 bits, or 0xFFFF and 32 bits), then
// the element images of 56, 72, 56 and 48 bytes. Loading replaces the array's content, after
// checking the count against the bytes left (CArchiveException::endOfFile).
void SerializeKvrDataArray(CArchive& ar, CKvrDataArray& array);
void SerializeBvDataArray(CArchive& ar, CBvDataArray& array);
void SerializeBvDataResArray(CArchive& ar, CBvDataResArray& array);
void SerializeBvDataLev1Array(CArchive& ar, CBvDataLev1Array& array);

//! Appends a finished line to the working data: a shore or marker line (first point's quality
//! 1001..1006) to `lineRecords` with its end in `lineStarts` (after a first 0 when there were no
//! lines), anything else to `soundings`.
void JoinLine(const CKvrDataArray& line, CBvDataResArray& soundings, CBvDataLev1Array& lineRecords,
              CArray<int>& lineStarts);
