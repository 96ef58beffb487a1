// Web requests over libcurl: one GET at a time, the answer handed to the caller block by block
// as it arrives. A target of its own (platform_http), so that the renderer library, which links
// the platform layer, stays free of libcurl.
//
// Every request sends "User-Agent: Marevo/2017", follows redirects, verifies the peer's
// certificate and host name, and prints nothing. The caller may stop it from its sink or through
// the cancel test, which is asked while the transfer runs.
#pragma once

#include <functional>
#include <string>

namespace platform::http {

//! The user-agent header every request sends.
inline constexpr const char* kUserAgent = "User-Agent: Marevo/2017";

struct Options {
    //! A file of trusted certificates (PEM) instead of the system's; empty for the system's.
    std::string caFile;
    //! Asked while the transfer runs; true stops it.
    std::function<bool()> cancelled;
};

//! How a request ended.
enum class Outcome {
    Complete,  //!< the whole answer was handed to the sink
    Stopped,   //!< the sink asked to stop
    Cancelled, //!< the cancel test said so
    Failed,    //!< no connection, a TLS failure, an HTTP error status or a broken transfer
};

struct Result {
    Outcome outcome = Outcome::Failed;
    int curlCode = 0;    //!< libcurl's result code (0 when complete)
    long status = 0;     //!< the HTTP status of the last answer, 0 when none came
    std::string message; //!< libcurl's error text; never holds the URL
};

//! Receives one block of the answer; false stops the transfer.
using Sink = std::function<bool(const char* data, size_t size)>;

//! GETs `url`, handing each block of the answer to `sink`. An empty URL makes no request and
//! fails. An HTTP status of 400 or above fails without handing its body to the sink.
Result Get(const std::string& url, const Options& options, const Sink& sink);

//! What a POST brought back: the HTTP status (0 when no answer came, also on any transfer or TLS
//! failure) and the answer's text.
struct PostAnswer {
    long status = 0;
    std::string text;
};

//! The longest answer text a POST keeps; a longer answer fails.
inline constexpr size_t kMaxPostAnswer = 64u << 20;

//! POSTs `body` as "Content-Type: application/json" with "Pragma: no-cache" to
//! https://host:port/path, peer and host name verified (CA file from `options`), no redirects.
//! Any failure of the transfer comes back silently as status 0; error statuses bring their text.
PostAnswer Post(const std::string& host, int port, const std::string& path, const std::string& body,
                const Options& options, const std::string& scheme = "https");

//! The TLS options a request is made with, as set on the handle: peer verification (1), host
//! verification (2) and the CA file ("" for the system's).
struct TlsSettings {
    long verifyPeer = 0;
    long verifyHost = 0;
    std::string caFile;
    long verbose = 1;
    long followLocation = 0;
};
//! The settings Get puts on a handle for `options` (the same code path fills both).
TlsSettings SettingsFor(const Options& options);

} // namespace platform::http
