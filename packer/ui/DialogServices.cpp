/*
 * Supplies the desktop versions of the dialog services, each as a lambda that opens a modal box
 * and returns its result. Message boxes use the main caption and keep a TooltipsHidden guard for
 * as long as the box is open. Paths go to the file manager as UTF-8.
 */
#include "packer/ui/DialogServices.h"

#include "packer/core/BundlewrightTexts.h"
#include "packer/ui/FileManagerReveal.h"
#include "packer/ui/MessageDlg.h"
#include "packer/ui/UiText.h"
#include "support/wx/FolderChooser.h"
#include "support/wx/MessageBox.h"

#include <wx/filedlg.h>

namespace text = BundlewrightText;

DialogServices DialogServices::Desktop()
{
    DialogServices services;
    services.showMessage = [](wxWindow* parent, const wxString& message, const wxString& detail) {
        const TooltipsHidden noTips(parent);
        CMessageDlg box(parent, message, detail, ToWxText(text::kMainCaption));
        box.ShowModal();
    };
    services.askOkCancel = [](wxWindow* parent, const wxString& question, const wxString& caption) {
        const TooltipsHidden noTips(parent);
        // Only OK counts as yes; Cancel or closing the box gives false.
        return ShowMessageBox(question, caption, wxOK | wxCANCEL, parent) == wxOK;
    };
    services.chooseFolder = [](wxWindow* parent, const wxString& title, const wxString& startFolder) {
        return ChooseFolder(parent, title, startFolder);
    };
    services.chooseFile = [](wxWindow* parent) -> std::optional<wxString> {
        wxFileDialog chooser(parent, ToWxText(text::kAddFile), wxEmptyString, wxEmptyString,
                             ToWxText(text::kAddFileFilter), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        // Any result other than wxID_OK, such as a cancel, gives nothing, and no path is read.
        if (chooser.ShowModal() != wxID_OK)
            return std::nullopt;
        return chooser.GetPath();
    };
    services.revealInFileManager = [](const wxString& path) { RevealInFileManager(path.utf8_string()); };
    return services;
}
