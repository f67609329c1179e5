// The script editor's tips when the main window is minimised, on a display
// that a window manager (openbox) manages as a desktop does: the completion
// list's item tip does not stay drawn over the desktop.

#include "editors/gui/EditorIdeFixture.h"

#include "editors/feature/EditorsFeature.h"
#include "editors/scriptview/LumivaretView.h"
#include "editors/scriptview/ScriptTypingAids.h"

#include "shell/ui/LumivaretApp.h"
#include "shell/ui/MainFrame.h"
#include "support/wx/XInfoTip.h"

#include <wx/uiaction.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using supporttest::U16;
using supporttest::WriteBytes;

namespace {

class MinimiseTestApp final : public CLumivaretApp {
public:
    MinimiseTestApp() { AddFeature(std::make_unique<EditorsFeature>()); }
};

} // namespace

wxDECLARE_APP(MinimiseTestApp);
wxIMPLEMENT_APP_NO_MAIN(MinimiseTestApp);

namespace {

using guitest::RunEventsUntil;
using guitest::RunEventsUntilIdle;

// The item tips of the frame that are on the screen.
int ShownItemTips(wxWindow& frame)
{
    // Only the frame's direct children are counted, and a tip that exists but is hidden does not
    // count, so the count is 0 once every tip is hidden.
    int shown = 0;
    for (wxWindow* child : frame.GetChildren())
        if (auto* tip = dynamic_cast<CXInfoTip*>(child); tip && tip->IsShown())
            ++shown;
    return shown;
}

void Screenshot(const std::string& name)
{
    // Nothing is taken unless the variable is set; the path is put in single quotes for the shell,
    // and a non-zero exit of the capture fails the test.
    if (const char* folder = std::getenv("LUMIVARET_SCREENSHOT_DIR")) {
        const std::string command = std::string("import -window root '") + folder + "/" + name + ".png'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
}

class MinimisedTipGuiTest : public editortest::EditorIdeFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // The completion images are copied recursively into images/completion under the program
        // folder before StartIde, so they are in place when the IDE comes up.
        std::filesystem::create_directories(m_programFolder / "images");
        std::filesystem::copy(LUMIVARET_COMPLETION_IMAGES, m_programFolder / "images" / "completion",
                              std::filesystem::copy_options::recursive);
        StartIde();
    }

    void TearDown() override
    {
        // Restoring a window left minimised before StopIde means the IDE is shut down from its
        // normal on-screen state, whatever point a failed assertion stopped the test at.
        if (CMainFrame* frame = wxGetApp().MainFrame(); frame && frame->IsIconized())
            frame->Iconize(false);
        StopIde();
        ShellFixture::TearDown();
    }
};

TEST_F(MinimisedTipGuiTest, MinimisingTheWindowTakesTheItemTipAway)
{
    const auto path = m_files / "l.t";
    WriteBytes(path, "\n");
    CLumivaretView* view = OpenScript(path);
    ASSERT_NE(view, nullptr);
    CScintillaWnd& editor = *view->Editor();
    m_frame->Raise();
    view->FocusEditor();
    // The simulated keys go through the X server to whichever window has focus, so the editor must
    // hold focus and the frame must be active before typing.
    ASSERT_TRUE(RunEventsUntil([&] { return wxWindow::FindFocus() == &editor && m_frame->IsActive(); }));
    wxUIActionSimulator keys;
    for (const char c : std::string("str"))
        keys.Char(c);
    // Typing "str" into the one-line file must give the text "str\n" with the completion list open
    // before the Down key is sent.
    ASSERT_TRUE(RunEventsUntil([&editor] { return editor.GetBytes() == "str\n" && editor.AutoCompActive(); }));
    keys.Char(WXK_DOWN);
    // The tip shows once the keys rest.
    const IScriptTipWindows& tips = view->TypingAids().TipWindows();
    ASSERT_TRUE(RunEventsUntil([&] { return tips.IsItemTipShown() && ShownItemTips(*m_frame) == 1; }));
    Screenshot("item-tip-before-minimise");

    m_frame->Iconize(true);
    // Iconize only asks the window manager, so the test waits until the frame reports it is
    // minimised.
    ASSERT_TRUE(RunEventsUntil([this] { return m_frame->IsIconized(); })) << "the window manager did not minimise";
    EXPECT_TRUE(RunEventsUntilIdle());
    EXPECT_TRUE(RunEventsUntil([&] { return ShownItemTips(*m_frame) == 0; })) << "the tip stays on the desktop";
    EXPECT_FALSE(tips.IsItemTipShown());
    EXPECT_FALSE(editor.AutoCompActive()) << "the list waits to come back with the window";
    Screenshot("item-tip-after-minimise");

    // Back on the screen, nothing of the list is left over either.
    m_frame->Iconize(false);
    // Checking only after the frame is back on screen and idle means a tip shown again on restore
    // would be counted.
    ASSERT_TRUE(RunEventsUntil([this] { return !m_frame->IsIconized() && m_frame->IsShownOnScreen(); }));
    EXPECT_TRUE(RunEventsUntilIdle());
    EXPECT_EQ(ShownItemTips(*m_frame), 0);
}

} // namespace

int main(int argc, char** argv)
{
    return guitest::RunGuiTests(argc, argv);
}
