/*
 * Thin wrappers that give the operators their number readings: text readings go to the shared
 * number-text routines, and bool, int and null values are picked out and read as 32-bit integers.
 */
#include "runtime/OperandNumbers.h"

#include <scrivcore/TValue.h>

#include "values/NumberText.h"

#include <string_view>

namespace scriv {

double decimalConversion(const char16_t* text)
{
    return readDoublePrefix(text);
}

bool readInteger(const char16_t* text, int32_t& out)
{
    // Always reads in base 10.
    return readWholeLong(text, 10, out);
}

bool readDecimal(const char16_t* text, double& out)
{
    return readWholeDouble(text, out);
}

bool hasPoint(const char16_t* text)
{
    // Any point counts, so "1.2.3" is treated as decimal here.
    return std::u16string_view(text).find(u'.') != std::u16string_view::npos;
}

bool isIntLike(const TValue& value)
{
    const TVARTYPE type = value.type();
    return type == TVAR_BOOL || type == TVAR_INT || type == TVAR_NULL;
}

int32_t intLikeValue(const TValue& value)
{
    switch (value.type()) {
    case TVAR_BOOL:
        return value.getBool() ? 1 : 0;
    case TVAR_INT:
        return value.getInt();
    // Null, and any type not named above, reads as 0.
    default:
        return 0;
    }
}

} // namespace scriv
