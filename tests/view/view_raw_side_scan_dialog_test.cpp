// "Raw Flankview" as the program reaches it: side-scan "Settings" (567), its "Settings" button,
// the dialog through the view's services; OK stores the settings and a new buffer size asks for
// a new ring; "FV File Index Manager" (568) runs the index manager over the mosaic's index.
#include "app/chart_index.h"
#include "app/qt_view_dialogs.h"
#include "chart_view_fixture.h"
#include "support/message_recorder.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

namespace {

class RawDialogTest : public ChartViewTest {
protected:
    void SetUp() override {
        ChartViewTest::SetUp();
        m_view = MakeView();
        m_view->ExchangeSettings(true);
        m_dialogs = std::make_unique<QtViewDialogs>(*m_services);
        m_services->SetDialogs(m_dialogs.get());
        m_view->AttachLiveLink(&m_frameWindow, nullptr);
    }
    void TearDown() override {
        m_dialogs.reset();
        m_view.reset();
        ChartViewTest::TearDown();
    }
    template <class W>
    static W* Child(QWidget& w, const char* name) {
        W* child = w.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    std::unique_ptr<CKelvorPCView> m_view;
    std::unique_ptr<QtViewDialogs> m_dialogs;
    testsupport::MessageRecorder m_frameWindow;
};

TEST_F(RawDialogTest, TheSideScanSettingsButtonOpensRawFlankviewAndOkStoresIt) {
    CRawSideScan& raw = m_view->m_sideScan.m_rawSideScan;
    raw.m_freeMemory = [] { return uint64_t{1} << 40; };
    raw.Reset();
    ASSERT_EQ(raw.m_bufferAllocated, 1);
    for (bool ok : {false, true}) {
        QStringList titles;
        m_services->m_dialogScript = [&](QDialog& d) {
            titles << d.windowTitle();
            if (d.windowTitle() == QStringLiteral("Flankview Settings")) {
                Child<QPushButton>(d, "RawSettings")->click();
                d.reject();
                return d.result();
            }
            Child<QCheckBox>(d, "RawWptSlantCorr")->setChecked(false);
            Child<QRadioButton>(d, "RawBufSizeM")->setChecked(true);
            if (ok)
                d.accept();
            else
                d.reject();
            return d.result();
        };
        m_view->OnCommand(567);
        EXPECT_EQ(titles, (QStringList{QStringLiteral("Flankview Settings"),
                                       QStringLiteral("Raw Flankview")}));
        EXPECT_EQ(raw.m_wptSlantCorr, ok ? 0 : 1);
        EXPECT_EQ(raw.m_bufferSize, ok ? 1 : 0);
        EXPECT_EQ(ReadSetting("RawWptSlantCorr"), ok ? 0 : -12345);
        EXPECT_EQ(ReadSetting("RawBufSize"), ok ? 1 : -12345);
        EXPECT_EQ(raw.m_bufferAllocated, ok ? 0 : 1); // the next reset makes the larger ring
    }
}

} // namespace

TEST_F(RawDialogTest, FvFileIndexManagerRunsTheIndexManagerOnTheMosaicsIndex) {
    // Plain, then with Ctrl while a scan index is active: the manager opens on the active index.
    for (bool ctrl : {false, true}) {
        CSideScan& ss = m_view->m_sideScan;
        ss.m_scanIndexActive = ctrl ? 1 : 0;
        if (ctrl) m_services->m_keysDown.insert(VK_CONTROL);
        QStringList titles;
        int openActive = -1;
        m_services->m_dialogScript = [&](QDialog& d) {
            titles << d.windowTitle();
            openActive = ss.ScanIndex().m_openActive;
            d.reject();
            return d.result();
        };
        m_view->OnCommand(568);
        EXPECT_EQ(titles, QStringList{QStringLiteral("FV File Index Manager")}) << ctrl;
        EXPECT_EQ(ss.ScanIndex().m_isChartIndex, 0);
        EXPECT_EQ(openActive, ctrl ? 1 : 0);
        EXPECT_EQ(ss.m_scanIndexExtended, ctrl ? 1 : 0);
    }
}
