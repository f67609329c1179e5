// The compact store of an array's key texts: short narrow keys inside the
// reference, the rest in the buffer, exact texts back whatever the units.

#include "values/KeyTexts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using scriv::KeyRef;
using scriv::KeyTexts;

// inlineForm is whether add is expected to keep the text inside the returned reference rather than
// in the store's buffer.
struct KeyCase {
    const char* name;
    std::u16string text;
    bool inlineForm;
};

// The cases sit on both sides of the inline limit. Up to seven units, each at most 0xFF, stay
// inline, and an eighth unit or any unit above 0xFF moves the text to the buffer. For example,
// "wide unit last" has only seven units, but its 0x100 still sends it to the buffer.
std::vector<KeyCase> keyCases()
{
    return {
        {"empty", u"", true},
        {"one letter", u"a", true},
        {"seven letters", u"k123456", true},
        {"eight letters", u"k1234567", false},
        {"Latin-1 letters", u"\u00e9t\u00e9", true},
        {"units 255", std::u16string(7, u'\u00ff'), true},
        {"units 255, eight", std::u16string(8, u'\u00ff'), false},
        {"Chinese, short", u"数组", false},
        {"wide unit last", u"abcdef\u0100", false},
        {"a zero inside", std::u16string(u"a\0b", 3), true},
        {"a zero inside, long", std::u16string(u"abcdefgh\0ij", 11), false},
        {"long", std::u16string(300, u'x') + u"end", false},
        {"surrogate pair", u"key\U0001F600", false},
    };
}

TEST(KeyTextsTest, EveryKeyComesBackExactly)
{
    KeyTexts store;
    std::vector<KeyRef> refs;
    const std::vector<KeyCase> cases = keyCases();
    // Every key is added before any is read back, so later adds must leave earlier references
    // valid.
    for (const KeyCase& c : cases) {
        refs.push_back(store.add(c.text));
        EXPECT_EQ(refs.back().isInline(), c.inlineForm) << c.name;
    }
    for (std::size_t i = 0; i < refs.size(); ++i) {
        const KeyCase& c = cases[i];
        EXPECT_EQ(store.text(refs[i]), c.text) << c.name;
        // length counts UTF-16 units, so the surrogate pair adds two and an embedded zero adds
        // one.
        EXPECT_EQ(refs[i].length(), c.text.size()) << c.name;
        std::u16string appended = u"<";
        // appendTo must add after the existing "<" rather than overwrite it.
        store.appendTo(appended, refs[i]);
        EXPECT_EQ(appended, u"<" + c.text) << c.name;
    }
}

TEST(KeyTextsTest, EqualsComparesTheWholeTextUpToItsEnd)
{
    KeyTexts store;
    for (const KeyCase& c : keyCases()) {
        const KeyRef key = store.add(c.text);
        // c_str() stops at the first zero, so for "a\0b" equals only sees "a".
        const bool hasZero = c.text.find(u'\0') != std::u16string::npos;
        // A zero-terminated text cannot carry the key's own zero.
        EXPECT_EQ(store.equals(key, c.text.c_str()), !hasZero) << c.name;
        if (c.text.empty()) {
            // An empty key also matches a null pointer.
            EXPECT_TRUE(store.equals(key, nullptr));
            EXPECT_FALSE(store.equals(key, u"a"));
            continue;
        }
        EXPECT_FALSE(store.equals(key, (c.text + u"x").c_str())) << c.name << ": longer";
        EXPECT_FALSE(store.equals(key, c.text.substr(0, c.text.size() - 1).c_str())) << c.name << ": shorter";
        std::u16string changed = c.text;
        // Switching between 'y' and 'z' guarantees that the last unit really differs.
        changed.back() = changed.back() == u'y' ? u'z' : u'y';
        EXPECT_FALSE(store.equals(key, changed.c_str())) << c.name << ": last unit changed";
        std::u16string wider = c.text;
        // Adding 0x100 keeps the low byte, so a store that compared only low bytes would wrongly
        // match.
        wider[0] = static_cast<char16_t>(wider[0] + 0x100);
        EXPECT_FALSE(store.equals(key, wider.c_str())) << c.name << ": first unit wider";
    }
    const KeyRef lower = store.add(u"abc");
    EXPECT_FALSE(store.equals(lower, u"ABC")) << "texts are compared as they are";
}

TEST(KeyTextsTest, CompactingGivesTheRoomOfRemovedKeysBack)
{
    KeyTexts store;
    std::vector<KeyRef> refs;
    std::vector<std::u16string> texts;
    // Each text starts with 23 fixed units, so all 400 go to the buffer; odd indexes hold a wide
    // unit.
    for (int i = 0; i < 400; ++i) {
        texts.push_back(u"a long key text number " + std::u16string(static_cast<std::size_t>(i % 13), u'-') +
                        (i % 2 ? u"数" : u"x") + static_cast<char16_t>(u'A' + i % 26));
        refs.push_back(store.add(texts.back()));
    }
    const std::size_t full = store.storedBytes();
    EXPECT_FALSE(store.wantsCompacting());
    std::size_t kept = 0;
    for (std::size_t i = 0; i < refs.size(); ++i) {
        if (i % 4 == 0) {
            // Bytes are counted per unit by width; i = 0 gives 23 + 0 + 1 + 1 = 25 units, so 25
            // bytes.
            kept += texts[i].size() * (i % 2 ? 2 : 1);
            continue;
        }
        store.remove(refs[i]);
        // remove turns the reference itself into the empty inline key.
        EXPECT_TRUE(refs[i].isInline()) << "a removed key is the empty key";
        EXPECT_EQ(store.text(refs[i]), u"");
    }
    ASSERT_TRUE(store.wantsCompacting());
    // The callback hands every reference to visit by non-const reference, so compact can rewrite
    // each one to point at its moved text.
    store.compact([&refs](auto&& visit) {
        for (KeyRef& ref : refs)
            visit(ref);
    });
    EXPECT_EQ(store.storedBytes(), kept);
    EXPECT_LT(store.storedBytes(), full / 3);
    EXPECT_FALSE(store.wantsCompacting());
    for (std::size_t i = 0; i < refs.size(); i += 4) {
        EXPECT_EQ(store.text(refs[i]), texts[i]) << i;
        EXPECT_TRUE(store.equals(refs[i], texts[i].c_str())) << i;
    }
    // New keys go after the kept ones.
    const KeyRef added = store.add(u"added after compacting");
    EXPECT_EQ(store.text(added), u"added after compacting");
    // A kept key still reads back after a new key is added.
    EXPECT_EQ(store.text(refs[0]), texts[0]);
}

} // namespace
