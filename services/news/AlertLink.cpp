/*
 * Sorts an alert's link into one of three actions by cheap text checks before the web-address
 * test: the link is empty, or it does not start with "http" in any letter case, or it starts so
 * and is also free of spaces and control characters and accepted by HttpClient::IsWebAddress.
 */
#include "services/news/AlertLink.h"

#include "services/web/HttpClient.h"

#include "support/text/Utf8Codec.h"

namespace {

bool startsWithHttpNoCase(std::u16string_view link)
{
    constexpr std::u16string_view kHttp = u"http";
    if (link.size() < kHttp.size())
        return false;
    for (std::size_t i = 0; i < kHttp.size(); ++i) {
        char16_t c = link[i];
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != kHttp[i])
            return false;
    }
    return true;
}

bool isPlainAddress(std::u16string_view link)
{
    for (const char16_t c : link) {
        if (c <= 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

} // namespace

AlertLinkAction DecideAlertLinkAction(std::u16string_view link)
{
    if (link.empty())
        return AlertLinkAction::Nothing;
    if (!startsWithHttpNoCase(link))
        return AlertLinkAction::ShowUpdateLog;
    if (isPlainAddress(link) && HttpClient::IsWebAddress(support::ToUtf8(link)))
        return AlertLinkAction::OpenBrowser;
    return AlertLinkAction::Nothing;
}
