// Cuts a serial byte stream into NMEA sentences: each "$" ends the pending sentence and starts
// the next; a read that brought nothing ends a pending sentence that already ends with CR LF, so
// a sentence followed by a pause is not held back until the next "$". Before the first "$" the
// pending text is the marker "$NMEAlog" CR LF, so whatever preceded it is handed on once (it
// never passes a checksum test).
#pragma once

#include <string>
#include <string_view>
#include <vector>

class NmeaFramer {
public:
    //! A pending sentence never grows past this: a stream without "$" is dropped, not hoarded.
    static constexpr size_t kMaxPending = 4096;

    //! Feeds one read: `chunk` holds its bytes, empty for a read that brought none. Complete
    //! sentences are appended to `out` in stream order.
    void Feed(std::string_view chunk, std::vector<std::string>& out);
    const std::string& Pending() const { return m_pending; }

private:
    std::string m_pending = "$NMEAlog\r\n";
};
