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
// nothing. Only script documents are searched: with the scope "当前文档" and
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
// match as a tab and replaces there, one file per step: done of total files
// gone through, replaced of them opened and replaced in (a file that would
// not open has said why).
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
    // The open project's source folder; empty without a project.
    virtual std::u16string ProjectSourceFolder() = 0;
    // Shows the output pane's find list with these hits.
    virtual void ListResults(const std::vector<FindResult>& results) = 0;
    // A row of the output pane naming a file of the project that was not
    // searched and why (a link, a pipe).
    virtual void ReportSkippedFile(std::u16string_view row) { (void)row; }
    // Runs step again and again until it answers false. The IDE runs the
    // steps of a short while per turn of its event loop, so the window
    // answers in between.
    virtual void RunInSteps(std::function<bool()> step)
    {
        while (step()) {
        }
    }
    // How far a replace of every match over the project has come: done of
    // total files; finished once done is total or it was stopped.
    virtual void ShowReplaceProgress(const ReplaceProgress& progress) { (void)progress; }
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
    // RunInSteps); pressed again while it goes, it stops after the file
    // at hand. It stops too once another project (or none) is open: its
    // files are not opened into the next project's session.
    void ReplaceAllMatches();
    void FindAll();
    bool ReplaceRunning() const { return m_replace.has_value(); }
    void StopReplace();

    const FindHistory& History() const { return m_history; }
    const std::vector<FindResult>& Results() const { return m_results; }
    std::size_t ResultIndex() const { return m_resultIndex; }

private:
    bool begin(IFindDocument*& active);
    void saveHistory();
    int flags() const;
    std::string searchText() const;
    std::string replacement() const;
    // FindText on every open script document; whether anything was found.
    void findInOpenDocuments();
    // The project files that no open document shows.
    std::vector<std::string> remainingProjectFiles();
    // The project folder (UTF-8) from which the project's files are read.
    std::string projectRoot();
    // Shows the result at the index (".t" files only), saves the history
    // and moves the index on; the document shown, if any.
    IFindDocument* stepToResult();

    // The project's files still to replace in, with what to replace.
    struct ProjectReplace {
        std::vector<std::string> files;
        std::string text;
        std::string replacement;
        int flags = 0;
        std::u16string sourceFolder;
        ReplaceProgress progress;
    };
    void startProjectReplace(std::vector<std::string> files);
    // Replaces in the next file; false once the replace has finished.
    bool replaceInNextFile();

    IFindHost& m_host;
    FindHistory m_history;
    std::optional<ProjectReplace> m_replace;
    std::vector<FindResult> m_results;
    std::size_t m_resultIndex = 0;
};

// Whether the path ends in ".t" in any letter case.
bool IsScriptPath(std::string_view path);

// The script files a replace of every match over the project replaces in,
// from its hits in their order: each file once, at its first hit, by its
// exact name. Two names that differ only in letter case are two files.
std::vector<std::string> FilesToReplaceIn(const std::vector<FindResult>& results);
