// Feeds arbitrary text to the output pane's row parser (rows carry file
// paths and engine messages from outside). Whatever the row, the parser
// reads only inside it and a jump it finds names a ".t" file and a line
// other than -1.

#include "shell/core/OutputRows.h"
#include "support/text/Utf8Codec.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::u16string row = support::FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const std::optional<JumpTarget>& jump : {ParseJumpRow(row), ParseFindRow(row)}) {
        if (jump && (jump->line == -1 || !EndsWithScriptSuffix(jump->path)))
            std::abort();
    }
    (void)ReadDecimal(row);
    return 0;
}
