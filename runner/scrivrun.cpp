// scrivrun SOURCE_FOLDER FUNCTION [ARG...]
//
// Compiles the ".t" sources of a folder, defines their globals and calls
// FUNCTION with the arguments, each read as a constant of the script
// language (12, 1.5, #FF, "text", true, null, array(...)). Prints the
// result as a value is written inside an array's text.
//
// Exit status: 0 done; 1 a run-time error (its message on stderr); 2 a
// compile error (the error line on stderr); 3 an unknown function or bad
// arguments.

#include <scrivcore/scrivcore.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

enum ExitCode { kDone = 0, kRunError = 1, kCompileError = 2, kUsageError = 3 };

void printLine(std::FILE* stream, const std::u16string& text)
{
    const std::string bytes = TString::toUtf8(text);
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    std::fputc('\n', stream);
}

// A command-line argument read as a script constant into the node's value.
bool readArgument(const std::u16string& text, TValue& value)
{
    std::u16string_view start(text);
    while (!start.empty() && (start.front() == u' ' || start.front() == u'\t'))
        start.remove_prefix(1);
    if (start.starts_with(u"array") || start.starts_with(u"数组"))
        return TValue::constArrayDef(std::u16string(start).c_str(), &value);
    return TValue::ArrayDefsetConstant(&value, text.c_str());
}

int usage()
{
    std::fprintf(stderr, "usage: scrivrun SOURCE_FOLDER FUNCTION [ARG...]\n");
    return kUsageError;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return usage();
    GlobalRunTime::initialize();
    const std::u16string folder = TString::fromUtf8(argv[1]);
    const std::u16string function = TString::fromUtf8(argv[2]);

    MyDataList arguments(true);
    for (int i = 3; i < argc; ++i) {
        auto* node = new MyDataNode;
        arguments.appendNode(node);
        if (!readArgument(TString::fromUtf8(argv[i]), *node->getData())) {
            std::fprintf(stderr, "scrivrun: argument %d is not a constant: %s\n", i - 2, argv[i]);
            return kUsageError;
        }
    }

    TRunManager program;
    std::vector<char16_t> error(1025, 0);
    if (!GlobalRunTime::compileProgram(folder.c_str(), program, error.data())) {
        printLine(stderr, error.data());
        return kCompileError;
    }
    try {
        program.initialGlobalVar();
        TValue result;
        if (!program.execute(function.c_str(), &arguments, &result)) {
            std::fprintf(stderr, "scrivrun: no function %s in %s\n", argv[2], argv[1]);
            return kUsageError;
        }
        printLine(stdout, StringHash::elementText(result));
    } catch (const MyException& failure) {
        printLine(stderr, failure.getMessage());
        return kRunError;
    }
    return kDone;
}
