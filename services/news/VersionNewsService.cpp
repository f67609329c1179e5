/*
 * Builds desktop alert records from two kinds of reply fetched through the hook's fetch function:
 * the version check's address reply and the news frame. Both requests go through get, which caps
 * the body and passes the stop hook to the request as its cancel test. Alerts reach the UI only
 * through postAlert, and an unset hook is skipped.
 */
#include "services/news/VersionNewsService.h"

#include "services/web/ServiceReplies.h"

#include "support/text/Utf8Codec.h"

VersionNewsService::VersionNewsService(ServiceAddresses addresses, std::u16string ideVersion, VersionNewsHooks hooks)
    : m_addresses(std::move(addresses)), m_ideVersion(std::move(ideVersion)), m_hooks(std::move(hooks))
{
}

// Skips spaces and tabs, takes one sign, then reads digits up to the first other character, so "
// -42abc" gives -42, and empty text or "abc" gives 0. Digits stop adding once the value exceeds
// 2147483648, which keeps it inside int64 and clamps the result: "99999999999" gives INT32_MAX and
// "-2147483648" gives INT32_MIN.
int32_t VersionNewsService::ReadNewsId(std::u16string_view text)
{
    int64_t value = 0;
    bool negative = false;
    std::size_t at = 0;
    while (at < text.size() && (text[at] == u' ' || text[at] == u'\t'))
        ++at;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+'))
        negative = text[at++] == u'-';
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at) {
        if (value <= int64_t{INT32_MAX} + 1)
            value = value * 10 + (text[at] - u'0');
    }
    if (negative)
        return value > int64_t{INT32_MAX} + 1 ? INT32_MIN : static_cast<int32_t>(-value);
    return value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
}

HttpResponse VersionNewsService::get(const std::string& url, std::string_view userAgent) const
{
    HttpRequest request;
    request.url = url;
    request.userAgent.assign(userAgent);
    request.bodyCap = kNewsReplyCap;
    request.cancelled = m_hooks.stopRequested;
    return m_hooks.fetch(request);
}

void VersionNewsService::CheckVersion()
{
    const HttpResponse response = get(m_addresses.VersionCheck(support::ToUtf8(m_ideVersion)), {});
    if (!response.Success2xx() || response.body.empty())
        return;
    const AddressReply reply = ParseAddressReply(response.body);
    if (reply.kind != AddressReply::Kind::Address)
        return;
    DesktopAlertRecord record;
    // The alert's id is the last seen news id, or 0 when no reader hook is set.
    record.id = ReadNewsId(m_hooks.readLastNewsId ? m_hooks.readLastNewsId() : std::u16string());
    record.title.assign(kVersionAlertTitle);
    record.text.assign(kVersionAlertText);
    record.link = support::FromUtf8(reply.address);
    if (m_hooks.postAlert)
        m_hooks.postAlert(std::move(record));
}

void VersionNewsService::PollNews()
{
    const int32_t lastId = ReadNewsId(m_hooks.readLastNewsId ? m_hooks.readLastNewsId() : std::u16string());
    const HttpResponse response = get(m_addresses.News(), kNewsUserAgent);
    // The notice announces its length; a reply without one is no notice.
    if (!response.Success2xx() || response.contentLength < 0)
        return;
    // A Content-Length of 0 still lets up to 1024 bytes be read; any other length cuts the body to
    // what was announced.
    const std::size_t length = response.contentLength == 0 ? 1024 : static_cast<std::size_t>(response.contentLength);
    const std::string_view body = std::string_view(response.body).substr(0, length);
    if (body.empty() || body[0] == '\0')
        return;
    const std::optional<NewsItem> item = ParseNewsFrame(body);
    if (!item || item->id == lastId)
        return;
    DesktopAlertRecord record;
    record.id = item->id;
    record.title = item->title;
    record.text = item->text;
    record.link = item->link;
    if (m_hooks.postAlert)
        m_hooks.postAlert(std::move(record));
    if (m_hooks.wait)
        m_hooks.wait(kPauseAfterNews);
}
