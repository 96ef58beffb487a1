// Every question before a file is replaced, made anew or loses what it holds, answered as Enter
// answers it: the file stays byte for byte as it was. The questions of the sonar lab (recreate
// the PV channel, remove the saved depths, write over a channel changed on disk) and of
// Import/Convert (replace a chart data file); the export writers' questions are tried by the
// export tests, each over its own writer.
#include "sonar/sonar_lab.h"

#include "platform/clock.h"
#include "platform/disk_stamp.h"
#include "platform/profile.h"
#include "platform/prompts.h"

#include "acquire/convert_harness.h"
#include "byte_writers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace {

using synthetic::Bytes;
using synthetic::SonPing;

class KeepingQuestions : public ::testing::Test {
protected:
    QTemporaryDir dir;
    platform::Profile profile{dir.filePath(QStringLiteral("p.ini"))};
    platform::ManualClock clock;
    platform::ScriptedPrompts prompts;

    void SetUp() override {
        // Every box is answered with its default button, as Enter answers it.
        prompts.SetWhileShown([this](const platform::ScriptedPrompts::Shown& shown) {
            prompts.QueueAnswer(platform::DefaultAnswer(shown.type));
        });
    }

    QString Path(const QString& name) const { return dir.filePath(name); }
    void Write(const QString& name, const Bytes& bytes) {
        QFile f(Path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    }
    static QByteArray Read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static std::vector<SonPing> Pings(int n, int samples, uint8_t level, bool savedDepths) {
        std::vector<SonPing> v;
        for (int i = 0; i < n; ++i) {
            SonPing p;
            p.timeMs = 1000 + 100 * i;
            p.depthDm = 20 + i;
            p.frequency = 455000;
            p.samples.assign(size_t(samples), uint8_t(level + i));
            if (savedDepths) synthetic::PutTrailer(p.samples, 3.5f + i);
            v.push_back(p);
        }
        return v;
    }
    std::unique_ptr<CSonarLab> Open(const QString& name) {
        auto lab = std::make_unique<CSonarLab>(&profile, &clock);
        lab->m_prompts = &prompts;
        lab->m_openSonarDocument = [](const QString&) {};
        EXPECT_TRUE(lab->OpenSonarFile(Path(name), false));
        return lab;
    }

    QStringList m_asked; //!< the texts of the boxes shown while a row's command ran
};

TEST_F(KeepingQuestions, EnterKeepsTheFileTheQuestionIsAbout) {
    struct Row {
        QString question; //!< the question's text, or a part of it
        //! Makes the files, returns the one asked about; `act` then runs the command.
        std::function<QString(std::function<void()>* act)> prepare;
    };
    const Row rows[] = {
        {QStringLiteral("The PV channel already exists, recreate it?"),
         [&](std::function<void()>* act) {
             Write(QStringLiteral("B002.SON"), synthetic::SonFile(synthetic::kSon67, Pings(6, 40, 10, false)));
             Write(QStringLiteral("B003.SON"), synthetic::SonFile(synthetic::kSon67, Pings(6, 40, 90, false)));
             Write(QStringLiteral("B001.SON"), synthetic::SonFile(synthetic::kSon67, Pings(5, 30, 50, false)));
             Write(QStringLiteral("B00PV.SON"), synthetic::SonFile(synthetic::kSon67, Pings(2, 20, 7, false)));
             auto lab = std::shared_ptr<CSonarLab>(Open(QStringLiteral("B001.SON")));
             *act = [lab] { lab->CreatePVFromFV(); };
             return Path(QStringLiteral("B00PV.SON"));
         }},
        {QStringLiteral("Remove the saved depths of every ping from the file"),
         [&](std::function<void()>* act) {
             Write(QStringLiteral("B001.SON"), synthetic::SonFile(synthetic::kSon67, Pings(6, 50, 10, true)));
             auto lab = std::shared_ptr<CSonarLab>(Open(QStringLiteral("B001.SON")));
             *act = [lab] { lab->RemoveUpdatedDepth(); };
             return Path(QStringLiteral("B001.SON"));
         }},
        {sonarlab::ChangedChannelQuestion(Path(QStringLiteral("B001.SON"))),
         [&](std::function<void()>* act) {
             Write(QStringLiteral("B001.SON"), synthetic::SonFile(synthetic::kSon67, Pings(6, 50, 10, true)));
             auto lab = std::shared_ptr<CSonarLab>(Open(QStringLiteral("B001.SON")));
             lab->m_pings[1].aux1 = 8.0;
             lab->m_edited = 1;
             // Another program writes the channel meanwhile: the same pings with other echoes, so
             // that the depths could still be written into it and the question is asked.
             Write(QStringLiteral("B001.SON"), synthetic::SonFile(synthetic::kSon67, Pings(6, 50, 40, true)));
             *act = [lab] { lab->Save(); };
             return Path(QStringLiteral("B001.SON"));
         }},
        {QStringLiteral("already exists.\nDo you want to replace it?"),
         [&](std::function<void()>* act) {
             auto harness = std::make_shared<converttest::Harness>();
             harness->prompts.SetWhileShown([h = harness.get()](const platform::ScriptedPrompts::Shown& shown) {
                 h->prompts.QueueAnswer(platform::DefaultAnswer(shown.type));
             });
             const QString gpx = harness->File(QStringLiteral("track.gpx"));
             QFile file(gpx);
             EXPECT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("<gpx>\n<trk><trkseg>\n"
                        "<trkpt lat=\"57.1\" lon=\"11.1\"></trkpt>\n"
                        "<trkpt lat=\"57.2\" lon=\"11.2\"></trkpt>\n"
                        "</trkseg></trk>\n</gpx>\n");
             file.close();
             harness->Run({gpx}, 7);
             const QString out = harness->File(QStringLiteral("track.mvd"));
             EXPECT_TRUE(QFileInfo::exists(out));
             // The chart made then is edited: one more point, as an editor would save it.
             QFile chart(out);
             EXPECT_TRUE(chart.open(QIODevice::Append));
             chart.write("edited");
             chart.close();
             *act = [harness, gpx, this] {
                 const std::size_t from = harness->prompts.Messages().size();
                 harness->Run({gpx}, 7);
                 for (std::size_t i = from; i < harness->prompts.Messages().size(); ++i)
                     m_asked << harness->prompts.Messages()[i].text;
             };
             return out;
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.question.toStdString());
        for (const QString& f : QDir(dir.path()).entryList(QDir::Files)) QFile::remove(Path(f));
        m_asked.clear();
        std::function<void()> act;
        const QString file = row.prepare(&act);
        const QByteArray before = Read(file);
        ASSERT_FALSE(before.isEmpty());
        const std::size_t from = prompts.Messages().size();
        act();
        for (std::size_t i = from; i < prompts.Messages().size(); ++i)
            m_asked << prompts.Messages()[i].text;
        bool asked = false;
        for (const QString& text : m_asked) asked = asked || text.contains(row.question);
        EXPECT_TRUE(asked) << m_asked.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(Read(file), before);
    }
}

} // namespace
