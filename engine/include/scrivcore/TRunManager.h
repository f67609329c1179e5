#pragma once

#include <scrivcore/Export.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

class BaseBlock;
class BlockList;
class MyInforScanner;
class MyDataList;
class MyVarList;
class TValue;

// One compiled program: the chain of its global blocks (functions and
// global variable definitions), the chain of its exported module
// functions, and its global variables at run time. The program owns all
// of them. Names are compared code unit by code unit.
class SCRIVCORE_API TRunManager {
public:
    TRunManager();
    TRunManager(const TRunManager&) = delete;
    TRunManager& operator=(const TRunManager&) = delete;
    ~TRunManager();

    static void initializeStatic() {}

    // The outline scanner of the build that fills this program; not owned.
    void SetInforScanner(MyInforScanner* scanner) { infoScanner_ = scanner; }
    MyInforScanner* getInforScanner() const { return infoScanner_; }
    // Outlines a source text into the build's scanner; errors are left
    // for the compiler to report.
    void ScannerInfor(const char16_t* text);
    bool findGlobalVarByScanner(const char16_t* name) const;
    bool findFunInforByScanner(const char16_t* name, std::u16string* parameters) const;

    // Append to the global and export chains; a null block is ignored.
    void AddBlockToList(std::unique_ptr<BaseBlock> block);
    void AddTllExportBlockToList(std::unique_ptr<BaseBlock> block);
    BlockList* getGlobalList() const { return globals_.get(); }
    BlockList* getTllExportList() const { return tllExports_.get(); }
    MyVarList* getGlobalVarList() const { return globalVariables_.get(); }

    // A global variable definition of exactly that name.
    bool findVarInforByName(std::u16string_view name) const;
    // The first function (or exported function) of exactly that name.
    BaseBlock* findFuncBlockByName(std::u16string_view name) const;
    BaseBlock* findTllExportByName(std::u16string_view name) const;
    // A native function, a function exported by a loaded module, or a
    // function or exported function of this program.
    bool isFuncNameExist(std::u16string_view name) const;

    // Runs every global variable definition once, in order; run it before
    // the first execute. Raises the placed error of a failing definition;
    // running out of memory in one is "错误文件:%s,错误行号:%d行,错误信息:内存不足"
    // with the definition's file and line, after the global variables were
    // let go.
    void initialGlobalVar();

    // Calls a function of the program by name (exported module functions
    // are not callable this way). False, running nothing, when there is no
    // such function, or when result is null in the overload that takes
    // it. A failure inside leaves as MyException with the message
    // "错误文件:%s,错误行号:%d行,错误信息:%s"; nothing else leaves it.
    // Running out of memory leaves as "错误文件:,错误行号:0行,错误信息:内存不足"
    // after the program's global variables were let go (they are null
    // then). Missing arguments take the parameters' defaults.
    //
    // A program is run by one thread at a time: execute and initialGlobalVar
    // wait for each other.
    bool execute(const char16_t* name);
    bool execute(const char16_t* name, TValue* result);
    bool execute(const char16_t* name, MyDataList* arguments);
    bool execute(const char16_t* name, MyDataList* arguments, TValue* result);

    // Whether a script thread may be started for this program.
    void setOpenThread(bool open) { openThread_ = open; }
    bool getOpenThread() const { return openThread_; }

private:
    bool execute(const char16_t* name, MyDataList* arguments, TValue* result, bool wantsResult);
    // Runs script code so that only MyException leaves it.
    template <typename Run>
    void runReportingOnlyMyException(Run&& run);
    // Clears every global variable's value (they stay defined, null).
    void releaseGlobalValues() noexcept;

    MyInforScanner* infoScanner_ = nullptr;
    std::unique_ptr<BlockList> tllExports_;
    std::unique_ptr<BlockList> globals_;
    std::unique_ptr<MyVarList> globalVariables_;
    bool openThread_ = true;
    std::recursive_mutex runLock_;
    // Lookups by name, filled as blocks are appended.
    std::unordered_map<std::u16string, BaseBlock*> functions_;
    std::unordered_map<std::u16string, BaseBlock*> tllExportsByName_;
    std::unordered_set<std::u16string> globalVariableNames_;
};
