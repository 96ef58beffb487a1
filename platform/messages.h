// Registered messages: names registered once into Qt event types, posted from any thread to a
// window object, which receives them as MessageEvent in its event() handler.
#pragma once

#include <QEvent>
#include <cstdint>

class QObject;

namespace platform {

//! The event type registered for `name`; the same name always gives the same type. Safe from any
//! thread and before the application object exists. 0 for a null or empty name or when Qt has no
//! event types left.
int RegisterWindowMessage(const char* name);

class MessageEvent : public QEvent {
public:
    MessageEvent(int message, intptr_t wParam, intptr_t lParam)
        : QEvent(static_cast<QEvent::Type>(message)), m_wParam(wParam), m_lParam(lParam) {}
    int Message() const { return static_cast<int>(type()); }
    intptr_t WParam() const { return m_wParam; }
    intptr_t LParam() const { return m_lParam; }

private:
    intptr_t m_wParam;
    intptr_t m_lParam;
};

//! Queues the message for `target` on its thread; safe from any thread. False when target is null
//! or the message is no user event type (as RegisterWindowMessage gives). Messages to one target
//! arrive in the order posted; a message still queued when its target is destroyed is dropped.
bool PostMessage(QObject* target, int message, intptr_t wParam = 0, intptr_t lParam = 0);

//! Delivers the message to `target` at once, on the calling thread, which must be the target's
//! own; returns what the target's event() returned (false as well when target is null).
bool SendMessage(QObject* target, int message, intptr_t wParam = 0, intptr_t lParam = 0);

} // namespace platform
