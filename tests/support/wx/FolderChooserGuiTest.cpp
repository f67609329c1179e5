// The folder chooser on a display: it opens in the folder it is given, or
// in the home folder when that is no folder, never in GTK's "Recent" view
// (where a typed path does nothing).

#include "support/wx/FolderChooser.h"

#include "shell/gui/GtkChooserProbe.h"

#include <wx/filename.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

class FolderChooserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = fs::temp_directory_path() / ("lumivaret-chooser-" + std::to_string(::getpid()));
        fs::create_directories(m_root / "home");
        fs::create_directories(m_root / "项目 一");
        std::ofstream(m_root / "file.txt") << "x";
        const char* home = std::getenv("HOME");
        m_oldHome = home ? std::optional<std::string>(home) : std::nullopt;
        ::setenv("HOME", (m_root / "home").c_str(), 1);
    }
    void TearDown() override
    {
        if (m_oldHome)
            ::setenv("HOME", m_oldHome->c_str(), 1);
        else
            ::unsetenv("HOME");
        fs::remove_all(m_root);
    }
    wxString Wx(const fs::path& path) const { return wxString::FromUTF8(path.string()); }

    fs::path m_root;
    std::optional<std::string> m_oldHome;
};

TEST_F(FolderChooserTest, StartsInTheNamedFolderElseTheHomeFolder)
{
    const struct {
        fs::path wanted;
        fs::path start;
    } cases[] = {
        {m_root / "项目 一", m_root / "项目 一"},
        {m_root / "项目 一" / "", m_root / "项目 一" / ""},
        {m_root / "missing", m_root / "home"},
        {m_root / "file.txt", m_root / "home"},
        {"", m_root / "home"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.wanted.string());
        EXPECT_EQ(FolderChooserStart(Wx(item.wanted)), Wx(item.start));
    }
}

// The chooser GTK shows holds the start folder as its current folder, so
// a path typed into it is taken relative to a real folder.
TEST_F(FolderChooserTest, TheChooserOnScreenShowsItsStartFolder)
{
    for (const auto& startAndShown : {std::pair{m_root / "项目 一", m_root / "项目 一"},
                                      std::pair{fs::path(), m_root / "home"},
                                      std::pair{m_root / "missing", m_root / "home"}}) {
        // Named copies: a lambda cannot take a structured binding here.
        const fs::path& given = startAndShown.first;
        const fs::path& shown = startAndShown.second;
        SCOPED_TRACE(given.string());
        std::optional<wxString> chosen = wxString("not asked");
        const guitest::ChooserSeen seen = guitest::OpenedFolderOfChooser(
            [&] { chosen = ChooseFolder(nullptr, wxString::FromUTF8("请选择文件夹"), Wx(given)); });
        EXPECT_TRUE(seen.shown);
        EXPECT_EQ(seen.title, "请选择文件夹");
        EXPECT_EQ(seen.folder, shown.string());
        EXPECT_EQ(chosen, std::nullopt); // cancelled
    }
}

} // namespace
