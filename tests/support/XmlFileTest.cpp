/*
 * Tests reading and writing files with CXmlDocument. Reading picks the encoding from a byte-order
 * mark, a declaration at offset 0 or a check of the bytes, converts to UTF-16 text, and records
 * each step in a notes string made of empty XML elements. WriteTextFile converts back according to
 * the flags passed in through a pointer, or according to the declaration, and replaces the file
 * whole. Each test gets a fresh folder from the fixture, and counting its entries shows that no
 * temporary file was left behind.
 */
#include "support/text/CodePageConverter.h"
#include "support/xml/XmlDocument.h"

#include "XmlTestUtil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

using supporttest::ReadBytes;
using supporttest::TemporaryFolder;
using supporttest::U16;
using supporttest::Utf8;
using supporttest::WriteBytes;

std::u16string Decimal(std::size_t number)
{
    // std::to_string gives only ASCII digits, so widening each char gives the UTF-16 text; for
    // example, 42 becomes u"42".
    const std::string digits = std::to_string(number);
    return std::u16string(digits.begin(), digits.end());
}

class XmlFile : public testing::Test {
protected:
    std::u16string pathOf(const char* name) const { return U16(m_folder / name); }
    std::u16string fileHolding(const std::string& bytes, const char* name = "doc.xml") const
    {
        // Each call with the default name writes over doc.xml.
        WriteBytes(m_folder / name, bytes);
        return pathOf(name);
    }
    // Nothing but the named files: no temporary file left behind.
    std::size_t entryCount() const
    {
        // The count includes names starting with a dot, so a leftover temporary would be counted.
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(m_folder.path()), fs::directory_iterator()));
    }

    TemporaryFolder m_folder;
};

TEST_F(XmlFile, Utf8MarkIsReadAndWrittenBack)
{
    CXmlDocument doc;
    ASSERT_TRUE(doc.LoadFile(fileHolding("\xEF\xBB\xBF<a/>")));
    EXPECT_EQ(doc.GetDocFlags(), CXmlDocument::kFlagUtf8);
    // Each read length counts what follows the mark: 4 bytes are read and become 4 UTF-16 units.
    EXPECT_EQ(doc.GetNotes(), u"<bom/><read encoding=\"UTF-8\" length=\"4\"/><converted_to encoding=\"UTF-16\" length=\"4\"/>");
    EXPECT_EQ(doc.GetDocText(), u"<a/>");

    // Passing the flags from reading back into the write puts the mark back on.
    int flags = doc.GetDocFlags();
    std::u16string notes;
    ASSERT_TRUE(CXmlDocument::WriteTextFile(doc.GetDocText(), &flags, pathOf("saved.xml"), &notes));
    EXPECT_EQ(ReadBytes(m_folder / "saved.xml"), "\xEF\xBB\xBF<a/>");
    EXPECT_EQ(flags, CXmlDocument::kFlagUtf8);
    EXPECT_EQ(notes, u"<bom/><converted_from encoding=\"UTF-16\" length=\"4\"/><write encoding=\"UTF-8\" length=\"4\"/>");
}

TEST_F(XmlFile, NewProjectFileIsWrittenAsUtf8WithoutMark)
{
    const std::u16string text = u"<?xml version='1.0' encoding='UTF-8' standalone='yes' ?>\r\n<Project>中文</Project>\r\n";
    int flags = 0;
    std::u16string notes;
    // With flags 0, the UTF-8 declaration gives UTF-8 with no mark. The two lengths differ because
    // each of the two Chinese characters is one unit but three bytes.
    ASSERT_TRUE(CXmlDocument::WriteTextFile(text, &flags, pathOf("new.lmvproj"), &notes));
    const std::string bytes = ReadBytes(m_folder / "new.lmvproj");
    EXPECT_EQ(bytes, Utf8(text));
    EXPECT_EQ(notes, u"<converted_from encoding=\"UTF-16\" length=\"" + Decimal(text.size()) +
                         u"\"/><write encoding=\"UTF-8\" length=\"" + Decimal(bytes.size()) + u"\"/>");
    EXPECT_EQ(flags, 0);

    CXmlDocument doc;
    ASSERT_TRUE(doc.LoadFile(pathOf("new.lmvproj")));
    EXPECT_EQ(doc.GetDocText(), text);
}

TEST_F(XmlFile, UnmarkedInvalidUtf8IsReadInTheAnsiCodePage)
{
    CXmlDocument doc;
    // With no mark and no declaration, bytes that fail the UTF-8 check are read in the ANSI code
    // page, so the note's encoding is empty and 3 bytes become 2 units. The load fails for lack of
    // a root, yet the text is still set.
    EXPECT_FALSE(doc.LoadFile(fileHolding("x\x81\x40"))); // "x丂" in GBK; not a document
    EXPECT_EQ(doc.GetDocText(), u"x丂");
    EXPECT_EQ(doc.GetNotes(), u"<read encoding=\"\" length=\"3\"/><utf8_detection/>"
                              u"<converted_to encoding=\"UTF-16\" length=\"2\"/><no_root_element/>");
    EXPECT_EQ(doc.GetDocFlags(), 0);
}

TEST_F(XmlFile, UnmarkedValidUtf8IsDetected)
{
    CXmlDocument doc;
    // The bytes pass the UTF-8 check, so 5 bytes become 3 units.
    EXPECT_FALSE(doc.LoadFile(fileHolding("\r\n\xE4\xB8\xAD")));
    EXPECT_EQ(doc.GetDocText(), u"\r\n中");
    EXPECT_EQ(doc.GetNotes(), u"<read encoding=\"UTF-8\" length=\"5\"/><utf8_detection/>"
                              u"<converted_to encoding=\"UTF-16\" length=\"3\"/><no_root_element/>");
}

TEST_F(XmlFile, Utf16MarksPickTheByteOrder)
{
    CXmlDocument little;
    // After the little-endian mark, 8 bytes are 4 units, so the length is 4.
    ASSERT_TRUE(little.LoadFile(fileHolding("\xFF\xFE<\0a\0/\0>\0"s)));
    EXPECT_EQ(little.GetDocText(), u"<a/>");
    EXPECT_EQ(little.GetDocFlags(), CXmlDocument::kFlagUtf16LE);
    EXPECT_EQ(little.GetNotes(), u"<bom/><read encoding=\"UTF-16LE\" length=\"4\"/>");

    CXmlDocument big;
    // After the big-endian mark, 10 bytes are 5 units, and reading them swaps the byte order.
    ASSERT_TRUE(big.LoadFile(fileHolding("\xFE\xFF\0<\0a\x4E\x2D\0/\0>\0"s)));
    EXPECT_EQ(big.GetDocText(), u"<a中/>");
    EXPECT_EQ(big.GetDocFlags(), CXmlDocument::kFlagUtf16BE);
    EXPECT_EQ(big.GetNotes(), u"<bom/><read encoding=\"UTF-16BE\" length=\"5\"/><endian_swap/>");
}

TEST_F(XmlFile, Utf16FlagsWriteTheMarkAndTheUnits)
{
    int flags = CXmlDocument::kFlagUtf16LE;
    std::u16string notes;
    ASSERT_TRUE(CXmlDocument::WriteTextFile(u"<a>中</a>", &flags, pathOf("le.xml"), &notes));
    // Units are written low byte first after the mark, and the note's length counts units.
    EXPECT_EQ(ReadBytes(m_folder / "le.xml"), "\xFF\xFE<\0a\0>\0\x2D\x4E<\0/\0a\0>\0"s);
    EXPECT_EQ(notes, u"<bom/><write encoding=\"UTF-16LE\" length=\"8\"/>");

    // kFlagRead is passed in and does not come back out.
    flags = CXmlDocument::kFlagUtf16BE | CXmlDocument::kFlagRead;
    ASSERT_TRUE(CXmlDocument::WriteTextFile(u"<a/>", &flags, pathOf("be.xml"), &notes));
    EXPECT_EQ(ReadBytes(m_folder / "be.xml"), "\xFE\xFF\0<\0a\0/\0>"s);
    EXPECT_EQ(notes, u"<bom/><endian_swap/><write encoding=\"UTF-16BE\" length=\"4\"/>");
    EXPECT_EQ(flags, CXmlDocument::kFlagUtf16BE); // stream bits are not kept
}

TEST_F(XmlFile, UnmarkedUtf16StartingWithLessThanIsReadAsUtf8WithoutZeros)
{
    CXmlDocument doc;
    // No mark but a leading '<' followed by zero bytes: the 8 bytes are read as UTF-8, the 4 zero
    // bytes are removed, and 4 units remain.
    ASSERT_TRUE(doc.LoadFile(fileHolding("<\0a\0/\0>\0"s)));
    EXPECT_EQ(doc.GetDocText(), u"<a/>");
    EXPECT_EQ(doc.GetNotes(), u"<read encoding=\"UTF-8\" length=\"8\"/><nulls_removed count=\"4\"/>"
                              u"<converted_to encoding=\"UTF-16\" length=\"4\"/>");
}

TEST_F(XmlFile, MissingFileGivesAFileErrorNote)
{
    CXmlDocument doc(u"<old/>");
    EXPECT_FALSE(doc.LoadFile(pathOf("missing.lmvproj")));
    // The note carries the system error's message and number.
    EXPECT_EQ(doc.GetNotes(), u"<file_error msg=\"No such file or directory\" n=\"2\"/>");
    EXPECT_EQ(doc.GetDocText(), u"");
    // The old text is cleared, and the index shrinks to the single record that stands for no
    // element.
    EXPECT_EQ(doc.GetRecordsUsed(), 1); // the index follows the (empty) text
}

TEST_F(XmlFile, FolderCannotBeReadAsAFile)
{
    fs::create_directory(m_folder / "dir");
    CXmlDocument doc;
    EXPECT_FALSE(doc.LoadFile(pathOf("dir")));
    EXPECT_EQ(doc.GetNotes(), u"<file_error msg=\"Is a directory\" n=\"21\"/>");
}

TEST_F(XmlFile, EmptyFileHasNoRoot)
{
    CXmlDocument doc;
    EXPECT_FALSE(doc.LoadFile(fileHolding("")));
    // Unlike the other failed loads, the notes here end after the read note.
    EXPECT_EQ(doc.GetNotes(), u"<read encoding=\"\" length=\"0\"/>");
}

TEST_F(XmlFile, DeclarationAtOffsetZeroChoosesTheCodePage)
{
    const std::string bytes = "<?xml version='1.0' encoding='GB2312'?><a>\xD6\xD0\xCE\xC4</a>";
    CXmlDocument doc;
    ASSERT_TRUE(doc.LoadFile(fileHolding(bytes)));
    ASSERT_TRUE(doc.FindElement(u"a"));
    EXPECT_EQ(doc.GetElementData(doc.GetCurrentPosition()), u"中文");
    // The 4 GB2312 bytes become 2 units, so the converted length is 2 less than the byte count.
    EXPECT_EQ(doc.GetNotes(), u"<read encoding=\"GB2312\" length=\"" + Decimal(bytes.size()) +
                                  u"\"/><converted_to encoding=\"UTF-16\" length=\"" + Decimal(bytes.size() - 2) + u"\"/>");

    // After a blank line the declaration is not seen: the bytes decide.
    CXmlDocument late;
    // The result is not checked; only the notes matter here.
    late.LoadFile(fileHolding("\r\n<?xml version='1.0' encoding='GB2312'?><a>\xD6\xD0\xCE\xC4</a>"));
    EXPECT_NE(late.GetNotes().find(u"<read encoding=\"UTF-8\""), std::u16string::npos);
    EXPECT_NE(late.GetNotes().find(u"<utf8_detection/>"), std::u16string::npos);
}

TEST_F(XmlFile, SavingInADeclaredCodePageMarksLostCharacters)
{
    int flags = 0;
    std::u16string notes;
    const std::u16string text = u"<?xml version='1.0' encoding='GBK'?><a>中\u0E01</a>";
    ASSERT_TRUE(CXmlDocument::WriteTextFile(text, &flags, pathOf("gbk.xml"), &notes));
    const std::string expected = "<?xml version='1.0' encoding='GBK'?><a>\xD6\xD0?</a>";
    EXPECT_EQ(ReadBytes(m_folder / "gbk.xml"), expected);
    EXPECT_EQ(notes, u"<converted_from encoding=\"UTF-16\" length=\"" + Decimal(text.size()) +
                         u"\"/><conversion_loss/><write encoding=\"GBK\" length=\"" + Decimal(expected.size()) + u"\"/>");
}

TEST_F(XmlFile, WideEncodingsWithoutAMarkAreRefused)
{
    // Reading: 8-bit bytes that claim to be UTF-16.
    CXmlDocument doc;
    // A declaration naming UTF-16 over 8-bit bytes with no mark is refused, and no text is kept.
    EXPECT_FALSE(doc.LoadFile(fileHolding("<?xml version='1.0' encoding='UTF-16'?><a/>")));
    EXPECT_EQ(doc.GetNotes(), u"<unsupported_encoding encoding=\"UTF-16\"/>");
    EXPECT_EQ(doc.GetDocText(), u"");

    // Writing: the old file stays as it was and no temporary file is left.
    WriteBytes(m_folder / "keep.xml", "old content");
    for (const char16_t* encoding : {u"UTF-16", u"utf-32", u"UTF-32", u"unicode"}) {
        int flags = 0;
        std::u16string notes;
        const std::u16string text = u"<?xml version='1.0' encoding='" + std::u16string(encoding) + u"'?><a/>";
        // Each of these names is refused before the target file is touched.
        EXPECT_FALSE(CXmlDocument::WriteTextFile(text, &flags, pathOf("keep.xml"), &notes));
        EXPECT_EQ(notes, u"<unsupported_encoding encoding=\"" + std::u16string(encoding) + u"\"/>");
    }
    EXPECT_EQ(ReadBytes(m_folder / "keep.xml"), "old content");
    // The count is 2: the doc.xml written above and keep.xml.
    EXPECT_EQ(entryCount(), 2u); // doc.xml and keep.xml
}

TEST_F(XmlFile, EncodingWithoutAConverterIsRefused)
{
    CXmlDocument doc;
    EXPECT_FALSE(doc.LoadFile(fileHolding("<?xml version='1.0' encoding='x-iscii-de'?><a/>")));
    EXPECT_EQ(doc.GetNotes(), u"<unsupported_encoding encoding=\"x-iscii-de\"/>");
}

TEST_F(XmlFile, FailedSaveLeavesNoTemporaryFile)
{
    // The target is a folder: writing succeeds, replacing it fails.
    fs::create_directory(m_folder / "target");
    WriteBytes(m_folder / "target" / "inside", "x");
    std::u16string notes;
    // The flags pointer may be null.
    EXPECT_FALSE(CXmlDocument::WriteTextFile(u"<a/>", nullptr, pathOf("target"), &notes));
    EXPECT_NE(notes.find(u"<file_error msg=\"Is a directory\" n=\"21\"/>"), std::u16string::npos);
    EXPECT_EQ(ReadBytes(m_folder / "target" / "inside"), "x");
    // Only the target folder is left, which shows the temporary was removed.
    EXPECT_EQ(entryCount(), 1u);

    // The folder is missing: nothing can be created.
    EXPECT_FALSE(CXmlDocument::WriteTextFile(u"<a/>", nullptr, pathOf("missing/a.xml"), &notes));
    // The whole notes string is compared, so each call starts its notes afresh.
    EXPECT_EQ(notes, u"<file_error msg=\"No such file or directory\" n=\"2\"/>");
}

TEST_F(XmlFile, SaveReplacesTheFileKeepingItsModeAndLinks)
{
    WriteBytes(m_folder / "proj.lmvproj", "old");
    fs::permissions(m_folder / "proj.lmvproj", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink("proj.lmvproj", m_folder / "link.lmvproj");

    // Writing by path follows the link: the link stays, and the file it names gets the new bytes
    // with its mode kept. The notes pointer may be null too.
    ASSERT_TRUE(CXmlDocument::WriteTextFile(u"<new/>", nullptr, pathOf("link.lmvproj"), nullptr));
    EXPECT_TRUE(fs::is_symlink(m_folder / "link.lmvproj"));
    EXPECT_EQ(ReadBytes(m_folder / "proj.lmvproj"), "<new/>");
    EXPECT_EQ(fs::status(m_folder / "proj.lmvproj").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(entryCount(), 2u);
}

TEST_F(XmlFile, EmptyTextWritesAnEmptyFile)
{
    std::u16string notes;
    ASSERT_TRUE(CXmlDocument::WriteTextFile(u"", nullptr, pathOf("empty.xml"), &notes));
    EXPECT_EQ(ReadBytes(m_folder / "empty.xml"), "");
    // Empty text has no declaration, so the encoding in the note is empty.
    EXPECT_EQ(notes, u"<write encoding=\"\" length=\"0\"/>");
}

TEST_F(XmlFile, ZeroUnitsAreRemovedFromUtf16)
{
    std::u16string text;
    int flags = 0;
    std::u16string notes;
    // After the mark come 3 units, and the zero unit among them is removed.
    ASSERT_TRUE(CXmlDocument::ReadTextFile(text, &flags, &notes, fileHolding("\xFF\xFE<\0\0\0a\0"s)));
    EXPECT_EQ(text, u"<a");
    EXPECT_EQ(notes, u"<bom/><read encoding=\"UTF-16LE\" length=\"3\"/><nulls_removed count=\"1\"/>");
}

} // namespace

// What stands at a file's name and is no regular file is never read: a
// link (wherever it points), a pipe (which would block the read) and a
// folder; the At forms reach the file through its folder's descriptor and
// replace a link at the name, never writing what it points to.
TEST_F(XmlFile, OnlyARegularFileIsReadAndTheAtFormsReplaceALink)
{
    fs::create_directories(m_folder / "outside");
    WriteBytes(m_folder / "outside" / "secret.xml", "<secret/>");
    fs::create_symlink(m_folder / "outside" / "secret.xml", m_folder / "link.xml");
    // A named pipe at the name; a read from it would block.
    ASSERT_EQ(::mkfifo((m_folder / "pipe.xml").c_str(), 0600), 0);
    fs::create_directory(m_folder / "folder.xml");
    // LoadFileAt and WriteTextFileAt reach names relative to this open folder.
    const support::FolderHandle folder = support::FolderHandle::Open(m_folder.path());
    for (const char* name : {"link.xml", "pipe.xml", "folder.xml"}) {
        SCOPED_TRACE(name);
        CXmlDocument byPath;
        EXPECT_FALSE(byPath.LoadFile(pathOf(name)));
        EXPECT_EQ(byPath.GetDocText(), u"");
        CXmlDocument atFolder;
        EXPECT_FALSE(atFolder.LoadFileAt(folder, name));
        EXPECT_EQ(atFolder.GetDocText(), u"");
    }

    std::u16string notes;
    // Unlike the path form, this write replaces the link itself with a regular file, and the file
    // the link pointed to stays untouched.
    ASSERT_TRUE(CXmlDocument::WriteTextFileAt(u"<new/>", nullptr, folder, "link.xml", &notes));
    EXPECT_FALSE(fs::is_symlink(m_folder / "link.xml"));
    EXPECT_EQ(ReadBytes(m_folder / "link.xml"), "<new/>");
    EXPECT_EQ(ReadBytes(m_folder / "outside" / "secret.xml"), "<secret/>");
    CXmlDocument written;
    EXPECT_TRUE(written.LoadFileAt(folder, "link.xml"));
    EXPECT_EQ(written.GetDocText(), u"<new/>");
}
