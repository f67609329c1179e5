#pragma once

// The rules of the document operations that need no window: which editor a
// file opens in, a web file's new path after its folder was renamed, and
// which open documents read their file again after a restore.

#include "shell/api/DocumentKinds.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class OpenTarget { Script, Php, Css, JavaScript, Desktop };

// By the end of the path, ignoring letter case: the web kinds as
// WebDocumentKindFor, ".t" the script view; anything else the desktop's
// program for the file.
OpenTarget OpenTargetFor(std::u16string_view path);

// Why the file at path may not go to the desktop's program for it (see
// support::HandOverContentPath), empty when it may. A file in the folder
// of the open project file projectFile is reached from that folder without
// a link; any other path is the user's own. The program opens the path by
// itself afterwards.
std::u16string DesktopHandOverRefusal(std::u16string_view path, std::u16string_view projectFile);

// When the path begins with the old folder (letter case counts), the path
// with every occurrence of the old folder replaced by the new one; nothing
// otherwise (and for an empty old folder).
std::optional<std::u16string> PathInRenamedFolder(std::u16string_view path, std::u16string_view oldFolder,
                                                  std::u16string_view newFolder);

// After a restore replaced the files of a folder, an open document of a
// file in it (whole path components: "/p/Demo2" is not in "/p/Demo") reads
// its file again when it is unmodified; a modified one only when the user
// answers Reload to the question, asked before anything is written, so the
// next save cannot put the edited text back over the restored file unasked.
enum class ReloadAnswer { Reload, KeepMine };
inline constexpr std::u16string_view kReloadButton = u"重新加载";
inline constexpr std::u16string_view kKeepMineButton = u"保留我的修改";

struct OpenDocumentState {
    std::u16string path;
    bool modified = false;
};

// The question for a modified document of the path.
std::u16string ReloadQuestion(std::u16string_view path);
// The indexes of the documents to read again, in order; ask is called for
// each modified document in the folder, in order.
std::vector<std::size_t> DocumentsToReload(const std::vector<OpenDocumentState>& documents,
                                           std::u16string_view folder,
                                           const std::function<ReloadAnswer(std::u16string_view path)>& ask);
