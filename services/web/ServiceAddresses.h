#pragma once

// The two endpoints of the platform's web service and the addresses the
// IDE asks there. The built-in bases are fixed in the program and not a
// user setting; the environment variable LUMIVARET_SERVICE_ADDRESSES
// (what tests and deployments use) replaces them: one base for both
// endpoints, or the web host's and the client endpoint's bases separated
// by a blank or ";". A base that is not an http or https address is
// ignored, and the built-in one stays.

#include <string>
#include <string_view>

inline constexpr std::string_view kServiceAddressesVariable = "LUMIVARET_SERVICE_ADDRESSES";

struct ServiceAddresses {
    // Bases without a trailing "/": scheme, host and optional port.
    std::string webHost = "http://www.lumivaret.cn";
    std::string clientEndpoint = "http://client.lumivaret.cn:82";

    // The built-in bases, replaced by what the variable's text names.
    static ServiceAddresses FromEnvironmentText(const char* text);
    static ServiceAddresses FromEnvironment();

    // "/index/check/version/" and the IDE's version.
    std::string VersionCheck(std::string_view ideVersion) const;
    std::string News() const;
    // md5: the loaded catalogue's MD5, "0" when empty.
    std::string CatalogQuery(std::string_view md5) const;
    // The two values go into the query percent-encoded.
    std::string AppList(std::string_view userName, std::string_view password) const;
    std::string Upload() const;

    // The platform's pages a user opens in the browser, on the web host:
    // its web site (the status-bar link, "Lumivaret官网"), the user centre
    // ("虚拟桌面"), the forum and the tutorials (the start page's links).
    // They follow the web host when the variable replaces it.
    std::string WebSite() const;
    std::string UserCentre() const;
    std::string Forum() const;
    std::string Tutorials() const;
};

struct AppGlobals;
// Puts the platform's pages into the process-wide addresses the shell
// opens.
void SetPlatformPages(const ServiceAddresses& addresses, AppGlobals& globals);
