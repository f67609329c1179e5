// A web file's bytes through the web views' editing rules. The first four
// bytes choose a selection; the rest is the text. Every comment command
// must leave the selection inside the text and not before its first line.

#include "editors/web/StyleSpec.h"
#include "editors/web/WebComments.h"
#include "editors/web/WebTypingRules.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data + 4), size - 4);
    const auto length = static_cast<int64_t>(text.size());
    const int64_t a = length ? (data[0] | (data[1] << 8)) % (length + 1) : 0;
    const int64_t b = length ? (data[2] | (data[3] << 8)) % (length + 1) : 0;
    const WebSelection selection{std::min(a, b), std::max(a, b), a};

    for (const WebCommentStyle style : {WebCommentStyle::Block, WebCommentStyle::Line, WebCommentStyle::Markup}) {
        for (const bool add : {true, false}) {
            PlainEditableText edited(text);
            const int64_t firstLineStart = edited.LineStart(edited.LineFromPosition(selection.start));
            const WebCommentOutcome outcome =
                add ? AddWebComment(edited, style, selection) : RemoveWebComment(edited, style, selection);
            if (outcome.refused)
                continue;
            if (outcome.start < 0 || outcome.end < outcome.start || outcome.end > edited.Length())
                std::abort();
            if (outcome.start < std::min(firstLineStart, edited.Length()))
                std::abort();
        }
    }

    const int column = length ? static_cast<int>(a % length) : -1;
    (void)WebCaretWord(text.substr(0, std::min<std::size_t>(text.size(), 2000)), text, column);
    std::u16string wide;
    for (const char c : text)
        wide += static_cast<char16_t>(static_cast<unsigned char>(c));
    if (const auto spec = ParseStyleSpec(wide); spec && (spec->style < 0 || spec->style > kLastStyleNumber))
        std::abort();
    return 0;
}
