/*
 * Styles and folds script text line by line: Lex splits a range into lines, StyleLine writes one
 * style per byte, and FoldLevelOf turns each line's leading statement into a stored level. The
 * upper 16 bits of that level carry the next line's start, which Lex passes on through
 * NextLevelAfter. The fold level is the only state carried between lines.
 */
#include "editors/lexer/ScriptLexer.h"

#include <algorithm>
#include <array>

namespace {

struct BlockKeyword {
    std::string_view word;
    bool parenthesisFollows; // "(" may follow straight away
    FoldEffect effect;
};

// The statement keywords that open or close a block, as the statement
// scanner recognises them.
constexpr std::array<BlockKeyword, 16> kBlockKeywords{{
    {"function", false, FoldEffect::Opens},
    {"\xE5\x8A\x9F\xE8\x83\xBD", false, FoldEffect::Opens}, // 功能
    {"tllexport", false, FoldEffect::Opens},
    {"\xE5\xAF\xBC\xE5\x87\xBA\xE5\x8A\x9F\xE8\x83\xBD", false, FoldEffect::Opens}, // 导出功能
    {"if", true, FoldEffect::Opens},
    {"\xE5\xA6\x82\xE6\x9E\x9C", true, FoldEffect::Opens}, // 如果
    {"select", true, FoldEffect::Opens},
    {"\xE9\x80\x89\xE6\x8B\xA9", true, FoldEffect::Opens}, // 选择
    {"while", true, FoldEffect::Opens},
    {"\xE5\xBE\xAA\xE7\x8E\xAF", true, FoldEffect::Opens}, // 循环
    {"for", true, FoldEffect::Opens},
    {"\xE9\x81\x8D\xE5\x8E\x86", true, FoldEffect::Opens}, // 遍历
    {"foreach", true, FoldEffect::Opens},
    {"\xE6\x95\xB0\xE7\xBB\x84\xE9\x81\x8D\xE5\x8E\x86", true, FoldEffect::Opens}, // 数组遍历
    {"end", false, FoldEffect::Closes},
    {"\xE7\xBB\x93\xE6\x9D\x9F", false, FoldEffect::Closes}, // 结束
}};

bool isWordStart(unsigned char byte)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || byte == '_' || byte >= 0x80;
}

bool isWordByte(unsigned char byte)
{
    return isWordStart(byte) || (byte >= '0' && byte <= '9');
}

bool isDigit(unsigned char byte)
{
    return byte >= '0' && byte <= '9';
}

bool isLineEnd(char byte)
{
    return byte == '\r' || byte == '\n';
}

bool isOperator(unsigned char byte)
{
    return byte < 0x80 && std::string_view("+-*/%=<>!&|(),[]{};:.?^~").find(static_cast<char>(byte)) !=
                              std::string_view::npos;
}

// Whether what follows a keyword lets it count as the statement's keyword.
bool followerAllows(std::string_view rest, const BlockKeyword& keyword)
{
    // E.g. "if(" passes for if and "end//" for end, while "ends" or "function(" pass for no
    // keyword.
    if (rest.empty() || isLineEnd(rest[0]) || rest[0] == ' ' || rest[0] == '\t')
        return true;
    if (keyword.parenthesisFollows && rest[0] == '(')
        return true;
    return keyword.effect == FoldEffect::Closes && rest.starts_with("//");
}

// Length of the line without its line end.
std::size_t contentLength(std::string_view line)
{
    std::size_t length = line.size();
    while (length > 0 && isLineEnd(line[length - 1]))
        --length;
    return length;
}

} // namespace

// Zero in the upper 16 bits means no next level was stored, so the line's own number is reused;
// 0x04012400 gives 0x401.
int NextLevelAfter(int storedLevel)
{
    const int next = (storedLevel >> 16) & 0xFFFF;
    return next != 0 ? next : storedLevel & kFoldLevelNumberMask;
}

FoldEffect FoldEffectOf(std::string_view line)
{
    std::size_t position = 0;
    while (position < line.size() && (line[position] == ' ' || line[position] == '\t'))
        ++position;
    if (position == contentLength(line))
        return FoldEffect::Blank;
    const std::string_view statement = line.substr(position);
    // Entries are tried in array order: "foreach x" fails for "for" because 'e' follows it, so the
    // loop goes on to reach foreach.
    for (const BlockKeyword& keyword : kBlockKeywords) {
        if (statement.starts_with(keyword.word) && followerAllows(statement.substr(keyword.word.size()), keyword))
            return keyword.effect;
    }
    return FoldEffect::None;
}

int FoldLevelOf(std::string_view line, int levelStart)
{
    // Starts are clamped to 0x400..0xFFF and the next level stays in that range. E.g. "if x" from
    // 0x400 stores 0x400 | 0x2000 | 0x401 << 16 = 0x04012400, while "end" from 0x401 keeps 0x401
    // below and 0x400 above, so the end line stays inside its fold.
    levelStart = std::clamp(levelStart, kFoldLevelBase, kFoldLevelNumberMask);
    int flags = 0;
    int levelNext = levelStart;
    switch (FoldEffectOf(line)) {
    case FoldEffect::Opens:
        levelNext = std::min(levelStart + 1, kFoldLevelNumberMask);
        flags = kFoldLevelHeaderFlag;
        break;
    case FoldEffect::Closes:
        levelNext = std::max(levelStart - 1, kFoldLevelBase);
        break;
    case FoldEffect::Blank:
        flags = kFoldLevelWhiteFlag;
        break;
    case FoldEffect::None:
        break;
    }
    return levelStart | flags | (levelNext << 16);
}

uint8_t ScriptLexer::WordStyle(std::string_view word) const
{
    if (m_keywords.Contains(0, word))
        return ScriptStyle::Keyword;
    if (m_keywords.Contains(1, word))
        return ScriptStyle::CatalogueName;
    if (m_keywords.Contains(2, word))
        return ScriptStyle::HighlightedWord;
    return ScriptStyle::Identifier;
}

void ScriptLexer::StyleLine(std::string_view line, uint8_t* styles) const
{
    const std::size_t size = line.size();
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(line[i]); };
    std::size_t i = 0;
    while (i < size) {
        const unsigned char byte = byteAt(i);
        std::size_t end = i + 1;
        uint8_t style = ScriptStyle::Default;
        // Tokens are scanned left to right, so a "//" inside a string never starts a comment;
        // blanks, line ends and bytes such as '#' keep Default and advance by one.
        if (byte == '/' && i + 1 < size && line[i + 1] == '/') {
            end = size;
            style = ScriptStyle::Comment;
        } else if (byte == '"') {
            style = ScriptStyle::String;
            // The closing quote is styled as string; a backslash skips the next byte unless it is
            // a line end, so "a\"b" stays one string.
            while (end < size && !isLineEnd(line[end])) {
                const char current = line[end++];
                if (current == '"')
                    break;
                if (current == '\\' && end < size && !isLineEnd(line[end]))
                    ++end;
            }
        } else if (isDigit(byte)) {
            style = ScriptStyle::Number;
            // Word bytes and dots continue a number, so "3.14e5" and "12abc" are each one number.
            while (end < size && (isWordByte(byteAt(end)) || line[end] == '.'))
                ++end;
        } else if (isWordStart(byte)) {
            while (end < size && isWordByte(byteAt(end)))
                ++end;
            style = WordStyle(line.substr(i, end - i));
        } else if (isOperator(byte)) {
            style = ScriptStyle::Operator;
        }
        std::fill(styles + i, styles + end, style);
        i = end;
    }
}

void ScriptLexer::Lex(std::string_view text, int firstLevelStart, Result& result) const
{
    // Lines cover every byte and each writes its slice at lineStart, so every style entry is
    // overwritten; empty text gives no levels.
    result.styles.resize(text.size());
    result.levels.clear();
    int levelStart = firstLevelStart;
    std::size_t lineStart = 0;
    while (lineStart < text.size()) {
        std::size_t lineEnd = lineStart;
        while (lineEnd < text.size() && !isLineEnd(text[lineEnd]))
            ++lineEnd;
        if (lineEnd < text.size())
            lineEnd += (text[lineEnd] == '\r' && lineEnd + 1 < text.size() && text[lineEnd + 1] == '\n') ? 2 : 1;
        const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        StyleLine(line, result.styles.data() + lineStart);
        const int level = FoldLevelOf(line, levelStart);
        result.levels.push_back(level);
        levelStart = NextLevelAfter(level);
        lineStart = lineEnd;
    }
}
