/*
 * Finds the local names for a caret in two upward passes over the lines. The first pass climbs
 * from the caret line to the nearest function header. The second walks the same lines again, from
 * the caret up to that header, and reads names from each line by its leading keyword: header
 * parameters, variable declarations, foreach variables and for variables. DeclaredNames splits one
 * declaration list into bare names and drops default values, type words, strings and comments.
 * Names reach the LocalNameList converted from UTF-8.
 */
#include "editors/assist/LocalNames.h"

#include "editors/assist/TypingText.h"

#include "support/text/Utf8Codec.h"

#include <array>

namespace {

// Lines shorter than this, or of kMaxAssistLineBytes or more, are skipped in both passes.
constexpr std::size_t kShortestExaminedLine = 7;

constexpr std::array<std::string_view, 2> kFunctionHeaders = {"功能 ", "function "};
constexpr std::array<std::string_view, 2> kExportHeaders = {"导出功能 ", "tllexport "};

std::string_view withoutIndentation(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    return text;
}

bool startsWithAny(std::string_view text, const std::array<std::string_view, 2>& starts)
{
    return text.starts_with(starts[0]) || text.starts_with(starts[1]);
}

// Export headers end the search only in a module project, but collectFromLine reads the parameters
// of both header forms whatever the project.
bool isHeader(std::string_view text, bool moduleProject)
{
    return startsWithAny(text, kFunctionHeaders) || (moduleProject && startsWithAny(text, kExportHeaders));
}

// "foreach" followed by "(" or a blank.
bool startsWithLoop(std::string_view text, std::string_view keyword)
{
    // A keyword that ends the line, or that runs straight into more letters ("foreachx"), is not a
    // loop.
    if (!text.starts_with(keyword) || text.size() == keyword.size())
        return false;
    const char next = text[keyword.size()];
    return next == '(' || next == ' ';
}

std::string_view trimmedAll(std::string_view text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    // Line ends are stripped from the back first, because TrimBlanks removes only blanks and tabs.
    return TrimBlanks(text);
}

// Index of the closing quote of the string opened at `open`; the end when
// it is never closed.
std::size_t stringEnd(std::string_view text, std::size_t open)
{
    for (std::size_t i = open + 1; i < text.size(); ++i) {
        // A quote right after a backslash is escaped and does not close the string.
        if (text[i] == '"' && text[i - 1] != '\\')
            return i;
    }
    return text.size();
}

// Index of the next "," outside parentheses, brackets and strings, from
// `from`; the end when there is none or a "//" comment comes first.
std::size_t nextTopLevelComma(std::string_view text, std::size_t from)
{
    int depth = 0;
    for (std::size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        // The string is skipped so that commas inside it are not counted; an unclosed string sets
        // i to the end and stops the loop.
        if (c == '"')
            i = stringEnd(text, i);
        else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/')
            return text.size();
        else if (c == '(' || c == '[')
            ++depth;
        else if ((c == ')' || c == ']') && depth > 0)
            --depth;
        else if (c == ',' && depth == 0)
            return i;
    }
    return text.size();
}

void addName(std::vector<std::string>& names, std::string_view name)
{
    const std::string_view trimmed = trimmedAll(name);
    if (!trimmed.empty())
        names.emplace_back(trimmed);
}

void addAll(LocalNameList& names, const std::vector<std::string>& found)
{
    for (const std::string& name : found)
        names.Add(support::FromUtf8(name));
}

void addParameters(std::string_view text, LocalNameList& names)
{
    if (text.starts_with("//"))
        return;
    const std::size_t open = text.find('(');
    // rfind takes the last ")", so calls in default values stay inside: "function f(a, b = g(1))"
    // yields "a, b = g(1)".
    const std::size_t close = text.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close <= open)
        return;
    addAll(names, DeclaredNames(text.substr(open + 1, close - open - 1)));
}

// "key = value" adds both names, anything else itself.
void addKeyAndValue(std::string_view part, LocalNameList& names, bool valueToo)
{
    part = trimmedAll(part);
    const std::size_t equals = part.find('=');
    std::vector<std::string> found;
    // equals > 0 keeps a leading "=" from making an empty key. With valueToo false only the text
    // before "=" is added, so "i = 1" gives just "i".
    if (equals != std::string_view::npos && equals > 0) {
        addName(found, part.substr(0, equals));
        if (valueToo)
            addName(found, part.substr(equals + 1));
    } else if (valueToo) {
        addName(found, part);
    }
    addAll(names, found);
}

void addForeachVariables(std::string_view text, LocalNameList& names)
{
    std::string line(text);
    // Turning "(" into a blank makes "foreach(k = v : arr)" and "foreach k = v : arr" split alike:
    // the text between the first blank and ":" is " k = v ", which gives k and v, and "foreach(v :
    // arr)" gives v.
    for (char& c : line) {
        if (c == '(')
            c = ' ';
    }
    const std::size_t blank = line.find(' ');
    if (blank == std::string::npos)
        return;
    const std::size_t colon = line.find(':', blank);
    if (colon == std::string::npos)
        return;
    addKeyAndValue(std::string_view(line).substr(blank, colon - blank), names, true);
}

void addForVariable(std::string_view text, LocalNameList& names)
{
    // The keyword is searched anywhere in the line, and the Chinese form before "var "; keyword
    // holds its UTF-8 byte length so the names start right after it.
    std::size_t at = text.find("变量 ");
    std::size_t keyword = std::string_view("变量 ").size();
    if (at == std::string_view::npos) {
        at = text.find("var ");
        keyword = std::string_view("var ").size();
    }
    if (at != std::string_view::npos)
        addKeyAndValue(text.substr(at + keyword), names, false);
}

void collectFromLine(std::string_view text, LocalNameList& names)
{
    if (startsWithAny(text, kFunctionHeaders) || startsWithAny(text, kExportHeaders)) {
        addParameters(text, names);
    } else if (text.starts_with("变量 ") || text.starts_with("var ")) {
        // The line starts with the keyword and its blank, so the first blank found is the one that
        // ends the keyword.
        addAll(names, DeclaredNames(text.substr(text.find(' ') + 1)));
    } else if (startsWithLoop(text, "数组遍历") || startsWithLoop(text, "foreach")) {
        addForeachVariables(text, names);
    } else if (startsWithLoop(text, "遍历") || startsWithLoop(text, "for")) {
        addForVariable(text, names);
    }
}

bool examined(const std::string& line)
{
    return line.size() < kMaxAssistLineBytes && line.size() >= kShortestExaminedLine;
}

} // namespace

std::vector<std::string> DeclaredNames(std::string_view list)
{
    const std::string_view text = trimmedAll(list);
    std::vector<std::string> names;
    std::string name;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"') {
            // Quoted text is jumped over whole and never enters a name; an unclosed string ends
            // the walk.
            i = stringEnd(text, i) + 1;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            break;
        } else if (name.empty() && (c == ' ' || c == '\t' || c == '&')) {
            ++i;
        } else if (c == ' ' || c == '=') {
            addName(names, name);
            name.clear();
            // With no further comma the skip lands at size + 1, which ends the loop.
            i = nextTopLevelComma(text, i) + 1;
        } else if (c == ',') {
            addName(names, name);
            name.clear();
            ++i;
        } else {
            name += c;
            ++i;
        }
    }
    // The last name has no comma after it and is added here; addName drops empty ones.
    addName(names, name);
    return names;
}

void CollectLocalNames(const LineReader& readLine, int caretLine, bool moduleProject, LocalNameList& names)
{
    int header = -1;
    // The first header met going up wins, so an inner function's header hides any header above it.
    for (int line = caretLine; line >= 0 && header < 0; --line) {
        const std::string text = readLine(line);
        if (examined(text) && isHeader(withoutIndentation(text), moduleProject))
            header = line;
    }
    if (header < 0)
        return;
    // The walk starts at the caret, so the nearest names come first; the header line is read too,
    // giving the parameters last.
    for (int line = caretLine; line >= header; --line) {
        const std::string text = readLine(line);
        if (examined(text))
            collectFromLine(withoutIndentation(text), names);
    }
}
