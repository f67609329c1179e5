/*
 * Looks up the line of the entry file's function whose name matches, compared without letter case
 * against each prototype up to its first "(".
 */
#include "editors/library/EntryFunction.h"

#include "support/text/AsciiCase.h"

#include <charconv>

int FindEntryFunctionLine(const FileSymbolInfo& entryFile, std::u16string_view name)
{
    for (const FunctionSymbol& function : entryFile.functions) {
        const std::u16string_view prototype = function.prototype;
        // A prototype without "(" is compared in full, because find returns npos and substr then
        // takes the whole view.
        if (!support::equalsIgnoringCase(prototype.substr(0, prototype.find(u'(')), name))
            continue;
        std::string digits;
        for (const char16_t unit : function.line) {
            // The first function whose name matches decides the result; a non-ASCII line text
            // gives -1 without trying later functions.
            if (unit > 0x7F)
                return -1;
            digits += static_cast<char>(unit);
        }
        int line = -1;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), line);
        // The whole text must parse and be positive: "12" gives 12, while "12a" and "0" give -1.
        return error == std::errc() && end == digits.data() + digits.size() && line > 0 ? line : -1;
    }
    return -1;
}
