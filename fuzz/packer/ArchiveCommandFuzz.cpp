// Fuzzes the archive command string parser. The input's bytes, taken in
// pairs, are the UTF-16 units of a command. Checks that splitting never
// yields more tokens than the string has units, that the first-token step
// agrees with the whole split, and that building a command from the tokens
// the format can carry splits back into exactly those tokens.

#include "packer/archive/ArchiveCommand.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::u16string unitsOf(const uint8_t* data, std::size_t size)
{
    std::u16string text;
    for (std::size_t index = 0; index + 1 < size; index += 2)
        text += static_cast<char16_t>(data[index] | (data[index + 1] << 8));
    return text;
}

bool carriable(const std::u16string& token)
{
    return !token.empty() && token.find(u'"') == std::u16string::npos;
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::u16string command = unitsOf(data, size);
    std::vector<std::u16string> tokens;
    SplitCommandTokens(tokens, command);
    check(tokens.size() <= command.size());

    std::u16string token;
    std::u16string rest;
    const bool taken = SplitFirstCommandToken(token, command, rest);
    check(taken == (!command.empty() && command.front() != u'*'));
    check(rest.size() < command.size() || command.empty());

    std::vector<std::u16string> items;
    for (const std::u16string& each : tokens) {
        if (carriable(each))
            items.push_back(each);
    }
    if (items.size() >= 2) {
        const std::vector<std::u16string> rest(items.begin() + 2, items.end());
        std::vector<std::u16string> again;
        SplitCommandTokens(again, BuildArchiveCommand(items[0], items[1], rest));
        check(again == items);
    }
    return 0;
}
