#pragma once

// The operators of the script language on values, one function per
// operator. The language is dynamically typed: every operation looks at
// the run-time types of its operands and picks a conversion, and the
// rules differ from operator to operator in ways scripts can observe.
//
// Every operation follows a reference operand once and works on the value
// it refers to; where a rule converts an operand in place, the variable
// keeps the converted value. Results go into `result`, which is cleared
// first and must be a value of its own (not one of the operands). Failures
// raise MyException with the message alone; the statement that runs the
// expression adds file and line. After a failure `result` stays null.
//
// Messages:
//   "不能将字符串 %s 转换为小数型"  a text could not be read as a number
//   "不能将字符串 %s 转换为整型"    a right operand of a bool/int/null, or a
//                                  negated text, is not an integer text
//   "除法运算中,除数不能为0"        zero divisor in / and %
//   "数组或插件对象不能参与算术或比较运算"
//                                  an array or plug-in object in arithmetic,
//                                  ordering, negation, ++/--, or & (plug-in)

#include <string>

class TValue;

// + - * /: int when both sides are integers (wrapping in 32 bits), double
// otherwise. Texts are read as numbers, never joined.
void addValues(TValue& left, TValue& right, TValue& result);
void subtractValues(TValue& left, TValue& right, TValue& result);
void multiplyValues(TValue& left, TValue& right, TValue& result);
void divideValues(TValue& left, TValue& right, TValue& result);
// %: both sides rounded to int; the remainder has the sign of the left.
void remainderValues(TValue& left, TValue& right, TValue& result);

// > < >= <=: both sides as numbers (texts never compare as texts); bool.
void compareGreater(TValue& left, TValue& right, TValue& result);
void compareLess(TValue& left, TValue& right, TValue& result);
void compareGreaterEqual(TValue& left, TValue& right, TValue& result);
void compareLessEqual(TValue& left, TValue& right, TValue& result);

// == and !=: never raise; a text that is not a number makes a pair unequal.
void compareEqual(TValue& left, TValue& right, TValue& result);
void compareNotEqual(TValue& left, TValue& right, TValue& result);

// =: left must be a reference to a variable; the variable receives a deep
// copy of the right value, and result a further copy. Anything else on the
// left assigns nothing and leaves result null.
void assignValue(TValue& left, TValue& right, TValue& result);
// The same where nobody reads the result (an assignment statement).
void assignValueDiscardingResult(TValue& left, TValue& right);

// &: the text forms of both sides, joined.
void concatValues(TValue& left, TValue& right, TValue& result);
// The text form & joins of a value (not a reference), appended to out.
void appendTextForm(std::u16string& out, const TValue& value);
// text = text & right, in place: what "s = s & x" does when s holds a
// text. False, changing nothing, when text holds no text.
bool appendToText(TValue& text, TValue& right);

// !: the negated truth of the operand (a text is true when the number at
// its start is not 0).
void logicalNot(TValue& operand, TValue& result);
// Prefix -.
void negateValue(TValue& operand, TValue& result);

// Postfix ++ and --: change the variable's value in place.
void incrementValue(TValue& value);
void decrementValue(TValue& value);
