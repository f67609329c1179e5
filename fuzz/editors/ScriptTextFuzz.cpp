// Feeds arbitrary bytes through what the script editor does with a ".t"
// file: decoding (byte-order marks), lexing (styles and fold levels),
// planning comment and uncomment over a selection, and searching the text.
// Aborts when a result breaks its promise.

#include "editors/lexer/ScriptLexer.h"
#include "editors/script/CommentLines.h"
#include "editors/script/ScriptFile.h"
#include "editors/script/ScriptSearch.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// This aborts even where NDEBUG removes assert, so the fuzzer records the input as a crash.
void check(bool condition)
{
    if (!condition)
        std::abort();
}

bool knownStyle(uint8_t style)
{
    // Any style number above Operator other than Identifier counts as a lexer fault.
    return style <= ScriptStyle::Operator || style == ScriptStyle::Identifier;
}

std::size_t lineCount(const std::string& text)
{
    // A CRLF pair counts as one break, and a final line without a break adds one: "a\r\nb" gives
    // 2, "a\n" gives 1 and "" gives 0.
    std::size_t lines = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        if (text[i] == '\r' || text[i] == '\n')
            ++lines;
    }
    return lines + (text.empty() || text.back() == '\n' || text.back() == '\r' ? 0 : 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const ScriptFileContents contents = DecodeScriptFileBytes(bytes);
    if (contents.status != ScriptFileStatus::Ok) {
        // The only allowed failure is refusing UTF-16, and it must return no text.
        check(contents.status == ScriptFileStatus::Utf16Refused && contents.text.empty());
        return 0;
    }
    // Decoding may only drop a three-byte UTF-8 byte-order mark and must not change the length
    // otherwise.
    check(contents.text.size() + (contents.hadByteOrderMark ? 3 : 0) == bytes.size());
    const std::string& text = contents.text;

    ScriptKeywords keywords;
    keywords.SetWords(0, "var if end function 变量 如果 结束 功能");
    keywords.SetWords(1, "消息框");
    ScriptLexer::Result result;
    ScriptLexer(keywords).Lex(text, kFoldLevelBase, result);
    check(result.styles.size() == text.size());
    check(std::all_of(result.styles.begin(), result.styles.end(), knownStyle));
    // The lexer must produce exactly one fold level per counted line.
    check(result.levels.size() == lineCount(text));
    for (const int level : result.levels) {
        check((level & kFoldLevelNumberMask) >= kFoldLevelBase);
        check(NextLevelAfter(level) >= kFoldLevelBase && NextLevelAfter(level) <= kFoldLevelNumberMask);
    }

    // A selection taken from the first bytes, inside the text.
    const StringTextLines lines(text);
    const auto length = static_cast<int64_t>(text.size());
    // Taking the first two bytes modulo length + 1 keeps both ends in [0, length]; with length 10,
    // a byte of 25 gives 3. A single byte leaves the other end at length.
    const int64_t a = size > 0 ? data[0] % (length + 1) : 0;
    const int64_t b = size > 1 ? data[1] % (length + 1) : length;
    const int64_t start = std::min(a, b);
    const int64_t end = std::max(a, b);
    for (const bool comment : {true, false}) {
        const CommentPlan plan = comment ? PlanComment(lines, start, end, end) : PlanUncomment(lines, start, end, start);
        // The selection must stay within the length after the edits, counted as two bytes added
        // per edit when commenting and two removed when uncommenting.
        const int64_t grown = length + static_cast<int64_t>(plan.edits.size()) * (comment ? 2 : -2);
        check(plan.selectionStart >= 0 && plan.selectionStart <= plan.selectionEnd && plan.selectionEnd <= grown);
    }

    // The needle takes 0–3 leading bytes chosen by data[2], or 1 byte when there are fewer than
    // three bytes.
    const std::string needle = text.substr(0, std::min<std::size_t>(text.size(), size > 2 ? data[2] % 4 : 1));
    for (const FindResult& hit : FindInFileBytes("f.t", bytes, needle)) {
        check(hit.end - hit.start == static_cast<int64_t>(needle.size()));
        // Hit offsets are checked against the decoded text, so a byte-order mark in the raw bytes
        // must not shift them.
        check(text.compare(static_cast<std::size_t>(hit.start), needle.size(), needle) == 0);
    }
    return 0;
}
