#include "shell/core/DocumentRules.h"

#include "shell/core/OutputRows.h"

OpenTarget OpenTargetFor(std::u16string_view path)
{
    if (const std::optional<DocumentKind> web = WebDocumentKindFor(path)) {
        switch (*web) {
        case DocumentKind::Php: return OpenTarget::Php;
        case DocumentKind::Css: return OpenTarget::Css;
        default: return OpenTarget::JavaScript;
        }
    }
    return EndsWithScriptSuffix(path) ? OpenTarget::Script : OpenTarget::Desktop;
}

std::optional<std::u16string> PathInRenamedFolder(std::u16string_view path, std::u16string_view oldFolder,
                                                  std::u16string_view newFolder)
{
    if (oldFolder.empty() || !path.starts_with(oldFolder))
        return std::nullopt;
    std::u16string renamed;
    std::size_t from = 0;
    for (std::size_t at = path.find(oldFolder); at != std::u16string_view::npos; at = path.find(oldFolder, from)) {
        renamed.append(path.substr(from, at - from));
        renamed.append(newFolder);
        from = at + oldFolder.size();
    }
    renamed.append(path.substr(from));
    return renamed;
}
