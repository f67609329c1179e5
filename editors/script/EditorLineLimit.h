#pragma once

// The longest line the editors open. The editing component lays a line out
// for the screen in time that grows with the line's length, and it lays the
// whole line out again after every change in it and for every screen that
// shows a part of it: a line of megabytes leaves the window without an
// answer for seconds at each key or scroll, however it is styled or
// wrapped. So every editor kind (scripts, pages, style sheets, page
// scripts), by every way a file reaches it (opening, reading it again),
// refuses a file with a longer line, in a box that names the line and the
// limit, and the file stays as it is. Up to the limit a key or a scroll
// costs the editor a small part of a second.
//
// Lines end as the editor ends them: "\n", "\r\n" or a lone "\r"; the line
// end is not counted. The size of the whole file has a limit of its own
// (ScriptFile.h).

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::size_t kMaxEditorLineBytes = std::size_t(64) << 10; // 64 KB

// The first line (one-based) longer than kMaxEditorLineBytes; 0 when every
// line fits.
std::size_t FirstLineBeyondEditorLimit(std::string_view text);

// The editor's box for a file refused for its line `line` (one-based):
// "不能打开文件 <path>\n第 <line> 行太长，编辑器最多能打开每行 64 KB 的文件。"
std::string LineBeyondEditorLimitMessage(const std::string& path, std::size_t line);
