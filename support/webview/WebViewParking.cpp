/*
 * One hidden 1×1 frame, kept in g_parking, holds every parked view. Park makes it on demand,
 * Release schedules a view's destruction for a later turn of the event loop, and that call then
 * has closeIfEmpty destroy the frame once no child is left.
 */
#include "support/webview/WebViewParking.h"

#include <wx/app.h>
#include <wx/weakref.h>

namespace {

WebViewParking* g_parking = nullptr;

} // namespace

WebViewParking::WebViewParking() : wxFrame(nullptr, wxID_ANY, wxString(), wxDefaultPosition, wxSize(1, 1), 0)
{
}

WebViewParking::~WebViewParking()
{
    if (g_parking == this)
        g_parking = nullptr;
}

WebViewParking* WebViewParking::Existing()
{
    return g_parking;
}

void WebViewParking::Park(wxWindow* view)
{
    // A window already closing (the program ends) is no place to wait.
    if (g_parking && wxTheApp && wxTheApp->IsScheduledForDestruction(g_parking))
        g_parking = nullptr;
    // A frame scheduled for destruction has just been forgotten above, so a fresh one is made in
    // its place.
    if (!g_parking)
        g_parking = new WebViewParking;
    view->Hide();
    view->Reparent(g_parking);
}

void WebViewParking::Release(wxWindow* view)
{
    WebViewParking* parking = g_parking;
    if (!parking || view->GetParent() != parking)
        return;
    // The weak reference covers a view destroyed some other way before the call runs.
    const wxWeakRef<wxWindow> released(view);
    parking->CallAfter([parking, released] {
        if (released)
            released->Destroy();
        parking->closeIfEmpty();
    });
}

void WebViewParking::closeIfEmpty()
{
    if (!GetChildren().empty())
        return;
    // Clearing g_parking lets a later Park make a new frame instead of using one being destroyed.
    if (g_parking == this)
        g_parking = nullptr;
    Destroy();
}
