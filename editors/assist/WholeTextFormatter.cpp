/*
 * Re-indents a script text line by line. splitLines cuts the text into lines that keep their own
 * line ends, and Run refuses the whole text if any line reaches kMaxFormatLineBytes. Otherwise
 * each line goes through FormatLine: KeepFoldState records its fold data, its leading blanks are
 * trimmed and its spacing may be normalised, and Place prefixes m_level times indentUnit blanks.
 * m_level, m_written and m_inHiddenRun carry from one line to the next, so lines must be formatted
 * in source order.
 */
#include "editors/assist/WholeTextFormatter.h"

#include "editors/assist/BlockLines.h"
#include "editors/assist/OperatorSpacing.h"

#include "support/text/Utf8Codec.h"

#include <array>
#include <string>

namespace {

// One source line: its bytes without and with its line end.
struct SourceLine {
    std::string_view content;
    std::string_view whole;
};

// Splits at "\r\n", "\n" or a lone "\r"; the text after the last line end
// (possibly empty) is the last line.
std::vector<SourceLine> splitLines(std::string_view text)
{
    std::vector<SourceLine> lines;
    std::size_t start = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (c != '\n' && c != '\r') {
            ++at;
            continue;
        }
        std::size_t end = at + 1;
        if (c == '\r' && end < text.size() && text[end] == '\n')
            ++end;
        lines.push_back({text.substr(start, at - start), text.substr(start, end - start)});
        start = at = end;
    }
    // Always pushed, so "a\r\nb\n" gives three lines ("a", "b" and an empty last one), and an
    // empty text gives one empty line.
    lines.push_back({text.substr(start), text.substr(start)});
    return lines;
}

std::string_view skipBlanksAndTabs(std::string_view line)
{
    std::size_t first = 0;
    while (first < line.size() && (line[first] == ' ' || line[first] == '\t'))
        ++first;
    return line.substr(first);
}

// A header keyword needs a following blank, so "function(" is no header; the export forms count
// only in a module project.
bool startsWithHeader(std::string_view trimmed, bool moduleProject)
{
    constexpr std::array<std::string_view, 2> kHeaders{"function ", "功能 "};
    constexpr std::array<std::string_view, 2> kModuleHeaders{"tllexport ", "导出功能 "};
    for (const std::string_view header : kHeaders) {
        if (trimmed.starts_with(header))
            return true;
    }
    if (moduleProject) {
        for (const std::string_view header : kModuleHeaders) {
            if (trimmed.starts_with(header))
                return true;
        }
    }
    return false;
}

// Ends a text that lost its trailing blank last line: its last line end
// goes with it.
void dropFinalLineEnd(std::string& output)
{
    // Pops "\n" and then "\r", so a "\r\n", "\n" or lone "\r" end goes as one: "a\r\n" becomes
    // "a".
    if (!output.empty() && output.back() == '\n')
        output.pop_back();
    if (!output.empty() && output.back() == '\r')
        output.pop_back();
}

class Formatter {
public:
    Formatter(const FormatLineStateSource& lineState, const WholeTextFormatOptions& options)
        : m_lineState(lineState), m_options(options)
    {
    }

    WholeTextFormatResult Run(std::string_view text)
    {
        const std::vector<SourceLine> lines = splitLines(text);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // Every line is checked before anything is written, so a refusal carries no partial
            // text; a 1100-byte third line gives tooLongLine 3.
            if (lines[i].whole.size() >= kMaxFormatLineBytes) {
                WholeTextFormatResult refused;
                refused.tooLongLine = static_cast<int>(i) + 1;
                return refused;
            }
        }
        m_result.text.reserve(text.size() + text.size() / 4);
        for (std::size_t i = 0; i < lines.size(); ++i)
            FormatLine(static_cast<int>(i), lines[i]);
        return std::move(m_result);
    }

private:
    void FormatLine(int index, const SourceLine& line)
    {
        const std::string_view trimmed = skipBlanksAndTabs(line.whole);
        // The blank test uses the line without its end, so "  \r\n" counts as blank.
        if (m_options.dropBlankLines && skipBlanksAndTabs(line.content).empty()) {
            // Made of blanks and tabs only: dropped. The last line (it has
            // no line end) also takes the line end before it.
            if (line.whole.size() == line.content.size())
                dropFinalLineEnd(m_result.text);
            return;
        }
        // Dropped lines never reach here, so m_written and foldLevels count written lines only,
        // while the state source is still asked by source index.
        KeepFoldState(index);

        // The close test sees the untrimmed line before spacing is normalised; body keeps its line
        // end, since trimming removes only leading blanks and tabs.
        std::u16string wide = support::FromUtf8(line.whole);
        const bool closes = IsBlockCloseLine(wide) || IsBlockCloseWithComment(wide);
        std::string body(trimmed);
        wide = support::FromUtf8(body);
        if (m_options.normaliseSpacing) {
            NormalizeOperatorSpacing(wide);
            body = support::ToUtf8(wide);
        }
        Place(wide, closes, body);
    }

    void KeepFoldState(int index)
    {
        const FormatLineState state = m_lineState ? m_lineState(index) : FormatLineState{};
        m_result.foldLevels.push_back(state.foldLevel);
        // Only the first hidden line of a run records a header, the written line before it (index
        // m_written - 1); a hidden first written line records none.
        if (!state.visible && !m_inHiddenRun) {
            if (m_written > 0)
                m_result.collapsedHeaders.push_back(m_written - 1);
            m_inHiddenRun = true;
        } else if (state.visible) {
            m_inHiddenRun = false;
        }
        ++m_written;
    }

    void Place(std::u16string_view wide, bool closes, const std::string& body)
    {
        // The header test runs on the normalised body; a header goes at column 0 and leaves depth
        // 1, with no close or open test.
        if (startsWithHeader(body, m_options.moduleProject)) {
            m_result.text += body;
            m_level = 1;
            return;
        }
        // A close line moves out before it is written and an open line moves in after, so with
        // indentUnit 4 the line after "if" gets 4 blanks and its "end" none; depth never drops
        // below 0.
        if (closes && m_level > 0)
            --m_level;
        m_result.text.append(static_cast<std::size_t>(m_level) * static_cast<std::size_t>(m_options.indentUnit), ' ');
        m_result.text += body;
        if (IsBlockOpenLine(wide))
            ++m_level;
    }

    const FormatLineStateSource& m_lineState;
    WholeTextFormatOptions m_options;
    WholeTextFormatResult m_result;
    int m_level = 0;
    int m_written = 0;
    bool m_inHiddenRun = false;
};

} // namespace

WholeTextFormatResult FormatWholeText(std::string_view text, const FormatLineStateSource& lineState,
                                      const WholeTextFormatOptions& options)
{
    // Place multiplies the unit as a size_t, so a negative one is clamped to 0.
    WholeTextFormatOptions sane = options;
    if (sane.indentUnit < 0)
        sane.indentUnit = 0;
    return Formatter(lineState, sane).Run(text);
}

std::u16string FormatLineTooLongMessage(std::u16string_view path, int lineNumber)
{
    std::u16string message = u">错误:";
    message += path;
    message += u" 行号:";
    // std::to_string yields ASCII digits and a sign, each widened to one UTF-16 unit.
    for (const char c : std::to_string(lineNumber))
        message += static_cast<char16_t>(c);
    message += u" 错误信息:单行的代码长度超过Lumivaret限制的代码长度(1024).";
    return message;
}
