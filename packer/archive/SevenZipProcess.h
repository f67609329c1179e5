#pragma once

// Runs the 7-Zip console program with an argument vector (no shell) and
// collects what it writes to its error stream. Its input is /dev/null and
// its normal output is dropped; it runs in the C.UTF-8 locale so names
// outside ASCII reach it unchanged whatever the caller's locale.
//
// The child never outlives the thread that runs it: the kernel kills it
// when that thread (or the whole process) ends, and a process that has
// installed TerminationCleanup kills it when told to end. A set cancel
// flag kills it too.

#include <atomic>
#include <string>
#include <vector>

struct SevenZipRun {
    bool started = false; // false: the program could not be started at all
    int exitCode = -1;    // 7-Zip's exit code; -1 when it did not exit normally
    bool cancelled = false; // ended because the cancel flag was set
    std::string errorText; // its error stream, cut after a few kilobytes
};

// program: a path with a '/', or a name looked up on the PATH. cancel, when
// given, is looked at while the program runs.
SevenZipRun RunSevenZip(const std::string& program, const std::vector<std::string>& arguments,
                        const std::atomic<bool>* cancel = nullptr);
