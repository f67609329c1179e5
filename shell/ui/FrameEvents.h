#pragma once

// The main frame's private messages as wx events, with the message values
// as their event types. Each event carries its payload by value, so any
// thread may queue one to the frame (wxQueueEvent) and go on; the handler
// runs on the UI thread.

#include "shell/api/WindowMessages.h"

#include <wx/event.h>

class SetStatusEvent : public wxEvent {
public:
    explicit SetStatusEvent(StatusRequest request = {});
    wxEvent* Clone() const override { return new SetStatusEvent(*this); }
    const StatusRequest& Request() const { return m_request; }

private:
    StatusRequest m_request;
};

class OpenProjectEvent : public wxEvent {
public:
    explicit OpenProjectEvent(OpenProjectRequest request = {});
    wxEvent* Clone() const override { return new OpenProjectEvent(*this); }
    const OpenProjectRequest& Request() const { return m_request; }

private:
    OpenProjectRequest m_request;
};

class DesktopAlertEvent : public wxEvent {
public:
    explicit DesktopAlertEvent(DesktopAlertRecord record = {});
    wxEvent* Clone() const override { return new DesktopAlertEvent(*this); }
    const DesktopAlertRecord& Record() const { return m_record; }

private:
    DesktopAlertRecord m_record;
};

extern const wxEventTypeTag<SetStatusEvent> WM_SET_STATUS;
extern const wxEventTypeTag<OpenProjectEvent> WM_OPEN_PROJECT;
extern const wxEventTypeTag<DesktopAlertEvent> WM_DESKTOP_ALERT;

// Queues the message to the handler; safe from any thread.
void PostSetStatus(wxEvtHandler* frame, StatusRequest request);
void PostOpenProject(wxEvtHandler* frame, std::u16string path);
void PostDesktopAlert(wxEvtHandler* frame, DesktopAlertRecord record);
