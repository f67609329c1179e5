/*
 * Computes the three truth readings, one function per reading, from a value's type.
 */
#include "runtime/ValueTruth.h"

#include "runtime/OperandNumbers.h"

#include <scrivcore/TValue.h>

namespace scriv {

bool truthOfCondition(const TValue& value)
{
    // A reference is followed to the value it names first; a bool or an int is then read directly.
    const TValue& target = value.target();
    if (target.type() == TVAR_BOOL)
        return target.getBool();
    if (target.type() == TVAR_INT)
        return target.getInt() != 0;
    // Other types are converted on a copy, so the caller's value is untouched; a failed conversion
    // counts as false.
    TValue truth(target);
    return truth.ChangeType(TVAR_BOOL) && truth.getBool();
}

bool truthForNot(const TValue& value)
{
    switch (value.type()) {
    case TVAR_STRING:
        return decimalConversion(value.getString()) != 0.0; // NaN is true
    case TVAR_BOOL:
        return value.getBool();
    case TVAR_INT:
        return value.getInt() != 0;
    case TVAR_INT64:
        return value.getInt64() != 0;
    case TVAR_FLOAT:
        return value.getFloat() != 0.0f;
    case TVAR_DOUBLE:
        return value.getDouble() != 0.0;
    case TVAR_ARRAY:
    case TVAR_PLUGIN:
        return true;
    default:
        return false; // null, references and the reserved types
    }
}

bool truthForLogic(TValue& value)
{
    return value.getBoolValue();
}

} // namespace scriv
