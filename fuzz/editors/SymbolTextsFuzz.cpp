// Feeds arbitrary text to the symbol tables as a source file's outline and
// as a module's export list, then runs every look-up over what was stored.
// The first byte picks which; the rest is UTF-8 text.

#include "editors/pinyin/PinyinTable.h"
#include "editors/symbols/FileSymbolTable.h"

#include "support/text/TextConversion.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static const PinyinTable pinyin = [] {
        PinyinTable table;
        table.LoadText("4E2D\tzhong1\tzhong4\n6587\twen2\n957F\tchang2\tzhang3\n5EA6\tdu4\tduo2\n");
        return table;
    }();
    std::u16string text;
    Utf8ToWide(text, std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));

    FileSymbolTable table(pinyin);
    const std::u16string path = u"/nonexistent/fuzz.t";
    if (data[0] & 1)
        table.ParseTllExports(path, text);
    else
        table.ParseFileSymbols(path, text);

    const FileSymbolInfo record = table.GetFileSymbols(path);
    for (const FunctionSymbol& symbol : record.functions) {
        if (symbol.name.size() > kMaxSymbolName || symbol.line.size() > kMaxSymbolLineText)
            __builtin_trap();
    }
    std::u16string list;
    table.CollectSymbolCompletions(list, u"z", true);
    table.CollectSymbolCompletions(list, text.substr(0, 2), true);
    std::u16string found;
    for (const auto* symbols : {&record.functions, &record.exports}) {
        for (const FunctionSymbol& symbol : *symbols) {
            table.FindSymbolPrototype(found, symbol.name);
            table.FindDefinition(symbol.name, found);
        }
    }
    for (const GlobalSymbol& symbol : record.globals)
        table.FindDefinition(symbol.name, found);
    table.ClearFileSymbols(path);
    return 0;
}
