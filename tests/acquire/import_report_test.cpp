// How Import/Convert says what it read: every reader over a whole file, one cut inside a
// record, one cut in its header, an empty file, one the system cannot read and one that holds
// only what the reader does not read, each checked on the message and on the file written.
#include "acquire/import_convert.h"
#include "convert_harness.h"
#include "import_fixtures.h"
#include "synthetic_survey.h"
#include "track_file_fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <string>

using converttest::Harness;
using converttest::ReadChart;
using testsupport::Bytes;

// Named, not anonymous: a unity batch puts these helpers beside other tests' own.
namespace importreport {

// Copies the characters one for one with no terminating zero, so a fixture's length is the
// string's length and an offset found in the text can serve directly as a cut length.
Bytes TextBytes(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// Keeps the first `length` bytes. The clamp makes a length past the end return the whole input
// instead of reading beyond it, so a failed text search (npos) used as a cut gives an uncut file,
// and the partial-read row then fails on its message.
Bytes Cut(const Bytes& b, std::size_t length) {
    return Bytes(b.begin(), b.begin() + static_cast<long>(std::min(length, b.size())));
}

// Creates the parent folder first, because a recording's channel lies in a subfolder
// (R00001/B001.SON) that does not exist yet in a new harness.
void Write(const QString& path, const Bytes& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    testsupport::WriteBytes(path, bytes);
}

// ---- the files of each reader ----

Bytes SonChannel() {
    // Four pings, one second apart and 10 easting units apart, so no two of them share a time or a
    // position. Repeated positions can be dropped on import, which would upset the counts the
    // table expects.
    std::vector<importtest::SonPing> pings(4);
    for (int i = 0; i < 4; ++i) {
        pings[static_cast<std::size_t>(i)].timeMs = 1000 * i;
        pings[static_cast<std::size_t>(i)].easting = 1300000 + 10 * i;
    }
    return importtest::SonFile(importtest::kSon67, pings);
}
// Size of one ping in SonChannel(): the 67-byte header and the 100 bytes after it. It has to
// follow the layout and ping defaults used there, since the record cut is computed from it.
constexpr std::size_t kSonPing = 67 + 100;

// Latitude moves by 0.001 for each ping and the seconds run from 0 to 3; the sample count and the
// tail keep their defaults, which kXtfPing depends on.
Bytes Xtf() {
    std::vector<importtest::XtfPing> pings(4);
    for (int i = 0; i < 4; ++i) {
        pings[static_cast<std::size_t>(i)].second = static_cast<uint8_t>(i);
        pings[static_cast<std::size_t>(i)].lat = 58.1 + 0.001 * i;
    }
    return importtest::XtfFile(pings);
}
// 416 bytes: a 256-byte ping header and two channels, each a 64-byte header with the default 16
// samples. XtfFile() writes the same figure as the record size, 2 * 16 + 384 + 0.
constexpr std::size_t kXtfPing = 256 + 2 * (64 + 16);

// Four equal steps, which the reader turns into four points. The table's cut lengths take the file
// as a 68-byte header followed by 6-byte records.
Bytes StTrack() {
    trackfix::StTrack t;
    for (int i = 0; i < 4; ++i) t.records.push_back(trackfix::StStep(10, 0, 300));
    return t.ToBytes();
}

// Version 10 is the one the table expects to be read. Passing 12 gives the same four points under
// a version the reader refuses, so the refusal can only come from the version number.
Bytes Mvu(int32_t version = 10) {
    trackfix::MvuFile f;
    f.version = version;
    for (int i = 0; i < 4; ++i)
        f.points.push_back({58.1 + 0.001 * i, 12.1, 3.5f, 0, 0.0f, 0.0f, 0.0f});
    return f.ToBytes();
}

// Works as Mvu() does: version 2 is read, and version 3 with identical points is the file that
// must be refused.
Bytes Kvr(int32_t version = 2) {
    trackfix::KvrFile f;
    f.version = version;
    for (int i = 0; i < 4; ++i) {
        CKvrData p;
        p.lat = 58.1 + 0.001 * i;
        p.lon = 12.1;
        p.depth = 3.5;
        p.attr = 1000 * i;
        p.quality = 10;
        f.points.push_back(p);
    }
    return f.ToBytes();
}
// 48 bytes for one stored point. Readers() subtracts four of these from the file size to find the
// header length, so both this and the number of points in Kvr() must stay in step with the writer.
constexpr std::size_t kKvrPoint = 5 * 8 + 2 * 4;

// Latitudes run from 58.100 to 58.103. Readers() finds its cut by searching for the exact text
// between the third and fourth points, line breaks included, so a change of layout here has to be
// repeated in that search.
std::string GpxTrack() {
    std::string s =
        "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"test\">\n<trk><trkseg>\n";
    for (int i = 0; i < 4; ++i)
        s += "<trkpt lat=\"58.10" + std::to_string(i) + "\" lon=\"12.100\">\n<h:depth>3.5" +
             "</h:depth>\n</trkpt>\n";
    return s + "</trkseg></trk>\n</gpx>\n";
}

// One line of four coordinates, one to a text line, with longitudes 12.100 to 12.103. The table
// cuts inside "12.102", so that text must occur first in the third coordinate.
std::string KmlLine() {
    std::string s = "<?xml version=\"1.0\"?>\n<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n"
                    "<Placemark><LineString>\n<coordinates>\n";
    for (int i = 0; i < 4; ++i) s += "12.10" + std::to_string(i) + ",58.100,0\n";
    return s + "</coordinates>\n</LineString></Placemark>\n</kml>\n";
}

// Each position sentence is followed by its depth sentence, because a sounding is a position
// followed by a depth: eight sentences give four soundings. Time and latitude both advance with
// each pair.
std::string Nmea() {
    std::string s;
    for (int i = 0; i < 4; ++i) {
        s += synthetic::NmeaSentence("GPGGA,12000" + std::to_string(i) + ",5730.00" +
                                     std::to_string(i) + ",N,01145.000,E,1,08,0.9,1.0,M,,M,,");
        s += synthetic::NmeaSentence("SDDBT,11.5,f,3.50,M,1.9,F");
    }
    return s;
}

// ---- the table ----

//! One reader: the file chosen, the file it reads (a recording reads its channel), its filter,
//! and its files and messages for each row (a null text: the row does not apply).
struct Reader {
    const char* name;
    const char* chosen;
    const char* read;
    // The number of the file type handed to Harness::Run, which decides how the chosen file is
    // read.
    int filter;
    Bytes whole;
    int wholePoints;
    std::size_t recordCut; //!< a length that ends within a record
    int cutPoints;         //!< the points before it
    // Compared in full as the end of the message. Null leaves out the row, as for csv and nmea,
    // whose cut lengths of 0 are then not used.
    const char* cutWhy;
    bool pings;
    std::size_t headerCut; //!< a length that ends in the file's header
    // Null leaves out the header row, independently of cutWhy.
    const char* headerWhy;
    // Empty leaves out the row; recording, xtf and st have no such file here.
    Bytes other; //!< a file that holds only what the reader does not read
    // Unlike the other two texts, null does not leave out the row when `other` has bytes: the test
    // then checks only the start of the message, as for csv.
    const char* otherWhy;
};

// Builds the table anew on each call. The text and kvr files are made first because their cut
// positions are taken from the finished contents, while the other readers use fixed sizes.
std::vector<Reader> Readers() {
    const Bytes kvr = Kvr();
    // Whatever precedes the four points is the header, so its length need not be written down
    // here.
    const std::size_t kvrHeader = kvr.size() - 4 * kKvrPoint;
    const std::string gpx = GpxTrack();
    const std::string kml = KmlLine();
    const std::string csv = "58.100,12.100,3.5\n58.101,12.100,3.6\n58.102,12.100,3.7\n"
                            "58.103,12.100,3.8\n";
    // Each record cut leaves two whole records and part of a third. For the recording it is 2 *
    // 167 + 80 = 414 bytes, 13 past the third ping's header; for xtf 1024 + 2 * 416 + 100 = 1956,
    // inside the third ping's header; for st 68 + 12 + 3 = 83, half a record; for mvu 56 + 40 + 10
    // = 106. The gpx cut falls between the third point's opening tag and its depth, the kml cut
    // after "12." of the third longitude. The gpx and kml header cuts end inside the root
    // element's opening tag, so the root name is still present.
    return {
        {"recording",
         "R00001.DAT",
         "R00001/B001.SON",
         1,
         SonChannel(),
         4,
         2 * kSonPing + 80,
         2,
         "The channel ends within a ping.",
         true,
         30,
         "The channel ends within its first ping's header.",
         {},
         nullptr},
        {"xtf",
         "log.xtf",
         "log.xtf",
         12,
         Xtf(),
         4,
         1024 + 2 * kXtfPing + 100,
         2,
         "The file ends within a ping.",
         true,
         500,
         "The file ends within its file header.",
         {},
         nullptr},
        {"st",
         "track.st",
         "track.st",
         3,
         StTrack(),
         4,
         68 + 2 * 6 + 3,
         2,
         "The file ends before the 4 points its header announces.",
         false,
         40,
         "The file ends within its header.",
         {},
         nullptr},
        {"mvu", "live.mvu", "live.mvu", 4, Mvu(), 4, 56 + 2 * 20 + 10, 2,
         "The file ends before the 4 points its header announces.", false, 30,
         "The file ends within its header.", Mvu(12),
         "This .mvu file is stored in a format that this version of the program does not "
         "support.\nA newer version of the program is available from Selvang."},
        {"kvr", "old.kvr", "old.kvr", 5, kvr, 4, kvrHeader + 2 * kKvrPoint + 10, 2,
         "The file ends before the 4 points its header announces.", false, 20,
         "The file ends within its header.", Kvr(3),
         "The file is of version 3; only version 2 is read."},
        {"gpx", "track.gpx", "track.gpx", 7, TextBytes(gpx), 4,
         gpx.find("<h:depth>3.5</h:depth>\n</trkpt>\n<trkpt lat=\"58.103\""), 2,
         "The file ends within a track point.", false, 40,
         "The file ends before its closing </gpx> tag.",
         TextBytes("<?xml version=\"1.0\"?>\n<gpx version=\"1.1\">\n"
                   "<wpt lat=\"58.1\" lon=\"12.1\">\n<name>A</name>\n</wpt>\n"
                   "<wpt lat=\"58.2\" lon=\"12.2\">\n<name>B</name>\n</wpt>\n</gpx>\n"),
         "It holds no track points (trkpt); only track points are read here. Waypoints (wpt) in "
         "it: 2; route points (rtept): 0. Waypoints are imported in the Waypoint Manager."},
        {"kml", "line.kml", "line.kml", 6, TextBytes(kml), 4, kml.find("12.102") + 3, 2,
         "The file ends within a line's coordinates.", false, 60,
         "The file ends before its closing </kml> tag.",
         TextBytes("<?xml version=\"1.0\"?>\n<kml>\n<Placemark><Point>\n<coordinates>\n"
                   "12.1,58.1,0\n</coordinates>\n</Point></Placemark>\n</kml>\n"),
         "It holds no lines; only lines (LineString) and rings (LinearRing) are read. Single "
         "points (Point) in it: 1; tracks (gx:Track): 0."},
        {"csv", "list.csv", "list.csv", 9, TextBytes(csv), 4, 0, 0, nullptr, false, 0, nullptr,
         TextBytes("lat;lon;depth\n58,100;12,100;3,5\n58,101;12,100;3,6\n"), nullptr},
        {"nmea", "log.log", "log.log", 11, TextBytes(Nmea()), 4, 0, 0, nullptr, false, 0, nullptr,
         TextBytes(
             synthetic::NmeaSentence("GPGGA,120000,5730.000,N,01145.000,E,1,08,0.9,1.0,M,,M,,") +
             synthetic::NmeaSentence("GPGGA,120001,5730.001,N,01145.000,E,1,08,0.9,1.0,M,,M,,")),
         "Position sentences (GGA) in it: 2; depth sentences (DBT): 0. A sounding is a position "
         "followed by a depth. The sentences read are chosen in Settings > Import Settings."},
    };
}

// The states a file is put in. A new value needs a case in RowName() and in both switches of the
// table test, and a place in that test's list of rows.
enum class Row { Whole, CutInRecord, CutInHeader, Empty, Unreadable, OnlyOther };

// Names the row in the trace of a failed check. The switch has no default, so a compiler that
// warns of unhandled enumerators can point out a new row; the empty text after it only completes
// the function.
const char* RowName(Row row) {
    switch (row) {
    case Row::Whole:
        return "whole";
    case Row::CutInRecord:
        return "cut in a record";
    case Row::CutInHeader:
        return "cut in its header";
    case Row::Empty:
        return "empty";
    case Row::Unreadable:
        return "unreadable";
    case Row::OnlyOther:
        return "only what it does not read";
    }
    return "";
}

// The output is named after the file chosen, not the one read: a recording's soundings go to
// R00001.mvd beside R00001.DAT, although they come from R00001/B001.SON.
QString OutputOf(const Harness& h, const Reader& r) {
    return import::OutputPath(h.File(QString::fromLatin1(r.chosen)));
}


// Runs each reader through each row that applies to it: the first switch puts the file in its
// state, the second works out the message and the number of soundings, and the checks after them
// are shared. A failed ASSERT leaves the whole test, so the readers and rows after it are not run.
TEST(ImportReportTest, EveryReaderSaysHowItsFileEndedAndWritesOnlyWhatItRead) {
    for (const Reader& r : Readers()) {
        for (const Row row : {Row::Whole, Row::CutInRecord, Row::CutInHeader, Row::Empty,
                              Row::Unreadable, Row::OnlyOther}) {
            if (row == Row::CutInRecord && !r.cutWhy) continue;
            if (row == Row::CutInHeader && !r.headerWhy) continue;
            if (row == Row::OnlyOther && r.other.empty()) continue;
            SCOPED_TRACE(std::string(r.name) + ", " + RowName(row));
            // The check for exactly one message relies on starting each row with a new harness.
            Harness h;
            const QString chosen = h.File(QString::fromLatin1(r.chosen));
            const QString read = h.File(QString::fromLatin1(r.read));
            // Only the recording has a chosen file that differs from the one read. Its .DAT is
            // written whole in every row, so that the state of the channel alone decides the
            // outcome and no remark about the header joins the message.
            if (chosen != read) Write(chosen, importtest::DatHeader(true, 0, 1686816000, 60000));
            switch (row) {
            case Row::Whole:
                Write(read, r.whole);
                break;
            case Row::CutInRecord:
                Write(read, Cut(r.whole, r.recordCut));
                break;
            case Row::CutInHeader:
                Write(read, Cut(r.whole, r.headerCut));
                break;
            case Row::Empty:
                Write(read, {});
                break;
            case Row::Unreadable:
                // A folder in place of the file: the system lets it be opened for reading but
                // refuses the read itself, which gives "could not be read (Is a directory)" and
                // not the message for a failed open. Without the ASSERT, a folder that was not
                // created would show up as a puzzling wrong message.
                ASSERT_TRUE(QDir().mkpath(read));
                break;
            case Row::OnlyOther:
                Write(read, r.other);
                break;
            }
            h.Run({chosen}, r.filter);

            // Names the file read, so for a recording the message must point at the channel and
            // not at the .DAT the user chose.
            const QString noData = QStringLiteral("No data found in file: \n%1\n").arg(read);
            QString expected;
            // Stays at -1 in the rows that yield no soundings; the checks at the end then require
            // that no output exists, which is stricter than an output with zero records.
            int written = -1; // no file
            switch (row) {
            case Row::Whole:
                expected = QStringLiteral("Conversion done");
                written = r.wholePoints;
                break;
            case Row::CutInRecord:
                // The soundings written, pings or points.
                expected = (r.cutPoints == 1
                                ? QStringLiteral("%1\nIt was read only in part: %2 sounding was "
                                                 "written from it. %3")
                                : QStringLiteral("%1\nIt was read only in part: %2 soundings were "
                                                 "written from it. %3"))
                               .arg(read)
                               .arg(r.cutPoints)
                               .arg(QString::fromUtf8(r.cutWhy));
                // The whole records before the cut are kept: two of four in the rows that apply.
                // The partial third must be neither written nor allowed to discard the others.
                written = r.cutPoints;
                break;
            case Row::CutInHeader:
                expected = noData + QString::fromUtf8(r.headerWhy);
                break;
            case Row::Empty:
                expected = noData + QStringLiteral("The file is empty.");
                break;
            case Row::Unreadable:
                expected = noData + QStringLiteral("The file could not be read (Is a directory).");
                break;
            case Row::OnlyOther:
                // An empty expectation is the signal to compare only the beginning of the message.
                expected = r.otherWhy ? noData + QString::fromUtf8(r.otherWhy) : QString();
                break;
            }
            const QStringList messages = h.Messages();
            // Has to be an ASSERT because messages[0] is used next. It also rules out a second
            // message, such as "Conversion done" after a partial read; the joined texts show what
            // came instead.
            ASSERT_EQ(messages.size(), 1) << messages.join(QStringLiteral(" | ")).toStdString();
            if (!expected.isEmpty())
                EXPECT_EQ(messages[0], expected);
            else
                EXPECT_TRUE(messages[0].startsWith(noData)) << messages[0].toStdString();
            const auto chart = ReadChart(OutputOf(h, r));
            if (written < 0) {
                // A message that says no data was found must not leave an empty chart behind.
                EXPECT_FALSE(QFile::exists(OutputOf(h, r)));
            } else {
                // Stops here if the chart cannot be read, so the record count is not compared
                // against a chart that failed to load.
                ASSERT_TRUE(chart.ok);
                EXPECT_EQ(chart.records.size(), static_cast<std::size_t>(written));
            }
        }
    }
}

// The same failure is run alone and together with a good file. The first message must be identical
// in both; only the run of two files adds a summary.
TEST(ImportReportTest, AFileThatCannotBeOpenedIsNamedWithTheSystemsReasonAloneOrAmongOthers) {
    for (const bool several : {false, true}) {
        SCOPED_TRACE(several);
        Harness h;
        // A recording whose channel file is missing.
        const QString dat = h.File(QStringLiteral("R00001.DAT"));
        // Only the .DAT is written. The channel's folder is never created, so opening the channel
        // fails with the system's "No such file or directory".
        Write(dat, importtest::DatHeader(true, 0, 1686816000, 60000));
        // A plain list of soundings that converts under the same filter number as the recording,
        // which shows that the failure before it does not stop the run.
        const QString good = h.File(QStringLiteral("good.txt"));
        Write(good, TextBytes("58.100,12.100,3.5\n58.101,12.100,3.6\n"));
        h.Run(several ? QStringList{dat, good} : QStringList{dat}, 1);
        // Dropping the four characters of ".DAT" leaves the folder name, so R00001.DAT leads to
        // R00001/B001.SON.
        const QString channel = dat.left(dat.size() - 4) + QStringLiteral("/B001.SON");
        const QString named =
            QStringLiteral("%1: The file could not be opened (No such file or directory).")
                .arg(channel);
        const QStringList messages = h.Messages();
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_EQ(messages[0], named);
        if (several) {
            // The summary names the .DAT, the file the user chose, whereas the first message names
            // the channel that could not be opened.
            EXPECT_EQ(messages.back(),
                      QStringLiteral("Converted: 1 of 2 files. Not converted:\n%1").arg(dat));
            EXPECT_TRUE(ReadChart(h.File(QStringLiteral("good.mvd"))).ok);
        } else {
            // A single file gets no "Converted: 0 of 1" line after its reason.
            EXPECT_EQ(messages.size(), 1);
        }
    }
}

// The reverse of the table's recording rows: here the .DAT is damaged and the channel is whole. A
// cut header costs only the start time, so all four soundings are still written.
TEST(ImportReportTest, ARecordingWhoseHeaderIsCutConvertsAndSaysItsStartTimeWasNotRead) {
    Harness h;
    const QString dat = h.File(QStringLiteral("R00001.DAT"));
    // Keeps the first 30 bytes of the header, which is too few for the start time to be read.
    Write(dat, Cut(importtest::DatHeader(true, 0, 1686816000, 60000), 30));
    const QString channel = h.File(QStringLiteral("R00001/B001.SON"));
    Write(channel, SonChannel());
    h.Run({dat}, 1);
    // One message carries both facts: it names the channel as converted and the .DAT as cut short.
    EXPECT_EQ(h.Messages(),
              QStringList{QStringLiteral("%1 was converted. The recording's header %2 is cut "
                                         "short: the recording's start time was not read.")
                              .arg(channel, dat)});
    EXPECT_EQ(ReadChart(h.File(QStringLiteral("R00001.mvd"))).records.size(), 4u);
}

// The whole file adds no message of its own, so two are expected: the partial one for the cut
// file, then the summary. The summary counts the cut file as converted, 2 of 2, but lists it as
// read only in part.
TEST(ImportReportTest, SeveralFilesSayDoneOnlyWhenEachWasReadWhole) {
    Harness h;
    const QString whole = h.File(QStringLiteral("whole.kvr"));
    const QString cut = h.File(QStringLiteral("cut.kvr"));
    const Bytes kvr = Kvr();
    Write(whole, kvr);
    // Five bytes fewer than the whole damages just the last 48-byte point, so three of the four
    // remain.
    Write(cut, Cut(kvr, kvr.size() - 5));
    h.Run({whole, cut}, 5);
    const QStringList messages = h.Messages();
    ASSERT_EQ(messages.size(), 2) << messages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(messages[0].toStdString(),
              QStringLiteral("%1\nIt was read only in part: 3 soundings were written from it. "
                             "The file ends before the 4 points its header announces.")
                  .arg(cut)
                  .toStdString());
    EXPECT_EQ(messages[1],
              QStringLiteral("Converted: 2 of 2 files, of these only in part:\n%1").arg(cut));
    EXPECT_EQ(ReadChart(h.File(QStringLiteral("cut.mvd"))).records.size(), 3u);
}

// The points are whole and carry a depth, but in an element the reader does not take depths from.
// The positions are kept, and the message must name the element so that a depth of 0 m is not
// mistaken for a measured one.
TEST(ImportReportTest, AGpxTrackWhoseDepthsAreInAnElementNotReadSaysSo) {
    Harness h;
    const QString gpx = h.File(QStringLiteral("garmin.gpx"));
    std::string text = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\">\n<trk><trkseg>\n";
    for (int i = 0; i < 3; ++i)
        text += "<trkpt lat=\"58.10" + std::to_string(i) +
                "\" lon=\"12.1\">\n<extensions>\n<gpxtpx:TrackPointExtension>\n"
                "<gpxtpx:depth>4.2</gpxtpx:depth>\n</gpxtpx:TrackPointExtension>\n"
                "</extensions>\n</trkpt>\n";
    // The track and the root are closed properly, so no remark about a cut file can mix with the
    // one about depths.
    text += "</trkseg></trk>\n</gpx>\n";
    Write(gpx, TextBytes(text));
    h.Run({gpx}, 7);
    EXPECT_EQ(
        h.Messages(),
        QStringList{QStringLiteral("%1 was converted. The file's depths are held in the element "
                                   "<gpxtpx:depth>, which is not read here: 3 track points "
                                   "were given the depth 0 m.")
                        .arg(gpx)});
    const auto chart = ReadChart(h.File(QStringLiteral("garmin.mvd")));
    ASSERT_EQ(chart.records.size(), 3u);
    // The file says 4.2, so a zero here shows that the value was reported but not used.
    EXPECT_EQ(chart.records[0].depth, 0.0f);
}

// The files hold a plain list of soundings, readable under another filter, but the chosen filter
// decides the reader. With no root element at all the reason is "not a GPX file"; a file cut after
// its root element has begun gets "ends before its closing tag" instead, as the table checks.
TEST(ImportReportTest, AFileOfAnotherKindUnderAGpxOrKmlNameIsSaidToBeOne) {
    struct Case {
        const char* name;
        int filter;
        const char* why;
    };
    const Case cases[] = {
        {"list.gpx", 7, "It is not a GPX file: it holds no <gpx> element."},
        {"list.kml", 6, "It is not a KML file: it holds no <kml> element."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        const QString path = h.File(QString::fromLatin1(c.name));
        Write(path, TextBytes("58.100,12.100,3.5\n58.101,12.100,3.6\n"));
        h.Run({path}, c.filter);
        EXPECT_EQ(h.Messages(), QStringList{QStringLiteral("No data found in file: \n%1\n%2")
                                                .arg(path, QString::fromLatin1(c.why))});
        EXPECT_FALSE(QFile::exists(import::OutputPath(path)));
    }
}

// The second of four recordings fails, so there are good files both before and after it. Each must
// still give its own chart, and the failure must be counted once in the summary.
TEST(ImportReportTest, AnEmptyOrShortChannelAmongSeveralRecordingsIsItsOwnFailure) {
    // Nothing at all, and 61 bytes, which is 6 short of the 67-byte header of the first ping. The
    // two lengths must give different reasons.
    for (const std::size_t length : {std::size_t{0}, std::size_t{61}}) {
        SCOPED_TRACE(length);
        Harness h;
        QStringList dats;
        for (int i = 1; i <= 4; ++i) {
            const QString name = QStringLiteral("R0000%1").arg(i);
            const QString dat = h.File(name + QStringLiteral(".DAT"));
            Write(dat, importtest::DatHeader(true, 0, 1686816000, 60000));
            // The folder takes the .DAT's name without its extension; only recording 2 has its
            // channel cut.
            Write(h.File(name + QStringLiteral("/B001.SON")),
                  i == 2 ? Cut(SonChannel(), length) : SonChannel());
            dats << dat;
        }
        h.Run(dats, 1);
        const QString channel = h.File(QStringLiteral("R00002/B001.SON"));
        const QString why = length == 0
                                ? QStringLiteral("The file is empty.")
                                : QStringLiteral("The channel ends within its first ping's header.");
        // The list stands in parentheses because the comma between its two elements would
        // otherwise split the macro's arguments; braces do not protect it.
        EXPECT_EQ(h.Messages(),
                  (QStringList{QStringLiteral("No data found in file: \n%1\n%2").arg(channel, why),
                               QStringLiteral("Converted: 3 of 4 files. Not converted:\n%1")
                                   .arg(dats[1])}));
        // Four records in each of the others shows that nothing of the failed channel was carried
        // over into the files read after it.
        for (const char* out : {"R00001.mvd", "R00003.mvd", "R00004.mvd"})
            EXPECT_EQ(ReadChart(h.File(QString::fromLatin1(out))).records.size(), 4u) << out;
        EXPECT_FALSE(QFile::exists(h.File(QStringLiteral("R00002.mvd"))));
    }
}

// Small files that each bring out one remark. Those that convert say what was left out or filled
// in; those that give nothing say why and leave no output.
TEST(ImportReportTest, WhatIsLeftOutIsSaidWithTheFileAndEveryFileThatGaveNothingIsNamedWithWhy) {
    struct Case {
        const char* name;
        int filter;
        Bytes bytes;
        // Begins with a space when the file converts and with a line break when it does not,
        // because it is joined directly to the path.
        const char* said; // after the file's path
        int written;      // -1: no file
    };
    // In rounded.csv five lines hold two positions, so 3 repeats go and 2 soundings stay. deep.csv
    // loses its first line to the depth limit and keeps the other. zero.gpx drops the point at 0,
    // 0, while Track.Gpx keeps a point without a depth, so both of its points are written.
    // header.xtf is cut at exactly 1024 bytes, a complete file header with nothing after it, which
    // must read differently from the table's cut at 500. other.st is as long as an st header and
    // holds no records.
    const Case cases[] = {
        {"rounded.csv", 9,
         TextBytes("58.1001,12.2001,2.1\n58.1001,12.2001,2.2\n58.1002,12.2002,2.3\n"
                   "58.1002,12.2002,2.4\n58.1002,12.2002,2.5\n"),
         " was converted. 3 soundings were left out as repeats of the position before.", 2},
        {"deep.csv", 9, TextBytes("58.1001,12.2001,20000\n58.1002,12.2002,2.3\n"),
         " was converted. Line 1 could not be read (the depth is out of range): "
         "\"58.1001,12.2001,20000\".",
         1},
        {"zero.gpx", 7,
         TextBytes("<gpx><trk><trkseg><trkpt lat=\"58.1\" lon=\"12.1\"><h:depth>2</h:depth>"
                   "</trkpt><trkpt lat=\"0\" lon=\"0\"><h:depth>2</h:depth></trkpt></trkseg>"
                   "</trk></gpx>"),
         " was converted. 1 sounding at 0° N 0° E or deeper than 14,000 m was left out.", 1},
        {"Track.Gpx", 7,
         TextBytes("<gpx><trk><trkseg><trkpt lat=\"58.1\" lon=\"12.1\"><h:depth>2</h:depth>"
                   "</trkpt><trkpt lat=\"58.2\" lon=\"12.2\"></trkpt></trkseg></trk></gpx>"),
         " was converted. 1 track point holds no depth and was given the depth 0 m.", 2},
        {"header.xtf", 12, Cut(Xtf(), 1024),
         "\nThe file holds its file header and no pings.", -1},
        {"other.st", 3, Bytes(68, 0),
         "\nIt holds no track points: the track is empty, or the file is not a Selvang track.",
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        const QString path = h.File(QString::fromUtf8(c.name));
        Write(path, c.bytes);
        h.Run({path}, c.filter);
        const QString said = QString::fromUtf8(c.said);
        // The sign of `written` selects the form: the "No data found" line goes before the path
        // only when no output is expected.
        EXPECT_EQ(h.Messages(), QStringList{c.written < 0
                                                ? QStringLiteral("No data found in file: \n") +
                                                      path + said
                                                : path + said});
        const QString out = import::OutputPath(path);
        // The number of records confirms the message: what it says was left out must be absent
        // from the chart, and what it says was filled in must be there.
        if (c.written < 0)
            EXPECT_FALSE(QFile::exists(out));
        else
            EXPECT_EQ(ReadChart(out).records.size(), static_cast<std::size_t>(c.written));
    }
}

} // namespace importreport
