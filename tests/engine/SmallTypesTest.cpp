// Argument lists, the engine exception, the byte buffer and value lists.

#include <scrivcore/ByteBuffer.h>
#include <scrivcore/MyDataList.h>
#include <scrivcore/MyException.h>
#include <scrivcore/TValueList.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A list built with true owns its nodes, and clear() deletes them. setValue converts "12" to the
// integer 12, while "abc" cannot convert and stays a string.
TEST(MyDataListTest, OwningListFreesItsNodes)
{
    MyDataList list(true);
    auto* first = new MyDataNode;
    first->setValue(u"12", TVAR_INT);
    auto* second = new MyDataNode;
    second->setValue(u"abc", TVAR_INT); // cannot convert: stays a string
    list.appendNode(first);
    list.appendNode(second);
    // Appending null changes nothing: the end stays second.
    list.appendNode(nullptr);
    // Any pointer serves here. getRunManager hands it back, and clear() resets it to null.
    list.setRunManager(&list);

    ASSERT_EQ(list.getListHead(), first);
    EXPECT_EQ(list.getListEnd(), second);
    EXPECT_EQ(first->getNextNode(), second);
    EXPECT_EQ(first->getData()->type(), TVAR_INT);
    EXPECT_EQ(first->getData()->getInt(), 12);
    EXPECT_EQ(second->getData()->type(), TVAR_STRING);
    EXPECT_EQ(list.getRunManager(), &list);

    list.clear(); // the sanitizer build reports a leak if the nodes stay
    EXPECT_EQ(list.getListHead(), nullptr);
    EXPECT_EQ(list.getListEnd(), nullptr);
    EXPECT_EQ(list.getRunManager(), nullptr);
}

// A list built with false must leave stack nodes alone when destroyed. b was appended last, so its
// next pointer stays null.
TEST(MyDataListTest, BorrowingListLeavesNodesToTheirOwner)
{
    MyDataNode a;
    MyDataNode b;
    a.setValue(nullptr, TVAR_STRING); // no text: null converts to the empty text
    EXPECT_EQ(a.getData()->type(), TVAR_STRING);
    {
        MyDataList list(false);
        list.appendNode(&a);
        list.appendNode(&b);
        EXPECT_EQ(a.getNextNode(), &b);
    } // destroying the list must not delete a or b
    EXPECT_EQ(b.getNextNode(), nullptr);
}

// The exception copies its message and file, so later changes to the caller's text do not reach
// it. Without a file, getFile is null and the line is -1, and what() gives the message as UTF-8.
TEST(MyExceptionTest, KeepsItsOwnCopies)
{
    const MyException plain(u"消息");
    EXPECT_EQ(std::u16string(plain.getMessage()), u"消息");
    EXPECT_EQ(plain.getFile(), nullptr);
    EXPECT_EQ(plain.getLine(), -1);
    EXPECT_STREQ(plain.what(), "消息");

    std::u16string file = u"/tmp/a.t";
    const MyException located(u"m", file.c_str(), 7);
    // The source string is overwritten to prove the exception kept its own copy.
    file.assign(u"overwritten");
    ASSERT_NE(located.getFile(), nullptr);
    EXPECT_EQ(std::u16string(located.getFile()), u"/tmp/a.t");
    EXPECT_EQ(located.getLine(), 7);

    const MyException copy = located;
    EXPECT_EQ(std::u16string(copy.getFile()), u"/tmp/a.t");
    EXPECT_EQ(std::u16string(MyException(nullptr).getMessage()), u"");
}

// A reserve above the capacity takes one and a half times the old capacity when that covers the
// request, as 6144 covers 5000. Otherwise it takes the request, as 7000 exceeds 6144.
TEST(ByteBufferTest, GrowsByHalfOrToTheSizeAsked)
{
    ByteBuffer grows;
    grows.reserve(5000);
    EXPECT_EQ(grows.capacity(), 6144u);
    ByteBuffer jumps;
    jumps.reserve(7000);
    EXPECT_EQ(jumps.capacity(), 7000u);
    ByteBuffer shrinks;
    const char bytes[] = "0123456789";
    shrinks.append(bytes, 10);
    // A reserve below the size shrinks the capacity and cuts the size to 4.
    shrinks.reserve(4);
    EXPECT_EQ(shrinks.capacity(), 4u);
    EXPECT_EQ(shrinks.size(), 4u);
}

// 3000 chunks of three bytes make 9000 bytes across several growths, and every byte must survive.
TEST(ByteBufferTest, AppendKeepsContentAcrossGrowthAndReset)
{
    ByteBuffer buffer;
    std::vector<uint8_t> expected;
    for (int i = 0; i < 3000; ++i) {
        const uint8_t chunk[3] = {uint8_t(i), uint8_t(i >> 8), 0xAB};
        buffer.append(chunk, 3);
        expected.insert(expected.end(), chunk, chunk + 3);
    }
    ASSERT_EQ(buffer.size(), expected.size());
    EXPECT_EQ(std::vector<uint8_t>(buffer.content(), buffer.content() + buffer.size()), expected);
    EXPECT_GE(buffer.capacity(), 9000u);

    // reset frees the block and restores the initial capacity, so the next append must allocate
    // afresh.
    buffer.reset();
    EXPECT_EQ(buffer.data(), nullptr);
    EXPECT_EQ(buffer.capacity(), ByteBuffer::kInitialCapacity);
    const char16_t text[] = u"再来";
    buffer.append(text, sizeof text); // used to write through a null block
    ASSERT_EQ(buffer.size(), sizeof text);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(buffer.content())), u"再来");
}

// The list starts with 8 slots, and the ninth push grows it to 16. getat returns null for -1 and
// for 9.
TEST(TValueListTest, GrowsEightAtATime)
{
    TValueList list;
    EXPECT_EQ(list.capacity(), 8);
    TValue value;
    for (int32_t i = 0; i < 9; ++i) {
        value = i;
        list.push(&value);
    }
    EXPECT_EQ(list.size(), 9);
    EXPECT_EQ(list.capacity(), 16);
    EXPECT_EQ(list.getat(8)->getInt(), 8);
    EXPECT_EQ(list.getat(-1), nullptr);
    EXPECT_EQ(list.getat(9), nullptr);
    EXPECT_TRUE(list.getat(9 - 1)); // the slots behind the count stay null
}

// Copy assignment is deep: changing the copy's element leaves the original's text.
TEST(TValueListTest, CopiesAreDeepAndClearedListsStayUsable)
{
    TValueList list;
    TValue text;
    text = u"shared?";
    list.push(&text);

    TValueList copy;
    copy = list;
    copy.getat(0)->setString(std::u16string_view(u"changed"));
    EXPECT_EQ(std::u16string(list.getat(0)->getString()), u"shared?");

    // The pushed pointer points into the list itself, so its value must survive the list's storage
    // moving. One push and ten more make twelve entries.
    list.push(list.getat(0)); // pushing its own element across a growth
    for (int i = 0; i < 10; ++i)
        list.push(list.getat(0));
    EXPECT_EQ(std::u16string(list.getat(10)->getString()), u"shared?");

    // Clear drops the storage to capacity 0, and the push after it must allocate again.
    list.Clear();
    EXPECT_EQ(list.size(), 0);
    EXPECT_EQ(list.capacity(), 0);
    list.push(&text);
    EXPECT_EQ(list.size(), 1);
    EXPECT_EQ(std::u16string(list.getat(0)->getString()), u"shared?");
}

} // namespace
