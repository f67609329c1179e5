// Build time of a generated project: 200 source files of 500 lines each,
// compiled through GlobalRunTime::compiler as the IDE's compile command
// does. The sources look like real scripts: globals, functions with
// locals, loops, branches, selects and calls into other files.
//
// Usage: bench_engine_build [files] [lines per file]

#include "../support/BenchTiming.h"

#include <scrivcore/GlobalRunTime.h>
#include <scrivcore/TString.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr int kDefaultFiles = 200;
constexpr int kDefaultLines = 500;

// For example, functionName(3, 7) gives "f3_7".
std::string functionName(int file, int index)
{
    return "f" + std::to_string(file) + "_" + std::to_string(index);
}

// One function of 37 lines; it calls a function of the next file
// and reads a global of the previous one.
void writeFunction(std::ostringstream& out, int file, int index, int files)
{
    // Both wrap around the file count. With 200 files, file 0 reads limit199 and file 199 calls
    // f0_<index>. Adding `files` before the modulo keeps previous from going negative.
    const int next = (file + 1) % files;
    const int previous = (file + files - 1) % files;
    out << "// Sums and classifies the first n values, step by step.\n"
        << "function " << functionName(file, index) << "(n, step = 1, &log = \"\")\n"
        << "    if (n <= 0)\n"
        << "        return 0\n"
        << "    end\n"
        << "    var total = 0, count = 0\n"
        << "    var label = \"f" << file << "\"\n"
        << "    var items = array()\n"
        << "    for (var k = 0; k < n; k = k + step)\n"
        << "        if (k % 3 == 0)\n"
        << "            total = total + k * 2\n"
        << "        elseif (k % 3 == 1)\n"
        << "            total = total - 1\n"
        << "        else\n"
        << "            items[k] = label & \":\" & k\n"
        << "        end\n"
        << "        count++\n"
        << "    end\n"
        << "    while (total > limit" << previous << " && count > 0)\n"
        << "        total = total / 2\n"
        << "        count = count - 1\n"
        << "    end\n"
        << "    select (count % 4)\n"
        << "    case 0\n"
        << "        log = log & \"zero\"\n"
        << "    case 1\n"
        << "        log = log & \"one\"\n"
        << "    default\n"
        << "        log = log & \"many\"\n"
        << "    end\n"
        << "    foreach (item : items)\n"
        << "        runs" << file << "++\n"
        << "    end\n"
        << "    return total + " << functionName(next, index) << "(count - 1, 2)\n"
        << "end\n\n";
}

// A source of about `lines` lines.
std::string sourceText(int file, int files, int lines)
{
    std::ostringstream out;
    // The header is four lines (comment, two var lines, blank), which is why four is subtracted
    // before dividing.
    out << "// Generated source " << file << " of the build benchmark.\n"
        << "var runs" << file << " = 0, limit" << file << " = " << (100 + file) << "\n"
        << "var name" << file << " = \"source " << file << "\"\n\n";
    constexpr int kLinesPerFunction = 37;
    // With 500 lines: (500 - 4) / 37 = 13 functions, giving 4 + 481 = 485 lines.
    const int functions = (lines - 4) / kLinesPerFunction;
    for (int index = 0; index < functions; ++index)
        writeFunction(out, file, index, files);
    // Fill up to the line count with a last function of plain statements.
    std::string text = out.str();
    int count = 0;
    for (const char c : text)
        count += c == '\n';
    // The tail needs at least three lines: its header, return and end.
    if (count + 3 <= lines) {
        text += "function tail" + std::to_string(file) + "()\n";
        for (++count; count + 2 < lines; ++count)
            text += "    runs" + std::to_string(file) + " = runs" + std::to_string(file) + " + " +
                    std::to_string(count) + "\n";
        text += "    return runs" + std::to_string(file) + "\nend\n";
    }
    return text;
}

int countLines(const std::string& text)
{
    int lines = 0;
    for (const char c : text)
        lines += c == '\n';
    return lines;
}

} // namespace

int main(int argc, char** argv)
{
    const int files = argc > 1 ? std::atoi(argv[1]) : kDefaultFiles;
    const int linesPerFile = argc > 2 ? std::atoi(argv[2]) : kDefaultLines;
    // Non-numeric arguments make atoi return 0, so they are rejected here along with the other
    // out-of-range values.
    if (files <= 0 || linesPerFile < 40) {
        std::fprintf(stderr, "usage: %s [files > 0] [lines per file >= 40]\n", argv[0]);
        return 2;
    }

    bench::ScratchFolder folder;
    long totalLines = 0;
    long totalBytes = 0;
    for (int file = 0; file < files; ++file) {
        const std::string text = sourceText(file, files, linesPerFile);
        totalLines += countLines(text);
        totalBytes += static_cast<long>(text.size());
        std::ofstream(folder.path() / ("source" + std::to_string(file) + ".t"), std::ios::binary) << text;
    }

    // The runtime is initialised once, before any call to compiler.
    GlobalRunTime::initialize();
    const std::u16string folderText = TString::fromUtf8(folder.path().string());
    std::array<char16_t, GlobalRunTime::kErrorBufferSize> error{};
    bool ok = true;
    const double seconds = bench::BestOf(3, [&] {
        // The buffer is cleared so that a message shown on failure comes only from the run that
        // wrote it.
        error.fill(0);
        // The && accumulates across runs: if any one of the three fails, the whole result is
        // reported as failed.
        ok = GlobalRunTime::compiler(folderText.c_str(), error.data()) && ok;
    });
    if (!ok) {
        std::fprintf(stderr, "the generated project does not compile: %s\n", TString::toUtf8(error.data()).c_str());
        return 1;
    }

    std::printf("Build of a generated project (GlobalRunTime::compiler, best of 3)\n");
    std::printf("  %d files, %ld lines, %.1f KB\n", files, totalLines, totalBytes / 1024.0);
    // With the defaults, 200 × 500 = 100,000 lines; a best time of 0.5 s would print 200,000
    // lines/s.
    std::printf("  %-44s %9.3f s  %9.0f lines/s\n", "build", seconds, totalLines / seconds);
    return 0;
}
