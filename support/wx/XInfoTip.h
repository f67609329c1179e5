#pragma once

// CXInfoTip: the completion tip. While the script editor's completion list
// is open it shows the description registered for the active script view
// right of the list, level with the list's top, 500 ms after the last
// relayed key or mouse move; it is withdrawn (entry included) as soon as
// the list is closed.
//
// Use (one instance, created over the main frame):
//   tip.SetActiveViewProvider([] { return active script view as
//       CompletionViewRef{viewWindow, &adapter}; });   // adapter: ICompletionListView
//   on the editor's item notification: tip.AddTool(viewWindow, description);
//   relay the view's key and mouse events: tip.RelayEvent(event);
//   when the view closes: tip.CancelTip(viewWindow).

#include "support/wx/InfoTipWindow.h"

class CXInfoTip : public InfoTipWindow {
public:
    // font: by default the desktop's dialog font.
    explicit CXInfoTip(std::optional<FontRequest> font = std::nullopt);

    void SetActiveViewProvider(std::function<std::optional<CompletionViewRef>()> provider);
    // Removes view's entry, drops a waiting tip and hides the shown one.
    void CancelTip(wxWindow* view);

private:
    CompletionTipController* m_completion = nullptr;
};
