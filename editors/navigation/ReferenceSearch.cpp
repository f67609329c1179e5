/*
 * Picks the files a reference search covers and turns the matches of a word in them into
 * output-pane hits. CollectReferenceFiles lists the source folder through the project's folder
 * walker, rooted at ReferenceRootOf of that folder. It keeps names that, once trimmed, end in ".t"
 * or in ".xml" in any letter case, and appends them sorted, with the folder put in front.
 * SearchFilesForReferences converts the paths and the word to UTF-8, passes them to FindInFiles
 * with the root, and maps each result back, making its one-based line zero-based.
 */
#include "editors/navigation/ReferenceSearch.h"

#include "editors/script/ScriptSearch.h"

#include "support/text/ProjectReader.h"
#include "support/text/Utf8Codec.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

namespace {

// Trims both ends; an empty or all-white text gives an empty view, which isSearchedName then
// rejects. Example: u"  a.t\n" gives u"a.t".
std::u16string_view trimWhite(std::u16string_view text)
{
    constexpr std::u16string_view kWhite = u" \t\r\n\v\f";
    const std::size_t first = text.find_first_not_of(kWhite);
    if (first == std::u16string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kWhite) - first + 1);
}

// Compares the last four code units one by one, folding only ASCII A to Z to lower case, so
// "Data.XML" and "x.Xml" match while the bare three-unit "xml" does not.
bool endsWithXmlAnyCase(std::u16string_view name)
{
    if (name.size() < 4)
        return false;
    const std::u16string_view tail = name.substr(name.size() - 4);
    constexpr std::u16string_view kXml = u".xml";
    for (std::size_t i = 0; i < 4; ++i) {
        char16_t c = tail[i];
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != kXml[i])
            return false;
    }
    return true;
}

bool isSearchedName(std::u16string_view name)
{
    // ".t" is compared exactly, so a name ending in ".T" is not searched.
    return name.ends_with(u".t") || endsWithXmlAnyCase(name);
}

} // namespace

// Trailing separators are stripped first so that parent_path climbs one level above the folder
// itself: "proj/src/" has an empty filename, becomes "proj/src", and its parent "proj" is
// returned.
std::u16string ReferenceRootOf(std::u16string_view folder)
{
    std::filesystem::path path(support::ToUtf8(folder));
    while (path.has_relative_path() && path.filename().empty())
        path = path.parent_path();
    return support::FromUtf8(path.parent_path().string());
}

void CollectReferenceFiles(std::u16string_view folder, std::vector<std::u16string>& files,
                           std::vector<std::u16string>* refused)
{
    // Through the project's folder walker from the folder that holds the
    // source folder: a source folder that is a link gives no files, and
    // only regular files are searched (never a link, a pipe or a device).
    std::vector<support::FolderEntry> entries;
    // When the walker returns false, both files and refused are left untouched.
    if (!support::ListContentFolder(std::filesystem::path(support::ToUtf8(ReferenceRootOf(folder))),
                                    std::filesystem::path(support::ToUtf8(folder)), entries))
        return;
    std::vector<std::u16string> names;
    for (const support::FolderEntry& entry : entries) {
        // Folders are skipped here, so nothing below the source folder is searched.
        if (entry.kind == support::EntryKind::Folder)
            continue;
        // A name that is not UTF-8 is never searched: by its name the IDE
        // would reach another file. Its row shows its bytes.
        const std::u16string name = entry.kind == support::EntryKind::UnconvertibleName
                                        ? support::ShownName(entry.name)
                                        : support::FromUtf8(entry.name);
        // The trimmed name is used both for the suffix test and for the stored path, so " a.t " is
        // searched as "a.t"; a refused entry is reported under its untrimmed name.
        const std::u16string_view trimmed = trimWhite(name);
        if (!isSearchedName(trimmed))
            continue;
        // A refusal code of zero means the entry may be read. Any other code keeps the file out of
        // names and is reported through ContentRefusalText only when refused is given.
        if (const int refusal = support::EntryRefusal(entry); refusal == 0)
            names.emplace_back(trimmed);
        else if (refused)
            refused->push_back(std::u16string(folder) + name + u"：" + support::ContentRefusalText(refusal));
    }
    // Sorting the bare names gives the same order as sorting the joined paths, since every path
    // shares the folder prefix; entries already in files stay ahead of these.
    std::sort(names.begin(), names.end());
    for (const std::u16string& name : names)
        files.push_back(std::u16string(folder) + name);
}

std::vector<ReferenceHit> SearchFilesForReferences(const std::vector<std::u16string>& files, std::u16string_view word,
                                                   std::u16string_view root)
{
    std::vector<ReferenceHit> hits;
    const std::string text = support::ToUtf8(word);
    // An empty word returns before any file is opened.
    if (text.empty())
        return hits;
    std::vector<std::string> paths;
    paths.reserve(files.size());
    for (const std::u16string& file : files)
        paths.push_back(support::ToUtf8(file));
    // FindInFiles gives one-based lines. Each hit takes the word itself as its line text, and its
    // start and end as FindInFiles reports them.
    for (FindResult& found : FindInFiles(paths, text, support::ToUtf8(root))) {
        ReferenceHit hit;
        hit.path = support::FromUtf8(found.path);
        hit.lineText = text;
        hit.line = static_cast<int32_t>(found.line - 1);
        hit.start = static_cast<int32_t>(found.start);
        hit.end = static_cast<int32_t>(found.end);
        hits.push_back(std::move(hit));
    }
    return hits;
}
