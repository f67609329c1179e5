// The typing aids over a ".t" file's lines as the user can type them: the
// local names of every line's function, the line classifiers, the brace
// pair and the call around every column, indentation after every line,
// the completion prefix of every word, and the tip texts of a description.

#include "editors/assist/AutoIndent.h"
#include "editors/assist/BlockLines.h"
#include "editors/assist/BraceMatch.h"
#include "editors/assist/CallTip.h"
#include "editors/assist/CompletionList.h"
#include "editors/assist/ItemTip.h"
#include "editors/assist/LocalNames.h"
#include "editors/assist/TypingText.h"

#include "support/text/Utf8Codec.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Each piece keeps its '\n', and the loop runs while start <= size, so "a\n" splits into "a\n"
    // and "", and empty input gives one empty line.
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start + 1));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    const PinyinTable pinyin;
    // readLine does no bounds check, so every line number it receives must be below lines.size().
    const auto readLine = [&](int line) { return lines[static_cast<std::size_t>(line)]; };
    const CallTipSource noSource;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        LocalNameList names(pinyin);
        names.BeginScan(static_cast<int>(i));
        // The flag alternates between lines so that both settings are exercised.
        CollectLocalNames(readLine, static_cast<int>(i), i % 2 == 0, names);
        const std::u16string wide = support::FromUtf8(line);
        IsBlockOpenLine(wide);
        IsBlockCloseLine(wide);
        IsBlockCloseWithComment(wide);
        CompletionPrefix(wide);
        // The column bound includes the position just past the line's last byte, and at most 64
        // columns are tried per line.
        for (std::size_t column = 0; column <= line.size() && column < 64; ++column) {
            FindBracePair(line, column);
            PlanCallTipAfterComma(line, column, noSource);
            ResourceReference(line, column, line.substr(column));
            CallTextBefore(line, column);
        }
        // Indentation needs a previous line, so it starts at the second; i % 9 and i % 13 vary
        // both earlier indents from line to line.
        if (i > 0) {
            AutoIndentInput input;
            input.previousText = lines[i - 1];
            input.currentText = line;
            input.previousIndent = static_cast<int>(i % 9);
            input.indentBeforePrevious = static_cast<int>(i % 13);
            input.currentEnd = static_cast<int>(line.size());
            PlanAutoIndent(input);
        }
    }
    const std::u16string description = support::FromUtf8(text);
    BuildItemTipText(description);
    PrototypeFromDescription(description);
    std::string prototype = text.substr(0, 200);
    // Offsets step by seven from 0 and include the end whenever the length is a multiple of seven;
    // 14 bytes give 0, 7 and 14.
    for (std::size_t from = 0; from <= prototype.size(); from += 7)
        ParameterFrom(prototype, from);
    FirstParameter(prototype);
    return 0;
}
