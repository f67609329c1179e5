#pragma once

#include <scrivcore/Export.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class StringHash;

// Type codes of a script value. The numbers are part of the engine's
// interface: hosts store and compare them.
enum TVARTYPE : int32_t {
    TVAR_STRING = 0,
    TVAR_BOOL = 1,
    TVAR_INT = 2,
    TVAR_INT64 = 3,
    TVAR_FLOAT = 4,
    TVAR_DOUBLE = 5,
    TVAR_NULL = 6,
    TVAR_RESERVED7 = 7,   // a 32-bit payload that copies keep; never converted
    TVAR_REFERENCE = 8,   // refers to another value, not owned
    TVAR_RESERVED9 = 9,   // no payload; a copy of it is null
    TVAR_ARRAY = 10,      // owns a StringHash
    TVAR_PLUGIN = 11,     // a 32-bit handle of a host object, not owned
    TVAR_NOT_CONSTANT = 12 // only a validator answer; no value holds it
};

// The one value type of the script language: a flag byte, a type code and
// an 8-byte payload. A value owns its text or array, and every copy
// behaves as a value of its own: a text is copied at once; an array is
// shared by the copies until one of them asks for it to change it
// (getArray), which then gets an array of its own first. Reading never
// copies (readArray). References and plug-in handles are never owned.
//
// A copy of a value whose array is pinned (someone holds a pointer into
// it) gets its own array at once, so that what is written through the
// held pointer stays in the original.
class SCRIVCORE_API TValue {
public:
    TValue() noexcept = default;
    TValue(const TValue& other)
    {
        if (other.ownsStorage())
            copyFrom(other);
        else
            copyScalar(other);
    }
    TValue(TValue&& other) noexcept { takeFrom(other); }
    ~TValue()
    {
        if (ownsStorage())
            releaseStorage();
    }

    // A copy (an array shared, see above). The source is copied before
    // this value is cleared, so assigning a value to itself, or from
    // inside its own array, is safe.
    TValue& operator=(const TValue& other)
    {
        if (!ownsStorage() && !other.ownsStorage()) {
            copyScalar(other);
            return *this;
        }
        return assignOwned(other);
    }
    TValue& operator=(TValue&& other) noexcept
    {
        if (this != &other) {
            TValue moved(std::move(other));
            Clear();
            takeFrom(moved);
        }
        return *this;
    }
    TValue& operator=(const char16_t* text); // null text gives null
    TValue& operator=(int32_t number) noexcept
    {
        Clear();
        type_ = TVAR_INT;
        payload_.int32 = number;
        return *this;
    }
    TValue& operator=(int64_t number) noexcept
    {
        Clear();
        type_ = TVAR_INT64;
        payload_.int64 = number;
        return *this;
    }
    TValue& operator=(bool flag) noexcept
    {
        Clear();
        type_ = TVAR_BOOL;
        payload_.int64 = 0;
        payload_.boolean = flag ? 1 : 0;
        return *this;
    }
    TValue& operator=(double number) noexcept
    {
        Clear();
        type_ = TVAR_DOUBLE;
        payload_.float64 = number;
        return *this;
    }

    void Clear() noexcept
    {
        if (ownsStorage())
            releaseStorage();
        type_ = TVAR_NULL;
        flag_ = 0;
    }

    // Conversions between types: in place, or into out leaving this value
    // as it is. Both return false and change nothing when a conversion is
    // not possible.
    bool ChangeType(TVARTYPE target);
    bool CopyChangeType(TVARTYPE target, TValue& out) const;
    bool CanChangeType(TVARTYPE target) const;
    // Truth for the logical operators. A string is first turned into an
    // int in place when it reads as a number.
    bool getBoolValue();
    bool setCreateCom();
    void GetPTValue() const {}

    // One constant of an array literal ("text", 12, #1F, 1.5, true, 空...).
    static bool ArrayDefsetConstant(TValue* value, const char16_t* text);
    // A whole constant array literal: array[n](...) or array(k=v, ...).
    static bool constArrayDef(const char16_t* text, TValue* value);
    // The text with each backslash, apostrophe and double quote escaped.
    static void TCharToSourceTChar(const char16_t* text, std::u16string& out);

    // Typed access. Each getter expects the value to have that type.
    TVARTYPE type() const noexcept { return type_; }
    uint8_t flag() const noexcept { return flag_; }
    void setFlag(uint8_t flag) noexcept { flag_ = flag; }
    bool isNull() const noexcept { return type_ == TVAR_NULL; }

    const char16_t* getString() const noexcept { return payload_.text->c_str(); }
    std::u16string& stringStorage() noexcept { return *payload_.text; }
    const std::u16string& stringStorage() const noexcept { return *payload_.text; }
    bool getBool() const noexcept { return payload_.boolean != 0; }
    int32_t getInt() const noexcept { return payload_.int32; }
    int64_t getInt64() const noexcept { return payload_.int64; }
    float getFloat() const noexcept { return payload_.float32; }
    double getDouble() const noexcept { return payload_.float64; }
    TValue* getReference() const noexcept { return payload_.reference; }
    // The array, to change it: one this value owns alone, taken as a copy
    // first when it was shared. The pointer stays this value's array until
    // the value is assigned or destroyed; a pointer held while the value
    // is copied must have its array pinned.
    StringHash* getArray();
    // The array, to read it; shared or not.
    const StringHash* readArray() const noexcept { return payload_.array; }
    const StringHash* getArray() const noexcept { return payload_.array; }
    uint32_t getHandle() const noexcept { return payload_.handle; }

    void setString(std::u16string_view text);
    void setString(std::u16string&& text);
    void setInt(int32_t number) { *this = number; }
    void setInt64(int64_t number) { *this = number; }
    void setBool(bool flag) { *this = flag; }
    void setDouble(double number) { *this = number; }
    void setFloat(float number);
    void setNull() noexcept { Clear(); }
    void setReference(TValue* target) noexcept
    {
        Clear();
        type_ = TVAR_REFERENCE;
        payload_.reference = target;
    }
    void setArray(std::unique_ptr<StringHash> array) noexcept;
    // After it, no array in this value, however deep, is shared with
    // another value: for values that go to another thread.
    void makeIndependent();
    void setPlugin(uint32_t handle) noexcept;
    void setReserved7(uint32_t word) noexcept;
    void setReserved9() noexcept;

    // Writing into a value known to hold nothing (null as made, cleared or
    // moved from): the same as the assignments above, without clearing
    // first. On a value holding anything else they are wrong.
    void placeInt(int32_t number) noexcept
    {
        flag_ = 0;
        type_ = TVAR_INT;
        payload_.int32 = number;
    }
    void placeDouble(double number) noexcept
    {
        flag_ = 0;
        type_ = TVAR_DOUBLE;
        payload_.float64 = number;
    }
    void placeReference(TValue* target) noexcept
    {
        flag_ = 0;
        type_ = TVAR_REFERENCE;
        payload_.reference = target;
    }
    void placeCopy(const TValue& source)
    {
        if (source.ownsStorage())
            copyFrom(source);
        else
            copyScalar(source);
    }

    // The value this reference refers to (one step), or this value.
    TValue& target() noexcept
    {
        return type_ == TVAR_REFERENCE && payload_.reference ? *payload_.reference : *this;
    }
    const TValue& target() const noexcept
    {
        return type_ == TVAR_REFERENCE && payload_.reference ? *payload_.reference : *this;
    }

private:
    union Payload {
        std::u16string* text;
        uint8_t boolean;
        int32_t int32;
        int64_t int64;
        float float32;
        double float64;
        TValue* reference;
        StringHash* array;
        uint32_t handle;
    };

    bool ownsStorage() const noexcept { return type_ == TVAR_STRING || type_ == TVAR_ARRAY; }
    void releaseStorage() noexcept;
    TValue& assignOwned(const TValue& other);
    void copyFrom(const TValue& source);
    // A value without owned storage: the payload is copied as it is. Null
    // and the reserved type 9 copy as null; only a plug-in keeps flag 2.
    void copyScalar(const TValue& source) noexcept
    {
        type_ = source.type_ == TVAR_RESERVED9 ? TVAR_NULL : source.type_;
        payload_ = source.payload_;
        flag_ = source.type_ == TVAR_PLUGIN && source.flag_ == 2 ? 2 : 0;
    }
    // Moves the source's payload into this value, which is empty; the
    // source is left null.
    void takeFrom(TValue& source) noexcept
    {
        flag_ = source.flag_;
        type_ = source.type_;
        payload_ = source.payload_;
        source.type_ = TVAR_NULL;
        source.flag_ = 0;
    }
    bool convertToString(TValue& out) const;
    bool convertToBool(TValue& out) const;
    bool convertToInt(TValue& out) const;
    bool convertToInt64(TValue& out) const;
    bool convertToDouble(TValue& out) const;
    bool convertInto(TVARTYPE target, TValue& out) const;

    uint8_t flag_ = 0;
    TVARTYPE type_ = TVAR_NULL;
    Payload payload_{.int64 = 0};
};
