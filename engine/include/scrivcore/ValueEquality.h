#pragma once

#include <scrivcore/Export.h>

class TValue;

// Equality of two script values, as select/case and the array searches
// use it. References are followed on both sides. Two strings compare by
// their code units; a null equals only a null; everything else compares
// as numbers (a string that is not a number makes the pair unequal; arrays,
// plug-ins and the reserved types count as 0).
SCRIVCORE_API bool valueEquals(const TValue& left, const TValue& right);
