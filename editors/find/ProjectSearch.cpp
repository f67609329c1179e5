/*
 * Finds every occurrence of a text in a project's script files with a plain byte search, then
 * turns each hit into a find-list row. CollectProjectSearchFiles lists the matching files of a
 * source folder. SearchProjectFile reads each file through the reader rooted at ProjectRootOf's
 * folder, and SearchProjectFileBytes scans the bytes and appends FindResult entries.
 * ToReferenceHit later narrows those entries for the frame. The whole-word test rests on a
 * 256-entry byte class table that is built at compile time.
 */
#include "editors/find/ProjectSearch.h"

#include "editors/script/ScriptFile.h"
#include "support/text/FolderHandle.h"
#include "support/text/ProjectReader.h"
#include "support/text/PathHelpers.h"
#include "support/text/TextConversion.h"

#include <algorithm>
#include <cerrno>
#include <array>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <system_error>

namespace {

enum ByteClass : uint8_t { kLineEnd = 1, kBlank = 0, kWord = 2, kPunctuation = 3 };

// LF and CR are line ends, other bytes up to space are blanks, and ASCII letters, digits, '_' and
// every byte from 128 up are word bytes. Everything else is punctuation. Every byte of a multibyte
// UTF-8 sequence therefore counts as a word byte.
constexpr std::array<uint8_t, 256> makeByteClasses()
{
    std::array<uint8_t, 256> classes{};
    for (int byte = 0; byte < 256; ++byte) {
        uint8_t kind = kPunctuation;
        if (byte == 10 || byte == 13)
            kind = kLineEnd;
        else if (byte <= 32)
            kind = kBlank;
        else if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
                 byte == '_' || byte >= 128)
            kind = kWord;
        classes[static_cast<std::size_t>(byte)] = kind;
    }
    return classes;
}

constexpr std::array<uint8_t, 256> kByteClasses = makeByteClasses();

uint8_t classOf(char byte)
{
    return kByteClasses[static_cast<unsigned char>(byte)];
}

bool isWordOrPunctuation(char byte)
{
    const uint8_t kind = classOf(byte);
    return kind == kWord || kind == kPunctuation;
}

// A match is whole when each edge byte is a word or punctuation byte whose class differs from the
// byte just outside it; an edge at the file's start or end needs no check. E.g. "foo" at 2 in "a
// foo." passes and at 1 in "afoo" fails; "==" passes in "a == b" but never inside "===".
bool isWholeWord(std::string_view bytes, std::size_t start, std::size_t length)
{
    if (start > 0) {
        const char first = bytes[start];
        if (!isWordOrPunctuation(first) || classOf(bytes[start - 1]) == classOf(first))
            return false;
    }
    const std::size_t end = start + length;
    if (end < bytes.size()) {
        const char last = bytes[end - 1];
        if (!isWordOrPunctuation(last) || classOf(bytes[end]) == classOf(last))
            return false;
    }
    return true;
}

// Only A to Z change, so the copy keeps its input's length and offsets found in it hold for the
// original bytes.
std::string lowerAscii(std::string_view text)
{
    std::string out(text);
    for (char& byte : out) {
        if (byte >= 'A' && byte <= 'Z')
            byte = static_cast<char>(byte - 'A' + 'a');
    }
    return out;
}

// Only ASCII capitals are folded, so "Main.XML" matches u".xml"; a name shorter than the suffix
// never matches.
bool endsWithIgnoringCase(std::u16string_view name, std::u16string_view suffix)
{
    if (name.size() < suffix.size())
        return false;
    const std::u16string_view tail = name.substr(name.size() - suffix.size());
    return std::equal(tail.begin(), tail.end(), suffix.begin(), [](char16_t a, char16_t b) {
        const auto fold = [](char16_t unit) {
            return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
        };
        return fold(a) == fold(b);
    });
}

// A project's file is read through the project's one reader, from the
// folder that holds the source folder: a link that a downloaded project
// holds under a source's name (or as its source folder) is never read
// into the results, nor is a pipe that would block the search.
bool readFileBytes(const std::string& path, std::string& bytes, const std::filesystem::path& root)
{
    return support::ReadContentFile(root, std::filesystem::u8path(path), bytes) == support::FileReadOutcome::Read;
}

} // namespace

// E.g. ("abc", false, true) gives only kFindWholeWord, while a text holding 如 also gets
// kFindMatchCase.
int FindFlagsFor(std::u16string_view text, bool matchCase, bool wholeWord)
{
    const bool wide = std::any_of(text.begin(), text.end(), [](char16_t unit) { return unit > 0x00DF; });
    int flags = 0;
    if (matchCase || wide)
        flags |= kFindMatchCase;
    if (wholeWord)
        flags |= kFindWholeWord;
    return flags;
}

// A path ending in a separator has an empty filename and its parent is the folder itself, so
// trailing separators are stripped first: "/proj/src/" becomes "/proj/src", giving "/proj".
// has_relative_path stops the loop at a bare root.
std::u16string ProjectRootOf(std::u16string_view sourceFolder)
{
    std::filesystem::path folder = ToFileSystemPath(sourceFolder);
    while (folder.has_relative_path() && folder.filename().empty())
        folder = folder.parent_path();
    return FromFileSystemPath(folder.parent_path());
}

// Non-folder entries with a matching suffix are split by EntryRefusal. Code 0 goes into the
// result; any other code goes into refused with its text, when refused is given. An empty argument
// or a failed listing gives an empty list.
std::vector<std::u16string> CollectProjectSearchFiles(std::u16string_view sourceFolder,
                                                      std::vector<std::u16string>* refused)
{
    std::vector<std::u16string> files;
    if (sourceFolder.empty())
        return files;
    std::vector<support::FolderEntry> entries;
    if (!support::ListContentFolder(ToFileSystemPath(ProjectRootOf(sourceFolder)), ToFileSystemPath(sourceFolder),
                                    entries))
        return files;
    for (const support::FolderEntry& entry : entries) {
        if (entry.kind == support::EntryKind::Folder)
            continue;
        // A name that is not UTF-8 is never searched: by its name the IDE
        // would reach another file. Its row shows its bytes.
        const std::u16string name = entry.kind == support::EntryKind::UnconvertibleName
                                        ? support::ShownName(entry.name)
                                        : FromFileSystemPath(std::filesystem::path(entry.name));
        if (!endsWithIgnoringCase(name, u".t") && !endsWithIgnoringCase(name, u".xml") &&
            !endsWithIgnoringCase(name, u".twin"))
            continue;
        if (const int refusal = support::EntryRefusal(entry); refusal == 0)
            files.push_back(JoinPath(sourceFolder, name));
        else if (refused)
            refused->push_back(JoinPath(sourceFolder, name) + u"：" + support::ContentRefusalText(refusal));
    }
    // Sorted by UTF-16 code units, so "B.t" comes before "a.t" whatever order the listing gave.
    std::sort(files.begin(), files.end());
    return files;
}

void SearchProjectFileBytes(const std::string& path, std::string_view contents, std::string_view text, int flags,
                            std::vector<FindResult>& hits)
{
    contents.remove_prefix(Utf8ByteOrderMarkLength(contents));
    // An empty text, or one longer than what remains after the BOM, gives no hits.
    if (text.empty() || text.size() > contents.size())
        return;
    const bool matchCase = (flags & kFindMatchCase) != 0;
    // Without match case the file is searched (and shown) lower-cased: one
    // copy of it, whatever the number of hits.
    std::string lowered;
    if (!matchCase)
        lowered = lowerAscii(contents);
    const std::string_view view = matchCase ? contents : std::string_view(lowered);
    const std::string pattern = matchCase ? std::string(text) : lowerAscii(text);
    // line counts the LF bytes passed and lineStart is the offset after the last one; both advance
    // with at, so no line table is built.
    int64_t line = 0;
    std::size_t lineStart = 0;
    // Every start offset is tried, so hits overlap: "aa" in "aaa" hits at 0 and 1.
    for (std::size_t at = 0; at + pattern.size() <= view.size(); ++at) {
        if (at > 0 && view[at - 1] == '\n') {
            ++line;
            lineStart = at;
        }
        if (view[at] != pattern.front() || view[at + pattern.size() - 1] != pattern.back())
            continue;
        if ((flags & kFindWholeWord) && !isWholeWord(view, at, pattern.size()))
            continue;
        if (view.compare(at, pattern.size(), pattern) != 0)
            continue;
        // The row shows a bounded piece of the line: a hit never keeps the
        // rest of a long line.
        hits.push_back({path, LinePieceAround(view, lineStart, at), line, static_cast<int64_t>(at),
                        static_cast<int64_t>(at + pattern.size())});
    }
}

std::vector<FindResult> SearchProjectFileBytes(const std::string& path, std::string_view contents,
                                               std::string_view text, int flags)
{
    std::vector<FindResult> hits;
    SearchProjectFileBytes(path, contents, text, flags, hits);
    return hits;
}

// Returns the byte count read, BOM included; a refused or unreadable file adds no hits and gives
// 0.
std::size_t SearchProjectFile(int flags, const std::string& path, std::string_view text, std::u16string_view root,
                              std::vector<FindResult>& hits)
{
    std::string bytes;
    if (!readFileBytes(path, bytes, ToFileSystemPath(root)))
        return 0;
    SearchProjectFileBytes(path, bytes, text, flags, hits);
    return bytes.size();
}

std::vector<FindResult> SearchProjectFiles(int flags, const std::vector<std::string>& files, std::string_view text,
                                           std::u16string_view root)
{
    std::vector<FindResult> hits;
    for (const std::string& path : files)
        SearchProjectFile(flags, path, text, root, hits);
    return hits;
}

// Values are clamped, not wrapped: an offset of 3,000,000,000 becomes INT32_MAX.
ReferenceHit ToReferenceHit(const FindResult& result)
{
    const auto narrow = [](int64_t value) {
        return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
    };
    ReferenceHit hit;
    Utf8ToWide(hit.path, result.path);
    hit.lineText = result.lineText;
    hit.line = narrow(result.line);
    hit.start = narrow(result.start);
    hit.end = narrow(result.end);
    return hit;
}
