#pragma once

// The upload of an application package after its build ("上传安装包"),
// on the UI thread: the package "<output folder>/<project>.lmv" must
// exist; the account dialog comes up when no account is stored; the
// application list unless a default application is set; the project
// tree's root shows the application's name; the confirmation dialog
// uploads. A package name the system's code page (GBK) cannot hold, which
// the service could never take, is refused first, before any dialog or
// request; so is a password it cannot hold (it would arrive changed),
// before any request: a stored one at once, one typed into the account
// dialog when the dialog ends. Output rows tell how it ended. The password
// goes to the service in the query of the list (percent-encoded) and in
// the form, never into a row, a box or a shown address.
// The package is opened through the output folder's descriptor, reached
// as the build reaches it (OpenOutputFolder: no link followed inside the
// project), both for the first check and again each time it is sent, so a
// "生成" folder or a package swapped for a link while a dialog is open is
// refused (kUploadLinkRow, or the post's kPostFileBehindLink), never sent.

#include "services/upload/UploadDialogsLogic.h"
#include "services/upload/UploadJob.h"
#include "services/web/ServiceAddresses.h"
#include "shell/api/IShell.h"

#include "projects/core/CurrentProject.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

inline constexpr std::u16string_view kUploadPreparing = u">准备上传更新云应用...";
inline constexpr std::u16string_view kUploadMissingRow = u">上传文件不存在，上传结束";
inline constexpr std::u16string_view kUploadMissingMessage = u"上传的文件不存在，请先点击生成按钮，生成安装包文件！";
inline constexpr std::u16string_view kUploadMissingCaption = u"提示";
inline constexpr std::u16string_view kUploadNameRefusedRow = u">上传文件名中有系统编码(GBK)不能表示的字符，上传结束";
inline constexpr std::u16string_view kUploadPasswordRefusedRow = u">账号密码中有系统编码(GBK)不能表示的字符，上传结束";
inline constexpr std::u16string_view kUploadPasswordRefusedMessage
    = u"账号密码中有系统编码(GBK)不能表示的字符，未上传！请在上传设置中改用其他密码。";
inline constexpr std::u16string_view kUploadLinkRow = u">安装包或它所在的文件夹是链接，上传结束";
inline constexpr std::u16string_view kUploadFinishedRow = u">上传更新完成";
inline constexpr std::u16string_view kUploadCancelledRow = u">用户手动取消上传更新";
// The confirmation closed after an upload that a check refused or the
// service failed: the row names the result text in place of the
// cancellation.
inline constexpr std::u16string_view kUploadFailedRow = u">上传失败:";
inline constexpr std::size_t kAppListReplyCap = 1024 * 1024;

class UploadFlow;

// The three dialogs, modal, on the UI thread.
class IUploadWindows {
public:
    virtual ~IUploadWindows() = default;
    virtual void RunAccountDialog(AccountForm& form) = 0;
    // True when it ended with OK (a target chosen).
    virtual bool RunAppListDialog(UploadFlow& flow) = 0;
    virtual bool RunConfirmDialog(UploadFlow& flow) = 0;
    virtual void ShowMessage(std::u16string_view text, std::u16string_view caption) = 0;
};

class UploadFlow {
public:
    UploadFlow(IShell& shell, IUploadWindows& windows, ServiceAddresses addresses);

    // retitles the project tree's root with the application's name.
    void SetRootRetitler(std::function<void(std::u16string_view)> retitle) { m_retitle = std::move(retitle); }

    // The whole flow for the project (UI thread).
    void Run(const ProjectState& project);

    // The list query's reply (any thread; empty on any failure).
    std::string FetchAppList(const std::function<bool()>& cancelled = {}) const;
    std::string PackagePath(const ProjectState& project) const;
    // The package of the project opened for reading (a descriptor to
    // close), or -1 with errno ELOOP when a link stands at the package's
    // name or on the way to it inside the project.
    static int OpenPackage(const ProjectState& project);
    UploadRequest MakeRequest() const;

    // For the confirmation dialog: starts the upload of the current
    // project's package; finished gets the result text on the UI thread.
    void StartUpload(std::function<void(std::u16string)> finished);
    void CancelUpload();
    UploadJob& Job() { return m_job; }
    std::u16string TargetAppName() const { return m_shell.Globals().Settings.uploadAppName; }
    IShell& Shell() { return m_shell; }
    IUploadWindows& Windows() { return m_windows; }

    // Where the list query and the upload go (tests point them at a peer).
    const ServiceAddresses& Addresses() const { return m_addresses; }
    // Replaces the multipart post (tests).
    void SetPoster(std::function<int(const UploadRequest&, std::string&, const std::function<bool()>&)> post)
    {
        m_post = std::move(post);
    }

private:
    // A password the code page cannot hold: its row and box; true then.
    bool RefusedPassword();

    IShell& m_shell;
    IUploadWindows& m_windows;
    ServiceAddresses m_addresses;
    std::function<void(std::u16string_view)> m_retitle;
    ProjectState m_project;
    UploadJob m_job;
    std::function<int(const UploadRequest&, std::string&, const std::function<bool()>&)> m_post;
    // The result text of the last upload the confirmation started (none:
    // none ended, or it was cancelled), set on the UI thread.
    std::shared_ptr<std::optional<std::u16string>> m_lastReply = std::make_shared<std::optional<std::u16string>>();
};

// The password's bytes as the service takes them: the ANSI code page;
// nullopt when the code page cannot hold it as it is.
std::optional<std::string> PasswordBytes(std::u16string_view password);
