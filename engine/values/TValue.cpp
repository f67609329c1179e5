#include <scrivcore/StringHash.h>
#include <scrivcore/TValue.h>

#include <utility>

TValue& TValue::assignOwned(const TValue& other)
{
    // Copy first: the source may be this value or live inside its array.
    TValue copy(other);
    Clear();
    takeFrom(copy);
    return *this;
}

TValue& TValue::operator=(const char16_t* text)
{
    if (!text) {
        Clear();
        return *this;
    }
    setString(std::u16string_view(text));
    return *this;
}

void TValue::setString(std::u16string_view text)
{
    // The text may point into this value's own string: copy it first.
    auto copy = std::make_unique<std::u16string>(text);
    Clear();
    type_ = TVAR_STRING;
    payload_.text = copy.release();
}

void TValue::setString(std::u16string&& text)
{
    auto owned = std::make_unique<std::u16string>(std::move(text));
    Clear();
    type_ = TVAR_STRING;
    payload_.text = owned.release();
}

void TValue::setFloat(float number)
{
    Clear();
    type_ = TVAR_FLOAT;
    payload_.int64 = 0;
    payload_.float32 = number;
}

void TValue::setArray(std::unique_ptr<StringHash> array) noexcept
{
    StringHash* incoming = array.release();
    Clear();
    type_ = TVAR_ARRAY;
    payload_.array = incoming;
}

void TValue::setPlugin(uint32_t handle) noexcept
{
    Clear();
    type_ = TVAR_PLUGIN;
    payload_.int64 = 0;
    payload_.handle = handle;
}

void TValue::setReserved7(uint32_t word) noexcept
{
    Clear();
    type_ = TVAR_RESERVED7;
    payload_.int64 = 0;
    payload_.handle = word;
}

void TValue::setReserved9() noexcept
{
    Clear();
    type_ = TVAR_RESERVED9;
}

void TValue::releaseStorage() noexcept
{
    if (type_ == TVAR_STRING)
        delete payload_.text;
    else
        StringHash::release(payload_.array);
    payload_.int64 = 0;
    type_ = TVAR_NULL;
    flag_ = 0;
}

bool TValue::setCreateCom()
{
    if (flag_ == 0)
        flag_ = 1;
    return true;
}

bool TValue::getBoolValue()
{
    switch (type_) {
    case TVAR_STRING:
        return ChangeType(TVAR_INT) && payload_.int32 != 0;
    case TVAR_BOOL:
        return payload_.boolean != 0;
    case TVAR_INT:
        return payload_.int32 != 0;
    case TVAR_INT64:
        return payload_.int64 != 0;
    case TVAR_FLOAT:
        return payload_.float32 != 0.0f;
    case TVAR_DOUBLE:
        return payload_.float64 != 0.0;
    case TVAR_ARRAY:
    case TVAR_PLUGIN:
        return true;
    default:
        return false; // null, references and the reserved types
    }
}

// A copy of a text or an array into a value that is null: the text copied,
// the array shared unless holders point into it.
void TValue::copyFrom(const TValue& source)
{
    if (source.type_ == TVAR_STRING) {
        payload_.text = new std::u16string(*source.payload_.text);
    } else if (StringHash* array = source.payload_.array; array->pinned()) {
        payload_.array = new StringHash(*array);
    } else {
        array->addOwner();
        payload_.array = array;
    }
    type_ = source.type_;
}

StringHash* TValue::getArray()
{
    StringHash* array = payload_.array;
    if (type_ != TVAR_ARRAY || !array->shared())
        return array;
    // The copy shares the arrays inside; each of them is copied in its turn
    // when it is changed.
    auto own = std::make_unique<StringHash>(*array);
    StringHash::release(array);
    payload_.array = own.release();
    return payload_.array;
}

void TValue::makeIndependent()
{
    if (type_ != TVAR_ARRAY)
        return;
    StringHash& array = *getArray();
    const int32_t count = array.GetCurrentLength();
    for (int32_t i = 0; i < count; ++i) {
        if (TValue* value = array.valueAt(i))
            value->makeIndependent();
    }
}
