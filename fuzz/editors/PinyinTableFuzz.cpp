// Reads arbitrary bytes as a pinyin reading table, then forms names from
// the characters it may have filled.

#include "editors/pinyin/PinyinTable.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PinyinTable table;
    table.LoadText(std::string_view(reinterpret_cast<const char*>(data), size));
    // Names of characters the inputs' code points are likely to name, with
    // ASCII and skipped characters between them.
    static const std::u16string_view names[] = {u"中文", u"长度x_1", u"a.b中丨文", u"\u4E00\u9FA5\u4E01\u4E02\u4E03"};
    for (std::u16string_view name : names) {
        const PinyinForms forms = table.FormsOf(name);
        if (forms.fullPinyin.size() > kMaxPinyinForms || forms.initials.size() > kMaxPinyinForms)
            __builtin_trap();
        table.MatchesPrefix(name, u"z");
    }
    return 0;
}
