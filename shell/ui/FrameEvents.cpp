/*
 * Defines the three event types from the frame's message values, and the events that carry each
 * payload. The Post functions wrap a payload in a heap-allocated event and hand it to
 * wxQueueEvent, which takes ownership of it.
 */
#include "shell/ui/FrameEvents.h"

const wxEventTypeTag<SetStatusEvent> WM_SET_STATUS(static_cast<wxEventType>(FrameMessage::WM_SET_STATUS));
const wxEventTypeTag<OpenProjectEvent> WM_OPEN_PROJECT(static_cast<wxEventType>(FrameMessage::WM_OPEN_PROJECT));
const wxEventTypeTag<DesktopAlertEvent> WM_DESKTOP_ALERT(static_cast<wxEventType>(FrameMessage::WM_DESKTOP_ALERT));

// An id of 0 ties the event to no window; the request is moved in, not shared with the caller.
SetStatusEvent::SetStatusEvent(StatusRequest request)
    : wxEvent(0, WM_SET_STATUS), m_request(std::move(request))
{
}

OpenProjectEvent::OpenProjectEvent(OpenProjectRequest request)
    : wxEvent(0, WM_OPEN_PROJECT), m_request(std::move(request))
{
}

DesktopAlertEvent::DesktopAlertEvent(DesktopAlertRecord record)
    : wxEvent(0, WM_DESKTOP_ALERT), m_record(std::move(record))
{
}

void PostSetStatus(wxEvtHandler* frame, StatusRequest request)
{
    // The event is handled later in the handler's event loop, not during this call.
    wxQueueEvent(frame, new SetStatusEvent(std::move(request)));
}

void PostOpenProject(wxEvtHandler* frame, std::u16string path)
{
    wxQueueEvent(frame, new OpenProjectEvent(OpenProjectRequest{std::move(path)}));
}

void PostDesktopAlert(wxEvtHandler* frame, DesktopAlertRecord record)
{
    wxQueueEvent(frame, new DesktopAlertEvent(std::move(record)));
}
