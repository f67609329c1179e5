// The block model, the header cursor, the run manager's chains and the
// script-thread registry.

#include "program/Blocks.h"
#include "program/HeaderCursor.h"

#include <scrivcore/CMyJsonParse.h>
#include <scrivcore/GlobalRunTime.h>
#include <scrivcore/MyException.h>
#include <scrivcore/TRunManager.h>
#include <scrivcore/TString.h>
#include <scrivcore/TValue.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Runs work and returns the UTF-8 text of the MyException it throws, or "no error" when it returns
// normally; an empty result therefore still means a throw, only with an empty message.
std::string messageOf(const std::function<void()>& work)
{
    try {
        work();
    } catch (const MyException& error) {
        return TString::toUtf8(error.getMessage());
    }
    return "no error";
}

// Every block in these tests shares this path; its mixed case lets ChainsLinkBothWaysAndCount
// check that fileName() gives it back unchanged.
const BlockFile kFile = std::make_shared<const std::u16string>(u"/p/Main.t");

// Follows next() from head() until a null link, so a match with the expected vector also proves
// the forward chain ends right after the tail.
std::vector<BaseBlock*> chainOf(const BlockList& list)
{
    std::vector<BaseBlock*> blocks;
    for (BaseBlock* block = list.head(); block; block = block->next())
        blocks.push_back(block);
    return blocks;
}

// Appends two blocks with a null in between and expects the null to leave no trace: count 2, links
// set in both directions, and line, kind, file and enclosing block read back as given.
TEST(BlocksTest, ChainsLinkBothWaysAndCount)
{
    MyFunctionBlock function(1, nullptr, kFile, u"main", u"()");
    auto first = std::make_unique<MyExpBlock>(2, nullptr, kFile, &function);
    auto second = std::make_unique<MyReturnBlock>(3, nullptr, kFile, &function);
    // The raw pointers are taken before the unique_ptrs are moved into the body, which then owns
    // the blocks; they stay usable for as long as function lives.
    BaseBlock* firstRaw = first.get();
    BaseBlock* secondRaw = second.get();
    appendToBody(std::move(first), function);
    appendToBody(nullptr, function); // a null block appends nothing
    appendToBody(std::move(second), function);

    const BlockList& body = function.body();
    EXPECT_EQ(body.count(), 2);
    EXPECT_EQ(chainOf(body), (std::vector<BaseBlock*>{firstRaw, secondRaw}));
    EXPECT_EQ(body.tail(), secondRaw);
    EXPECT_EQ(secondRaw->previous(), firstRaw);
    EXPECT_EQ(firstRaw->previous(), nullptr);
    EXPECT_EQ(secondRaw->next(), nullptr);
    EXPECT_EQ(firstRaw->kind(), StatementKind::Expression);
    EXPECT_EQ(firstRaw->line(), 2);
    EXPECT_EQ(firstRaw->fileName(), u"/p/Main.t"); // the path keeps its case
    EXPECT_EQ(firstRaw->enclosing(), &function);
}

// Each parent takes one child while open, then refuses any append after closeBlock with its kind's
// message; several kinds share a message (select, case and default give the if message, elseif the
// else message, foreach the for message).
TEST(BlocksTest, ClosedParentsRefuseChildrenWithTheirKindsMessage)
{
    struct Case {
        std::function<std::unique_ptr<BaseBlock>()> make;
        const char* message;
    };
    const Case cases[] = {
        {[] { return std::make_unique<MyFunctionBlock>(1, nullptr, kFile, u"main", u"()"); },
         "main 函数定义已经结束,不能再添加执行块"},
        {[] { return std::make_unique<MyTllExportBlock>(1, nullptr, kFile, u"add", u"(a)"); },
         "add 函数定义已经结束,不能再添加执行块"},
        {[] { return std::make_unique<MyIfBlock>(1, nullptr, kFile, nullptr, u"a"); }, "if语句已经遇到结尾语句"},
        {[] { return std::make_unique<MySelectBlock>(1, nullptr, kFile, nullptr, u"a"); }, "if语句已经遇到结尾语句"},
        {[] { return std::make_unique<MyCaseBlock>(1, nullptr, kFile, nullptr, u"1"); }, "if语句已经遇到结尾语句"},
        {[] { return std::make_unique<MyDefaultBlock>(1, nullptr, kFile, nullptr); }, "if语句已经遇到结尾语句"},
        {[] { return std::make_unique<MyElseBlock>(1, nullptr, kFile, nullptr); }, "else语句已经遇到结尾语句"},
        {[] { return std::make_unique<MyElseifBlock>(1, nullptr, kFile, nullptr, u"a"); }, "else语句已经遇到结尾语句"},
        {[] { return std::make_unique<MyWhileBlock>(1, nullptr, kFile, nullptr, u"a"); }, "while语句已经遇到结尾语句"},
        {[] { return std::make_unique<MyForBlock>(1, nullptr, kFile, nullptr); }, "for语句已经遇到结尾语句"},
        {[] { return std::make_unique<MyForeachBlock>(1, nullptr, kFile, nullptr); }, "for语句已经遇到结尾语句"},
    };
    for (const auto& c : cases) {
        auto parent = c.make();
        // The break block goes in before the close, so a chain count of 1 afterwards shows the
        // refused block was never linked.
        appendToBody(std::make_unique<MyBreakBlock>(2, nullptr, kFile, parent.get()), *parent);
        closeBlock(*parent);
        // The append runs inside the lambda so that messageOf catches the throw and the loop goes
        // on to the next case.
        EXPECT_EQ(messageOf([&] { appendToBody(std::make_unique<MyExpBlock>(3, nullptr, kFile, parent.get()), *parent); }),
                  c.message);
        // The refused block is in no chain; the one before stays.
        const BlockList& chain = parent->kind() == StatementKind::Select
                                     ? static_cast<MySelectBlock&>(*parent).cases()
                                     : static_cast<BodyBlock&>(*parent).body();
        // A select block keeps its children in cases() rather than body(), hence the choice of
        // cast above; streaming c.message names the failing case in the output.
        EXPECT_EQ(chain.count(), 1) << c.message;
    }
}

// A first close sets closed(); a second one throws a message that depends on the kind, and for a
// while block that message is empty, which messageOf returns as "" rather than "no error".
TEST(BlocksTest, ClosingTwiceRaisesByKind)
{
    struct Case {
        std::function<std::unique_ptr<BaseBlock>()> make;
        const char* message;
    };
    const Case cases[] = {
        {[] { return std::make_unique<MyFunctionBlock>(1, nullptr, kFile, u"main", u"()"); },
         "main 函数定义,遇见过多的函数结束语句"},
        {[] { return std::make_unique<MyIfBlock>(1, nullptr, kFile, nullptr, u"a"); }, "遇见过多的if结束语句"},
        {[] { return std::make_unique<MySelectBlock>(1, nullptr, kFile, nullptr, u"a"); }, "遇见过多的if结束语句"},
        {[] { return std::make_unique<MyElseBlock>(1, nullptr, kFile, nullptr); }, "遇见过多的else结束语句"},
        {[] { return std::make_unique<MyForeachBlock>(1, nullptr, kFile, nullptr); }, "遇见过多的for结束语句"},
        {[] { return std::make_unique<MyWhileBlock>(1, nullptr, kFile, nullptr, u"a"); }, ""},
    };
    for (const auto& c : cases) {
        auto block = c.make();
        EXPECT_FALSE(block->closed());
        closeBlock(*block);
        EXPECT_TRUE(block->closed());
        EXPECT_EQ(messageOf([&] { closeBlock(*block); }), c.message);
    }
}

// branches() stays null until the first appendBranch creates the list; branches keep their append
// order, so the elseif is the head, and once the if is closed a further branch gets the if
// message.
TEST(BlocksTest, IfBranchesAppearWithTheFirstBranch)
{
    MyIfBlock ifBlock(1, nullptr, kFile, nullptr, u"a > 1");
    EXPECT_EQ(ifBlock.branches(), nullptr);
    appendBranch(std::make_unique<MyElseifBlock>(3, nullptr, kFile, &ifBlock, u"a > 0"), ifBlock);
    appendBranch(std::make_unique<MyElseBlock>(5, nullptr, kFile, &ifBlock), ifBlock);
    ASSERT_NE(ifBlock.branches(), nullptr);
    EXPECT_EQ(ifBlock.branches()->count(), 2);
    EXPECT_EQ(ifBlock.branches()->head()->kind(), StatementKind::ElseIf);
    closeBlock(ifBlock);
    EXPECT_EQ(messageOf([&] { appendBranch(std::make_unique<MyElseBlock>(6, nullptr, kFile, &ifBlock), ifBlock); }),
              "if语句已经遇到结尾语句");
}

// A null function name throws from the constructor itself; a null file gives an empty fileName();
// the for parts and the var's name and initial kind read back as set.
TEST(BlocksTest, NamesAndTexts)
{
    // The temporary is built inside the lambda so that the throw from its constructor reaches
    // messageOf.
    EXPECT_EQ(messageOf([] { MyFunctionBlock(1, nullptr, kFile, nullptr, u"()"); }), "不能设置函数名为空");
    MyExpBlock noFile(1, nullptr, nullptr, nullptr);
    EXPECT_EQ(noFile.fileName(), u"");
    MyForBlock loop(1, nullptr, kFile, nullptr);
    loop.setLoopVariable(u"i");
    loop.setInitialisation(u"0");
    loop.setCondition(u"i < 3");
    loop.setStep(u"i++");
    EXPECT_EQ(loop.loopVariable(), u"i");
    EXPECT_EQ(loop.step(), u"i++");
    MyVarBlock var(2, nullptr, kFile, nullptr, u"count", u"1", TVAR_INT);
    EXPECT_EQ(var.name(), u"count");
    EXPECT_EQ(var.initialKind(), TVAR_INT);
}

// 200000 blocks would take as many nested calls if freeing followed next() recursively, so this
// checks the chain is freed without that depth; the reset drops the function and its whole body.
TEST(BlocksTest, LongChainsAreFreedWithoutRecursion)
{
    auto function = std::make_unique<MyFunctionBlock>(1, nullptr, kFile, u"big", u"()");
    for (int i = 0; i < 200000; ++i)
        appendToBody(std::make_unique<MyExpBlock>(i + 2, nullptr, kFile, function.get()), *function);
    EXPECT_EQ(function->body().count(), 200000);
    function.reset(); // the sanitizer build checks that everything is freed
}

// --- header cursor ----------------------------------------------------------------

TEST(HeaderCursorTest, ReadsNamesUpTo63Units)
{
    // 63 units is the longest name read: readName stops before the "(" at position 63, while 64
    // units fail and leave the position at 0, so a failed read consumes nothing.
    const std::u16string longest(63, u'n');
    HeaderCursor fits(longest + u"(");
    std::u16string name;
    EXPECT_TRUE(fits.readName(name));
    EXPECT_EQ(name, longest);
    EXPECT_EQ(fits.position(), 63u);

    HeaderCursor tooLong(longest + u"n(");
    EXPECT_FALSE(tooLong.readName(name));
    EXPECT_EQ(tooLong.position(), 0u);

    // A leading digit cannot start a name; CJK letters, the underscore and later digits are all
    // accepted, and the name stops at "(".
    HeaderCursor digit(u"1abc");
    EXPECT_FALSE(digit.readName(name));
    HeaderCursor chinese(u"计算_1(x)");
    EXPECT_TRUE(chinese.readName(name));
    EXPECT_EQ(name, u"计算_1");
}

// readParam returns the parameter exactly as written, blanks and "&" included, and stops before
// the "," or ")" that nextToken then consumes; a quoted default is read whole, so its "," and ")"
// do not end the parameter.
TEST(HeaderCursorTest, ReadsParametersAsWritten)
{
    HeaderCursor cursor(u" & a = 5 , b)");
    std::u16string parameter;
    EXPECT_TRUE(cursor.readParam(parameter));
    EXPECT_EQ(parameter, u" & a = 5 ");
    EXPECT_EQ(cursor.nextToken(), HeaderCursor::Comma);
    EXPECT_TRUE(cursor.readParam(parameter));
    EXPECT_EQ(parameter, u" b");
    EXPECT_EQ(cursor.nextToken(), HeaderCursor::CloseParen);
    EXPECT_TRUE(cursor.restIsBlank());

    HeaderCursor text(u"s = \"a,b)\")");
    EXPECT_TRUE(text.readParam(parameter));
    EXPECT_EQ(parameter, u"s = \"a,b)\"");

    // A parameter starting with a digit fails and puts the position back to 0, as readName does.
    HeaderCursor notName(u" 1a)");
    EXPECT_FALSE(notName.readParam(parameter));
    EXPECT_EQ(notName.position(), 0u);
}

// A default that is not a literal (b) raises with the default's text; an "=" with no value raises
// with the parameter as written, blanks kept, followed by the no-default text.
TEST(HeaderCursorTest, BadDefaultsRaise)
{
    EXPECT_EQ(messageOf([] {
                  HeaderCursor cursor(u"a = b, c)");
                  std::u16string parameter;
                  cursor.readParam(parameter);
              }),
              "错误的函数默认参数定义 b");
    EXPECT_EQ(messageOf([] {
                  HeaderCursor cursor(u" a =  5");
                  std::u16string parameter;
                  cursor.readParam(parameter);
              }),
              "错误的函数默认参数定义  a =   没有默认值");
}

// peekToken skips blanks (position 2) but leaves the ")" for nextToken, which moves to 3; an
// unknown unit gives Other without moving, and blanks alone give End.
TEST(HeaderCursorTest, TokensAndPeeking)
{
    HeaderCursor cursor(u"  )x");
    EXPECT_EQ(cursor.peekToken(), HeaderCursor::CloseParen);
    EXPECT_EQ(cursor.position(), 2u);
    EXPECT_EQ(cursor.nextToken(), HeaderCursor::CloseParen);
    EXPECT_EQ(cursor.position(), 3u);
    EXPECT_FALSE(cursor.restIsBlank());
    EXPECT_EQ(cursor.nextToken(), HeaderCursor::Other);
    EXPECT_EQ(cursor.position(), 3u);
    HeaderCursor empty(u" \t");
    EXPECT_EQ(empty.nextToken(), HeaderCursor::End);
    HeaderCursor open(u"(");
    EXPECT_EQ(open.nextToken(), HeaderCursor::OpenParen);
}

// --- run manager -------------------------------------------------------------------

TEST(RunManagerTest, ChainsAndNameLookups)
{
    // Functions and vars share one global list in append order and the null is skipped, so it
    // holds 3; exports go to their own list. Function lookup is case sensitive, returns the first
    // of the two mains and never looks at exports; var lookup finds only vars.
    TRunManager program;
    auto main1 = std::make_unique<MyFunctionBlock>(4, &program, kFile, u"main", u"()");
    BaseBlock* firstMain = main1.get();
    program.AddBlockToList(std::move(main1));
    program.AddBlockToList(std::make_unique<MyVarBlock>(1, &program, kFile, nullptr, u"count", u"", 6));
    program.AddBlockToList(std::make_unique<MyFunctionBlock>(12, &program, kFile, u"main", u"(a)"));
    program.AddBlockToList(nullptr);
    auto add = std::make_unique<MyTllExportBlock>(9, &program, kFile, u"add", u"(a,b)");
    BaseBlock* addRaw = add.get();
    program.AddTllExportBlockToList(std::move(add));

    EXPECT_EQ(program.getGlobalList()->count(), 3);
    EXPECT_EQ(program.getTllExportList()->count(), 1);
    EXPECT_EQ(program.findFuncBlockByName(u"main"), firstMain);
    EXPECT_EQ(program.findFuncBlockByName(u"Main"), nullptr);
    EXPECT_EQ(program.findFuncBlockByName(u"add"), nullptr);
    EXPECT_EQ(program.findTllExportByName(u"add"), addRaw);
    EXPECT_TRUE(program.findVarInforByName(u"count"));
    EXPECT_FALSE(program.findVarInforByName(u"main"));
    EXPECT_TRUE(program.getOpenThread());

    // isFuncNameExist also accepts names added through CMyJsonParse::AddDataToMap, a static map,
    // so it is cleared before and after so that no other test sees or adds a name here.
    CMyJsonParse::clear();
    EXPECT_TRUE(program.isFuncNameExist(u"main"));
    EXPECT_TRUE(program.isFuncNameExist(u"add"));
    EXPECT_FALSE(program.isFuncNameExist(u"print"));
    CMyJsonParse::AddDataToMap(u"print", u"(text)");
    EXPECT_TRUE(program.isFuncNameExist(u"print"));
    CMyJsonParse::clear();
    EXPECT_FALSE(program.isFuncNameExist(u"print"));
}

// --- script-thread registry --------------------------------------------------------

class ThreadRegistryTest : public ::testing::Test {
protected:
    // The registry is static state shared by every test, so both SetUp and TearDown empty it and
    // put the maximum back to 4.
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

    static void reset()
    {
        // Always removes the id in slot 0; the loop ends only because each removal lowers
        // g_CurrentThreadCount.
        while (GlobalRunTime::g_CurrentThreadCount > 0)
            GlobalRunTime::removeThreadInfor(GlobalRunTime::fThreadManager[0].threadId);
        GlobalRunTime::g_MaxThreadCount = 4;
    }

    // Copies the ids of the occupied slots in slot order, from 0 up to g_CurrentThreadCount.
    static std::vector<int32_t> ids()
    {
        std::vector<int32_t> in;
        for (int32_t i = 0; i < GlobalRunTime::g_CurrentThreadCount; ++i)
            in.push_back(GlobalRunTime::fThreadManager[i].threadId);
        return in;
    }
};

// With a maximum of 4, the fifth add is dropped; BeginThread then returns 0 when the registry is
// full, when the program is null, and when the program's open-thread flag is off even with a slot
// free.
TEST_F(ThreadRegistryTest, HoldsAtMostTheMaximum)
{
    TRunManager program;
    EXPECT_EQ(GlobalRunTime::BeginThread(&program, u"worker", nullptr), 1);
    for (int32_t id = 1; id <= 5; ++id)
        GlobalRunTime::addNewThreadInfor(id);
    EXPECT_EQ(ids(), (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(GlobalRunTime::BeginThread(&program, u"worker", nullptr), 0);
    EXPECT_EQ(GlobalRunTime::BeginThread(nullptr, u"worker", nullptr), 0);

    // Removing id 1 moves the rest down in order, and an unknown id leaves the slots as they were.
    GlobalRunTime::removeThreadInfor(1);
    EXPECT_EQ(ids(), (std::vector<int32_t>{2, 3, 4}));
    program.setOpenThread(false);
    EXPECT_EQ(GlobalRunTime::BeginThread(&program, u"worker", nullptr), 0);
    GlobalRunTime::removeThreadInfor(99); // unknown: nothing changes
    EXPECT_EQ(ids(), (std::vector<int32_t>{2, 3, 4}));
}

// The same id may be added twice; Endthread marks only the first matching slot and returns false
// when no slot has the id.
TEST_F(ThreadRegistryTest, EndThreadMarksTheFirstMatch)
{
    GlobalRunTime::addNewThreadInfor(7);
    GlobalRunTime::addNewThreadInfor(7);
    EXPECT_TRUE(GlobalRunTime::Endthread(7));
    EXPECT_TRUE(GlobalRunTime::fThreadManager[0].stopRequested);
    EXPECT_FALSE(GlobalRunTime::fThreadManager[1].stopRequested);
    EXPECT_FALSE(GlobalRunTime::Endthread(8));
}

// A maximum far above the slot array is held to kThreadSlots, which the expected list shows to be
// 6 here.
TEST_F(ThreadRegistryTest, ARaisedMaximumStopsAtTheSlots)
{
    GlobalRunTime::g_MaxThreadCount = 100;
    for (int32_t id = 1; id <= 10; ++id)
        GlobalRunTime::addNewThreadInfor(id);
    EXPECT_EQ(GlobalRunTime::g_CurrentThreadCount, GlobalRunTime::kThreadSlots);
    EXPECT_EQ(ids(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
}

} // namespace
