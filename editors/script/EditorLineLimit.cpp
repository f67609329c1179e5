/*
 * Scans a text once for its first line longer than the editor's limit, counting lines as the
 * editor does, and builds the refusal box that names that line.
 */
#include "editors/script/EditorLineLimit.h"

std::size_t FirstLineBeyondEditorLimit(std::string_view text)
{
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char byte = text[at];
        if (byte != '\n' && byte != '\r')
            continue;
        if (at - lineStart > kMaxEditorLineBytes)
            return line;
        // A "\r\n" pair is one line end, so "a\r\nb" counts two lines, not three.
        if (byte == '\r' && at + 1 < text.size() && text[at + 1] == '\n')
            ++at;
        ++line;
        lineStart = at + 1;
    }
    return text.size() - lineStart > kMaxEditorLineBytes ? line : 0;
}

std::string LineBeyondEditorLimitMessage(const std::string& path, std::size_t line)
{
    return "不能打开文件 " + path + "\n第 " + std::to_string(line) + " 行太长，编辑器最多能打开每行 " +
           std::to_string(kMaxEditorLineBytes >> 10) + " KB 的文件。";
}
