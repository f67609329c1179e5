#pragma once

// What keeps a web view on the page the program put into it. A dropped
// link, a link click or a script must not take the view to a page from
// elsewhere, whose script could then talk to the program. So:
// - the only navigation let through is the loading of the view's own page
//   (the program sets it at kOwnPageAddress) until that page is shown;
//   every other one is cancelled, and a web address (http or https) is
//   handed to the desktop's browser instead;
// - a message of the page's script is taken only while the view shows its
//   own page and only when it begins with the page's token and a line
//   break: a random text written into the page's script, which a page from
//   elsewhere cannot know.
//
// Nothing here touches a window; the view's owner asks on each event.

#include <optional>
#include <string>
#include <string_view>

// The address the program's pages are set at, and the blank page a web
// view starts with.
inline constexpr std::string_view kOwnPageAddress = "about:blank";

enum class NavigationVerdict { Allow, OpenInBrowser, Cancel };

// An http or https address (letter case of the scheme ignored).
bool IsWebAddress(std::string_view url);

class OwnPageGuard {
public:
    // Makes a fresh token.
    OwnPageGuard();

    // The token the page's script puts before each message.
    const std::string& Token() const { return m_token; }

    // The page has been shown: from now on no load at all is let through.
    void PageShown() { m_pageShown = true; }
    bool IsPageShown() const { return m_pageShown; }

    // What to do with a navigation of the view to the address.
    NavigationVerdict Navigating(std::string_view url) const;
    // The message without the token line when it comes from the own page
    // (viewUrl: the address the view shows); nothing for any other.
    std::optional<std::string> Accept(std::string_view viewUrl, std::string_view message) const;

private:
    std::string m_token;
    bool m_pageShown = false;
};
