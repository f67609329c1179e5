/*
 * Builds the service's request and page addresses from two bases, either of which can be replaced
 * from an environment variable. FromEnvironmentText splits the variable's text into words. It
 * takes the first word as the web host and the second, or the first again, as the client endpoint.
 * Wherever a word is not a web address, the built-in base is kept. Each address method appends a
 * fixed path to one base, and SetPlatformPages copies the four page addresses into the shell's
 * globals as UTF-16.
 */
#include "services/web/ServiceAddresses.h"

#include "services/web/HttpClient.h"

#include "shell/api/AppGlobals.h"

#include "support/text/UrlEncode.h"
#include "support/text/Utf8Codec.h"

#include <cstdlib>
#include <vector>

namespace {

std::string withoutTrailingSlash(std::string_view base)
{
    while (!base.empty() && base.back() == '/')
        base.remove_suffix(1);
    return std::string(base);
}

std::vector<std::string_view> words(std::string_view text)
{
    std::vector<std::string_view> found;
    std::size_t at = 0;
    while (at < text.size()) {
        // Runs of blanks, tabs and semicolons separate words, so "a ; b" gives "a" and "b"; words
        // after the second are never used.
        const std::size_t start = text.find_first_not_of(" ;\t", at);
        if (start == std::string_view::npos)
            break;
        const std::size_t end = text.find_first_of(" ;\t", start);
        found.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        at = end == std::string_view::npos ? text.size() : end;
    }
    return found;
}

} // namespace

ServiceAddresses ServiceAddresses::FromEnvironmentText(const char* text)
{
    ServiceAddresses addresses;
    if (!text)
        return addresses;
    const std::vector<std::string_view> bases = words(text);
    if (bases.empty())
        return addresses;
    const std::string_view web = bases[0];
    // Each base is checked on its own, so a bad second word keeps the built-in client endpoint
    // while the first word still replaces the web host.
    const std::string_view client = bases.size() > 1 ? bases[1] : bases[0];
    if (HttpClient::IsWebAddress(web))
        addresses.webHost = withoutTrailingSlash(web);
    if (HttpClient::IsWebAddress(client))
        addresses.clientEndpoint = withoutTrailingSlash(client);
    return addresses;
}

ServiceAddresses ServiceAddresses::FromEnvironment()
{
    return FromEnvironmentText(std::getenv(std::string(kServiceAddressesVariable).c_str()));
}

std::string ServiceAddresses::VersionCheck(std::string_view ideVersion) const
{
    return webHost + "/index/check/version/" + UrlEncode(ideVersion);
}

std::string ServiceAddresses::News() const
{
    return webHost + "/index.php?index/softnotice";
}

std::string ServiceAddresses::CatalogQuery(std::string_view md5) const
{
    // An empty MD5 goes out as "0" rather than as an empty query value.
    return webHost + "/cloudapi/getjson?md5=" + UrlEncode(md5.empty() ? std::string_view("0") : md5);
}

std::string ServiceAddresses::AppList(std::string_view userName, std::string_view password) const
{
    return clientEndpoint + "/cloudapi/GetAppInfo?username=" + UrlEncode(userName) + "&password=" + UrlEncode(password);
}

std::string ServiceAddresses::Upload() const
{
    return clientEndpoint + "/cloudapi/Cloudapp_update";
}

std::string ServiceAddresses::WebSite() const
{
    return webHost + "/";
}

std::string ServiceAddresses::UserCentre() const
{
    return webHost + "/user/";
}

std::string ServiceAddresses::Forum() const
{
    return webHost + "/forum/";
}

std::string ServiceAddresses::Tutorials() const
{
    return webHost + "/tutorial/";
}

void SetPlatformPages(const ServiceAddresses& addresses, AppGlobals& globals)
{
    // Each address is built on the base as it stands and converted from UTF-8 to UTF-16, the form
    // the globals keep.
    globals.strPlatformWebSite = support::FromUtf8(addresses.WebSite());
    globals.strPlatformUserCentre = support::FromUtf8(addresses.UserCentre());
    globals.strPlatformForum = support::FromUtf8(addresses.Forum());
    globals.strPlatformTutorials = support::FromUtf8(addresses.Tutorials());
}
