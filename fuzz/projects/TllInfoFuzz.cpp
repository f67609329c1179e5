// libFuzzer target of the module description file (".tllinfo") reader and
// of the description texts it holds: any bytes must parse or be refused
// without a fault, and what parses must write and read back the same.

#include "projects/tllinfo/TllDescriptionText.h"
#include "projects/tllinfo/TllInfoFile.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const TllInfoReadResult read = ParseTllInfo(bytes);
    if (read.status != TllInfoReadStatus::Loaded)
        return 0;
    for (const auto& [key, entry] : read.data.functions) {
        (void)ParseFunctionDescription(entry.second);
        (void)ParameterNames(entry.first);
    }
    const TllInfoReadResult again = ParseTllInfo(SerializeTllInfo(read.data));
    if (again.status != TllInfoReadStatus::Loaded || again.data.functions != read.data.functions ||
        again.data.moduleDescription != read.data.moduleDescription)
        __builtin_trap();
    return 0;
}
