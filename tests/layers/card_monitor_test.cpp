// The card and recordings monitors over fake removable volumes (temporary folders): what the
// main frame is told when volumes come and go, which volume is the card, and the recordings
// list's files.
#include "layers/card_monitor.h"
#include "layers/chart_layer.h"
#include "layers/record_list.h"

#include "app/registered_messages.h"
#include "support/message_recorder.h"
#include "support/temp_dir.h"
#include "tests/layers/fake_scenovar.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using testsupport::FakeScenovar;
using testsupport::Message;
using testsupport::MessageRecorder;
using testsupport::ProcessEventsUntil;

namespace {

// Plugging in or removing a volume is just an assignment to `roots`, which the next poll reads.
// The folders stay on disk throughout, so the list alone decides what counts as attached.
class FakeVolumes : public cardwatch::VolumeSource {
public:
    QStringList roots;
    QStringList RemovableRoots() const override { return roots; }
};

// Creates the parent folders first, because opening a QFile for writing does not make them. A
// failed ASSERT leaves only this helper; the calling test runs on.
void CardMonitorTouch(const QString& path) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// The main frame's part: notifications go back to the monitor, on/off codes are recorded.
class Frame : public MessageRecorder {
public:
    // Collects from the start of the test and not from the last step, so expected lists grow: {3},
    // then {3, 2}, then {3, 2, 3}.
    std::vector<intptr_t> OnOff(int message) const {
        std::vector<intptr_t> codes;
        for (const Message& m : received)
            if (m.message == message) codes.push_back(m.wParam);
        return codes;
    }
};

class MonitorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_volumes = std::make_shared<FakeVolumes>();
        m_card = m_dir.file("card");
        m_other = m_dir.file("other");
        // Only `card` gets the marker file. `other` stays an empty folder, a volume without a
        // card, until a test puts a marker there.
        CardMonitorTouch(m_card + "/Brevantix/mvgrddef.bin");
        ASSERT_TRUE(QDir().mkpath(m_other));
    }
    //! One poll step, then every notification handled by `handle`.
    void Step(CShellWatch& watch, const std::function<void(intptr_t, intptr_t)>& handle,
              int notice) {
        // Messages of earlier steps lie before this index and are not handed over a second time.
        const size_t before = m_frame.received.size();
        watch.Poll();
        QCoreApplication::processEvents();
        for (size_t i = before; i < m_frame.received.size(); ++i) {
            // A copy, and the size is read again on each turn: handling a notification can lead to
            // further messages in `received`, and a growing vector would leave a reference
            // dangling.
            const Message m = m_frame.received[i];
            if (m.message == notice) handle(m.wParam, m.lParam);
        }
        // A second round delivers what the handler itself posted, so the caller can compare the
        // on/off codes right after the step.
        QCoreApplication::processEvents();
    }

    testsupport::TempDir m_dir;
    std::shared_ptr<FakeVolumes> m_volumes;
    Frame m_frame;
    QString m_card, m_other;
};

TEST_F(MonitorTest, ACardComingAndGoingIsTheRegionalSource) {
    FakeScenovar fake;
    FakeScenovar::Active() = &fake;
    {
        // The inner scope ends the layer's life while the fake is still the active one; the
        // pointer is cleared only after it.
        CChartLayer layer(FakeScenovar::Api());
        layer.m_windowWidth = layer.m_windowHeight = 64;
        CCardMonitor& monitor = layer.m_cardMonitor;
        // A watch needs both a volume source and a window to notify. Each is left out once and
        // gives kWatchFailed before the complete call returns 0.
        monitor.m_volumes = nullptr;
        EXPECT_EQ(monitor.StartWatch(&m_frame, UWM_KVR_SDMONITOR), cardwatch::kWatchFailed);
        monitor.m_volumes = m_volumes;
        EXPECT_EQ(monitor.StartWatch(nullptr, UWM_KVR_SDMONITOR), cardwatch::kWatchFailed);
        ASSERT_EQ(monitor.StartWatch(&m_frame, UWM_KVR_SDMONITOR), 0);
        // The card's setup makes it the own type once the scene exists.
        QFile setup(m_card + "/Brevantix/setup.bin");
        ASSERT_TRUE(setup.open(QIODevice::WriteOnly));
        // Type word 7, low byte first, then "mv" at bytes 8 and 9. The length of 24 must be given,
        // since the data has zeros in it and would otherwise end after the first byte.
        setup.write(QByteArray("\x07\0\0\0\0\0\0\0mv\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 24));
        setup.close();
        CKvrData at;
        ASSERT_TRUE(layer.EnsureScene(at));
        const auto relay = [&](intptr_t w, intptr_t l) { monitor.OnShellNotify(w, l); };
        // The main frame's dispatch of the on/off codes to the layer.
        size_t handled = 0;
        // `handled` lives outside the lambda and keeps its value between steps, so each code
        // reaches the layer once although `received` is never emptied.
        const auto frameActs = [&] {
            for (; handled < m_frame.received.size(); ++handled) {
                const Message m = m_frame.received[handled];
                if (m.message != UWM_KVR_SDMONITOR_ONOFF) continue;
                if (m.wParam == 3) layer.OnCardChanged();
                if (m.wParam == 2) layer.RemoveCardSource();
            }
        };

        const QString folder = m_card + "/Brevantix";
        // The rows build on each other: each one replaces the whole list of roots, and what the
        // monitor learnt in the row before still counts.
        const struct {
            QStringList roots;
            std::vector<intptr_t> codes; // every on/off code so far
        } steps[] = {
            {{m_other}, {}},                            // a volume without a card
            {{m_other, m_card}, {3}},                   // the card
            {{m_card}, {3}},                            // another volume's removal
            {{}, {3, 2}},                               // the card's removal
            {{m_card}, {3, 2, 3}},                      // back again
            {{m_card, m_dir.file("card2")}, {3, 2, 3}}, // a second card while one is known
        };
        // The second folder is a full card with its own marker. The last row therefore shows that
        // it is passed over because a card is already known, not because it lacks the marker.
        CardMonitorTouch(m_dir.file("card2/Brevantix/mvgrddef.bin"));
        for (const auto& s : steps) {
            m_volumes->roots = s.roots;
            Step(monitor, relay, UWM_KVR_SDMONITOR);
            frameActs();
            const std::string where = s.roots.join(",").toStdString();
            EXPECT_EQ(m_frame.OnOff(UWM_KVR_SDMONITOR_ONOFF), s.codes) << where;
            // The newest code tells the state: {3, 2, 3} ends with a card present, {3, 2} without
            // one. The empty list is tested first because back() needs an element.
            const bool inserted = !s.codes.empty() && s.codes.back() == 3;
            EXPECT_EQ(layer.HasRegionalData(), inserted) << where;
            EXPECT_EQ(monitor.m_cardPath, inserted ? folder : QString()) << where;
        }
        EXPECT_EQ(fake.added.back(), folder.toStdString());
        EXPECT_EQ(fake.removed.back(), chartlayer::kRemoveRegional);
        monitor.StopWatch();
        EXPECT_EQ(monitor.m_notifyId, 0u);
        layer.DestroyScene();
    }
    FakeScenovar::Active() = nullptr;
}

TEST_F(MonitorTest, FindCardTakesTheFirstVolumeWithTheMarker) {
    CCardMonitor monitor;
    monitor.m_volumes = m_volumes;
    // With no roots at all the search gives 0.
    EXPECT_EQ(monitor.FindCard(), 0);
    CardMonitorTouch(m_other + "/Brevantix/mvgrddef.bin");
    // `none` does not exist, and both folders after it now hold the marker, so the order of the
    // roots alone makes `other` the result.
    m_volumes->roots = {m_dir.file("none"), m_other, m_card};
    EXPECT_EQ(monitor.FindCard(), 1);
    EXPECT_EQ(monitor.m_cardPath, m_other + "/Brevantix");
    EXPECT_EQ(monitor.m_cardFound, 1);
}

// Covers which folders and extensions count, and that a card's recordings take the place of those
// from a plain volume instead of joining them.
TEST_F(MonitorTest, RecordingsAreListedByTheFoldersTheScanFound) {
    // A volume with "Rec" alone; a card with "RECORD" and "MVDATA"; a stick with "MVDATA"
    // but no marker.
    const QString rec = m_dir.file("rec"), stick = m_dir.file("stick");
    CardMonitorTouch(rec + "/Rec/A001.dat");
    CardMonitorTouch(rec + "/Rec/A002.DAT");
    CardMonitorTouch(rec + "/Rec/notes.txt");
    CardMonitorTouch(rec + "/Other/B.dat");
    CardMonitorTouch(m_card + "/RECORD/C.dat");
    CardMonitorTouch(m_card + "/MVDATA/live.mvu");
    // A file one level deeper, which must not turn up: the folders are listed without their
    // subfolders.
    CardMonitorTouch(m_card + "/MVDATA/sub/deep.mvu");
    CardMonitorTouch(stick + "/MVDATA/x.mvu");
    // Sorted, so the comparison does not depend on the order in which the file system returns the
    // entries.
    const auto names = [](const QStringList& files) {
        QStringList out;
        for (const QString& f : files) out.append(QFileInfo(f).fileName());
        out.sort();
        return out;
    };

    CRecordList list;
    list.m_volumes = m_volumes;
    ASSERT_EQ(list.StartWatch(&m_frame, UWM_KVR_SDMONITOR_REC), 0);
    const auto relay = [&](intptr_t w, intptr_t l) { list.OnShellNotify(w, l); };
    // In the third row the card replaces the files of `rec`, which is still attached. In the last
    // row the card is gone and the list is empty, although `rec` is still there.
    const struct {
        QStringList roots;
        std::vector<intptr_t> codes;
        QStringList files; // after a refresh
    } steps[] = {
        {{stick}, {}, {}},
        {{stick, rec}, {3}, {"A001.dat", "A002.DAT"}},
        {{stick, rec, m_card}, {3, 3}, {"C.dat", "live.mvu"}},
        {{stick, rec}, {3, 3, 2}, {}},
    };
    for (const auto& s : steps) {
        m_volumes->roots = s.roots;
        Step(list, relay, UWM_KVR_SDMONITOR_REC);
        EXPECT_EQ(m_frame.OnOff(UWM_KVR_SDMONITOR_REC_ONOFF), s.codes);
        // The step only passes on the codes; the file list is compared after this explicit
        // refresh.
        list.Refresh();
        EXPECT_EQ(names(list.m_files), s.files) << s.roots.join(",").toStdString();
    }
    // The marker-less stick gives 0 in spite of its "MVDATA" folder. The flags checked below
    // describe the card, the volume scanned last.
    EXPECT_EQ(list.Scan(stick), 0);
    EXPECT_EQ(list.Scan(m_card), 1);
    EXPECT_EQ(list.m_hasRec, 0);
    EXPECT_EQ(list.m_hasRecord, 1);
    EXPECT_EQ(list.m_hasDataFolder, 1);
}

} // namespace
