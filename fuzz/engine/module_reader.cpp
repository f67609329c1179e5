// The module reader: a module file (.tll) as a build registers its exports
// and as the IDE's query reads its description and export list. Any bytes
// must give a clear error or a reading, never a crash.

#include "FuzzTarget.h"

#include <scrivcore/GlobalRunTime.h>
#include <scrivcore/MyException.h>
#include <scrivcore/TGetTllInfo.h>
#include <scrivcore/TRunManager.h>

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::filesystem::path file = fuzzing::scratchFolder() / "module.tll";
    fuzzing::writeFile(file, std::string_view(reinterpret_cast<const char*>(data), size));
    const std::u16string path = file.u16string();

    TRunManager program;
    std::vector<char16_t> error(GlobalRunTime::kTllErrorBufferSize, 0);
    try {
        GlobalRunTime::loadTllInfo(&program, path.c_str(), error.data(), error.size());
    } catch (const MyException&) {
        // a clear error is a right answer
    }
    GlobalRunTime::compilerCheck(u"", nullptr); // forgets what was registered

    TGetTllInfo query(path.c_str());
    (void)query.getDes();
    return 0;
}
