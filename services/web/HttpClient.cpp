/*
 * Performs one blocking HTTP or HTTPS request through libcurl and reports it as an outcome, a
 * status, a content length and a body. The address is checked before curl is touched. Two
 * callbacks share one Transfer: writeBody collects the body up to the request's cap, and progress
 * polls the request's cancel check. After the transfer, curl's result code is mapped to an
 * outcome, and a body is returned only for a response whose Ok() holds.
 */
#include "services/web/HttpClient.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace {

void initialiseCurlOnce()
{
    static std::once_flag once;
    // curl_global_init is not thread-safe and must run once before any handle exists, hence
    // call_once.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The user pointer that both callbacks receive; tooLarge marks why the write callback refused
// data.
struct Transfer {
    const HttpRequest* request;
    HttpResponse* response;
    bool tooLarge = false;
};

size_t writeBody(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    std::string& body = transfer->response->body;
    // Written as a subtraction so it cannot overflow: body.size() never exceeds bodyCap because
    // data is appended only when it fits. With a cap of 1048576, a body of 1048000 and a 1000-byte
    // chunk, 1000 > 576 refuses the chunk.
    if (bytes > transfer->request->bodyCap - body.size()) {
        transfer->tooLarge = true;
        return 0; // curl ends the transfer with a write error
    }
    body.append(data, bytes);
    return bytes;
}

int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* transfer = static_cast<Transfer*>(user);
    const auto& cancelled = transfer->request->cancelled;
    // Returning nonzero makes curl end the transfer with CURLE_ABORTED_BY_CALLBACK, mapped to
    // Cancelled.
    return cancelled && cancelled() ? 1 : 0;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        // Only the text is lowered; the prefix must already be lower case.
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

HttpResponse::Outcome outcomeOf(CURLcode code, const Transfer& transfer)
{
    switch (code) {
    case CURLE_OK: return HttpResponse::Outcome::Ok;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT: return HttpResponse::Outcome::BadAddress;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return HttpResponse::Outcome::CannotResolve;
    case CURLE_COULDNT_CONNECT: return HttpResponse::Outcome::CannotConnect;
    case CURLE_ABORTED_BY_CALLBACK: return HttpResponse::Outcome::Cancelled;
    case CURLE_WRITE_ERROR:
        // A write error caused by the cap becomes TooLarge, any other one Failed.
        return transfer.tooLarge ? HttpResponse::Outcome::TooLarge : HttpResponse::Outcome::Failed;
    default: return HttpResponse::Outcome::Failed;
    }
}

} // namespace

bool HttpClient::IsWebAddress(std::string_view address)
{
    std::string_view rest;
    if (startsWithNoCase(address, "http://"))
        rest = address.substr(7);
    else if (startsWithNoCase(address, "https://"))
        rest = address.substr(8);
    else
        return false;
    return !rest.empty() && rest.front() != '/' && rest.front() != '?' && rest.front() != '#';
}

HttpResponse HttpClient::Perform(const HttpRequest& request)
{
    HttpResponse response;
    if (!IsWebAddress(request.url)) {
        response.outcome = HttpResponse::Outcome::BadAddress;
        return response;
    }
    initialiseCurlOnce();
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl)
        return response;
    CURL* handle = curl.get();
    Transfer transfer{&request, &response};
    const bool secure = startsWithNoCase(request.url, "https://");

    curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect never takes an https request down to plain http.
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps curl from using signals for timeouts, which is required when it runs off the main
    // thread.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, request.connectTimeoutSeconds);
    // A transfer slower than 1 byte per second for stallSeconds is aborted.
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, request.stallSeconds);
    if (!request.userAgent.empty())
        curl_easy_setopt(handle, CURLOPT_USERAGENT, request.userAgent.c_str());
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &writeBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &progress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    // Without this the progress callback never runs and a cancel would not be seen.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);

    // Every GET asks past caches, as a reload does.
    struct curl_slist* headers = nullptr;
    if (!request.post) {
        headers = curl_slist_append(headers, "Cache-Control: no-cache");
        headers = curl_slist_append(headers, "Pragma: no-cache");
    }
    for (const std::string& line : request.headers)
        headers = curl_slist_append(headers, line.c_str());
    // The list must outlive curl_easy_perform; the unique_ptr frees it when Perform returns, on
    // every path.
    const std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headerList(headers, &curl_slist_free_all);
    if (headers)
        curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
    if (request.post) {
        curl_easy_setopt(handle, CURLOPT_POST, 1L);
        // curl does not copy POSTFIELDS, so postBody must stay alive until perform returns, which
        // the const reference guarantees here.
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.postBody.data());
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.postBody.size()));
    }

    const CURLcode code = curl_easy_perform(handle);
    response.outcome = outcomeOf(code, transfer);
    long status = 0;
    // The status stays 0 when no response arrived.
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    response.status = status;
    curl_off_t length = -1;
    // contentLength is set only when curl reports one; curl gives -1 for an unknown length.
    if (curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK)
        response.contentLength = length;
    // A partial or refused body is dropped, so a failed request never returns part of a reply.
    if (!response.Ok())
        response.body.clear();
    return response;
}
