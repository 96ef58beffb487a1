/*
 * Registers message names as Qt event types and follows messages from PostMessage and SendMessage
 * to a QObject that records them. Posted messages wait in Qt's queue until sendPostedEvents runs
 * on the receiver's thread, so the tests need no event loop; sent ones arrive before the call
 * returns. Names are registered process-wide, so tests that use the same name share its type.
 */
#include "platform/messages.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using platform::MessageEvent;

namespace {

struct Received {
    int message;
    intptr_t wParam;
    intptr_t lParam;
    bool onOwnThread;
};

class Receiver : public QObject {
public:
    std::vector<Received> received;

protected:
    bool event(QEvent* e) override {
        // Qt's own events lie below QEvent::User and go to the base class. Anything above is cast
        // to MessageEvent unchecked, so only platform messages may be sent to this object.
        if (e->type() < QEvent::User) return QObject::event(e);
        const auto* m = static_cast<MessageEvent*>(e);
        received.push_back(
            {m->Message(), m->WParam(), m->LParam(), QThread::currentThread() == thread()});
        return true;
    }
};

} // namespace

TEST(Messages, ANameIsRegisteredOnce) {
    const int gps = platform::RegisterWindowMessage("UWM_KVR_GPSDATA");
    const int depth = platform::RegisterWindowMessage("UWM_KVR_VERTDATA");
    EXPECT_GE(gps, QEvent::User);
    EXPECT_LE(gps, QEvent::MaxUser);
    EXPECT_NE(gps, depth);
    EXPECT_EQ(platform::RegisterWindowMessage("UWM_KVR_GPSDATA"), gps);
    // An empty or null name gets 0, which lies outside the range of user events.
    EXPECT_EQ(platform::RegisterWindowMessage(""), 0);
    EXPECT_EQ(platform::RegisterWindowMessage(nullptr), 0);

    // Many modules register the same name at once: all get one type.
    std::vector<int> types(8);
    std::vector<std::thread> threads;
    // Each thread writes its own element and the vector is not resized meanwhile, so no lock is
    // needed; the joins come before the values are read.
    for (int& type : types)
        threads.emplace_back(
            [&type] { type = platform::RegisterWindowMessage("UWM_KVR_TEMPDATA"); });
    for (std::thread& t : threads) t.join();
    for (int type : types) EXPECT_EQ(type, types[0]);
}

TEST(Messages, PostedFromAWorkerArriveInOrderOnTheTargetsThread) {
    const int gps = platform::RegisterWindowMessage("UWM_KVR_GPSDATA");
    const int heading = platform::RegisterWindowMessage("UWM_KVR_HEADDATA");
    Receiver receiver;
    std::thread worker([&] {
        EXPECT_TRUE(platform::PostMessage(&receiver, gps));
        EXPECT_TRUE(platform::PostMessage(&receiver, heading, 1, 27050));
        // A negative value and one that needs more than 32 bits show that both parameters keep
        // their full width and sign.
        EXPECT_TRUE(platform::PostMessage(&receiver, gps, -1, intptr_t{1} << 40));
    });
    // The join makes sure that all three messages are queued before the checks below.
    worker.join();
    EXPECT_TRUE(receiver.received.empty()); // nothing arrives before the queue is processed
    QCoreApplication::sendPostedEvents(&receiver);

    ASSERT_EQ(receiver.received.size(), 3u);
    EXPECT_EQ(receiver.received[0].message, gps);
    EXPECT_EQ(receiver.received[1].message, heading);
    EXPECT_EQ(receiver.received[1].wParam, 1);
    EXPECT_EQ(receiver.received[1].lParam, 27050);
    EXPECT_EQ(receiver.received[2].wParam, -1);
    EXPECT_EQ(receiver.received[2].lParam, intptr_t{1} << 40);
    for (const Received& r : receiver.received) EXPECT_TRUE(r.onOwnThread);
}

TEST(Messages, BadTargetsAndTypesAreRefusedAndQueuedMessagesDieWithTheirTarget) {
    const int redraw = platform::RegisterWindowMessage("UWM_KVR_REDRAW");
    EXPECT_FALSE(platform::PostMessage(nullptr, redraw));
    Receiver receiver;
    // QEvent::Timer is a type of Qt's own, below QEvent::User, so it must not pass as a message.
    EXPECT_FALSE(platform::PostMessage(&receiver, QEvent::Timer));
    EXPECT_FALSE(platform::SendMessage(&receiver, 0));

    EXPECT_TRUE(platform::SendMessage(&receiver, redraw, 0, 11));
    ASSERT_EQ(receiver.received.size(), 1u);
    EXPECT_EQ(receiver.received[0].lParam, 11);

    // Made on the heap so that it can be deleted while its message is still queued; QObject's
    // destructor removes events posted to it.
    auto* doomed = new Receiver;
    EXPECT_TRUE(platform::PostMessage(doomed, redraw));
    delete doomed;
    QCoreApplication::sendPostedEvents(); // must not deliver to the freed object
}
