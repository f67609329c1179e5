/*
 * Builds call tips: FindCallTipPrototype turns a name typed before "(" into a prototype line,
 * asking the catalogue first and the symbol table only when the catalogue has no text, with
 * PrototypeFromDescription cutting that line out of a description. PlanCallTipAfterComma finds the
 * enclosing call by scanning left from the caret, gets its name through CallTextBefore, and steps
 * through FirstParameter and ParameterFrom once per counted comma to reach the parameter to
 * highlight.
 */
#include "editors/assist/CallTip.h"

#include "editors/assist/TypingText.h"
#include "editors/catalog/ApiCatalog.h"
#include "editors/symbols/FileSymbolTable.h"

#include "support/text/Utf8Codec.h"

namespace {

constexpr std::u16string_view kPrototypeMarker = u"函数原型:";

std::u16string_view trimmedWhite(std::u16string_view text)
{
    constexpr std::u16string_view kWhite = u" \t\r\n";
    const std::size_t first = text.find_first_not_of(kWhite);
    if (first == std::u16string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kWhite) - first + 1);
}

bool isWordByte(unsigned char byte)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
           byte == '_' || byte >= 0x80;
}

std::optional<TipRange> parameterEndingAt(std::string_view tip, std::size_t start)
{
    std::size_t end = tip.find(',', start);
    if (end == std::string_view::npos)
        end = tip.find(')', start);
    if (end == std::string_view::npos)
        return std::nullopt;
    return TipRange{start, end};
}

// The "(" of the innermost call around the caret with a "," of its own
// before the caret, and how many such commas there are.
struct CallAroundCaret {
    std::size_t open = 0;
    int commas = 0;
};

int commasOfCall(std::string_view line, std::size_t open, std::size_t caret)
{
    int commas = 0;
    bool nested = false;
    // Runs right to left from the caret down to the byte after `open`; one flag, not a depth,
    // marks being inside a call closed before the caret, and the byte at the caret itself never
    // counts. For "f(a, b," with the caret at 7, the commas at 6 and 3 give 2.
    for (std::size_t q = caret; q > open; --q) {
        const char c = q < line.size() ? line[q] : '\0';
        if (c == ')' && q != caret)
            nested = true;
        else if (c == '(')
            nested = false;
        else if (c == ',' && q != caret && !nested && !IsInStringOrComment(line, q))
            ++commas;
    }
    return commas;
}

std::optional<CallAroundCaret> findCallAroundCaret(std::string_view line, std::size_t caret)
{
    int depth = 0;
    // p stops at 1, so a "(" at column 0 is never taken as a call; an unclosed "(" without commas
    // of its own is passed over and the scan goes on outwards, so the innermost call with a comma
    // wins.
    for (std::size_t p = caret; p >= 1; --p) {
        const char c = p < line.size() ? line[p] : '\0';
        if (c == ')' && p != caret) {
            --depth;
        } else if (c == '(') {
            ++depth;
            if (depth > 0) {
                const int commas = commasOfCall(line, p, caret);
                if (commas > 0)
                    return CallAroundCaret{p, commas};
            }
        }
    }
    return std::nullopt;
}

int countOf(std::string_view text, char c)
{
    int count = 0;
    for (const char each : text)
        count += each == c ? 1 : 0;
    return count;
}

} // namespace

std::u16string PrototypeFromDescription(std::u16string_view description)
{
    std::u16string_view rest = description;
    // The marker counts only when nothing but white space precedes it; otherwise the text after
    // the first "|" is used, or the whole text when it has none.
    if (const std::size_t marker = rest.find(kPrototypeMarker); marker != std::u16string_view::npos &&
                                                                 trimmedWhite(rest.substr(0, marker)).empty()) {
        // The marker and the one separator after it ("|" or a line end).
        rest.remove_prefix(marker + kPrototypeMarker.size());
        if (rest.starts_with(u"\r\n"))
            rest.remove_prefix(2);
        else if (!rest.empty())
            rest.remove_prefix(1);
    } else if (const std::size_t bar = rest.find(u'|'); bar != std::u16string_view::npos) {
        rest.remove_prefix(bar + 1);
    }
    // The prototype ends at the first "\n", and trimming drops a "\r" before it:
    // "函数原型:|f(a)\r\n..." gives "f(a)".
    const std::size_t lineEnd = rest.find(u'\n');
    if (lineEnd == std::u16string_view::npos)
        return {};
    return std::u16string(trimmedWhite(rest.substr(0, lineEnd)));
}

bool FindCallTipPrototype(std::string_view callText, const CallTipSource& source, std::string& prototype)
{
    prototype.clear();
    std::string_view text = TrimBlanks(callText);
    if (text.empty() || (text.back() != '(' && text.back() != '"'))
        return false;
    // The quote goes before the "(", so the call text f(" names f.
    if (text.back() == '"')
        text.remove_suffix(1);
    if (!text.empty() && text.back() == '(')
        text.remove_suffix(1);
    const std::u16string name = support::FromUtf8(text);
    if (name.empty())
        return false;
    // A catalogue hit returns true even when its prototype line comes out empty, which is why the
    // callers in this code also test prototype.empty().
    const std::u16string description = source.catalog ? source.catalog->FindFunctionText(name) : std::u16string();
    if (!description.empty()) {
        prototype = support::ToUtf8(PrototypeFromDescription(description));
        return true;
    }
    std::u16string symbolPrototype;
    if (!source.symbols || !source.symbols->FindSymbolPrototype(symbolPrototype, name))
        return false;
    prototype = support::ToUtf8(symbolPrototype);
    return true;
}

std::optional<TipRange> FirstParameter(std::string_view tip)
{
    const std::size_t open = tip.find('(');
    if (open == std::string_view::npos)
        return std::nullopt;
    return parameterEndingAt(tip, open + 1);
}

std::optional<TipRange> ParameterFrom(std::string_view tip, std::size_t from)
{
    if (from > tip.size())
        return std::nullopt;
    return parameterEndingAt(tip, from);
}

std::string CallTextBefore(std::string_view line, std::size_t openColumn)
{
    std::size_t start = std::min(openColumn, line.size());
    while (start > 0 && isWordByte(static_cast<unsigned char>(line[start - 1])))
        --start;
    return std::string(line.substr(start, openColumn - start)) + "(";
}

CallTipAfterComma PlanCallTipAfterComma(std::string_view line, std::size_t caretColumn, const CallTipSource& source)
{
    CallTipAfterComma plan;
    const std::optional<CallAroundCaret> call = findCallAroundCaret(line, caretColumn);
    if (!call)
        return plan;
    std::string prototype;
    if (!FindCallTipPrototype(CallTextBefore(line, call->open), source, prototype) || prototype.empty())
        return plan;
    // The anchor is set even when the plan then stays hidden.
    plan.anchorColumn = call->open;
    // A prototype whose next-to-last byte is "(", such as "f()", is shown without a highlight.
    if (prototype.size() >= 2 && prototype[prototype.size() - 2] == '(') {
        plan.show = true;
        plan.prototype = std::move(prototype);
        return plan;
    }
    const int parameters = 1 + countOf(prototype, ',');
    if (call->commas >= parameters)
        return plan;
    std::optional<TipRange> highlight = FirstParameter(prototype);
    // Each step starts one byte past the previous end: for "f(a, b, c)" and 2 commas the ranges
    // are [2,3), [4,6) and [7,9), the leading blank included.
    for (int i = 0; i < call->commas && highlight; ++i)
        highlight = ParameterFrom(prototype, highlight->end + 1);
    plan.show = true;
    plan.prototype = std::move(prototype);
    plan.highlight = highlight;
    return plan;
}
