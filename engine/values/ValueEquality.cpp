/*
 * Compares two values after each is resolved through target(). Two strings must match exactly as
 * text, and null equals only null. Any other pair is read as doubles, so the int 1 and the bool
 * true are equal, while a string that is not a number equals nothing.
 */
#include <scrivcore/TValue.h>
#include <scrivcore/ValueEquality.h>

#include "values/NumberText.h"

namespace {

// The value read as a number; false for a string that is not one.
bool asNumber(const TValue& value, double& number)
{
    switch (value.type()) {
    case TVAR_STRING:
        return scriv::readWholeDouble(value.getString(), number);
    case TVAR_BOOL:
        number = value.getBool() ? 1.0 : 0.0;
        return true;
    case TVAR_INT:
        number = value.getInt();
        return true;
    case TVAR_INT64:
        number = static_cast<double>(value.getInt64());
        return true;
    case TVAR_FLOAT:
        number = value.getFloat();
        return true;
    case TVAR_DOUBLE:
        number = value.getDouble();
        return true;
    // Arrays, plugins and the other types read as 0, so an array equals the int 0.
    default:
        number = 0.0;
        return true;
    }
}

} // namespace

bool valueEquals(const TValue& leftValue, const TValue& rightValue)
{
    const TValue& left = leftValue.target();
    const TValue& right = rightValue.target();
    if (left.type() == TVAR_STRING && right.type() == TVAR_STRING)
        return left.stringStorage() == right.stringStorage();
    if (left.isNull() || right.isNull())
        return left.isNull() && right.isNull();
    double a = 0;
    double b = 0;
    return asNumber(left, a) && asNumber(right, b) && a == b;
}
