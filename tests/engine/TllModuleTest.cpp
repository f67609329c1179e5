// Module files (.tll): what a module build writes, how the IDE's query
// and a build read it back, and what they make of damaged or conflicting
// modules.

#include "ProjectFolder.h"
#include "TestText.h"
#include "../support/PermissionChecks.h"

#include <scrivcore/CMyJsonParse.h>
#include <scrivcore/GlobalRunTime.h>
#include <scrivcore/TGetFunAndGlobalvarInfo.h>
#include <scrivcore/TGetTllInfo.h>
#include <scrivcore/TRunManager.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <csignal>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

using testtext::fromUtf8;
using testtext::toUtf8;

// The three markers open the description, export-list and sources parts. The reader finds the
// parts by these exact byte runs and in this order. Each one is 16 bytes long, so the three
// together take 48 bytes.
const std::string kDescriptionMarker = "\a\t\a\t\a\t\a\t\a\t\a\t\a\t\a\t";
const std::string kExportMarker = "\a\a\a\a\a\a\a\a\a\a\t\t\t\t\t\n";
const std::string kSourceMarker = "\t\t\t\t\t\t\t\t\t\t\a\a\a\a\a\n";

// One tllexport, one plain function and one export written with non-ASCII keywords. The expected
// export list is add and 清空 without helper, so plain functions never reach a module's exports.
const char kMathSource[] = "// a small module\n"
                           "tllexport add(a, b)\n    return a + b\nend\n"
                           "function helper()\nend\n"
                           "导出功能 清空()\n结束\n";

using ErrorBuffer = std::array<char16_t, GlobalRunTime::kErrorBufferSize>;

// Pairs a call's result with the text it left in its error buffer. The text is empty when the call
// wrote no message, because the buffers start zero-filled.
struct Outcome {
    bool ok;
    std::string error;
};

// A null output runs the build as a check only, as CheckOnlyBuildWritesNoFile shows. The buffer is
// zeroed first so toUtf8 stops at a terminator even when the build writes nothing.
Outcome buildModule(const std::u16string& folder, const char16_t* description, const char16_t* output)
{
    ErrorBuffer buffer{};
    const bool ok = GlobalRunTime::compilerTll(folder.c_str(), description, output, buffer.data());
    return {ok, toUtf8(buffer.data())};
}

// A module text put together by hand: the parts are encoded with the head
// codec unless given already encoded.
std::string moduleText(const std::string& exportText, const std::string& description = "")
{
    // Both the description and the export text go through the head codec. The sources part is a
    // fixed, already-encoded string, and that is enough because loading never decodes the sources
    // part (see TruncatedModulesAreRefusedAtEveryLength).
    return kDescriptionMarker + toUtf8(GlobalRunTime::TllHeadEncode(fromUtf8(description))) + kExportMarker +
           toUtf8(GlobalRunTime::TllHeadEncode(fromUtf8(exportText))) + kSourceMarker + "c291cmNlcw==";
}

std::string moduleWithEncodedExports(const std::string& encodedExports)
{
    // Puts the given text raw between the export and source markers, with an empty description and
    // an empty sources part. Tests use it to feed export lists that are not valid encodings.
    return kDescriptionMarker + kExportMarker + encodedExports + kSourceMarker;
}

class TllModuleTest : public ::testing::Test {
protected:
    // compilerCheck with two nulls is the call these tests use to forget names that earlier loads
    // registered. Without it, a test would clash with modules loaded by the test before it.
    void SetUp() override { GlobalRunTime::compilerCheck(nullptr, nullptr); }
    void TearDown() override
    {
        // Drops native names added with CMyJsonParse::AddDataToMap, so MessageBox from the clash
        // test does not stay registered for later tests.
        CMyJsonParse::clear();
        GlobalRunTime::compilerCheck(nullptr, nullptr);
    }

    // loadTllInfo's result and message for a module file with these bytes.
    Outcome load(const std::string& bytes, TRunManager* program = nullptr, const std::string& name = "m.tll")
    {
        // The file goes into the fixture's own folder under the given name. Loading a second file
        // with the same name overwrites it.
        const std::u16string path = folder_.write(name, bytes);
        // The buffer's size is passed on, so the message is cut to fit (see
        // MessageIsCutToTheGivenBuffer). With a null program, clashes are checked only against
        // native names and earlier modules.
        std::array<char16_t, GlobalRunTime::kTllErrorBufferSize> buffer{};
        const bool ok = GlobalRunTime::loadTllInfo(program, path.c_str(), buffer.data(), buffer.size());
        return {ok, toUtf8(buffer.data())};
    }

    // UTF-8 path of a file in the fixture folder. Expected load messages end with this path.
    std::string path(const std::string& name) const { return toUtf8(folder_.pathOf(name)); }

    // Holds the modules the tests write and read. Sources mostly live in a separate ProjectFolder,
    // so a build never picks up its own output as input.
    ProjectFolder folder_;
};

// ---------------------------------------------------------------------------
// Writing and reading back

TEST_F(TllModuleTest, ModuleRoundTripsThroughTheQuery)
{
    ProjectFolder project;
    project.write("math.t", kMathSource);
    const std::u16string output = folder_.pathOf("math.tll");
    // The description holds a line break, to show that a newline survives encoding and reading
    // back.
    const Outcome built = buildModule(project.text(), u"加法与清空\n第二行", output.c_str());
    ASSERT_TRUE(built.ok) << built.error;

    const TGetTllInfo info(output.c_str());
    EXPECT_EQ(toUtf8(info.getDes()), "加法与清空\n第二行");
    // getBuff joins each export as name plus parameter text, wrapped in bars. With no exports it
    // is just "|", as the query tests show.
    EXPECT_EQ(toUtf8(info.getBuff()), "|add(a, b)|清空()|");
}

TEST_F(TllModuleTest, EmptyDescriptionLeavesNothingBetweenTheFirstMarkers)
{
    ProjectFolder project;
    project.write("math.t", kMathSource);
    const std::u16string output = folder_.pathOf("math.tll");
    ASSERT_TRUE(buildModule(project.text(), u"", output.c_str()).ok);

    const std::string bytes = readBytes(folder_.path() / "math.tll");
    // An empty description leaves the two markers back to back at the very start, so the writer
    // puts nothing before the first marker.
    EXPECT_EQ(bytes.substr(0, kDescriptionMarker.size() + kExportMarker.size()), kDescriptionMarker + kExportMarker)
        << "no byte-order mark, no description";
    const TGetTllInfo info(output.c_str());
    EXPECT_EQ(toUtf8(info.getDes()), "");
    EXPECT_EQ(toUtf8(info.getBuff()), "|add(a, b)|清空()|");
}

TEST_F(TllModuleTest, ModuleFileHoldsItsSixPartsInOrder)
{
    // Files are taken in name order: a.t's export comes first, and the
    // sources part is every source followed by LF.
    ProjectFolder project;
    // A default value holding a quoted string is copied into the export line verbatim.
    const std::string second = "tllexport second(x, y = \"s\")\nend\n";
    // This source has no final LF. The expected sources part adds one, so every source is followed
    // by exactly one LF.
    const std::string first = "tllexport first()\nend\nfunction local()\nend";
    project.write("b.t", second);
    project.write("a.t", first);
    // Not a .t file, so it appears in neither the exports nor the sources part.
    project.write("notes.txt", "not part of the module");
    const std::u16string output = folder_.pathOf("out.tll");
    ASSERT_TRUE(buildModule(project.text(), u"描述", output.c_str()).ok);

    // Each export line is BEL, name, TAB, parameter text with its parentheses, then LF, in
    // file-name order. This is the same layout the load tests write by hand. The sources part uses
    // the body codec, not the head codec.
    const std::string expected =
        kDescriptionMarker + toUtf8(GlobalRunTime::TllHeadEncode(u"描述")) + kExportMarker +
        toUtf8(GlobalRunTime::TllHeadEncode(u"\afirst\t()\n\asecond\t(x, y = \"s\")\n")) + kSourceMarker +
        toUtf8(GlobalRunTime::TllBodyEncode(fromUtf8(first + "\n" + second + "\n")));
    EXPECT_EQ(readBytes(folder_.path() / "out.tll"), expected);
}

TEST_F(TllModuleTest, ModuleRebuiltIsReadByABuild)
{
    ProjectFolder project;
    project.write("math.t", kMathSource);
    ASSERT_TRUE(buildModule(project.text(), u"d", folder_.pathOf("math.tll").c_str()).ok);
    // Rebuilding over an existing module replaces it.
    ASSERT_TRUE(buildModule(project.text(), u"d2", folder_.pathOf("math.tll").c_str()).ok);
    // Reading the description back as "d2" shows the second build replaced the first file whole.
    EXPECT_EQ(toUtf8(TGetTllInfo(folder_.pathOf("math.tll").c_str()).getDes()), "d2");

    // main calls both exports. The build has to resolve them from math.tll, which sits in the same
    // folder.
    folder_.write("main.t", "function main()\n    清空()\n    return add(1, 2)\nend\n");
    ErrorBuffer buffer{};
    EXPECT_TRUE(GlobalRunTime::compiler(folder_.text().c_str(), buffer.data())) << toUtf8(buffer.data());
    // Exactly these two names must remain, so the module write leaves no extra file in the folder.
    const std::vector<std::string> left{"main.t", "math.tll"};
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, left) << "no temporary file is left behind";
}

TEST_F(TllModuleTest, CheckOnlyBuildWritesNoFile)
{
    folder_.write("math.t", kMathSource);
    EXPECT_TRUE(buildModule(folder_.text(), u"d", nullptr).ok);
    // A count of 1 means only math.t is there, so nothing was written.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()), std::filesystem::directory_iterator()),
              1);
}

TEST_F(TllModuleTest, ModuleWithoutExportsIsNotWritten)
{
    ProjectFolder project;
    // Only a plain function and no tllexport. The build fails and no output file is created.
    project.write("main.t", "function main()\nend\n");
    const Outcome built = buildModule(project.text(), u"d", folder_.pathOf("none.tll").c_str());
    EXPECT_FALSE(built.ok);
    EXPECT_EQ(built.error, "tll模块没有导出任何功能!");
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "none.tll"));
}

TEST_F(TllModuleTest, WriteTllStoresUtf8WithoutByteOrderMark)
{
    const std::u16string target = folder_.pathOf("out.tll");
    // writeTll stores the text as plain UTF-8: TAB and non-ASCII characters appear as is, with no
    // byte-order mark.
    ASSERT_TRUE(GlobalRunTime::writeTll(target.c_str(), u"模块\ttext"));
    EXPECT_EQ(readBytes(folder_.path() / "out.tll"), "模块\ttext");
    ASSERT_TRUE(GlobalRunTime::writeTll(target.c_str(), u"x"));
    EXPECT_EQ(readBytes(folder_.path() / "out.tll"), "x") << "the old content is replaced whole";
}

// A module rewritten through a symbolic link: the link stays, the file it
// leads to gets the new content and keeps its permissions.
TEST_F(TllModuleTest, RewritingThroughALinkKeepsTheLinkAndTheMode)
{
    namespace fs = std::filesystem;
    // The real file sits in a subfolder "store", so the relative link "store/real.tll" resolves
    // against the link's own folder.
    const fs::path real = fs::path(path("store")) / "real.tll";
    fs::create_directory(real.parent_path());
    ASSERT_TRUE(GlobalRunTime::writeTll(fs::path(real).u16string().c_str(), u"old"));
    // Mode 0600 is set after the first write, and every rewrite through a link must leave it as it
    // is.
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
    // The order matters. chained.tll points at absolute.tll, which the loop has already created
    // one step earlier, so writing through it follows two links.
    const struct {
        const char* link;
        fs::path pointsTo;
    } links[] = {
        {"absolute.tll", real},
        {"relative.tll", fs::path("store") / "real.tll"},
        {"chained.tll", fs::path("absolute.tll")},
    };
    for (const auto& item : links) {
        const fs::path link = fs::path(path(item.link));
        fs::create_symlink(item.pointsTo, link);
        const std::string content = std::string("through ") + item.link;
        ASSERT_TRUE(GlobalRunTime::writeTll(link.u16string().c_str(), fromUtf8(content))) << item.link;
        EXPECT_TRUE(fs::is_symlink(link)) << item.link;
        // Every link leads to the same real file, and each write replaces the previous content.
        EXPECT_EQ(readBytes(real), content) << item.link;
        EXPECT_EQ(fs::status(real).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write)
            << item.link;
    }
    // A plain file keeps its mode too; a link loop is refused.
    const fs::path plain = fs::path(path("plain.tll"));
    ASSERT_TRUE(GlobalRunTime::writeTll(plain.u16string().c_str(), u"1"));
    // Adds group read, so a kept mode can be told apart from any default the writer might apply.
    fs::permissions(plain, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(GlobalRunTime::writeTll(plain.u16string().c_str(), u"2"));
    EXPECT_EQ(fs::status(plain).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // loop.tll points at itself. writeTll returns false instead of following it.
    fs::create_symlink("loop.tll", fs::path(path("loop.tll")));
    EXPECT_FALSE(GlobalRunTime::writeTll(fs::path(path("loop.tll")).u16string().c_str(), u"x"));
}

// ---------------------------------------------------------------------------
// A module that cannot be written

TEST_F(TllModuleTest, UnwritableOutputFailsTheBuild)
{
    ProjectFolder project;
    project.write("math.t", kMathSource);
    // A folder named like the output blocks the write. Afterwards it must still be a folder.
    folder_.makeFolder("taken.tll");
    // Each failure says its cause after the path.
    const struct {
        std::u16string output;
        std::string cause;
    } cases[] = {
        {folder_.pathOf("missing/math.tll"), " (文件不存在)"}, // no such folder
        {folder_.pathOf("taken.tll"), " (是文件夹)"},          // a folder stands there
    };
    for (const auto& c : cases) {
        const Outcome built = buildModule(project.text(), u"d", c.output.c_str());
        EXPECT_FALSE(built.ok) << toUtf8(c.output);
        EXPECT_EQ(built.error, "写入tll模块文件失败:" + toUtf8(c.output) + c.cause);
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder_.path() / "taken.tll"));
}

using supporttest::PermissionChecksForRoot;

TEST_F(TllModuleTest, ReadOnlyOutputFolderFailsTheBuild)
{
    // The test stops unless checks reports active, because the read-only folder must really deny
    // the write for the failure to show.
    const PermissionChecksForRoot checks;
    ASSERT_TRUE(checks.active()) << "could not make the folder's permissions hold";
    ProjectFolder project;
    project.write("math.t", kMathSource);
    const std::filesystem::path locked = folder_.makeFolder("locked");
    // Mode r-x lets the folder be read and entered, but no file can be created inside it.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const std::u16string output = folder_.pathOf("locked/math.tll");
    const Outcome built = buildModule(project.text(), u"d", output.c_str());
    // Write permission comes back right after the build, before any check runs, so the folder is
    // left writable whatever the checks find.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
    EXPECT_FALSE(built.ok);
    EXPECT_EQ(built.error, "写入tll模块文件失败:" + toUtf8(output) + " (没有权限)");
}

TEST_F(TllModuleTest, FailedWriteKeepsTheOldModule)
{
    ProjectFolder project;
    project.write("math.t", kMathSource);
    const std::u16string output = folder_.pathOf("math.tll");
    ASSERT_TRUE(buildModule(project.text(), u"old", output.c_str()).ok);
    const std::string oldBytes = readBytes(folder_.path() / "math.tll");

    // A file-size limit below the module's size makes the write fail part
    // way, as a full disk would; this works for any user.
    struct rlimit saved {};
    // The current limit is saved so it can be put back straight after the build.
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // With SIGXFSZ ignored, going past the size limit makes the write fail with an error. Left at
    // its default, the signal would end the test process.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // 40 bytes is less than the 48 bytes the three markers alone take, so the new module can never
    // be written whole.
    small.rlim_cur = 40;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const Outcome built = buildModule(project.text(), u"a much longer new description", output.c_str());
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(built.ok);
    EXPECT_EQ(built.error, "写入tll模块文件失败:" + toUtf8(output) + " (文件太大)");
    // The old module is byte-for-byte unchanged, so the failed build never replaced the existing
    // file.
    EXPECT_EQ(readBytes(folder_.path() / "math.tll"), oldBytes);
    EXPECT_EQ(toUtf8(TGetTllInfo(output.c_str()).getDes()), "old");
    // A count of 1 means only math.tll remains, with no half-written file next to it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()), std::filesystem::directory_iterator()),
              1)
        << "the temporary file is removed";
}

// ---------------------------------------------------------------------------
// Reading a module's exports for a build

TEST_F(TllModuleTest, WellFormedExportListsAreRegistered)
{
    // Accepted: a name with an underscore and digits after the first character, a non-ASCII name,
    // and parameter text holding a quoted TAB after the separating TAB.
    EXPECT_TRUE(load(moduleText("\aadd\t(a,b)\n\a_x9\t()\n\a中文\t(\"a\tb\")\n")).ok);
    EXPECT_TRUE(load(moduleText(""), nullptr, "empty.tll").ok) << "an empty export list is accepted";
    // A byte-order mark before the first marker is skipped. By contrast, any other byte there,
    // such as "x", is refused in the malformed cases.
    EXPECT_TRUE(load("\xEF\xBB\xBF" + moduleText("\af\t()\n"), nullptr, "bom.tll").ok)
        << "a byte-order mark is dropped";
    // The parentheses count toward the parameter limit: "(" plus 1022 characters plus ")" is 1024
    // units. The refused case uses 1023 characters, which makes 1025 units.
    EXPECT_TRUE(load(moduleText(std::string("\a") + std::string(1024, 'n') + "\t(" + std::string(1022, 'p') + ")\n"),
                     nullptr, "long.tll")
                    .ok)
        << "fields of 1024 units fit the reader's buffers";
    EXPECT_TRUE(GlobalRunTime::loadTll(nullptr, folder_.pathOf("m.tll").c_str(), nullptr));
}

TEST_F(TllModuleTest, MalformedModulesAreRefused)
{
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    // Missing or misplaced markers give the module message. Faults inside the decoded export list
    // give the file message. Neither says which line failed.
    const char* const kModule = "错误格式的tll模块:";
    const char* const kFile = "错误格式的tll文件:";
    const std::string valid = moduleText("\af\t()\n");
    const Case cases[] = {
        {"plain text", "function f()\nend\n", kModule},
        {"empty file", "", kModule},
        {"no source marker", kDescriptionMarker + kExportMarker, kModule},
        {"markers out of order", kDescriptionMarker + kSourceMarker + kExportMarker, kModule},
        {"something before the first marker", "x" + valid, kModule},
        {"export list not Base64", moduleWithEncodedExports("@@@@"), kFile},
        {"export list with a stray pad", moduleWithEncodedExports("QU=JDRA=="), kFile},
        {"export list not whole blocks", moduleWithEncodedExports("QUJD"), kFile},
        {"export list with non-ASCII", moduleWithEncodedExports("QUJDRA中=="), kFile},
        {"last line without LF", moduleText("\af\t()\n\ag\t()"), kFile},
        {"line without BEL", moduleText("f\t()\n"), kFile},
        {"name starting with a digit", moduleText("\a9f\t()\n"), kFile},
        {"no TAB after the name", moduleText("\af ()\n"), kFile},
        {"no name", moduleText("\a\t()\n"), kFile},
        {"parameters without (", moduleText("\af\ta)\n"), kFile},
        {"parameters without )", moduleText("\af\t(a\n"), kFile},
        {"name over 1024 units", moduleText("\a" + std::string(1025, 'n') + "\t()\n"), kFile},
        {"parameters over 1024 units", moduleText("\af\t(" + std::string(1023, 'p') + ")\n"), kFile},
    };
    // Each message is the matching prefix followed by the module's path, and nothing else.
    for (const Case& test : cases) {
        const Outcome outcome = load(test.bytes);
        EXPECT_FALSE(outcome.ok) << test.what;
        EXPECT_EQ(outcome.error, test.message + path("m.tll")) << test.what;
    }
}

TEST_F(TllModuleTest, TruncatedModulesAreRefusedAtEveryLength)
{
    // A description is included so that the cut lengths also fall inside the description part.
    const std::string whole = moduleText("\aadd\t(a,b)\n\aclear\t()\n", "description");
    // Index of the first byte after the source marker. The loop cuts the file at every length
    // below it.
    const std::size_t sourcesStart = whole.find(kSourceMarker) + kSourceMarker.size();
    // Every cut gives the module message, even a cut inside the encoded export list, because the
    // source marker is then missing.
    for (std::size_t length = 0; length < sourcesStart; ++length) {
        // Registrations are cleared before each length, so a failure can come only from the cut
        // and not from names left by an earlier load.
        GlobalRunTime::compilerCheck(nullptr, nullptr);
        const Outcome outcome = load(whole.substr(0, length));
        EXPECT_FALSE(outcome.ok) << length;
        EXPECT_EQ(outcome.error, "错误格式的tll模块:" + path("m.tll")) << length;
    }
    // The sources part is never read back.
    GlobalRunTime::compilerCheck(nullptr, nullptr);
    // A file that ends right after the source marker loads, so an empty sources part is accepted.
    EXPECT_TRUE(load(whole.substr(0, sourcesStart)).ok);
}

TEST_F(TllModuleTest, NameClashesAreRefusedWithTheirMessages)
{
    // Registers MessageBox as a native name, so an export with that name has to clash.
    CMyJsonParse::AddDataToMap(u"MessageBox", u"(text)");
    // free comes before MessageBox, so it is registered before the clash stops the load. The next
    // load relies on this.
    Outcome outcome = load(moduleText("\afree\t()\n\aMessageBox\t(t)\n"), nullptr, "native.tll");
    EXPECT_FALSE(outcome.ok);
    // The message gives the specific clash and the name, then the general duplicate-name text and
    // the path.
    EXPECT_EQ(outcome.error, "功能名在原生功能中已经使用:MessageBox ,tll模块出现重复命名的接口:" + path("native.tll"));

    // "free" stayed registered from the line before the failing one.
    outcome = load(moduleText("\afree\t()\n"), nullptr, "other.tll");
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error, "功能名已经被其他tll定义:free ,tll模块出现重复命名的接口:" + path("other.tll"));

    ProjectFolder project;
    project.write("main.t", "function main()\nend\n");
    TRunManager program;
    ErrorBuffer buffer{};
    // The compiled program knows main. Passing &program then makes the load check exports against
    // the program's own functions too.
    ASSERT_TRUE(GlobalRunTime::compileProgram(project.text().c_str(), program, buffer.data()));
    outcome = load(moduleText("\amain\t()\n"), &program, "main.tll");
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error, "功能名已经被其他功能使用:main ,tll模块出现重复命名的接口:" + path("main.tll"));
}

TEST_F(TllModuleTest, SameModuleTwiceClashesWithItself)
{
    EXPECT_TRUE(load(moduleText("\af\t()\n")).ok);
    const std::u16string path = folder_.pathOf("m.tll");
    std::array<char16_t, GlobalRunTime::kTllErrorBufferSize> buffer{};
    // The second load of the same file finds f already registered by the first, so a module
    // clashes with itself.
    EXPECT_FALSE(GlobalRunTime::loadTllInfo(nullptr, path.c_str(), buffer.data()));
    EXPECT_EQ(toUtf8(buffer.data()), "功能名已经被其他tll定义:f ,tll模块出现重复命名的接口:" + toUtf8(path));
}

TEST_F(TllModuleTest, MessageIsCutToTheGivenBuffer)
{
    const std::u16string path = folder_.write("m.tll", "not a module");
    // The 32 slots are pre-filled with '#' so that any write past the 16 allowed slots would show.
    std::array<char16_t, 32> buffer;
    buffer.fill(u'#');
    // With a size of 16, the message gets 15 characters plus a terminator, and slots 16 to 31 must
    // stay '#'.
    EXPECT_FALSE(GlobalRunTime::loadTllInfo(nullptr, path.c_str(), buffer.data(), 16));
    EXPECT_EQ(std::u16string(buffer.data()), (u"错误格式的tll模块:" + path).substr(0, 15));
    for (std::size_t i = 16; i < buffer.size(); ++i)
        ASSERT_EQ(buffer[i], u'#') << i;
}

// ---------------------------------------------------------------------------
// The IDE's query

TEST_F(TllModuleTest, QueryGivesWhatItCanReadAndNoError)
{
    struct Case {
        const char* what;
        std::string bytes;
        const char* description;
        const char* exports;
    };
    // The query never reports an error. Unreadable parts come back as an empty description and
    // "|". Export lines before the first bad line are kept, and those after it are dropped:
    // "damaged line" keeps add and loses ok. A last line without LF is dropped too.
    const Case cases[] = {
        {"not a module", "plain text", "", "|"},
        {"no source marker", kDescriptionMarker + toUtf8(GlobalRunTime::TllHeadEncode(u"说明")) + kExportMarker,
         "说明", "|"},
        {"damaged line", moduleText("\aadd\t(a,b)\n\a9bad\t()\n\aok\t()\n", "d"), "d", "|add(a,b)|"},
        {"last line without LF", moduleText("\aadd\t(a,b)\n\aok\t()", "d"), "d", "|add(a,b)|"},
        {"export list not Base64", moduleWithEncodedExports("@@@@"), "", "|"},
        {"over-long name", moduleText("\aa\t()\n\a" + std::string(1025, 'n') + "\t()\n"), "", "|a()|"},
    };
    for (const Case& test : cases) {
        const std::u16string path = folder_.write("q.tll", test.bytes);
        const TGetTllInfo info(path.c_str());
        EXPECT_EQ(toUtf8(info.getDes()), test.description) << test.what;
        EXPECT_EQ(toUtf8(info.getBuff()), test.exports) << test.what;
    }
    // A missing file and a null path give the same empty answer as damaged input.
    const TGetTllInfo missing(folder_.pathOf("missing.tll").c_str());
    EXPECT_EQ(toUtf8(missing.getDes()), "");
    EXPECT_EQ(toUtf8(missing.getBuff()), "|");
    const TGetTllInfo null(nullptr);
    EXPECT_EQ(toUtf8(null.getBuff()), "|");
}

TEST_F(TllModuleTest, QueryCopiesOwnTheirTexts)
{
    const std::u16string path = folder_.write("q.tll", moduleText("\aadd\t(a,b)\n", "desc"));
    auto original = std::make_unique<TGetTllInfo>(path.c_str());
    const TGetTllInfo copy(*original);
    TGetTllInfo assigned(nullptr);
    assigned = *original;
    // The original is destroyed before the checks, so the copy and the assigned object must hold
    // their own text.
    original.reset();
    EXPECT_EQ(toUtf8(copy.getDes()), "desc");
    EXPECT_EQ(toUtf8(copy.getBuff()), "|add(a,b)|");
    EXPECT_EQ(toUtf8(assigned.getDes()), "desc");
    EXPECT_EQ(toUtf8(assigned.getBuff()), "|add(a,b)|");
}

} // namespace

// The queries by path read only a regular file: a pipe under a module's or
// a source's name answers as a missing file at once (a writer would be
// waited for otherwise; the alarm ends a test that waits), and the forms
// over bytes the host read itself give what the path forms give.
TEST_F(TllModuleTest, QueriesNeverWaitOnAPipeAndReadBytesAsTheirFile)
{
    ProjectFolder project;
    // Pipes stand under a module's name and a source's name. Opening them for reading would block
    // until a writer appears.
    ASSERT_EQ(::mkfifo((project.path() / "m.tll").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((project.path() / "x.t").c_str(), 0600), 0);
    ::alarm(20);
    // The pipe is answered as a missing file, with the empty export list "|". The alarm ends the
    // process if the query blocks instead.
    EXPECT_EQ(toUtf8(TGetTllInfo(project.pathOf("m.tll").c_str()).getBuff()), "|");
    // The source query's empty answer is "|####|".
    EXPECT_EQ(toUtf8(TGetFunAndGlobalvarInfo(project.pathOf("x.t").c_str()).getBuff()), "|####|");
    ::alarm(0);

    project.write("a.t", "\xEF\xBB\xBFvar count = 1\nfunction main()\nend\n");
    const std::string source = "\xEF\xBB\xBFvar count = 1\nfunction main()\nend\n";
    // The same bytes, byte-order mark included, give the same answer whether read from the file or
    // passed to OfBytes.
    EXPECT_EQ(toUtf8(TGetFunAndGlobalvarInfo::OfBytes(source).getBuff()),
              toUtf8(TGetFunAndGlobalvarInfo(project.pathOf("a.t").c_str()).getBuff()));

    ProjectFolder sources;
    sources.write("math.t", kMathSource);
    const std::u16string output = folder_.pathOf("math.tll");
    ASSERT_TRUE(buildModule(sources.text(), u"加法与清空", output.c_str()).ok);
    // The built module is read raw, so OfBytes gets exactly the bytes the path form would read.
    std::ifstream in(std::filesystem::path(toUtf8(output)), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const TGetTllInfo fromBytes = TGetTllInfo::OfBytes(bytes);
    EXPECT_EQ(toUtf8(fromBytes.getDes()), "加法与清空");
    EXPECT_EQ(toUtf8(fromBytes.getBuff()), "|add(a, b)|清空()|");
}
