#pragma once

// When a value counts as true. The language has three readings, and
// scripts can tell them apart by a text operand; every place that needs a
// value's truth takes it from here.
//
//            condition (if, while, for)   ! operand        && and ||
//  text      converted to bool; a text    its leading      read as an int in
//            that is no number: false     decimal number   place (the variable
//                                         is not 0 (NaN    keeps the int); no
//                                         counts true)     int: false
//  number, bool: not 0.  array, plug-in object: true.  null: false.

class TValue;

namespace scriv {

// if, elseif, while and for conditions (references followed).
bool truthOfCondition(const TValue& value);
// The operand of !.
bool truthForNot(const TValue& value);
// An operand of && or ||; a text operand is converted in place.
bool truthForLogic(TValue& value);

} // namespace scriv
