// The build-time side of a program: the outline scanner of the build that
// fills it, and whether a name is taken by any function a call could
// reach. The run-time side is in the runtime's TRunManager.cpp.

#include <scrivcore/CMyJsonParse.h>
#include <scrivcore/TRunManager.h>

#include "compiler/MyInforScanner.h"
#include "compiler/TRunManagerList.h"

void TRunManager::ScannerInfor(const char16_t* text)
{
    if (!infoScanner_ || !text)
        return;
    try {
        infoScanner_->scan(text);
    } catch (...) {
        // The compile of the same text reports the error with its line.
    }
}

bool TRunManager::findGlobalVarByScanner(const char16_t* name) const
{
    return infoScanner_ && name && infoScanner_->findGlobal(name);
}

bool TRunManager::findFunInforByScanner(const char16_t* name, std::u16string* parameters) const
{
    return infoScanner_ && name && infoScanner_->findFunction(name, parameters);
}

bool TRunManager::isFuncNameExist(std::u16string_view name) const
{
    return CMyJsonParse::validateFuncName(name) || tllList().findTllExportBlock(name) ||
           findTllExportByName(name) || findFuncBlockByName(name);
}
