/*
 * Turns serial reads of varying size into sentences, keeping the unfinished text in m_pending from
 * one Feed to the next. An empty m_pending is itself a state: between sentences, so input is
 * skipped up to a "$".
 */
#include "acquire/nmea_framer.h"

void NmeaFramer::HandOn(std::vector<std::string>& out) {
    out.push_back(std::move(m_pending));
    // A moved-from string has no guaranteed content, and Feed relies on it being empty here.
    m_pending.clear();
    m_beforeFirstDollar = false;
}

void NmeaFramer::Feed(std::string_view chunk, std::vector<std::string>& out) {
    if (chunk.empty()) {
        // After the first "$" a line feed ends the sentence at once, so only the opening text can
        // wait here.
        if (m_pending.size() >= 2 && m_pending.compare(m_pending.size() - 2, 2, "\r\n") == 0)
            HandOn(out);
        return;
    }
    while (!chunk.empty()) {
        if (m_pending.empty()) {
            // Between sentences: everything up to the next "$" is dropped.
            const size_t dollar = chunk.find('$');
            if (dollar == std::string_view::npos) return;
            m_pending.assign(1, '$');
            // Skips the "$" just stored, or it would end its own sentence.
            chunk.remove_prefix(dollar + 1);
            continue;
        }
        const size_t end = m_beforeFirstDollar ? chunk.find('$') : chunk.find_first_of("$\n");
        if (end == std::string_view::npos) {
            m_pending.append(chunk);
            if (m_pending.size() > kMaxPending) { // waits for the next "$"
                m_pending.clear();
                m_beforeFirstDollar = false;
            }
            return;
        }
        if (chunk[end] == '\n') {
            m_pending.append(chunk.substr(0, end + 1));
            chunk.remove_prefix(end + 1);
            HandOn(out);
        } else {
            m_pending.append(chunk.substr(0, end));
            chunk.remove_prefix(end); // the "$" starts the next sentence
            HandOn(out);
        }
    }
}
