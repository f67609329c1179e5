// The record of shown texts that the end-to-end test reads: one line per
// text, control characters escaped so a row never spans two lines, and
// nothing written while it is off.

#include "shell/core/ShownTextLog.h"

#include "support/SupportTestUtil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace {

struct LineCase {
    const char* name;
    std::u16string_view text;
    std::string expected;
};

const LineCase kLineCases[] = {
    {"plain", u">项目编译成功:demo", "output\t>\xE9\xA1\xB9\xE7\x9B\xAE\xE7\xBC\x96\xE8\xAF\x91\xE6\x88\x90\xE5\x8A\x9F:demo\n"},
    {"tab and line feed", u"a\tb\nc", "output\ta\\tb\\nc\n"},
    {"carriage return and backslash", u"C:\\p\r", "output\tC:\\\\p\\r\n"},
    {"empty", u"", "output\t\n"},
};

class ShownTextLine : public testing::TestWithParam<LineCase> {};

TEST_P(ShownTextLine, IsOneEscapedLine)
{
    EXPECT_EQ(ShownTextLog::FormatLine("output", GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, ShownTextLine, testing::ValuesIn(kLineCases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == ' ')
                                     c = '_';
                             return name;
                         });

std::string readAll(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(ShownTextLogFile, AppendsLinesInOrderAndWritesNothingWhenOff)
{
    const supporttest::TemporaryFolder temporary;
    const std::filesystem::path& folder = temporary.path();
    const auto path = folder / "shown.log";

    const ShownTextLog log(path.string());
    ASSERT_TRUE(log.IsOn());
    log.Write("output", u"first");
    log.Write("caret", u"3 1");
    EXPECT_EQ(readAll(path), "output\tfirst\ncaret\t3 1\n");

    const ShownTextLog off{std::string()};
    EXPECT_FALSE(off.IsOn());
    off.Write("output", u"lost");
    EXPECT_EQ(readAll(path), "output\tfirst\ncaret\t3 1\n");

    // A log whose folder is missing loses its lines without throwing.
    const ShownTextLog broken((folder / "missing" / "shown.log").string());
    EXPECT_NO_THROW(broken.Write("output", u"x"));
}

} // namespace
