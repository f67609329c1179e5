#pragma once

// The running IDE for window tests: its folders prepared before a test
// starts it, and the IDE closed after the test without asking to save
// anything. A test program's application must derive from CLumivaretApp.

#include "shell/ShellTestUtil.h"
#include "shell/gui/GuiTestMain.h"

#include "shell/core/BackgroundThreads.h"
#include "shell/ui/LumivaretApp.h"
#include "shell/ui/MainFrame.h"

#include <wx/docview.h>

#include <cstdlib>
#include <filesystem>

namespace guitest {

class IdeWindowFixture : public shelltest::ShellFixture {
protected:
    static CLumivaretApp& IdeApp() { return *static_cast<CLumivaretApp*>(wxTheApp); }

    // The sample catalogue in the program folder, a data folder of the
    // test's own, background work allowed again.
    void PrepareIdeFolders()
    {
        std::filesystem::copy_file(LUMIVARET_SAMPLE_API_JSON, m_programFolder.path() / "api.json");
        setenv("XDG_DATA_HOME", m_dataFolder.path().c_str(), 1);
        g_bStopThreads = false;
    }

    // Waits until the started IDE's main window is on the screen and its
    // start has settled (its deferred work done, every window updated
    // once); the main window, or nullptr.
    static CMainFrame* WaitUntilIdeShown()
    {
        EXPECT_TRUE(RunEventsUntil([] {
            const CMainFrame* frame = IdeApp().MainFrame();
            return frame && frame->IsShownOnScreen();
        })) << "the main window did not come on the screen";
        EXPECT_TRUE(RunEventsUntilIdle());
        return IdeApp().MainFrame();
    }

    // Closes the IDE, if it runs, without asking to save anything, and
    // waits until its main window is gone.
    void CloseIde()
    {
        for (wxDocument* document : IdeApp().DocManager()->GetDocumentsVector())
            document->Modify(false);
        if (CMainFrame* frame = IdeApp().MainFrame())
            frame->Close(true);
        EXPECT_TRUE(RunEventsUntil([] { return IdeApp().MainFrame() == nullptr; }))
            << "the main window did not close";
        IdeApp().OnExit();
    }

    supporttest::TemporaryFolder m_dataFolder;
};

} // namespace guitest
