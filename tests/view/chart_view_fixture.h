// A chart view test set-up: a temporary profile and data folder, scripted services, a main
// frame, and the application object pointed at them.
#pragma once

#include "app/kelvor_app.h"
#include "app/main_frame.h"
#include "platform/folders.h"
#include "support/temp_dir.h"
#include "view/kelvor_view.h"

#include <QDir>
#include <gtest/gtest.h>
#include <memory>

class ChartViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("data")));
        m_services =
            std::make_unique<ScriptedViewServices>(m_dir.file(QStringLiteral("profile.ini")));
        CKelvorPCApp& app = theApp();
        app.m_dataFolder = DataFolder();
        app.m_pMainWnd = &m_frame;
        app.m_chartDoc = nullptr;
        CWaypoints& wp = app.m_waypoints;
        wp.m_gotoRequest = 0;
        wp.m_gotoKeepIndex = 0;
        wp.m_gotoName.clear();
        wp.m_positions.RemoveAll();
        wp.m_lines.clear();
        platform::SetDataFolder(DataFolder()); // the waypoint store lives there
    }

    void TearDown() override {
        CKelvorPCApp& app = theApp();
        app.m_pMainWnd = nullptr;
        app.m_chartDoc = nullptr;
        app.m_dataFolder.clear();
        platform::SetDataFolder(QString());
    }

    QString DataFolder() const { return m_dir.file(QStringLiteral("data")) + QLatin1Char('/'); }
    platform::Profile& Profile() { return m_services->m_profile; }
    void WriteSetting(const char* key, int value) {
        Profile().WriteProfileInt(platform::kProgramSection, key, value);
    }
    int ReadSetting(const char* key) {
        return Profile().GetProfileInt(platform::kProgramSection, key, -12345);
    }
    std::unique_ptr<CKelvorPCView> MakeView() {
        return std::make_unique<CKelvorPCView>(*m_services);
    }

    testsupport::TempDir m_dir;
    CMainFrame m_frame;
    std::unique_ptr<ScriptedViewServices> m_services;
};
