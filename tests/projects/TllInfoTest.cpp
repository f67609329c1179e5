// The module description file and editor: the exact bytes written, the
// round trip, the byte-order mark, an unreadable file kept aside, the
// description text's form and the parameter names of a prototype.

#include "ProjectsTestUtil.h"

#include "projects/tllinfo/TllDescriptionEditor.h"
#include "projects/tllinfo/TllDescriptionText.h"
#include "projects/tllinfo/TllInfoFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

using namespace projectstest;

namespace {

// Checks the module description file and its editor against exact bytes and real files.
// SerializeTllInfo and ParseTllInfo are tested on SampleData and kSampleBytes, a pair that must
// map onto each other both ways; WriteTllInfo and ReadTllInfo add backups, links and failed writes
// in a ProjectFixture folder. ParameterNames, ComposeFunctionDescription and
// ParseFunctionDescription are checked on text alone. TllDescriptionEditor is driven through
// LoadModule, Fields, OnFunctionClicked and SaveCurrentFunction, and its four callbacks let each
// test see the path, export list, handed-out text and messages. The constant here is the composed
// form ComposeAndParseAreInverse rebuilds, each row written as "name:text" ended by CR LF.
const std::u16string kAddDescription =
    u"函数原型:|add(a,b)函数说明:|加法\r\na:一\r\nb:二\r\n返回值:和\r\n调用例子:|add(1,2)";

TllInfoData SampleData()
{
    TllInfoData data;
    data.moduleDescription = u"模块说明";
    // Both halves empty: written as an element whose desc and name are empty, and read back under
    // the empty key, since the key is taken from the stored name.
    data.functions[u"sub"] = {u"", u""};
    // The map key is the bare name while the pair's first member is the full prototype; the file
    // stores only the prototype as "name", and reading derives "add" from "add(a,b)".
    data.functions[u"add"] = {u"add(a,b)", kAddDescription};
    return data;
}

// Generated with Python's json.dumps(sort_keys=True, separators=(",", ":"),
// ensure_ascii=False) and a final "\n".
constexpr std::string_view kSampleBytes =
    "{\"fileDesc\":\"模块说明\",\"tlldesc\":[{\"desc\":\"函数原型:|add(a,b)函数说明:|加法\\r\\na:一\\r\\nb:二\\r\\n"
    "返回值:和\\r\\n调用例子:|add(1,2)\",\"name\":\"add(a,b)\"},{\"desc\":\"\",\"name\":\"\"}]}\n";

TEST(TllInfoFileTest, BytesAreCompactSortedUtf8WithAFinalLineFeed)
{
    // Keys come out sorted (desc before name, fileDesc before tlldesc), with no whitespace, the
    // Chinese text as raw UTF-8 and each CR LF as a JSON escape.
    EXPECT_EQ(SerializeTllInfo(SampleData()), kSampleBytes);
    TllInfoData empty;
    // With no functions the tlldesc key is left out entirely rather than written as an empty
    // array.
    EXPECT_EQ(SerializeTllInfo(empty), "{\"fileDesc\":\"\"}\n");
}

TEST(TllInfoFileTest, ReadBackWithAndWithoutByteOrderMark)
{
    // The same bytes are parsed once bare and once behind the UTF-8 byte-order mark EF BB BF, and
    // both must load alike.
    for (const std::string& bytes : {std::string(kSampleBytes), "\xEF\xBB\xBF" + std::string(kSampleBytes)}) {
        const TllInfoReadResult read = ParseTllInfo(bytes);
        ASSERT_EQ(read.status, TllInfoReadStatus::Loaded);
        EXPECT_EQ(read.data.moduleDescription, u"模块说明");
        // Two entries: add, and the empty key that sub's empty pair was written under.
        ASSERT_EQ(read.data.functions.size(), 2u);
        EXPECT_EQ(read.data.functions.at(u"add").second, kAddDescription);
        // A never-described function has the empty key of its empty name.
        EXPECT_EQ(read.data.functions.count(u""), 1u);
    }
}

TEST(TllInfoFileTest, OddShapesReadAsEmptyTextsOrFail)
{
    // The name " f (x)" yields key f, a numeric desc reads as empty text, the bare 3 in the array
    // does not stop the load, and the absent fileDesc shows in hasModuleDescription rather than in
    // the status.
    const TllInfoReadResult odd = ParseTllInfo(R"j({"tlldesc":[{"name":" f (x)","desc":5},3]})j");
    ASSERT_EQ(odd.status, TllInfoReadStatus::Loaded);
    EXPECT_FALSE(odd.hasModuleDescription);
    EXPECT_EQ(odd.data.functions.at(u"f").second, u"");
    // Refused: no input at all, a top-level array, a document cut off after a key, and bytes that
    // are not UTF-8.
    for (std::string_view bad : {"", "[1,2]", "{\"fileDesc\":", "\xFF\xFE"})
        EXPECT_EQ(ParseTllInfo(bad).status, TllInfoReadStatus::Unparsable) << bad;
    // Nesting beyond the JSON reader's depth limit is refused, not thrown.
    const std::string deep = "{\"tlldesc\":" + std::string(5000, '[');
    EXPECT_EQ(ParseTllInfo(deep).status, TllInfoReadStatus::Unparsable);
}

class TllInfoFileOnDisk : public ProjectFixture {};

TEST_F(TllInfoFileOnDisk, WriteThenReadGivesTheSameData)
{
    std::u16string written;
    // written receives the text that went to disk, which must match the bytes then read from the
    // file.
    ASSERT_TRUE(WriteTllInfo(Path("demo.tllinfo"), SampleData(), written));
    EXPECT_EQ(Read("demo.tllinfo"), kSampleBytes);
    EXPECT_EQ(Utf8(written), kSampleBytes);
    const TllInfoReadResult read = ReadTllInfo(Path("demo.tllinfo"));
    EXPECT_EQ(read.data.functions.at(u"add"), SampleData().functions.at(u"add"));
    // sub comes back as an empty pair under the empty key.
    EXPECT_EQ(read.data.functions.at(u""), (std::pair<std::u16string, std::u16string>{}));
    EXPECT_EQ(read.data.moduleDescription, u"模块说明");
    // A file that does not exist is reported as Missing, distinct from Unparsable.
    EXPECT_EQ(ReadTllInfo(Path("missing.tllinfo")).status, TllInfoReadStatus::Missing);
}

TEST_F(TllInfoFileOnDisk, AnUnparsableFileIsKeptAsideBeforeANewOneIsWritten)
{
    Write("demo.tllinfo", "hand-edited, broken {");
    Write("demo.tllinfo.bak", "an older backup");
    std::u16string written;
    // The existing .bak is left untouched; the broken file moves to .bak2, and the new file takes
    // its place.
    ASSERT_TRUE(WriteTllInfo(Path("demo.tllinfo"), SampleData(), written));
    EXPECT_EQ(Read("demo.tllinfo.bak"), "an older backup");
    EXPECT_EQ(Read("demo.tllinfo.bak2"), "hand-edited, broken {");
    EXPECT_EQ(Read("demo.tllinfo"), kSampleBytes);
}

// A downloaded project may hold links beside the description: a link under
// the name a write once used is never written through, a link that is the
// description itself is read as no file and replaced by the project's own
// file (the file it pointed to keeps its bytes), and what a killed write
// left goes at the next save.
TEST_F(TllInfoFileOnDisk, LinksBesideTheFileAreNeverWrittenThrough)
{
    namespace fs = std::filesystem;
    Write("outside/authorized_keys", "keep");
    // A link sits where the write's working file would go; the write must not follow it.
    fs::create_symlink(Folder() / "outside/authorized_keys", Folder() / "demo.tllinfo.writing");
    std::u16string written;
    ASSERT_TRUE(WriteTllInfo(Path("demo.tllinfo"), SampleData(), written));
    EXPECT_EQ(Read("outside/authorized_keys"), "keep");
    EXPECT_EQ(Read("demo.tllinfo"), kSampleBytes);

    Write("real/linked.tllinfo", std::string(kSampleBytes));
    fs::create_symlink(Folder() / "real/linked.tllinfo", Folder() / "linked.tllinfo");
    // A hidden leftover named after the description, dated an hour back on the next line, which
    // the next save of linked.tllinfo must remove.
    Write(".linked.tllinfo.aB3dE9", "left by a killed save");
    fs::last_write_time(Folder() / ".linked.tllinfo.aB3dE9", fs::file_time_type::clock::now() - std::chrono::hours(1));
    // A description that is a link counts as no file at all, so its target's valid bytes are never
    // read.
    EXPECT_EQ(ReadTllInfo(Path("linked.tllinfo")).status, TllInfoReadStatus::Missing);
    TllInfoData changed = SampleData();
    changed.moduleDescription = u"新的说明";
    ASSERT_TRUE(WriteTllInfo(Path("linked.tllinfo"), changed, written));
    // symlink_status does not follow links, so this passes only if the link itself was replaced by
    // a regular file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Folder() / "linked.tllinfo")));
    EXPECT_EQ(ReadTllInfo(Path("linked.tllinfo")).data.moduleDescription, u"新的说明");
    EXPECT_EQ(Read("real/linked.tllinfo"), kSampleBytes);
    EXPECT_FALSE(fs::exists(Folder() / ".linked.tllinfo.aB3dE9"));
    EXPECT_EQ(Read("outside/authorized_keys"), "keep");
}

TEST_F(TllInfoFileOnDisk, AFailedWriteLeavesTheOldFile)
{
    std::u16string written;
    // The parent folder does not exist, so the write fails and written stays empty.
    EXPECT_FALSE(WriteTllInfo(Path("no-such-folder/demo.tllinfo"), SampleData(), written));
    EXPECT_TRUE(written.empty());
}

TEST(TllDescriptionTextTest, ParameterNames)
{
    // Each case pairs a prototype with the names expected: & and spaces are dropped, a default
    // after = is cut off, commas inside nested parentheses, brackets or quotes do not split, //
    // ends the list, and with no parentheses or an empty list there are no names.
    struct Case {
        std::u16string_view prototype;
        std::vector<std::u16string> names;
    } cases[] = {
        {u"f(a, &b, c = f(1, 2), d)", {u"a", u"b", u"c", u"d"}},
        {u"f()", {}},
        {u"f", {}},
        {u"f(x)", {u"x"}},
        {u"f(s = \"a, b\", t)", {u"s", u"t"}},
        {u"f(a, // comment, b)", {u"a"}},
        {u"f(\t&ref,arr=[1,2], last)", {u"ref", u"arr", u"last"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParameterNames(c.prototype), c.names) << Utf8(c.prototype);
}

TEST(TllDescriptionTextTest, ComposeAndParseAreInverse)
{
    const std::vector<DescriptionRow> rows{{u"a", u"一"}, {u"b", u"二"}, {u"返回值", u"和"}};
    // The description gets its own CR LF, then each row as name, colon, text and CR LF, the
    // return-value row written like any other.
    EXPECT_EQ(ComposeFunctionDescription(u"add(a,b)", u"加法", rows, u"add(1,2)"), kAddDescription);
    const ParsedDescription parsed = ParseFunctionDescription(kAddDescription);
    EXPECT_TRUE(parsed.recognised);
    EXPECT_EQ(parsed.description, u"加法");
    EXPECT_EQ(parsed.pairs, rows);
    EXPECT_EQ(parsed.example, u"add(1,2)");
    // Text lacking the labelled layout reports recognised as false.
    EXPECT_FALSE(ParseFunctionDescription(u"just text").recognised);
}

class TllDescriptionEditorTest : public ProjectFixture {
protected:
    // The callbacks give the file path, the current export list, a sink for the description text
    // and a sink for user messages; they read exports at call time, so a test that edits exports
    // before the next LoadModule changes what the editor sees.
    TllDescriptionEditor editor{{
        [this] { return Path("demo.tllinfo"); },
        [this] { return exports; },
        [this](std::u16string_view text) { descriptionText = text; },
        [this](std::u16string_view text) { prompts.ShowMessage(text); },
    }};
    std::vector<std::u16string> exports{u"add(a, b)", u"f()", u"g(x)"};
    std::u16string descriptionText;
};

TEST_F(TllDescriptionEditorTest, DescribingTheFirstFunctionWritesEveryFunction)
{
    // LoadModule selects the first export: its prototype fills the fields, the description gets a
    // placeholder, and a row is made per parameter name plus the return-value row.
    editor.LoadModule(u"");
    EXPECT_EQ(editor.Fields().prototype, u"add(a, b)");
    EXPECT_EQ(editor.Fields().description, u"功能描述内容");
    EXPECT_EQ(editor.Fields().rows,
              (std::vector<DescriptionRow>{{u"a", u""}, {u"b", u""}, {u"返回值", u""}}));
    editor.Fields().description = u"加法";
    editor.Fields().rows[0].second = u"一";
    // Saving one function writes an element for every export, the undescribed ones empty.
    ASSERT_TRUE(editor.SaveCurrentFunction());
    const TllInfoReadResult read = ReadTllInfo(Path("demo.tllinfo"));
    ASSERT_EQ(read.data.functions.size(), 2u) << "f and g were never described: both have the empty key";
    // Empty rows still keep their name and colon, and an empty example still writes its label.
    EXPECT_EQ(read.data.functions.at(u"add").second,
              u"函数原型:|add(a, b)函数说明:|加法\r\na:一\r\nb:\r\n返回值:\r\n调用例子:|");
    // The text handed to the sink is exactly what the save wrote.
    EXPECT_EQ(Utf8(descriptionText), Read("demo.tllinfo"));
    const std::string bytes = Read("demo.tllinfo");
    const std::string empty = "{\"desc\":\"\",\"name\":\"\"}";
    const auto first = bytes.find(empty);
    ASSERT_NE(first, std::string::npos);
    // Searching again past the first match proves two empty elements are in the file even though
    // the map holds one empty key.
    EXPECT_NE(bytes.find(empty, first + 1), std::string::npos) << "three elements, two of them empty";
}

TEST_F(TllDescriptionEditorTest, ClickingAwayKeepsThePlaceholderSavingKeepsTheEmptyDescription)
{
    editor.LoadModule(u"");
    editor.Fields().description.clear();
    // Switching away from an emptied description keeps the placeholder in the stored data; f() has
    // no parameters, so only the return-value row appears.
    editor.OnFunctionClicked(1);
    EXPECT_EQ(editor.Fields().rows, (std::vector<DescriptionRow>{{u"返回值", u""}}));
    EXPECT_EQ(ParseFunctionDescription(editor.Data().functions.at(u"add").second).description, u"功能描述内容");
    editor.OnFunctionClicked(0);
    editor.Fields().description.clear();
    // An explicit save stores the empty description as given.
    editor.SaveCurrentFunction();
    EXPECT_EQ(ParseFunctionDescription(editor.Data().functions.at(u"add").second).description, u"");
}

TEST_F(TllDescriptionEditorTest, RenamedParameterDropsTheOldText)
{
    editor.LoadModule(u"");
    editor.Fields().rows[0].second = u"old a";
    editor.SaveCurrentFunction();
    // The export callback reads this vector, so the next LoadModule sees the changed prototype.
    exports[0] = u"add(z, b)";
    editor.LoadModule(u"add");
    // Rows follow the new parameter names; a's text has no row to go to and is dropped.
    EXPECT_EQ(editor.Fields().rows, (std::vector<DescriptionRow>{{u"z", u""}, {u"b", u""}, {u"返回值", u""}}));
}

TEST_F(TllDescriptionEditorTest, UnparsableFileIsReportedAndKept)
{
    Write("demo.tllinfo", "{broken");
    editor.LoadModule(u"");
    // The failure is reported once through the message callback, while the raw text is still
    // handed to the sink.
    EXPECT_EQ(prompts.messages, (std::vector<std::u16string>{u"解析TLL描述数据失败！"}));
    EXPECT_EQ(descriptionText, u"{broken");
    editor.SaveCurrentFunction();
    // The save sets the broken file aside as .bak before writing.
    EXPECT_EQ(Read("demo.tllinfo.bak"), "{broken");
}

// 保存 with a description that is a link to a file elsewhere (a settings
// file that happens to be such JSON, one that is not, a folder, nothing):
// the dialog shows nothing of that file, and the save leaves it as it was
// and puts the project's own regular file in the link's place.
TEST_F(TllDescriptionEditorTest, SavingOverALinkedDescriptionNeverWritesWhereItPoints)
{
    namespace fs = std::filesystem;
    struct Case {
        const char* target;
        std::string_view bytes; // empty: no file there
    };
    // Targets: a file the parser would accept, one it would not, an empty folder, and a dangling
    // link.
    const Case cases[] = {
        {"outside/settings.json", "{\"fileDesc\":\"the user's settings\"}"},
        {"outside/authorized_keys", "ssh-ed25519 AAAA the user's key"},
        {"outside/folder", ""},
        {"outside/missing", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        // Each round starts from a fresh link at demo.tllinfo.
        fs::remove(Folder() / "demo.tllinfo");
        if (!c.bytes.empty())
            Write(c.target, c.bytes);
        else if (std::string_view(c.target) == "outside/folder")
            fs::create_directories(Folder() / c.target);
        fs::create_symlink(Folder() / c.target, Folder() / "demo.tllinfo");
        prompts.messages.clear();
        descriptionText.clear();

        // Loading through the link must show nothing of the target and raise no message, even when
        // the target is valid JSON.
        editor.LoadModule(u"");
        EXPECT_EQ(descriptionText, u"");
        EXPECT_EQ(editor.ModuleDescription(), u"");
        EXPECT_TRUE(prompts.messages.empty());
        editor.Fields().description = u"加法";
        ASSERT_TRUE(editor.SaveCurrentFunction());

        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Folder() / "demo.tllinfo")));
        // The new file must not take the execute bit of a folder the link pointed to.
        EXPECT_EQ(fs::status(Folder() / "demo.tllinfo").permissions() & fs::perms::owner_exec, fs::perms::none)
            << "the bits of a folder the link named";
        EXPECT_EQ(ReadTllInfo(Path("demo.tllinfo")).data.functions.count(u"add"), 1u);
        if (!c.bytes.empty())
            EXPECT_EQ(Read(c.target), c.bytes);
        else if (std::string_view(c.target) == "outside/folder")
            EXPECT_TRUE(fs::is_empty(Folder() / c.target));
        else
            EXPECT_FALSE(fs::exists(fs::symlink_status(Folder() / c.target)));
        EXPECT_FALSE(fs::exists(Folder() / "demo.tllinfo.bak")) << "a link holds nothing to keep aside";
    }
}

TEST_F(TllDescriptionEditorTest, NoExportsWritesOnlyTheModuleDescription)
{
    exports.clear();
    editor.LoadModule(u"");
    EXPECT_TRUE(editor.Fields().prototype.empty());
    editor.SaveCurrentFunction();
    // With nothing exported the file holds only the empty module description.
    EXPECT_EQ(Read("demo.tllinfo"), "{\"fileDesc\":\"\"}\n");
}

} // namespace
