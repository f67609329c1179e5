/*
 * Runs one catalogue update as a chain of steps. A size-capped query carries the current MD5 and
 * either ends the run (current or bad reply) or yields a download address. The capped download is
 * written to the download path, read back as a catalogue, and only then written over the catalogue
 * path. Files are replaced by writing a temporary file beside the link target and renaming it over
 * that target. The parsed content reaches the install hooks through runOnUi, and Update holds
 * m_running for the whole run, so a second caller blocks until the first returns.
 */
#include "services/catalog/CatalogUpdater.h"

#include "services/web/ServiceReplies.h"

#include "support/text/LinkChain.h"
#include "support/text/PathHelpers.h"
#include "support/text/Utf8Codec.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

namespace {

// Converts the UTF-16 path into the narrow form that the POSIX calls below take.
std::string fileSystemPath(std::u16string_view path)
{
    return ToFileSystemPath(path).string();
}

// Loops because write may store fewer bytes than asked, for example 10 bytes stored as 6 and then
// 4 over two passes; a return of 0 or -1 counts as failure and ends the loop.
bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes)
{
    // Resolving the chain first makes the rename replace the file the link points at and leaves
    // the link in place; an empty result means the chain could not be followed.
    const std::string target = FollowLinkChain(path);
    if (target.empty())
        return false;
    // mkstemp fills in the six X's in place and creates the file, so the temporary lies in the
    // target's folder and the rename stays within one file system.
    std::string temporary = target + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return false;
    struct stat status {};
    // An existing target hands its permission bits to the new file, with 07777 keeping the set-id
    // and sticky bits and dropping the type bits; a new target gets 0644.
    const bool keepMode = ::stat(target.c_str(), &status) == 0;
    bool written = writeAll(fd, bytes) && (!keepMode || ::fchmod(fd, status.st_mode & 07777) == 0);
    if (!keepMode)
        written = written && ::fchmod(fd, 0644) == 0;
    // fsync and close run even after a failed write, so the descriptor is always closed, and the
    // data is synced before the rename makes it visible.
    written = ::fsync(fd) == 0 && written;
    written = ::close(fd) == 0 && written;
    // On any failure the temporary is removed and the target keeps its old content.
    if (!written || ::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

CatalogUpdater::CatalogUpdater(ServiceAddresses addresses, std::function<std::u16string()> dataFolder,
                               CatalogUpdateHooks hooks)
    : m_addresses(std::move(addresses)), m_dataFolder(std::move(dataFolder)), m_hooks(std::move(hooks))
{
}

std::u16string CatalogUpdater::CatalogPath() const
{
    return JoinPath(m_dataFolder(), u"api.json");
}

std::u16string CatalogUpdater::DownloadPath() const
{
    return JoinPath(m_dataFolder(), u"temp.tlib");
}

// Each request carries the cap on the body size and the hook's cancelled test, and goes out
// through the fetch hook.
HttpResponse CatalogUpdater::get(const std::string& url, std::size_t cap) const
{
    HttpRequest request;
    request.url = url;
    request.bodyCap = cap;
    request.cancelled = m_hooks.cancelled;
    return m_hooks.fetch(request);
}

CatalogUpdateResult CatalogUpdater::Update(const std::function<void(std::u16string_view)>& progress)
{
    // Wraps the optional progress callback so later steps can call tell without testing it.
    const auto tell = [&progress](std::u16string_view text) {
        if (progress)
            progress(text);
    };
    // The lock is held through the whole update, install included, so currentMd5 is never read
    // while another update installs.
    const std::lock_guard lock(m_running);
    return updateLocked(tell);
}

namespace {

// A reply that never arrived is the network's fault; one that arrived
// with an error or no text is the service's.
std::u16string_view failureOf(const HttpResponse& response, std::u16string_view serviceFailure)
{
    switch (response.outcome) {
    case HttpResponse::Outcome::CannotResolve:
    case HttpResponse::Outcome::CannotConnect:
    case HttpResponse::Outcome::Failed: return kCatalogNoConnectionText;
    default: return serviceFailure;
    }
}

} // namespace

CatalogUpdateResult CatalogUpdater::updateLocked(const std::function<void(std::u16string_view)>& tell)
{
    const auto fail = [&tell](std::u16string_view text) {
        tell(text);
        return CatalogUpdateResult::Failed;
    };
    tell(kCatalogQueryingText);
    // With no currentMd5 hook, the query is sent with an empty MD5.
    const std::u16string md5 = m_hooks.currentMd5 ? m_hooks.currentMd5() : std::u16string();
    const HttpResponse query = get(m_addresses.CatalogQuery(support::ToUtf8(md5)), kCatalogQueryCap);
    // failureOf picks the no-connection text when the reply never arrived, and the bad-reply text
    // when it did.
    if (!query.Success2xx() || query.body.empty())
        return fail(failureOf(query, kCatalogBadReplyText));
    const AddressReply reply = ParseAddressReply(query.body);
    if (reply.kind == AddressReply::Kind::Current) {
        tell(kCatalogCurrentText);
        return CatalogUpdateResult::Current;
    }
    // Any kind other than Current or Address counts as a bad reply.
    if (reply.kind != AddressReply::Kind::Address)
        return fail(kCatalogBadReplyText);

    tell(kCatalogDownloadingText);
    const HttpResponse download = get(reply.address, kCatalogDownloadCap);
    // A zero byte has no place in a JSON text: the download is damaged.
    if (!download.Success2xx() || download.body.empty() || download.body.find('\0') != std::string::npos)
        return fail(failureOf(download, kCatalogDownloadFailedText));
    tell(kCatalogInstallingText);
    // The download is written and read back before api.json is touched, so api.json is replaced
    // only by content that parses; when the read fails, the downloaded file stays.
    if (!ReplaceFileAtomically(fileSystemPath(DownloadPath()), download.body))
        return fail(kCatalogNotWrittenText);
    ApiCatalogContent content;
    std::u16string error;
    if (ApiCatalog::ReadFile(DownloadPath(), content, error) != ApiCatalog::ReadResult::Read)
        return fail(kCatalogUnreadableText);
    // The same downloaded bytes, not a re-serialised form, go into api.json.
    if (!ReplaceFileAtomically(fileSystemPath(CatalogPath()), download.body))
        return fail(kCatalogNotWrittenText);
    ::unlink(fileSystemPath(DownloadPath()).c_str());

    // The work may still run after a wait that gave up (at shut-down), so
    // it owns what it uses.
    auto catalogue = std::make_shared<ApiCatalogContent>(std::move(content));
    const CatalogUpdateHooks* hooks = &m_hooks;
    // The shared pointer lets install move the content out whenever the posted work runs.
    const auto install = [hooks, catalogue] {
        if (hooks->install)
            hooks->install(std::move(*catalogue));
        DesktopAlertRecord record;
        record.id = kCatalogAlertId;
        record.title.assign(kCatalogAlertTitle);
        record.text.assign(kCatalogAlertText);
        record.link.assign(kCatalogAlertLink);
        if (hooks->postAlert)
            hooks->postAlert(std::move(record));
        if (hooks->catalogReplaced)
            hooks->catalogReplaced();
    };
    // With no runOnUi hook, install runs on the calling thread and counts as done.
    bool installed = true;
    if (m_hooks.runOnUi)
        installed = m_hooks.runOnUi(install);
    else
        install();
    if (!installed)
        return CatalogUpdateResult::Failed; // the program is ending: nothing to show
    tell(kCatalogInstalledText);
    return CatalogUpdateResult::Installed;
}
