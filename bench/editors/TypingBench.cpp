// What one typed letter costs the script editor's typing aids, from the
// key's character in the text to the completion list shown: the local
// names collected again, the list built from a catalogue of 10,000
// functions (a third of them Chinese, matched by pinyin too), the keywords
// and the symbols, handed to the editor and shown, the word at the caret
// highlighted and what is shown styled. On a 20,000-line file, with the
// caret inside a function near the end, and once in a file without any
// function header (the local names then read every line above the caret).
// The figures split off the matching of names and the editor's own work
// to show the list it is given. Goal: under 16 ms (one frame). Needs a
// display:
//   tests/shell/gui/run-under-xvfb.sh build/bench/editors/bench_typing_aids

#include "editors/assist/CompletionList.h"
#include "editors/catalog/ApiCatalog.h"
#include "editors/scriptview/LumivaretView.h"
#include "editors/scriptview/ScriptCommands.h"
#include "editors/scriptview/ScriptTypingAids.h"
#include "editors/scriptview/ScriptViewHost.h"

#include "shell/ui/LumivaretApp.h"

#include "support/text/Utf8Codec.h"

#include "../support/BenchTiming.h"
#include "BenchIde.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <vector>

wxDECLARE_APP(bench::EditorsIde);
wxIMPLEMENT_APP_NO_MAIN(bench::EditorsIde);

namespace {

constexpr int kLines = 20000;
constexpr int kKeys = 100;

using bench::RunEvents;

// Functions of 11 lines, or the same lines without their headers.
std::string ScriptOfLines(int lines, bool withHeaders)
{
    std::string text;
    for (int block = 0, written = 0; written < lines; ++block, written += 11) {
        const std::string n = std::to_string(block);
        text += (withHeaders ? "功能 计算" + n + "(a, b)\n" : "// 计算" + n + "\n") +
                "    变量 总数 = a + b * " + n + " // 合计\n"
                "    如果 (总数 > 100)\n"
                "        消息框(\"总数太大: \" + 总数)\n"
                "    否则\n"
                "        for (var i = 0; i < 10; i = i + 1)\n"
                "            total = total + i * 3.5\n"
                "        end\n"
                "    结束\n"
                "    返回 总数\n" +
                (withHeaders ? "结束\n" : "\n");
    }
    return text;
}

// A catalogue of 10,000 functions: ASCII words, and a third two to four
// Chinese characters with readings.
ApiCatalogContent LargeCatalogue()
{
    std::mt19937 random(20261213);
    const std::u16string chinese =
        u"中文长度结束如果否则循环遍历文本消息框设置标题获取打开关闭读写网络时间数组列表文件目录字符串数字整数小数日期颜色图片声音按钮窗口";
    static const char16_t* const words[] = {u"get", u"set", u"list", u"file", u"text", u"time", u"open",
                                            u"close", u"read", u"write", u"net", u"http", u"json", u"array"};
    ApiCatalogContent content;
    content.categories.push_back({u"bench", {}});
    for (int group = 0; group < 100; ++group) {
        ApiGroup functions{u"group" + support::FromUtf8(std::to_string(group)), {}};
        for (int i = 0; i < 100; ++i) {
            std::u16string name;
            if (random() % 3 == 0) {
                for (int c = 0, length = 2 + static_cast<int>(random() % 3); c < length; ++c)
                    name += chinese[random() % chinese.size()];
            } else {
                name = std::u16string(words[random() % 14]) + words[random() % 14] +
                       support::FromUtf8(std::to_string(random() % 100));
            }
            functions.functions.push_back({name, u"(a, b)", u"函数原型:|" + name + u"(a, b)\r\n", u""});
        }
        content.categories.front().groups.push_back(std::move(functions));
    }
    return content;
}

struct KeyFigures {
    double average = 0;
    double median = 0; // the machine is shared: the median says more than the average
    double worst = 0;
    double matching = 0;  // the list built from the catalogue, keywords, symbols and locals
    double listShown = 0; // the editor's own work to show that list after the typed letters
    std::size_t entries = 0;
};

// Types `prefix` at the end of `line` kKeys times (removing it again),
// each time through everything the typing aids do for a letter.
KeyFigures MeasureKeys(CLumivaretView& view, int line, const std::string& prefix)
{
    wxStyledTextCtrl& editor = *view.Editor();
    ScriptTypingAids& aids = view.TypingAids();
    // A new line of its own below `line`, where the letters are typed.
    editor.InsertText(editor.GetLineEndPosition(line), "\n        ");
    const int at = editor.GetLineEndPosition(line + 1);
    KeyFigures figures;
    std::vector<double> keys;
    for (int i = 0; i < kKeys; ++i) {
        editor.GotoPos(at);
        editor.AddText(wxString::FromUTF8(prefix));
        const auto start = std::chrono::steady_clock::now();
        aids.CollectLocalNames();
        aids.ShowCompletionList();
        aids.HighlightIdentifier();
        const int lastShown = editor.GetFirstVisibleLine() + editor.LinesOnScreen() + 1;
        editor.Colourise(editor.GetEndStyled(),
                         lastShown < editor.GetLineCount() ? editor.PositionFromLine(lastShown) : editor.GetLength());
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        figures.average += seconds / kKeys;
        keys.push_back(seconds);
        figures.worst = std::max(figures.worst, seconds);
        figures.entries = editor.AutoCompActive() ? view.CompletionEntries().size() : 0;
        editor.AutoCompCancel();
        // A closed list's window is destroyed when the program is next idle,
        // as it is between a user's keys; without that, hundreds of hidden
        // windows pile up and every new one costs more.
        RunEvents(1);

        std::string list;
        for (const std::string& entry : view.CompletionEntries())
            list += (list.empty() ? "" : " ") + entry;
        const auto matchStart = std::chrono::steady_clock::now();
        const CompletionSources sources{&g_ApiCatalog, ScriptAssist().keywords, ScriptAssist().symbols,
                                        &aids.LocalNames(), true};
        BuildCompletionList(support::FromUtf8(prefix), true, sources);
        const auto showStart = std::chrono::steady_clock::now();
        // In the order the view hands its lists over, which the editor
        // does not sort again.
        editor.AutoCompSetOrder(wxSTC_ORDER_PRESORTED);
        const std::string ordered = CompletionListInEditorOrder(list, ' ', '?');
        editor.AutoCompShow(static_cast<int>(prefix.size()), wxString::FromUTF8(ordered));
        const auto showEnd = std::chrono::steady_clock::now();
        editor.AutoCompCancel();
        RunEvents(1);
        figures.matching += std::chrono::duration<double>(showStart - matchStart).count() / kKeys;
        figures.listShown += std::chrono::duration<double>(showEnd - showStart).count() / kKeys;
        editor.DeleteRange(at, static_cast<int>(prefix.size()));
    }
    editor.DeleteRange(editor.GetLineEndPosition(line), editor.GetLineEndPosition(line + 1) - editor.GetLineEndPosition(line));
    std::nth_element(keys.begin(), keys.begin() + kKeys / 2, keys.end());
    figures.median = keys[kKeys / 2];
    return figures;
}

void Measure(const char* title, const std::filesystem::path& file, int caretLine)
{
    if (!wxGetApp().OpenDocumentFile(DocumentKind::Script, support::FromUtf8(file.string())))
        throw std::runtime_error("the file did not open");
    CLumivaretView* view = ActiveScriptView();
    view->FocusEditor();
    view->Editor()->Colourise(0, -1);
    std::printf("%s\n", title);
    for (const std::string prefix : {"g", "ge", "z", "zh", "消"}) {
        const KeyFigures figures = MeasureKeys(*view, caretLine, prefix);
        const std::string label = "letter typed, prefix \"" + prefix + "\" (" + std::to_string(figures.entries) + " entries)";
        std::printf("  %-48s %7.2f ms, median %7.2f ms, worst %7.2f ms  (goal: under 16 ms)\n", label.c_str(),
                    figures.average * 1e3, figures.median * 1e3, figures.worst * 1e3);
        std::printf("    %-46s %7.2f ms\n", "of which the names matched", figures.matching * 1e3);
        std::printf("    %-46s %7.2f ms\n", "of which the editor showing its list", figures.listShown * 1e3);
    }
    view->GetDocument()->Modify(false);
    std::fflush(stdout);
    // The closed lists' windows are deleted while the frame still exists.
    RunEvents(200);
}

} // namespace

int main(int argc, char** argv)
{
    if (!bench::StartToolkitOnDisplay(argc, argv))
        return 1;
    bench::ScratchFolder folder;
    std::filesystem::copy_file(LUMIVARET_PINYIN_TABLE, folder.path() / "pinyin.txt");
    bench::UseProgramFolder(folder.path());
    if (!bench::StartIde())
        return 1;
    g_ApiCatalog.Install(LargeCatalogue());
    std::printf("catalogue: %zu functions; file: %d lines\n", g_ApiCatalog.functionNames().size(), kLines);

    const std::filesystem::path withHeaders = folder.path() / "functions.t";
    const std::filesystem::path withoutHeaders = folder.path() / "plain.t";
    std::ofstream(withHeaders, std::ios::binary) << ScriptOfLines(kLines, true);
    std::ofstream(withoutHeaders, std::ios::binary) << ScriptOfLines(kLines, false);
    // Line 5 of a function near the end: "for (...)", five lines below its header.
    Measure("caret in a function near the end", withHeaders, kLines - 11 + 5);
    Measure("no function header above the caret", withoutHeaders, kLines - 11 + 5);

    bench::EndIde();
    return 0;
}
