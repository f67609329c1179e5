// The tooltip windows on a private Xvfb display: a super tooltip, a value
// tip and a completion tip show where they should, read as they should on
// the screen, and hide. Each shown tip leaves a screenshot of the whole
// screen (import -window root) in the build folder for a look by eye.

#include "support/png/PngImageFile.h"
#include "support/wx/TipDesktop.h"
#include "support/wx/XInfoTip.h"
#include "support/wx/XInfoTipDebug.h"
#include "support/wx/XSuperTooltip.h"

#include "shell/gui/GuiTestMain.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/panel.h>
#include <wx/timer.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace std::chrono_literals;
using guitest::RunEventsUntil;
using guitest::RunEventsUntilIdle;

// The whole screen as the X server shows it, saved as an 8-bit RGB PNG and
// read back with the program's own decoder.
PixelImage Screenshot(const std::string& name)
{
    const std::string path = std::string(LUMIVARET_SCREENSHOT_DIR) + "/" + name + ".png";
    const std::string command = "import -window root -depth 8 'PNG24:" + path + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    const PngImage png = LoadPngImageFile(path);
    EXPECT_EQ(png.error, 0u) << path;
    return PixelImage::FromRgba(png.pixels.data(), static_cast<int>(png.width), static_cast<int>(png.height));
}

uint32_t Pixel(const PixelImage& screen, int x, int y)
{
    return screen.At(x, y) & 0xFFFFFF;
}

// How long a test waits for a shown tip to be in a screenshot: each try
// runs a program of its own (import), which on a busy machine takes
// seconds, so the usual wait would allow only a few tries.
constexpr std::chrono::seconds kScreenshotLimit{60};

// The screenshot once the X server shows the tip drawn, as `drawn` tells
// from it. A shown window is painted a little later: the screenshots start
// once the tip has painted itself and the events before are handled, and
// are taken again until the picture holds the tip.
PixelImage ScreenshotOnceDrawn(const std::string& name, wxWindow* tip,
                               const std::function<bool(const PixelImage&)>& drawn)
{
    int paints = 0;
    const auto countPaint = [&paints](wxPaintEvent& event) {
        ++paints;
        event.Skip();
    };
    tip->Bind(wxEVT_PAINT, countPaint);
    tip->Refresh();
    EXPECT_TRUE(RunEventsUntil([&paints] { return paints > 0; })) << name << " did not paint itself";
    tip->Unbind(wxEVT_PAINT, countPaint);
    EXPECT_TRUE(RunEventsUntilIdle());
    PixelImage screen = Screenshot(name);
    EXPECT_TRUE(RunEventsUntil(
        [&] {
            if (drawn(screen))
                return true;
            screen = Screenshot(name);
            return drawn(screen);
        },
        kScreenshotLimit))
        << name << " was not drawn";
    return screen;
}

bool IsLight(uint32_t pixel)
{
    return ((pixel >> 16) & 0xFF) > 200 && ((pixel >> 8) & 0xFF) > 200 && (pixel & 0xFF) > 190;
}

// Pixels in the rectangle that are clearly darker than the tip's light
// background: text.
int DarkPixels(const PixelImage& screen, const DrawRect& rect)
{
    int dark = 0;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            dark += ((screen.At(x, y) >> 8) & 0xFF) < 140;
    return dark;
}

class TipWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, wxString::FromUTF8("提示窗口"), wxPoint(60, 60), wxSize(900, 600));
        editor = new wxPanel(frame, wxID_ANY);
        editor->SetBackgroundColour(*wxWHITE);
        frame->Show();
        // The tips are found through the window under the pointer and
        // placed by it: the tests start once the editor is on the screen
        // where it stays.
        EXPECT_TRUE(guitest::RunEventsUntilPlaced(*frame));
    }
    void TearDown() override
    {
        frame->Destroy();
        EXPECT_TRUE(RunEventsUntilIdle()); // destroyed
    }
    wxPoint RestMouseAt(const wxPoint& client)
    {
        editor->WarpPointer(client.x, client.y);
        const wxPoint screen = editor->ClientToScreen(client);
        EXPECT_TRUE(RunEventsUntil([screen] { return wxGetMousePosition() == screen; }));
        return screen;
    }

    wxFrame* frame = nullptr;
    wxPanel* editor = nullptr;
};

TEST_F(TipWindows, SuperTooltipShowsBelowRightOfTheCursorAndHidesOnClick)
{
    auto* tip = new CXSuperTooltip([] { return FontRequest{u"WenQuanYi Micro Hei", 11, false}; });
    ASSERT_TRUE(tip->Create(editor));
    tip->SetDesktopFadesTooltips(false);
    tip->InitStyle();
    SuperTooltipInfo info = CXSuperTooltip::ProgramLook(editor, u"格式化(文本, 数值) — Format(text, value) & more");
    EXPECT_FALSE(tip->AddSuperTool(info).empty());

    const wxPoint screen = RestMouseAt({200, 150});
    tip->RelayEvent(TipMessage{TipMessage::Kind::MouseMove, {screen.x, screen.y}, 0});
    EXPECT_TRUE(RunEventsUntil([tip] { return tip->IsShown(); })); // after the tip's delay
    ASSERT_TRUE(tip->IsShown());
    const PixelImage screenshot = ScreenshotOnceDrawn("super-tooltip", tip, [tip](const PixelImage& image) {
        const wxRect now = tip->GetScreenRect();
        return Pixel(image, now.x + 20, now.y) == 0x767676u && IsLight(Pixel(image, now.x + 3, now.y + 3));
    });
    const wxRect shown = tip->GetScreenRect();
    EXPECT_EQ(shown.GetPosition(), screen + wxPoint(10, 10));
    EXPECT_GT(shown.width, 200);

    // Grey frame all round, light body, dark text inside, the shadow below
    // and to the right (5 pixels).
    const int right = shown.x + shown.width - 1 - 5;
    const int bottom = shown.y + shown.height - 1 - 5;
    EXPECT_EQ(Pixel(screenshot, shown.x + 20, shown.y), 0x767676u);
    EXPECT_EQ(Pixel(screenshot, shown.x, shown.y + 10), 0x767676u);
    EXPECT_EQ(Pixel(screenshot, right, shown.y + 10), 0x767676u);
    EXPECT_EQ(Pixel(screenshot, shown.x + 20, bottom), 0x767676u);
    EXPECT_TRUE(IsLight(Pixel(screenshot, shown.x + 3, shown.y + 3)));
    EXPECT_GT(DarkPixels(screenshot, {shown.x + 6, shown.y + 4, right - 4, bottom - 2}), 50);
    EXPECT_LT(Pixel(screenshot, shown.x + shown.width / 2, bottom + 3) & 0xFF, 0xF0u);
    EXPECT_EQ(Pixel(screenshot, shown.x + shown.width / 2, bottom + 8), 0xFFFFFFu);

    // A click elsewhere in the editor hides it and is left to the editor.
    const wxPoint click = editor->ClientToScreen(wxPoint(500, 400));
    EXPECT_FALSE(tip->RelayEvent(TipMessage{TipMessage::Kind::LeftDown, {click.x, click.y}, 0}));
    EXPECT_TRUE(RunEventsUntil([tip] { return !tip->IsShown(); }));
    EXPECT_FALSE(tip->IsShown());
    tip->Destroy();
}

TEST_F(TipWindows, ValueTipShowsAtTheRestingMouseAndHidesWhenItMoves)
{
    auto* tip = new CXInfoTipDebug(FontRequest{u"WenQuanYi Micro Hei", 10, false});
    ASSERT_TRUE(tip->Create(frame));
    tip->AddTool(editor, u"变量 数量 = 42\r\nname = \"lumi & co\"");
    const wxPoint screen = RestMouseAt({300, 200});
    tip->RelayEvent(TipMessage{TipMessage::Kind::MouseMove, {screen.x, screen.y}, 0});
    EXPECT_TRUE(RunEventsUntil([tip] { return tip->IsShown(); })); // after the tip's delay
    ASSERT_TRUE(tip->IsShown());
    // Shown is not yet drawn: the picture is taken again until the body
    // and its text are in it.
    const auto textArea = [](const wxRect& tipRect) {
        return DrawRect{tipRect.x + 4, tipRect.y + 4, tipRect.x + tipRect.width - 10, tipRect.y + tipRect.height - 35};
    };
    const PixelImage screenshot = ScreenshotOnceDrawn("value-tip", tip, [tip, &textArea](const PixelImage& image) {
        const wxRect now = tip->GetScreenRect();
        return Pixel(image, now.x + now.width / 2, now.y + 2) == 0xFBEDBBu && DarkPixels(image, textArea(now)) > 30;
    });
    const wxRect shown = tip->GetScreenRect();
    EXPECT_EQ(shown.GetPosition(), screen + wxPoint(0, 10));
    EXPECT_EQ(Pixel(screenshot, shown.x + shown.width / 2, shown.y + 2), 0xFBEDBBu);
    EXPECT_GT(DarkPixels(screenshot, textArea(shown)), 30);
    // Below the rounded body the popup lets the editor show through.
    EXPECT_EQ(Pixel(screenshot, shown.x + shown.width / 2, shown.y + shown.height - 5), 0xFFFFFFu);

    RestMouseAt({500, 300});
    EXPECT_TRUE(RunEventsUntil([tip] { return !tip->IsShown(); }));
    EXPECT_FALSE(tip->IsShown());
    tip->Destroy();
}

class FixedList : public ICompletionListView {
public:
    bool IsAutoCompleteActive() override { return open; }
    DrawRect GetAutoCompleteRect() override { return rect; }
    bool open = true;
    DrawRect rect;
};

TEST_F(TipWindows, CompletionTipShowsBesideTheListUntilItCloses)
{
    FixedList list;
    const wxPoint listTop = editor->ClientToScreen(wxPoint(100, 100));
    list.rect = {listTop.x, listTop.y, listTop.x + 180, listTop.y + 160};
    auto* tip = new CXInfoTip(FontRequest{u"WenQuanYi Micro Hei", 10, false});
    ASSERT_TRUE(tip->Create(frame));
    tip->SetActiveViewProvider([&] { return std::optional<CompletionViewRef>(CompletionViewRef{editor, &list}); });
    tip->AddTool(editor, u"取文本长度(文本) 返回文本的长度 & 字节数");
    tip->RelayEvent(TipMessage{TipMessage::Kind::KeyDown, {}, 'A'});
    EXPECT_TRUE(RunEventsUntil([tip] { return tip->IsShown(); })); // after the tip's delay
    ASSERT_TRUE(tip->IsShown());
    EXPECT_EQ(tip->GetScreenRect().GetPosition(), wxPoint(list.rect.right, list.rect.top));
    const PixelImage screenshot = ScreenshotOnceDrawn("completion-tip", tip, [tip](const PixelImage& image) {
        const wxRect now = tip->GetScreenRect();
        return Pixel(image, now.x + 3, now.y + 3) == 0xFFFFD2u;
    });
    const wxRect shown = tip->GetScreenRect();
    EXPECT_EQ(Pixel(screenshot, shown.x + 3, shown.y + 3), 0xFFFFD2u);
    EXPECT_GT(DarkPixels(screenshot, {shown.x, shown.y, shown.x + shown.width, shown.y + shown.height}), 30);

    list.open = false;
    tip->RelayEvent(TipMessage{TipMessage::Kind::KeyDown, {}, 'B'});
    EXPECT_TRUE(RunEventsUntil([tip] { return !tip->IsShown(); }));
    EXPECT_FALSE(tip->IsShown());
    EXPECT_FALSE(tip->RemoveKey(editor));
    tip->Destroy();
}

} // namespace

class TipTestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};
wxIMPLEMENT_APP_NO_MAIN(TipTestApp);

int main(int argc, char** argv)
{
    return guitest::RunGuiTests(argc, argv);
}
