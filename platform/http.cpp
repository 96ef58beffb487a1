/*
 * Runs blocking libcurl requests, each on a fresh handle of its own. Get streams the answer to the
 * caller's sink, while Post collects it into a string of limited size. In both, libcurl calls back
 * into a small struct on the requester's stack, which carries the caller's options into the
 * callbacks. Get also reads back from its struct why a transfer was broken off. Apply puts the
 * shared TLS and redirect settings on the handle.
 */
#include "platform/http.h"

#include <curl/curl.h>

#include <cctype>
#include <mutex>

namespace platform::http {

namespace {

// call_once keeps two threads from making their first requests inside curl_global_init together,
// which not every libcurl build allows.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// State shared by Get and its callbacks. libcurl reports a refused block only as a write error, so
// the flags record which of the reasons it was.
struct Transfer {
    const Sink* sink = nullptr;
    const Options* options = nullptr;
    bool stopped = false;
    bool cancelled = false;
    bool errorStatus = false;
    CURL* handle = nullptr;
};

size_t OnData(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    long status = 0;
    // The status is known before the body arrives, so an error page is refused at its first block.
    // A file address has status 0 and passes.
    curl_easy_getinfo(t->handle, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 400) { // an error page is no answer
        t->errorStatus = true;
        return CURL_WRITEFUNC_ERROR;
    }
    if (t->options->cancelled && t->options->cancelled()) {
        t->cancelled = true;
        return CURL_WRITEFUNC_ERROR;
    }
    if (n == 0) return 0;
    if (!(*t->sink)(data, n)) {
        t->stopped = true;
        return CURL_WRITEFUNC_ERROR;
    }
    return n;
}

// Asked by libcurl even while no data arrives, so a stalled transfer can still be cancelled. A
// nonzero return aborts it.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    if (t->options->cancelled && t->options->cancelled()) {
        t->cancelled = true;
        return 1;
    }
    return 0;
}

//! True when the address's scheme is https (in any case of letters).
bool IsHttpsUrl(const std::string& url) {
    static constexpr char kHttps[] = "https://";
    if (url.size() < sizeof kHttps - 1) return false;
    for (size_t i = 0; i + 1 < sizeof kHttps; ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != kHttps[i]) return false;
    return true;
}

//! Puts the settings on the handle (when given) and returns what was set.
TlsSettings Apply(CURL* h, const Options& options) {
    TlsSettings s;
    s.verifyPeer = 1;
    // 2 makes libcurl require that the certificate names the host asked for.
    s.verifyHost = 2;
    s.caFile = options.caFile;
    s.verbose = 0;
    s.followLocation = 1;
    // Without a handle only the values are returned, which is how SettingsFor reports them without
    // making a request.
    if (h) {
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, s.verifyPeer);
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, s.verifyHost);
        if (!s.caFile.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, s.caFile.c_str());
        curl_easy_setopt(h, CURLOPT_VERBOSE, s.verbose);
        curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, s.followLocation);
        curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
        // Keeps libcurl from using signals for its timeouts, which matters when requests run on
        // several threads.
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    }
    return s;
}

} // namespace

TlsSettings SettingsFor(const Options& options) {
    return Apply(nullptr, options);
}

Result Get(const std::string& url, const Options& options, const Sink& sink) {
    Result result;
    if (url.empty()) {
        result.message = "no address";
        return result;
    }
    GlobalInit();
    CURL* h = curl_easy_init();
    if (!h) {
        result.message = "no handle";
        return result;
    }
    // The handle stores bare pointers to this struct, the error buffer and the header list, so all
    // three must stay alive until the transfer is over.
    Transfer t;
    t.sink = &sink;
    t.options = &options;
    t.handle = h;
    char error[CURL_ERROR_SIZE] = {};
    curl_slist* headers = curl_slist_append(nullptr, kUserAgent);
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, OnData);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
    // libcurl leaves the progress callback uncalled unless NOPROGRESS is switched off.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https,file");
    // A redirect of an https request to plain http would send its address (which may hold a
    // service key) in clear: such a request follows https redirects only.
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, IsHttpsUrl(url) ? "https" : "http,https");
    Apply(h, options);
    const CURLcode code = curl_easy_perform(h);
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &result.status);
    result.curlCode = static_cast<int>(code);
    // Success needs both tests, since libcurl returns CURLE_OK for HTTP error statuses too. A
    // status of 0 from a file address counts as complete.
    if (code == CURLE_OK && result.status < 400) {
        result.outcome = Outcome::Complete;
    } else if (t.cancelled) {
        result.outcome = Outcome::Cancelled;
    } else if (t.stopped) {
        result.outcome = Outcome::Stopped;
    } else {
        result.outcome = Outcome::Failed;
        // libcurl's own text; the URL (which may hold a key) is not repeated here.
        result.message = t.errorStatus ? "HTTP status " + std::to_string(result.status)
                                       : std::string(curl_easy_strerror(code));
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(h);
    return result;
}

namespace {

struct PostTransfer {
    std::string* text = nullptr;
    const Options* options = nullptr;
    bool tooLong = false;
};

// Unlike OnData this does not look at the status, so the text of an error answer is kept for the
// caller.
size_t OnPostData(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<PostTransfer*>(user);
    const size_t n = size * count;
    if (t->options->cancelled && t->options->cancelled())
        return CURL_WRITEFUNC_ERROR;
    // Tested before appending, so the text never grows past the limit; an answer of exactly
    // kMaxPostAnswer bytes still fits.
    if (t->text->size() + n > kMaxPostAnswer) {
        t->tooLong = true;
        return CURL_WRITEFUNC_ERROR;
    }
    t->text->append(data, n);
    return n;
}

int OnPostProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<PostTransfer*>(user);
    return t->options->cancelled && t->options->cancelled() ? 1 : 0;
}

} // namespace

PostAnswer Post(const std::string& host, int port, const std::string& path, const std::string& body,
                const Options& options, const std::string& scheme) {
    PostAnswer answer;
    // Unusable arguments return the default answer, status 0 with no text, which looks the same to
    // the caller as a failed transfer.
    if (host.empty() || port <= 0 || port > 65535 || (scheme != "https" && scheme != "http"))
        return answer;
    GlobalInit();
    CURL* h = curl_easy_init();
    if (!h)
        return answer;
    const std::string url = scheme + "://" + host + ":" + std::to_string(port) +
                            (path.empty() || path[0] != '/' ? "/" : "") + path;
    PostTransfer t;
    t.text = &answer.text;
    t.options = &options;
    curl_slist* headers = curl_slist_append(nullptr, kUserAgent);
    headers = curl_slist_append(headers, "Content-Type: application/json");
    headers = curl_slist_append(headers, "Pragma: no-cache");
    headers = curl_slist_append(headers, "Cache-Control: no-cache");
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    // libcurl does not copy the body, so it must stay unchanged until the transfer ends. The
    // explicit size lets it contain zero bytes.
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, OnPostData);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, OnPostProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    // Apply switches redirects on, so the line that switches them off has to come after it.
    Apply(h, options);
    // A POST is not replayed at another address.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    const CURLcode code = curl_easy_perform(h);
    if (code == CURLE_OK) {
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &answer.status);
    } else {
        answer.status = 0;
        // Drops whatever arrived before the failure, so a caller never takes part of an answer for
        // a whole one.
        answer.text.clear();
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(h);
    return answer;
}

} // namespace platform::http
