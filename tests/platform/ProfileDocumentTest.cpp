/*
 * Tests ProfileDocument, which reads profile bytes in UTF-16LE, UTF-16BE, UTF-8 or the ANSI code
 * page into lines, looks values up by section and key, and edits lines in place. A parameterised
 * suite reads one document full of edge cases. The write tests compare the whole line list through
 * joinedLines. The byte tests cover detection of each byte-order mark, writing back in the same
 * encoding, and CanRewrite, which is true only when the bytes decode exactly.
 */
#include "platform/profile/ProfileDocument.h"

#include "support/SupportTestUtil.h"
#include "support/text/CodePageConverter.h"

#include <gtest/gtest.h>

using platform::ProfileDocument;
using platform::ProfileEncoding;
using supporttest::Utf8;

namespace {

// Writes the UTF-16LE byte-order mark, then each code unit as its low byte followed by its high
// byte.
std::string utf16le(std::u16string_view text)
{
    std::string bytes = "\xFF\xFE";
    for (const char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

ProfileDocument documentOf(std::u16string_view text)
{
    return ProfileDocument::FromBytes(utf16le(text));
}

// Puts "|" after every line, so an empty line shows as "||" and the last line ends with a bar.
std::string joinedLines(const ProfileDocument& document)
{
    std::u16string text;
    for (const auto& line : document.Lines())
        text += line + u"|";
    return Utf8(text);
}

} // namespace

struct ReadCase {
    const char* name;
    std::u16string_view section;
    std::u16string_view key;
    std::optional<std::u16string_view> expected;
};

class ProfileDocumentReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ProfileDocumentReadTest, ReadsLikeTheWindowsProfileFunctions)
{
    // The document holds a key before any section, blanks around a key and its value, quoted
    // values, a comment, a word with no equals sign, a key repeated in another case, an empty
    // value, a bracketed name with blanks and a slash, LF-only and CR-only line ends, an unclosed
    // bracket, and a second [editor] section.
    const ProfileDocument document = documentOf(u"orphan=before any section\r\n"
                                                u"[Editor]\r\n"
                                                u"  FontSize =  11  \r\n"
                                                u"FontFace=\"新宋体\"\r\n"
                                                u"Quoted='single'\r\n"
                                                u"Half=\"open\r\n"
                                                u"; a comment=not a key\r\n"
                                                u"BareWord\r\n"
                                                u"TabWidth=4\r\n"
                                                u"tabwidth=8\r\n"
                                                u"Empty=\r\n"
                                                u"\r\n"
                                                u"  [ Found/Replace ]\r\n"
                                                u"Found[0]=a=b\n"
                                                u"[配置\r"
                                                u"项目新建位置=/home/u/项目\r\n"
                                                u"[editor]\r\n"
                                                u"Late=second section of the same name\r\n");
    const ReadCase& c = GetParam();
    const auto value = document.Read(c.section, c.key);
    // Presence is compared first, so the value is dereferenced only after that check has passed.
    ASSERT_EQ(value.has_value(), c.expected.has_value()) << c.name;
    if (c.expected) {
        EXPECT_EQ(Utf8(*value), Utf8(*c.expected)) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileDocumentReadTest,
    ::testing::Values(ReadCase{"trimmed key and value", u"Editor", u"FontSize", u"11"},
                      ReadCase{"section and key ignore case", u"EDITOR", u"fontsize", u"11"},
                      ReadCase{"double quotes removed", u"Editor", u"FontFace", u"新宋体"},
                      ReadCase{"single quotes removed", u"Editor", u"Quoted", u"single"},
                      ReadCase{"unmatched quote kept", u"Editor", u"Half", u"\"open"},
                      ReadCase{"comment is no key", u"Editor", u"; a comment", std::nullopt},
                      ReadCase{"word without equals is an empty key", u"Editor", u"BareWord", u""},
                      ReadCase{"first of two keys wins", u"Editor", u"TabWidth", u"4"},
                      ReadCase{"empty value is present", u"Editor", u"Empty", u""},
                      ReadCase{"missing key", u"Editor", u"Nothing", std::nullopt},
                      ReadCase{"first section of a name wins", u"Editor", u"Late", std::nullopt},
                      ReadCase{"slash in section name, blanks in brackets", u"Found/Replace", u"Found[0]", u"a=b"},
                      ReadCase{"bracket left open, CR line end", u"配置", u"项目新建位置", u"/home/u/项目"},
                      ReadCase{"lines before the first section belong to none", u"", u"orphan", std::nullopt},
                      ReadCase{"missing section", u"News", u"ID", std::nullopt}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(ProfileDocumentWriteTest, ReplacesInPlaceAndKeepsEveryOtherLine)
{
    ProfileDocument document = documentOf(u"; settings\r\n[Editor]\r\nfontsize=11\r\nunknown line\r\n\r\n[News]\r\nID=3\r\n");
    // The key is matched regardless of case, and the line keeps its spelling "fontsize" while only
    // the value changes.
    ASSERT_TRUE(document.Write(u"EDITOR", u"FontSize", u"14"));
    EXPECT_EQ(joinedLines(document), "; settings|[Editor]|fontsize=14|unknown line||[News]|ID=3|");
}

TEST(ProfileDocumentWriteTest, AppendsAKeyAfterTheLastEntryOfItsSection)
{
    // TabWidth goes right after FontSize, before the blank line. In the last section, a new key
    // goes at the end of the document.
    ProfileDocument document = documentOf(u"[Editor]\r\nFontSize=11\r\n\r\n[News]\r\nID=3\r\n");
    ASSERT_TRUE(document.Write(u"editor", u"TabWidth", u"4"));
    ASSERT_TRUE(document.Write(u"News", u"Other", u"x"));
    EXPECT_EQ(joinedLines(document), "[Editor]|FontSize=11|TabWidth=4||[News]|ID=3|Other=x|");
}

TEST(ProfileDocumentWriteTest, AppendsAMissingSectionAtTheEnd)
{
    ProfileDocument document;
    // Starting from an empty document, each missing section is appended after the previous one.
    ASSERT_TRUE(document.Write(u"OPEN", u"FRIST", u"FALSE"));
    ASSERT_TRUE(document.Write(u"StartPage", u"Show", u"True"));
    EXPECT_EQ(joinedLines(document), "[OPEN]|FRIST=FALSE|[StartPage]|Show=True|");
}

TEST(ProfileDocumentWriteTest, RefusesTextThatWouldBreakTheLineStructure)
{
    ProfileDocument document = documentOf(u"[A]\r\nk=v\r\n");
    // Refused inputs are a line break in a value, "=" in a key, "]" in a section name, an empty
    // section name, a key of blanks only, and a key starting with ";", which would read as a
    // comment. None of them changes a line.
    EXPECT_FALSE(document.Write(u"A", u"k", u"one\r\n[Injected]"));
    EXPECT_FALSE(document.Write(u"A", u"k=2", u"v"));
    EXPECT_FALSE(document.Write(u"A]", u"k", u"v"));
    EXPECT_FALSE(document.Write(u"", u"k", u"v"));
    EXPECT_FALSE(document.Write(u"A", u"  ", u"v"));
    EXPECT_FALSE(document.Write(u"A", u";k", u"v"));
    EXPECT_EQ(joinedLines(document), "[A]|k=v|");
}

TEST(ProfileDocumentWriteTest, RemovesAKeyAndListsKeysOnce)
{
    ProfileDocument document = documentOf(u"[Recent File List]\r\nFile1=/a\r\nfile1=/dup\r\nFile2=/b\r\n");
    // file1 repeats File1 in a different case, so Keys lists only 2 names.
    ASSERT_EQ(document.Keys(u"recent file list").size(), 2u);
    // Only the first matching line is removed, so the duplicate file1 is read afterwards.
    EXPECT_TRUE(document.RemoveKey(u"Recent File List", u"File1"));
    EXPECT_EQ(Utf8(*document.Read(u"Recent File List", u"FILE1")), "/dup");
    EXPECT_FALSE(document.RemoveKey(u"Recent File List", u"File9"));
}

TEST(ProfileDocumentBytesTest, WritesUtf16LittleEndianWithByteOrderMarkAndCrLf)
{
    // A byte-order mark alone gives an empty UTF-16LE document.
    ProfileDocument document = ProfileDocument::FromBytes("\xFF\xFE");
    ASSERT_EQ(document.Encoding(), ProfileEncoding::Utf16LE);
    ASSERT_TRUE(document.Write(u"配置", u"K", u"值"));
    // The length is passed explicitly because the bytes contain NULs. It is the 2 mark bytes plus
    // 2 bytes for each unit: 4 for "[配置]", 2 for CRLF, 3 for "K=值" and 2 for CRLF, which makes 24
    // bytes in all.
    const std::string expected("\xFF\xFE"
                               "[\x00\x4D\x91\x6E\x7F]\x00\r\x00\n\x00"
                               "K\x00=\x00\x3C\x50\r\x00\n\x00",
                               2 + 2 * 4 + 2 * 2 + 2 * 3 + 2 * 2);
    EXPECT_EQ(document.ToBytes(), expected);
}

TEST(ProfileDocumentBytesTest, RecognisesEachByteOrderMarkAndKeepsIt)
{
    using namespace std::string_literals;
    const struct {
        std::string bytes;
        ProfileEncoding encoding;
    } cases[] = {
        {"\xFF\xFE[\0A\0]\0\r\0\n\0k\0=\0v\0"s, ProfileEncoding::Utf16LE},
        {"\xFE\xFF\0[\0A\0]\0\n\0k\0=\0v"s, ProfileEncoding::Utf16BE},
        {"\xEF\xBB\xBF[A]\nk=v"s, ProfileEncoding::Utf8},
        {"[A]\r\nk=v"s, ProfileEncoding::Ansi},
    };
    for (const auto& c : cases) {
        const ProfileDocument document = ProfileDocument::FromBytes(c.bytes);
        EXPECT_EQ(document.Encoding(), c.encoding);
        EXPECT_EQ(Utf8(document.Read(u"a", u"K").value_or(u"-")), "v");
        // Parsing the document's own output again must detect the same encoding.
        EXPECT_EQ(ProfileDocument::FromBytes(document.ToBytes()).Encoding(), c.encoding);
    }
}

TEST(ProfileDocumentBytesTest, ReadsAnAnsiFileInTheAnsiCodePage)
{
    // "[配置]" in code page 936.
    const ProfileDocument document = ProfileDocument::FromBytes("[\xC5\xE4\xD6\xC3]\r\nk=\xD6\xB5\r\n");
    EXPECT_EQ(Utf8(document.Read(u"配置", u"k").value_or(u"-")), "值");
    // An unchanged document writes back exactly the bytes it was read from.
    EXPECT_EQ(document.ToBytes(), "[\xC5\xE4\xD6\xC3]\r\nk=\xD6\xB5\r\n");
}

TEST(ProfileDocumentBytesTest, OnlyBytesThatDecodeExactlyMayBeWrittenBack)
{
    using namespace std::string_literals;
    const struct {
        const char* name;
        std::string bytes;
        bool rewritable;
    } cases[] = {
        {"ANSI in code page 936", "[\xC5\xE4\xD6\xC3]\r\nk=\xD6\xB5\r\n", true},
        {"UTF-8 without mark, read as 936", "[A]\r\nk=/home/\xE6\x9D\x8E/a.t\r\n", false},
        {"ANSI cut inside a character", "[A]\r\nk=\xD6", false},
        {"UTF-8 with mark", "\xEF\xBB\xBF[A]\r\nk=\xE6\x9D\x8E\r\n", true},
        {"UTF-8 with mark, a stray byte", "\xEF\xBB\xBF[A]\r\nk=\xFF\r\n", false},
        {"UTF-16LE", "\xFF\xFE[\0A\0]\0"s, true},
        {"UTF-16LE of odd length", "\xFF\xFE[\0A\0]\0\n"s, false},
        {"UTF-16BE of odd length", "\xFE\xFF\0[\0"s, false},
        {"empty", "", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProfileDocument::FromBytes(c.bytes).CanRewrite(), c.rewritable) << c.name;
}

TEST(ProfileDocumentBytesTest, AnAnsiCodePageWithoutConverterCannotBeWrittenBack)
{
    // The code page must be set before FromBytes, because the bytes are decoded there. It is reset
    // right away, so the expectation below cannot leave it changed for later tests.
    support::SetAnsiCodePage(57002); // no converter here
    const ProfileDocument document = ProfileDocument::FromBytes("[A]\r\nk=v\r\n");
    support::SetAnsiCodePage(support::kDefaultAnsiCodePage);
    EXPECT_FALSE(document.CanRewrite());
}
