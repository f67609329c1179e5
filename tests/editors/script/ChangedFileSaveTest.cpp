// A save over a file that another program changed since the editor read or
// wrote it: when the stamps tell a change, what is asked, and that the
// answer decides.

#include "editors/script/ChangedFileSave.h"

#include "support/SupportTestUtil.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

using supporttest::TemporaryFolder;
using supporttest::WriteBytes;

namespace {

// Sets the file's modification time to the given second and nanosecond.
void SetModified(const std::filesystem::path& path, long seconds, long nanoseconds)
{
    const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(ChangedFileSaveTest, TheStampOfAReadIsTheFilesAndEveryWriteChangesIt)
{
    TemporaryFolder folder;
    const std::string path = (folder / "a.t").string();
    WriteBytes(path, "var a = 1\n");
    SetModified(path, 1700000000, 5);
    const ScriptFileContents read = ReadScriptFile(path);
    ASSERT_TRUE(read.stamp.has_value());
    EXPECT_EQ(read.stamp, ReadFileStamp(path));
    EXPECT_EQ(read.stamp->size, 10u);

    // Another program appends a line, or rewrites it to the same size.
    WriteBytes(path, "var a = 1\nvar b = 2\n");
    EXPECT_NE(ReadFileStamp(path), read.stamp);
    WriteBytes(path, "var a = 2\n");
    SetModified(path, 1700000000, 6);
    EXPECT_NE(ReadFileStamp(path), read.stamp);

    // The editor's own save renews what it knows.
    ASSERT_EQ(WriteScriptFile(path, "mine\n"), ScriptFileStatus::Ok);
    const std::optional<FileStamp> saved = ReadFileStamp(path);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->size, 5u);
    EXPECT_EQ(ReadFileStamp((folder / "gone.t").string()), std::nullopt);
    EXPECT_EQ(ReadScriptFile((folder / "gone.t").string()).stamp, std::nullopt);
}

TEST(ChangedFileSaveTest, OnlyAChangedOrGoneFileIsAskedAboutAndTheAnswerDecides)
{
    const FileStamp known{10, 1700000000, 5};
    const FileStamp appended{20, 1700000100, 0};
    const FileStamp touched{10, 1700000000, 6};
    const char* const changed = "/p/src/a.t 已被其他程序修改，是否覆盖？";
    const char* const gone = "/p/src/a.t 已被其他程序删除或改名，是否在原位置重新保存？(否：放弃修改)";
    struct Case {
        const char* name;
        std::optional<FileStamp> known, onDisk;
        ChangedFileAnswer answer; // what the user answers when asked
        const char* asked;        // the question, none when nullptr
        ChangedFileAnswer result;
    } cases[] = {
        {"unchanged", known, known, ChangedFileAnswer::Cancel, nullptr, ChangedFileAnswer::WriteMine},
        {"grown, write mine", known, appended, ChangedFileAnswer::WriteMine, changed, ChangedFileAnswer::WriteMine},
        {"grown, reload", known, appended, ChangedFileAnswer::ReloadFromDisk, changed, ChangedFileAnswer::ReloadFromDisk},
        {"grown, cancel", known, appended, ChangedFileAnswer::Cancel, changed, ChangedFileAnswer::Cancel},
        {"same size, newer time", known, touched, ChangedFileAnswer::Cancel, changed, ChangedFileAnswer::Cancel},
        {"file gone, write again", known, std::nullopt, ChangedFileAnswer::WriteMine, gone, ChangedFileAnswer::WriteMine},
        {"file gone, drop", known, std::nullopt, ChangedFileAnswer::ReloadFromDisk, gone,
         ChangedFileAnswer::ReloadFromDisk},
        {"file gone, cancel", known, std::nullopt, ChangedFileAnswer::Cancel, gone, ChangedFileAnswer::Cancel},
        {"never read", std::nullopt, appended, ChangedFileAnswer::Cancel, nullptr, ChangedFileAnswer::WriteMine},
    };
    for (const Case& c : cases) {
        std::vector<std::string> questions;
        const ChangedFileAnswer result =
            DecideSaveOverFile("/p/src/a.t", c.known, c.onDisk, [&](const std::string& question) {
                questions.push_back(question);
                return c.answer;
            });
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(questions, c.asked ? std::vector<std::string>{c.asked} : std::vector<std::string>{})
            << c.name;
    }
    // Without anyone to ask, a changed file is left alone.
    EXPECT_EQ(DecideSaveOverFile("/p/a.t", known, appended, {}), ChangedFileAnswer::Cancel);
}

} // namespace
