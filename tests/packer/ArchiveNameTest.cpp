// The archive name rules of the name dialog.

#include "packer/core/ArchiveName.h"

#include "support/SupportTestUtil.h"

#include <gtest/gtest.h>

using supporttest::TemporaryFolder;
using supporttest::U16;
using supporttest::Utf8;
using supporttest::WriteBytes;

TEST(ArchiveNameTest, TheNameEndsInZipAndJoinsTheFolderWithOneSeparator)
{
    // ".zip" is added unless the name already ends in lowercase ".zip". The match is
    // case-sensitive and looks only at the last suffix, so "lmv.ZIP" and "lmv.zip.bak" both gain
    // ".zip". A folder ending in '/' is joined without doubling it.
    const struct {
        std::u16string_view folder;
        std::u16string_view name;
        std::string path;
    } cases[] = {
        {u"/out", u"lmv", "/out/lmv.zip"},
        {u"/out/", u"lmv", "/out/lmv.zip"},
        {u"/out", u"lmv.zip", "/out/lmv.zip"},
        {u"/out", u"lmv.ZIP", "/out/lmv.ZIP.zip"},
        {u"/out", u"lmv.zip.bak", "/out/lmv.zip.bak.zip"},
        {u"/输出 目录", u"应用 包", "/输出 目录/应用 包.zip"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8(ArchivePathFor(c.folder, c.name)), c.path) << Utf8(c.name);
}

TEST(ArchiveNameTest, TheOverwriteQuestionIsAboutTheFileThatWillBeWritten)
{
    TemporaryFolder folder;
    // "app" exists without an extension. Its check still reports Ready because it looks at
    // app.zip, the file that will be written. The existing lmv.zip does trigger AskOverwrite.
    WriteBytes(folder / "app", "a file without the extension");
    WriteBytes(folder / "lmv.zip", "an older archive");

    const NameCheckResult plain = CheckArchiveName(U16(folder.path()), u"app");
    EXPECT_EQ(plain.check, NameCheck::Ready);
    EXPECT_EQ(plain.archivePath, U16(folder / "app.zip"));

    const NameCheckResult existing = CheckArchiveName(U16(folder.path()), u"lmv");
    EXPECT_EQ(existing.check, NameCheck::AskOverwrite);
    EXPECT_EQ(existing.archivePath, U16(folder / "lmv.zip"));

    EXPECT_EQ(CheckArchiveName(U16(folder.path()), u"").check, NameCheck::NameMissing);
}

TEST(ArchiveNameTest, AnEmptyFolderMeansTheWorkingFolderAndGivesAFullPath)
{
    // An empty folder is resolved against std::filesystem::current_path, so archivePath comes back
    // absolute.
    const NameCheckResult result = CheckArchiveName(u"", u"包");
    EXPECT_EQ(result.archivePath, U16(std::filesystem::current_path() / "包.zip"));
}
