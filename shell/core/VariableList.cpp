/*
 * Holds the variable list's rows and array elements, and rewrites the value texts of integer rows
 * between decimal and "#"-prefixed hexadecimal. The conversions use a local scanner that follows
 * "%d"/"%x" reading and snprintf formatting, and each switch replaces the stored text rather than
 * keeping the first one. m_hexDisplay records which form integer rows hold now, and SetContent and
 * ToggleHexDisplay keep every integer row in that form.
 */
#include "shell/core/VariableList.h"

#include "support/text/Utf8Codec.h"

#include <array>
#include <cstdio>

namespace {

constexpr std::u16string_view kArrayType = u"数组";

const std::array<VariableListModel::Column, VariableListModel::kColumnCount> kColumns{{
    {u"变量名", 80},
    {u"类型", 80},
    {u"值", 360},
}};

bool isSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

int digitValue(char16_t c, int base)
{
    int value = -1;
    if (c >= u'0' && c <= u'9')
        value = c - u'0';
    else if (c >= u'a' && c <= u'f')
        value = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
        value = c - u'A' + 10;
    // Letters above the base are rejected, so for base 10 'a' gives -1 and ends the number.
    return value < base ? value : -1;
}

// The scanning of "%d" and "%x": white space, a sign, for base 16 an
// optional "0x", then digits. The value wraps in 64 bits (unsigned, so no
// overflow is undefined) and its low 32 bits are kept.
uint32_t scanLow32(std::u16string_view text, int base)
{
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    // The "0x" is skipped only when a hex digit follows it; in "0xg" the scan reads the 0, stops
    // at the x and gives 0.
    if (base == 16 && i + 2 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')
        && digitValue(text[i + 2], 16) >= 0)
        i += 2;
    uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const int digit = digitValue(text[i], base);
        if (digit < 0)
            break;
        value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    }
    // Negation wraps: "-1" gives 2^64-1, whose low 32 bits are 0xFFFFFFFF.
    if (negative)
        value = 0 - value;
    return static_cast<uint32_t>(value);
}

// Widens byte by byte, which is correct only for the ASCII digits and signs that snprintf writes
// here.
std::u16string ascii(const char* text)
{
    std::u16string out;
    for (; *text; ++text)
        out.push_back(static_cast<char16_t>(*text));
    return out;
}

} // namespace

bool IsIntegerType(std::u16string_view type)
{
    return type == u"int" || type == u"整型";
}

uint32_t ScanDecimalLow32(std::u16string_view text)
{
    return scanLow32(text, 10);
}

uint32_t ScanHexLow32(std::u16string_view text)
{
    return scanLow32(text, 16);
}

const VariableListModel::Column& VariableListModel::ColumnAt(int column)
{
    return kColumns.at(static_cast<std::size_t>(column));
}

void VariableListModel::SetContent(VariableListContent content)
{
    m_rows = std::move(content.rows);
    m_arrays = std::move(content.arrays);
    // Keeps the new integer rows in the form the flag records.
    if (m_hexDisplay) {
        for (VariableRow& row : m_rows) {
            if (IsIntegerType(row.type))
                ShowInHex(row);
        }
    }
}

void VariableListModel::ClearVariables()
{
    m_rows.clear();
    m_arrays.clear();
}

std::u16string VariableListModel::CellText(std::size_t row, int column) const
{
    if (row >= m_rows.size())
        return {};
    switch (column) {
    case 0: return m_rows[row].name;
    case 1: return m_rows[row].type;
    case 2: return m_rows[row].value;
    default: return {};
    }
}

bool VariableListModel::CanToggleHexDisplay() const
{
    for (const VariableRow& row : m_rows) {
        if (IsIntegerType(row.type))
            return true;
    }
    return false;
}

void VariableListModel::ToggleHexDisplay()
{
    for (VariableRow& row : m_rows) {
        if (!IsIntegerType(row.type))
            continue;
        if (m_hexDisplay)
            ShowInDecimal(row);
        else
            ShowInHex(row);
    }
    // The flag flips even when no row is an integer row; CanToggleHexDisplay is what keeps the
    // command disabled then.
    m_hexDisplay = !m_hexDisplay;
}

void VariableListModel::ShowInHex(VariableRow& row) const
{
    char digits[16];
    // For example, "-1" becomes "#ffffffff", "255" becomes "#ff" and a text that is no number
    // becomes "#0"; sixteen bytes hold the eight digits at most.
    std::snprintf(digits, sizeof digits, "%x", static_cast<unsigned>(ScanDecimalLow32(row.value)));
    row.value = u"#" + ascii(digits);
}

void VariableListModel::ShowInDecimal(VariableRow& row) const
{
    // Drops the first character, which the hexadecimal form fills with "#"; an empty value is read
    // as an empty text and becomes "0".
    const std::u16string_view digits = std::u16string_view(row.value).substr(row.value.empty() ? 0 : 1);
    char text[16];
    // The cast to int32_t gives the signed form, so "#ffffffff" returns to "-1"; at most twelve
    // characters fit the buffer.
    std::snprintf(text, sizeof text, "%d", static_cast<int32_t>(ScanHexLow32(digits)));
    row.value = ascii(text);
}

std::u16string VariableListModel::CopyValueText(std::size_t row) const
{
    return CellText(row, 2);
}

std::u16string VariableListModel::CopyRowText(std::size_t row) const
{
    if (row >= m_rows.size())
        return {};
    std::u16string text;
    for (int column = 0; column <= kColumnCount; ++column) {
        if (column > 0)
            text += u'\t';
        text += CellText(row, column);
    }
    return text;
}

std::u16string VariableListModel::GetVariableTipText(std::string_view utf8Name) const
{
    const std::u16string name = support::FromUtf8(utf8Name);
    for (const VariableRow& row : m_rows) {
        if (row.name != name)
            continue;
        // A row whose type is not the array type answers with its value; an array row answers with
        // the elements of the first stored array of that name.
        if (row.type != kArrayType)
            return name + u" = " + row.value;
        for (const VariableArray& array : m_arrays) {
            if (array.name != name)
                continue;
            std::u16string text;
            for (std::size_t i = 0; i < array.elements.size(); ++i) {
                if (i > 0)
                    text += u'\n';
                text += array.elements[i];
            }
            return text;
        }
        // An array row with no stored array of its name gives empty, and later rows of the same
        // name are never consulted.
        return {};
    }
    return {};
}
