#include "acquire/nmea_framer.h"

void NmeaFramer::Feed(std::string_view chunk, std::vector<std::string>& out) {
    if (chunk.empty()) {
        if (m_pending.size() >= 2 && m_pending.compare(m_pending.size() - 2, 2, "\r\n") == 0) {
            out.push_back(std::move(m_pending));
            m_pending.clear();
        }
        return;
    }
    size_t dollar;
    while ((dollar = chunk.find('$')) != std::string_view::npos) {
        if (!m_pending.empty()) {
            m_pending.append(chunk.substr(0, dollar));
            out.push_back(std::move(m_pending));
        }
        m_pending.assign(1, '$');
        chunk.remove_prefix(dollar + 1);
    }
    if (!m_pending.empty()) {
        m_pending.append(chunk);
        if (m_pending.size() > kMaxPending) m_pending.clear(); // waits for the next "$"
    }
}
