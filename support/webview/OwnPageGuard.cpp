/*
 * Implements the guard's two checks: a navigation verdict based on the shown flag and the address,
 * and message acceptance by the token prefix.
 */
#include "support/webview/OwnPageGuard.h"

#include <algorithm>
#include <cctype>
#include <random>

namespace {

constexpr std::size_t kTokenBytes = 16;

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    // The size check comes first, so std::equal never reads past the end of text.
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

std::string randomToken()
{
    // Each random byte becomes two lowercase hex digits, which gives a 32-character token.
    constexpr char kDigits[] = "0123456789abcdef";
    std::random_device source;
    std::string token;
    for (std::size_t i = 0; i < kTokenBytes; ++i) {
        const unsigned byte = source() & 0xFFu;
        token += kDigits[byte >> 4];
        token += kDigits[byte & 0xFu];
    }
    return token;
}

} // namespace

bool IsWebAddress(std::string_view url)
{
    return startsWithIgnoringCase(url, "http://") || startsWithIgnoringCase(url, "https://");
}

OwnPageGuard::OwnPageGuard() : m_token(randomToken())
{
}

NavigationVerdict OwnPageGuard::Navigating(std::string_view url) const
{
    // Before PageShown, kOwnPageAddress loads; afterwards it falls through to Cancel like any
    // non-web address.
    if (!m_pageShown && url == kOwnPageAddress)
        return NavigationVerdict::Allow;
    return IsWebAddress(url) ? NavigationVerdict::OpenInBrowser : NavigationVerdict::Cancel;
}

std::optional<std::string> OwnPageGuard::Accept(std::string_view viewUrl, std::string_view message) const
{
    // The size check ensures a character follows the token before it is read; a message that is
    // just the token and '\n' yields an empty string.
    if (viewUrl != kOwnPageAddress || message.size() <= m_token.size() || !message.starts_with(m_token) ||
        message[m_token.size()] != '\n')
        return std::nullopt;
    return std::string(message.substr(m_token.size() + 1));
}
