// The progress box of chart-card writes: a layer text and a pump that keeps the window alive
// while the card is written. The chart view shows it through its services.
#pragma once

#include <QString>
#include <functional>

class CBVUDWaitDlg {
public:
    //! `pump` handles pending window events (the view's PumpMessages).
    explicit CBVUDWaitDlg(std::function<void()> pump) : m_pump(std::move(pump)) {}
    CBVUDWaitDlg(const CBVUDWaitDlg&) = delete;
    CBVUDWaitDlg& operator=(const CBVUDWaitDlg&) = delete;

    void SetLayerText(const QString& text) { m_layerText = text; }
    QString LayerText() const { return m_layerText; }
    void PumpMessages() {
        if (m_pump && m_open) m_pump();
    }
    //! Closes the box; pumping then does nothing.
    void Close() { m_open = false; }
    bool IsOpen() const { return m_open; }

private:
    std::function<void()> m_pump;
    QString m_layerText;
    bool m_open = true;
};
