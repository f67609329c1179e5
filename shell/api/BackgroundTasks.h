#pragma once

// The work of the shell's three background threads, which features
// install before the main frame starts the threads (IShell::Background()).
// Each task runs on its own thread and must not touch a window: it reaches
// the UI through IShell::Bridge().

#include <functional>
#include <string_view>

struct BackgroundTasks {
    std::function<void()> autoBackup;    // every poll (once a second); the task decides when a backup is due
    std::function<void()> versionCheck;  // once, after versionCheckDelay
    std::function<void()> newsPoll;      // every newsInterval
    std::function<void()> catalogUpdate; // at once, then every catalogInterval
    // Called on the UI thread when the threads are told to stop, before they
    // are joined: a task in the middle of long work ends it early.
    std::function<void()> stopping;
    // Called on the task's thread with the reason when a task threw: that
    // run of the task ends there, the thread and the program go on (the
    // frame posts it as a marked output row).
    std::function<void(std::u16string_view reason)> failed;
};
