/*
 * The windowless decisions of the three upload dialogs: the account form checks its fields before
 * the shell stores the login, the application list turns the list query's reply into rows or a
 * message and stores the chosen target, and the confirmation runs the progress bar. Settings go
 * both into the shell's globals for this run and into the [upload] section for later runs. The
 * confirmation's state moves through StartUpload, UploadFinished, MarkDone and the timer's
 * OnTimer; only OnTimer after MarkDone ends it.
 */
#include "services/upload/UploadDialogsLogic.h"

#include "services/upload/UploadPackage.h"

#include "support/text/Utf8Codec.h"

namespace {

constexpr std::u16string_view kUploadSection = u"upload";

} // namespace

bool HasControlCharacters(std::u16string_view text)
{
    for (const char16_t c : text) {
        // C0 is below 0x20, DEL is 0x7F and C1 is 0x80–0x9F; a tab (0x09) or newline therefore
        // counts as well.
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
            return true;
    }
    return false;
}

void AccountForm::SetShowPassword(bool show)
{
    m_shell.Globals().Settings.showPassword = show;
    // Off is written as an empty value rather than "0".
    m_shell.WriteSetting(kUploadSection, u"showPwd", show ? u"1" : u"");
}

std::u16string AccountForm::Accept(std::u16string_view name, std::u16string_view password)
{
    // The check comes before SaveLogin, so a refused name or password is never stored.
    if (HasControlCharacters(name) || HasControlCharacters(password))
        return std::u16string(kAccountControlCharacters);
    m_shell.SaveLogin(name, password);
    return {};
}

bool AppListChooser::Fill(std::string_view reply, std::u16string& message)
{
    const AppListReply parsed = ParseAppList(reply);
    switch (parsed.kind) {
    case AppListReply::Kind::Empty:
        message.assign(kAppListEmpty);
        return false;
    case AppListReply::Kind::Malformed: {
        message.assign(kAppListMalformed);
        // The reply as text, up to its first zero byte.
        std::u16string text = support::FromUtf8(reply.substr(0, reply.find('\0')));
        for (char16_t& c : text) {
            // Each character is checked on its own; newline and tab stay so the reply keeps its
            // lines, while other control characters become spaces.
            if (HasControlCharacters(std::u16string_view(&c, 1)) && c != u'\n' && c != u'\t')
                c = u' ';
        }
        message += text;
        return false;
    }
    case AppListReply::Kind::List:
        break;
    }
    // Rows are appended to any already held; each pair is the application id first and its name
    // second, as Accept reads them.
    m_rows.insert(m_rows.end(), parsed.apps.begin(), parsed.apps.end());
    return true;
}

std::u16string AppListChooser::Accept(int selectedRow, bool setAsDefault)
{
    // A negative row, such as -1 for no selection, gives the message and leaves the settings
    // untouched.
    if (selectedRow < 0 || static_cast<std::size_t>(selectedRow) >= m_rows.size())
        return std::u16string(kAppListNoSelection);
    SettingsValues& settings = m_shell.Globals().Settings;
    settings.uploadAppId = m_rows[static_cast<std::size_t>(selectedRow)].first;
    settings.uploadAppName = m_rows[static_cast<std::size_t>(selectedRow)].second;
    settings.defaultUploadApp = setAsDefault;
    // Without setAsDefault the stored keys are cleared, so a later run asks again, while the
    // globals still hold the choice for this run.
    m_shell.WriteSetting(kUploadSection, u"appID", setAsDefault ? settings.uploadAppId : u"");
    m_shell.WriteSetting(kUploadSection, u"appName", setAsDefault ? settings.uploadAppName : u"");
    m_shell.WriteSetting(kUploadSection, u"defaultApp", setAsDefault ? u"1" : u"");
    return {};
}

std::u16string UploadConfirmation::ConfirmationText(std::u16string_view appName)
{
    std::u16string text = u"\r\n\r\n 当前选择更新的云应用名称是【";
    text += appName;
    text += u"】。\r\n 更新其他云应用，请点击重选！";
    text += u"确定上传，请点击上传！";
    text += u"取消上传，请点击取消！";
    return text;
}

void UploadConfirmation::StartUpload()
{
    m_state = State::Uploading;
    m_uploading = true;
    m_done = false;
    m_reply.clear();
}

void UploadConfirmation::UploadFinished(std::u16string reply)
{
    m_uploading = false;
    m_reply = std::move(reply);
}

UploadConfirmation::Tick UploadConfirmation::OnTimer()
{
    Tick tick;
    // The bar cycles while uploading: it shows 0, 10, …, 100, then 110 is reset here to 0.
    if (m_position > 100)
        m_position = 0;
    tick.position = m_position;
    // Once the upload has finished the next tick shows a full bar of 100.
    m_position = m_uploading ? m_position + 10 : 100;
    if (!m_done)
        return tick;
    tick.stopTimer = true;
    tick.caption.assign(kUploadDoneCaption);
    m_state = State::Done;
    // Only the exact success text closes the dialog with OK; any other reply re-enables the
    // buttons and returns to Idle so the user can retry.
    if (m_reply == kUploadSuccessText) {
        tick.closeWithOk = true;
    } else {
        tick.enableButtons = true;
        tick.caption.assign(kUploadFailedCaption);
        m_state = State::Idle;
    }
    return tick;
}
