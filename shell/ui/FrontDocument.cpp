#include "shell/ui/FrontDocument.h"

#include "shell/ui/ChildFrame.h"

#include <wx/aui/auibook.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

namespace {

// The largest shown window at or below `window` that takes the focus and
// holds no such window itself (an editor, not the panel around it); its
// area in `area`. Windows of their own (a completion list, a drop-down)
// are not looked into.
wxWindow* largestKeyWindow(wxWindow* window, long long& area)
{
    wxWindow* best = nullptr;
    area = -1;
    for (wxWindow* child : window->GetChildren()) {
        if (!child->IsShown() || child->IsTopLevel())
            continue;
        long long childArea = -1;
        if (wxWindow* found = largestKeyWindow(child, childArea); found && childArea > area) {
            best = found;
            area = childArea;
        }
    }
    if (!best && window->IsEnabled() && window->AcceptsFocus()) {
        const wxSize size = window->GetSize();
        best = window;
        area = static_cast<long long>(size.x) * size.y;
    }
    return best;
}

// The tab (a child frame of the frame's tabs) that holds `window`, if any.
const wxAuiMDIChildFrame* tabHolding(const wxAuiMDIParentFrame& frame, const wxWindow* window)
{
    for (; window && window != &frame && !window->IsTopLevel(); window = window->GetParent()) {
        if (const auto* child = dynamic_cast<const wxAuiMDIChildFrame*>(window))
            return child->GetMDIParentFrame() == &frame ? child : nullptr;
    }
    return nullptr;
}

bool isInTabRow(const wxWindow* window)
{
    for (; window && !window->IsTopLevel(); window = window->GetParent()) {
        if (dynamic_cast<const wxAuiTabCtrl*>(window))
            return true;
    }
    return false;
}

#ifdef __WXGTK__
// Runs before the frame's own handling of each event it gets: a key that
// reaches the frame goes to the window that has the focus in it, so the
// focus is put right first.
gboolean routeKeyOnArrival(GtkWidget*, GdkEvent* event, gpointer frame)
{
    if (event->type == GDK_KEY_PRESS)
        BringFocusToFrontDocument(*static_cast<wxAuiMDIParentFrame*>(frame));
    return FALSE;
}
#endif

} // namespace

wxAuiMDIChildFrame* FrontChild(const wxAuiMDIParentFrame& frame)
{
    const wxAuiNotebook* tabs = frame.GetNotebook();
    const int chosen = tabs ? tabs->GetSelection() : wxNOT_FOUND;
    if (chosen == wxNOT_FOUND || static_cast<size_t>(chosen) >= tabs->GetPageCount())
        return nullptr;
    return dynamic_cast<wxAuiMDIChildFrame*>(tabs->GetPage(static_cast<size_t>(chosen)));
}

wxView* FrontView(const wxAuiMDIParentFrame& frame)
{
    auto* child = dynamic_cast<CChildFrameBase*>(FrontChild(frame));
    return child ? child->GetView() : nullptr;
}

void KeepActiveChildInFront(wxAuiMDIParentFrame& frame)
{
    if (wxAuiMDIChildFrame* front = FrontChild(frame); front != frame.GetActiveChild())
        frame.SetActiveChild(front);
}

wxWindow* FrontKeyWindow(const wxAuiMDIParentFrame& frame)
{
    wxAuiMDIChildFrame* front = FrontChild(frame);
    if (!front || front->IsBeingDeleted())
        return nullptr;
    long long area = -1;
    return largestKeyWindow(front, area);
}

void FocusFrontDocument(const wxAuiMDIParentFrame& frame)
{
    wxWindow* target = FrontKeyWindow(frame);
    if (target && wxWindow::FindFocus() != target)
        target->SetFocus();
}

FocusPlace PlaceOfFocus(const wxAuiMDIParentFrame& frame, const wxWindow* focus)
{
    if (!focus)
        return FocusPlace::Nowhere;
    if (focus == &frame)
        return FocusPlace::Frame;
    if (const wxAuiMDIChildFrame* tab = tabHolding(frame, focus)) {
        if (tab != FrontChild(frame))
            return FocusPlace::TabBehind;
        // The tab's frame and the windows around its text hold the key
        // window; a window that takes keys beside it (a list above the
        // text) is the user's.
        wxWindow* keyWindow = FrontKeyWindow(frame);
        const bool aroundText = focus == tab || (keyWindow && focus != keyWindow && const_cast<wxWindow*>(focus)->IsDescendant(keyWindow));
        return aroundText ? FocusPlace::AroundFrontText : FocusPlace::FrontDocument;
    }
    const wxAuiNotebook* tabs = frame.GetNotebook();
    if (tabs && tabs->IsDescendant(const_cast<wxWindow*>(focus)))
        return isInTabRow(focus) ? FocusPlace::TabRow : FocusPlace::DocumentArea;
    return FocusPlace::Elsewhere;
}

bool BringFocusToFrontDocument(const wxAuiMDIParentFrame& frame)
{
    if (frame.IsBeingDeleted())
        return false;
    const bool documentInFront = FrontKeyWindow(frame) != nullptr;
    if (!KeysGoToFrontDocument(PlaceOfFocus(frame, wxWindow::FindFocus()), documentInFront))
        return false;
    FocusFrontDocument(frame);
    return true;
}

void RouteKeysByFocusPlace(wxAuiMDIParentFrame& frame)
{
#ifdef __WXGTK__
    // The frame's widget gets every key typed into the frame before any
    // window in it: the toolkit hands it on to the window with the focus.
    g_signal_connect(frame.GetHandle(), "event", G_CALLBACK(routeKeyOnArrival), &frame);
#else
    (void)frame;
#endif
}
