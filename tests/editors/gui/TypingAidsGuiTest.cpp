// The typing aids of the script editor in the running IDE on an Xvfb
// display, driven by simulated keys: the completion list while typing
// (snippets, pinyin initials of a Chinese catalogue name), choosing an
// entry, call tips, indentation after Enter, the member list following
// the caret, the item tip beside the list touching its highlighted entry,
// a picture of the list, a Chinese name shown whole in a list widened for
// it, closing the file while the list is open, the question asked when a
// modified file closes, and keys sent in one burst doing what they do one
// at a time.

#include "editors/assist/CompletionList.h"
#include "editors/gui/EditorIdeFixture.h"
#include "editors/gui/QueuedKeys.h"

#include "editors/assist/MemberList.h"
#include "editors/feature/EditorsFeature.h"
#include "editors/scriptview/LumivaretView.h"
#include "editors/scriptview/ScriptCommands.h"
#include "editors/scriptview/ScriptMemberList.h"
#include "editors/scriptview/ScriptMessages.h"
#include "editors/scriptview/ScriptTypingAids.h"

#include "shell/api/CommandIds.h"
#include "shell/core/BackgroundThreads.h"
#include "shell/ui/LumivaretApp.h"
#include "shell/ui/MainFrame.h"
#include "support/text/Utf8Codec.h"
#include "support/wx/XInfoTip.h"

#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/evtloop.h>
#include <wx/settings.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/vlbox.h>

#include <filesystem>
#include <set>

using namespace std::chrono_literals;
using supporttest::TemporaryFolder;
using supporttest::U16;
using supporttest::WriteBytes;

namespace {

class TypingTestApp final : public CLumivaretApp {
public:
    TypingTestApp()
    {
        auto feature = std::make_unique<EditorsFeature>();
        m_editors = feature.get();
        AddFeature(std::move(feature));
    }
    EditorsFeature& Editors() { return *m_editors; }

private:
    EditorsFeature* m_editors = nullptr;
};

} // namespace

wxDECLARE_APP(TypingTestApp);
wxIMPLEMENT_APP_NO_MAIN(TypingTestApp);

namespace {

using guitest::RunEventsUntil;
using guitest::RunEventsUntilIdle;

// Counts the keys (other than modifiers) pressed in the program while it
// exists, so a test sees when the keys it sent through the X server have
// arrived. Every key press comes to the program first as its top-level
// window's char hook event, whatever then takes it.
class PressedKeys final : public wxEventFilter {
public:
    PressedKeys() { wxEvtHandler::AddFilter(this); }
    ~PressedKeys() override { wxEvtHandler::RemoveFilter(this); }
    PressedKeys(const PressedKeys&) = delete;
    PressedKeys& operator=(const PressedKeys&) = delete;

    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_CHAR_HOOK) {
            const int code = static_cast<wxKeyEvent&>(event).GetKeyCode();
            if (code != WXK_SHIFT && code != WXK_CONTROL && code != WXK_ALT && code != WXK_RAW_CONTROL)
                ++count;
        }
        return Event_Skip;
    }
    int count = 0;
};

// Whether the window has the keyboard focus and its top-level window the
// display's input focus, so keys sent through the X server reach it.
bool HasFocus(wxWindow* window)
{
    auto* topLevel = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(window));
    return wxWindow::FindFocus() == window && topLevel && topLevel->IsActive();
}

// The item tip shown beside the completion list, or nullptr.
const CXInfoTip* ShownItemTip(wxWindow& editor)
{
    for (wxWindow* child : wxGetTopLevelParent(&editor)->GetChildren())
        if (auto* found = dynamic_cast<CXInfoTip*>(child); found && found->IsShown())
            return found;
    return nullptr;
}

class TypingAidsGuiTest : public editortest::EditorIdeFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        std::filesystem::copy_file(LUMIVARET_PINYIN_TABLE, m_programFolder / "pinyin.txt");
        std::filesystem::create_directories(m_programFolder / "images");
        std::filesystem::copy(LUMIVARET_COMPLETION_IMAGES, m_programFolder / "images" / "completion",
                              std::filesystem::copy_options::recursive);
        StartIde();
    }

    void TearDown() override
    {
        StopIde();
        wxGetApp().Editors().SetFunctionPrototypeSink({});
        ShellFixture::TearDown();
    }

    // Opens the file with the caret at `caret`, focused and ready for keys.
    CLumivaretView* Open(const std::string& name, const std::string& text, int caret)
    {
        const auto path = m_files / name;
        WriteBytes(path, text);
        if (!wxGetApp().Shell().OpenDocument(DocumentKind::Script, U16(path)))
            return nullptr;
        EXPECT_TRUE(RunEventsUntil([] { return ActiveScriptView() != nullptr; }));
        CLumivaretView* view = ActiveScriptView();
        if (!view)
            return nullptr;
        m_frame->Raise();
        view->FocusEditor();
        EXPECT_TRUE(RunEventsUntil([view] { return HasFocus(view->Editor()); })) << "the editor has no focus";
        view->Editor()->GotoPos(caret);
        EXPECT_TRUE(RunEventsUntilIdle());
        return view;
    }

    // Types the keys one by one, each after the one before has arrived,
    // and waits until what they set off is done.
    void Type(const std::string& ascii)
    {
        wxUIActionSimulator keys;
        PressedKeys pressed;
        int sent = 0;
        for (const char c : ascii) {
            // The simulator types a double quote as the shifted quote key.
            if (c == '"')
                keys.Char('\'', wxMOD_SHIFT);
            else
                keys.Char(c);
            ++sent;
            EXPECT_TRUE(RunEventsUntil([&] { return pressed.count >= sent; })) << "the key " << c << " did not arrive";
        }
        EXPECT_TRUE(RunEventsUntilIdle());
    }

    void Press(int key)
    {
        wxUIActionSimulator keys;
        PressedKeys pressed;
        keys.Char(key);
        EXPECT_TRUE(RunEventsUntil([&pressed] { return pressed.count >= 1; })) << "the key " << key << " did not arrive";
        EXPECT_TRUE(RunEventsUntilIdle());
    }

    void EnterAfterNestedClosingLines(const std::string& eol);

    static std::string Highlighted(const ScriptTypingAids& aids)
    {
        const auto range = aids.CallTipHighlight();
        return range ? aids.CallTipText().substr(range->start, range->end - range->start) : "<none>";
    }

};

using Entries = std::vector<std::string>;

TEST_F(TypingAidsGuiTest, TypingFoOffersTheForSnippetsAndEnterExpandsOne)
{
    CLumivaretView* view = Open("s.t", "\n", 0);
    ASSERT_NE(view, nullptr);
    CScintillaWnd& editor = *view->Editor();
    Type("fo");
    ASSERT_TRUE(editor.AutoCompActive());
    EXPECT_EQ(view->CompletionEntries(), (Entries{"for()...end?1", "foreach()...end?1"}));
    Press(WXK_RETURN); // the first entry in the editor's order: for()...end
    EXPECT_FALSE(editor.AutoCompActive());
    EXPECT_EQ(editor.GetBytes(), "for(var i = 0; i < len; i++)\nend\n");
    EXPECT_EQ(editor.GetCurrentPos(), 4); // inside "for("
}

TEST_F(TypingAidsGuiTest, PinyinInitialsOfAChineseCatalogueName)
{
    CLumivaretView* view = Open("p.t", "\n", 0);
    ASSERT_NE(view, nullptr);
    CScintillaWnd& editor = *view->Editor();
    Type("xxk"); // 消息框: xiao xi kuang
    ASSERT_TRUE(editor.AutoCompActive());
    EXPECT_EQ(view->CompletionEntries(), Entries{"消息框?2"});
    Press(WXK_RETURN);
    EXPECT_EQ(editor.GetBytes(), "消息框()\n");
    EXPECT_TRUE(editor.CallTipActive());
    EXPECT_EQ(view->TypingAids().CallTipText(), "消息框(文本)");
    EXPECT_EQ(Highlighted(view->TypingAids()), "文本");
}

TEST_F(TypingAidsGuiTest, ChoosingAFunctionAddsParenthesesAndItsCallTipFollowsTheCommas)
{
    CLumivaretView* view = Open("c.t", "\n", 0);
    ASSERT_NE(view, nullptr);
    CScintillaWnd& editor = *view->Editor();
    Type("strf");
    ASSERT_TRUE(editor.AutoCompActive());
    EXPECT_EQ(view->CompletionEntries(), Entries{"strfind?2"});
    Press(WXK_RETURN);
    EXPECT_EQ(editor.GetBytes(), "strfind()\n");
    EXPECT_EQ(editor.GetCurrentPos(), 8); // between the parentheses
    ASSERT_TRUE(editor.CallTipActive());
    EXPECT_EQ(view->TypingAids().CallTipText(), "strfind(text,part,start=0)");
    EXPECT_EQ(Highlighted(view->TypingAids()), "text");
    Type("\"a,b\",");
    EXPECT_TRUE(editor.CallTipActive());
    EXPECT_EQ(Highlighted(view->TypingAids()), "part"); // the comma in the string does not count
    Type("x,");
    EXPECT_EQ(Highlighted(view->TypingAids()), "start=0");
    Type("1)");
    EXPECT_FALSE(editor.CallTipActive());
    EXPECT_EQ(editor.GetBytes(), "strfind(\"a,b\",x,1))\n"); // the ")" is typed before the one added
}

TEST_F(TypingAidsGuiTest, TypingAnOpeningParenthesisShowsTheCallTip)
{
    CLumivaretView* view = Open("t.t", "\n", 0);
    ASSERT_NE(view, nullptr);
    CScintillaWnd& editor = *view->Editor();
    Type("settitle(");
    ASSERT_TRUE(editor.CallTipActive());
    EXPECT_EQ(view->TypingAids().CallTipText(), "settitle(window,title)");
    EXPECT_EQ(Highlighted(view->TypingAids()), "window");
    Type("1,");
    EXPECT_EQ(Highlighted(view->TypingAids()), "title");
}

TEST_F(TypingAidsGuiTest, AFullWidthParenthesisBecomesAsciiAndOpensTheCallTip)
{
    CLumivaretView* view = Open("w.t", "\n", 0);
    ASSERT_NE(view, nullptr);
    CScintillaWnd& editor = *view->Editor();
    // What a Chinese input method hands the editor: the character in the
    // text, then its notification.
    const auto typeWide = [&](const char* utf8, int codePoint) {
        editor.AddText(wxString::FromUTF8(utf8));
        wxStyledTextEvent typed(wxEVT_STC_CHARADDED, editor.GetId());
        typed.SetKey(codePoint);
        typed.SetEventObject(&editor);
        editor.GetEventHandler()->ProcessEvent(typed);
        EXPECT_TRUE(RunEventsUntilIdle());
    };
    typeWide("消息框（", 0xFF08);
    EXPECT_EQ(editor.GetBytes(), "消息框(\n");
    EXPECT_EQ(editor.GetCurrentPos(), 10);
    ASSERT_TRUE(editor.CallTipActive());
    EXPECT_EQ(view->TypingAids().CallTipText(), "消息框(文本)");

    // Off, the character stays as typed.
    wxGetApp().Shell().Globals().Settings.replaceSign = false;
    typeWide("，", 0xFF0C);
    wxGetApp().Shell().Globals().Settings.replaceSign = true;
    EXPECT_EQ(editor.GetBytes(), "消息框(，\n");
}

TEST_F(TypingAidsGuiTest, EnterIndentsAfterAnOpeningLineAndMovesEndBack)
{
    CLumivaretView* view = Open("i.t", "\n", 0);
    ASSERT_NE(view, nullptr);
    CScintillaWnd& editor = *view->Editor();
    Type("if (a)");
    Press(WXK_RETURN);
    EXPECT_EQ(editor.GetBytes(), "if (a)\n    \n");
    EXPECT_EQ(editor.GetCurrentPos(), 11);
    Type("x = 1");
    Press(WXK_RETURN);
    EXPECT_EQ(editor.GetBytes(), "if (a)\n    x = 1\n    \n");
    Type("end");
    editor.AutoCompCancel();
    Press(WXK_RETURN);
    // The block is at column 0: "end" keeps its place, the new line starts at 0.
    EXPECT_EQ(editor.GetBytes(), "if (a)\n    x = 1\n    end\n\n");
}

// A closing line two blocks deep, Enter typed at its end, Ctrl+S: the
// closing line moves back with its line end, the new line follows it, and
// the file keeps its one kind of line end. One test per kind of line end,
// so each stays short on a busy machine.
void TypingAidsGuiTest::EnterAfterNestedClosingLines(const std::string& eol)
{
    struct Case {
        std::string closing;
        std::string movedBack;
        int newIndent;
    };
    const Case cases[] = {
        {"end", "    end", 4},
        {"结束", "    结束", 4},
        {"else", "    else", 8},
        {"否则", "    否则", 8},
        {"elseif (b)", "    elseif (b)", 8},
    };
    int file = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.closing);
        const std::string name = "nested" + std::to_string(++file) + ".t";
        const std::string before = "function f()" + eol + "    if (a)" + eol + "        x = 1" + eol + "        " + c.closing;
        CLumivaretView* view = Open(name, before, static_cast<int>(before.size()));
        ASSERT_NE(view, nullptr);
        CScintillaWnd& editor = *view->Editor();
        Press(WXK_RETURN);
        const std::string expected = "function f()" + eol + "    if (a)" + eol + "        x = 1" + eol + c.movedBack +
                                     eol + std::string(static_cast<std::size_t>(c.newIndent), ' ');
        EXPECT_TRUE(guitest::RunEventsUntil([&] { return editor.GetBytes() == expected; })) << editor.GetBytes();
        EXPECT_EQ(editor.GetCurrentPos(), static_cast<int>(expected.size()));
        wxUIActionSimulator keys;
        keys.Char('s', wxMOD_CONTROL);
        EXPECT_TRUE(guitest::RunEventsUntil([&] { return supporttest::ReadBytes(m_files / name) == expected; }))
            << supporttest::ReadBytes(m_files / name);
    }
}

TEST_F(TypingAidsGuiTest, EnterAfterANestedClosingLineKeepsBothLinesInAnLfFile)
{
    EnterAfterNestedClosingLines("\n");
}

TEST_F(TypingAidsGuiTest, EnterAfterANestedClosingLineKeepsBothLinesInACrLfFile)
{
    EnterAfterNestedClosingLines("\r\n");
}

// What a key does to the text does not depend on how fast the next keys
// come: each sequence sent as one burst, all queued before the editor
// handles the first key, leaves the text and the caret the keys sent one
// at a time leave.
TEST_F(TypingAidsGuiTest, KeysSentInOneBurstLeaveWhatTheyLeaveOneAtATime)
{
    using editortest::Keys;
    using editortest::KeysOf;
    using editortest::Pressed;
    using editortest::Typed;
    const Keys escape = Pressed(WXK_ESCAPE);
    const Keys enter = Pressed(WXK_RETURN);
    struct Case {
        const char* what;
        std::string text; // the caret at its end
        Keys keys;
        std::string typed;
    };
    const Case cases[] = {
        {"Enter after a block opener, then Tab", "",
         KeysOf({Typed("if (a)"), escape, enter, Typed("x = 1"), escape, enter, Pressed(WXK_TAB), Typed("y"), escape,
                 enter, Pressed(WXK_TAB, true), Typed("end"), escape, enter}),
         "if (a)\n    x = 1\n\t\ty\n\tend\n    "},
        {"English block keywords", "function f()",
         KeysOf({enter, Typed("if (a)"), escape, enter, Typed("x = 1"), escape, enter, Typed("else"), escape, enter,
                 Typed("y = 2"), escape, enter, Typed("end"), escape, enter, Typed("end"), escape, enter}),
         "function f()\n    if (a)\n        x = 1\n    else\n        y = 2\n    end\n    end\n"},
        {"Chinese block keywords", "功能 f()",
         KeysOf({enter, Typed("如果 (a)"), escape, enter, Typed("x = 1"), escape, enter, Typed("否则"), escape, enter,
                 Typed("y = 2"), escape, enter, Typed("结束"), escape, enter, Typed("结束"), escape, enter}),
         "功能 f()\n    如果 (a)\n        x = 1\n    否则\n        y = 2\n    结束\n    结束\n"},
        {"End Return shift+Tab and a closing word", "功能 模块问候()",
         KeysOf({escape, enter, Typed("返回 模块()"), escape, escape, Pressed(WXK_END), enter, Pressed(WXK_TAB, true),
                 Typed("结束"), escape, enter}),
         "功能 模块问候()\n    返回 模块()\n结束\n"},
        {"Enter while the list of snippets opens", "", KeysOf({Typed("fo"), enter}),
         "for(var i = 0; i < len; i++)\nend"},
        {"Enter while a list found by pinyin opens, then the arguments", "",
         KeysOf({Typed("xxk"), enter, Typed("名字"), escape, Pressed(WXK_END), enter, Typed("x")}),
         "消息框(名字)\nx"},
    };
    int file = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++file;
        CLumivaretView* slow = Open("one" + std::to_string(file) + ".t", c.text, static_cast<int>(c.text.size()));
        ASSERT_NE(slow, nullptr);
        editortest::SendKeysOneAtATime(*slow->Editor(), c.keys);
        EXPECT_EQ(slow->Editor()->GetBytes(), c.typed);
        CLumivaretView* fast = Open("burst" + std::to_string(file) + ".t", c.text, static_cast<int>(c.text.size()));
        ASSERT_NE(fast, nullptr);
        editortest::SendKeysInOneBurst(*fast->Editor(), c.keys);
        EXPECT_EQ(fast->Editor()->GetBytes(), slow->Editor()->GetBytes());
        EXPECT_EQ(fast->Editor()->GetCurrentPos(), slow->Editor()->GetCurrentPos());
    }
}

TEST_F(TypingAidsGuiTest, TheMemberListFollowsTheCaret)
{
    const std::string text = "var g1 = 1\n\nfunction f1(a)\n    x = a\nend\nfunction f2()\nend\n";
    std::vector<std::u16string> shown;
    wxGetApp().Editors().SetFunctionPrototypeSink([&](std::u16string_view text) { shown.emplace_back(text); });
    const auto path = m_files / "m.t";
    wxGetApp().Editors().Symbols().ParseFileSymbols(U16(path), u"|g1:1|####|f1(a):3|f2():6|");
    CLumivaretView* view = Open("m.t", text, 0);
    ASSERT_NE(view, nullptr);
    CScintillaWnd& editor = *view->Editor();
    MemberListChoice& members = *view->MemberList();
    ASSERT_EQ(members.RowCount(), 3u);
    EXPECT_EQ(members.RowText(0).utf8_string(), "g1");
    EXPECT_EQ(members.RowText(1).utf8_string(), "f1(a)");
    EXPECT_EQ(members.RowText(2).utf8_string(), "f2()");
    // Each entry carries its kind's picture; a global and a function differ.
    for (unsigned i = 0; i < members.RowCount(); ++i)
        EXPECT_TRUE(members.EntryBitmap(i).IsOk()) << i;
    const auto pixels = [&](unsigned item) {
        const wxImage image = members.EntryBitmap(item).ConvertToImage();
        return std::string(reinterpret_cast<const char*>(image.GetData()),
                           static_cast<std::size_t>(image.GetWidth() * image.GetHeight() * 3));
    };
    EXPECT_NE(pixels(0), pixels(1));
    EXPECT_EQ(pixels(1), pixels(2));

    editor.GotoPos(editor.PositionFromLine(3) + 2); // inside f1
    // The list follows when the editor updates its UI.
    EXPECT_TRUE(RunEventsUntil([&members] { return members.ChoiceText() == "f1(a)"; }));
    EXPECT_TRUE(RunEventsUntilIdle());
    EXPECT_EQ(members.ChoiceText().utf8_string(), "f1(a)");
    EXPECT_EQ(view->KindFilter()->Choice(), kMembersFunctions);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), u"f1(a)");

    editor.GotoPos(editor.PositionFromLine(6));
    EXPECT_TRUE(RunEventsUntil([&members] { return members.ChoiceText() == "f2()"; }));
    EXPECT_EQ(members.ChoiceText().utf8_string(), "f2()");

    // A new line after f2's "end" is outside every function: nothing is
    // named, as above the first member.
    editor.GotoPos(editor.GetLineEndPosition(6));
    editor.SetFocus();
    Press(WXK_RETURN);
    EXPECT_TRUE(RunEventsUntil([&] { return editor.GetCurrentLine() == 7 && members.Choice() == wxNOT_FOUND; }));
    ASSERT_EQ(editor.GetCurrentLine(), 7);
    EXPECT_EQ(members.Choice(), wxNOT_FOUND);
    EXPECT_EQ(members.ChoiceText().utf8_string(), "");

    editor.GotoPos(editor.PositionFromLine(1));
    EXPECT_TRUE(RunEventsUntil([&members] { return members.ChoiceText() == "g1"; }));
    EXPECT_EQ(members.ChoiceText().utf8_string(), "g1");
    EXPECT_EQ(view->KindFilter()->Choice(), kMembersGlobals);

    // The list drops down with the members of the caret's kind (the
    // functions, the caret being in f1); a click on one of them moves the
    // caret to its line.
    editor.GotoPos(editor.PositionFromLine(3) + 2);
    EXPECT_TRUE(RunEventsUntil([&] { return view->KindFilter()->Choice() == kMembersFunctions; }));
    members.Popup();
    auto* list = dynamic_cast<wxVListBox*>(members.GetPopupControl()->GetControl());
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(RunEventsUntil([list] { return list->IsShownOnScreen() && list->GetItemCount() == 2; }));
    EXPECT_EQ(members.RowText(1).utf8_string(), "f2()");
    const wxRect row = list->GetItemRect(1);
    MovePointerTo(list->ClientToScreen(row.GetPosition() + wxPoint(row.width / 2, row.height / 2)));
    wxUIActionSimulator().MouseClick();
    EXPECT_TRUE(RunEventsUntil([&] { return editor.GetCurrentLine() == 5 && !members.IsPopupShown(); }));
    EXPECT_EQ(members.ChoiceText().utf8_string(), "f2()");

    // The local names of f1 are offered while the caret is inside it.
    editor.GotoPos(editor.PositionFromLine(3) + 9);
    EXPECT_TRUE(RunEventsUntilIdle());
    view->TypingAids().CollectLocalNames();
    EXPECT_EQ(view->TypingAids().LocalNames().names(), std::vector<std::u16string>{u"a"});
}

// A save that renamed the function around the caret shows the new name at
// once, by either way of saving: the member list names it, the properties
// pane is handed its prototype, and the closed list still names it after
// it dropped down. The symbols are read again after the save, as the
// project tree does in the program.
TEST_F(TypingAidsGuiTest, ASaveShowsTheRenamedFunctionAtTheCaretInBothLists)
{
    std::vector<std::u16string> shown;
    wxGetApp().Editors().SetFunctionPrototypeSink([&](std::u16string_view text) { shown.emplace_back(text); });
    const auto path = m_files / "r.t";
    FileSymbolTable& symbols = wxGetApp().Editors().Symbols();
    const auto outline = [](const std::u16string& name) {
        return u"|g1:1|####|f1(a):3|" + name + u"(a):6|f2():9|";
    };
    symbols.ParseFileSymbols(U16(path), outline(u"f300"));
    std::u16string savedName;
    struct Subscription {
        int token;
        ~Subscription() { wxGetApp().Shell().Events().Unsubscribe(token); }
    } const rereadAfterSave{wxGetApp().Shell().Events().Subscribe(ShellEventKind::DocumentSaved, [&](const ShellEvent& event) {
        if (event.path == U16(path))
            symbols.ParseFileSymbols(event.path, outline(savedName));
    })};
    CLumivaretView* view = Open("r.t",
                                "var g1 = 1\n\nfunction f1(a)\n    x = a\nend\nfunction f300(a)\n    y = a\nend\n"
                                "function f2()\nend\n",
                                0);
    ASSERT_NE(view, nullptr);
    CScintillaWnd& editor = *view->Editor();
    MemberListChoice& members = *view->MemberList();
    editor.GotoPos(editor.PositionFromLine(6) + 4); // inside f300
    ASSERT_TRUE(RunEventsUntil([&members] { return members.ChoiceText() == "f300(a)"; }));
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), u"f300(a)");

    struct Route {
        const char* name;
        std::u16string newName;
        std::function<void()> save;
    };
    const Route routes[] = {
        {"保存", u"renamedf300", [] { EXPECT_TRUE(wxGetApp().Shell().Commands().Run(CommandId::ID_FILE_SAVE)); }},
        {"the document's own save", u"againf300", [view] { EXPECT_TRUE(view->GetDocument()->Save()); }},
    };
    std::u16string oldName = u"f300";
    for (const Route& route : routes) {
        // The caret stays in the function while its name is retyped.
        const int header = editor.PositionFromLine(5) + 9;
        editor.SetTargetStart(header);
        editor.SetTargetEnd(header + static_cast<int>(oldName.size()));
        editor.ReplaceTarget(wxString::FromUTF8(support::ToUtf8(route.newName)));
        editor.GotoPos(editor.PositionFromLine(6) + 4);
        ASSERT_TRUE(RunEventsUntilIdle());
        savedName = route.newName;
        route.save();
        const std::string expected = support::ToUtf8(route.newName) + "(a)";
        EXPECT_FALSE(view->GetDocument()->IsModified()) << route.name;
        EXPECT_TRUE(RunEventsUntil([&] { return members.ChoiceText() == expected; })) << route.name;
        EXPECT_EQ(members.ChoiceText().utf8_string(), expected) << route.name;
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(support::ToUtf8(shown.back()), expected) << route.name;
        EXPECT_EQ(view->KindFilter()->Choice(), kMembersFunctions) << route.name;

        // The list drops down with the functions; the closed list keeps
        // naming the one at the caret.
        members.Popup();
        auto* list = dynamic_cast<wxVListBox*>(members.GetPopupControl()->GetControl());
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(RunEventsUntil([list] { return list->IsShownOnScreen(); })) << route.name;
        EXPECT_EQ(members.RowCount(), 3u) << route.name;
        EXPECT_EQ(members.ChoiceText().utf8_string(), expected) << route.name;
        EXPECT_EQ(list->GetSelection(), members.Choice()) << route.name;
        members.Dismiss();
        EXPECT_TRUE(RunEventsUntil([&members] { return !members.IsPopupShown(); })) << route.name;
        EXPECT_EQ(members.ChoiceText().utf8_string(), expected) << route.name;
        oldName = route.newName;
    }
}

// The view hands the editor its entries in order: the list shows the names
// just as the editor's own sort of them did, for a list long enough that
// the sort is no simple insertion (names differing in case only, names
// that begin others, Chinese names); a name given with several images is
// shown once, with its first.
TEST_F(TypingAidsGuiTest, AListShowsItsNamesInTheOrderOfTheEditorsOwnSort)
{
    CLumivaretView* view = Open("o.t", "\n", 0);
    ASSERT_NE(view, nullptr);
    CScintillaWnd& editor = *view->Editor();
    const char* const stems[] = {"g",  "G",  "g1",           "Ga",           "ga_",
                                 "_g", "9g", "\xE4\xB8\xAD", "\xE4\xB8\xADg", "g\xE6\x96\x87"};
    std::string list;
    std::string listOnce;
    std::set<std::string> names;
    for (int i = 0; i < 300; ++i) {
        const std::string name = std::string(stems[(i * 7) % 10]) + std::to_string((i * 37) % 23);
        const std::string entry = name + "?" + std::to_string(1 + i % 6);
        list += (list.empty() ? "" : " ") + entry;
        if (names.insert(name).second)
            listOnce += (listOnce.empty() ? "" : " ") + entry;
    }
    // Every name of the list shown, top to bottom.
    const auto shownNames = [&editor] {
        std::vector<std::string> names;
        editor.CmdKeyExecute(wxSTC_CMD_VCHOME); // the list's first entry
        for (int last = -1; editor.AutoCompGetCurrent() != last;) {
            last = editor.AutoCompGetCurrent();
            names.push_back(editor.AutoCompGetCurrentText().utf8_string());
            editor.CmdKeyExecute(wxSTC_CMD_LINEDOWN);
        }
        return names;
    };
    editor.AutoCompSetOrder(wxSTC_ORDER_PERFORMSORT);
    editor.AutoCompShow(0, wxString::FromUTF8(listOnce));
    ASSERT_TRUE(editor.AutoCompActive());
    const std::vector<std::string> sortedByEditor = shownNames();
    editor.AutoCompCancel();
    ASSERT_EQ(sortedByEditor.size(), names.size());
    ASSERT_GT(names.size(), 200u);

    view->ShowAutoComplete(0, list);
    ASSERT_TRUE(editor.AutoCompActive());
    EXPECT_EQ(shownNames(), sortedByEditor);
    editor.AutoCompCancel();
    EXPECT_TRUE(RunEventsUntilIdle());
}

// A file of more names than a list holds: the list shows the first ones in
// its order, and typing more of a name further down brings it into the list.
TEST_F(TypingAidsGuiTest, AListOfMoreNamesThanItHoldsNarrowsAsTheNameIsTyped)
{
    std::string text = "function f()\n";
    for (int i = 0; i < 3000; ++i)
        text += "    var g" + std::to_string(i) + " = 0\n";
    CLumivaretView* view = Open("many.t", text + "\nend\n", static_cast<int>(text.size()));
    ASSERT_NE(view, nullptr);
    CScintillaWnd& editor = *view->Editor();
    Type("g");
    ASSERT_TRUE(editor.AutoCompActive());
    EXPECT_EQ(view->CompletionEntries().size(), kMostCompletionEntries);
    const auto offered = [view](const std::string& entry) {
        const Entries& entries = view->CompletionEntries();
        return std::find(entries.begin(), entries.end(), entry) != entries.end();
    };
    EXPECT_TRUE(offered("g0?5"));
    EXPECT_FALSE(offered("g2999?5")); // the last of the 3,000 in the list's order
    Type("299");
    ASSERT_TRUE(editor.AutoCompActive());
    EXPECT_EQ(view->CompletionEntries().size(), 11u); // g299 and g2990 to g2999
    EXPECT_TRUE(offered("g2999?5"));
    EXPECT_EQ(editor.AutoCompGetCurrentText().utf8_string(), "g299");
}

// A file of more names found by the pinyin of a first letter than a list
// holds, as many that start with it, and globals that are also local
// names: the list offers the names that start with the letter, each once.
TEST_F(TypingAidsGuiTest, TheListForAFirstLetterOffersTheNamesThatStartWithIt)
{
    std::string text;
    std::u16string outline;
    int line = 0;
    for (int i = 0; i < 3000; ++i) {
        text += "var g" + std::to_string(i) + " = 0\n";
        outline += u"|g" + support::FromUtf8(std::to_string(i)) + u":" + support::FromUtf8(std::to_string(++line));
    }
    outline += u"|####";
    for (const std::string stem : {"函数", "h"}) {
        for (int i = 0; i < 1500; ++i) {
            const std::string name = stem + std::to_string(i);
            text += "function " + name + "()\nend\n";
            outline += u"|" + support::FromUtf8(name) + u"():" + support::FromUtf8(std::to_string(++line));
            ++line;
        }
    }
    outline += u"|";
    FileSymbolTable& symbols = wxGetApp().Editors().Symbols();
    symbols.ParseFileSymbols(U16(m_files / "first.t"), outline);
    CLumivaretView* view = Open("first.t", text + "\n", static_cast<int>(text.size()));
    ASSERT_NE(view, nullptr);
    CScintillaWnd& editor = *view->Editor();
    const auto names = [view] {
        std::set<std::string> shown;
        for (const std::string& entry : view->CompletionEntries())
            shown.insert(entry.substr(0, entry.rfind('?')));
        return shown;
    };

    Type("h");
    ASSERT_TRUE(editor.AutoCompActive());
    EXPECT_EQ(view->CompletionEntries().size(), kMostCompletionEntries);
    for (const std::string& name : names())
        EXPECT_EQ(name[0], 'h') << name;
    Press(WXK_RETURN);
    EXPECT_FALSE(editor.AutoCompActive());
    EXPECT_EQ(editor.GetLineBytes(editor.GetCurrentLine()), "h0()");

    editor.GotoPos(editor.GetLength());
    Press(WXK_RETURN);
    Type("g");
    ASSERT_TRUE(editor.AutoCompActive());
    EXPECT_EQ(view->CompletionEntries().size(), kMostCompletionEntries);
    EXPECT_EQ(names().size(), kMostCompletionEntries); // each global once
    Press(WXK_ESCAPE);
}

TEST_F(TypingAidsGuiTest, TheItemTipDescribesTheHighlightedEntryBesideTheList)
{
    CLumivaretView* view = Open("l.t", "\n", 0);
    ASSERT_NE(view, nullptr);
    CScintillaWnd& editor = *view->Editor();
    Type("str");
    ASSERT_TRUE(editor.AutoCompActive());
    EXPECT_EQ(view->CompletionEntries(), (Entries{"strlen?2", "strfind?2"}));
    Press(WXK_DOWN);
    // The tip shows once the keys rest.
    const IScriptTipWindows& tips = view->TypingAids().TipWindows();
    EXPECT_TRUE(RunEventsUntil([&] { return tips.IsItemTipShown() && ShownItemTip(editor); }));
    ASSERT_TRUE(tips.IsItemTipShown());
    const std::string tip = tips.ItemTipText().utf8_string();
    EXPECT_NE(tip.find("strlen(text)"), std::string::npos) << tip;
    EXPECT_NE(tip.find("Returns the number of characters"), std::string::npos) << tip;
    // It stands right of the list, level with the highlighted entry.
    const CXInfoTip* tipWindow = nullptr;
    for (wxWindow* child : wxGetTopLevelParent(&editor)->GetChildren())
        if (auto* found = dynamic_cast<CXInfoTip*>(child); found && found->IsShown())
            tipWindow = found;
    ASSERT_NE(tipWindow, nullptr);
    const wxRect list = view->GetAutoCompleteRect();
    EXPECT_EQ(tipWindow->GetScreenRect().GetLeft(), list.GetRight() + 1);
    EXPECT_EQ(tipWindow->GetScreenRect().GetTop(), list.GetTop());

    // A picture of the list with its images and the tip beside it.
    const std::filesystem::path picture = std::filesystem::path(LUMIVARET_SCREENSHOT_DIR) / "completion-list.png";
    std::filesystem::create_directories(picture.parent_path());
    std::filesystem::remove(picture);
    const wxString command = wxString::Format("import -window root %s", picture.string());
    EXPECT_EQ(wxExecute(command, wxEXEC_SYNC), 0);
    EXPECT_TRUE(std::filesystem::exists(picture));
    // Taking the picture takes the keyboard focus away.
    view->FocusEditor();
    EXPECT_TRUE(RunEventsUntil([&editor] { return HasFocus(&editor); }));

    Press(WXK_ESCAPE);
    EXPECT_FALSE(editor.AutoCompActive());
    EXPECT_FALSE(view->IsAutoCompleteActive());
    EXPECT_FALSE(tips.IsItemTipShown());
}

TEST_F(TypingAidsGuiTest, AChineseLetterOnTheLineBelowAWordOffersItsNames)
{
    CLumivaretView* view = Open("b.t", "end\n\n", 4);
    ASSERT_NE(view, nullptr);
    CScintillaWnd& editor = *view->Editor();
    editor.AddText(wxString::FromUTF8("\xE6\xB6\x88")); // 消, as the typing aids see it typed
    view->TypingAids().CollectLocalNames();
    EXPECT_TRUE(view->TypingAids().ShowCompletionList());
    ASSERT_TRUE(editor.AutoCompActive());
    EXPECT_EQ(view->CompletionEntries(), Entries{"\xE6\xB6\x88\xE6\x81\xAF\xE6\xA1\x86?2"});
    editor.AutoCompCancel();
}

// Completion and call tips read the word around the whole character
// before the caret: a Chinese, ASCII or mixed name before the caret is
// offered or looked up whole, at a line's start, after a blank or after
// punctuation alike.
TEST_F(TypingAidsGuiTest, CompletionAndCallTipsTakeTheWholeNameBeforeTheCaret)
{
    struct Case {
        const char* text; // "|" is the caret, just after the typed character
        int typed;
        Entries entries;      // the list shown (none: no list)
        const char* callTip;  // the call tip shown ("": none)
    };
    const Case cases[] = {
        {"消|", 0x6D88, {"消息框?2"}, ""},
        {"x = 消|", 0x6D88, {"消息框?2"}, ""},
        {"f(消|", 0x6D88, {"消息框?2"}, ""},
        {"消息|", 0x606F, {"消息框?2"}, ""},
        {"x问候 消|", 0x6D88, {"消息框?2"}, ""},
        {"消息框(|", '(', {}, "消息框(文本)"},
        {"    x = 消息框(|", '(', {}, "消息框(文本)"},
        {"settitle(|", '(', {}, "settitle(window,title)"},
        {"if 1 then settitle(|", '(', {}, "settitle(window,title)"},
        {"s = \"消|", 0x6D88, {}, ""}, // in a string: no list of names
    };
    CLumivaretView* view = Open("c.t", "\n", 0);
    ASSERT_NE(view, nullptr);
    CScintillaWnd& editor = *view->Editor();
    for (const Case& c : cases) {
        std::string text = c.text;
        const std::size_t caret = text.find('|');
        text.erase(caret, 1);
        SCOPED_TRACE(text);
        editor.SetText(wxString::FromUTF8(text));
        editor.GotoPos(static_cast<int>(caret));
        wxStyledTextEvent typed(wxEVT_STC_CHARADDED, editor.GetId());
        typed.SetKey(c.typed);
        typed.SetEventObject(&editor);
        editor.GetEventHandler()->ProcessEvent(typed);
        EXPECT_TRUE(RunEventsUntilIdle());
        EXPECT_EQ(editor.AutoCompActive() ? view->CompletionEntries() : Entries{}, c.entries);
        EXPECT_EQ(editor.CallTipActive() ? view->TypingAids().CallTipText() : std::string(), c.callTip);
        editor.AutoCompCancel();
        editor.CallTipCancel();
    }
}

TEST_F(TypingAidsGuiTest, ClosingTheFileWhileTheListIsOpenClosesItQuietly)
{
    CLumivaretView* view = Open("c.t", "\n", 0);
    ASSERT_NE(view, nullptr);
    Type("str");
    ASSERT_TRUE(view->Editor()->AutoCompActive());
    wxDocument* document = view->GetDocument();
    document->Modify(false);
    ASSERT_TRUE(document->Close());
    document->DeleteAllViews();
    // The editor goes with its frame, after the view, cancelling its list.
    EXPECT_TRUE(RunEventsUntil([] { return ActiveScriptView() == nullptr; }));
    EXPECT_TRUE(RunEventsUntilIdle());
    EXPECT_EQ(ActiveScriptView(), nullptr);
}

// The colour of one screen pixel, as "#RRGGBB", from a picture of the screen.
std::string ScreenPixel(const std::filesystem::path& picture, wxPoint at)
{
    wxArrayString output;
    const wxString command = wxString::Format("convert %s -crop 1x1+%d+%d txt:-", picture.string(), at.x, at.y);
    if (wxExecute(command, output, wxEXEC_SYNC) != 0 || output.size() < 2)
        return "<no picture>";
    const std::string line = output[1].utf8_string();
    const std::size_t hash = line.find('#');
    return hash == std::string::npos ? line : line.substr(hash, 7);
}

TEST_F(TypingAidsGuiTest, TheItemTipTouchesTheHighlightedEntryOfAChineseList)
{
    CLumivaretView* view = Open("w.t", "\n", 0);
    ASSERT_NE(view, nullptr);
    Type("xxk"); // 消息框: a list narrower than its entry's text
    ASSERT_EQ(view->CompletionEntries(), Entries{"\xE6\xB6\x88\xE6\x81\xAF\xE6\xA1\x86?2"});
    // The tip shows once the keys rest.
    EXPECT_TRUE(RunEventsUntil([view] { return ShownItemTip(*view->Editor()) != nullptr; }));
    EXPECT_TRUE(RunEventsUntilIdle());
    const CXInfoTip* tipWindow = ShownItemTip(*view->Editor());
    ASSERT_NE(tipWindow, nullptr);
    const wxRect tip = tipWindow->GetScreenRect();
    TemporaryFolder folder;
    const std::filesystem::path picture = folder.path() / "screen.png";
    ASSERT_EQ(wxExecute(wxString::Format("import -window root %s", picture.string()), wxEXEC_SYNC), 0);
    view->FocusEditor();
    EXPECT_TRUE(RunEventsUntil([view] { return HasFocus(view->Editor()); }));
    // Just left of the tip's top lies the highlighted entry's row.
    const std::string highlight =
        wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT).GetAsString(wxC2S_HTML_SYNTAX).utf8_string();
    EXPECT_EQ(ScreenPixel(picture, wxPoint(tip.GetLeft() - 3, tip.GetTop() + 3)), highlight);
    EXPECT_EQ(ScreenPixel(picture, wxPoint(tip.GetLeft() - 3, tip.GetTop() + 12)), highlight);
    // Running the picture tool took the focus away again.
    view->FocusEditor();
    EXPECT_TRUE(RunEventsUntil([view] { return HasFocus(view->Editor()); }));
    Press(WXK_ESCAPE);
}

// The editor's list window while it is shown (a list box in a popup the
// editor owns).
wxVListBox* ShownList(wxWindow& editor)
{
    for (wxWindow* popup : editor.GetChildren()) {
        if (!popup->IsShown() || wxTheApp->IsScheduledForDestruction(popup))
            continue;
        for (wxWindow* child : popup->GetChildren())
            if (auto* list = dynamic_cast<wxVListBox*>(child); list && child->IsShown())
                return list;
    }
    return nullptr;
}

// The columns from the first to the last one holding a pixel other than
// `background` in the rows top..bottom, columns left..right of `image`.
std::pair<int, int> InkColumns(const wxImage& image, int left, int right, int top, int bottom, const wxColour& background)
{
    int first = -1;
    int last = -1;
    for (int x = std::max(0, left); x <= std::min(right, image.GetWidth() - 1); ++x) {
        for (int y = std::max(0, top); y <= std::min(bottom, image.GetHeight() - 1); ++y) {
            const int difference = std::abs(image.GetRed(x, y) - background.Red()) +
                                   std::abs(image.GetGreen(x, y) - background.Green()) +
                                   std::abs(image.GetBlue(x, y) - background.Blue());
            if (difference > 60) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

TEST_F(TypingAidsGuiTest, AChineseSnippetNameShowsWholeInTheListWithTheTipBesideIt)
{
    CLumivaretView* view = Open("z.t", "\n", 0);
    ASSERT_NE(view, nullptr);
    CScintillaWnd& editor = *view->Editor();
    Type("sz");
    ASSERT_TRUE(editor.AutoCompActive());
    const std::string snippet = "\xE6\x95\xB0\xE7\xBB\x84\xE9\x81\x8D\xE5\x8E\x86()...\xE7\xBB\x93\xE6\x9D\x9F"; // 数组遍历()...结束
    ASSERT_NE(std::find(view->CompletionEntries().begin(), view->CompletionEntries().end(), snippet + "?1"),
              view->CompletionEntries().end());
    wxVListBox* list = ShownList(editor);
    ASSERT_NE(list, nullptr);
    // The list is drawn again for the new selection before the picture.
    int paints = 0;
    list->Bind(wxEVT_PAINT, [&paints](wxPaintEvent& event) {
        ++paints;
        event.Skip();
    });
    editor.AutoCompSelect(wxString::FromUTF8(snippet));
    EXPECT_TRUE(RunEventsUntil([&] { return paints > 0 && list->GetSelection() >= 0; }));
    EXPECT_TRUE(RunEventsUntilIdle());
    ASSERT_EQ(ShownList(editor), list);
    const int selected = list->GetSelection();
    ASSERT_GE(selected, 0);
    const wxRect row = list->GetItemRect(static_cast<std::size_t>(selected));
    const wxPoint rowOnScreen = list->ClientToScreen(row.GetTopLeft());
    const wxRect window = list->GetParent()->GetScreenRect();
    const wxRect client(list->ClientToScreen(wxPoint(0, 0)), list->GetClientSize());

    // The name as the list's font draws it, on its own.
    wxBitmap alone(400, row.GetHeight());
    {
        wxMemoryDC dc(alone);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetFont(list->GetFont());
        dc.SetTextForeground(*wxBLACK);
        dc.DrawText(wxString::FromUTF8(snippet), 10, 0);
    }
    const auto [aloneFirst, aloneLast] =
        InkColumns(alone.ConvertToImage(), 0, 399, 0, row.GetHeight() - 1, *wxWHITE);
    ASSERT_GT(aloneLast, aloneFirst);

    TemporaryFolder folder;
    const std::filesystem::path picture = folder.path() / "screen.png";
    ASSERT_EQ(wxExecute(wxString::Format("import -window root %s", picture.string()), wxEXEC_SYNC), 0);
    view->FocusEditor();
    EXPECT_TRUE(RunEventsUntil([&editor] { return HasFocus(&editor); }));
    wxImage screen;
    ASSERT_TRUE(screen.LoadFile(picture.string(), wxBITMAP_TYPE_PNG));
    // The highlighted row holds the whole name: as wide as drawn on its
    // own (not cut off or shortened with dots), inside the list.
    const int wordLeft = editor.ClientToScreen(editor.PointFromPosition(0)).x;
    const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    const auto [first, last] = InkColumns(screen, wordLeft - 2, client.GetRight(), rowOnScreen.y + 2,
                                          rowOnScreen.y + row.GetHeight() - 3, highlight);
    ASSERT_GE(first, 0);
    EXPECT_NEAR(last - first, aloneLast - aloneFirst, 2);
    EXPECT_LT(last, client.GetRight() - 2);
    const wxRect area = wxDisplay(0u).GetClientArea();
    EXPECT_TRUE(area.Contains(window)) << window.x << "," << window.width;
    // A catalogue function's tip stands against the widened list's edge.
    editor.AutoCompSelect(wxString::FromUTF8("\xE8\xAE\xBE\xE7\xBD\xAE\xE6\xA0\x87\xE9\xA2\x98")); // 设置标题
    // The tip shows once the selection rests.
    EXPECT_TRUE(RunEventsUntil([&editor] { return ShownItemTip(editor) != nullptr; }));
    EXPECT_TRUE(RunEventsUntilIdle());
    ASSERT_EQ(ShownList(editor), list);
    const wxRect titleRow = list->GetItemRect(static_cast<std::size_t>(list->GetSelection()));
    const CXInfoTip* tipWindow = ShownItemTip(editor);
    ASSERT_NE(tipWindow, nullptr);
    EXPECT_EQ(tipWindow->GetScreenRect().GetLeft(), window.GetRight() + 1);
    EXPECT_EQ(tipWindow->GetScreenRect().GetTop(), list->ClientToScreen(titleRow.GetTopLeft()).y);
    Press(WXK_ESCAPE);
}

// A list open in one file goes when another file's tab is clicked, with
// the item tip beside it; a double click where the list stood writes into
// neither file (nor leaves the chosen function's call tip), and saving
// writes the hidden file as it was.
TEST_F(TypingAidsGuiTest, AnotherTabTakesTheListAwayAndNothingChosenReachesTheHiddenFile)
{
    CLumivaretView* other = Open("b.t", "y = 1\nz = 2\n", 0);
    ASSERT_NE(other, nullptr);
    CLumivaretView* view = Open("a.t", "\n", 0);
    ASSERT_NE(view, nullptr);
    CScintillaWnd& editor = *view->Editor();
    Type("str");
    ASSERT_TRUE(editor.AutoCompActive());
    Press(WXK_DOWN);
    const IScriptTipWindows& tips = view->TypingAids().TipWindows();
    EXPECT_TRUE(RunEventsUntil([&tips] { return tips.IsItemTipShown(); })); // once the keys rest
    wxVListBox* list = ShownList(editor);
    ASSERT_NE(list, nullptr);
    const wxRect firstRow = list->GetItemRect(0);
    const wxPoint onFirstEntry = list->ClientToScreen(firstRow.GetPosition() + wxPoint(firstRow.width / 2, firstRow.height / 2));
    const std::string text = editor.GetBytes();

    ClickTab(m_frame->GetNotebook(), other->GetFrame());
    EXPECT_TRUE(RunEventsUntil([&] { return ActiveScriptView() == other && ShownList(editor) == nullptr; }));
    EXPECT_TRUE(RunEventsUntilIdle());
    EXPECT_FALSE(editor.AutoCompActive());
    EXPECT_EQ(ShownList(editor), nullptr);
    EXPECT_FALSE(editor.CallTipActive());
    EXPECT_FALSE(tips.IsItemTipShown());
    EXPECT_EQ(ShownItemTip(editor), nullptr);

    // A double click where the first entry stood lands in the file in front.
    MovePointerTo(onFirstEntry);
    wxUIActionSimulator().MouseDblClick();
    EXPECT_TRUE(RunEventsUntil([other] { return !other->Editor()->GetSelectionEmpty(); })); // it selects a word there
    EXPECT_TRUE(RunEventsUntilIdle());
    EXPECT_EQ(editor.GetBytes(), text);
    EXPECT_EQ(other->Editor()->GetBytes(), "y = 1\nz = 2\n");
    EXPECT_FALSE(editor.CallTipActive());
    view->GetDocument()->Save();
    EXPECT_EQ(supporttest::ReadBytes(m_files / "a.t"), text);
}

// Closing a modified script, by its tab or by the main window, asks in
// Chinese with the list and its tip closed first; the answers keep the
// script open, drop its changes or save it.
TEST_F(TypingAidsGuiTest, ClosingAModifiedScriptAsksInChineseWithTheListClosed)
{
    struct Case {
        const char* name;
        int answer;
        bool byMainWindow;
        bool staysOpen;
        bool saved;
    };
    const Case cases[] = {
        {"cancel.t", wxID_CANCEL, false, true, false},
        {"no.t", wxID_NO, false, false, false},
        {"yes.t", wxID_YES, false, false, true},
        {"window.t", wxID_CANCEL, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLumivaretView* view = Open(c.name, "\n", 0);
        ASSERT_NE(view, nullptr);
        CScintillaWnd& editor = *view->Editor();
        Type("str");
        Press(WXK_DOWN);
        const IScriptTipWindows& tips = view->TypingAids().TipWindows();
        EXPECT_TRUE(RunEventsUntil([&tips] { return tips.IsItemTipShown(); })); // once the keys rest
        ASSERT_TRUE(editor.AutoCompActive());
        ASSERT_TRUE(tips.IsItemTipShown());
        wxDocument* document = view->GetDocument();
        ASSERT_TRUE(document->IsModified());

        bool listShownWhileAsked = true;
        bool tipShownWhileAsked = true;
        editortest::QuestionAnswerer answerer(c.answer, [&] {
            listShownWhileAsked = editor.AutoCompActive() || ShownList(editor) != nullptr;
            tipShownWhileAsked = tips.IsItemTipShown();
        });
        if (c.byMainWindow)
            m_frame->Close();
        else
            view->GetFrame()->Close();
        // Asked, then closed or left open as answered.
        EXPECT_TRUE(RunEventsUntil([&answerer] { return !answerer.asked.empty(); }));
        EXPECT_TRUE(RunEventsUntilIdle());

        ASSERT_EQ(answerer.asked.size(), 1u);
        EXPECT_EQ(answerer.asked[0].text, std::string("\xE6\x98\xAF\xE5\x90\xA6\xE4\xBF\x9D\xE5\xAD\x98\xE5\xAF\xB9 ") + c.name +
                                              " \xE7\x9A\x84\xE4\xBF\xAE\xE6\x94\xB9?"); // 是否保存对 … 的修改?
        EXPECT_EQ(answerer.asked[0].yes, "\xE6\x98\xAF");              // 是
        EXPECT_EQ(answerer.asked[0].no, "\xE5\x90\xA6");               // 否
        EXPECT_EQ(answerer.asked[0].cancel, "\xE5\x8F\x96\xE6\xB6\x88"); // 取消
        EXPECT_FALSE(listShownWhileAsked);
        EXPECT_FALSE(tipShownWhileAsked);

        const bool open = ActiveScriptView() == view;
        EXPECT_EQ(open, c.staysOpen);
        if (open) {
            EXPECT_TRUE(document->IsModified());
            EXPECT_EQ(m_frame, App().MainFrame());
            document->Modify(false);
            view->GetFrame()->Close();
            EXPECT_TRUE(RunEventsUntil([] { return ActiveScriptView() == nullptr; }));
            EXPECT_TRUE(RunEventsUntilIdle());
        }
        EXPECT_EQ(supporttest::ReadBytes(m_files / c.name), c.saved ? "str\n" : "\n");
    }
}

} // namespace

int main(int argc, char** argv)
{
    return guitest::RunGuiTests(argc, argv);
}
