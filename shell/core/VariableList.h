#pragma once

// The content of the debugger's variable list ("变量查看", the middle tab of
// the output pane): three columns (name, type, value), the elements of
// array variables kept beside the rows, the hexadecimal display of integer
// rows, the texts the context menu copies and the hover text of a
// variable. The window (CKXVarListCtrl) only shows what this holds.
//
// Integer rows are those whose type is "int" or "整型". Switching to
// hexadecimal reads the value as a decimal number the way "%d" scanning
// does (a text that is no number reads 0) and shows "#" and its 32-bit
// two's-complement digits in lower case; switching back reads the digits
// after the first character as "%x" scanning does and shows the signed
// 32-bit value. A number too large for 32 bits is read in 64 bits and
// keeps its low 32 bits. Nothing here raises.

#include "shell/api/DebugVariables.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class VariableListModel {
public:
    static constexpr int kColumnCount = 3;

    struct Column {
        std::u16string_view header;
        int width; // pixels
    };
    static const Column& ColumnAt(int column);

    // Replaces the rows and the array store. While the hexadecimal display
    // is on, the new integer rows are shown in it too.
    void SetContent(VariableListContent content);
    // Deletes every row and every array entry.
    void ClearVariables();

    std::size_t RowCount() const { return m_rows.size(); }
    const VariableRow& Row(std::size_t row) const { return m_rows[row]; }
    // A cell's text; empty outside the rows or the columns.
    std::u16string CellText(std::size_t row, int column) const;
    const std::vector<VariableArray>& Arrays() const { return m_arrays; }

    // The hexadecimal display (command 32970): enabled while some row is an
    // integer row; checked while the flag is set.
    bool CanToggleHexDisplay() const;
    bool HexDisplay() const { return m_hexDisplay; }
    void ToggleHexDisplay();

    // What "复制值" and "复制整行" copy from a row: its value, or the four
    // columns 0 to 3 joined by tabs (column 3 does not exist, so the text
    // ends with a tab). Empty for a row outside the list.
    std::u16string CopyValueText(std::size_t row) const;
    std::u16string CopyRowText(std::size_t row) const;

    // The hover text of a variable named in UTF-8: "name = value" for the
    // first row of that name, an array's elements joined by "\n", or empty.
    std::u16string GetVariableTipText(std::string_view utf8Name) const;

private:
    void ShowInHex(VariableRow& row) const;
    void ShowInDecimal(VariableRow& row) const;

    std::vector<VariableRow> m_rows;
    std::vector<VariableArray> m_arrays;
    bool m_hexDisplay = false;
};

// Whether a type text marks an integer row.
bool IsIntegerType(std::u16string_view type);
// "%d" scanning of a value text in 64 bits, kept to its low 32 bits; 0 when
// the text holds no number.
uint32_t ScanDecimalLow32(std::u16string_view text);
// "%x" scanning likewise.
uint32_t ScanHexLow32(std::u16string_view text);
