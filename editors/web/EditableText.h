#pragma once

// A text the web views' comment commands read and change: the view
// answers from its editing component, tests from a string. Positions are
// byte offsets, lines zero-based; nothing here fails for positions inside
// the text.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class IEditableText {
public:
    virtual ~IEditableText() = default;
    virtual int64_t Length() const = 0;
    virtual int64_t LineFromPosition(int64_t position) const = 0;
    virtual int64_t LineStart(int64_t line) const = 0;
    // The end of the line's text, before its line end.
    virtual int64_t LineEnd(int64_t line) const = 0;
    // The bytes of [start, end), both clamped to the text.
    virtual std::string Range(int64_t start, int64_t end) const = 0;
    virtual void Insert(int64_t position, std::string_view text) = 0;
    virtual void Delete(int64_t position, int64_t length) = 0;
};

// An IEditableText over a string; lines end at LF, CR LF or CR.
class PlainEditableText final : public IEditableText {
public:
    explicit PlainEditableText(std::string text);

    int64_t Length() const override { return static_cast<int64_t>(m_text.size()); }
    int64_t LineFromPosition(int64_t position) const override;
    int64_t LineStart(int64_t line) const override;
    int64_t LineEnd(int64_t line) const override;
    std::string Range(int64_t start, int64_t end) const override;
    void Insert(int64_t position, std::string_view text) override;
    void Delete(int64_t position, int64_t length) override;

    const std::string& Text() const { return m_text; }

private:
    void IndexLines();

    std::string m_text;
    std::vector<int64_t> m_lineStarts;
};
