// A chart view test set-up: a temporary profile and data folder, scripted services, a main
// frame stand-in, and a fresh view context pointed at them.
#pragma once

#include "platform/folders.h"
#include "support/temp_dir.h"
#include "view/kelvor_view.h"
#include "view/view_commands.h"
#include "view/view_context.h"

#include <QDir>
#include <gtest/gtest.h>
#include <memory>

//! Records what the view asks of the main frame.
class TestFrame : public FrameLink {
public:
    CKelvorPCView* m_chartView = nullptr;
    bool m_editToolbarShown = false;

    CKelvorPCView* ChartView() const override { return m_chartView; }
    void SetChartView(CKelvorPCView* view) override { m_chartView = view; }
    void ShowEditToolbar(bool show) override { m_editToolbarShown = show; }

    int m_closeRequests = 0;
    bool m_fullScreen = false;
    int m_largeIcons = -1; //!< last large-icons choice, -1 none yet
    void QueueCloseMainWindow() override { ++m_closeRequests; }
    bool SetFullScreen(bool on) override {
        m_fullScreen = on;
        return true;
    }
    void SetLargeToolbarIcons(bool large) override { m_largeIcons = large ? 1 : 0; }
};

class ChartViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("data")));
        m_services =
            std::make_unique<ScriptedViewServices>(m_dir.file(QStringLiteral("profile.ini")));
        m_context = std::make_unique<ViewContext>();
        m_context->m_dataFolder = DataFolder();
        m_context->m_frame = &m_frame;
        platform::SetDataFolder(DataFolder()); // the waypoint store lives there
        platform::SetCacheFolder(CacheFolder());
    }

    void TearDown() override {
        platform::SetDataFolder(QString());
        platform::SetCacheFolder(QString());
    }

    QString DataFolder() const { return m_dir.file(QStringLiteral("data")) + QLatin1Char('/'); }
    //! The program's working files (launch.kml) go here, apart from the data folder.
    QString CacheFolder() const { return m_dir.file(QStringLiteral("cache")) + QLatin1Char('/'); }
    ViewContext& Context() { return *m_context; }
    platform::Profile& Profile() { return m_services->m_profile; }
    void WriteSetting(const char* key, int value) {
        Profile().WriteProfileInt(platform::kProgramSection, key, value);
    }
    int ReadSetting(const char* key) {
        return Profile().GetProfileInt(platform::kProgramSection, key, -12345);
    }
    std::unique_ptr<CKelvorPCView> MakeView() {
        return std::make_unique<CKelvorPCView>(*m_services, *m_context);
    }

    testsupport::TempDir m_dir;
    TestFrame m_frame;
    std::unique_ptr<ScriptedViewServices> m_services;
    std::unique_ptr<ViewContext> m_context;
};

//! Runs a command's handler as its row binds it, whatever the row's update rule says in the
//! test's state: the handler's own refusals and writes are what such a test reads back.
inline bool RunCommandHandler(CKelvorPCView& view, int id) {
    const viewcmd::Command* row = viewcmd::Find(id);
    if (!row || !row->handler) return false;
    (view.*row->handler)();
    return true;
}
