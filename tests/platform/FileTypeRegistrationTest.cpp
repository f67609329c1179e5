/*
 * Tests that FileTypeRegistration::Register writes the program's desktop entry and MIME package
 * under a given data folder. The entry has a quoted Exec line and both MIME types, and the package
 * has the *.lmvproj and *.t globs. A second run reports that it wrote the files but changed
 * nothing, and another program's entry is left byte-for-byte as it was. QuoteExecArgument is
 * checked case by case.
 */
#include "platform/desktop/FileTypeRegistration.h"

#include "support/SupportTestUtil.h"

#include <gtest/gtest.h>

using platform::FileTypeRegistration;
using supporttest::ReadBytes;
using supporttest::TemporaryFolder;

TEST(FileTypeRegistrationTest, WritesTheProgramsOwnEntriesOnceAndLeavesOthersAlone)
{
    TemporaryFolder folder;
    const auto others = folder / "applications" / "other.desktop";
    std::filesystem::create_directories(others.parent_path());
    supporttest::WriteBytes(others, "[Desktop Entry]\nMimeType=text/x-lumivaret-script;\n");

    const auto first = FileTypeRegistration::Register("/opt/lumivaret/lumivaret", folder.path());
    EXPECT_TRUE(first.written);
    EXPECT_TRUE(first.changed);
    const std::string entry = ReadBytes(folder / "applications" / "lumivaret.desktop");
    EXPECT_NE(entry.find("Exec=\"/opt/lumivaret/lumivaret\" %f\n"), std::string::npos);
    EXPECT_NE(entry.find("MimeType=application/x-lumivaret-project;text/x-lumivaret-script;\n"), std::string::npos);
    const std::string mime = ReadBytes(folder / "mime" / "packages" / "lumivaret.xml");
    EXPECT_NE(mime.find("<glob pattern=\"*.lmvproj\"/>"), std::string::npos);
    EXPECT_NE(mime.find("<glob pattern=\"*.t\"/>"), std::string::npos);

    // The second run writes the same content again, so written stays true while changed turns
    // false.
    const auto second = FileTypeRegistration::Register("/opt/lumivaret/lumivaret", folder.path());
    EXPECT_TRUE(second.written);
    EXPECT_FALSE(second.changed);
    EXPECT_EQ(ReadBytes(others), "[Desktop Entry]\nMimeType=text/x-lumivaret-script;\n");
}

TEST(FileTypeRegistrationTest, QuotesTheProgramPathForTheExecLine)
{
    const struct {
        const char* path;
        const char* quoted;
    } cases[] = {
        {"/opt/my ide/lumivaret", "\"/opt/my ide/lumivaret\""},
        {"/opt/100%/x", "\"/opt/100%%/x\""},
        {"/opt/$HOME/\"q\"", "\"/opt/\\\\$HOME/\\\\\"q\\\\\"\""},
        {"/opt/back\\slash", "\"/opt/back\\\\\\\\slash\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileTypeRegistration::QuoteExecArgument(c.path), c.quoted) << c.path;
}
