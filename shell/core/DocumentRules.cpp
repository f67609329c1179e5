/*
 * Implements the document rules that need no window: choosing an editor for a path, rewriting
 * paths under a renamed folder, choosing which open documents to reload after a restore, and
 * checking a desktop hand-over against the project folder. Each rule works only on the texts and
 * callbacks passed in.
 */
#include "shell/core/DocumentRules.h"

#include "shell/core/OutputRows.h"

#include "support/text/PathHelpers.h"
#include "support/text/ProjectReader.h"

OpenTarget OpenTargetFor(std::u16string_view path)
{
    if (const std::optional<DocumentKind> web = WebDocumentKindFor(path)) {
        switch (*web) {
        case DocumentKind::Php: return OpenTarget::Php;
        case DocumentKind::Css: return OpenTarget::Css;
        // Every web kind other than Php and Css opens in the JavaScript editor.
        default: return OpenTarget::JavaScript;
        }
    }
    return EndsWithScriptSuffix(path) ? OpenTarget::Script : OpenTarget::Desktop;
}

std::optional<std::u16string> PathInRenamedFolder(std::u16string_view path, std::u16string_view oldFolder,
                                                  std::u16string_view newFolder)
{
    // The prefix test is made once, on the start of the path; the loop below then replaces later
    // occurrences as well. For example, "/a/x/a/y" with old "/a" and new "/b" gives "/b/x/b/y".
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

namespace {

bool isInFolder(std::u16string_view path, std::u16string_view folder)
{
    // Trailing slashes are trimmed except for a lone "/". The folder itself does not count because
    // the path must be longer, and the next unit must be "/", so "/p/Demo2" is not in "/p/Demo".
    // With the folder "/", every longer absolute path is in it.
    while (folder.size() > 1 && folder.back() == u'/')
        folder.remove_suffix(1);
    return !folder.empty() && path.size() > folder.size() && path.starts_with(folder)
           && (folder.back() == u'/' || path[folder.size()] == u'/');
}

} // namespace

std::u16string ReloadQuestion(std::u16string_view path)
{
    std::u16string question(path);
    question.append(u"\n\n此文件已被还原的备份替换，但编辑器中还有未保存的修改。\n"
                    u"重新加载还原的文件，还是保留编辑器中的修改？");
    return question;
}

std::vector<std::size_t> DocumentsToReload(const std::vector<OpenDocumentState>& documents,
                                           std::u16string_view folder,
                                           const std::function<ReloadAnswer(std::u16string_view path)>& ask)
{
    std::vector<std::size_t> reloaded;
    for (std::size_t i = 0; i < documents.size(); ++i) {
        const OpenDocumentState& document = documents[i];
        if (!isInFolder(document.path, folder))
            continue;
        // An unmodified document is always reloaded without asking; a modified one is kept when no
        // ask callback is given.
        if (!document.modified || (ask && ask(document.path) == ReloadAnswer::Reload))
            reloaded.push_back(i);
    }
    return reloaded;
}

std::u16string DesktopHandOverRefusal(std::u16string_view path, std::u16string_view projectFile)
{
    const std::filesystem::path file = ToFileSystemPath(path);
    std::filesystem::path root = ToFileSystemPath(projectFile).parent_path();
    // With no project file, or a file outside the project folder, the root is emptied, so the file
    // is checked as the user's own path.
    if (projectFile.empty() || support::PathBelow(file, root).empty())
        root.clear();
    return support::HandOverContentPath(root, file, support::HandedOver::File);
}
