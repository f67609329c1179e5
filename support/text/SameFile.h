#pragma once

// Whether two paths name one file, for the editors that must never show a
// file twice. (Defined with the other path helpers.)

#include <string_view>

// True when the two paths name one file: equal as IsSamePath compares them
// (white space trimmed, then exactly: the file system keeps letter case),
// or both naming the same existing file (through "./", "//", a symbolic or
// a hard link), or, when neither exists, equal once "." parts and doubled
// separators are taken out. An empty path names no file.
bool IsSameFile(std::u16string_view first, std::u16string_view second);
