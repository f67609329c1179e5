#include "services/upload/UploadFlow.h"
#include "services/upload/UploadPackage.h"

#include "services/web/HttpClient.h"
#include "services/web/MultipartUpload.h"

#include "projects/core/ProjectFolderGuard.h"

#include "support/text/CodePageConverter.h"
#include "support/text/FolderHandle.h"
#include "support/text/PathHelpers.h"
#include "support/text/UrlEncode.h"
#include "support/text/Utf8Codec.h"

#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>

std::optional<std::string> PasswordBytes(std::u16string_view password)
{
    std::string bytes;
    if (!support::CodePageConverter(support::kAnsiCodePage).EncodeExact(password, bytes))
        return std::nullopt;
    return bytes;
}

UploadFlow::UploadFlow(IShell& shell, IUploadWindows& windows, ServiceAddresses addresses)
    : m_shell(shell), m_windows(windows), m_addresses(std::move(addresses))
{
}

// Where the build put the package: a build path outside the project that
// the user did not choose here holds none of this project's (and may hold
// someone else's of that name).
std::string UploadFlow::PackagePath(const ProjectState& project) const
{
    return ToFileSystemPath(JoinPath(UsedOutputDir(project), project.ProjectName + u".lmv")).string();
}

int UploadFlow::OpenPackage(const ProjectState& project)
{
    const std::string packageName = ToFileSystemPath(project.ProjectName + u".lmv").string();
    OutputFolder output = OpenOutputFolder(project);
    switch (output.use) {
    case OutputFolder::Use::Folder:
        return support::OpenRegularFileAt(output.folder, packageName);
    case OutputFolder::Use::None:
    case OutputFolder::Use::NotChosen: {
        // The build keeps the package in the project's build folder, reached
        // from the project folder with no link followed.
        std::string name;
        const support::FolderHandle buildFolder = support::OpenFolderHolding(
            ToFileSystemPath(project.ProjectDir), ToFileSystemPath(JoinPath(project.BuildDir, project.ProjectName + u".lmv")), name);
        return buildFolder.Valid() ? support::OpenRegularFileAt(buildFolder, name) : -1;
    }
    case OutputFolder::Use::Link:
    case OutputFolder::Use::Unusable:
        break;
    }
    return -1;
}

std::string UploadFlow::FetchAppList(const std::function<bool()>& cancelled) const
{
    const AppGlobals& globals = m_shell.Globals();
    // A password the code page cannot hold would reach the service changed.
    const std::optional<std::string> password = PasswordBytes(globals.strAccountPassword);
    if (!password)
        return {};
    HttpRequest request;
    request.url = m_addresses.AppList(support::ToUtf8(globals.strAccountName), *password);
    request.bodyCap = kAppListReplyCap;
    // The address carries the password: it goes nowhere else.
    request.followRedirects = false;
    request.cancelled = cancelled;
    const HttpResponse response = HttpClient::Perform(request);
    return response.Success2xx() ? response.body : std::string();
}

UploadRequest UploadFlow::MakeRequest() const
{
    const AppGlobals& globals = m_shell.Globals();
    UploadRequest request;
    request.url = m_addresses.Upload();
    request.packagePath = PackagePath(m_project);
    request.openPackage = [project = m_project] { return OpenPackage(project); };
    request.encodedUserName = UrlEncode(support::ToUtf8(globals.strAccountName));
    // The form's head goes out in the ANSI code page as a whole: the
    // password joins it as text, like the name.
    request.password = support::ToUtf8(globals.strAccountPassword);
    request.appId = support::ToUtf8(globals.Settings.uploadAppId);
    return request;
}

void UploadFlow::StartUpload(std::function<void(std::u16string)> finished)
{
    IShellBridge& bridge = m_shell.Bridge();
    // An upload cancelled meanwhile leaves no reply: the user cancelled.
    m_lastReply->reset();
    m_job.Start(
        MakeRequest(),
        [&bridge, finished = std::move(finished), last = m_lastReply](std::u16string text) {
            bridge.PostToUi([finished, last, text = std::move(text)] {
                *last = text;
                finished(text);
            });
        },
        [&bridge](int value) { bridge.PostStatus(StatusRequest::Progress(value)); }, &m_shell.StopRequested(),
        m_post);
}

void UploadFlow::CancelUpload()
{
    m_job.Cancel();
}

bool UploadFlow::RefusedPassword()
{
    if (PasswordBytes(m_shell.Globals().strAccountPassword))
        return false;
    m_shell.AddOutputLine(kUploadPasswordRefusedRow, true);
    m_windows.ShowMessage(kUploadPasswordRefusedMessage, kUploadMissingCaption);
    return true;
}

void UploadFlow::Run(const ProjectState& project)
{
    m_project = project;
    m_shell.AddOutputLine(kUploadPreparing, false);
    const support::OwnedDescriptor package(OpenPackage(project));
    if (!package.valid()) {
        const bool behindLink = errno == ELOOP;
        m_shell.AddOutputLine(behindLink ? kUploadLinkRow : kUploadMissingRow, true);
        m_windows.ShowMessage(behindLink ? MultipartResultText(kPostFileBehindLink) : kUploadMissingMessage,
                              kUploadMissingCaption);
        return;
    }
    // The upload would refuse the name only after the account dialog and
    // the list query, and no retry could mend it.
    std::string inCodePage;
    if (!ToAnsiCodePage(UploadFileName(PackagePath(project)), inCodePage)) {
        m_shell.AddOutputLine(kUploadNameRefusedRow, true);
        m_windows.ShowMessage(MultipartResultText(kPostNotInCodePage), kUploadMissingCaption);
        return;
    }
    // The list query and the upload would carry a password the code page
    // cannot hold changed ("?" in place of a character): a stored account is
    // refused here, one typed into the account dialog once it is given.
    const AppGlobals& globals = m_shell.Globals();
    const bool accountStored = !globals.strAccountName.empty() && !globals.strAccountPassword.empty();
    if (accountStored && RefusedPassword())
        return;
    m_shell.PostStatus(StatusRequest::Progress(-1));
    m_shell.PostStatus(StatusRequest::Progress(10));
    if (!accountStored) {
        AccountForm form(m_shell);
        m_windows.RunAccountDialog(form);
        if (RefusedPassword()) {
            m_shell.PostStatus(StatusRequest::Progress(0));
            return;
        }
    }
    bool chosen = globals.Settings.defaultUploadApp && !globals.Settings.uploadAppId.empty();
    if (!chosen)
        chosen = m_windows.RunAppListDialog(*this);
    if (m_retitle)
        m_retitle(globals.Settings.uploadAppName);
    m_lastReply->reset();
    if (chosen && m_windows.RunConfirmDialog(*this))
        m_shell.AddOutputLine(kUploadFinishedRow, false);
    else if (*m_lastReply && **m_lastReply != kUploadSuccessText)
        // The last upload was refused or failed, and the dialog was closed
        // then: the row says why, not that the user cancelled.
        m_shell.AddOutputLine(std::u16string(kUploadFailedRow) + **m_lastReply, true);
    else
        m_shell.AddOutputLine(kUploadCancelledRow, true);
    m_shell.PostStatus(StatusRequest::Progress(100));
    if (m_retitle)
        m_retitle(globals.Settings.uploadAppName);
    m_shell.PostStatus(StatusRequest::Progress(0));
}
