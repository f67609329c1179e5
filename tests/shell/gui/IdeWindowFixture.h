#pragma once

// The running IDE for window tests: its folders prepared before a test
// starts it, and the IDE closed after the test without asking to save
// anything. A test program's application must derive from CLumivaretApp.

#include "shell/ShellTestUtil.h"
#include "shell/gui/GuiTestMain.h"

#include "shell/core/BackgroundThreads.h"
#include "shell/ui/LumivaretApp.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/StartHtmlDia.h"

#include <wx/aui/auibook.h>
#include <wx/docview.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace guitest {

class IdeWindowFixture : public shelltest::ShellFixture {
protected:
    static CLumivaretApp& IdeApp() { return dynamic_cast<CLumivaretApp&>(*wxTheApp); }

    // The sample catalogue in the program folder, a data folder of the
    // test's own, background work allowed again.
    void PrepareIdeFolders()
    {
        std::filesystem::copy_file(LUMIVARET_SAMPLE_API_JSON, m_programFolder.path() / "api.json");
        setenv("XDG_DATA_HOME", m_dataFolder.path().c_str(), 1);
        g_bStopThreads = false;
    }

    // Waits until the started IDE's main window is on the screen where it
    // stays, laid out, and its start has settled (its deferred work done, every window updated
    // once); the main window, or nullptr.
    static CMainFrame* WaitUntilIdeShown()
    {
        EXPECT_TRUE(RunEventsUntil([] {
            const CMainFrame* frame = IdeApp().MainFrame();
            return frame && frame->IsShownOnScreen();
        })) << "the main window did not come on the screen";
        EXPECT_TRUE(RunEventsUntilPlaced(*IdeApp().MainFrame())) << "the main window was not laid out on the screen";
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

    // Moves the pointer through the X server and waits until it is there.
    static void MovePointerTo(wxPoint screen)
    {
        wxUIActionSimulator mouse;
        mouse.MouseMove(screen);
        EXPECT_TRUE(RunEventsUntil([screen] { return wxGetMousePosition() == screen; }))
            << "the pointer did not reach " << screen.x << "," << screen.y;
    }

    // Clicks the page's tab through the X server once the tab is laid out
    // and the pointer is over it, and waits for the page to come in front.
    static void ClickTab(wxAuiNotebook* book, wxWindow* page)
    {
        wxAuiTabCtrl* tabs = nullptr;
        int index = -1;
        const auto tabRect = [&] {
            return book->FindTab(page, &tabs, &index) ? tabs->GetPage(static_cast<size_t>(index)).rect : wxRect();
        };
        EXPECT_TRUE(RunEventsUntil([&] { return tabRect().width > 0; }));
        const wxRect rect = tabRect();
        ASSERT_GT(rect.width, 0);
        MovePointerTo(tabs->ClientToScreen(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2)));
        wxUIActionSimulator().MouseClick();
        EXPECT_TRUE(RunEventsUntil([book, page] { return book->GetCurrentPage() == page; }));
    }

    // The start page once its page has loaded; nullptr when it does not.
    static CStartHtmlDia* ReadyStartPage()
    {
        CStartHtmlDia* page = nullptr;
        RunEventsUntil([&page] {
            page = dynamic_cast<CStartHtmlDia*>(wxWindow::FindWindowById(kStartPageWindowId));
            return page && page->IsPageReady();
        }, kWebPageLimit);
        return page && page->IsPageReady() ? page : nullptr;
    }

    // Clicks the start page's web link (0 the web site, 1 the forum, 2 the
    // tutorials) with the mouse, as the user does.
    static void ClickStartPageLink(CStartHtmlDia& page, int index)
    {
        const std::string box = page.RunPageScript("var r = document.querySelectorAll('.links a')["
                                                   + std::to_string(index)
                                                   + "].getBoundingClientRect();"
                                                     "Math.round(r.left + r.width / 2) + ',' + "
                                                     "Math.round(r.top + r.height / 2)")
                                    .value_or("<failed>");
        int x = 0;
        int y = 0;
        ASSERT_EQ(std::sscanf(box.c_str(), "%d,%d", &x, &y), 2) << box;
        MovePointerTo(page.WebView()->ClientToScreen(wxPoint(x, y)));
        wxUIActionSimulator().MouseClick();
    }

    supporttest::TemporaryFolder m_dataFolder;
};

} // namespace guitest
