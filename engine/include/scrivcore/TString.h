#pragma once

#include <scrivcore/Export.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Static helpers over engine text: NUL-terminated UTF-16 code units,
// measured and compared unit by unit with no locale or case folding.
// Where a helper accepts a null text, it says so; elsewhere a null text
// is the caller's error.
class SCRIVCORE_API TString {
public:
    TString() = default;
    TString& operator=(const TString&) { return *this; }

    // Null equals null and the empty text; same pointer is always equal.
    static bool equals(const char16_t* a, const char16_t* b);
    // Equal over the first n units (or up to a common end); n == 0 is
    // always true; a negative n compares like equals.
    static bool equalN(const char16_t* a, const char16_t* b, int n);
    static bool startsWith(const char16_t* text, const char16_t* prefix);

    static int length(const char16_t* text);
    static bool isEmpty(const char16_t* text);
    static bool isWhitespace(char16_t unit);
    // True when every unit of the text is a blank, TAB, CR or LF (the empty
    // text included).
    static bool isAllWhitespace(const char16_t* text);
    static bool isChinese(char16_t unit);
    static bool isChineseUtf8(uint8_t byte);
    static bool isAlpha(char16_t unit);
    static bool isDigit(char16_t unit);
    static bool isHex(char16_t unit);

    // Copies src with its terminator into dst, which holds dstSize units;
    // a longer text is cut so that dst always ends with a terminator.
    // A null src makes dst empty.
    static void copyString(char16_t* dst, std::size_t dstSize, const char16_t* src);
    // Copies at most n units of src and a terminator (dst holds n + 1).
    static void copyNString(char16_t* dst, const char16_t* src, int n);
    // A new copy of the text; empty for a null text.
    static std::unique_ptr<char16_t[]> replicate(const char16_t* text);
    static void release(std::unique_ptr<char16_t[]>& text);
    // Appends to dst, which holds dstSize units in all; cuts what does not fit.
    static void catString(char16_t* dst, std::size_t dstSize, const char16_t* src);
    static void catChar(char16_t* dst, std::size_t dstSize, char16_t unit);

    // In place: removes leading and trailing blanks, TABs, CRs and LFs.
    static void trim(char16_t* text);
    static bool isOneParen(const char16_t* text);
    // Drops one leading "(" and one trailing ")", each on its own.
    static void trimOneParen(char16_t* text);
    static void trimOneParenParam(char16_t* text) { trimOneParen(text); }
    static void trimOneParenReal(char16_t* text) { trimOneParen(text); }
    static void trimOneSquare(char16_t* text);
    static void trimDoubleQuote(char16_t* text);
    // The unit an escape stands for; text[0] is the backslash. 0 when the
    // escape letter is not one of \" \' \\ \n \r \t.
    static char16_t escapeCharacter(const char16_t* text);

    static int indexOf(const char16_t* text, char16_t unit);
    // First occurrence outside double-quoted strings; -1 when absent or
    // when a string is malformed.
    static int paramIndexOf(const char16_t* text, char16_t unit);
    // Copies src[start, end) into dst (which must hold end - start + 1).
    static bool subString(char16_t* dst, const char16_t* src, int start, int end);
    static bool subString(char16_t* dst, const char16_t* src, int start, int end, int limit);
    // First index where haystack continues with needle; -1 when none.
    static int findString(const char16_t* needle, const char16_t* haystack);

    // Length of a UTF-8 sequence from its lead byte (the unit's low byte).
    static int32_t GetUtf8CharLength(char16_t unit);
    // Characters in UTF-8 bytes that are stored one per code unit.
    static int32_t utf8length(const char16_t* text);
    static int32_t isDbForwardSlashStart(const char16_t* text);

    // -1, 0 or 1, comparing units as unsigned 16-bit numbers.
    static int32_t cmp(const char16_t* a, const char16_t* b);
    static int32_t cmpn(const char16_t* a, const char16_t* b, int n);
    static void upperCase(char16_t* text);
    static void lowerCase(char16_t* text);

    // UTF-8 <-> engine text. Malformed UTF-8 and lone surrogates become
    // U+FFFD.
    static std::u16string fromUtf8(std::string_view bytes);
    static std::string toUtf8(std::u16string_view text);
};
