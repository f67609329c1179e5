#pragma once

// The whole-text formatting of a script source ("全文排版"): every line is
// re-indented by the block depth its keywords give (one level in after an
// opener, a closing line one level out, an "else" line both), blank lines
// may be dropped and operator spacing normalised (OperatorSpacing.h).
// A function header (and in a module project an export header) always
// starts at column 0 and sets the depth to 1, so a block left open in one
// function never shifts the ones after it. Indentation is written as
// `indentUnit` blanks a level; every written line keeps its own line end.
//
// The formatter also carries the fold state over: for each written line
// the fold level its source line had, and the written lines whose folds
// were contracted (the line before each run of hidden lines).
//
// It works on the editor's UTF-8 text. A line of kMaxFormatLineBytes or
// more (its line end included) refuses the whole run: the result then
// names that line and holds no text. Lines end at "\r\n", "\n" or a lone
// "\r", as the editor counts them. Nothing else fails; there is no limit
// on how long a formatted line may grow.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t kMaxFormatLineBytes = 1024;

struct WholeTextFormatOptions {
    int indentUnit = 4;
    bool dropBlankLines = false;
    bool normaliseSpacing = false;
    // "tllexport " and "导出功能 " count as function headers.
    bool moduleProject = false;
};

// What the editor knows of a source line besides its text.
struct FormatLineState {
    int foldLevel = 0;
    bool visible = true;
};

struct WholeTextFormatResult {
    // 1-based number of the first line that is too long; 0 when none.
    int tooLongLine = 0;
    std::string text;
    // One per written line, in output order.
    std::vector<int> foldLevels;
    // Written lines whose folds were contracted, in order.
    std::vector<int> collapsedHeaders;
};

using FormatLineStateSource = std::function<FormatLineState(int line)>;

WholeTextFormatResult FormatWholeText(std::string_view text, const FormatLineStateSource& lineState,
                                      const WholeTextFormatOptions& options);

// The output pane's error row for a line that is too long (UTF-16).
std::u16string FormatLineTooLongMessage(std::u16string_view path, int lineNumber);
