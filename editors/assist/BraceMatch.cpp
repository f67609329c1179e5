/*
 * Finds the parenthesis pair around a byte column of one line by scanning right from the column to
 * the first parenthesis, whose kind and place decide how the pair is searched. LineParens is the
 * one view through which every scan tests a byte, so all helpers skip parentheses inside strings
 * and comments alike; each helper counts nesting depth and answers -1 when the line runs out.
 */
#include "editors/assist/BraceMatch.h"

#include "editors/assist/TypingText.h"

namespace {

class LineParens {
public:
    explicit LineParens(std::string_view line) : m_line(line) {}
    bool opens(int i) const { return at(i, '('); }
    bool closes(int i) const { return at(i, ')'); }
    int size() const { return static_cast<int>(m_line.size()); }

private:
    bool at(int i, char paren) const
    {
        return m_line[static_cast<std::size_t>(i)] == paren && !IsInStringOrComment(m_line, static_cast<std::size_t>(i));
    }
    std::string_view m_line;
};

// The ")" that closes the pair open before `from`, with `depth` pairs open.
int closingForward(const LineParens& line, int from, int depth)
{
    for (int i = from; i < line.size(); ++i) {
        if (line.opens(i))
            ++depth;
        else if (line.closes(i) && --depth == 0)
            return i;
    }
    return -1;
}

// The "(" that the ")" at `from + 1` closes.
int openingBackward(const LineParens& line, int from)
{
    int depth = 1;
    for (int i = from; i >= 0; --i) {
        if (line.closes(i))
            ++depth;
        else if (line.opens(i) && --depth == 0)
            return i;
    }
    return -1;
}

// The "(" not closed before `column`.
int enclosingOpening(const LineParens& line, int column)
{
    // Only reached when the column itself holds no parenthesis; a ")" met going left lowers depth
    // and its "(" brings it back to 0, so only an unmatched "(" is returned.
    int depth = 0;
    for (int i = column; i >= 0; --i) {
        if (line.closes(i)) {
            --depth;
        } else if (line.opens(i)) {
            if (depth == 0)
                return i;
            ++depth;
        }
    }
    return -1;
}

} // namespace

BracePair FindBracePair(std::string_view text, std::size_t column)
{
    BracePair pair;
    if (text.size() >= kMaxAssistLineBytes || column >= text.size())
        return pair;
    const LineParens line(text);
    const int col = static_cast<int>(column);
    for (int i = col; i < line.size(); ++i) {
        if (line.opens(i) && i == col) {
            pair.open = col;
            pair.close = closingForward(line, col + 1, 1);
            return pair;
        }
        // For "f(a(b), c)" at column 2 the first "(" to the right is at 3, the enclosing "(" found
        // is at 1, and the forward scan from 2 passes the pair 3..5 and stops at 9.
        if (line.opens(i)) {
            pair.open = enclosingOpening(line, col);
            if (pair.open >= 0)
                pair.close = closingForward(line, col, 1);
            return pair;
        }
        if (line.closes(i)) {
            pair.close = i;
            pair.open = openingBackward(line, i - 1);
            return pair;
        }
    }
    return pair;
}
