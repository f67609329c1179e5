/*
 * Exercises TllDescriptionStore, which parses a module's JSON description into one record per
 * path, holding the module text from "fileDesc" and name/description pairs from the "tlldesc"
 * array. Each test builds a fresh store, parses with ParseTllDescription, then checks either the
 * look-ups by path and function name or the raw records() list. Parsing a path again replaces its
 * record, and an empty or unparsable text leaves that path with no record at all. The static
 * ReadDescription takes UTF-8 text and reports a refusal through an error string.
 */
#include "editors/symbols/TllDescriptionStore.h"

#include "support/SupportTestUtil.h"

#include <gtest/gtest.h>

using supporttest::Utf8;

namespace {

// Two functions, one with parameters and a Chinese description, plus a module text; the "|" inside
// a desc is kept verbatim, as the look-ups below show.
constexpr const char16_t* kDescription =
    uR"js({"tlldesc": [{"name": "add(a, b)", "desc": "函数原型:|add(a, b)"},
                     {"name": "clear()", "desc": "clears"}],
         "fileDesc": "数学模块"})js";

} // namespace

TEST(TllDescriptionStoreTest, AnswersForFunctionNamesAndTheModule)
{
    TllDescriptionStore store;
    ASSERT_TRUE(store.ParseTllDescription(u"/p/m.tll", kDescription));
    // The key is "add", the name cut at its "(", while the desc comes back whole, "|" included.
    EXPECT_EQ(Utf8(store.GetTllFunctionDescription(u"/p/m.tll", u"add")), "函数原型:|add(a, b)");
    EXPECT_EQ(Utf8(store.GetTllFunctionDescription(u"/p/m.tll", u"clear")), "clears");
    EXPECT_EQ(Utf8(store.GetTllFileDescription(u"/p/m.tll")), "数学模块");
    // Only the name up to "(" is a key; names and paths keep their letter case.
    EXPECT_EQ(store.GetTllFunctionDescription(u"/p/m.tll", u"add(a, b)"), u"");
    EXPECT_EQ(store.GetTllFunctionDescription(u"/p/m.tll", u"Add"), u"");
    EXPECT_EQ(store.GetTllFunctionDescription(u"/p/M.tll", u"add"), u"");
    EXPECT_EQ(store.GetTllFileDescription(u"/p/other.tll"), u"");
}

TEST(TllDescriptionStoreTest, ParsingAgainReplacesTheRecordAndAnEmptyTextRemovesIt)
{
    TllDescriptionStore store;
    store.ParseTllDescription(u"/p/m.tll", kDescription);
    store.ParseTllDescription(u"/p/n.tll", uR"js({"fileDesc": "n"})js");
    // Re-parsing m drops its old record, so add loses its description even though the new text
    // simply has no tlldesc.
    ASSERT_TRUE(store.ParseTllDescription(u"/p/m.tll", uR"js({"fileDesc": "new"})js"));
    // Two records remain and m's is now the second: the old record is removed and the new one
    // appended after n's.
    ASSERT_EQ(store.records().size(), 2u);
    EXPECT_EQ(Utf8(store.records()[1].fileDesc), "new");
    EXPECT_EQ(store.GetTllFunctionDescription(u"/p/m.tll", u"add"), u"");

    // An empty text is refused with false and still removes m's record, leaving only n's.
    EXPECT_FALSE(store.ParseTllDescription(u"/p/m.tll", u""));
    ASSERT_EQ(store.records().size(), 1u);
    EXPECT_EQ(Utf8(store.records()[0].path), "/p/n.tll");
}

TEST(TllDescriptionStoreTest, MissingAndEmptyMembersReadAsEmpty)
{
    // Expected content of the single record: name/description pairs in array order, converted to
    // UTF-8 for comparison, and the module text.
    struct Case {
        const char16_t* json;
        std::vector<std::pair<std::string, std::string>> pairs;
        const char* fileDesc;
    };
    const Case cases[] = {
        {u"{}", {}, ""},
        {uR"js({"fileDesc": []})js", {}, ""},
        {uR"js({"fileDesc": {}, "tlldesc": null})js", {}, ""},
        {uR"js({"fileDesc": null, "tlldesc": []})js", {}, ""},
        // An element without "name", and a name without "(": empty keys.
        {uR"js({"tlldesc": [{"desc": "d1"}, {"name": "plain", "desc": "d2"}, {"name": "f(x)"}]})js",
         {{"", "d1"}, {"", "d2"}, {"f", ""}},
         ""},
        // Other members are not read.
        {uR"js({"other": [1, 2], "fileDesc": "m", "tlldesc": [{"name": "g()", "desc": "d", "extra": 5}]})js",
         {{"g", "d"}},
         "m"},
    };
    for (const Case& c : cases) {
        TllDescriptionStore store;
        // Every case here is a successful parse, even {} with no members at all.
        ASSERT_TRUE(store.ParseTllDescription(u"/p/m.tll", c.json)) << Utf8(c.json);
        ASSERT_EQ(store.records().size(), 1u);
        std::vector<std::pair<std::string, std::string>> pairs;
        for (const StringPair& pair : store.records()[0].descriptions)
            pairs.emplace_back(Utf8(pair.first), Utf8(pair.second));
        EXPECT_EQ(pairs, c.pairs) << Utf8(c.json);
        EXPECT_EQ(Utf8(store.records()[0].fileDesc), c.fileDesc) << Utf8(c.json);
    }
}

// A hand-edited description with a badly shaped part keeps the rest: the
// module's own text and every sound element.
TEST(TllDescriptionStoreTest, BadlyShapedPartsAreLeftOutAndTheRestKept)
{
    struct Case {
        const char16_t* json;
        std::vector<std::pair<std::string, std::string>> pairs;
        const char* fileDesc;
    };
    // A tlldesc that is not an array yields no pairs; inside an array only object elements become
    // pairs, so 1, the nested array and null are skipped and g alone remains.
    const Case cases[] = {
        {uR"js({"fileDesc": "m", "tlldesc": {"name": "f()", "desc": "d"}})js", {}, "m"},
        {uR"js({"fileDesc": "m", "tlldesc": "f()"})js", {}, "m"},
        {uR"js({"fileDesc": "m", "tlldesc": 3})js", {}, "m"},
        {uR"js({"fileDesc": "m", "tlldesc": [1, {"name": "g(a)", "desc": "d"}, ["f()", "d"], null]})js",
         {{"g", "d"}},
         "m"},
        // Members that are no text read as empty.
        {uR"js({"fileDesc": "m", "tlldesc": [{"name": 5, "desc": "d"}, {"name": "h()", "desc": "e"}]})js",
         {{"", "d"}, {"h", "e"}},
         "m"},
        {uR"js({"tlldesc": [{"name": "f()", "desc": ["d"]}, {"name": "g()", "desc": true}]})js",
         {{"f", ""}, {"g", ""}},
         ""},
        {uR"js({"fileDesc": 12, "tlldesc": [{"name": "k()", "desc": "d"}]})js", {{"k", "d"}}, ""},
        {uR"js({"fileDesc": ["m"]})js", {}, ""},
        {uR"js({"fileDesc": {"text": "m"}})js", {}, ""},
    };
    for (const Case& c : cases) {
        TllDescriptionStore store;
        ASSERT_TRUE(store.ParseTllDescription(u"/p/m.tll", c.json)) << Utf8(c.json);
        ASSERT_EQ(store.records().size(), 1u);
        std::vector<std::pair<std::string, std::string>> pairs;
        for (const StringPair& pair : store.records()[0].descriptions)
            pairs.emplace_back(Utf8(pair.first), Utf8(pair.second));
        EXPECT_EQ(pairs, c.pairs) << Utf8(c.json);
        EXPECT_EQ(Utf8(store.records()[0].fileDesc), c.fileDesc) << Utf8(c.json);
    }
}

// Broken JSON and a root that is no object are a failed parse: no record,
// no exception, and the module's earlier record is gone.
TEST(TllDescriptionStoreTest, BrokenDescriptionsStoreNothing)
{
    // Malformed text and well-formed JSON whose root is an array, a number, a string or null.
    const char16_t* const cases[] = {
        u"{",
        u"not json",
        u"[]",
        u"42",
        u"\"text\"",
        u"null",
    };
    for (const char16_t* json : cases) {
        TllDescriptionStore store;
        // A good parse first, so the empty records() below shows the failed parse removed an
        // existing record rather than never adding one.
        store.ParseTllDescription(u"/p/m.tll", kDescription);
        EXPECT_FALSE(store.ParseTllDescription(u"/p/m.tll", json)) << Utf8(json);
        EXPECT_TRUE(store.records().empty()) << Utf8(json);
    }
}

TEST(TllDescriptionStoreTest, DeeplyNestedJsonIsAFailedParse)
{
    // 100000 nested arrays under fileDesc: balanced JSON that the store must still refuse as a
    // failed parse, storing no record.
    const std::u16string deep = u"{\"fileDesc\": " + std::u16string(100000, u'[') + std::u16string(100000, u']') + u"}";
    TllDescriptionStore store;
    EXPECT_FALSE(store.ParseTllDescription(u"/p/m.tll", deep));
    EXPECT_TRUE(store.records().empty());

    TllDescriptionInfo info;
    std::u16string error;
    // ReadDescription is static and takes UTF-8 bytes rather than UTF-16; an unbalanced run of
    // 100000 brackets fails with a non-empty error.
    EXPECT_FALSE(TllDescriptionStore::ReadDescription(std::string(100000, '['), info, error));
    EXPECT_FALSE(error.empty());
}

TEST(TllDescriptionStoreTest, ReadingReportsWhyADescriptionIsRefused)
{
    TllDescriptionInfo info;
    std::u16string error;
    EXPECT_FALSE(TllDescriptionStore::ReadDescription(R"js([{"fileDesc": "m"}])js", info, error));
    EXPECT_EQ(Utf8(error), "the description is not an object");
    ASSERT_TRUE(TllDescriptionStore::ReadDescription(R"js({"fileDesc": "\u4e2d"})js", info, error));
    EXPECT_EQ(Utf8(info.fileDesc), "中");
    EXPECT_TRUE(error.empty());
}
