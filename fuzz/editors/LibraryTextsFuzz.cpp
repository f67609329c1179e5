// A catalogue function's description text and a project file's bytes as the
// library windows and the find dialog take them: the description taken
// apart, the page markup and its script built from it, and the project
// search over the bytes with the first line as the search text, in every
// flag combination. Every hit must lie inside the bytes.

#include "editors/description/FunctionDescriptionPage.h"
#include "editors/find/ProjectSearch.h"
#include "editors/library/LibraryTree.h"
#include "support/text/TextConversion.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::u16string text;
    Utf8ToWide(text, bytes);

    const DescriptionTextParts parts = SplitDescriptionText(text);
    const FunctionPageMarkup markup = RenderFunctionMarkup(parts.prototype, parts.description, parts.example);
    const std::string script = RenderFunctionScript(markup);
    // Escaped texts never open an element of their own inside the example.
    if (markup.example.find("<script") != std::string::npos)
        std::abort();
    (void)script;
    (void)ColourExample(text);

    const std::size_t lineEnd = bytes.find('\n');
    const std::string_view pattern = bytes.substr(0, lineEnd == std::string_view::npos ? 0 : lineEnd);
    for (const int flags : {0, kFindMatchCase, kFindWholeWord, kFindMatchCase | kFindWholeWord}) {
        for (const FindResult& hit : SearchProjectFileBytes("f.t", bytes, pattern, flags)) {
            if (hit.start < 0 || hit.end > static_cast<int64_t>(size) || hit.end - hit.start != static_cast<int64_t>(pattern.size()))
                std::abort();
            // A hit keeps a bounded piece of its line, whatever the line.
            if (hit.lineText.size() > kLinePieceBytes + 2 * kLinePieceCutMark.size())
                std::abort();
        }
    }
    return 0;
}
