// Script values: assignment, copying, the conversion table, text forms and
// truth.

#include <scrivcore/StringHash.h>
#include <scrivcore/TValue.h>

#include "ValueNotation.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

namespace {

using valuenotation::describe;
using valuenotation::sampleArray;
using valuenotation::ValueMaker;

// Marks a table entry whose conversion must fail. Tests check it with != kFails.
constexpr const char* kFails = nullptr;
// CopyChangeType writes what ChangeType makes in place.
constexpr const char* kAsInPlace = "=";
// The text form of sampleArray(). Expected descriptions prefix it with "a:" or "s:".
const std::string kSampleText = "array(\"0\"=1,\"k\"=\"v\")";

// Snapshots what a ValueMaker's references point at, so a test can check that a conversion left
// those targets alone.
std::vector<std::string> describeAll(const std::deque<TValue>& values)
{
    std::vector<std::string> texts;
    for (const TValue& value : values)
        texts.push_back(describe(value));
    return texts;
}

// What a value of the notation looks like once a reference in front has
// been replaced by (a copy of) what it refers to.
std::string dereferenced(std::string_view notation)
{
    ValueMaker maker;
    TValue value;
    // Only one "ref->" prefix is removed. "ref->ref->i:4" becomes "ref->i:4", so a reference to a
    // reference stays a reference.
    maker.make(notation.starts_with("ref->") ? notation.substr(5) : notation, value);
    return describe(value);
}

// Trace label built from the enum's number, for example "type 2".
std::string typeName(TVARTYPE type)
{
    return "type " + std::to_string(static_cast<int>(type));
}

// ---------------------------------------------------------------------------
// Construction, assignment and clearing

TEST(TValueTest, NewAndClearedValuesAreNull)
{
    TValue value;
    EXPECT_EQ(value.type(), TVAR_NULL);
    EXPECT_EQ(value.flag(), 0);
    value.Clear();
    EXPECT_TRUE(value.isNull());

    // A text value with a flag set shows that Clear resets the flag as well as the type.
    value = u"text";
    value.setFlag(1);
    value.Clear();
    EXPECT_TRUE(value.isNull());
    EXPECT_EQ(value.flag(), 0);
}

TEST(TValueTest, AssignmentsSetTypeAndPayload)
{
    TValue value;
    value = u"";
    EXPECT_EQ(describe(value), "s:"); // the empty text is a string
    // A null text pointer makes the value null, while the empty literal above makes an empty
    // string.
    value = static_cast<const char16_t*>(nullptr);
    EXPECT_EQ(describe(value), "null"); // a null text is not
    value = u"数组";
    EXPECT_EQ(std::u16string(value.getString()), u"数组");
    value = int32_t{-5};
    EXPECT_EQ(describe(value), "i:-5");
    value = int64_t{0x123456789ABCDEF0};
    EXPECT_EQ(value.getInt64(), int64_t{0x123456789ABCDEF0});
    value = true;
    EXPECT_EQ(describe(value), "b:1");
    value = 0.25;
    EXPECT_EQ(describe(value), "d:0.25");
}

// A fresh plug-in value (flag 0) gets flag 1. A value already flagged 2 keeps 2, and the call
// still returns true.
TEST(TValueTest, SetCreateComMarksOnlyFreshValues)
{
    TValue value;
    value.setPlugin(3);
    EXPECT_TRUE(value.setCreateCom());
    EXPECT_EQ(value.flag(), 1);
    value.setFlag(2);
    EXPECT_TRUE(value.setCreateCom());
    EXPECT_EQ(value.flag(), 2);
}

// ---------------------------------------------------------------------------
// Copying

TEST(TValueCopyTest, EachTypeCopiesByItsRule)
{
    // Sources use the ValueMaker notation. "a" stands for the sample array, and "r9" is type 9,
    // whose copy comes out null.
    const struct {
        const char* source;
        std::string copy;
    } cases[] = {
        {"s:text", "s:text"},
        {"b:1", "b:1"},
        {"i:-5", "i:-5"},
        {"l:-4294967301", "l:-4294967301"},
        {"f:2.5", "f:2.5"},
        {"d:1.5", "d:1.5"},
        {"null", "null"},
        {"r7:9", "r7:9"},
        {"r9", "null"}, // a copy of type 9 is null
        {"p:5", "p:5"},
        {"ref->i:4", "ref->i:4"},
        {"a", "a:" + kSampleText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        ValueMaker maker;
        TValue source;
        maker.make(c.source, source);
        const std::string before = describe(source);
        TValue assigned;
        // The target first holds text, so the assignment must replace a payload it already owns.
        assigned = u"previous";
        assigned = source;
        const TValue constructed(source);
        EXPECT_EQ(describe(assigned), c.copy);
        EXPECT_EQ(describe(constructed), c.copy);
        // Neither the assignment nor the copy construction may change the source.
        EXPECT_EQ(describe(source), before);
    }
}

TEST(TValueCopyTest, CopiesOwnTheirTextAndArrayButShareReferenceTargets)
{
    TValue text;
    text = u"original";
    TValue textCopy(text);
    // Appending to the copy's storage leaves the original's text unchanged.
    textCopy.stringStorage() += u"!";
    EXPECT_EQ(std::u16string(text.getString()), u"original");

    TValue array;
    array.setArray(sampleArray());
    TValue arrayCopy;
    arrayCopy = array;
    ASSERT_NE(arrayCopy.getArray(), array.getArray());
    *arrayCopy.getArray()->getHashedValue(u"k") = u"changed";
    EXPECT_EQ(describe(array), "a:" + kSampleText);

    TValue target;
    target = int32_t{4};
    TValue reference;
    reference.setReference(&target);
    TValue referenceCopy(reference);
    // A copied reference points at the same target; the target is not copied.
    EXPECT_EQ(referenceCopy.getReference(), &target);
}

// array("0"=1,"in"=array("0"=1,"k"="v")): an array with the sample array
// inside.
TValue nestedSample()
{
    TValue value;
    value.setArray(sampleArray());
    value.getArray()->getHashedValue(u"in")->setArray(sampleArray());
    return value;
}

// Keys print in insertion order: "0", "k", then "in".
const std::string kNestedText = "a:array(\"0\"=1,\"k\"=\"v\",\"in\"=" + kSampleText + ")";

// Copying an array costs no copy of it; changing either side, at any
// depth, leaves the other as it was.
TEST(TValueCopyTest, CopiesShareAnArrayUntilEitherSideChangesIt)
{
    // throughCopy picks which side is written, and nested picks whether the top array or the inner
    // one changes.
    const struct {
        bool throughCopy;
        bool nested;
        const char* changed;
    } cases[] = {
        {true, false, "a:array(\"0\"=1,\"k\"=\"w\",\"in\"=" "array(\"0\"=1,\"k\"=\"v\"))"},
        {false, false, "a:array(\"0\"=1,\"k\"=\"w\",\"in\"=" "array(\"0\"=1,\"k\"=\"v\"))"},
        {true, true, "a:array(\"0\"=1,\"k\"=\"v\",\"in\"=" "array(\"0\"=1,\"k\"=\"w\"))"},
        {false, true, "a:array(\"0\"=1,\"k\"=\"v\",\"in\"=" "array(\"0\"=1,\"k\"=\"w\"))"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "through copy " << c.throughCopy << " nested " << c.nested);
        TValue original = nestedSample();
        TValue copy(original);
        // Before either side is written, both read the same array.
        EXPECT_EQ(copy.readArray(), original.readArray());
        TValue& written = c.throughCopy ? copy : original;
        // Writing goes through getArray, and for the nested case through the inner value's
        // getArray too. The expectations then show that only the written side changed.
        StringHash* array = written.getArray();
        if (c.nested)
            array = array->getHashedValue(u"in")->getArray();
        *array->getHashedValue(u"k") = u"w";
        EXPECT_EQ(describe(written), c.changed);
        EXPECT_EQ(describe(c.throughCopy ? original : copy), kNestedText);
    }
}

// Whoever holds a pointer into an array pins it; a copy taken meanwhile is
// an array of its own, so what is written through the pointer stays in
// the original. The same holds for an array pinned inside another.
TEST(TValueCopyTest, APinnedArrayIsNotShared)
{
    // The pins are set before the slot pointer is taken and released in reverse order. A copy made
    // while pinned must get its own array, so the write through slot lands in the original only.
    for (const bool nested : {false, true}) {
        SCOPED_TRACE(nested ? "nested" : "top");
        TValue original = nestedSample();
        StringHash& outer = *original.getArray();
        StringHash& held = nested ? *outer.getHashedValue(u"in")->getArray() : outer;
        outer.pin();
        if (nested)
            held.pin();
        TValue* slot = held.getHashedValue(u"k");
        TValue copy(original);
        *slot = u"w";
        if (nested)
            held.unpin();
        outer.unpin();
        EXPECT_EQ(describe(copy), kNestedText);
        EXPECT_NE(describe(original), kNestedText);
        // Unpinned again, copies share once more.
        TValue later(original);
        // Once unpinned, a new copy reads the same array again.
        EXPECT_EQ(later.readArray(), original.readArray());
    }
}

// A value made independent shares no array, at any depth, with the value
// it was copied from; both keep their contents.
TEST(TValueCopyTest, AnIndependentValueSharesNothing)
{
    TValue original = nestedSample();
    TValue copy(original);
    copy.makeIndependent();
    EXPECT_EQ(describe(copy), kNestedText);
    EXPECT_EQ(describe(original), kNestedText);
    // Slot 2 is the "in" entry, the third key after "0" and "k". Comparing it checks the nested
    // level as well as the top one.
    const TValue* const inCopy = copy.readArray()->valueAt(2);
    const TValue* const inOriginal = original.readArray()->valueAt(2);
    ASSERT_TRUE(inCopy && inOriginal);
    EXPECT_NE(copy.readArray(), original.readArray());
    EXPECT_NE(inCopy->readArray(), inOriginal->readArray());
}

// Only a plug-in source with flag 2 passes its flag on. Every other case gives 0, including the
// target's own flag 1, which the assignment clears.
TEST(TValueCopyTest, OnlyAPluginsHostFlagTwoSurvivesCopying)
{
    const struct {
        bool plugin;
        uint8_t sourceFlag;
        uint8_t copiedFlag;
    } cases[] = {
        {true, 0, 0}, {true, 1, 0}, {true, 2, 2}, {false, 2, 0}, {false, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "plugin " << c.plugin << " flag " << int{c.sourceFlag});
        TValue source;
        if (c.plugin)
            source.setPlugin(77);
        else
            source = int32_t{77};
        source.setFlag(c.sourceFlag);
        TValue target;
        target.setPlugin(1);
        target.setFlag(1); // cleared by the assignment
        target = source;
        EXPECT_EQ(target.flag(), c.copiedFlag);
        EXPECT_EQ(TValue(source).flag(), c.copiedFlag);
        // The handle reads 77 in both cases: the plug-in number, or the int payload.
        EXPECT_EQ(target.getHandle(), 77u);
    }
}

TEST(TValueCopyTest, HashArrayCopyKeepsSlotsOrderAutoIndexAndCapacity)
{
    auto array = std::make_unique<StringHash>();
    ASSERT_TRUE(array->SetRang(100));
    *array->getHashedValue(u"b") = int32_t{1};
    *array->getHashedValue(u"a") = int32_t{2};
    // An index-mode array of two slots; its text is array[2]("x",null).
    auto inner = std::make_unique<StringHash>(T_ARRAY_INDEX, 2);
    *inner->IndexArrayGetAt(0) = u"x";
    array->hashedAndSetValue(10)->setArray(std::move(inner));
    *array->getHashedValue(u"c") = u"text";
    TValue gone;
    gone = u"a";
    ASSERT_TRUE(array->DeleteByKey(&gone)); // leaves a deleted slot behind
    TValue source;
    source.setArray(std::move(array));

    TValue copy;
    copy = source;
    StringHash& original = *source.getArray();
    StringHash& copied = *copy.getArray();
    EXPECT_EQ(copied.capacity(), 100);
    EXPECT_EQ(copied.nextAutoIndex(), 11);
    EXPECT_EQ(copied.GetCurrentLength(), 3);
    EXPECT_EQ(copied.toText(), u"array(\"b\"=1,\"10\"=array[2](\"x\",null),\"c\"=\"text\")");
    for (const char16_t* key : {u"b", u"10", u"c", u"a"})
        EXPECT_EQ(copied.Hashed(key), original.Hashed(key));

    // The nested array is a copy too.
    *copied.getHashedValue(u"10")->getArray()->IndexArrayGetAt(1) = true;
    EXPECT_EQ(original.toText(), u"array(\"b\"=1,\"10\"=array[2](\"x\",null),\"c\"=\"text\")");
    // Both go on from the same next auto index.
    *copied.AndIndexValue() = int32_t{0};
    EXPECT_NE(copied.Hashed(u"11"), StringHash::kNotFound);
}

TEST(TValueCopyTest, IndexArrayCopyIsDeep)
{
    TValue source;
    source.setArray(std::make_unique<StringHash>(T_ARRAY_INDEX, 3));
    *source.getArray()->IndexArrayGetAt(1) = u"one";
    TValue copy(source);
    // The copy keeps index mode.
    ASSERT_EQ(copy.getArray()->mode(), T_ARRAY_INDEX);
    *copy.getArray()->IndexArrayGetAt(1) = int32_t{1};
    EXPECT_EQ(source.getArray()->toText(), u"array[3](null,\"one\",null)");
    EXPECT_EQ(copy.getArray()->toText(), u"array[3](null,1,null)");
}

// Assigning a value to itself, or from a value inside its own array, used
// to clear the source before reading it.
TEST(TValueCopyTest, AssigningFromItselfOrFromInsideItsOwnArrayKeepsTheSource)
{
    TValue text;
    text = u"keep me";
    TValue& sameText = text;
    // Assigning through a reference to the value itself.
    text = sameText;
    EXPECT_EQ(describe(text), "s:keep me");

    TValue array;
    array.setArray(sampleArray());
    TValue& sameArray = array;
    array = sameArray;
    EXPECT_EQ(describe(array), "a:" + kSampleText);

    // The source lives inside the target's own array, so it must be read before the array is
    // released.
    array = *array.getArray()->getHashedValue(u"k");
    EXPECT_EQ(describe(array), "s:v");

    TValue outer;
    outer.setArray(std::make_unique<StringHash>());
    outer.getArray()->getHashedValue(u"inner")->setArray(sampleArray());
    outer = *outer.getArray()->getHashedValue(u"inner");
    EXPECT_EQ(describe(outer), "a:" + kSampleText);

    // The same holds for a move out of the target's own array.
    outer = std::move(*outer.getArray()->getHashedValue(u"k"));
    EXPECT_EQ(describe(outer), "s:v");
}

// ---------------------------------------------------------------------------
// Conversions

struct ConversionCase {
    const char* source;
    TVARTYPE target;
    const char* inPlace;  // the value after ChangeType; kFails when it fails
    const char* intoOut;  // out after CopyChangeType; kFails, or kAsInPlace
};

// Each row gives a source, a target type, the result of ChangeType, and the result of
// CopyChangeType. Strings round half away from zero: 2.5 gives 3 and -2.5 gives -3. Out-of-range
// values give the minimum: 3e9 to int is -2147483648. Int64 to int keeps the low 32 bits:
// 4294967301 (2^32+5) gives 5. 2^53+1 becomes 2^53 as a double. A trailing space fails while a
// leading one is accepted.
const ConversionCase kConversions[] = {
    // strings: read as a whole number, rounded half away from zero
    {"s:2.5", TVAR_STRING, "s:2.5", kAsInPlace},
    {"s:2.5", TVAR_BOOL, "b:1", kAsInPlace},
    {"s:0", TVAR_BOOL, "b:0", kAsInPlace},
    {"s:0.4", TVAR_BOOL, "b:1", kAsInPlace},
    {"s:nan", TVAR_BOOL, "b:1", kAsInPlace},
    {"s:2.5", TVAR_INT, "i:3", kAsInPlace},
    {"s:-2.5", TVAR_INT, "i:-3", kAsInPlace},
    {"s:0.4", TVAR_INT, "i:0", kAsInPlace},
    {"s:-0.4", TVAR_INT, "i:0", kAsInPlace},
    {"s: 7", TVAR_INT, "i:7", kAsInPlace},
    {"s:3e9", TVAR_INT, "i:-2147483648", kAsInPlace},
    {"s:2.5", TVAR_INT64, "l:3", kAsInPlace},
    {"s:-2.5", TVAR_INT64, "l:-3", kAsInPlace},
    {"s:3e9", TVAR_INT64, "l:3000000000", kAsInPlace},
    {"s:1e19", TVAR_INT64, "l:-9223372036854775808", kAsInPlace},
    {"s:2.5", TVAR_DOUBLE, "d:2.5", kAsInPlace},
    {"s:1e3", TVAR_DOUBLE, "d:1000", kAsInPlace},
    {"s:", TVAR_BOOL, "b:0", kAsInPlace},
    {"s:", TVAR_INT, "i:0", kAsInPlace},
    {"s:", TVAR_INT64, "l:0", kAsInPlace},
    {"s:", TVAR_DOUBLE, "d:0", kAsInPlace},
    {"s:12abc", TVAR_STRING, "s:12abc", kAsInPlace},
    {"s:12abc", TVAR_BOOL, kFails, kFails},
    {"s:12abc", TVAR_INT, kFails, kFails},
    {"s:12abc", TVAR_INT64, kFails, kFails},
    {"s:12abc", TVAR_DOUBLE, kFails, kFails},
    {"s:7 ", TVAR_INT, kFails, kFails},
    {"s:七", TVAR_INT, kFails, kFails},
    // bool
    {"b:1", TVAR_STRING, "s:1", kAsInPlace},
    {"b:0", TVAR_STRING, "s:0", kAsInPlace},
    {"b:1", TVAR_BOOL, "b:1", kAsInPlace},
    {"b:1", TVAR_INT, "i:1", kAsInPlace},
    {"b:0", TVAR_INT, "i:0", kAsInPlace},
    {"b:1", TVAR_INT64, "l:1", kAsInPlace},
    {"b:1", TVAR_DOUBLE, "d:1", kAsInPlace},
    {"b:0", TVAR_DOUBLE, "d:0", kAsInPlace},
    // int
    {"i:-7", TVAR_STRING, "s:-7", kAsInPlace},
    {"i:-2147483648", TVAR_STRING, "s:-2147483648", kAsInPlace},
    {"i:-7", TVAR_BOOL, "b:1", kAsInPlace},
    {"i:0", TVAR_BOOL, "b:0", kAsInPlace},
    {"i:-7", TVAR_INT, "i:-7", kAsInPlace},
    {"i:-7", TVAR_INT64, "l:-7", kAsInPlace},
    {"i:2147483647", TVAR_DOUBLE, "d:2147483647", kAsInPlace},
    // int64
    {"l:-9223372036854775808", TVAR_STRING, "s:-9223372036854775808", kAsInPlace},
    {"l:4294967301", TVAR_STRING, "s:4294967301", kAsInPlace},
    {"l:4294967296", TVAR_BOOL, "b:1", kAsInPlace}, // low word 0, still true
    {"l:0", TVAR_BOOL, "b:0", kAsInPlace},
    {"l:4294967301", TVAR_INT, "i:5", kAsInPlace}, // the low 32 bits
    {"l:2147483648", TVAR_INT, "i:-2147483648", kAsInPlace},
    {"l:4294967301", TVAR_INT64, "l:4294967301", kAsInPlace},
    {"l:9007199254740993", TVAR_DOUBLE, "d:9007199254740992", kAsInPlace},
    // float, widened to double
    {"f:2.5", TVAR_STRING, "s:2.500000", kAsInPlace},
    {"f:0.1", TVAR_STRING, "s:0.100000", kAsInPlace},
    {"f:2.5", TVAR_BOOL, "b:1", kAsInPlace},
    {"f:0", TVAR_BOOL, "b:0", kAsInPlace},
    {"f:nan", TVAR_BOOL, "b:1", kAsInPlace},
    {"f:2.5", TVAR_INT, "i:3", kAsInPlace},
    {"f:-2.5", TVAR_INT, "i:-3", kAsInPlace},
    {"f:3e9", TVAR_INT, "i:-2147483648", kAsInPlace},
    {"f:-2.5", TVAR_INT64, "l:-3", kAsInPlace},
    {"f:0.1", TVAR_DOUBLE, "d:0.10000000149011612", kAsInPlace},
    // double
    {"d:1.5", TVAR_STRING, "s:1.500000", kAsInPlace},
    {"d:-0.25", TVAR_STRING, "s:-0.250000", kAsInPlace},
    {"d:1.5", TVAR_BOOL, "b:1", kAsInPlace},
    {"d:0", TVAR_BOOL, "b:0", kAsInPlace},
    {"d:nan", TVAR_BOOL, "b:1", kAsInPlace},
    {"d:2.5", TVAR_INT, "i:3", kAsInPlace},
    {"d:-2.5", TVAR_INT, "i:-3", kAsInPlace},
    {"d:0.4", TVAR_INT, "i:0", kAsInPlace},
    {"d:3e9", TVAR_INT, "i:-2147483648", kAsInPlace},
    {"d:-3e9", TVAR_INT, "i:-2147483648", kAsInPlace},
    {"d:3e9", TVAR_INT64, "l:3000000000", kAsInPlace},
    {"d:-2.5", TVAR_INT64, "l:-3", kAsInPlace},
    {"d:1e19", TVAR_INT64, "l:-9223372036854775808", kAsInPlace},
    {"d:1.5", TVAR_DOUBLE, "d:1.5", kAsInPlace},
    // null
    {"null", TVAR_STRING, "s:", kAsInPlace},
    {"null", TVAR_BOOL, "b:0", kAsInPlace},
    {"null", TVAR_INT, "i:0", kAsInPlace},
    {"null", TVAR_INT64, "l:0", kAsInPlace},
    {"null", TVAR_DOUBLE, "d:0", kAsInPlace},
    // array: its text, or true; CopyChangeType refuses bool
    {"a", TVAR_STRING, "s:array(\"0\"=1,\"k\"=\"v\")", kAsInPlace},
    {"a", TVAR_BOOL, "b:1", kFails},
    {"a", TVAR_INT, kFails, kFails},
    {"a", TVAR_INT64, kFails, kFails},
    {"a", TVAR_DOUBLE, kFails, kFails},
    // plug-in: only true
    {"p:5", TVAR_STRING, kFails, kFails},
    {"p:5", TVAR_BOOL, "b:1", kFails},
    {"p:5", TVAR_INT, kFails, kFails},
    {"p:5", TVAR_INT64, kFails, kFails},
    {"p:5", TVAR_DOUBLE, kFails, kFails},
    // the reserved types: nothing
    {"r7:9", TVAR_STRING, kFails, kFails},
    {"r7:9", TVAR_BOOL, kFails, kFails},
    {"r7:9", TVAR_INT, kFails, kFails},
    {"r7:9", TVAR_INT64, kFails, kFails},
    {"r7:9", TVAR_DOUBLE, kFails, kFails},
    {"r9", TVAR_STRING, kFails, kFails},
    {"r9", TVAR_BOOL, kFails, kFails},
    {"r9", TVAR_INT, kFails, kFails},
    {"r9", TVAR_INT64, kFails, kFails},
    {"r9", TVAR_DOUBLE, kFails, kFails},
    // a reference converts what it refers to; a reference to a reference
    // is only true
    {"ref->i:4", TVAR_STRING, "s:4", kAsInPlace},
    {"ref->i:4", TVAR_BOOL, "b:1", kAsInPlace},
    {"ref->s:2.5", TVAR_INT, "i:3", kAsInPlace},
    {"ref->s:x", TVAR_INT, kFails, kFails},
    {"ref->a", TVAR_STRING, "s:array(\"0\"=1,\"k\"=\"v\")", kAsInPlace},
    {"ref->a", TVAR_BOOL, "b:1", kFails},
    {"ref->p:5", TVAR_BOOL, "b:1", kFails},
    {"ref->ref->i:4", TVAR_STRING, kFails, kFails},
    {"ref->ref->i:4", TVAR_BOOL, "b:1", kFails},
    {"ref->ref->i:4", TVAR_INT, kFails, kFails},
    {"ref->ref->i:4", TVAR_INT64, kFails, kFails},
    {"ref->ref->i:4", TVAR_DOUBLE, kFails, kFails},
};

TEST(TValueConversionTest, ChangeTypeFollowsTheConversionTable)
{
    for (const ConversionCase& c : kConversions) {
        SCOPED_TRACE(std::string(c.source) + " to " + typeName(c.target));
        ValueMaker maker;
        TValue value;
        maker.make(c.source, value);
        const auto referentsBefore = describeAll(maker.referents());

        // The return value must match whether the row expects success.
        EXPECT_EQ(value.ChangeType(c.target), c.inPlace != kFails);
        // A failure leaves the value as it was once a reference has been
        // replaced by what it refers to.
        EXPECT_EQ(describe(value), c.inPlace != kFails ? c.inPlace : dereferenced(c.source));
        // Converting a reference must never change the value it points at.
        EXPECT_EQ(describeAll(maker.referents()), referentsBefore);
    }
}

TEST(TValueConversionTest, CopyChangeTypeWritesIntoOutAndKeepsTheSource)
{
    for (const ConversionCase& c : kConversions) {
        SCOPED_TRACE(std::string(c.source) + " to " + typeName(c.target));
        ValueMaker maker;
        TValue value;
        maker.make(c.source, value);
        const std::string before = describe(value);
        TValue out;
        out = u"untouched";

        // Pointer comparison: kAsInPlace rows reuse the ChangeType expectation.
        const char* expected = c.intoOut == kAsInPlace ? c.inPlace : c.intoOut;
        EXPECT_EQ(value.CopyChangeType(c.target, out), expected != kFails);
        // On failure, out must still hold its earlier text.
        EXPECT_EQ(describe(out), expected != kFails ? expected : "s:untouched");
        EXPECT_EQ(describe(value), before);
    }
}

TEST(TValueConversionTest, OtherTargetsFailForEverySource)
{
    const char* const sources[] = {"s:1", "b:1", "i:1", "l:1",  "f:1",      "d:1",          "null",
                                   "a",   "p:5", "r7:9", "r9",  "ref->i:1", "ref->ref->i:1"};
    // None of these targets is accepted by either conversion, for any source.
    const TVARTYPE targets[] = {TVAR_FLOAT,    TVAR_NULL,  TVAR_RESERVED7, TVAR_REFERENCE,
                                TVAR_RESERVED9, TVAR_ARRAY, TVAR_PLUGIN,    TVAR_NOT_CONSTANT};
    for (const char* source : sources) {
        for (TVARTYPE target : targets) {
            SCOPED_TRACE(std::string(source) + " to " + typeName(target));
            ValueMaker maker;
            TValue value;
            maker.make(source, value);
            const std::string before = describe(value);
            TValue out;
            out = u"untouched";
            EXPECT_FALSE(value.CopyChangeType(target, out));
            EXPECT_EQ(describe(out), "s:untouched");
            EXPECT_EQ(describe(value), before);
            EXPECT_FALSE(value.ChangeType(target));
            // Even a failed ChangeType leaves one level of reference replaced by its target.
            EXPECT_EQ(describe(value), dereferenced(source));
        }
    }
}

TEST(TValueConversionTest, CopyChangeTypeOfAnArrayToTextKeepsTheArray)
{
    TValue array;
    array.setArray(sampleArray());
    StringHash* const owned = array.getArray();
    TValue out;
    // Converting into a separate value leaves the source's array object in place.
    ASSERT_TRUE(array.CopyChangeType(TVAR_STRING, out));
    EXPECT_EQ(describe(out), "s:" + kSampleText);
    EXPECT_EQ(array.getArray(), owned);

    // Writing into the value itself is allowed too.
    ASSERT_TRUE(array.CopyChangeType(TVAR_STRING, array));
    EXPECT_EQ(describe(array), "s:" + kSampleText);
}

// The text forms used to go through fixed 32- and 64-unit buffers.
TEST(TValueConversionTest, NumbersPrintInFull)
{
    const double doubles[] = {1e300, -1e56, DBL_MAX, 123456789.125, 5e-7, -0.0};
    for (double number : doubles) {
        char expected[400];
        // The expectation is printf's %f form of the same number, so long integral parts must
        // print in full.
        std::snprintf(expected, sizeof expected, "%f", number);
        SCOPED_TRACE(expected);
        TValue value;
        value = number;
        ASSERT_TRUE(value.ChangeType(TVAR_STRING));
        EXPECT_EQ(describe(value), std::string("s:") + expected);
    }
    const float floats[] = {FLT_MAX, 1e20f, -3.25f};
    for (float number : floats) {
        char expected[400];
        std::snprintf(expected, sizeof expected, "%f", static_cast<double>(number));
        SCOPED_TRACE(expected);
        TValue value;
        value.setFloat(number);
        TValue out;
        ASSERT_TRUE(value.CopyChangeType(TVAR_STRING, out));
        EXPECT_EQ(describe(out), std::string("s:") + expected);
    }
    TValue huge;
    huge = 1e300;
    ASSERT_TRUE(huge.ChangeType(TVAR_STRING));
    // %f of 1e300 prints 301 digits before the point, plus the point and six decimals: 308 units.
    EXPECT_EQ(huge.stringStorage().size(), 301u + 7u);
}

TEST(TValueTruthTest, GetBoolValueFollowsTheLogicalOperatorsRule)
{
    const struct {
        const char* value;
        bool truth;
        // The expected description after the call; nullptr means the value is unchanged.
        const char* after; // nullptr: unchanged
    } cases[] = {
        {"d:0", false, nullptr},    {"d:0.5", true, nullptr},     {"d:nan", true, nullptr},
        {"f:0", false, nullptr},    {"f:0.5", true, nullptr},     {"b:1", true, nullptr},
        {"b:0", false, nullptr},    {"i:0", false, nullptr},      {"i:-3", true, nullptr},
        {"l:0", false, nullptr},    {"l:4294967296", true, nullptr},
        // a string becomes an int in place; 0.4 rounds to 0 and is false
        {"s:0.4", false, "i:0"},    {"s:2", true, "i:2"},         {"s:-0.6", true, "i:-1"},
        {"s:", false, "i:0"},       {"s:abc", false, nullptr},
        {"a", true, nullptr},       {"p:5", true, nullptr},       {"null", false, nullptr},
        {"ref->i:1", false, nullptr}, {"r7:9", false, nullptr},   {"r9", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ValueMaker maker;
        TValue value;
        maker.make(c.value, value);
        const std::string before = describe(value);
        // A string is converted to an int in place, with rounding: 0.4 gives 0 (false) and -0.6
        // gives -1 (true). Text that does not parse stays as it was and counts false. A reference
        // and the reserved types count false, while an array or a plug-in counts true.
        EXPECT_EQ(value.getBoolValue(), c.truth);
        EXPECT_EQ(describe(value), c.after ? c.after : before);
    }

    // The conditions of if and the loops convert instead: 0.4 is true there.
    TValue condition;
    condition = u"0.4";
    // ChangeType to bool gives true for "0.4", unlike getBoolValue above.
    ASSERT_TRUE(condition.ChangeType(TVAR_BOOL));
    EXPECT_TRUE(condition.getBool());
}

TEST(TValueTest, SourceFormEscapesBackslashAndQuotesOnly)
{
    const struct {
        const char16_t* text;
        std::u16string source;
    } cases[] = {
        {nullptr, u""},
        {u"", u""},
        {u"plain 文本", u"plain 文本"},
        {u"a\\b", u"a\\\\b"},
        {u"say \"hi\"", u"say \\\"hi\\\""},
        {u"it's", u"it\\'s"},
        {u"line\nnext\ttab\r", u"line\nnext\ttab\r"},
    };
    for (const auto& c : cases) {
        // out starts with stale text to show that the call replaces it rather than appending.
        std::u16string out = u"stale";
        // Backslash, double quote and single quote are escaped. Newline, tab and carriage return
        // pass through unchanged, and null gives empty text.
        TValue::TCharToSourceTChar(c.text, out);
        EXPECT_EQ(out, c.source);
    }
}

} // namespace
