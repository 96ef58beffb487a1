// Commands that read a file again never end the program over what the file holds: the active
// FV file index damaged or gone under Redraw, Re-center and the FV File Index Manager's close,
// and anything a handler lets escape, told by the dispatcher with the command's name.
#include "app/chart_index.h"
#include "chart_view_fixture.h"
#include "platform/archive.h"
#include "view/view_dialogs.h"

#include <QFile>
#include <stdexcept>

namespace {

//! The FV File Index Manager closed at once.
class ReaderErrorDialogs : public ViewDialogs {
public:
    bool AskDataType(int*, int*) override { return true; }
    bool AskTide(CTideCorr&) override { return true; }
    bool ConfirmStartTime(CAbsTime&) override { return false; }
    import::ShpColumnChooser* ColumnChooser() override { return nullptr; }
    void ManageScanIndex(CSideScan&, bool) override { ++m_managerRuns; }
    int m_managerRuns = 0;
};

class ReaderErrorsTest : public ChartViewTest {
protected:
    void SetUp() override {
        ChartViewTest::SetUp();
        WriteSetting("InternalMapSizeCBox", 0);
        m_view = MakeView();
        m_services->SetDialogs(&m_dialogs);
        m_view->OnSize(0, 400, 300);
        m_view->m_originValid = 1;
        m_view->m_origin.lat = 60.0;
        m_view->m_origin.lon = 25.0;
        m_view->m_currentPos = m_view->m_origin;
        m_view->m_freeMemoryHook = [] { return uint64_t{1} << 34; };
    }
    void TearDown() override {
        m_view->m_sideScan.StopDrawingThread();
        m_view.reset();
        ChartViewTest::TearDown();
    }
    QStringList MessagesSince(std::size_t from) {
        QStringList texts;
        const auto& shown = m_services->m_prompts.Messages();
        for (std::size_t i = from; i < shown.size(); ++i) texts << shown[i].text;
        return texts;
    }
    //! Makes `path` the active FV file index of a mosaic that is ready to draw.
    void ActivateIndex(const QString& path) {
        ASSERT_TRUE(m_view->PrepareMosaicCanvas());
        CSideScan& ss = m_view->m_sideScan;
        ss.m_scanIndexActive = 1;
        CDataBase& index = ss.ScanIndex();
        const auto lock = index.LockActive();
        index.m_activePath = path;
    }

    ReaderErrorDialogs m_dialogs;
    std::unique_ptr<CKelvorPCView> m_view;
};

} // namespace

// Redraw Active FV FileIndex, Re-center and the manager's close over an FV file index that was
// cut short or removed: each names the index with why, once until the next Redraw, and the
// view goes on (the commands run again).
TEST_F(ReaderErrorsTest, RedrawRecentreAndTheManagersCloseNameAnFvIndexThatCannotBeRead) {
    const QString path = m_dir.file(QStringLiteral("data/survey.fvi"));
    m_services->SetTimerSink([this](int id) { m_view->OnTimer(id); });
    for (const char* content : {"\x01\x00\x00\x00\x05\x00\x00", ""}) {
        SCOPED_TRACE(content[0] ? "cut short" : "gone");
        QFile::remove(path);
        if (content[0]) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(content, 7);
        }
        ActivateIndex(path);
        const std::size_t from = m_services->m_prompts.Messages().size();
        EXPECT_TRUE(m_view->OnCommand(2019)); // Redraw Active FV FileIndex
        QStringList said = MessagesSince(from);
        ASSERT_EQ(said.size(), 1);
        EXPECT_TRUE(said[0].contains(path)) << said[0].toStdString();
        EXPECT_TRUE(said[0].contains(QLatin1String(content[0] ? "cut short" : "does not exist")))
            << said[0].toStdString();
        EXPECT_FALSE(said[0].contains(QLatin1String("failed"))); // caught where it is read

        // The chart is repainted by the Flankview timer after a redraw: with no run, once.
        EXPECT_EQ(m_services->m_timers.count(7), 1u);
        ASSERT_TRUE(m_services->FireTimer(7));
        EXPECT_EQ(m_services->m_timers.count(7), 0u);

        EXPECT_TRUE(m_view->OnCommand(620)); // Re-center: read again, not told again
        EXPECT_EQ(m_services->m_timers.count(7), 1u);
        EXPECT_TRUE(m_view->OnCommand(620));
        EXPECT_EQ(MessagesSince(from).size(), 1);
        EXPECT_EQ(m_view->m_recentreBusy, 0);

        EXPECT_TRUE(m_view->OnCommand(568)); // the manager closed: a redraw, told again
        EXPECT_EQ(m_dialogs.m_managerRuns > 0, true);
        said = MessagesSince(from);
        ASSERT_EQ(said.size(), 2);
        EXPECT_EQ(said[1], said[0]);
    }
    m_services->SetTimerSink({});
}

// What escapes a command's handler is caught by the dispatcher, which names the command and
// why it failed; the documents and the view stay usable.
TEST_F(ReaderErrorsTest, TheDispatcherNamesACommandWhoseHandlerThrew) {
    CSideScan& ss = m_view->m_sideScan;
    const struct {
        const char* what;
        std::function<void()> toss;
        const char* reason;
    } cases[] = {
        {"a file cut short",
         [] { throw CArchiveException(CArchiveException::endOfFile, "short"); },
         "a file it read is incomplete"},
        {"a damaged file",
         [] { throw CArchiveException(CArchiveException::badFormat, "bad"); },
         "a file it read is damaged or has another format"},
        {"another error", [] { throw std::runtime_error("the disk went away"); },
         "the disk went away"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ss.m_selectHook = [&](CMosaicRows&, int, CKvrData&, int) -> bool {
            c.toss();
            return true;
        };
        const std::size_t from = m_services->m_prompts.Messages().size();
        EXPECT_TRUE(m_view->OnCommand(570)); // Load Flankview Data
        const QStringList said = MessagesSince(from);
        ASSERT_EQ(said.size(), 1);
        EXPECT_EQ(said[0], QStringLiteral("The command \"Load Flankview Data\" failed: %1")
                               .arg(QLatin1String(c.reason)));
        EXPECT_EQ(ss.m_mosaicShown, 0); // nothing of the load happened
    }
    // The next command runs as ever.
    ss.m_selectHook = [](CMosaicRows&, int, CKvrData&, int) { return true; };
    EXPECT_TRUE(m_view->OnCommand(570));
    EXPECT_EQ(ss.m_mosaicShown, 1);
}
