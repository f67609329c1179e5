#pragma once

// Fixture pieces of the backups' tests: prompts that answer from a script
// and record what was shown, and a data folder laid out as the IDE makes
// it (bak/Lumivaret and autobak/Lumivaret) beside a small project.

#include "projects/ProjectsTestUtil.h"

#include "projects/backup/BackupPrompts.h"
#include "projects/backup/BackupWindows.h"

#include <deque>
#include <filesystem>

namespace backuptest {

using projectstest::ReadBytes;
using projectstest::U16;
using projectstest::Utf8;
using projectstest::WriteBytes;

class ScriptedBackupPrompts final : public IBackupPrompts {
public:
    void ShowMessage(std::u16string_view text) override { messages.emplace_back(text); }
    bool AskOkCancel(std::u16string_view text) override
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
    std::optional<std::u16string> ChooseFolder(std::u16string_view title, std::u16string_view startFolder) override
    {
        folderTitles.emplace_back(title);
        folderStarts.emplace_back(startFolder);
        if (chooserFails)
            chooserFails();
        return folderAnswer;
    }
    std::optional<std::u16string> EditNote(std::u16string_view title, std::u16string_view initialNote) override
    {
        noteTitles.emplace_back(title);
        initialNotes.emplace_back(initialNote);
        return noteAnswer;
    }

    std::deque<bool> answers;
    std::optional<std::u16string> folderAnswer;
    // What the folder chooser throws instead of answering.
    std::function<void()> chooserFails;
    std::optional<std::u16string> noteAnswer;
    std::vector<std::u16string> messages;
    std::vector<std::u16string> questions;
    std::vector<std::u16string> folderTitles;
    std::vector<std::u16string> folderStarts;
    std::vector<std::u16string> noteTitles;
    std::vector<std::u16string> initialNotes;
};

// The backup manager's window, scripted: onManager runs in its place.
class ScriptedBackupWindows final : public IBackupWindows {
public:
    explicit ScriptedBackupWindows(ScriptedBackupPrompts& prompts) : m_prompts(prompts) {}
    IBackupPrompts& Prompts() override { return m_prompts; }
    void ShowBackupManager(BackupManager& manager) override
    {
        ++managersShown;
        if (onManager)
            onManager(manager);
    }
    int managersShown = 0;
    std::function<void(BackupManager&)> onManager;

private:
    ScriptedBackupPrompts& m_prompts;
};

// <tmp>/data/{bak,autobak}/Lumivaret and a project <tmp>/work/Demo with a
// project file, a source and a nested resource.
class BackupFolders {
public:
    BackupFolders()
    {
        for (const auto& folder : {manualRoot(), autoRoot(), project() / "Demo" / "资源"})
            std::filesystem::create_directories(folder);
        WriteBytes(project() / "Demo.lmvproj", "<?xml version=\"1.0\"?><Project/>");
        WriteBytes(project() / "Demo" / "main.t", "function main() end");
        WriteBytes(project() / "Demo" / "资源" / "logo.png", "png");
    }
    std::filesystem::path data() const { return m_temp / "data"; }
    std::filesystem::path manualBase() const { return data() / "bak"; }
    std::filesystem::path manualRoot() const { return manualBase() / "Lumivaret"; }
    std::filesystem::path autoBase() const { return data() / "autobak"; }
    std::filesystem::path autoRoot() const { return autoBase() / "Lumivaret"; }
    std::filesystem::path project() const { return m_temp / "work" / "Demo"; }
    std::filesystem::path path() const { return m_temp.path(); }
    BackupLocations Locations() const
    {
        return {U16(manualBase()), U16(manualRoot()), U16(autoBase()), U16(autoRoot())};
    }

private:
    supporttest::TemporaryFolder m_temp;
};

// The names in a folder, sorted.
inline std::vector<std::string> Names(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace backuptest
