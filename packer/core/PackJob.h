#pragma once

// One pack of the listed entries, run on the pack worker. It asks the user
// for the archive's name and folder, writes the archive through the
// archive command entry and reports the outcome; the windows it needs are
// reached through PackUi, whose implementation runs each call on the UI
// thread and waits for it.
//
// Progress: 0 at the start (an empty list ends there), 10 while the name is
// asked (a cancel sets 0 and ends), 30, 60 while 7-Zip runs, 100 at the
// end. Success shows "文件打包成功" and reveals the archive in the file
// manager; a failure shows "文件打包的时候出现异常" with the reason. The new
// archive replaces an existing file of that name only once it is complete;
// a failed pack leaves the old file as it was. A pack whose cancel flag is
// set while 7-Zip runs ends it, keeps the old file, leaves no temporary
// file, sets the progress to 0 and shows "已取消打包".

#include <atomic>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class PackUi {
public:
    virtual ~PackUi() = default;
    virtual void SetProgress(int percent) = 0;
    // The name dialog, started with the save folder and the file name; the
    // archive's full path (ending ".zip") or nothing when cancelled.
    virtual std::optional<std::u16string> AskArchivePath(const std::u16string& saveFolder,
                                                          const std::u16string& fileName) = 0;
    // A message box; detail, when not empty, is shown below the text.
    virtual void ShowMessage(std::u16string_view text, std::u16string_view detail) = 0;
    virtual void RevealInFileManager(const std::u16string& path) = 0;
};

struct PackRequest {
    std::vector<std::u16string> entries;
    std::u16string saveFolder;
    std::u16string defaultBaseName;
    // Set from another thread to cancel the pack; may be null.
    const std::atomic<bool>* cancel = nullptr;
};

// The archive command string for the entries: "u*" archive "*" entry ...
std::u16string PackCommandFor(std::u16string_view archivePath, const std::vector<std::u16string>& entries);

void PackListedItems(const PackRequest& request, PackUi& ui);
