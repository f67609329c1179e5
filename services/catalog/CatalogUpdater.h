#pragma once

// The catalogue update: asks the web host whether the loaded catalogue
// (named by its MD5, "0" when none is loaded) is current; for a download
// address it fetches the new catalogue, writes it aside as "temp.tlib" in
// the data folder and reads it there. Only a sound catalogue goes on: it
// replaces "api.json" in the data folder (a temporary file beside the
// target renamed over it, so the old file stays whole until then) and is
// installed in the catalogue on the UI thread; then the alert "Lumivaret库
// 有更新" is raised and the catalogue's readers are told. A failed query,
// a non-2xx reply, an empty download, a zero byte anywhere in it, a body
// over 64 MiB, a file that does not read as a catalogue or a file that
// cannot be written keeps the current catalogue and "api.json" untouched
// (a file that does not read stays as "temp.tlib"). One update runs at a
// time; a second caller waits for the first. Any thread but the UI thread.

#include "services/web/HttpClient.h"
#include "services/web/ServiceAddresses.h"
#include "shell/api/WindowMessages.h"

#include "editors/catalog/ApiCatalog.h"

#include <functional>
#include <mutex>
#include <string>

inline constexpr int32_t kCatalogAlertId = 1001;
inline constexpr std::u16string_view kCatalogAlertTitle = u"Lumivaret库有更新";
inline constexpr std::u16string_view kCatalogAlertText = u"Lumivaret库已经自动更新到最新版本,点击查看更新详情!";
inline constexpr std::u16string_view kCatalogAlertLink = u"查看更新详情";
inline constexpr std::u16string_view kCatalogCurrentMessage = u"本地已经是最新版本Lumivaret库了，不需要更新!";
// What "更新云库" shows in the status bar: each step as it starts, then how
// the update ended.
inline constexpr std::u16string_view kCatalogQueryingText = u"更新云库：正在连接Lumivaret服务器...";
inline constexpr std::u16string_view kCatalogDownloadingText = u"更新云库：正在下载新的Lumivaret库...";
inline constexpr std::u16string_view kCatalogInstallingText = u"更新云库：正在安装新的Lumivaret库...";
inline constexpr std::u16string_view kCatalogInstalledText = u"更新云库：Lumivaret库已更新到最新版本";
inline constexpr std::u16string_view kCatalogCurrentText = u"更新云库：本地已经是最新版本Lumivaret库了";
inline constexpr std::u16string_view kCatalogNoConnectionText
    = u"更新云库失败：无法连接Lumivaret服务器，请检查网络后再试";
inline constexpr std::u16string_view kCatalogBadReplyText = u"更新云库失败：服务器的回复无法识别";
inline constexpr std::u16string_view kCatalogDownloadFailedText = u"更新云库失败：下载Lumivaret库失败";
inline constexpr std::u16string_view kCatalogUnreadableText = u"更新云库失败：下载的Lumivaret库无法读取";
inline constexpr std::u16string_view kCatalogNotWrittenText = u"更新云库失败：无法写入api.json";
inline constexpr std::size_t kCatalogQueryCap = 64 * 1024;
inline constexpr std::size_t kCatalogDownloadCap = 64 * 1024 * 1024;

enum class CatalogUpdateResult : int { Failed = 0, Installed = 1, Current = -1 };

struct CatalogUpdateHooks {
    std::function<HttpResponse(const HttpRequest&)> fetch = &HttpClient::Perform;
    // The MD5 of the catalogue in use (empty when none is loaded); read
    // while no install can run.
    std::function<std::u16string()> currentMd5;
    // Runs the work on the UI thread and waits for it; false when it did
    // not run (the program is stopping).
    std::function<bool(std::function<void()>)> runOnUi;
    // UI thread: installs the catalogue, raises the alert, tells the
    // readers.
    std::function<void(ApiCatalogContent)> install;
    std::function<void(DesktopAlertRecord)> postAlert;
    std::function<void()> catalogReplaced;
    std::function<bool()> cancelled;
};

class CatalogUpdater {
public:
    // dataFolder: where "api.json" and "temp.tlib" live (asked at each
    // update: the folder is known once the environment is set up).
    CatalogUpdater(ServiceAddresses addresses, std::function<std::u16string()> dataFolder, CatalogUpdateHooks hooks);

    // progress (may be empty) hears each step's text as it starts and, last,
    // how the update ended (one of the texts above).
    CatalogUpdateResult Update(const std::function<void(std::u16string_view)>& progress = {});

    std::u16string CatalogPath() const;
    std::u16string DownloadPath() const;

private:
    CatalogUpdateResult updateLocked(const std::function<void(std::u16string_view)>& tell);
    HttpResponse get(const std::string& url, std::size_t cap) const;

    ServiceAddresses m_addresses;
    std::function<std::u16string()> m_dataFolder;
    CatalogUpdateHooks m_hooks;
    std::mutex m_running;
};

// Writes the bytes to a temporary file beside the target (the end of its
// chain of links) and renames it over the target; false, with the target
// untouched, when any step fails.
bool ReplaceFileAtomically(const std::string& path, std::string_view bytes);
