#include "editors/assist/CompletionList.h"

#include "editors/assist/TypingText.h"
#include "editors/catalog/ApiCatalog.h"
#include "editors/completion/CompletionKeywordList.h"
#include "editors/completion/LocalNameList.h"
#include "editors/symbols/FileSymbolTable.h"

#include "support/text/Utf8Codec.h"

namespace {

std::u16string lowered(std::u16string_view text)
{
    std::u16string result(text);
    for (char16_t& c : result) {
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return result;
}

} // namespace

std::u16string BuildCompletionList(std::u16string_view prefix, bool scriptFile, const CompletionSources& sources)
{
    std::u16string list;
    if (prefix.empty())
        return list;
    if (scriptFile) {
        if (sources.catalog)
            sources.catalog->CollectCompletions(list, prefix, sources.pinyinMatching);
        if (sources.keywords)
            sources.keywords->FilterCompletionKeywords(list, prefix, sources.pinyinMatching);
        if (sources.symbols)
            sources.symbols->CollectSymbolCompletions(list, prefix, sources.pinyinMatching);
    }
    if (sources.locals)
        sources.locals->CollectCompletions(list, prefix, sources.pinyinMatching);
    return list;
}

bool ShouldShowCompletionList(std::string_view list, std::size_t typedBytes)
{
    return !list.empty() && list.size() != typedBytes + 2;
}

ResourceCompletion ResourceReference(std::string_view line, std::size_t wordColumn, std::string_view word)
{
    ResourceCompletion reference;
    const std::string_view before = line.substr(0, std::min(wordColumn, line.size()));
    if (word.starts_with("rc:")) {
        reference.applies = true;
    } else if (word.starts_with(":") && before.ends_with("rc")) {
        reference.applies = true;
        reference.prefix = support::FromUtf8(word.substr(1));
        reference.typedBytes = word.size() - 1;
    } else if (before.ends_with("rc:")) {
        reference.applies = true;
        reference.prefix = support::FromUtf8(word);
        reference.typedBytes = word.size();
    }
    return reference;
}

std::u16string ResourceCompletionList(const std::vector<std::u16string>& fileNames, std::u16string_view prefix)
{
    const std::u16string wanted = lowered(TrimBlanks(prefix));
    std::u16string list;
    for (const std::u16string& name : fileNames) {
        if (!wanted.empty() && !lowered(name).starts_with(wanted))
            continue;
        if (!list.empty())
            list += u':';
        list += name;
        list += u"?4";
    }
    return list;
}
