// The scripts of a web page and their answers, without a web view: answers
// reach the code that asked for them whatever their order, scripts asked
// for during a hold (the web engine's own wait) start once it is over, so
// that wait never takes their answers, and once the page's owner has gone
// nothing is passed on while the answers still owed keep being counted.

#include "support/webview/PageScriptQueue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Started {
    std::string script;
    std::uint64_t token;
};

class PageScriptQueueTest : public ::testing::Test {
protected:
    PageScriptQueue::Answer Note(std::string name)
    {
        return [this, name](std::optional<std::string> output) {
            answers.push_back(name + "=" + output.value_or("<failed>"));
        };
    }

    std::vector<Started> started;
    std::vector<std::string> answers;
    PageScriptQueue queue{[this](const std::string& script, std::uint64_t token) {
        started.push_back({script, token});
    }};
};

TEST_F(PageScriptQueueTest, AnswersReachTheirOwnScriptsInAnyOrder)
{
    queue.Run("a", Note("a"));
    queue.Run("b", Note("b"));
    queue.Run("c", Note("c"));
    ASSERT_EQ(started.size(), 3u);
    EXPECT_NE(started[0].token, 0u) << "token 0 is what the web view reports for answers nobody asked for";
    EXPECT_NE(started[0].token, started[1].token);
    EXPECT_NE(started[1].token, started[2].token);

    EXPECT_TRUE(queue.Deliver(started[2].token, "3"));
    EXPECT_TRUE(queue.Deliver(started[0].token, std::nullopt));
    EXPECT_TRUE(queue.AnswersPending());
    EXPECT_TRUE(queue.Deliver(started[1].token, "2"));
    EXPECT_EQ(answers, (std::vector<std::string>{"c=3", "a=<failed>", "b=2"}));
    EXPECT_FALSE(queue.AnswersPending());
}

TEST_F(PageScriptQueueTest, AnswersNobodyAskedForAreRefused)
{
    queue.Run("a", Note("a"));
    const std::uint64_t token = started.at(0).token;
    // The table: a token never given out, no token at all, the same answer twice.
    EXPECT_FALSE(queue.Deliver(token + 1, "x"));
    EXPECT_FALSE(queue.Deliver(0, "x"));
    EXPECT_TRUE(queue.Deliver(token, "1"));
    EXPECT_FALSE(queue.Deliver(token, "1"));
    EXPECT_EQ(answers, (std::vector<std::string>{"a=1"}));
}

TEST_F(PageScriptQueueTest, ScriptsAskedForDuringAHoldStartAfterItInOrder)
{
    queue.BeginHold();
    EXPECT_TRUE(queue.AnswersPending()) << "the engine's own answer is owed";
    queue.Run("probe", Note("probe"));
    queue.Run("render");
    EXPECT_TRUE(started.empty()) << "an answer arriving now would be taken by the engine's wait";
    EXPECT_EQ(queue.HeldCount(), 2u);

    queue.EndHold();
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0].script, "probe");
    EXPECT_EQ(started[1].script, "render");
    EXPECT_TRUE(queue.Deliver(started[1].token, "done"));
    EXPECT_TRUE(queue.Deliver(started[0].token, "1"));
    EXPECT_EQ(answers, (std::vector<std::string>{"probe=1"}));
}

TEST_F(PageScriptQueueTest, NestedHoldsKeepScriptsUntilTheLastEnds)
{
    queue.BeginHold();
    queue.BeginHold();
    queue.Run("a");
    queue.EndHold();
    EXPECT_TRUE(started.empty());
    queue.EndHold();
    EXPECT_EQ(started.size(), 1u);
    // An end without a beginning changes nothing.
    queue.EndHold();
    EXPECT_FALSE(queue.Holding());
}

TEST_F(PageScriptQueueTest, AfterTheOwnerHasGoneAnswersAreCountedButNotPassedOn)
{
    queue.Run("a", Note("a"));
    queue.Run("b", Note("b"));
    queue.Detach();
    EXPECT_TRUE(queue.AnswersPending()) << "the view must outlive the answers still owed";
    EXPECT_TRUE(queue.Deliver(started.at(0).token, "1"));
    EXPECT_TRUE(queue.AnswersPending());
    EXPECT_TRUE(queue.Deliver(started.at(1).token, "2"));
    EXPECT_FALSE(queue.AnswersPending());
    EXPECT_TRUE(answers.empty());
    // Nothing new starts either.
    queue.Run("c", Note("c"));
    EXPECT_EQ(started.size(), 2u);
}

TEST_F(PageScriptQueueTest, DetachingDuringAHoldDropsTheHeldScripts)
{
    queue.BeginHold();
    queue.Run("probe", Note("probe"));
    queue.Detach();
    EXPECT_TRUE(queue.AnswersPending()) << "the engine still owes its own answer";
    queue.EndHold();
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(queue.HeldCount(), 0u);
    EXPECT_FALSE(queue.AnswersPending());
}

TEST_F(PageScriptQueueTest, AnAnswerMayRunTheNextScript)
{
    queue.Run("probe", [this](std::optional<std::string> output) {
        answers.push_back("probe=" + output.value_or("<failed>"));
        queue.Run("render", Note("render"));
    });
    EXPECT_TRUE(queue.Deliver(started.at(0).token, "1"));
    ASSERT_EQ(started.size(), 2u);
    EXPECT_TRUE(queue.Deliver(started.at(1).token, "ok"));
    EXPECT_EQ(answers, (std::vector<std::string>{"probe=1", "render=ok"}));
}

TEST_F(PageScriptQueueTest, AnAnswerThatDetachesThePageStopsTheOthers)
{
    queue.Run("a", [this](std::optional<std::string>) { queue.Detach(); });
    queue.Run("b", Note("b"));
    EXPECT_TRUE(queue.Deliver(started.at(0).token, "1"));
    EXPECT_TRUE(queue.Deliver(started.at(1).token, "2"));
    EXPECT_TRUE(answers.empty());
}

} // namespace
