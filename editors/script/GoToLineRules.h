#pragma once

// The rules of the go-to-line dialog ("转到行"), without the dialog.
//
// Opened on a script editor, the label shows the range "行号:(1 - N)" and
// the line box the caret's line (1-based); opened without one (or on an
// empty count) the label keeps "行号(1~100):" and the box stays empty, and
// OK closes without moving anything. OK reads the box as a signed decimal
// number (leading blanks, a sign, then digits; anything else reads as 0,
// a number beyond the int range is clamped) and accepts 1 to N; 0, a
// negative number and a number above N give the message
// "跳转失败,原因:\n指定行数(n)已超出最大行数(N)!" and keep the dialog open.
// Texts are UTF-8.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class GoToLineRules {
public:
    // `lineCount` is empty when the active view is no script view.
    GoToLineRules(std::optional<int> lineCount, int caretLine);

    const std::string& Label() const { return m_label; }
    const std::string& InitialText() const { return m_initialText; }

    struct Outcome {
        bool close = false;
        int line = 0;          // 1-based line to go to; 0 for none
        std::string message;   // shown when the dialog stays open
    };
    Outcome Confirm(std::string_view boxText) const;

    // The box's text read as the dialog reads it.
    static int ReadNumber(std::string_view text);

private:
    bool m_hasView = false;
    int m_lineCount = 0;
    std::string m_label;
    std::string m_initialText;
};
