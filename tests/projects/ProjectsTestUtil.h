#pragma once

// Fixture pieces of the projects' tests: prompts that answer from a script
// and record what was shown, a host that records what a load asked of the
// IDE, and a temporary folder to build projects in.

#include "support/SupportTestUtil.h"

#include "projects/core/CurrentProject.h"
#include "projects/core/ProjectFile.h"
#include "projects/core/ProjectHost.h"
#include "projects/core/ProjectPrompts.h"
#include "projects/feature/ProjectWindows.h"

#include "platform/config/ConfigStore.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace projectstest {

using supporttest::ReadBytes;
using supporttest::U16;
using supporttest::Utf8;
using supporttest::WriteBytes;

// Every entry below a folder: its kind, its permission bits and its bytes
// (a link: its target). What must not change in a program folder.
inline std::map<std::string, std::string> FolderState(const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> entries;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        struct stat status {};
        ::lstat(it->path().c_str(), &status);
        std::string state = std::to_string(status.st_mode);
        if (it->is_symlink())
            state += " -> " + fs::read_symlink(it->path()).string();
        else if (it->is_regular_file())
            state += " " + ReadBytes(it->path());
        entries[fs::relative(it->path(), folder).string()] = state;
    }
    return entries;
}

class ScriptedPrompts final : public IProjectPrompts {
public:
    void ShowMessage(std::u16string_view text) override { messages.emplace_back(text); }
    bool AskYesNo(std::u16string_view text) override
    {
        questions.emplace_back(text);
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << Utf8(text);
            return false;
        }
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::optional<std::u16string> ChooseFileToOpen(const OpenFileRequest& request) override
    {
        fileRequests.push_back(request);
        return fileAnswer;
    }
    std::vector<std::u16string> ChooseFilesToOpen(const OpenFileRequest& request) override
    {
        fileRequests.push_back(request);
        return filesAnswer;
    }
    std::optional<std::u16string> ChooseFolder(std::u16string_view title, std::u16string_view startFolder) override
    {
        folderTitles.emplace_back(title);
        folderStarts.emplace_back(startFolder);
        return folderAnswer;
    }

    std::deque<bool> answers;
    std::optional<std::u16string> fileAnswer;
    std::optional<std::u16string> folderAnswer;
    std::vector<std::u16string> filesAnswer;

    std::vector<std::u16string> messages;
    std::vector<std::u16string> questions;
    std::vector<OpenFileRequest> fileRequests;
    std::vector<std::u16string> folderTitles;
    std::vector<std::u16string> folderStarts;
};

// Project windows that show no dialog: the prompts are scripted.
class NoProjectWindows final : public IProjectWindows {
public:
    IProjectPrompts& Prompts() override { return prompts; }
    bool ShowNewProjectDialog(NewProjectWizard&) override { return false; }
    bool ShowNewFileDialog(NewSourceFile&) override { return false; }
    ScriptedPrompts prompts;
};

class RecordingHost final : public IProjectHost {
public:
    bool IsBusy() const override { return busy; }
    bool SaveAllDocuments(std::u16string_view notDone) override
    {
        calls.push_back(u"save");
        notDoneNamed.emplace_back(notDone);
        return !saveCancelled;
    }
    bool CloseDocumentsForProjectSwitch() override
    {
        calls.push_back(u"close");
        return !closeCancelled;
    }
    void ProjectOpened(std::u16string_view file) override { calls.push_back(u"opened:" + std::u16string(file)); }
    void OpenScriptFile(std::u16string_view path) override { calls.push_back(u"script:" + std::u16string(path)); }
    void AddToRecentFileList(std::u16string_view path) override { calls.push_back(u"recent+:" + std::u16string(path)); }
    void RemoveRecentFile(std::u16string_view path) override { calls.push_back(u"recent-:" + std::u16string(path)); }
    void SetFrameTitle(std::u16string_view title) override { calls.push_back(u"title:" + std::u16string(title)); }
    void ReportRefusedFile(std::u16string_view path, std::u16string_view reason) override
    {
        calls.push_back(RefusedFileRow(path, reason));
    }

    bool busy = false;
    bool saveCancelled = false; // the user answers 取消 to a save's question
    bool closeCancelled = false; // 取消 to the question before a close
    std::vector<std::u16string> calls;
    std::vector<std::u16string> notDoneNamed; // what each save would name as not done
};

// Points the per-user config store at a folder of its own while it lives:
// what a test chooses never reaches the settings of the user running it.
class PrivateConfigStore {
public:
    PrivateConfigStore() { platform::ConfigStore::SetConfigFolder(m_folder.path()); }
    ~PrivateConfigStore() { platform::ConfigStore::SetConfigFolder({}); }
    PrivateConfigStore(const PrivateConfigStore&) = delete;
    PrivateConfigStore& operator=(const PrivateConfigStore&) = delete;

private:
    supporttest::TemporaryFolder m_folder;
};

// A temporary folder, the prompts and the project file operations over a
// CurrentProject; the automatic-backup root is "<folder>/autobak".
class ProjectFixture : public ::testing::Test {
protected:
    std::filesystem::path Folder() const { return m_folder.path(); }
    std::u16string Path(std::string_view name) const { return U16(m_folder / name); }
    std::u16string BackupRoot() const { return U16(m_folder / "autobak"); }

    // Writes a file (folders made) and returns its path.
    std::u16string Write(std::string_view name, std::string_view bytes)
    {
        const std::filesystem::path path = m_folder / name;
        std::filesystem::create_directories(path.parent_path());
        WriteBytes(path, bytes);
        return U16(path);
    }
    std::string Read(std::string_view name) const { return ReadBytes(m_folder / name); }

    supporttest::TemporaryFolder m_folder;
    PrivateConfigStore m_config;
    ScriptedPrompts prompts;
    RecordingHost host;
    CurrentProject project;
    ProjectFile file{project, prompts, [this] { return BackupRoot(); }};
};

} // namespace projectstest
