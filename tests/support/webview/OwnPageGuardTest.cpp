// What keeps a web view on its own page, without a web view: which
// navigations go through, which go to the browser, and which messages of a
// page are taken.

#include "support/webview/OwnPageGuard.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Drives an OwnPageGuard through its public calls alone: a table of URLs goes through Navigating
// before and after PageShown, and messages go through Accept with right, wrong and missing tokens
// and from other pages. Call order matters, since PageShown turns about:blank from Allow to Cancel
// while every other row keeps its verdict.
TEST(OwnPageGuardTest, OnlyTheOwnPageLoadsAndOnlyUntilItIsShown)
{
    OwnPageGuard guard;
    struct Case {
        const char* url;
        NavigationVerdict beforeShown;
        NavigationVerdict afterShown;
    };
    // Matching is exact: about:blank with a fragment and about:srcdoc are cancelled. The letter
    // case of a scheme is not part of the match, since HTTPS goes to the browser like http.
    const Case cases[] = {
        {"about:blank", NavigationVerdict::Allow, NavigationVerdict::Cancel},
        {"http://example.com/evil.html", NavigationVerdict::OpenInBrowser, NavigationVerdict::OpenInBrowser},
        {"HTTPS://example.com/", NavigationVerdict::OpenInBrowser, NavigationVerdict::OpenInBrowser},
        {"data:text/html,<script>x()</script>", NavigationVerdict::Cancel, NavigationVerdict::Cancel},
        {"file:///etc/passwd", NavigationVerdict::Cancel, NavigationVerdict::Cancel},
        {"javascript:alert(1)", NavigationVerdict::Cancel, NavigationVerdict::Cancel},
        {"about:blank#top", NavigationVerdict::Cancel, NavigationVerdict::Cancel},
        {"about:srcdoc", NavigationVerdict::Cancel, NavigationVerdict::Cancel},
        {"ftp://example.com/", NavigationVerdict::Cancel, NavigationVerdict::Cancel},
        {"httpx://example.com/", NavigationVerdict::Cancel, NavigationVerdict::Cancel},
        {"", NavigationVerdict::Cancel, NavigationVerdict::Cancel},
    };
    for (const Case& c : cases)
        EXPECT_EQ(guard.Navigating(c.url), c.beforeShown) << c.url;
    guard.PageShown();
    for (const Case& c : cases)
        EXPECT_EQ(guard.Navigating(c.url), c.afterShown) << c.url;
}

TEST(OwnPageGuardTest, MessagesAreTakenOnlyFromTheOwnPageWithItsToken)
{
    OwnPageGuard guard;
    const std::string token = guard.Token();
    // A message is the 32-character token, a newline, then the body that Accept hands back.
    ASSERT_EQ(token.size(), 32u);
    EXPECT_NE(OwnPageGuard().Token(), token); // every page has its own

    EXPECT_EQ(guard.Accept("about:blank", token + "\nready"), "ready");
    EXPECT_EQ(guard.Accept("about:blank", token + "\nBasicCommand0\n1\n1\n/p/p.lmvproj"),
              "BasicCommand0\n1\n1\n/p/p.lmvproj");
    // An empty body after the newline still yields an empty string, while a message with no
    // newline yields nullopt.
    EXPECT_EQ(guard.Accept("about:blank", token + "\n"), "");
    EXPECT_EQ(guard.Accept("about:blank", "ready"), std::nullopt);
    EXPECT_EQ(guard.Accept("about:blank", token + "ready"), std::nullopt);
    // A token with its first character dropped is refused, so only the whole token matches.
    EXPECT_EQ(guard.Accept("about:blank", token.substr(1) + "\nready"), std::nullopt);
    EXPECT_EQ(guard.Accept("about:blank", OwnPageGuard().Token() + "\nready"), std::nullopt);
    // The right token from a page that is not the view's own.
    EXPECT_EQ(guard.Accept("data:text/html,x", token + "\nready"), std::nullopt);
    EXPECT_EQ(guard.Accept("http://example.com/", token + "\nready"), std::nullopt);
}

} // namespace
