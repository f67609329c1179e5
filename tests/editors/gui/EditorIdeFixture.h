#pragma once

// The running IDE with the editors feature, for the editors' window tests:
// started fresh in its own program, data and file folders before each test
// and closed after it, with the editors' messages collected instead of
// shown. A test program's application must derive from CLumivaretApp.

#include "shell/gui/IdeWindowFixture.h"

#include "editors/feature/EditorsFeature.h"
#include "editors/scriptview/LumivaretView.h"
#include "editors/scriptview/ScriptMessages.h"
#include "editors/scriptview/ScriptCommands.h"
#include "shell/api/DocumentKinds.h"
#include "shell/core/BackgroundThreads.h"
#include "shell/ui/LumivaretApp.h"
#include "shell/ui/MainFrame.h"

#include <gtest/gtest.h>

#include <wx/docview.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace editortest {

// The IDE with the editors feature wired in; the project's folders are
// those a test sets in projectFolders.
class EditorsTestApp : public CLumivaretApp {
public:
    EditorsTestApp()
    {
        auto editors = std::make_unique<EditorsFeature>();
        editors->SetProjectFolders([this] { return projectFolders; });
        m_editors = editors.get();
        AddFeature(std::move(editors));
    }
    EditorsFeature* m_editors = nullptr;
    EditorProjectFolders projectFolders;
};

// The script documents open in the IDE by their file names, with their
// texts.
inline std::map<std::string, std::string> OpenScriptTexts()
{
    std::map<std::string, std::string> texts;
    for (wxDocument* document : wxDocManager::GetDocumentManager()->GetDocumentsVector()) {
        for (wxView* view : document->GetViewsVector()) {
            if (auto* script = dynamic_cast<CLumivaretView*>(view); script && script->Editor())
                texts[std::filesystem::path(document->GetFilename().utf8_string()).filename().string()] =
                    script->Editor()->GetBytes();
        }
    }
    return texts;
}

class EditorIdeFixture : public guitest::IdeWindowFixture {
protected:
    static CLumivaretApp& App() { return dynamic_cast<CLumivaretApp&>(*wxTheApp); }

    // Starts the IDE with the sample catalogue; put anything else the test
    // needs into the program folder first.
    void StartIde()
    {
        PrepareIdeFolders();
        SetScriptMessageSink([this](const std::string& text) { m_messages.push_back(text); });
        App().SetCommandLineText(u"");
        ASSERT_TRUE(App().OnInit());
        m_frame = WaitUntilIdeShown();
        ASSERT_NE(m_frame, nullptr);
    }

    // Closes the IDE without asking to save anything.
    void StopIde()
    {
        CloseIde();
        SetScriptMessageSink({});
    }

    // Opens the file in the script editor; its view, in front and settled,
    // or nullptr.
    CLumivaretView* OpenScript(const std::filesystem::path& path)
    {
        if (!App().Shell().OpenDocument(DocumentKind::Script, supporttest::U16(path)))
            return nullptr;
        EXPECT_TRUE(guitest::RunEventsUntil([] { return ActiveScriptView() != nullptr; }));
        EXPECT_TRUE(guitest::RunEventsUntilIdle());
        return ActiveScriptView();
    }

    supporttest::TemporaryFolder m_files;
    CMainFrame* m_frame = nullptr;
    std::vector<std::string> m_messages;
};

// `bytes` of script statements on one line, without a line end, each
// statement with a number of its own and Chinese names among them; whole
// characters only (a few bytes less than asked when a character would be
// cut).
inline std::string OneLineOfStatements(std::size_t bytes)
{
    std::string text;
    for (int i = 0; text.size() < bytes; ++i)
        text += "total" + std::to_string(i) + " = total + \xE5\x8F\x98\xE9\x87\x8F * 3.5 ; "; // 变量
    text.resize(bytes);
    while (!text.empty() && static_cast<unsigned char>(text.back()) >= 0x80)
        text.pop_back();
    return text;
}

// Appends to the file behind the IDE's back, as a shell or another editor
// would.
inline void AppendAsAnotherProgram(const std::filesystem::path& path, std::string_view text)
{
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Answers the questions asked while it is registered, noting what each one
// asked, and runs `whileAsked` as each is asked.
class QuestionAnswerer final : public wxModalDialogHook {
public:
    explicit QuestionAnswerer(int answer, std::function<void()> whileAsked = [] {})
        : m_answers{answer}, m_whileAsked(std::move(whileAsked))
    {
        Register();
    }
    // The answers in the order of the questions; the last one answers the
    // questions after it.
    explicit QuestionAnswerer(std::vector<int> answers) : m_answers(std::move(answers)), m_whileAsked([] {})
    {
        Register();
    }
    ~QuestionAnswerer() override { Unregister(); }

    struct Question {
        std::string text, yes, no, cancel;
    };
    std::vector<Question> asked;

private:
    int Enter(wxDialog* dialog) override
    {
        Question question;
        if (auto* message = dynamic_cast<wxMessageDialogBase*>(dialog)) {
            question.text = message->GetMessage().utf8_string();
            question.yes = message->GetYesLabel().utf8_string();
            question.no = message->GetNoLabel().utf8_string();
            question.cancel = message->GetCancelLabel().utf8_string();
        }
        asked.push_back(question);
        m_whileAsked();
        return m_answers[std::min(asked.size(), m_answers.size()) - 1];
    }
    void Exit(wxDialog*) override {}

    std::vector<int> m_answers;
    std::function<void()> m_whileAsked;
};

} // namespace editortest
