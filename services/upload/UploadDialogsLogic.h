#pragma once

// What the three upload dialogs decide, without a window: the account
// form, the application list and the confirmation with its progress bar.
// The windows (services/ui) show these and forward the user's actions.
// Settings and the account are written through the shell; nothing here
// keeps or shows the password beyond the account edit itself.

#include "services/web/ServiceReplies.h"
#include "shell/api/IShell.h"

#include <string>
#include <utility>
#include <vector>

inline constexpr std::u16string_view kAccountDialogCaption = u"设置账号与密码";
inline constexpr std::u16string_view kAccountHint = u"切记：账号不是手机号！";
inline constexpr std::u16string_view kAccountControlCharacters = u"账号和密码中不能含有控制字符，请重新输入！";
inline constexpr std::u16string_view kAppListCaption = u"云应用项目列表";
inline constexpr std::u16string_view kAppListEmpty = u"未获取到云应用项目列表，请重试，或手动更新！";
inline constexpr std::u16string_view kAppListMalformed = u"云应用数据解析失败，";
inline constexpr std::u16string_view kAppListNoSelection = u"请选择一个需要更新的云应用，再点击确定按钮！";
inline constexpr std::u16string_view kConfirmCaption = u"确认对话框";
inline constexpr std::u16string_view kUploadingCaption = u"上传中";
inline constexpr std::u16string_view kUploadDoneCaption = u"上传完成";
inline constexpr std::u16string_view kUploadFailedCaption = u"上传失败，请重试！";

// True when the text holds a control character (C0, DEL or C1).
bool HasControlCharacters(std::u16string_view text);

// The account dialog ("设置账号与密码").
class AccountForm {
public:
    explicit AccountForm(IShell& shell) : m_shell(shell) {}

    std::u16string StoredName() const { return m_shell.Globals().strAccountName; }
    std::u16string StoredPassword() const { return m_shell.Globals().strAccountPassword; }
    bool ShowPassword() const { return m_shell.Globals().Settings.showPassword; }
    // The check box "显示密码": the flag and [upload] showPwd follow it.
    void SetShowPassword(bool show);
    // OK: refused (the message to show) when a field holds a control
    // character; otherwise the account is stored and the text is empty.
    std::u16string Accept(std::u16string_view name, std::u16string_view password);

private:
    IShell& m_shell;
};

// The application list ("云应用项目列表").
class AppListChooser {
public:
    explicit AppListChooser(IShell& shell) : m_shell(shell) {}

    // The reply of the list query read; false when the dialog ends with
    // Cancel after showing the message.
    bool Fill(std::string_view reply, std::u16string& message);
    const std::vector<std::pair<std::u16string, std::u16string>>& Rows() const { return m_rows; }
    // OK or a double click: with no row chosen the message to show (the
    // dialog stays); otherwise the target and its settings are stored and
    // the text is empty.
    std::u16string Accept(int selectedRow, bool setAsDefault);

private:
    IShell& m_shell;
    std::vector<std::pair<std::u16string, std::u16string>> m_rows;
};

// The confirmation ("确认对话框") and its progress bar.
class UploadConfirmation {
public:
    static std::u16string ConfirmationText(std::u16string_view appName);

    enum class State { Idle, Uploading, Done };
    State CurrentState() const { return m_state; }
    // "上传": the bar shows "上传中" and the timer starts.
    void StartUpload();
    // The upload thread ended with the result text.
    void UploadFinished(std::u16string reply);
    // The reply's box was closed.
    void MarkDone() { m_done = true; }

    struct Tick {
        int position = 0;
        bool stopTimer = false;
        bool closeWithOk = false;
        bool enableButtons = false;
        std::u16string caption; // empty: unchanged
    };
    // Timer 1, every 100 ms.
    Tick OnTimer();

    const std::u16string& Reply() const { return m_reply; }

private:
    State m_state = State::Idle;
    bool m_uploading = false;
    bool m_done = false;
    int m_position = 0;
    std::u16string m_reply;
};
