// "全部替换" over the project in the running IDE, on a display that openbox
// manages as a user's desktop, with the user's hands busy meanwhile: the
// button pressed again through the X server without moving the pointer,
// keys typed into the editor in front, the window closed, a termination
// signal, a project switch; and closing many editors.

#include "editors/gui/EditorIdeFixture.h"

#include "editors/feature/EditorsFeature.h"
#include "editors/find/DiaTViewFind.h"
#include "editors/scriptview/LumivaretView.h"

#include "shell/api/CommandIds.h"
#include "shell/ui/ChildFrame.h"
#include "shell/ui/LumivaretApp.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/MainStatusBar.h"
#include "shell/ui/OutputPane.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/ribbon/bar.h>
#include <wx/uiaction.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>

using namespace CommandId;
using supporttest::U16;
using supporttest::WriteBytes;

namespace {

using ReplaceTestApp = editortest::EditorsTestApp;

} // namespace

wxDECLARE_APP(ReplaceTestApp);
wxIMPLEMENT_APP_NO_MAIN(ReplaceTestApp);

namespace {

using guitest::RunEventsUntil;
using guitest::RunEventsUntilIdle;
using editortest::OpenScriptTexts;

std::size_t ModifiedDocumentCount()
{
    std::size_t modified = 0;
    for (wxDocument* document : wxDocManager::GetDocumentManager()->GetDocumentsVector())
        modified += document->IsModified() ? 1 : 0;
    return modified;
}

// Answers every question about unsaved text with 否 (and any other box with
// OK), noting each question's file and what was open and unsaved when the
// first came.
class SaveQuestions final : public wxModalDialogHook {
public:
    SaveQuestions() { Register(); }
    ~SaveQuestions() override { Unregister(); }

    std::vector<std::string> asked;
    std::size_t openAtFirst = 0;
    std::size_t modifiedAtFirst = 0;

private:
    int Enter(wxDialog* dialog) override
    {
        const auto* message = dynamic_cast<wxMessageDialogBase*>(dialog);
        const std::string text = message ? message->GetMessage().utf8_string() : std::string();
        if (text.find("是否保存") == std::string::npos)
            return wxID_OK;
        if (asked.empty()) {
            openAtFirst = OpenScriptTexts().size();
            modifiedAtFirst = ModifiedDocumentCount();
        }
        asked.push_back(text);
        return wxID_NO;
    }
    void Exit(wxDialog*) override {}
};

class ProjectReplaceGuiTest : public editortest::EditorIdeFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        wxGetApp().projectFolders = {};
        StartIde();
    }

    void TearDown() override
    {
        if (CDiaTViewFind* dialog = Dialog())
            dialog->Destroy();
        StopIde();
        ShellFixture::TearDown();
    }

    static CDiaTViewFind* Dialog()
    {
        ReplaceTestApp& app = wxGetApp();
        return app.m_editors ? app.m_editors->Library().FindDialog() : nullptr;
    }

    // A project of `files` sources holding "hit", and main.t without it,
    // open in front.
    CLumivaretView* MakeHitProject(int files)
    {
        for (int i = 0; i < files; ++i)
            WriteBytes(m_files / ("f" + std::to_string(1000 + i) + ".t"), "x = hit\n");
        WriteBytes(m_files / "main.t", "// main\n");
        wxGetApp().projectFolders = {U16(m_files.path())};
        return OpenScript(m_files / "main.t");
    }

    template <typename Control>
    static Control& ControlOf(wxWindow& dialog, int id)
    {
        return dynamic_cast<Control&>(*dialog.FindWindow(id));
    }

    // The find dialog, shown, set to replace "hit" by "hit2" over the
    // project.
    CDiaTViewFind& ReplaceDialog()
    {
        EXPECT_TRUE(wxGetApp().Shell().Commands().Run(ID_EDIT_FIND));
        EXPECT_TRUE(RunEventsUntil([] { return Dialog() && Dialog()->IsShownOnScreen(); }));
        CDiaTViewFind& dialog = *Dialog();
        ControlOf<wxComboBox>(dialog, kFindTextId).SetValue("hit");
        ControlOf<wxComboBox>(dialog, kReplaceTextId).SetValue("hit2");
        ControlOf<wxChoice>(dialog, kFindScopeId).SetSelection(2);
        return dialog;
    }

    // Clicks the window through the X server, at its middle or at `at` in
    // it, the pointer moved there first, once the window manager has put the
    // window where it stays and the window is the one under the pointer.
    static void ClickInto(wxWindow& window, std::optional<wxPoint> at = std::nullopt)
    {
        EXPECT_TRUE(RunEventsUntil([&window] {
            const wxRect before = window.GetScreenRect();
            return window.IsShownOnScreen() && RunEventsUntilIdle() && window.GetScreenRect() == before;
        }));
        const wxRect rect = window.GetScreenRect();
        MovePointerTo(rect.GetPosition() + (at ? wxSize(at->x, at->y) : wxSize(rect.width / 2, rect.height / 2)));
        EXPECT_TRUE(RunEventsUntil([&window] {
            for (wxWindow* under = wxFindWindowAtPoint(wxGetMousePosition()); under; under = under->GetParent()) {
                if (under == &window)
                    return true;
            }
            return false;
        }));
        wxUIActionSimulator().MouseClick();
    }

    std::string StatusText() const { return m_frame->MainStatusBar()->ElementText(ID_STATUS_TEXT).utf8_string(); }
};

TEST_F(ProjectReplaceGuiTest, ThePressOfStopStopsTheReplaceAndNeverStartsAnother)
{
    constexpr int kFiles = 200;
    ASSERT_NE(MakeHitProject(kFiles), nullptr);
    CDiaTViewFind& dialog = ReplaceDialog();
    wxButton& button = ControlOf<wxButton>(dialog, kReplaceAllId);
    ClickInto(button);
    ASSERT_TRUE(RunEventsUntil([&dialog] { return dialog.Presenter().ReplaceRunning(); }));
    EXPECT_EQ(button.GetLabel().utf8_string(), "停止");
    ASSERT_TRUE(RunEventsUntil([] { return OpenScriptTexts().size() >= 6; }));
    // The same button again, the pointer where it was.
    wxUIActionSimulator().MouseClick();
    ASSERT_TRUE(RunEventsUntil([&dialog] { return !dialog.Presenter().ReplaceButtonStops(); }));
    ASSERT_TRUE(RunEventsUntilIdle());
    EXPECT_FALSE(dialog.Presenter().ReplaceRunning());
    EXPECT_EQ(button.GetLabel().utf8_string(), "全部替换");

    const std::map<std::string, std::string> texts = OpenScriptTexts();
    std::size_t replaced = 0;
    for (const auto& [name, text] : texts) {
        EXPECT_TRUE(text == "x = hit2\n" || name == "main.t") << name << ": " << text;
        replaced += text == "x = hit2\n" ? 1 : 0;
    }
    EXPECT_LT(replaced, static_cast<std::size_t>(kFiles));
    EXPECT_EQ(StatusText(), "全部替换已停止：已在 " + std::to_string(replaced) + " 个文件中替换，" +
                                std::to_string(kFiles - replaced) + " 个文件未替换");
}

TEST_F(ProjectReplaceGuiTest, KeysTypedDuringTheReplaceGoToTheEditorInFront)
{
    CLumivaretView* main = MakeHitProject(200);
    ASSERT_NE(main, nullptr);
    CScintillaWnd& editor = *main->Editor();
    CDiaTViewFind& dialog = ReplaceDialog();
    ClickInto(ControlOf<wxButton>(dialog, kReplaceAllId));
    ASSERT_TRUE(RunEventsUntil([&dialog] { return dialog.Presenter().ReplaceRunning(); }));
    ASSERT_TRUE(RunEventsUntil([] { return OpenScriptTexts().size() >= 3; }));
    // Back into the editor, at the end of its text, while the replace goes.
    // Its top right corner: the dialog stands over its middle.
    ClickInto(editor, wxPoint(editor.GetClientSize().x - 40, 10));
    ASSERT_TRUE(RunEventsUntil([&editor] { return wxWindow::FindFocus() == &editor; }));
    wxUIActionSimulator keys;
    keys.Char(WXK_END, wxMOD_CONTROL);
    EXPECT_TRUE(dialog.Presenter().ReplaceRunning());
    keys.Text("typed during");
    EXPECT_TRUE(RunEventsUntil([&editor] { return editor.GetBytes() == "// main\ntyped during"; }))
        << editor.GetBytes();
    ASSERT_TRUE(RunEventsUntil([&dialog] { return !dialog.Presenter().ReplaceRunning(); }, std::chrono::seconds(60)));
    ASSERT_TRUE(RunEventsUntilIdle());
    // The editor in front stayed in front, with the keys.
    EXPECT_EQ(ActiveScriptView(), main);
    keys.Text(" after");
    EXPECT_TRUE(RunEventsUntil([&editor] { return editor.GetBytes() == "// main\ntyped during after"; }))
        << editor.GetBytes();
    EXPECT_EQ(OpenScriptTexts().size(), 201u);
    EXPECT_EQ(StatusText(), "全部替换完成：已在 200 个文件中替换");
}

TEST_F(ProjectReplaceGuiTest, ATabClosedDuringTheReplaceClosesAndTheReplaceGoesOn)
{
    ASSERT_NE(MakeHitProject(200), nullptr);
    WriteBytes(m_files / "other.txt", "no match here\n");
    CLumivaretView* other = OpenScript(m_files / "other.txt");
    ASSERT_NE(other, nullptr);
    CDiaTViewFind& dialog = ReplaceDialog();
    ClickInto(ControlOf<wxButton>(dialog, kReplaceAllId));
    ASSERT_TRUE(RunEventsUntil([&dialog] { return dialog.Presenter().ReplaceRunning(); }));
    ClickInto(*other->Editor(), wxPoint(other->Editor()->GetClientSize().x - 40, 10));
    ASSERT_TRUE(RunEventsUntil([other] { return wxWindow::FindFocus() == other->Editor(); }));
    EXPECT_TRUE(dialog.Presenter().ReplaceRunning());
    EXPECT_TRUE(wxGetApp().Shell().Commands().Run(ID_FILE_CLOSE)); // "关闭"
    EXPECT_TRUE(RunEventsUntil([] { return OpenScriptTexts().count("other.txt") == 0; }));
    ASSERT_TRUE(RunEventsUntil([&dialog] { return !dialog.Presenter().ReplaceRunning(); }, std::chrono::seconds(60)));
    ASSERT_TRUE(RunEventsUntilIdle());
    EXPECT_EQ(OpenScriptTexts().size(), 201u);
    EXPECT_EQ(StatusText(), "全部替换完成：已在 200 个文件中替换");
}

// A file the editor will not open when the replace reaches it (a line
// over 64 KB, gone since the search) is one row of the output pane naming
// it and why, in place of a box, and the replace goes on.
TEST_F(ProjectReplaceGuiTest, AFileThatWillNotOpenIsARowAndTheReplaceGoesOn)
{
    ASSERT_NE(MakeHitProject(4), nullptr);
    WriteBytes(m_files / "f1001.t", std::string(std::size_t{70} << 10, 'x') + " hit\n");
    CDiaTViewFind& dialog = ReplaceDialog();
    dialog.Press(kReplaceAllId);
    // Searched, not yet replaced: the replace goes in the idle time.
    std::filesystem::remove(m_files / "f1002.t");
    ASSERT_TRUE(RunEventsUntil([&dialog] { return !dialog.Presenter().ReplaceRunning(); }));
    ASSERT_TRUE(RunEventsUntilIdle());
    EXPECT_EQ(m_messages, std::vector<std::string>{});
    const std::string folder = m_files.path().string();
    std::vector<std::string> skipped;
    for (const std::u16string& row : m_frame->OutputPane()->OutputList()->Rows()) {
        if (row.starts_with(u">已跳过"))
            skipped.push_back(supporttest::Utf8(row));
    }
    EXPECT_EQ(skipped, (std::vector<std::string>{
                           ">已跳过 不能打开文件 " + folder + "/f1001.t：第 1 行太长，编辑器最多能打开每行 64 KB 的文件。",
                           ">已跳过 " + folder + "/f1002.t 不存在"}));
    EXPECT_EQ(StatusText(), "全部替换完成：已在 2 个文件中替换");
}

// What the X server shows in a rectangle of the screen, one pixel a value
// (red, green and blue in its low 24 bits); empty when it cannot be read.
std::vector<unsigned long> ScreenPixels(Display* display, const wxRect& rect)
{
    std::vector<unsigned long> pixels;
    XImage* image = XGetImage(display, DefaultRootWindow(display), rect.x, rect.y, static_cast<unsigned>(rect.width),
                              static_cast<unsigned>(rect.height), AllPlanes, ZPixmap);
    if (!image)
        return pixels;
    pixels.reserve(static_cast<std::size_t>(rect.width) * static_cast<std::size_t>(rect.height));
    for (int y = 0; y < rect.height; ++y) {
        for (int x = 0; x < rect.width; ++x)
            pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
    }
    XDestroyImage(image);
    return pixels;
}

// Whether most of the rectangle's pixels are black (all zero): a drawn
// editor, tab row, ribbon or pane has a few black pixels of text at most.
bool LooksBlack(Display* display, const wxRect& rect)
{
    const std::vector<unsigned long> pixels = ScreenPixels(display, rect);
    return !pixels.empty() && std::count(pixels.begin(), pixels.end(), 0ul) * 2 > std::ssize(pixels);
}

// Looks at areas of the screen every 20 ms from a thread of its own,
// through a connection of its own to the X server: it sees what the screen
// shows at any moment, also while the event loop is busy in a turn of the
// replace.
class ScreenWatch {
public:
    struct Area {
        std::string name;
        wxRect rect; // screen coordinates
        int looks = 0;
        int black = 0;
    };

    explicit ScreenWatch(std::vector<Area> areas) : m_areas(std::move(areas)), m_display(XOpenDisplay(nullptr))
    {
        if (m_display)
            m_thread = std::thread([this] { watch(); });
    }
    ~ScreenWatch() { Stop(); }
    ScreenWatch(const ScreenWatch&) = delete;
    ScreenWatch& operator=(const ScreenWatch&) = delete;

    bool Watching() const { return m_display != nullptr; }

    // Stops looking; what was seen of each area.
    std::vector<Area> Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_display)
            XCloseDisplay(std::exchange(m_display, nullptr));
        return m_areas;
    }

private:
    void watch()
    {
        while (!m_stop) {
            for (Area& area : m_areas) {
                ++area.looks;
                area.black += LooksBlack(m_display, area.rect) ? 1 : 0;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    std::vector<Area> m_areas;
    Display* m_display;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// The largest part of `rect` that `over` does not cover.
wxRect UncoveredPart(const wxRect& rect, const wxRect& over)
{
    if (!rect.Intersects(over))
        return rect;
    const wxRect parts[] = {
        wxRect(rect.x, rect.y, std::max(0, over.x - rect.x), rect.height),
        wxRect(over.GetRight() + 1, rect.y, std::max(0, rect.GetRight() - over.GetRight()), rect.height),
        wxRect(rect.x, rect.y, rect.width, std::max(0, over.y - rect.y)),
        wxRect(rect.x, over.GetBottom() + 1, rect.width, std::max(0, rect.GetBottom() - over.GetBottom())),
    };
    return *std::max_element(std::begin(parts), std::end(parts), [](const wxRect& one, const wxRect& other) {
        return one.width * one.height < other.width * other.height;
    });
}

// The windows' parts on the screen that `over` leaves to be seen; a
// window not shown, or hidden whole, fails the test.
std::vector<ScreenWatch::Area> ShownAreas(std::initializer_list<std::pair<const char*, wxWindow*>> windows,
                                          const wxRect& over = wxRect())
{
    std::vector<ScreenWatch::Area> areas;
    for (const auto& [name, window] : windows) {
        const wxRect shown = window && window->IsShownOnScreen() ? UncoveredPart(window->GetScreenRect(), over) : wxRect();
        EXPECT_FALSE(shown.IsEmpty()) << name << " is not shown";
        areas.push_back({name, shown});
    }
    return areas;
}

// Waits until no area looks black.
bool AllDrawn(Display* display, const std::vector<ScreenWatch::Area>& areas)
{
    return RunEventsUntil([display, &areas] {
        return std::none_of(areas.begin(), areas.end(),
                            [display](const auto& area) { return LooksBlack(display, area.rect); });
    });
}

// Under a window manager and no compositor, as many a user's desktop is:
// the editor in front, the tab row, the ribbon and the panes are drawn all
// the while the replace opens and changes files behind the editor, and
// what the user types shows as it is typed.
TEST_F(ProjectReplaceGuiTest, TheWindowStaysDrawnWhileTheReplaceRuns)
{
    CLumivaretView* main = MakeHitProject(200);
    ASSERT_NE(main, nullptr);
    CScintillaWnd& editor = *main->Editor();
    CDiaTViewFind& dialog = ReplaceDialog();
    ASSERT_TRUE(RunEventsUntilIdle());
    // Each window's part that the dialog leaves to be seen.
    const wxRect dialogRect = dialog.GetScreenRect();
    std::vector<ScreenWatch::Area> areas = ShownAreas({{"editor", &editor},
                                                       {"tab row", m_frame->GetNotebook()},
                                                       {"ribbon", m_frame->Ribbon()},
                                                       {"library pane", m_frame->Pane(ID_VIEW_CLASSVIEW)},
                                                       {"output pane", m_frame->Pane(ID_VIEW_OUTPUTWND)}},
                                                      dialogRect);
    ASSERT_FALSE(HasFailure());
    // Of the notebook, its tab row: the editor is below it.
    areas[1].rect.height = editor.GetScreenPosition().y - areas[1].rect.y;
    ASSERT_GT(areas[1].rect.height, 0);
    // Where the line typed below shows: the start of the editor's second
    // line, left of the dialog.
    const wxPoint lineStart = editor.ClientToScreen(editor.PointFromPosition(editor.PositionFromLine(1)));
    const wxRect typedLine(lineStart, wxSize(std::min(60, dialogRect.x - lineStart.x), editor.TextHeight(1)));
    ASSERT_FALSE(typedLine.IsEmpty());

    const std::unique_ptr<Display, decltype(&XCloseDisplay)> connection(XOpenDisplay(nullptr), XCloseDisplay);
    Display* display = connection.get();
    ASSERT_NE(display, nullptr);
    EXPECT_TRUE(AllDrawn(display, areas)) << "the window is not drawn before the replace";
    const std::vector<unsigned long> lineBefore = ScreenPixels(display, typedLine);

    ScreenWatch watch(areas);
    ASSERT_TRUE(watch.Watching());
    ClickInto(ControlOf<wxButton>(dialog, kReplaceAllId));
    ASSERT_TRUE(RunEventsUntil([&dialog] { return dialog.Presenter().ReplaceRunning(); }));
    // Back into the editor, at its end, while the replace goes: the line
    // typed there shows before the replace ends.
    ClickInto(editor, wxPoint(editor.GetClientSize().x - 40, 10));
    ASSERT_TRUE(RunEventsUntil([&editor] { return wxWindow::FindFocus() == &editor; }));
    wxUIActionSimulator keys;
    keys.Char(WXK_END, wxMOD_CONTROL);
    keys.Text("typed during");
    EXPECT_TRUE(RunEventsUntil([&editor] { return editor.GetBytes() == "// main\ntyped during"; }))
        << editor.GetBytes();
    EXPECT_TRUE(RunEventsUntil([&] { return ScreenPixels(display, typedLine) != lineBefore; }))
        << "the typed line is not shown";
    EXPECT_TRUE(dialog.Presenter().ReplaceRunning());
    ASSERT_TRUE(RunEventsUntil([&dialog] { return !dialog.Presenter().ReplaceRunning(); }, std::chrono::seconds(60)));
    ASSERT_TRUE(RunEventsUntilIdle());
    for (const ScreenWatch::Area& area : watch.Stop()) {
        EXPECT_GT(area.looks, 5) << area.name;
        EXPECT_EQ(area.black, 0) << area.name << " was black in " << area.black << " of " << area.looks << " looks";
    }
    EXPECT_EQ(OpenScriptTexts().size(), 201u);
    EXPECT_EQ(StatusText(), "全部替换完成：已在 200 个文件中替换");
}

// Closing the editors that a replace opened, as a switch to another
// project does: the ribbon, the panes and the notebook are drawn all the
// while.
TEST_F(ProjectReplaceGuiTest, TheWindowStaysDrawnWhileManyEditorsClose)
{
    ASSERT_NE(MakeHitProject(200), nullptr);
    CDiaTViewFind& dialog = ReplaceDialog();
    dialog.Press(kReplaceAllId);
    ASSERT_TRUE(RunEventsUntil([&dialog] { return !dialog.Presenter().ReplaceRunning(); }, std::chrono::seconds(60)));
    dialog.Hide();
    ASSERT_TRUE(RunEventsUntilIdle());
    ASSERT_EQ(OpenScriptTexts().size(), 201u);
    const std::vector<ScreenWatch::Area> areas = ShownAreas({{"notebook", m_frame->GetNotebook()},
                                                             {"ribbon", m_frame->Ribbon()},
                                                             {"library pane", m_frame->Pane(ID_VIEW_CLASSVIEW)},
                                                             {"output pane", m_frame->Pane(ID_VIEW_OUTPUTWND)}});
    ASSERT_FALSE(HasFailure());
    const std::unique_ptr<Display, decltype(&XCloseDisplay)> connection(XOpenDisplay(nullptr), XCloseDisplay);
    ASSERT_NE(connection, nullptr);
    EXPECT_TRUE(AllDrawn(connection.get(), areas)) << "the window is not drawn before the editors close";

    SaveQuestions questions; // each replaced editor: 否
    ScreenWatch watch(areas);
    ASSERT_TRUE(watch.Watching());
    EXPECT_TRUE(wxGetApp().Shell().CloseAllEditorDocuments());
    ASSERT_TRUE(RunEventsUntilIdle());
    EXPECT_TRUE(OpenScriptTexts().empty());
    for (const ScreenWatch::Area& area : watch.Stop())
        EXPECT_EQ(area.black, 0) << area.name << " was black in " << area.black << " of " << area.looks << " looks";
}

// The ways the IDE closes its editors while a replace goes: each stops the
// replace first, then asks once about each editor left unsaved.
enum class CloseRoute { WindowClose, TerminationSignal, ProjectSwitch };

std::string CloseRouteName(const testing::TestParamInfo<CloseRoute>& info)
{
    static const char* const names[] = {"WindowClose", "TerminationSignal", "ProjectSwitch"};
    return names[static_cast<int>(info.param)];
}

class ProjectReplaceCloseGuiTest : public ProjectReplaceGuiTest, public testing::WithParamInterface<CloseRoute> {};

TEST_P(ProjectReplaceCloseGuiTest, ACloseStopsTheReplaceFirstThenAsksOnceAboutEachUnsavedEditor)
{
    CLumivaretView* main = MakeHitProject(200);
    ASSERT_NE(main, nullptr);
    main->Editor()->AppendText("// edited by the user\n");
    CDiaTViewFind& dialog = ReplaceDialog();
    dialog.Press(kReplaceAllId);
    ASSERT_TRUE(RunEventsUntil([] { return OpenScriptTexts().size() >= 6; }));
    SaveQuestions questions;
    switch (GetParam()) {
    case CloseRoute::WindowClose: m_frame->Close(); break;
    case CloseRoute::TerminationSignal: std::raise(SIGTERM); break;
    case CloseRoute::ProjectSwitch: EXPECT_TRUE(wxGetApp().Shell().CloseAllEditorDocuments()); break;
    }
    const bool frameCloses = GetParam() != CloseRoute::ProjectSwitch;
    ASSERT_TRUE(RunEventsUntil([frameCloses] {
        return frameCloses ? wxGetApp().MainFrame() == nullptr : OpenScriptTexts().empty();
    })) << questions.asked.size() << " questions";
    ASSERT_TRUE(RunEventsUntilIdle());
    // Nothing was opened or changed behind the questions, and each unsaved
    // editor was asked about once.
    ASSERT_FALSE(questions.asked.empty());
    EXPECT_EQ(questions.asked.size(), questions.modifiedAtFirst);
    EXPECT_EQ(std::set<std::string>(questions.asked.begin(), questions.asked.end()).size(), questions.asked.size());
    EXPECT_LT(questions.openAtFirst, 201u);
    if (!frameCloses) {
        EXPECT_FALSE(dialog.Presenter().ReplaceRunning());
        EXPECT_TRUE(OpenScriptTexts().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Routes, ProjectReplaceCloseGuiTest,
                         testing::Values(CloseRoute::WindowClose, CloseRoute::TerminationSignal,
                                         CloseRoute::ProjectSwitch),
                         CloseRouteName);

// Closing many editors brings none of those behind forward on the way: each
// tab that came forward was activated, laid out and drawn, for seconds over
// 200 tabs.
class ManyEditorsCloseGuiTest : public ProjectReplaceGuiTest, public testing::WithParamInterface<CloseRoute> {};

TEST_P(ManyEditorsCloseGuiTest, NoEditorIsBroughtForwardWhileTheyClose)
{
    constexpr int kFiles = 30;
    CLumivaretView* first = nullptr;
    for (int i = 0; i < kFiles; ++i) {
        const auto path = m_files / ("f" + std::to_string(i) + ".t");
        WriteBytes(path, "x = 1\n");
        CLumivaretView* view = OpenScript(path);
        ASSERT_NE(view, nullptr);
        if (!first)
            first = view;
    }
    // The first tab in front: the others come after it in the list.
    dynamic_cast<wxAuiMDIChildFrame&>(*first->GetFrame()).Activate();
    ASSERT_TRUE(RunEventsUntil([first] { return ActiveScriptView() == first; }));
    ASSERT_TRUE(RunEventsUntilIdle());
    int broughtForward = 0;
    for (wxDocument* document : wxDocManager::GetDocumentManager()->GetDocumentsVector()) {
        wxWindow* frame = document->GetFirstView() ? document->GetFirstView()->GetFrame() : nullptr;
        if (frame && frame != first->GetFrame())
            frame->Bind(wxEVT_ACTIVATE, [&broughtForward](wxActivateEvent& event) {
                broughtForward += event.GetActive() ? 1 : 0;
                event.Skip();
            });
    }
    if (GetParam() == CloseRoute::ProjectSwitch) {
        EXPECT_TRUE(wxGetApp().Shell().CloseAllEditorDocuments());
        EXPECT_TRUE(OpenScriptTexts().empty());
    } else {
        m_frame->Close();
        ASSERT_TRUE(RunEventsUntil([] { return wxGetApp().MainFrame() == nullptr; }));
    }
    EXPECT_EQ(broughtForward, 0);
}

INSTANTIATE_TEST_SUITE_P(Routes, ManyEditorsCloseGuiTest,
                         testing::Values(CloseRoute::WindowClose, CloseRoute::ProjectSwitch),
                         CloseRouteName);

} // namespace

int main(int argc, char** argv)
{
    return guitest::RunGuiTests(argc, argv);
}
