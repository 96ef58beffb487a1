// Writes the seed corpora of the fuzz targets (tests/fuzz/corpus/<target>/) with the program's own
// writers where it has one, and with the byte writers of the reader tests where it has not.
// Run through tools/fuzz-corpus; the output is committed.
#include "acquire/import_fixtures.h"
#include "acquire/track_file_fixtures.h"
#include "app/chart_data_file.h"
#include "app/chart_index.h"
#include "export/st_track_writer.h"
#include "platform/archive.h"
#include "render/color_scale.h"
#include "support/fake_sounder.h"
#include "support/sonar_datagrams.h"
#include "waypoints/swr_file.h"
#include "waypoints/waypoints.h"
#include "platform/clock.h"
#include "waypoints/gpx_waypoints.h"
#include "waypoints/waypoint_exchange.h"
#include "waypoints/wpt_notes.h"

#include "export/polish_mp.h"
#include "fuzz/targets/fuzz_files.h"
#include "side_scan_survey.h"
#include "sonar/side_scan.h"
#include "scenovar/data/tile_codec.h"
#include "scenovar/data/tile_file.h"
#include "support/chart_folder_writer.h"
#include "support/tile_folder_builder.h"

#include <QBuffer>
#include <array>
#include <QDir>
#include <QImage>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <shapefil.h>
#include <string>

// Builds small input files in memory or in a temporary folder and stores them below one root
// folder, by target and file name. main sets that root before anything else, because Put forms its
// paths from it, and then calls one group of builders after another. The remaining groups hang on
// objects with static lifetime: their destructors run after main has returned and do nothing while
// the root is empty. Several groups put a selector byte or part lengths in front of the file
// content, so those outputs are not plain files of their format.
void NewReaderFiles();

namespace {

using testsupport::Bytes;

// Empty until main has accepted its argument, and the corpus objects further down take that
// emptiness as the sign to write nothing. Put adds the separator after it.
QString g_root;

// Replaces the file if it exists, so a second run gives the same set, but a file that is no longer
// produced stays in the folder. An open that fails or a short write ends the program with status
// 1.
void Put(const char* target, const char* name, const Bytes& bytes) {
    const QString dir = g_root + QLatin1Char('/') + QLatin1String(target);
    // Creates the missing parents too and succeeds when the folder is already there. A failure
    // here shows up in the open just below.
    QDir().mkpath(dir);
    QFile f(dir + QLatin1Char('/') + QLatin1String(name));
    // The order matters: the write is tried once the open has succeeded. QFile::write gives -1 or
    // a smaller count on failure, so its signed result is compared with the full size.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size())) {
        std::fprintf(stderr, "cannot write %s/%s\n", target, name);
        std::exit(1);
    }
}

// Copies by the string's length, not up to a zero byte, so binary streams held in a std::string go
// through whole. No line end is translated, so \r\n and \n reach the file as written.
void PutText(const char* target, const char* name, const std::string& text) {
    Put(target, name, Bytes(text.begin(), text.end()));
}

// Puts one selector byte before a file's content: Prefixed(1, {0x41, 0x42}) gives 01 41 42. The
// braces make a single element of that value; with parentheses it would be taken as a length.
Bytes Prefixed(uint8_t first, const Bytes& rest) {
    Bytes b{first};
    b.insert(b.end(), rest.begin(), rest.end());
    return b;
}

// Lets the code in this namespace call the helper without its qualifier, and keeps that working
// inside functions that also pull in the whole of testsupport, since the nearer name is found
// first.
Bytes FileBytes(const QString& path) {
    return testsupport::FileBytes(path);
}

// Makes a complete NMEA sentence from a body given without the dollar sign and the star. The
// checksum is the XOR of the body's bytes as two upper-case hex digits: "AB" is 41 xor 42 = 03, so
// the result is "$AB*03" with \r\n. An empty body gives "$*00".
std::string WithChecksum(const std::string& body) {
    uint8_t x = 0;
    for (char c : body) x ^= static_cast<uint8_t>(c);
    // The tail takes five characters and the closing zero, so eight bytes are enough. x is one
    // byte wide and can't print more than two digits.
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", x);
    return "$" + body + tail;
}

// Sets four fields and leaves the others at what CKvrData starts with. The quality field also
// carries codes: callers pass 1001 for the start of a shore line, and the Polish MP objects put
// their selector there.
CKvrData Point(double lat, double lon, double depth, int quality = 10) {
    CKvrData p;
    p.lat = lat;
    p.lon = lon;
    p.depth = depth;
    p.quality = quality;
    return p;
}

// Chart files are serialized straight into memory, but the index writer works on a path, so its
// two outputs go by way of the temporary folder.
void ChartFiles(const QTemporaryDir& tmp) {
    // The same three records are rebuilt for each type from 0 to 3, so type0.mvd to type3.mvd are
    // given equal records and differ in the type set in the header.
    for (int type = 0; type < 4; ++type) {
        CBvDataArray records;
        for (int i = 0; i < 3; ++i) {
            CBvData r;
            r.lat = 57.5 + 0.001 * i;
            r.lon = 11.9 + 0.001 * i;
            r.depth = 2.5f + static_cast<float>(i);
            records.Add(r);
        }
        Bytes out;
        // The archive writes into out, so it is closed before out is handed to Put.
        CArchive ar(out, CArchive::store);
        CBvDataHeader header;
        header.recordType = type;
        header.SerializeWithRecords(ar, records);
        ar.Close();
        const std::string name = "type" + std::to_string(type) + ".mvd";
        Put("chart_data_file", name.c_str(), out);
    }
    CKvrDataArray line;
    // The first point has quality 1001 and the two others the default 10. The third repeats the
    // first position, which closes the line into a ring.
    line.Add(Point(57.5, 11.9, 0.0, 1001));
    line.Add(Point(57.501, 11.902, 0.0));
    line.Add(Point(57.5, 11.9, 0.0));
    Put("chart_data_file", "shore_line.mvd",
        testsupport::Stored([&](CArchive& ar) { WriteLineFile(ar, line); }));

    CDataBase db;
    db.m_editPath = tmp.filePath(QStringLiteral("index.mvi"));
    // The file list, the edit count and the extents describe the same two entries and have to be
    // kept at equal length. The second name has a letter outside ASCII, so the encoding of names
    // gets into the corpus too.
    db.m_fileList = {QStringLiteral("/data/lake/one.mvd"), QStringLiteral("/data/lake/två.mvd")};
    db.m_editCount = 2;
    // One corner is in lat and lon, 57.4 and 11.8. The opposite corner goes into the spare fields
    // with longitude first: aux1 is 11.95 and aux2 is 57.6.
    CKvrData box = Point(57.4, 11.8, 10.0, 3);
    box.aux1 = 11.95;
    box.aux2 = 57.6;
    db.m_editExtents.Add(box);
    db.m_editExtents.Add(box);
    db.WriteIndexFile();
    Put("chart_index", "two_files.mvi", FileBytes(db.m_editPath));
    // Both lists and the count are emptied together so that they still agree. The path is used
    // again, which is possible because the bytes of the first index have already been copied.
    db.m_fileList.clear();
    db.m_editExtents.RemoveAll();
    db.m_editCount = 0;
    db.WriteIndexFile();
    Put("chart_index", "empty.mvi", FileBytes(db.m_editPath));
}

void SonarFiles() {
    Put("recording_header", "little_endian.dat", importtest::DatHeader(true, 1, 1700000000, 60000));
    Put("recording_header", "big_endian.dat", importtest::DatHeader(false, 0, 1700000000, 5000));

    importtest::SonPing ping;
    // Parentheses give sixty samples of value 30; braces would give two samples. The trailer is
    // put into this block before ping is copied, so the copies for 83000 and 455000 carry it as
    // well.
    ping.samples = Bytes(60, 30);
    importtest::PutTrailer(ping.samples, 2.5f);
    importtest::SonPing side = ping;
    side.frequency = 83000;
    // The byte in front belongs to the target and not to the channel file. The three layouts get
    // three different ones: 0 for 67, 2 for 72 and 1 for 152.
    Put("sonar_channel", "layout67.son",
        Prefixed(0, importtest::SonFile(importtest::kSon67, {ping, ping})));
    Put("sonar_channel", "layout72.son",
        Prefixed(2, importtest::SonFile(importtest::kSon72, {ping, ping})));
    Put("sonar_channel", "layout152_83khz.son",
        Prefixed(1, importtest::SonFile(importtest::kSon152, {side, side})));

    importtest::XtfPing x;
    x.samples = 8;
    x.tail = 5;
    Put("xtf", "three_pings.xtf", importtest::XtfFile({x, x, x}));
    Put("xtf", "no_pings.xtf", importtest::XtfFile({}));
    importtest::SonPing sideScan = ping;
    sideScan.frequency = 455000;
    Put("fv_scan", "channel152.son",
        Prefixed(0, importtest::SonFile(importtest::kSon152, {sideScan, sideScan})));
    Put("fv_scan", "three_pings.xtf", Prefixed(1, importtest::XtfFile({x, x, x})));

    // The side-imaging readers and the track cache, from the side-looking survey.
    synthetic::SideScanOptions survey;
    // The two pings without a position start at ping 1, so the target at ping 3 lies past them.
    // The object is altered step by step below, and each later file inherits what was set before
    // it.
    survey.pings = 6;
    survey.samples = 40;
    survey.trailerEvery = 2;
    survey.unpositionedFrom = 1;
    survey.unpositionedCount = 2;
    survey.targetPing = 3;
    survey.targetRange = 0.5;
    Put("side_scan_track", "port67.son", Prefixed(0, synthetic::SideScanChannel(survey, 0)));
    survey.layout = synthetic::kSon152;
    Put("side_scan_track", "stbd152_no_trailer.son",
        Prefixed(2, synthetic::SideScanChannel(survey, 1)));
    {
        // The sonar lab: a channel file of the survey, and its two sides as an FV pair.
        synthetic::SideScanOptions lab;
        // A separate set of options, so that changes made for the lab files don't leak into
        // survey, which is used again after this block.
        lab.pings = 6;
        lab.samples = 60;
        lab.trailerEvery = 2;
        lab.unpositionedFrom = 2;
        lab.unpositionedCount = 1;
        lab.targetPing = 3;
        lab.targetRange = 0.5;
        Put("sonar_lab_file", "survey67.son", synthetic::SideScanChannel(lab, 0));
        lab.layout = synthetic::kSon72;
        Put("sonar_lab_file", "survey72.son", synthetic::SideScanChannel(lab, 1));
        // Goes back to the first layout with fewer and shorter pings. The trailer, position and
        // target settings from above still apply to the pairs.
        lab.layout = synthetic::kSon67;
        lab.pings = 5;
        lab.samples = 30;
        lab.stbdLead = 1;
        // Packs both sides into one input: the length of the first as 16 bits, low byte first,
        // then the first and the second. A length of 300 is stored as 2C 01, and the second side
        // runs to the end. The first side must stay below 65536 bytes, as higher bits of its
        // length are dropped. lab is captured by reference, so a call uses the settings of that
        // moment.
        const auto fvPair = [&] {
            const Bytes two = synthetic::SideScanChannel(lab, 0);
            Bytes pair{static_cast<uint8_t>(two.size()), static_cast<uint8_t>(two.size() >> 8)};
            pair.insert(pair.end(), two.begin(), two.end());
            const Bytes three = synthetic::SideScanChannel(lab, 1);
            pair.insert(pair.end(), three.begin(), three.end());
            return pair;
        };
        Put("sonar_lab_pv", "fv_pair.bin", fvPair());
        // These changes must come before the second fvPair call, which reads lab afresh.
        lab.layout = synthetic::kSon152;
        lab.trailerEvery = 1;
        lab.stbdLead = 0;
        Put("sonar_lab_pv", "fv_pair152_trailers.bin", fvPair());
    }
    // The layout chosen for the starboard file is still set here; what changes for the XTF files
    // is the number of pings.
    survey.pings = 3;
    Put("side_scan_track", "one_byte.xtf", Prefixed(1, synthetic::SideScanXtf(survey, 1)));
    Put("side_scan_track", "two_bytes.xtf", Prefixed(1, synthetic::SideScanXtf(survey, 2)));
    {
        QTemporaryDir dir;
        CSideScan scan;
        CKvrDataArray track(5);
        // Five records with different values, 40 to 44, so that a record read from the wrong place
        // can be told from the right one.
        for (int i = 0; i < 5; ++i) track[static_cast<std::size_t>(i)].attr = 40 + i;
        int kind = 2, cls = 1;
        const QString channel = dir.filePath(QStringLiteral("B002.SON"));
        // With false the call saves: given the path B002.SON it leaves the cache as B002.dri
        // beside it. The channel file itself is never created here, so the path serves as a name.
        if (!scan.LoadSaveTrackCache(false, channel, track, kind, cls, 2)) std::exit(1);
        QFile f(dir.filePath(QStringLiteral("B002.dri")));
        if (!f.open(QIODevice::ReadOnly)) std::exit(1);
        const QByteArray bytes = f.readAll();
        Put("side_scan_cache", "five_records_v2.dri",
            Prefixed(0, Bytes(bytes.begin(), bytes.end())));
        // The same asked for as version 3, and a count running past the end.
        Put("side_scan_cache", "asked_v3.dri", Prefixed(1, Bytes(bytes.begin(), bytes.end())));
        Bytes longer(bytes.begin(), bytes.end());
        // Offset 12 lies in the record count. It is raised from 5 to 9 while the data still has
        // five records. The index is not checked, so it relies on the saved file being longer than
        // twelve bytes.
        longer[12] = 9;
        Put("side_scan_cache", "count_past_end.dri", Prefixed(0, longer));
    }

    // The file is fourteen 32-bit integers, the last being the count, then 20 bytes a point: two
    // doubles and a float. So the empty file has 56 bytes and the one with three points 116. The
    // count and the loop use the same n.
    for (int n : {0, 3}) {
        const Bytes dnd = testsupport::Stored([n](CArchive& ar) {
            ar.WriteInt32(1);
            for (int i = 0; i < 12; ++i) ar.WriteInt32(0);
            ar.WriteInt32(n);
            for (int i = 0; i < n; ++i) {
                ar.WriteDouble(58.0 + 0.001 * i);
                ar.WriteDouble(12.0);
                ar.WriteFloat(4.0f);
            }
        });
        Put("dnd", n ? "three.dnd" : "empty.dnd", dnd);
    }
}

// Logs as text, written out by hand apart from the colour tables, which come from the program's
// own tables, and the NMEA sentences, whose checksums are computed except in the bad ones.
void TextLogs() {
    PutText("text_soundings", "plain.txt", "57.123456 11.987654 12.5\n57.123457 11.987655 12.75\n");
    // The three lines vary on purpose in form: a negative depth, a fourth field after the depth,
    // and a position with a single decimal. The line ends are \r\n, against \n in the plain file.
    PutText("text_soundings", "csv.csv",
            "57.123456,11.987654,-12.5\r\n57.123457,11.987655,12.5,x\r\n57.2,11.9,3\r\n");
    // The rows have more fields than the header has names, so columns must be taken by place as
    // well as by header. Depth 2.0 changes to 3.0 and the last field moves on by 1000 between the
    // rows.
    PutText("text_soundings", "sonar_export.csv",
            "UpperLimit,a,b,c,d,e,f,g,h,i,j,k,l,m,n\n"
            "0,10,T,2.0,T,12.5,,,,,,,T,1000,7000,,,,,,T,1234\n"
            "0,10,T,3.0,T,12.5,,,,,,,T,1000,7000,,,,,,T,2234\n");
    // The same layout moved two columns to the right by Channel and Frequency. The second row has
    // another channel with the same values.
    PutText("text_soundings", "channel_export.csv",
            "Channel,Frequency,UpperLimit,a,b,c\n"
            "Primary,200,0,10,T,2.0,T,12.5,,,,,,,T,1000,7000,,,,,,T,1234\n"
            "Secondary,83,0,10,T,2.0,T,12.5,,,,,,,T,1000,7000,,,,,,T,1234\n");

    // Positions are degrees and minutes run together: 5730.000 is 57 degrees 30 minutes, or 57.5,
    // and 01145.000 is 11.75. The four positions are one second and a tenth of a minute of
    // latitude apart, so the track moves steadily north whichever sentence type supplies a fix.
    const std::string gga1 = WithChecksum("GPGGA,120000,5730.000,N,01145.000,E,1,08,0.9,1.0,M,,,,");
    const std::string gga2 = WithChecksum("GPGGA,120001,5730.100,N,01145.000,E,1,08,0.9,1.0,M,,,,");
    const std::string rmc = WithChecksum("GPRMC,120002,A,5730.200,N,01145.010,E,3.1,45.0,010624,,");
    const std::string gll = WithChecksum("GPGLL,5730.300,N,01145.020,E,120003,A");
    // The same depth in three units: 10.0 feet is 3.05 metres and 1.6 fathoms. A reader that takes
    // the wrong field gets a clearly different number.
    const std::string dbt = WithChecksum("SDDBT,10.0,f,3.05,M,1.6,F");
    const std::string dpt = WithChecksum("SDDPT,3.15,0.5");
    const std::string mtw = WithChecksum("YXMTW,14.5,C");
    const std::string hdt = WithChecksum("HEHDT,271.5,T");
    PutText("nmea_log", "gga_dbt.nmea", "\x00" + gga1 + dbt + gga2 + dbt);
    PutText("nmea_log", "rmc_dpt.nmea", "\x05" + rmc + dpt + gll + dpt + mtw);
    PutText("nmea_log", "gga_depth.nmea", "\x08" + gga1 + gga2);
    // These inputs have no byte in front, unlike the log inputs with a leading code: the sentences
    // start at the first byte.
    PutText("nmea_sentences", "positions.nmea", gga1 + rmc + gll);
    PutText("nmea_sentences", "depths.nmea",
            dbt + dpt + mtw + hdt + WithChecksum("HCHDG,90.0,,,,"));
    // Written out in full because WithChecksum would make them valid. The bytes of the first body
    // XOR to 12 and those of the second to 28, so neither 00 nor 7A matches. The second also has
    // its three numbers empty.
    PutText("nmea_sentences", "bad_checksums.nmea",
            "$GPGGA,120000,5730.000,N,01145.000,E,1,08,0.9,1.0,M*00\r\n$SDDBT,,f,,M,,F*7A\r\n");

    // Two lines of heading, then thirty hourly levels that run past midnight: h = 29 becomes day
    // 2, hour 5, with level 0.1 * (29 % 7) = 0.1. The levels have six decimals, as std::to_string
    // prints them.
    std::string tide = "Tide table, UTC\r\nyear,month,day,hour,minute,level\r\n";
    for (int h = 0; h < 30; ++h)
        tide += "2024,6," + std::to_string(1 + h / 24) + "," + std::to_string(h % 24) + ",0," +
                std::to_string(0.1 * (h % 7)) + "\r\n";
    PutText("tide_table", "hourly.txt", tide);
    // No heading here. The two dated lines are five minutes apart just before the end of a month,
    // and the last line has a level with no date at all.
    PutText("tide_table", "short.txt", "2024,5,31,23,50,0.25\n2024,5,31,23,55,-0.5\n0.75\n");

    for (int i = 0; i < 2; ++i) {
        // Turn 0 writes a depth table with \r\n and turn 1 a scan table with \n. After one title
        // line comes one line of red, green and blue for each entry, printed as decimal numbers.
        const CColorScale& s = i ? render::ScanTable(2) : render::DepthTable(0);
        std::string text = i ? "Scan colours\n" : "Depth colours\r\n";
        for (int e = 0; e < CColorScale::kEntries; ++e)
            text += std::to_string(s.m_red[e]) + "," + std::to_string(s.m_green[e]) + "," +
                    std::to_string(s.m_blue[e]) + (i ? "\n" : "\r\n");
        PutText("color_table", i ? "scan.txt" : "depth.txt", text);
    }
}

void TrackFiles() {
    CKvrDataArray track;
    // The segments below are spans into this array, three points and then two. Nothing may be
    // added to it until the track is written, since growing could move the points.
    for (int i = 0; i < 5; ++i) track.Add(Point(57.5 + 0.0002 * i, 11.9 + 0.0003 * i, 3.0 + i));
    const StSegment segments[] = {{std::span<const CKvrData>(track.data(), 3), 250, {}},
                                  {std::span<const CKvrData>(track.data() + 3, 2), 400, {}}};
    Put("st_track", "written.st",
        Prefixed(0, testsupport::Stored([&](CArchive& ar) {
                     CStTrackWriter::Write(ar, segments, QStringLiteral("Lake track"), 1704196800);
                 })));
    trackfix::StTrack st;
    st.records = {trackfix::StStep(3, 4, 250), trackfix::StStep(-2, 5, 300)};
    Put("st_track", "small.st", Prefixed(1, st.ToBytes()));
    // The same two steps as before. The differences are the ring start and the leading byte, 3 in
    // place of 1.
    st.ringStart = 1;
    Put("st_track", "ring.st", Prefixed(3, st.ToBytes()));

    trackfix::MvuFile mvu;
    mvu.points = {{57.5, 11.9, 3.5f, 10, 0.5f, 0.2f, 1.0f},
                  {57.501, 11.901, 3.75f, 20, 0.5f, 0.2f, 1.0f}};
    Put("mvu", "version10.mvu", mvu.ToBytes());
    mvu.version = 11;
    // Set after the first file was written, so the version 11 file has the same two points and
    // adds the four lowest flag bits.
    mvu.flags = 0x0F;
    Put("mvu", "version11.mvu", mvu.ToBytes());

    trackfix::KvrFile kvr;
    kvr.points = {Point(57.5, 11.9, 3.0), Point(57.501, 11.902, 3.5)};
    Put("kvr", "soundings.kvr", kvr.ToBytes());
    // One changed field turns the soundings into a shore line: the first point gets quality 1001,
    // the code the shore line in the chart data files starts with.
    kvr.points[0].quality = 1001;
    Put("kvr", "shore_line.kvr", kvr.ToBytes());

    // Depths here are whole numbers, 350 and 375, spread over several lines with the namespace
    // declared. The next file has 2.5 and 3.5 instead.
    PutText("gpx", "hundredths.gpx",
            "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"Marevo\" "
            "xmlns:h=\"http://www.humminbird.com\">\n<trk><name>Track</name><trkseg>\n"
            "<trkpt lat=\"57.500000\" lon=\"11.900000\"><extensions><h:depth>350</h:depth>"
            "</extensions></trkpt>\n<trkpt lat=\"57.500100\" lon=\"11.900200\"><extensions>"
            "<h:depth>375</h:depth></extensions></trkpt>\n</trkseg></trk>\n</gpx>\n");
    // Everything is on one line, with no XML declaration and no namespace for h. One point has its
    // depth in ele and the other in h:depth, so both places are covered.
    PutText("gpx", "metres_one_line.gpx",
            "<gpx><trk><trkseg><trkpt lat=\"57.5\" lon=\"11.9\"><ele>2.5</ele></trkpt>"
            "<trkpt lat=\"57.6\" lon=\"11.8\"><extensions><h:depth>3.5</h:depth></extensions>"
            "</trkpt></trkseg></trk></gpx>");
    // KML puts longitude first. The line has an altitude after each position and the ring has
    // none. The ring ends on its first position, as a closed outline does.
    PutText("kml", "line_and_ring.kml",
            "<kml><Document><Placemark><LineString><coordinates>\n11.9,57.5,0 11.91,57.51,0\n"
            "</coordinates></LineString></Placemark><Placemark><Polygon><outerBoundaryIs>"
            "<LinearRing><coordinates>11.9,57.5 11.92,57.5 11.92,57.52 11.9,57.5</coordinates>"
            "</LinearRing></outerBoundaryIs></Polygon></Placemark></Document></kml>\n");
    PutText(
        "kml", "one_line.kml",
        "<kml><LineString><coordinates>11.9,57.5,0 11.91,57.51,0</coordinates></LineString></kml>");
    // Six header lines come before the points. The third field of a point is 1 where a track
    // section starts and 0 where it goes on. The altitudes are negative feet.
    PutText("plt", "track.plt",
            "OziExplorer Track Point File Version 2.1\r\nWGS 84\r\nAltitude is in Feet\r\n"
            "Reserved 3\r\n0,2,255,Track,0,0,2,8421376\r\n2\r\n"
            "  57.500000,  11.900000,1, -10.0,45000.5000000, 01-Jun-24, 12:00:00\r\n"
            "  57.500100,  11.900200,0, -12.5,45000.5000100, 01-Jun-24, 12:00:01\r\n");
    // Six one-letter lines stand for the six header lines above, and the file ends where the first
    // point would be.
    PutText("plt", "header_only.plt", "a\nb\nc\nd\ne\nf\n");
}

// Writes line and point shapefiles with the library, then packs the three files of a set into one
// input.
void ShapeFiles(const QTemporaryDir& tmp) {
    for (int kind : {SHPT_ARC, SHPT_POINT}) {
        // The path has no extension. The library adds .shp, .shx and .dbf, which are read back
        // below under the same base.
        const std::string base =
            tmp.filePath(kind == SHPT_ARC ? QStringLiteral("lines") : QStringLiteral("points"))
                .toStdString();
        SHPHandle shp = SHPCreate(base.c_str(), kind);
        DBFHandle dbf = DBFCreate(base.c_str());
        DBFAddField(dbf, "NAME", FTString, 12, 0);
        DBFAddField(dbf, "DEPTH", FTDouble, 10, 2);
        const double x[] = {11.9, 11.91, 11.92}, y[] = {57.5, 57.51, 57.5};
        for (int i = 0; i < 2; ++i) {
            // Both lines use all three vertices, so they have the same shape and differ in the
            // depth attribute, 2.5 and 3.5. For points the offset i picks one vertex: record 0 is
            // 11.9, 57.5 and record 1 is 11.91, 57.51.
            SHPObject* o = kind == SHPT_ARC ? SHPCreateSimpleObject(kind, 3, x, y, nullptr)
                                            : SHPCreateSimpleObject(kind, 1, x + i, y + i, nullptr);
            // Shape number -1 appends and returns the new number. The attributes are written to
            // that row, which keeps shape and table row in step. The object is no longer needed
            // once written and has to be freed by the library.
            const int id = SHPWriteObject(shp, -1, o);
            SHPDestroyObject(o);
            DBFWriteStringAttribute(dbf, id, 0, "depth");
            DBFWriteDoubleAttribute(dbf, id, 1, 2.5 + i);
        }
        // Both files must be closed before they are read: the library completes the headers and
        // writes out pending records at that point.
        SHPClose(shp);
        DBFClose(dbf);
        const Bytes s = FileBytes(QString::fromStdString(base + ".shp"));
        const Bytes x2 = FileBytes(QString::fromStdString(base + ".shx"));
        const Bytes d = FileBytes(QString::fromStdString(base + ".dbf"));
        // The layout is the byte 1, the sizes of .shp and .shx as 32 bits with the low byte first,
        // then the three files. The table needs no size, as it takes the rest. For two points the
        // .shp has 156 bytes and the .shx 116, so the input starts 01 9C 00 00 00 74 00 00 00.
        Bytes packed{1};
        for (uint32_t n : {static_cast<uint32_t>(s.size()), static_cast<uint32_t>(x2.size())})
            for (int k = 0; k < 4; ++k) packed.push_back(static_cast<uint8_t>(n >> (8 * k)));
        for (const Bytes* part : {&s, &x2, &d})
            packed.insert(packed.end(), part->begin(), part->end());
        Put("shapefile", kind == SHPT_ARC ? "lines.bin" : "points.bin", packed);
    }
}

void WaypointFiles(const QTemporaryDir& tmp) {
    CWaypoints store;
    store.m_storePath = tmp.filePath(QStringLiteral("kvrwptv2.kwp"));
    // The text lines and the positions are parallel lists. The positions are parsed from the lines
    // and not typed in again, so the two can't disagree.
    store.m_lines << QStringLiteral("Harbour, 57.920333, 11.162333, 2.5, 0, 3, 12")
                  << QStringLiteral("Reef, 57.825363, 11.624220, 0.0, 1, 4, 0");
    for (const QString& line : store.m_lines) store.m_positions.Add(CWaypoints::ParseLine(line));
    store.SaveFile();
    Put("waypoint_store", "two.kwp", FileBytes(store.m_storePath));
    // Both lists are cleared together, and the same store then saves an empty file over the first,
    // whose bytes have already been taken.
    store.m_lines.clear();
    store.m_positions.RemoveAll();
    store.SaveFile();
    Put("waypoint_store", "empty.kwp", FileBytes(store.m_storePath));

    // Runs a writer on an archive in memory and puts the kind in front of the result. The lists
    // below use kinds 0, 2 and 3; the last goes with the UTF-8 writer.
    const auto lines = [](uint8_t kind, auto write) {
        Bytes b = testsupport::Stored(write);
        b.insert(b.begin(), kind);
        return b;
    };
    Put("text_lines", "lines.txt", lines(0, [](CArchive& ar) {
            CWaypoints::ArchiveLine(QStringLiteral("Header"), ar);
            CWaypoints::ArchiveLine(QStringLiteral("Harbour, 57.920333, 11.162333, 2.5, 0, 3, 12"),
                                    ar);
            CWaypoints::ArchiveLine(QStringLiteral("Sjö, 57.8, 11.6, 0.0, 0, 3, 0"), ar);
        }));
    Put("text_lines", "until_end.txt", lines(2, [](CArchive& ar) {
            CWaypoints::ArchiveLine(QStringLiteral("Line"), ar);
            CWaypoints::ArchiveText(QStringLiteral("End"), ar);
        }));
    Put("text_lines", "utf8.txt", lines(3, [](CArchive& ar) {
            CWaypoints::ArchiveLineUtf8(QStringLiteral("Sjö, 57.8, 11.6"), ar);
        }));

    QStringList names;
    CKvrDataArray positions;
    // Fourteen waypoints, from 57.8 north in steps of 0.01 and with depths from 0 to 6.5. The
    // position is parsed from the finished line, so it holds what the text can express. The last
    // field equals i here, since i stays below 30.
    for (int i = 0; i < 14; ++i) {
        const QString line = QStringLiteral("Wpt%1, %2, 11.6, %3, 0, 3, %4")
                                 .arg(i)
                                 .arg(57.8 + 0.01 * i)
                                 .arg(0.5 * i)
                                 .arg(i % 30);
        names << line;
        positions.Add(CWaypoints::ParseLine(line));
    }
    Put("swr", "fourteen.swr", testsupport::Stored([&](CArchive& ar) {
            swr::WriteFile(ar, names, positions, 1700000000);
        }));
    Put("swr", "empty.swr",
        testsupport::Stored([&](CArchive& ar) { swr::WriteFile(ar, {}, {}, 1700000000); }));
}

//! The live link's byte streams: an SLP reply, GPS frames of both models, sonar datagrams.
void LiveLinkStreams() {
    const testsupport::FakeUnit unit{
        "service:sonar2DStream.quarvenik",
        testsupport::UnitAttributes("00-11-22-33-44-55", "Sonar", "169.254.7.129", 50100,
                                    "(multicastaddress=239.1.1.1),(type=Chirp)")};
    const std::vector<uint8_t> reply = testsupport::SlpResponder::Reply(unit);
    Put("slp_reply", "sonar.bin", Bytes(reply.begin(), reply.end()));
    const std::vector<uint8_t> gps = testsupport::SlpResponder::Reply(
        {"service:gpsStream.quarvenik",
         testsupport::UnitAttributes("00-11-22-33-44-66", "GPS", "169.254.7.130", 50560,
                                     "(type=0)")});
    Put("slp_reply", "gps.bin", Bytes(gps.begin(), gps.end()));
    const std::string gga = "GPGGA,120000,5700.0000,N,01100.0000,E,1,08,0.9,0,M,0,M,,*4B";
    // The leading bytes 08 and 09 differ in the lowest bit, and 09 goes with the frames of the
    // older model. The first stream has two frames in a row, so the reader has to find the second
    // by itself.
    PutText("enet_gps_stream", "standard.bin",
            std::string(1, '\x08') + testsupport::GpsFrame(gga) +
                testsupport::GpsFrame("HCHDG,12.5,,,,*00"));
    PutText("enet_gps_stream", "older.bin",
            std::string(1, '\x09') + testsupport::GpsFrame(gga, true));
    // The leading 0 is followed by the datagrams of two pings, one after another in the order the
    // helper returns them.
    Bytes datagrams{0};
    for (int c : {2500, 600}) {
        testsupport::SonarPing ping;
        ping.c = c;
        for (const auto& d : testsupport::SonarDatagrams(ping))
            datagrams.insert(datagrams.end(), d.begin(), d.end());
    }
    Put("sonar_datagrams", "two_pings.bin", datagrams);
    testsupport::SonarPing round;
    round.angleRaw = 800;
    round.depth = 0.0f;
    // Takes the first datagram alone, so this input holds one packet however many the ping gives.
    // It goes under the leading byte 2.
    const auto one = testsupport::SonarDatagrams(round)[0];
    Bytes ping360{2};
    ping360.insert(ping360.end(), one.begin(), one.end());
    Put("sonar_datagrams", "ping_360.bin", ping360);
    // Flankview streams: port (type 2) and starboard (type 3) frames whose pairs go on into the
    // raw waterfall; then odd pairs: too few samples, more payload than a ring record takes,
    // and sides of different lengths.
    auto fvStream = [](const std::vector<std::pair<int, int>>& frames) {
        Bytes stream{1};
        int32_t stamp = 1000;
        for (const auto& [type, count] : frames) {
            testsupport::SonarPing ping;
            ping.type = type;
            ping.c = count;
            // The time stamp rises by 100 with each frame, whichever side it belongs to: four
            // frames get 1100, 1200, 1300 and 1400.
            ping.timeStamp = stamp += 100;
            for (const auto& d : testsupport::SonarDatagrams(ping))
                stream.insert(stream.end(), d.begin(), d.end());
        }
        return stream;
    };
    Put("sonar_datagrams", "fv_pairs.bin", fvStream({{2, 400}, {3, 400}, {2, 400}, {3, 400}}));
    Put("sonar_datagrams", "fv_odd_pairs.bin",
        fvStream({{2, 10}, {3, 12}, {2, 400}, {3, 400}, {2, 10100}, {3, 10100}, {2, 1500},
                  {3, 600}}));
    // A pad's start-up events and a few moves and presses, as 8-byte js_event records.
    Bytes joystick{0};
    // Appends one 8-byte record: time in 32 bits, value in 16, then type and number, low bytes
    // first whatever the host's order. Axis 2 at 16384 becomes E8 03 00 00 00 40 02 02.
    auto event = [&](uint8_t type, uint8_t number, int16_t value) {
        const uint32_t time = 1000;
        for (int i = 0; i < 4; ++i) joystick.push_back(static_cast<uint8_t>(time >> (8 * i)));
        joystick.push_back(static_cast<uint8_t>(value & 0xFF));
        joystick.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
        joystick.push_back(type);
        joystick.push_back(number);
    };
    // Bit 0x80 marks the events a Linux joystick sends on opening to report its state: 0x82 for an
    // axis and 0x81 for a button. Then come two axis moves, to half and to full scale, and button
    // 3 pressed and released.
    for (uint8_t axis = 0; axis < 6; ++axis) event(0x82, axis, 0);
    event(0x81, 0, 0);
    event(0x02, 2, 16384);
    event(0x02, 4, 32767);
    event(0x01, 3, 1);
    event(0x01, 3, 0);
    Put("joystick_events", "pad.bin", joystick);
    joystick[0] = 0x03; // the second stick on RX and RY, the stream over two reads
    Put("joystick_events", "pad_split.bin", joystick);
}

// ---- Polish MP files and the renderer's chart folders ----

void PolishMpFiles(const QTemporaryDir& tmp) {
    CKvrDataArray objects;
    // Packs one vertex into a CKvrData record: the selector goes to quality, the kind to attr, the
    // start flag to aux1 as 1.0 or 0.0 and the label number to aux2.
    const auto vertex = [&](int kind, int selector, double lat, double lon, bool first,
                            double depth = 0.0, double label = 0.0) {
        CKvrData r = Point(lat, lon, depth, selector);
        r.attr = kind;
        r.aux1 = first ? 1.0 : 0.0;
        r.aux2 = label;
        objects.Add(r);
    };
    // Vertices of an object follow one another, and the flag true opens the next object. The nine
    // records below thus form five objects: two lines, a lake area and two points. Their order
    // must be kept, as nothing else ties a vertex to its object.
    vertex(polishmp::kLine, 103, 57.5, 11.9, true, 3.0);
    vertex(polishmp::kLine, 103, 57.501, 11.902, false, 3.0);
    vertex(polishmp::kLine, polishmp::kShoreLineSelector, 57.51, 11.91, true);
    vertex(polishmp::kLine, polishmp::kShoreLineSelector, 57.52, 11.92, false);
    // The area is given by three different vertices; the first is not repeated at the end.
    vertex(polishmp::kArea, polishmp::kLakeSelector, 57.5, 11.9, true);
    vertex(polishmp::kArea, polishmp::kLakeSelector, 57.5, 11.95, false);
    vertex(polishmp::kArea, polishmp::kLakeSelector, 57.55, 11.95, false);
    vertex(polishmp::kPoint, 151, 57.52, 11.93, true, 0.0, 1.0);
    vertex(polishmp::kPoint, 150, 57.53, 11.94, true);
    const QStringList labels = {QStringLiteral("Harbour"), QStringLiteral("Sjöbod")};
    // The same objects are written in both units, so the two files show what the unit changes,
    // such as the depth of 3.0 on the first line.
    for (bool metric : {true, false}) {
        const QString path =
            tmp.filePath(metric ? QStringLiteral("metric.mp") : QStringLiteral("feet.mp"));
        if (!polishmp::WritePolishMp(objects, labels, path, metric)) std::exit(1);
        Put("polish_mp", metric ? "metric.mp" : "feet.mp", FileBytes(path));
    }
}

void ChartFolders(const QTemporaryDir& tmp) {
    using testsupport::BuilderLevels, testsupport::BuildTileFolder, testsupport::BuiltTileFolder,
        testsupport::FourLevels, testsupport::GridDefBytes, testsupport::SetupBytes,
        testsupport::StoreMarkerBytes, testsupport::TestGridLevel, testsupport::TileIndexBytes,
        testsupport::WriteBytes;
    const QString utm = tmp.filePath(QStringLiteral("utm"));
    const QString mercator = tmp.filePath(QStringLiteral("mercator"));
    // Both folders are built before the loop, which picks the folder and the file names by index.
    const BuiltTileFolder folders[2] = {BuildTileFolder(utm),
                                        BuildTileFolder(mercator, 0x00FF8010, 0x0196EFF1, 0)};
    const std::vector<TestGridLevel> levels = BuilderLevels();
    for (int i = 0; i < 2; ++i) {
        const QString dir = QString::fromStdString(folders[i].path) + QLatin1Char('/');
        const auto file = [&](const std::string& name) {
            return FileBytes(dir + QString::fromStdString(name));
        };
        // File names come from the level numbers. Entries 8 and 9 are read, so the builder has to
        // supply at least ten levels. The suffix X names the index and A the tiles.
        const std::string fine = "mv" + std::to_string(levels[8].levelId);
        const std::string coarse = "mv" + std::to_string(levels[9].levelId);
        // The setup with a hemisphere and the grid definitions with both markers.
        Bytes grid = file("mvgrddef.bin");
        // Each marker is appended as four bytes, low byte first, so the definitions grow by eight
        // bytes after what the builder wrote.
        for (uint32_t m : {scenovar::kMarkerIsotrace, scenovar::kMarkerMetricEncoded})
            for (int k = 0; k < 4; ++k) grid.push_back(static_cast<uint8_t>(m >> (8 * k)));
        // The first folder's setup is taken as built; the second gets one made here.
        const Bytes setup = i ? SetupBytes(0, {2, 0, 0, 0, 0}, "mv", 3, 'A') : file("setup.bin");
        Put("data_sources", i ? "mercator.bin" : "utm.bin",
            fuzz::JoinParts({setup, grid, file(fine + "X.bin"), StoreMarkerBytes()}));
        Put("tile_file", i ? "mercator_fine.bin" : "utm_fine.bin", file(fine + "A.bin"));
        Put("tile_file", i ? "mercator_coarse.bin" : "utm_coarse.bin", file(coarse + "A.bin"));
        // One folder is enough for the merge and codec targets, so the second adds nothing to
        // them.
        if (i == 0) {
            Put("tile_merge", "tiles_only.bin", file(fine + "A.bin"));
            Put("tile_codec", "tile.bin", folders[i].payloads[0]);
        }
    }
    // Made in memory without a folder. The two index boxes are 50000 by 50000 and touch at one
    // corner, 450000, 6050000.
    Put("data_sources", "four_levels.bin",
        fuzz::JoinParts({SetupBytes(15, {0xFF, 0xFF, 0xFF, 0xFF}), GridDefBytes(FourLevels(), {}),
                         TileIndexBytes({{400000, 6000000, 450000, 6050000},
                                         {450000, 6050000, 500000, 6100000}}),
                         StoreMarkerBytes(0x5642, 0x54524843, 2.3)}));

    // A record file (point and city files, contour texts) and a stream merged into it.
    const std::string records = tmp.filePath(QStringLiteral("records.bin")).toStdString();
    // Builds a record stream: level 640, the key, the length key + 2, then that many bytes
    // counting up from the key. Key 2 gives length 4 and bytes 2 3 4 5. The bytes wrap at 256, so
    // with key 200 byte 56 is 0. Length and content follow from the key, which makes a mixed-up
    // record easy to spot.
    const auto stream = [](std::initializer_list<int32_t> keys) {
        return testsupport::Stored([&](CArchive& ar) {
            for (int32_t key : keys) {
                ar.WriteInt32(640);
                ar.WriteInt32(key);
                ar.WriteInt32(key + 2);
                for (int b = 0; b < key + 2; ++b) ar.WriteUInt8(static_cast<uint8_t>(key + b));
            }
        });
    };
    const std::string streamPath = tmp.filePath(QStringLiteral("stream.bin")).toStdString();
    // The keys are not in ascending order. The merge call below is given the same level, 640, and
    // the number 4, which agrees with the four records.
    WriteBytes(QString::fromStdString(streamPath), stream({9, 2, 40, 33}));
    if (!scenovar::MergeRecordsIntoFile(records, streamPath, 640, 4)) std::exit(1);
    const Bytes recordFile = FileBytes(QString::fromStdString(records));
    Put("tile_file", "records.bin", recordFile);
    // Key 2 is already in the record file and key 5 is not, so the merge meets both a duplicate
    // and a new record.
    Put("tile_merge", "records_and_stream.bin", fuzz::JoinParts({recordFile, stream({2, 5})}));
    // Enough records for a second index level.
    std::vector<int32_t> many;
    // The keys run from 0 to 117 in steps of three, which leaves gaps for a later merge. With one
    // byte of content a record, the file is mostly index.
    for (int32_t k = 0; k < 40; ++k) many.push_back(k * 3);
    WriteBytes(QString::fromStdString(streamPath), testsupport::Stored([&](CArchive& ar) {
                   for (int32_t key : many) {
                       ar.WriteInt32(640);
                       ar.WriteInt32(key);
                       ar.WriteInt32(1);
                       ar.WriteUInt8(static_cast<uint8_t>(key));
                   }
               }));
    const std::string deep = tmp.filePath(QStringLiteral("deep.bin")).toStdString();
    if (!scenovar::MergeGridTilesIntoFile(deep, streamPath, 640, 40)) std::exit(1);
    // Key 4 falls into the gap between 3 and 6, and key 200 comes after the last one, 117.
    Put("tile_merge", "two_index_levels.bin",
        fuzz::JoinParts({FileBytes(QString::fromStdString(deep)), stream({4, 200})}));

    Bytes small(300);
    // Two hundred equal bytes are followed by a hundred that change at every step: 200 to 255,
    // then 0 to 43 once the cast has wrapped. The encoder thus gets a long run as well as data
    // without one.
    for (size_t k = 0; k < small.size(); ++k) small[k] = static_cast<uint8_t>(k < 200 ? 7 : k);
    Bytes payload;
    if (!scenovar::EncodeTilePayload(small.data(), small.size(), &payload)) std::exit(1);
    Put("tile_codec", "small.bin", payload);
}

// Tab-separated tables with a heading line. Rows and heading have the same number of fields.
void LakeLists() {
    PutText("lake_list", "folder.txt",
            "Name\tCounty\tLatitude\tLongitude\tAcres\tDepth\tShore\tCode\n"
            "Big Lake\tBaldwin\t30.7\t-87.7\t120\t14\t9\tPM\n"
            "Mud Pond\tBibb\t33.0\t-87.1\t12\t3\t2\tSR\n"
            "Clear Lake\tClay\t33.3\t-85.9\t40\t8\t4\tNC\n");
    // The first line is the number of rows, 3, and has to be changed along with them. The last row
    // has 12.5 where the others have an id.
    PutText("lake_list", "store.txt",
            "3\r\nId\tName\tCounty\tLatitude\tLongitude\tA\tB\tC\tD\tCode\tE\r\n"
            "MRVLAKE1\tBig Lake\tBaldwin\t30.7\t-87.7\t120\t14\t9\t5\tPM\t77\r\n"
            "MRVLAKE2\tMud Pond\tBibb\t33.0\t-87.1\t12\t3\t2\t1\tSR\t8\r\n"
            "12.5\tClear Lake\tCalhoun\t33.8\t-85.8\t40\t8\t4\t2\tNC\t3\r\n");
}

} // namespace

//! The Waypoint Manager's GPX files, the notes file and a user icon file.
void WaypointExchangeFiles() {
    QStringList lines;
    CKvrDataArray positions;
    // The second name has an ampersand and angle brackets, which XML text must escape, and a
    // letter of two UTF-8 bytes. It is given by its bytes, so the result does not depend on the
    // source encoding.
    const QString names[] = {QStringLiteral("Deep hole"), QString::fromUtf8("Fish & <Chips> \xC3\xA5"),
                             QStringLiteral("Old pier")};
    for (int i = 0; i < 3; ++i) {
        CKvrData p;
        p.lat = 57.8 + 0.01 * i;
        p.lon = 11.6 - 0.02 * i;
        p.depth = 1.5 * i;
        p.aux1 = i == 1 ? 0 : 3;
        p.aux2 = 20 * i;
        // The length counts UTF-16 units and not bytes: 9, 16 and 8 for the three names, although
        // the second takes 17 bytes in UTF-8.
        p.quality = static_cast<int32_t>(names[i].size());
        lines << CWaypoints::FormatLine(names[i], p);
        positions.Add(p);
    }
    // A fixed clock keeps the time in the GPX file the same from run to run, so a rerun does not
    // change the committed corpus.
    platform::ManualClock clock;
    clock.SetNow(1700000000);
    Put("gpx_waypoints", "three.gpx", testsupport::Stored([&](CArchive& ar) {
            gpxwpt::WriteFile(ar, lines, positions, clock);
        }));
    // The first waypoint has a prefixed depth inside extensions, the second a bare Depth and no
    // name. The gpxx prefix is not declared.
    PutText("gpx_waypoints", "other_program.gpx",
            "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\">\n<wpt lat=\"57.1\" lon=\"11.2\">\n"
            "  <name>Reef</name><sym>Fish</sym><extensions><gpxx:WaypointExtension>"
            "<gpxx:Depth>3.5</gpxx:Depth></gpxx:WaypointExtension></extensions>\n</wpt>\n"
            "<wpt lat=\"57.2\" lon=\"11.3\"><Depth>2</Depth></wpt>\n</gpx>\n");

    // The manager's text format, a USR file of version 2 (no writer in the program: written
    // field by field as its reader reads it), and KML area outlines.
    Put("waypoint_kwp", "three.kwp",
        testsupport::Stored([&](CArchive& ar) { wptio::WriteKwpFile(ar, lines); }));
    PutText("waypoint_kwp", "other_sets.kwp",
            "Marevo wp data version 2\r\nFive, 57.1, 11.1, 1.50, 1, 5, 12\r\n"
            "Endeavour, 57.2, 11.2, 0.00, 0, 3, 4\r\nEnd\r\n");
    Put("waypoint_usr", "two.usr", testsupport::Stored([](CArchive& ar) {
            // The braces with a type choose the width that goes into the file, as a plain 2 would
            // be written as an int. The third value is the number of waypoints and must agree with
            // the loop below.
            ar << int16_t{2} << int16_t{0} << int16_t{2};
            const char* names[] = {"Harbour", ""};
            for (int i = 0; i < 2; ++i) {
                const QByteArray name(names[i]);
                ar << int16_t(i) << int32_t{7930000 + 1000 * i} << int32_t{1240000} << int32_t{0};
                // Texts are stored as a 32-bit length and their bytes, with no closing zero. The
                // second name is empty, so its length 0 is followed directly by the note.
                ar << static_cast<int32_t>(name.size());
                ar.Write(name.constData(), static_cast<std::size_t>(name.size()));
                ar << int32_t{4};
                ar.Write("note", 4);
                ar << int32_t{1700000000} << int32_t{0} << int16_t{1};
            }
        }));
    Put("waypoint_usr", "version3.usr", testsupport::Stored([](CArchive& ar) {
            ar << int16_t{3} << int16_t{0} << int16_t{0};
        }));
    PutText("kml_outline", "ring.kml",
            "<Placemark>\n<Polygon><outerBoundaryIs>\n<LinearRing>\n<coordinates>\n"
            "11.0,57.0,0\n11.3,57.0,0\n11.3,57.3,0\n11.0,57.3,0\n11.0,57.0,0\n"
            "</coordinates>\n</LinearRing>\n</outerBoundaryIs></Polygon>\n</Placemark>\n");
    // Differs from the ring in layout: spaces before the first position, several positions on a
    // line, and the closing tag on the last data line.
    PutText("kml_outline", "one_line.kml",
            "<LineString>\r\n<coordinates>\r\n   11,57,0 12,58,5 13.5,59.5,1\r\n"
            "14,60,0</coordinates>\r\n</LineString>\r\n");

    // A section is its name in angle brackets followed by the text. The second text holds a line
    // break of its own, and the third is a single character of three UTF-8 bytes.
    Put("wpt_notes", "three.txt", testsupport::Stored([](CArchive& ar) {
            CWptNotes::WriteSections(ar, {QStringLiteral("<Bay>Hello"),
                                          QStringLiteral("<Bay 2>line one\r\nline two"),
                                          QStringLiteral("<Wide>") + QString::fromUtf8("\xE4\xB8\xAD")});
        }));
    Put("wpt_notes", "long.txt", testsupport::Stored([](CArchive& ar) {
            CWptNotes::WriteSections(ar, {QStringLiteral("<Bay>") + QString(300, QLatin1Char('n'))});
        }));

    // Draws a picture and stores it as BMP. Blue rises by 60 every 16 pixels, so 64 x 32 shows
    // four columns, or eight icons of 16 x 16. The 40 x 18 picture holds two whole icons with 8
    // columns and 2 rows left over. The factors keep the colours below 256 at these sizes.
    const auto iconFile = [](int w, int h, QImage::Format format, const char* name) {
        QImage icons(w, h, format);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) icons.setPixel(x, y, qRgb(x * 4, y * 8, (x / 16) * 60));
        QByteArray bmp;
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        icons.save(&buffer, "BMP");
        Put("user_icons", name, Bytes(bmp.begin(), bmp.end()));
    };
    iconFile(64, 32, QImage::Format_RGB32, "eight.bmp");
    iconFile(40, 18, QImage::Format_RGB888, "two_cut_short.bmp");
}

int main(int argc, char** argv) {
    // Returning here leaves g_root empty, so the destructors that run afterwards write nothing
    // either.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    g_root = QString::fromLocal8Bit(argv[1]);
    // Shared by several groups, which use different file names in it. It is removed when main
    // returns, so the groups that run later make a temporary folder of their own.
    QTemporaryDir tmp;
    ChartFiles(tmp);
    SonarFiles();
    TextLogs();
    TrackFiles();
    ShapeFiles(tmp);
    WaypointFiles(tmp);
    LiveLinkStreams();
    PolishMpFiles(tmp);
    ChartFolders(tmp);
    LakeLists();
    WaypointExchangeFiles();
    NewReaderFiles();
    return 0;
}

// ---- Chart texts of a tile folder, read by the renderer library ----
// The renderer's tile cache has a member named like a Qt keyword, which this file does not use.
#undef slots
#include "support/chart_text_fixtures.h"

namespace {

// The names Point and FileBytes also exist in the unnamed namespace, and those are found before
// the ones the using directive brings in. That is why testsupport::Point is written out below.
void ChartTextFiles() {
    using namespace testsupport;
    QTemporaryDir tmp;
    const std::string dir = tmp.path().toStdString() + "/";
    const QString qdir = tmp.path() + "/";
    Put("chart_symbol_list", "entries4.bin", SymbolFileBytes(0, {{3, 0}, {4, 8}, {-2, 0}}, 4));
    Put("chart_symbol_list", "entries2.bin", SymbolFileBytes(10, {{3, 0}, {200, 250}}, 2));
    PutText("chart_text_settings", "QVParm.txt", SampleTextSettings());
    PutText("chart_text_settings", "two_keys.txt", "LAKETC=1 2 3\nHDC=4 5 6\n");
    PutText("chart_object_list", "objlst.txt", SampleObjectList());
    PutText("chart_object_list", "one_object.txt", "|2,Marina\r");
    // The same temporary file is written again for the next input, so its bytes must be stored
    // before the second write. The point, name and contour files below are handled in the same
    // way.
    WriteTextFile(dir + "text.bin", {{1, "North bay"}, {2, "Old mill"}});
    Put("chart_text_file", "two_texts.bin", FileBytes(qdir + "text.bin"));
    WriteTextFile(dir + "text.bin", {{3, "Rocks"}});
    Put("chart_text_file", "one_text.bin", FileBytes(qdir + "text.bin"));
    // Level 9 of the test folder (id 320); tile 1 holds the window's middle.
    WriteRecordFile(dir + "pnts.bin", 320,
                    {{1, PointRecord(1, {testsupport::Point(1),
                                         testsupport::Point(-1, 17, 0, 2500, 2500),
                                         testsupport::Point(-1, -40, 0, 5000, 5000, "40"),
                                         testsupport::Point(-1, 1, 1, 5000, 5000, "Buoy")})},
                     {2, PointRecord(2, {testsupport::Point(2, 1, 0, 1000)})}});
    Put("chart_point_file", "two_tiles.bin", FileBytes(qdir + "pnts.bin"));
    WriteRecordFile(dir + "pnts.bin", 320, {{1, PointRecord(1, {testsupport::Point(1)})}});
    Put("chart_point_file", "one_point.bin", FileBytes(qdir + "pnts.bin"));
    WriteRecordFile(dir + "lnames.bin", 320,
                    {{1, NameRecord(1, {testsupport::Name(900, 2, "Big Lake"),
                                        testsupport::Name(500, 1, "Town"),
                                        testsupport::Name(50, 2, "Pond", "12")})}});
    Put("chart_name_file", "three_names.bin", FileBytes(qdir + "lnames.bin"));
    WriteRecordFile(dir + "lnames.bin", 320,
                    {{1, NameRecord(1, {testsupport::Name(10, 2, "Pond")})}});
    Put("chart_name_file", "one_name.bin", FileBytes(qdir + "lnames.bin"));
    WriteRecordFile(dir + "ctextA.bin", 320,
                    {{1, TextBytes("contour labels of tile 1")}, {5, TextBytes("tile 5")}});
    Put("chart_contour_text", "two_records.bin", FileBytes(qdir + "ctextA.bin"));
    WriteRecordFile(dir + "ctextA.bin", 320, {{1, TextBytes("one")}});
    Put("chart_contour_text", "one_record.bin", FileBytes(qdir + "ctextA.bin"));
}

// Runs once main has set the corpus folder and written the other corpora (g_root, made before
// this object, is destroyed after it).
struct ChartTextCorpus {
    // Such objects are destroyed in the reverse order of their definitions, so the tile answers
    // are written first and these chart texts last. The groups write to different targets, so that
    // order does not affect the result.
    ~ChartTextCorpus() {
        if (!g_root.isEmpty()) ChartTextFiles();
    }
} g_chartTextCorpus;

} // namespace

// ---- A chart store lake (index.bin and data.bin), read by the renderer library ----
#include "support/chart_store_writer.h"

namespace {

void ChartStoreFiles() {
    using namespace storetest;
    Tile grid;
    grid.FlatGrid(0, 40);
    grid.chains = {PlainChain({{0, 200}, {100, 100}, {255, 40}}),
                   DeltaChain(10, 10, {0x21, 0x88, 50, 60, 0x78}),
                   PlainChain({{255, 230}, {200, 255}})};
    // The lists refer to the three chains by the numbers 1 to 3. The last area covers the unusual
    // forms: a negative number and one with 4096 added.
    grid.areas = {Area(0x0000, 3, {1, 3}), Area(0x0400, 4, {2}),
                  Area(0x0800 | 0x2000, 5, {-2, 3 + 4096})};
    Tile wide;
    wide.hasGrid = true;
    wide.gridBase = -99999;
    // The grid has 257 points each way, one more than 256, so 66049 values are needed. All are
    // equal.
    wide.gridValues.assign(257 * 257, 12);
    wide.chains = {PlainChain({{1, 1}, {2, 2}})};
    wide.areas = {Area(0x1400, 1, {1})};
    // Two tiles share a level and differ in the last coordinate; the third is on another level and
    // has no content of its own.
    const StoreFiles f = BuildStoreFiles(
        {{17, 3, 4, TileBytes(grid)}, {17, 3, 5, TileBytes(wide)}, {16, 1, 2, TileBytes(Tile{})}});
    Put("chart_store", "three_tiles.bin", fuzz::JoinParts({f.index, f.data}));
    std::vector<StoredTile> many;
    Tile small;
    small.chains = {DeltaChain(3, 3, {0x11, 0x98})};
    small.areas = {Area(0x0400, 2, {1})};
    // The levels go round from 13 to 18, but i is also both coordinates, so no two of the seventy
    // tiles share a place. The cast keeps the level a signed int inside the braces.
    for (uint32_t i = 0; i < 70; ++i) many.push_back({13 + int(i % 6), i, i, TileBytes(small)});
    const StoreFiles m = BuildStoreFiles(many);
    Put("chart_store", "two_blocks.bin", fuzz::JoinParts({m.index, m.data}));
}

struct ChartStoreCorpus {
    ~ChartStoreCorpus() {
        if (!g_root.isEmpty()) ChartStoreFiles();
    }
} g_chartStoreCorpus;

} // namespace

// ---- Contour-text records, gathered into depth labels by the legacy label overlay ----

namespace {

// One character item as the contour-text files store it: position in the label (0 begins one),
// character, x and y in ten-thousandths of the tile (y from its north edge), size, angle.
struct ContourItem {
    int16_t position;
    char ch;
    int16_t x, y, angle;
};

// Writes the first byte as given, then 12 bytes an item: six 16-bit numbers with the low byte
// first. The size is fixed at 18 and stands between y and the angle, so the file order is not
// quite that of the struct. Three items make 37 bytes.
Bytes ContourRecord(uint8_t boxAndDensity, const std::vector<ContourItem>& items) {
    Bytes b{boxAndDensity};
    // Negative numbers come out in two's complement: -90 is FFA6 and is stored as A6 FF.
    auto put16 = [&](int v) {
        b.push_back(static_cast<uint8_t>(v & 0xFF));
        b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    };
    for (const ContourItem& i : items) {
        put16(i.position);
        // The cast to an unsigned byte comes first, since a plain char above 127 could be negative
        // and would fill the high byte with ones.
        put16(static_cast<uint8_t>(i.ch));
        put16(i.x);
        put16(i.y);
        put16(18);
        put16(i.angle);
    }
    return b;
}

void ContourLabelRecords() {
    // The positions 0, 1, 0 make two labels, "12" and "8".
    Put("contour_labels", "two_labels.bin",
        ContourRecord(0,
                      {{0, '1', 5000, 5000, 30}, {1, '2', 5100, 5000, 30}, {0, '8', 100, 100, 0}}));
    // The first byte combines two numbers as 1 + 3 * 5 = 16. The second label sits at the limits
    // of 16-bit coordinates, and its angles, -90 and 270, mean the same direction.
    Put("contour_labels", "forced_mercator.bin",
        ContourRecord(1 + 3 * 5, {{0, '1', 0, 0, 0},
                                  {1, '5', 100, 0, 0},
                                  {2, '!', 0, 0, 0},
                                  {0, '2', -32768, 32767, -90},
                                  {1, '0', 32767, -32768, 270}}));
    Bytes five = ContourRecord(2, {{0, '1', 9000, 9000, 0},
                                   {1, '2', 9100, 9000, 0},
                                   {2, '3', 9200, 9000, 0},
                                   {3, '4', 9300, 9000, 0},
                                   {4, '5', 9400, 9000, 0},
                                   {0, '9', 10, 10, 0}});
    // Six items and the first byte make 73 bytes, so 68 remain. The last item keeps 7 of its 12
    // bytes and breaks off in the middle of y.
    five.resize(five.size() - 5); // the last item cut short
    Put("contour_labels", "five_characters_cut.bin", five);
}

struct ContourLabelCorpus {
    ~ContourLabelCorpus() {
        if (!g_root.isEmpty()) ContourLabelRecords();
    }
} g_contourLabelCorpus;

} // namespace

// ---- BSB charts and map calibration files, read by the background map ----
#include "support/bsb_writer.h"

namespace {

void BackgroundMapFiles() {
    using testsupport::BsbChart;
    using testsupport::StripedBsb;
    using testsupport::WriteBsb;
    // The chart is 24 by 6 pixels, so the second reference point below, at 23, 5, is the corner
    // opposite the first at 0, 0.
    BsbChart small = StripedBsb(24, 6, 4, 5);
    small.header.push_back("KNP/SC=20000,GD=WGS84,PR=MERCATOR,DX=2.0,DY=2.0");
    small.header.push_back("REF/1,0,0,60.5,10.0");
    small.header.push_back("REF/2,23,5,60.4,10.2");
    Put("bsb_chart", "depth4.kap", WriteBsb(small));
    BsbChart deep = StripedBsb(200, 140, 7, 150);
    // The two runs are 10 and 185 pixels, 195 in a row that should have 200.
    deep.rows[3] = {{5, 10}, {9, 185}}; // five pixels short
    Put("bsb_chart", "depth7.kap", WriteBsb(deep));

    // Degrees and minutes are separate fields: 59 and 18.0000 is 59.3. The first two points are
    // the opposite corners of a picture of 40 by 30 pixels, and the fourth is an unused entry left
    // blank.
    PutText("calibration_file", "ozi.map",
            "OziExplorer Map Data File Version 2.2\r\nchart\r\nchart.png\r\n1 ,Map Code,\r\n"
            "WGS 84,WGS 84,   0.0000,   0.0000,WGS 84\r\n"
            "Point01,xy,    0,    0,in, deg,  59, 18.0000,N,  18,  0.0000,E, grid,   ,  ,  ,N\r\n"
            "Point02,xy,   39,   29,in, deg,  59, 12.0000,N,  18, 12.0000,E, grid,   ,  ,  ,N\r\n"
            "Point03,xy,   20,    0,in, deg,  59, 18.0000,N,  18,  6.0000,E, grid,   ,  ,  ,N\r\n"
            "Point04,xy,     ,     ,in, deg,    ,        ,N,    ,        ,E, grid,   ,  ,  ,N\r\n");
    // The same corners as in the map file above, here in decimal degrees with longitude before the
    // pixel position.
    PutText("calibration_file", "fugawi.jpr",
            "dm,WGS84\r\nit,png\r\nrp, 59.3,18.0,0,0\r\nrp, 59.2,18.2,39,29\r\n"
            "rp, 59.25,18.1,20,15\r\nrp, 59.3,18.2,39,0\r\n");
    PutText("calibration_file", "overlay.kml",
            "<kml><GroundOverlay><Icon><href>chart.png</href></Icon>\n<LatLonBox>\n"
            "<north>59.3</north><south>59.2</south>\n<east>18.2</east><west>18.0</west>\n"
            "<rotation>15</rotation>\n</LatLonBox></GroundOverlay></kml>\n");
}

// Runs once main has set the corpus folder (see ChartTextCorpus).
struct BackgroundMapCorpus {
    ~BackgroundMapCorpus() {
        if (!g_root.isEmpty()) BackgroundMapFiles();
    }
} g_backgroundMapCorpus;

} // namespace

// ---- Web answers of the background map's tile services ----

namespace {

void TileAnswers() {
    PutText("tile_answer", "metadata.xml",
            "<?xml version=\"1.0\"?>\n<Response><ImageryMetadata>\n<ImageUrl>http://e.example/"
            "tiles/a{quadkey}.jpeg?g=1234&amp;mkt={culture}</ImageUrl>\n</ImageryMetadata>"
            "</Response>\n");
    PutText("tile_answer", "html.txt", "<html><body>Not found</body></html>\n");
    // The eight bytes of the PNG signature, then the length and name of the first chunk. It ends
    // before the 13 bytes that the length announces.
    Put("tile_answer", "png_start.bin",
        Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'});
    PutText("tile_answer", "other.bin", "X-error: not an image");
}

struct TileAnswerCorpus {
    ~TileAnswerCorpus() {
        if (!g_root.isEmpty()) TileAnswers();
    }
} g_tileAnswerCorpus;

} // namespace

// ---- The serial stream and demo replay, the renderer's pictures and fonts, the card folder's
// coverage and grid definitions, shoreline rasters and community tile content ----

#include "scenovar/data/chart_card_store.h"
#include "scenovar/data/chart_folder.h"
#include "scenovar/data/coordinates.h"
#include "scenovar/data/data_sources.h"
#include "scenovar/data/tile_encoders.h"
#include "scenovar/scene/BRVScene.h"

namespace {

// The zero selector byte of the first stream is made as a one-character std::string, because a
// literal added to a string ends at its first zero and the byte would be lost.
void LinkStreamsAndPictures() {
    using testsupport::Stored;
    const std::string gga = WithChecksum("GPGGA,120000,5730.000,N,01145.000,E,1,08,0.9,1.0,M,,,,");
    const std::string rmc = WithChecksum("GPRMC,120002,A,5730.200,N,01145.010,E,3.1,45.0,010624,,");
    const std::string dbt = WithChecksum("SDDBT,10.0,f,3.05,M,1.6,F");
    const std::string dpt = WithChecksum("SDDPT,3.15,0.5");
    const std::string mtw = WithChecksum("YXMTW,14.5,C");
    const std::string hdt = WithChecksum("HEHDT,271.5,T");
    const std::string hdg = WithChecksum("HCHDG,90.0,,,,");
    // The first byte: channel A, no monitor, checksums tested, GPGGA and SDDBT.
    PutText("nmea_serial_stream", "gga_dbt.bin", std::string(1, '\0') + "noise" + gga + dbt + mtw);
    // Channel B with the monitor on, GPRMC and SDDPT, heading sentences.
    PutText("nmea_serial_stream", "rmc_dpt_monitor.bin",
            std::string(1, '\x2B') + rmc + dpt + hdt + hdg + "$GPGGA,broken*00\r\n");

    std::string demo;
    // A time line follows each sentence, 250 further each turn: 1000 for the first and 2250 for
    // the sixth. The sentences already end in \r\n, so nothing is put between them and the time
    // line.
    int t = 1000;
    for (const std::string& s : {gga, mtw, dbt, dbt, gga, dbt}) {
        demo += s + "$TIME" + std::to_string(t) + ",\r\n";
        t += 250;
    }
    PutText("nmea_demo", "replay.add", demo);
    PutText("nmea_demo", "time_lines_only.add", "$TIME100,\r\n$TIMEx,\r\n" + dbt + "$TIME,\r\n");

    // A chart symbol: an 8-bit picture with a 256-entry palette (white is transparent).
    QImage symbol(12, 10, QImage::Format_Indexed8);
    // The palette must have its entries before any pixel is set, as the pixel values are indexes
    // into it. Entry 0 is then changed to white, the background of the picture.
    symbol.setColorCount(256);
    for (int i = 0; i < 256; ++i) symbol.setColor(i, qRgb(i, 255 - i, i / 2));
    symbol.setColor(0, qRgb(255, 255, 255));
    for (int y = 0; y < symbol.height(); ++y)
        for (int x = 0; x < symbol.width(); ++x) symbol.setPixel(x, y, (x + y) % 5 ? 0 : 40 + x);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    symbol.save(&buffer, "BMP");
    Put("scene_bitmap", "symbol8.bin", Prefixed(0, Bytes(bmp.begin(), bmp.end())));
    // A TGA: 18-byte header (uncompressed true colour, top row first), then the pixels.
    const auto tga = [](int w, int h, int bits) {
        // Width and height are stored low byte first. The sizes used here are below 256, so their
        // high bytes are 0.
        Bytes b = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, uint8_t(w), uint8_t(w >> 8), uint8_t(h),
                   uint8_t(h >> 8), uint8_t(bits), 0x28};
        // Writes as many bytes as the picture needs, for example 6 * 4 * 32 / 8 = 96. The values
        // step by 7 and wrap at 256.
        for (int i = 0; i < w * h * bits / 8; ++i) b.push_back(uint8_t(i * 7));
        return b;
    };
    Put("scene_bitmap", "page32.bin", Prefixed(1, tga(6, 4, 32)));
    Put("scene_bitmap", "page24.bin", Prefixed(1, tga(3, 2, 24)));

    // A font: a small page and a description in the form the font tool writes.
    std::string fnt = "info face=\"Test\" size=12\r\ncommon lineHeight=15 base=12 scaleW=16 "
                      "scaleH=16 pages=1\r\npage id=0 file=\"font1_1_0.tga\"\r\nchars count=3\r\n";
    fnt += "char id=32   x=0     y=0     width=4     height=15    xoffset=0     yoffset=0\r\n";
    fnt += "char id=65   x=4     y=0     width=7     height=12    xoffset=1     yoffset=3\r\n";
    // The widths 4, 7 and 5 fill the 16 pixels of the page exactly. A glyph added here has to
    // raise the count in the heading and find its own room. This last line ends with \n alone.
    fnt += "char id=109  x=11    y=0     width=5     height=9     xoffset=0     yoffset=6\n";
    Put("scene_font", "small.bin", fuzz::JoinParts({tga(16, 16, 32), Bytes(fnt.begin(), fnt.end())}));
    // A shorter heading without the page size, and a glyph for character 10 with negative offsets,
    // which places it left of and above its origin.
    std::string offsets = "info face=\"Test\" size=8\ncommon lineHeight=9\npage id=0\nchars count=2\n";
    offsets += "char id=10 x=0 y=0 width=3 height=9 xoffset=-2 yoffset=-4\n";
    offsets += "char id=97 x=3 y=2 width=5 height=7 xoffset=0 yoffset=2\n";
    Put("scene_font", "line_feed_glyph.bin",
        fuzz::JoinParts({tga(8, 8, 32), Bytes(offsets.begin(), offsets.end())}));

    // An ETC1 chain of an 8 x 4 image: levels 8 x 4, 4 x 2, 2 x 1, 1 x 1, each padded to 4 x 4
    // blocks (8 bytes a block).
    const auto pkm = [](int w, int h) {
        // Rounds up to whole blocks: 1, 2 and 4 all become 4, and 8 stays 8. The header holds both
        // the padded and the true size.
        const int pw = (w + 3) / 4 * 4, ph = (h + 3) / 4 * 4;
        Bytes b = {'P', 'K', 'M', ' ', '1', '0', 0, 0};
        // PKM stores its sizes with the high byte first, unlike the TGA above.
        for (int v : {pw, ph, w, h}) {
            b.push_back(uint8_t(v >> 8));
            b.push_back(uint8_t(v));
        }
        // A block of 16 pixels takes 8 bytes, half a byte a pixel: 16 bytes for 8 x 4 and 8 for
        // each smaller level.
        for (int i = 0; i < pw * ph / 2; ++i) b.push_back(uint8_t(0x55 + i));
        return b;
    };
    Put("scene_pkm", "chain8x4.bin", fuzz::JoinParts({pkm(8, 4), pkm(4, 2), pkm(2, 1), pkm(1, 1)}));
    // This chain stops at 2 x 2, one level before 1 x 1.
    Put("scene_pkm", "short_chain.bin", fuzz::JoinParts({pkm(4, 4), pkm(2, 2)}));

    // Community tile content: a count, then latitude, longitude (f64) and depth (f32) each.
    const auto content = [](const std::vector<std::array<double, 3>>& soundings) {
        // The count comes from the list itself. A sounding takes 20 bytes, so three make 64 bytes
        // with the count and an empty list makes 4.
        return Stored([&](CArchive& ar) {
            ar.WriteUInt32(static_cast<uint32_t>(soundings.size()));
            for (const auto& s : soundings) {
                ar.WriteDouble(s[0]);
                ar.WriteDouble(s[1]);
                ar.WriteFloat(static_cast<float>(s[2]));
            }
        });
    };
    Put("social_tile_content", "three.bin",
        content({{57.7095, 11.9705, 3.5}, {57.7093, 11.9712, 7.25}, {57.7, 11.98, 12}}));
    Put("social_tile_content", "empty.bin", content({}));
}

// A raster as the shoreline target takes it: four palette entries, then runs of cells.
Bytes ShoreRaster(const std::vector<uint32_t>& palette, const std::vector<uint8_t>& cells) {
    Bytes b;
    // Entries are written from the third byte down and the top byte last: 0x00FB8000 becomes FB 80
    // 00 00.
    for (uint32_t v : palette)
        for (uint8_t e : {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), uint8_t(v >> 24)})
            b.push_back(e);
    // Each run becomes two bytes, its length less one and the cell value. A run stops at 256, so
    // the length fits a byte: 256 equal cells are FF and the value. The raster is treated as one
    // row of cells, so a run can go on from one line to the next. No cells give no runs.
    for (size_t at = 0; at < cells.size();) {
        size_t run = 1;
        while (at + run < cells.size() && run < 256 && cells[at + run] == cells[at]) ++run;
        b.push_back(uint8_t(run - 1));
        b.push_back(cells[at]);
        at += run;
    }
    return b;
}

void ShoreAndCardFiles() {
    // The cells hold indexes into these four entries. The island uses 0 and 1, the coast 0, 1 and
    // 2, and entry 3 is not used by either.
    const std::vector<uint32_t> palette = {scenovar::SymbolCode(10), scenovar::SymbolCode(0),
                                           0x00FB8000u, scenovar::SymbolCode(300)};
    std::vector<uint8_t> island(256 * 256, 0), coast(256 * 256, 0);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // An ellipse around 128, 120. Doubling the vertical part makes it 60 cells wide to
            // either side but about 42 up and down.
            const int dx = x - 128, dy = y - 120;
            if (dx * dx + 2 * dy * dy < 60 * 60) island[y * 256 + x] = 1;
            // The border slants from column 40 in the top row to column 125 in the bottom one.
            // Cells left of it are 1, the border itself is one cell of 2, and the rest stays 0.
            if (x < 40 + y / 3) coast[y * 256 + x] = 1;
            else if (x == 40 + y / 3) coast[y * 256 + x] = 2;
        }
    Put("shoreline_tile", "island.bin", ShoreRaster(palette, island));
    Put("shoreline_tile", "coast.bin", ShoreRaster(palette, coast));

    // A card folder prepared by the coverage store: its coverage file and grid definitions.
    QTemporaryDir tmp;
    const testsupport::BuiltTileFolder built = testsupport::BuildTileFolder(tmp.path());
    // The source table is shared by the whole program. It is emptied first so that the folder
    // added next is entry 0, the one the scene below selects, and emptied again when the card is
    // done.
    scenovar::Sources() = scenovar::DataSourceTable{};
    if (scenovar::AddChartSource(built.path.c_str(), 1) != scenovar::kAddOk) std::exit(1);
    BRVScene scene;
    scene.currentSource = 0;
    scene.baseZone = testsupport::kBuilderZone;
    scene.hemisphere = 1;
    // Beside the area the target adds, inside the folder's chart box.
    double sw[2] = {testsupport::kBuilderOriginX + 3600.0, testsupport::kBuilderOriginY + 3600.0};
    double ne[2] = {testsupport::kBuilderOriginX + 4000.0, testsupport::kBuilderOriginY + 4000.0};
    // Converts in place: x and y go in, longitude and latitude come out in the same order. The
    // coverage call then takes north, west, south and east, which explains the mixed order of ne
    // and sw there.
    scenovar::BaseToGeoInPlace(testsupport::kBuilderZone, 1, sw);
    scenovar::BaseToGeoInPlace(testsupport::kBuilderZone, 1, ne);
    // Creates the parent folder. The coverage and grid files are read back from the folder below
    // it, after the coverage call has succeeded.
    QDir().mkpath(tmp.path() + "/card");
    const std::string card = tmp.path().toStdString() + "/card/Brevantix";
    if (scenovar::AddCustomCoverage(&scene, ne[1], sw[0], sw[1], ne[0], 2, card.c_str(), nullptr,
                                    3, false) != scenovar::kCoverageAdded) {
        std::fprintf(stderr, "cannot prepare a card folder\n");
        std::exit(1);
    }
    scenovar::Sources() = scenovar::DataSourceTable{};
    const Bytes coverage = FileBytes(QString::fromStdString(card + "/mvccova.bin"));
    const Bytes grid = FileBytes(QString::fromStdString(card + "/mvgrddef.bin"));
    // The two files are the same in all three inputs. What differs is the control byte at the end:
    // 0, 1 or 6.
    for (const auto& [name, control] :
         {std::pair{"check.bin", 0}, std::pair{"add.bin", 1}, std::pair{"whole_blank.bin", 6}})
        Put("chart_card_coverage", name, fuzz::JoinParts({coverage, grid, Bytes{uint8_t(control)}}));
}

} // namespace

// Called from main: the pictures need Qt's image writers, which are gone once main returns.
void NewReaderFiles() {
    LinkStreamsAndPictures();
    ShoreAndCardFiles();
}
