#include "support/text/TextConversion.h"

#include "support/text/CodePageConverter.h"
#include "support/text/Utf8Codec.h"

namespace {

// The input is a terminated text: whatever follows a zero unit is not part
// of it.
std::u16string_view upToTerminator(std::u16string_view text)
{
    const std::size_t end = text.find(u'\0');
    return end == std::u16string_view::npos ? text : text.substr(0, end);
}

} // namespace

std::size_t WideToUtf8(std::u16string_view text, std::string& out)
{
    out.clear();
    support::AppendUtf8(out, upToTerminator(text));
    return out.size();
}

std::size_t WideToAnsi(std::u16string_view text, std::string& out)
{
    out.clear();
    const support::CodePageConverter converter(support::kAnsiCodePage);
    converter.Encode(upToTerminator(text), out);
    const std::size_t written = out.size();
    // A zero byte can only come from a code page that spreads characters
    // over several bytes; the narrow string ends there, as a C string would.
    const std::size_t end = out.find('\0');
    if (end != std::string::npos)
        out.resize(end);
    return written;
}

std::size_t Utf8ToWide(std::u16string& out, std::string_view input)
{
    out.clear();
    support::AppendUtf16FromUtf8(out, input);
    const std::size_t produced = out.size();
    const std::size_t end = out.find(u'\0');
    if (end != std::u16string::npos)
        out.resize(end);
    return produced;
}
