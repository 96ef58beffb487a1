/*
 * Runs the view's import command on files written into the test's folder, with the file choice,
 * the keys and the dialogs answered by scripted services. The command finishes before it returns,
 * so every answer has to be queued beforehand. What it did is then read from the recorded status
 * texts, progress values and repaints, and from the .mvd file it leaves beside the source.
 */
#include "acquire/import_dialogs_dialog.h"
#include "acquire/set_data_type_dialog.h"
#include "app/chart_data_file.h"
#include "chart_view_fixture.h"
#include "platform/archive.h"
#include "platform/file_handle.h"
#include "synthetic_survey.h"

#include <QComboBox>
#include <QFile>
#include <QRadioButton>
#include <algorithm>

namespace {

class ViewImportConvertTest : public ChartViewTest {};

} // namespace

TEST_F(ViewImportConvertTest, CtrlRunsTheDataTypeModeThroughTheViewsServices) {
    auto view = MakeView();
    QtImportDialogs dialogs(*m_services);
    m_services->SetDialogs(&dialogs);
    const QString path = m_dir.file(QStringLiteral("line.txt"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("58.100000,12.100000,0\n58.200000,12.200000,0\n58.300000,12.100000,0\n");
    }
    // The 8 given with the path is the chosen file type, which the command is expected to store as
    // ImportFileType.
    m_services->m_prompts.QueueFiles({path}, 8);
    m_services->m_keysDown.insert(VK_CONTROL);
    int busyDuringDialog = -1;
    m_services->m_dialogScript = [&](QDialog& dialog) {
        auto* types = dynamic_cast<CSetDataTypeDlg*>(&dialog);
        // Any other dialog is turned away with 0, and the run count of 1 below shows that none
        // came up.
        if (!types) return 0;
        // Sampled while the dialog is open, since the flag is back at 0 once the command returns.
        // The initial -1 would remain if the script never got this far.
        busyDuringDialog = view->m_busyFlag.load();
        dialog.show();
        dialog.findChild<QRadioButton*>(QStringLiteral("dataType6"))->setChecked(true);
        dialog.findChild<QComboBox*>(QStringLiteral("lineStyle"))->setCurrentIndex(1);
        dialog.accept(); // OK takes the choice (the close box cancels)
        return dialog.result();
    };
    const int repaintsBefore = m_services->m_invalidateCount;

    view->OnImportConvert();

    EXPECT_EQ(m_services->m_dialogRuns, 1);
    EXPECT_EQ(busyDuringDialog, 1);
    EXPECT_EQ(view->m_busyFlag.load(), 0);
    EXPECT_GE(m_services->m_invalidateCount, repaintsBefore + 2);
    // Pane 4 says the import runs, then that it ended; the bar is emptied at the end.
    ASSERT_EQ(m_services->m_statusTexts.size(), 2u);
    EXPECT_EQ(m_services->m_statusTexts[0].first, 4);
    EXPECT_EQ(m_services->m_statusTexts[0].second, QStringLiteral("Importing data..."));
    EXPECT_EQ(m_services->m_statusTexts[1].first, 4);
    EXPECT_EQ(m_services->m_statusTexts[1].second, QStringLiteral("Import ended."));
    EXPECT_EQ(m_services->m_progress, (std::vector<int>{0, 100, 0}));
    EXPECT_EQ(ReadSetting("ImportFileType"), 8);

    platform::FileHandle file =
        platform::FileHandle::OpenForReading(m_dir.file(QStringLiteral("line.mvd")));
    ASSERT_TRUE(file.IsOpen());
    CArchive ar(file.Fd(), CArchive::load);
    CBvDataHeader header;
    CBvDataArray records;
    ASSERT_TRUE(header.SerializeWithRecords(ar, records));
    EXPECT_EQ(header.sourceCode, 18);
    EXPECT_EQ(header.dataKind, 2);
    // One record for each line of the text file. It is an assertion because the checks after it
    // index into the array.
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(records[0].quality, 1006);
    EXPECT_EQ(records[0].attr, 1);
}

TEST_F(ViewImportConvertTest, ALargeRecordingDrawsTheWindowAndMovesTheBarWhileItIsRead) {
    auto view = MakeView();
    synthetic::SurveyOptions survey;
    survey.size = 200.0;
    survey.count = 1000;
    survey.samples = 2000;
    survey.lowBeam = false;
    ASSERT_TRUE(synthetic::WriteRecording(m_dir.path(), QStringLiteral("R00001"), survey));
    m_services->m_prompts.QueueFiles({m_dir.file(QStringLiteral("R00001.DAT"))}, 1);
    // Building the view may already have pumped messages, so only the growth during the command
    // counts.
    const int pumpsBefore = m_services->m_pumpCount;

    view->OnImportConvert();

    EXPECT_GT(m_services->m_pumpCount, pumpsBefore);
    const std::vector<int>& progress = m_services->m_progress;
    // The three-line import above reports just 0, 100 and 0. A value strictly between shows that
    // the bar moved while the recording was being read.
    EXPECT_TRUE(std::any_of(progress.begin(), progress.end(), [](int p) { return p > 0 && p < 100; }));
    // The bar reaches its end, and is emptied once the command has ended.
    ASSERT_GE(progress.size(), 2u);
    EXPECT_EQ(progress[progress.size() - 2], 100);
    EXPECT_EQ(progress.back(), 0);
    EXPECT_EQ(view->m_busyFlag.load(), 0);
    EXPECT_TRUE(QFile::exists(m_dir.file(QStringLiteral("R00001.mvd"))));
}
