/*
 * Forwards each expression check to the MyValidator method of the same name, passing along the
 * stored scope block, which may be null.
 */
#include "compiler/ScopeChecks.h"

#include <scrivcore/MyValidator.h>

bool ScopeChecks::validateCallLegality(std::u16string_view callText)
{
    return MyValidator::validateCallLegality(scope_, callText);
}

bool ScopeChecks::validateIndexArrayInitialValue(std::u16string_view listText)
{
    return MyValidator::validateIndexArrayInitialValue(scope_, listText);
}

bool ScopeChecks::validateVarNameExist(std::u16string_view name)
{
    return MyValidator::validateVarNameExist(scope_, name);
}
