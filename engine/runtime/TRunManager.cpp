#include <scrivcore/MyDataList.h>
#include <scrivcore/TRunManager.h>

#include "program/Blocks.h"
#include "program/FunctionDirectory.h"
#include "runtime/Interpreter.h"
#include "runtime/StatementErrors.h"
#include "runtime/Variables.h"

#include <new>

namespace {

// The error a run that ran out of memory leaves with, made before any run:
// raising it then allocates nothing.
const MyException& outOfMemoryError()
{
    static const MyException prepared(u"错误文件:,错误行号:0行,错误信息:内存不足");
    return prepared;
}

// The program's functions. Module programs are never loaded (a build
// knows a module's functions by their exports only), so a run finds
// nothing else.
class ProgramFunctions : public scriv::FunctionDirectory {
public:
    explicit ProgramFunctions(const TRunManager& program) : program_(program) {}
    BaseBlock* findFunction(std::u16string_view name) const override { return program_.findFuncBlockByName(name); }

private:
    const TRunManager& program_;
};

} // namespace

TRunManager::TRunManager()
    : tllExports_(std::make_unique<BlockList>()), globals_(std::make_unique<BlockList>()),
      globalVariables_(std::make_unique<MyVarList>())
{
    outOfMemoryError();
}

TRunManager::~TRunManager()
{
    // The variables go first, then the blocks they were made from.
    globalVariables_.reset();
    globals_.reset();
    tllExports_.reset();
}

void TRunManager::AddBlockToList(std::unique_ptr<BaseBlock> block)
{
    if (!block)
        return;
    BaseBlock* added = block.get();
    globals_->append(std::move(block));
    if (added->kind() == StatementKind::Function)
        functions_.emplace(static_cast<CallableBlock*>(added)->name(), added);
    else if (added->kind() == StatementKind::VariableDefinition)
        globalVariableNames_.insert(static_cast<MyVarBlock*>(added)->name());
}

void TRunManager::AddTllExportBlockToList(std::unique_ptr<BaseBlock> block)
{
    if (!block)
        return;
    BaseBlock* added = block.get();
    tllExports_->append(std::move(block));
    if (added->kind() == StatementKind::TllExport)
        tllExportsByName_.emplace(static_cast<CallableBlock*>(added)->name(), added);
}

bool TRunManager::findVarInforByName(std::u16string_view name) const
{
    return globalVariableNames_.count(std::u16string(name)) != 0;
}

BaseBlock* TRunManager::findFuncBlockByName(std::u16string_view name) const
{
    const auto it = functions_.find(std::u16string(name));
    return it == functions_.end() ? nullptr : it->second;
}

BaseBlock* TRunManager::findTllExportByName(std::u16string_view name) const
{
    const auto it = tllExportsByName_.find(std::u16string(name));
    return it == tllExportsByName_.end() ? nullptr : it->second;
}

void TRunManager::initialGlobalVar()
{
    const std::lock_guard<std::recursive_mutex> guard(runLock_);
    runReportingOnlyMyException([this] {
        for (const BaseBlock* block = globals_->head(); block; block = block->next()) {
            if (block->kind() != StatementKind::VariableDefinition)
                continue;
            const auto& definition = *static_cast<const MyVarBlock*>(block);
            // Made before the definition runs, so that reporting it needs no
            // memory; when even this cannot be made, the unplaced error goes.
            const MyException outOfMemory =
                scriv::placedErrorAlways(u"内存不足", definition.fileName().c_str(), definition.line());
            try {
                scriv::Interpreter::defineGlobal(*this, definition, ProgramFunctions(*this));
            } catch (const std::bad_alloc&) {
                releaseGlobalValues();
                throw outOfMemory;
            }
        }
    });
}

void TRunManager::releaseGlobalValues() noexcept
{
    for (std::size_t i = 0; i < globalVariables_->size(); ++i)
        globalVariables_->at(i).value.Clear();
}

template <typename Run>
void TRunManager::runReportingOnlyMyException(Run&& run)
{
    try {
        run();
    } catch (const MyException&) {
        throw;
    } catch (const std::bad_alloc&) {
        // The run's own values went as it unwound; the global variables are
        // let go too, so that the host has memory to report with.
        releaseGlobalValues();
        throw outOfMemoryError();
    } catch (...) {
        try {
            throw scriv::placedErrorAlways(u"未知异常!", u"", 0);
        } catch (const std::bad_alloc&) {
            throw outOfMemoryError();
        }
    }
}

bool TRunManager::execute(const char16_t* name)
{
    return execute(name, nullptr, nullptr, false);
}

bool TRunManager::execute(const char16_t* name, TValue* result)
{
    return result && execute(name, nullptr, result, true);
}

bool TRunManager::execute(const char16_t* name, MyDataList* arguments)
{
    return execute(name, arguments, nullptr, false);
}

bool TRunManager::execute(const char16_t* name, MyDataList* arguments, TValue* result)
{
    return execute(name, arguments, result, true);
}

bool TRunManager::execute(const char16_t* name, MyDataList* arguments, TValue* result, bool wantsResult)
{
    if (!name || (wantsResult && !result))
        return false;
    const std::lock_guard<std::recursive_mutex> guard(runLock_);
    const BaseBlock* function = findFuncBlockByName(name);
    if (!function)
        return false;
    runReportingOnlyMyException([&] {
        std::vector<TValue> values;
        // The host's values share no array with the program's: the host
        // may read or change them on another thread while the program runs.
        for (MyDataNode* node = arguments ? arguments->getListHead() : nullptr; node; node = node->getNextNode()) {
            values.push_back(*node->getData());
            values.back().makeIndependent();
        }
        TValue returned;
        scriv::Interpreter::call(*static_cast<const CallableBlock*>(function), values.data(), values.size(),
                                 returned, ProgramFunctions(*this));
        returned.makeIndependent();
        if (result)
            *result = std::move(returned);
    });
    return true;
}
