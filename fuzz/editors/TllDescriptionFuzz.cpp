// Reads arbitrary bytes as a module description (".tllinfo" JSON), both
// straight and through the store's UTF-16 entry, and looks up what it
// stored.

#include "editors/symbols/TllDescriptionStore.h"

#include "support/text/TextConversion.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    TllDescriptionInfo info;
    std::u16string error;
    TllDescriptionStore::ReadDescription(bytes, info, error);

    std::u16string text;
    Utf8ToWide(text, bytes);
    TllDescriptionStore store;
    const std::u16string path = u"/p/m.tll";
    if (store.ParseTllDescription(path, text)) {
        for (const StringPair& pair : store.records().front().descriptions)
            store.GetTllFunctionDescription(path, pair.first);
        store.GetTllFileDescription(path);
    }
    return 0;
}
