#pragma once

// The compile-time side of an expression check: calls, sequence array
// elements and variable names are checked by the validator in the scope
// of one statement.

#include "program/ExpressionContext.h"

class BaseBlock;

class ScopeChecks : public ExpressionChecks {
public:
    // `scope` is the block whose body holds the statement being checked;
    // it may be null, and then no name of the program is visible.
    explicit ScopeChecks(BaseBlock* scope) : scope_(scope) {}

    bool validateCallLegality(std::u16string_view callText) override;
    bool validateIndexArrayInitialValue(std::u16string_view listText) override;
    bool validateVarNameExist(std::u16string_view name) override;

private:
    BaseBlock* scope_;
};
