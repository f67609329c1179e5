#pragma once

// The private messages of the main frame, with their fixed values, and
// their payloads. Every payload is a value: a message carries copies of its
// texts, never pointers into the sender's memory, so a sender may post it
// from any thread and go on.

#include <cstdint>
#include <string>

inline constexpr int kWmUser = 0x0400;

enum class FrameMessage : int {
    WM_DEBUG_PAUSED = kWmUser + 100,  // from the script-runner host: paused at a line
    WM_SET_STATUS = kWmUser + 101,    // status text and progress bar
    WM_OPEN_PROJECT = kWmUser + 102,  // from the start page: open a project
    WM_DESKTOP_ALERT = kWmUser + 103, // news and catalogue alerts
    WM_DEBUG_OUTPUT = kWmUser + 104,  // from the script-runner host: variable text
};

// WM_SET_STATUS: wParam 0 shows text; wParam 1 drives the progress bar
// (lParam -1 creates it, 0 removes it, any other value is its position).
struct StatusRequest {
    int32_t wParam = 0;
    int32_t lParam = 0;
    std::u16string text;

    static StatusRequest Text(std::u16string text) { return {0, 0, std::move(text)}; }
    static StatusRequest Progress(int32_t value) { return {1, value, {}}; }
};

enum class StatusAction { ShowText, CreateProgressBar, RemoveProgressBar, SetProgress, Nothing };
StatusAction DecodeStatusRequest(const StatusRequest& request);
// A position for the bar, limited to its range 0..100.
int32_t ProgressPosition(const StatusRequest& request);

// WM_DESKTOP_ALERT: one alert; the handler stores the id as the last news
// item seen.
struct DesktopAlertRecord {
    int32_t id = 0;
    std::u16string title;
    std::u16string text;
    std::u16string link; // an address, or a word that opens the catalogue's update log
};

// WM_OPEN_PROJECT: the project file to open.
struct OpenProjectRequest {
    std::u16string path;
};
