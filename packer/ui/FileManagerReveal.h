#pragma once

// Shows a file in the desktop's file manager with the file selected,
// through the freedesktop interface org.freedesktop.FileManager1.ShowItems
// on the session bus. Without a session bus, or when no file manager
// answers, the file's folder is opened with the default application
// instead. Failures are silent, as the caller has nothing left to do.

#include <string>

void RevealInFileManager(const std::string& path);
