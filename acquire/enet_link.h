// The Ethernet sounder link, a member of the chart view, constructed and destroyed with it. So
// far the state painting reads; the sockets, stream buffers and discovery come with the link.
#pragma once

#include <atomic>

class CEnetLink {
public:
    std::atomic<int> m_connectionOpen{0}; //!< a connection is open
    std::atomic<int> m_fvDrawing{0};      //!< live Flankview pings are being drawn
    std::atomic<int> m_fvStreamData{0};   //!< the Flankview stream delivers data
    std::atomic<int> m_fvArrives{0};      //!< Flankview data arrives at all
};
