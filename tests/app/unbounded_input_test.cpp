// Input whose size is not known in advance (a named pipe), and paths outside Windows-1252.
#include "app/chart_document.h"
#include "app/chart_index.h"
#include "chart_test_files.h"
#include "platform/cp1252.h"
#include "platform/prompts.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace testfiles;

namespace {

using testsupport::CauseOf;

//! A named pipe fed with `bytes` by a thread of its own, which then closes its end.
class PipeFeed {
public:
    PipeFeed(const QString& path, Bytes bytes) : m_path(path.toStdString()) {
        EXPECT_EQ(::mkfifo(m_path.c_str(), 0600), 0);
        m_writer = std::thread([this, bytes = std::move(bytes)] {
            const int fd = ::open(m_path.c_str(), O_WRONLY);
            if (fd < 0) return;
            std::size_t done = 0;
            while (done < bytes.size()) {
                const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
                if (n <= 0) break; // the reader gave up
                done += static_cast<std::size_t>(n);
            }
            ::close(fd);
        });
    }
    ~PipeFeed() {
        // A reader that never opened the pipe would leave the writer waiting: open it once.
        const int fd = ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK);
        m_writer.join();
        if (fd >= 0) ::close(fd);
    }

private:
    std::string m_path;
    std::thread m_writer;
};

//! A chart data file header that announces `count` records, followed by `present` of them.
Bytes HugeCountMvd(int32_t count, int present) {
    CBvDataArray records = Soundings(present);
    CBvDataHeader h;
    h.recordType = 2;
    h.recordCount = count;
    Bytes b;
    CArchive ar(b, CArchive::store);
    EXPECT_TRUE(h.Serialize(ar));
    for (CBvData& r : records) r.SerializeRecord(ar, 2);
    ar.Close();
    return b;
}

} // namespace

TEST(UnboundedInput, AHugeCountFromAPipeFailsCleanlyAfterTheBytesSent) {
    testsupport::TempDir dir;
    ASSERT_TRUE(dir.isValid());
    platform::ScriptedPrompts prompts;

    // A document whose header claims 0x7FFFFFFF records of 64 bytes: the open fails as a damaged
    // file once the pipe ends, and the document keeps what it had.
    {
        const QString path = dir.file(QStringLiteral("chart.mvd"));
        PipeFeed feed(path, HugeCountMvd(0x7FFFFFFF, 3));
        CChartDocument doc;
        doc.SetPrompts(&prompts);
        EXPECT_FALSE(doc.OnOpenDocument(path));
        ASSERT_EQ(prompts.Messages().size(), 1u);
        EXPECT_EQ(prompts.Messages()[0].text,
                  "Failed to open document.\r\n" + path +
                      ": The file ends before its data does (cut short or damaged).");
        EXPECT_TRUE(doc.m_soundings.IsEmpty());
    }

    // An index that claims 0x7FFFFFFF files, and one that claims as many extents.
    const auto index = [](int32_t files, int32_t extents) {
        Bytes b;
        CArchive ar(b, CArchive::store);
        ar.WriteInt32(1);
        ar.WriteInt32(files);
        ar.WriteString(u"/a.mvd");
        ar.WriteInt32(extents);
        CKvrData box;
        box.Serialize(ar);
        ar.Close();
        return b;
    };
    int n = 0;
    for (const Bytes& bytes : {index(0x7FFFFFFF, 1), index(1, 0x7FFFFFFF)}) {
        SCOPED_TRACE(n);
        const QString path = dir.file(QStringLiteral("index%1.mvi").arg(n++));
        PipeFeed feed(path, bytes);
        CDataBase db;
        db.m_activePath = path;
        EXPECT_EQ(CauseOf([&] { db.ReadIndexFile(); }), CArchiveException::endOfFile);
        EXPECT_EQ(db.m_activeCount, 0);
        EXPECT_TRUE(db.m_activePaths.isEmpty());
    }
}

TEST(UnboundedInput, APathOutsideWindows1252SurvivesTheIndex) {
    testsupport::TempDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.file(QStringLiteral("Balaton_ő"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString chart = folder + QStringLiteral("/tó.mvd");
    WriteMvd(chart, Soundings(3));
    const QString plain = dir.file(QStringLiteral("Kärnten.mvd"));
    WriteMvd(plain, Soundings(2));

    const QString indexPath = dir.file(QStringLiteral("index.mvi"));
    CDataBase db;
    ASSERT_TRUE(db.AddFileToIndex(indexPath, chart));
    ASSERT_TRUE(db.AddFileToIndex(indexPath, plain));

    CDataBase reader;
    reader.m_editPath = indexPath;
    ASSERT_TRUE(reader.LoadIndex());
    ASSERT_EQ(reader.m_fileList, QStringList({chart, plain}));
    EXPECT_TRUE(QFileInfo::exists(reader.m_fileList[0]));
    CChartDocument doc;
    EXPECT_TRUE(doc.OnOpenDocument(reader.m_fileList[0]));
    EXPECT_EQ(doc.m_soundings.GetSize(), 3);

    // A path that fits Windows-1252 keeps the single-byte form: length byte, then the bytes.
    const Bytes bytes = FileBytes(indexPath);
    const QByteArray latin = platform::ToCp1252(plain);
    const QByteArray stored(reinterpret_cast<const char*>(bytes.data()),
                            static_cast<qsizetype>(bytes.size()));
    EXPECT_TRUE(stored.contains(char(latin.size()) + latin));
}
