#pragma once

// Registration of the functions that a module file exports, for the build
// that finds the module in its source folder.

#include <cstddef>
#include <string_view>

class TRunManager;

// Registers the exports of a module file whose text was read already: what
// loadTllInfo does after reading the file at path, with its messages.
bool registerTllModule(const char16_t* path, char16_t* errorBuffer, std::size_t errorBufferSize,
                       TRunManager* runManager, std::u16string_view text);

// Registers every line of a decoded export text in the TLL-function map.
// A malformed line gives "错误格式的tll文件:%s" (the path); a name that is a
// native function, that another module registered already, or that is a
// function of the run manager (when one is given) gives its own duplicate
// message (the name, then the path). The message goes into errorBuffer,
// cut to errorBufferSize units with its terminator. Lines registered
// before a failing one stay registered until the next build empties the
// map. An empty export text is accepted.
bool parseTllExportList(const char16_t* path, char16_t* errorBuffer, std::size_t errorBufferSize,
                        TRunManager* runManager, std::u16string_view exportText);
