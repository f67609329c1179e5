// Laying out and drawing a 200-line tooltip with a table: on the recording
// surface (no display) and on a wxMemoryDC (needs a display; run it under
// xvfb-run on a machine without one). Prints the time of one measuring
// pass plus one drawing pass. The goal is under 5 ms, so a tip shows at once.

#include "support/draw/RecordingSurface.h"
#include "support/html/HtmlDrawer.h"
#include "support/wx/HtmlDesktopEnvironment.h"
#include "support/wx/WxDcSurface.h"

#include "BenchTiming.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/init.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::u16string TwoHundredLineTip()
{
    std::u16string tip = u"<h2>lmvFunction</h2><b>string</b> <i>lmvFunction</i>(<font color=blue>int</font> a, "
                         u"string b)<br><hr width=100%>";
    tip += u"<table border=1 cellpadding=2 bgcolor=#ffffe1><tr><td><b>parameter</b></td><td><b>meaning</b></td></tr>";
    for (int row = 0; row < 20; ++row)
        tip += u"<tr><td>p" + std::u16string(1, u'0' + row % 10) + u"</td><td>the value of parameter " +
               std::u16string(1, u'a' + row % 26) + u" &amp; its &lt;range&gt;</td></tr>";
    tip += u"</table>";
    for (int line = 0; line < 178; ++line)
        tip += u"line " + std::u16string(1, u'0' + line % 10) +
               u": <font color=#990000>some</font> words of the <a href=\"https://example.com/\">description</a>, "
               u"wrapping where the tip is narrow<br>";
    return tip;
}

// 200 lines of which no two are alike: the words come from a fixed list in
// a pseudo-random order, so the long runs (a line's number, its nine plain
// words) are never met twice; only the one-word runs repeat.
std::u16string TwoHundredDifferentLines()
{
    static const char16_t* const words[] = {
        u"value",  u"index",  u"handle", u"return", u"string", u"number", u"window", u"editor", u"script", u"module",
        u"option", u"letter", u"column", u"buffer", u"result", u"folder", u"format", u"stream", u"cursor", u"marker",
        u"symbol", u"record", u"change", u"parent", u"length", u"offset", u"target", u"source"};
    constexpr int kWordCount = sizeof(words) / sizeof(words[0]);
    std::u16string tip = u"<h2>lmvFunction</h2><b>string</b> <i>lmvFunction</i>(<font color=blue>int</font> a)<br>";
    unsigned state = 12345;
    const auto nextWord = [&] {
        state = state * 1103515245u + 12345u;
        return std::u16string(words[(state >> 16) % kWordCount]);
    };
    for (int line = 0; line < 200; ++line) {
        tip += u"line " + std::u16string(1, u'0' + line / 100) + std::u16string(1, u'0' + line / 10 % 10) +
               std::u16string(1, u'0' + line % 10) + u": <font color=#990000>" + nextWord() + u"</font>";
        for (int word = 0; word < 9; ++word)
            tip += u" " + nextWord();
        tip += u" <a href=\"https://example.com/\">" + nextWord() + u"</a><br>";
    }
    return tip;
}

// Runs of each pass; "--runs N" on the command line asks for more, e.g. to
// give a profiler enough samples.
int g_runs = 20;

void PassesOn(const char* label, DrawSurface& surface, CPPHtmlDrawer& drawer, const std::u16string& tip)
{
    DrawSize size;
    const double measuring = bench::BestOf(g_runs, [&] { drawer.PrepareOutput(surface, &tip, size); });
    drawer.SetMode(CPPHtmlDrawer::kModeDrawing);
    const double drawing = bench::BestOf(g_runs, [&] {
        DrawSize drawn;
        drawer.DrawHtml(drawn, {0, 0, size.cx, size.cy});
    });
    std::printf("  %-34s measuring %7.3f ms  drawing %7.3f ms  both %7.3f ms  (%d x %d, %zu lines)\n", label,
                measuring * 1e3, drawing * 1e3, (measuring + drawing) * 1e3, size.cx, size.cy, drawer.Lines().size());
}

// A first showing as the tooltip does it: the text measured on a small
// canvas of its own and drawn on another made for the drawing, nothing
// shaped before.
void FirstShowingOn(const char* label, wxDC& dc, int maxWidth, const std::u16string& tip)
{
    wxBitmap measuringBitmap(1, 1, 24);
    wxMemoryDC measuringDc(measuringBitmap);
    DrawSize size;
    const double both = bench::BestOf(g_runs, [&] {
        WxDcSurface::ForgetShapedText();
        CPPHtmlDrawer drawer(MakeDesktopHtmlEnvironment([] { return FontRequest{u"DejaVu Sans Mono", 10, false}; }));
        drawer.SetMaxWidth(maxWidth);
        WxDcSurface measuring(measuringDc);
        drawer.PrepareOutput(measuring, &tip, size);
        WxDcSurface canvas(dc);
        drawer.SetSurface(&canvas);
        drawer.SetMode(CPPHtmlDrawer::kModeDrawing);
        DrawSize drawn;
        drawer.DrawHtml(drawn, {0, 0, size.cx, size.cy});
    });
    std::printf("  %-34s measuring and drawing %7.3f ms  (%d x %d)\n", label, both * 1e3, size.cx, size.cy);
}

} // namespace

class BenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--runs")
        g_runs = std::max(std::atoi(argv[2]), 1);
    const std::u16string tip = TwoHundredLineTip();
    std::printf("200-line tooltip with a 21-row table, best of %d\n", g_runs);
    for (int maxWidth : {0, 400}) {
        CPPHtmlDrawer drawer;
        drawer.SetMaxWidth(maxWidth);
        RecordingSurface surface(1200, 6000);
        PassesOn(maxWidth ? "recording surface, max width 400" : "recording surface, no max width", surface, drawer,
                 tip);
    }
    int wxArgc = 1;
    if (!wxEntryStart(wxArgc, argv)) {
        std::printf("  (no display: the wxMemoryDC figures need one, e.g. xvfb-run)\n");
        return 0;
    }
    for (int maxWidth : {0, 400}) {
        CPPHtmlDrawer drawer(MakeDesktopHtmlEnvironment([] { return FontRequest{u"DejaVu Sans Mono", 10, false}; }));
        drawer.SetMaxWidth(maxWidth);
        wxBitmap bitmap(1200, 6000, 24);
        wxMemoryDC dc(bitmap);
        WxDcSurface surface(dc);
        PassesOn(maxWidth ? "wxMemoryDC, max width 400" : "wxMemoryDC, no max width", surface, drawer, tip);
    }
    std::printf("first showing (nothing shaped before), best of %d\n", g_runs);
    {
        wxBitmap bitmap(1200, 6000, 24);
        wxMemoryDC dc(bitmap);
        FirstShowingOn("wxMemoryDC, no max width", dc, 0, tip);
        FirstShowingOn("wxMemoryDC, max width 400", dc, 400, tip);
        FirstShowingOn("no two lines alike, no max width", dc, 0, TwoHundredDifferentLines());
    }
    wxEntryCleanup();
    return 0;
}
