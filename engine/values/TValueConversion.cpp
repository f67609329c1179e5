// Conversions of a value between types, in place (ChangeType) and into
// another value (CopyChangeType). Both share one table; they differ only in
// how they treat references, arrays and the other non-scalar types.

#include <scrivcore/StringHash.h>
#include <scrivcore/TValue.h>

#include "values/NumberText.h"

#include <utility>

namespace {

// TVAR_FLOAT is not a target here, so ChangeType(TVAR_FLOAT) and CopyChangeType(TVAR_FLOAT, ...)
// return false.
bool isConvertibleTarget(TVARTYPE target)
{
    return target == TVAR_STRING || target == TVAR_BOOL || target == TVAR_INT || target == TVAR_INT64 ||
           target == TVAR_DOUBLE;
}

} // namespace

// Null becomes an empty string and an array becomes its toText form. Plugins, references and the
// reserved types fail, leaving out untouched.
bool TValue::convertToString(TValue& out) const
{
    switch (type_) {
    case TVAR_STRING:
        out.setString(std::u16string_view(*payload_.text));
        return true;
    case TVAR_BOOL:
        out.setString(std::u16string_view(payload_.boolean ? u"1" : u"0"));
        return true;
    case TVAR_INT:
        out.setString(scriv::decimalText(payload_.int32));
        return true;
    case TVAR_INT64:
        out.setString(scriv::decimalText(payload_.int64));
        return true;
    case TVAR_FLOAT:
        out.setString(scriv::fixedText(static_cast<double>(payload_.float32)));
        return true;
    case TVAR_DOUBLE:
        out.setString(scriv::fixedText(payload_.float64));
        return true;
    case TVAR_NULL:
        out.setString(std::u16string_view());
        return true;
    case TVAR_ARRAY:
        out.setString(payload_.array->toText());
        return true;
    default:
        return false;
    }
}

bool TValue::convertToBool(TValue& out) const
{
    switch (type_) {
    // A string that readWholeDouble rejects makes the conversion fail rather than give false, and
    // out is left untouched.
    case TVAR_STRING: {
        double number = 0;
        if (!scriv::readWholeDouble(payload_.text->c_str(), number))
            return false;
        out = number != 0.0; // NaN is true
        return true;
    }
    case TVAR_BOOL:
        out = payload_.boolean != 0;
        return true;
    case TVAR_INT:
        out = payload_.int32 != 0;
        return true;
    case TVAR_INT64:
        out = payload_.int64 != 0;
        return true;
    case TVAR_FLOAT:
        out = payload_.float32 != 0.0f;
        return true;
    case TVAR_DOUBLE:
        out = payload_.float64 != 0.0;
        return true;
    case TVAR_NULL:
        out = false;
        return true;
    default:
        return false;
    }
}

bool TValue::convertToInt(TValue& out) const
{
    switch (type_) {
    case TVAR_STRING: {
        double number = 0;
        if (!scriv::readWholeDouble(payload_.text->c_str(), number))
            return false;
        out = scriv::roundToInt32(number);
        return true;
    }
    case TVAR_BOOL:
        out = static_cast<int32_t>(payload_.boolean ? 1 : 0);
        return true;
    case TVAR_INT:
        out = payload_.int32;
        return true;
    case TVAR_INT64:
        // The conversion keeps the low 32 bits, so 4294967301 (0x100000005) gives 5.
        out = static_cast<int32_t>(static_cast<uint32_t>(payload_.int64));
        return true;
    case TVAR_FLOAT:
        out = scriv::roundToInt32(payload_.float32);
        return true;
    case TVAR_DOUBLE:
        out = scriv::roundToInt32(payload_.float64);
        return true;
    case TVAR_NULL:
        out = static_cast<int32_t>(0);
        return true;
    default:
        return false;
    }
}

bool TValue::convertToInt64(TValue& out) const
{
    switch (type_) {
    case TVAR_STRING: {
        double number = 0;
        if (!scriv::readWholeDouble(payload_.text->c_str(), number))
            return false;
        out = scriv::roundToInt64(number);
        return true;
    }
    case TVAR_BOOL:
        out = static_cast<int64_t>(payload_.boolean ? 1 : 0);
        return true;
    case TVAR_INT:
        out = static_cast<int64_t>(payload_.int32);
        return true;
    case TVAR_INT64:
        out = payload_.int64;
        return true;
    case TVAR_FLOAT:
        out = scriv::roundToInt64(payload_.float32);
        return true;
    case TVAR_DOUBLE:
        out = scriv::roundToInt64(payload_.float64);
        return true;
    case TVAR_NULL:
        out = static_cast<int64_t>(0);
        return true;
    default:
        return false;
    }
}

bool TValue::convertToDouble(TValue& out) const
{
    switch (type_) {
    case TVAR_STRING: {
        double number = 0;
        if (!scriv::readWholeDouble(payload_.text->c_str(), number))
            return false;
        out = number;
        return true;
    }
    case TVAR_BOOL:
        out = payload_.boolean ? 1.0 : 0.0;
        return true;
    case TVAR_INT:
        out = static_cast<double>(payload_.int32);
        return true;
    case TVAR_INT64:
        out = static_cast<double>(payload_.int64);
        return true;
    case TVAR_FLOAT:
        out = static_cast<double>(payload_.float32);
        return true;
    case TVAR_DOUBLE:
        out = payload_.float64;
        return true;
    case TVAR_NULL:
        out = 0.0;
        return true;
    default:
        return false;
    }
}

// Each target dispatches to its own routine. Every routine writes out only on success, so a failed
// conversion leaves out as it was.
bool TValue::convertInto(TVARTYPE target, TValue& out) const
{
    switch (target) {
    case TVAR_STRING:
        return convertToString(out);
    case TVAR_BOOL:
        return convertToBool(out);
    case TVAR_INT:
        return convertToInt(out);
    case TVAR_INT64:
        return convertToInt64(out);
    case TVAR_DOUBLE:
        return convertToDouble(out);
    default:
        return false;
    }
}

bool TValue::ChangeType(TVARTYPE target)
{
    // A reference is replaced by a copy of what it points at, or by null when it points nowhere.
    // It stays resolved even if the conversion below fails, and a null reference then converts as
    // null, so ChangeType(TVAR_INT) gives 0.
    if (type_ == TVAR_REFERENCE) {
        // Work on a copy of what the reference points at.
        const TValue* referred = payload_.reference;
        if (referred)
            *this = *referred;
        else
            Clear();
    }
    if (!isConvertibleTarget(target))
        return false;
    if (type_ == target)
        return true;
    // Arrays and plugins read as true, and so does a reference left over from a referred value
    // that was itself a reference.
    if (target == TVAR_BOOL && (type_ == TVAR_ARRAY || type_ == TVAR_PLUGIN || type_ == TVAR_REFERENCE)) {
        *this = true; // an array is released on the way
        return true;
    }
    // The result is built in a temporary, so a failed conversion leaves this value unchanged.
    TValue converted;
    if (!convertInto(target, converted))
        return false;
    *this = std::move(converted);
    return true;
}

bool TValue::CopyChangeType(TVARTYPE target, TValue& out) const
{
    // Only one level of reference is followed. A null reference, or a reference to another
    // reference, leaves source as a reference and fails.
    const TValue& source = type_ == TVAR_REFERENCE && payload_.reference ? *payload_.reference : *this;
    if (source.type_ == TVAR_REFERENCE || !isConvertibleTarget(target))
        return false;
    TValue converted;
    if (!source.convertInto(target, converted))
        return false;
    out = std::move(converted);
    return true;
}

bool TValue::CanChangeType(TVARTYPE target) const
{
    // A string reports true without a trial, which leaves the parse to ChangeType. Other types are
    // tried on a copy, so this value is not changed.
    if (type_ == TVAR_STRING)
        return true;
    TValue trial(*this);
    return trial.ChangeType(target);
}
