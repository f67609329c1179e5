#pragma once

// Fixture pieces of the build tests: an output that records rows,
// progress and messages, and a copy of a shipped example project in a
// temporary folder, described as the project loader describes it.

#include "projects/ProjectsTestUtil.h"

#include "projects/build/BuildOutput.h"
#include "projects/build/ProjectBuilder.h"

#include "editors/catalog/ApiCatalog.h"
#include "packer/archive/ArchiveCommand.h"

#include <scrivcore/GlobalRunTime.h>

#include <cstdio>
#include <unistd.h>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace buildtest {

using projectstest::U16;
using projectstest::Utf8;

class RecordingOutput final : public IBuildOutput {
public:
    void ClearOutput() override
    {
        rows.clear();
        marked.clear();
        ++clears;
    }
    void AddRow(std::u16string_view text, bool mark) override
    {
        rows.emplace_back(text);
        if (mark)
            marked.emplace_back(text);
    }
    void Progress(int32_t value) override { progress.push_back(value); }
    void ShowMessage(std::u16string_view text) override { messages.emplace_back(text); }

    std::vector<std::u16string> rows;
    std::vector<std::u16string> marked; // the rows drawn in the jump colour
    std::vector<int32_t> progress;
    std::vector<std::u16string> messages;
    int clears = 0;
};

// The program's tools: the engine and 7-Zip.
inline BuildTools RealTools()
{
    BuildTools tools = EngineBuildTools();
    tools.updateArchive = [](std::u16string_view archive, const std::vector<std::u16string>& items) {
        return Compress7z(BuildArchiveCommand(u"u", archive, items));
    };
    return tools;
}

// Runs a command; its standard output.
inline std::string RunCommand(const std::string& command)
{
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t count = 0;
        while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            text.append(buffer, count);
        ::pclose(pipe);
    }
    return text;
}

// The "Path = " lines of `7zz l -slt`: the archive's entry names.
inline std::vector<std::string> ArchiveEntries(const std::filesystem::path& archive)
{
    std::vector<std::string> names;
    const std::string listing = RunCommand("7zz l -slt -- '" + archive.string() + "' 2>/dev/null");
    std::size_t at = 0;
    bool pastHeader = false;
    while (at < listing.size()) {
        std::size_t end = listing.find('\n', at);
        if (end == std::string::npos)
            end = listing.size();
        const std::string line = listing.substr(at, end - at);
        if (line.rfind("----------", 0) == 0)
            pastHeader = true;
        else if (pastHeader && line.rfind("Path = ", 0) == 0)
            names.push_back(line.substr(7));
        at = end + 1;
    }
    return names;
}

// Writes a file, making its folders.
inline void Write(const std::filesystem::path& path, std::string_view bytes)
{
    std::filesystem::create_directories(path.parent_path());
    supporttest::WriteBytes(path, bytes);
}

class BuildFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        GlobalRunTime::initialize();
        ASSERT_TRUE(g_ApiCatalog.Load(U16(std::filesystem::path(LUMIVARET_DATA_DIR) / "api.json")));
    }

    // The shipped example of that name, in whichever category folder of
    // "Examples" holds it.
    static std::filesystem::path ExampleFolder(const std::string& name)
    {
        for (const auto& category : std::filesystem::directory_iterator(std::filesystem::path(LUMIVARET_DATA_DIR) / "Examples")) {
            if (std::filesystem::is_directory(category.path() / name))
                return category.path() / name;
        }
        ADD_FAILURE() << "no example " << name;
        return {};
    }

    // Copies the example project and describes it; the output folder is
    // the build folder unless given.
    ProjectState CopyExample(const std::string& name, int32_t type)
    {
        const std::filesystem::path from = ExampleFolder(name);
        const std::filesystem::path to = Folder() / name;
        std::filesystem::copy(from, to, std::filesystem::copy_options::recursive);
        EXPECT_TRUE(std::filesystem::exists(to / name / (name + ".t"))) << "the example project is missing";
        ProjectState state;
        state.ProjectDir = U16(to);
        state.ProjectName = U16(std::filesystem::path(name));
        state.ProjectFile = U16(to / (name + ".lmvproj"));
        state.SourceDir = U16(to / name);
        state.EntryFileName = U16(std::filesystem::path(name + ".t"));
        state.EntryFilePath = U16(to / name / (name + ".t"));
        state.BuildDir = U16(to / "生成");
        state.CompileDir = U16(to / "编译");
        state.OutputDir = state.BuildDir;
        state.IsOpen = true;
        state.ProjectType = type;
        return state;
    }

    std::filesystem::path Folder() const { return m_folder.path(); }

    supporttest::TemporaryFolder m_folder;
    projectstest::PrivateConfigStore m_config;
    RecordingOutput output;
};

// Every file of a folder (names and bytes), links listed as links.
inline std::map<std::string, std::string> Contents(const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        if (entry.is_symlink())
            contents[name] = "-> " + fs::read_symlink(entry.path()).string();
        else if (entry.is_regular_file())
            contents[name] = supporttest::ReadBytes(entry.path());
        else
            contents[name] = "folder";
    }
    return contents;
}

// The private folders of this process's builds and compiles in the
// system's temporary folder.
inline std::vector<std::string> WorkFolders()
{
    std::vector<std::string> names;
    const std::string prefix = std::string(kBuildWorkFolderPrefix) + std::to_string(::getpid()) + "-";
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::temp_directory_path())) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix))
            names.push_back(name);
    }
    return names;
}

} // namespace buildtest
