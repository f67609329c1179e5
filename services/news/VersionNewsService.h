#pragma once

// The version check and the news poll of the version/news thread. The
// check asks the web host whether a newer IDE exists and, for a download
// address, raises the alert "Lumivaret更新提示" (id: the last news id seen,
// so the next news item still shows). A news poll reads the notice and
// raises an alert for an item whose id differs from the last one seen
// ([News] ID), then waits two minutes more. Every network failure, a
// non-2xx reply, an over-long body, a reply without Content-Length and a
// malformed notice end the round silently. Runs on the thread; alerts
// reach the UI through the alert sink; waits go through the waiter, which
// returns early (true) once a stop is requested.

#include "services/web/HttpClient.h"
#include "services/web/ServiceAddresses.h"
#include "shell/api/WindowMessages.h"

#include <chrono>
#include <functional>
#include <string>

inline constexpr std::u16string_view kVersionAlertTitle = u"Lumivaret更新提示";
inline constexpr std::u16string_view kVersionAlertText = u"Lumivaret发布最新版本,点击下载最新版本!";
inline constexpr std::string_view kNewsUserAgent = "KXNEWS";
// The news and version replies are short texts.
inline constexpr std::size_t kNewsReplyCap = 64 * 1024;

struct VersionNewsHooks {
    std::function<HttpResponse(const HttpRequest&)> fetch = &HttpClient::Perform;
    // [News] ID as stored (text).
    std::function<std::u16string()> readLastNewsId;
    std::function<void(DesktopAlertRecord)> postAlert;
    // Waits the duration in steps of a second; true when stopped.
    std::function<bool(std::chrono::milliseconds)> wait;
    std::function<bool()> stopRequested;
};

class VersionNewsService {
public:
    VersionNewsService(ServiceAddresses addresses, std::u16string ideVersion, VersionNewsHooks hooks);

    void CheckVersion();
    // One round of the news loop (without the loop's own minute).
    void PollNews();

    // What a stored [News] ID reads as: its leading decimal number, else 0.
    static int32_t ReadNewsId(std::u16string_view text);

    static constexpr std::chrono::milliseconds kPauseAfterNews{120000};

private:
    HttpResponse get(const std::string& url, std::string_view userAgent) const;

    ServiceAddresses m_addresses;
    std::u16string m_ideVersion;
    VersionNewsHooks m_hooks;
};
