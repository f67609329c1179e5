#pragma once

// Turns one source text into blocks of a program. At the global level only
// variable definitions, functions and exported functions may stand; each
// statement kind has its parser, which for a compound statement also reads
// the body up to the matching end, recursively. Names, constants, parameter
// lists and expressions are checked as they are read; expressions are
// compiled once and their variables bound to the function's slots.

#include <string_view>

class MySourceScanner;
class TRunManager;

// Compiles the text into the cursor's run manager. The first error raises
// MyException with the message, the file's path and the cursor's line.
void compileSourceFile(std::u16string_view text, std::u16string_view path, MySourceScanner& cursor);
