#include "compiler/MyInforScanner.h"

#include "compiler/FunctionHeader.h"
#include "compiler/VariableItems.h"
#include "values/TextViews.h"

#include <scrivcore/FormatWide.h>
#include <scrivcore/MyValidator.h>

#include <algorithm>

namespace {

using scriv::trimmedView;

bool opensBody(StatementKind kind)
{
    switch (kind) {
    case StatementKind::If:
    case StatementKind::Select:
    case StatementKind::While:
    case StatementKind::For:
    case StatementKind::Foreach:
        return true;
    default:
        return false;
    }
}

// A global initial value must be a constant or a constant array literal.
bool isConstantValue(const std::u16string& value)
{
    return MyValidator::validateConstant(value.c_str()) != TVAR_NOT_CONSTANT ||
           MyValidator::validateConstArrayDef(value);
}

} // namespace

MyInforScanner::MyInforScanner(Mode mode) : mode_(mode)
{
    if (mode_ == Outline) {
        globals_ = u"|";
        functions_ = u"|";
    }
}

void MyInforScanner::scan(std::u16string_view text, std::u16string_view path)
{
    cursor_.init(text, path);
    while (true) {
        switch (cursor_.nextStatement()) {
        case StatementKind::Function:
            if (!addFunctionEntry(false))
                return;
            break;
        case StatementKind::TllExport:
            addFunctionEntry(true);
            break;
        case StatementKind::VariableDefinition:
            addGlobalEntries();
            break;
        default:
            // Anything else cannot stand at the global level: the compile
            // reports it, the outline ends here.
            return;
        }
    }
}

// The header line and the body up to its end. A faulty header records
// nothing and leaves the cursor behind the header line, so that the body's
// statements are read as if at the global level.
bool MyInforScanner::addFunctionEntry(bool exported)
{
    std::u16string line;
    cursor_.readLine(line);
    const FunctionHeader header = readFunctionHeader(line);
    if (!header.ok())
        return false;
    const std::u16string name(trimmedView(header.name));
    if (!MyValidator::validateNameNoException(name.c_str()))
        return false;
    appendFunction(name, std::u16string(trimmedView(header.parameters)), exported);
    return skipFunctionBody();
}

// Counts the compound statements opened and closed; false when the text
// ends before the function's own end.
bool MyInforScanner::skipFunctionBody()
{
    int32_t depth = 0;
    while (true) {
        const StatementKind kind = cursor_.nextStatement();
        if (kind == StatementKind::TextEnd)
            return false;
        if (kind == StatementKind::BlockEnd) {
            // The rest of an end line is read as the next statement.
            if (depth == 0)
                return true;
            --depth;
            continue;
        }
        if (opensBody(kind))
            ++depth;
        cursor_.skipLine();
    }
}

// One var line. Each item is checked as the compile checks a global
// definition; the first one that fails ends the line, keeping the entries
// made before it.
bool MyInforScanner::addGlobalEntries()
{
    std::u16string line;
    cursor_.readLine(line);
    const VariableItems reading = readVariableItems(line, VariableScope::Global);
    for (const VariableItem& item : reading.items) {
        MyValidator::validateName(item.name);
        if (item.hasInitialValue && !isConstantValue(item.initialValue))
            return false;
        appendGlobal(item.name);
    }
    return reading.ok();
}

void MyInforScanner::appendFunction(const std::u16string& name, const std::u16string& parameters, bool exported)
{
    const int32_t line = cursor_.getLine();
    if (mode_ == Outline)
        appendEntry(functions_, formatWideString(exported ? u"#%s%s:%d|" : u"%s%s:%d|", name, parameters, line));
    else
        appendEntry(functions_, formatWideString(u"'%s':[%d,'%s','%s']", name, line, cursor_.getFile(), parameters));
    functionEntries_.push_back({name, parameters, exported});
}

void MyInforScanner::appendGlobal(const std::u16string& name)
{
    const int32_t line = cursor_.getLine();
    if (mode_ == Outline)
        appendEntry(globals_, formatWideString(u"%s:%d|", name, line));
    else
        appendEntry(globals_, formatWideString(u"'%s':[%d,'%s']", name, line, cursor_.getFile()));
    globalNames_.push_back(name);
}

// Outline entries end with their own "|"; listed entries are separated.
void MyInforScanner::appendEntry(std::u16string& text, const std::u16string& entry)
{
    if (mode_ == QuotedList && !text.empty())
        text += u',';
    text += entry;
}

bool MyInforScanner::findGlobal(std::u16string_view name) const
{
    return std::ranges::find(globalNames_, trimmedView(name)) != globalNames_.end();
}

bool MyInforScanner::findFunction(std::u16string_view name, std::u16string* parameters) const
{
    const std::u16string_view wanted = trimmedView(name);
    const auto named = [wanted](bool exported) {
        return [wanted, exported](const FunctionEntry& entry) {
            return entry.exported == exported && entry.name == wanted;
        };
    };
    auto found = std::ranges::find_if(functionEntries_, named(false));
    if (found == functionEntries_.end())
        found = std::ranges::find_if(functionEntries_, named(true));
    if (found == functionEntries_.end())
        return false;
    if (parameters)
        *parameters = found->parameters;
    return true;
}
