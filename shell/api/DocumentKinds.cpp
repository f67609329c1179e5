/*
 * Picks a web editor kind for a path by a case-insensitive suffix match, and tests for script
 * paths by an exact ".t" suffix.
 */
#include "shell/api/DocumentKinds.h"

namespace {

bool endsWithIgnoringCase(std::u16string_view text, std::u16string_view suffix)
{
    if (text.size() < suffix.size())
        return false;
    text.remove_prefix(text.size() - suffix.size());
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        char16_t unit = text[i];
        // Only ASCII A to Z are folded, and only on the path's side, because the table's suffixes
        // are already lower case. For example, "Index.HTML" matches ".html".
        if (unit >= u'A' && unit <= u'Z')
            unit = static_cast<char16_t>(unit - u'A' + u'a');
        if (unit != suffix[i])
            return false;
    }
    return true;
}

} // namespace

std::optional<DocumentKind> WebDocumentKindFor(std::u16string_view path)
{
    const struct {
        std::u16string_view suffix;
        DocumentKind kind;
    } rules[] = {
        {u".php", DocumentKind::Php}, {u".css", DocumentKind::Css},  {u".js", DocumentKind::JavaScript},
        {u".javascript", DocumentKind::JavaScript}, {u".htm", DocumentKind::Php}, {u".html", DocumentKind::Php},
    };
    for (const auto& rule : rules) {
        if (endsWithIgnoringCase(path, rule.suffix))
            return rule.kind;
    }
    return std::nullopt;
}

bool IsScriptFilePath(std::u16string_view path)
{
    return path.ends_with(u".t");
}
