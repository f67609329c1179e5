#pragma once

// Read access to a text by lines, as the editing commands need it: the
// editor view answers from its editing component, tests from a string.
// Positions are byte offsets, lines are zero-based.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ITextLines {
public:
    virtual ~ITextLines() = default;
    virtual int64_t LineFromPosition(int64_t position) const = 0;
    virtual int64_t LineStart(int64_t line) const = 0;
    // The end of the line's text, before its line end.
    virtual int64_t LineEnd(int64_t line) const = 0;
    // The line's text without its line end.
    virtual std::string LineText(int64_t line) const = 0;
};

// An ITextLines over a string (lines end at CR LF, CR or LF).
class StringTextLines final : public ITextLines {
public:
    explicit StringTextLines(std::string text);

    int64_t LineFromPosition(int64_t position) const override;
    int64_t LineStart(int64_t line) const override;
    int64_t LineEnd(int64_t line) const override;
    std::string LineText(int64_t line) const override;
    int64_t LineCount() const { return static_cast<int64_t>(m_lineStarts.size()); }
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
    std::vector<int64_t> m_lineStarts;
};
