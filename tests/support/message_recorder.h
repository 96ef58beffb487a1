// A window object for tests that records the registered messages posted to it, and a wait that
// runs the event loop until a condition holds (bounded, so a fault fails instead of hanging).
#pragma once

#include "platform/messages.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <functional>
#include <vector>

namespace testsupport {

struct Message {
    int message;
    intptr_t wParam;
    intptr_t lParam;
};

class MessageRecorder : public QObject {
public:
    std::vector<Message> received;
    //! Called for each message as it arrives, after it was recorded.
    std::function<void(const Message&)> onMessage;

    int Count(int message) const {
        int n = 0;
        for (const Message& m : received) n += m.message == message;
        return n;
    }

protected:
    bool event(QEvent* e) override {
        if (e->type() < QEvent::User) return QObject::event(e);
        const auto* m = static_cast<platform::MessageEvent*>(e);
        received.push_back({m->Message(), m->WParam(), m->LParam()});
        if (onMessage) onMessage(received.back());
        return true;
    }
};

//! Runs the event loop until `done` is true or `limitMs` passed; returns `done()`.
inline bool ProcessEventsUntil(const std::function<bool()>& done, int limitMs = 3000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

//! Runs the event loop for about `ms` (for checking that nothing more arrives).
inline void ProcessEventsFor(int ms) {
    ProcessEventsUntil([] { return false; }, ms);
}

} // namespace testsupport
