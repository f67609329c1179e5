/*
 * Carries out the dialog's buttons against the host and its documents. Each public button call
 * runs its private worker through guarded, which on an exception drops the results and any running
 * search or replace and reports a row. A worker starts with begin and gathers hits into m_results
 * from the open documents. For the project scope it also searches files on disk in a DiskSearch
 * that step advances chunk by chunk, and finishSearch then does what the pressing button asked. A
 * project-wide replace becomes a ProjectReplace that step advances one file at a time, and
 * m_replaceRun ties each deferred button restore to its own run.
 */
#include "editors/find/FindReplacePresenter.h"

#include "editors/find/ProjectSearch.h"
#include "support/text/JobGuard.h"
#include "support/text/TextConversion.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace {

// A selection taken as the search text must fit the 1024-byte buffer the
// editor's selection is read into, with its terminating zero.
constexpr std::size_t kMaxSelectionBytes = 1023;

// A search of the project's files on disk reads files until it has read
// this much, then lets the window answer: a chunk is one file or more.
constexpr std::size_t kSearchChunkBytes = std::size_t{4} << 20;

// By-value wrappers over the out-parameter conversions, so a converted text can be used inline.
std::u16string wide(const std::string& utf8)
{
    std::u16string out;
    Utf8ToWide(out, utf8);
    return out;
}

std::string narrow(const std::u16string& text)
{
    std::string out;
    WideToUtf8(text, out);
    return out;
}

} // namespace

std::u16string FindStoppedRow(std::u16string_view reason)
{
    return u">错误:查找/替换已停止：" + std::u16string(reason);
}

bool IsScriptPath(std::string_view path)
{
    // Only the last two characters are checked: "a.t", "A.T" and even ".t" match, while "t" and
    // "a.ts" do not.
    return path.size() >= 2 && path[path.size() - 2] == '.' && (path.back() == 't' || path.back() == 'T');
}

std::vector<std::string> FilesToReplaceIn(const std::vector<FindResult>& results)
{
    std::vector<std::string> files;
    // The set holds views into the results' own paths, which stay in place while results is
    // unchanged; a path seen again at a later hit is skipped, so files keep the order of their
    // first hit.
    std::unordered_set<std::string_view> seen;
    for (const FindResult& result : results) {
        if (IsScriptPath(result.path) && seen.insert(result.path).second)
            files.push_back(result.path);
    }
    return files;
}

void FindReplacePresenter::LoadHistory()
{
    m_history.Load(m_host.Settings());
}

void FindReplacePresenter::OnShow(const std::string* activeSelection)
{
    LoadHistory();
    // The size test is strict, so a selection of exactly 1023 bytes is ignored. Such a selection,
    // or a null one, leaves the previous search text in place.
    if (activeSelection && activeSelection->size() < kMaxSelectionBytes) {
        findText.clear();
        Utf8ToWide(findText, *activeSelection);
    }
}

int FindReplacePresenter::flags() const
{
    return FindFlagsFor(findText, matchCase, wholeWord);
}

std::string FindReplacePresenter::searchText() const
{
    return narrow(findText);
}

std::string FindReplacePresenter::replacement() const
{
    return narrow(replaceText);
}

FindReplacePresenter::Asked FindReplacePresenter::asked() const
{
    return {findText, replaceText, flags()};
}

void FindReplacePresenter::saveHistory()
{
    saveHistory(asked());
}

void FindReplacePresenter::saveHistory(const Asked& texts)
{
    m_history.Save(texts.findText, texts.replaceText, m_host.Settings());
}

bool FindReplacePresenter::ReplaceRunning() const
{
    // A replace-all's disk search counts as running, so a second press and the deferred button
    // restore both see the replace as busy before any file has been replaced in.
    return m_replace.has_value() || (m_search && m_search->then == AfterSearch::ReplaceAll);
}

void FindReplacePresenter::guarded(const std::function<void()>& work)
{
    support::RunCatching(work, [this](std::u16string_view reason) {
        // The runs are abandoned before the report, so the memory the results hold is freed before
        // a row is added.
        abandonRuns();
        m_host.ReportStopped(FindStoppedRow(reason));
    });
}

void FindReplacePresenter::abandonRuns()
{
    // The results may be what took the memory: they go first.
    std::vector<FindResult>().swap(m_results);
    m_resultIndex = 0;
    dropSearch();
    if (m_replace) {
        // Marking the run stopped makes its progress finished, with done still telling how many
        // files were gone through.
        m_replace->progress.stopped = true;
        endProjectReplace(m_replace->progress);
    }
}

bool FindReplacePresenter::begin(IFindDocument*& active)
{
    if (findText.empty() || !m_host.HasActiveView())
        return false;
    // A search of the files on disk that still goes was asked before:
    // this press comes in its place.
    dropSearch();
    active = m_host.ActiveScriptDocument();
    // Outside the current-document scope a null active document is allowed, since another kind of
    // view may be in front.
    if (scope == FindScope::CurrentDocument && !active)
        return false;
    // Only the results are cleared, not m_resultIndex: repeated presses rebuild the list and step
    // on through it, and stepToResult wraps the index to 0 once it is past the end.
    m_results.clear();
    return true;
}

void FindReplacePresenter::findInOpenDocuments()
{
    const std::string text = searchText();
    for (IFindDocument* document : m_host.OpenScriptDocuments())
        document->FindText(text, flags(), m_results);
}

std::vector<std::string> FindReplacePresenter::remainingProjectFiles()
{
    std::vector<std::string> openPaths;
    for (IFindDocument* document : m_host.OpenScriptDocuments())
        openPaths.push_back(document->Path());
    std::vector<std::string> files;
    std::vector<std::u16string> refused;
    const std::vector<std::u16string> listed = CollectProjectSearchFiles(m_host.ProjectSourceFolder(), &refused);
    for (const std::u16string& row : refused)
        m_host.ReportSkippedFile(row);
    for (const std::u16string& file : listed) {
        std::string path;
        WideToUtf8(file, path);
        // A file open in an editor is searched there, as the user sees it.
        if (std::find(openPaths.begin(), openPaths.end(), path) == openPaths.end())
            files.push_back(std::move(path));
    }
    return files;
}

IFindDocument* FindReplacePresenter::stepToResult(const Asked& texts)
{
    if (m_results.empty())
        return nullptr;
    if (m_resultIndex >= m_results.size())
        m_resultIndex = 0;
    const FindResult result = m_results[m_resultIndex];
    IFindDocument* shown = nullptr;
    // A hit in a file that is not a script is not shown, but it still saves the history and moves
    // the index on.
    if (IsScriptPath(result.path)) {
        shown = m_host.ActivateScriptDocument(result.path);
        if (shown) {
            shown->GoToLine(static_cast<int>(result.line));
            shown->SetSelection(result.start, result.end);
        }
    }
    saveHistory(texts);
    ++m_resultIndex;
    return shown;
}

void FindReplacePresenter::findInProjectFilesOnDisk(AfterSearch then)
{
    DiskSearch search;
    search.files = remainingProjectFiles();
    search.asked = asked();
    search.sourceFolder = m_host.ProjectSourceFolder();
    search.then = then;
    m_search = std::move(search);
    // When the first chunk covers every file, the press finishes at once without steps, and the
    // button never reads "停止".
    if (searchNextChunk()) {
        finishSearch();
        return;
    }
    // Recorded so that finishSearch knows the button was switched to "停止" and must be given back
    // if no replace follows.
    m_search->stepped = true;
    if (then == AfterSearch::ReplaceAll)
        showReplaceButton(true);
    runSteps();
}

bool FindReplacePresenter::searchNextChunk()
{
    if (!m_search)
        return true;
    DiskSearch& search = *m_search;
    // Its files are not searched into the next project's list.
    if (m_host.ProjectSourceFolder() != search.sourceFolder) {
        // Dropping the search here also ends a replace-all's search as stopped. Returning false
        // with m_search empty makes step report that nothing more goes.
        dropSearch();
        return false;
    }
    const std::string text = narrow(search.asked.findText);
    const std::u16string root = ProjectRootOf(search.sourceFolder);
    std::size_t read = 0;
    // A chunk ends only after the file that crosses the 4 MiB limit, so one large file forms a
    // chunk by itself and each call searches at least one file while any remain; with no files, it
    // returns true at once.
    while (search.next < search.files.size() && read < kSearchChunkBytes) {
        read += SearchProjectFile(search.asked.flags, search.files[search.next], text, root, m_results);
        ++search.next;
    }
    return search.next == search.files.size();
}

void FindReplacePresenter::dropSearch()
{
    if (!m_search)
        return;
    const bool forReplace = m_search->then == AfterSearch::ReplaceAll;
    m_search.reset();
    // Only a search whose replace has not begun is ended here: the progress {0, 0, stopped} shows
    // it finished with nothing done and lets the button label return.
    if (forReplace && !m_replace)
        endProjectReplace({0, 0, true, 0});
}

void FindReplacePresenter::finishSearch()
{
    // The fields are copied out and the search reset before the switch, so the work below sees no
    // search running and ReplaceRunning reflects only a replace that has actually started.
    const AfterSearch then = m_search->then;
    const Asked texts = m_search->asked;
    const bool stepped = m_search->stepped;
    m_search.reset();
    switch (then) {
    case AfterSearch::FindNext:
        stepToResult(texts);
        break;
    case AfterSearch::Replace:
        if (IFindDocument* shown = stepToResult(texts))
            shown->FindNextForReplace(narrow(texts.findText), narrow(texts.replaceText), texts.flags);
        break;
    case AfterSearch::ReplaceAll:
        if (!m_results.empty())
            saveHistory(texts);
        startProjectReplace(FilesToReplaceIn(m_results), texts);
        // Its search went in steps, showing "停止", and found nothing to
        // replace in.
        if (stepped && !m_replace)
            endProjectReplace({});
        break;
    case AfterSearch::FindAll:
        m_host.ListResults(m_results);
        saveHistory(texts);
        break;
    }
}

void FindReplacePresenter::runSteps()
{
    // A step that starts a replace (its search done) goes on into it.
    if (!m_inStep)
        m_host.RunInSteps([this] { return step(); });
}

bool FindReplacePresenter::step()
{
    // std::exchange keeps the outer value so nested calls restore it. While m_inStep is set,
    // runSteps called from startProjectReplace starts no second loop, and this loop goes on into
    // the replace.
    const bool outer = std::exchange(m_inStep, true);
    bool more = false;
    guarded([this, &more] {
        if (m_search) {
            // m_search is tested again because searchNextChunk drops it when the project has
            // changed.
            if (searchNextChunk() && m_search)
                finishSearch();
            // more stays true when finishing the search has started a replace, so the same
            // stepping loop carries the replace on.
            more = m_search.has_value() || m_replace.has_value();
            return;
        }
        more = replaceInNextFile();
    });
    m_inStep = outer;
    return more;
}

void FindReplacePresenter::FindNext()
{
    guarded([this] { findNext(); });
}

void FindReplacePresenter::findNext()
{
    IFindDocument* active = nullptr;
    if (!begin(active))
        return;
    switch (scope) {
    case FindScope::CurrentDocument:
        // A search that gave up on a too-long line shows no hit, even when it found some before
        // giving up.
        if (active->FindText(searchText(), flags(), m_results) && !m_results.empty())
            stepToResult(asked());
        break;
    case FindScope::OpenDocuments:
        findInOpenDocuments();
        stepToResult(asked());
        break;
    case FindScope::Project:
        findInOpenDocuments();
        findInProjectFilesOnDisk(AfterSearch::FindNext);
        break;
    }
}

void FindReplacePresenter::Replace()
{
    guarded([this] { replace(); });
}

void FindReplacePresenter::replace()
{
    IFindDocument* active = nullptr;
    if (!begin(active))
        return;
    switch (scope) {
    case FindScope::CurrentDocument:
        // In the current document the editor finds and selects by itself, and m_results stays
        // empty.
        active->FindNextForReplace(searchText(), replacement(), flags());
        saveHistory();
        break;
    case FindScope::OpenDocuments:
        findInOpenDocuments();
        if (IFindDocument* shown = stepToResult(asked()))
            shown->FindNextForReplace(searchText(), replacement(), flags());
        break;
    case FindScope::Project:
        findInOpenDocuments();
        // Without an active script document the project search is not started, though the open
        // documents have already been searched into m_results.
        if (!active)
            break;
        findInProjectFilesOnDisk(AfterSearch::Replace);
        break;
    }
}

void FindReplacePresenter::PressReplaceAll()
{
    // The choice follows the label the button shows, so a press of "停止" never starts a replace.
    if (m_buttonStops)
        StopReplace();
    else
        ReplaceAllMatches();
}

void FindReplacePresenter::ReplaceAllMatches()
{
    guarded([this] { replaceAllMatches(); });
}

void FindReplacePresenter::replaceAllMatches()
{
    // A press while a project replace or its search runs is ignored.
    if (ReplaceRunning())
        return;
    IFindDocument* active = nullptr;
    if (!begin(active))
        return;
    switch (scope) {
    case FindScope::CurrentDocument:
        active->ReplaceAll(searchText(), replacement(), flags());
        saveHistory();
        break;
    case FindScope::OpenDocuments:
        for (IFindDocument* document : m_host.OpenScriptDocuments())
            document->ReplaceAll(searchText(), replacement(), flags());
        saveHistory();
        break;
    case FindScope::Project: {
        // Whichever view is in front: what is replaced is what "查找全部"
        // lists.
        findInOpenDocuments();
        findInProjectFilesOnDisk(AfterSearch::ReplaceAll);
        break;
    }
    }
}

void FindReplacePresenter::startProjectReplace(std::vector<std::string> files, const Asked& texts)
{
    // With no script file among the hits no run starts; finishSearch then ends the button state
    // itself when its search went in steps.
    if (files.empty())
        return;
    ProjectReplace run;
    run.progress.total = files.size();
    run.files = std::move(files);
    run.text = narrow(texts.findText);
    run.replacement = narrow(texts.replaceText);
    run.flags = texts.flags;
    run.sourceFolder = m_host.ProjectSourceFolder();
    m_replace = std::move(run);
    // The counter rises before the button shows "停止", so a deferred restore from an earlier run
    // finds a different number and leaves the button alone.
    ++m_replaceRun;
    showReplaceButton(true);
    m_host.ShowReplaceProgress(m_replace->progress);
    runSteps();
}

bool FindReplacePresenter::replaceInNextFile()
{
    if (!m_replace)
        return false;
    ReplaceProgress& progress = m_replace->progress;
    if (m_host.ProjectSourceFolder() != m_replace->sourceFolder)
        progress.stopped = true;
    if (!progress.Finished()) {
        // A file's first hit replaces all of its hits: the file is opened
        // once. Its matches are found again in its editor, as they stand
        // now: the user may have typed there since the search.
        const std::string& path = m_replace->files[progress.done];
        std::u16string refusal;
        if (IFindDocument* document = m_host.OpenScriptDocumentBehind(path, refusal)) {
            // replaced counts files, not matches: a file with any replacement adds one, and a file
            // whose matches have gone adds nothing.
            if (document->ReplaceAll(m_replace->text, m_replace->replacement, m_replace->flags) > 0)
                ++progress.replaced;
        } else {
            // A row, and on to the next file: no box per file.
            m_host.ReportSkippedFile(refusal.empty() ? wide(path) + u"：不能打开" : refusal);
        }
        // done also rises for a file that would not open, so the run moves on to the next file.
        ++progress.done;
    }
    if (!progress.Finished()) {
        m_host.ShowReplaceProgress(progress);
        return true;
    }
    endProjectReplace(progress);
    return false;
}

void FindReplacePresenter::StopReplace()
{
    guarded([this] { stopReplace(); });
}

void FindReplacePresenter::stopReplace()
{
    dropSearch();
    if (!m_replace)
        return;
    m_replace->progress.stopped = true;
    endProjectReplace(m_replace->progress);
}

void FindReplacePresenter::endProjectReplace(ReplaceProgress shown)
{
    // The run is reset first, so the deferred check sees it ended unless a later run has started.
    m_replace.reset();
    m_host.ShowReplaceProgress(shown);
    // A press of "停止" that was on its way while the last file was
    // replaced finds the button still reading "停止": it does nothing.
    m_host.AfterPendingInput([this, run = m_replaceRun] {
        guarded([this, run] {
            // Both tests are needed: a later run changes m_replaceRun, and a replace-all search
            // still going keeps the button reading "停止".
            if (run == m_replaceRun && !ReplaceRunning())
                showReplaceButton(false);
        });
    });
}

void FindReplacePresenter::showReplaceButton(bool stops)
{
    // Stored so that PressReplaceAll acts on the label the user saw.
    m_buttonStops = stops;
    m_host.ShowReplaceButton(stops);
}

void FindReplacePresenter::FindAll()
{
    guarded([this] { findAll(); });
}

void FindReplacePresenter::findAll()
{
    IFindDocument* active = nullptr;
    if (!begin(active))
        return;
    switch (scope) {
    case FindScope::CurrentDocument:
        // As with find next, hits are listed only when the search did not give up and found
        // something.
        if (active->FindText(searchText(), flags(), m_results) && !m_results.empty()) {
            m_host.ListResults(m_results);
            saveHistory();
        }
        break;
    case FindScope::OpenDocuments:
        findInOpenDocuments();
        if (!m_results.empty()) {
            m_host.ListResults(m_results);
            saveHistory();
        }
        break;
    case FindScope::Project:
        findInOpenDocuments();
        findInProjectFilesOnDisk(AfterSearch::FindAll);
        break;
    }
}
