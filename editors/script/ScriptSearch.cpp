/*
 * Byte-level search for the script editor. FindInFiles reads each file through ReadScriptFile, and
 * FindInFileBytes strips a UTF-8 byte-order mark. Both then hand the text to findInText, which
 * scans with a Boyer–Moore–Horspool searcher and counts lines as it goes. MatchesToReplace walks
 * an editor-supplied findFrom callback and keeps only the candidates that SelectionCountsAsText
 * accepts. MatchToSelectInLine picks what a jump to a line selects.
 */
#include "editors/script/ScriptSearch.h"

#include "editors/script/ScriptFile.h"

#include <algorithm>
#include <functional>

namespace {

// Lowercases only the ASCII letters A to Z; every other byte, including each byte of a multibyte
// UTF-8 sequence, is returned unchanged.
char foldAscii(char byte)
{
    return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
}

} // namespace

namespace {

// Hits in the text as the editor holds it (no byte-order mark).
std::vector<FindResult> findInText(const std::string& path, std::string_view contents, std::string_view text)
{
    std::vector<FindResult> hits;
    if (text.empty())
        return hits;
    const std::boyer_moore_horspool_searcher searcher(text.begin(), text.end());
    int64_t line = 1;
    std::size_t counted = 0; // line feeds before `counted` are in `line`
    auto from = contents.begin();
    while (true) {
        const auto hit = std::search(from, contents.end(), searcher);
        if (hit == contents.end())
            break;
        const auto offset = static_cast<std::size_t>(hit - contents.begin());
        // Line feeds are counted only between the previous hit and this one, so the whole scan
        // reads the text once; lines advance on '\n' alone.
        line += std::count(contents.begin() + static_cast<std::ptrdiff_t>(counted), hit, '\n');
        counted = offset;
        hits.push_back({path, {}, line, static_cast<int64_t>(offset), static_cast<int64_t>(offset + text.size())});
        // Restarting one byte past the hit keeps overlapping hits: "aa" in "aaa" is found at 0 and
        // at 1.
        from = hit + 1;
    }
    return hits;
}

} // namespace

std::vector<FindResult> FindInFileBytes(const std::string& path, std::string_view contents, std::string_view text)
{
    // Dropping the mark first makes offsets count from the first byte after it, so a hit right
    // behind a three-byte mark is reported at 0, not 3.
    contents.remove_prefix(Utf8ByteOrderMarkLength(contents));
    return findInText(path, contents, text);
}

std::vector<FindResult> FindInFiles(const std::vector<std::string>& paths, std::string_view text,
                                    std::string_view projectFolder)
{
    std::vector<FindResult> hits;
    for (const std::string& path : paths) {
        // The text is read as the editor would load it; a file the editor
        // refuses has no positions to report.
        const ScriptFileContents contents = ReadScriptFile(path, projectFolder);
        if (contents.status != ScriptFileStatus::Ok)
            continue;
        std::vector<FindResult> found = findInText(path, contents.text, text);
        // Files keep the order of paths, and each file's hits stay in ascending offset.
        hits.insert(hits.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    }
    return hits;
}

bool SelectionCountsAsText(std::string_view selection, std::string_view text, bool matchCase)
{
    if (matchCase)
        return selection.starts_with(text);
    // Without match case the sizes must agree, so "Abc" counts as "aBC" but "Abcd" does not; with
    // it, "abcd" counts as "abc".
    return selection.size() == text.size() &&
           std::equal(selection.begin(), selection.end(), text.begin(),
                      [](char a, char b) { return foldAscii(a) == foldAscii(b); });
}

std::vector<TextMatch> MatchesToReplace(std::string_view contents, std::string_view text, bool matchCase,
                                        const std::function<std::size_t(std::size_t)>& findFrom)
{
    std::vector<TextMatch> matches;
    // An empty text would leave from unchanged after each candidate and loop forever, so it yields
    // no matches.
    if (text.empty())
        return matches;
    std::size_t from = 0;
    while (from <= contents.size()) {
        const std::size_t at = findFrom(from);
        // A position before from, at or past the end of contents, or npos ends the walk, so a
        // callback that goes backwards cannot make it loop.
        if (at == std::string_view::npos || at < from || at >= contents.size())
            break;
        // substr clamps at the end, so a candidate near the end compares fewer than text.size()
        // bytes.
        if (SelectionCountsAsText(contents.substr(at, text.size()), text, matchCase))
            matches.push_back({at, std::min(at + text.size(), contents.size())});
        // For example, contents "abab" and text "ab" give candidates at 0 and then 2, producing
        // [0,2) and [2,4); from becomes 4 and the next call ends the walk.
        from = at + text.size();
    }
    return matches;
}

std::optional<TextMatch> MatchToSelectInLine(std::string_view line, std::size_t lineStart,
                                             std::optional<TextMatch> recorded, std::string_view word)
{
    // A recorded match is used only when it is non-empty and lies wholly inside the line's range.
    if (recorded && lineStart <= recorded->start && recorded->start < recorded->end &&
        recorded->end <= lineStart + line.size())
        return recorded;
    const std::size_t found = word.empty() ? std::string_view::npos : line.find(word);
    if (found == std::string_view::npos)
        return std::nullopt;
    // For example, line "foo bar" at lineStart 100 with word "bar" selects [104,107).
    return TextMatch{lineStart + found, lineStart + found + word.size()};
}
