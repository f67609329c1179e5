/*
 * Turns a completion snippet label into the block it stands for. ExpandSnippet compares the text
 * with each row's label in table order and stops at the first exact match. From that row's lines
 * it builds the block, indenting every line after the first. It then reports the caret's place
 * from the row's caretAfter text.
 */
#include "editors/completion/Snippets.h"

#include "support/text/TextConversion.h"

#include <array>
#include <string_view>

namespace {

// Zero, negative indentations and any of this many blanks or more all give no indentation, so a
// caret column of 1024 yields an unindented block.
constexpr int kMaxIndentation = 1024;

struct Snippet {
    std::u16string_view label;
    std::u16string_view lines;      // joined by "\n"
    std::u16string_view caretAfter; // the text of the first line before the caret
};

// One row per snippet label.
const std::array kSnippets = {
    Snippet{u"function()...end", u"function ()\nend", u"function "},
    Snippet{u"tllexport()...end", u"tllexport ()\nend", u"tllexport "},
    Snippet{u"if()...end", u"if()\nend", u"if("},
    Snippet{u"if()..else..end", u"if()\nelse\nend", u"if("},
    Snippet{u"if().elseif().else.end", u"if()\nelseif()\nelse\nend", u"if("},
    Snippet{u"while()...end", u"while()\nend", u"while("},
    Snippet{u"for()...end", u"for(var i = 0; i < len; i++)\nend", u"for("},
    Snippet{u"select()...end", u"select()\nend", u"select("},
    Snippet{u"foreach()...end", u"foreach(key = value : arrayvar)\nend", u"foreach("},
    Snippet{u"功能()...结束", u"功能 ()\n结束", u"功能 "},
    Snippet{u"导出功能()...结束", u"导出功能 ()\n结束", u"导出功能 "},
    Snippet{u"如果().结束", u"如果()\n结束", u"如果("},
    Snippet{u"如果()..否则..结束", u"如果()\n否则\n结束", u"如果("},
    Snippet{u"如果()...否则如果()...否则...结束", u"如果()\n否则如果()\n否则\n结束", u"如果("},
    Snippet{u"循环()...结束", u"循环()\n结束", u"循环("},
    Snippet{u"遍历()...结束", u"遍历(变量 i = 0; i < len; i++)\n结束", u"遍历("},
    Snippet{u"选择()...结束", u"选择()\n结束", u"选择("},
    Snippet{u"数组遍历()...结束", u"数组遍历(key = value : arrayvar)\n结束", u"数组遍历("},
};

} // namespace

bool ExpandSnippet(int indentation, int& caretOffset, std::u16string& text)
{
    // Labels are compared exactly, so a label with extra blanks or another letter case is not a
    // snippet.
    for (const Snippet& snippet : kSnippets) {
        if (snippet.label != text)
            continue;
        const std::u16string indent(indentation > 0 && indentation < kMaxIndentation ? indentation : 0, u' ');
        std::u16string block;
        // Blanks go in after each '\n', so the first line keeps the caret line's own indentation
        // and the others line up under it: "if()\nelse\nend" with indentation 4 becomes "if()\n
        // else\n    end".
        for (char16_t c : snippet.lines) {
            block += c;
            if (c == u'\n')
                block += indent;
        }
        std::string caretPrefix;
        // The offset counts UTF-8 bytes, not UTF-16 units: "function " gives 9, while "如果(" gives
        // 7 (three bytes for each Chinese character plus one) although it is three characters.
        caretOffset = static_cast<int>(WideToUtf8(snippet.caretAfter, caretPrefix));
        text = std::move(block);
        return true;
    }
    return false;
}
