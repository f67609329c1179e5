// The web views in the running IDE on an Xvfb display: a page with markup,
// PHP and script, a style sheet and a script open by their extension in
// their own views with their lexers and colours (a picture of them goes to
// the build tree); comment and uncomment; Enter typed through the X server
// indents with blanks, also in a burst of keys; full-width punctuation; the braces and the caret
// word handling; saving, the "*" in the title, and files that cannot be saved.

#include "editors/gui/EditorIdeFixture.h"
#include "editors/gui/QueuedKeys.h"

#include "editors/feature/EditorsFeature.h"
#include "editors/script/EditorLineLimit.h"
#include "editors/scriptview/LumivaretView.h"
#include "editors/scriptview/ScriptMessages.h"
#include "editors/web/WebCommands.h"
#include "editors/web/WebDocs.h"
#include "editors/web/WebView.h"

#include "shell/api/CommandIds.h"
#include "shell/core/BackgroundThreads.h"
#include "shell/ui/LumivaretApp.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/MainStatusBar.h"

#include <wx/aui/tabmdi.h>
#include <wx/menu.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <filesystem>

using namespace std::chrono_literals;
using namespace CommandId;
using supporttest::ReadBytes;
using supporttest::TemporaryFolder;
using supporttest::U16;
using supporttest::WriteBytes;

namespace {

class WebEditorTestApp final : public CLumivaretApp {
public:
    WebEditorTestApp() { AddFeature(std::make_unique<EditorsFeature>()); }
};

} // namespace

wxDECLARE_APP(WebEditorTestApp);
wxIMPLEMENT_APP_NO_MAIN(WebEditorTestApp);

namespace {

using guitest::RunEventsUntil;
using guitest::RunEventsUntilIdle;

// Whether a document of the file is open.
bool IsOpen(const std::filesystem::path& path)
{
    for (wxDocument* document : wxGetApp().DocManager()->GetDocumentsVector()) {
        if (document->GetFilename().utf8_string() == path.string())
            return true;
    }
    return false;
}

constexpr const char* kPage =
    "<!DOCTYPE html>\n"
    "<html>\n"
    "<head><title>演示</title></head>\n"
    "<body class=\"main\">\n"
    "<?php\n"
    "    echo \"你好\";   // 问候\n"
    "    $count = 3;\n"
    "?>\n"
    "<script type=\"text/javascript\">\n"
    "    function show(a) { return a + 1; }\n"
    "</script>\n"
    "</body>\n"
    "</html>\n";

constexpr const char* kStyleSheet =
    "/* 页面 */\n"
    "body {\n"
    "    color: #333333;\n"
    "    background-size: cover;\n"
    "}\n"
    "a:hover { font-weight: bold; }\n";

constexpr const char* kScript =
    "// 计数\n"
    "function count(items) {\n"
    "    var n = 0;\n"
    "    return \"完成\" + n;\n"
    "}\n";

class WebEditorGuiTest : public editortest::EditorIdeFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        StartIde();
    }

    void TearDown() override
    {
        StopIde();
        ShellFixture::TearDown();
    }

    // Writes the file and opens it by its type; the active web view.
    CWebView* Open(const std::string& name, const std::string& text)
    {
        const auto path = m_files / name;
        WriteBytes(path, text);
        wxGetApp().Shell().OpenFileByType(U16(path));
        EXPECT_TRUE(RunEventsUntil([&path] { return IsOpen(path); }));
        EXPECT_TRUE(RunEventsUntilIdle());
        return ActiveWebView();
    }

    bool Run(int id) { return wxGetApp().Shell().Commands().Run(id); }

    static std::string TabTitle(CWebView& view)
    {
        auto* frame = dynamic_cast<wxAuiMDIChildFrame*>(view.GetFrame());
        return frame ? frame->GetTitle().utf8_string() : std::string();
    }

    // The foreground colour of the style at the first byte of `text`
    // within the editor's text.
    static wxColour ColourAt(CScintillaWnd& editor, const std::string& text, int* style = nullptr)
    {
        const std::size_t at = editor.GetBytes().find(text);
        EXPECT_NE(at, std::string::npos) << text;
        const int found = editor.GetStyleAt(static_cast<int>(at));
        if (style)
            *style = found;
        return editor.StyleGetForeground(found);
    }

};

// A right click opens the editors' menu; the script view's own commands
// (formatting, go to definition, find references) are greyed here, and a
// chosen item runs on this view.
TEST_F(WebEditorGuiTest, TheContextMenuGreysTheScriptOnlyCommands)
{
    CWebView* view = Open("menu.css", kStyleSheet);
    ASSERT_NE(view, nullptr);
    CScintillaWnd& editor = *view->Editor();
    std::vector<std::string> shown;
    editor.Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
        event.Skip();
        wxMenu* menu = event.GetMenu();
        if (!menu || !shown.empty())
            return;
        int selectAll = wxID_NONE;
        for (const wxMenuItem* item : menu->GetMenuItems()) {
            if (item->IsSeparator())
                continue;
            const std::string label = item->GetItemLabel().utf8_string();
            shown.push_back(label + (item->IsEnabled() ? "" : " (greyed)"));
            if (label == "全选")
                selectAll = item->GetId();
        }
        wxTheApp->CallAfter([menu, selectAll] {
            menu->SendEvent(selectAll);
            wxUIActionSimulator().Char(WXK_ESCAPE);
        });
    });
    m_frame->Raise();
    editor.SetFocus();
    ASSERT_TRUE(RunEventsUntil([&editor] { return wxWindow::FindFocus() == &editor; }));
    wxUIActionSimulator mouse;
    mouse.MouseMove(editor.ClientToScreen(editor.PointFromPosition(editor.PositionFromLine(1)) + wxPoint(3, 5)));
    ASSERT_TRUE(RunEventsUntilIdle());
    mouse.MouseClick(wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return editor.GetSelectionEnd() - editor.GetSelectionStart() == editor.GetLength(); }));
    EXPECT_EQ(shown, (std::vector<std::string>{"撤销 (greyed)", "重做 (greyed)", "剪切", "复制", "粘贴", "删除", "全选",
                                               "注释", "取消注释", "全文排版 (greyed)", "转定义(&F3) (greyed)",
                                               "查找所有引用(&F4) (greyed)"}));
}

// With the start page or a web editor in front, the state of every command
// is updated (as the ribbon does whenever the IDE is idle) without taking
// the page or the web editor for a script view: the script view's own
// commands are greyed.
TEST_F(WebEditorGuiTest, EveryCommandsStateUpdatesWithTheStartPageOrAWebEditorInFront)
{
    const auto updateEveryCommand = [this] {
        for (const CommandRow& row : wxGetApp().Shell().Commands().Rows())
            m_frame->IsCommandEnabled(row.id);
    };
    const auto scriptOnlyEnabled = [this] {
        std::vector<std::string> enabled;
        for (const int id : {ID_KX_TYPESETTING, ID_GOTO_DEFINITION, ID_FIND_ALL_REFERENCES}) {
            if (m_frame->IsCommandEnabled(id))
                enabled.push_back(std::to_string(id));
        }
        return enabled;
    };

    wxGetApp().Shell().OpenStartPage();
    const auto startPageInFront = [] {
        const std::vector<wxDocument*> pages = wxGetApp().DocumentsOf(DocumentKind::StartPage);
        wxView* current = wxGetApp().DocManager()->GetCurrentView();
        return !pages.empty() && current && current->GetDocument() == pages.front();
    };
    ASSERT_TRUE(RunEventsUntil(startPageInFront));
    updateEveryCommand();
    EXPECT_EQ(scriptOnlyEnabled(), std::vector<std::string>{});

    CWebView* page = Open("page.html", kPage);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(wxGetApp().DocManager()->GetCurrentView(), page);
    updateEveryCommand();
    EXPECT_EQ(scriptOnlyEnabled(), std::vector<std::string>{});
}

TEST_F(WebEditorGuiTest, WebFilesOpenByTypeWithTheirLexersAndColours)
{
    CWebView* page = Open("index.php", kPage);
    ASSERT_NE(page, nullptr);
    EXPECT_NE(dynamic_cast<CLumivaretPhpView*>(page), nullptr);
    EXPECT_NE(dynamic_cast<CLumivaretPhpDoc*>(page->GetDocument()), nullptr);
    CScintillaWnd& markup = *page->Editor();
    EXPECT_EQ(markup.GetLexer(), wxSTC_LEX_HTML);
    EXPECT_EQ(markup.GetBytes(), kPage);
    EXPECT_EQ(TabTitle(*page), "index.php");
    markup.Colourise(0, -1);
    // A tag, the PHP opener, a PHP keyword, a PHP variable, a PHP string and
    // the script's keyword, each in its table colour.
    EXPECT_EQ(ColourAt(markup, "<html>"), wxColour(0x00, 0x00, 0x80));
    EXPECT_EQ(ColourAt(markup, "<?php"), wxColour(0x00, 0x00, 0xFF));
    EXPECT_EQ(ColourAt(markup, "echo"), wxColour(0x7F, 0x00, 0x7F));
    EXPECT_EQ(ColourAt(markup, "$count"), wxColour(0x00, 0x00, 0x7F));
    EXPECT_EQ(ColourAt(markup, "\"你好\""), wxColour(0xCE, 0x7B, 0x00));
    EXPECT_EQ(ColourAt(markup, "// 问候"), wxColour(0x66, 0x66, 0x66));
    EXPECT_EQ(ColourAt(markup, "function"), wxColour(0x00, 0x00, 0x7F));
    EXPECT_EQ(markup.GetMarginWidth(0), 2 * 8 + 12);
    EXPECT_EQ(markup.GetCodePage(), wxSTC_CP_UTF8);
    EXPECT_EQ(markup.GetEOLMode(), wxSTC_EOL_LF);

    CWebView* sheet = Open("site.CSS", kStyleSheet);
    ASSERT_NE(sheet, nullptr);
    EXPECT_NE(dynamic_cast<CLumivaretCSSView*>(sheet), nullptr);
    CScintillaWnd& css = *sheet->Editor();
    EXPECT_EQ(css.GetLexer(), wxSTC_LEX_CSS);
    css.Colourise(0, -1);
    int style = 0;
    EXPECT_EQ(ColourAt(css, "body", &style), wxColour(0x00, 0x00, 0x7F));
    EXPECT_EQ(css.StyleGetWeight(style), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(ColourAt(css, "color:"), wxColour(0x00, 0x40, 0xE0));
    EXPECT_EQ(ColourAt(css, "/* 页面"), wxColour(0x00, 0x7F, 0x00));
    // The brace styles: bold blue and bold red.
    EXPECT_EQ(css.StyleGetForeground(wxSTC_STYLE_BRACELIGHT), wxColour(0, 0, 255));
    EXPECT_EQ(css.StyleGetWeight(wxSTC_STYLE_BRACELIGHT), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(css.StyleGetBackground(wxSTC_STYLE_BRACELIGHT), wxColour(173, 214, 255));
    EXPECT_EQ(css.StyleGetBackground(37), wxColour(255, 255, 255));
    // The settings' font reaches the lexer's styles, not only the default
    // style ("新宋体" is not installed here: a CJK monospace face stands in).
    const wxString face = wxString::FromUTF8(CLumivaretView::EditorFaceFor(u"新宋体"));
    for (const int textStyle : {0, 1, 9, wxSTC_STYLE_DEFAULT}) {
        EXPECT_EQ(css.StyleGetFaceName(textStyle), face) << textStyle;
        EXPECT_EQ(css.StyleGetSize(textStyle), 11) << textStyle;
    }

    CWebView* script = Open("app.Js", kScript);
    ASSERT_NE(script, nullptr);
    EXPECT_NE(dynamic_cast<CLumivaretJSView*>(script), nullptr);
    CScintillaWnd& js = *script->Editor();
    EXPECT_EQ(js.GetLexer(), wxSTC_LEX_CPP);
    js.Colourise(0, -1);
    EXPECT_EQ(ColourAt(js, "function", &style), wxColour(0x00, 0x00, 0xFF));
    EXPECT_TRUE(js.StyleGetBold(style) || js.StyleGetWeight(style) == wxFONTWEIGHT_BOLD);
    EXPECT_EQ(ColourAt(js, "// 计数"), wxColour(0x00, 0x7F, 0x00));
    EXPECT_EQ(ColourAt(js, "\"完成\""), wxColour(0xCE, 0x7B, 0x00));

    // A second open of a file already shown activates its view.
    wxGetApp().Shell().OpenFileByType(U16(m_files / "index.php"));
    EXPECT_TRUE(RunEventsUntil([page] { return ActiveWebView() == page; }));
    EXPECT_EQ(ActiveWebView(), page);
    EXPECT_TRUE(m_messages.empty());

    // A picture of each for a person to look at.
    m_frame->SetSize(1280, 900);
    const std::filesystem::path pictures(LUMIVARET_SCREENSHOT_DIR);
    std::filesystem::create_directories(pictures);
    for (const auto& [name, view] : {std::pair{"web-page-view.png", page}, std::pair{"web-css-view.png", sheet},
                                     std::pair{"web-js-view.png", script}}) {
        if (auto* child = dynamic_cast<wxAuiMDIChildFrame*>(view->GetFrame()))
            child->Activate();
        m_frame->Raise();
        RunEventsUntilIdle(); // drawn
        const std::filesystem::path picture = pictures / name;
        std::filesystem::remove(picture);
        EXPECT_EQ(wxExecute(wxString::Format("import -window root %s", picture.string()), wxEXEC_SYNC), 0);
        EXPECT_TRUE(std::filesystem::exists(picture)) << name;
    }
}

TEST_F(WebEditorGuiTest, CommentAndUncommentPerKind)
{
    CWebView* sheet = Open("a.css", "a{}\nb{}\n");
    ASSERT_NE(sheet, nullptr);
    CScintillaWnd& css = *sheet->Editor();
    css.GotoPos(1);
    EXPECT_TRUE(Run(ID_EDIT_ADDCOMMENT));
    EXPECT_EQ(css.GetBytes(), "/*a{}*/\nb{}\n");
    EXPECT_EQ(css.GetCurrentPos(), 1);
    EXPECT_TRUE(Run(ID_EDIT_REMOVECOMMENT));
    EXPECT_EQ(css.GetBytes(), "a{}\nb{}\n");
    // One undo step per command.
    EXPECT_TRUE(Run(ID_EDIT_UNDO));
    EXPECT_EQ(css.GetBytes(), "/*a{}*/\nb{}\n");

    CWebView* script = Open("a.js", "a\n\nc\nd\n");
    ASSERT_NE(script, nullptr);
    CScintillaWnd& js = *script->Editor();
    js.SetSelection(0, 4);
    EXPECT_TRUE(Run(ID_EDIT_ADDCOMMENT));
    EXPECT_EQ(js.GetBytes(), "//a\n\n//c\nd\n");
    EXPECT_EQ(js.GetSelectionStart(), 2);
    EXPECT_EQ(js.GetSelectionEnd(), 8);
    EXPECT_TRUE(Run(ID_EDIT_REMOVECOMMENT));
    EXPECT_EQ(js.GetBytes(), "a\n\nc\nd\n");

    CWebView* php = Open("b.PHP", "<?php\n$a = 1;\n");
    ASSERT_NE(php, nullptr);
    php->Editor()->SetSelection(6, 8);
    EXPECT_TRUE(Run(ID_EDIT_ADDCOMMENT));
    EXPECT_EQ(php->Editor()->GetBytes(), "<?php\n//$a = 1;\n");

    CWebView* html = Open("c.html", "<p>x</p>\n");
    ASSERT_NE(html, nullptr);
    html->Editor()->GotoPos(3);
    EXPECT_TRUE(Run(ID_EDIT_ADDCOMMENT));
    EXPECT_EQ(html->Editor()->GetBytes(), "<!--<p>x</p>-->\n");
    EXPECT_TRUE(Run(ID_EDIT_REMOVECOMMENT));
    EXPECT_EQ(html->Editor()->GetBytes(), "<p>x</p>\n");

    // A line too long for the command: the message, the text as it was.
    const std::string longLine = "/*" + std::string(1030, 'x') + "*/\n";
    html->Editor()->SetText(longLine);
    html->Editor()->GotoPos(0);
    EXPECT_TRUE(Run(ID_EDIT_REMOVECOMMENT));
    EXPECT_EQ(html->Editor()->GetBytes(), longLine);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], "单行的代码长度超过了Lumivaret限定的最大值(1024)!");
}

// A key press as the desktop hands it to the focused window first.
void PressCtrl(wxWindow& window, int keyCode)
{
    wxKeyEvent event(wxEVT_CHAR_HOOK);
    event.m_keyCode = keyCode;
    event.m_controlDown = true;
    event.SetEventObject(&window);
    window.GetEventHandler()->ProcessEvent(event);
}

TEST_F(WebEditorGuiTest, CtrlKeysRunTheViewsCommands)
{
    CWebView* view = Open("k.js", "a\nb\n");
    ASSERT_NE(view, nullptr);
    CScintillaWnd& editor = *view->Editor();
    EXPECT_FALSE(m_frame->IsCommandEnabled(ID_EDIT_UNDO));
    editor.SetSelection(0, 1);
    PressCtrl(editor, 'K');
    EXPECT_EQ(editor.GetBytes(), "//a\nb\n");
    EXPECT_TRUE(m_frame->IsCommandEnabled(ID_EDIT_UNDO));
    PressCtrl(editor, 'L');
    EXPECT_EQ(editor.GetBytes(), "a\nb\n");
    PressCtrl(editor, 'Z');
    EXPECT_EQ(editor.GetBytes(), "//a\nb\n");
    PressCtrl(editor, 'Y');
    EXPECT_EQ(editor.GetBytes(), "a\nb\n");
    PressCtrl(editor, 'A');
    EXPECT_EQ(editor.GetSelectionEnd() - editor.GetSelectionStart(), editor.GetLength());
    editor.SetText("function f() {\n  b();\n}\n");
    editor.Colourise(0, -1);
    PressCtrl(editor, 'M');
    EXPECT_FALSE(editor.GetLineVisible(1));
    PressCtrl(editor, 'M');
    EXPECT_TRUE(editor.GetLineVisible(1));
}

TEST_F(WebEditorGuiTest, EnterTypedIndentsWithBlanks)
{
    CWebView* view = Open("t.js", "\tif (a) {\n        b();\n");
    ASSERT_NE(view, nullptr);
    CScintillaWnd& editor = *view->Editor();
    m_frame->Raise();
    editor.SetFocus();
    EXPECT_TRUE(RunEventsUntil([&editor] { return wxWindow::FindFocus() == &editor; }));
    // After the line indented by 8 blanks: 8 blanks, no tab.
    editor.GotoPos(editor.GetLineEndPosition(1));
    wxUIActionSimulator keys;
    int lines = editor.GetLineCount();
    keys.Char(WXK_RETURN);
    EXPECT_TRUE(RunEventsUntil([&] { return editor.GetLineCount() == lines + 1; }));
    EXPECT_TRUE(RunEventsUntilIdle());
    EXPECT_EQ(editor.GetLineBytes(2), "        ");
    EXPECT_EQ(editor.GetCurrentPos(), editor.GetLineEndPosition(2));
    keys.Char('x');
    EXPECT_TRUE(RunEventsUntil([&editor] { return editor.GetLineBytes(2) == "        x"; }));
    EXPECT_EQ(editor.GetLineBytes(2), "        x");
    // After a tab (a tab width of 4 columns): 4 blanks.
    editor.GotoPos(editor.GetLineEndPosition(0));
    lines = editor.GetLineCount();
    keys.Char(WXK_RETURN);
    EXPECT_TRUE(RunEventsUntil([&] { return editor.GetLineCount() == lines + 1; }));
    EXPECT_TRUE(RunEventsUntilIdle());
    EXPECT_EQ(editor.GetLineBytes(1), std::string(static_cast<std::size_t>(editor.GetTabWidth()), ' '));
    EXPECT_TRUE(view->GetDocument()->IsModified());
    EXPECT_EQ(TabTitle(*view), "t.js*");
}

// Enter's indentation belongs to its own key: each sequence sent as one
// burst, all queued before the editor handles the first key, leaves the
// text and the caret the keys sent one at a time leave, in every kind of
// web file.
TEST_F(WebEditorGuiTest, KeysSentInOneBurstLeaveWhatTheyLeaveOneAtATime)
{
    using editortest::KeysOf;
    using editortest::Pressed;
    using editortest::Typed;
    const editortest::Keys enter = Pressed(WXK_RETURN);
    struct Case {
        const char* extension;
        std::string text; // the caret at its end
        editortest::Keys keys;
        std::string typed;
    };
    const Case cases[] = {
        {".js", "\tif (a) {", KeysOf({enter, Typed("b();"), enter, Typed("}"), enter, Typed("c")}),
         "\tif (a) {\n    b();\n    }\n    c"},
        {".css", "body {\n    color: red;", KeysOf({enter, Typed("margin: 0;"), enter, Typed("（x）")}),
         "body {\n    color: red;\n    margin: 0;\n    (x)"},
        {".php", "<?php\n        echo 1;", KeysOf({enter, Typed("echo 2;"), enter, Pressed(WXK_TAB, true), Typed("?>")}),
         "<?php\n        echo 1;\n        echo 2;\n\t?>"},
    };
    wxGetApp().Shell().Globals().Settings.replaceSign = true;
    int file = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        ++file;
        const auto typeInto = [&](const std::string& name, auto send) {
            CWebView* view = Open(name + std::to_string(file) + c.extension, c.text);
            EXPECT_NE(view, nullptr);
            if (!view)
                return std::make_pair(std::string(), -1);
            CScintillaWnd& editor = *view->Editor();
            editor.GotoPos(editor.GetLength());
            send(editor, c.keys);
            return std::make_pair(editor.GetBytes(), editor.GetCurrentPos());
        };
        const auto slow = typeInto("one", editortest::SendKeysOneAtATime);
        EXPECT_EQ(slow.first, c.typed);
        const auto fast = typeInto("burst", editortest::SendKeysInOneBurst);
        EXPECT_EQ(fast, slow);
    }
}

// A character as the editor reports it after it was added.
void SendCharAdded(CScintillaWnd& editor, int character)
{
    wxStyledTextEvent event(wxEVT_STC_CHARADDED, editor.GetId());
    event.SetKey(character);
    event.SetEventObject(&editor);
    editor.GetEventHandler()->ProcessEvent(event);
}

TEST_F(WebEditorGuiTest, FullWidthPunctuationAndTheCaretWord)
{
    CWebView* view = Open("p.js", "f\n");
    ASSERT_NE(view, nullptr);
    CScintillaWnd& editor = *view->Editor();
    bool slashDown = false;
    view->SetSlashKeyState([&] { return slashDown; });

    AppGlobals& globals = wxGetApp().Shell().Globals();
    globals.Settings.replaceSign = true;
    editor.GotoPos(1);
    editor.AddText(wxString::FromUTF8("（"));
    SendCharAdded(editor, 0xFF08);
    editor.AddText("a)");
    EXPECT_EQ(editor.GetLineBytes(0), "f(a)");

    editor.GotoPos(editor.GetLineEndPosition(0));
    editor.AddText(wxString::FromUTF8("、"));
    SendCharAdded(editor, 0x3001);
    slashDown = true;
    editor.AddText(wxString::FromUTF8("、"));
    SendCharAdded(editor, 0x3001);
    EXPECT_EQ(editor.GetLineBytes(0), "f(a)\\/");

    globals.Settings.replaceSign = false;
    editor.AddText(wxString::FromUTF8("（"));
    SendCharAdded(editor, 0xFF08);
    EXPECT_EQ(editor.GetLineBytes(0), "f(a)\\/（");
    globals.Settings.replaceSign = true;

    // The word before the caret without its operator prefix goes to the
    // lexer; a click after a blank or in a string takes it away.
    editor.SetText("x = (count + \"text\"\n");
    editor.GotoPos(10);
    view->HighlightCaretWord();
    EXPECT_EQ(view->CaretWordSet(), "count");
    editor.GotoPos(11);
    view->HighlightCaretWord();
    EXPECT_EQ(view->CaretWordSet(), "");
    editor.GotoPos(16);
    view->HighlightCaretWord();
    EXPECT_EQ(view->CaretWordSet(), "");
    // Typing hands the word over once the editor has finished with the key.
    editor.GotoPos(10);
    editor.AddText("s");
    SendCharAdded(editor, 's');
    EXPECT_TRUE(RunEventsUntilIdle());
    EXPECT_EQ(view->CaretWordSet(), "counts");

    EXPECT_TRUE(m_messages.empty());
}

// A Chinese letter typed at the start of a line is the caret word, not the
// word at the end of the line above it.
TEST_F(WebEditorGuiTest, AChineseLetterTypedBelowAWordIsTheCaretWord)
{
    CWebView* view = Open("w.js", "count\n\n");
    ASSERT_NE(view, nullptr);
    CScintillaWnd& editor = *view->Editor();
    editor.GotoPos(6);
    editor.AddText(wxString::FromUTF8("\xE6\xB6\x88")); // 消
    SendCharAdded(editor, 0x6D88);
    EXPECT_TRUE(RunEventsUntilIdle());
    EXPECT_EQ(view->CaretWordSet(), "\xE6\xB6\x88");
    editor.AddText(wxString::FromUTF8("\xE6\x81\xAF")); // 息
    SendCharAdded(editor, 0x606F);
    EXPECT_TRUE(RunEventsUntilIdle());
    EXPECT_EQ(view->CaretWordSet(), "\xE6\xB6\x88\xE6\x81\xAF");
}

// Closing a modified web file asks in Chinese; "否" closes it unsaved.
TEST_F(WebEditorGuiTest, ClosingAModifiedFileAsksInChinese)
{
    CWebView* view = Open("q.css", "a {}\n");
    ASSERT_NE(view, nullptr);
    view->Editor()->AddText("b");
    ASSERT_TRUE(view->GetDocument()->IsModified());
    editortest::QuestionAnswerer answerer(wxID_NO);
    view->GetFrame()->Close();
    EXPECT_TRUE(RunEventsUntil([&answerer] { return !answerer.asked.empty() && ActiveWebView() == nullptr; }));
    EXPECT_TRUE(RunEventsUntilIdle());
    ASSERT_EQ(answerer.asked.size(), 1u);
    EXPECT_EQ(answerer.asked[0].text, "\xE6\x98\xAF\xE5\x90\xA6\xE4\xBF\x9D\xE5\xAD\x98\xE5\xAF\xB9 q.css \xE7\x9A\x84\xE4\xBF\xAE\xE6\x94\xB9?");
    EXPECT_EQ(answerer.asked[0].yes, "\xE6\x98\xAF");
    EXPECT_EQ(answerer.asked[0].no, "\xE5\x90\xA6");
    EXPECT_EQ(answerer.asked[0].cancel, "\xE5\x8F\x96\xE6\xB6\x88");
    EXPECT_EQ(ActiveWebView(), nullptr);
    EXPECT_EQ(ReadBytes(m_files / "q.css"), "a {}\n");
}

// A page of one line of 15 MB is refused at once with the box naming the
// line and the limit, and the window goes on answering; a page whose line
// is as long as the editor holds shows its text and takes commands and
// keys at its end.
TEST_F(WebEditorGuiTest, ALineLongerThanTheEditorHoldsIsRefusedAndOneAtTheLimitIsEdited)
{
    const auto hugePath = m_files / "huge.html";
    WriteBytes(hugePath, "<p>" + editortest::OneLineOfStatements(15u << 20) + "</p>");
    wxGetApp().Shell().OpenFileByType(U16(hugePath));
    EXPECT_TRUE(RunEventsUntil([this] { return !m_messages.empty(); }));
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], "不能打开文件 " + hugePath.string() + "\n第 1 行太长，编辑器最多能打开每行 64 KB 的文件。");
    EXPECT_TRUE(RunEventsUntilIdle());
    EXPECT_FALSE(IsOpen(hugePath));
    m_messages.clear();

    const std::string line = "<p>" + editortest::OneLineOfStatements(kMaxEditorLineBytes - 7) + "</p>";
    ASSERT_LE(line.size(), kMaxEditorLineBytes);
    CWebView* view = Open("wide.html", "<html>\n" + line + "\n");
    ASSERT_NE(view, nullptr);
    CScintillaWnd& editor = *view->Editor();
    EXPECT_EQ(editor.GetBytes(), "<html>\n" + line + "\n");
    EXPECT_TRUE(m_messages.empty());

    // The window answers: a command runs, and a key typed at the end of the
    // long line lands there.
    EXPECT_TRUE(Run(ID_EDIT_SELECT_ALL));
    EXPECT_EQ(editor.GetSelectionEnd() - editor.GetSelectionStart(), editor.GetLength());
    m_frame->Raise();
    editor.SetFocus();
    ASSERT_TRUE(RunEventsUntil([&editor] { return wxWindow::FindFocus() == &editor && editor.IsShownOnScreen(); }));
    editor.GotoPos(editor.GetLineEndPosition(1));
    wxUIActionSimulator().Char('q');
    EXPECT_TRUE(RunEventsUntil([&] { return editor.GetBytes() == "<html>\n" + line + "q\n"; }));
    EXPECT_TRUE(view->GetDocument()->IsModified());
}

TEST_F(WebEditorGuiTest, SavingTheTitleAndFilesThatCannotBeSaved)
{
    const auto path = m_files / "s.css";
    CWebView* view = Open("s.css", "\xEF\xBB\xBF" "a{}\n");
    ASSERT_NE(view, nullptr);
    CScintillaWnd& editor = *view->Editor();
    EXPECT_EQ(editor.GetBytes(), "a{}\n");
    EXPECT_FALSE(view->GetDocument()->IsModified());
    editor.DocumentEnd();
    editor.AddText("b{}\n");
    EXPECT_TRUE(RunEventsUntil([&] { return TabTitle(*view) == "s.css*"; }));
    EXPECT_EQ(TabTitle(*view), "s.css*");
    EXPECT_TRUE(Run(ID_FILE_SAVE));
    EXPECT_TRUE(RunEventsUntil([&] { return TabTitle(*view) == "s.css"; }));
    EXPECT_TRUE(RunEventsUntilIdle());
    EXPECT_EQ(ReadBytes(path), "a{}\nb{}\n");
    EXPECT_EQ(TabTitle(*view), "s.css");
    EXPECT_FALSE(view->GetDocument()->IsModified());

    // Saving under another name writes nothing and says it did not save.
    editor.AddText("c");
    const auto other = m_files / "other.css";
    EXPECT_FALSE(view->GetDocument()->OnSaveDocument(wxString::FromUTF8(other.string())));
    EXPECT_FALSE(std::filesystem::exists(other));
    EXPECT_TRUE(view->GetDocument()->IsModified());

    // A read-only file opens with its title and nothing tries to save it.
    const auto readOnly = m_files / "ro.js";
    WriteBytes(readOnly, "var a;\n");
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read);
    const auto writtenBefore = std::filesystem::last_write_time(readOnly);
    wxGetApp().Shell().OpenFileByType(U16(readOnly));
    EXPECT_TRUE(RunEventsUntil([&readOnly] { return IsOpen(readOnly); }));
    EXPECT_TRUE(RunEventsUntilIdle());
    CWebView* readOnlyView = ActiveWebView();
    ASSERT_NE(readOnlyView, nullptr);
    EXPECT_EQ(TabTitle(*readOnlyView), "ro.js");
    EXPECT_FALSE(readOnlyView->GetDocument()->IsModified());
    EXPECT_TRUE(m_messages.empty());
    EXPECT_EQ(std::filesystem::last_write_time(readOnly), writtenBefore);

    // A file another program deleted meanwhile: the save asks first; 取消
    // creates nothing and the document stays modified.
    readOnlyView->Editor()->AddText("x");
    std::filesystem::remove(readOnly);
    {
        editortest::QuestionAnswerer answerer(wxID_CANCEL);
        EXPECT_FALSE(readOnlyView->GetDocument()->Save());
        ASSERT_EQ(answerer.asked.size(), 1u);
        EXPECT_EQ(answerer.asked[0].text,
                  readOnly.string() + " 已被其他程序删除或改名，是否在原位置重新保存？(否：放弃修改)");
    }
    EXPECT_FALSE(std::filesystem::exists(readOnly));
    EXPECT_TRUE(readOnlyView->GetDocument()->IsModified());
    EXPECT_TRUE(m_messages.empty());
    m_messages.clear();

    // A missing file opens no view.
    const std::size_t documents = wxGetApp().DocManager()->GetDocumentsVector().size();
    wxGetApp().Shell().OpenFileByType(U16(m_files / "missing.html"));
    EXPECT_TRUE(RunEventsUntilIdle());
    EXPECT_EQ(wxGetApp().DocManager()->GetDocumentsVector().size(), documents);

    // A renamed file is saved under its new name.
    const auto renamed = m_files / "t.css";
    std::filesystem::rename(path, renamed);
    wxGetApp().Shell().RenameOpenDocument(U16(path), U16(renamed));
    EXPECT_EQ(view->Editor()->GetFilePath(), renamed.string());
    EXPECT_TRUE(view->GetDocument()->Save());
    EXPECT_EQ(ReadBytes(renamed), "a{}\nb{}\nc");
}

// A web file another program changed is asked about as a script file is;
// 否 shows the file as it now is.
TEST_F(WebEditorGuiTest, SavingOverAFileAnotherProgramChangedAsksFirst)
{
    const auto path = m_files / "page.css";
    CWebView* view = Open("page.css", "a{}\n");
    ASSERT_NE(view, nullptr);
    view->Editor()->DocumentEnd();
    view->Editor()->AddText("mine{}\n");
    ASSERT_TRUE(RunEventsUntil([&] { return TabTitle(*view) == "page.css*"; }));
    editortest::AppendAsAnotherProgram(path, "theirs{}\n");
    {
        editortest::QuestionAnswerer answerer(wxID_NO);
        EXPECT_TRUE(Run(ID_FILE_SAVE));
        EXPECT_TRUE(RunEventsUntil([&] { return TabTitle(*view) == "page.css"; }));
        EXPECT_TRUE(RunEventsUntilIdle());
        ASSERT_EQ(answerer.asked.size(), 1u);
        EXPECT_EQ(answerer.asked[0].text, path.string() + " 已被其他程序修改，是否覆盖？");
    }
    EXPECT_EQ(ReadBytes(path), "a{}\ntheirs{}\n");
    EXPECT_EQ(view->Editor()->GetBytes(), "a{}\ntheirs{}\n");
    EXPECT_FALSE(view->GetDocument()->IsModified());

    view->Editor()->DocumentEnd();
    view->Editor()->AddText("more{}\n");
    ASSERT_TRUE(RunEventsUntil([&] { return TabTitle(*view) == "page.css*"; }));
    editortest::AppendAsAnotherProgram(path, "again{}\n");
    editortest::QuestionAnswerer answerer(wxID_YES);
    EXPECT_TRUE(Run(ID_FILE_SAVE));
    EXPECT_TRUE(RunEventsUntil([&] { return TabTitle(*view) == "page.css"; }));
    EXPECT_EQ(answerer.asked.size(), 1u);
    EXPECT_EQ(ReadBytes(path), "a{}\ntheirs{}\nmore{}\n");
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(WebEditorGuiTest, EditsAreRecordedAndCtrlArrowsStepThroughThem)
{
    CWebView* view = Open("n.js", "line0\nline1\nline2\nline3\n");
    ASSERT_NE(view, nullptr);
    CScintillaWnd& editor = *view->Editor();
    IShell& shell = wxGetApp().Shell();
    shell.ClearNavigationHistory();
    EXPECT_FALSE(m_frame->IsCommandEnabled(ID_EDIT_GOBACK));
    // With an empty history Ctrl+Left does nothing, not even a word left.
    editor.GotoPos(8);
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = WXK_LEFT;
    key.m_controlDown = true;
    key.SetEventObject(&editor);
    editor.GetEventHandler()->ProcessEvent(key);
    EXPECT_EQ(editor.GetCurrentPos(), 8);

    editor.GotoPos(editor.PositionFromLine(1) + 2);
    editor.AddText("x");
    editor.GotoPos(editor.PositionFromLine(3) + 1);
    editor.AddText("y");
    ASSERT_EQ(shell.Navigation().Back().size(), 2u);
    EXPECT_EQ(shell.Navigation().Back()[0].line, 1);
    EXPECT_EQ(shell.Navigation().Back()[1].line, 3);
    EXPECT_TRUE(m_frame->IsCommandEnabled(ID_EDIT_GOBACK));

    // From the newest place back to the one before it, and forward again.
    EXPECT_TRUE(Run(ID_EDIT_GOBACK));
    EXPECT_EQ(editor.LineFromPosition(editor.GetCurrentPos()), 1);
    EXPECT_EQ(editor.GetCurrentPos(), editor.PositionFromLine(1) + 3);
    EXPECT_TRUE(Run(ID_EDIT_GOFORWARD));
    EXPECT_EQ(editor.LineFromPosition(editor.GetCurrentPos()), 3);
}

} // namespace

int main(int argc, char** argv)
{
    return guitest::RunGuiTests(argc, argv);
}
