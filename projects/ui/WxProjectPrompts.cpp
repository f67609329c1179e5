/*
 * Implements the project prompts on wxWidgets as modal dialogs whose parent is asked of the parent
 * function at every call, so a dialog shown later is picked up; with no function they open
 * unparented. Strings cross between UTF-16 and wxString at each call, and each chooser reports a
 * cancel as nullopt.
 */
#include "projects/ui/WxProjectPrompts.h"

#include "projects/ui/ProjectWxText.h"
#include "support/wx/FolderChooser.h"
#include "support/wx/MessageBox.h"

#include <wx/filedlg.h>
#include <wx/msgdlg.h>

namespace {

const wxString& caption()
{
    static const wxString text = wxString::FromUTF8("Lumivaret");
    return text;
}

} // namespace

WxProjectPrompts::WxProjectPrompts(std::function<wxWindow*()> parent) : m_parent(std::move(parent))
{
}

void WxProjectPrompts::ShowMessage(std::u16string_view text)
{
    ShowMessageBox(ToWx(text), caption(), wxOK, m_parent ? m_parent() : nullptr);
}

bool WxProjectPrompts::AskYesNo(std::u16string_view text)
{
    // Only Yes gives true; No and closing the box give false.
    return ShowMessageBox(ToWx(text), caption(), wxYES_NO, m_parent ? m_parent() : nullptr) == wxYES;
}

std::optional<std::u16string> WxProjectPrompts::ChooseFileToOpen(const OpenFileRequest& request)
{
    // A wxWidgets wildcard pairs a label and a pattern with a bar, so this offers exactly one
    // filter.
    const wxString filter = ToWx(request.filterLabel) + wxString::FromUTF8("|") + ToWx(request.filterPattern);
    // FILE_MUST_EXIST keeps a typed name of a missing file from coming back as a path.
    wxFileDialog dialog(m_parent ? m_parent() : nullptr, ToWx(request.title), wxString(), ToWx(request.initialName),
                        filter, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    return FromWx(dialog.GetPath());
}

std::optional<std::u16string> WxProjectPrompts::ChooseFolder(std::u16string_view title, std::u16string_view startFolder)
{
    const std::optional<wxString> folder = ::ChooseFolder(m_parent ? m_parent() : nullptr, ToWx(title), ToWx(startFolder));
    if (!folder)
        return std::nullopt;
    return FromWx(*folder);
}
