/*
 * Table-driven tests of three free functions. CodePageFromName turns an encoding name into a
 * code-page number. GetDeclaredEncoding takes the encoding name from an XML declaration or an HTML
 * meta charset. IsUtf8Text checks whether bytes have the shape of UTF-8. Each failure is labelled
 * with the input that caused it.
 */
#include "support/xml/CodePageNames.h"
#include "support/xml/XmlEncoding.h"

#include "SupportTestUtil.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

namespace {

using supporttest::Utf8;

TEST(CodePageFromName, LooksNamesUpWithoutRegardToAsciiCase)
{
    struct Case {
        std::u16string name;
        int codePage;
    };
    // ASCII case does not matter, but the key must match exactly, including the trailing blank in
    // "cp1256 ". Lower-case "utf-32" gets the table's number while names starting with upper-case
    // "UTF-32" get kOwnUtf32Form. Unknown, empty, 100-letter and non-ASCII names, and "utf-8 "
    // with its blank, all fall back to kAnsiCodePageNumber.
    const Case cases[] = {
        {u"UTF-8", 65001},
        {u"utf8", 65001},
        {u"GB2312", 936},
        {u"gbk", 936},
        {u"Windows-1252", 1252},
        {u"ISO-8859-1", 28591},
        {u"Shift_JIS", 932},
        {u"shifft_jis", 932},                           // kept as found in files
        {u"cp500", 775},
        {u"EBCDIC-CP-BE", 775},
        {u"cp1256 ", 1256},                             // with its trailing blank
        {u"utf-16", 1200},
        {u"UTF-16BE", 1201},
        {u"gb18030", 54936},
        {u"utf-32", 12000},                             // lower case: the table
        {u"UTF-32", support::xml::kOwnUtf32Form},       // upper-case prefix: the own form
        {u"UTF-32BE", support::xml::kOwnUtf32Form},
        {u"", support::xml::kAnsiCodePageNumber},
        {u"no-such-encoding", support::xml::kAnsiCodePageNumber},
        {u"utf-8 ", support::xml::kAnsiCodePageNumber},
        {std::u16string(100, u'a'), support::xml::kAnsiCodePageNumber},
        {u"中文", support::xml::kAnsiCodePageNumber},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CodePageFromName(c.name), c.codePage) << Utf8(c.name);
}

TEST(GetDeclaredEncoding, ReadsTheXmlDeclarationOrTheHtmlMetaCharset)
{
    struct Case {
        std::u16string text;
        std::u16string encoding;
    };
    // The declaration counts only at offset 0, and its keywords match in any ASCII case, with
    // spaces allowed around '='. For meta tags, the cases give an empty result for a meta placed
    // after </head>, for a content with no charset, and for a fragment that starts with <body>.
    const Case cases[] = {
        {u"<?xml version='1.0' encoding='GB2312'?><a/>", u"GB2312"},
        {u"<?xml version=\"1.0\" encoding = \"utf-8\" ?>", u"utf-8"},
        {u"<?XML ENCODING='Big5'?>", u"Big5"},
        {u"<?xml version='1.0'?><a/>", u""},
        {u"\r\n<?xml version='1.0' encoding='GB2312'?><a/>", u""}, // not at offset 0
        {u"<a/><?xml encoding='x'?>", u""},
        {u"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\"></head></html>",
         u"gb2312"},
        {u"<!DOCTYPE html><HTML><meta name='x'><META HTTP-EQUIV='content-type' CONTENT='text/html;charset=Big5'>",
         u"Big5"},
        {u"<html><head></head><meta http-equiv='Content-Type' content='text/html; charset=x'>", u""},
        {u"<html><meta http-equiv='Content-Type' content='text/html'>", u""},
        {u"<body><meta http-equiv='Content-Type' content='charset=x'>", u""},
        {u"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetDeclaredEncoding(c.text), c.encoding) << Utf8(c.text);
}

TEST(IsUtf8Text, ChecksTheShapeOfMultiByteSequences)
{
    struct Case {
        std::string bytes;
        bool utf8;
    };
    // Only the lead byte and the count of continuation bytes are checked. Overlong forms and
    // encoded surrogates pass, while a cut-off sequence, a non-continuation trail byte or a
    // five-byte lead fail. The s suffix keeps the zero bytes inside the string, and the check
    // stops at the first zero. That is why "a\0\xFF" passes, while in "\xE4\0\xAD" the zero cuts
    // the sequence short.
    const Case cases[] = {
        {"", true},
        {"plain ascii", true},
        {"\xE4\xB8\xAD\xE6\x96\x87", true},
        {"\xF0\x9F\x98\x80", true},
        {"\xC0\x80", true},           // overlong forms are not rejected
        {"\xED\xA0\x80", true},       // nor encoded surrogates
        {"\xE4\xB8", false},          // cut off by the end
        {"\x81\x40", false},          // GBK with an ASCII trail byte
        {"\xF8\x80\x80\x80\x80", false},
        {"a\0\xFF"s, true},           // examined up to the first zero byte
        {"\xE4\0\xAD"s, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsUtf8Text(c.bytes), c.utf8);
}

} // namespace
