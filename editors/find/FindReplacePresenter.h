#pragma once

// The find and replace dialog's logic ("查找/替换"): its four buttons (find
// next, replace, replace all, find all) over the current document, every
// open script document or the current project, with match case and whole
// word, the result list they fill, the step through it, and the history of
// search and replacement texts. The dialog window reads its controls into
// the presenter and refreshes them from it; the editors and the frame are
// reached through the two interfaces below, so tests drive it with
// in-memory documents.
//
// With an empty search text, or without an active view, every button does
// nothing. Over the project the files on disk are searched a chunk of
// files at a time: the first chunk at the press, the rest in the host's
// steps (RunInSteps), so the window answers during a long search as it
// does during a replace; the button's work (list, step to a hit, replace)
// follows once the last file is searched. A press of another button, or
// another project opened, drops a search still going. Whatever a button or
// a step throws (memory short) ends what it started with a row, never
// leaves the presenter. Only script documents are searched: with the scope "当前文档" and
// another kind of view in front, nothing happens. Texts go to the editors
// in UTF-8.

#include "editors/find/FindHistory.h"
#include "editors/script/ScriptSearch.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// An open script document as the find dialog uses it (the script view's
// search and caret services).
class IFindDocument {
public:
    virtual ~IFindDocument() = default;
    // The document's file, UTF-8; empty for an untitled one.
    virtual std::string Path() const = 0;
    // Appends every hit (zero-based lines); false when the search gave up
    // at a line that is too long.
    virtual bool FindText(const std::string& text, int flags, std::vector<FindResult>& results) = 0;
    // Replaces the selection when it is the text, then selects the next hit.
    virtual bool FindNextForReplace(const std::string& text, const std::string& replacement, int flags) = 0;
    virtual int ReplaceAll(const std::string& text, const std::string& replacement, int flags) = 0;
    // One-based line.
    virtual void GoToLine(int line) = 0;
    virtual void SetSelection(int64_t start, int64_t end) = 0;
};

// A replace of every match over the project, which opens each file with a
// match as a tab behind the user's editor and replaces there, one file per
// step: done of total files gone through, replaced of them changed (a file
// that would not open has said why; one whose matches went meanwhile is
// left as it is).
struct ReplaceProgress {
    std::size_t done = 0;
    std::size_t total = 0;
    bool stopped = false;
    std::size_t replaced = 0;
    bool Finished() const { return stopped || done == total; }
    bool operator==(const ReplaceProgress&) const = default;
};

// What the dialog needs of the IDE.
class IFindHost {
public:
    virtual ~IFindHost() = default;
    // Whether a view is active at all, and the active script document
    // (nullptr when the active view is of another kind or there is none).
    virtual bool HasActiveView() = 0;
    virtual IFindDocument* ActiveScriptDocument() = 0;
    // Every open script document.
    virtual std::vector<IFindDocument*> OpenScriptDocuments() = 0;
    // Opens or activates the file's script document; nullptr when it cannot.
    virtual IFindDocument* ActivateScriptDocument(const std::string& path) = 0;
    // The file's script document, opened in a tab behind the one in front
    // when no editor shows it yet; the editor in front stays there and
    // keeps the keys. nullptr when it cannot be opened, with refusal
    // naming the file and why (a line too long for the editor, gone), in
    // place of a box.
    virtual IFindDocument* OpenScriptDocumentBehind(const std::string& path, std::u16string& refusal)
    {
        refusal.clear();
        return ActivateScriptDocument(path);
    }
    // The open project's source folder; empty without a project.
    virtual std::u16string ProjectSourceFolder() = 0;
    // Shows the output pane's find list with these hits.
    virtual void ListResults(const std::vector<FindResult>& results) = 0;
    // A row of the output pane naming a file of the project that was not
    // searched or replaced in, and why (a link, a pipe, a file the editor
    // would not open).
    virtual void ReportSkippedFile(std::u16string_view row) { (void)row; }
    // A row of the output pane saying that a search or replace stopped and
    // why (memory short).
    virtual void ReportStopped(std::u16string_view row) { (void)row; }
    // Runs step again and again until it answers false. The IDE runs the
    // steps of a short while per turn of its event loop, and only once the
    // keys, clicks and drawing waiting then are done, so the window answers
    // in between as it does without a replace.
    virtual void RunInSteps(std::function<bool()> step)
    {
        while (step()) {
        }
    }
    // Runs then once every key and click the user gave before this call has
    // been handled.
    virtual void AfterPendingInput(std::function<void()> then) { then(); }
    // How far a replace of every match over the project has come: done of
    // total files; finished once done is total or it was stopped.
    virtual void ShowReplaceProgress(const ReplaceProgress& progress) { (void)progress; }
    // "全部替换" (false) or "停止" (true) on the replace-all button.
    virtual void ShowReplaceButton(bool stops) { (void)stops; }
    virtual FindSettingsAccess Settings() = 0;
};

enum class FindScope : int { CurrentDocument = 0, OpenDocuments = 1, Project = 2 };

class FindReplacePresenter {
public:
    explicit FindReplacePresenter(IFindHost& host) : m_host(host) {}

    // The values of the controls.
    std::u16string findText;     // combo 1002
    std::u16string replaceText;  // combo 1003
    bool matchCase = false;      // check 1004
    bool wholeWord = false;      // check 1005
    FindScope scope = FindScope::CurrentDocument;

    // The dialog is shown or hidden: the history is read again and the
    // active script document's selection (UTF-8, shorter than 1023 bytes)
    // becomes the search text.
    void OnShow(const std::string* activeSelection);
    void LoadHistory();

    void FindNext();
    void Replace();
    // Over the project the replace goes one file per step (the host's
    // RunInSteps), in the files and with the options of the search that
    // "查找全部" lists. It stops once another project (or none) is open: its
    // files are not opened into the next project's session. A file that
    // will not open is a row (ReportSkippedFile), and the replace goes on.
    void ReplaceAllMatches();
    void FindAll();
    // A replace over the project goes, its search of the files on disk
    // included.
    bool ReplaceRunning() const;
    // A search of the project's files on disk goes.
    bool SearchRunning() const { return m_search.has_value(); }
    // Stops a replace over the project after the file at hand, and drops a
    // search of the files on disk still going; nothing when none goes.
    void StopReplace();

    // The replace-all button reads "停止" from the start of a replace over
    // the project until the keys and clicks given before its end have been
    // handled. A press does what the button read when the user pressed it:
    // a press of "停止" stops the replace, or does nothing once it has
    // ended, and never starts another.
    void PressReplaceAll();
    bool ReplaceButtonStops() const { return m_buttonStops; }

    const FindHistory& History() const { return m_history; }
    const std::vector<FindResult>& Results() const { return m_results; }
    std::size_t ResultIndex() const { return m_resultIndex; }

private:
    // What a search of the project's files on disk does once done.
    enum class AfterSearch { FindNext, Replace, ReplaceAll, FindAll };
    // The texts and options of the press that started a search, so that
    // its end does what that press asked.
    struct Asked {
        std::u16string findText;
        std::u16string replaceText;
        int flags = 0;
    };
    // A search of the project's files on disk still going.
    struct DiskSearch {
        std::vector<std::string> files;
        std::size_t next = 0;
        Asked asked;
        std::u16string sourceFolder;
        AfterSearch then = AfterSearch::FindAll;
        // Some of its files are searched in steps.
        bool stepped = false;
    };

    bool begin(IFindDocument*& active);
    // Runs a button's work; what it throws ends the runs it started with a
    // row.
    void guarded(const std::function<void()>& work);
    // Ends every run after a failure, freeing what the results hold.
    void abandonRuns();
    Asked asked() const;
    void saveHistory();
    void saveHistory(const Asked& texts);
    int flags() const;
    std::string searchText() const;
    std::string replacement() const;
    // FindText on every open script document; whether anything was found.
    void findInOpenDocuments();
    // The project files that no open document shows.
    std::vector<std::string> remainingProjectFiles();
    // The hits of the project files that no open document shows, found on
    // disk with the options of the open documents' search: with those, the
    // one search of the project scope, so what "查找全部" lists is what the
    // other buttons step to and replace. Then does what `then` says, at
    // once when the files fit in one chunk, else after the last step.
    void findInProjectFilesOnDisk(AfterSearch then);
    // Searches the next chunk of files; true once every file is searched.
    bool searchNextChunk();
    // Drops the search; a replace's search ends the replace as stopped.
    void dropSearch();
    // The button's work once the files on disk are searched.
    void finishSearch();
    // Runs the host's steps, unless a step is running (it goes on).
    void runSteps();
    // One step of what goes over the project: the next chunk of a search,
    // else the next file of a replace; false once nothing goes.
    bool step();
    // Shows the result at the index (".t" files only), saves the history
    // and moves the index on; the document shown, if any.
    IFindDocument* stepToResult(const Asked& texts);

    // The project's files still to replace in, with what to replace.
    struct ProjectReplace {
        std::vector<std::string> files;
        std::string text;
        std::string replacement;
        int flags = 0;
        std::u16string sourceFolder;
        ReplaceProgress progress;
    };
    // The buttons' work, which the public calls run guarded.
    void findNext();
    void replace();
    void replaceAllMatches();
    void findAll();
    void stopReplace();
    void startProjectReplace(std::vector<std::string> files, const Asked& texts);
    // Replaces in the next file; false once the replace has finished.
    bool replaceInNextFile();
    // The replace has finished: says how far it came, and gives the button
    // back its first meaning once the input given before is handled.
    void endProjectReplace(ReplaceProgress shown);
    void showReplaceButton(bool stops);

    IFindHost& m_host;
    FindHistory m_history;
    std::optional<ProjectReplace> m_replace;
    std::optional<DiskSearch> m_search;
    bool m_inStep = false;
    bool m_buttonStops = false;
    // Counts the replaces, so that the end of one never gives back the
    // button that a later one shows.
    unsigned m_replaceRun = 0;
    std::vector<FindResult> m_results;
    std::size_t m_resultIndex = 0;
};

// The output pane's row of a search or replace that stopped on a failure
// (FailureReason's words, "内存不足" when memory was short).
std::u16string FindStoppedRow(std::u16string_view reason);

// Whether the path ends in ".t" in any letter case.
bool IsScriptPath(std::string_view path);

// The script files a replace of every match over the project replaces in,
// from its hits in their order: each file once, at its first hit, by its
// exact name. Two names that differ only in letter case are two files.
std::vector<std::string> FilesToReplaceIn(const std::vector<FindResult>& results);
