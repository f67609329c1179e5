#pragma once

// The find and replace dialog "查找/替换": modeless, made hidden once and
// kept; "退出" only hides it. Its controls keep the ids below; the logic is
// FindReplacePresenter's, over the open script views (ScriptFindHost).

#include "editors/find/FindReplacePresenter.h"

#include <wx/dialog.h>
#include <wx/event.h>

#include <memory>

class IShell;
class wxButton;
class wxCheckBox;
class wxComboBox;
class wxChoice;
class wxIdleEvent;
class CLumivaretView;

inline constexpr int kFindTextId = 1002;
inline constexpr int kReplaceTextId = 1003;
inline constexpr int kMatchCaseId = 1004;
inline constexpr int kWholeWordId = 1005;
inline constexpr int kFindScopeId = 1124;
inline constexpr int kFindNextId = 1006;
inline constexpr int kReplaceId = 1007;
inline constexpr int kReplaceAllId = 1000;
inline constexpr int kFindAllId = 1008;
inline constexpr int kFindExitId = 2;

// The IDE's script views as the find dialog sees them.
class ScriptFindHost final : public IFindHost {
public:
    ScriptFindHost(IShell& shell, FindSettingsAccess settings, std::function<std::u16string()> sourceFolder);
    ~ScriptFindHost() override;

    // Forgets the adapters of the last button press.
    void Reset();

    bool HasActiveView() override;
    IFindDocument* ActiveScriptDocument() override;
    std::vector<IFindDocument*> OpenScriptDocuments() override;
    IFindDocument* ActivateScriptDocument(const std::string& path) override;
    // What the editor would say in a box about a file it will not open
    // becomes the refusal.
    IFindDocument* OpenScriptDocumentBehind(const std::string& path, std::u16string& refusal) override;
    std::u16string ProjectSourceFolder() override;
    void ListResults(const std::vector<FindResult>& results) override;
    void ReportSkippedFile(std::u16string_view row) override;
    void ReportStopped(std::u16string_view row) override;
    // Steps for a short while per turn, in the event loop's idle time: a
    // turn comes only once the keys, clicks and drawing waiting are done,
    // and never inside another turn (a box a step shows). The frame is
    // drawn once per turn.
    void RunInSteps(std::function<bool()> step) override;
    // Deferred to the idle time, which comes after the input waiting.
    void AfterPendingInput(std::function<void()> then) override;
    // The status bar's progress bar while the replace goes, and at its end
    // a status text saying in how many files it replaced.
    void ShowReplaceProgress(const ReplaceProgress& progress) override;
    void ShowReplaceButton(bool stops) override;
    FindSettingsAccess Settings() override { return m_settings; }

    // Shows "全部替换" (false) or "停止" (true) on the dialog's button.
    std::function<void(bool stops)> onReplaceButton;

private:
    IFindDocument* adapterFor(CLumivaretView* view);
    void onIdle(wxIdleEvent& event);
    void runTurn();
    void stopSteps();

    IShell& m_shell;
    FindSettingsAccess m_settings;
    std::function<std::u16string()> m_sourceFolder;
    std::vector<std::unique_ptr<IFindDocument>> m_adapters;
    std::function<bool()> m_step;
    bool m_idleBound = false;
    bool m_inTurn = false;
    // Holds the deferred calls: they go with the host.
    wxEvtHandler m_deferred;
};

// Activates the script view that shows the file, or opens the file in one;
// nullptr when none comes up.
CLumivaretView* ActivateOrOpenScriptView(IShell& shell, std::u16string_view path);

class CDiaTViewFind : public wxDialog {
public:
    CDiaTViewFind(wxWindow* parent, IShell& shell, FindSettingsAccess settings,
                  std::function<std::u16string()> sourceFolder);

    FindReplacePresenter& Presenter() { return m_presenter; }
    // Runs a button as a click would (for the keys and the tests).
    void Press(int buttonId);

private:
    void OnShowWindow(wxShowEvent& event);
    // "全部替换" reads "停止" while a replace over the project goes.
    void ShowReplaceButton(bool stops);
    void readControls();
    void refreshControls();

    ScriptFindHost m_host;
    FindReplacePresenter m_presenter;
    wxComboBox* m_findText = nullptr;
    wxComboBox* m_replaceText = nullptr;
    wxCheckBox* m_matchCase = nullptr;
    wxCheckBox* m_wholeWord = nullptr;
    wxChoice* m_scope = nullptr;
    wxButton* m_replaceAll = nullptr;
};
