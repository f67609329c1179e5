// The picked forms of expressions (element updates and text joins): which
// expressions take them, and that their short way agrees with the general
// way on results, errors, variables and arrays -- keys, their order, the
// values' types, copies that share an array, references into arrays.

#include "program/CompiledExpression.h"
#include "program/ExpressionContext.h"
#include "runtime/PickedForms.h"

#include "ProgramFixture.h"

#include <scrivcore/MyDataList.h>
#include <scrivcore/MyException.h>
#include <scrivcore/StringHash.h>
#include <scrivcore/TString.h>
#include <scrivcore/TValue.h>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string utf8(std::u16string_view text)
{
    return TString::toUtf8(text);
}

std::string describe(const TValue& value);

// An array with everything a program can see of it: its mode, size,
// capacity, next automatic index, and each entry's key and value in order.
std::string describeArray(const StringHash& array)
{
    std::string text = (array.mode() == T_ARRAY_HASH ? "hash" : "index") + std::string("#") +
                       std::to_string(array.GetCurrentLength()) + "/" + std::to_string(array.capacity()) + "/" +
                       std::to_string(array.nextAutoIndex()) + "(";
    for (int32_t i = 0; i < array.GetCurrentLength(); ++i) {
        std::u16string key;
        const TValue* value = array.valueAt(i, &key);
        text += (i ? ", " : "") + utf8(key) + "=" + describe(*value);
    }
    return text + ")";
}

// The value's type and text; a reference by what it leads to.
std::string describe(const TValue& value)
{
    switch (value.type()) {
    case TVAR_NULL:
        return "null";
    case TVAR_REFERENCE:
        return value.getReference() ? "ref->" + describe(*value.getReference()) : "ref->nothing";
    case TVAR_ARRAY:
        return describeArray(*value.readArray());
    default: {
        static const char* const names[] = {"string", "bool", "int", "int64", "float", "double"};
        TValue text(value);
        text.ChangeType(TVAR_STRING);
        const int type = value.type();
        return std::string(type <= 5 ? names[type] : "other") + ":" + utf8(text.stringStorage());
    }
    }
}

// The variables an expression may name, each in its slot.
constexpr std::array<std::u16string_view, 9> kNames = {u"a", u"k", u"n", u"x", u"s", u"m", u"c", u"p", u"b"};
constexpr std::size_t kSlots = kNames.size();

int32_t slotOf(std::u16string_view name)
{
    for (std::size_t i = 0; i < kSlots; ++i) {
        if (kNames[i] == name)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// Local variables in slots, as the interpreter keeps them. The general
// runtime offers no slots, which turns every short way off.
class Locals : public ExpressionRuntime {
public:
    explicit Locals(bool general) : ExpressionRuntime(general ? LocalSlots{} : LocalSlots{values, defined}) {}

    TValue& operator[](std::u16string_view name) { return values[slotOf(name)]; }
    void undefine(std::u16string_view name) { defined[slotOf(name)] = false; }

    TValue* findVariable(std::u16string_view name) override
    {
        const int32_t slot = slotOf(name);
        return slot < 0 || !defined[slot] ? nullptr : &values[slot];
    }
    TValue* variable(const scriv::Operand& operand) override
    {
        return operand.localSlot >= 0 && defined[operand.localSlot] ? &values[operand.localSlot] : nullptr;
    }
    const char16_t* statementFile() const override { return u"/f.t"; }
    int32_t statementLine() const override { return 4; }
    bool isNativeFunction(std::u16string_view) override { return false; }
    BaseBlock* findFunction(std::u16string_view) override { return nullptr; }
    void callFunction(BaseBlock*, TValue*, std::size_t, TValue&) override {}

    // Every variable, by name.
    std::string state() const
    {
        std::string text;
        for (std::size_t i = 0; i < kSlots; ++i)
            text += " | " + utf8(kNames[i]) + (defined[i] ? "=" + describe(values[i]) : " missing");
        return text;
    }

    TValue values[kSlots];
    bool defined[kSlots] = {true, true, true, true, true, true, true, true, true};
};

scriv::CompiledExpressionPtr read(std::u16string_view text)
{
    static const scriv::NameResolver resolver = [](std::u16string_view name) { return slotOf(name); };
    return scriv::CompiledExpression::compile(text, true, &resolver);
}

std::unique_ptr<StringHash> keyedArray()
{
    return std::make_unique<StringHash>(StringHash::kDefaultCapacity);
}

TValue arrayValue(std::unique_ptr<StringHash> array)
{
    TValue value;
    value.setArray(std::move(array));
    return value;
}

TEST(PickedFormsTest, ExpressionsOfTheFormsArePicked)
{
    using scriv::PickedForm;
    const struct {
        const char16_t* text;
        PickedForm form;
    } cases[] = {
        {u"a[k] = a[k] + 1", PickedForm::ElementUpdate},
        {u"a[k] = n", PickedForm::ElementUpdate},
        {u"a[ k ] = -a[k] * (a[k] - n) % 7 / 2.5", PickedForm::ElementUpdate},
        {u"m[n][\"w\"] = m[n][\"w\"] + 1", PickedForm::ElementUpdate},
        {u"a[3] = a[3] + 1", PickedForm::ElementUpdate},
        {u"a[#10] = a[16] + 1", PickedForm::ElementUpdate},
        {u"a[\"w\" & n] = a[\"w\" & n] + 1", PickedForm::ElementUpdate},
        {u"a[\"w\" & n] = a[\"w\" &n] + 1", PickedForm::None}, // not written alike
        {u"a[\"w\" & f()] = 1", PickedForm::None},
        {u"a[\"w\" & n][k & 1] = 1", PickedForm::ElementUpdate},
        {u"a[k] = b[k] + 1", PickedForm::None},       // another array
        {u"a[k] = a[n] + 1", PickedForm::None},       // another element
        {u"a[k] = a[k] + a[k][0]", PickedForm::None}, // another element
        {u"a[k] = a[1.5] + 1", PickedForm::None},     // an index of another kind
        {u"a[k] = a[k] & \"x\"", PickedForm::None},
        {u"a[k] = a[k] > 1", PickedForm::None},
        {u"a[k] = s", PickedForm::ElementUpdate},     // a number when s holds one
        {u"a[k] = \"x\"", PickedForm::None},
        {u"a[k++] = 1", PickedForm::None},
        {u"a[k] = n++", PickedForm::None},
        {u"a[k] = (n = 2) + 1", PickedForm::None},
        {u"a[k] = f() + 1", PickedForm::None},
        {u"a[f()] = 1", PickedForm::None},
        {u"a[k + 1] = 1", PickedForm::None},
        {u"g[k] = g[k] + 1", PickedForm::None}, // not a local
        {u"a[k] = g + 1", PickedForm::None},
        {u"a[k]++", PickedForm::None},
        {u"a[k] = a[k] + 1)", PickedForm::None}, // a failed reading
        {u"\"w\" & (n % 20000)", PickedForm::TextJoin},
        {u"s & n & \"x\" & -n & 1.5 & true", PickedForm::TextJoin},
        {u"\"a\" & (\"b\" & n)", PickedForm::TextJoin},
        {u"\"w\" & a[k]", PickedForm::None},
        {u"\"w\" & f()", PickedForm::None},
        {u"\"w\" & g", PickedForm::None},
        {u"\"w\" & n++", PickedForm::None},
        {u"\"w\" & (n > 1)", PickedForm::None},
        {u"\"w\" & (s = \"x\")", PickedForm::None},
        {u"s = s & \"x\"", PickedForm::None},
        {u"n % 7 + 1", PickedForm::None}, // the numeric way's
        {u"\"w\" + n", PickedForm::None},
    };
    for (const auto& item : cases)
        EXPECT_EQ(read(item.text)->pickedForm(), item.form) << utf8(item.text);
    // The compile-time check reads no nested texts, and picks nothing.
    EXPECT_EQ(scriv::CompiledExpression::compile(u"a[k] = a[k] + 1", false)->pickedForm(), PickedForm::None);
}

// The variables before an evaluation, each case set up on its own.
using SetUp = std::function<void(Locals&)>;

// a: w1=5, w2=2.5, 2=7, t="12", arr=array(1); k="w1"; n=3; x=4; s="ab";
// m: 3 -> (w1=1), 1 -> array[3](10,20,30); c: a copy of a, sharing its
// array; p: a reference to a; b: true.
void usualValues(Locals& locals)
{
    auto a = keyedArray();
    *a->getHashedValue(u"w1") = int32_t(5);
    *a->getHashedValue(u"w2") = 2.5;
    *a->hashedAndSetValue(2) = int32_t(7);
    *a->getHashedValue(u"t") = u"12";
    auto inner = keyedArray();
    *inner->AndIndexValue() = int32_t(1);
    a->getHashedValue(u"arr")->setArray(std::move(inner));
    locals[u"a"] = arrayValue(std::move(a));
    locals[u"k"] = u"w1";
    locals[u"n"] = int32_t(3);
    locals[u"x"] = int32_t(4);
    locals[u"s"] = u"ab";
    auto m = keyedArray();
    auto three = keyedArray();
    *three->getHashedValue(u"w1") = int32_t(1);
    m->hashedAndSetValue(3)->setArray(std::move(three));
    auto sequence = std::make_unique<StringHash>(T_ARRAY_INDEX, 3);
    for (uint32_t i = 0; i < 3; ++i)
        *sequence->IndexArrayGetAt(i) = static_cast<int32_t>(10 * (i + 1));
    m->hashedAndSetValue(1)->setArray(std::move(sequence));
    locals[u"m"] = arrayValue(std::move(m));
    locals[u"c"] = locals[u"a"];
    locals[u"p"].setReference(&locals[u"a"]);
    locals[u"b"] = true;
}

std::vector<std::pair<const char*, SetUp>> setUps()
{
    std::vector<std::pair<const char*, SetUp>> cases;
    cases.emplace_back("usual", usualValues);
    cases.emplace_back("missing key, zero, x missing", [](Locals& l) {
        usualValues(l);
        l[u"k"] = u"new";
        l[u"n"] = int32_t(0);
        l.undefine(u"x");
    });
    cases.emplace_back("int key, double n, text x", [](Locals& l) {
        usualValues(l);
        l[u"k"] = int32_t(2);
        l[u"n"] = -2.5;
        l[u"x"] = u"12";
        l[u"s"] = u"";
    });
    cases.emplace_back("double key, largest int", [](Locals& l) {
        usualValues(l);
        l[u"k"] = 2.0;
        l[u"n"] = int32_t(2147483647);
        l[u"x"].Clear();
    });
    cases.emplace_back("sequence array, key in range", [](Locals& l) {
        usualValues(l);
        auto sequence = std::make_unique<StringHash>(T_ARRAY_INDEX, 3);
        for (uint32_t i = 0; i < 3; ++i)
            *sequence->IndexArrayGetAt(i) = static_cast<int32_t>(i + 1);
        l[u"a"] = arrayValue(std::move(sequence));
        l[u"k"] = int32_t(1);
        l[u"n"] = int32_t(1);
    });
    cases.emplace_back("sequence array, key past the end", [](Locals& l) {
        usualValues(l);
        l[u"a"] = arrayValue(std::make_unique<StringHash>(T_ARRAY_INDEX, 3));
        l[u"k"] = int32_t(5);
    });
    cases.emplace_back("sequence array, text key", [](Locals& l) {
        usualValues(l);
        l[u"a"] = arrayValue(std::make_unique<StringHash>(T_ARRAY_INDEX, 3));
        l[u"k"] = u"1";
    });
    cases.emplace_back("appended-only array, next index", [](Locals& l) {
        usualValues(l);
        auto appended = keyedArray();
        *appended->AndIndexValue() = int32_t(9);
        *appended->AndIndexValue() = int32_t(8);
        l[u"a"] = arrayValue(std::move(appended));
        l[u"k"] = int32_t(2);
    });
    cases.emplace_back("no array", [](Locals& l) {
        usualValues(l);
        l[u"a"] = u"notarray";
        l[u"m"] = int32_t(1);
    });
    cases.emplace_back("element refers to n", [](Locals& l) {
        usualValues(l);
        l[u"a"].getArray()->getHashedValue(u"w1")->setReference(&l[u"n"]);
    });
    cases.emplace_back("element refers nowhere", [](Locals& l) {
        usualValues(l);
        l[u"a"].getArray()->getHashedValue(u"w1")->setReference(nullptr);
    });
    cases.emplace_back("key missing, text element", [](Locals& l) {
        usualValues(l);
        *l[u"a"].getArray()->getHashedValue(u"w1") = u"12";
        l.undefine(u"k");
    });
    cases.emplace_back("array element, array missing", [](Locals& l) {
        usualValues(l);
        l[u"k"] = u"arr";
        l[u"s"] = l[u"a"];
        l.undefine(u"m");
    });
    cases.emplace_back("null key, bool n", [](Locals& l) {
        usualValues(l);
        l[u"k"].Clear();
        l[u"n"] = false;
    });
    cases.emplace_back("n not in m, k missing", [](Locals& l) {
        usualValues(l);
        l[u"n"] = int32_t(7);
        l.undefine(u"k");
    });
    cases.emplace_back("a missing", [](Locals& l) {
        usualValues(l);
        l.undefine(u"a");
        l.undefine(u"p");
    });
    return cases;
}

// Result (or error) and every variable after one evaluation.
std::string outcome(Locals& locals, const scriv::CompiledExpression& expression, bool resultNeeded)
{
    std::string text;
    try {
        TValue result;
        expression.evaluate(locals, result, resultNeeded);
        text = describe(result);
    } catch (const MyException& error) {
        text = "error " + utf8(error.getMessage());
    }
    return text + locals.state();
}

const char16_t* const kElementUpdates[] = {
    u"a[k] = a[k] + 1",
    u"a[k] = a[k] * 2 - n",
    u"a[k] = n",
    u"a[k] = -a[k] + a[k] * a[k]",
    u"a[k] = a[k] / n",
    u"a[k] = a[k] % n",
    u"a[k] = a[k] % 2.5",
    u"a[k] = a[k] / 0",
    u"a[\"w1\"] = a[\"w1\"] + 0.5",
    u"a[2] = a[2] - 1",
    u"a[k] = a[k] + x",
    u"a[k] = x",
    u"m[n][\"w1\"] = m[n][\"w1\"] + 1",
    u"m[n][k] = m[n][k] + 1",
    u"m[1][2] = m[1][2] * n",
    u"m[1][k] = n",
    u"p[k] = p[k] + 1",
    u"a[k] = s",
    u"a[\"w\" & (n - 2)] = a[\"w\" & (n - 2)] + 1",
    u"m[n][\"w\" & 1] = x",
    u"a[s & k] = n",
    u"m[\"x\" & n][\"w\" & 1] = 1",
    u"m[1][n & \"\"] = m[1][n & \"\"] * 2",
};

const char16_t* const kTextJoins[] = {
    u"\"w\" & (n % 7)",
    u"s & n & \"x\"",
    u"\"a\" & -n & (n / 2)",
    u"n & s",
    u"\"x\" & (n / 0)",
    u"\"x\" & (n % 0)",
    u"\"x\" & b & x",
    u"\"x\" & (x + 1)",
    u"\"x\" & a",
    u"1.5 & \"x\" & #1F & true",
    u"s & s",
    u"\"k\" & x & k",
    u"\"a\" & (\"b\" & (n * 2.5)) & -(n - x)",
};

// Every expression of the forms over every case, its value wanted or not:
// the short way gives what the general way gives, or leaves it to it.
TEST(PickedFormsTest, AgreeWithTheGeneralWay)
{
    int taken = 0;
    int total = 0;
    using Texts = std::span<const char16_t* const>;
    for (const Texts list : {Texts(kElementUpdates), Texts(kTextJoins)}) {
        for (const char16_t* text : list) {
            const auto expression = read(text);
            ASSERT_NE(expression->pickedForm(), scriv::PickedForm::None) << utf8(text);
            for (const auto& [name, setUp] : setUps()) {
                for (bool resultNeeded : {true, false}) {
                    Locals fast(false);
                    Locals general(true);
                    setUp(fast);
                    setUp(general);
                    EXPECT_EQ(outcome(fast, *expression, resultNeeded), outcome(general, *expression, resultNeeded))
                        << utf8(text) << " / " << name << (resultNeeded ? "" : " / value not wanted");

                    Locals counted(false);
                    setUp(counted);
                    TValue result;
                    taken += scriv::runPickedForm(*expression, counted, result, resultNeeded) ? 1 : 0;
                    ++total;
                }
            }
        }
    }
    // Most cases take the short way; the table must keep reaching it.
    EXPECT_GT(taken, total / 3) << taken << " of " << total;
}

// Known answers, worked out by hand.
TEST(PickedFormsTest, ShortWaysGiveTheKnownValues)
{
    const struct {
        const char16_t* text;
        const char* result;
        const char* element; // a["w1"] afterwards, or what k names
    } cases[] = {
        {u"a[k] = a[k] + 1", "int:6", "int:6"},
        {u"a[k] = a[k] * 2 - n", "int:7", "int:7"},
        {u"a[k] = a[k] / 2", "int:2", "int:2"},
        {u"a[k] = a[k] / 2.0", "double:2.500000", "double:2.500000"},
        {u"a[k] = -a[k] % n", "int:-2", "int:-2"},
        {u"a[k] = a[k] * 1073741824", "int:1073741824", "int:1073741824"}, // wraps in 32 bits
        {u"a[\"w2\"] = a[\"w2\"] * 2", "double:5.000000", "int:5"},
        {u"\"w\" & (n % 2)", "string:w1", "int:5"},
        {u"s & -n & \"|\" & (n / 2) & \"|\" & (n / 2.0)", "string:ab-3|1|1.500000", "int:5"},
    };
    for (const auto& item : cases) {
        const auto expression = read(item.text);
        Locals locals(false);
        usualValues(locals);
        TValue result;
        ASSERT_TRUE(scriv::runPickedForm(*expression, locals, result, true)) << utf8(item.text);
        EXPECT_EQ(describe(result), item.result) << utf8(item.text);
        EXPECT_EQ(describe(*locals[u"a"].getArray()->getHashedValue(u"w1")), item.element) << utf8(item.text);
        // The copy taken before keeps what it had.
        EXPECT_EQ(describe(*locals[u"c"].readArray()->valueAt(0)), "int:5") << utf8(item.text);
    }
}

// A caller that keeps the arrays a result points into pinned gets them
// from the general way's walk; a join points into none.
TEST(PickedFormsTest, HeldResultsLeaveElementUpdatesToTheGeneralWay)
{
    Locals locals(false);
    usualValues(locals);
    TValue result;
    EXPECT_FALSE(scriv::runPickedForm(*read(u"a[k] = a[k] + 1"), locals, result, true, true));
    EXPECT_EQ(describe(*locals[u"a"].getArray()->getHashedValue(u"w1")), "int:5");
    EXPECT_TRUE(scriv::runPickedForm(*read(u"\"w\" & n"), locals, result, true, true));
    EXPECT_EQ(describe(result), "string:w3");
}

// A new key goes to the end, read as null first: the short way leaves that
// reading to the general way, which then finds the entry the walk made.
TEST(PickedFormsTest, AMissingKeyIsAddedOnceAtTheEnd)
{
    const auto expression = read(u"a[k] = a[k] + 1");
    Locals locals(false);
    usualValues(locals);
    locals[u"k"] = u"new";
    TValue result;
    EXPECT_FALSE(scriv::runPickedForm(*expression, locals, result, true));
    expression->evaluate(locals, result, true);
    expression->evaluate(locals, result, true);
    EXPECT_EQ(describe(locals[u"a"]),
              "hash#6/32/3(w1=int:5, w2=double:2.500000, 2=int:7, t=string:12, arr=hash#1/32/1(0=int:1), new=int:2)");
}

std::string run(const std::string& source)
{
    const auto compiled = testprogram::compile(source);
    if (!compiled->error.empty())
        return "compile: " + compiled->error;
    try {
        compiled->program->initialGlobalVar();
        MyDataList list(true);
        TValue result;
        if (!compiled->program->execute(u"main", &list, &result))
            return "no function";
        return describe(result);
    } catch (const MyException& error) {
        return "error: " + utf8(error.getMessage());
    }
}

// The benchmark's counting loop, smaller: the counts, the order in which
// the words came first and the text of the array. Expected values from
// Python's dict over the same words (insertion-ordered, like the array).
TEST(PickedFormsTest, CountingWordsInALoop)
{
    const std::string loop = "function main()\n"
                             "  var counts = array()\n"
                             "  var seed = 7\n"
                             "  for (var i = 0; i < 2000; i++)\n"
                             "    seed = (seed * 1103 + 12345) % 1000003\n"
                             "    var word = \"w\" & (seed % 50)\n"
                             "    counts[word] = counts[word] + 1\n"
                             "  end\n";
    EXPECT_EQ(run(loop + "  var order = \"\"\n  var total = 0\n"
                         "  foreach (w = c : counts)\n    order = order & w & \",\"\n    total = total + c\n  end\n"
                         "  return order & total\nend\n"),
              "string:w16,w27,w46,w28,w6,w25,w15,w36,w45,w49,w31,w8,w26,w30,w9,w5,w21,w12,w1,w48,w20,w38,w18,w47,"
              "w24,w35,w42,w32,w23,w33,w17,w4,w43,w0,w13,w40,w29,w11,w7,w22,w10,w37,w2,w41,w14,w44,w39,w34,w19,w3,"
              "2000");
    EXPECT_EQ(run(loop + "  return counts[\"w0\"] * 1000 + counts[\"w49\"]\nend\n"), "int:46036");
}

// What the walk does it does once, whichever way runs: a copy made in the
// loop keeps its own values, and a reference into the array sees the
// update.
TEST(PickedFormsTest, CopiesAndReferencesInALoop)
{
    EXPECT_EQ(run("function bump(&r)\n  r = r + 100\nend\n"
                  "function main()\n"
                  "  var a = array(\"x\" = 1, \"y\" = 2)\n"
                  "  var copies = array()\n"
                  "  var k = \"x\"\n"
                  "  for (var i = 0; i < 3; i++)\n"
                  "    copies[i] = a\n"
                  "    a[k] = a[k] * 10 + i\n"
                  "    bump(a[k])\n"
                  "  end\n"
                  "  return copies[0][\"x\"] & \",\" & copies[1][\"x\"] & \",\" & copies[2][\"x\"] & \",\" & a[k]\n"
                  "end\n"),
        "string:1,110,1201,12112");
}

// A join given as an argument, by value or by reference, and one kept in
// an array: each is a text of its own.
TEST(PickedFormsTest, JoinsAsArgumentsAndElements)
{
    EXPECT_EQ(run("function shout(t)\n  t = t & \"!\"\n  return t\nend\n"
                  "function twice(&t)\n  t = t & t\n  return t\nend\n"
                  "function main()\n"
                  "  var n = 7\n"
                  "  var kept = array()\n"
                  "  kept[0] = \"w\" & n\n"
                  "  var word = \"w\" & n\n"
                  "  return shout(\"w\" & (n % 4)) & twice(\"v\" & -n) & shout(word) & word & kept[0]\n"
                  "end\n"),
              "string:w3!v-7v-7w7!w7w7");
}

} // namespace
