// The packaging dialog's logic: loading, dropping, adding and removing
// entries, the list's extent and the single pack slot.

#include "packer/core/BundlewrightPresenter.h"
#include "packer/core/BundlewrightTexts.h"

#include "support/SupportTestUtil.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using supporttest::TemporaryFolder;
using supporttest::U16;
using supporttest::Utf8;
using supporttest::WriteBytes;

namespace {

// Each test gets a fresh presenter and a project folder that holds a visible subfolder, a ".git"
// folder, a dot file and two plain files.
class BundlewrightPresenterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(m_project / "资源");
        fs::create_directories(m_project / ".git");
        WriteBytes(m_project / "main.t", "x");
        WriteBytes(m_project / ".hidden", "x");
        WriteBytes(m_project / "b file.txt", "x");
    }

    std::u16string Path(std::string_view name) const { return U16(m_project / name); }

    TemporaryFolder m_folder;
    // Declared after m_folder so that the temporary folder exists when this path is built from it;
    // members initialize in declaration order.
    fs::path m_project = m_folder / "我的项目";
    BundlewrightPresenter m_presenter;
};

} // namespace

TEST_F(BundlewrightPresenterTest, StartsWithTheDefaultsOfAnEmptyDialog)
{
    // Before any load the dialog offers the base name "lmv" and a 300-pixel list extent.
    EXPECT_TRUE(m_presenter.Entries().empty());
    EXPECT_EQ(Utf8(m_presenter.DefaultBaseName()), "lmv");
    EXPECT_EQ(m_presenter.WidestExtent(), 300);
    EXPECT_FALSE(m_presenter.IsPacking());
}

TEST_F(BundlewrightPresenterTest, LoadingListsFilesAndVisibleFoldersSortedByName)
{
    ASSERT_TRUE(m_presenter.LoadFolder(U16(m_project)));
    // ".hidden" is listed but ".git" is not, so a leading dot hides folders but not files. Entries
    // are full paths in the order shown.
    const std::vector<std::u16string> expected{Path(".hidden"), Path("b file.txt"), Path("main.t"), Path("资源")};
    EXPECT_EQ(m_presenter.Entries(), expected);
    // FolderText always ends in '/', and the default base name becomes the loaded folder's own
    // name.
    EXPECT_EQ(m_presenter.FolderText(), U16(m_project) + u"/");
    EXPECT_EQ(Utf8(m_presenter.DefaultBaseName()), "我的项目");

    // A trailing separator makes no difference, and a reload starts afresh.
    ASSERT_TRUE(m_presenter.LoadFolder(U16(m_project) + u"/"));
    EXPECT_EQ(m_presenter.Entries(), expected);
    EXPECT_EQ(Utf8(m_presenter.DefaultBaseName()), "我的项目");
}

TEST_F(BundlewrightPresenterTest, DropsOfAnythingButOneFolderAreRefusedWithTheirMessage)
{
    const struct {
        std::vector<std::u16string> paths;
        DropOutcome outcome;
        std::u16string_view message;
    } cases[] = {
        {{}, DropOutcome::NotOneItem, BundlewrightText::kDropNotOne},
        {{Path("资源"), Path("main.t")}, DropOutcome::NotOneItem, BundlewrightText::kDropNotOne},
        {{Path("main.t")}, DropOutcome::NotAFolder, BundlewrightText::kDropNotFolder},
        {{Path("gone")}, DropOutcome::NotAFolder, BundlewrightText::kDropNotFolder},
    };
    // Added first so that the check after the loop shows that none of the refused drops touched
    // the list.
    m_presenter.AddFile(u"/kept/entry");
    for (const auto& c : cases) {
        const DropOutcome outcome = m_presenter.Drop(c.paths);
        EXPECT_EQ(outcome, c.outcome);
        // Every refusal maps to its own text, while Loaded maps to an empty message.
        EXPECT_EQ(DropMessage(outcome, u""), c.message);
    }
    EXPECT_EQ(m_presenter.Entries(), std::vector<std::u16string>{u"/kept/entry"}) << "a refused drop changes nothing";

    EXPECT_EQ(m_presenter.Drop({U16(m_project)}), DropOutcome::Loaded);
    EXPECT_EQ(DropMessage(DropOutcome::Loaded, u""), u"");
    // A successful drop replaces the list: the four project entries remain and "/kept/entry" is
    // gone.
    EXPECT_EQ(m_presenter.Entries().size(), 4u);
}

TEST_F(BundlewrightPresenterTest, TheExtentGrowsTenPixelsACharacterAndNeverShrinks)
{
    const fs::path deep = m_folder / std::string(40, 'd');
    fs::create_directories(deep);
    WriteBytes(deep / std::string(20, 'f'), "x");
    // The extent is 10 pixels per UTF-16 unit of the longest full path. The deep path has more
    // than 60 units, so it lands above the 300 default.
    const int longest = static_cast<int>(U16(deep / std::string(20, 'f')).size()) * 10;
    ASSERT_GT(longest, 300);

    ASSERT_EQ(m_presenter.Drop({U16(deep)}), DropOutcome::Loaded);
    EXPECT_EQ(m_presenter.WidestExtent(), longest);
    ASSERT_EQ(m_presenter.Drop({U16(m_project)}), DropOutcome::Loaded);
    EXPECT_EQ(m_presenter.WidestExtent(), longest) << "a drop of shorter paths keeps the larger extent";

    // 100 units × 10 gives 1000. Added files grow the extent just as loaded folders do.
    m_presenter.AddFile(std::u16string(100, u'x'));
    EXPECT_EQ(m_presenter.WidestExtent(), 1000);
}

TEST_F(BundlewrightPresenterTest, AddingSkipsExactDuplicatesAndRemovingTakesTheSelectedEntry)
{
    EXPECT_TRUE(m_presenter.AddFile(u"/p/中文.txt"));
    // Only an exact repeat is refused. A case difference makes a new entry, and an empty path is
    // refused.
    EXPECT_FALSE(m_presenter.AddFile(u"/p/中文.txt"));
    EXPECT_TRUE(m_presenter.AddFile(u"/p/中文.TXT")) << "names differing in case are different files";
    EXPECT_FALSE(m_presenter.AddFile(u""));
    EXPECT_TRUE(m_presenter.AddFile(u"/p/third"));

    // With three entries, both -1 and 3 are out of range and return false. Index 1 removes the
    // ".TXT" entry.
    EXPECT_FALSE(m_presenter.RemoveAt(-1));
    EXPECT_FALSE(m_presenter.RemoveAt(3));
    EXPECT_TRUE(m_presenter.RemoveAt(1));
    EXPECT_EQ(m_presenter.Entries(), (std::vector<std::u16string>{u"/p/中文.txt", u"/p/third"}));
}

TEST_F(BundlewrightPresenterTest, OnlyOnePackRunsAtATime)
{
    // TryStartPack claims the single slot. It refuses a second start until FinishPack frees the
    // slot.
    EXPECT_TRUE(m_presenter.TryStartPack());
    EXPECT_TRUE(m_presenter.IsPacking());
    EXPECT_FALSE(m_presenter.TryStartPack());
    m_presenter.FinishPack();
    EXPECT_FALSE(m_presenter.IsPacking());
    EXPECT_TRUE(m_presenter.TryStartPack());
}
