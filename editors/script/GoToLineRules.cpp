/*
 * Works out the go-to-line dialog's label, its starting text and the result of OK from the view's
 * line count. The constructor fixes the state that Confirm later reads, and ReadNumber parses the
 * box.
 */
#include "editors/script/GoToLineRules.h"

#include <climits>

GoToLineRules::GoToLineRules(std::optional<int> lineCount, int caretLine) : m_label("行号(1~100):")
{
    if (!lineCount)
        return;
    m_hasView = true;
    // A zero or negative count leaves m_hasView true but m_lineCount 0, so every OK gives the
    // message.
    if (*lineCount <= 0)
        return;
    m_lineCount = *lineCount;
    m_label = "行号:(1 - " + std::to_string(m_lineCount) + ")";
    m_initialText = std::to_string(caretLine);
}

int GoToLineRules::ReadNumber(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Stops at the first overflow past INT_MAX, so "-99999999999" reads as INT_MIN.
        if (value > INT_MAX)
            return negative ? INT_MIN : INT_MAX;
    }
    return static_cast<int>(negative ? -value : value);
}

GoToLineRules::Outcome GoToLineRules::Confirm(std::string_view boxText) const
{
    Outcome outcome;
    if (!m_hasView) {
        outcome.close = true;
        return outcome;
    }
    const int line = ReadNumber(boxText);
    if (line >= 1 && line <= m_lineCount) {
        outcome.close = true;
        outcome.line = line;
        return outcome;
    }
    outcome.message = "跳转失败,原因:\n指定行数(" + std::to_string(line) + ")已超出最大行数(" +
                      std::to_string(m_lineCount) + ")!";
    return outcome;
}
