#include "editors/find/FindReplacePresenter.h"

#include "editors/find/ProjectSearch.h"
#include "support/text/TextConversion.h"

#include <algorithm>
#include <iterator>
#include <unordered_set>

namespace {

// A selection taken as the search text must fit the 1024-byte buffer the
// editor's selection is read into, with its terminating zero.
constexpr std::size_t kMaxSelectionBytes = 1023;

void append(std::vector<FindResult>& to, std::vector<FindResult> from)
{
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

} // namespace

bool IsScriptPath(std::string_view path)
{
    return path.size() >= 2 && path[path.size() - 2] == '.' && (path.back() == 't' || path.back() == 'T');
}

std::vector<std::string> FilesToReplaceIn(const std::vector<FindResult>& results)
{
    std::vector<std::string> files;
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
    std::string text;
    WideToUtf8(findText, text);
    return text;
}

std::string FindReplacePresenter::replacement() const
{
    std::string text;
    WideToUtf8(replaceText, text);
    return text;
}

void FindReplacePresenter::saveHistory()
{
    m_history.Save(findText, replaceText, m_host.Settings());
}

bool FindReplacePresenter::begin(IFindDocument*& active)
{
    if (findText.empty() || !m_host.HasActiveView())
        return false;
    active = m_host.ActiveScriptDocument();
    if (scope == FindScope::CurrentDocument && !active)
        return false;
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

IFindDocument* FindReplacePresenter::stepToResult()
{
    if (m_results.empty())
        return nullptr;
    if (m_resultIndex >= m_results.size())
        m_resultIndex = 0;
    const FindResult result = m_results[m_resultIndex];
    IFindDocument* shown = nullptr;
    if (IsScriptPath(result.path)) {
        shown = m_host.ActivateScriptDocument(result.path);
        if (shown) {
            shown->GoToLine(static_cast<int>(result.line));
            shown->SetSelection(result.start, result.end);
        }
    }
    saveHistory();
    ++m_resultIndex;
    return shown;
}

void FindReplacePresenter::findInProjectFilesOnDisk()
{
    append(m_results, SearchProjectFiles(flags(), remainingProjectFiles(), searchText(),
                                         ProjectRootOf(m_host.ProjectSourceFolder())));
}

void FindReplacePresenter::FindNext()
{
    IFindDocument* active = nullptr;
    if (!begin(active))
        return;
    switch (scope) {
    case FindScope::CurrentDocument:
        if (active->FindText(searchText(), flags(), m_results) && !m_results.empty())
            stepToResult();
        break;
    case FindScope::OpenDocuments:
        findInOpenDocuments();
        stepToResult();
        break;
    case FindScope::Project:
        findInOpenDocuments();
        findInProjectFilesOnDisk();
        stepToResult();
        break;
    }
}

void FindReplacePresenter::Replace()
{
    IFindDocument* active = nullptr;
    if (!begin(active))
        return;
    switch (scope) {
    case FindScope::CurrentDocument:
        active->FindNextForReplace(searchText(), replacement(), flags());
        saveHistory();
        break;
    case FindScope::OpenDocuments:
        findInOpenDocuments();
        if (IFindDocument* shown = stepToResult())
            shown->FindNextForReplace(searchText(), replacement(), flags());
        break;
    case FindScope::Project:
        findInOpenDocuments();
        if (!active)
            break;
        findInProjectFilesOnDisk();
        if (IFindDocument* shown = stepToResult())
            shown->FindNextForReplace(searchText(), replacement(), flags());
        break;
    }
}

void FindReplacePresenter::PressReplaceAll()
{
    if (m_buttonStops)
        StopReplace();
    else
        ReplaceAllMatches();
}

void FindReplacePresenter::ReplaceAllMatches()
{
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
        findInProjectFilesOnDisk();
        if (!m_results.empty())
            saveHistory();
        startProjectReplace(FilesToReplaceIn(m_results));
        break;
    }
    }
}

void FindReplacePresenter::startProjectReplace(std::vector<std::string> files)
{
    if (files.empty())
        return;
    ProjectReplace run;
    run.progress.total = files.size();
    run.files = std::move(files);
    run.text = searchText();
    run.replacement = replacement();
    run.flags = flags();
    run.sourceFolder = m_host.ProjectSourceFolder();
    m_replace = std::move(run);
    ++m_replaceRun;
    showReplaceButton(true);
    m_host.ShowReplaceProgress(m_replace->progress);
    m_host.RunInSteps([this] { return replaceInNextFile(); });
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
        if (IFindDocument* document = m_host.OpenScriptDocumentBehind(path)) {
            if (document->ReplaceAll(m_replace->text, m_replace->replacement, m_replace->flags) > 0)
                ++progress.replaced;
        }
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
    if (!m_replace)
        return;
    m_replace->progress.stopped = true;
    endProjectReplace(m_replace->progress);
}

void FindReplacePresenter::endProjectReplace(ReplaceProgress shown)
{
    m_replace.reset();
    m_host.ShowReplaceProgress(shown);
    // A press of "停止" that was on its way while the last file was
    // replaced finds the button still reading "停止": it does nothing.
    m_host.AfterPendingInput([this, run = m_replaceRun] {
        if (run == m_replaceRun && !ReplaceRunning())
            showReplaceButton(false);
    });
}

void FindReplacePresenter::showReplaceButton(bool stops)
{
    m_buttonStops = stops;
    m_host.ShowReplaceButton(stops);
}

void FindReplacePresenter::FindAll()
{
    IFindDocument* active = nullptr;
    if (!begin(active))
        return;
    switch (scope) {
    case FindScope::CurrentDocument:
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
        findInProjectFilesOnDisk();
        m_host.ListResults(m_results);
        saveHistory();
        break;
    }
}
