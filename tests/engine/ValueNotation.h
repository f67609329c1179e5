#pragma once

// A short, type-tagged notation for script values, so that tables of cases
// can name a value and its expected result on one line:
//
//   "s:abc"  string          "b:1"   bool            "i:-3"  int
//   "l:5"    int64           "f:2.5" float           "d:1.5" double
//   "null"   null            "p:7"   plug-in handle  "r7:9"  reserved 7
//   "r9"     reserved 9      "ref->i:4"  reference to an int 4
//   "a"      (build only) the sample array array("0"=1,"k"="v")
//   "a:array(...)"  an array, described by its text
//
// describe() writes this notation; ValueMaker::make() reads it back.

#include <scrivcore/StringHash.h>
#include <scrivcore/TValue.h>

#include "TestText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

namespace valuenotation {

inline std::string formatNumber(const char* format, double number)
{
    char text[400];
    std::snprintf(text, sizeof text, format, number);
    return text;
}

inline std::string describe(const TValue& value)
{
    switch (value.type()) {
    case TVAR_STRING:
        return "s:" + testtext::toUtf8(value.getString());
    case TVAR_BOOL:
        return value.getBool() ? "b:1" : "b:0";
    case TVAR_INT:
        return "i:" + std::to_string(value.getInt());
    case TVAR_INT64:
        return "l:" + std::to_string(value.getInt64());
    case TVAR_FLOAT:
        return "f:" + formatNumber("%.9g", value.getFloat());
    case TVAR_DOUBLE:
        return "d:" + formatNumber("%.17g", value.getDouble());
    case TVAR_NULL:
        return "null";
    case TVAR_RESERVED7:
        return "r7:" + std::to_string(value.getHandle());
    case TVAR_REFERENCE:
        return value.getReference() ? "ref->" + describe(*value.getReference()) : "ref->nothing";
    case TVAR_RESERVED9:
        return "r9";
    case TVAR_ARRAY:
        return "a:" + testtext::toUtf8(value.getArray()->toText());
    case TVAR_PLUGIN:
        return "p:" + std::to_string(value.getHandle());
    default:
        return "type " + std::to_string(static_cast<int>(value.type()));
    }
}

// The array every "a" in a table stands for: array("0"=1,"k"="v").
inline std::unique_ptr<StringHash> sampleArray()
{
    auto array = std::make_unique<StringHash>();
    *array->AndIndexValue() = int32_t{1};
    *array->getHashedValue(u"k") = u"v";
    return array;
}

// Builds values from the notation and keeps alive whatever a reference in
// them points at.
class ValueMaker {
public:
    void make(std::string_view notation, TValue& value)
    {
        const std::string argument(notation.substr(notation.find(':') + 1));
        if (notation.starts_with("ref->")) {
            TValue& target = referents_.emplace_back();
            make(notation.substr(5), target);
            value.setReference(&target);
        } else if (notation.starts_with("s:")) {
            value.setString(testtext::fromUtf8(argument));
        } else if (notation.starts_with("b:")) {
            value = argument == "1";
        } else if (notation.starts_with("i:")) {
            value = static_cast<int32_t>(std::strtoll(argument.c_str(), nullptr, 10));
        } else if (notation.starts_with("l:")) {
            value = static_cast<int64_t>(std::strtoll(argument.c_str(), nullptr, 10));
        } else if (notation.starts_with("f:")) {
            value.setFloat(std::strtof(argument.c_str(), nullptr));
        } else if (notation.starts_with("d:")) {
            value = std::strtod(argument.c_str(), nullptr);
        } else if (notation == "null") {
            value.Clear();
        } else if (notation == "a") {
            value.setArray(sampleArray());
        } else if (notation.starts_with("p:")) {
            value.setPlugin(static_cast<uint32_t>(std::strtoul(argument.c_str(), nullptr, 10)));
        } else if (notation.starts_with("r7:")) {
            value.setReserved7(static_cast<uint32_t>(std::strtoul(argument.c_str(), nullptr, 10)));
        } else if (notation == "r9") {
            value.setReserved9();
        } else {
            ADD_FAILURE() << "unknown value notation " << notation;
        }
    }

    // The values that references made here point at, outermost first.
    const std::deque<TValue>& referents() const { return referents_; }

private:
    std::deque<TValue> referents_; // a deque keeps their addresses
};

} // namespace valuenotation
