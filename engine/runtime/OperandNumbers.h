#pragma once

// How the operators read numbers out of operand values. Texts are read in
// the C locale. Two kinds of reading exist: a conversion scans the number
// at the start of a text and ignores what follows, while an integer or
// decimal reading must use up the whole text (the empty text reads as 0).

#include <cstdint>

class TValue;

namespace scriv {

// Decimal conversion of the number at the start of the text; 0 when no
// number stands there.
double decimalConversion(const char16_t* text);

// Whole-text readings; false when something other than the number (or
// white space before it) is in the text. Integers saturate at the 32-bit
// bounds.
bool readInteger(const char16_t* text, int32_t& out);
bool readDecimal(const char16_t* text, double& out);

// True when the text contains a decimal point anywhere.
bool hasPoint(const char16_t* text);

// bool, int and null: the values that count as integers (null as 0).
bool isIntLike(const TValue& value);
int32_t intLikeValue(const TValue& value);

} // namespace scriv
