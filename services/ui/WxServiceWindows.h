#pragma once

// The services' windows on wxWidgets: the upload dialogs, the desktop
// alerts and the update log, with the main frame (as the parent finder
// gives it) as their parent.

#include "services/feature/ServicesFeature.h"

#include <functional>
#include <string>

class wxWindow;

class WxServiceWindows final : public IServiceWindows {
public:
    using ParentFinder = std::function<wxWindow*()>;
    // updateLog: the catalogue's update log when the alert asks for it.
    WxServiceWindows(ParentFinder parent, std::function<std::u16string()> updateLog);

    void RunAccountDialog(AccountForm& form) override;
    bool RunAppListDialog(UploadFlow& flow) override;
    bool RunConfirmDialog(UploadFlow& flow) override;
    void ShowMessage(std::u16string_view text, std::u16string_view caption) override;
    void ShowAlert(const DesktopAlertRecord& record) override;

private:
    ParentFinder m_parent;
    std::function<std::u16string()> m_updateLog;
};
