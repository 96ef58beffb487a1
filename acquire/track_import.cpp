/*
 * Turns three binary track formats into points of the import context. Each reader checks the
 * header, then fills ctx.scratch for one record after another and adds a copy to ctx.points, so a
 * scratch field that a reader doesn't set keeps its former value. Archive exceptions are caught
 * inside the readers: points already added stay, and ctx.report tells how the file ended. The
 * result is GoOn even for a damaged file; SkipFile is returned just when the user declines an ST
 * track. ST records are steps from a start point and must be walked in time order, while the other
 * two formats hold a position in each record.
 */
#include "acquire/track_import.h"

#include "app/import_settings.h"
#include "app/mvu_file.h"
#include "engine/coordinates.h"
#include "export/st_track_layout.h"
#include "platform/archive.h"
#include "platform/cp1252.h"
#include "platform/prompts.h"
#include "platform/ui_text.h"

#include <QDateTime>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace import {

namespace {

// Walks the records of an ST track from the start point on.
class StTrackWalker {
public:
    // The start point is the base the steps are added to; it is not itself added as a point.
    StTrackWalker(ImportContext& ctx, const sttrack::Header& h)
        : m_ctx(ctx), m_easting(h.first.easting), m_northing(h.first.northing) {}

    //! False once the track has ended (kZeroRecordsEndingTrack all-zero records in a row).
    bool Take(const sttrack::Record& r) {
        // The end is remembered, so records offered later, such as the wrapped part of the ring,
        // add nothing.
        if (m_ended) return false;
        switch (sttrack::Classify(r)) {
        // A zero record short of the ending run counts as standing still: it leaves the switch and
        // adds a point at the same position. The record that completes the run adds none.
        case sttrack::RecordKind::Zero:
            if (++m_zeros >= sttrack::kZeroRecordsEndingTrack) {
                m_ended = true;
                return false;
            }
            break;
        // A marker breaks a run of zeros but gives no point and takes no time.
        case sttrack::RecordKind::Marker:
            m_zeros = 0;
            return true;
        case sttrack::RecordKind::Step:
            m_zeros = 0;
            m_easting += r.east;
            m_northing += r.north;
            break;
        }
        AddPoint(r.depth);
        return true;
    }

private:
    // The sums are kept in 64 bits so that steps can't overflow them; just the copies passed to
    // the conversion are cut to the 32-bit range.
    static int Clamped(int64_t v) {
        return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
    }

    void AddPoint(int16_t depthCm) {
        double latLon[2] = {0.0, 0.0};
        int northing = Clamped(m_northing);
        int easting = Clamped(m_easting);
        coords::ConvertMercatorLatLon(latLon, &northing, &easting, 1);
        // Written as a negated test so that NaN, which fails every comparison, is dropped as well.
        // Returning here also leaves m_time alone, so a dropped point makes no gap in the times.
        if (!(std::fabs(latLon[0]) < 91.0 && std::fabs(latLon[1]) < 181.0)) return;
        CBvData& p = m_ctx.scratch;
        p.lat = latLon[0];
        p.lon = latLon[1];
        // Centimetres to metres: 250 becomes 2.5.
        p.depth = static_cast<float>(depthCm / 100.0);
        p.attr = m_time;
        p.quality = 0;
        p.velEast = 0.0f;
        p.velNorth = 0.0f;
        m_ctx.points.Add(p);
        // Points are spaced 1000 apart from 0 on: 0, 1000, 2000.
        m_time += 1000;
    }

    ImportContext& m_ctx;
    int64_t m_easting;
    int64_t m_northing;
    int32_t m_time = 0;
    int m_zeros = 0;
    bool m_ended = false;
};

bool ReadStRecord(CArchive& ar, sttrack::Record* r) {
    // Testing the length first makes a cut record an ordinary false, not an exception, so the
    // caller can still walk the records it has kept.
    if (ar.BytesLeft() < sttrack::kRecordSize) return false;
    *r = sttrack::ReadRecord(ar);
    return true;
}

// The date is in local time and padded with zeros, so 7 March 2009 reads 20090307. All three texts
// go into one arg() call, which keeps a "%2" within the path from being replaced.
QString StQuestion(const QString& path, const sttrack::Header& h) {
    const QDate d = QDateTime::fromSecsSinceEpoch(h.time).date();
    const QString date = QString::asprintf("%.4d%.2d%.2d", d.year(), d.month(), d.day());
    return uilang::Text("File: %1\r\nTrack name: %2\r\nTrack created: %3\r\nImport this track?")
        .arg(path, platform::FromCp1252(h.name), date);
}

QString EndsWithinHeader() {
    return uilang::Text("The file ends within its header.");
}

//! A file of points that ends before the count its header announces.
ReadReport EndsBeforeCount(int64_t count) {
    return CutReport(
        uilang::Text("The file ends before the %n points its header announces.", "", count));
}

} // namespace

QString MvuVersionReason() {
    return uilang::Text("This .mvu file is stored in a format that this version of the program "
                        "does not support.\r\nA newer version of the program is available from "
                        "Selvang.");
}

QString MvuVersionMessage(const QString& path) {
    return path + QStringLiteral("\r\n") + MvuVersionReason();
}

ReadResult ReadStTrack(ImportContext& ctx) {
    sttrack::Header h;
    try {
        // An empty file ends without a report; one with some bytes but less than a header is
        // reported as cut.
        if (ctx.ar.BytesLeft() < sttrack::kHeaderSize) {
            if (ctx.ar.BytesLeft() > 0) ctx.report = CutReport(EndsWithinHeader());
            return ReadResult::GoOn;
        }
        h = sttrack::ReadHeader(ctx.ar);
    } catch (const CArchiveException& e) {
        ctx.report = FailureReport(e);
        return ReadResult::GoOn;
    }
    // Asked after the header, which supplies the name and date shown, and before any point is
    // added, so a skipped file leaves none behind.
    if (ctx.importSettings.m_impQVST) {
        const int answer = ctx.prompts.MessageBox(StQuestion(QString::fromStdString(ctx.path), h),
                                                  QStringLiteral("Marevo"), // notr
                                                  platform::MB_YESNO | platform::MB_ICONQUESTION);
        if (answer != platform::IDYES) return ReadResult::SkipFile;
    }

    // The records form a ring: the oldest is record r. The r records before it are read first
    // (they come last in time) and kept until the newer part has been walked; a ring start past
    // the end of the track is taken as the end of the track.
    const std::size_t records = h.pointCount > 0 ? h.pointCount - 1u : 0u;
    // With 10 records and a ring start of 4, records 0 to 3 are kept, 4 to 9 are walked, then 0 to
    // 3. A start of 15 becomes 10: all are kept and then walked in file order. A point count of 0
    // or 1 gives no records, the test above keeping the unsigned subtraction from wrapping.
    const std::size_t ringStart = std::min<std::size_t>(h.ringStart, records);
    StTrackWalker walker(ctx, h);
    bool cut = false; // the file ended before the records its header announces
    try {
        std::vector<sttrack::Record> wrapped;
        sttrack::Record r;
        for (std::size_t i = 0; i < ringStart && ReadStRecord(ctx.ar, &r); ++i)
            wrapped.push_back(r);
        // If the file ends within the kept part there is no newer part to read, but the records
        // kept so far are still walked below.
        bool going = wrapped.size() == ringStart;
        cut = !going;
        for (std::size_t i = ringStart; going && i < records; ++i) {
            if (!ReadStRecord(ctx.ar, &r)) {
                cut = true;
                break;
            }
            // A track ended by its zero records stops the loop without counting as cut.
            going = walker.Take(r);
        }
        for (const sttrack::Record& w : wrapped)
            if (!walker.Take(w)) break;
    } catch (const CArchiveException& e) {
        // a short file ends the track with the points read so far
        ctx.report = FailureReport(e);
        // Leaves before the checks below, which could replace the failure report.
        return ReadResult::GoOn;
    }
    // A cut file is reported as cut even when it gave no points.
    if (cut)
        ctx.report = EndsBeforeCount(static_cast<int64_t>(records));
    else if (ctx.points.IsEmpty())
        ctx.report = NothingReport(
            uilang::Text("It holds no track points: the track is empty, or the file is not a "
                         "Selvang track."));
    return ReadResult::GoOn;
}

ReadResult ReadMvuFile(ImportContext& ctx) {
    CArchive& ar = ctx.ar;
    int32_t announced = -1; // the point count, once the header is read
    try {
        if (ar.BytesLeft() < mvu::kHeaderSize + 1) {
            // A header with nothing after it holds no point; a shorter file is cut in it.
            if (ar.BytesLeft() > 0 && ar.BytesLeft() < mvu::kHeaderSize)
                ctx.report = CutReport(EndsWithinHeader());
            return ReadResult::GoOn;
        }
        const mvu::Header h = mvu::ReadHeader(ar);
        // Tested before anything is written to the context's header, so a refused file leaves that
        // unchanged.
        if (h.version != mvu::kVersionPlain && h.version != mvu::kVersionExtended) {
            // Said with the file by the importer, as every file that gives nothing.
            ctx.report = NothingReport(MvuVersionReason());
            return ReadResult::GoOn;
        }
        ctx.header.createTime = h.createTime;
        // Stays 0 for a plain file, so the tests for optional fields below all fail.
        uint8_t flags = 0;
        ctx.header.recordType = 1;
        if (h.version == mvu::kVersionExtended) {
            const mvu::Extension e = mvu::ReadExtension(ar);
            flags = e.mask;
            if (flags & (mvu::kHardness | mvu::kVegetation)) {
                ctx.header.recordType = 2;
                ctx.header.SetExtraValue(e.saltWater != 0, e.gain);
            }
        }
        CBvData& p = ctx.scratch;
        mvu::Record r;
        // Set after the extension has been read, so a file that ends inside the extension is
        // reported as ending within its header.
        announced = h.count;
        // A negative count runs no pass. The index time is multiplied unsigned because signed
        // overflow is undefined: i = 2147484 gives 2147484000, stored as -2147483296.
        for (int32_t i = 0; i < h.count; ++i) {
            mvu::ReadRecord(ar, r, flags);
            p.lat = r.lat;
            p.lon = r.lon;
            p.depth = r.depth;
            // 0, 1000, 2000, ... wrapping like the 32-bit time it stands for
            p.attr = static_cast<int32_t>(static_cast<uint32_t>(i) * 1000u);
            // A value stored in the file replaces the time derived from the index.
            if (flags & mvu::kAttribute) p.attr = r.attr;
            // Absent values are written as NO_VALUE because the scratch point is reused for each
            // record. A plain file leaves these three fields untouched.
            if (h.version == mvu::kVersionExtended) {
                p.hardness = (flags & mvu::kHardness) ? r.hardness : NO_VALUE;
                p.vegetation = (flags & mvu::kVegetation) ? r.vegetation : NO_VALUE;
                p.extraValue = (flags & mvu::kFurther) ? r.further : NO_VALUE;
            }
            ctx.points.Add(p);
        }
    } catch (const CArchiveException& e) {
        // a short file ends with the points read so far
        ctx.report = FailureReport(e);
        // The end of the file gets a report saying where it fell; other causes keep the failure
        // report.
        if (e.m_cause == CArchiveException::endOfFile)
            ctx.report = announced < 0 ? CutReport(EndsWithinHeader()) : EndsBeforeCount(announced);
    }
    return ReadResult::GoOn;
}

ReadResult ReadKvrFile(ImportContext& ctx) {
    CArchive& ar = ctx.ar;
    CBvDataHeader& header = ctx.header;
    // Set by a single point with hardness and never cleared, so one is enough to make the whole
    // file record type 2.
    bool hardness = false;
    bool haveFirst = false;
    CKvrData first;
    int32_t announced = -1; // the point count, once the header is read
    try {
        if (const int32_t version = ar.ReadInt32(); version != 2) {
            ctx.report = NothingReport(
                uilang::Text("The file is of version %1; only version 2 is read.").arg(version));
            return ReadResult::GoOn;
        }
        header.recordType = 1;
        // The two strings are read just to move past them to the positions.
        ar.ReadString();
        ar.ReadString();
        CKvrData p1, p2;
        p1.lat = ar.ReadDouble();
        p1.lon = ar.ReadDouble();
        p2.lat = ar.ReadDouble();
        p2.lon = ar.ReadDouble();
        header.SetPositions(p1, p2);
        ar.ReadInt32();
        header.latency = ar.ReadInt32();
        header.offsetX = ar.ReadInt32();
        header.offsetY = ar.ReadInt32();
        header.tilt = ar.ReadInt32();
        const int32_t count = ar.ReadInt32();
        // This is the count the file announces, which stays in the header even if the file turns
        // out shorter.
        header.recordCount = count;
        announced = count;
        for (int32_t i = 0; i < count; ++i) {
            CKvrData k;
            k.Serialize(ar);
            // The first record is kept because its quality decides below whether the file carries
            // line fields.
            if (!haveFirst) {
                first = k;
                haveFirst = true;
            }
            if (ctx.scratch.SetFromKvrData(k)) hardness = true;
            ctx.points.Add(ctx.scratch);
        }
    } catch (const CArchiveException& e) {
        // a short file ends with the points read so far
        ctx.report = FailureReport(e);
        if (e.m_cause == CArchiveException::endOfFile)
            ctx.report = announced < 0 ? CutReport(EndsWithinHeader()) : EndsBeforeCount(announced);
    }
    // Done after the try block so that a file cut among its points still gets its record type and
    // line fields.
    if (hardness) header.recordType = 2;
    // Both ends of the range count: 1001 and 1006 set the line fields, 1000 and 1007 do not.
    // Without a first record there is nothing to take them from.
    if (haveFirst && first.quality >= 1001 && first.quality <= 1006) header.SetLineInfo(first);
    return ReadResult::GoOn;
}

} // namespace import
