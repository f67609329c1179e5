#include "support/webview/WebViewParking.h"

#include <wx/weakref.h>

namespace {

WebViewParking* g_parking = nullptr;

} // namespace

WebViewParking::WebViewParking() : wxFrame(nullptr, wxID_ANY, wxString(), wxDefaultPosition, wxSize(1, 1), 0)
{
    // A web process that never answers: its views are destroyed with the
    // window, which lets the program end.
    m_limit.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        if (g_parking == this)
            g_parking = nullptr;
        Destroy();
    });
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
    if (!g_parking)
        g_parking = new WebViewParking;
    view->Hide();
    view->Reparent(g_parking);
    g_parking->m_limit.StartOnce(static_cast<int>(std::chrono::milliseconds(kLongestStay).count()));
}

void WebViewParking::Release(wxWindow* view)
{
    WebViewParking* parking = g_parking;
    if (!parking || view->GetParent() != parking)
        return;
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
    if (g_parking == this)
        g_parking = nullptr;
    m_limit.Stop();
    Destroy();
}
