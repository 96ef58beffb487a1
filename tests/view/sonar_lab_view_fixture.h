// A sonar-lab view test set-up: channel files written ping by ping into the test folder, and
// windows (document and view) opened on them over scripted services.
#pragma once

#include "chart_view_fixture.h"
#include "sonar/sonar_lab_doc.h"
#include "view/sonar_lab_view.h"

#include "byte_writers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <vector>

class SonarLabViewTest : public ChartViewTest {
protected:
    //! One window: its services, document and view.
    struct Window {
        std::unique_ptr<ScriptedViewServices> services;
        std::unique_ptr<CKelvorPCSonarLabDoc> doc;
        std::unique_ptr<CKelvorPCSonarLabView> view;
    };

    //! Ping i: `samples` bytes with a strong echo band starting at `echoAt`, positioned on a
    //! track going north unless `positioned` is false.
    static synthetic::SonPing Ping(int i, int frequency = 455000, int samples = 400,
                                   bool positioned = true) {
        synthetic::SonPing p;
        p.timeMs = 100 * i;
        p.easting = positioned ? 1300000 : 0;
        p.northing = positioned ? 7800000 + 2 * i : 0;
        p.depthDm = 30 + i % 7;
        p.frequency = frequency;
        p.samples.assign(static_cast<size_t>(samples), 5);
        const int echoAt = 150 + 9 * (i % 11);
        for (int k = echoAt; k < echoAt + 40 && k < samples; ++k)
            p.samples[size_t(k)] = static_cast<uint8_t>(120 + (k * 7 + i * 13) % 120);
        for (int k = 20; k < 60; ++k) p.samples[size_t(k)] = 90; // a weaker layer above
        return p;
    }
    static std::vector<synthetic::SonPing> Pings(int n, int frequency = 455000) {
        std::vector<synthetic::SonPing> v;
        for (int i = 0; i < n; ++i) v.push_back(Ping(i, frequency));
        return v;
    }
    //! Writes a channel file at `name` below the test folder; its path.
    QString WriteChannel(const QString& name, const std::vector<synthetic::SonPing>& pings) {
        const QString path = m_dir.file(name);
        QDir().mkpath(QFileInfo(path).path());
        const synthetic::Bytes bytes = synthetic::SonFile(synthetic::kSon67, pings);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        return path;
    }
    static QByteArray ReadAll(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    //! A window on `path` with its own services (sharing the test's profile file), sized and
    //! through its first update; the frame area is `width` pings wide.
    //! A window whose ping area is `width` columns wide. Without a client width `cx` the client
    //! is as much wider as the painting leaves beside the pings (the mini map or the ruler).
    //! With `readable` false the document refuses the file, as it does one the lab cannot read;
    //! the window is made over it all the same, as for a file spoilt after the document opened.
    Window Open(const QString& path, int width = 120, int cx = -1, int cy = 300,
                bool readable = true) {
        Window w;
        w.services = std::make_unique<ScriptedViewServices>(m_dir.file("profile.ini"));
        w.services->m_clock.SetTick(++m_ticks * 7);
        w.doc = std::make_unique<CKelvorPCSonarLabDoc>();
        // A refusal's message is the document's, not the window's.
        w.doc->SetPrompts(readable ? &w.services->m_prompts : &m_refusals);
        EXPECT_EQ(w.doc->OnOpenDocument(path), readable);
        if (!readable) w.doc->SetPathName(path);
        w.view = std::make_unique<CKelvorPCSonarLabView>(*w.services, Context(), *w.doc);
        // Fired timers reach the view, as the widget routes them.
        w.services->SetTimerSink([v = w.view.get()](int id) { v->OnTimer(id); });
        w.view->OnSize(cx > 0 ? cx : width + 40, cy);
        w.view->OnInitialUpdate();
        if (w.view->m_lab.HasData()) {
            if (cx <= 0) w.view->OnSize(width + (w.view->m_lab.MiniMapShown() ? 200 : 40), cy);
            w.view->m_lab.SetAreaWidth(width);
        }
        return w;
    }
    //! The depth line of a lab.
    static std::vector<double> Depths(const CSonarLab& lab) {
        std::vector<double> d;
        for (const CKvrData& p : lab.m_pings) d.push_back(p.aux1);
        return d;
    }

    int m_ticks = 0;
    platform::ScriptedPrompts m_refusals;
};
