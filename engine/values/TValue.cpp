#include <scrivcore/StringHash.h>
#include <scrivcore/TValue.h>

#include <utility>

TValue::TValue(const TValue& other)
{
    copyFrom(other);
}

TValue::TValue(TValue&& other) noexcept
{
    takeFrom(other);
}

TValue::~TValue()
{
    Clear();
}

TValue& TValue::operator=(const TValue& other)
{
    // Copy first: the source may be this value or live inside its array.
    TValue copy(other);
    Clear();
    takeFrom(copy);
    return *this;
}

TValue& TValue::operator=(TValue&& other) noexcept
{
    if (this != &other) {
        TValue moved(std::move(other));
        Clear();
        takeFrom(moved);
    }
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

TValue& TValue::operator=(int32_t number)
{
    Clear();
    type_ = TVAR_INT;
    payload_.int32 = number;
    return *this;
}

TValue& TValue::operator=(int64_t number)
{
    Clear();
    type_ = TVAR_INT64;
    payload_.int64 = number;
    return *this;
}

TValue& TValue::operator=(bool flag)
{
    Clear();
    type_ = TVAR_BOOL;
    payload_.boolean = flag ? 1 : 0;
    return *this;
}

TValue& TValue::operator=(double number)
{
    Clear();
    type_ = TVAR_DOUBLE;
    payload_.float64 = number;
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

void TValue::setReference(TValue* target) noexcept
{
    Clear();
    type_ = TVAR_REFERENCE;
    payload_.reference = target;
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

void TValue::Clear() noexcept
{
    switch (type_) {
    case TVAR_STRING:
        delete payload_.text;
        payload_.int64 = 0;
        break;
    case TVAR_ARRAY:
        delete payload_.array;
        payload_.int64 = 0;
        break;
    case TVAR_BOOL:
    case TVAR_INT:
    case TVAR_INT64:
    case TVAR_FLOAT:
    case TVAR_DOUBLE:
        payload_.int64 = 0;
        break;
    default:
        break; // references, handles and reserved words keep their bytes
    }
    type_ = TVAR_NULL;
    flag_ = 0;
}

bool TValue::setCreateCom()
{
    if (flag_ == 0)
        flag_ = 1;
    return true;
}

TValue& TValue::target() noexcept
{
    return type_ == TVAR_REFERENCE && payload_.reference ? *payload_.reference : *this;
}

const TValue& TValue::target() const noexcept
{
    return type_ == TVAR_REFERENCE && payload_.reference ? *payload_.reference : *this;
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

// Deep copy into a value that is null. The flag stays 0 except for plug-in
// objects, whose host-set flag 2 survives copying.
void TValue::copyFrom(const TValue& source)
{
    switch (source.type_) {
    case TVAR_STRING:
        payload_.text = new std::u16string(*source.payload_.text);
        break;
    case TVAR_ARRAY:
        payload_.array = new StringHash(*source.payload_.array);
        break;
    case TVAR_NULL:
    case TVAR_RESERVED9:
        return;
    case TVAR_PLUGIN:
        payload_ = source.payload_;
        flag_ = source.flag_ == 2 ? 2 : 0;
        break;
    default:
        payload_ = source.payload_;
        break;
    }
    type_ = source.type_;
}

// Moves the source's payload into this value, which is null; the source
// is left null.
void TValue::takeFrom(TValue& source) noexcept
{
    flag_ = source.flag_;
    type_ = source.type_;
    payload_ = source.payload_;
    source.type_ = TVAR_NULL;
    source.flag_ = 0;
    source.payload_.int64 = 0;
}
