// The find and replace dialog's logic over in-memory documents: the four
// buttons in the three scopes, the step through the results, the options,
// and the remembered texts in the settings.

#include "editors/find/FindReplacePresenter.h"

#include "editors/script/EditorLineLimit.h"
#include "shell/api/ReferenceHit.h"
#include "support/SupportTestUtil.h"
#include "support/text/ContentLimit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <new>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

using supporttest::TemporaryFolder;
using supporttest::U16;
using supporttest::WriteBytes;

// Folds only the ASCII letters A to Z to lower case and returns every other byte unchanged, so
// each byte of a multi-byte UTF-8 character is compared as it stands: 'Q' becomes 'q', while a
// byte of 0xE5 stays 0xE5.
char fold(char byte)
{
    return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
}

bool isWordByte(char byte)
{
    // The byte goes through unsigned char before std::isalnum, because passing a negative char
    // value to isalnum is undefined. Bytes of 0x80 and above count as word bytes, so a UTF-8
    // character touching a hit makes a whole-word hit fail.
    const auto unit = static_cast<unsigned char>(byte);
    return std::isalnum(unit) || byte == '_' || unit >= 0x80;
}

// A script document held in memory, searching the way the editor does:
// ASCII letter case folded without match case, word bytes around a
// whole-word hit refused.
class MemoryDocument final : public IFindDocument {
public:
    // Holds the path and the text by value. Selection, caret and the counters start at zero.
    MemoryDocument(std::string path, std::string text) : path(std::move(path)), text(std::move(text)) {}

    std::string Path() const override { return path; }

    // Scans byte by byte from `from` and returns the first start at or after it where the pattern
    // fits, or -1. A `from` past the end yields -1 at once. Without kFindMatchCase both sides go
    // through fold. With kFindWholeWord, a match that has a word byte just before it or just after
    // it is passed over, and the scan goes on from the next byte.
    int64_t find(const std::string& pattern, int flags, int64_t from) const
    {
        const bool matchCase = flags & kFindMatchCase;
        // The bound `at + pattern.size() <= text.size()` keeps every compared byte inside the
        // text, so a pattern longer than the rest of the text ends the scan.
        for (std::size_t at = static_cast<std::size_t>(from); at + pattern.size() <= text.size(); ++at) {
            bool equal = true;
            for (std::size_t i = 0; i < pattern.size() && equal; ++i)
                equal = matchCase ? text[at + i] == pattern[i] : fold(text[at + i]) == fold(pattern[i]);
            if (!equal)
                continue;
            // Only the two bytes next to the match are checked. In "Abc abc abcd" with whole word,
            // the match at 8 is refused because 'd' follows it, and the match at 4 is kept.
            if ((flags & kFindWholeWord) &&
                ((at > 0 && isWordByte(text[at - 1])) ||
                 (at + pattern.size() < text.size() && isWordByte(text[at + pattern.size()]))))
                continue;
            return static_cast<int64_t>(at);
        }
        return -1;
    }

    // Collects every hit from the start of the text into `results`. Each hit records the path, its
    // whole line (including its newline, when it has one), its zero-based line number and its
    // start and end byte offsets. It returns false as soon as a hit's line is 1024 bytes or
    // longer. Hits already pushed stay in `results` in that case, but the presenter then lists
    // nothing (see ALineTooLongStopsTheCurrentDocumentsFind).
    bool FindText(const std::string& pattern, int flags, std::vector<FindResult>& results) override
    {
        // Simulates an allocation failure before any result is pushed, so the presenter's
        // out-of-memory handling sees an unchanged results vector.
        if (memoryShortOnFind)
            throw std::bad_alloc();
        int64_t from = 0;
        for (int64_t at = find(pattern, flags, from); at >= 0; at = find(pattern, flags, from)) {
            const auto position = static_cast<std::size_t>(at);
            // The line starts just after the nearest newline at or before the hit, or at 0 on the
            // first line.
            const std::size_t lineStart = text.rfind('\n', position) == std::string::npos ? 0 : text.rfind('\n', position) + 1;
            // When no newline follows the hit, find returns npos and the min clamps the end to the
            // last byte, so the line runs to the end of the text. Otherwise the newline itself is
            // included. For "var x // edited\n" the listed line is the whole string with its '\n'.
            const std::size_t lineEnd = std::min(text.find('\n', position), text.size() - 1) + 1;
            if (lineEnd - lineStart >= 1024)
                return false;
            const auto line = std::count(text.begin(), text.begin() + at, '\n');
            results.push_back({path, text.substr(lineStart, lineEnd - lineStart), line, at,
                               at + static_cast<int64_t>(pattern.size())});
            // The next search starts after the hit, so hits never overlap: "aaa" holds only one
            // "aa".
            from = at + static_cast<int64_t>(pattern.size());
        }
        return true;
    }

    // Plays the editor's replace step. When the current selection counts as the pattern under
    // SelectionCountsAsText (given only the match-case flag), that selection is replaced first.
    // Then the next hit from the caret is selected. With "ab ab ab" and "xyz", four calls select
    // 0..2, then replace and select 4..6, then 8..10, and then, at caret 11, find nothing.
    bool FindNextForReplace(const std::string& pattern, const std::string& replacement, int flags) override
    {
        if (SelectionCountsAsText(selectedText(), pattern, flags & kFindMatchCase))
            replaceSelection(replacement);
        const int64_t at = find(pattern, flags, caret);
        // On a miss, selection and caret go back to 0, so the next call searches from the top
        // again. Each miss also counts one not-found message, which tests read as
        // notFoundMessages.
        if (at < 0) {
            selection = {0, 0};
            caret = 0;
            ++notFoundMessages;
            return false;
        }
        selection = {at, at + static_cast<int64_t>(pattern.size())};
        caret = selection.second;
        return true;
    }

    // An empty pattern, or a pattern equal to its replacement, returns 0 before replaceAllCalls is
    // counted. Every other call counts once, even when it replaces nothing.
    int ReplaceAll(const std::string& pattern, const std::string& replacement, int flags) override
    {
        if (pattern.empty() || pattern == replacement)
            return 0;
        int replaced = 0;
        // After each replacement the search goes on from the caret, which sits just past the
        // inserted text. So replacing "hit" by "hit2" never reaches its own output: "old old\n"
        // becomes "new new\n" with two replacements.
        for (int64_t at = find(pattern, flags, 0); at >= 0; at = find(pattern, flags, caret)) {
            selection = {at, at + static_cast<int64_t>(pattern.size())};
            replaceSelection(replacement);
            ++replaced;
        }
        ++replaceAllCalls;
        return replaced;
    }

    // Records each line the presenter asks to show, in order, for tests to compare.
    void GoToLine(int line) override { lines.push_back(line); }
    // The caret moves to the end of the selection, so a following FindNextForReplace searches
    // after it.
    void SetSelection(int64_t start, int64_t end) override
    {
        selection = {start, end};
        caret = end;
    }

    // Selection offsets are bytes, start first; an empty selection gives an empty string.
    std::string selectedText() const
    {
        return text.substr(static_cast<std::size_t>(selection.first),
                           static_cast<std::size_t>(selection.second - selection.first));
    }

    // Replaces the selected bytes, puts the caret just after the replacement and collapses the
    // selection there. This is why ReplaceAll's next search starts past the new text.
    void replaceSelection(const std::string& replacement)
    {
        text.replace(static_cast<std::size_t>(selection.first),
                     static_cast<std::size_t>(selection.second - selection.first), replacement);
        caret = selection.first + static_cast<int64_t>(replacement.size());
        selection = {caret, caret};
    }

    std::string path;
    std::string text;
    // Byte offsets {start, end} of the selection; {0, 0} means nothing is selected.
    std::pair<int64_t, int64_t> selection{0, 0};
    // Where the next FindNextForReplace or ReplaceAll step searches from.
    int64_t caret = 0;
    std::vector<int> lines;
    // Counted once for each FindNextForReplace that found nothing.
    int notFoundMessages = 0;
    // Counts ReplaceAll calls that passed the empty or same-text guard; project tests expect
    // exactly one per opened file.
    int replaceAllCalls = 0;
    // When set, FindText throws std::bad_alloc.
    bool memoryShortOnFind = false;
};

// Stands in for the editor host. Each call the presenter makes is either recorded or turned into a
// scripted answer, and the switches below make it throw, defer or step by hand.
class FakeFindHost final : public IFindHost {
public:
    // anyView can be true while active is null, meaning a view that is not a script document is in
    // front.
    bool HasActiveView() override { return anyView; }
    IFindDocument* ActiveScriptDocument() override { return active; }
    // Lists every document in the order it was opened, including those opened behind the editor in
    // front.
    std::vector<IFindDocument*> OpenScriptDocuments() override
    {
        std::vector<IFindDocument*> open;
        for (const auto& document : documents)
            open.push_back(document.get());
        return open;
    }
    // The path is recorded even when the file will not open. The document becomes active only when
    // open succeeds; otherwise the active one stays.
    IFindDocument* ActivateScriptDocument(const std::string& path) override
    {
        activated.push_back(path);
        MemoryDocument* document = open(path);
        return document ? active = document : nullptr;
    }
    // The throw happens before the path is recorded, so openedBehind lists only attempts that got
    // past it. The active document is never changed here.
    IFindDocument* OpenScriptDocumentBehind(const std::string& path, std::u16string& refusal) override
    {
        if (memoryShortOnOpen)
            throw std::bad_alloc();
        openedBehind.push_back(path);
        return open(path, &refusal);
    }
    // As the editor opens a file: one gone or with a line too long for it
    // is refused, saying why.
    MemoryDocument* open(const std::string& path, std::u16string* refusal = nullptr)
    {
        // Cleared first, so a document found already open leaves no stale reason behind.
        if (refusal)
            refusal->clear();
        // A path in wontOpen is refused with an empty reason.
        if (std::find(wontOpen.begin(), wontOpen.end(), path) != wontOpen.end())
            return nullptr;
        // The match is on the exact path, case included, so "A.t" and "a.t" are two documents.
        for (const auto& document : documents) {
            if (document->path == path)
                return document.get();
        }
        // The file opens from disk in a new editor.
        const std::string contents = supporttest::ReadBytes(path);
        // Used as a number where 0 means every line fits: for the 70 KiB first line in the last
        // test it is 1, the line the message names.
        const std::size_t longLine = FirstLineBeyondEditorLimit(contents);
        if (!std::filesystem::exists(path) || longLine) {
            // The reason is either the editor's long-line message or the path followed by " 不存在".
            // The tests compare skipped rows against these exact texts.
            if (refusal)
                *refusal = support::FromUtf8(longLine ? LineBeyondEditorLimitMessage(path, longLine) : path + " 不存在");
            return nullptr;
        }
        // A document opened from disk is appended but not made active, so the editor in front
        // stays in front.
        documents.push_back(std::make_unique<MemoryDocument>(path, contents));
        return documents.back().get();
    }
    std::u16string ProjectSourceFolder() override { return sourceFolder; }
    // When set, throws instead of listing. Otherwise each list is kept as a copy, one entry per
    // listing.
    void ListResults(const std::vector<FindResult>& results) override
    {
        if (memoryShortOnList)
            throw std::bad_alloc();
        listed.push_back(results);
    }
    void ReportSkippedFile(std::u16string_view row) override { skipped.push_back(supporttest::Utf8(row)); }
    void ReportStopped(std::u16string_view row) override { stopped.push_back(supporttest::Utf8(row)); }
    // Stepping by hand keeps only the latest step, and a later call replaces one still pending;
    // the test calls pendingStep itself. Otherwise the step goes to IFindHost's own RunInSteps.
    void RunInSteps(std::function<bool()> step) override
    {
        if (stepByHand)
            pendingStep = std::move(step);
        else
            IFindHost::RunInSteps(std::move(step));
    }
    void ShowReplaceProgress(const ReplaceProgress& shown) override { progress.push_back(shown); }
    // While inputPending is set, calls wait in afterInput until HandlePendingInput. Otherwise they
    // run at once.
    void AfterPendingInput(std::function<void()> then) override
    {
        if (inputPending)
            afterInput.push_back(std::move(then));
        else
            then();
    }
    // The user's input waiting before the deferred calls is handled.
    void HandlePendingInput()
    {
        // The queue is moved out before the calls run, so a call queued by one of them waits for
        // the next HandlePendingInput. The clear leaves the moved-from vector in a known empty
        // state.
        auto calls = std::move(afterInput);
        afterInput.clear();
        for (auto& call : calls)
            call();
    }
    // Records every label change; true means the button now reads as a stop.
    void ShowReplaceButton(bool stops) override { buttonShown.push_back(stops); }
    FindSettingsAccess Settings() override
    {
        // A missing key reads as an empty string, so a count larger than the stored entries yields
        // empty texts.
        return {[this](std::u16string_view key) {
                    const auto found = settings.find(std::u16string(key));
                    return found == settings.end() ? std::u16string() : found->second;
                },
                [this](std::u16string_view key, std::u16string_view value) {
                    settings[std::u16string(key)] = value;
                    ++writes;
                    return true;
                }};
    }

    // Puts a new script document in front without touching the disk; each call makes the newest
    // document the active one.
    MemoryDocument& Open(std::string path, std::string text)
    {
        documents.push_back(std::make_unique<MemoryDocument>(std::move(path), std::move(text)));
        active = documents.back().get();
        anyView = true;
        return *documents.back();
    }

    // Whether any view is in front, script or not.
    bool anyView = false;
    MemoryDocument* active = nullptr;
    // Owns every document; pointers handed to the presenter stay valid until tests erase them.
    std::vector<std::unique_ptr<MemoryDocument>> documents;
    std::vector<std::string> activated;
    std::vector<std::string> openedBehind;
    bool inputPending = false;
    // Calls held back by AfterPendingInput while input is pending.
    std::vector<std::function<void()>> afterInput;
    std::vector<bool> buttonShown;
    std::u16string sourceFolder;
    std::vector<std::vector<FindResult>> listed;
    std::vector<std::string> skipped;
    std::vector<std::string> stopped;
    bool memoryShortOnList = false;
    bool memoryShortOnOpen = false;
    bool stepByHand = false;
    // The step last handed to RunInSteps while stepping by hand; calling it runs one step and
    // tells whether more follow.
    std::function<bool()> pendingStep;
    std::vector<ReplaceProgress> progress;
    std::vector<std::string> wontOpen; // gone since the search, say
    std::map<std::u16string, std::u16string> settings;
    // Counts settings writes, so a test can see that nothing was remembered.
    int writes = 0;
};

// Each test gets a fresh host and a presenter bound to it; the presenter is declared after the
// host so it is built after it.
class FindReplaceTest : public testing::Test {
protected:
    // Writes files that each hold "hit" into the project's folder, opens
    // the first of them and sets the dialog to replace "hit" by "sum" over
    // the project; returns the folder's path with a slash at the end.
    std::string SetUpHitProject(const TemporaryFolder& folder, std::initializer_list<const char*> names)
    {
        // Every file gets "hit\n". The list must not be empty, since its first name is opened.
        const std::string base = folder.path().string() + "/";
        for (const char* name : names)
            WriteBytes(folder / name, "hit\n");
        host.sourceFolder = U16(folder.path());
        // The first file is also opened in an editor with the same text, so one hit is searched in
        // the editor and the rest on disk.
        host.Open(base + *names.begin(), "hit\n");
        dialog.scope = FindScope::Project;
        dialog.findText = u"hit";
        dialog.replaceText = u"sum";
        return base;
    }

    FakeFindHost host;
    FindReplacePresenter dialog{host};
};

// The hits of "ab" start at 0, 5, 8 and 11, and the fifth press wraps back to 0. Pressing with the
// same text five times writes the history only once, so the count stays 1.
TEST_F(FindReplaceTest, FindNextWalksTheDocumentInOrderAndWraps)
{
    MemoryDocument& document = host.Open("/p/a.t", "ab\nx ab\nab ab\n");
    dialog.findText = u"ab";
    std::vector<int64_t> starts;
    for (int i = 0; i < 5; ++i) {
        dialog.FindNext();
        starts.push_back(document.selection.first);
    }
    EXPECT_EQ(starts, (std::vector<int64_t>{0, 5, 8, 11, 0}));
    // The editor's lines are zero-based and handed on as they are.
    EXPECT_EQ(document.lines, (std::vector<int>{0, 1, 2, 2, 0}));
    EXPECT_EQ(host.settings[u"FoundNum"], u"1");
    EXPECT_EQ(host.settings[u"Found[0]"], u"ab");
}

// Three presses of "ab" leave the result index at 3. The new text "cd" then goes on from there:
// its matches start at 9, 12, 15, 18 and 21, and the one selected is at 18, the fourth.
TEST_F(FindReplaceTest, ANewTextGoesOnFromTheIndexOfTheLastSearch)
{
    MemoryDocument& document = host.Open("/p/a.t", "ab ab ab\ncd cd cd cd cd\n");
    dialog.findText = u"ab";
    for (int i = 0; i < 3; ++i)
        dialog.FindNext();
    dialog.findText = u"cd";
    dialog.FindNext();
    // The fourth of five matches.
    EXPECT_EQ(document.selection.first, 9 + 9);
    EXPECT_EQ(dialog.ResultIndex(), 4u);
}

// In "Abc abc abcd", without options all three match. With match case, "Abc" drops out. Adding
// whole word leaves only the one at 4, since 'd' follows the third.
TEST_F(FindReplaceTest, MatchCaseAndWholeWordAreHandedToTheEditor)
{
    MemoryDocument& document = host.Open("/p/a.t", "Abc abc abcd");
    dialog.findText = u"abc";
    dialog.FindAll();
    ASSERT_EQ(host.listed.size(), 1u);
    EXPECT_EQ(host.listed[0].size(), 3u);
    dialog.matchCase = true;
    dialog.FindAll();
    EXPECT_EQ(host.listed.back().size(), 2u);
    dialog.wholeWord = true;
    dialog.FindAll();
    ASSERT_EQ(host.listed.back().size(), 1u);
    EXPECT_EQ(host.listed.back()[0].start, 4);
    (void)document;
}

// fold alone would equate 'a' and 'A', so the miss on "变量a" shows that the presenter hands match
// case to the editor for this text even though the option is off.
TEST_F(FindReplaceTest, AChineseTextIsSearchedWithCaseWhateverTheOption)
{
    host.Open("/p/a.t", "变量A = 1\n");
    dialog.findText = u"变量a";
    dialog.FindAll();
    EXPECT_TRUE(host.listed.empty());
    dialog.findText = u"变量A";
    dialog.FindAll();
    ASSERT_EQ(host.listed.size(), 1u);
}

// Runs each of the four buttons, as member pointers of one signature, in each of the three scopes
// with no search text. The text must stay as it was, nothing may be listed and no setting may be
// written.
TEST_F(FindReplaceTest, EveryButtonDoesNothingWithAnEmptyText)
{
    MemoryDocument& document = host.Open("/p/a.t", "ab ab");
    dialog.replaceText = u"x";
    for (auto button : {&FindReplacePresenter::FindNext, &FindReplacePresenter::Replace,
                        &FindReplacePresenter::ReplaceAllMatches, &FindReplacePresenter::FindAll}) {
        for (const FindScope scope : {FindScope::CurrentDocument, FindScope::OpenDocuments, FindScope::Project}) {
            dialog.scope = scope;
            (dialog.*button)();
        }
    }
    EXPECT_EQ(document.text, "ab ab");
    EXPECT_TRUE(host.listed.empty());
    EXPECT_EQ(host.writes, 0);
}

TEST_F(FindReplaceTest, TheCurrentDocumentScopeNeedsAScriptViewInFront)
{
    MemoryDocument& document = host.Open("/p/a.t", "ab ab");
    // The scope is the default current document here, which needs a script document in front.
    host.active = nullptr; // a CSS, JavaScript or PHP view is in front
    dialog.findText = u"ab";
    dialog.replaceText = u"x";
    dialog.FindNext();
    dialog.Replace();
    dialog.ReplaceAllMatches();
    dialog.FindAll();
    EXPECT_EQ(document.text, "ab ab");
    EXPECT_TRUE(host.listed.empty());
    EXPECT_EQ(host.writes, 0);
    // The other scopes still search the open script documents.
    dialog.scope = FindScope::OpenDocuments;
    dialog.FindAll();
    EXPECT_EQ(host.listed.size(), 1u);
    // And without any view nothing happens at all.
    host.anyView = false;
    // With no view at all, even the open-documents scope lists nothing.
    dialog.FindAll();
    EXPECT_EQ(host.listed.size(), 1u);
}

TEST_F(FindReplaceTest, ReplaceReplacesTheSelectedHitAndSelectsTheNext)
{
    MemoryDocument& document = host.Open("/p/a.t", "ab ab ab");
    dialog.findText = u"ab";
    dialog.replaceText = u"xyz";
    dialog.Replace(); // selects the first
    EXPECT_EQ(document.selection, (std::pair<int64_t, int64_t>{0, 2}));
    // The first press only selected; this one replaces the selected hit and selects the next at
    // 4..6 in the new text.
    dialog.Replace(); // replaces it, selects the second
    EXPECT_EQ(document.text, "xyz ab ab");
    EXPECT_EQ(document.selection, (std::pair<int64_t, int64_t>{4, 6}));
    dialog.Replace();
    dialog.Replace();
    EXPECT_EQ(document.text, "xyz xyz xyz");
    // The fourth press replaced the last hit and then found none, which is the single not-found
    // message.
    EXPECT_EQ(document.notFoundMessages, 1);
    EXPECT_EQ(host.settings[u"Replace[0]"], u"xyz");
}

TEST_F(FindReplaceTest, ReplaceAllAcrossTwoOpenDocuments)
{
    MemoryDocument& first = host.Open("/p/a.t", "var a\nvar b\n");
    MemoryDocument& second = host.Open("/p/b.t", "x = var\n");
    dialog.scope = FindScope::OpenDocuments;
    dialog.findText = u"var";
    dialog.replaceText = u"变量";
    // Both open documents are changed in their editors; the UTF-8 replacement is longer in bytes
    // than "var", and each document's later hits still line up.
    dialog.ReplaceAllMatches();
    EXPECT_EQ(first.text, "变量 a\n变量 b\n");
    EXPECT_EQ(second.text, "x = 变量\n");
    EXPECT_EQ(host.settings[u"Found[0]"], u"var");
    EXPECT_EQ(host.settings[u"Replace[0]"], u"变量");
}

TEST_F(FindReplaceTest, ReplaceInOpenDocumentsStepsToAHitAndReplacesThere)
{
    host.Open("/p/a.t", "one\n");
    MemoryDocument& second = host.Open("/p/b.t", "x ab\n");
    dialog.scope = FindScope::OpenDocuments;
    dialog.findText = u"ab";
    dialog.replaceText = u"cd";
    // a.t holds no hit, so b.t is brought forward. The one press both shows the hit and replaces
    // it there.
    dialog.Replace();
    // The hit is shown (selected), and the replace step replaces it.
    EXPECT_EQ(second.text, "x cd\n");
    EXPECT_EQ(host.activated, (std::vector<std::string>{"/p/b.t"}));
}

TEST_F(FindReplaceTest, FindAllInTheProjectListsOpenDocumentsAndFilesOnDisk)
{
    TemporaryFolder folder;
    const std::string base = folder.path().string() + "/";
    // a.t's disk text differs from its editor text, and only the editor's text is searched.
    WriteBytes(folder / "a.t", "Var x\n");     // open: searched in the editor
    WriteBytes(folder / "b.t", "VAR y\nz\n");  // on disk
    WriteBytes(folder / "c.xml", "<var/>\n");
    WriteBytes(folder / "d.twin", "var\n");
    WriteBytes(folder / "e.txt", "var\n");     // not a project file
    host.sourceFolder = U16(folder.path());
    // The open editor's text is searched for a.t, not the file's "Var x".
    host.Open(base + "a.t", "var x // edited\n");
    dialog.scope = FindScope::Project;
    dialog.findText = u"var";
    dialog.FindAll();
    ASSERT_EQ(host.listed.size(), 1u);
    std::vector<std::pair<std::string, std::string>> rows;
    for (const FindResult& hit : host.listed[0])
        rows.emplace_back(hit.path.substr(base.size()), hit.lineText);
    // Rows from the editor keep the line's newline, while rows read from disk do not. "VAR y"
    // matches without match case, and e.txt, not a project file, is absent.
    EXPECT_EQ(rows, (std::vector<std::pair<std::string, std::string>>{{"a.t", "var x // edited\n"},
                                                                      {"b.t", "var y"},
                                                                      // the line around the hit
                                                                      {"c.xml", "<var/>"},
                                                                      {"d.twin", "var"}}));
    // Nothing found still lists (an empty list) and remembers the text.
    dialog.findText = u"nowhere";
    // In the project scope, a search that finds nothing still lists, as an empty list.
    dialog.FindAll();
    EXPECT_EQ(host.listed.size(), 2u);
    EXPECT_TRUE(host.listed[1].empty());
    EXPECT_EQ(host.settings[u"Found[0]"], u"nowhere");
}

TEST_F(FindReplaceTest, FindNextInTheProjectShowsOnlyScriptFilesButCountsTheOthers)
{
    TemporaryFolder folder;
    const std::string base = folder.path().string() + "/";
    WriteBytes(folder / "a.t", "key\n");
    WriteBytes(folder / "b.xml", "key\n");
    host.sourceFolder = U16(folder.path());
    // No script document is in front, so the first hit's file must be activated.
    host.anyView = true; // a view of another kind is in front
    dialog.scope = FindScope::Project;
    dialog.findText = u"key";
    dialog.FindNext();
    EXPECT_EQ(host.activated, (std::vector<std::string>{base + "a.t"}));
    // The second hit is in b.xml, which has no script editor: nothing is activated, yet the index
    // moves to 2.
    dialog.FindNext(); // the ".xml" hit: nothing shown, the index moves on
    EXPECT_EQ(host.activated.size(), 1u);
    EXPECT_EQ(dialog.ResultIndex(), 2u);
}

TEST_F(FindReplaceTest, ReplaceAllInTheProjectOpensEachScriptFileOnce)
{
    TemporaryFolder folder;
    const std::string base = folder.path().string() + "/";
    WriteBytes(folder / "a.t", "old old\n");
    WriteBytes(folder / "b.t", "\xEF\xBB\xBFold\n");
    WriteBytes(folder / "c.xml", "old\n");
    host.sourceFolder = U16(folder.path());
    host.Open(base + "a.t", "old old\n");
    dialog.scope = FindScope::Project;
    dialog.findText = u"old";
    dialog.replaceText = u"new";
    // b.t is opened from disk once, and c.xml is left alone on disk even though it holds "old".
    dialog.ReplaceAllMatches();
    ASSERT_EQ(host.documents.size(), 2u);
    EXPECT_EQ(host.documents[0]->text, "new new\n");
    EXPECT_EQ(host.documents[0]->replaceAllCalls, 1);
    EXPECT_EQ(host.documents[1]->path, base + "b.t");
    EXPECT_EQ(host.documents[1]->replaceAllCalls, 1);
    // Opened once each, not once for each hit, behind the editor in front,
    // which stays there.
    EXPECT_EQ(host.openedBehind, (std::vector<std::string>{base + "a.t", base + "b.t"}));
    EXPECT_TRUE(host.activated.empty());
    EXPECT_EQ(host.active, host.documents[0].get());
    EXPECT_EQ(supporttest::ReadBytes(folder / "c.xml"), "old\n");
}

// A project folder for a replace of every "hit" by "sum": its files on
// disk, the files open in an editor (with the editor's text), and what the
// replace must do: the files it brings forward in order (each replaced
// there once) and the files it names as skipped.
struct ProjectReplaceCase {
    // Shown by PrintTo in failure messages.
    const char* name;
    std::vector<std::pair<std::string, std::string>> onDisk;
    std::vector<std::string> links;      // "<name>" pointing at the first file on disk
    // Made as named pipes with mkfifo; the replace must name them as skipped rather than open
    // them.
    std::vector<std::string> pipes;
    std::vector<std::string> oversized;  // holding "hit", larger than the reader takes
    // Files already open in an editor, with the editor's own text, which may differ from the disk.
    std::vector<std::pair<std::string, std::string>> open;
    // Relative names in the order they must go through OpenScriptDocumentBehind.
    std::vector<std::string> replacedIn;
    // Relative names of the skipped rows, sorted.
    std::vector<std::string> skipped;
};

// googletest calls PrintTo to print a parameter, so a failure names the case instead of dumping
// its bytes.
void PrintTo(const ProjectReplaceCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProjectReplaceFiles : public testing::TestWithParam<ProjectReplaceCase> {};

TEST_P(ProjectReplaceFiles, EachFileWithAHitIsReplacedOnceByItsExactName)
{
    const ProjectReplaceCase& c = GetParam();
    TemporaryFolder folder;
    const std::string base = folder.path().string() + "/";
    for (const auto& [name, text] : c.onDisk)
        WriteBytes(folder / name, text);
    for (const std::string& name : c.links)
        std::filesystem::create_symlink(folder / c.onDisk.front().first, folder / name);
    for (const std::string& name : c.pipes)
        ASSERT_EQ(mkfifo((folder / name).c_str(), 0600), 0);
    for (const std::string& name : c.oversized) {
        WriteBytes(folder / name, "hit\n");
        // The file keeps its "hit" at the front and grows with zero bytes to one byte past
        // kLargestContentFile.
        std::filesystem::resize_file(folder / name, support::kLargestContentFile + 1);
    }
    FakeFindHost host;
    FindReplacePresenter dialog{host};
    host.sourceFolder = U16(folder.path());
    for (const auto& [name, text] : c.open)
        host.Open(base + name, text);
    dialog.scope = FindScope::Project;
    dialog.findText = u"hit";
    dialog.replaceText = u"sum";
    dialog.ReplaceAllMatches();

    std::vector<std::string> replacedIn;
    // Each file opened behind must be an editor now, replaced in exactly once and left without
    // "hit".
    for (const std::string& path : host.openedBehind) {
        replacedIn.push_back(path.substr(base.size()));
        const auto document = std::find_if(host.documents.begin(), host.documents.end(),
                                           [&](const auto& open) { return open->path == path; });
        ASSERT_NE(document, host.documents.end()) << path;
        EXPECT_EQ((*document)->replaceAllCalls, 1) << path;
        EXPECT_EQ((*document)->text.find("hit"), std::string::npos) << path << ": " << (*document)->text;
    }
    EXPECT_EQ(replacedIn, c.replacedIn);
    std::vector<std::string> skipped;
    for (const std::string& row : host.skipped)
        skipped.push_back(row.substr(base.size(), row.find("：") - base.size()));
    std::sort(skipped.begin(), skipped.end());
    EXPECT_EQ(skipped, c.skipped);
    // A replace changes editors only, never a file behind them.
    for (const auto& [name, text] : c.onDisk)
        EXPECT_EQ(supporttest::ReadBytes(folder / name), text) << name;
}

// The expected orders put an open file with a hit before the files read from disk: "c.t" comes
// before "B.T" in the second case, and "a.t" before "A.t" in the fourth.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectReplaceFiles,
    testing::Values(
        ProjectReplaceCase{"names differing only in letter case are two files",
                           {{"A.t", "hit\n"}, {"a.t", "x = hit\n"}, {"main.t", "\n"}},
                           {}, {}, {}, {{"main.t", "\n"}}, {"A.t", "a.t"}, {}},
        ProjectReplaceCase{"an upper-case extension is a script file too",
                           {{"B.T", "hit hit\n"}, {"c.t", "hit\n"}}, {}, {}, {}, {{"c.t", "hit\n"}}, {"c.t", "B.T"}, {}},
        ProjectReplaceCase{"a file with many hits is brought forward once",
                           {{"m.t", "hit\nhit hit\n\nhit\n"}, {"n.t", "none\n"}, {"o.t", "hit\n"}},
                           {}, {}, {}, {{"n.t", "none\n"}}, {"m.t", "o.t"}, {}},
        ProjectReplaceCase{"an open file is replaced in its editor, its namesake in another case from disk",
                           {{"a.t", "no match on disk\n"}, {"A.t", "hit\n"}},
                           {}, {}, {}, {{"a.t", "edited: hit\n"}}, {"a.t", "A.t"}, {}},
        ProjectReplaceCase{"other kinds of files are searched but not replaced",
                           {{"a.t", "hit\n"}, {"d.xml", "hit\n"}, {"e.twin", "hit\n"}, {"f.txt", "hit\n"}},
                           {}, {}, {}, {{"a.t", "hit\n"}}, {"a.t"}, {}},
        ProjectReplaceCase{"links, pipes and oversized files are named as skipped, never opened",
                           {{"a.t", "hit\n"}}, {"link.t"}, {"pipe.t"}, {"big.t"}, {{"a.t", "hit\n"}}, {"a.t"},
                           {"big.t", "link.t", "pipe.t"}}),
    [](const testing::TestParamInfo<ProjectReplaceCase>& info) { return "Case" + std::to_string(info.index); });

} // namespace

// Prints done/total, then " stopped" when stopped, then the replaced count, for example "2/4
// stopped, replaced in 2", so a failed comparison of progress vectors reads plainly.
void PrintTo(const ReplaceProgress& p, std::ostream* os)
{
    *os << p.done << "/" << p.total << (p.stopped ? " stopped" : "") << ", replaced in " << p.replaced;
}

namespace {

TEST_F(FindReplaceTest, AProjectReplaceGoesAFileAStepAndStopsWhenPressedAgain)
{
    TemporaryFolder folder;
    const std::string base = SetUpHitProject(folder, {"a.t", "b.t", "c.t", "d.t"});
    host.stepByHand = true;
    // Only the first progress row, 0 of 4, is shown before any file is opened.
    dialog.PressReplaceAll();
    // Nothing is opened before the first step: the window answers first.
    EXPECT_TRUE(dialog.ReplaceRunning());
    EXPECT_TRUE(host.openedBehind.empty());
    EXPECT_EQ(host.progress, (std::vector<ReplaceProgress>{{0, 4, false, 0}}));
    ASSERT_TRUE(host.pendingStep);
    // Each step opens one file and replaces in it. A true return means more files remain.
    EXPECT_TRUE(host.pendingStep());
    EXPECT_TRUE(host.pendingStep());
    EXPECT_EQ(host.openedBehind, (std::vector<std::string>{base + "a.t", base + "b.t"}));
    // Pressed again while it goes: it stops, and says how far it came.
    dialog.PressReplaceAll();
    EXPECT_FALSE(dialog.ReplaceRunning());
    // After the stop, the step still pending does nothing and returns false.
    EXPECT_FALSE(host.pendingStep());
    EXPECT_EQ(host.openedBehind.size(), 2u);
    // The rows read {done, total, stopped, replaced}: two steps of one file each, then the stop at
    // 2 of 4.
    EXPECT_EQ(host.progress,
              (std::vector<ReplaceProgress>{{0, 4, false, 0}, {1, 4, false, 1}, {2, 4, false, 2}, {2, 4, true, 2}}));
    // A new press starts anew and runs to the end.
    host.stepByHand = false;
    dialog.PressReplaceAll();
    EXPECT_FALSE(dialog.ReplaceRunning());
    EXPECT_EQ(host.openedBehind, (std::vector<std::string>{base + "a.t", base + "b.t", base + "c.t", base + "d.t"}));
    // a.t and b.t now hold "sum", so the new press finds only c.t and d.t: 2 of 2.
    EXPECT_EQ(host.progress.back(), (ReplaceProgress{2, 2, false, 2}));
}

TEST_F(FindReplaceTest, AFileThatWillNotOpenIsNotCountedAsReplaced)
{
    TemporaryFolder folder;
    const std::string base = SetUpHitProject(folder, {"a.t", "b.t", "c.t"});
    host.wontOpen = {base + "b.t"};
    dialog.ReplaceAllMatches();
    // b.t's attempt is still recorded, and it counts as done but not as replaced: 3 done, 2
    // replaced.
    EXPECT_EQ(host.openedBehind, (std::vector<std::string>{base + "a.t", base + "b.t", base + "c.t"}));
    EXPECT_EQ(host.progress.back(), (ReplaceProgress{3, 3, false, 2}));
}

TEST_F(FindReplaceTest, AProjectReplaceStopsWhenAnotherProjectIsOpened)
{
    TemporaryFolder folder;
    TemporaryFolder next;
    const std::string base = SetUpHitProject(folder, {"a.t", "b.t", "c.t"});
    host.stepByHand = true;
    dialog.ReplaceAllMatches();
    ASSERT_TRUE(host.pendingStep);
    EXPECT_TRUE(host.pendingStep());
    // Switching the project folder between steps makes the next step stop the replace.
    host.sourceFolder = U16(next.path());
    EXPECT_FALSE(host.pendingStep());
    EXPECT_FALSE(dialog.ReplaceRunning());
    EXPECT_EQ(host.openedBehind, (std::vector<std::string>{base + "a.t"}));
    EXPECT_EQ(host.progress.back(), (ReplaceProgress{1, 3, true, 1}));
}

TEST_F(FindReplaceTest, AFileWhoseMatchesWentMeanwhileIsNotCountedAsReplaced)
{
    TemporaryFolder folder;
    const std::string base = SetUpHitProject(folder, {"a.t", "b.t"});
    host.stepByHand = true;
    dialog.PressReplaceAll();
    // The user takes the match out of the open file before its step.
    host.documents[0]->text = "gone\n";
    while (host.pendingStep()) {
    }
    EXPECT_EQ(host.documents[0]->text, "gone\n");
    // Both files are stepped through, but only b.t changed, so the replaced count is 1.
    EXPECT_EQ(host.progress.back(), (ReplaceProgress{2, 2, false, 1}));
}

// A project's files, some of them open, and a replace of "hit" by "hit2"
// with the options: what "查找全部" lists with the same options is what
// "全部替换" replaces, whichever files are open, and the count is the
// number of files that changed.
struct ListedIsReplacedCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> onDisk;
    bool matchCase = false;
    bool wholeWord = false;
    // Only ".t" files appear, since other kinds are never replaced.
    std::map<std::string, std::string> afterwards; // every ".t" file's text after the replace
};

void PrintTo(const ListedIsReplacedCase& c, std::ostream* os)
{
    *os << c.name;
}

// Which of a case's files are open in an editor before the search.
enum class OpenFiles { None, All, FirstOnly };

class ListedIsReplaced : public testing::TestWithParam<std::tuple<ListedIsReplacedCase, OpenFiles>> {};

// Combine varies the open-files value fastest, so index / 3 is the case and the enum picks the
// suffix: index 7 gives "Case2AllOpen".
std::string ListedIsReplacedName(const testing::TestParamInfo<ListedIsReplaced::ParamType>& info)
{
    // Indexed by the enum's value in its declared order.
    static const char* const open[] = {"NoneOpen", "AllOpen", "FirstOpen"};
    return "Case" + std::to_string(info.index / 3) + open[static_cast<int>(std::get<1>(info.param))];
}

TEST_P(ListedIsReplaced, EveryListedMatchIsReplacedAndOnlyChangedFilesAreCounted)
{
    const auto& [c, openFiles] = GetParam();
    TemporaryFolder folder;
    const std::string base = folder.path().string() + "/";
    FakeFindHost host;
    FindReplacePresenter dialog{host};
    host.sourceFolder = U16(folder.path());
    host.anyView = true;
    for (const auto& [name, text] : c.onDisk) {
        WriteBytes(folder / name, text);
        // The addresses are compared, so only the first entry is opened, whatever its name.
        if (openFiles == OpenFiles::All || (openFiles == OpenFiles::FirstOnly && &name == &c.onDisk.front().first))
            host.Open(base + name, text);
    }
    dialog.scope = FindScope::Project;
    dialog.findText = u"hit";
    dialog.replaceText = u"hit2";
    dialog.matchCase = c.matchCase;
    dialog.wholeWord = c.wholeWord;
    dialog.FindAll();
    ASSERT_EQ(host.listed.size(), 1u);
    std::set<std::string> listedScripts;
    for (const FindResult& hit : host.listed[0]) {
        // Only script files are kept, since other kinds are listed but never replaced.
        if (IsScriptPath(hit.path))
            listedScripts.insert(hit.path.substr(base.size()));
    }

    dialog.PressReplaceAll();
    ASSERT_FALSE(dialog.ReplaceRunning());
    std::map<std::string, std::string> afterwards;
    std::set<std::string> changed;
    for (const auto& [name, text] : c.onDisk) {
        if (!IsScriptPath(name))
            continue;
        const std::string path = base + name;
        const auto document = std::find_if(host.documents.begin(), host.documents.end(),
                                           [&path](const auto& open) { return open->path == path; });
        // A file never brought into an editor keeps its disk text, because a replace changes
        // editors only.
        afterwards[name] = document == host.documents.end() ? text : (*document)->text;
        if (afterwards[name] != text)
            changed.insert(name);
    }
    EXPECT_EQ(afterwards, c.afterwards);
    // The files changed must be exactly the script files listed by "查找全部" with the same options.
    EXPECT_EQ(changed, listedScripts);
    // Only files with a listed match are opened.
    for (const std::string& path : host.openedBehind)
        EXPECT_TRUE(listedScripts.count(path.substr(base.size()))) << path;
    ASSERT_FALSE(host.progress.empty());
    // The progress counts files that changed, not files visited.
    EXPECT_EQ(host.progress.back().replaced, changed.size());
}

// Five cases, each run with no files open, all open and the first open: fifteen tests.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListedIsReplaced,
    testing::Combine(
        testing::Values(
            ListedIsReplacedCase{"without match case, capitals are matches",
                                 {{"low.t", "hit\n"}, {"UP.t", "HIT\n"}, {"none.t", "miss\n"}},
                                 false, false,
                                 {{"low.t", "hit2\n"}, {"UP.t", "hit2\n"}, {"none.t", "miss\n"}}},
            ListedIsReplacedCase{"with match case, capitals stay",
                                 {{"low.t", "hit\n"}, {"UP.t", "HIT\n"}},
                                 true, false,
                                 {{"low.t", "hit2\n"}, {"UP.t", "HIT\n"}}},
            ListedIsReplacedCase{"with whole word, a longer word holds no match",
                                 {{"word.t", "(hit)\n"}, {"part.t", "hitx\n"}},
                                 false, true,
                                 {{"word.t", "(hit2)\n"}, {"part.t", "hitx\n"}}},
            ListedIsReplacedCase{"whole word and match case together",
                                 {{"a.t", "Hit hit hits\n"}, {"b.t", "HIT_x\n"}},
                                 true, true,
                                 {{"a.t", "Hit hit2 hits\n"}, {"b.t", "HIT_x\n"}}},
            ListedIsReplacedCase{"other kinds are listed, never replaced",
                                 {{"a.t", "hit\n"}, {"b.xml", "hit\n"}},
                                 false, false,
                                 {{"a.t", "hit2\n"}}}),
        testing::Values(OpenFiles::None, OpenFiles::All, OpenFiles::FirstOnly)),
    ListedIsReplacedName);

// The replace-all button pressed along a replace over a project of two
// files: P a press, S the next file's step, I the input given so far
// handled. A press does what the button read when it was pressed.
struct ButtonPressCase {
    const char* name;
    const char* actions;
    std::string aAfter, bAfter; // the files' texts, "hit" replaced by "hit2"
    // Whether the button reads as a stop after the last action; the last label shown must agree.
    bool buttonStopsAtTheEnd;
};

void PrintTo(const ButtonPressCase& c, std::ostream* os)
{
    *os << c.name << " (" << c.actions << ")";
}

class ReplaceButtonPress : public testing::TestWithParam<ButtonPressCase> {};

TEST_P(ReplaceButtonPress, APressDoesWhatTheButtonReadWhenItWasPressed)
{
    const ButtonPressCase& c = GetParam();
    TemporaryFolder folder;
    const std::string base = folder.path().string() + "/";
    FakeFindHost host;
    FindReplacePresenter dialog{host};
    WriteBytes(folder / "a.t", "hit\n");
    WriteBytes(folder / "b.t", "hit\n");
    host.sourceFolder = U16(folder.path());
    host.Open(base + "a.t", "hit\n");
    dialog.scope = FindScope::Project;
    dialog.findText = u"hit";
    dialog.replaceText = u"hit2";
    host.stepByHand = true;
    // With input pending, the presenter's deferred calls wait until an 'I' action.
    host.inputPending = true;
    for (const char action : std::string(c.actions)) {
        switch (action) {
        case 'P': dialog.PressReplaceAll(); break;
        // An S with no step pending does nothing.
        case 'S': if (host.pendingStep) host.pendingStep(); break;
        case 'I': host.HandlePendingInput(); break;
        }
    }
    // An editor's text wins over the disk, because the replace writes only into editors.
    const auto textOf = [&](const std::string& name) {
        for (const auto& document : host.documents) {
            if (document->path == base + name)
                return document->text;
        }
        return supporttest::ReadBytes(folder / name);
    };
    EXPECT_EQ(textOf("a.t"), c.aAfter);
    EXPECT_EQ(textOf("b.t"), c.bAfter);
    EXPECT_EQ(dialog.ReplaceButtonStops(), c.buttonStopsAtTheEnd);
    ASSERT_FALSE(host.buttonShown.empty());
    EXPECT_EQ(host.buttonShown.back(), c.buttonStopsAtTheEnd);
}

// Without whole word "hit2" still contains "hit", so a second full replace gives "hit22". In
// "PSPIPSSI" the first run stops after a.t, and the second turns a.t into "hit22" and b.t into
// "hit2".
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceButtonPress,
    testing::Values(
        ButtonPressCase{"停止 stops after the file at hand", "PSP", "hit2\n", "hit\n", true},
        ButtonPressCase{"停止 pressed as the replace ends does nothing", "PSSP", "hit2\n", "hit2\n", true},
        ButtonPressCase{"停止 pressed as the replace ends starts nothing later", "PSSPISS", "hit2\n", "hit2\n", false},
        ButtonPressCase{"停止 pressed twice stops once", "PSPPISS", "hit2\n", "hit\n", false},
        ButtonPressCase{"全部替换 again once the button reads it", "PSSIPSSI", "hit22\n", "hit22\n", false},
        ButtonPressCase{"a stopped replace can be started again", "PSPIPSSI", "hit22\n", "hit2\n", false}),
    [](const testing::TestParamInfo<ButtonPressCase>& info) { return "Case" + std::to_string(info.index); });

TEST_F(FindReplaceTest, ALineTooLongStopsTheCurrentDocumentsFind)
{
    // The second hit's line is 1104 bytes, past the 1024-byte limit in FindText. So the whole
    // search is dropped: nothing is listed and no history is written, although the first hit was
    // found.
    host.Open("/p/a.t", "ab\n" + std::string(1100, 'x') + " ab\n");
    dialog.findText = u"ab";
    dialog.FindAll();
    EXPECT_TRUE(host.listed.empty());
    EXPECT_EQ(host.writes, 0);
}

TEST_F(FindReplaceTest, HistoryLoadsFromTheSettingsAndSwapsARepeatedText)
{
    host.settings = {{u"FoundNum", u"3"}, {u"Found[0]", u"one"}, {u"Found[1]", u""}, {u"Found[2]", u"three"},
                     {u"ReplaceNum", u"1"}, {u"Replace[0]", u"r"}};
    // The empty second entry is read as an entry, so three texts load.
    dialog.LoadHistory();
    EXPECT_EQ(dialog.History().Found(), (std::vector<std::u16string>{u"one", u"", u"three"}));
    EXPECT_EQ(dialog.History().Replaced(), (std::vector<std::u16string>{u"r"}));

    host.Open("/p/a.t", "three");
    dialog.findText = u"three";
    dialog.replaceText = u"";
    // A press records both texts. "three", already third, swaps places with the first rather than
    // moving everything down, and the empty replacement is added at the front.
    dialog.FindNext();
    // The third entry swaps with the first; an empty replacement enters.
    EXPECT_EQ(dialog.History().Found(), (std::vector<std::u16string>{u"three", u"", u"one"}));
    EXPECT_EQ(dialog.History().Replaced(), (std::vector<std::u16string>{u"", u"r"}));
    EXPECT_EQ(host.settings[u"Found[2]"], u"one");
    EXPECT_EQ(host.settings[u"ReplaceNum"], u"2");
    EXPECT_EQ(host.settings[u"Replace[0]"], u"");
}

TEST_F(FindReplaceTest, OnlyTheFirstFiveTextsAreWritten)
{
    host.Open("/p/a.t", "a b c d e f g");
    // Seven different texts pressed one after another; the newest comes first in the history.
    for (const char16_t* text : {u"a", u"b", u"c", u"d", u"e", u"f", u"g"}) {
        dialog.findText = text;
        dialog.FindNext();
    }
    EXPECT_EQ(dialog.History().Found().size(), 7u);
    // The history in memory keeps all seven, but only the five newest are written, "g" down to
    // "c".
    EXPECT_EQ(host.settings[u"FoundNum"], u"5");
    EXPECT_EQ(host.settings[u"Found[0]"], u"g");
    EXPECT_EQ(host.settings[u"Found[4]"], u"c");
    EXPECT_EQ(host.settings.count(u"Found[5]"), 0u);
    // Showing the dialog again reads the five back.
    dialog.OnShow(nullptr);
    EXPECT_EQ(dialog.History().Found().size(), 5u);
}

TEST_F(FindReplaceTest, ADamagedCountReadsAsNoneOrIsCapped)
{
    // "lots" is not a number, so no found texts load. The huge replace count is capped at
    // kMaxFindHistoryRead, and its missing keys read as empty texts.
    host.settings = {{u"FoundNum", u"lots"}, {u"ReplaceNum", u"99999999999999999999"}};
    dialog.LoadHistory();
    EXPECT_TRUE(dialog.History().Found().empty());
    EXPECT_EQ(dialog.History().Replaced().size(), kMaxFindHistoryRead);
    // A negative count reads as none too.
    host.settings = {{u"FoundNum", u"-2"}};
    dialog.LoadHistory();
    EXPECT_TRUE(dialog.History().Found().empty());
}

TEST_F(FindReplaceTest, ShowingTakesTheSelectionAsTheSearchText)
{
    dialog.findText = u"old";
    const std::string selection = "变量";
    // The selection, even an empty one, replaces the search text.
    dialog.OnShow(&selection);
    EXPECT_EQ(dialog.findText, u"变量");
    const std::string empty;
    dialog.OnShow(&empty);
    EXPECT_EQ(dialog.findText, u"");
    dialog.findText = u"kept";
    // A selection of 1023 bytes is not taken, and the text already there stays.
    const std::string tooLong(1023, 'x');
    dialog.OnShow(&tooLong);
    EXPECT_EQ(dialog.findText, u"kept");
    dialog.OnShow(nullptr); // no script view in front
    EXPECT_EQ(dialog.findText, u"kept");
}

// 4 MB of short lines, a chunk of the search of the files on disk.
std::string FourMegabytesOfLines()
{
    std::string line(1023, 'x');
    line += '\n';
    std::string text;
    // The loop stops as soon as the size reaches 4 MiB, which is exactly reached because 1024
    // divides it.
    text.reserve(std::size_t{4} << 20);
    while (text.size() < (std::size_t{4} << 20))
        text += line;
    return text;
}

// A downloaded project's file of one 15 MB line holding "hit" every 16 KB
// (960 hits): each hit keeps a piece of the line around it, never the rest
// of the line, so "查找全部" and "全部替换" over the project search it in a
// child process whose address space may grow by 256 MB only (the rest of
// the line per hit took about 7 GB). The replace says in a row that the
// editor refuses the file, and goes on.
enum class LongLineRoute { FindAll, ReplaceAll };

// Names the route by its button's label in failure messages.
void PrintTo(LongLineRoute route, std::ostream* os)
{
    *os << (route == LongLineRoute::FindAll ? "查找全部" : "全部替换");
}

class LongLineUnderMemoryLimit : public testing::TestWithParam<LongLineRoute> {};

TEST_P(LongLineUnderMemoryLimit, IsSearchedWithinTheLimitAndKeepsABoundedPiecePerHit)
{
    // The hits go at every 16 KiB from 16384 on, each overwriting three 'x' bytes. `placed` counts
    // them for the result check.
    constexpr std::size_t kLineBytes = std::size_t{15} << 20;
    constexpr std::size_t kEvery = std::size_t{16} << 10;
    TemporaryFolder folder;
    const std::string base = folder.path().string() + "/";
    std::string line(kLineBytes, 'x');
    std::size_t placed = 0;
    for (std::size_t at = kEvery; at + 3 <= line.size(); at += kEvery, ++placed)
        line.replace(at, 3, "hit");
    WriteBytes(folder / "long.t", line + "\n");
    WriteBytes(folder / "main.t", "// main\n");
    // The line is emptied, since it is no longer needed once written.
    line = {};
    // Runs inside EXPECT_EXIT's child process, so the address-space limit and the exit affect only
    // that child.
    const auto run = [&] {
        FakeFindHost host;
        FindReplacePresenter dialog{host};
        host.sourceFolder = U16(folder.path());
        host.Open(base + "main.t", "// main\n");
        dialog.scope = FindScope::Project;
        dialog.findText = u"hit";
        dialog.replaceText = u"sum";
        // The limit is the child's current virtual size plus 256 MiB, set both soft and hard so it
        // cannot be raised.
        const rlim_t memory = supporttest::VirtualMemoryBytes() + (rlim_t{256} << 20);
        const rlimit memoryLimit{memory, memory};
        ::setrlimit(RLIMIT_AS, &memoryLimit);
        if (GetParam() == LongLineRoute::FindAll)
            dialog.FindAll();
        else
            dialog.PressReplaceAll();
        std::string failure;
        // Every hit must be a result, however long its line.
        if (dialog.Results().size() != placed)
            failure += "hits: " + std::to_string(dialog.Results().size()) + "; ";
        for (const FindResult& hit : dialog.Results()) {
            // A hit's text may hold the piece plus a cut mark on each side, and no more.
            if (hit.lineText.size() > kLinePieceBytes + 2 * kLinePieceCutMark.size()) {
                failure += "a hit keeps " + std::to_string(hit.lineText.size()) + " bytes; ";
                break;
            }
        }
        if (!host.stopped.empty())
            failure += host.stopped.front() + "; ";
        if (GetParam() == LongLineRoute::ReplaceAll &&
            host.skipped != std::vector<std::string>{LineBeyondEditorLimitMessage(base + "long.t", 1)})
            failure += "skipped rows: " + std::to_string(host.skipped.size()) + "; ";
        // The failure text goes to stderr. _Exit then ends the child without destructors, with
        // code 0 only when every check passed.
        std::fputs(failure.c_str(), stderr);
        std::_Exit(failure.empty() ? 0 : 1);
    };
    // The empty pattern matches any stderr, so only the exit code decides.
    EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Routes, LongLineUnderMemoryLimit, testing::Values(LongLineRoute::FindAll, LongLineRoute::ReplaceAll),
                         [](const testing::TestParamInfo<LongLineRoute>& info) {
                             // Test names must be plain identifiers, so the labels are not used
                             // here.
                             return info.param == LongLineRoute::FindAll ? "FindAll" : "ReplaceAll";
                         });

// Memory that cannot be had anywhere in a search or replace over the
// project, from any button, files open or not: the press (or the step)
// ends what it started with a row, frees the results and leaves nothing
// running; the next press works.
enum class Button { FindNext, Replace, ReplaceAll, FindAll };

struct MemoryShortCase {
    // Shown by PrintTo as the case's name.
    const char* name;
    // The button pressed, both times.
    Button button;
    bool inOpenDocument; // the open editor's search; else where the host takes over
    bool onDiskInSteps;  // the files on disk are more than a chunk
};

void PrintTo(const MemoryShortCase& c, std::ostream* os)
{
    *os << c.name;
}

class MemoryShort : public testing::TestWithParam<MemoryShortCase> {};

TEST_P(MemoryShort, EndsWhatThePressStartedWithARow)
{
    const MemoryShortCase& c = GetParam();
    TemporaryFolder folder;
    const std::string base = folder.path().string() + "/";
    FakeFindHost host;
    FindReplacePresenter dialog{host};
    host.sourceFolder = U16(folder.path());
    // Files of 4 MB, more than a chunk together: searched in steps.
    const std::string filler = c.onDiskInSteps ? FourMegabytesOfLines() : std::string();
    WriteBytes(folder / "a.t", "hit\n");
    WriteBytes(folder / "b.t", filler + "hit\n");
    WriteBytes(folder / "c.t", filler + "hit\n");
    MemoryDocument& open = host.Open(base + "a.t", "hit\n");
    dialog.scope = FindScope::Project;
    dialog.findText = u"hit";
    dialog.replaceText = u"sum";
    // Exactly one of the three throws is armed, chosen by where the case runs short: the open
    // editor's search, the listing, or opening a file behind.
    open.memoryShortOnFind = c.inOpenDocument;
    host.memoryShortOnList = !c.inOpenDocument && c.button == Button::FindAll;
    host.memoryShortOnOpen = !c.inOpenDocument && c.button == Button::ReplaceAll;
    host.stepByHand = true;
    // Presses once and then drives the steps by hand.
    const auto press = [&] {
        switch (c.button) {
        case Button::FindNext: dialog.FindNext(); break;
        case Button::Replace: dialog.Replace(); break;
        case Button::ReplaceAll: dialog.PressReplaceAll(); break;
        case Button::FindAll: dialog.FindAll(); break;
        }
        int steps = 0;
        // At most ten steps, stopping when none is pending or one returns false, so a step that
        // keeps going cannot hang the test.
        while (host.pendingStep && steps++ < 10 && host.pendingStep()) {
        }
    };
    press();
    // Exactly one stopped row, however many steps ran.
    EXPECT_EQ(host.stopped, std::vector<std::string>{">错误:查找/替换已停止：内存不足"});
    EXPECT_TRUE(dialog.Results().empty());
    EXPECT_FALSE(dialog.ReplaceRunning());
    EXPECT_FALSE(dialog.SearchRunning());
    // The deferred label change has to run before the button reads 全部替换 again.
    host.HandlePendingInput();
    EXPECT_FALSE(dialog.ReplaceButtonStops());

    // Memory to be had again: the same press does its work.
    open.memoryShortOnFind = host.memoryShortOnList = host.memoryShortOnOpen = false;
    host.stopped.clear();
    // The step left over from the failed press is dropped, so only the new press's steps run.
    host.pendingStep = nullptr;
    press();
    EXPECT_TRUE(host.stopped.empty());
    // a.t in its editor, plus b.t and c.t, give three results.
    EXPECT_EQ(dialog.Results().size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MemoryShort,
    testing::Values(MemoryShortCase{"查找下一个, in the open file", Button::FindNext, true, false},
                    MemoryShortCase{"替换, in the open file", Button::Replace, true, false},
                    MemoryShortCase{"全部替换, in the open file", Button::ReplaceAll, true, false},
                    MemoryShortCase{"查找全部, in the open file", Button::FindAll, true, false},
                    MemoryShortCase{"查找全部, listing", Button::FindAll, false, false},
                    MemoryShortCase{"查找全部, listing after steps", Button::FindAll, false, true},
                    MemoryShortCase{"全部替换, opening a file to replace in", Button::ReplaceAll, false, false},
                    MemoryShortCase{"全部替换, opening after a search in steps", Button::ReplaceAll, false, true}),
    [](const testing::TestParamInfo<MemoryShortCase>& info) { return "Case" + std::to_string(info.index); });

// The files on disk are searched a chunk at a time: what does not fit in
// the first chunk is searched in the host's steps, so the window answers
// meanwhile, and the button's work comes after the last. Another press, or
// another project, drops the search.
TEST_F(FindReplaceTest, AProjectSearchOfMoreThanAChunkGoesInSteps)
{
    TemporaryFolder folder;
    const std::string base = SetUpHitProject(folder, {"a.t"});
    const std::string big = FourMegabytesOfLines();
    for (const char* name : {"b.t", "c.t", "d.t"})
        WriteBytes(folder / name, big + "hit\n");
    host.stepByHand = true;
    // a.t is searched in its editor and b.t in the first chunk; c.t and d.t wait for steps, and
    // nothing is listed yet.
    dialog.FindAll();
    // a.t in its editor, b.t in the first chunk; c.t and d.t in steps.
    EXPECT_TRUE(dialog.SearchRunning());
    EXPECT_TRUE(host.listed.empty());
    EXPECT_EQ(dialog.Results().size(), 2u);
    ASSERT_TRUE(host.pendingStep);
    // Each step searches one more 4 MiB file. The step that finishes d.t lists all four results
    // and returns false.
    EXPECT_TRUE(host.pendingStep());
    EXPECT_EQ(dialog.Results().size(), 3u);
    EXPECT_FALSE(host.pendingStep());
    EXPECT_FALSE(dialog.SearchRunning());
    ASSERT_EQ(host.listed.size(), 1u);
    EXPECT_EQ(host.listed[0].size(), 4u);
    EXPECT_EQ(host.listed[0].back().path, base + "d.t");
    EXPECT_EQ(host.listed[0].back().line, 4096);

    // 全部替换: "停止" while its search goes, then a file a step.
    dialog.PressReplaceAll();
    EXPECT_TRUE(dialog.ReplaceRunning());
    EXPECT_TRUE(dialog.ReplaceButtonStops());
    EXPECT_TRUE(host.openedBehind.empty());
    while (host.pendingStep()) {
    }
    EXPECT_EQ(host.openedBehind, (std::vector<std::string>{base + "a.t", base + "b.t", base + "c.t", base + "d.t"}));
    // All four files are opened and replaced in, one per step, after the search.
    EXPECT_EQ(host.progress.back(), (ReplaceProgress{4, 4, false, 4}));

    // 停止 during the search: nothing is replaced.
    for (const char* name : {"b.t", "c.t", "d.t"})
        WriteBytes(folder / name, big + "hit\n");
    dialog.findText = u"hit";
    dialog.replaceText = u"sum";
    // Only a.t's editor is kept, now holding "sum", so only the rewritten disk files hold "hit".
    host.documents.erase(host.documents.begin() + 1, host.documents.end());
    host.openedBehind.clear();
    // Runs the label change left over from the last replace.
    host.HandlePendingInput();
    dialog.PressReplaceAll();
    EXPECT_TRUE(dialog.ReplaceButtonStops());
    // The second press comes during the search, so the replace stops before opening anything.
    dialog.PressReplaceAll();
    EXPECT_FALSE(dialog.ReplaceRunning());
    EXPECT_FALSE(host.pendingStep());
    EXPECT_TRUE(host.openedBehind.empty());
    EXPECT_TRUE(host.progress.back().stopped);
    host.HandlePendingInput();
    EXPECT_FALSE(dialog.ReplaceButtonStops());

    // Another press in the middle: the first search is dropped.
    dialog.findText = u"hit";
    // This search of "hit" goes in steps, and the press that follows drops it.
    dialog.FindAll();
    EXPECT_TRUE(dialog.SearchRunning());
    dialog.findText = u"sum";
    dialog.FindAll();
    while (host.pendingStep()) {
    }
    // Only a.t's editor holds "sum", so the list from the second press has one row.
    EXPECT_EQ(host.listed.back().size(), 1u); // a.t, in its editor

    // Another project: its files are not searched into the list.
    const std::size_t lists = host.listed.size();
    dialog.findText = u"hit";
    dialog.FindAll();
    TemporaryFolder next;
    // Changing the folder mid-search makes the next step end the search without listing.
    host.sourceFolder = U16(next.path());
    EXPECT_FALSE(host.pendingStep());
    EXPECT_FALSE(dialog.SearchRunning());
    EXPECT_EQ(host.listed.size(), lists);
}

// A file the editor will not open when the replace reaches it (a line too
// long for it, gone since the search) is one row naming it and why, and
// the replace goes on to the next.
TEST_F(FindReplaceTest, AFileThatWillNotOpenIsARowAndTheReplaceGoesOn)
{
    TemporaryFolder folder;
    const std::string base = SetUpHitProject(folder, {"a.t", "b.t", "c.t", "d.t"});
    // b.t gains a first line of 70 KiB after the set-up, which the disk search still reads but the
    // editor refuses to open.
    WriteBytes(folder / "b.t", std::string(std::size_t{70} << 10, 'x') + " hit\n");
    host.stepByHand = true;
    dialog.PressReplaceAll();
    // c.t is removed after the press but before its step, so it is gone when the replace reaches
    // it.
    std::filesystem::remove(folder / "c.t");
    while (host.pendingStep()) {
    }
    EXPECT_EQ(host.skipped, (std::vector<std::string>{LineBeyondEditorLimitMessage(base + "b.t", 1),
                                                       base + "c.t 不存在"}));
    // All four are done, but only a.t and d.t were replaced in.
    EXPECT_EQ(host.progress.back(), (ReplaceProgress{4, 4, false, 2}));
}

} // namespace
