#pragma once

// The spacing the whole-text formatter gives to operators when its
// "optimise the layout" option is on: one blank around binary operators
// and comparisons ("x=a+b" -> "x = a + b"), none inside brackets
// ("f( a , b )" -> "f(a, b)"), one blank after "," and ";", and the unary
// forms kept tight ("x=-1" -> "x = -1", "a&&!b" -> "a && !b", "i++").
// Text inside double quotes and after "//" is never touched. The line may
// carry its line end, which stays. Nothing here fails.

#include <string>

void NormalizeOperatorSpacing(std::u16string& text);
