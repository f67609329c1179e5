#pragma once

// Whether a box shows its whole title: the window manager draws the title
// in a bold, larger face, with the bar's icon and buttons beside it, so a
// box narrower than that reads "L…". BoxMeasurer lets the boxes opened
// while it is registered come on the screen, notes each as it is shown
// (laid out: the toolkit's message box lays itself out only as it shows)
// and ends it with the given answer.

#include "shell/gui/GuiTestMain.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/font.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
// After wx/msgdlg.h, which declares its base.
#include <wx/generic/msgdlgg.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace guitest {

inline bool ShowsItsWholeTitle(const wxTopLevelWindow& box)
{
    const wxFont titleFont = box.GetFont().Bold().Scaled(1.2f);
    int needed = 0;
    box.GetTextExtent(box.GetTitle(), &needed, nullptr, nullptr, nullptr, &titleFont);
    return box.GetSize().x >= needed + 60;
}

class BoxMeasurer final : public wxModalDialogHook {
public:
    struct Box {
        std::string title, text, yes, no, ok, cancel;
        bool wholeTitle = false;
    };

    explicit BoxMeasurer(int answer, std::function<void()> whileShown = [] {})
        : m_answer(answer), m_whileShown(std::move(whileShown))
    {
        Register();
    }
    ~BoxMeasurer() override { Unregister(); }

    std::vector<Box> boxes;

private:
    int Enter(wxDialog* dialog) override
    {
        // The toolkit's message box passes here twice as it shows.
        if (std::find(m_watched.begin(), m_watched.end(), dialog) != m_watched.end())
            return wxID_NONE;
        // The desktop's own message box sizes itself by its text alone and
        // cannot be ended from here: noted as one that cuts its title.
        if (dynamic_cast<wxMessageDialogBase*>(dialog) && !dynamic_cast<wxGenericMessageDialog*>(dialog)) {
            Box box;
            box.title = dialog->GetTitle().utf8_string();
            box.text = static_cast<wxMessageDialogBase*>(dialog)->GetMessage().utf8_string();
            boxes.push_back(box);
            return m_answer;
        }
        m_watched.push_back(dialog);
        wxWeakRef<wxDialog> shown(dialog);
        wxTheApp->CallAfter([this, shown] {
            if (!RunEventsUntil([shown] { return shown && shown->IsShownOnScreen(); }) || !RunEventsUntilIdle()
                || !shown)
                return;
            Box box;
            box.title = shown->GetTitle().utf8_string();
            box.wholeTitle = ShowsItsWholeTitle(*shown);
            const auto label = [&shown](int id) {
                auto* button = dynamic_cast<wxButton*>(shown->FindWindow(id));
                return button ? button->GetLabel().utf8_string() : std::string();
            };
            box.yes = label(wxID_YES);
            box.no = label(wxID_NO);
            box.ok = label(wxID_OK);
            box.cancel = label(wxID_CANCEL);
            if (auto* message = dynamic_cast<wxMessageDialogBase*>(shown.get()))
                box.text = message->GetMessage().utf8_string();
            boxes.push_back(box);
            m_whileShown();
            m_watched.erase(std::find(m_watched.begin(), m_watched.end(), shown.get()));
            shown->EndModal(m_answer);
        });
        return wxID_NONE; // shown as it is
    }
    void Exit(wxDialog*) override {}

    int m_answer;
    std::function<void()> m_whileShown;
    std::vector<wxDialog*> m_watched;
};

} // namespace guitest
