/*
 * Tests NamedEvent, an auto-reset event that can be shared by name. Create makes the event and
 * Open attaches to it by name. Repeated Set calls leave a single signal, which one Wait consumes,
 * and a nullopt timeout waits without limit. A Create over a name that already exists gives an
 * unsignalled event, and once the creator is gone the name can no longer be opened.
 */
#include "platform/ipc/NamedEvent.h"

#include <gtest/gtest.h>

#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;
using platform::NamedEvent;

namespace {

std::string uniqueName(const char* stem)
{
    // The name starts with a slash and ends with the process id, so test processes running in
    // parallel do not share events.
    return std::string("/") + stem + std::to_string(::getpid());
}

} // namespace

TEST(NamedEventTest, BehavesAsAnAutoResetEventSharedByName)
{
    const auto created = NamedEvent::Create(uniqueName("LumivaretTestEvent"));
    ASSERT_NE(created, nullptr);
    const auto opened = NamedEvent::Open(created->Name());
    ASSERT_NE(opened, nullptr);

    EXPECT_FALSE(opened->Wait(10ms));
    created->Set();
    created->Set(); // still one signal
    EXPECT_TRUE(opened->Wait(10ms));
    EXPECT_FALSE(opened->Wait(10ms));

    // Set runs on another thread while this thread is blocked in an unbounded Wait.
    std::thread setter([&] { opened->Set(); });
    EXPECT_TRUE(created->Wait(std::nullopt));
    setter.join();
}

TEST(NamedEventTest, TheCreatorRemovesTheNameAndReplacesAStaleOne)
{
    const std::string name = uniqueName("LumivaretTestStale");
    {
        const auto first = NamedEvent::Create(name);
        ASSERT_NE(first, nullptr);
        first->Set();
        const auto stale = NamedEvent::Create(name); // the first one's name was left behind
        ASSERT_NE(stale, nullptr);
        // The event made by the second Create is unsignalled even though the first one was Set.
        EXPECT_FALSE(stale->Wait(1ms));
    }
    // Both events are gone by now, and so is the name.
    EXPECT_EQ(NamedEvent::Open(name), nullptr);
}
