// Every reader over every cut of a good file and over corrupted copies of it: no crash, no
// exception out of the reader, and never more points than the whole file gives.
#include "acquire/sonar_import.h"
#include "acquire/text_import.h"
#include "import_fixtures.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

using import::ReadResult;
using importtest::ReaderRun;
using testsupport::Bytes;

// One row of the format table: name labels a failure, reader is the function under test, and file
// is a complete good input that the test then cuts and damages.
struct Format {
    const char* name;
    importtest::Reader reader;
    Bytes file;
};

Bytes TextBytes(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// Builds one small good file per format, binary ones through the fixtures and text ones as
// literals. Each must give at least one point, or the test stops before its cuts.
std::vector<Format> Formats() {
    importtest::SonPing ping;
    ping.samples = Bytes(60, 30);
    importtest::PutTrailer(ping.samples, 2.5f);
    importtest::XtfPing x;
    x.samples = 8;
    x.tail = 5;
    const Bytes dnd = testsupport::Stored([](CArchive& ar) {
        ar.WriteInt32(1);
        for (int i = 0; i < 12; ++i) ar.WriteInt32(0);
        // This 3 equals the number of records the loop below writes, so change the two together.
        ar.WriteInt32(3);
        for (int i = 0; i < 3; ++i) {
            ar.WriteDouble(58.0);
            ar.WriteDouble(12.0);
            ar.WriteFloat(4.0f);
        }
    });
    return {
        {"son 67", import::ReadSonarChannel,
         importtest::SonFile(importtest::kSon67, {ping, ping, ping})},
        {"son 152", import::ReadSonarChannel,
         importtest::SonFile(importtest::kSon152, {ping, ping})},
        {"xtf", import::ReadXtf, importtest::XtfFile({x, x, x})},
        {"dnd", import::ReadDnd, dnd},
        {"text", import::ReadTextSoundings,
         TextBytes("57.123456,11.987654,-12.5\n57.123457,11.987655,12.5,x\n57.2,11.9,3\n")},
        {"sonar csv", import::ReadTextSoundings,
         TextBytes("UpperLimit,a,b,c,d,e,f,g,h,i,j,k,l,m,n\n"
                   "0,10,T,2.0,T,12.5,,,,,,,T,1000,7000,,,,,,T,1234\n"
                   "0,10,T,3.0,T,12.5,,,,,,,T,1000,7000,,,,,,T,2234\n")},
        {"nmea", import::ReadNmeaLog,
         TextBytes("$GPGGA,120000,5730.000,N,01145.000,E,1,08,0.9,1.0,M*00\n"
                   "$SDDBT,10.0,f,3.05,M,1.6,F*00\n"
                   "$GPGGA,120001,5730.100,N,01145.000,E,1,08,0.9,1.0,M*00\n"
                   "$SDDBT,10.0,f,3.15,M,1.6,F*00\n")},
    };
}

TEST(ImportRobustness, EveryCutAndCorruptedCopyReadsCleanly) {
    // The fixed seed makes the same damage on each run, so a failure can be repeated. All formats
    // draw from one sequence, so inserting a format shifts the damage for those after it.
    std::mt19937 random(1234);
    for (const Format& f : Formats()) {
        ReaderRun run;
        run.settings.m_son83 = 1;
        ASSERT_EQ(run.ReadBytes(f.file, f.reader), ReadResult::GoOn) << f.name;
        // The point count of the undamaged file is the upper bound for each cut below.
        const std::size_t whole = run.points.size();
        ASSERT_GT(whole, 0u) << f.name;

        // Starts at 0, the empty file, and stops one byte short of the whole. One run serves all
        // cuts, so the comparison relies on ReadBytes starting its points afresh.
        for (std::size_t cut = 0; cut < f.file.size(); ++cut) {
            const ReadResult r = run.ReadBytes(
                Bytes(f.file.begin(), f.file.begin() + static_cast<long>(cut)), f.reader);
            EXPECT_TRUE(r == ReadResult::GoOn || r == ReadResult::EndFileLoop)
                << f.name << " cut " << cut;
            EXPECT_LE(run.points.size(), whole) << f.name << " cut " << cut;
        }
        for (int round = 0; round < 200; ++round) {
            // Copying afresh keeps damage from piling up over the rounds. At most four bytes
            // differ, since positions may repeat.
            Bytes bad = f.file;
            for (int k = 0; k < 4; ++k) bad[random() % bad.size()] = static_cast<uint8_t>(random());
            run.prompts = platform::ScriptedPrompts();
            run.ReadBytes(bad, f.reader); // may refuse the file; must not crash
        }
    }
}

} // namespace
