// A scripted web page in a real web view on an Xvfb display: answers reach
// the scripts that asked for them, also when asked for while the page is
// being set up; two pages set up in the same turn both come up; and a page
// whose owner window is destroyed while an answer is on the way keeps its
// view, hidden and parked, until the answer is in, then lets it go, and the
// parking window closes itself; and setting a page up handles no event, so
// no close can free the view under it. (wxWebView hands a late answer to the
// view object it was started on: had the view been destroyed with its owner,
// that answer would reach freed memory.)

#include "shell/gui/GuiTestMain.h"

#include "support/webview/ScriptedWebPage.h"
#include "support/webview/WebViewParking.h"

#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/weakref.h>
#include <wx/webview.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using guitest::RunEventsFor;
using guitest::RunEventsUntil;

namespace {

constexpr char kPageHtml[] = "<html><body><p id='text'>hello</p></body></html>";
constexpr char kReadText[] = "(function(){var e=document.getElementById('text');return e?e.innerText:'none';})()";

class ScriptedWebPageGuiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "scripted page", wxDefaultPosition, wxSize(400, 300));
        m_frame->SetSizer(new wxBoxSizer(wxVERTICAL));
        m_frame->Show();
    }

    void TearDown() override
    {
        if (m_frame)
            m_frame->Destroy();
        // Whatever a test parked is let go before the next one starts.
        EXPECT_TRUE(RunEventsUntil([] { return WebViewParking::Existing() == nullptr; }, guitest::kWebPageLimit));
    }

    // A page in a panel of its own inside the frame.
    std::shared_ptr<ScriptedWebPage> MakePage(wxPanel*& owner)
    {
        owner = new wxPanel(m_frame);
        owner->SetSizer(new wxBoxSizer(wxVERTICAL));
        m_frame->GetSizer()->Add(owner, 1, wxEXPAND);
        std::shared_ptr<ScriptedWebPage> page = ScriptedWebPage::Create(owner);
        if (page)
            owner->GetSizer()->Add(page->View(), 1, wxEXPAND);
        m_frame->Layout();
        return page;
    }

    // Waits until the page shows our text.
    static bool Shown(ScriptedWebPage& page)
    {
        return RunEventsUntil([&] { return page.RunAndWait(kReadText, 2s) == "hello"; }, guitest::kWebPageLimit);
    }

    wxFrame* m_frame = nullptr;
};

TEST_F(ScriptedWebPageGuiTest, ScriptsAskedForWhileThePageIsSetUpGetTheirOwnAnswers)
{
    wxPanel* owner = nullptr;
    const auto page = MakePage(owner);
    ASSERT_TRUE(page);
    page->Load("tester", kPageHtml);
    std::vector<std::string> answers;
    page->Run("'first'", [&](std::optional<std::string> output) { answers.push_back(output.value_or("<failed>")); });
    page->Run("'second'", [&](std::optional<std::string> output) { answers.push_back(output.value_or("<failed>")); });
    ASSERT_TRUE(RunEventsUntil([&] { return answers.size() == 2; }, guitest::kWebPageLimit)) << answers.size();
    EXPECT_EQ(answers, (std::vector<std::string>{"first", "second"}));
    ASSERT_TRUE(Shown(*page));
    EXPECT_FALSE(page->AnswersPending());
    EXPECT_EQ(page->RunAndWait("String(6*7)"), "42");
}

TEST_F(ScriptedWebPageGuiTest, TwoPagesSetUpInTheSameTurnBothComeUp)
{
    wxPanel* first = nullptr;
    wxPanel* second = nullptr;
    const auto one = MakePage(first);
    const auto two = MakePage(second);
    ASSERT_TRUE(one && two);
    one->Load("tester", kPageHtml);
    two->Load("tester", kPageHtml);
    EXPECT_TRUE(Shown(*one));
    EXPECT_TRUE(Shown(*two));
}

TEST_F(ScriptedWebPageGuiTest, AnOwnerDestroyedWhileAnAnswerIsOnTheWayLeavesTheViewParkedUntilItArrives)
{
    wxPanel* owner = nullptr;
    const auto page = MakePage(owner);
    ASSERT_TRUE(page);
    page->Load("tester", kPageHtml);
    ASSERT_TRUE(Shown(*page));
    const wxWeakRef<wxWebView> view(page->View());

    bool answered = false;
    page->Run("'late'", [&](std::optional<std::string>) { answered = true; });
    ASSERT_TRUE(page->AnswersPending()) << "the answer comes on a later turn of the event loop";
    owner->Destroy();

    EXPECT_TRUE(page->IsParked());
    EXPECT_EQ(page->View(), nullptr);
    ASSERT_TRUE(view) << "destroyed with an answer on the way";
    ASSERT_NE(WebViewParking::Existing(), nullptr);
    EXPECT_EQ(view->GetParent(), WebViewParking::Existing());
    EXPECT_FALSE(view->IsShown());

    ASSERT_TRUE(RunEventsUntil([&] { return !page->AnswersPending(); }, guitest::kWebPageLimit));
    EXPECT_FALSE(answered) << "the answer's code belonged to the owner that has gone";
    EXPECT_TRUE(RunEventsUntil([&] { return !view && WebViewParking::Existing() == nullptr; }, guitest::kWebPageLimit));
}

TEST_F(ScriptedWebPageGuiTest, SettingUpAPageHandlesNoEventSoItsOwnerCannotGoUnderIt)
{
    wxPanel* owner = nullptr;
    const auto page = MakePage(owner);
    ASSERT_TRUE(page);
    const wxWeakRef<wxWebView> view(page->View());
    page->Load("tester", kPageHtml);
    // Queued after the load: had the set-up waited for the web engine (wx
    // yields to the event loop in its waits), it would have run inside that
    // wait and freed the view the wait then writes into.
    bool destroyed = false;
    bool insideAWait = false;
    owner->CallAfter([&, owner] {
        const wxEventLoopBase* loop = wxEventLoopBase::GetActive();
        insideAWait = loop && loop->IsYielding();
        owner->Destroy();
        destroyed = true;
    });

    ASSERT_TRUE(RunEventsUntil([&] { return destroyed; }, guitest::kWebPageLimit));
    EXPECT_FALSE(insideAWait) << "the owner was destroyed inside a wait of the page's set-up";
    EXPECT_FALSE(page->AnswersPending());
    EXPECT_FALSE(view) << "nothing was owed: the view goes with its owner";
    EXPECT_FALSE(page->IsParked());
}

TEST_F(ScriptedWebPageGuiTest, AnOwnerDestroyedWithNothingOnTheWayTakesTheViewWithIt)
{
    wxPanel* owner = nullptr;
    const auto page = MakePage(owner);
    ASSERT_TRUE(page);
    page->Load("tester", kPageHtml);
    ASSERT_TRUE(Shown(*page));
    const wxWeakRef<wxWebView> view(page->View());
    owner->Destroy();
    EXPECT_FALSE(view);
    EXPECT_FALSE(page->IsParked());
    EXPECT_EQ(WebViewParking::Existing(), nullptr);
    // Scripts asked for now fail at once.
    std::optional<std::string> answer = "unset";
    page->Run("'x'", [&](std::optional<std::string> output) { answer = output; });
    EXPECT_EQ(answer, "unset") << "the owner has gone: nobody is told";
}

} // namespace

class ScriptedWebPageTestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};
wxIMPLEMENT_APP_NO_MAIN(ScriptedWebPageTestApp);

int main(int argc, char** argv)
{
    return guitest::RunGuiTests(argc, argv);
}
