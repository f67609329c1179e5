// Replacing every match of a word in a 100,000-line ".t" file, in the
// running IDE on a display (run it under tests/shell/gui/run-under-xvfb.sh),
// for 200 to 200,000 matches: the script view's replace of all (an undo
// step per match, the editor's notifications held back until the last)
// next to the same undo steps made as a user makes them (each match
// selected and the selection replaced, as a replace of all did before). The latter is timed
// up to 20,000 matches; "--all" times it for 200,000 too (over a minute).
// Each time runs until what the editor then shows is styled.

#include "editors/script/ScriptSearch.h"
#include "editors/scriptview/LumivaretView.h"
#include "editors/scriptview/ScriptCommands.h"

#include "shell/ui/LumivaretApp.h"

#include "../support/BenchTiming.h"
#include "BenchIde.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <cstdio>
#include <cstring>
#include <fstream>

wxDECLARE_APP(bench::EditorsIde);
wxIMPLEMENT_APP_NO_MAIN(bench::EditorsIde);

namespace {

constexpr int kLines = 100000;
constexpr int kFlags = kFindMatchCase | kFindWholeWord;

// Lines of two matches of "hit" each, spread evenly, `matches` in all; the
// other lines name another word.
std::string TextWithMatches(int matches)
{
    const int hitLines = matches / 2;
    std::string text;
    text.reserve(static_cast<std::size_t>(kLines) * 24);
    for (int line = 0; line < kLines; ++line) {
        const bool hit = static_cast<long long>(line) * hitLines / kLines !=
                         static_cast<long long>(line + 1) * hitLines / kLines;
        text += hit ? "    hit = hit + 1\n" : "    miss = miss + 1\n";
    }
    return text;
}

using bench::RunEvents;

// Styles what the editor shows, as painting it would.
void StyleShown(wxStyledTextCtrl& editor)
{
    const int lastShown = editor.GetFirstVisibleLine() + editor.LinesOnScreen() + 1;
    const int end = lastShown < editor.GetLineCount() ? editor.PositionFromLine(lastShown) : editor.GetLength();
    editor.Colourise(editor.GetEndStyled(), end);
}

// One change per match: the match selected, the selection replaced, the
// search going on from the caret.
int ReplaceOneByOne(CScintillaWnd& editor, const std::string& text, const std::string& replacement)
{
    const wxString pattern = wxString::FromUTF8(text);
    const wxString replacementText = wxString::FromUTF8(replacement);
    int replaced = 0;
    int position = editor.FindText(0, editor.GetLength(), pattern, kFlags);
    while (position != -1) {
        editor.GotoPos(position);
        editor.SetSelection(position, position + static_cast<int>(text.size()));
        editor.ReplaceSelection(replacementText);
        ++replaced;
        position = editor.FindText(editor.GetCurrentPos(), editor.GetLength(), pattern, kFlags);
    }
    return replaced;
}

template <typename Replace>
double SecondsOf(CLumivaretView& view, const std::string& text, Replace replace)
{
    CScintillaWnd& editor = *view.Editor();
    editor.SetText(wxString::FromUTF8(text));
    editor.EmptyUndoBuffer();
    editor.GotoPos(0);
    StyleShown(editor);
    RunEvents(50);
    const auto start = std::chrono::steady_clock::now();
    replace(editor);
    StyleShown(editor);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    const bool all = argc > 1 && std::strcmp(argv[1], "--all") == 0;
    if (!bench::StartToolkitOnDisplay(argc, argv))
        return 1;
    // A program folder of its own with the sample catalogue.
    bench::ScratchFolder folder;
    bench::UseProgramFolder(folder.path());
    if (!bench::StartIde())
        return 1;

    const std::filesystem::path file = folder.path() / "bench.t";
    {
        std::ofstream out(file, std::ios::binary);
        out << TextWithMatches(200);
    }
    const std::string fileText = file.string();
    if (!wxGetApp().OpenDocumentFile(DocumentKind::Script, std::u16string(fileText.begin(), fileText.end())))
        return 1;
    CLumivaretView* view = ActiveScriptView();

    std::printf("replace of every \"hit\" by \"sum\" in a %d-line file (match case, whole word)\n", kLines);
    std::printf("  %9s  %16s  %22s\n", "matches", "replace all (s)", "selected and replaced (s)");
    for (const int matches : {200, 2000, 20000, 200000}) {
        const std::string text = TextWithMatches(matches);
        int replaced = 0;
        // The best of three runs: the least disturbed one.
        double best = std::numeric_limits<double>::max();
        for (int run = 0; run < 3; ++run)
            best = std::min(best, SecondsOf(*view, text, [&](CScintillaWnd&) {
                                 replaced = view->ReplaceAll("hit", "sum", kFlags);
                             }));
        if (replaced != matches)
            std::fprintf(stderr, "replaced %d of %d\n", replaced, matches);
        double each = -1;
        if (matches <= 20000 || all)
            each = SecondsOf(*view, text, [](CScintillaWnd& editor) { ReplaceOneByOne(editor, "hit", "sum"); });
        if (each >= 0)
            std::printf("  %9d  %16.3f  %22.3f\n", matches, best, each);
        else
            std::printf("  %9d  %16.3f  %22s\n", matches, best, "(--all)");
    }
    view->GetDocument()->Modify(false);
    bench::EndIde();
    return 0;
}
