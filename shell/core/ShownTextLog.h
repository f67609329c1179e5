#pragma once

// A record of the texts the main window shows only inside its own controls
// (the output pane's rows, the find list's rows, the status bar's caret
// position), for the end-to-end test that drives the real program through
// its windows and cannot read a list control's rows from outside. It is off
// unless the environment variable LUMIVARET_SHOWN_TEXT_LOG names a file;
// then every shown text is appended to that file as one line
// "<kind>\t<text>", with a backslash, a tab, a line feed and a carriage
// return in the text written as "\\", "\t", "\n" and "\r". Writing never
// throws: a file that cannot be opened or written loses the line.

#include <string>
#include <string_view>

inline constexpr const char* kShownTextLogVariable = "LUMIVARET_SHOWN_TEXT_LOG";

class ShownTextLog {
public:
    // Off when the path is empty.
    explicit ShownTextLog(std::string path);
    // The log named by LUMIVARET_SHOWN_TEXT_LOG, or an off one.
    static ShownTextLog FromEnvironment();

    bool IsOn() const { return !m_path.empty(); }
    void Write(std::string_view kind, std::u16string_view text) const;

    // One line of the file, with its line feed.
    static std::string FormatLine(std::string_view kind, std::u16string_view text);

private:
    std::string m_path;
};
