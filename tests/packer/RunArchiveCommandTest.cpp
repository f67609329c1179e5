// Running archive commands through 7-Zip: real archives written into a
// temporary folder and checked with 7-Zip's own listing.

#include "packer/archive/ArchiveCommand.h"
#include "packer/archive/TerminationCleanup.h"

#include "PackerTestUtil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using packertest::ListArchive;
using packertest::NamesIn;
using supporttest::ReadBytes;
using supporttest::TemporaryFolder;
using supporttest::U16;
using supporttest::WriteBytes;

namespace {

// Each test gets a source folder holding a name with a space, a non-ASCII name and a subfolder
// with one file, plus an empty output folder.
class RunArchiveCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(m_source / "sub");
        WriteBytes(m_source / "a b.txt", "alpha");
        WriteBytes(m_source / "中文.txt", "zhong");
        WriteBytes(m_source / "sub" / "inner.txt", "inner");
        fs::create_directories(m_output);
    }

    std::u16string Item(std::string_view name) const { return U16(m_source / name); }

    TemporaryFolder m_folder;
    fs::path m_source = m_folder / "source";
    fs::path m_output = m_folder / "output";
};

} // namespace

TEST_F(RunArchiveCommandTest, PacksFilesAndFoldersIntoA7zArchiveEvenWhenNamedZip)
{
    const fs::path archive = m_output / "打包.zip";
    const std::u16string command =
        u"u*" + U16(archive) + u"*" + Item("a b.txt") + u"**" + Item("中文.txt") + u"*" + Item("sub");
    ASSERT_TRUE(RunArchiveCommand(command));

    const packertest::ArchiveListing listing = ListArchive(archive);
    // The contents are 7z whatever the extension. The folder is listed along with the file inside
    // it.
    EXPECT_EQ(listing.type, "7z");
    EXPECT_EQ(listing.paths, (std::set<std::string>{"a b.txt", "中文.txt", "sub", "sub/inner.txt"}));
    EXPECT_EQ(NamesIn(m_output), std::set<std::string>{"打包.zip"}) << "no temporary file stays";
}

TEST_F(RunArchiveCommandTest, UpdateAddsToAnExistingArchiveAndKeepsItsPermissions)
{
    const fs::path archive = m_output / "lmv.zip";
    ASSERT_TRUE(RunArchiveCommand(u"u*" + U16(archive) + u"*" + Item("a b.txt")));
    fs::permissions(archive, fs::perms::owner_read | fs::perms::owner_write);
    // The first run creates the archive. After its mode is narrowed to owner read and write,
    // Compress7z's "U" adds the folder. The old entry survives and the narrowed mode is kept on
    // the rewritten archive.
    ASSERT_TRUE(Compress7z(u"U*" + U16(archive) + u"*" + Item("sub")));

    EXPECT_EQ(ListArchive(archive).paths, (std::set<std::string>{"a b.txt", "sub", "sub/inner.txt"}));
    EXPECT_EQ(fs::status(archive).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(RunArchiveCommandTest, NamesAreNeverSwitchesOrWildcards)
{
    WriteBytes(m_source / "-sdel", "kept");
    WriteBytes(m_source / "x?.txt", "literal");
    WriteBytes(m_source / "xy.txt", "other");
    const fs::path archive = m_output / "names.7z";
    // If '?' acted as a wildcard, xy.txt would also be packed. If "-sdel" acted as a switch, the
    // packed source files would be deleted.
    ASSERT_TRUE(RunArchiveCommand(u"u*" + U16(archive) + u"*" + Item("-sdel") + u"*" + Item("x?.txt")));

    EXPECT_EQ(ListArchive(archive).paths, (std::set<std::string>{"-sdel", "x?.txt"}));
    EXPECT_TRUE(fs::exists(m_source / "-sdel")) << "-sdel would have deleted the packed files";
}

TEST_F(RunArchiveCommandTest, AMissingItemFailsAndLeavesTheOldArchiveAsItWas)
{
    const fs::path archive = m_output / "kept.zip";
    ASSERT_TRUE(RunArchiveCommand(u"u*" + U16(archive) + u"*" + Item("a b.txt")));
    const std::string before = ReadBytes(archive);

    try {
        // FAIL after the call catches a run that returns instead of throwing. The error text must
        // name the missing item, and the earlier archive must keep its exact bytes.
        RunArchiveCommand(u"u*" + U16(archive) + u"*" + Item("sub") + u"*" + Item("missing.txt"));
        FAIL() << "a missing item must not count as success";
    } catch (const ArchiveCommandError& error) {
        EXPECT_NE(std::string(error.what()).find("missing.txt"), std::string::npos) << error.what();
    }
    EXPECT_EQ(ReadBytes(archive), before);
    EXPECT_EQ(NamesIn(m_output), std::set<std::string>{"kept.zip"});
}

TEST_F(RunArchiveCommandTest, AFailedNewArchiveLeavesNoFileBehind)
{
    // A failed new archive leaves no partial file. An archive in a folder that does not exist also
    // throws.
    EXPECT_THROW(RunArchiveCommand(u"u*" + U16(m_output / "new.zip") + u"*" + Item("missing.txt")),
                 ArchiveCommandError);
    EXPECT_TRUE(NamesIn(m_output).empty());
    EXPECT_THROW(RunArchiveCommand(u"u*" + U16(m_folder / "no such folder" / "new.zip") + u"*" + Item("a b.txt")),
                 ArchiveCommandError);
}

TEST_F(RunArchiveCommandTest, CommandsOutsideTheUpdateGroupDoNothing)
{
    const fs::path archive = m_output / "lmv.zip";
    ASSERT_TRUE(RunArchiveCommand(u"u*" + U16(archive) + u"*" + Item("a b.txt")));
    // Each of these verbs returns false without throwing. The output folder is passed as the third
    // part, and it still holds only lmv.zip afterwards.
    for (const std::u16string_view command : {u"x", u"e", u"l", u"t", u"X"})
        EXPECT_FALSE(RunArchiveCommand(std::u16string(command) + u"*" + U16(archive) + u"*" + U16(m_output)));
    EXPECT_EQ(NamesIn(m_output), std::set<std::string>{"lmv.zip"});
}

TEST_F(RunArchiveCommandTest, RefusesCommandsSevenZipCannotTake)
{
    const std::u16string archive = U16(m_output / "lmv.zip");
    // In order: an empty command, an unknown verb, a verb alone, a verb with an archive but no
    // items, and an empty quoted item. Each one throws.
    for (const std::u16string& command : {std::u16string(u""), std::u16string(u"q*") + archive + u"*" + Item("sub"),
                                          std::u16string(u"u"), u"u*" + archive, u"u*\"\"*" + Item("sub")}) {
        EXPECT_THROW(RunArchiveCommand(command), ArchiveCommandError) << supporttest::Utf8(command);
    }
    EXPECT_TRUE(NamesIn(m_output).empty()) << "nothing of the working folder was packed";
}

// Every error of an archive command reaches the build's rows or the
// packaging tool's box as it stands: each reads in Chinese, as the rows
// around it do; only 7-Zip's own words may follow after the colon.
TEST_F(RunArchiveCommandTest, EveryErrorReadsInChinese)
{
    const fs::path killed = m_folder / "killed-7zz";
    const fs::path failing = m_folder / "failing-7zz";
    // One script ends itself with SIGKILL. The other writes an English error to stderr and exits
    // with 7. Both are made executable below.
    WriteBytes(killed, "#!/bin/sh\nkill -9 $$\n");
    WriteBytes(failing, "#!/bin/sh\necho 'ERROR: something English' >&2\nexit 7\n");
    for (const fs::path& program : {killed, failing})
        fs::permissions(program, fs::perms::owner_all);
    const std::u16string archive = U16(m_output / "lmv.zip");
    struct Case {
        const char* what;
        std::u16string command;
        std::string program; // 7zz's place; empty for the real one
        std::string begins;
    };
    const std::vector<Case> cases = {
        {"no command", u"", "", "打包命令为空"},
        {"unknown command", u"q*" + archive + u"*" + Item("sub"), "", "不支持的打包命令:q"},
        {"no archive", u"u", "", "打包命令中没有压缩文件名"},
        {"no items", u"u*" + archive, "", "打包命令中没有要打包的文件"},
        {"no 7zz", u"u*" + archive + u"*" + Item("sub"), (m_folder / "no-7zz").string(), kSevenZipMissingText},
        {"7zz killed", u"u*" + archive + u"*" + Item("sub"), killed.string(), "7-Zip未能完成打包(退出码 -1)"},
        {"7zz failed", u"u*" + archive + u"*" + Item("sub"), failing.string(), "7-Zip未能完成打包(退出码 7):ERROR"},
        {"missing item", u"u*" + archive + u"*" + Item("missing.txt"), "", "7-Zip未能完成打包(退出码 "},
        {"no folder for the archive", u"u*" + U16(m_folder / "none" / "a.zip") + u"*" + Item("sub"), "",
         "无法在压缩文件所在的文件夹中创建文件:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetSevenZipProgram sets a value shared by later calls. An empty string selects the real
        // program, so it is reset after the loop for the tests that follow.
        SetSevenZipProgram(c.program);
        try {
            RunArchiveCommand(c.command);
            ADD_FAILURE() << "expected an error";
        } catch (const ArchiveCommandError& error) {
            // rfind(begins, 0) == 0 checks that the message starts with the expected text. The
            // killed case shows that a death by signal is reported as exit code -1. The failing
            // case shows that 7-Zip's stderr follows the colon.
            EXPECT_EQ(std::string(error.what()).rfind(c.begins, 0), 0u) << error.what();
        }
    }
    SetSevenZipProgram("");
    try {
        BuildArchiveCommand(u"u", archive, {u"say \"hi\""});
        ADD_FAILURE() << "expected an error";
    } catch (const ArchiveCommandError& error) {
        // The builder's error is compared in full, since it carries no 7-Zip text.
        EXPECT_STREQ(error.what(), "打包命令的某一部分为空或含有双引号");
    }
}

TEST_F(RunArchiveCommandTest, AMissingSevenZipIsReportedByName)
{
    SetSevenZipProgram((m_folder / "no-7zz").string());
    try {
        RunArchiveCommand(u"u*" + U16(m_output / "lmv.zip") + u"*" + Item("sub"));
        ADD_FAILURE() << "expected an error";
    } catch (const ArchiveCommandError& error) {
        EXPECT_STREQ(error.what(), kSevenZipMissingText);
    }
    SetSevenZipProgram("");
    // After the reset, the program falls back to /usr/bin/7zz. The failed run wrote nothing into
    // the output folder.
    EXPECT_EQ(SevenZipProgram(), "/usr/bin/7zz");
    EXPECT_TRUE(NamesIn(m_output).empty());
}

namespace {

// One entry's bytes as 7-Zip extracts them (a link stored as a link
// extracts as the text of its target).
std::string ExtractedBytes(const fs::path& archive, const std::string& entry)
{
    std::string bytes;
    // "e -so" makes 7zz write the entry's bytes to stdout, and the loop collects them through the
    // pipe. If popen fails, the result is empty.
    const std::string command = "7zz e -so -- '" + archive.string() + "' '" + entry + "' 2>/dev/null";
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t count = 0;
        while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            bytes.append(buffer, count);
        ::pclose(pipe);
    }
    return bytes;
}

} // namespace

// The IDE's package build stores a link as a link, so what it points to
// never enters a package; the packaging tool packs what links point to.
TEST_F(RunArchiveCommandTest, TheIdesEntryStoresLinksAsLinks)
{
    WriteBytes(m_folder / "secret", "SECRET");
    // The link's target lies outside the packed folder.
    fs::create_symlink(m_folder / "secret", m_source / "sub" / "link");
    const fs::path package = m_output / "p.lmv.temp";
    ASSERT_TRUE(Compress7z(u"u*" + U16(package) + u"*" + Item("sub")));
    // Compress7z stores the link itself, so extracting it yields its target's path as text.
    EXPECT_EQ(ExtractedBytes(package, "sub/link"), (m_folder / "secret").string());

    const fs::path packed = m_output / "packed.zip";
    ASSERT_TRUE(RunArchiveCommand(u"u*" + U16(packed) + u"*" + Item("sub")));
    // RunArchiveCommand follows the link, so the target's bytes are packed.
    EXPECT_EQ(ExtractedBytes(packed, "sub/link"), "SECRET");
}

// A killed run leaves its temporary archive beside the target; the next
// successful run of the same archive removes it, and nothing else.
TEST_F(RunArchiveCommandTest, TheNextRunRemovesTheTemporaryArchiveAKilledRunLeft)
{
    const fs::path archive = m_output / "Pk.lmv.temp";
    // Leftovers are named "." plus the archive name plus a suffix. One belongs to another archive.
    for (const char* name : {".Pk.lmv.temp.aB3dE9", ".Pk.lmv.temp.fresh1", ".Pk.lmv.temp.x", ".Other.zip.aB3dE9"})
        WriteBytes(m_output / name, "left");
    // One hour back. The files given this time are old, while ".fresh1" keeps the current time.
    const auto earlier = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const char* name : {".Pk.lmv.temp.aB3dE9", ".Pk.lmv.temp.x", ".Other.zip.aB3dE9"})
        fs::last_write_time(m_output / name, earlier);
    ASSERT_TRUE(Compress7z(u"u*" + U16(archive) + u"*" + Item("sub")));
    // ".fresh1" is being written by another instance right now.
    EXPECT_EQ(NamesIn(m_output),
              (std::set<std::string>{"Pk.lmv.temp", ".Pk.lmv.temp.fresh1", ".Pk.lmv.temp.x", ".Other.zip.aB3dE9"}));
}

// A 7-Zip that starts writing the archive it is given and then takes its
// time: it writes its process id beside itself and waits.
class SlowSevenZipTest : public RunArchiveCommandTest {
protected:
    void SetUp() override
    {
        RunArchiveCommandTest::SetUp();
        // The script takes the argument after "--" as its archive and writes "unfinished" there
        // and to a ".tmp" beside it. It writes its pid to a ".new" file and renames it into place,
        // so a reader never sees a partial pid. exec keeps that pid for the sleep.
        WriteBytes(m_program, "#!/bin/sh\n"
                              "previous=''\n"
                              "for argument; do [ \"$previous\" = -- ] && archive=\"$argument\"; previous=\"$argument\"; done\n"
                              "echo unfinished > \"$archive\"\n"
                              "echo unfinished > \"$archive.tmp\"\n"
                              "echo $$ > '" + m_pidFile.string() + ".new'\n"
                              "mv '" + m_pidFile.string() + ".new' '" + m_pidFile.string() + "'\n"
                              "exec sleep 60\n");
        fs::permissions(m_program, fs::perms::owner_all);
        SetSevenZipProgram(m_program.string());
        WriteBytes(m_output / "lmv.zip", "the old archive");
    }
    void TearDown() override
    {
        // Resets the shared program and kills any slow 7zz still alive, so its 60-second sleep
        // does not outlive the test.
        SetSevenZipProgram("");
        if (const pid_t pid = SevenZipPid(); pid > 0)
            ::kill(pid, SIGKILL);
    }

    std::u16string Command() const { return u"u*" + U16(m_output / "lmv.zip") + u"*" + Item("sub"); }

    // The slow 7-Zip's process id once it runs (waits up to 10 s), else 0.
    pid_t WaitForSevenZip() const
    {
        // 1000 polls of 10 ms each give at most 10 seconds.
        for (int i = 0; i < 1000 && !fs::exists(m_pidFile); ++i)
            ::usleep(10'000);
        return SevenZipPid();
    }
    pid_t SevenZipPid() const
    {
        // Returns 0 when no pid file has been written yet.
        return fs::exists(m_pidFile) ? static_cast<pid_t>(std::stol(ReadBytes(m_pidFile))) : 0;
    }
    // Whether the process runs (a zombie that nobody reaped does not).
    static bool Running(pid_t pid)
    {
        const std::string stat = ReadBytes("/proc/" + std::to_string(pid) + "/stat");
        // The state letter comes two characters after the last ')' in the stat line. rfind is used
        // because the command name in parentheses may itself contain ')'. A read with no ')'
        // counts as not running.
        const std::size_t close = stat.rfind(')');
        return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
    }
    static bool Ends(pid_t pid)
    {
        // Polls for at most 10 seconds, then reports whether the process is gone.
        for (int i = 0; i < 1000 && Running(pid); ++i)
            ::usleep(10'000);
        return !Running(pid);
    }
    // The program runs in a child process that runs the command; the
    // child's process id.
    pid_t RunInChild(bool cleanupInstalled) const
    {
        const std::u16string command = Command();
        const pid_t child = ::fork();
        if (child == 0) {
            // The cleanup is installed only when asked, before the run starts. Errors are
            // swallowed, because only the signal matters here.
            if (cleanupInstalled)
                TerminationCleanup::Install();
            try {
                RunArchiveCommand(command);
            } catch (...) {
            }
            // _Exit ends the forked copy without running destructors or atexit handlers, so the
            // test framework state it inherited does nothing more.
            std::_Exit(0);
        }
        return child;
    }

    fs::path m_program = m_folder / "slow-7zz";
    fs::path m_pidFile = m_folder / "7zz.pid";
};

TEST_F(SlowSevenZipTest, ACancelledRunEndsSevenZipKeepsTheOldArchiveAndLeavesNoTemporaryFile)
{
    std::atomic<bool> cancel{false};
    std::exception_ptr outcome;
    // Runs on its own thread so the test can set the cancel flag once the slow 7zz is known to be
    // running.
    std::thread run([&] {
        try {
            RunArchiveCommand(Command(), SymbolicLinks::Follow, &cancel);
        } catch (...) {
            outcome = std::current_exception();
        }
    });
    const pid_t sevenZip = WaitForSevenZip();
    ASSERT_GT(sevenZip, 0);
    cancel.store(true);
    run.join();
    ASSERT_TRUE(outcome);
    EXPECT_THROW(std::rethrow_exception(outcome), ArchiveCommandCancelled);
    EXPECT_FALSE(Running(sevenZip));
    // Cancelling must end 7zz, throw ArchiveCommandCancelled, remove both files the script wrote,
    // and leave the old archive's bytes untouched.
    EXPECT_EQ(NamesIn(m_output), std::set<std::string>{"lmv.zip"});
    EXPECT_EQ(ReadBytes(m_output / "lmv.zip"), "the old archive");
}

// Told to end mid-pack, the packer ends 7-Zip and removes what it was
// writing; killed outright, its 7-Zip ends with it.
TEST_F(SlowSevenZipTest, SevenZipEndsWithItsParentAndTerminationRemovesTheTemporaryFiles)
{
    for (const int signal : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGKILL");
        // Removing the previous round's pid file makes WaitForSevenZip wait for this round's 7zz.
        fs::remove(m_pidFile);
        const pid_t packer = RunInChild(true);
        ASSERT_GT(packer, 0);
        const pid_t sevenZip = WaitForSevenZip();
        ASSERT_GT(sevenZip, 0);
        // lmv.zip plus the two files the script wrote. lmv.zip still holds the old bytes, so the
        // path given to 7zz is not lmv.zip itself.
        ASSERT_EQ(NamesIn(m_output).size(), 3u) << "the unfinished archive and 7-Zip's working copy";
        ::kill(packer, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(packer, &status, 0), packer);
        // The packer must die by the very signal it was sent, even with the cleanup installed.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal);
        EXPECT_TRUE(Ends(sevenZip));
        EXPECT_EQ(ReadBytes(m_output / "lmv.zip"), "the old archive");
        // Only SIGTERM lets the cleanup run, so only then must the output folder be back to
        // lmv.zip alone.
        if (signal == SIGTERM) {
            EXPECT_EQ(NamesIn(m_output), std::set<std::string>{"lmv.zip"});
        }
        // Clears whatever a SIGKILL left, so the next round starts with the old archive only.
        for (const auto& entry : fs::directory_iterator(m_output)) {
            if (entry.path().filename() != "lmv.zip")
                fs::remove(entry.path());
        }
    }
}
