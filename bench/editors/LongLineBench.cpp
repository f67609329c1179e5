// Files of very long lines in the script editor and in a page's editor, in
// the running IDE on a display: the seconds until the editor shows the
// file (read, set up, laid out and painted), a scroll (to the middle of the
// text and to its end), and a letter typed at the end (the edit, its
// styling, the typing aids and the paint). For files of one line of 1 MB,
// 4 MB and 15 MB, one line as long as the editor holds, and 15 MB in lines
// of that length, side by side:
// - old: the text handed to an open editor as the editor loaded any file
//   before: every line taken, and the loaded text reported as an edit;
// - new: the file opened as the user opens it; a file with a line longer
//   than the editor holds is refused with the editor's box (the figure is
//   the time until the refusal).
// Needs a display:
//   tests/shell/gui/run-under-xvfb.sh build/bench/editors/bench_long_line

#include "editors/script/EditorLineLimit.h"
#include "editors/scriptview/LumivaretView.h"
#include "editors/scriptview/ScriptCommands.h"
#include "editors/scriptview/ScriptMessages.h"
#include "editors/web/WebCommands.h"
#include "editors/web/WebView.h"

#include "shell/ui/LumivaretApp.h"

#include "../support/BenchTiming.h"
#include "BenchIde.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

wxDECLARE_APP(bench::EditorsIde);
wxIMPLEMENT_APP_NO_MAIN(bench::EditorsIde);

namespace {

constexpr int kKeys = 3;

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Statements of the script language (or a page's markup), one after
// another in lines of `lineBytes` up to `bytes` in all, each statement
// with numbers of its own (so the editor's measurements of short runs of
// text do not all come from its cache); whole characters only.
std::string textOf(std::size_t bytes, std::size_t lineBytes, bool page)
{
    std::string text;
    std::string line;
    for (int i = 0; text.size() + line.size() < bytes; ++i) {
        const std::string n = std::to_string(i);
        line += page ? "<b>total" + n + "</b> = 变量" + n + " * 3.5; " : "total" + n + " = total + 变量" + n + " * 3.5 ; ";
        if (line.size() >= lineBytes) {
            line.resize(lineBytes);
            while (!line.empty() && static_cast<unsigned char>(line.back()) >= 0x80)
                line.pop_back();
            text += line + "\n";
            line.clear();
        }
    }
    text += line;
    text.resize(std::min(text.size(), bytes));
    while (!text.empty() && static_cast<unsigned char>(text.back()) >= 0x80)
        text.pop_back();
    return text;
}

// Paints what the editor shows, now.
void paint(wxStyledTextCtrl& editor)
{
    editor.Refresh(false);
    editor.Update();
}

// Styles what is shown, lays out the caret's line and paints.
void settle(wxStyledTextCtrl& editor)
{
    const int lastShown = editor.GetFirstVisibleLine() + editor.LinesOnScreen() + 1;
    const int end = lastShown < editor.GetLineCount() ? editor.PositionFromLine(lastShown) : editor.GetLength();
    editor.Colourise(editor.GetEndStyled(), end);
    editor.PointFromPosition(editor.GetCurrentPos());
    paint(editor);
}

struct Figures {
    bool opened = false;
    double show = 0;
    double scroll = 0;
    double key = 0;
};

wxStyledTextCtrl* activeEditor(bool page)
{
    if (page) {
        CWebView* view = ActiveWebView();
        return view ? view->Editor() : nullptr;
    }
    CLumivaretView* view = ActiveScriptView();
    return view ? view->Editor() : nullptr;
}

DocumentKind kindOf(bool page)
{
    return page ? DocumentKind::Php : DocumentKind::Script;
}

void measureEditing(wxStyledTextCtrl& editor, Figures& figures)
{
    // To the middle of the text, then to its end.
    auto start = Clock::now();
    editor.GotoPos(editor.GetLength() / 2);
    settle(editor);
    editor.GotoPos(editor.GetLength());
    settle(editor);
    figures.scroll = secondsSince(start) / 2;
    double total = 0;
    for (int i = 0; i < kKeys; ++i) {
        start = Clock::now();
        editor.AddText("x");
        wxTheApp->ProcessPendingEvents();
        settle(editor);
        total += secondsSince(start);
    }
    figures.key = total / kKeys;
}

void closeAll()
{
    for (wxDocument* document : wxDocManager::GetDocumentManager()->GetDocumentsVector()) {
        document->Modify(false);
        document->DeleteAllViews();
    }
    wxTheApp->ProcessPendingEvents();
    bench::RunEvents(100);
}

// The old way: a small file opened, then the text given to its editor as
// the editor's load gave it a file's bytes, with nothing refused and every
// change reported (the file's reading is not counted).
Figures measureOld(const std::filesystem::path& small, const std::string& text, bool page)
{
    Figures figures;
    if (!wxGetApp().OpenDocumentFile(kindOf(page), support::FromUtf8(small.string())))
        return figures;
    wxStyledTextCtrl* editor = activeEditor(page);
    if (!editor)
        return figures;
    paint(*editor);
    const auto start = Clock::now();
    editor->SetUndoCollection(false);
    editor->ClearAll();
    editor->AddTextRaw(text.data(), static_cast<int>(text.size()));
    editor->SetUndoCollection(true);
    editor->EmptyUndoBuffer();
    editor->SetSavePoint();
    editor->GotoPos(0);
    editor->ChooseCaretX();
    settle(*editor);
    figures.show = secondsSince(start);
    figures.opened = true;
    measureEditing(*editor, figures);
    closeAll();
    return figures;
}

// The new way: the file opened as the user opens it.
Figures measureNew(const std::filesystem::path& file, bool page)
{
    Figures figures;
    const auto start = Clock::now();
    figures.opened = wxGetApp().OpenDocumentFile(kindOf(page), support::FromUtf8(file.string())) != nullptr;
    wxStyledTextCtrl* editor = figures.opened ? activeEditor(page) : nullptr;
    if (editor)
        settle(*editor);
    figures.show = secondsSince(start);
    if (editor)
        measureEditing(*editor, figures);
    closeAll();
    return figures;
}

void printRow(const char* label, const Figures& old, const Figures& now)
{
    const auto cell = [](const Figures& figures, double value) {
        char text[32];
        if (!figures.opened)
            std::snprintf(text, sizeof text, "%10s", "-");
        else
            std::snprintf(text, sizeof text, "%10.3f", value);
        return std::string(text);
    };
    std::printf("  %-26s %10.3f %s %s | %10.3f %s %s%s\n", label, old.show, cell(old, old.scroll).c_str(),
                cell(old, old.key).c_str(), now.show, cell(now, now.scroll).c_str(), cell(now, now.key).c_str(),
                now.opened ? "" : "  (refused)");
}

} // namespace

int main(int argc, char** argv)
{
    if (!bench::StartToolkitOnDisplay(argc, argv))
        return 1;
    bench::ScratchFolder folder;
    bench::UseProgramFolder(folder.path());
    // The refusal's box would wait for a click.
    SetScriptMessageSink([](const std::string&) {});
    if (!bench::StartIde())
        return 1;

    struct Row {
        const char* label;
        std::size_t bytes;
        std::size_t lineBytes;
    };
    const Row rows[] = {
        {"one line of 64 KB", kMaxEditorLineBytes, kMaxEditorLineBytes},
        {"one line of 1 MB", 1u << 20, 1u << 20},
        {"one line of 4 MB", 4u << 20, 4u << 20},
        {"one line of 15 MB", 15u << 20, 15u << 20},
        {"15 MB in lines of 64 KB", 15u << 20, kMaxEditorLineBytes},
    };
    std::printf("seconds                         old: shown     scroll        key |  new: shown     scroll        key\n");
    for (const bool page : {false, true}) {
        std::printf("%s\n", page ? "page editor (.html)" : "script editor (.t)");
        for (const Row& row : rows) {
            const std::string text = textOf(row.bytes, row.lineBytes, page);
            const std::filesystem::path file = folder.path() / (page ? "long.html" : "long.t");
            const std::filesystem::path small = folder.path() / (page ? "small.html" : "small.t");
            std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
            std::ofstream(small, std::ios::binary | std::ios::trunc) << "x";
            const Figures old = measureOld(small, text, page);
            const Figures now = measureNew(file, page);
            printRow(row.label, old, now);
            std::fflush(stdout);
        }
    }
    bench::EndIde();
    return 0;
}
