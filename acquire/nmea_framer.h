// Cuts a serial byte stream into NMEA sentences: a sentence runs from its "$" through the line
// feed of its CR LF; bytes between a line end and the next "$" belong to no sentence and are
// dropped (noise on the line then never spoils the sentence before it). A "$" before the line end
// hands on what came so far as it is (it fails the checksum test). A read that brought nothing
// ends a pending text that already ends with CR LF. Before the first "$" the pending text is the
// marker "$NMEAlog" CR LF, so whatever preceded that "$" is handed on once, line ends and all (it
// never passes a checksum test).
#pragma once

#include <string>
#include <string_view>
#include <vector>

class NmeaFramer {
public:
    //! A pending sentence never grows past this: a stream without "$" is dropped, not hoarded.
    static constexpr size_t kMaxPending = 4096;
    //! What the first text handed on starts with: the stream's start, not a sentence.
    static constexpr std::string_view kStartMarker = "$NMEAlog\r\n";

    //! Feeds one read: `chunk` holds its bytes, empty for a read that brought none. Complete
    //! sentences are appended to `out` in stream order.
    void Feed(std::string_view chunk, std::vector<std::string>& out);
    //! The text of the sentence begun and not yet handed on; empty between sentences.
    const std::string& Pending() const { return m_pending; }

private:
    void HandOn(std::vector<std::string>& out);

    std::string m_pending{kStartMarker};
    bool m_beforeFirstDollar = true; //!< m_pending holds the marker, which ends only at a "$"
};
