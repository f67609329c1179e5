/*
 * Maps an encoding name to a code page once, at construction, and hands every conversion to a
 * CodePageConverter built for that page, with the class's own UTF-32 form swapped for 12000 first.
 * CodePage() keeps the number the name gave, while the converter and IsWideEncoding see the
 * swapped one. FromUtf16 sets the loss flag, and no member clears it.
 */
#include "support/xml/TextConverter.h"

#include "support/xml/CodePageNames.h"

namespace {

int converterCodePage(int codePage)
{
    // The class's own UTF-32 form is UTF-32 little-endian.
    return codePage == support::xml::kOwnUtf32Form ? 12000 : codePage;
}

// Conversions into these code pages cannot report characters they lose.
bool reportsLoss(int codePage)
{
    switch (codePage) {
    case 50220: case 50221: case 50222: case 50225: case 50227: case 50229:
    case 52936: case 54936: case 65000: case 65001:
        return false;
    default:
        return !(codePage >= 57002 && codePage <= 57011);
    }
}

} // namespace

TextConverter::TextConverter(std::u16string_view encoding)
    : m_codePage(CodePageFromName(encoding))
    , m_converter(converterCodePage(m_codePage))
{
}

bool TextConverter::IsWideEncoding() const
{
    switch (m_converter.CodePage()) {
    case 1200: case 1201: case 12000: case 12001:
        return true;
    default:
        return false;
    }
}

std::size_t TextConverter::ToUtf16(std::string_view bytes, std::u16string* out)
{
    std::u16string counted;
    // With a null output the converter appends to a local string that is then dropped, so only the
    // count comes back. With an output the units are appended after what it already holds, and
    // only the added ones are counted.
    std::u16string& target = out ? *out : counted;
    const std::size_t before = target.size();
    m_converter.Decode(bytes, target);
    return target.size() - before;
}

std::size_t TextConverter::FromUtf16(std::u16string_view text, std::string* out)
{
    std::string counted;
    std::string& target = out ? *out : counted;
    const std::size_t before = target.size();
    bool lost = false;
    m_converter.Encode(text, target, &lost);
    if (lost && reportsLoss(m_converter.CodePage()))
        m_lost = true;
    return target.size() - before;
}
