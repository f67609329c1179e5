// One pack from the list to the archive, with the windows replaced by a
// recording stand-in.

#include "packer/core/PackJob.h"
#include "packer/archive/ArchiveCommand.h"
#include "packer/core/ArchiveName.h"
#include "packer/core/BundlewrightTexts.h"

#include "PackerTestUtil.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using packertest::ListArchive;
using packertest::NamesIn;
using supporttest::ReadBytes;
using supporttest::TemporaryFolder;
using supporttest::U16;
using supporttest::Utf8;
using supporttest::WriteBytes;

namespace {

// Implements PackUi by recording every call for the tests to inspect. When answerName is unset,
// AskArchivePath answers like a cancelled dialog. Otherwise it builds the path with
// ArchivePathFor, the name dialog's own rule, so ".zip" is added as there.
class RecordingUi : public PackUi {
public:
    void SetProgress(int percent) override { progress.push_back(percent); }
    std::optional<std::u16string> AskArchivePath(const std::u16string& saveFolder,
                                                  const std::u16string& fileName) override
    {
        askedFolder = saveFolder;
        askedName = fileName;
        ++asks;
        if (!answerName)
            return std::nullopt;
        return ArchivePathFor(saveFolder, *answerName);
    }
    void ShowMessage(std::u16string_view text, std::u16string_view detail) override
    {
        messages.emplace_back(text);
        details.emplace_back(detail);
    }
    void RevealInFileManager(const std::u16string& path) override { revealed.push_back(path); }

    std::optional<std::u16string> answerName;
    std::vector<int> progress;
    int asks = 0;
    std::u16string askedFolder;
    std::u16string askedName;
    std::vector<std::u16string> messages;
    std::vector<std::u16string> details;
    std::vector<std::u16string> revealed;
};

bool RunArchiveCommandForTest(const fs::path& archive, const fs::path& item)
{
    // Joins the parts by hand, without BuildArchiveCommand's quoting, to create an archive that
    // already exists before the job runs.
    return RunArchiveCommand(u"u*" + U16(archive) + u"*" + U16(item));
}

// The source holds a file with a space in its name and a non-ASCII folder with one file. The save
// folder ends in '/', and the default base name is non-ASCII.
class PackJobTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(m_source / "资源");
        WriteBytes(m_source / "main file.t", "main");
        WriteBytes(m_source / "资源" / "图.png", "png");
        fs::create_directories(m_output);
        m_request.entries = {U16(m_source / "main file.t"), U16(m_source / "资源")};
        m_request.saveFolder = U16(m_output) + u"/";
        m_request.defaultBaseName = u"项目";
    }

    TemporaryFolder m_folder;
    fs::path m_source = m_folder / "source";
    fs::path m_output = m_folder / "output";
    PackRequest m_request;
    RecordingUi m_ui;
};

} // namespace

TEST(PackCommandTest, TheCommandListsTheArchiveThenEveryEntryInOrder)
{
    // "u" comes first, then the archive, then the entries in the given order. An entry holding '*'
    // is wrapped in double quotes.
    EXPECT_EQ(Utf8(PackCommandFor(u"/out/项目.zip", {u"/src/a b.t", u"/src/资源", u"/src/z"})),
              "u*/out/项目.zip*/src/a b.t*/src/资源*/src/z");
    EXPECT_EQ(Utf8(PackCommandFor(u"/out/a.zip", {u"/src/star*name"})), "u*/out/a.zip*\"/src/star*name\"");
}

TEST_F(PackJobTest, AnEmptyListEndsBeforeAskingForAName)
{
    m_request.entries.clear();
    PackListedItems(m_request, m_ui);
    // With no entries the job only resets the progress to 0 and never opens the name dialog.
    EXPECT_EQ(m_ui.progress, std::vector<int>{0});
    EXPECT_EQ(m_ui.asks, 0);
}

TEST_F(PackJobTest, ACancelledNameDialogResetsTheProgressAndWritesNothing)
{
    PackListedItems(m_request, m_ui);
    // answerName is unset here, so the dialog is cancelled. The progress goes 0, then 10 before
    // asking, then back to 0, and no message is shown.
    EXPECT_EQ(m_ui.progress, (std::vector<int>{0, 10, 0}));
    EXPECT_TRUE(m_ui.messages.empty());
    EXPECT_TRUE(NamesIn(m_output).empty());
}

TEST_F(PackJobTest, PacksTheEntriesUnderTheTypedNameWithZipAddedAndRevealsTheArchive)
{
    m_ui.answerName = u"应用 包";
    PackListedItems(m_request, m_ui);

    // The dialog is given the save folder exactly as passed in, and the default base name with
    // ".zip" added.
    EXPECT_EQ(m_ui.askedFolder, U16(m_output) + u"/");
    EXPECT_EQ(Utf8(m_ui.askedName), "项目.zip");
    EXPECT_EQ(m_ui.progress, (std::vector<int>{0, 10, 30, 60, 100}));
    ASSERT_EQ(m_ui.messages, std::vector<std::u16string>{std::u16string(BundlewrightText::kPackSucceeded)});
    const fs::path archive = m_output / "应用 包.zip";
    EXPECT_EQ(m_ui.revealed, std::vector<std::u16string>{U16(archive)});
    EXPECT_EQ(NamesIn(m_output), std::set<std::string>{"应用 包.zip"});
    // Entries are stored under their last path component, with a folder's contents below the
    // folder's name.
    EXPECT_EQ(ListArchive(archive).paths, (std::set<std::string>{"main file.t", "资源", "资源/图.png"}));
}

TEST_F(PackJobTest, AConfirmedOverwriteReplacesTheOldArchiveInsteadOfUpdatingIt)
{
    WriteBytes(m_output / "old.txt", "old");
    ASSERT_TRUE(RunArchiveCommandForTest(m_output / "lmv.zip", m_output / "old.txt"));
    m_ui.answerName = u"lmv";
    PackListedItems(m_request, m_ui);

    // old.txt is absent from the listing, so the overwritten archive's contents are not kept.
    EXPECT_EQ(ListArchive(m_output / "lmv.zip").paths, (std::set<std::string>{"main file.t", "资源", "资源/图.png"}));
}

TEST_F(PackJobTest, AFailedPackReportsTheReasonAndKeepsTheOldArchive)
{
    WriteBytes(m_output / "lmv.zip", "the previous archive");
    m_request.entries.push_back(U16(m_source / "vanished.t"));
    m_ui.answerName = u"lmv.zip";
    PackListedItems(m_request, m_ui);

    // The progress still reaches 100 on failure. The detail must name the missing entry, no
    // archive is revealed, and the old lmv.zip keeps its bytes with no leftover file beside it.
    EXPECT_EQ(m_ui.progress.back(), 100);
    ASSERT_EQ(m_ui.messages, std::vector<std::u16string>{std::u16string(BundlewrightText::kPackFailed)});
    EXPECT_NE(Utf8(m_ui.details.front()).find("vanished.t"), std::string::npos) << Utf8(m_ui.details.front());
    EXPECT_TRUE(m_ui.revealed.empty());
    EXPECT_EQ(ReadBytes(m_output / "lmv.zip"), "the previous archive");
    EXPECT_EQ(NamesIn(m_output), std::set<std::string>{"lmv.zip"});
}

TEST_F(PackJobTest, AnEntryTheCommandCannotCarryIsAFailureNotAWrongFile)
{
    WriteBytes(m_source / "say \"hi\".t", "quoted");
    // "say hi.t" exists so that a build which dropped the quotes would pack a different file and
    // succeed. Instead BuildArchiveCommand refuses the quote, and the job reports failure with
    // nothing written.
    WriteBytes(m_source / "say hi.t", "a different file");
    m_request.entries = {U16(m_source / "say \"hi\".t")};
    m_ui.answerName = u"q";
    PackListedItems(m_request, m_ui);

    EXPECT_EQ(m_ui.messages, std::vector<std::u16string>{std::u16string(BundlewrightText::kPackFailed)});
    EXPECT_TRUE(NamesIn(m_output).empty());
}
