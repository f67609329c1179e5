// The script editor on a 100,000-line ".t" file, in the running IDE on a
// display (run it under tests/shell/gui/run-under-xvfb.sh):
// - opening the file until what is shown is highlighted, and until the
//   whole text is styled with its fold levels;
// - the styling cost of one keystroke at the end and in the middle of the
//   text (the edit plus styling what the editor then shows);
// - the memory the open file takes;
// each next to wxStyledTextCtrl's built-in C++ lexer on the same text.

#include "editors/scriptview/LumivaretView.h"
#include "editors/scriptview/ScriptCommands.h"

#include "shell/ui/LumivaretApp.h"

#include "../support/BenchTiming.h"
#include "BenchIde.h"

#include <wx/frame.h>

#include <cstdio>
#include <fstream>
#include <unistd.h>

// wxGetApp() below returns a bench::EditorsIde; the NO_MAIN form leaves start-up to main, which
// starts the toolkit and the IDE through the bench helpers.
wxDECLARE_APP(bench::EditorsIde);
wxIMPLEMENT_APP_NO_MAIN(bench::EditorsIde);

namespace {

// ScriptOfLines writes whole blocks of 11 lines until at least kLines are written: 9,091 blocks,
// so 100,001 lines of text, and the editor counts one more, empty line after the final newline.
constexpr int kLines = 100000;
// Keystrokes per position; their times are averaged, and all 200 letters pile up on the same line.
constexpr int kKeys = 200;

// Repeats one 11-line block, numbered so each function name differs, holding Chinese and ASCII
// words, a comment, a string, whole and decimal numbers and nested blocks; the added 11 must match
// the block's line count.
std::string ScriptOfLines(int lines)
{
    std::string text;
    int written = 0;
    for (int block = 0; written < lines; ++block) {
        const std::string n = std::to_string(block);
        const std::string body = "功能 计算" + n + "(a, b)\n"
                                 "    变量 总数 = a + b * " + n + " // 合计\n"
                                 "    如果 (总数 > 100)\n"
                                 "        消息框(\"总数太大: \" + 总数)\n"
                                 "    否则\n"
                                 "        for (i = 0; i < 10; i = i + 1)\n"
                                 "            total = total + i * 3.5\n"
                                 "        end\n"
                                 "    结束\n"
                                 "    返回 总数\n"
                                 "结束\n";
        text += body;
        written += 11;
    }
    return text;
}

// The second field of /proc/self/statm is the resident size in pages, turned into kilobytes by the
// page size; if the file can't be read both fields stay 0 and the result is 0.
long ResidentKilobytes()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

using bench::RunEvents;

// Styles what the editor shows, as painting it would.
void StyleShown(wxStyledTextCtrl& editor)
{
    // One line past the last fully shown one covers a partly shown line at the bottom; past the
    // text's end, styling runs to its length, and starting at GetEndStyled lexes only what is
    // still unstyled.
    const int lastShown = editor.GetFirstVisibleLine() + editor.LinesOnScreen() + 1;
    const int end = lastShown < editor.GetLineCount() ? editor.PositionFromLine(lastShown) : editor.GetLength();
    editor.Colourise(editor.GetEndStyled(), end);
}

// One keystroke at `line`: a letter typed, then the shown part styled.
double KeystrokeSeconds(wxStyledTextCtrl& editor, int line)
{
    // The whole text is styled before timing, so each timed keystroke pays only for restyling
    // after its own edit, not for styling left over from opening.
    editor.GotoLine(line);
    editor.GotoPos(editor.GetLineEndPosition(line));
    editor.Colourise(0, -1);
    double total = 0;
    for (int i = 0; i < kKeys; ++i) {
        const auto start = std::chrono::steady_clock::now();
        editor.AddText("x");
        StyleShown(editor);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return total / kKeys;
}

// Seconds and kilobytes of one editor's run; formatCommand stays -1 when not measured, and Print
// then leaves its row out.
struct Figures {
    double openShown = 0;
    double styleAll = 0;
    double keyEnd = 0;
    double keyMiddle = 0;
    long memoryKb = 0;
    // F2 on the whole text, then the shown part styled (our editor only).
    double formatCommand = -1;
};

Figures MeasureScriptEditor(const std::string& path)
{
    Figures figures;
    // The memory figure is the resident growth from before opening to after the whole text is
    // styled, so it includes styles and fold levels but not the keystrokes.
    const long before = ResidentKilobytes();
    auto start = std::chrono::steady_clock::now();
    if (!wxGetApp().OpenDocumentFile(DocumentKind::Script, std::u16string(path.begin(), path.end())))
        throw std::runtime_error("the file did not open");
    CLumivaretView* view = ActiveScriptView();
    wxStyledTextCtrl& editor = *view->Editor();
    StyleShown(editor);
    figures.openShown = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    start = std::chrono::steady_clock::now();
    editor.Colourise(0, -1);
    figures.styleAll = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    figures.memoryKb = ResidentKilobytes() - before;
    // The text ends in a newline, so the last line is empty and count minus 2 is the last line
    // with text.
    figures.keyEnd = KeystrokeSeconds(editor, editor.GetLineCount() - 2);
    figures.keyMiddle = KeystrokeSeconds(editor, editor.GetLineCount() / 2);
    start = std::chrono::steady_clock::now();
    // Timed as formatting plus styling what is then shown; the modified flag the keystrokes and
    // formatting set is cleared afterwards.
    view->OnFormatDocument();
    StyleShown(editor);
    figures.formatCommand = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    view->GetDocument()->Modify(false);
    return figures;
}

// A bare editor in a frame of its own, set up for UTF-8 with a fold margin so it too computes fold
// levels; its keywords are ASCII only, so the Chinese ones lex as plain words. Memory is counted
// from before the editor is created.
Figures MeasureBuiltInLexer(const std::string& text)
{
    Figures figures;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "C++ lexer", wxDefaultPosition, wxSize(900, 700));
    frame->Show();
    const long before = ResidentKilobytes();
    auto start = std::chrono::steady_clock::now();
    auto* editor = new wxStyledTextCtrl(frame, wxID_ANY);
    editor->SetCodePage(wxSTC_CP_UTF8);
    editor->SetLexer(wxSTC_LEX_CPP);
    editor->SetKeyWords(0, "var if end function for while return");
    editor->SetProperty("fold", "1");
    editor->SetMarginType(2, wxSTC_MARGIN_SYMBOL);
    editor->SetMarginMask(2, wxSTC_MASK_FOLDERS);
    editor->SetMarginWidth(2, 13);
    editor->AddTextRaw(text.data(), static_cast<int>(text.size()));
    // Layout gives the editor its size first, so LinesOnScreen in StyleShown counts the lines the
    // frame really shows.
    frame->Layout();
    StyleShown(*editor);
    figures.openShown = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    start = std::chrono::steady_clock::now();
    editor->Colourise(0, -1);
    figures.styleAll = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    figures.memoryKb = ResidentKilobytes() - before;
    figures.keyEnd = KeystrokeSeconds(*editor, editor->GetLineCount() - 2);
    figures.keyMiddle = KeystrokeSeconds(*editor, editor->GetLineCount() / 2);
    frame->Destroy();
    return figures;
}

// Seconds are printed as milliseconds and kilobytes as megabytes, each goal beside its row.
void Print(const char* name, const Figures& figures)
{
    std::printf("%s\n", name);
    std::printf("  open, shown part highlighted      %8.1f ms\n", figures.openShown * 1e3);
    std::printf("  whole text styled and folded      %8.1f ms\n", figures.styleAll * 1e3);
    std::printf("  open + whole text                 %8.1f ms   (goal: under 1000 ms)\n",
                (figures.openShown + figures.styleAll) * 1e3);
    std::printf("  keystroke at the end              %8.3f ms   (goal: under 5 ms)\n", figures.keyEnd * 1e3);
    std::printf("  keystroke in the middle           %8.3f ms   (goal: under 5 ms)\n", figures.keyMiddle * 1e3);
    std::printf("  memory of the open file           %8.1f MB\n", figures.memoryKb / 1024.0);
    if (figures.formatCommand >= 0)
        std::printf("  whole-text formatting (F2)        %8.1f ms   (goal: under 1000 ms)\n",
                    figures.formatCommand * 1e3);
}

} // namespace

int main(int argc, char** argv)
{
    if (!bench::StartToolkitOnDisplay(argc, argv))
        return 1;
    // A program folder of its own with the sample catalogue.
    bench::ScratchFolder folder;
    bench::UseProgramFolder(folder.path());

    const std::filesystem::path file = folder.path() / "bench.t";
    // The file is written before the IDE starts, and the same text is kept for the built-in lexer,
    // which takes it from memory instead of from the file.
    const std::string text = ScriptOfLines(kLines);
    {
        std::ofstream out(file, std::ios::binary);
        out << text;
    }
    // Size in decimal megabytes (1e6 bytes), while Print's memory figure divides by 1024.
    std::printf("%d lines, %.1f MB of script text\n", kLines, text.size() / 1e6);
    if (!bench::StartIde())
        return 1;
    Print("script editor (our lexer)", MeasureScriptEditor(file.string()));
    Print("wxStyledTextCtrl, built-in C++ lexer", MeasureBuiltInLexer(text));
    bench::EndIde();
    return 0;
}
