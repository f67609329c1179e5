#pragma once

// One HTTP request over libcurl, as the web-service client makes them.
// Promises: only http and https are spoken, on the first request and on
// every redirect; an https request is never continued over plain http;
// certificate checks stay on; a request that sets followRedirects false
// follows none. The reply body is collected up to bodyCap bytes: a longer
// one ends the transfer as TooLarge, never into a buffer sized by what
// the peer announces. The transfer ends as Cancelled soon after the
// cancel test turns true (it is asked from curl's progress callback, at
// least once a second). Nothing here logs or reports the address, so an
// address that carries a secret stays out of every error text. Any thread;
// each call has its own curl handle.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct HttpRequest {
    std::string url;
    std::string userAgent;
    std::size_t bodyCap = 64 * 1024;
    bool followRedirects = true;
    // POST when set; the body is sent as it is.
    bool post = false;
    std::string postBody;
    // Extra header lines without their CR LF ("Content-Type: ...").
    std::vector<std::string> headers;
    // True when the transfer should stop; may be empty.
    std::function<bool()> cancelled;
    long connectTimeoutSeconds = 30;
    // The transfer ends when slower than 1 byte/s for this long.
    long stallSeconds = 60;
};

struct HttpResponse {
    enum class Outcome {
        Ok,           // a reply arrived (whatever its status)
        BadAddress,   // not an http or https address
        CannotResolve,
        CannotConnect,
        TooLarge,     // the body passed the cap
        Cancelled,
        Failed,       // any other network failure, a reply cut short included
    };
    Outcome outcome = Outcome::Failed;
    long status = 0;
    // -1 when the reply carried no Content-Length.
    int64_t contentLength = -1;
    std::string body;

    bool Ok() const { return outcome == Outcome::Ok; }
    bool Success2xx() const { return outcome == Outcome::Ok && status >= 200 && status < 300; }
};

class HttpClient {
public:
    static HttpResponse Perform(const HttpRequest& request);
    // True when the address starts "http://" or "https://" (letter case
    // ignored) and names a host.
    static bool IsWebAddress(std::string_view address);
};
