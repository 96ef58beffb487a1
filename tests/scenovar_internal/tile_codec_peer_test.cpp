// The tile payload against an independent LZO: Python's lzo module decompresses our payload and
// unpacks it with its own byte-run decoder, and a record packed and compressed in Python
// decodes with ours. Skipped when python3-lzo is not installed.
#include "scenovar/data/tile_codec.h"

#include "support/byte_helpers.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

using namespace scenovar;
using namespace testsupport;

namespace {

QString Python() {
    return QFile::exists("/usr/bin/python3") ? QString("/usr/bin/python3") : QString("python3");
}

//! Runs the script with the arguments; its exit code, -1 when it could not run.
int RunPython(const QString& script, const QStringList& args, QString* err = nullptr) {
    QProcess p;
    p.start(Python(), QStringList{"-c", script} + args);
    if (!p.waitForFinished(60000)) return -1;
    if (err) *err = QString::fromUtf8(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

const char* kUnpack = R"(
import sys, lzo
data = open(sys.argv[1], 'rb').read()
packed = lzo.decompress(data, False, 67638)
out = bytearray()
i = 0
while i < len(packed):
    c = packed[i]
    if c >= 128:
        c -= 256
    i += 1
    if c > 0:
        out += packed[i:i + c]
        i += c
    else:
        out += bytes([packed[i]]) * (-c)
        i += 1
open(sys.argv[2], 'wb').write(out)
)";

// A plainer packer than ours: runs of 3 and more, literals of up to 100 bytes.
const char* kPack = R"(
import sys, lzo
rec = open(sys.argv[1], 'rb').read()
out = bytearray()
lit = bytearray()
i = 0
def flush():
    global lit
    if lit:
        out.append(len(lit)); out.extend(lit); lit = bytearray()
while i < len(rec):
    j = i
    while j < len(rec) and j - i < 120 and rec[j] == rec[i]:
        j += 1
    if j - i >= 3:
        flush(); out.append(256 - (j - i)); out.append(rec[i]); i = j
    else:
        lit.append(rec[i]); i += 1
        if len(lit) == 100:
            flush()
flush()
open(sys.argv[2], 'wb').write(lzo.compress(bytes(out), 1, False))
)";

Bytes SampleRecord() {
    Bytes r(kTileRecordBytes, 0);
    const uint8_t palette[] = {150, 239, 241, 1, 255, 128, 7, 0, 10, 20, 30, 0};
    std::copy(std::begin(palette), std::end(palette), r.begin() + kTileRecordPaletteOffset);
    for (int i = 0; i < 65536; ++i)
        r[kTileRecordCellsOffset + i] = static_cast<uint8_t>((i / 300 + (i % 256) / 90) % 3);
    return r;
}

TEST(TileCodecPeer, PythonLzoReadsOurPayloadAndWritesOneWeRead) {
    if (RunPython("import lzo", {}) != 0) GTEST_SKIP() << "python3-lzo is not installed";
    TempDir dir;
    const Bytes record = SampleRecord();
    Bytes payload;
    ASSERT_TRUE(EncodeTilePayload(record.data(), record.size(), &payload));
    WriteBytes(dir.file("ours.lzo"), payload);
    QString err;
    ASSERT_EQ(RunPython(kUnpack, {dir.file("ours.lzo"), dir.file("ours.rec")}, &err), 0)
        << err.toStdString();
    EXPECT_EQ(FileBytes(dir.file("ours.rec")), record);

    WriteBytes(dir.file("theirs.rec"), record);
    ASSERT_EQ(RunPython(kPack, {dir.file("theirs.rec"), dir.file("theirs.lzo")}, &err), 0)
        << err.toStdString();
    const Bytes theirs = FileBytes(dir.file("theirs.lzo"));
    Bytes back(kTileRecordBytes + kTileRecordExtraBytes);
    back.resize(DecompressTile(theirs.data(), theirs.size(), back.data(), back.size()));
    EXPECT_EQ(back, record);
}

} // namespace
