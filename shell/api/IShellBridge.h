#pragma once

// How a worker thread reaches the main frame. Workers never touch a window
// or show a box themselves: each call here copies its arguments and hands
// them to the UI thread, which carries them out in the order they were
// posted, and returns at once. Calls made while no main frame exists are
// dropped. Safe from any thread.

#include "shell/api/ReferenceHit.h"
#include "shell/api/WindowMessages.h"

#include <functional>
#include <string>

enum class MessageIcon { None, Information, Warning, Stop };

class IShellBridge {
public:
    virtual ~IShellBridge() = default;
    // WM_SET_STATUS: status text and progress bar.
    virtual void PostStatus(StatusRequest request) = 0;
    // A row of the output list; mark draws it in the jump colour.
    virtual void PostOutputLine(std::u16string text, bool mark) = 0;
    virtual void PostClearOutput() = 0;
    // A row of the find list, made from the hit.
    virtual void PostFindRow(ReferenceHit hit) = 0;
    // A message box with an OK button over the main frame; the worker does
    // not wait for it.
    virtual void PostMessageBox(std::u16string text, std::u16string caption, MessageIcon icon) = 0;
    // Any other work for the UI thread.
    virtual void PostToUi(std::function<void()> work) = 0;
};
