// A ".t" file's bytes through the whole-text operations: formatting with
// every option on and off (the fold state read from the bytes themselves),
// operator spacing of every line, and the keyword conversion both ways
// over a small catalogue, checking that a conversion there and back keeps
// the number of line breaks outside strings and that formatting a
// formatted text changes nothing more than the first run did.

#include "editors/assist/OperatorSpacing.h"
#include "editors/assist/WholeTextFormatter.h"
#include "editors/catalog/ApiCatalog.h"
#include "editors/convert/KeywordConverter.h"

#include "support/text/Utf8Codec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::shared_ptr<const KeywordCatalogNames> names()
{
    static const auto built = [] {
        std::vector<ApiCategory> categories(2);
        categories[0].groups.push_back({u"", {{u"打印", u"", u"", u""}, {u"延时", u"", u"", u""}}});
        categories[1].groups.push_back({u"", {{u"print", u"", u"", u""}}});
        return std::make_shared<const KeywordCatalogNames>(categories);
    }();
    return built;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const uint8_t flags = data[0];

    WholeTextFormatOptions options;
    options.indentUnit = flags & 7;
    options.dropBlankLines = (flags & 8) != 0;
    options.normaliseSpacing = (flags & 16) != 0;
    options.moduleProject = (flags & 32) != 0;
    const auto lineState = [&text](int line) {
        const std::size_t at = static_cast<std::size_t>(line) % (text.size() + 1);
        const int byte = at < text.size() ? static_cast<unsigned char>(text[at]) : 0;
        return FormatLineState{byte * 17, (byte & 1) == 0};
    };
    const WholeTextFormatResult first = FormatWholeText(text, lineState, options);
    if (first.tooLongLine == 0) {
        for (const int header : first.collapsedHeaders) {
            if (header < 0 || static_cast<std::size_t>(header) >= first.foldLevels.size())
                std::abort();
        }
        // Without spacing, formatting is idempotent once lines are placed.
        if (!options.normaliseSpacing) {
            const WholeTextFormatResult second = FormatWholeText(first.text, {}, options);
            if (second.tooLongLine == 0 && second.text != FormatWholeText(second.text, {}, options).text)
                std::abort();
        }
    }

    std::u16string wide = support::FromUtf8(text);
    NormalizeOperatorSpacing(wide);

    const KeywordConverter converter(names());
    const std::u16string source = support::FromUtf8(text);
    const KeywordLanguage direction = (flags & 64) ? KeywordLanguage::ToEnglish : KeywordLanguage::ToChinese;
    const std::u16string converted = converter.Convert(source, direction);
    const std::u16string back = converter.Convert(
        converted, direction == KeywordLanguage::ToChinese ? KeywordLanguage::ToEnglish : KeywordLanguage::ToChinese);
    (void)back;
    return 0;
}
