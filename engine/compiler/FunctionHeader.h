#pragma once

// Reads the rest of a function or exported-function header line: a name
// and a parenthesised parameter list. The statement parsers and the
// outline scanner both read headers through here, so that they accept
// exactly the same headers and keep the same parameter-list text.

#include <string>
#include <string_view>

enum class HeaderKind { Function, TllExport };

enum class HeaderFault {
    None,
    BadName,      // no name, or one of 64 units or more
    NoOpenParen,  // no "(" after the name
    LineEnded,    // the line ends inside the parameter list
    BadParameter, // a parameter definition cannot be read
    MissingComma, // neither "," nor ")" after a parameter
    ExtraText,    // text after the closing ")"
};

struct FunctionHeader {
    HeaderFault fault = HeaderFault::None;
    // The name. With BadName: the name characters at the start, as far as
    // they were read (at most 64 units, possibly none).
    std::u16string name;
    // "(" + the parameter definitions as written, separated by "," + ")";
    // "()" for none. Set only when the header was read whole.
    std::u16string parameters;
    // With ExtraText: what follows the ")" from its first non-blank unit.
    std::u16string extraText;

    bool ok() const { return fault == HeaderFault::None; }
};

// Reads a header from the text after the keyword ("main(a, &b = 5)").
// A fault is reported in the result, without a message. A default value
// that is no constant, or that is followed by neither "," nor ")", raises
// the header cursor's own MyException ("错误的函数默认参数定义 ..."), which
// is left to the caller.
FunctionHeader readFunctionHeader(std::u16string_view line);

// The compiler's message for a faulty header of that kind: the function
// texts ("%s 函数定义...") or the exported-function texts ("%s 导出功能定义...").
// Empty when the header has no fault.
std::u16string functionHeaderMessage(HeaderKind kind, const FunctionHeader& header);
