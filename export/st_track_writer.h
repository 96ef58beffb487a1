// Writers of the sounder maker's two track formats: the ST track (one or more segments, a depth
// at every point; layout in export/st_track_layout.h) and the SNT route of the autopilot (at
// most 352 points in a 3,080-byte file). Both write through an archive the caller opened.
#pragma once

#include "app/records.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <span>

class CArchive;

//! A run of points drawn without a break, with the depth in centimetres of its points.
struct StSegment {
    std::span<const CKvrData> points;
    int16_t depth = 0;               //!< the depth of every point ...
    std::span<const int16_t> depths; //!< ... unless this gives one per point
};

class CStTrackWriter {
public:
    //! The point count C of the file: every point plus two for each pen-up pair. Segments
    //! without points do not count.
    static int PointCount(std::span<const StSegment> segments);

    //! The index (counted over all points of all segments) of the first point whose step from
    //! the point before cannot be stored (see sttrack::StepFits), or nothing when all fit.
    //! Callers refuse such a track before they create a file.
    static std::optional<int> FindUnstorableStep(std::span<const StSegment> segments);

    //! Writes the whole file: header, records with a pen-up pair before every segment but the
    //! first, zero bytes up to sttrack::kFileSize. The name is stored in Windows-1252, cut to
    //! 19 characters. The caller has checked PointCount against sttrack::kMaxPointCount, that
    //! there is at least one point, and FindUnstorableStep. A failing write raises
    //! CArchiveException.
    static void Write(CArchive& ar, std::span<const StSegment> segments, const QString& name,
                      uint32_t time);
};

class CSntTrackWriter {
public:
    static constexpr int kSlots = 352;
    static constexpr int kFileSize = 3080;
    static constexpr int kInfoBlockSize = 256;
    static constexpr int kNameLength = 12;
    //! Neighbours further apart than this get points between them.
    static constexpr double kMaxSpacing = 300.0;

    //! Walking the neighbour pairs from the end, cuts every pair further apart than 300 m into
    //! 1 + trunc(d / 300) equal parts (new points copy the first of the pair but for their
    //! position). Returns the new count.
    int Densify(CKvrDataArray& points) const;
    //! Leaves at most 352 points: keeps the first and every step-th point (step = count / 351
    //! rounded up), and the last unless the last kept one is within one of it. Returns the
    //! new count.
    int Thin(CKvrDataArray& points) const;

    //! The 8-byte lead; the count is not stored.
    void WriteHeader(CArchive& ar, int count) const;
    //! The 256-byte information block: count, time, name (12 characters at most), length in
    //! feet, corners.
    void WriteInfoBlock(CArchive& ar, const CKvrDataArray& points, QString name,
                        uint32_t time) const;
    //! The 352 point slots: the first points, then zeros.
    void WritePoints(CArchive& ar, const CKvrDataArray& points) const;

    //! Distance of two points in metres as the writer measures it (whole centimetres).
    static double Distance(const CKvrData& a, const CKvrData& b);
};
