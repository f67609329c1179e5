#pragma once

// Call tips of the script editor: the prototype shown after "(" typed
// behind a function name, the parameter highlighted in it, and which
// parameter the caret is in after a "," typed inside a call.
//
// Prototypes come from the function catalogue (the first line of a
// function's description text after its "函数原型:" marker, whether the text
// separates with "|" or a line end, and ends its lines with "\r\n" or
// "\n") and else from the project's symbol tables. Texts are UTF-8;
// offsets are bytes. Nothing here fails: a name nobody knows has no tip.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

class ApiCatalog;
class FileSymbolTable;

// The prototype line of a catalogue description text; empty when the text
// has no line end after it.
std::u16string PrototypeFromDescription(std::u16string_view description);

// Where prototypes are looked up. Both must outlive the source; read on
// the UI thread only, like the catalogue itself.
struct CallTipSource {
    const ApiCatalog* catalog = nullptr;
    const FileSymbolTable* symbols = nullptr;
};

// The prototype for a call text: the text, trimmed, must end in "(" (or a
// double quote after it); what comes before is the function name. False,
// prototype empty, when the text is no call or nobody knows the name.
bool FindCallTipPrototype(std::string_view callText, const CallTipSource& source, std::string& prototype);

// The parameter of a shown tip that starts at `from` (just behind "(" or
// the separator before it): [start, end) up to the next "," or else ")".
struct TipRange {
    std::size_t start = 0;
    std::size_t end = 0;
};
// The first parameter; nothing when the tip holds no "(" or no separator.
std::optional<TipRange> FirstParameter(std::string_view tip);
// The parameter after the one ending at from - 1; nothing when neither ","
// nor ")" follows (the tip then closes).
std::optional<TipRange> ParameterFrom(std::string_view tip, std::size_t from);

// What to show after a "," typed in a call.
struct CallTipAfterComma {
    bool show = false;
    std::size_t anchorColumn = 0; // the call's "(" in the line: where the tip is shown
    std::string prototype;
    std::optional<TipRange> highlight; // none for a prototype without parameters
};

// `line` is the caret line and `caretColumn` the caret's byte column just
// behind the typed ",". Finds the innermost call around the caret that has
// a "," of its own before the caret (commas in strings, comments and in
// nested calls closed before the caret do not count), and highlights the
// parameter the caret is in; nothing when the call has fewer parameters
// than commas typed, or when no call or no prototype is found.
CallTipAfterComma PlanCallTipAfterComma(std::string_view line, std::size_t caretColumn, const CallTipSource& source);

// The name before a "(" at `openColumn`: the run of word bytes (ASCII
// letters, digits, "_" and bytes of 0x80 and above) that ends there,
// followed by "(".
std::string CallTextBefore(std::string_view line, std::size_t openColumn);
