#pragma once

// The work of the shell's three background threads, which features
// install before the main frame starts the threads (IShell::Background()).
// Each task runs on its own thread and must not touch a window: it reaches
// the UI through IShell::Bridge().

#include <functional>

struct BackgroundTasks {
    std::function<void()> autoBackup;    // every poll (once a second); the task decides when a backup is due
    std::function<void()> versionCheck;  // once, after versionCheckDelay
    std::function<void()> newsPoll;      // every newsInterval
    std::function<void()> catalogUpdate; // at once, then every catalogInterval
    // Called on the UI thread when the threads are told to stop, before they
    // are joined: a task in the middle of long work ends it early.
    std::function<void()> stopping;
};
