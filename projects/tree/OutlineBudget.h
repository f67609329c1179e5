#pragma once

// How many symbols the outline of a whole project may keep: the project
// tree's symbol nodes and code assistance's symbol tables hold each one,
// several hundred bytes a symbol, so a project of a few dense files (one
// file of the largest size a project may hold can declare some 400,000
// functions) would otherwise cost gigabytes. Files are admitted in the
// order they are outlined; a file whose symbols do not fit in what is left
// is listed without its outline, named in a row, and can still be opened,
// edited and compiled. A file outlined again first gives back what it held.
// Far above what a project written by people declares (a project of 200
// files of 20 functions holds some 4,000 symbols).

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

inline constexpr std::size_t kProjectOutlineSymbols = 100'000;
// The row's reason for a file listed without its outline.
inline constexpr std::u16string_view kOutlineLeftOutText = u"大纲太大，未列出函数";

class OutlineBudget {
public:
    explicit OutlineBudget(std::size_t limit = kProjectOutlineSymbols) : m_limit(limit) {}

    // True, the file then holding count symbols, when they fit beside the
    // other files' symbols; false, the file holding none, when not.
    bool Admit(std::u16string_view path, std::size_t count);
    // The file holds no symbols any more.
    void Release(std::u16string_view path);
    void Clear();

    std::size_t Held() const { return m_held; }
    std::size_t Limit() const { return m_limit; }

private:
    std::size_t m_limit;
    std::size_t m_held = 0;
    std::map<std::u16string, std::size_t, std::less<>> m_files;
};

// The symbols an outline text or a module's export list names: its
// entries between bars, a bar inside a quoted default value not counting
// (as the symbol tables read them); the outline's "####" is no symbol.
std::size_t CountOutlineSymbols(std::u16string_view outline);
